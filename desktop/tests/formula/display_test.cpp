// Breaking the equation into lines, sizing condition lines, and the rich
// text of equation runs, measured with the fixed-advance stub.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "formula/display.h"
#include "formula/typeset_check.h"
#include "stub_fonts.h"

namespace velmora {
namespace {

using test::node;
using test::stub_width;

constexpr float tol = 1e-3f;

// An identifier of n letters: 10.5 points a letter at 21.
std::string word(int n) { return R"j(["i", ")j" + std::string(static_cast<size_t>(n), 'a') + R"j("])j"; }

std::vector<FormulaLine> lines_of(const std::string& json, float available) {
    const test::StubFonts fonts;
    return main_formula_lines(fonts, node(json), available, test::white);
}

TEST(FormulaDisplay, FitsOnOneLineAsLaidOut) {
    // Fits: the tree itself, wide spaces and all.
    const std::string tree = R"j(["g", [)j" + word(4) + R"j(, ["s", 2.0], )j" + word(4) + "]]";
    const auto lines = lines_of(tree, 500.0f);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NEAR(lines[0].box.width, 42 + 42 + 42, tol);
    EXPECT_EQ(lines[0].size, 21.0f);
    // An area under 80 counts as 80: 70 points still fit.
    const auto narrow = lines_of(word(6) + "", 30.0f);
    ASSERT_EQ(narrow.size(), 1u);
    EXPECT_EQ(narrow[0].size, 21.0f);
    EXPECT_NEAR(narrow[0].box.width, 63.0f, tol);
}

TEST(FormulaDisplay, BreaksOnlyAtWideSpacesAndRejoinsWithOneEm) {
    // A 1-em and a 2-em space between three 42-point pieces; a half-em
    // space inside the last piece does not break it.
    const std::string tree = R"j(["g", [)j" + word(4) + R"j(, ["s", 1.0], )j" + word(4) + R"j(, ["s", 2.0], )j" +
                             word(2) + R"j(, ["s", 0.5], )j" + word(2) + "]]";
    const auto chunks = formula_chunks(node(tree));
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(ze::json::write(chunks[2]), R"j(["g",[["i","aa"],["s",0.5],["i","aa"]]])j");

    // 150 wide: the first two pieces share a line (42 + 21 + 42), the third
    // (52.5) does not fit after them.
    auto lines = lines_of(tree, 150.0f);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NEAR(lines[0].box.width, 42 + 21 + 42, tol);
    EXPECT_NEAR(lines[1].box.width, 42 + 10.5f, tol);
    for (const FormulaLine& line : lines) EXPECT_EQ(line.size, 21.0f);

    // 180 wide: the tree (199.5 points) does not fit, but its pieces
    // rejoined with 1-em spaces do (178.5): the 2-em space became 1 em.
    lines = lines_of(tree, 180.0f);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NEAR(lines[0].box.width, 42 + 21 + 42 + 21 + 52.5f, tol);
}

TEST(FormulaDisplay, TooWideLinesShrinkToSeventyPercentAtMost) {
    // No group: one line, shrunk to fit.
    auto lines = lines_of(word(20), 180.0f);  // 210 points at 21
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NEAR(lines[0].size, 21.0f * 180.0f / 210.0f, tol);
    EXPECT_NEAR(lines[0].box.width, 180.0f, 0.01f);
    // ... but never below 14.7: what stays too wide scrolls in its area.
    lines = lines_of(word(20), 100.0f);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NEAR(lines[0].size, 14.7f, tol);
    EXPECT_GT(lines[0].box.width, 100.0f);
    // A group without wide spaces is one piece, and shrinks the same way.
    const std::string tight = R"j(["g", [)j" + word(10) + R"j(, ["s", 0.5], )j" + word(10) + "]]";
    lines = lines_of(tight, 200.0f);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NEAR(lines[0].size, 21.0f * 200.0f / (210 + 10.5f), tol);
    // A piece wider than the area is a line of its own, shrunk.
    const std::string long_piece = R"j(["g", [)j" + word(2) + R"j(, ["s", 1.0], )j" + word(20) + "]]";
    lines = lines_of(long_piece, 150.0f);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].size, 21.0f);
    EXPECT_NEAR(lines[1].size, 21.0f * 150.0f / 210.0f, tol);
}

