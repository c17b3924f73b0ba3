// The capability page's equation area drawn headless with the program's
// fonts, for every capability: at the window's smallest size, with the side
// panel at its default and at its widest, and at the size the window opens
// with. Every line of every formula is in the area's view, or its strip
// scrolls far enough to bring it there; nothing is cut at the edge.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>

#include <imgui_internal.h>

#include "headless_ui.h"
#include "job_fakes.h"
#include "window/formula_view.h"

namespace velmora {
namespace {

using test::HeadlessUi;
using test::ManualThreads;
using test::manual_shell;

constexpr float slack = 0.5f;  // ImGui puts item edges on whole pixels

// The header card's equation frame drawn in the last frame: the area
// inside its margins, which no view may pass.
const ImGuiWindow* formula_frame() {
    for (const ImGuiWindow* w : GImGui->Windows)
        if (w->Active && std::string_view(w->Name).find("/##formula_") != std::string_view::npos &&
            std::string_view(w->Name).find("##formula_lines") == std::string_view::npos)
            return w;
    return nullptr;
}

// What is wrong with the formula as the page shows it, or "".
std::string cut_line(const FormulaAreaShown& shown, const ImGuiWindow& frame) {
    const ScreenRect& view = shown.view;
    if (view.min.x < frame.WorkRect.Min.x - slack || view.max.x > frame.WorkRect.Max.x + slack)
        return "its view reaches past the frame's inner edge";
    // How far the strip can still scroll either way.
    const float left_room = shown.scroll_x, right_room = shown.scroll_max_x - shown.scroll_x;
    for (size_t i = 0; i < shown.lines.size(); ++i) {
        const ScreenRect& line = shown.lines[i];
        if (line.min.x < view.min.x - left_room - slack || line.max.x > view.max.x + right_room + slack)
            return "line " + std::to_string(i + 1) + " is cut: it spans " + std::to_string(line.min.x) + " to " +
                   std::to_string(line.max.x) + ", the view " + std::to_string(view.min.x) + " to " +
                   std::to_string(view.max.x) + " scrolling by " + std::to_string(shown.scroll_max_x);
    }
    return "";
}

struct Window {
    const char* name;
    ImVec2 size;
    float side_panel;
    bool may_scroll;  // whether some formula may need its strip to scroll
};

TEST(FormulaPanel, EveryFormulaIsWholeOrScrollsAtEverySize) {
    const Window windows[] = {
        {"smallest window", ImVec2(760, 520), side_panel_default_width, false},
        {"smallest window, widest side panel", ImVec2(760, 520), side_panel_max_width, true},
        {"opening size", ImVec2(1320, 860), side_panel_default_width, false},
    };
    const ModelData* data = model_data("discrete_math");
    ASSERT_NE(data, nullptr);
    for (const Window& window : windows) {
        HeadlessUi ui;
        ManualThreads threads;
        std::unique_ptr<App> app = ui.create({}, manual_shell(threads));
        ImGui::GetIO().DisplaySize = window.size;
        app->side_panel_width = window.side_panel;
        size_t formulas = 0, whole = 0, broken = 0, shrunk = 0, scrolled = 0;
        for (const auto& [key, cap] : data->caps) {
            ASSERT_TRUE(open_capability(*app, "discrete_math", key, false)) << key;
            ui.settle(*app);
            const CapabilityPage& page = *capability_page(*app);
            const FormulaAreaShown& shown = page.formula_shown;
            if (!cap.math) continue;
            ++formulas;
            const ImGuiWindow* frame = formula_frame();
            ASSERT_NE(frame, nullptr) << key;
            ASSERT_FALSE(shown.lines.empty()) << window.name << ": " << key;
            EXPECT_EQ(cut_line(shown, *frame), "") << window.name << ": " << key;
            EXPECT_GE(shown.smallest_size, 14.7f - 1e-3f) << window.name << ": " << key;
            const bool scrolls = shown.scroll_max_x > 0.0f;
            if (!window.may_scroll) {
                EXPECT_FALSE(scrolls) << window.name << ": " << key;
            }
            whole += shown.lines.size() == 1 && shown.smallest_size == 21.0f;
            broken += shown.lines.size() > 1;
            shrunk += shown.smallest_size < 21.0f;
            scrolled += scrolls;
        }
        EXPECT_GE(formulas, 99u);
        std::printf("%s: %zu formulas, %zu whole at 21 points, %zu on several lines, %zu shrunk, %zu scrolling\n",
                    window.name, formulas, whole, broken, shrunk, scrolled);
    }
}

}  // namespace
}  // namespace velmora
