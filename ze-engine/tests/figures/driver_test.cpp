/*
 * Checks how a solved request becomes a set of figures, and pins titles, captions, row order,
 * drawn shapes and the number of solves spent. A test either runs the whole path with build or
 * build_figures, or solves a request once, derives its FigureContext and hands that with a
 * FigureSampler to a single figure maker. The FigurePack holds the model, and its cells record
 * each formula or assignment seen, the number of solves and the step limits, and set the price of
 * a solve on the pack's clock. Those cells are shared by all solves of a pack, so tests reset the
 * record they read after the base solve and before the call they measure.
 */
#include "figures/driver.h"

#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <sstream>

#include "figure_support.h"
#include "figures/builders.h"
#include "figures/chart_frame_support.h"
#include "figures/texts.h"
#include "figures/truthtable.h"

namespace ze {
namespace {

using figtest::build;
using figtest::expect_well_formed;
using figtest::FigurePack;
using figtest::inputs_of;
using figtest::request_of;

json::Value js(const char* t) { return json::parse(t).value; }

// The context is derived from the base outcome, so the two belong to the same request. When no
// context can be made, ctx stays default-constructed.
struct Solved {
    Outcome base;
    FigureContext ctx;
};

Solved solved(const FigurePack& pack, std::string_view key, std::string_view inputs_json) {
    Solved s;
    solve_request(s.base, pack.model, key, inputs_of(inputs_json), std::nullopt);
    // EXPECT is used because googletest's ASSERT macros return without a value and do not compile
    // in a function that returns one. After a failure here the calling test therefore goes on.
    EXPECT_EQ(s.base.outcome, "SOLVED") << s.base.message;
    if (auto ctx = figure_context(pack.model, key, inputs_of(inputs_json), s.base)) s.ctx = std::move(*ctx);
    return s;
}

// With no budget given, the choice of how many samples are allowed is left to make_sampler. Time
// is read from the pack's clock, which lets a test decide how long a solve appears to take.
FigureSampler sampler_of(const FigurePack& pack, std::string_view key, std::optional<uint64_t> budget = std::nullopt) {
    return make_sampler(pack.model, std::string(key), std::nullopt, budget, std::nullopt, pack.clock());
}

// One character per row in row order: '-' for a missing value, '1' for a nonzero one, '0' for
// zero. The dash keeps a row without a value from passing as a false one.
std::string bits(const ValueColumn& column) {
    std::string s;
    for (const auto& v : column.values) s += !v ? '-' : *v != 0 ? '1' : '0';
    return s;
}

// The search resumes one character after each hit, so overlapping matches count as well: "aa" is
// found twice in "aaa". An empty piece would match at every position.
size_t count_of(const std::string& text, const std::string& piece) {
    size_t n = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
    return n;
}

// The result points into the vector passed in, so that vector must outlive it. This is why callers
// keep the built figures in a named variable. The title must match in full, and null means no
// figure has it.
const Figure* titled(const std::vector<Figure>& figures, std::string_view title) {
    for (const Figure& f : figures)
        if (f.title == title) return &f;
    return nullptr;
}

TEST(FigureDriver, AnswerSeries) {
    const std::vector<SampleValue> lengths = {
        {"x", "m", "", js("10")}, {"y", "m", "", js("200")}, {"z", "m", "", js("400")}};
    // With x = 10 m as the main answer, y = 200 m may share its series but z = 400 m may not,
    // although all three have the same unit.
    EXPECT_EQ(answer_series(lengths, "x"), (std::vector<AnswerRef>{{"x", {}}, {"y", {}}}));
    const std::vector<SampleValue> plain = {{"x", "1", "", js("10")}, {"y", "1", "", js("20")}};
    // Values of unit "1" are not put together even when they are close, as 10 and 20 are here: the
    // main one stands alone.
    EXPECT_EQ(answer_series(plain, "x"), (std::vector<AnswerRef>{{"x", {}}}));
    const std::vector<SampleValue> list = {{"s", "", "", js("\"a\"")}, {"l", "", "", js("[1, 2, 3, 4, 5]")}};
    // The main answer is text and cannot be plotted, so the list supplies the series. Its elements
    // are addressed from index 0 and the fifth is dropped.
    EXPECT_EQ(answer_series(list, "s"), (std::vector<AnswerRef>{{"l", 0}, {"l", 1}, {"l", 2}, {"l", 3}}));
    EXPECT_TRUE(answer_series({{"s", "", "", js("\"a\"")}}, "s").empty());
}

TEST(FigureDriver, AnswerLine) {
    // Two labels of 30 characters: 60 > 55, the main one stays alone.
    const std::string a26(26, 'a'), b26(26, 'b');
    const std::vector<SampleValue> two = {{"m", "", "", js(("\"" + a26 + "\"").c_str())},
                                          {"o", "", "", js(("\"" + b26 + "\"").c_str())}};
    EXPECT_EQ(answer_line(two, "m", {}), "m = " + a26);
    // A text main label of 50 characters and a numeric label of 15: the number first.
    const std::string t46(46, 't');
    const std::vector<SampleValue> mixed = {{"m", "", "", js(("\"" + t46 + "\"").c_str())},
                                            {"n", "", "", js("1234567890")}};
    const std::string number = "n = 1\u2009234\u2009567\u2009890";  // a whole number, exactly
    // The number's label has 17 characters, the separator 3 and the text label 50. These 70 exceed
    // 64, so the joined line is cut, and with the number first the cut falls in the text.
    EXPECT_EQ(answer_line(mixed, "m", {}), cut_text(number + ";  m = " + t46, 64));
    const std::vector<SampleValue> short_pair = {{"m", "", "", js("\"yes\"")}, {"n", "", "", js("5")}};
    // Both labels are short here, so the main answer keeps the first place even though it is text
    // and the other is a number.
    EXPECT_EQ(answer_line(short_pair, "m", {}), "m = yes;  n = 5");
}

TEST(FigureDriver, InputNote) {
    std::string nine = "{";
    // Builds {"i1": 1, ..., "i9": 9}, one input more than the note lists, so i9 must be missing
    // from the expected text.
    for (int i = 1; i <= 9; ++i) nine += (i > 1 ? ", \"i" : "\"i") + std::to_string(i) + "\": " + std::to_string(i);
    const std::string note = input_note(inputs_of(nine + "}"));
    EXPECT_EQ(note, " Your inputs: i1 = 1, i2 = 2, i3 = 3, i4 = 4, i5 = 5, i6 = 6, i7 = 7, i8 = 8.");
    // A list is named but not spelled out. The string has 30 characters and is cut after the 25th,
    // the letter y, before the three dots are added.
    EXPECT_EQ(input_note(inputs_of(R"({"v": [1, 2], "s": "abcdefghijklmnopqrstuvwxyz0123"})")),
              " Your inputs: v = (list), s = abcdefghijklmnopqrstuvwxy...");
    EXPECT_EQ(input_note({}), "");
    // An input left empty or blank is not listed: never "total = .".
    EXPECT_EQ(input_note(inputs_of(R"({"counts": "2, 3, 5", "total": ""})")), " Your inputs: counts = 2, 3, 5.");
    EXPECT_EQ(input_note(inputs_of(R"({"lower": " ", "n": "4", "upper": ""})")), " Your inputs: n = 4.");
    EXPECT_EQ(input_note(inputs_of(R"({"total": ""})")), "");
    // A name is spelled as the label spells its words.
    FigureField dont;
    dont.name = "dont_cares";
    dont.meaning = "the don't-care rows (the numbers of the rows whose value does not matter)";
    FigureField from;
    from.name = "from_base";
    from.meaning = "the source base (2 to 36)";
    // The apostrophe in "don't" comes from the field's meaning, because the name dont_cares has
    // none. In from_base the words are spelled alike in both, so only the underscore changes.
    EXPECT_EQ(input_note(inputs_of(R"({"dont_cares": "5, 7", "from_base": "2"})"), {dont, from}),
              " Your inputs: don't cares = 5, 7, from base = 2.");
}

TEST(FigureDriver, FormulaRowsInOrder) {
    FigurePack pack;
    const Solved s = solved(pack, "formula_check", R"({"formula": "p -> q"})");
    FigureSampler sampler = sampler_of(pack, "formula_check");
    // The base solve has already recorded its formula. Without this reset it would stand in front
    // of the sampled ones and break the exact comparison below.
    pack.cells->seen.clear();
    const std::optional<TruthTable> table = sample_truth_table(sampler, s.ctx);
    ASSERT_TRUE(table);
    EXPECT_EQ(table->variables, (std::vector<std::string>{"p", "q"}));
    // The constant probe, the formula as "1" and as "0" (its answer follows
    // the formula), then the formula's column, which is the whole table: an
    // answer column would repeat it under the answer's name.
    EXPECT_EQ(pack.cells->seen,
              (std::vector<std::string>{"1 -> 1", "1", "0", "0 -> 0", "0 -> 1", "1 -> 0", "1 -> 1"}));
    ASSERT_EQ(table->columns.size(), 1u);
    EXPECT_EQ(table->columns[0].name, "formula");
    // The first variable is the high bit of the row number, so the rows run 00, 01, 10, 11. Only
    // 10, true implies false, gives 0.
    EXPECT_EQ(bits(table->columns[0]), "1101");
    EXPECT_EQ(table->true_count, 3u);
    EXPECT_EQ(table->ring, 0u);  // the witness p = false, q = false

    const std::vector<Figure> figures = build(pack, "formula_check", R"({"formula": "p -> q"})");
    const Figure* f = titled(figures, "Truth table of formula over p, q");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->caption,
              "Every assignment of true (1) and false (0) to p, q (4 rows), each computed with the variables of "
              "formula replaced by those values. Column formula: the formula's value in that row; 3 of 4 rows make "
              "it true. Ringed: witness (p = 0, q = 0). Your inputs: formula = p -> q.");
    expect_well_formed(figures);
}

TEST(FigureDriver, FiveVariablesMakeAKarnaughGrid) {
    FigurePack pack;
    const std::vector<Figure> figures = build(pack, "formula_check", R"({"formula": "(a & b) | (c ^ d) | e"})");
    const Figure* f = titled(figures, "Truth table of formula over a, b, c, d, e");
    ASSERT_TRUE(f);
    EXPECT_NE(f->caption.find("(32 cells, ordered as a Karnaugh map)"), std::string::npos);
    // The cells are recognised by their drawn height: five variables give 2^5 = 32 of them. A
    // change of the cell size in the grid has to be made here too.
    EXPECT_EQ(count_of(f->svg, "height=\"45.5\""), 32u);
    // Seven variables would need 2^7 = 128 rows, and no figure of the set may then carry a truth
    // table title.
    const std::vector<Figure> seven = build(pack, "formula_check", R"({"formula": "a & b & c & d & e & f & g"})");
    for (const Figure& s : seven) EXPECT_FALSE(s.title.starts_with("Truth table")) << s.title;
}

TEST(FigureDriver, TwoFormulasGiveColumnsAndAnswer) {
    FigurePack pack;
    const std::vector<Figure> figures = build(pack, "equivalent", R"({"formula1": "p -> q", "formula2": "~p | q"})");
    const Figure* f = titled(figures, "Truth table of formula1 and formula2 over p, q");
    ASSERT_TRUE(f);
    // The answer column is kept here because it differs from both formulas: p -> q and ~p | q are
    // each false at p = 1, q = 0, yet they agree there, so the answer is true in all 4 rows.
    EXPECT_NE(f->caption.find("Columns formula1, formula2: each formula's value in that row; column equivalent "
                              "(whether the two agree on every row): the answer for that row's values alone; 4 of 4 "
                              "rows give true."),
              std::string::npos)
        << f->caption;
    expect_well_formed(figures);
}

TEST(FigureDriver, AssignmentMode) {
    FigurePack pack;
    const char* inputs = R"({"formula": "(p -> q) & ~r", "assignment": "p = true, q = false, r = false"})";
    const std::vector<Figure> figures = build(pack, "logic_evaluate", inputs);
    const Figure* f = titled(figures, "Truth table: value for every value of p, q, r");
    ASSERT_TRUE(f);
    // The note at the end cuts the assignment after 25 characters. The 25th is the space after "r
    // =", and it does not appear before the dots.
    EXPECT_EQ(f->caption,
              "The value of the formula for each of the 8 assignments of 0 and 1 to p, q, r, each computed with that "
              "assignment as assignment and your other inputs as entered; 3 of 8 give a nonzero value. Ringed row: "
              "your assignment (p = true, q = false, r = false) gives value = 0. Your inputs: formula = (p -> q) & ~r, "
              "assignment = p = true, q = false, r =...");
    EXPECT_EQ(count_of(f->svg, "zep-k"), 2u);  // the style rule and the ring
    const Solved s = solved(pack, "logic_evaluate", inputs);
    FigureSampler sampler = sampler_of(pack, "logic_evaluate");
    const std::optional<TruthTable> table = sample_truth_table(sampler, s.ctx);
    ASSERT_TRUE(table);
    // A row is true when r = 0 and p -> q holds, which leaves 000, 010 and 110, that is rows 0, 2
    // and 6.
    EXPECT_EQ(bits(table->columns[0]), "10100010");
    // The entered assignment p = 1, q = 0, r = 0 reads as binary 100, so row 4 is ringed.
    EXPECT_EQ(table->ring, 4u);
    expect_well_formed(figures);
}

// Every row is a sample: with 2^k - 1 left there is no table.
TEST(FigureDriver, AssignmentNeedsEveryRow) {
    FigurePack pack;
    const Solved s = solved(pack, "logic_evaluate", R"({"formula": "p & q & r", "assignment": "p:1, q:1, r:0"})");
    FigureSampler seven = sampler_of(pack, "logic_evaluate", 7);
    EXPECT_FALSE(sample_truth_table(seven, s.ctx));
    // A count of zero shows that the budget is compared with the number of rows before the first
    // sample, so a table that cannot be finished costs nothing.
    EXPECT_EQ(seven.count, 0u);
    FigureSampler eight = sampler_of(pack, "logic_evaluate", 8);
    pack.cells->seen.clear();
    const std::optional<TruthTable> table = sample_truth_table(eight, s.ctx);
    ASSERT_TRUE(table);
    // Only p = q = r = 1 makes the conjunction true, which is the last row, number 7. The entered
    // 1, 1, 0 is row 6, ringed below.
    EXPECT_EQ(bits(table->columns[0]), "00000001");
    EXPECT_EQ(pack.cells->seen.front(), "p:0, q:0, r:0");  // digits stay digits
    EXPECT_EQ(table->ring, 6u);
}

// A capability that refuses "1" but takes "true" spends one more probe; the
// rows must still fit after it.
TEST(FigureDriver, WordConstantsRecheckTheRows) {
    FigurePack pack;
    const Solved s = solved(pack, "formula_words", R"({"formula": "p -> q"})");
    // Two probes of the constant words, two that read the formula through
    // the answer, and a sample per row: seven are one short, and the table
    // is left out before any sample.
    FigureSampler seven = sampler_of(pack, "formula_words", 7);
    EXPECT_FALSE(sample_truth_table(seven, s.ctx));
    EXPECT_EQ(seven.count, 0u);
    FigureSampler eight = sampler_of(pack, "formula_words", 8);
    // This drops what the base solve recorded, so the last entry checked below comes from the
    // table's own samples.
    pack.cells->seen.clear();
    const std::optional<TruthTable> table = sample_truth_table(eight, s.ctx);
    ASSERT_TRUE(table);
    EXPECT_EQ(bits(table->columns.back()), "1101");
    // The last row is written with the words the capability accepts, so the constants chosen by
    // the probes are carried into the rows as well.
    EXPECT_EQ(pack.cells->seen.back(), "true -> true");
}

TEST(FigureDriver, TruthTableNeedsSamplesBeforeTakingAny) {
    FigurePack pack;
    const Solved s = solved(pack, "formula_check", R"({"formula": "p & q"})");
    FigureSampler four = sampler_of(pack, "formula_check", 4);  // needs 2^2 + 1
    EXPECT_FALSE(sample_truth_table(four, s.ctx));
    EXPECT_EQ(four.count, 0u);
}

// Time that runs out while a table is sampled leaves the table out: it is
// never drawn with rows missing, nor from the answer's column when the
// formula could not be read through the answer in time. Each sample takes
// 50 ms here, so the clock stops the table after 5 of its 8 samples;
// with 20 ms it ends well before the clock does.
TEST(FigureDriver, TruthTableLeftOutWhenTheClockRunsOut) {
    FigurePack pack;
    const Solved s = solved(pack, "formula_check", R"({"formula": "p & q"})");
    // The price is raised only after the base solve. Five samples of 50 ms come to 250 ms, while
    // eight of 20 ms come to 160 ms.
    pack.cells->clock.per_solve_ns = 50'000'000;
    FigureSampler slow = sampler_of(pack, "formula_check");
    EXPECT_FALSE(sample_truth_table(slow, s.ctx));
    // Samples already taken stay counted although the table is dropped, unlike a refusal for lack
    // of budget, which leaves the count at zero.
    EXPECT_EQ(slow.count, 5u);
    pack.cells->clock.per_solve_ns = 20'000'000;
    FigureSampler quick = sampler_of(pack, "formula_check");
    const std::optional<TruthTable> table = sample_truth_table(quick, s.ctx);
    ASSERT_TRUE(table);
    EXPECT_EQ(bits(table->columns.back()), "0001");
    EXPECT_EQ(table->columns.back().name, "formula");
}

// Rows and true counts of random formulas agree with sympy's truth tables.
TEST(FigureDriver, TruthTablesMatchSympy) {
    std::ifstream in(std::string(ZE_FIGURE_FIXTURES) + "/truth_tables.txt");
    ASSERT_TRUE(in) << "fixture missing";
    FigurePack pack;
    std::string line;
    size_t rows = 0;
    // Each line of the fixture holds four fields separated by tabs: the formula, its variables
    // joined by commas, the expected bits in row order and the number of true rows.
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string formula, vars, expected, count;
        std::getline(fields, formula, '\t');
        std::getline(fields, vars, '\t');
        std::getline(fields, expected, '\t');
        std::getline(fields, count, '\t');
        // Writing the request through the JSON writer escapes whatever the formula contains, which
        // pasting it between quotes would not do.
        const std::string request = json::write(json::Value::object({{"formula", json::Value::string(formula)}}));
        const Solved s = solved(pack, "formula_check", request);
        FigureSampler sampler = sampler_of(pack, "formula_check");
        const std::optional<TruthTable> table = sample_truth_table(sampler, s.ctx);
        ASSERT_TRUE(table) << formula;
        std::string names;
        for (const std::string& v : table->variables) names += (names.empty() ? "" : ",") + v;
        EXPECT_EQ(names, vars) << formula;
        EXPECT_EQ(bits(table->columns.back()), expected) << formula;
        EXPECT_EQ(table->true_count, std::stoul(count)) << formula;
        ++rows;
    }
    // Without this count, an empty or shortened fixture would pass, since the loop would compare
    // fewer formulas or none.
    EXPECT_EQ(rows, 60u);
}

