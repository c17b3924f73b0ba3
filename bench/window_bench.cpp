// The window shell's figures, headless (no GPU upload; the real window adds
// the atlas upload and the first swap, see the smoke test's printout):
//
//     Window/FirstFrame       a fresh ImGui context, create_app (fonts, theme, state) and the
//                             first app_update: the work before the first frame shows
//     Window/FrameWhileBusy   one app_update with a capability page whose job is held back on its
//                             thread: the frame never waits for a job
//     Window/IntakeOneAnswer  a page's job answered and taken in by the next frame
#include <benchmark/benchmark.h>

#include <condition_variable>
#include <memory>
#include <mutex>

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

BENCHMARK(bm_first_frame)->Name("Window/FirstFrame")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(bm_frame_while_busy)->Name("Window/FrameWhileBusy")->Unit(benchmark::kMicrosecond);
BENCHMARK(bm_intake_one_answer)->Name("Window/IntakeOneAnswer")->Unit(benchmark::kMicrosecond);

}  // namespace
