// Opens the real window (under a virtual X server in the test run), drives
// it through four screens and saves a PNG of each: a capability page after
// its answer (opened as --open discrete_math/mobius does), the home page,
// the About window, the dark theme and the page a question in words opens
// (as --ask "Is 97 prime?" does). Each picture must be more than one
// flat fill and show the theme's panel fills where the panels are. One more
// screen is reached with the keyboard alone (xdotool): a page opened from
// the search list, pictured on the frame the loop goes idle with; and, in
// a third window, Ctrl+K with a search typed right after it, and three
// questions taken by Tab and Return through to their answers. Last in the
// first window, at its smallest size, the pages with the longest formulas
// show each formula whole, and every capability's answer card each text.
// Characters beyond U+FFFF are pasted and typed into the boxes, and last,
// 10,000 different ones are pasted into a form, in pastes of 500 and in one;
// after such a paste is refused, the next pastes are taken and computed.
//
//   window_smoke <output directory>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <regex>
#include <utility>
#include <variant>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include <GLFW/glfw3.h>
#include <imgui_internal.h>

#include <fmt/format.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <imgui.h>
#include <imgui_internal.h>

#include "base/utf8.h"
#include "core/box_codes.h"
#include "core/compute.h"
#include "core/data.h"
#include "core/rasterize.h"
#include "core/search.h"
#include "figures/texts.h"
#include "json/json.h"
#include "window/app.h"
#include "window/text_box.h"
#include "window/drawn_text.h"
#include "window/theme.h"
#include "window/window.h"

// Last: Xlib defines macros (None, Bool, Status) that other headers use as names.
#include <X11/Xlib.h>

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

// A name in the list of hits: whole, or cut to the list's width with "…"
// (the whole name shows on hover); at least half of it stands.
void expect_hit_name(const std::string& shot, const std::string& text, const std::string& name) {
    if (text.find(name) != std::string::npos) return;
    for (size_t n = name.size(); n > 0 && 2 * n >= name.size(); --n) {
        if ((static_cast<unsigned char>(name[n]) & 0xC0) == 0x80) continue;  // inside a character
        std::string head = name.substr(0, n);
        while (!head.empty() && head.back() == ' ') head.pop_back();
        if (text.find(head + "\u2026") != std::string::npos) return;
    }
    fail(fmt::format("{}: \"{}\" is not drawn", shot, name));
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

// Scrolls the page area to the end of its scroll range and draws until the
// frame shows that end. The range grows while cards take their heights and
// figures their images, and a target set between frames is clamped to the
// range of the frame that takes it; so the target is the end of whatever
// range the next frame has, set again every frame until three frames in a
// row sit at the end of one unchanged range. Fails when that never happens.
void scroll_to_end(MainWindow& window, const std::string& shot) {
    int steady = 0;
    float last_max = -1.0f;
    for (int i = 0; i < 60 && steady < 3; ++i) {
        ImGuiWindow* page = ImGui::FindWindowByName("##page_area");
        if (page == nullptr) break;
        ImGui::SetScrollY(page, 1.0e9f);  // taken as the end of the next frame's range
        window.draw_frame();
        const bool at_end = page->ScrollMax.y > 0.0f && page->Scroll.y == page->ScrollMax.y;
        steady = at_end && page->ScrollMax.y == last_max ? steady + 1 : 0;
        last_max = page->ScrollMax.y;
    }
    window.draw_frame();
    const ImGuiWindow* page = ImGui::FindWindowByName("##page_area");
    if (steady < 3 || page == nullptr || page->Scroll.y != page->ScrollMax.y)
        fail(fmt::format("{}: the page area did not scroll to its end ({} of {})", shot,
                         page != nullptr ? page->Scroll.y : -1.0f, page != nullptr ? page->ScrollMax.y : -1.0f));
}

// Saves each figure of the page as the card shows it: its image, drawn for
// the page's theme, over the card's fill.
void save_figures(const CapabilityPage& page, const Palette& palette, const std::filesystem::path& dir,
                  const std::string& name) {
    for (size_t k = 0; k < page.figures.size(); ++k) {
        const RenderedFigure& figure = page.figures[k].figure;
        if (!figure.image) {
            fail(fmt::format("{}: figure {} has no image", name, k + 1));
            continue;
        }
        const FigureImage& image = *figure.image;
        std::vector<uint8_t> rgba(image.rgba.size());
        const Rgba8 card = palette.surface;
        for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
            const double a = image.rgba[i + 3] / 255.0;
            const uint8_t under[3] = {card.r, card.g, card.b};
            for (size_t c = 0; c < 3; ++c)
                rgba[i + c] = static_cast<uint8_t>(a * image.rgba[i + c] + (1 - a) * under[c] + 0.5);
            rgba[i + 3] = 255;
        }
        const std::string path = (dir / fmt::format("{}_figure{}.png", name, k + 1)).string();
        const int w = static_cast<int>(image.width), h = static_cast<int>(image.height);
        if (!stbi_write_png(path.c_str(), w, h, 4, rgba.data(), w * 4)) fail(name + ": could not write " + path);
        else fmt::print("saved {} ({} x {}): {}\n", path, w, h, figure.title);
    }
}

void scroll_to_top(MainWindow& window) {
    draw_frames(window, 1);
    if (ImGuiWindow* page = ImGui::FindWindowByName("##page_area")) ImGui::SetScrollY(page, 0.0f);
    draw_frames(window, 3);
}

// The pages whose formulas and figures a student reads most: each opened
// with its worked example and computed, shot at the top (formula and
// conditions) and at the end (the figures), in the theme given; each
// figure is also saved whole.
// A page may replace its worked example's edges (a graph whose names are
// longer than one node's circle) and is then saved under `name`.
struct FigurePage {
    const char* key;
    bool dark;
    const char* edges = nullptr;
    const char* name = nullptr;
};
constexpr const char* kLongNames = "1000-2000, 2000-3000, 3000-1000, 1000-MWMW, MWMW-Rome, Rome-Berlin";
constexpr FigurePage kFormulaAndFigurePages[] = {
    {"twos_complement", false},  {"twos_complement", true},   {"cf_sqrt", false},
    {"cf_sqrt", true},           {"spanning_tree_count", false}, {"integer_partitions", false},
    {"gcd_lcm", false},          {"truth_table", false},      {"chromatic_number", false},
    {"bfs_order", false},        {"bfs_order", true},         {"rsa_encrypt", false},
    {"rsa_encrypt", true},       {"mod_inverse", false},      {"mod_inverse", true},
    {"is_prime", false},         {"is_prime", true},          {"rsa_keygen", true},
    {"bfs_order", false, kLongNames, "bfs_order_long_names"},
    {"bfs_order", true, kLongNames, "bfs_order_long_names"},
};

void shoot_formula_and_figure_pages(MainWindow& window, const std::filesystem::path& dir) {
    App& app = window.app();
    for (const FigurePage& p : kFormulaAndFigurePages) {
        if (app.dark != p.dark) {
            switch_theme(app);
            draw_frames(window, 3);
        }
        if (!open_capability(app, "discrete_math", p.key, p.edges == nullptr)) {
            fail(fmt::format("{}: no page opens", p.key));
            continue;
        }
        if (p.edges != nullptr) {
            for (FormField& field : capability_page(app)->form.fields) {
                if (field.symbol == "edges") field.value = p.edges;
                if (field.symbol == "source") field.value = "1000";
            }
            start_compute_job(app);
        }
        const bool answered = pump_until(
            window,
            [&] {
                const CapabilityPage* page = capability_page(app);
                return page != nullptr && !page->busy && !page->figures_coming && !redrawing_figures(*page);
            },
            120.0);
        const CapabilityPage* page = capability_page(app);
        if (!answered || page == nullptr || page->key != p.key || !page->result || !page->result->solved) {
            fail(fmt::format("{}: the worked example has no answer", p.key));
            continue;
        }
        if (page->figures.empty()) fail(fmt::format("{}: no figure is drawn", p.key));
        const std::string name = fmt::format("{}{}", p.name != nullptr ? p.name : p.key, p.dark ? "_dark" : "");
        scroll_to_top(window);
        shoot(window, dir, name, true);
        // The figures close the page: its last screen, and each figure whole.
        scroll_to_end(window, name + "_end");
        shoot(window, dir, name + "_end", true);
        save_figures(*page, palette_for(app.dark), dir, name);
    }
    if (app.dark) switch_theme(app);
    draw_frames(window, 3);
}

// Keys as a person presses them, through the X server (XTEST): the window
// gets them as events. False when xdotool is missing or fails.
bool xdotool(const std::string& args) {
    return std::system(("xdotool " + args + " >/dev/null 2>&1").c_str()) == 0;
}

