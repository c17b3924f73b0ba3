#include "figures/points.h"

#include <gtest/gtest.h>

#include "../figure_support.h"

namespace ze {
namespace {

using figtest::build;
using figtest::expect_well_formed;
using figtest::FigurePack;

const Figure* titled_start(const std::vector<Figure>& figures, std::string_view start) {
    for (const Figure& f : figures)
        if (f.title.starts_with(start)) return &f;
    return nullptr;
}

size_t count_of(const std::string& text, const std::string& piece) {
    size_t n = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
    return n;
}

TEST(PointsFigure, PointsColouredWithTheLine) {
    FigurePack pack;
    const std::vector<Figure> figures =
        build(pack, "plane", R"({"X": "[[0, 0], [2, 2], [0.2, 0.1], [3, 0]]", "w": "[1, 1]", "b": "-1"})");
    const Figure* f = titled_start(figures, "The points of X");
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
    const Figure* vertical =
        titled_start(build(pack, "plane", R"({"X": "[[0, 0], [2, 2], [1, 3]]", "w": "[2, 0]", "b": "-1"})"),
                     "The points of X");
    ASSERT_TRUE(vertical);
    EXPECT_EQ(count_of(vertical->svg, "stroke-dasharray"), 1u);
    const Figure* none =
        titled_start(build(pack, "plane", R"({"X": "[[0, 0], [2, 2], [1, 3]]", "w": "[0, 0]", "b": "-1"})"),
                     "The points of X");
    ASSERT_TRUE(none);
    EXPECT_EQ(count_of(none->svg, "stroke-dasharray"), 0u);
    EXPECT_TRUE(none->caption.ends_with(" Line: where w.x + b = 0.")) << none->caption;
}

TEST(PointsFigure, TwoRowsAreNoPoints) {
    FigurePack pack;
    EXPECT_FALSE(titled_start(build(pack, "plane", R"({"X": "[[0, 0], [2, 2]]", "w": "[1, 1]", "b": "-1"})"),
                              "The points of X"));
}

TEST(VectorsFigure, FromTheOrigin) {
    FigurePack pack;
    const std::vector<Figure> figures = build(pack, "plane", R"({"p": "[1, 2]", "q": "[3, 1]"})");
    const Figure* f = titled_start(figures, "The vectors in the plane");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->caption, "Each vector drawn from the origin: p = (1, 2), q = (3, 1), v = (4, 3) (answers drawn bold).");
    EXPECT_EQ(count_of(f->svg, "<line class=\"zep-c4\""), 2u);
    EXPECT_EQ(count_of(f->svg, "<line class=\"zep-c\""), 1u);
    expect_well_formed(figures);
}

}  // namespace
}  // namespace ze
