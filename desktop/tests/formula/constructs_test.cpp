// Scripts, fractions, roots, big operators, accents, delimiters and
// matrices, measured with the fixed-advance stub (half an em a character,
// baseline 0.8 em below the top).
#include <gtest/gtest.h>

#include <cmath>

#include "stub_fonts.h"

namespace velmora {
namespace {

using test::items_of;
using test::lay;
using test::stub_width;
using test::text_item;

constexpr float tol = 1e-3f;

// Where a text item's baseline lies.
float baseline_of(const TextItem& t) { return t.top_left.y + test::stub_baseline * t.size; }

TEST(FormulaScripts, SuperscriptSitsFurtherRightOnAnItalicLetter) {
    const float F = 21.0f;
    const float x_width = stub_width("x", F);
    EXPECT_NEAR(text_item(lay(R"j(["^", ["i", "x"], ["n", "2"]])j", F), "2").top_left.x, x_width + 0.06f * F, tol);
    EXPECT_NEAR(text_item(lay(R"j(["^", ["r", ")"], ["n", "2"]])j", F), "2").top_left.x, x_width + 0.02f * F, tol);
    EXPECT_NEAR(text_item(lay(R"j(["^", ["i", "xy"], ["n", "2"]])j", F), "2").top_left.x, 2 * x_width + 0.02f * F,
                tol);
    EXPECT_NEAR(text_item(lay(R"j(["_", ["i", "x"], ["n", "2"]])j", F), "2").top_left.x, x_width + 0.02f * F, tol);
    // Width: the base, the script with its offset, and 0.04 em after it.
    EXPECT_NEAR(lay(R"j(["^", ["i", "x"], ["n", "2"]])j", F).width,
                x_width + 0.06f * F + stub_width("2", 14.91f) + 0.04f * F, tol);
    EXPECT_FALSE(lay(R"j(["^", ["i", "x"], ["n", "2"]])j", F).single_italic_letter);
}

TEST(FormulaScripts, BothScriptsKeepDropAndClearance) {
    const float F = 21.0f;
    // Subscripts short and tall: the drop stays at least 0.25 em and the
    // scripts at least 0.12 em apart.
    for (const char* sub : {R"j(["i", "k"])j", R"j(["n", "1"])j", R"j(["f", ["n", "1"], ["n", "2"]])j",
                            R"j(["q", ["f", ["n", "1"], ["i", "k"]]])j"}) {
        const std::string json = std::string(R"j(["^_", ["i", "x"], )j") + sub + R"j(, ["n", "2"]])j";
        const MathBox box = lay(json, F);
        const TextItem sup = text_item(box, "2");
        EXPECT_NEAR(sup.size, 14.91f, tol);
        const float rise = -baseline_of(sup);
        // The subscript's box, laid out alone at the script size.
        const MathBox s = lay(sub, 14.91f, false, F);
        // Its first text item finds where it went.
        const TextItem first_alone = test::texts(s).at(0);
        const TextItem first_placed = test::texts(box).at(2);  // after the base and the 2
        const float drop = first_placed.top_left.y - first_alone.top_left.y;
        const float sup_descent = 0.02f * 14.91f;
        EXPECT_GE(drop, 0.25f * F - tol) << sub;
        EXPECT_GE((rise - sup_descent) - (s.ascent - drop), 0.12f * F - tol) << sub;
    }
    // The worked case: a short subscript k drops exactly 0.25 em.
    const MathBox box = lay(R"j(["^_", ["i", "x"], ["i", "k"], ["n", "2"]])j", F);
    EXPECT_NEAR(baseline_of(text_item(box, "k")), 5.25f, tol);
    EXPECT_NEAR(baseline_of(text_item(box, "2")), -0.42f * F, tol);
}

TEST(FormulaScripts, Primes) {
    const float F = 20.0f;
    const float f_width = stub_width("f", F);
    const MathBox prime = lay(R"j(["^", ["i", "f"], ["r", "′"]])j", F);
    const TextItem mark = text_item(prime, "′");
    EXPECT_NEAR(mark.size, 0.92f * F, tol);
    EXPECT_NEAR(mark.top_left.x, f_width + 0.17f * F, tol);
    EXPECT_NEAR(baseline_of(mark), -0.06f * F, tol);
    EXPECT_NEAR(prime.width, f_width + 0.17f * F + stub_width("′", 0.92f * F), tol);  // no trailing space

    // On an upright base the marks sit closer.
    EXPECT_NEAR(text_item(lay(R"j(["^", ["r", ")"], ["r", "″"]])j", F), "″").top_left.x, f_width + 0.04f * F, tol);

