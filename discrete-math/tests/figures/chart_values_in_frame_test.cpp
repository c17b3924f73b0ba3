// Every value a chart draws lies inside its plot or is named in its
// caption, on real pages: the repeating blocks of the reports, a page of
// every kind of chart (sweeps, every entry as lines and as bars, a prefix
// line, bars of a dictionary, of values side by side and of letter shifts)
// and a seeded draw of pages over every capability. And every name a chart's
// caption lists is cut to 40 characters, as the network captions cut them.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fixture_cases.h"
#include "figures/chart_frame_support.h"
#include "figures/texts.h"
#include "figures/values.h"
#include "figures/worked_examples.h"
#include "solved_figures.h"

namespace dm {
namespace {


// The faults of a page's figures: values off a plot that no caption names.
std::string page_faults(const Solved& solved) {
    std::string faults;
    for (const ze::Figure& f : solved.figures)
        if (const std::string fault = ze::figtest::off_frame_faults(f.svg, f.caption); !fault.empty())
            faults += "\n  " + f.slug + " \"" + f.title + "\": " + fault + "\n    " + f.caption;
    return faults;
}

const ze::Figure* titled(const Solved& solved, std::string_view title) {
    for (const ze::Figure& f : solved.figures)
        if (f.title == title) return &f;
    return nullptr;
}

// The repeating block of √d of the reports: its line follows the small
// entries and leaves the largest above the plot, 2a₀ closing the period
// among them; the caption names each with its entry.
TEST(ChartValues, RepeatingBlocksOfTheReportsNameTheEntriesAboveTheAxis) {
    struct Row {
        const char* d;
        const char* sentence;
    } rows[] = {
        {"6983", " 4 values lie above the axis: 23 at entry 11, 83 at entry 32, 23 at entry 53, 166 at entry 64."},
        {"5254", " 3 values lie above the axis: 47 at entry 28, 47 at entry 30, 144 at entry 58."},
        {"48475", " 3 values lie above the axis: 48 at entry 32, 48 at entry 44, 440 at entry 76."},
        {"70019", " 2 values lie above the axis: 263 at entry 23, 528 at entry 46."},
        {"100000", " 6 values lie above the axis: 70 at entry 32, 39 at entry 33, 157 at entry 72, 39 at entry 111, 70 "
                   "at entry 112, 632 at entry 144."},
        {"36475", " 5 values lie above the axis: 62 at entry 2, 41 at entry 6, 41 at entry 110, 62 at entry 114, 380 "
                  "at entry 116."},
        {"62427", " 4 values lie above the axis: 18 at entry 17, 166 at entry 21, 18 at entry 25, 498 at entry 42."},
        {"10799", " 4 values lie above the axis: 41 at entry 30, 103 at entry 38, 41 at entry 46, 206 at entry 76."},
        {"28833", " 2 values lie above the axis: 48 at entry 30, 338 at entry 60."},
        {"235438", " 5 values lie above the axis: 107 at entry 12, 43 at entry 52, 43 at entry 68, 107 at entry 108, "
                   "970 at entry 120."},
    };
    for (const Row& row : rows) {
        const Solved solved = solve_with_figures("cf_sqrt", typed({{"d", row.d}}));
        const ze::Figure* block = titled(solved, "The repeating block, as computed");
        ASSERT_NE(block, nullptr) << "d = " << row.d;
        EXPECT_NE(block->caption.find(std::string(row.sentence) + " Your inputs: d = "), std::string::npos)
            << "d = " << row.d << ": " << block->caption;
        EXPECT_EQ(page_faults(solved), "") << "d = " << row.d;
    }
}

// One page of each kind of chart, each checked: its kind is drawn, and its
// values lie inside the plot or are named.
TEST(ChartValues, EveryKindOfChartKeepsItsValuesInsideOrNamed) {
    struct Row {
        const char* kind;
        const char* key;
        std::vector<std::pair<std::string, std::string>> inputs;
        const char* title;  // the figure of the kind
        const char* named;  // a sentence it must hold, or ""
    } rows[] = {
        {"sweep", "extended_gcd", {{"a", "240"}, {"b", "46"}}, "Gcd(a, b) as first positive integer varies",
         " 2 values lie above the axis: 46 at a = 230, 23 at a = 253."},
        {"every entry, lines", "cf_sqrt", {{"d", "6983"}}, "The repeating block, as computed", "83 at entry 32"},
        {"every entry, bars", "divisor_functions", {{"n", "720"}}, "Every divisor, ascending, as computed", ""},
        {"prefix line", "word_arrangements", {{"word", "MISSISSIPPI"}},
         "n! / (n1! n2! ...) over the letter multiplicities for growing prefixes of the word", ""},
        {"dictionary bars", "bfs_order", {{"edges", "A-B, B-C, C-D, A-E"}, {"source", "A"}},
         "The computed number of edges from the source to each reached vertex", ""},
        {"values side by side", "derangements", {{"n", "9"}}, "The computed values side by side", ""},
        {"letter shifts", "caesar_cipher", {{"message", "Attack at dawn"}, {"shift", "3"}, {"mode", "encrypt"}},
         "How far each letter of message moves", ""},
    };
    for (const Row& row : rows) {
        const Solved solved = solve_with_figures(row.key, typed(row.inputs));
        const ze::Figure* figure = titled(solved, row.title);
        std::string titles;
        for (const ze::Figure& f : solved.figures) titles += " \"" + f.title + "\"";
        ASSERT_NE(figure, nullptr) << row.kind << ": " << row.key << " draws" << titles;
        EXPECT_NE(figure->caption.find(row.named), std::string::npos) << row.kind << ": " << figure->caption;
        EXPECT_EQ(page_faults(solved), "") << row.kind << ": " << row.key;
    }
}

// The seeded splitmix64 stream: the same draw on every platform.
struct Draw : dm::SplitMix64 {
    uint64_t below(uint64_t n) { return next() % n; }
    // A whole number of 1 to `digits` digits, its length drawn first, so
    // that small numbers come as often as large ones.
    std::string number(size_t digits) {
        const size_t length = 1 + below(digits);
        std::string text(1, static_cast<char>('1' + below(9)));
        while (text.size() < length) text += static_cast<char>('0' + below(10));
        return text;
    }
    // A list of 2 to 60 whole numbers, most of them small, a few far off.
    std::string list() {
        const size_t n = 2 + below(59);
        std::string text;
        for (size_t i = 0; i < n; ++i) text += (i ? ", " : "") + (below(10) == 0 ? number(6) : number(2));
        return text;
    }
    // A name of 41 to 90 letters and digits.
    std::string name() {
        static const std::string chars = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
        std::string text;
        for (size_t i = 0, n = 41 + below(50); i < n; ++i) text += chars[below(chars.size())];
        return text;
    }
};

bool whole_number(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

bool number_list(const std::string& text) {
    return text.find(", ") != std::string::npos && text.find_first_not_of("0123456789, ") == std::string::npos;
}

// A seeded draw of pages: every capability's worked example with each of
// its whole numbers and lists of whole numbers drawn anew (pages refused
// by a bound are passed over), √d for d up to a million, and
// networks named by long names. On every page every value a chart draws
// lies inside its plot or is named in the caption; on the networks no
// caption writes a name longer than 40 characters whole.
TEST(ChartValues, SeededDrawOfPagesKeepsEveryValueInsideOrNamed) {
    Draw draw{{20260131}};
    size_t pages = 0, named = 0, faulty = 0;
    std::string report;
    const auto check = [&](const std::string& key, const ze::RequestInputs& inputs, const std::string& what) {
        const Solved solved = solve_with_figures(key, inputs);
        if (solved.figures.empty()) return;
        ++pages;
        for (const ze::Figure& f : solved.figures) named += f.caption.find(" the axis: ") != std::string::npos;
        const std::string faults = page_faults(solved);
        if (faults.empty()) return;
        if (++faulty <= 8) report += "\n" + what + faults;
    };
    for (const WorkedExample& w : worked_examples())
        for (int round = 0; round < 12; ++round) {
            ze::RequestInputs inputs = w.inputs;
            std::string what = w.key;
            for (auto& [name, value] : inputs) {
                const std::optional<std::string> text = ze::input_text(value);
                if (!text) continue;
                std::string drawn;
                if (whole_number(*text)) drawn = draw.number(text->size() + 3);
                else if (number_list(*text)) drawn = draw.list();
                else continue;
                value = ze::InputValue::text(drawn);
                what += " " + name + " = " + drawn;
            }
            check(w.key, inputs, what);
        }
    for (int round = 0; round < 150; ++round) {
        const std::string d = std::to_string(2 + draw.below(draw.below(2) == 0 ? 1000000 : 100000));
        check("cf_sqrt", typed({{"d", d}}), "cf_sqrt d = " + d);
    }
    EXPECT_GT(pages, 800u);
    EXPECT_GT(named, 60u) << "the draw reaches few values beyond an axis";
    RecordProperty("pages", static_cast<int>(pages));
    RecordProperty("captions_naming_values_beyond_an_axis", static_cast<int>(named));
    EXPECT_EQ(faulty, 0u) << pages << " pages" << report;

    // Networks of 3 to 30 nodes named by 41 to 90 characters: a tree, with
    // a chord or two. No name is written whole: each one the drawing cuts
    // exactly as drawn, the others cut to 40 characters.
    size_t networks = 0;
    for (int round = 0; round < 40; ++round) {
        const size_t n = 3 + draw.below(28);
        std::vector<std::string> names;
        for (size_t i = 0; i < n; ++i) names.push_back(draw.name());
        std::string edges;
        for (size_t i = 1; i < n; ++i) edges += (i > 1 ? ", " : "") + names[draw.below(i)] + "-" + names[i];
        if (round % 2 == 1) edges += ", " + names[n - 1] + "-" + names[0];
        for (const char* key : {"bfs_order", "graph_degrees", "connected_components", "chromatic_number"}) {
            ze::RequestInputs inputs = typed({{"edges", edges}});
            if (key == std::string("bfs_order")) inputs.emplace_back("source", ze::InputValue::text(names[0]));
            const Solved solved = solve_with_figures(key, inputs);
            ++networks;
            EXPECT_EQ(page_faults(solved), "") << key << " of " << n << " nodes";
            for (const ze::Figure& f : solved.figures)
                for (const std::string& name : names)
                    EXPECT_EQ(f.caption.find(name), std::string::npos)
                        << key << ": " << f.slug << " \"" << f.title << "\" writes " << name << " whole:\n"
                        << f.caption;
        }
    }
    EXPECT_EQ(networks, 160u);
}

// bfs_order's distances over 30 vertices of 63-character names: its
// caption named each one whole (2,138 characters in all); each is cut to 40
// characters now, as the network's caption cuts it, and every vertex is
// still listed with its distance.
TEST(ChartValues, DistancesCaptionCutsEveryNameToFortyCharacters) {
    std::vector<std::string> names;
    for (int i = 0; i < 30; ++i) {
        std::string name = "vertex_" + std::to_string(100 + i) + "_";
        while (name.size() < 63) name += static_cast<char>('a' + (name.size() * 7 + static_cast<size_t>(i)) % 26);
        names.push_back(name);
    }
    std::string edges;
    for (size_t i = 1; i < names.size(); ++i) edges += (i > 1 ? ", " : "") + names[(i - 1) / 2] + "-" + names[i];
    const Solved solved = solve_with_figures("bfs_order", typed({{"edges", edges}, {"source", names[0]}}));
    const ze::Figure* distances =
        titled(solved, "The computed number of edges from the source to each reached vertex");
    ASSERT_NE(distances, nullptr);
    const std::vector<std::string> shown = ze::names_for_caption(names);
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(distances->caption.find(names[i]), std::string::npos) << names[i];
        EXPECT_EQ(ze::utf8_chars(shown[i]).size(), 40u) << shown[i];
        EXPECT_NE(distances->caption.find(shown[i] + " "), std::string::npos) << shown[i];
    }
    EXPECT_LT(distances->caption.size(), 1600u) << distances->caption;
    EXPECT_TRUE(distances->caption.starts_with("Number of edges from the source to each reached vertex (" + shown[0] +
                                               " 0, " + shown[1] + " 1, "))
        << distances->caption;
}

}  // namespace
}  // namespace dm
