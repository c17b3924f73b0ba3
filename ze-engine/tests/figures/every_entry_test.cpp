#include "figures/every_entry.h"

#include <gtest/gtest.h>

#include "../figure_support.h"

namespace ze {
namespace {

using figtest::context_of;
using figtest::sample_value;

size_t count_of(const std::string& text, const std::string& piece) {
    size_t n = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
    return n;
}

std::string numbers(size_t n) {
    std::string text = "[";
    for (size_t i = 0; i < n; ++i) text += (i ? ", " : "") + std::to_string(i * 3 % 7);
    return text + "]";
}

TEST(EveryEntryFigure, UnusableListsGiveNothing) {
    EXPECT_FALSE(every_entry_figure(context_of({sample_value("a", "[3]")})));
    EXPECT_FALSE(every_entry_figure(context_of({sample_value("a", numbers(401))})));
    EXPECT_FALSE(every_entry_figure(context_of({sample_value("a", R"([1, "2", 3])")})));
    EXPECT_FALSE(every_entry_figure(context_of({sample_value("a", "5")})));
    EXPECT_TRUE(every_entry_figure(context_of({sample_value("a", numbers(400))})));
}

TEST(EveryEntryFigure, AgainstAnIncreasingList) {
    const std::optional<FigureContent> f =
        every_entry_figure(context_of({sample_value("x", "[1, 2, 3, 4]"), sample_value("y", "[0.5, 1.5, 2.25, 4.0]")}));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->title, "y against x");  // the symbol y keeps its case
    EXPECT_EQ(f->caption, "The computed y plotted against x (4 points, from your inputs).");
    EXPECT_EQ(count_of(f->body, "r=\"3.5\""), 4u);
    // Three entries are too few to plot against: every entry instead.
    const std::optional<FigureContent> short_x =
        every_entry_figure(context_of({sample_value("x", "[1, 2, 3]"), sample_value("y", "[0.5, 1.5, 2.25]")}));
    ASSERT_TRUE(short_x);
    EXPECT_TRUE(short_x->caption.starts_with("Every entry of x as computed (3 entries: 1, 2, 3)."))
        << short_x->caption;
    // Two fractional lists: "Value", a legend, names joined by "and".
    const std::optional<FigureContent> two = every_entry_figure(
        context_of({sample_value("x", "[1, 2, 3, 4]"), sample_value("y", "[0.5, 1, 2, 3]"), sample_value("w", "[1, 1.5, 2, 2]")}));
    ASSERT_TRUE(two);
    EXPECT_EQ(two->caption, "The computed y and w plotted against x (4 points, from your inputs).");
    EXPECT_NE(two->body.find("class=\"zep-b\""), std::string::npos);
    EXPECT_NE(two->body.find("class=\"zep-b2\""), std::string::npos);
}

TEST(EveryEntryFigure, WholeListsSideBySide) {
    const std::optional<FigureContent> f =
        every_entry_figure(context_of({sample_value("x", "[1, 2, 3, 4]"), sample_value("y", "[2, 4, 6, 8]")}));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->title, "The computed x, y");
    EXPECT_EQ(f->caption, "Every entry of x, y as computed (4 entries, x first: 1, 2, 3, 4).");
    EXPECT_NE(f->body.find(">Value</text>"), std::string::npos);
}

TEST(EveryEntryFigure, CompanionsShareLengthUnitWholenessAndName) {
    const std::optional<FigureContent> f = every_entry_figure(context_of(
        {sample_value("dist_a", "[1, 2, 3]"), sample_value("dist_b", "[1, 2.5, 3]"), sample_value("dist_c", "[4, 5, 6]"), sample_value("total", "[1, 1, 1]")}));
    ASSERT_TRUE(f);
    // Names with an underscore and no meaning read with blanks in a sentence.
    EXPECT_TRUE(f->caption.starts_with("Every entry of dist a, dist c as computed (3 entries, dist a first"))
        << f->caption;
}

TEST(EveryEntryFigure, CaptionListsEightNumbers) {
    const std::optional<FigureContent> twelve = every_entry_figure(context_of({sample_value("steps", numbers(12))}));
    ASSERT_TRUE(twelve);
    EXPECT_TRUE(twelve->caption.ends_with(": 0, 3, 6, 2, 5, 1, 4, 0, ...).")) << twelve->caption;
    const std::optional<FigureContent> eight = every_entry_figure(context_of({sample_value("steps", numbers(8))}));
    ASSERT_TRUE(eight);
    EXPECT_TRUE(eight->caption.ends_with(": 0, 3, 6, 2, 5, 1, 4, 0).")) << eight->caption;
}

TEST(EveryEntryFigure, BarsUpToFortyThenLines) {
    const std::optional<FigureContent> forty = every_entry_figure(context_of({sample_value("a", numbers(40))}));
    const std::optional<FigureContent> more = every_entry_figure(context_of({sample_value("a", numbers(41))}));
    ASSERT_TRUE(forty && more);
    EXPECT_NE(forty->body.find("class=\"zep-b\""), std::string::npos);
    EXPECT_EQ(more->body.find("class=\"zep-b\""), std::string::npos);
    EXPECT_NE(more->body.find("class=\"zep-c\""), std::string::npos);
}