    // f″ with a further superscript 2: the 2 follows the marks, as on an upright base.
    const MathBox both = lay(R"j(["^", ["i", "f"], ["g", [["r", "″"], ["n", "2"]]]])j", F);
    const float after_marks = f_width + 0.17f * F + stub_width("″", 0.92f * F);
    EXPECT_NEAR(text_item(both, "2").top_left.x, after_marks + 0.02f * F, tol);
    EXPECT_NEAR(both.width, after_marks + 0.02f * F + stub_width("2", script_size({F, F, false})) + 0.04f * F, tol);

    // Primes with a subscript: the subscript goes after the marks.
    const MathBox sub = lay(R"j(["^_", ["i", "y"], ["n", "0"], ["r", "′"]])j", F);
    EXPECT_NEAR(text_item(sub, "0").top_left.x, f_width + 0.17f * F + stub_width("′", 0.92f * F) + 0.02f * F, tol);
    // A group whose first element is no prime is an ordinary superscript.
    EXPECT_NEAR(text_item(lay(R"j(["^", ["i", "f"], ["g", [["n", "2"], ["r", "′"]]]])j", F), "2").top_left.x,
                f_width + 0.06f * F, tol);
}

// The box of a one-character big operator with the stub, as the layout
// builds it: scale l, nominal height d and depth c, shifted onto the axis.
struct OperatorBox {
    float width, ascent, descent;
};
OperatorBox operator_box(float F, bool integral, bool display) {
    const float l = integral ? (display ? 1.75f : 1.25f) : (display ? 1.45f : 1.1f);
    const float d = (integral ? 0.93f : 0.77f) * F * l;
    const float c = (integral ? 0.26f : 0.25f) * F * l;
    const float b = -0.3f * F + (d - c) / 2.0f;
    return {stub_width("∑", F * l), d - b, c + b};
}

TEST(FormulaBigOperator, LimitsBelowInDisplayBesideInText) {
    const float F = 21.0f;
    const float s = script_size({F, F, false});
    const std::string sum = R"j(["_", ["L", "∑", null, null], ["i", "k"]])j";

    const OperatorBox dop = operator_box(F, false, true);
    const MathBox display = lay(sum, F, true);
    const TextItem below = text_item(display, "k");
    EXPECT_NEAR(below.top_left.x, (dop.width - stub_width("k", s)) / 2.0f, tol);
    EXPECT_NEAR(baseline_of(below), dop.descent + 0.12f * F + 0.74f * s, tol);
    EXPECT_NEAR(text_item(display, "∑").size, 1.45f * F, tol);
    EXPECT_NEAR(display.width, dop.width + 0.1f * F, tol);

    const OperatorBox top = operator_box(F, false, false);
    const MathBox text = lay(sum, F, false);
    const TextItem beside = text_item(text, "k");
    EXPECT_NEAR(beside.top_left.x, top.width, tol);
    EXPECT_NEAR(baseline_of(beside), top.descent - 0.1f * F + 0.5f * 0.74f * s, tol);
    EXPECT_NEAR(text.width, top.width + stub_width("k", s) + 0.12f * F, tol);

    // The operator's own limits give way to the scripts.
    EXPECT_THROW(text_item(lay(R"j(["_", ["L", "∑", ["i", "j"], null], ["i", "k"]])j", F), "j"), std::runtime_error);
}

TEST(FormulaBigOperator, WordsPutLimitsBelowEvenInText) {
    const float F = 21.0f;
    const float s = script_size({F, F, false});
    const MathBox min = lay(R"j(["L", "min", ["i", "k"], null])j", F, false);
    const float width = stub_width("min", F);
    const TextItem k = text_item(min, "k");
    EXPECT_NEAR(k.top_left.x, (width - stub_width("k", s)) / 2.0f, tol);
    EXPECT_NEAR(baseline_of(k), 0.02f * F + 0.12f * F + 0.74f * s, tol);
    EXPECT_NEAR(text_item(min, "min").size, F, tol);
    // Without limits: the word and a 0.1 em space.
    EXPECT_NEAR(lay(R"j(["L", "min", null, null])j", F).width, width + 0.1f * F, tol);
}