// The texts of a line, run together.
std::string line_text(const FormulaLine& line) {
    std::string text;
    for (const TextItem& t : test::texts(line.box)) text += t.text;
    return text;
}

// A piece too wide for the area breaks where a reader breaks a displayed
// formula: after a comma or semicolon, else before a relation, else before
// a binary operator, else at a blank of a text; inside brackets only where
// none of these is outside them; the next line starts with no space, and a
// finer break is used only in a line the coarser ones left too wide. Widths at 21
// points with the stub: a letter 10.5, "=" 22.26 with its spaces, a binary
// "+" 19.74, ", " with its half-em space 24.57.
TEST(FormulaDisplay, TooWidePiecesBreakAtCommasThenRelationsThenOperators) {
    const auto w = [](int n) { return word(n); };
    const std::string comma = R"j(["p", ","], ["s", 0.5])j";
    struct Row {
        std::string elements;
        float available;
        std::vector<std::string> lines;
        std::vector<float> sizes;  // empty: all at 21
    };
    const Row rows[] = {
        // Three clauses in 130: two share the first line, the comma ends it.
        {w(4) + "," + comma + "," + w(4) + "," + comma + "," + w(4), 130.0f, {"aaaa,aaaa,", "aaaa"}, {}},
        // Comma before relation: "aaa=aaa," / "aaa=aaa", not broken at a "=".
        {w(3) + R"j(, ["o", "="], )j" + w(3) + "," + comma + "," + w(3) + R"j(, ["o", "="], )j" + w(3), 120.0f,
         {"aaa=aaa,", "aaa=aaa"}, {}},
        // No comma: before the relation that no longer fits.
        {w(6) + R"j(, ["o", "="], )j" + w(6) + R"j(, ["o", "="], )j" + w(6), 160.0f, {"aaaaaa=aaaaaa", "=aaaaaa"}, {}},
        // No comma, no relation: before the binary operator.
        {w(6) + R"j(, ["o", "+"], )j" + w(6) + R"j(, ["o", "+"], )j" + w(6), 160.0f, {"aaaaaa+aaaaaa", "+aaaaaa"}, {}},
        // Outside brackets drawn as glyphs first: "C(aaaa, aaaa)" stays whole.
        {R"j(["i", "C"], ["r", "("], )j" + w(4) + "," + comma + "," + w(4) + R"j(, ["r", ")"], ["o", "="], )j" + w(4),
         170.0f, {"C(aaaa,aaaa)", "=aaaa"}, {}},
        // ... and inside brackets only where nothing outside them breaks.
        {R"j(["r", "{"], )j" + w(6) + "," + comma + "," + w(6) + R"j(, ["r", "}"])j", 120.0f,
         {"{aaaaaa,", "aaaaaa}"}, {}},
        // A short head is not left alone before a piece broken finer.
        {R"j(["i", "a"], ["o", "="], ["r", "bbbb cccc dddd"])j", 150.0f, {"a=bbbb cccc", "dddd"}, {}},
        // A clause too wide by itself is broken again at its relation.
        {w(10) + R"j(, ["o", "="], )j" + w(10) + "," + comma + "," + w(3), 150.0f,
         {"aaaaaaaaaa", "=aaaaaaaaaa,", "aaa"}, {}},
        // Words such as "mod" and the colon are no breaks: one line, shrunk.
        {w(6) + R"j(, ["o", "mod"], )j" + w(6) + R"j(, ["o", ":"], )j" + w(6), 200.0f, {"aaaaaamodaaaaaa:aaaaaa"},
         {21.0f * 200.0f / (189.0f + 2 * 0.28f * 21 * 2 + 31.5f + 10.5f)}},
        // Words of a text break at its comma, then at its blanks, joined
        // again where they share a line.
        {w(2) + "," + comma + R"j(, ["r", "every vertex once, consecutive vertices adjacent"])j", 240.0f,
         {"aa,every vertex once,", "consecutive vertices", "adjacent"}, {}},
        // Clauses each too wide: one a line, each shrunk to fit.
        {w(20) + "," + comma + "," + w(20), 180.0f, {std::string(20, 'a') + ",", std::string(20, 'a')},
         {21.0f * 180.0f / (210.0f + 10.5f + 0.17f * 21), 21.0f * 180.0f / 210.0f}},
    };
    for (const Row& row : rows) {
        const auto lines = lines_of(R"j(["g", [)j" + row.elements + "]]", row.available);
        std::vector<std::string> texts;
        for (const FormulaLine& line : lines) texts.push_back(line_text(line));
        EXPECT_EQ(texts, row.lines) << row.elements;
        for (size_t i = 0; i < lines.size(); ++i) {
            const float size = row.sizes.empty() ? 21.0f : row.sizes.at(std::min(i, row.sizes.size() - 1));
            EXPECT_NEAR(lines[i].size, size, tol) << row.elements << " line " << i + 1;
            EXPECT_LE(lines[i].box.width, row.available + tol) << row.elements << " line " << i + 1;
            // No line starts with the space that followed its break.
            const std::vector<TextItem> items = test::texts(lines[i].box);
            ASSERT_FALSE(items.empty());
            if (texts[i].front() != '=' && texts[i].front() != '+') {
                EXPECT_NEAR(items.front().top_left.x, 0.0f, tol) << row.elements << " line " << i + 1;
            }
        }
    }
}