TEST(FigureDriver, LetterShift) {
    FigurePack pack;
    const std::vector<Figure> figures =
        build(pack, "caesar", R"({"message": "Hello, World", "shift": 3, "mode": "encrypt"})");
    const Figure* f = titled(figures, "How far each letter of message moves");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->caption,
              "For each letter of message and the same position of result: how many places along the alphabet (A to "
              "Z, wrapping round) it moved. Your inputs: message = Hello, World, shift = 3, mode = encrypt.");
    // "Hello, World" has 10 letters; the comma and the space get no mark of their own.
    EXPECT_EQ(count_of(f->svg, "class=\"zep-bt\""), 10u);
    EXPECT_EQ(count_of(f->svg, "text-anchor=\"middle\">3</text>"), 10u);
    // Each pair joins a letter as typed in the message with the result's letter at the same
    // position, in upper case: e moves to H, l to O.
    for (const char* pair : {">HK</text>", ">eH</text>", ">lO</text>", ">dG</text>"})
        EXPECT_NE(f->svg.find(pair), std::string::npos) << pair;
    expect_well_formed(figures);

    // Z and z become A and a at shift 1. The distance is taken round the end of the alphabet, so
    // it is 1 and not -25.
    const Solved z = solved(pack, "caesar", R"({"message": "Zz", "shift": 1, "mode": "encrypt"})");
    const auto shift = letter_shift_figure(z.ctx);
    ASSERT_TRUE(shift);
    EXPECT_NE(shift->body.find("text-anchor=\"middle\">1</text>"), std::string::npos);

    std::string fifty;
    for (int i = 0; i < 50; ++i) fifty += static_cast<char>('a' + i % 26);
    const Solved long_text = solved(pack, "caesar", R"({"message": ")" + fifty + R"(", "shift": 2, "mode": "encrypt"})");
    const auto forty = letter_shift_figure(long_text.ctx);
    ASSERT_TRUE(forty);
    EXPECT_TRUE(forty->caption.ends_with(" (first 40 letters)."));
    // Of the 50 letters only the first 40 are drawn, and the caption has to say so.
    EXPECT_EQ(count_of(forty->body, "<rect class=\"zep-b\""), 40u);
}

