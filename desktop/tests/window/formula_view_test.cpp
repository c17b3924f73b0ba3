// Formulas drawn in headless frames with the program's fonts.
#include "window/formula_view.h"

#include <gtest/gtest.h>

#include <imgui_internal.h>

#include <chrono>
#include <cmath>
#include <string>

#include "window/headless_fonts.h"
#include "window/selftest_services.h"

namespace velmora {
namespace {

using ze::json::Value;

Value tree(std::string_view text) {
    ze::json::Result r = ze::json::parse(text);
    EXPECT_TRUE(r.ok()) << text;
    return std::move(r.value);
}

constexpr Rgba8 ink{29, 27, 38, 255};

// Runs `draw` inside a window whose content area is `width` wide and
// returns how far the cursor went down.
template <class Draw>
float frame_height(float width, Draw draw) {
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(width + 2 * ImGui::GetStyle().WindowPadding.x, 800));
    ImGui::Begin("formula", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoScrollbar);
    const float top = ImGui::GetCursorPosY();
    draw();
    const float height = ImGui::GetCursorPosY() - top;
    ImGui::End();
    ImGui::Render();
    return height;
}

// How far the line boxes move the cursor: ImGui puts each item's end,
// with the spacing after it, on a whole pixel.
float expected_height(const std::vector<FormulaLine>& lines, float extra) {
    float height = 0.0f;
    for (const FormulaLine& line : lines)
        height = std::floor(height + line.box.ascent + line.box.descent + extra + ImGui::GetStyle().ItemSpacing.y);
    return height;
}

CapData cap_with(std::optional<Value> math) {
    CapData cap;
    cap.name = "test";
    cap.math = std::move(math);
    cap.eq = {{"B", 0}, {"n+1", 2}, {" = ∑", 0}, {"k=0", 2}, {"n", 1}, {" C(n, k) B", 0}, {"k", 2}};
    return cap;
}

TEST(FormulaView, MainFormulaBreaksShrinksAndFallsBack) {
    test::HeadlessFonts imgui;
    // Three pieces separated by wide spaces.
    const Value long_tree = tree(R"j(["g", [["i", "abcdefgh"], ["o", "="], ["i", "ijklmnop"], ["s", 2.0],
        ["i", "qrstuvwx"], ["o", "="], ["i", "yzabcdef"], ["s", 1.0], ["i", "ghijklmn"]]])j");
    for (const float width : {1000.0f, 300.0f, 150.0f, 40.0f}) {
        std::vector<FormulaLine> lines;
        FormulaAreaShown shown;
        const float height = frame_height(width, [&] {
            const ImGuiFonts fonts;
            lines = main_formula_lines(fonts, long_tree, ImGui::GetContentRegionAvail().x, ink);
            shown = draw_main_formula(cap_with(long_tree), ink);
        });
        ASSERT_FALSE(lines.empty());
        if (width >= 80.0f) {
            EXPECT_NEAR(height, expected_height(lines, 4.0f), 1e-3f) << width;
        } else {
            // Laid out for 80 points in an area of 40: the lines scroll in a
            // strip as wide as the area, its bar under them.
            EXPECT_GT(shown.scroll_max_x, 0.0f);
            EXPECT_NEAR(shown.view.max.x - shown.view.min.x, width, 1e-3f);
            EXPECT_GE(height, expected_height(lines, 4.0f) + ImGui::GetStyle().ScrollbarSize - 1.0f) << width;
        }
        for (const FormulaLine& line : lines) EXPECT_GE(line.size, 14.7f - 1e-4f) << width;
        if (width >= 1000.0f) {
            EXPECT_EQ(lines.size(), 1u);
        } else if (width <= 150.0f) {
            // Each piece too wide for a line breaks again before its "=".
            EXPECT_EQ(lines.size(), 5u) << width;
        }
    }
    // A tree the check refuses shows the equation runs: one line of 20-point text.
    std::string deep = R"j(["i", "x"])j";
    for (int i = 0; i < 64; ++i) deep = R"j(["g", [)j" + deep + "]]";
    for (const std::string& bad : {std::string(R"j(["g", [["i", "x"], ["g", [["zz"]]]]])j"),
                                   std::string(R"j(["f", ["n", "1"]])j"), std::string(R"j(["s", 1e400])j"), deep}) {
        const float height = frame_height(1000.0f, [&] { draw_main_formula(cap_with(tree(bad)), ink); });
        EXPECT_NEAR(height, 20.0f + ImGui::GetStyle().ItemSpacing.y, 1e-3f) << bad.substr(0, 40);
    }
    // A group of 10,000 letters has no break: one line at 14.7, which scrolls.
    std::string wide = R"j(["g", [)j";
    for (int i = 0; i < 10000; ++i) wide += std::string(i > 0 ? "," : "") + R"j(["i", "x"])j";
    wide += "]]";
    const Value wide_tree = tree(wide);
    std::vector<FormulaLine> wide_lines;
    frame_height(300.0f, [&] {
        const ImGuiFonts fonts;
        wide_lines = main_formula_lines(fonts, wide_tree, ImGui::GetContentRegionAvail().x, ink);
        draw_main_formula(cap_with(wide_tree), ink);
    });
    ASSERT_EQ(wide_lines.size(), 1u);
    EXPECT_NEAR(wide_lines[0].size, 14.7f, 1e-4f);
    const float no_math = frame_height(1000.0f, [&] { draw_main_formula(cap_with(std::nullopt), ink); });
    EXPECT_NEAR(no_math, 20.0f + ImGui::GetStyle().ItemSpacing.y, 1e-3f);
}

