// An edge list is written one way, and no phrase of the list is an edge.
//
//   Rows         the lists that read a phrase as an edge or a word as a
//                vertex (each refused, naming it), and guard rows that read:
//                dash, arrow and blank lists in every separator form, with
//                names of digits, words and other scripts.
//   Phrases      every phrase of the one table (solver/list_phrases.h),
//                before, between and after the edges, crossed with every
//                writing, separator, letter case, stops, brackets and glue:
//                each list is refused, by the form, through the patterns,
//                as a JSON text entry and by the question reader.
//   Marks        every punctuation mark and symbol of Unicode glued to a
//                phrase or between a name and a glued phrase: refused.
#include <gtest/gtest.h>
#include <unicode/uchar.h>

#include <string>
#include <vector>

#include "base/utf8.h"
#include "json/json.h"
#include "solver/coerce.h"
#include "solver/edge_list.h"
#include "solver/edge_reading.h"
#include "solver/list_phrases.h"
#include "edge_text_support.h"

namespace ze {
namespace {

// The edges read, "A>B B>C", or "!" and the refusal.
std::string shown(const CoerceAnswer& a) {
    if (!a.value) return "!" + a.message;
    std::string out;
    for (const Edge& e : a.value->as_edges()) out += (out.empty() ? "" : " ") + e.first + ">" + e.second;
    return out;
}

std::string read_text(const std::string& text) { return shown(coerce_edges(edge_input_spec(), InputValue::text(text))); }

std::string read_json(const std::string& json_text) {
    const json::Result parsed = json::parse(json_text);
    EXPECT_TRUE(parsed.ok()) << json_text;
    if (!parsed.ok()) return "!unparsed";
    return shown(coerce_edges(edge_input_spec(), input_value_from_json(parsed.value)));
}

// The question reader's reading of an edge slot typed as `text`.
std::string read_strict(const std::string& text, bool arrows) {
    return shown(read_edge_text(edge_input_spec(), text, EdgeReading{.strict = true, .arrows = arrows}).answer);
}

TEST(EdgeListWritings, PhrasesAreRefusedNamingThemAndListsOfOneWritingRead) {
    const struct {
        std::string text;  // a JSON list when it starts with '['  and `json`
        bool json;
        std::string expected;  // the edges, or a part of the refusal after "!"
    } rows[] = {
        // A phrase before or between the edges.
        {"1-2, 2-3, for example, 3-4", false, "!edges: 'for example' is not an edge"},
        {"edges are\n1-2\n2-3\n3-4", false, "!edges: 'edges are' is not an edge"},
        {"the edges, 1-2, 2-3, 3-4", false, "!edges: 'the edges' is not an edge"},
        {"1->2, 2->1, that is, 2->3", false, "!edges: 'that is' is not an edge"},
        {"A B, B C, C A, that is, C D", false, "!edges: 'that is' is not an edge"},
        {"A->B, and then, B->C, C->D", false, "!edges: 'and then' is not an edge"},
        {"A-B, z. B., B-C, C-D", false, "!edges: 'z. B.' is not an edge"},
        // A JSON text entry of two words.
        {R"(["1-2","2-3","3-4","et cetera"])", true, "!edges: 'et cetera' is not an edge"},
        // A word that says the list goes on, or joins: any case, stops,
        // glued to a name.
        {"AB BC, BC CD, CD AB, CD DE, and ETC.", false, "!edges: 'and ETC.' is not an edge"},
        {"AB BC, BC CD, CD DE, DE AB, and OK!", false, "!edges: 'and OK!' is not an edge"},
        {"1 2, 2 3, 3 4, 4 5, 5 1, \u0438 \u0434\u0440..", false, "!edges: '\u0438 \u0434\u0440..' is not an edge"},
        // (A message writes a character beyond ASCII as "\\u" and its code.)
        {"1-2, 2-3, 3-4, 4-5, 5-1\ub4f1", false, "!edges: cannot read the name '1\\ub4f1': '\\ub4f1' says the list goes on"},
        {"1-2, 2-3, 3-4, 4-5, 5-1\u03ba\u03bb\u03c0.", false, "says the list goes on"},
        {"1-2, 2-3, 3-4, 4-5, 5-1\u05d5\u05db\u05d5'", false, "says the list goes on"},
        {"1-2, 2-3, 3-4, 4-5, 5-1\u0648\u063a\u064a\u0631\u0647\u0627", false, "says the list goes on"},
        {"1-2, 2-3, 3-4, 4-5, 5-1(\u7b49)", false, "'(\\u7b49)' says the list goes on"},
        {"1-2, 2-3, 3-4, 4-5, 5-1\uff08\u306a\u3069\uff09", false, "says the list goes on"},
        {"1-2, 2-3, 3-4\u7b49, 4-5", false, "!edges: cannot read the name '4\\u7b49': '\\u7b49' says the list goes on"},
        // Two writings: the fewer is refused, naming its first entry.
        {"A-B, B C", false, "!edges: 'B C' is written with a blank between two words, where 'A-B' has a mark"},
        {"1 2, 2 3, 3-4", false, "!edges: '3-4' is written with a mark between two names, where '1 2' has a blank"},
        {"1-2, 2-3, 4 5", false, "an edge list writes every edge one way: write them all as 'A-B 4' or all as 'A B 4'"},
        {R"(["1-2","2-3","4 5"])", true, "!edges: '4 5' is written with a blank between two words"},
        // Guards: one writing reads, with names a phrase table might meet.
        {"1-2, 2->3, 3-1", false, "1>2 2>3 3>1"},
        {"a e, e i, i o, o u, u y", false, "a>e e>i i>o o>u u>y"},
        {"a-e, e-y, y-i", false, "a>e e>y y>i"},
        {"Dan Eve, Eve Et, Et Dan", false, "Dan>Eve Eve>Et Et>Dan"},
        {"\u4e00\u7b49-\u4e8c\u7b49, \u4e8c\u7b49-\u4e09\u7b49", false,
         "\u4e00\u7b49>\u4e8c\u7b49 \u4e8c\u7b49>\u4e09\u7b49"},
        {"\u0430 \u0431, \u0431 \u0438, \u0438 \u0430", false, "\u0430>\u0431 \u0431>\u0438 \u0438>\u0430"},
        {"St.-A, A-St.", false, "St.>A A>St."},
        {"A. B., B. C.", false, "A.>B. B.>C."},
        {R"([["1","2"],"2-3","3-1"])", true, "1>2 2>3 3>1"},
        {R"(["1 2","2 3",[3,1]])", true, "1>2 2>3 3>1"},
    };
    for (const auto& row : rows) {
        if (row.json) {
            const std::string got = read_json(row.text);
            if (row.expected.starts_with("!")) {
                EXPECT_TRUE(got.find(row.expected) != std::string::npos) << row.text << " -> " << got;
            } else {
                EXPECT_EQ(got, row.expected) << row.text;
            }
            continue;
        }
        for (const std::string& text : {row.text, through_patterns(row.text)}) {
            const std::string got = read_text(text);
            // A refusal is given by a part of its message: the edges read
            // are written "A>B".
            if (row.expected.find('>') == std::string::npos) {
                EXPECT_TRUE(got.starts_with("!") && got.find(row.expected) != std::string::npos)
                    << text << " -> " << got;
                // The question reader withholds what the form refuses.
                EXPECT_TRUE(read_strict(text, text.find("->") != std::string::npos).starts_with("!")) << text;
            } else {
                EXPECT_EQ(got, row.expected) << text;
            }
        }
    }
}

// Lists of one writing read in every separator form, with names of every
// kind and script.
TEST(EdgeListWritings, ListsOfOneWritingReadInEverySeparatorForm) {
    const std::vector<std::vector<std::string>> names = {
        {"1", "2", "3", "4"},
        {"A", "B", "C", "D"},
        {"Alice", "Bob", "Carol", "Dan"},
        {"x1", "x2", "x3", "x4"},
        {"\u05d0\u05d1", "\u05d2\u05d3", "\u05d4\u05d5", "\u05d6\u05d7"},
        {"\u03b1", "\u03b2", "\u03b3", "\u03b4"},
        {"\u6771\u4eac", "\u5927\u962a", "\u4eac\u90fd", "\u540d\u53e4\u5c4b"},
        {"\u041c\u043e\u0441\u043a\u0432\u0430", "\u0422\u0432\u0435\u0440\u044c", "\u041a\u043b\u0438\u043d",
         "\u0438"},
    };
    const char* const marks[] = {"-", "->", " ", " - ", "\u2013"};
    const char* const separators[] = {", ", ",", "; ", ";", "\n", "\r\n", " ,\n", "\n\n"};
    size_t read = 0;
    for (const auto& n : names)
        for (const char* mark : marks)
            for (const char* sep : separators) {
                std::string text, expected;
                for (size_t k = 0; k + 1 < n.size(); ++k) {
                    text += (k == 0 ? "" : sep) + n[k] + mark + n[k + 1];
                    expected += (k == 0 ? "" : " ") + n[k] + ">" + n[k + 1];
                }
                EXPECT_EQ(read_text(text), expected) << text;
                EXPECT_EQ(read_text(through_patterns(text)), expected) << text;
                ++read;
            }
    EXPECT_EQ(read, 8u * 5u * 8u);
}

// A phrase as a student may write it: in another case, with a stop more, in
// brackets.
std::string upper(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size();) out += utf8_char(static_cast<char32_t>(u_toupper(static_cast<UChar32>(next_utf8_char(s, i)))));
    return out;
}

std::vector<std::string> spellings(const std::string& phrase, size_t k) {
    std::string cased = phrase;
    if (k % 3 == 1) cased = upper(phrase);
    if (k % 3 == 2) {
        size_t i = 0;
        next_utf8_char(phrase, i);
        cased = upper(phrase.substr(0, i)) + phrase.substr(i);
    }
    const std::string stopped = cased + ".";
    const char* const brackets[][2] = {{"(", ")"}, {"\uff08", "\uff09"}, {"[", "]"}, {"\uff3b", "\uff3d"}};
    const auto& b = brackets[k % 4];
    return {cased, stopped, b[0] + cased + b[1]};
}

// Every phrase of the table, before, between and after the edges of every
// writing, in every separator form, in three cases, with a stop more and
// in brackets, is refused; so is a phrase that says the list goes on glued
// to a name that ends in a digit or in letters of another script, and a
// joiner no vertex is named before a word. The form, the patterns, a JSON
// list whose entries are the texts and the question reader all refuse.
TEST(EdgeListWritings, NoPhraseOfTheTableIsEverAnEdge) {
    const std::vector<std::string> writings[] = {
        {"1-2", "2-3", "3-1"}, {"A->B", "B->C", "C->A"}, {"1 2", "2 3", "3 1"}, {"\u03b1-\u03b2", "\u03b2-\u03b3"}};
    const char* const separators[] = {", ", ";", "\n", "\r\n"};
    size_t lists = 0, faults = 0, k = 0;
    const auto must_refuse = [&](const std::string& text, const std::vector<std::string>& entries) {
        ++lists;
        const std::string got = read_text(text);
        const std::string patterned = read_text(through_patterns(text));
        const bool arrows = text.find("->") != std::string::npos;
        const bool ok = got.starts_with("!") && patterned.starts_with("!") && read_strict(text, arrows).starts_with("!");
        if (!ok && ++faults <= 20) ADD_FAILURE() << text << " -> " << got << " | " << patterned;
        // A JSON list of the entries as texts.
        if (lists % 7 == 0) {
            json::Value list = json::Value::array();
            for (const std::string& e : entries) list.as_array().push_back(json::Value::string(e));
            const std::string from_json = shown(coerce_edges(edge_input_spec(), input_value_from_json(list)));
            if (!from_json.starts_with("!") && ++faults <= 20) ADD_FAILURE() << "JSON " << text << " -> " << from_json;
        }
    };
    for (const ListPhrase& phrase : list_phrases()) {
        if (phrase.kind == ListPhraseKind::Joiner && !phrase.never_a_name) continue;
        // A joiner no vertex is named stands before a word.
        const std::string written =
            phrase.kind == ListPhraseKind::Joiner ? std::string(phrase.text) + " OK" : std::string(phrase.text);
        for (const auto& edges : writings)
            for (const char* sep : separators) {
                for (const std::string& p : spellings(written, k++)) {
                    for (size_t place = 0; place <= edges.size(); ++place) {
                        std::vector<std::string> entries = edges;
                        entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(place), p);
                        std::string text;
                        for (const std::string& e : entries) text += (text.empty() ? "" : sep) + e;
                        must_refuse(text, entries);
                    }
                }
                if (phrase.kind == ListPhraseKind::GoesOn) {
                    // After a joiner, and glued to the last name and to one inside.
                    std::vector<std::string> joined = edges;
                    joined.push_back("and " + std::string(phrase.text));
                    std::string text;
                    for (const std::string& e : joined) text += (text.empty() ? "" : sep) + e;
                    must_refuse(text, joined);
                    if (list_phrase_key(phrase.text).find(' ') == std::string::npos) {
                        for (const std::string& p : spellings(std::string(phrase.text), k++)) {
                            const bool latin = p.find_first_of("abcdefghijklmnopqrstuvwxyz") != std::string::npos ||
                                               p.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") != std::string::npos;
                            // Glued after a digit, or after letters of another
                            // script: "B" and "etc" could be one name.
                            const bool greek = p.find_first_of("\xce\xcf") != std::string::npos;
                            if ((edges[0] == "A->B" && latin) || (edges[0] != "1-2" && edges[0] != "1 2" && greek))
                                continue;
                            std::vector<std::string> glued = edges;
                            glued.back() += p;
                            std::string last;
                            for (const std::string& e : glued) last += (last.empty() ? "" : sep) + e;
                            must_refuse(last, glued);
                            glued = edges;
                            glued.front() += p;
                            std::string inside;
                            for (const std::string& e : glued) inside += (inside.empty() ? "" : sep) + e;
                            must_refuse(inside, glued);
                        }
                    }
                }
            }
    }
    EXPECT_EQ(faults, 0u);
    EXPECT_GT(lists, 40000u);
}

