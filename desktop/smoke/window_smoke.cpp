// Opens the real window (under a virtual X server in the test run), drives
// it through four screens and saves a PNG of each: a capability page after
// its answer (opened as --open discrete_math/mobius does), the home page,
// the About window and the dark theme. Each picture must be more than one
// flat fill and show the theme's panel fills where the panels are.
//
//   window_smoke <output directory>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include <fmt/format.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "window/app.h"
#include "window/theme.h"
#include "window/window.h"

namespace {

using namespace velmora;
using Clock = std::chrono::steady_clock;

int failures = 0;

void fail(const std::string& what) {
    fmt::print(stderr, "FAIL: {}\n", what);
    ++failures;
}

void draw_frames(MainWindow& window, int n) {
    for (int i = 0; i < n; ++i) window.draw_frame();
}

// Pumps the event loop until `done` holds or the time runs out.
template <class Done>
bool pump_until(MainWindow& window, Done done, double seconds) {
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < end) {
        window.wait_for_events();
        window.draw_frame();
        if (done()) return true;
    }
    return false;
}

// The text one frame draws.
std::string frame_text(MainWindow& window) {
    std::string text;
    window.app().text_log = &text;
    window.draw_frame();
    window.app().text_log = nullptr;
    return text;
}

void expect_text(const std::string& shot, const std::string& text, const std::string& want) {
    if (text.find(want) == std::string::npos) fail(fmt::format("{}: \"{}\" is not drawn", shot, want));
}

Rgba8 pixel(const MainWindow::Pixels& frame, int x, int y) {
    const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(frame.width) + static_cast<size_t>(x)) * 4;
    return Rgba8{frame.rgba[at], frame.rgba[at + 1], frame.rgba[at + 2], frame.rgba[at + 3]};
}

bool near(Rgba8 a, Rgba8 b) {
    return std::abs(a.r - b.r) <= 2 && std::abs(a.g - b.g) <= 2 && std::abs(a.b - b.b) <= 2;
}

void expect_fill(const std::string& shot, const MainWindow::Pixels& frame, int x, int y, Rgba8 want,
                 const char* what) {
    const Rgba8 got = pixel(frame, x, y);
    if (!near(got, want))
        fail(fmt::format("{}: {} at ({}, {}) is #{:02x}{:02x}{:02x}, expected #{:02x}{:02x}{:02x}", shot, what, x, y,
                         got.r, got.g, got.b, want.r, want.g, want.b));
}

// Saves the last frame and checks it is no flat picture and that the side
// panel and the page area show the theme's fills.
void shoot(MainWindow& window, const std::filesystem::path& dir, const std::string& name, bool check_side) {
    const MainWindow::Pixels& frame = window.last_frame();
    if (frame.width <= 0 || frame.height <= 0) {
        fail(name + ": no frame was read back");
        return;
    }
    const std::string path = (dir / (name + ".png")).string();
    if (!stbi_write_png(path.c_str(), frame.width, frame.height, 4, frame.rgba.data(), frame.width * 4))
        fail(name + ": could not write " + path);
    std::set<uint32_t> colours;
    for (size_t i = 0; i + 3 < frame.rgba.size() && colours.size() < 64; i += 4 * 7)
        colours.insert(uint32_t{frame.rgba[i]} << 16 | uint32_t{frame.rgba[i + 1]} << 8 | frame.rgba[i + 2]);
    if (colours.size() < 16) fail(fmt::format("{}: only {} colours: a blank picture", name, colours.size()));
    const Palette& palette = palette_for(window.app().dark);
    const int w = frame.width, h = frame.height;
    expect_fill(name, frame, w - 12, h - 12, palette.background, "the page area");
    if (check_side) expect_fill(name, frame, 8, h - 12, palette.panel, "the side panel");
    fmt::print("saved {} ({} x {})\n", path, w, h);
}

}  // namespace

int main(int argc, char** argv) {
    const auto start = Clock::now();
    if (argc < 2) {
        fmt::print(stderr, "usage: window_smoke <output directory>\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::error_code ignored;
    std::filesystem::create_directories(dir, ignored);

    std::string error;
    LaunchOptions launch;
    launch.open = "discrete_math/mobius";
    std::unique_ptr<MainWindow> window = MainWindow::open(launch, error);
    if (!window) {
        fmt::print(stderr, "FAIL: no window: {}\n", error);
        return 1;
    }
    const double opened_ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    window->keep_frames(true);
    window->draw_frame();
    const double first_frame_ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    fmt::print("first frame {:.0f} ms after start (window, context and App ready at {:.0f} ms)\n", first_frame_ms,
               opened_ms);

    App& app = window->app();
    const CapabilityPage* page = capability_page(app);
    if (page == nullptr || page->key != "mobius") fail("--open discrete_math/mobius opened no mobius page");
    const bool answered = pump_until(
        *window, [&] { return capability_page(app) != nullptr && !capability_page(app)->busy; }, 120.0);
    page = capability_page(app);
    if (!answered || page == nullptr || !page->result || !page->result->solved)
        fail("the mobius page has no solved answer");
    else
        fmt::print("mobius answered: {} {}\n", page->result->code, page->result->message);
    draw_frames(*window, 2);
    {
        const std::string text = frame_text(*window);
        expect_text("page", text, "Answer");
        expect_text("page", text, "Computed in ");
        expect_text("page", text, " on this computer.");
    }
    shoot(*window, dir, "page", true);

    app.page = AppPage{};
    draw_frames(*window, 2);
    {
        const std::string text = frame_text(*window);
        expect_text("home", text, "Discrete Math");
        expect_text("home", text, "Number theory");
    }
    shoot(*window, dir, "home", true);

    app.about_open = true;
    draw_frames(*window, 2);
    {
        const std::string text = frame_text(*window);
        expect_text("about", text, "About Velmora Discrete Math");
        expect_text("about", text, " topics (model version 1.0.3).");
    }
    shoot(*window, dir, "about", true);
    {
        const MainWindow::Pixels& frame = window->last_frame();
        // Just inside the About window's left edge, half way down: its fill.
        const Rgba8 inside = pixel(frame, frame.width / 2 - 200, frame.height / 2);
        if (!near(inside, palette_for(false).surface)) fail("about: no About window in the middle");
    }
    app.about_open = false;

    switch_theme(app);
    draw_frames(*window, 3);
    shoot(*window, dir, "dark", true);
    if (!app.dark) fail("the theme switch left the light theme on");

    window.reset();
    fmt::print("{}\n", failures == 0 ? "PASS" : "FAIL");
    // The warm-up thread may still be building the search index.
    std::fflush(nullptr);
    std::_Exit(failures == 0 ? 0 : 1);
}
