/*
 * Tests the genotype helpers directly, then the bar and grid figures built for a "cross" of two
 * genotypes. The figure tests pass JSON inputs through build and find figures by phrases in their
 * titles. Usable parents must give both figures; unusable pairs must give neither.
 */
#include "figures/genotype.h"

#include <gtest/gtest.h>

#include "../figure_support.h"

namespace ze {
namespace {

using figtest::build;
using figtest::expect_well_formed;
using figtest::FigurePack;

TEST(GenotypeRoutines, GenesAndTexts) {
    EXPECT_EQ(gene_genotypes('A', 'a'), (std::vector<std::string>{"AA", "Aa", "aa"}));
    // The mixed genotype keeps the letter order as entered, so 'a', 'A' gives "aA", while "AA"
    // still comes first.
    EXPECT_EQ(gene_genotypes('a', 'A'), (std::vector<std::string>{"AA", "aA", "aa"}));
    EXPECT_EQ(gene_genotypes('A', 'A'), (std::vector<std::string>{"AA", "Aa", "aa"}));
    // The index counts from zero: 1 replaces Bb and leaves Aa alone.
    EXPECT_EQ(replace_gene({{'A', 'a'}, {'B', 'b'}}, 1, "BB"), "AaBB");
    EXPECT_EQ(gene_letters({{'A', 'a'}, {'b', 'B'}}), "ab");
}

TEST(GenotypeFigures, BarsAndGrid) {
    FigurePack pack;
    const std::vector<Figure> figures = build(pack, "cross", R"({"mother": " AaBb ", "father": "aaBB"})");
    // Both pointers refer into figures, so that vector must outlive them unchanged.
    const Figure* bars = nullptr;
    const Figure* grid = nullptr;
    for (const Figure& f : figures) {
        if (f.title.find("for each genotype of each gene of father") != std::string::npos) bars = &f;
        if (f.title.find("for every genotype of the first gene of mother and father") != std::string::npos) grid = &f;
    }
    ASSERT_TRUE(bars);
    EXPECT_EQ(bars->title, "The count of dominant letters for each genotype of each gene of father");
    // The 4 counts both parents: A and B from AaBb, two B from aaBB.
    EXPECT_TRUE(bars->caption.starts_with(
        "Each bar: the count of dominant letters with one gene of father changed to the genotype under it, every "
        "other gene and input as you entered them. Highlighted: your father = aaBB, which gives dominant = 4."))
        << bars->caption;
    // The angle brackets make each label match an element's whole text, not part of a longer one
    // such as aaBB.
    for (const char* label : {">AA<", ">Aa<", ">aa<", ">BB<", ">Bb<", ">bb<"})
        EXPECT_NE(bars->svg.find(label), std::string::npos) << label;
    ASSERT_TRUE(grid);
    EXPECT_TRUE(grid->caption.find("(your mother = AaBb, father = aaBB; dominant = 4). Your inputs:") != std::string::npos) << grid->caption;
    expect_well_formed(figures);
}

TEST(GenotypeFigures, NeedTwoMatchingGenotypes) {
    FigurePack pack;
    // In turn: second genes of different letters, an odd letter count, a pair mixing two letters,
    // and a digit among the letters.
    for (const char* inputs : {R"({"mother": "AaBb", "father": "AaCc"})", R"({"mother": "AaB", "father": "AaBb"})",
                               R"({"mother": "Ab", "father": "Aa"})", R"({"mother": "Aa1b", "father": "AaBb"})"}) {
        for (const Figure& f : build(pack, "cross", inputs)) {
            // A prefix figure names the genotypes as its texts; it is no genotype figure.
            EXPECT_EQ(f.title.find("for each genotype"), std::string::npos) << inputs << ": " << f.title;
            EXPECT_EQ(f.title.find("for every genotype"), std::string::npos) << inputs << ": " << f.title;
        }
    }
}

}  // namespace
}  // namespace ze