TEST(FormulaBigOperator, IntegralLimitsBesideTheSign) {
    const float F = 21.0f;
    const float s = script_size({F, F, false});
    const OperatorBox o = operator_box(F, true, true);
    const MathBox integral = lay(R"j(["L", "∫", ["n", "0"], ["n", "1"]])j", F, true);
    EXPECT_NEAR(text_item(integral, "∫").size, 1.75f * F, tol);
    EXPECT_NEAR(text_item(integral, "0").top_left.x, o.width - 0.18f * F, tol);
    EXPECT_NEAR(text_item(integral, "1").top_left.x, o.width, tol);
    EXPECT_NEAR(baseline_of(text_item(integral, "1")), -(o.ascent - 0.35f * F + std::min(0.02f * s, 0.1f * F)), tol);
    EXPECT_NEAR(text_item(lay(R"j(["L", "∫", null, null])j", F, false), "∫").size, 1.25f * F, tol);
}

TEST(FormulaFraction, PartsAndBar) {
    const float F = 21.0f;
    // Display: parts at full size, bar centred on the axis.
    const MathBox display = lay(R"j(["f", ["n", "1"], ["n", "2"]])j", F, true);
    EXPECT_NEAR(text_item(display, "1").size, F, tol);
    const float t = std::max(0.055f * F, 1.0f);
    const float W = 2 * 0.12f * F + stub_width("1", F);
    EXPECT_NEAR(display.width, W, tol);
    ASSERT_EQ(items_of<RectItem>(display).size(), 1u);
    const RectItem bar = items_of<RectItem>(display)[0];
    EXPECT_NEAR(bar.min.x, 0.06f * F, tol);
    EXPECT_NEAR(bar.max.x, W - 0.06f * F, tol);
    EXPECT_NEAR(bar.min.y, -0.3f * F - t / 2, tol);
    EXPECT_NEAR(baseline_of(text_item(display, "1")), -(0.3f * F + t / 2 + 0.16f * F + 0.02f * F), tol);
    EXPECT_NEAR(baseline_of(text_item(display, "2")), -0.3f * F + t / 2 + 0.16f * F + 0.74f * F, tol);

    // Text style: parts at the script size, and nested fractions shrink
    // further until half the base size stops them.
    const MathBox text = lay(R"j(["f", ["f", ["f", ["n", "1"], ["n", "2"]], ["n", "3"]], ["n", "4"]])j", F, false);
    EXPECT_NEAR(text_item(text, "4").size, 0.71f * F, tol);
    EXPECT_NEAR(text_item(text, "3").size, 0.71f * 0.71f * F, tol);
    EXPECT_NEAR(text_item(text, "1").size, 0.5f * F, tol);
    EXPECT_EQ(items_of<RectItem>(text).size(), 3u);
}

TEST(FormulaFraction, StackedPairInParenthesesAsInTheBellFormula) {
    const float F = 21.0f;
    const MathBox pair = lay(R"j(["d", "(", ")", ["f", ["g", [["i", "n"]]], ["g", [["i", "k"]]], 0]])j", F, true);
    EXPECT_TRUE(items_of<RectItem>(pair).empty());
    EXPECT_NEAR(text_item(pair, "n").size, F, tol);  // display: parts keep the full size
    // The same spacing as a fraction: the numerator's baseline as with a bar.
    const float t = std::max(0.055f * F, 1.0f);
    EXPECT_NEAR(baseline_of(text_item(pair, "n")), -(0.3f * F + t / 2 + 0.16f * F + 0.02f * F), tol);
    // Two parts make it tall: drawn parentheses.
    const auto strokes = items_of<PolylineItem>(pair);
    ASSERT_EQ(strokes.size(), 2u);
    EXPECT_EQ(strokes[0].points.size(), 17u);
    // Any number but the integer 0 keeps the bar.
    EXPECT_EQ(items_of<RectItem>(lay(R"j(["f", ["n", "1"], ["n", "2"], 1])j", F)).size(), 1u);
    EXPECT_EQ(items_of<RectItem>(lay(R"j(["f", ["n", "1"], ["n", "2"], 0.0])j", F)).size(), 1u);
}

