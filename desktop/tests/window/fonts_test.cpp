#include "window/fonts.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/data.h"
#include "formula/box.h"
#include "figures/texts.h"
#include "framework/documents.h"
#include "window/cards.h"
#include "window/headless_fonts.h"

namespace velmora {
namespace {

using ze::json::Value;

TEST(Fonts, EachFamilyIsOneFontWithItsFallbacksMerged) {
    test::HeadlessFonts imgui;
    const ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    ASSERT_EQ(atlas.Fonts.Size, 6);
    EXPECT_STREQ(atlas.Fonts[0]->GetDebugName(), "sans");  // ImGui's default font
    struct Row {
        const char* family;
        int faces;
    };
    const Row rows[] = {{"sans", 1}, {"bold", 2}, {"mono", 2}, {"math", 2}, {"math-it", 3}, {"math-bf", 3}};
    for (const Row& row : rows) {
        const ImFont* font = family_font(row.family);
        ASSERT_NE(font, nullptr) << row.family;
        EXPECT_STREQ(font->GetDebugName(), row.family);
        // ImGui counts only the faces that gave glyphs: Sans adds none to Sans Bold.
        EXPECT_GE(font->ConfigDataCount, 1) << row.family;
        EXPECT_LE(font->ConfigDataCount, row.faces) << row.family;
    }
    for (const char* family : {"math", "math-it", "math-bf"}) EXPECT_GE(family_font(family)->ConfigDataCount, 2);
    // DejaVu Serif lacks these; the chains take them from Sans.
    for (const char* family : {"math", "math-it", "math-bf"})
        for (const char32_t c : std::u32string_view(U"≢⋃∮∯ℓ☾"))
            EXPECT_NE(family_font(family)->FindGlyphNoFallback(static_cast<ImWchar>(c)), nullptr)
                << family << " U+" << std::hex << static_cast<unsigned>(c);
    // An unknown family is the default font.
    EXPECT_EQ(family_font("fraktur"), atlas.Fonts[0]);
}

TEST(Fonts, MeasuresWidthAndBaselineAtAnySize) {
    test::HeadlessFonts imgui;
    ImGui::NewFrame();
    const ImGuiFonts fonts;
    const TextExtent small = fonts.measure(FormulaFont::math, "x+1", 11.5f);
    const TextExtent large = fonts.measure(FormulaFont::math, "x+1", 23.0f);
    EXPECT_GT(small.width, 0.0f);
    EXPECT_NEAR(large.width, 2.0f * small.width, 1e-3f);  // one rasterised size, scaled
    EXPECT_NEAR(large.baseline, 2.0f * small.baseline, 1e-3f);
    EXPECT_GT(large.baseline, 0.6f * 23.0f);
    EXPECT_LT(large.baseline, 23.0f);
    EXPECT_NE(fonts.font(FormulaFont::math_it), fonts.font(FormulaFont::math));
    EXPECT_EQ(fonts.measure(FormulaFont::prose, "", 20.0f).width, 0.0f);
    ImGui::EndFrame();
}

// The family a text node of a formula tree is set in.
const char* family_of_tag(std::string_view tag) {
    if (tag == "i") return "math-it";
    if (tag == "k") return "math-bf";
    if (tag == "t") return "sans";
    return "math";
}

// Every character that a tree draws as text, checked against its family.
void expect_glyphs(const Value& v, const std::string& where) {
    if (!v.is_array() || v.size() == 0) return;
    const ze::json::Array& a = v.as_array();
    if (a[0].is_string()) {
        const std::string& tag = a[0].as_string();
        const bool drawn_text = tag.size() == 1 && std::string_view("iknoprtLd").find(tag[0]) != std::string_view::npos;
        const size_t text_arguments = tag == "d" ? 2 : drawn_text ? 1 : 0;
        for (size_t i = 1; i <= text_arguments && i < a.size(); ++i) {
            if (!a[i].is_string()) continue;
            const ImFont* font = family_font(family_of_tag(tag));
            for (const char32_t c : code_points(a[i].as_string()))
                EXPECT_NE(font->FindGlyphNoFallback(static_cast<ImWchar>(c)), nullptr)
                    << where << ": U+" << std::hex << static_cast<unsigned>(c) << " in " << family_of_tag(tag);
        }
    }
    for (size_t i = 1; i < a.size(); ++i) expect_glyphs(a[i], where);
    if (!a[0].is_string()) expect_glyphs(a[0], where);  // a row of cells
}

TEST(Fonts, EveryCharacterOfTheDataHasAGlyphInItsFamily) {
    test::HeadlessFonts imgui;
    const ModelData* data = model_data("discrete_math");
    ASSERT_NE(data, nullptr);
    ASSERT_FALSE(data->caps.empty());
    size_t trees = 0;
    for (const auto& [key, cap] : data->caps) {
        if (cap.math) {
            expect_glyphs(*cap.math, key);
            ++trees;
        }
        for (const std::optional<Value>& math : cap.cond_math)
            if (math) expect_glyphs(*math, key + " (condition)");
        for (const EqRun& run : cap.eq)
            for (const char32_t c : code_points(run.text))
                EXPECT_NE(family_font("sans")->FindGlyphNoFallback(static_cast<ImWchar>(c)), nullptr)
                    << key << " (equation runs): U+" << std::hex << static_cast<unsigned>(c);
    }
    EXPECT_GT(trees, 0u);
}

// The meanings as the page draws them (their notation written as
// mathematics: "mᵉ", "Bₙ", "⌊√d⌋", "≤") and the explanation templates are
// set in the sans font, which holds every character they use.
TEST(Fonts, MeaningsAsMathematicsAndExplanationsHaveGlyphs) {
    test::HeadlessFonts imgui;
    const ModelData* data = model_data("discrete_math");
    ASSERT_NE(data, nullptr);
    const ImFont* sans = family_font("sans");
    std::u32string all = U"ᵃᵇᶜᵈᵉᶠᵍʰⁱʲᵏˡᵐⁿᵒᵖʳˢᵗᵘᵛʷˣʸᶻ⁰¹²³⁴⁵⁶⁷⁸⁹⁺⁻⁼⁽⁾₀₁₂₃₄₅₆₇₈₉₊₋₌ₐₑₒₓₕₖₗₘₙₚₛₜᵢᵣᵤᵥ≤≥≠·√⌊⌋⌈⌉φμ−";
    for (const auto& [key, cap] : data->caps)
        for (const Output& output : cap.outputs) all += ze::utf8_chars(meaning_text(output.meaning));
    all += ze::utf8_chars(dm::capability_data_json());
    for (const char32_t c : all) {
        if (c < 0x20) continue;
        EXPECT_NE(sans->FindGlyphNoFallback(static_cast<ImWchar>(c)), nullptr)
            << "U+" << std::hex << static_cast<unsigned>(c);
    }
}

TEST(Fonts, FirstRangesHoldTheProgramsTextsAndLeaveTheRestForLater) {
    const std::span<const ImWchar> ranges = font_glyph_ranges();
    ASSERT_FALSE(ranges.empty());
    EXPECT_EQ(ranges.back(), 0);
    const auto covered = [&](char32_t c) {
        for (size_t i = 0; i + 1 < ranges.size(); i += 2)
            if (ranges[i] <= c && c <= ranges[i + 1]) return true;
        return false;
    };
    // Latin-1, the data's characters and the program's own symbols.
    for (const char32_t c : std::u32string_view(U"aZé×–…→≤≢⌊⌋☀☾⟨⟩ℓμ\uFFFD"))
        EXPECT_TRUE(covered(c)) << std::hex << static_cast<unsigned>(c);
    for (const char32_t c : ze::utf8_chars(dm::capability_data_json())) {
        if (c < 0x20 || c > 0xFFFF) continue;
        EXPECT_TRUE(covered(c)) << std::hex << static_cast<unsigned>(c);
    }
    // Whole blocks no text of the program uses come when a text needs them:
    // the first atlas is a fraction of theirs.
    for (const char32_t c : std::u32string_view(U"жЖĀ⨁⦃₿"))
        EXPECT_FALSE(covered(c)) << std::hex << static_cast<unsigned>(c);
    EXPECT_FALSE(covered(U'\u4E00'));
    size_t count = 0;
    for (size_t i = 0; i + 1 < ranges.size(); i += 2) count += ranges[i + 1] - ranges[i] + 1;
    EXPECT_LT(count, 900u);
}

// A text asking for characters of the blocks the faces serve grows the
// atlas between frames: every family then has them, keeps its size, and the
// default font is still "sans". A letter brings its alphabet.
TEST(Fonts, AtlasGrowsWhenATextNeedsMoreCharacters) {
    test::HeadlessFonts imgui;
    ImGuiIO& io = ImGui::GetIO();
    io.FontDefault = family_font("sans");
    family_font("bold")->Scale = 0.75f;
    EXPECT_FALSE(grow_font_atlas(io));  // nothing asked for
    ASSERT_EQ(family_font("sans")->FindGlyphNoFallback(u'ж'), nullptr);

    need_glyphs("Шифр: жёлтый, Ā, ⨁");
    need_glyphs("12345 é → ≤");  // all there already
    ASSERT_TRUE(grow_font_atlas(io));
    build_font_atlas(io);
    for (const std::string_view family : font_family_names)
        for (const char32_t c : std::u32string_view(U"Шжёлтыйя⨁ĀžЯ"))
            EXPECT_NE(family_font(family)->FindGlyphNoFallback(static_cast<ImWchar>(c)), nullptr)
                << family << " U+" << std::hex << static_cast<unsigned>(c);
    EXPECT_EQ(family_font("bold")->Scale, 0.75f);
    EXPECT_EQ(io.FontDefault, family_font("sans"));
    EXPECT_TRUE(io.Fonts->IsBuilt());

    // Asked for once: no second rebuild, for these nor for characters no
    // face has (CJK), nor for malformed bytes.
    need_glyphs("жёлтый ⨁ \xE4\xB8\x80 \xFF\xC3 \xE2\x82");
    EXPECT_FALSE(grow_font_atlas(io));
}

}  // namespace
}  // namespace velmora
