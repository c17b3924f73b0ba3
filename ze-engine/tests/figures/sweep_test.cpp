/*
 * Follows a sweep from the choice of input values to the finished figure and its caption. The
 * first tests cover the pure helpers that pick values, order them and word the labels; the next
 * compare the caption's far values with the y axis of the chart. The last ones run whole sweeps,
 * where the base outcome supplies the marked point and the sampler solves for the others. Those
 * need the request solved and its context made before the sweep, and they read the pack's records
 * to see which samples were taken.
 */
#include "figures/sweep.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "../figure_support.h"
#include "figures/knobs.h"

namespace ze {
namespace {

using figtest::build;
using figtest::expect_well_formed;
using figtest::FigurePack;
using figtest::inputs_of;

// Sets only the input, label and current value; each test then adds the fields that select the way
// of choosing values under test.
SweepKnob knob_at(double value) {
    SweepKnob k;
    k.input = "n";
    k.label = "a count";
    k.value = value;
    return k;
}

// Both ends come first, then midpoints of ever smaller gaps, so a sweep cut short still spans the
// whole range. For 9 that is 0 and 8, then 4, then 2 and 6, then the odd indices.
TEST(SweepValues, BisectionOrder) {
    EXPECT_EQ(bisection_order(0), (std::vector<size_t>{}));
    EXPECT_EQ(bisection_order(1), (std::vector<size_t>{0}));
    EXPECT_EQ(bisection_order(2), (std::vector<size_t>{0, 1}));
    EXPECT_EQ(bisection_order(5), (std::vector<size_t>{0, 4, 2, 1, 3}));
    EXPECT_EQ(bisection_order(9), (std::vector<size_t>{0, 8, 4, 2, 6, 1, 3, 5, 7}));
    // Every index once.
    std::vector<size_t> all = bisection_order(41);
    std::vector<bool> seen(41, false);
    for (size_t i : all) seen[i] = true;
    // The two checks work together: 41 entries that set 41 different flags leave no room for a
    // repeated index.
    EXPECT_EQ(all.size(), 41u);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 41);
}

TEST(SweepValues, StepIntegerChoicesAndEven) {
    SweepKnob step = knob_at(1);
    step.step = 0.5;
    // Asking for 6 gives 7 values, three steps of 0.5 on each side of the current value 1. The
    // lower end passes zero because the knob sets no bound.
    EXPECT_EQ(sweep_values(step, 6), (std::vector<double>{-0.5, 0, 0.5, 1, 1.5, 2, 2.5}));

    SweepKnob wide = knob_at(50);
    wide.integer = true;
    wide.sign_wide = true;
    wide.lower = 0;
    wide.upper = 100;
    std::vector<double> expected;
    // A stride of 4 gives 26 values from 0 to 100. A stride of 3 would give 34, over the 30 asked
    // for. Since 50 is not a multiple of 4, the current value is added and sorted in.
    for (int v = 0; v <= 100; v += 4) expected.push_back(v);
    expected.push_back(50);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sweep_values(wide, 30), expected);  // stride 4, then the current value

    SweepKnob choices = knob_at(2.5);
    // Candidates that are not finite are dropped, the current 2.5 is added although it is no
    // candidate, and the result is sorted.
    choices.candidates = std::vector<double>{3, NAN, 1, INFINITY};
    EXPECT_EQ(sweep_values(choices, 5), (std::vector<double>{1, 2.5, 3}));

    SweepKnob plain = knob_at(-4);
    // Without a step, bounds or candidates the values lie evenly around the current one, which
    // stays in the middle even when it is negative.
    EXPECT_EQ(sweep_values(plain, 3), (std::vector<double>{-7, -4, -1}));

    std::vector<double> twenty;
    for (int i = 0; i < 20; ++i) twenty.push_back(i);
    // Index i of the 5 is 19 * i / 4 rounded down: 0, 4.75, 9.5, 14.25 and 19 give 0, 4, 9, 14 and
    // 19. The first and last values are kept, and asking for more values than there are returns
    // them all.
    EXPECT_EQ(even_subsample(twenty, 5), (std::vector<double>{0, 4, 9, 14, 19}));
    EXPECT_EQ(even_subsample(twenty, 30), twenty);
}

TEST(SweepValues, Labels) {
    SweepKnob k = knob_at(3);
    k.label = "length of the side";
    k.unit = "m";
    EXPECT_EQ(sweep_axis_label(k), "Length of the side (m)");
    // A unit of "1" marks a pure number, so the label shows no parentheses.
    k.unit = "1";
    EXPECT_EQ(sweep_axis_label(k), "Length of the side");
    // A value with an empty label and a name not in the list both fall back to the name, so a
    // label is never blank.
    const std::vector<SampleValue> values = {{"y", "", "the scaled sum", json::Value()}, {"z", "", "", json::Value()}};
    EXPECT_EQ(output_label(values, "y"), "the scaled sum");
    EXPECT_EQ(output_label(values, "z"), "z");
    EXPECT_EQ(output_label(values, "w"), "w");
}