// Every punctuation mark and symbol of Unicode glued to a phrase's last
// word, or between a name and a phrase glued to it: no phrase word becomes
// a vertex.
TEST(EdgeListWritings, NoMarkGluedToAPhraseMakesItAVertex) {
    size_t marks = 0, faults = 0;
    for (char32_t c = 0x21; c <= 0x10FFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        const uint32_t mask = U_GET_GC_MASK(static_cast<UChar32>(c));
        if ((mask & (U_GC_P_MASK | U_GC_S_MASK)) == 0) continue;
        ++marks;
        const std::string m = utf8_char(c);
        const std::string texts[] = {
            "A B, B C, C A, that is" + m, "A B, B C, C A, and etc" + m, "A B, B C, C A, et cetera" + m,
            "1-2, 2-3, 3-1" + m + "\u7b49", "1-2, 2-3, 3-1\u7b49" + m, "1-2, 2-3, 3-1etc" + m,
            m + "the edges, 1-2, 2-3", "1 2, 2 3, 3 1, \u0438 \u0434\u0440." + m};
        for (const std::string& t : texts) {
            const std::string got = read_text(t);
            if (!got.starts_with("!") && ++faults <= 20) ADD_FAILURE() << t << " -> " << got;
            if (c % 5 == 0) {
                const std::string patterned = read_text(through_patterns(t));
                if (!patterned.starts_with("!") && ++faults <= 20) ADD_FAILURE() << t << " -> " << patterned;
            }
        }
    }
    EXPECT_GT(marks, 8000u);
    EXPECT_EQ(faults, 0u);
}

}  // namespace
}  // namespace ze