// A line too wide even at 14.7 is not cut: the lines stand in a strip as
// wide as the area, which scrolls sideways over the whole line, its bar
// under them; the text is painted within the strip.
TEST(FormulaView, MainFormulaTooWideEvenWhenShrunkScrolls) {
    test::HeadlessFonts imgui;
    const Value wide = tree(R"j(["i", "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz"])j");
    const float avail = 200.0f;
    // ImGui shows the strip's bar from its second frame on, as it measures
    // the contents of the frame before.
    for (int frame = 0; frame < 2; ++frame) {
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(avail + 2 * ImGui::GetStyle().WindowPadding.x, 400));
        ImGui::Begin("clip", nullptr, ImGuiWindowFlags_NoDecoration);
        const ImVec2 start = ImGui::GetCursorScreenPos();
        const FormulaAreaShown shown = draw_main_formula(cap_with(wide), ink);
        const ImGuiWindow* strip = nullptr;
        for (const ImGuiWindow* w : GImGui->Windows)
            if (std::string_view(w->Name).find("/##formula_lines") != std::string_view::npos) strip = w;
        ImGui::End();
        ImGui::Render();
        ASSERT_NE(strip, nullptr);
        ASSERT_EQ(shown.lines.size(), 1u);
        EXPECT_NEAR(shown.smallest_size, 14.7f, 1e-4f);
        const float width = shown.lines[0].max.x - shown.lines[0].min.x;
        EXPECT_GT(width, avail);
        // The view is the area; the scroll brings the line's end into it.
        EXPECT_NEAR(shown.view.min.x, start.x, 1e-3f);
        EXPECT_NEAR(shown.view.max.x, start.x + avail, 1e-3f);
        EXPECT_GE(strip->ScrollMax.x, width - avail);
        EXPECT_EQ(shown.scroll_max_x, strip->ScrollMax.x);
        if (frame > 0) {
            EXPECT_TRUE(strip->ScrollbarX) << "the bar shows there is more";
        }
        EXPECT_FALSE(strip->ScrollbarY);
        // Every glyph drawn lies within the strip's clip, at most the area.
        ASSERT_GT(strip->DrawList->VtxBuffer.Size, 0);
        for (const ImDrawCmd& cmd : strip->DrawList->CmdBuffer) {
            if (cmd.ElemCount > 0) {
                EXPECT_LE(cmd.ClipRect.z, start.x + avail + 1e-3f);
            }
        }
    }
}

TEST(FormulaView, ConditionLines) {
    test::HeadlessFonts imgui;
    // A node of about 460 points at 15.5 in a 155-wide row: the floor, 11.625.
    const Value wide = tree(R"j(["g", [["i", "abcdefghijklmnopqrstuvwxyzabcdefghijklmn"], ["o", "≤"], ["n", "200"]]])j");
    FormulaLine line;
    frame_height(400.0f, [&] {
        ImGui::Dummy(ImVec2(0, 0));
        ImGui::SameLine();
        const ImGuiFonts fonts;
        line = condition_formula_line(fonts, wide, 155.0f, ink);
        draw_condition_formula(ink, ink, &wide, Value::string("n <= 200"));
    });
    EXPECT_EQ(line.size, 11.625f);
    // Without a node: the bullet and the condition's text on one text line.
    const float text_height = frame_height(400.0f, [&] {
        draw_condition_formula(ink, ink, nullptr, Value::string("0 <= n <= 200"));
    });
    EXPECT_NEAR(text_height, ImGui::GetTextLineHeight() + ImGui::GetStyle().ItemSpacing.y, 1e-3f);
    // A condition that is no text shows its JSON text.
    const float json_height = frame_height(400.0f, [&] {
        draw_condition_formula(ink, ink, nullptr, tree(R"j({"n": [1, 2]})j"));
    });
    EXPECT_NEAR(json_height, text_height, 1e-3f);
}

