/*
 * Checks the map that shows how an answer changes over two inputs: first the grid side chosen for
 * a given count, then a full map built for the "classify" procedure, through its title, caption
 * and the order of its SVG marks.
 */
#include "figures/region.h"

#include <gtest/gtest.h>

#include "../figure_support.h"

namespace ze {
namespace {

using figtest::build;
using figtest::expect_well_formed;
using figtest::FigurePack;

TEST(RegionMap, GridSides) {
    // A side of 5 needs 25 pairs, so 30 allows it and 24 gives no map. The side stops at 11 for
    // 400, and 60 gives 6 even though 7 by 7 is 49.
    EXPECT_EQ(region_map_side(400), 11u);
    EXPECT_EQ(region_map_side(30), 5u);
    EXPECT_EQ(region_map_side(24), std::nullopt);
    EXPECT_EQ(region_map_side(0), std::nullopt);
    EXPECT_EQ(region_map_side(60), 6u);
}

TEST(RegionMap, TwoAmountsClassified) {
    FigurePack pack;
    const std::vector<Figure> figures = build(pack, "classify", R"({"a": "4", "b": "4"})");
    const Figure* map = nullptr;
    for (const Figure& f : figures)
        if (f.title.find(" over ") != std::string::npos) map = &f;
    ASSERT_TRUE(map) << (figures.empty() ? std::string("no figures") : figures[0].title);
    EXPECT_TRUE(map->title == "The size class over a and b" || map->title == "The size class over b and a") << map->title;
    // Two number inputs: each pair computed is a dot, and no cell spreads
    // its answer over the amounts between.
    EXPECT_NE(map->caption.find("the ring marks your inputs, which give middle. Each cell or dot is the one pair it "
                                "was computed at: the pairs between were not computed, and are left blank, as are "
                                "the pairs that admit no answer."),
              std::string::npos)
        << map->caption;
    // Both amounts are 4 and the map reaches 8 to either side, hence -4 to 12.
    EXPECT_NE(map->caption.find(" around your inputs, a from -4 to 12 and b from -4 to 12 ("), std::string::npos)
        << map->caption;
    // The cells stand before the ring of the user's pair, the legend after.
    const std::string cells = map->svg.substr(0, map->svg.find("<circle class=\"zep-k\""));
    EXPECT_EQ(cells.find("<rect class=\"zep-b"), std::string::npos);
    EXPECT_NE(cells.find("<circle class=\"zep-b"), std::string::npos);
    // Matching across the two tags requires the centre mark to follow the ring directly.
    EXPECT_NE(map->svg.find("r=\"8\"/><circle class=\"zep-m\""), std::string::npos);
    expect_well_formed(figures);
}

}  // namespace
}  // namespace ze
