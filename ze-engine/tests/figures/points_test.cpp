/*
 * Builds the figures of the "plane" procedure from JSON inputs and checks the title, caption and
 * SVG marks of the point and vector drawings. Each test picks its figure with titled_start by the
 * opening words of the title, then mostly counts SVG fragments with count_of, so a change in
 * attribute order or class names shows up here as a wrong count.
 */
#include "figures/points.h"

#include <gtest/gtest.h>

#include "../figure_support.h"

namespace ze {
namespace {

using figtest::build;
using figtest::expect_well_formed;
using figtest::FigurePack;

// A copy: the figure lists of these tests are temporaries.
std::optional<Figure> titled_start(const std::vector<Figure>& figures, std::string_view start) {
    for (const Figure& f : figures)
        if (f.title.starts_with(start)) return f;
    return std::nullopt;
}

// The search resumes one character after each hit, so overlapping occurrences count too: "aa" is
// found twice in "aaa".
size_t count_of(const std::string& text, const std::string& piece) {
    size_t n = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
    return n;
}

TEST(PointsFigure, PointsColouredWithTheLine) {
    FigurePack pack;
    // For these rows w.x + b is -1, 3, -0.7 and 2, so the points fall on both sides of the line.
    const std::vector<Figure> figures =
        build(pack, "plane", R"({"X": "[[0, 0], [2, 2], [0.2, 0.1], [3, 0]]", "w": "[1, 1]", "b": "-1"})");
    const std::optional<Figure> f = titled_start(figures, "The points of X");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->title, "The points of X in the plane");
    EXPECT_TRUE(f->caption.starts_with(
        "The 4 rows of X as points (first column across, second up), coloured by cls. Line: where w.x + b = 0."))
        << f->caption;
    EXPECT_EQ(count_of(f->svg, "r=\"5\"/>"), 4u);
    EXPECT_EQ(count_of(f->svg, "stroke-dasharray=\"6 4\""), 1u);
    // Two distinct labels: a legend "cls below", "cls above".
    EXPECT_NE(f->svg.find(">cls below</text>"), std::string::npos);
    EXPECT_NE(f->svg.find(">cls above</text>"), std::string::npos);
    EXPECT_NE(f->svg.find("clip-path=\"url(#zer-plane-"), std::string::npos);
    expect_well_formed(figures);
}

TEST(PointsFigure, VerticalAndMissingLines) {
    FigurePack pack;
    // Here 2x - 1 = 0 is the upright line x = 0.5, which cannot be written as a height over x
    // because the second weight is zero.
    const std::optional<Figure> vertical =
        titled_start(build(pack, "plane", R"({"X": "[[0, 0], [2, 2], [1, 3]]", "w": "[2, 0]", "b": "-1"})"),
                     "The points of X");
    ASSERT_TRUE(vertical);
    EXPECT_EQ(count_of(vertical->svg, "stroke-dasharray"), 1u);
    // With both weights zero no point satisfies the equation, so no dashed line is drawn, yet the
    // figure stays and its caption still names the equation.
    const std::optional<Figure> none =
        titled_start(build(pack, "plane", R"({"X": "[[0, 0], [2, 2], [1, 3]]", "w": "[0, 0]", "b": "-1"})"),
                     "The points of X");
    ASSERT_TRUE(none);
    EXPECT_EQ(count_of(none->svg, "stroke-dasharray"), 0u);
    EXPECT_NE(none->caption.find(" Line: where w.x + b = 0. Your inputs:"), std::string::npos) << none->caption;
}

TEST(PointsFigure, TwoRowsAreNoPoints) {
    FigurePack pack;
    // Three rows are enough in the test above, two are not.
    EXPECT_FALSE(titled_start(build(pack, "plane", R"({"X": "[[0, 0], [2, 2]]", "w": "[1, 1]", "b": "-1"})"),
                              "The points of X"));
}

TEST(VectorsFigure, FromTheOrigin) {
    FigurePack pack;
    // The inputs give no v; the caption's (4, 3) is the sum of p and q, 1 + 3 and 2 + 1.
    const std::vector<Figure> figures = build(pack, "plane", R"({"p": "[1, 2]", "q": "[3, 1]"})");
    const std::optional<Figure> f = titled_start(figures, "The vectors in the plane");
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->caption.starts_with(
        "Each vector drawn from the origin: p = (1, 2), q = (3, 1), v = (4, 3) (answers drawn bold)."))
        << f->caption;
    EXPECT_EQ(count_of(f->svg, "<line class=\"zep-c4\""), 2u);
    EXPECT_EQ(count_of(f->svg, "<line class=\"zep-c3\""), 1u);  // the third vector drawn
    expect_well_formed(figures);
}

}  // namespace
}  // namespace ze