TEST(FigureDriver, EachChoiceTakesOneExtraSolve) {
    FigurePack pack;
    const Solved s = solved(pack, "caesar", R"({"message": "Hello", "shift": 3, "mode": "encrypt"})");
    FigureSampler sampler = sampler_of(pack, "caesar");
    sampler.step_budget = 2000;
    const auto c = each_choice_figure(sampler, s.ctx);
    // The entered choice, encrypt, is already answered by the base outcome, so only decrypt has to
    // be solved.
    EXPECT_EQ(sampler.count, 1u);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->title, "The sum of the result's letter numbers for each choice of encrypt or decrypt");
    EXPECT_EQ(count_of(c->body, "<rect class=\"zep-b\""), 1u);
    EXPECT_EQ(count_of(c->body, "<rect class=\"zep-b4\""), 1u);
    // Letters count from A = 0. Encrypting gives KHOOR, 10 + 7 + 14 + 14 + 17 = 62; decrypting
    // gives EBIIL, 4 + 1 + 8 + 8 + 11 = 32.
    EXPECT_EQ(c->caption,
              "The sum of the result's letter numbers for every choice of mode, every other input as you entered it "
              "(highlighted: your choice). encrypt: 62; decrypt: 32.");
}

TEST(FigureDriver, OneShotKindsFrameOnlyTwo) {
    FigurePack pack;
    const std::vector<Figure> figures = build(pack, "word_tables", R"({"word": "HELLO"})");
    ASSERT_EQ(figures.size(), 2u);
    EXPECT_EQ(figures[0].title, "The letter grid, as computed (2 × 3)");
    // The slug is built from the capability key with hyphens for underscores, and from a number
    // that starts at 1.
    EXPECT_EQ(figures[0].slug, "word-tables-live-1");
    EXPECT_EQ(figures[1].title, "The count of each letter, as computed");
    EXPECT_EQ(figures[1].caption, "The count of each letter (H 1, E 1, L 2, O 1). Your inputs: word = HELLO.");
    expect_well_formed(figures);
}