// A formula inside a line of text wraps as the text does: between its
// pieces (after a comma, at a blank of a text), filled greedily; a piece
// too wide alone before its relations, then its binary operators; never
// inside a bracket pair, also one that a text opens. What has no break
// left shrinks to 70 % at most. Sizes at 10 points: a letter 5.
TEST(FormulaDisplay, InlineFormulaBreaksBetweenPiecesNeverInsideBrackets) {
    const test::StubFonts fonts;
    struct Row {
        std::string elements;
        float room;
        std::vector<std::string> lines;
        float smallest = 10.0f;  // the smallest line's size
    };
    const std::string le = R"j(["o", "≤"])j";
    const Row rows[] = {
        // Fits: one line.
        {R"j(["t", "inputs accepted: "], ["n", "3"], )j" + le + R"j(, ["i", "p"])j", 200.0f,
         {"inputs accepted: 3≤p"}},
        // After commas and at blanks, greedily; "≤" is no break while a
        // piece fits.
        {R"j(["t", "inputs accepted: "], ["n", "3"], )j" + le + R"j(, ["i", "p"], )j" + le +
             R"j(, ["^", ["n", "10"], ["g", [["n", "15"]]]], ["p", ","], ["n", "2"], )j" + le + R"j(, ["i", "g"], )j" +
             le + R"j(, ["^", ["n", "10"], ["g", [["n", "15"]]]], ["p", ","], ["n", "1"], )j" + le +
             R"j(, ["i", "x"], ["p", ","], ["i", "k"], )j" + le + R"j(, ["^", ["n", "10"], ["g", [["n", "15"]]]])j",
         150.0f,
         {"inputs accepted: 3≤p≤1015,", "2≤g≤1015,1≤x,k≤1015"}},
        // The names of one bound stay together with its numbers: no break
        // after "1≤a," where the line still holds it.
        {R"j(["t", "inputs accepted: "], ["n", "3"], )j" + le + R"j(, ["i", "p"], )j" + le +
             R"j(, ["^", ["n", "10"], ["g", [["n", "15"]]]], ["p", ","], ["n", "2"], )j" + le + R"j(, ["i", "g"], )j" +
             le + R"j(, ["^", ["n", "10"], ["g", [["n", "15"]]]], ["p", ","], ["n", "1"], )j" + le +
             R"j(, ["i", "a"], ["p", ","], ["i", "b"], )j" + le + R"j(, ["^", ["n", "10"], ["g", [["n", "15"]]]])j",
         220.0f,
         {"inputs accepted: 3≤p≤1015,2≤g≤1015,", "1≤a,b≤1015"}},
        // "2ⁿ − 1" stays whole: the line breaks at the blank before it.
        {R"j(["t", "one of the rows 0 to "], ["^", ["n", "2"], ["g", [["i", "n"]]]], ["o", "−"], ["n", "1"],
             ["t", " for n"])j",
         120.0f, {"one of the rows 0 to", "2n1 for n"}},  // the minus is a rule
        // A bracket pair of glyphs is one piece, shrunk when too wide.
        {R"j(["t", "take "], ["r", "gcd"], ["r", "("], ["i", "mmmmmm"], ["p", ","], ["i", "mmmmmm"], ["r", ")"])j",
         70.0f, {"take", "gcd(mmmmmm,mmmmmm)"}, 7.63f},
        // ... and so is what a text's brackets enclose, while it fits;
        {R"j(["t", "consistent ("], ["i", "r"], ["o", "≡"], ["i", "s"], ["t", " modulo "], ["i", "m"], ["t", ")"])j",
         80.0f, {"consistent", "(r≡s modulo m)"}},
        // a parenthesis of prose too wide for a line breaks between its words.
        {R"j(["i", "p"], ["t", " prime (roots also exist for "], ["i", "p"], ["t", ", which is not taken)"])j", 90.0f,
         {"p prime", "(roots also exist", "for p, which is not", "taken)"}},
        // A piece with no comma or blank: before its relations, then its
        // binary operators.
        {R"j(["i", "aaaaaa"], )j" + le + R"j(, ["i", "bbbbbb"], ["o", "+"], ["i", "cccccc"], ["o", "+"], ["i", "dddddd"])j",
         80.0f, {"aaaaaa", "≤bbbbbb+cccccc", "+dddddd"}},
    };
    for (const Row& row : rows) {
        const auto lines = inline_formula_lines(fonts, node(R"j(["g", [)j" + row.elements + "]]"), 10.0f, row.room,
                                                test::white);
        std::vector<std::string> texts;
        float smallest = 10.0f;
        for (const FormulaLine& line : lines) {
            texts.push_back(line_text(line));
            smallest = std::min(smallest, line.size);
            EXPECT_GE(line.size, 7.0f - tol) << row.elements;
            if (line.size > 7.0f + tol) {
                EXPECT_LE(line.box.width, row.room + 0.01f) << row.elements;
            }
        }
        EXPECT_EQ(texts, row.lines) << row.elements;
        EXPECT_NEAR(smallest, row.smallest, 0.01f) << row.elements;
    }
}

