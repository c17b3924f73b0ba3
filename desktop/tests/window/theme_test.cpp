/*
 * Checks the theme against exact numbers: the style values and palette colours for light and dark,
 * the font sizes that applying a theme gives, and the comma grouping of integers. Tests that call
 * apply_theme first create a HeadlessUi, because they then read the style and fonts through
 * ImGui's global state. The style and palette tables instead use the values theme_style and
 * palette_for return, with no HeadlessUi.
 */
#include "window/theme.h"

#include <cstring>

#include <gtest/gtest.h>

#include "core/group_digits.h"
#include "headless_ui.h"

namespace velmora {
namespace {

using test::HeadlessUi;

// Every member of the style, compared exactly (padding bytes aside).
void expect_same_style(const ImGuiStyle& a, const ImGuiStyle& b) {
    EXPECT_EQ(std::memcmp(a.Colors, b.Colors, sizeof(a.Colors)), 0);
// Comparing member by member keeps padding out of the result, and memcmp makes it bitwise, with no
// float tolerance. The name is printed on failure. The list is kept by hand, so a member is
// compared only once it is named here.
#define SAME(m) EXPECT_EQ(std::memcmp(&a.m, &b.m, sizeof(a.m)), 0) << #m
    SAME(Alpha); SAME(DisabledAlpha); SAME(WindowPadding); SAME(WindowRounding); SAME(WindowBorderSize);
    SAME(WindowMinSize); SAME(WindowTitleAlign); SAME(WindowMenuButtonPosition); SAME(ChildRounding);
    SAME(ChildBorderSize); SAME(PopupRounding); SAME(PopupBorderSize); SAME(FramePadding); SAME(FrameRounding);
    SAME(FrameBorderSize); SAME(ItemSpacing); SAME(ItemInnerSpacing); SAME(CellPadding); SAME(TouchExtraPadding);
    SAME(IndentSpacing); SAME(ColumnsMinSpacing); SAME(ScrollbarSize); SAME(ScrollbarRounding); SAME(GrabMinSize);
    SAME(GrabRounding); SAME(LogSliderDeadzone); SAME(TabRounding); SAME(TabBorderSize);
    SAME(TabMinWidthForCloseButton); SAME(ColorButtonPosition); SAME(ButtonTextAlign); SAME(SelectableTextAlign);
    SAME(DisplayWindowPadding); SAME(DisplaySafeAreaPadding); SAME(MouseCursorScale); SAME(AntiAliasedLines);
    SAME(AntiAliasedLinesUseTex); SAME(AntiAliasedFill); SAME(CurveTessellationTol); SAME(CircleTessellationMaxError);
#undef SAME
}

TEST(Theme, LightDarkLightGivesTheLightStyleBack) {
    HeadlessUi ui;
    apply_theme(false, 1.0f);
    // A copy, not a reference: GetStyle returns the live style, which the later apply_theme calls
    // change.
    const ImGuiStyle light = ImGui::GetStyle();
    // The font scale lives in the font, outside ImGuiStyle, so the style comparison would miss a
    // scale that drifted.
    const float body_scale = ImGui::GetIO().FontDefault->Scale;
    apply_theme(true, 1.0f);
    // Without this check the round trip would also pass if apply_theme ignored its dark argument.
    EXPECT_NE(std::memcmp(light.Colors, ImGui::GetStyle().Colors, sizeof(light.Colors)), 0);
    apply_theme(false, 1.0f);
    expect_same_style(light, ImGui::GetStyle());
    EXPECT_EQ(ImGui::GetIO().FontDefault->Scale, body_scale);
}

TEST(Theme, StyleValues) {
    struct Row {
        bool dark;
        Rgba8 window_fill, border, selection, text_field;
        int selection_alpha;
    };
    const Row rows[] = {
        {false, {0xff, 0xff, 0xff, 255}, {0xbe, 0xbe, 0xbe, 255}, {0xe0, 0x30, 0x6f, 255}, {0xfa, 0xf9, 0xfc, 255}, 64},
        {true, {0x1d, 0x1c, 0x25, 255}, {0x3c, 0x3c, 0x3c, 255}, {0xff, 0x5c, 0x93, 255}, {0x14, 0x13, 0x1a, 255}, 115},
    };
    for (const Row& row : rows) {
        const ImGuiStyle style = theme_style(row.dark, 1.0f);
        // Alpha is left out because the rows give 255 for every colour, while the selection is
        // translucent: its alpha is checked separately, as 64/255 in light and 115/255 in dark.
        const auto same = [](ImVec4 got, Rgba8 want) {
            const ImVec4 w = imgui_colour_vec(want);
            return got.x == w.x && got.y == w.y && got.z == w.z;
        };
        EXPECT_TRUE(same(style.Colors[ImGuiCol_WindowBg], row.window_fill)) << row.dark;
        EXPECT_TRUE(same(style.Colors[ImGuiCol_Border], row.border));
        EXPECT_TRUE(same(style.Colors[ImGuiCol_TextSelectedBg], row.selection));
        EXPECT_EQ(style.Colors[ImGuiCol_TextSelectedBg].w, row.selection_alpha / 255.0f);
        EXPECT_TRUE(same(style.Colors[ImGuiCol_FrameBg], row.text_field));
        EXPECT_TRUE(same(style.Colors[ImGuiCol_Text], palette_for(row.dark).text));
        EXPECT_EQ(style.WindowRounding, 10.0f);
        EXPECT_EQ(style.PopupRounding, 6.0f);
        EXPECT_EQ(style.ItemSpacing.x, 8.0f);
        EXPECT_EQ(style.ItemSpacing.y, 7.0f);
        EXPECT_EQ(style.FramePadding.x, 10.0f);
        // Padding applies above and below the text, so 26 - 14.5 leaves 11.5, or 5.75 on each
        // side.
        EXPECT_EQ(style.FramePadding.y * 2.0f + 14.5f, 26.0f) << "widgets 26 high with body text";
    }
    // At two pixels per point every size doubles.
    EXPECT_EQ(theme_style(false, 2.0f).ItemSpacing.x, 16.0f);
    EXPECT_EQ(theme_style(false, 2.0f).WindowRounding, 20.0f);
}

TEST(Theme, Palettes) {
    const Palette& light = palette_for(false);
    const Palette& dark = palette_for(true);
    // Packs a colour as 0xRRGGBB, so {0xe0, 0x30, 0x6f} becomes 0xe0306f. Alpha is dropped here,
    // hence the separate checks for 255.
    const auto hex = [](Rgba8 c) { return (c.r << 16) | (c.g << 8) | c.b; };
    // Each row pairs a palette member with its light value, then its dark one.
    const std::pair<Rgba8 Palette::*, std::pair<int, int>> rows[] = {
        {&Palette::background, {0xf5f4f8, 0x121117}}, {&Palette::panel, {0xeeecf3, 0x17161d}},
        {&Palette::surface, {0xffffff, 0x1d1c25}},    {&Palette::border, {0xe0dee8, 0x302e3b}},
        {&Palette::text, {0x1d1b26, 0xe8e6ef}},       {&Palette::muted, {0x6b6878, 0xa09dac}},
        {&Palette::accent, {0xe0306f, 0xff5c93}},     {&Palette::green, {0x128a5e, 0x3dd69b}},
        {&Palette::red, {0xb43a2a, 0xff8a7a}},        {&Palette::inverse_text, {0xfaf9fc, 0x14131a}},
    };
    for (const auto& [member, want] : rows) {
        EXPECT_EQ(hex(light.*member), want.first);
        EXPECT_EQ(hex(dark.*member), want.second);
        EXPECT_EQ((light.*member).a, 255);
        EXPECT_EQ((dark.*member).a, 255);
    }
}

TEST(Theme, TextStyleSizes) {
    HeadlessUi ui;
    apply_theme(false, 1.0f);
    ImGuiIO& io = ImGui::GetIO();
    EXPECT_EQ(io.FontDefault, family_font("sans"));
    // The drawn size is the font's own size times its scale, so the product is checked; at scale 2
    // it must be 29.
    EXPECT_FLOAT_EQ(io.FontDefault->FontSize * io.FontDefault->Scale, 14.5f);
    EXPECT_FLOAT_EQ(family_font("mono")->FontSize * family_font("mono")->Scale, 14.0f);
    EXPECT_FLOAT_EQ(family_font("bold")->FontSize * family_font("bold")->Scale, 22.0f);
    EXPECT_EQ(family_font("math")->Scale, 1.0f) << "formulas size their text themselves";
    apply_theme(false, 2.0f);
    EXPECT_FLOAT_EQ(io.FontDefault->FontSize * io.FontDefault->Scale, 29.0f);
    // Back to scale 1 before the frame starts, since the sizes below are unscaled.
    apply_theme(false, 1.0f);

    ImGui::NewFrame();
    // Wide enough for the caption whole: a narrower column cuts it.
    ImGui::SetNextWindowSize(ImVec2(400, 200));
    ImGui::Begin("probe");
    // Kept to show that both FontScope blocks restore the previous font size when they end.
    const float body = ImGui::GetFontSize();
    {
        const FontScope caption("bold", 11.5f);
        EXPECT_FLOAT_EQ(ImGui::GetFontSize(), 11.5f);
        EXPECT_EQ(ImGui::GetFont(), family_font("bold"));
    }
    {
        const FontScope heading(TextStyle::Heading);
        EXPECT_FLOAT_EQ(ImGui::GetFontSize(), 22.0f);
    }
    EXPECT_FLOAT_EQ(ImGui::GetFontSize(), body);
    EXPECT_FLOAT_EQ(body, 14.5f);
    ImGui::LogToBuffer();
    section_caption(palette_for(false).muted, "Holds when ß");
    // Copied before LogFinish, which empties the log buffer.
    const std::string logged = GImGui->LogBuffer.c_str();
    ImGui::LogFinish();
    ImGui::End();
    ImGui::Render();
    // Upper-casing can lengthen the text: the single ß becomes SS.
    EXPECT_NE(logged.find("HOLDS WHEN SS"), std::string::npos) << logged;
}

TEST(GroupDigits, Table) {
    // The rows straddle the points where a comma appears, 999 to 1,000, and end with the largest
    // 64-bit value: 20 digits, a leading 18 and six groups of three.
    const std::pair<uint64_t, const char*> rows[] = {
        {0, "0"},           {7, "7"},           {999, "999"},           {1000, "1,000"},
        {12345, "12,345"},  {999999, "999,999"}, {1234567, "1,234,567"}, {100000000, "100,000,000"},
        {UINT64_MAX, "18,446,744,073,709,551,615"},
    };
    for (const auto& [n, want] : rows) EXPECT_EQ(group_digits(n), want) << n;
}

}  // namespace
}  // namespace velmora