TEST(FigureDriver, PrefixTableAndLine) {
    FigurePack pack;
    const std::vector<Figure> table = build(pack, "two_words", R"({"a": "kitten", "b": "sitting"})");
    const Figure* t = titled(table, "The edit distance for the prefixes of the first word and the second word");
    ASSERT_TRUE(t);
    EXPECT_EQ(count_of(t->svg, "zep-hp\" x="), 42u);  // six prefix lengths of a by seven of b
    expect_well_formed(table);

    const std::vector<Figure> line = build(pack, "three_words", R"({"a": "education", "b": "aaa", "c": "ooo"})");
    const Figure* l = titled(line, "The vowels of the three words for growing prefixes of the first word");
    ASSERT_TRUE(l);
    // The total is the 5 vowels of "education" plus 3 from each of the fixed words. Only the first
    // word is shortened, so those 6 are part of every point.
    EXPECT_TRUE(l->caption.starts_with("The vowels of the three words for the first 1, 2, ... letters of a; the last "
                                       "point is your full input (total = 11). Your inputs: a = education"))
        << l->caption;
    expect_well_formed(line);

    // Thirty vowels, then 310 letters with two more: the line's
    // axis follows the prefixes past the vowels, and the caption names the
    // first four points, which lie below it.
    const std::string word = std::string(30, 'a') + std::string(100, 'b') + "a" + std::string(100, 'b') + "a" +
                             std::string(108, 'b');
    const std::vector<Figure> steep = build(pack, "three_words", R"({"a": ")" + word + R"(", "b": "aaa", "c": "ooo"})");
    const Figure* s_line = titled(steep, "The vowels of the three words for growing prefixes of the first word");
    ASSERT_TRUE(s_line);
    // Within the leading run of a's a prefix of length n has n vowels, plus 6 from the other
    // words: 1 gives 7, 9 gives 15, 18 gives 24 and 27 gives 33. The full word has 32, hence 38.
    EXPECT_NE(s_line->caption.find("; the last point is your full input (total = 38). 4 values lie below the axis: 7 "
                                   "at length 1, 15 at length 9, 24 at length 18, 33 at length 27. Your inputs: "),
              std::string::npos)
        << s_line->caption;
    EXPECT_EQ(figtest::off_frame_faults(s_line->svg, s_line->caption), "") << s_line->caption;

    // Eight samples left: floor(sqrt(8)) = 2, no table.
    const Solved s = solved(pack, "two_words", R"({"a": "kitten", "b": "sitting"})");
    FigureSampler eight = sampler_of(pack, "two_words", 8);
    EXPECT_FALSE(prefix_figure(eight, s.ctx));
}