// Wakes the window's loop now and then while it lives, so that a key that
// never arrives cannot hang the test. The loop waits only when its last
// frame has settled, so the ticker never adds a frame between a change and
// the frame the loop goes idle with.
class Ticker {
public:
    Ticker()
        : thread_([this] {
              while (!stop_) {
                  std::this_thread::sleep_for(std::chrono::milliseconds(100));
                  glfwPostEmptyEvent();
              }
          }) {}
    ~Ticker() {
        stop_ = true;
        thread_.join();
    }
    Ticker(const Ticker&) = delete;
    Ticker& operator=(const Ticker&) = delete;

private:
    std::atomic<bool> stop_ = false;
    std::thread thread_;
};

// Runs the window's own loop (wait, draw) until `done` holds at a moment
// the loop would wait for the next event.
template <class Done>
bool run_loop_until_idle(MainWindow& window, Done done, double seconds) {
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < end) {
        // Where the loop would wait, the last frame stays on the screen.
        if (window.idle() && done()) return true;
        window.wait_for_events();
        window.draw_frame();
    }
    return false;
}

// Runs the window's loop until the open page holds its answer and its
// figures, at a moment the loop would wait.
bool run_loop_until_answered(MainWindow& window, const App& app) {
    return run_loop_until_idle(
        window,
        [&] {
            const CapabilityPage* page = capability_page(app);
            return page != nullptr && !page->busy && !page->figures_coming && page->result.has_value();
        },
        120.0);
}

// A key pressed through the X server: the loop runs until the window has
// acted on it (`acted`) and drawn its frames; then the key is let go.
template <class Acted>
bool press_key(MainWindow& window, const std::string& key, Acted acted) {
    if (!xdotool("keydown " + key) || !run_loop_until_idle(window, acted, 10.0)) return false;
    if (!xdotool("keyup " + key)) return false;
    window.wait_for_events();
    window.draw_frame();
    return run_loop_until_idle(window, [] { return true; }, 10.0);
}

// The columns of a band of the frame that hold anything but the fill: the
// leftmost and rightmost, or -1 and -1 when the band is all fill.
std::pair<int, int> ink_columns(const MainWindow::Pixels& frame, Rgba8 fill, int x0, int y0, int x1, int y1) {
    x0 = std::max(x0, 0), y0 = std::max(y0, 0);
    x1 = std::min(x1, frame.width), y1 = std::min(y1, frame.height);
    int left = -1, right = -1;
    for (int x = x0; x < x1; ++x)
        for (int y = y0; y < y1; ++y) {
            const Rgba8 p = pixel(frame, x, y);
            if (std::abs(p.r - fill.r) + std::abs(p.g - fill.g) + std::abs(p.b - fill.b) > 60) {
                if (left < 0) left = x;
                right = x;
                break;
            }
        }
    return {left, right};
}

// The equation area's strip that scrolls sideways, when the formula has one.
ImGuiWindow* formula_strip() {
    for (ImGuiWindow* w : GImGui->Windows)
        if (w->Active && std::string_view(w->Name).find("/##formula_lines") != std::string_view::npos) return w;
    return nullptr;
}

// The formula as the idle frame shows it: every line's right end within
// the area's view, and the line's ink reaching to within 12 pixels of that
// end (its last glyph is on the screen, not cut away: a comma with its
// space after it ends 5 pixels short, a glyph the width of "p" 10), and
// nothing drawn past the view. A line that reaches past the view must be
// brought into it by the strip's scroll: the strip is scrolled to its end
// and the line's end looked at again.
void check_formula_lines(MainWindow& window, const std::string& shot) {
    App& app = window.app();
    const CapabilityPage* page = capability_page(app);
    if (page == nullptr || page->formula_shown.lines.empty()) {
        fail(shot + ": no formula is drawn");
        return;
    }
    const Rgba8 fill = palette_for(app.dark).inverse_text;  // the formula box's fill
    for (int pass = 0; pass < 2; ++pass) {
        const FormulaAreaShown& shown = page->formula_shown;
        const MainWindow::Pixels frame = window.last_frame();
        const int view_left = static_cast<int>(shown.view.min.x), view_right = static_cast<int>(shown.view.max.x);
        bool beyond = false;
        for (size_t i = 0; i < shown.lines.size(); ++i) {
            const ScreenRect& line = shown.lines[i];
            if (line.max.x > shown.view.max.x + 0.5f) {
                beyond = true;
                continue;
            }
            if (line.max.x < shown.view.min.x) continue;  // scrolled out to the left
            const int end = static_cast<int>(line.max.x);
            const auto [left, right] = ink_columns(frame, fill, view_left, static_cast<int>(line.min.y), view_right + 3,
                                                   static_cast<int>(line.max.y));
            if (right < end - 12)
                fail(fmt::format("{}: line {} of the formula ends at x {}, its ink at {}: its end is not drawn", shot,
                                 i + 1, end, right));
        }
        const auto [left, right] = ink_columns(frame, fill, view_right + 3, static_cast<int>(shown.view.min.y),
                                               view_right + 12, static_cast<int>(shown.view.max.y));
        if (left >= 0) fail(fmt::format("{}: the formula is drawn past its area, at x {}", shot, left));
        if (!beyond) return;
        ImGuiWindow* strip = formula_strip();
        if (pass == 1 || strip == nullptr || shown.scroll_max_x <= 0.0f) {
            fail(fmt::format("{}: a line of the formula reaches past the area, which does not scroll", shot));
            return;
        }
        // Taken by the next frame; then the loop settles again.
        ImGui::SetScrollX(strip, shown.scroll_max_x);
        draw_frames(window, 2);
        run_loop_until_idle(window, [] { return true; }, 10.0);
    }
}

// The window at its smallest size, 760 x 520, as a student may make it:
// pages with the longest formulas, opened and computed, each shown at its
// top; the formula is wrapped, shrunk or scrolled, never cut. ElGamal is
// seen in both themes; with the side panel dragged to its widest, the
// Möbius function's cases no longer fit even shrunk and scroll sideways,
// and in the page column of about 130 px the linear Diophantine page's
// title breaks only between its words, "Diophantine" cut with "…".
struct SmallPage {
    const char* key;
    bool dark;
    bool widest_side = false;
    bool formula_scrolls = false;
};
constexpr SmallPage kLongFormulaPages[] = {
    {"elgamal_encrypt", false},  {"elgamal_encrypt", true},   {"mobius", false},         {"hamiltonian_cycle", false},
    {"stars_and_bars", false},   {"prufer_encode", false},    {"chromatic_number", true}, {"bracelets", false},
    {"mobius", false, true, true}, {"linear_diophantine", false, true}, {"linear_diophantine", true, true},
};

void check_formulas_at_smallest_size(MainWindow& window, const std::filesystem::path& dir) {
    App& app = window.app();
    const Ticker ticker;
    if (!xdotool("search --onlyvisible --name \"Velmora Discrete Math\" windowsize --sync 760 520") ||
        !run_loop_until_idle(
            window, [&] { return window.last_frame().width == 760 && window.last_frame().height == 520; }, 10.0)) {
        fail(fmt::format("smallest size: the window is {} x {}, not 760 x 520", window.last_frame().width,
                         window.last_frame().height));
        return;
    }
    for (const SmallPage& p : kLongFormulaPages) {
        if (app.dark != p.dark) switch_theme(app);
        app.side_panel_width = p.widest_side ? side_panel_max_width : side_panel_default_width;
        const std::string shot =
            fmt::format("small_{}{}{}", p.key, p.dark ? "_dark" : "", p.widest_side ? "_widest_side" : "");
        if (!open_capability(app, "discrete_math", p.key, true)) {
            fail(shot + ": no page opens");
            continue;
        }
        const bool answered = run_loop_until_answered(window, app);
        if (!answered) fail(shot + ": the worked example has no answer");
        shoot(window, dir, shot, true);
        check_formula_lines(window, shot);
        if (p.formula_scrolls) {
            if (capability_page(app)->formula_shown.scroll_max_x <= 0.0f)
                fail(shot + ": the formula was expected to scroll sideways");
            shoot(window, dir, shot + "_scrolled", true);
        }
    }
    app.side_panel_width = side_panel_default_width;
    if (app.dark) switch_theme(app);
    draw_frames(window, 3);
}

// What is wrong with a text a card recorded in the last frame, or "": cut
// with "…", shrunk below 70 %, or reaching past the inside of its card
// further than its strip can scroll.
std::string card_text_fault(const CardTextShown& shown) {
    if (shown.cut) return "cut with \"…\"";
    if (shown.scale < 0.7f - 1e-3f) return fmt::format("shrunk to {:.2f}", shown.scale);
    const float left_room = shown.scroll_x, right_room = shown.scroll_max_x - shown.scroll_x;
    if (shown.min.x < shown.room_min.x - left_room - 0.5f || shown.max.x > shown.room_max.x + right_room + 0.5f)
        return fmt::format("drawn from x {:.1f} to {:.1f}, its card's room {:.1f} to {:.1f}, scrolling by {:.1f}",
                           shown.min.x, shown.max.x, shown.room_min.x, shown.room_max.x, shown.scroll_max_x);
    return "";
}

