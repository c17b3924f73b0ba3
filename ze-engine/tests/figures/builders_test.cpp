#include "figures/builders.h"

#include <gtest/gtest.h>

#include "../figure_support.h"
#include "figures/values.h"

namespace ze {
namespace {

using figtest::context_of;
using figtest::sample_value;

TEST(ComputedTitle, ReadsAsEnglish) {
    struct Row {
        std::string in, out;
    } rows[] = {
        {"the greatest common divisor", "The greatest common divisor, as computed"},
        {"Number of partitions of n", "The computed number of partitions of n"},
        {"GCD of a and b", "The computed GCD of a and b"},
        // A formula keeps its capital; an article leads the title itself.
        {"C(n, k) = n! / (k! (n-k)!)", "The computed C(n, k) = n! / (k! (n-k)!)"},
        {"an optimal colouring", "An optimal colouring, as computed"},
        {"A spanning tree", "A spanning tree, as computed"},
        {"anagrams of the word", "The computed anagrams of the word"},
        // A clause is not a noun after "The computed".
        {"how often each letter occurs", "How often each letter occurs, as computed"},
        {"whether the graph is directed", "Whether the graph is directed, as computed"},
        // The window wraps a title: a long one stays whole.
        {std::string(80, 'x'), "The computed " + std::string(80, 'x')},
    };
    for (const Row& r : rows) EXPECT_EQ(computed_title(r.in), r.out) << r.in;
}

TEST(ComputedTitle, ValueLabelCutsAt48) {
    EXPECT_EQ(value_label(sample_value("c", "3", "number of parts", "kg")), "Number of parts (kg)");
    // A one-letter name is a symbol and keeps its case.
    EXPECT_EQ(value_label(sample_value("c", "3", "", "1")), "c");
    const std::string long_meaning = "an optimal colouring: each vertex with its colour, numbered from 1";
    EXPECT_EQ(value_label(sample_value("c", "3", long_meaning)), "An optimal colouring: each vertex with its...");
}

TEST(ComputedTitle, DictionaryAndSingleValueTitles) {
    const std::optional<FigureContent> colouring = dict_output_figure(
        context_of({sample_value("colouring", R"({"A": 1, "B": 2, "C": 1})",
                          "an optimal colouring: each vertex with its colour, numbered from 1")}),
        2);
    ASSERT_TRUE(colouring);
    EXPECT_EQ(colouring->title, "An optimal colouring: each vertex with its colour, numbered from 1, as computed");
    // The caption, which wraps, keeps the whole meaning; the axis names the
    // quantity in a word.
    EXPECT_EQ(colouring->caption, "An optimal colouring: each vertex with its colour, numbered from 1 (A 1, B 2, C 1).");
    EXPECT_NE(colouring->body.find(">Colour</text>"), std::string::npos) << colouring->body;

    const std::optional<FigureContent> binomial =
        values_side_by_side_figure(context_of({sample_value("combinations", "120", "C(n, k) = n! / (k! (n-k)!)")}), 1);
    ASSERT_TRUE(binomial);
    EXPECT_EQ(binomial->title, "The computed C(n, k) = n! / (k! (n-k)!)");

    const std::optional<FigureContent> partitions =
        values_side_by_side_figure(context_of({sample_value("p", "42", "Number of partitions of n")}), 1);
    ASSERT_TRUE(partitions);
    EXPECT_EQ(partitions->title, "The computed number of partitions of n");
}

}  // namespace
}  // namespace ze
