// The window shell's figures, headless (no GPU upload; the real window adds
// the atlas upload and the first swap, see the smoke test's printout):
//
//     Window/FirstFrame       a fresh ImGui context, create_app (fonts, theme, state) and the
//                             first app_update: the work before the first frame shows
//     Window/FrameWhileBusy   one app_update with a capability page whose job is held back on its
//                             thread: the frame never waits for a job
//     Window/IntakeOneAnswer  a page's job answered and taken in by the next frame
//     Window/MobiusPageFrame  a frame of the mobius page: formula, conditions, form, answer
//     Window/PageFrame1MBValue the same with 1 MB typed into the value box
//     Window/LongValueFrame   the same with a 100,000-digit answer in its tile, the mouse over it
//     Window/SearchFromCache  the side panel's search for an unchanged text
#include <benchmark/benchmark.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include <imgui.h>

#include "window/app.h"
#include "window/fonts.h"

namespace {

using namespace velmora;

void begin_context() {
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(1320, 860);
    io.DeltaTime = 1.0f / 60.0f;
}

void draw(App& app) {
    build_font_atlas(ImGui::GetIO());
    ImGui::NewFrame();
    app_update(app);
    ImGui::Render();
}

AppShell quiet_shell() {
    AppShell shell;
    shell.warm_up = false;
    return shell;
}

void bm_first_frame(benchmark::State& state) {
    for (auto _ : state) {
        begin_context();
        std::unique_ptr<App> app = create_app({}, quiet_shell());
        draw(*app);
        benchmark::DoNotOptimize(ImGui::GetDrawData());
        app.reset();
        ImGui::DestroyContext();
    }
}

struct Hold {
    std::mutex lock;
    std::condition_variable changed;
    bool released = false;
};

void bm_frame_while_busy(benchmark::State& state) {
    begin_context();
    auto hold = std::make_shared<Hold>();
    AppShell shell = quiet_shell();
    shell.services.compute = [hold](const ModelEntry&, const CapabilityForm&, bool, float) {
        std::unique_lock<std::mutex> guard(hold->lock);
        hold->changed.wait(guard, [&] { return hold->released; });
        return ComputedJob{stopped_result(), {}};
    };
    std::unique_ptr<App> app = create_app({.open = std::string("discrete_math/mobius")}, std::move(shell));
    for (auto _ : state) draw(*app);
    if (!capability_page(*app)->busy) state.SkipWithError("the held job answered");
    {
        const std::lock_guard<std::mutex> guard(hold->lock);
        hold->released = true;
    }
    hold->changed.notify_all();
    app.reset();
    ImGui::DestroyContext();
}

void bm_intake_one_answer(benchmark::State& state) {
    begin_context();
    std::vector<std::function<void()>> bodies;
    AppShell shell = quiet_shell();
    shell.services.compute = [](const ModelEntry&, const CapabilityForm& form, bool, float) {
        ComputedJob job;
        job.result.code = "SOLVED";
        job.result.solved = true;
        job.result.message = form.key;
        return job;
    };
    shell.services.start_thread = [&](std::function<void()> body) {
        bodies.push_back(std::move(body));
        return true;
    };
    std::unique_ptr<App> app = create_app({.open = std::string("discrete_math/mobius")}, std::move(shell));
    for (auto _ : state) {
        state.PauseTiming();
        start_compute_job(*app);
        bodies.back()();
        bodies.clear();
        state.ResumeTiming();
        draw(*app);
    }
    app.reset();
    ImGui::DestroyContext();
}

// The mobius page with an answer whose value is `digits` long; `typed`
// fills the value box.
std::unique_ptr<App> mobius_page(std::vector<std::function<void()>>& bodies, size_t digits, size_t typed) {
    AppShell shell = quiet_shell();
    shell.services.compute = [digits](const ModelEntry& entry, const CapabilityForm& form, bool, float) {
        ComputedJob job;
        job.result.code = "SOLVED";
        job.result.solved = true;
        job.result.elapsed_ms = 0.4;
        job.result.rows.push_back(ResultRow{"mu", "the Mobius function", std::string(digits, '7'),
                                            std::string(digits, '7'), ""});
        return job;
    };
    shell.services.start_thread = [&bodies](std::function<void()> body) {
        bodies.push_back(std::move(body));
        return true;
    };
    std::unique_ptr<App> app = create_app({.open = std::string("discrete_math/mobius")}, std::move(shell));
    bodies.back()();
    if (typed > 0) capability_page(*app)->form.fields.at(0).value.assign(typed, '9');
    for (int i = 0; i < 3; ++i) draw(*app);  // settle the cards' heights
    return app;
}

void page_frames(benchmark::State& state, size_t digits, size_t typed, bool hover) {
    begin_context();
    std::vector<std::function<void()>> bodies;
    std::unique_ptr<App> app = mobius_page(bodies, digits, typed);
    if (hover) {
        // Over the answer tile's value, left in the page's column.
        ImGui::GetIO().MousePos = ImVec2(520.0f, 430.0f);
        draw(*app);
    }
    for (auto _ : state) draw(*app);
    app.reset();
    ImGui::DestroyContext();
}

void bm_mobius_page_frame(benchmark::State& state) { page_frames(state, 2, 0, false); }
void bm_page_frame_1mb_value(benchmark::State& state) { page_frames(state, 2, size_t{1} << 20, false); }
void bm_long_value_frame(benchmark::State& state) { page_frames(state, 100000, 0, true); }

void bm_search_from_cache(benchmark::State& state) {
    search_model("prime", kSearchPanelLimit);
    for (auto _ : state) benchmark::DoNotOptimize(search_model("prime", kSearchPanelLimit));
}

BENCHMARK(bm_mobius_page_frame)->Name("Window/MobiusPageFrame")->Unit(benchmark::kMicrosecond);
BENCHMARK(bm_page_frame_1mb_value)->Name("Window/PageFrame1MBValue")->Unit(benchmark::kMicrosecond);
BENCHMARK(bm_long_value_frame)->Name("Window/LongValueFrame")->Unit(benchmark::kMicrosecond);
BENCHMARK(bm_search_from_cache)->Name("Window/SearchFromCache")->Unit(benchmark::kMicrosecond);
BENCHMARK(bm_first_frame)->Name("Window/FirstFrame")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(bm_frame_while_busy)->Name("Window/FrameWhileBusy")->Unit(benchmark::kMicrosecond);
BENCHMARK(bm_intake_one_answer)->Name("Window/IntakeOneAnswer")->Unit(benchmark::kMicrosecond);

}  // namespace
