#include "figures/sweep.h"

#include <gtest/gtest.h>

#include <cmath>

#include "../figure_support.h"
#include "figures/knobs.h"

namespace ze {
namespace {

using figtest::build;
using figtest::expect_well_formed;
using figtest::FigurePack;
using figtest::inputs_of;

SweepKnob knob_at(double value) {
    SweepKnob k;
    k.input = "n";
    k.label = "a count";
    k.value = value;
    return k;
}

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
    EXPECT_EQ(all.size(), 41u);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 41);
}

TEST(SweepValues, StepIntegerChoicesAndEven) {
    SweepKnob step = knob_at(1);
    step.step = 0.5;
    EXPECT_EQ(sweep_values(step, 6), (std::vector<double>{-0.5, 0, 0.5, 1, 1.5, 2, 2.5}));

    SweepKnob wide = knob_at(50);
    wide.integer = true;
    wide.sign_wide = true;
    wide.lower = 0;
    wide.upper = 100;
    std::vector<double> expected;
    for (int v = 0; v <= 100; v += 4) expected.push_back(v);
    expected.push_back(50);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sweep_values(wide, 30), expected);  // stride 4, then the current value

    SweepKnob choices = knob_at(2.5);
    choices.candidates = std::vector<double>{3, NAN, 1, INFINITY};
    EXPECT_EQ(sweep_values(choices, 5), (std::vector<double>{1, 2.5, 3}));

    SweepKnob plain = knob_at(-4);
    EXPECT_EQ(sweep_values(plain, 3), (std::vector<double>{-7, -4, -1}));

    std::vector<double> twenty;
    for (int i = 0; i < 20; ++i) twenty.push_back(i);
    EXPECT_EQ(even_subsample(twenty, 5), (std::vector<double>{0, 4, 9, 14, 19}));
    EXPECT_EQ(even_subsample(twenty, 30), twenty);
}

TEST(SweepValues, Labels) {
    SweepKnob k = knob_at(3);
    k.label = "length of the side";
    k.unit = "m";
    EXPECT_EQ(sweep_axis_label(k), "Length of the side (m)");
    k.unit = "1";
    EXPECT_EQ(sweep_axis_label(k), "Length of the side");
    const std::vector<SampleValue> values = {{"y", "", "the scaled sum", json::Value()}, {"z", "", "", json::Value()}};
    EXPECT_EQ(output_label(values, "y"), "the scaled sum");
    EXPECT_EQ(output_label(values, "z"), "z");
    EXPECT_EQ(output_label(values, "w"), "w");
}

TEST(SweepFigure, ScaledSumAgainstTheCount) {
    FigurePack pack;
    const std::vector<Figure> figures = build(pack, "scaled", R"({"n": "3", "x": "2 m", "v": "[1, 2]"})");
    const Figure* sweep = nullptr;
    for (const Figure& f : figures)
        if (f.title.find(" as ") != std::string::npos && f.title.ends_with(" varies")) {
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
    SweepKnob k = knob_at(10);
    k.integer = true;
    k.wide_integer = true;
    k.lower = 1;
    k.series = {AnswerRef{"y", std::nullopt}};
    pack.cells->scaled_n.clear();
    FigureSampler sampler = make_sampler(pack.model, "scaled", std::nullopt, std::nullopt, std::nullopt, pack.clock());
    const std::optional<FigureContent> figure = sweep_figure(sampler, *ctx, k, 9);
    ASSERT_TRUE(figure);
    // 15 samples next to the base point make 16 answered points.
    EXPECT_EQ(pack.cells->scaled_n,
              (std::vector<int64_t>{9, 11, 8, 12, 7, 13, 6, 14, 5, 15, 4, 16, 3, 17, 2}));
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
    sampler = make_sampler(pack.model, "scaled", std::nullopt, std::nullopt, std::nullopt, pack.clock());
    ASSERT_TRUE(sweep_figure(sampler, *ctx, k, 9));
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
    pack.cells->clock.now_ns += 250'000'000;  // the figure time is up
    const size_t before = pack.cells->solves;
    EXPECT_FALSE(sweep_figure(sampler, *ctx, k, 9));
    EXPECT_EQ(pack.cells->solves, before);
}

}  // namespace
}  // namespace ze