TEST(FormulaDisplay, ConditionShrinksToElevenPointSixAtMost) {
    const test::StubFonts fonts;
    // 40 letters at 15.5: 310 points.
    const ze::json::Value wide = node(R"j(["i", ")j" + std::string(40, 'a') + R"j("])j");
    FormulaLine line = condition_formula_line(fonts, wide, 155.0f, test::white);
    EXPECT_EQ(line.size, 11.625f);  // not 7.75
    EXPECT_NEAR(line.box.width, 232.5f, tol);
    line = condition_formula_line(fonts, wide, 240.0f, test::white);
    EXPECT_NEAR(line.size, 12.0f, tol);
    line = condition_formula_line(fonts, wide, 400.0f, test::white);
    EXPECT_EQ(line.size, 15.5f);
    // Text style: a fraction's parts at the script size.
    line = condition_formula_line(fonts, node(R"j(["f", ["n", "1"], ["n", "2"]])j"), 400.0f, test::white);
    EXPECT_NEAR(test::text_item(line.box, "1").size, 0.71f * 15.5f, tol);
}

TEST(FormulaDisplay, EquationRunsSetHighAndLow) {
    // Bell numbers: B_{n+1} = ∑_{k=0}^{n} C(n, k) B_k.
    const std::vector<EqRun> runs = {{"B", 0}, {"n+1", 2}, {" = ∑", 0}, {"k=0", 2},
                                     {"n", 1}, {" C(n, k) B", 0}, {"k", 2}};
    const std::vector<RichSection> sections = equation_run_sections(runs, test::white);
    ASSERT_EQ(sections.size(), 7u);
    EXPECT_EQ(sections[0].size, 20.0f);
    EXPECT_EQ(sections[1].size, 13.2f);
    EXPECT_EQ(sections[1].align, VerticalAlign::bottom);
    EXPECT_EQ(sections[4].align, VerticalAlign::top);
    EXPECT_EQ(sections[2].align, VerticalAlign::centre);

    const test::StubFonts fonts;
    const RichLayout wide = layout_rich_text(fonts, sections, 1000.0f);
    EXPECT_NEAR(wide.height, 20.0f, tol);
    float x = 0.0f;
    for (const RichPiece& piece : wide.pieces) {
        const RichSection& section = sections[piece.section];
        EXPECT_NEAR(piece.top_left.x, x, tol) << piece.text;
        x += stub_width(piece.text, section.size);
        const float expected_y = section.size == 20.0f ? 0.0f : section.align == VerticalAlign::top ? 0.0f : 6.8f;
        EXPECT_NEAR(piece.top_left.y, expected_y, tol) << piece.text;
    }
    EXPECT_NEAR(wide.width, x, tol);

    // Wrapped: lines break after blanks only, never inside "n+1" or between
    // "B" and its lowered "n+1".
    const RichLayout narrow = layout_rich_text(fonts, sections, 60.0f);
    EXPECT_GT(narrow.height, 20.0f);
    std::string first_line;
    for (const RichPiece& piece : narrow.pieces)
        if (piece.top_left.y < 20.0f - tol) first_line += piece.text;
    EXPECT_EQ(first_line, "Bn+1 = ");
    for (const RichPiece& piece : narrow.pieces)
        if (piece.text == "n+1") {
            EXPECT_NEAR(piece.top_left.y, 6.8f, tol);
        }
}