// A card's child window in the last frame, by the id it was drawn with.
ImGuiWindow* page_card(std::string_view id) {
    const std::string name = fmt::format("##page_area/{}_", id);
    for (ImGuiWindow* w : GImGui->Windows)
        if (w->Active && std::string_view(w->Name).find(name) != std::string_view::npos) return w;
    return nullptr;
}

// The answer card's child window in the last frame.
ImGuiWindow* answer_card() { return page_card("##answer"); }

// Scrolls the page area so that the top of the card (the answer card when
// none is named) stands near the top of the view, and lets the loop go idle.
void scroll_to_answer(MainWindow& window, std::string_view id = "##answer") {
    for (int i = 0; i < 3; ++i) {
        ImGuiWindow* page = ImGui::FindWindowByName("##page_area");
        const ImGuiWindow* card = page_card(id);
        if (page == nullptr || card == nullptr) return;
        ImGui::SetScrollY(page, page->Scroll.y + card->Pos.y - page->Pos.y - 8.0f);
        window.draw_frame();
        run_loop_until_idle(window, [] { return true; }, 10.0);
    }
}

// The answer card's right margin, between its inside and its outline, as
// the idle frame shows it where the card is on the screen: the card's fill
// only, no text cut at the edge.
void check_answer_margin(MainWindow& window, const std::string& shot) {
    const ImGuiWindow* card = answer_card();
    if (card == nullptr) {
        fail(shot + ": no answer card is drawn");
        return;
    }
    const MainWindow::Pixels frame = window.last_frame();
    const ImGuiWindow* page = ImGui::FindWindowByName("##page_area");
    const float top = std::max(card->Pos.y, page != nullptr ? page->InnerRect.Min.y : 0.0f);
    const float bottom = std::min(card->Pos.y + card->Size.y, page != nullptr ? page->InnerRect.Max.y : 1e9f);
    const int x0 = static_cast<int>(std::ceil(card->WorkRect.Max.x)) + 2;
    const int x1 = static_cast<int>(card->Pos.x + card->Size.x) - 3;
    const auto [left, right] = ink_columns(frame, palette_for(window.app().dark).surface, x0, static_cast<int>(top) + 12,
                                           x1, static_cast<int>(bottom) - 12);
    if (left >= 0) fail(fmt::format("{}: the answer card has ink in its right margin at x {}", shot, left));
}

// Brings the window to its smallest size, 760 x 520, and waits for a frame
// drawn at it; says so, naming the check, when it cannot.
bool at_smallest_size(MainWindow& window, const char* check) {
    if (window.last_frame().width == 760 && window.last_frame().height == 520) return true;
    if (xdotool("search --onlyvisible --name \"Velmora Discrete Math\" windowsize --sync 760 520") &&
        run_loop_until_idle(
            window, [&] { return window.last_frame().width == 760 && window.last_frame().height == 520; }, 10.0))
        return true;
    fail(fmt::format("{}: the window is not 760 x 520", check));
    return false;
}

// Every capability's worked example at the window's smallest size, 760 x
// 520, computed in the window as a student computes it: every text of its
// answer card and its figures' cards as the page recorded it in the frame
// the loop goes idle with, whole (wrapped, shrunk or scrolling, never cut).
// The pages alternate between the themes; those whose "Assumes:" line was
// cut at this size are seen in both, shot with the answer card in view.
constexpr const char* kCutAnswerPages[] = {"elgamal_encrypt", "crt", "stars_and_bars", "minimal_sop_minterms"};

void check_answer_cards_at_smallest_size(MainWindow& window, const std::filesystem::path& dir) {
    App& app = window.app();
    const Ticker ticker;
    if (!at_smallest_size(window, "answer cards")) return;
    app.side_panel_width = side_panel_default_width;
    const ModelData* data = model_data("discrete_math");
    if (data == nullptr) {
        fail("answer cards: no model data");
        return;
    }
    struct Visit {
        std::string key;
        bool dark;
        bool shot;
    };
    std::vector<Visit> visits;
    for (const char* key : kCutAnswerPages)
        for (const bool dark : {false, true}) visits.push_back({key, dark, true});
    size_t n = 0;
    for (const auto& [key, cap] : data->caps) visits.push_back({key, n++ % 2 == 1, false});
    const auto start = Clock::now();
    size_t texts = 0, cards = 0;
    for (const Visit& visit : visits) {
        if (app.dark != visit.dark) switch_theme(app);
        const std::string shot = fmt::format("card_{}{}", visit.key, visit.dark ? "_dark" : "");
        if (!open_capability(app, "discrete_math", visit.key, true)) {
            fail(shot + ": no page opens");
            continue;
        }
        const bool answered = run_loop_until_idle(
            window,
            [&] {
                const CapabilityPage* page = capability_page(app);
                return page != nullptr && !page->busy && !page->figures_coming && page->result.has_value() &&
                       !redrawing_figures(*page);
            },
            120.0);
        const CapabilityPage* page = capability_page(app);
        if (!answered || page == nullptr || !page->result || !page->result->solved) {
            fail(shot + ": the worked example has no answer");
            continue;
        }
        if (visit.shot) scroll_to_answer(window);
        ++cards;
        size_t answer_texts = 0;
        for (const CardTextShown& shown : page->card_texts) {
            ++texts;
            answer_texts += shown.card == "answer";
            const std::string fault = card_text_fault(shown);
            if (!fault.empty()) fail(fmt::format("{}: {}: \"{}\" is {}", shot, shown.card, shown.text, fault));
        }
        if (answer_texts < 2) fail(fmt::format("{}: the answer card recorded {} texts", shot, answer_texts));
        if (visit.shot) {
            check_answer_margin(window, shot);
            shoot(window, dir, shot, true);
        }
    }
    fmt::print("answer cards at 760 x 520: {} pages, {} texts whole, in {:.1f} s\n", cards, texts,
               std::chrono::duration<double>(Clock::now() - start).count());
    if (app.dark) switch_theme(app);
    draw_frames(window, 3);
}

// A right-to-left word as the eye meets it, left to right.
std::string backwards(std::string_view text) {
    std::vector<char32_t> chars;
    for (size_t i = 0; i < text.size();) chars.push_back(ze::next_utf8_char(text, i));
    std::string out;
    for (auto c = chars.rbegin(); c != chars.rend(); ++c) ze::append_utf8(out, static_cast<uint32_t>(*c));
    return out;
}

// The page area's lines as the last frame drew them, read back glyph by
// glyph from its draw lists.
std::vector<std::string> page_lines_drawn() {
    const ImGuiWindow* page = ImGui::FindWindowByName("##page_area");
    const ImDrawData* data = ImGui::GetDrawData();
    if (page == nullptr || data == nullptr) return {};
    return drawn_lines(*data, *ImGui::GetIO().Fonts, page->InnerRect);
}

// The strokes a "0" and an "8" drawn with `attributes` (a class of the
// figure's style sheet `style`, or a face and size of their own) cross down
// the middle of their ink, rasterised as a figure is at the pixels per unit
// of a 520-unit figure shown at its smallest: an open zero 2 (its top and
// bottom), an eight 3 (and its waist), as a zero with a dot or a slash;
// -1 where nothing was drawn.
std::pair<int, int> middle_strokes(const std::string& style, const std::string& attributes) {
    const std::string probe = fmt::format(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"60\" height=\"30\" viewBox=\"0 0 60 30\">{}"
        "<text {} x=\"8\" y=\"22\">0</text><text {} x=\"34\" y=\"22\">8</text></svg>",
        style, attributes, attributes);
    const float scale = static_cast<float>(ze::kSmallestShownWidth) / 520.0f;
    const std::optional<FigureImage> image = rasterize_figure(probe, false, scale);
    if (!image) return {-1, -1};
    // Ink: a pixel dark and covering enough to be seen as part of a stroke,
    // a quarter of the darkest the text's colour reaches at least (the
    // figures write numbers in grey; the probe has no fill).
    const auto darkness = [&](uint32_t x, uint32_t y) {
        const uint8_t* p = &image->rgba[4 * (static_cast<size_t>(y) * image->width + x)];
        return (255 - std::min({p[0], p[1], p[2]})) * p[3] / 255;
    };
    int darkest = 0;
    for (uint32_t y = 0; y < image->height; ++y)
        for (uint32_t x = 0; x < image->width; ++x) darkest = std::max(darkest, darkness(x, y));
    const auto ink = [&](uint32_t x, uint32_t y) { return darkness(x, y) > std::max(20, darkest / 4); };
    const auto strokes = [&](uint32_t x0, uint32_t x1) {
        uint32_t left = x1, right = x0;
        for (uint32_t y = 0; y < image->height; ++y)
            for (uint32_t x = x0; x < x1; ++x)
                if (ink(x, y)) left = std::min(left, x), right = std::max(right, x);
        if (left > right) return -1;
        const uint32_t middle = (left + right) / 2;
        int runs = 0;
        for (uint32_t y = 0; y < image->height; ++y) runs += ink(middle, y) && (y == 0 || !ink(middle, y - 1));
        return runs;
    };
    return {strokes(0, image->width / 2), strokes(image->width / 2, image->width)};
}