TEST(EveryEntryFigure, TitlesAndLabels) {
    const std::optional<FigureContent> steps =
        every_entry_figure(context_of({sample_value("t", "[1, 2]", "the number of steps", "s")}));
    ASSERT_TRUE(steps);
    EXPECT_EQ(steps->title, "The number of steps, as computed");
    const std::optional<FigureContent> distance = every_entry_figure(context_of({sample_value("d", "[1, 2]", "distance", "m")}));
    ASSERT_TRUE(distance);
    EXPECT_EQ(distance->title, "The computed distance");
    // The list's own labels name its bars; another output's texts of the
    // same length never do (a truth table's variables beside its true rows).
    const std::optional<FigureContent> labelled = every_entry_figure(
        context_of({sample_value("d", "[1, 2]"), sample_value("d_labels", R"(["a very long name", "b"])")}));
    ASSERT_TRUE(labelled);
    EXPECT_NE(labelled->body.find(">a ver"), std::string::npos) << labelled->body;
    const std::optional<FigureContent> by_place = every_entry_figure(
        context_of({sample_value("variables", R"(["p", "q"])"), sample_value("minterms", "[0, 3]")}));
    ASSERT_TRUE(by_place);
    EXPECT_EQ(by_place->body.find(">p</text>"), std::string::npos) << by_place->body;
    EXPECT_EQ(by_place->body.find(">q</text>"), std::string::npos) << by_place->body;
}

TEST(EveryEntryFigure, RelatedNames) {
    struct Row {
        const char* a;
        const char* b;
        bool related;
    };
    const Row rows[] = {{"roots_real", "roots_imag", true}, {"x", "y", true},    {"mean", "total", false},
                        {"abc", "abd", false},              {"abcd", "abce", true}, {"abc", "abc", true},
                        {"sum_left", "max_left", true},     {"ab", "abc", false}};
    for (const Row& row : rows) EXPECT_EQ(related_names(row.a, row.b), row.related) << row.a << " " << row.b;
}

// The first n entries of a list written as JSON.
std::string first_entries(const std::string& list, size_t n) {
    size_t at = 0;
    for (size_t k = 0; k < n; ++k) at = list.find(',', at + 1);
    return list.substr(0, at) + "]";
}

// The period of √6983's continued fraction, 64 entries: the line's axis
// follows the small entries and leaves 23, 83, 23 and the closing 166 above
// the plot, so the caption names each with its entry. With two lists each
// value names its list; below the axis as above; a list whose axis holds
// every value says nothing more; bars (40 entries or fewer) hold every value.
TEST(EveryEntryFigure, ValuesLeftOffTheAxisAreNamed) {
    const std::string period =
        "[1, 1, 3, 2, 1, 1, 2, 9, 2, 4, 23, 1, 1, 1, 6, 1, 14, 3, 11, 1, 1, 1, 1, 2, 1, 4, 5, 5, 1, 1, 3, 83, 3, 1, 1, "
        "5, 5, 4, 1, 2, 1, 1, 1, 1, 11, 3, 14, 1, 6, 1, 1, 1, 23, 4, 2, 9, 2, 1, 1, 2, 3, 1, 1, 166]";
    std::string low = "[";
    for (int i = 0; i < 50; ++i) low += (i ? ", " : "") + std::to_string(i == 7 ? -90 : 10 + i % 3);
    low += "]";
    struct Row {
        std::vector<SampleValue> values;
        std::string ending;
    } rows[] = {
        {{sample_value("period", period)},
         "(64 entries: 1, 1, 3, 2, 1, 1, 2, 9, ...). 4 values lie above the axis: 23 at entry 11, 83 at entry 32, 23 "
         "at entry 53, 166 at entry 64."},
        {{sample_value("dist_a", low)},
         "(50 entries: 10, 11, 12, 10, 11, 12, 10, -90, ...). 1 value lies below the axis: -90 at entry 8."},
        // A list of another length is not drawn beside it.
        {{sample_value("dist_a", low), sample_value("dist_b", first_entries(period, 40))},
         "(50 entries: 10, 11, 12, 10, 11, 12, 10, -90, ...). 1 value lies below the axis: -90 at entry 8."},
        {{sample_value("steps", numbers(60))}, "(60 entries: 0, 3, 6, 2, 5, 1, 4, 0, ...)."},
    };
    for (const Row& row : rows) {
        const std::optional<FigureContent> f = every_entry_figure(context_of(row.values));
        ASSERT_TRUE(f);
        EXPECT_TRUE(f->caption.ends_with(row.ending)) << f->caption;
    }
    // Two lists of one length and unit: each value names its list.
    std::string twin = "[";
    for (int i = 0; i < 50; ++i) twin += (i ? ", " : "") + std::to_string(i == 20 ? 400 : 11 + i % 2);
    twin += "]";
    const std::optional<FigureContent> two =
        every_entry_figure(context_of({sample_value("dist_a", low), sample_value("dist_c", twin)}));
    ASSERT_TRUE(two);
    EXPECT_TRUE(two->caption.ends_with(" 1 value lies above the axis: dist_c = 400 at entry 21. 1 value lies below the "
                                       "axis: dist_a = -90 at entry 8."))
        << two->caption;
    // Forty entries are bars, whose axis reaches every value.
    const std::optional<FigureContent> bars =
        every_entry_figure(context_of({sample_value("period", first_entries(period, 40))}));
    ASSERT_TRUE(bars);
    EXPECT_EQ(bars->caption.find("the axis"), std::string::npos) << bars->caption;
}

}  // namespace
}  // namespace ze