TEST(FormulaDisplay, TypesetCheckReportsFaultsAndEmptyBoxes) {
    const test::StubFonts fonts;
    TypesetResult r = selftest_typeset_check(fonts, node(R"j(["g", [["i", "x"], ["o", "="], ["n", "1"]]])j"), 21.0f);
    EXPECT_EQ(r.error, std::nullopt);
    EXPECT_NEAR(r.width, 10.5f * 3 + 2 * 0.28f * 21, tol);
    EXPECT_NEAR(r.ascent, 0.74f * 21, tol);
    EXPECT_NEAR(r.descent, 0.02f * 21, tol);
    r = selftest_typeset_check(fonts, node(R"j(["f", ["n", "1"]])j"), 21.0f);
    EXPECT_EQ(r.error, std::optional<std::string>("unknown node f with 1 arguments"));
    r = selftest_typeset_check(fonts, node(R"j(["g", []])j"), 21.0f);
    EXPECT_EQ(r.error, std::optional<std::string>("empty or not finite: 0 x 0+0"));
    r = selftest_typeset_check(fonts, node(R"j(["s", -1])j"), 21.0f);
    EXPECT_EQ(r.error, std::optional<std::string>("empty or not finite: -21 x 0+0"));
}

}  // namespace
}  // namespace velmora