// Whether the figure's number face reads 0 apart from 8 at the size a
// figure is shown at in the smallest window: a "0" and an "8" of the class
// the figure writes a number with a zero in, rasterised as the figure is.
// DejaVu Sans, whose zero is open, is drawn first the same way: it must
// pass, or the probe itself is at fault. "" when it reads apart.
std::string zero_apart_from_eight(const std::string& svg) {
    static const std::regex number_text(R"re(<text[^>]*class="([^"]*)"[^>]*>[^<]*0[^<]*<)re");
    static const std::regex style_sheet(R"re(<style[^>]*>[\s\S]*?</style>)re");
    std::smatch text, style;
    if (!std::regex_search(svg, text, number_text)) return "no number with a 0 in the figure";
    std::regex_search(svg, style, style_sheet);
    const auto reads_apart = [](std::pair<int, int> strokes) { return strokes.first == 2 && strokes.second == 3; };
    const std::pair<int, int> open = middle_strokes("", "font-family=\"DejaVu Sans\" font-size=\"14\"");
    if (!reads_apart(open))
        return fmt::format("the probe fails on DejaVu Sans itself (strokes down the middle of 0: {}, of 8: {})",
                           open.first, open.second);
    const std::string cls = text[1].str();
    const std::pair<int, int> drawn =
        middle_strokes(style.empty() ? std::string() : style.str(), fmt::format("class=\"{}\"", cls));
    if (!reads_apart(drawn))
        return fmt::format("class {}: strokes down the middle of 0: {}, of 8: {} (an open 0 has 2, an 8 3)", cls,
                           drawn.first, drawn.second);
    return "";
}

// At the smallest size, a question with Hebrew vertex names: the card's
// "Your question", the values read, the answer and its explanation show
// the names as they read, read back from the glyphs drawn; and a page with
// zeros in its figure, whose number face keeps 0 apart from 8.
void check_reading_order(MainWindow& window, const std::filesystem::path& dir) {
    App& app = window.app();
    const Ticker ticker;
    if (!at_smallest_size(window, "reading order")) return;
    app.side_panel_width = side_panel_default_width;
    const std::string haifa = "\u05D7\u05D9\u05E4\u05D4", tel_aviv = "\u05EA\u05DC_\u05D0\u05D1\u05D9\u05D1",
                      akko = "\u05E2\u05DB\u05D5";
    app.question_text = fmt::format("Is the graph with edges {}-{}, {}-{}, {}-{} connected?", haifa, tel_aviv,
                                    tel_aviv, akko, akko, haifa);
    submit_question(app);
    const CapabilityPage* page = nullptr;
    const bool answered = run_loop_until_idle(
        window,
        [&] {
            page = capability_page(app);
            return page != nullptr && !page->busy && !page->figures_coming && page->result.has_value();
        },
        120.0);
    page = capability_page(app);
    if (!answered || page == nullptr || !page->result || !page->result->solved) {
        fail("reading order: the Hebrew question has no answer");
        return;
    }
    const auto check_names = [&](const std::string& shot, size_t least) {
        size_t names = 0;
        for (const std::string& line : page_lines_drawn()) {
            for (const std::string& name : {haifa, tel_aviv, akko}) {
                if (line.find(name) != std::string::npos)
                    fail(fmt::format("{}: \"{}\" is drawn backwards in \"{}\"", shot, name, line));
                for (size_t at = line.find(backwards(name)); at != std::string::npos;
                     at = line.find(backwards(name), at + 1))
                    ++names;
            }
        }
        if (names < least) fail(fmt::format("{}: {} names read, not {} at least", shot, names, least));
        return names;
    };
    scroll_to_top(window);
    const size_t at_top = check_names("reading_order_question", 6);
    shoot(window, dir, "reading_order_question", true);
    scroll_to_answer(window);
    const size_t at_answer = check_names("reading_order_answer", 3);
    shoot(window, dir, "reading_order_answer", true);
    scroll_to_answer(window, "##explanation");
    const size_t at_explanation = check_names("reading_order_explanation", 3);
    shoot(window, dir, "reading_order_explanation", true);
    fmt::print("reading order at 760 x 520: {} + {} + {} names read as written\n", at_top, at_answer, at_explanation);

    // Zeros in a figure: the Möbius function's sweep writes 0 and 10.
    if (!open_capability(app, "discrete_math", "mobius", true) || !run_loop_until_answered(window, app)) {
        fail("zeros: the mobius page has no answer");
        return;
    }
    page = capability_page(app);
    std::string fault = "no figure";
    for (const ShownFigure& figure : page->figures)
        if (figure.figure.svg.find('0') != std::string::npos) {
            fault = zero_apart_from_eight(figure.figure.svg);
            break;
        }
    if (!fault.empty()) fail("zeros: " + fault);
    else fmt::print("zeros at 760 x 520: 0 reads apart from 8 in the figure's number face\n");
    scroll_to_end(window, "zeros");
    shoot(window, dir, "zeros_figure", true);
    scroll_to_top(window);
}

// The value tiles drawn in the last frame, by the names ImGui gives the
// answer card's boxes.
std::vector<ImRect> tile_rects() {
    std::vector<ImRect> tiles;
    for (const ImGuiWindow* w : GImGui->Windows)
        if (w->Active && std::string_view(w->Name).find("/##tile_") != std::string_view::npos)
            tiles.push_back(w->Rect());
    return tiles;
}

// A window of its own, opened on the home page as a new user finds it and
// gone idle, with the X server's keyboard focus (with no window manager the
// keyboard goes where the server's focus is, and the window before it took
// it and is gone), and the ticker that keeps its loop awake while it lives.
// None, with the failure noted under `shot`, when the window cannot open.
struct FocusedWindow {
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<Ticker> ticker;  // declared last: stops before the window closes
};
std::optional<FocusedWindow> open_focused_window(const std::string& shot) {
    std::string error;
    FocusedWindow opened;
    opened.window = MainWindow::open(LaunchOptions{}, error);
    if (!opened.window) {
        fail(shot + ": no window: " + error);
        return std::nullopt;
    }
    opened.window->keep_frames(true);
    opened.ticker = std::make_unique<Ticker>();
    run_loop_until_idle(*opened.window, [] { return true; }, 5.0);
    if (!xdotool("search --onlyvisible --name \"Velmora Discrete Math\" windowfocus --sync"))
        fail(shot + ": xdotool could not focus the window");
    return opened;
}

// In a window of its own, opened on the home page as a new user finds it: a
// page opened from the search list with Down then Enter, the mouse left
// where it was. The picture of the frame the loop goes idle with shows the
// answer's value tiles filled in, their texts in the frame's text and, in
// the pixels, each tile's fill with text drawn on it.
void check_page_opened_from_search(const std::filesystem::path& dir) {
    const std::string shot = "opened_from_search";
    const std::optional<FocusedWindow> opened = open_focused_window(shot);
    if (!opened) return;
    MainWindow& window = *opened->window;
    App& app = window.app();
    if (!press_key(window, "ctrl+k", [] { return ImGui::GetIO().WantTextInput; }) ||
        !xdotool("type --delay 30 gcd")) {
        fail(shot + ": xdotool could not type into the window");
        return;
    }
    run_loop_until_idle(window, [&] { return app.search_text == "gcd"; }, 10.0);
    if (app.search_text != "gcd") fail(shot + ": the search box got \"" + app.search_text + "\", not \"gcd\"");
    if (!press_key(window, "Down", [&] { return app.selected_result == 1; }) ||
        !press_key(window, "Return", [&] { return capability_page(app) != nullptr; }))
        fail(shot + ": the window did not act on Down and Enter");
    const bool answered = run_loop_until_answered(window, app);
    if (!window.layout_settled()) fail(shot + ": the loop went idle before the layout settled");
    const CapabilityPage* page = capability_page(app);
    if (!answered || page == nullptr || !page->result || !page->result->solved) {
        fail(shot + ": Down then Enter opened no answered page");
        return;
    }
    fmt::print("{}: {} opened, {} value tiles\n", shot, page->key, page->result->rows.size());
    // The idle frame as it stands on the screen, before anything else draws.
    const MainWindow::Pixels frame = window.last_frame();
    const std::vector<ImRect> tiles = tile_rects();
    // Every card and tile of that frame holds its contents.
    for (const ImGuiWindow* w : GImGui->Windows) {
        if (!w->Active || std::string_view(w->Name).find("##page_area/") != 0) continue;
        const float bottom = w->Pos.y + w->Size.y - w->WindowPadding.y;
        if (w->DC.CursorMaxPos.y > bottom + 0.5f)
            fail(fmt::format("{}: {} is {} high, its contents reach {}", shot, w->Name, w->Size.y,
                             w->DC.CursorMaxPos.y - w->Pos.y));
    }
    shoot(window, dir, shot, true);
    const std::string text = frame_text(window);
    for (const ResultRow& row : page->result->rows) expect_text(shot, text, row.value_text.substr(0, 40));
    if (tiles.size() != page->result->rows.size())
        fail(fmt::format("{}: {} value tiles drawn for {} values", shot, tiles.size(), page->result->rows.size()));
    const Palette& palette = palette_for(app.dark);
    for (const ImRect& tile : tiles) {
        const int x0 = static_cast<int>(tile.Min.x) + 2, x1 = static_cast<int>(tile.Max.x) - 2;
        const int y0 = static_cast<int>(tile.Min.y) + 2, y1 = static_cast<int>(tile.Max.y) - 2;
        if (tile.GetHeight() < 30.0f || x0 < 0 || y0 < 0 || x1 > frame.width || y1 > frame.height) {
            fail(fmt::format("{}: a tile at ({}, {}) is {} x {}: no room for its text", shot, tile.Min.x, tile.Min.y,
                             tile.GetWidth(), tile.GetHeight()));
            continue;
        }
        int fill = 0, ink = 0, all = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const Rgba8 p = pixel(frame, x, y);
                ++all;
                if (near(p, palette.inverse_text)) ++fill;
                const int distance =
                    std::abs(p.r - palette.text.r) + std::abs(p.g - palette.text.g) + std::abs(p.b - palette.text.b);
                if (distance < 90) ++ink;
            }
        if (fill * 2 < all || ink < 40)
            fail(fmt::format("{}: the tile at ({}, {}) shows {} of {} pixels in its fill and {} in the text colour",
                             shot, tile.Min.x, tile.Min.y, fill, all, ink));
    }
}

// Keys sent while the loop is not drawing: the window takes them all
// between two frames, as from a fast typist (a millisecond apart). Then the
// loop runs until `done` holds where it would wait.
template <class Done>
bool send_keys(MainWindow& window, const std::string& keys, Done done) {
    return xdotool(keys) && run_loop_until_idle(window, done, 60.0);
}

// In a window of its own, by the keyboard alone (xdotool), the mouse never
// moved: Ctrl+K with "prime" right after it; Ctrl+K over a search box that
// has the focus and holds "gcd", then "bell"; and three questions whose
// values all find their fields but which are not computed at once, each
// typed, asked with Return, walked through with Tab to Compute and computed
// with Return; Tab from Compute leads back to the question box for the
// next. The idle frame after each path is saved.
void check_keyboard_paths(const std::filesystem::path& dir) {
    const std::string shot = "keys";
    const std::optional<FocusedWindow> opened = open_focused_window(shot);
    if (!opened) return;
    MainWindow& window = *opened->window;
    App& app = window.app();

    // The letters follow Ctrl+K by a millisecond or less.
    const auto search_is = [&app](const char* want) { return [&app, want] { return app.search_text == want; }; };
    if (!send_keys(window, "key --delay 0 ctrl+k type --delay 1 prime", search_is("prime")))
        fail(shot + ": Ctrl+K then \"prime\" gave the search \"" + app.search_text + "\"");
    shoot(window, dir, "keys_ctrl_k_prime", true);
    if (!send_keys(window, "key --delay 0 ctrl+k type --delay 1 gcd", search_is("gcd")) ||
        !send_keys(window, "key --delay 0 ctrl+k type --delay 1 bell", search_is("bell")))
        fail(shot + ": \"gcd\", Ctrl+K, \"bell\" gave the search \"" + app.search_text + "\"");
    {
        const std::string text = frame_text(window);
        if (text.find("Nothing matches") != std::string::npos) fail(shot + ": the search for \"bell\" matches nothing");
        expect_text("keys_ctrl_k_bell", text, "Bell");
    }
    shoot(window, dir, "keys_ctrl_k_bell", true);

    // The question box takes the focus as a click into it gives it.
    const auto in_question_box = [&] { return GImGui->ActiveId != 0 && GImGui->ActiveId == app.question_box; };
    app.focus_question = true;
    if (!run_loop_until_idle(window, in_question_box, 10.0)) fail(shot + ": the question box did not take the focus");
    const char* const questions[] = {"factor 360", "Diffie-Hellman with p = 23, g = 5, a = 6, b = 15",
                                     "How many derangements of 7 red pens are there?"};
    int n = 0;
    for (const std::string question : questions) {
        const std::string name = fmt::format("keys_question{}", ++n);
        if (!in_question_box()) {
            fail(name + ": the question box has not the keyboard");
            return;
        }
        // (xdotool types every word after "type": Return is a call of its own.)
        const bool asked = xdotool("type --delay 1 '" + question + "'") && send_keys(window, "key Return", [&] {
            const CapabilityPage* page = capability_page(app);
            return page != nullptr && !page->busy && app.asked_question == question;
        });
        CapabilityPage* page = capability_page(app);
        if (!asked || page == nullptr) {
            fail(fmt::format("{}: \"{}\" opened no page (the box holds \"{}\")", name, question, app.question_text));
            return;
        }
        if (page->result) fail(fmt::format("{}: \"{}\" was computed at once", name, question));
        // Tab into the form, through its boxes, onto Compute.
        std::string tabs = "key --delay 1";
        for (size_t i = 0; i <= page->text_boxes.size(); ++i) tabs += " Tab";
        if (!send_keys(window, tabs, [&] { return page->compute_has_focus && GImGui->ActiveId == 0; }))
            fail(fmt::format("{}: {} Tabs did not reach Compute", name, page->text_boxes.size() + 1));
        shoot(window, dir, name + "_compute", true);
        const bool answered = send_keys(window, "key Return", [&] {
            return capability_page(app) == page && !page->busy && !page->figures_coming && page->result.has_value();
        });
        if (!answered || !page->result->solved) {
            fail(fmt::format("{}: Return on Compute gave no answer to \"{}\"", name, question));
            return;
        }
        const std::string text = frame_text(window);
        for (const ResultRow& row : page->result->rows) expect_text(name, text, row.value_text.substr(0, 40));
        fmt::print("{}: \"{}\" computed by the keyboard: {} ({} boxes)\n", name, question, page->key,
                   page->text_boxes.size());
        shoot(window, dir, name + "_answer", true);
        // Tab from Compute: back to the question box, its text selected.
        if (!send_keys(window, "key Tab", in_question_box))
            fail(name + ": Tab from Compute did not reach the question box");
    }
}

// ---- Characters beyond U+FFFF in the text boxes ----

// The supplementary-plane characters the boxes are tried with: an emoji,
// the mathematical bold digit 5 and a CJK Extension B ideograph.
constexpr const char* kEmoji = "\U0001F642";
// A letter beyond U+FFFF (a Linear B syllable): a vertex name is letters,
// numbers and "_", so the edge lists are tried with it, not the emoji.
constexpr const char* kLinearB = "\U00010000";
constexpr const char* kBoldFive = "\U0001D7D3";
constexpr const char* kExtensionB = "\U0002000B";

// Another program owns the X CLIPBOARD selection with `text` (xclip forks
// and serves it until the selection is taken), as when a student copies it
// from a web page. False when xclip is missing or fails.
bool own_clipboard(const std::filesystem::path& dir, const std::string& text) {
    const std::filesystem::path file = dir / "clipboard.txt";
    if (std::FILE* f = std::fopen(file.c_str(), "wb")) {
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    } else {
        return false;
    }
    return std::system(("xclip -selection clipboard -i '" + file.string() + "' >/dev/null 2>&1").c_str()) == 0;
}

// A spare key of the X server's keyboard map (one with no symbol), given
// the character `c` while this lives, then given back empty. xdotool types
// a character that no key has by mapping a spare key itself and putting
// the old map back right after the key: a client that reads the key after
// that, as a loaded machine's may, reads nothing. With the key mapped here
// until the box holds the character, xdotool finds it in the map and does
// not remap.
class SpareKey {
public:
    explicit SpareKey(char32_t c) : display_(XOpenDisplay(nullptr)) {
        if (display_ == nullptr) return;
        int min = 0, max = 0, per = 0;
        XDisplayKeycodes(display_, &min, &max);
        KeySym* map = XGetKeyboardMapping(display_, static_cast<KeyCode>(min), max - min + 1, &per);
        if (map == nullptr) return;
        for (int k = max; k >= min && code_ == 0; --k) {
            bool empty = true;
            for (int j = 0; j < per; ++j) empty = empty && map[(k - min) * per + j] == NoSymbol;
            if (empty) code_ = k;
        }
        XFree(map);
        if (code_ == 0) return;
        // A character beyond Latin-1 is the keysym 0x01000000 + its code point.
        const KeySym sym = c < 0x100 ? static_cast<KeySym>(c) : static_cast<KeySym>(0x01000000u | c);
        KeySym syms[2] = {sym, sym};
        XChangeKeyboardMapping(display_, code_, 2, syms, 1);
        XSync(display_, False);
    }
    ~SpareKey() {
        if (display_ == nullptr) return;
        if (code_ != 0) {
            KeySym none[2] = {NoSymbol, NoSymbol};
            XChangeKeyboardMapping(display_, code_, 2, none, 1);
            XSync(display_, False);
        }
        XCloseDisplay(display_);
    }
    SpareKey(const SpareKey&) = delete;
    SpareKey& operator=(const SpareKey&) = delete;
    bool mapped() const { return code_ != 0; }

private:
    Display* display_;
    int code_ = 0;
};

// `text` pasted with Ctrl+V from the X clipboard into the box that has the
// keyboard, then `typed` typed after it through the X server, a run of
// ASCII or one other character at a time: each waits until the box holds
// it (`holds(text + typed so far)` at a moment the loop would wait) before
// the next is sent. A
// character beyond ASCII has a spare key mapped to it first (SpareKey), and
// the loop runs a little before the key, so the window has read the new map.
template <class Holds>
bool paste_and_type(MainWindow& window, const std::filesystem::path& dir, const std::string& text,
                    const std::string& typed, Holds holds) {
    if (!own_clipboard(dir, text)) return false;
    if (!send_keys(window, "key --delay 20 ctrl+v", [&] { return holds(text); })) return false;
    std::string so_far = text;
    for (size_t at = 0; at < typed.size();) {
        const size_t from = at;
        const char32_t c = ze::next_utf8_char(typed, at);
        // A run of ASCII goes in one call: each of its characters has a key.
        if (c < 0x80)
            while (at < typed.size() && static_cast<unsigned char>(typed[at]) < 0x80) ++at;
        const std::string one = typed.substr(from, at - from);
        std::optional<SpareKey> key;
        if (c >= 0x80) {
            key.emplace(c);
            if (!key->mapped()) return false;
            const auto settle = Clock::now() + std::chrono::milliseconds(300);
            run_loop_until_idle(window, [&] { return Clock::now() >= settle; }, 5.0);
        }
        so_far += one;
        std::atomic<bool> typing = true;
        bool sent = false;
        std::thread typist([&] {
            sent = xdotool("type --delay 20 -- '" + one + "'");
            typing = false;
        });
        const bool held = run_loop_until_idle(window, [&] { return !typing && holds(so_far); }, 30.0);
        typist.join();
        if (!sent || !held) return false;
        if (key) {
            // The old map back, and read by the window, before the next key.
            key.reset();
            const auto settle = Clock::now() + std::chrono::milliseconds(300);
            run_loop_until_idle(window, [&] { return Clock::now() >= settle; }, 5.0);
        }
    }
    return true;
}

// The code points of a text, written for a failure message.
std::string code_points(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        const char32_t c = ze::next_utf8_char(text, i);
        out += fmt::format("{}U+{:04X}", out.empty() ? "" : " ", static_cast<uint32_t>(c));
    }
    return out;
}