TEST(FormulaRoot, SignAcrossTheRadicand) {
    const float F = 20.0f;
    const MathBox root = lay(R"j(["q", ["i", "n"]])j", F);
    const float E = 0.54f * F + 0.16f * F;
    const float V = 0.62f * F;
    ASSERT_EQ(items_of<PolylineItem>(root).size(), 1u);
    const PolylineItem sign = items_of<PolylineItem>(root)[0];
    ASSERT_EQ(sign.points.size(), 5u);
    EXPECT_NEAR(sign.points[3].x, V, tol);
    EXPECT_NEAR(sign.points[3].y, -E, tol);
    EXPECT_NEAR(sign.points[4].x, V + stub_width("n", F) + 0.1f * F, tol);
    EXPECT_NEAR(text_item(root, "n").top_left.x, V + 0.05f * F, tol);
    EXPECT_NEAR(root.width, V + stub_width("n", F) + 0.16f * F, tol);
    EXPECT_NEAR(root.ascent, E + std::max(0.06f * F, 1.0f), tol);
    // An index two script levels down moves the sign right when it is wide.
    const MathBox cube = lay(R"j(["q", ["i", "n"], ["n", "100"]])j", F);
    const float index_size = std::max(0.71f * script_size({F, F, false}), 0.5f * F);
    EXPECT_NEAR(text_item(cube, "100").size, index_size, tol);
    const float H = std::max(stub_width("100", index_size) - 0.35f * V, 0.0f);
    EXPECT_NEAR(items_of<PolylineItem>(cube)[0].points[0].x, H, tol);
}