TEST(FigureDriver, BudgetsAndBase) {
    FigurePack pack;
    // Budget 0: the driver's own solve is the only sample.
    FigureRequest r = request_of(pack, "caesar", R"({"message": "Hello, World", "shift": 3, "mode": "encrypt"})");
    r.budget = 0;
    pack.cells->solves = 0;
    const std::vector<Figure> one = build_figures(r);
    EXPECT_EQ(pack.cells->solves, 1u);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].title, "How far each letter of message moves");

    // A solved outcome handed over is the base: no solve is spent on it.
    FigureRequest w = request_of(pack, "word_tables", R"({"word": "HELLO"})");
    // The counter is reset before each build because it runs on across all requests of the pack.
    pack.cells->solves = 0;
    EXPECT_EQ(build_figures(w).size(), 2u);
    EXPECT_EQ(pack.cells->solves, 1u);
    Outcome base;
    solve_request(base, pack.model, "word_tables", w.inputs, std::nullopt);
    w.outcome = base;
    pack.cells->solves = 0;
    EXPECT_EQ(build_figures(w).size(), 2u);
    EXPECT_EQ(pack.cells->solves, 0u);
    // The outcome has to hold a value before its field can be changed through the arrow below.
    // That it belongs to another capability does not matter, as it is marked unsolved at once.
    r.outcome = base;

    // An outcome that is not solved, and a request that does not solve: nothing.
    r.outcome->outcome = "INVALID_INPUT";
    r.inputs = inputs_of(R"({"message": "Hello", "shift": 99, "mode": "encrypt"})");
    EXPECT_TRUE(build_figures(r).empty());
    EXPECT_TRUE(build(pack, "no_such_capability", "{}").empty());
}