// The edges the engine received for the open page, from the page's record
// of its request; empty when there is none.
std::string received_edges(const CapabilityPage& page) {
    if (!page.request_text) return "";
    const ze::json::Result request = ze::json::parse(*page.request_text);
    const ze::json::Value* inputs = request.ok() ? request.value.find("inputs") : nullptr;
    const ze::json::Value* edges = inputs != nullptr ? inputs->find("edges") : nullptr;
    return edges != nullptr && edges->is_string() ? edges->as_string() : "";
}

// The page's answer is the engine's own for these edges: every value, or
// the same refusal.
void expect_engine_answer(const std::string& shot, const CapabilityPage& page, const std::string& edges) {
    ze::json::Value request = ze::json::Value::object();
    request.set("key", ze::json::Value::string(page.key));
    ze::json::Value inputs = ze::json::Value::object();
    inputs.set("edges", ze::json::Value::string(edges));
    request.set("inputs", std::move(inputs));
    const ComputeResult engine = run_json_request(*find_model_entry("discrete_math"), ze::json::write(request));
    if (!page.result) {
        fail(shot + ": no answer on the page");
        return;
    }
    const ComputeResult& shown = *page.result;
    bool same = shown.solved == engine.solved && shown.message == engine.message &&
                shown.rows.size() == engine.rows.size();
    for (size_t i = 0; same && i < engine.rows.size(); ++i) same = shown.rows[i].value_text == engine.rows[i].value_text;
    if (!same)
        fail(fmt::format("{}: the page answers \"{}\" ({} values), the engine \"{}\" ({} values)", shot, shown.message,
                         shown.rows.size(), engine.message, engine.rows.size()));
    else
        fmt::print("{}: {} {} ({})\n", shot, engine.code, engine.message,
                   engine.rows.empty() ? "" : engine.rows[0].value_text);
}