TEST(FormulaAccent, HalfWidthRangeAndShapes) {
    const float F = 20.0f;
    struct Row {
        const char* base;
        float half_width;
    };
    const Row rows[] = {{"ac", 0.45f * stub_width("ac", F)}, {"", 3.6f}, {"acemnorsuv", 40.0f}};
    for (const Row& row : rows) {
        const std::string json = std::string(R"j(["a", "bar", ["i", ")j") + row.base + R"j("]])j";
        const MathBox box = lay(json, F);
        ASSERT_EQ(items_of<RectItem>(box).size(), 1u) << row.base;
        const RectItem bar = items_of<RectItem>(box)[0];
        EXPECT_NEAR((bar.max.x - bar.min.x) / 2, row.half_width, tol) << row.base;
        EXPECT_NEAR(bar.max.y, -(0.54f * F + 0.1f * F), tol) << row.base;
        EXPECT_NEAR(box.ascent, 0.54f * F + 0.32f * F, tol) << row.base;
    }
    // Over a single italic letter the accent moves 0.08 em right.
    const RectItem x_bar = items_of<RectItem>(lay(R"j(["a", "bar", ["i", "x"]])j", F))[0];
    EXPECT_NEAR((x_bar.min.x + x_bar.max.x) / 2, stub_width("x", F) / 2 + 0.08f * F, tol);

    // "tilde" is no named accent: a wave of 13 points, rising first.
    const auto wave = items_of<PolylineItem>(lay(R"j(["a", "tilde", ["i", "x"]])j", F));
    ASSERT_EQ(wave.size(), 1u);
    ASSERT_EQ(wave[0].points.size(), 13u);
    EXPECT_LT(wave[0].points[3].y, wave[0].points[0].y);
    EXPECT_GT(wave[0].points[9].y, wave[0].points[0].y);
    EXPECT_NEAR(wave[0].points[12].y, wave[0].points[0].y, tol);

    EXPECT_EQ(items_of<PolylineItem>(lay(R"j(["a", "hat", ["i", "x"]])j", F)).at(0).points.size(), 3u);
    EXPECT_EQ(items_of<PolylineItem>(lay(R"j(["a", "vec", ["i", "x"]])j", F)).size(), 2u);
    EXPECT_EQ(items_of<DiscItem>(lay(R"j(["a", "dot", ["i", "x"]])j", F)).size(), 1u);
    EXPECT_EQ(items_of<DiscItem>(lay(R"j(["a", "ddot", ["i", "x"]])j", F)).size(), 2u);
    EXPECT_EQ(items_of<RingItem>(lay(R"j(["a", "ring", ["i", "x"]])j", F)).size(), 1u);
}

TEST(FormulaDelimiters, GlyphsAroundALineArcsAroundTallContent) {
    const float F = 21.0f;
    // One row of text: font glyphs, 0.04 em from the content.
    const MathBox line = lay(R"j(["d", "(", ")", ["g", [["i", "a"], ["o", "+"], ["i", "b"]]]])j", F, true);
    EXPECT_NEAR(text_item(line, "a").top_left.x, stub_width("(", F) + 0.04f * F, tol);
    EXPECT_TRUE(items_of<PolylineItem>(line).empty());
    EXPECT_NO_THROW(text_item(line, ")"));

    // A display fraction: drawn 17-point arcs, 0.1 em from the content.
    const MathBox tall = lay(R"j(["d", "(", ")", ["f", ["n", "1"], ["n", "2"]]])j", F, true);
    const auto arcs = items_of<PolylineItem>(tall);
    ASSERT_EQ(arcs.size(), 2u);
    EXPECT_EQ(arcs[0].points.size(), 17u);
    EXPECT_EQ(arcs[1].points.size(), 17u);
    EXPECT_NEAR(arcs[0].stroke, std::max(0.075f * F, 1.3f), tol);
    EXPECT_NEAR(arcs[0].points[8].x, (0.7f - 0.45f) * 0.45f * F, tol);  // the bulge, at mid height
    const float content_x = 0.45f * F + 0.1f * F;
    EXPECT_NEAR(text_item(tall, "1").top_left.x, content_x + 0.12f * F, tol);  // the numerator is inside its pad
    EXPECT_THROW(text_item(tall, "("), std::runtime_error);

    // "/" around tall content stays a glyph; an empty side is 0.05 em.
    const MathBox slash = lay(R"j(["d", "", "/", ["f", ["n", "1"], ["n", "2"]]])j", F, true);
    EXPECT_NO_THROW(text_item(slash, "/"));
    EXPECT_NEAR(text_item(slash, "1").top_left.x, 0.05f * F + 0.1f * F + 0.12f * F, tol);
}

TEST(FormulaDelimiters, DrawnShapes) {
    test::StubFonts fonts;
    const MathContext ctx{fonts, test::white, test::white};
    struct Row {
        const char* text;
        size_t polylines, points;
    };
    const Row rows[] = {{"(", 1, 17}, {")", 1, 17}, {"[", 1, 4}, {"]", 1, 4}, {"⌈", 1, 3}, {"⌉", 1, 3},
                        {"⌊", 1, 3},  {"⌋", 1, 3},  {"|", 1, 2}, {"‖", 2, 2}, {"⟨", 1, 3}, {"⟩", 1, 3},
                        {"{", 1, 49}, {"}", 1, 49}};
    for (const Row& row : rows) {
        const MathBox box = draw_delimiter(ctx, row.text, 30.0f, 10.0f, 20.0f);
        const auto lines = items_of<PolylineItem>(box);
        ASSERT_EQ(lines.size(), row.polylines) << row.text;
        EXPECT_EQ(lines[0].points.size(), row.points) << row.text;
        EXPECT_EQ(box.width, 9.0f) << row.text;
        EXPECT_EQ(box.ascent, 30.0f) << row.text;
        EXPECT_EQ(box.descent, 10.0f) << row.text;
        EXPECT_EQ(lines[0].points.front().y, -30.0f) << row.text;
    }
    // The brace: arms at 0.45, the point at the middle, the tips at the ends.
    const auto brace = items_of<PolylineItem>(draw_delimiter(ctx, "{", 30.0f, 10.0f, 20.0f))[0].points;
    EXPECT_NEAR(brace[0].x, (0.45f + 0.37f) * 9.0f, tol);
    EXPECT_NEAR(brace[24].x, (0.45f - 0.37f) * 9.0f, tol);
    EXPECT_NEAR(brace[12].x, 0.45f * 9.0f, tol);
    // Anything else is one glyph.
    EXPECT_EQ(test::texts(draw_delimiter(ctx, "/", 30.0f, 10.0f, 20.0f)).size(), 1u);
}

TEST(FormulaMatrix, MobiusCaseList) {
    const float F = 21.0f;
    const char* mobius = R"j(["m", [
        [["g", [["n", "1"]]], ["g", [["t", "if a"]]]],
        [["g", [["n", "0"]]], ["g", [["t", "if bb"]]]]
      ], "{", "", "l"])j";
    const MathBox box = lay(mobius, F, true);
    const auto strokes = items_of<PolylineItem>(box);
    ASSERT_EQ(strokes.size(), 1u);  // the left brace; no right delimiter
    EXPECT_EQ(strokes[0].points.size(), 49u);

    // Rows: ascent 0.74 em ("1" and "0" are tall), descent 0.2 em at least.
    const float row_height = 0.74f * F + 0.2f * F;
    const float Q = 2 * row_height + 0.28f * F;
    const float top = Q / 2 + 0.3f * F;
    EXPECT_NEAR(strokes[0].points.front().y, -(top + 0.06f * F), tol);
    EXPECT_NEAR(strokes[0].points.back().y, Q - top + 0.06f * F, tol);

    // Columns left-aligned, a gap of F, after the brace and a 0.18 em space.
    const float grid_x = 0.45f * F + 0.18f * F;
    const float column0 = stub_width("1", F);
    EXPECT_NEAR(text_item(box, "1").top_left.x, grid_x, tol);
    EXPECT_NEAR(text_item(box, "0").top_left.x, grid_x, tol);
    EXPECT_NEAR(text_item(box, "if a").top_left.x, grid_x + column0 + F, tol);
    EXPECT_NEAR(text_item(box, "if bb").top_left.x, grid_x + column0 + F, tol);
    const float column1 = stub_width("if bb", 0.94f * F);
    EXPECT_NEAR(box.width, grid_x + column0 + F + column1 + 0.18f * F, tol);
    // Row baselines.
    EXPECT_NEAR(baseline_of(text_item(box, "1")), -top + 0.74f * F, tol);
    EXPECT_NEAR(baseline_of(text_item(box, "0")), -top + row_height + 0.28f * F + 0.74f * F, tol);
}

