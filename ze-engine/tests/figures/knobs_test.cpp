/*
 * Checks how sweep knobs are found in a request's inputs, what range each one covers and which of
 * them survive probing. Most tests take a FigureContext from context_of, which solves the inputs
 * first, and pass it to candidate_knobs; others build or extend the context by hand to reach cases
 * the solved one does not give. The probing test goes on to build_knobs, which also needs a
 * sampler with its sample budget. Contexts built by hand point into pack.model for their
 * declarations, so the pack has to outlive them.
 */
#include "figures/knobs.h"

#include <gtest/gtest.h>

#include <cmath>

#include "figure_support.h"
#include "figures/sweep.h"
#include "figures/values.h"

namespace ze {
namespace {

using figtest::FigurePack;
using figtest::inputs_of;

// Solves the inputs once, because figure_context needs the finished outcome as its base. A
// function that returns a value cannot use ASSERT, so a failed solve or a missing context is
// recorded by EXPECT and an empty context is returned, which spares the callers an empty optional.
FigureContext context_of(const FigurePack& pack, std::string_view key, std::string_view inputs_json) {
    Outcome base;
    solve_request(base, pack.model, key, inputs_of(inputs_json), std::nullopt);
    EXPECT_EQ(base.outcome, "SOLVED") << base.message;
    std::optional<FigureContext> ctx = figure_context(pack.model, key, inputs_of(inputs_json), base);
    EXPECT_TRUE(ctx);
    return ctx ? *ctx : FigureContext{};
}

TEST(SweepKnobs, Ranges) {
    struct Row {
        double value;
        bool integer;
        std::optional<double> lower, upper;
        double lo, hi;
    } rows[] = {
        {30, true, 1.0, std::nullopt, 10, 50}, {3, true, {}, {}, 0, 7},   {0, true, {}, {}, 0, 4},
        {5, true, {}, {}, 1, 9},               {-2, true, {}, {}, -6, 2}, {50, true, {}, {}, 30, 70},
        {0, false, {}, {}, -1, 1},             {-4, false, {}, {}, -7, -1},
        {3, true, 100.0, {}, 100, 104},        {3, false, 100.0, {}, 100, 101},
        {2, false, std::nan(""), {}, 0.5, 3.5},
    };
    // The integer rows show a spread of 4 around small values and 20 around larger ones: 5 gives 1
    // to 9 and 30 gives 10 to 50. A start at or above zero does not cross it, so 3 gives 0 to 7,
    // while -2 runs from -6 to 2. A lower bound above the value moves the whole range: 3 with
    // bound 100 gives 100 to 104. A NaN bound counts as no bound.
    for (const Row& r : rows) {
        SweepKnob k;
        k.value = r.value;
        k.integer = r.integer;
        k.lower = r.lower;
        k.upper = r.upper;
        EXPECT_EQ(sweep_range(k), std::make_pair(r.lo, r.hi)) << r.value;
    }
    // A step sets the spread by itself, eight steps each way: 1 - 8 * 0.5 = -3 and 1 + 8 * 0.5 =
    // 5.
    SweepKnob stepped;
    stepped.value = 1;
    stepped.step = 0.5;
    EXPECT_EQ(sweep_range(stepped), std::make_pair(-3.0, 5.0));
    // A decade knob spans a factor of ten each way, 20 / 10 to 20 * 10, instead of a fixed
    // distance.
    SweepKnob decade;
    decade.value = 20;
    decade.decade = true;
    EXPECT_EQ(sweep_range(decade), std::make_pair(2.0, 200.0));
}

// Of the three numbers in the sentence just 12 becomes a knob; the fraction 3.5 and the
// seven-digit 1234567 are passed over. Its place starts at 5, the length of "send " before it.
TEST(SweepKnobs, NumbersInsideText) {
    FigurePack pack;
    const FigureContext ctx = context_of(pack, "word_tables", R"({"word": "send 12 apples and 3.5 pears at 1234567"})");
    const std::vector<SweepKnob> knobs = candidate_knobs(ctx);
    ASSERT_EQ(knobs.size(), 1u);
    EXPECT_EQ(knobs[0].value, 12);
    ASSERT_TRUE(knobs[0].place);
    EXPECT_EQ(knobs[0].place->start, 5u);
    EXPECT_EQ(knobs[0].label, "the number 12 in a word");
    EXPECT_EQ(element_label(knobs[0]), "the number in word");
    // Formulas and assignments hold no knobs.
    EXPECT_TRUE(candidate_knobs(context_of(pack, "formula_check", R"({"formula": "p1 & p2"})")).empty());
}

// Digits are a number of their own only apart from a name: a text of one
// word is a numeral or a name as written ("1011" in base 2 steps to no
// "1012"), and the 1 of "x1" belongs to the name.
TEST(SweepKnobs, DigitStringsAndNamesHoldNoNumber) {
    FigurePack pack;
    const struct {
        const char* word;
        std::vector<double> values;
    } rows[] = {
        {"1011", {}},
        {" -1011 ", {}},
        {"+FF10", {}},
        {"x1", {}},
        {"x1 or 12", {12}},
        {"12x and 7", {7}},
        {"p_2 then 30 - 4", {30, 4}},
    };
    // Comparing whole vectors checks the count and the reading order as well as the values. In "30
    // - 4" the minus stands apart from the digit, so the second value is 4 and not -4.
    for (const auto& row : rows) {
        const std::string inputs = std::string(R"({"word": ")") + row.word + "\"}";
        std::vector<double> values;
        for (const SweepKnob& k : candidate_knobs(context_of(pack, "word_tables", inputs))) values.push_back(k.value);
        EXPECT_EQ(values, row.values) << row.word;
    }
}

// With two lists, an entry's place names its list too.
TEST(SweepKnobs, EntriesOfTwoListsNameTheirList) {
    FigurePack pack;
    FigureContext ctx = context_of(pack, "scaled", R"({"n": 3, "x": "2.5 m", "v": "1 2 3"})");
    ASSERT_NE(ctx.field("v"), nullptr);
    // The second list is a copy of v under another name, so it keeps v's type and declaration. The
    // inputs are replaced as well, since the new field needs a value of its own to yield entries.
    FigureField w = *ctx.field("v");
    w.name = "w";
    w.label = "the weights";
    ctx.fields.push_back(w);
    ctx.inputs = inputs_of(R"({"n": 3, "x": "2.5 m", "v": "1 2 3", "w": "4 5"})");
    std::vector<std::string> labels;
    for (const SweepKnob& k : candidate_knobs(ctx))
        if (k.input == "w") labels.push_back(k.label);
    EXPECT_EQ(labels, (std::vector<std::string>{"the first number in the weights", "the second number in the weights"}));
}

TEST(SweepKnobs, EntriesAndMerge) {
    FigurePack pack;
    const FigureContext ctx =
        context_of(pack, "scaled", R"({"n": 3, "x": "2.5 m", "v": "1 2 3 4 5 6 7 8 9", "m": "1 2; 3 4"})");
    const std::vector<SweepKnob> knobs = candidate_knobs(ctx);
    ASSERT_EQ(knobs.size(), 8u);  // n, x, then the first six entries of v; no matrix entries
    EXPECT_EQ(knobs[0].input, "n");
    EXPECT_TRUE(knobs[0].integer);
    EXPECT_EQ(knobs[0].lower, 1.0);
    // The quantity "2.5 m" is split, so the sweep moves the bare number and the unit is kept
    // beside it.
    EXPECT_EQ(knobs[1].unit, "m");
    EXPECT_EQ(knobs[1].value, 2.5);
    // An entry of the one list is named by its place in words.
    const char* const places[] = {"first", "second", "third", "fourth", "fifth", "sixth"};
    // The offset 2 skips the knobs of n and x; entry counts from zero although the labels count
    // from "first".
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(knobs[2 + i].label, std::string("the ") + places[i] + " number");
        EXPECT_EQ(knobs[2 + i].entry, i);
    }
    EXPECT_EQ(element_label(knobs[3]), "the second number");