// What the student sees has no U+FFFD: the page's texts write a character
// beyond U+FFFF as its escape. (The frame's text holds what each text
// handed the toolkit, which draws a character beyond U+FFFF as U+FFFD.)
void expect_no_replacement_mark(const std::string& shot, const std::string& text) {
    if (text.find("\xEF\xBF\xBD") != std::string::npos) fail(shot + ": the page shows U+FFFD");
    for (size_t i = 0; i < text.size(); ++i)
        if (static_cast<unsigned char>(text[i]) >= 0xF0) {
            fail(fmt::format("{}: the page draws \"{}\" as U+FFFD", shot, text.substr(i, 4)));
            break;
        }
}

// In a window of its own, a student pastes (through the real X clipboard)
// and types supplementary-plane characters into the edges of Connected
// components, into the question box and into the search box. The engine,
// the question reader and the search each receive exactly those code
// points, and the page shows the engine's answer for that text.
void check_characters_beyond_the_basic_plane(const std::filesystem::path& dir) {
    const std::string shot = "planes";
    const std::optional<FocusedWindow> opened = open_focused_window(shot);
    if (!opened) return;
    MainWindow& window = *opened->window;
    App& app = window.app();

    // The graph form: two edges pasted, one typed; Enter computes.
    open_capability(app, "discrete_math", "connected_components", false);
    CapabilityPage* page = capability_page(app);
    page->form.fields.at(0).value.clear();
    app.focus_input = "edges";
    if (!run_loop_until_idle(window, [] { return ImGui::GetIO().WantTextInput; }, 10.0))
        fail(shot + ": the edges box did not take the keyboard");
    const std::string pasted = fmt::format("{}-A, {}-B", kLinearB, kBoldFive);
    const std::string typed = fmt::format(", {}-C", kExtensionB);
    std::string& edges = page->form.fields.at(0).value;
    if (!paste_and_type(window, dir, pasted, typed, [&](const std::string& want) { return edges == want; })) {
        fail(fmt::format("{}: the edges box holds {}, not {}", shot, code_points(edges), code_points(pasted + typed)));
        return;
    }
    shoot(window, dir, "planes_edges_typed", true);
    if (!send_keys(window, "key Return", [&] { return !page->busy && page->result.has_value(); }) ||
        !run_loop_until_answered(window, app)) {
        fail(shot + ": Enter in the edges box gave no answer");
        return;
    }
    if (received_edges(*page) != pasted + typed)
        fail(fmt::format("{}: the engine received {}, not {}", shot, code_points(received_edges(*page)),
                         code_points(pasted + typed)));
    expect_engine_answer(shot, *page, pasted + typed);
    {
        // The answer's members as the page writes them: each character
        // beyond U+FFFF as its escape.
        const std::string text = frame_text(window);
        expect_no_replacement_mark(shot, text);
        expect_text(shot, text, "[[A, \\U00010000], [B, \\U0001d7d3], [C, \\U0002000b]]");
    }
    shoot(window, dir, "planes_edges_answer", true);
    scroll_to_end(window, shot);
    shoot(window, dir, "planes_edges_figures", true);
    scroll_to_top(window);

    // The question box: the question pasted, its last edge typed, Return.
    const std::string question_shot = "planes_question";
    app.focus_question = true;
    if (!run_loop_until_idle(window, [&] { return GImGui->ActiveId == app.question_box; }, 10.0))
        fail(question_shot + ": the question box did not take the keyboard");
    app.question_text.clear();
    const std::string question_pasted =
        fmt::format("How many connected components does the graph with edges {}-A, {}-B", kLinearB, kBoldFive);
    const std::string question_typed = fmt::format(", {}-C have?", kExtensionB);
    if (!paste_and_type(window, dir, question_pasted, question_typed,
                        [&](const std::string& want) { return app.question_text == want; })) {
        fail(fmt::format("{}: the question box holds \"{}\"", question_shot, app.question_text));
        return;
    }
    const std::string question = question_pasted + question_typed;
    if (!send_keys(window, "key Return", [&] { return app.asked_question == question; }))
        fail(fmt::format("{}: the question reader received {}", question_shot, code_points(app.asked_question)));
    run_loop_until_idle(window, [] { return true; }, 10.0);
    // The page shows the question reader's own reply to exactly that text:
    // the documented question with these edges in its slot.
    const QuestionAnswer reply = ask_question(question);
    const std::string reply_message = std::holds_alternative<QuestionReading>(reply)
                                          ? std::get<QuestionReading>(reply).message
                                          : std::get<QuestionNotice>(reply).message;
    const std::string shown_message = app.question_reading   ? app.question_reading->message
                                      : app.unread_question ? app.unread_question->message
                                                            : std::string();
    if (shown_message != reply_message)
        fail(fmt::format("{}: the page replies \"{}\", the question reader \"{}\"", question_shot, shown_message,
                         reply_message));
    else
        fmt::print("{}: {}\n", question_shot, reply_message);
    {
        const std::string text = frame_text(window);
        expect_no_replacement_mark(question_shot, text);
        expect_text(question_shot, text,
                    "Your question: How many connected components does the graph with edges \\U00010000-A, "
                    "\\U0001d7d3-B, \\U0002000b-C have?");
        // The reply may quote the typed characters; the page writes them as
        // escapes. An answered question shows the capability it was read as.
        const bool answered =
            std::holds_alternative<QuestionReading>(reply) && std::get<QuestionReading>(reply).outcome == "SOLVED";
        expect_text(question_shot, text,
                    answered ? "Read as: " + std::get<QuestionReading>(reply).head.name : label_text(reply_message));
    }
    shoot(window, dir, question_shot, true);

    // The search box: Ctrl+K, a word pasted with an emoji, a word typed
    // with the other two.
    const std::string search_shot = "planes_search";
    if (!press_key(window, "ctrl+k", [&] { return GImGui->ActiveId != 0 && !app.select_search; }))
        fail(search_shot + ": Ctrl+K did not reach the search box");
    app.search_text.clear();
    const std::string search_pasted = fmt::format("components {}", kEmoji);
    const std::string search_typed = fmt::format(" {}{}", kBoldFive, kExtensionB);
    if (!paste_and_type(window, dir, search_pasted, search_typed,
                        [&](const std::string& want) { return app.search_text == want; }))
        fail(fmt::format("{}: the search box holds {}", search_shot, code_points(app.search_text)));
    {
        const std::string text = frame_text(window);
        expect_no_replacement_mark(search_shot, text);
        // The list shows the search's own hits for exactly that text.
        for (const SearchResult& hit : search_model(search_pasted + search_typed, 5))
            expect_hit_name(search_shot, text, hit.name);
    }
    shoot(window, dir, search_shot, true);
}