TEST(FormulaMatrix, AlignmentsAndEmptyGrids) {
    const float F = 20.0f;
    const char* rows = R"j([[["n", "1"], ["n", "222"], ["n", "3"]], [["n", "444"], ["n", "5"]]])j";
    const auto matrix = [&](const char* align) {
        return lay(std::string(R"j(["m", )j") + rows + R"j(, "", "", ")j" + align + R"j("])j", F);
    };
    const float w1 = stub_width("1", F), w3 = stub_width("444", F);
    // "rl": column 0 right-aligned, column 1 left, a gap of F after column 0 only.
    const MathBox rl = matrix("rl");
    EXPECT_NEAR(text_item(rl, "1").top_left.x, w3 - w1, tol);
    EXPECT_NEAR(text_item(rl, "222").top_left.x, w3 + F, tol);
    EXPECT_NEAR(text_item(rl, "5").top_left.x, w3 + F, tol);
    EXPECT_NEAR(text_item(rl, "3").top_left.x, w3 + F + w3, tol);  // no gap after column 1
    // Centred: gaps of 0.8 em.
    const MathBox c = matrix("c");
    EXPECT_NEAR(text_item(c, "1").top_left.x, (w3 - w1) / 2, tol);
    EXPECT_NEAR(text_item(c, "5").top_left.x, w3 + 0.8f * F + (w3 - w1) / 2, tol);
    EXPECT_NEAR(c.width, 3 * w3 + 2 * 0.8f * F - (w3 - w1), tol);

    const MathBox empty = lay(R"j(["m", [], "", ""])j", F);
    EXPECT_EQ(empty.width, 0.0f);
    EXPECT_NEAR(empty.ascent, 0.3f * F, tol);
    EXPECT_EQ(empty.descent, 0.0f);
    // An empty matrix with delimiters: drawn at the grid's height, however small.
    const MathBox bracketed = lay(R"j(["m", [[]], "[", "]"])j", F);
    EXPECT_EQ(items_of<PolylineItem>(bracketed).size(), 2u);
    EXPECT_NEAR(bracketed.width, 2 * 0.45f * F + 2 * 0.18f * F, tol);
}

}  // namespace
}  // namespace velmora