TEST(FormulaView, PaintsEveryItemKind) {
    test::HeadlessFonts imgui;
    ImGui::NewFrame();
    ImGui::Begin("items");
    ImDrawList& list = *ImGui::GetWindowDrawList();
    const ImGuiFonts fonts;
    const int before = list.VtxBuffer.Size;
    MathBox box = typeset_formula(
        fonts, tree(R"j(["g", [["a", "dot", ["i", "x"]], ["a", "ring", ["i", "y"]], ["q", ["n", "2"]], ["f", ["n", "1"], ["n", "2"]]]])j"),
        21.0f, ink);
    box.items.emplace_back(PolylineItem{{{0, 0}, {5, 5}}, 0.0f});  // no stroke: nothing drawn
    paint_math(list, fonts, ImVec2(10, 50), box.items, ink);
    EXPECT_GT(list.VtxBuffer.Size, before);
    ImGui::End();
    ImGui::Render();
}

TEST(FormulaView, HeadlessTypesetterChecksMalformedTreesWithoutCrashing) {
    // 65 levels of groups around one letter.
    std::string deep = R"j(["i", "x"])j";
    for (int i = 0; i < 64; ++i) deep = R"j(["g", [)j" + deep + "]]";
    std::string wide = R"j(["g", [)j";
    for (int i = 0; i < 10000; ++i) wide += std::string(i > 0 ? "," : "") + R"j(["i", "x"])j";
    wide += "]]";
    struct Row {
        std::string tree;
        std::optional<std::string> error;
    };
    const Row rows[] = {
        {R"j(["g", [["i", "a"], ["g", [["n", "1"], ["zz", 1, 2]]]]])j", "unknown node zz with 2 arguments"},
        {R"j(["^", ["i", "x"]])j", "unknown node ^ with 1 arguments"},
        {R"j(["L", "∑", null])j", "unknown node L with 2 arguments"},
        {deep, "i: depth"},
        {R"j(["s", 1e400])j", "s: em"},
        {R"j(["g", []])j", "empty or not finite: 0 x 0+0"},
        {wide, std::nullopt},
        {R"j(["m", [[["n", "1"]]], "(", ")"])j", std::nullopt},
    };
    const ImGuiContext* before = ImGui::GetCurrentContext();
    const auto start = std::chrono::steady_clock::now();
    with_headless_typesetter([&](const TypesetCheck& check) {
        for (const Row& row : rows) {
            const TypesetResult r = check(tree(row.tree), 21.0f);
            EXPECT_EQ(r.error, row.error) << row.tree.substr(0, 60);
            if (!row.error) {
                EXPECT_GT(r.width, 0.0f);
                EXPECT_GT(r.ascent, 0.0f);
            }
        }
    });
    // A hang guard only: the whole check with its atlas takes well under a second.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    EXPECT_EQ(ImGui::GetCurrentContext(), before);
}

TEST(FormulaView, EveryFormulaOfTheDataTypesets) {
    const ModelData* data = model_data("discrete_math");
    ASSERT_NE(data, nullptr);
    size_t checked = 0;
    with_headless_typesetter([&](const TypesetCheck& check) {
        for (const auto& [key, cap] : data->caps) {
            if (cap.math) {
                const TypesetResult r = check(*cap.math, 21.0f);
                EXPECT_EQ(r.error, std::nullopt) << key;
                ++checked;
            }
            for (const std::optional<Value>& math : cap.cond_math) {
                if (!math || math->is_null()) continue;
                const TypesetResult r = check(*math, 15.5f);
                EXPECT_EQ(r.error, std::nullopt) << key << " (condition)";
            }
        }
    });
    EXPECT_GT(checked, 0u);
}

}  // namespace
}  // namespace velmora