// ---- Pastes of many characters the faces lack ----

// The process's resident memory in MiB.
double resident_mib() {
    long pages = 0, resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The number of characters of UTF-8 text.
size_t char_count(std::string_view text) {
    size_t n = 0;
    for (size_t i = 0; i < text.size(); ++n) ze::next_utf8_char(text, i);
    return n;
}

// Edges among `count` different CJK Extension B characters from U+20000 +
// `from` on, two to an edge: "𠀀-𠀁, 𠀂-𠀃, …".
std::string extension_b_edges(size_t from, size_t count) {
    std::string out;
    for (size_t i = 0; i < count; ++i) {
        if (i > 0) out += i % 2 == 1 ? "-" : ", ";
        ze::append_utf8(out, static_cast<char32_t>(0x20000 + from + i));
    }
    return out;
}

// Selects all of the box that has the keyboard, whose text is `held_text`,
// and pastes `count` characters over it, from U+20000 + `from` on. A box
// holds a character beyond U+FFFF as one of its stand-ins: the paste goes
// in whole when its characters new to the window find stand-ins, and is
// refused whole when they do not, giving out none; the refusal says how
// many fit or, when none is left, that the window holds all it can show.
// True when the paste went in.
bool paste_new_characters(MainWindow& window, const std::filesystem::path& dir, const std::string& shot,
                          const std::string& held_text, size_t from, size_t count) {
    const std::string text = extension_b_edges(from, count);
    std::set<char32_t> held;
    for (const auto& [stand_in, real] : box_stand_ins()) held.insert(real);
    const size_t room = box_stand_in_count - held.size();
    size_t fresh = 0;
    char32_t first_fresh = 0;
    for (size_t i = 0; i < count; ++i) {
        const auto c = static_cast<char32_t>(0x20000 + from + i);
        if (held.count(c) != 0) continue;
        if (fresh++ == 0) first_fresh = c;
    }
    const std::string refusal = fresh <= room ? std::string()
                                : room == 0   ? box_full_refusal(first_fresh, BoxInput::Pasted)
                                              : box_room_refusal(fresh, room);
    const std::string before = held_text;
    const size_t stand_ins_before = box_stand_in_count_now();
    if (!own_clipboard(dir, text)) {
        fail(shot + ": xclip could not take the clipboard");
        return false;
    }
    const bool done = send_keys(window, "key --delay 20 ctrl+a ctrl+v", [&] {
        return refusal.empty() ? held_text == text : box_refusal_shown(GImGui->ActiveId) == refusal;
    });
    if (!done) {
        fail(fmt::format("{}: a paste of {} characters (U+{:X} on) left {} characters in the box and the "
                         "refusal \"{}\", expected {}",
                         shot, count, 0x20000 + from, char_count(held_text), box_refusal_shown(GImGui->ActiveId),
                         refusal.empty() ? "the paste" : "\"" + refusal + "\""));
        return false;
    }
    if (refusal.empty()) return true;
    if (held_text != before) fail(shot + ": a refused paste changed the box");
    if (box_stand_in_count_now() != stand_ins_before)
        fail(fmt::format("{}: a refused paste gave out {} stand-ins", shot,
                         box_stand_in_count_now() - stand_ins_before));
    expect_text(shot, frame_text(window), refusal);
    return false;
}

// In windows of their own, the edges box of Connected components takes
// 10,000 different characters beyond U+FFFF (each one drawn as its code
// point in a small box, as the faces have none), in pastes of 500 and in
// one paste. The window keeps running and its memory stays bounded; a
// paste with more new characters than stand-ins left is refused and says
// how many fit; one that fits then goes in, and once no stand-in is left a
// paste of new ones is refused saying so.
void check_pastes_of_many_characters(const std::filesystem::path& dir) {
    constexpr size_t total = 10000, batch = 500;
    // Generous: these pastes take a few MiB. (A glyph of its own in the
    // font atlas for each character took over 100 MiB by the 3,500th.)
    constexpr double growth_bound_mib = 64.0;
    for (const bool in_batches : {true, false}) {
        const std::string shot = in_batches ? "paste_many_batches" : "paste_many_once";
        const std::optional<FocusedWindow> opened = open_focused_window(shot);
        if (!opened) return;
        MainWindow& window = *opened->window;
        App& app = window.app();
        open_capability(app, "discrete_math", "connected_components", false);
        app.focus_input = "edges";
        if (!run_loop_until_idle(window, [] { return ImGui::GetIO().WantTextInput; }, 10.0)) {
            fail(shot + ": the edges box did not take the keyboard");
            return;
        }
        const std::string& edges = capability_page(app)->form.fields.at(0).value;
        const double before = resident_mib();
        double most = before;
        if (in_batches) {
            bool refused = false, full = false;
            for (size_t from = 0; from < total; from += batch) {
                const size_t room = box_stand_in_count - box_stand_in_count_now();
                if (paste_new_characters(window, dir, shot, edges, from, batch)) {
                    // The last paste that finds stand-ins for all it holds.
                    if (box_stand_in_count_now() + batch > box_stand_in_count) shoot(window, dir, shot + "_held", true);
                } else if (!refused) {
                    // The first refused: it fits when cut to the room it names.
                    refused = true;
                    shoot(window, dir, shot + "_refused", true);
                    if (paste_new_characters(window, dir, shot, edges, from, room) &&
                        box_stand_in_count_now() != box_stand_in_count)
                        fail(shot + ": the paste cut to the room left stand-ins over");
                } else if (!full) {
                    full = true;
                    shoot(window, dir, shot + "_full", true);
                }
                most = std::max(most, resident_mib());
            }
            if (!full) fail(shot + ": no paste found the window full");
        } else {
            if (paste_new_characters(window, dir, shot, edges, 0, total))
                fail(shot + ": 10,000 new characters went in");
            most = std::max(most, resident_mib());
            shoot(window, dir, shot + "_refused", true);
            // A refused paste costs nothing: as many as it names go in now.
            if (!paste_new_characters(window, dir, shot, edges, 0, box_stand_in_count))
                fail(shot + ": a paste of as many new characters as the refusal named was refused");
            most = std::max(most, resident_mib());
        }
        // The window still answers: a key reaches the box and is drawn.
        const std::string with_key = edges + "Z";
        if (!send_keys(window, "key --delay 20 End shift+z", [&] { return edges == with_key; }))
            fail(shot + ": the window no longer takes keys after the pastes");
        run_loop_until_idle(window, [] { return true; }, 10.0);
        shoot(window, dir, shot, true);
        most = std::max(most, resident_mib());
        fmt::print("{}: resident memory {:.0f} MiB before the pastes, {:.0f} MiB at most, {:.0f} MiB after; {} "
                   "stand-ins given out\n",
                   shot, before, most, resident_mib(), box_stand_in_count_now());
        if (most - before > growth_bound_mib)
            fail(fmt::format("{}: resident memory grew from {:.0f} to {:.0f} MiB", shot, before, most));
    }
}

// In windows of their own, at the default size and at the smallest, 760 x
// 520: a paste of 10,000 different characters beyond U+FFFF into the edges
// of Connected components is refused and costs nothing, so a list on three
// lines pasted into the gcd box, and an edge with an emoji pasted into the
// edges box, are each kept exactly as pasted, and Enter computes them and
// the page shows the answer.
void check_refused_paste_costs_nothing(const std::filesystem::path& dir) {
    for (const bool smallest : {false, true}) {
        const std::string shot = smallest ? "refused_paste_small" : "refused_paste";
        const std::optional<FocusedWindow> opened = open_focused_window(shot);
        if (!opened) return;
        MainWindow& window = *opened->window;
        App& app = window.app();
        if (smallest &&
            (!xdotool("search --onlyvisible --name \"Velmora Discrete Math\" windowsize --sync 760 520") ||
             !run_loop_until_idle(
                 window, [&] { return window.last_frame().width == 760 && window.last_frame().height == 520; },
                 10.0))) {
            fail(shot + ": the window is not 760 x 520");
            return;
        }
        open_capability(app, "discrete_math", "connected_components", false);
        app.focus_input = "edges";
        if (!run_loop_until_idle(window, [] { return ImGui::GetIO().WantTextInput; }, 10.0)) {
            fail(shot + ": the edges box did not take the keyboard");
            return;
        }
        if (paste_new_characters(window, dir, shot, capability_page(app)->form.fields.at(0).value, 0, 10000))
            fail(shot + ": 10,000 new characters went in");
        shoot(window, dir, shot + "_refusal", true);
        if (box_stand_in_count_now() != 0)
            fail(fmt::format("{}: the refused paste left {} stand-ins given out", shot, box_stand_in_count_now()));

        struct Paste {
            const char* key;
            const char* name;
            std::string text;
            std::vector<std::string> values;  // the answer's first values
        };
        const Paste pastes[] = {
            {"gcd_lcm", "gcd", "12\n18\n30", {"6", "180"}},
            {"connected_components", "edges", "\U00010000-A", {"1"}},
        };
        for (const Paste& paste : pastes) {
            const std::string name = fmt::format("{}_{}", shot, paste.name);
            open_capability(app, "discrete_math", paste.key, false);
            CapabilityPage* page = capability_page(app);
            app.focus_input = page->form.fields.at(0).symbol;
            if (!run_loop_until_idle(window, [] { return ImGui::GetIO().WantTextInput; }, 10.0)) {
                fail(name + ": the box did not take the keyboard");
                continue;
            }
            const std::string& value = page->form.fields.at(0).value;
            if (!own_clipboard(dir, paste.text) ||
                !send_keys(window, "key --delay 20 ctrl+a ctrl+v", [&] { return value == paste.text; })) {
                fail(fmt::format("{}: the box holds {} (refusal \"{}\"), not {}", name, code_points(value),
                                 box_refusal_shown(GImGui->ActiveId), code_points(paste.text)));
                continue;
            }
            // The box as the student sees it, with the form card in view.
            if (smallest) scroll_to_answer(window, "##form");
            shoot(window, dir, name + "_pasted", true);
            if (!send_keys(window, "key Return", [&] { return !page->busy && page->result.has_value(); }) ||
                !run_loop_until_answered(window, app)) {
                fail(name + ": Enter gave no answer");
                continue;
            }
            const std::string received = page->request_text ? [&] {
                const ze::json::Result request = ze::json::parse(*page->request_text);
                const ze::json::Value* inputs = request.ok() ? request.value.find("inputs") : nullptr;
                const ze::json::Value* sent =
                    inputs != nullptr ? inputs->find(page->form.fields.at(0).symbol) : nullptr;
                return sent != nullptr && sent->is_string() ? sent->as_string() : std::string();
            }() : std::string();
            if (received != paste.text)
                fail(fmt::format("{}: the engine received {}, not {}", name, code_points(received),
                                 code_points(paste.text)));
            if (!page->result->solved) {
                fail(fmt::format("{}: not computed: {}", name, page->result->message));
                continue;
            }
            const std::string text = frame_text(window);
            for (size_t i = 0; i < paste.values.size(); ++i) {
                if (i >= page->result->rows.size() || page->result->rows[i].value_text != paste.values[i])
                    fail(fmt::format("{}: value {} is not {}", name, i + 1, paste.values[i]));
                expect_text(name, text, paste.values[i]);
            }
            fmt::print("{}: {} kept and computed: {}\n", name, code_points(paste.text),
                       page->result->rows[0].value_text);
            if (smallest) scroll_to_answer(window);
            shoot(window, dir, name + "_answer", true);
        }
    }
}

}  // namespace

