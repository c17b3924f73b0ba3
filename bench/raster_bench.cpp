// Figure rasterising, as a compute job does it:
//
//     Raster/Scale2/<key>   one figure of the worked example drawn at scale 2
//                           (the first call of the process, which installs
//                           the fonts, is made before timing)
//     FiguresBridge/<key>   figures_for_request right after run_request:
//                           the figure set and its rasterising together
#include <benchmark/benchmark.h>

#include <optional>
#include <string>
#include <vector>

#include "core/compute.h"
#include "core/data.h"
#include "core/form.h"
#include "core/rasterize.h"

namespace {

// A solved request kept with its rendered figures. worked() hands one out only when the figure
// list is non-empty, so bm_raster can take front() without a check.
struct Worked {
    velmora::ComputeResult result;
    std::vector<velmora::RenderedFigure> figures;
};

// Prefills the form for key, solves it, then renders from the result's own request_text, so the
// solve has to come first. A missing form, an unsolved result or an empty figure list each give
// nullopt.
std::optional<Worked> worked(const std::string& key) {
    const velmora::ModelEntry& entry = velmora::model_table().front();
    const std::optional<velmora::CapabilityForm> form = velmora::capability_form(key);
    if (!form) return std::nullopt;
    Worked w;
    w.result = velmora::run_request(entry, *form);
    if (!w.result.solved) return std::nullopt;
    w.figures = velmora::figures_for_request(entry.model, w.result.request_text, false, 2.0f);
    if (w.figures.empty()) return std::nullopt;
    return w;
}

void bm_raster(benchmark::State& state, const std::string& key) {
    const std::optional<Worked> w = worked(key);
    if (!w) {
        state.SkipWithError("no figure");
        return;
    }
    // Refers into w, which outlives the loop, so every iteration rasterises the same SVG and
    // neither solving nor drawing it is timed.
    const std::string& svg = w->figures.front().svg;
    for (auto _ : state) benchmark::DoNotOptimize(velmora::rasterize_figure(svg, false, 2.0f));
    state.SetLabel(w->figures.front().slug);
}

void bm_bridge(benchmark::State& state, const std::string& key) {
    const velmora::ModelEntry& entry = velmora::model_table().front();
    const std::optional<velmora::CapabilityForm> form = velmora::capability_form(key);
    if (!form) {
        state.SkipWithError("no form");
        return;
    }
    size_t count = 0;
    for (auto _ : state) {
        // The solve is repeated for each iteration with the clock stopped, leaving
        // figures_for_request as the timed work; destroying result at the end of the body still
        // falls inside the timing.
        state.PauseTiming();
        const velmora::ComputeResult result = velmora::run_request(entry, *form);
        state.ResumeTiming();
        count = velmora::figures_for_request(entry.model, result.request_text, false, 2.0f).size();
    }
    state.SetLabel(std::to_string(count) + " figures");
}

// The initialiser runs during static initialisation, so it only passes names and keys; the model
// table and forms are first read when a benchmark runs.
const bool registered = [] {
    for (const char* key : {"bfs_order", "truth_table", "prime_counting", "combinations"}) {
        benchmark::RegisterBenchmark((std::string("Raster/Scale2/") + key).c_str(), bm_raster, std::string(key))
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("FiguresBridge/") + key).c_str(), bm_bridge, std::string(key))
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace
