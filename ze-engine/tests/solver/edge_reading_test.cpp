// The strict reading of an edge list is the plain grammar with rules more:
// where it reads a text, it reads the plain reading's edges; where it
// refuses one the plain reading reads, it says which rule.
//
//   Rules      one row per strict rule, with the plain reading's edges and
//              the strict message, and guard rows both read alike.
//   Blanks     every white space character and every character that draws
//              nothing, on one side of the mark or on both.
//   Dashes     every dash the keyboard's "-" stands for, between two names.
#include "solver/edge_reading.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/typed_chars.h"
#include "base/utf8.h"
#include "solver/coerce.h"
#include "solver/edge_list.h"
#include "edge_text_support.h"

namespace ze {
namespace {


// The edges read, as "A-B B-C", or the refusal.
std::string reading_text(const CoerceAnswer& a) {
    if (!a.value) return "refused: " + a.message;
    std::string out;
    for (const Edge& e : a.value->as_edges()) out += (out.empty() ? "" : " ") + e.first + "-" + e.second;
    return out;
}

std::string read(std::string_view text, bool strict, bool arrows = false) {
    return reading_text(read_edge_text(edge_input_spec(), text, EdgeReading{.strict = strict, .arrows = arrows}).answer);
}

TEST(EdgeReading, StrictRulesRefuseWhatThePlainReadingReads) {
    const struct {
        const char* text;
        bool arrows;
        const char* plain;   // the plain reading's edges
        const char* strict;  // the strict reading: its message, or "" for the plain edges
        bool name_refused;
    } rows[] = {
        {"A-B; B-C", false, "A-B B-C",
         "edges: the edges 'A-B' and 'B-C' are separated by ';', where this question separates edges by ','", false},
        {"A B, B C", false, "A-B B-C", "edges: 'A B' is not an edge: this question writes each edge as 'A-B'", false},
        {"1 2, 2 3", true, "1-2 2-3", "edges: '1 2' is not an edge: this question writes each edge as 'A->B'", false},
        {"A -B, B-C", false, "A-B B-C",
         "edges: 'A -B' has a blank before the '-' and none after it; this question writes each edge as 'A-B'", false},
        {"A- B, B-C", false, "A-B B-C",
         "edges: 'A- B' has a blank after the '-' and none before it; this question writes each edge as 'A-B'", false},
        {"A->B, B->C", false, "A-B B-C",
         "edges: 'A->B' is written with an arrow, where this question reads undirected edges written 'A-B'", false},
        {"A-B, B-C", true, "A-B B-C",
         "edges: 'A-B' is written with a dash, where this question reads directed edges written 'A->B'", false},
        {"A'-B, B-C, C-A'", false, "A'-B B-C C-A'",
         "edges: the vertex 'A'' holds '''; a vertex name here is letters, digits and '_'", true},
        // Kana and Han are one script to the grammar's names, two alphabets
        // to the question's.
        {"A-B, B-C, C-\u3042\u5b57", false, "A-B B-C C-\u3042\u5b57",
         "edges: the vertex '\u3042\u5b57' mixes letters of several alphabets; write it in one", false},
        {"1-2, 2-3, 3-1, 1-A", false, "1-2 2-3 3-1 1-A",
         "edges: '1-A' names its vertices unlike '1-2', so it may be no edge: write every vertex name alike", false},
        // What the plain reading takes as the list's punctuation is no part
        // of a question's edges: a factorial, quotation marks.
        {"1-2, 2-3, 3-1!", false, "1-2 2-3 3-1",
         "edges: '1-2, 2-3, 3-1!' holds '!', which the value read there does not write; an edge here is two vertex "
         "names joined by its mark",
         true},
        {"'A-B', 'B-C'", false, "A-B B-C",
         "edges: ''A-B', 'B-C'' holds ''', which the value read there does not write; an edge here is two vertex "
         "names joined by its mark",
         true},
        // Guard rows: read alike.
        {"A-B, B-C, C-A", false, "A-B B-C C-A", "", false},
        {"A\u2013B, B\u2013C", false, "A-B B-C", "", false},
        {"A - B, B - C", false, "A-B B-C", "", false},
        {"[A-B, B-C]", false, "A-B B-C", "", false},
        {"(A-B), (B-C)", false, "A-B B-C", "", false},
        {"A-B\nB-C", false, "A-B B-C", "", false},
        {"1->2, 2->3", true, "1-2 2-3", "", false},
        {"915-699,957-699", false, "915-699 957-699", "", false},
        {"A-B, B-C, C-A\u200b", false, "A-B B-C C-A", "", false},
        {"A\u200b-B, B-C", false, "A-B B-C", "", false},
        {"e\u0301-B, B-C", false, "\u00e9-B B-C", "", false},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(read(r.text, false, r.arrows), r.plain) << r.text;
        const EdgeTextReading strict =
            read_edge_text(edge_input_spec(), r.text, EdgeReading{.strict = true, .arrows = r.arrows});
        EXPECT_EQ(reading_text(strict.answer), *r.strict ? std::string("refused: ") + r.strict : std::string(r.plain))
            << r.text;
        EXPECT_TRUE(strict.read) << r.text;
        EXPECT_EQ(strict.name_refused, r.name_refused) << r.text;
    }
    // A text the grammar refuses gets the grammar's message in both.
    const EdgeTextReading refused = read_edge_text(edge_input_spec(), "1-2, 2-3, et cetera", EdgeReading{.strict = true});
    EXPECT_FALSE(refused.read);
    EXPECT_EQ(reading_text(refused.answer), read("1-2, 2-3, et cetera", false));
    // A name of Latin and Greek letters is no name of the grammar (an ASCII
    // letter is Latin), in both readings.
    const EdgeTextReading scripts = read_edge_text(edge_input_spec(), "A-B, B-C, C-A\u03b2", EdgeReading{.strict = true});
    EXPECT_FALSE(scripts.read);
    EXPECT_EQ(reading_text(scripts.answer), read("A-B, B-C, C-A\u03b2", false));
    EXPECT_NE(reading_text(scripts.answer).find("beside letters of another script"), std::string::npos);
}

// Every white space character beside the mark: on both sides the strict
// reading reads what the plain one reads, on one side it refuses naming the
// side. What draws nothing is no blank one sees, on either side.
TEST(EdgeReading, EveryBlankBesideTheMark) {
    size_t blanks = 0, compared = 0, silent = 0;
    for (char32_t c = 1; c <= 0x10FFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        const bool blank = is_white_space_char(c), draws_nothing = is_silent_char(c);
        if (!blank && !draws_nothing) continue;
        if (c == '\n' || c == '\r' || c == 0x85 || c == 0x2028 || c == 0x2029) continue;  // separators
        const std::string x = utf8_char(c);
        const std::string both = "A" + x + "-" + x + "B, B-C", before = "A" + x + "-B, B-C", after = "A-" + x + "B, B-C";
        if (blank) {
            ++blanks;
            const std::string plain = read(both, false);
            if (plain.starts_with("refused")) continue;
            EXPECT_EQ(read(both, true), plain) << std::hex << static_cast<uint32_t>(c);
            ++compared;
            const std::string one_side = read(before, true);
            if (!read(before, false).starts_with("refused")) {
                EXPECT_NE(one_side.find("has a blank before the '-' and none after it"), std::string::npos)
                    << std::hex << static_cast<uint32_t>(c) << " " << one_side;
            }
            const std::string other_side = read(after, true);
            if (!read(after, false).starts_with("refused")) {
                EXPECT_NE(other_side.find("has a blank after the '-' and none before it"), std::string::npos)
                    << std::hex << static_cast<uint32_t>(c) << " " << other_side;
            }
        } else {
            ++silent;
            for (const std::string& text : {before, after}) {
                const std::string plain = read(text, false);
                if (plain.starts_with("refused")) continue;
                EXPECT_EQ(read(text, true).find("has a blank"), std::string::npos)
                    << std::hex << static_cast<uint32_t>(c);
            }
        }
    }
    EXPECT_EQ(blanks, 20u);  // White_Space but the five line breaks
    EXPECT_GT(compared, 10u);
    EXPECT_GT(silent, 5u);
}

// Every dash the keyboard's "-" stands for reads, between two names, as
// the question's dash where the plain reading reads it; any other mark the
// plain reading reads there is no dash of the question's.
TEST(EdgeReading, EveryDashBetweenTwoNames) {
    size_t dashes = 0;
    for (char32_t c = 0x21; c <= 0x10FFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        const std::string text = "A" + utf8_char(c) + "B, B" + utf8_char(c) + "C";
        const std::string plain = read(text, false);
        if (plain != "A-B B-C") continue;
        const std::string strict = read(text, true);
        const bool typed_dash = c == '-' || c == 0x2010 || c == 0x2011 || c == 0x2012 || c == 0x2013 || c == 0x2014 ||
                                c == 0x2212 || c == 0xFE63 || c == 0xFF0D;
        if (typed_dash) {
            ++dashes;
            EXPECT_EQ(strict, plain) << std::hex << static_cast<uint32_t>(c);
        } else {
            EXPECT_TRUE(strict.starts_with("refused")) << std::hex << static_cast<uint32_t>(c) << " " << strict;
        }
    }
    EXPECT_GE(dashes, 2u);
}

}  // namespace
}  // namespace ze