// The checks that open windows of their own for the keyboard, the search,
// characters beyond the basic plane and pastes.
template <class DoneAt>
void check_input_windows(const std::filesystem::path& dir, DoneAt done_at) {
    check_page_opened_from_search(dir);
    done_at("check_page_opened_from_search");
    check_keyboard_paths(dir);
    done_at("check_keyboard_paths");
    check_characters_beyond_the_basic_plane(dir);
    done_at("check_characters_beyond_the_basic_plane");
    check_pastes_of_many_characters(dir);
    done_at("check_pastes_of_many_characters");
    check_refused_paste_costs_nothing(dir);
    done_at("check_refused_paste_costs_nothing");
}

int finish() {
    fmt::print("{}\n", failures == 0 ? "PASS" : "FAIL");
    // The warm-up thread may still be building the search index.
    std::fflush(nullptr);
    std::_Exit(failures == 0 ? 0 : 1);
}

int main(int argc, char** argv) {
    const auto start = Clock::now();
    const std::string part = argc > 2 ? argv[2] : "all";
    if (argc < 2 || (part != "all" && part != "window" && part != "input")) {
        fmt::print(stderr, "usage: window_smoke <output directory> [all|window|input]\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::error_code ignored;
    std::filesystem::create_directories(dir, ignored);
    const auto done_at = [&](const char* check) {
        fmt::print("{} done at {:.1f} s\n", check, std::chrono::duration<double>(Clock::now() - start).count());
    };
    // "window" checks the first window's pages, "input" the windows opened
    // for typing, pasting and searching; each runs as a test of its own so
    // that neither grows long on a busy machine.
    if (part == "input") {
        Display* held = XOpenDisplay(nullptr);
        check_input_windows(dir, done_at);
        if (held != nullptr) XCloseDisplay(held);
        return finish();
    }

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
        *window,
        [&] {
            const CapabilityPage* shown = capability_page(app);
            return shown != nullptr && !shown->busy && !shown->figures_coming;
        },
        120.0);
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

    // A question in words, as --ask "Is 97 prime?" submits it: the
    // Primality test page opens with n = 97 and computes its answer.
    app.question_text = "Is 97 prime?";
    submit_question(app);
    const bool asked = pump_until(
        *window,
        [&] {
            const CapabilityPage* shown = capability_page(app);
            return shown != nullptr && !shown->busy && !shown->figures_coming;
        },
        120.0);
    page = capability_page(app);
    if (!asked || page == nullptr || page->key != "is_prime" || !page->result || !page->result->solved)
        fail("\"Is 97 prime?\" opened no answered is_prime page");
    draw_frames(*window, 2);
    {
        const std::string text = frame_text(*window);
        expect_text("asked", text, "Primality test");
        expect_text("asked", text, "97");
        expect_text("asked", text, "Answer");
    }
    shoot(*window, dir, "asked", true);

    shoot_formula_and_figure_pages(*window, dir);
    done_at("shoot_formula_and_figure_pages");
    check_formulas_at_smallest_size(*window, dir);
    done_at("check_formulas_at_smallest_size");
    check_answer_cards_at_smallest_size(*window, dir);
    done_at("check_answer_cards_at_smallest_size");
    check_reading_order(*window, dir);
    done_at("check_reading_order");

    // Closing the only window leaves the X server without a client, and a
    // server started without -noreset then resets; the next window's
    // connection would race that reset. A connection of our own, held until
    // the end, keeps the server as it is.
    Display* held = XOpenDisplay(nullptr);
    window.reset();
    if (part == "all") check_input_windows(dir, done_at);
    if (held != nullptr) XCloseDisplay(held);
    return finish();
}