    // Matrix entries only when nothing else gives a knob.
    FigureContext hand;
    FigureField mf;
    mf.name = "m";
    mf.label = "a matrix";
    mf.type = "matrix";
    // The declaration is picked by position, so reordering the inputs of "scaled" would attach
    // another input's declaration to this field.
    mf.declaration = &pack.model.find_procedure("scaled")->inputs[3];
    hand.fields = {mf};
    hand.inputs = inputs_of(R"({"m": "1 2 3; 4 5 6"})");
    const std::vector<SweepKnob> cells = candidate_knobs(hand);
    // The matrix has six entries but gives four knobs, taken row by row. With 3 columns, index 3
    // is the first entry of the second row, hence row 2 column 1.
    ASSERT_EQ(cells.size(), 4u);
    EXPECT_EQ(cells[3].label, "a matrix, row 2 column 1");
    EXPECT_EQ(element_label(cells[3]), "the entry in row 2 column 1 of m");
    EXPECT_EQ(cells[3].columns, 3u);
}

// An entry of a list of whole numbers is an integer knob: its sweep steps
// over integers and writes the list back in whole numbers; one fraction in
// the list makes every entry a number knob.
TEST(SweepKnobs, EntriesOfIntegerListsStepOverIntegers) {
    FigurePack pack;
    const std::vector<SweepKnob> whole =
        candidate_knobs(context_of(pack, "scaled", R"({"n": 3, "x": "2.5 m", "v": "84, 36", "m": "1 2; 3 4"})"));
    ASSERT_EQ(whole.size(), 4u);
    for (size_t i = 2; i < 4; ++i) EXPECT_TRUE(whole[i].integer) << whole[i].label;
    // The first entry of v follows the integer rule for larger values: 84 - 20 to 84 + 20.
    EXPECT_EQ(sweep_range(whole[2]), std::make_pair(64.0, 104.0));
    for (const double x : sweep_values(whole[2], 9)) EXPECT_EQ(x, std::floor(x)) << x;
    // Writing back replaces the one entry and leaves its neighbour and the comma as they were,
    // with no decimal point added to 85.
    EXPECT_EQ(inputs_with_knob(inputs_of(R"({"v": "84, 36"})"), whole[2], 85.0)[0].second.as_text(), "85, 36");

    const std::vector<SweepKnob> mixed =
        candidate_knobs(context_of(pack, "scaled", R"({"n": 3, "x": "2.5 m", "v": "84, 36.5", "m": "1 2; 3 4"})"));
    ASSERT_EQ(mixed.size(), 4u);
    EXPECT_FALSE(mixed[2].integer);
    EXPECT_FALSE(mixed[3].integer);
}

TEST(SweepKnobs, AtMostTenAndThreeExtras) {
    FigureContext ctx;
    std::string inputs = "{";
    for (int i = 0; i < 12; ++i) {
        FigureField f;
        f.name = "k" + std::to_string(i);
        f.label = f.name;
        f.type = "integer";
        ctx.fields.push_back(f);
        inputs += (i ? ", \"" : "\"") + f.name + "\": " + std::to_string(i + 1);
    }
    ctx.inputs = inputs_of(inputs + "}");
    // Twelve integer fields would give twelve knobs, so this reaches the overall limit of ten.
    EXPECT_EQ(candidate_knobs(ctx).size(), 10u);

    FigureContext seven;
    inputs = "{";
    // Seven plain knobs leave room for three under the limit of ten, so the five entries of v are
    // cut after the third, although a list may give up to six when there is room.
    for (int i = 0; i < 7; ++i) {
        seven.fields.push_back(ctx.fields[i]);
        inputs += (i ? ", \"" : "\"") + ctx.fields[i].name + "\": 5";
    }
    FigurePack pack;
    FigureField vf;
    vf.name = "v";
    vf.label = "v";
    vf.type = "vector";
    vf.declaration = &pack.model.find_procedure("scaled")->inputs[2];
    seven.fields.push_back(vf);
    seven.inputs = inputs_of(inputs + ", \"v\": \"1 2 3 4 5\"}");
    const std::vector<SweepKnob> knobs = candidate_knobs(seven);
    ASSERT_EQ(knobs.size(), 10u);
    EXPECT_EQ(knobs[9].label, "the third number");
}

TEST(SweepKnobs, ProbingKeepsKnobsThatMoveTheAnswer) {
    FigurePack pack;
    const char* inputs = R"({"n": 3, "x": "2.5 m", "v": "1 2", "u": 7})";
    const FigureContext ctx = context_of(pack, "scaled", inputs);
    // u changes nothing: probed and dropped.
    FigureSampler wide = make_sampler(pack.model, "scaled", std::nullopt, std::nullopt, std::nullopt, pack.clock());
    const std::vector<SweepKnob> knobs = build_knobs(wide, ctx);
    for (const SweepKnob& k : knobs) EXPECT_NE(k.input, "u");
    // An empty result would pass the loops around this line without checking anything.
    ASSERT_FALSE(knobs.empty());
    for (size_t i = 1; i < knobs.size(); ++i) EXPECT_GE(knobs[i - 1].score, knobs[i].score);

    // With 25 samples left, at most two knobs are probed and kept.
    FigureSampler tight = make_sampler(pack.model, "scaled", std::nullopt, 25, std::nullopt, pack.clock());
    EXPECT_LE(build_knobs(tight, ctx).size(), 2u);

    // With at most 9 left nothing is probed and the first knob stays alone.
    FigureSampler tiny = make_sampler(pack.model, "scaled", std::nullopt, 2, std::nullopt, pack.clock());
    const FigureContext big = context_of(pack, "scaled", R"({"n": 40, "x": "2.5 m", "v": "1 2"})");
    const std::vector<SweepKnob> one = build_knobs(tiny, big);
    ASSERT_EQ(one.size(), 1u);
    // A count still at zero proves that the knob was chosen without spending even the two samples
    // available.
    EXPECT_EQ(tiny.count, 0u);
    ASSERT_TRUE(one[0].candidates);
    // The order is part of the check: 20 is half of the 40 given for n, 10 and 30 are its quarter
    // and three quarters, and finer fractions follow, down to 1.
    EXPECT_EQ(*one[0].candidates, (std::vector<double>{20, 10, 30, 5, 15, 3, 35, 1}));
    EXPECT_TRUE(one[0].decade);
}

}  // namespace
}  // namespace ze