TEST(FigureDriver, MessagesStayAsTypedAndWellFormed) {
    FigurePack pack;
    const std::vector<Figure> clip = build(pack, "caesar", R"({"message": "CLIPID id=\"CLIPID\"", "shift": 3, "mode": "encrypt"})");
    ASSERT_FALSE(clip.empty());
    for (const Figure& f : clip) {
        // The message goes into the SVG text with its quotes escaped, so that it cannot end an
        // attribute or open an element.
        EXPECT_NE(f.svg.find("message = CLIPID id=&quot;CLIPID&quot;, shift = 3"), std::string::npos) << f.svg;
        // The word CLIPID typed by the user must survive as it is and not be replaced by an id of
        // the drawing, such as zer-caesar-1-k.
        EXPECT_EQ(f.svg.find("zer-caesar-1-k id"), std::string::npos);
    }
    expect_well_formed(clip);
    const std::vector<Figure> control = build(pack, "caesar", R"({"message": "Hi\u0001 there", "shift": 3, "mode": "encrypt"})");
    ASSERT_FALSE(control.empty());
    expect_well_formed(control);
}

TEST(FigureDriver, CallersLimitHoldsAfterAFigureSet) {
    FigurePack pack;
    pack.cells->steps_per_solve = 50;
    WorkBudget& wb = work_budget();
    // The work budget is reached by reference and outlives this test, so the old limit is put back
    // at the end. The checks in between are EXPECTs, which do not return early and skip that step.
    const uint64_t saved = wb.limit;
    wb.limit = wb.steps + 10'000'000;
    const uint64_t callers = wb.limit;
    build(pack, "scaled", R"({"n": 3, "x": "2.5 m", "v": "1 2"})");
    EXPECT_EQ(wb.limit, callers);
    // A solve made for a figure may run under a tighter limit than the caller's, but never under a
    // looser one.
    for (uint64_t seen : pack.cells->limits_seen) EXPECT_LE(seen, callers);
    wb.limit = saved;
}

