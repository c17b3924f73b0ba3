// Each line of a paragraph in reading order holds exactly the characters of
// its slice of text(): reordered, a bracket at a right-to-left level mirrored,
// nothing lost, doubled or changed; and text() is the paragraph given with
// its Arabic letters in their joined forms, no other character changed.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "core/reading_order.h"
#include "reading_order_lines.h"

namespace velmora {
namespace {

using test::check_paragraph;
using test::fixture;

// Checks the paragraph wrapped `width` characters wide; the lines checked.
size_t expect_lines_kept(const std::string& given, size_t width, const std::string& label) {
    const test::ParagraphCheck check = check_paragraph(given, width);
    for (const std::string& fault : check.faults) ADD_FAILURE() << label << ": " << fault;
    return check.lines;
}

TEST(ReadingOrderLines, TextsAndTheirReadingOrder) {
    const std::string haifa = "\u05D7\u05D9\u05E4\u05D4";  // חיפה
    struct Row {
        std::string label;
        std::string given;
        std::string text;   // text(), when given: joined Arabic letters
        std::string drawn;  // the whole paragraph as one line, when given
    } rows[] = {
        // Hebrew and Latin words between deeply nested embeddings,
        // overrides and isolates, some unpaired.
        {"nested controls, 353 characters", fixture("nested_controls_353.txt"), "", ""},
        {"nested controls, 5,102 characters", fixture("nested_controls_5102.txt"), "", ""},
        // The name "la" drawn as the lam-alef ligature, as the figures draw it.
        {"lam alef", "\u0644\u0627", "\uFEFB", "\uFEFB"},
        {"lam alef among words", "name \u0644\u0627 and " + haifa, "name \uFEFB and " + haifa,
         "name \uFEFB and \u05D4\u05E4\u05D9\u05D7"},
        // سلام: seen initial, the final lam-alef, meem isolated; drawn
        // right to left.
        {"salam", "\u0633\u0644\u0627\u0645", "\uFEB3\uFEFC\uFEE1", "\uFEE1\uFEFC\uFEB3"},
        // A mark between lam and alef follows the ligature, and stays as
        // typed.
        {"lam, fatha, alef", "\u0644\u064E\u0627", "\uFEFB\u064E", "\uFEFB\u064E"},
        // A presentation form typed stays as typed.
        {"typed ligature", "\uFEFB \uFE8F", "\uFEFB \uFE8F", "\uFE8F \uFEFB"},
        // A bracket of a right-to-left run mirrored; digits left to right.
        {"brackets", "is " + haifa + " (12)", "", "is (12) \u05D4\u05E4\u05D9\u05D7"},
        // A Hebrew point stays after its letter, drawn over it.
        {"shin dot", "\u05E9\u05C1\u05DC\u05D5\u05DD", "", "\u05DD\u05D5\u05DC\u05E9\u05C1"},
        // A paragraph separator inside: each side reordered on its own.
        {"paragraph separator", "a \u05D0\u05D1\u2029\u05D2\u05D3 b", "", "a \u05D1\u05D0\u2029\u05D3\u05D2 b"},
        // A character beyond U+FFFF in a right-to-left run stays whole.
        {"beyond U+FFFF", "\u202E\U0001D465x\u202C", "", ""},
        {"plain", "plain text", "plain text", "plain text"},
        {"empty", "", "", ""},
    };
    for (const Row& row : rows) {
        ASSERT_FALSE(row.given.empty() && row.label != "empty") << row.label;
        ReadingOrder order(row.given);
        if (!row.text.empty()) {
            EXPECT_EQ(order.text(), row.text) << row.label;
        }
        if (!row.drawn.empty()) {
            EXPECT_EQ(order.line(0, order.text().size()), row.drawn) << row.label;
        }
        for (const size_t width : {1, 2, 7, 40, 200, 100000}) expect_lines_kept(row.given, width, row.label);
    }
}

// Paragraphs of Hebrew, Arabic, Latin, digits, brackets and every bidi
// control, nested 1 to 10,000 deep, their closing controls left out, doubled
// or of the wrong kind, wrapped at widths from 1 character to the whole
// paragraph: every line holds exactly its slice's characters.
TEST(ReadingOrderLines, NestedControlsKeepEveryCharacter) {
    std::mt19937 random(127);
    const auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
    const std::vector<std::string> words = {
        "\u05D7\u05D9\u05E4\u05D4", "\u05E9\u05C1\u05DC\u05D5\u05DD", "\u05EA\u05DC_\u05D0\u05D1\u05D9\u05D1",
        "\u0644\u0627", "\u0633\u0644\u0627\u0645", "\u0644\u064E\u0627", "\u0628\u064B\u0628",
        "\u0645\u062D\u0645\u062F", "\u0661\u0662\u0663", "\u06CC\u06A9", "graph", "x", "edge", "12", "3.25",
        "1 000", "-7", "(a)", "[b]", "{c}", "<d>", "\u00AB\u05D0\u00BB", "\u2264", "\u2329", "\U0001D465",
        "\u2029", ",", ".", "!", "?", "\"", "\uFEFB", "\u0644", "\u0627"};
    const std::vector<std::string> opening = {"\u202A", "\u202B", "\u202D", "\u202E", "\u2066", "\u2067", "\u2068"};
    const std::vector<std::string> closing = {"\u202C", "\u2069"};
    const std::vector<std::string> marks = {"\u200E", "\u200F", "\u061C"};
    const size_t depths[] = {1, 2, 3, 10, 61, 124, 125, 126, 127, 500, 1000, 4000, 10000};
    size_t paragraphs = 0, lines = 0, longest = 0;
    for (int round = 0; round < 40; ++round) {
        for (const size_t depth : depths) {
            std::string text;
            const auto word = [&] {
                if (pick(3) == 0) text += marks[pick(marks.size())];
                text += words[pick(words.size())];
                text += pick(4) == 0 ? "" : " ";
            };
            // Opened `depth` deep, a word now and then between the
            // controls; closed by some, all, more than all or none.
            const size_t spacing = 1 + pick(depth < 50 ? 2 : 40);
            for (size_t k = 0; k < depth; ++k) {
                text += opening[pick(opening.size())];
                if (k % spacing == 0) word();
            }
            const size_t closed = round % 4 == 0 ? 0 : round % 4 == 1 ? depth : round % 4 == 2 ? depth / 2 : depth + 5;
            for (size_t k = 0; k < closed; ++k) {
                text += closing[pick(closing.size())];
                if (k % spacing == 0) word();
            }
            const size_t width = round % 3 == 0 ? 1 + pick(5) : round % 3 == 1 ? 10 + pick(70) : text.size();
            lines += expect_lines_kept(text, width, "depth " + std::to_string(depth) + ", round " + std::to_string(round));
            ++paragraphs;
            longest = std::max(longest, text.size());
            if (HasFailure()) return;
        }
    }
    std::printf("%zu paragraphs (up to %zu bytes), %zu lines\n", paragraphs, longest, lines);
}

}  // namespace
}  // namespace velmora
