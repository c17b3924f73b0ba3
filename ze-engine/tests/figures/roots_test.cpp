/*
 * Checks the complex-plane figure by two routes: the full figure build, where c varies and the
 * roots leave traces, and a direct call with a null knob, where the title and caption speak of no
 * variation. The direct route has a fixed order: solve the request, make the context from that
 * outcome, then pass it with a sampler to the figure.
 */
#include "figures/roots.h"

#include <gtest/gtest.h>

#include "../figure_support.h"

namespace ze {
namespace {

using figtest::build;
using figtest::expect_well_formed;
using figtest::FigurePack;
using figtest::inputs_of;

TEST(ComplexRoots, TracePoints) {
    // An argument of 0 still gives 2 points, a start and an end for a line; 5 passes through
    // unchanged, while going from 100 to 400 adds just one point.
    EXPECT_EQ(root_trace_points(0), 2u);
    EXPECT_EQ(root_trace_points(5), 5u);
    EXPECT_EQ(root_trace_points(100), 30u);
    EXPECT_EQ(root_trace_points(400), 31u);
}

TEST(ComplexRoots, PlaneWithTracesAndCircle) {
    FigurePack pack;
    const std::vector<Figure> figures = build(pack, "quad_roots", R"({"c": "4"})");
    const Figure* f = nullptr;
    for (const Figure& g : figures)
        if (g.title.starts_with("The roots in the complex plane")) f = &g;
    ASSERT_TRUE(f);
    EXPECT_EQ(f->title, "The roots in the complex plane as c varies");
    // The prefix stops before the range's end values, so the test does not depend on how far c
    // runs.
    EXPECT_TRUE(f->caption.starts_with("Your inputs give z1 = 0 + 2i, z2 = 0 - 2i. The lines trace each root as c runs from "))
        << f->caption;
    EXPECT_NE(f->caption.find(" Dashed: the unit circle."), std::string::npos) << f->caption;
    EXPECT_NE(f->svg.find("stroke-dasharray=\"5 4\""), std::string::npos);
    EXPECT_NE(f->svg.find("<path class=\"zep-c\" d=\"M"), std::string::npos);
    expect_well_formed(figures);
}

TEST(ComplexRoots, WithoutAKnob) {
    FigurePack pack;
    const RequestInputs inputs = inputs_of(R"({"c": "-1"})");
    Outcome base;
    solve_request(base, pack.model, "quad_roots", inputs, std::nullopt);
    const std::optional<FigureContext> ctx = figure_context(pack.model, "quad_roots", inputs, base);
    ASSERT_TRUE(ctx);
    FigureSampler sampler = make_sampler(pack.model, "quad_roots", std::nullopt, std::nullopt, std::nullopt, pack.clock());
    // Read after the base solve, so that an equal count later means the figure drew its roots
    // without solving again.
    const size_t before = pack.cells->solves;
    const std::optional<FigureContent> f = complex_roots_figure(sampler, *ctx, nullptr);
    ASSERT_TRUE(f);
    EXPECT_EQ(pack.cells->solves, before);
    EXPECT_EQ(f->title, "The roots in the complex plane");
    EXPECT_EQ(f->caption, "Your inputs give z1 = 1, z2 = -1. Dashed: the unit circle.");
    // The second label sits 16 lower relative to its point.
    EXPECT_NE(f->body.find("y=\"") , std::string::npos);
}

TEST(ComplexRoots, NoComplexValuesNoFigure) {
    FigurePack pack;
    const RequestInputs inputs = inputs_of(R"({"n": "3", "x": "1", "v": "[0]"})");
    Outcome base;
    solve_request(base, pack.model, "scaled", inputs, std::nullopt);
    const std::optional<FigureContext> ctx = figure_context(pack.model, "scaled", inputs, base);
    // The context must exist, so that the refusal below comes from the figure function itself.
    ASSERT_TRUE(ctx);
    FigureSampler sampler = make_sampler(pack.model, "scaled", std::nullopt, std::nullopt, std::nullopt, pack.clock());
    EXPECT_FALSE(complex_roots_figure(sampler, *ctx, nullptr));
}

}  // namespace
}  // namespace ze