TEST(FigureDriver, SameSetTwiceWithAFixedClock) {
    for (const auto& [key, inputs] : std::vector<std::pair<std::string, std::string>>{
             {"scaled", R"({"n": 3, "x": "2.5 m", "v": "1 2", "m": "1 2; 3 4"})"},
             {"caesar", R"({"message": "Hello, World", "shift": 3, "mode": "decrypt"})"},
             {"equivalent", R"({"formula1": "p -> q", "formula2": "~q -> ~p"})"}}) {
        FigurePack pack;
        // Both builds use the same pack, so the second one starts with a later clock and used
        // counters and must still draw the same.
        const std::vector<Figure> a = build(pack, key, inputs), b = build(pack, key, inputs);
        // The sizes must match before the loop starts, because it indexes b with a's length.
        ASSERT_EQ(a.size(), b.size()) << key;
        EXPECT_LE(a.size(), kMaxFigures);
        for (size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(a[i].svg, b[i].svg) << key;
            EXPECT_EQ(a[i].caption, b[i].caption) << key;
        }
        expect_well_formed(a);
    }
}

}  // namespace
}  // namespace ze

namespace ze {
namespace {

// A request whose solved outcome is given up to the figures draws what the
// same request draws from a copy, and the context moved out of an outcome
// holds the values a copied one holds.
TEST(FigureDriver, AnOutcomeGivenUpDrawsWhatACopyDraws) {
    for (const auto& [key, inputs] : std::vector<std::pair<std::string, std::string>>{
             {"scaled", R"({"n": 3, "x": "2.5 m", "v": "1 2", "m": "1 2; 3 4"})"},
             {"word_tables", R"({"word": "HELLO"})"}}) {
        // Each request gets its own pack, so the solves and clock of the first build cannot affect
        // the second.
        FigurePack copied_pack, moved_pack;
        FigureRequest copied = figtest::request_of(copied_pack, key, inputs);
        FigureRequest moved = figtest::request_of(moved_pack, key, inputs);
        Outcome base;
        solve_request(base, copied_pack.model, key, copied.inputs, std::nullopt);
        ASSERT_EQ(base.outcome, "SOLVED") << key;
        copied.outcome = base;
        moved.outcome = base;
        const std::vector<Figure> a = build_figures(copied);
        // Only this call gives its request away. Its outcome may be emptied, so moved is not read
        // afterwards; base is a separate object and stays whole for the comparison of contexts.
        const std::vector<Figure> b = build_figures(std::move(moved));
        ASSERT_EQ(a.size(), b.size()) << key;
        for (size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(a[i].svg, b[i].svg) << key;
            EXPECT_EQ(a[i].caption, b[i].caption) << key;
        }

        const std::optional<FigureContext> from_copy = figure_context(copied_pack.model, key, copied.inputs, base);
        // A second copy is given up, so that base itself is never left in a moved-from state.
        Outcome given_up = base;
        const std::optional<FigureContext> from_move =
            figure_context(copied_pack.model, key, copied.inputs, std::move(given_up));
        ASSERT_TRUE(from_copy && from_move) << key;
        ASSERT_EQ(from_copy->values.size(), from_move->values.size()) << key;
        for (size_t i = 0; i < from_copy->values.size(); ++i) {
            EXPECT_EQ(from_copy->values[i].name, from_move->values[i].name);
            EXPECT_EQ(from_copy->values[i].label, from_move->values[i].label);
            // The values are compared as written JSON, which covers lists and strings as well as
            // numbers and shows a readable difference on failure.
            EXPECT_EQ(json::write(from_copy->values[i].value), json::write(from_move->values[i].value));
        }
        EXPECT_EQ(from_copy->answer_line, from_move->answer_line) << key;
    }
}

}  // namespace
}  // namespace ze