// The values a sweep's line takes beyond its y axis, said in its caption:
// each with its x, however many (a reader sees no number where the line
// leaves the plot), above and below apart, each value named by its series when there are two.
TEST(SweepFigure, ValuesBeyondTheAxis) {
    // The bounds themselves are on the axis: the rows below with values of exactly 0 and 10 do not
    // report them.
    const PlotAxis y = y_axis(0, 10);
    auto line = [](std::string name, std::vector<std::pair<double, double>> points) {
        LineSeries s{std::move(name), {}};
        for (const auto& p : points) s.points.push_back(p);
        s.points.push_back(PlotPoint());  // a point without an answer is never beyond
        return s;
    };
    struct Row {
        std::vector<LineSeries> series;
        std::string expected;
    } rows[] = {
        {{line("gcd", {{229, 2}, {230, 46}, {231, 1}, {253, 23}})},
         " 2 values lie above the axis: 46 at a = 230, 23 at a = 253."},
        {{line("gcd", {{3, -40}, {4, 5}})}, " 1 value lies below the axis: -40 at a = 3."},
        {{line("gcd", {{1, 11}, {2, -1}, {3, 10}, {4, 0}})},
         " 1 value lies above the axis: 11 at a = 1. 1 value lies below the axis: -1 at a = 2."},
        {{line("gcd", {{1, 11}, {2, 12}, {3, 13}, {4, 14}})},
         " 4 values lie above the axis: 11 at a = 1, 12 at a = 2, 13 at a = 3, 14 at a = 4."},
        {{line("gcd", {{1, 11}, {2, 15}, {3, 13}, {4, 14}, {5, 12}})},
         " 5 values lie above the axis: 11 at a = 1, 15 at a = 2, 13 at a = 3, 14 at a = 4, 12 at a = 5."},
        {{line("gcd", {{1, -11}, {2, -15}, {3, -13}, {4, -14}, {5, -12}})},
         " 5 values lie below the axis: -11 at a = 1, -15 at a = 2, -13 at a = 3, -14 at a = 4, -12 at a = 5."},
        {{line("r[1]", {{1, 5}, {2, 46}}), line("r[2]", {{1, -3}, {2, 4}})},
         " 1 value lies above the axis: r[1] = 46 at a = 2. 1 value lies below the axis: r[2] = -3 at a = 1."},
        {{line("gcd", {{1, 0}, {2, 10}, {3, 5}})}, ""},
    };
    // Values are listed in the order of the points, not by size, and all above the axis come
    // before those below it. The series name appears only in the row with two series.
    for (const Row& r : rows) EXPECT_EQ(beyond_axis_sentences(r.series, y, "a", ""), r.expected) << r.expected;
    EXPECT_EQ(beyond_axis_sentences({line("d", {{2.5, 12}})}, y, "the length", " m"),
              " 1 value lies above the axis: 12 at the length = 2.5 m.");
    // A logarithmic axis holds every value.
    EXPECT_EQ(beyond_axis_sentences({line("d", {{1, 1e9}})}, y_axis(1, 10, true), "a", ""), "");
}

// The line chart's y axis leaves a few far values off, and the sweep's
// caption names them: the line of gcd(a, 46) near a = 240 leaves its axis
// at 230 and 253.
TEST(SweepFigure, TheAxisOfTheChartIsTheAxisTheCaptionReads) {
    LineSeries gcd{"gcd", {}};
    // As 46 = 2 * 23, the gcd is 1 or 2 except at multiples of 23: 230 = 5 * 46 gives 46 and 253 =
    // 11 * 23 gives 23.
    for (int a = 220; a <= 260; ++a) gcd.points.push_back(std::make_pair(a, static_cast<double>(std::gcd(a, 46))));
    const std::optional<PlotAxis> y = line_chart_y_axis({gcd}, std::make_pair(240.0, 2.0));
    ASSERT_TRUE(y);
    // The top must stay under 23, or the value at 253 would fit on the axis and drop out of the
    // sentence.
    EXPECT_LT(y->hi, 23);
    EXPECT_EQ(beyond_axis_sentences({gcd}, *y, "a", ""), " 2 values lie above the axis: 46 at a = 230, 23 at a = 253.");
}

TEST(SweepFigure, ScaledSumAgainstTheCount) {
    FigurePack pack;
    const std::vector<Figure> figures = build(pack, "scaled", R"({"n": "3", "x": "2 m", "v": "[1, 2]"})");
    const Figure* sweep = nullptr;
    for (const Figure& f : figures)
        if (f.title.find(" as ") != std::string::npos && f.title.ends_with(" varies")) {
            // Points into the vector of figures, which must outlive every use of it.
            sweep = &f;
            break;
        }
    ASSERT_TRUE(sweep) << (figures.empty() ? "no figures" : figures[0].title);
    EXPECT_NE(sweep->caption.find("every other input as you entered it"), std::string::npos) << sweep->caption;
    EXPECT_NE(sweep->svg.find("class=\"zep-c\""), std::string::npos);
    expect_well_formed(figures);
}

