// Boxes, text runs and groups, measured with the fixed-advance stub.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "stub_fonts.h"

namespace velmora {
namespace {

using test::lay;
using test::stub_width;
using test::text_item;

constexpr float tol = 1e-4f;

TEST(FormulaBox, AppendMovesItemsAndWidensExtents) {
    test::StubFonts fonts;
    MathBox receiver = layout_text_run(fonts, "a", FormulaFont::math, 20.0f, test::white);
    MathBox moved = layout_text_run(fonts, "(", FormulaFont::math, 20.0f, test::white);
    moved.items.emplace_back(PolylineItem{{{0, 0}, {1, 1}}, 2.0f});
    moved.items.emplace_back(RingItem{{1, 2}, 3.0f, 0.5f});
    receiver.width = 10.0f;
    append_box(receiver, std::move(moved), 10.0f, -5.0f);
    ASSERT_EQ(receiver.items.size(), 4u);
    EXPECT_EQ(std::get<TextItem>(receiver.items[1]).top_left, (Point{10.0f, -16.0f - 5.0f}));
    EXPECT_EQ(std::get<PolylineItem>(receiver.items[2]).points[1], (Point{11.0f, -4.0f}));
    EXPECT_EQ(std::get<PolylineItem>(receiver.items[2]).stroke, 2.0f);
    EXPECT_EQ(std::get<RingItem>(receiver.items[3]).centre, (Point{11.0f, -3.0f}));
    EXPECT_EQ(std::get<RingItem>(receiver.items[3]).radius, 3.0f);
    EXPECT_FLOAT_EQ(receiver.ascent, 0.74f * 20.0f + 5.0f);   // "(" raised by 5
    EXPECT_FLOAT_EQ(receiver.descent, 0.02f * 20.0f);         // "a" still deepest: 4.4 - 5 < 0.4
    EXPECT_EQ(receiver.width, 10.0f);                          // the caller's to set

    MathBox nan_box;
    nan_box.ascent = std::numeric_limits<float>::quiet_NaN();
    nan_box.descent = std::numeric_limits<float>::quiet_NaN();
    append_box(receiver, std::move(nan_box), 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(receiver.ascent, 0.74f * 20.0f + 5.0f);
    EXPECT_FLOAT_EQ(receiver.descent, 0.02f * 20.0f);
}

TEST(FormulaBox, ScriptSizeStopsAtHalfTheBaseSize) {
    EXPECT_NEAR(script_size({21.0f, 21.0f, false}), 14.91f, tol);
    EXPECT_NEAR(script_size({14.0f, 21.0f, false}), 10.5f, tol);  // not 0.71 * 14 = 9.94
    // Two levels down 0.71 * 0.71 is still above one half; the floor holds from the third.
    EXPECT_NEAR(script_size({0.71f * 21.0f, 21.0f, false}), 0.71f * 0.71f * 21.0f, tol);
    EXPECT_NEAR(script_size({10.0f, std::numeric_limits<float>::quiet_NaN(), false}), 7.1f, tol);
}

TEST(FormulaBox, TextRunExtentsFollowItsCharacters) {
    struct Row {
        const char* text;
        float ascent, descent;  // in em
    };
    const Row rows[] = {
        {"ace", 0.54f, 0.02f}, {"Ab", 0.74f, 0.02f}, {"9", 0.74f, 0.02f},  {"(", 0.74f, 0.22f},
        {"Δ", 0.74f, 0.02f},   {"γ", 0.54f, 0.22f},  {"", 0.54f, 0.02f},   {"∑", 0.74f, 0.02f},
        {"ℓ", 0.74f, 0.02f},   {"y", 0.54f, 0.22f},  {"∫", 0.74f, 0.22f},  {"Ж", 0.74f, 0.02f},
    };
    test::StubFonts fonts;
    for (const Row& row : rows) {
        const MathBox box = layout_text_run(fonts, row.text, FormulaFont::math, 20.0f, test::white);
        EXPECT_NEAR(box.ascent, row.ascent * 20.0f, tol) << row.text;
        EXPECT_NEAR(box.descent, row.descent * 20.0f, tol) << row.text;
        EXPECT_NEAR(box.width, stub_width(row.text, 20.0f), tol) << row.text;
        EXPECT_FALSE(box.single_italic_letter);
        ASSERT_EQ(box.items.size(), 1u);
        // The text sits on the baseline; an empty run takes 0.93 em as its baseline.
        const float baseline = *row.text == '\0' ? 0.93f * 20.0f : 0.8f * 20.0f;
        EXPECT_NEAR(std::get<TextItem>(box.items[0]).top_left.y, -baseline, tol) << row.text;
    }
}

TEST(FormulaBox, OneLetterIdentifierIsMarkedItalic) {
    EXPECT_TRUE(lay(R"j(["i", "x"])j", 20).single_italic_letter);
    EXPECT_TRUE(lay(R"j(["i", "μ"])j", 20).single_italic_letter);
    EXPECT_FALSE(lay(R"j(["i", "xy"])j", 20).single_italic_letter);
    EXPECT_FALSE(lay(R"j(["i", ""])j", 20).single_italic_letter);
    EXPECT_FALSE(lay(R"j(["n", "1"])j", 20).single_italic_letter);
    EXPECT_EQ(text_item(lay(R"j(["i", "x"])j", 20), "x").font, FormulaFont::math_it);
    EXPECT_EQ(text_item(lay(R"j(["k", "v"])j", 20), "v").font, FormulaFont::math_bf);
    // Prose: the proportional family at 0.94 of the size, in the prose colour.
    const TextItem prose = text_item(lay(R"j(["t", "if "])j", 20), "if ");
    EXPECT_EQ(prose.font, FormulaFont::prose);
    EXPECT_FLOAT_EQ(prose.size, 18.8f);
    EXPECT_EQ(prose.colour, test::grey);
}

// The x of the operator's text item in a row, relative to where it would
// sit with no space at all, in em.
float space_before_operator(const char* row_json, const char* op, float size, bool display, float base) {
    const MathBox box = lay(row_json, size, display, base);
    const TextItem item = text_item(box, op);
    // Every element before the operator is one character wide.
    float before = 0.0f;
    for (const TextItem& t : test::texts(box)) {
        if (t.text == op) break;
        before += stub_width(t.text, t.size);
    }
    return (item.top_left.x - before) / size;
}

TEST(FormulaRow, OperatorSpaces) {
    struct Row {
        const char* json;
        const char* op;
        float space_em;
    };
    const Row rows[] = {
        {R"j(["g", [["i", "a"], ["o", "+"], ["i", "b"]]])j", "+", 0.22f},   // binary
        {R"j(["g", [["o", "+"], ["i", "b"]]])j", "+", 0.0f},                // opens the row
        {R"j(["g", [["r", "("], ["o", "+"], ["n", "1"]]])j", "+", 0.0f},    // after an opening bracket
        {R"j(["g", [["i", "a"], ["o", "="], ["o", "+"], ["n", "1"]]])j", "+", 0.28f * 2},  // after "=" (0.28 on each side)
        {R"j(["g", [["p", ","], ["o", "+"], ["n", "1"]]])j", "+", 0.17f},   // after punctuation: only its own space
        {R"j(["g", [["s", 0.5], ["o", "+"], ["n", "1"]]])j", "+", 0.5f},    // after a space
        {R"j(["g", [["r", ")"], ["o", "+"], ["n", "1"]]])j", "+", 0.22f},   // after a closing bracket
        {R"j(["g", [["i", "a"], ["o", "="], ["i", "b"]]])j", "=", 0.28f},
        {R"j(["g", [["i", "a"], ["o", "mod"], ["i", "b"]]])j", "mod", 0.28f},
        {R"j(["g", [["i", "a"], ["o", "≡"], ["i", "b"]]])j", "≡", 0.28f},
        {R"j(["g", [["i", "a"], ["o", "⊔"], ["i", "b"]]])j", "⊔", 0.22f},
        {R"j(["g", [["i", "a"], ["o", ""], ["i", "b"]]])j", "", 0.28f},
    };
    for (const Row& row : rows)
        EXPECT_NEAR(space_before_operator(row.json, row.op, 20.0f, false, 20.0f), row.space_em, tol) << row.json;
    // Both sides: a + b is 3 characters and two 0.22 em spaces wide.
    EXPECT_NEAR(lay(rows[0].json, 20).width, 3 * 10.0f + 2 * 0.22f * 20, tol);
    EXPECT_NEAR(lay(rows[1].json, 20).width, 2 * 10.0f, tol);
}

TEST(FormulaRow, ScriptLevelShrinksOnlyOperatorSpaces) {
    // Size 14.91 under base 21, text style: operator spaces at 0.6.
    const float size = 14.91f;
    EXPECT_NEAR(space_before_operator(R"j(["g", [["i", "a"], ["o", "+"], ["i", "b"]]])j", "+", size, false, 21.0f),
                0.22f * 0.6f, tol);
    EXPECT_NEAR(space_before_operator(R"j(["g", [["i", "a"], ["o", "="], ["i", "b"]]])j", "=", size, false, 21.0f),
                0.28f * 0.6f, tol);
    // Display style keeps full spaces at any size.
    EXPECT_NEAR(space_before_operator(R"j(["g", [["i", "a"], ["o", "="], ["i", "b"]]])j", "=", size, true, 21.0f),
                0.28f, tol);
    // Punctuation and word spaces are not reduced.
    const MathBox punct = lay(R"j(["g", [["p", ","], ["i", "b"]]])j", size, false, 21.0f);
    EXPECT_NEAR(text_item(punct, "b").top_left.x, stub_width(",", size) + 0.17f * size, tol);
    const MathBox word = lay(R"j(["g", [["i", "a"], ["r", "gcd"]]])j", size, false, 21.0f);
    EXPECT_NEAR(text_item(word, "gcd").top_left.x, stub_width("a", size) + 0.2f * size, tol);
}

TEST(FormulaRow, WordSpaces) {
    struct Row {
        const char* json;
        float width_em;  // row width beyond the characters, in em
    };
    const float F = 20.0f;
    const Row rows[] = {
        {R"j(["g", [["i", "a"], ["r", "gcd"]]])j", 0.2f},                  // after an identifier
        {R"j(["g", [["r", "gcd"], ["i", "a"]]])j", 0.2f},                  // before one
        {R"j(["g", [["r", "gcd"], ["r", "("]]])j", 0.0f},                  // "r" is no atom class
        {R"j(["g", [["o", "="], ["r", "gcd"]]])j", 0.56f},                 // only the operator's spaces
        {R"j(["g", [["r", ")"], ["r", "ln"], ["n", "2"]]])j", 0.4f},       // after a close, before a number
        {R"j(["g", [["i", "n"], ["r", " prime"]]])j", 0.0f},               // a blank: no word
        {R"j(["g", [["i", "n"], ["r", "d"], ["i", "x"]]])j", 0.0f},        // one letter: no word
        {R"j(["g", [["i", "n"], ["x", 1], ["r", "ord"]]])j", 0.0f},        // unknown tag: empty, yet the class
        {R"j(["g", [["i", "n"], 7, ["r", "ord"]]])j", 0.2f},               // a non-node is skipped
        {R"j(["g", [["r", "ord"], 7]])j", 0.0f},                           // ... and is no atom after a word
    };
    for (const Row& row : rows) {
        const MathBox box = lay(row.json, F);
        float chars = 0.0f;
        for (const TextItem& t : test::texts(box)) chars += stub_width(t.text, t.size);
        EXPECT_NEAR((box.width - chars) / F, row.width_em, tol) << row.json;
    }
}

TEST(FormulaRow, SpacesAndEmptyGroups) {
    EXPECT_FLOAT_EQ(lay(R"j(["s", 2.0])j", 21).width, 42.0f);
    EXPECT_FLOAT_EQ(lay(R"j(["s", -0.5])j", 20).width, -10.0f);
    EXPECT_EQ(lay(R"j(["s", "1"])j", 21).width, 0.0f);
    EXPECT_EQ(lay(R"j(["s", 1e300])j", 21).width, 0.0f);  // beyond a float: no space
    const MathBox empty = lay(R"j(["g", []])j", 21);
    EXPECT_EQ(empty.width, 0.0f);
    EXPECT_EQ(empty.ascent, 0.0f);
    EXPECT_EQ(empty.descent, 0.0f);
    EXPECT_TRUE(empty.items.empty());
    // Values that are no node lay out as empty boxes.
    for (const char* json : {"[]", "3", R"j("x")j", R"j([1, "g"])j", R"j(["zz", 1])j"}) {
        const MathBox box = lay(json, 21);
        EXPECT_TRUE(box.items.empty()) << json;
        EXPECT_EQ(box.width, 0.0f) << json;
    }
}

}  // namespace
}  // namespace velmora
