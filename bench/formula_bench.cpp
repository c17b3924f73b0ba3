// The formula layout's figures:
//
//     Formula/AtlasBuild   the six font families registered and rasterised (part of the window's first frame)
//     Formula/LayoutAll    every formula of the capability data at 21 points and every condition formula
//                          at 15.5, laid out once with the program's fonts
#include <benchmark/benchmark.h>

#include <imgui.h>

#include "core/data.h"
#include "formula/display.h"
#include "window/fonts.h"

namespace {

using velmora::Rgba8;

void bm_atlas_build(benchmark::State& state) {
    for (auto _ : state) {
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        velmora::install_fonts(io);
        velmora::build_font_atlas(io);
        benchmark::DoNotOptimize(io.Fonts->TexPixelsRGBA32);
        ImGui::DestroyContext();
    }
}

void bm_layout_all(benchmark::State& state) {
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(1320, 860);
    velmora::install_fonts(io);
    velmora::build_font_atlas(io);
    ImGui::NewFrame();
    const velmora::ImGuiFonts fonts;
    const velmora::ModelData& data = *velmora::model_data("discrete_math");
    const Rgba8 white{255, 255, 255, 255};
    int64_t formulas = 0;
    for (auto _ : state) {
        for (const auto& [key, cap] : data.caps) {
            if (cap.math) {
                benchmark::DoNotOptimize(velmora::typeset_formula(fonts, *cap.math, 21.0f, white).width);
                ++formulas;
            }
            for (const auto& math : cap.cond_math) {
                if (!math || math->is_null()) continue;
                benchmark::DoNotOptimize(velmora::condition_formula_line(fonts, *math, 1000.0f, white).size);
                ++formulas;
            }
        }
    }
    state.SetItemsProcessed(formulas);
    ImGui::EndFrame();
    ImGui::DestroyContext();
}

const bool registered = [] {
    benchmark::RegisterBenchmark("Formula/AtlasBuild", bm_atlas_build)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Formula/LayoutAll", bm_layout_all)->Unit(benchmark::kMicrosecond);
    return true;
}();

}  // namespace