TEST(SweepFigure, WideIntegerWalkFromTen) {
    FigurePack pack;
    const RequestInputs inputs = inputs_of(R"({"n": "10", "x": "1", "v": "[0]"})");
    Outcome base;
    solve_request(base, pack.model, "scaled", inputs, std::nullopt);
    ASSERT_EQ(base.outcome, "SOLVED");
    std::optional<FigureContext> ctx = figure_context(pack.model, "scaled", inputs, base);
    ASSERT_TRUE(ctx);
    // The knob's value has to equal the n of the request, because the base outcome serves as the
    // sweep's point there and is not solved again.
    SweepKnob k = knob_at(10);
    k.integer = true;
    k.wide_integer = true;
    k.lower = 1;
    k.series = {AnswerRef{"y", std::nullopt}};
    // Cleared after the base solve, so the record holds only the values the sweep asks for, in
    // order.
    pack.cells->scaled_n.clear();
    FigureSampler sampler = make_sampler(pack.model, "scaled", std::nullopt, std::nullopt, std::nullopt, pack.clock());
    const std::optional<FigureContent> figure = sweep_figure(sampler, *ctx, k, 9);
    ASSERT_TRUE(figure);
    // 15 samples next to the base point make 16 answered points.
    EXPECT_EQ(pack.cells->scaled_n,
              (std::vector<int64_t>{9, 11, 8, 12, 7, 13, 6, 14, 5, 15, 4, 16, 3, 17, 2}));
    // The walk alternates below and above 10, one further each time. Its 15th sample is 2, so the
    // upper side ends at 17 and the lower bound of 1 is not reached.
    EXPECT_NE(figure->caption.find("runs from 2 to 17"), std::string::npos) << figure->caption;
    EXPECT_NE(figure->caption.find("(16 points)"), std::string::npos) << figure->caption;
    EXPECT_NE(figure->caption.find("Marked: your n = 10 gives y = 10."), std::string::npos) << figure->caption;

    // Near the lower bound the walk skips what the bound refuses.
    const RequestInputs low_inputs = inputs_of(R"({"n": "2", "x": "1", "v": "[0]"})");
    solve_request(base, pack.model, "scaled", low_inputs, std::nullopt);
    ctx = figure_context(pack.model, "scaled", low_inputs, base);
    ASSERT_TRUE(ctx);
    k.value = 2;
    pack.cells->scaled_n.clear();
    // A new sampler starts with a count of its own, so the samples of the first sweep do not
    // shorten the second.
    sampler = make_sampler(pack.model, "scaled", std::nullopt, std::nullopt, std::nullopt, pack.clock());
    ASSERT_TRUE(sweep_figure(sampler, *ctx, k, 9));
    // After 1 and 3 the lower side would ask for 0 and then -1. Both are under the bound of 1 and
    // are skipped without a solve, so 4 and 5 follow directly.
    EXPECT_EQ(std::vector<int64_t>(pack.cells->scaled_n.begin(), pack.cells->scaled_n.begin() + 4),
              (std::vector<int64_t>{1, 3, 4, 5}));
}

TEST(SweepFigure, NothingTrackedTakesNoSample) {
    FigurePack pack;
    const RequestInputs inputs = inputs_of(R"({"n": "3", "x": "1", "v": "[0]"})");
    Outcome base;
    solve_request(base, pack.model, "scaled", inputs, std::nullopt);
    const std::optional<FigureContext> ctx = figure_context(pack.model, "scaled", inputs, base);
    ASSERT_TRUE(ctx);
    // The series list stays empty, so no answer is tracked and the sweep returns before it solves
    // anything.
    SweepKnob k = knob_at(3);
    k.integer = true;
    const size_t before = pack.cells->solves;
    FigureSampler sampler = make_sampler(pack.model, "scaled", std::nullopt, std::nullopt, std::nullopt, pack.clock());
    EXPECT_FALSE(sweep_figure(sampler, *ctx, k, 9));
    EXPECT_EQ(pack.cells->solves, before);
}

TEST(SweepFigure, ASpentBudgetLeavesOnlyTheBasePoint) {
    FigurePack pack;
    const RequestInputs inputs = inputs_of(R"({"n": "3", "x": "1", "v": "[0]"})");
    Outcome base;
    solve_request(base, pack.model, "scaled", inputs, std::nullopt);
    const std::optional<FigureContext> ctx = figure_context(pack.model, "scaled", inputs, base);
    ASSERT_TRUE(ctx);
    SweepKnob k = knob_at(3);
    k.integer = true;
    k.series = {AnswerRef{"y", std::nullopt}};
    FigureSampler sampler = make_sampler(pack.model, "scaled", std::nullopt, std::nullopt, std::nullopt, pack.clock());
    // The clock must move after the sampler is made, since elapsed time counts from its creation.
    // At 250 ms every sample is refused, and the base point alone makes no figure.
    pack.cells->clock.now_ns += 250'000'000;  // the figure time is up
    const size_t before = pack.cells->solves;
    EXPECT_FALSE(sweep_figure(sampler, *ctx, k, 9));
    EXPECT_EQ(pack.cells->solves, before);
}

}  // namespace
}  // namespace ze
