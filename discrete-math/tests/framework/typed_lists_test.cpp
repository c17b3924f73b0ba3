// Typed lists and edges (issue 107): two entries name one vertex exactly
// when they are written alike; two names of one list that a student cannot
// tell apart are refused, naming both; a number keeps its exact value; an
// edge list holds only edges; a list gives "." and a sign one reading; a
// refusal advises the value meant.
//
//   Reproducers   each request and question of the issue, which gave a wrong
//                 answer or a false message before, with what it gets now,
//                 and guard rows that were read and stay read; a question
//                 whose list the reader withholds, though it writes it
//                 whole, opens the form with the list as typed.
//   Differential  one seeded set of list and edge writings, each typed into
//                 the form's field and into a documented question: every
//                 writing the reader answers, the form reads to the same
//                 value; every writing the form refuses for two readings,
//                 the reader refuses too.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "fixture_cases.h"
#include "framework/question_rows.h"
#include "solver/coerce.h"

namespace {

using namespace dm::rows;

// A JSON number of `digits` digits: "1" then zeros, and the same plus one.
std::string power_of_ten(size_t zeros) { return "1" + std::string(zeros, '0'); }

TEST(TypedLists, Reproducers) {
    const std::string e99 = power_of_ten(99);
    const std::string e99_plus_1 = power_of_ten(98) + "1";
    const std::string big60 = "1" + std::string(58, '0') + "1", big60b = "1" + std::string(58, '0') + "2";
    const std::string path = R"({"edges":[[)" + e99 + R"(, 1], [1, 2], [2, )" + e99_plus_1 + "]]}";
    const std::string path60 = R"({"edges":[[)" + big60 + R"(, 1], [1, 2], [2, )" + big60b + "]]}";
    expect_requests({
        // 1. A letter of another script that looks like one of the list.
        // Before: a tree, chromatic number 2.
        {"is_tree", R"({"edges":"A-B, B-C, C-Α, C-D"})", "INVALID_INPUT",
         "edges: the names 'A' and 'Α' look alike (one holds 'Α' (greek capital letter alpha))", ""},
        {"chromatic_number", R"({"edges":"A-B, B-C, C-Α, C-D"})", "INVALID_INPUT", "the names 'A' and 'Α' look alike",
         ""},
        {"is_tree", R"({"edges":"A-B, B-C, C-А, C-D"})", "INVALID_INPUT", "the names 'A' and 'А' look alike", ""},
        {"is_tree", R"({"edges":"A-B, B-C, C-Ａ, C-D"})", "INVALID_INPUT", "look alike", ""},
        {"is_tree", R"({"edges":"A-B, B-C, C-𝐀, C-D"})", "INVALID_INPUT", "look alike", ""},
        {"is_tree", R"({"edges":"fi-B, B-C, C-ﬁ, C-D"})", "INVALID_INPUT", "the names 'fi' and 'ﬁ' look alike", ""},
        {"is_tree", R"({"edges":"A'-B, B-C, C-A′, C-D"})", "INVALID_INPUT", "the names \"A'\" and 'A′' look alike", ""},
        {"is_tree", R"({"edges":[["A","B"],["B","C"],["C","Α"],["C","D"]]})", "INVALID_INPUT", "look alike", ""},
        // 2. One number written two ways. Before: a tree; chromatic number 2.
        {"is_tree", R"({"edges":"1-2, 2-3, 3-001, 3-4"})", "INVALID_INPUT",
         "edges: the names '1' and '001' write one number; write it one way, as '1'", ""},
        {"chromatic_number", R"({"edges":"1e3-2, 2-3, 3-1000, 3-4"})", "INVALID_INPUT",
         "the names '1e3' and '1000' write one number; write it one way, as '1000'", ""},
        {"is_tree", R"({"edges":"1-2, 2-3, 3-1.0, 3-4"})", "INVALID_INPUT", "write one number", ""},
        {"is_tree", R"({"edges":"1-2, 2-3, 3-+1, 3-4"})", "INVALID_INPUT", "write one number", ""},
        {"is_tree", R"({"edges":[[1, "2"], ["2", "3"], ["3", "01"], ["3", "4"]]})", "INVALID_INPUT",
         "write one number", ""},
        // 3. A JSON number is named by the exact value its text writes.
        // Before: 1 triangle; a vertex named "9007199254740992.0".
        {"graph_triangles", path.c_str(), "SOLVED", "", "triangles=0"},
        {"graph_triangles", path60.c_str(), "SOLVED", "", "triangles=0"},
        {"graph_triangles", R"({"edges":[[10000000000000001.0, 1], [1, 2], [2, 1e16]]})", "SOLVED", "",
         "triangles=0"},
        {"graph_triangles", R"({"edges":[[1e16, 1], [1, 2], [2, 10000000000000000]]})", "SOLVED", "", "triangles=1"},
        {"graph_degrees", R"({"edges":[[9007199254740993.0, 1]]})", "SOLVED", "", "9007199254740993"},
        {"graph_degrees", R"({"edges":[[9007199254740993.0, 1]]})", "SOLVED", "", "!9007199254740992"},
        // 4. An invisible character is the name's. Before: 3 vertices; one
        // component.
        {"graph_degrees", R"({"edges":"क्ष-A, क्\u200dष-B"})", "INVALID_INPUT",
         R"(edges: the names '\u0915\u094d\u0937' and '\u0915\u094d\u200d\u0937' differ only in '\u200d' (zero )"
         "width joiner), which draws nothing",
         ""},
        {"connected_components", R"({"edges":"می‌خواهم-A, میخواهم-B"})", "INVALID_INPUT",
         "differ only in '\\u200c' (zero width non-joiner)", ""},
        {"connected_components", R"({"edges":"ᠠ\u180bᠠ-A, ᠠᠠ-B"})", "INVALID_INPUT", "which draws nothing", ""},
        {"chromatic_number", R"({"edges":"AB-B, B-C, C-A\u2063B, C-D"})", "INVALID_INPUT", "which draws nothing", ""},
        // 5. A stop on one name of a list that writes it without. Before:
        // chromatic number 2 with colouring {x, x., y, z}; a tree.
        {"chromatic_number", R"({"edges":"x.-y, y-z, z-x"})", "INVALID_INPUT",
         "edges: the names 'x.' and 'x' differ only in a final full stop", ""},
        {"is_tree", R"({"edges":"P-Q, Q-R, R.-P, R-S"})", "INVALID_INPUT", "differ only in a final full stop", ""},
        // 6. Words after an edge list. Before: 2 components, one {et, cetera}.
        {"connected_components", R"({"edges":"1-2, 2-3, 3-1, 3-4, et cetera"})", "INVALID_INPUT",
         "edges: 'et cetera' is not an edge: an edge list holds only edges, and these words stand after the last one", ""},
        {"connected_components", R"({"edges":"1-2, 2-3, 3-1, 3-4, and more"})", "INVALID_INPUT", "'and more'", ""},
        {"connected_components", R"({"edges":"1-2, 2-3, 3-1, 3-4, or more"})", "INVALID_INPUT", "'or more'", ""},
        {"connected_components", R"({"edges":"1-2, 2-3, 3-1, 3-4, so on"})", "INVALID_INPUT", "'so on'", ""},
        {"connected_components", R"({"edges":"1-2, 2-3, 3-1, 3-4, et al."})", "INVALID_INPUT", "stand after the last one",
         ""},
        {"connected_components", R"({"edges":"1-2, 2-3, 3-1, 3-4, plus more"})", "INVALID_INPUT", "'plus more'", ""},
        {"connected_components", R"({"edges":"1-2, 2-3, 3-1, 3-4, etc etc"})", "INVALID_INPUT", "'etc etc'", ""},
        // 7. "." in a list of numbers. Before: gcd 500; 5; 6; 6 read from 18.
        {"gcd_lcm", R"({"numbers":"1.000.000; 0.500"})", "INVALID_INPUT",
         "'.' separates digit groups in '1.000.000' but is a decimal point in '0.500'", ""},
        {"gcd_lcm", R"({"numbers":"1.000.000; 0.005"})", "INVALID_INPUT", "is a decimal point in '0.005'", ""},
        {"gcd_lcm", R"({"numbers":"12.000; 18.000; 30.000"})", "INVALID_INPUT",
         "numbers: cannot read '12.000': it could be 12 or 12000; write which, as '12' or '12000'", ""},
        {"gcd_lcm", R"({"numbers":"12,000; 18.000; 30 000"})", "INVALID_INPUT", "it could be 18 or 18000", ""},
        // 8. A sign read two ways in one list. Before: 2 and -2 two vertices.
        {"graph_degrees", R"({"edges":"1 -2, -2 3, 3 1, 3 4"})", "INVALID_INPUT",
         "edges: cannot read the edge '1 -2': it may be the edge 1-2 or an edge from 1 to -2", ""},

        // A negative vertex written with the minus sign in the blank form.
        // Before: "cannot read the edge '2 \u22123'".
        {"is_tree", R"({"edges":"1 2, 2 \u22123"})", "SOLVED", "", "is_tree=true"},

        // 9. A refusal advises the value meant, never another vertex or
        // number. Before: "write it as '2'"; "write it as '5'"; "write it as
        // 'A'"; "write 'A-B' or 'A B'".
        {"topological_sort", R"({"edges":"1->\u20142, \u20142->3"})", "INVALID_INPUT",
         "edges: cannot read the name '\u20142': a name does not start with '\u2014' (em dash); write it as "
         "'\u22122' (a negative vertex takes the minus sign '\u2212')",
         ""},
        {"is_tree", R"({"edges":".5-2, 2-3, 3-.5, 3-4"})", "INVALID_INPUT",
         "edges: cannot read the name '.5': a name does not start with '.' (full stop); write it as '0.5'", ""},
        {"is_tree", R"({"edges":"A\u2033-B, B-C"})", "INVALID_INPUT",
         "a name does not end with '\u2033' (double prime); write it as \"A''\"", ""},
        {"is_tree", R"({"edges":"-1-2, 2-3, 3--1, 3-4"})", "INVALID_INPUT",
         "edges: cannot read the edge '-1-2'; write '\u22121-2': a negative vertex takes the minus sign '\u2212'", ""},
        {"is_tree", R"({"edges":"\u22121-2, 2-3, 3-\u22121, 3-4"})", "SOLVED", "", "is_tree=false"},
        // 10. False reasons. Before: "-2 is not a vertex of the graph";
        // "'\u0661\u0662' is not a number."; "'\u27e812' is not a number."
        {"bfs_order", R"({"edges":"1-\u22122, \u22122-3","source":"-2"})", "INVALID_INPUT",
         "-2 is not a vertex of the graph: the edges write this number as '\u22122'; write it so", ""},
        {"bfs_order", R"({"edges":"A-B, B-C","source":"\u0391"})", "INVALID_INPUT",
         "the edges hold 'A', which looks alike; write it as the edges do", ""},
        {"gcd_lcm", R"({"numbers":"\u0661\u0662, \u0661\u0668, \u0663\u0660"})", "INVALID_INPUT",
         "numbers: cannot read the entry '\u0661\u0662': its digit '\u0661' (arabic-indic digit one) is of another "
         "script; write the digits as 0\u20139, as in '12, 18, 30'",
         ""},
        {"gcd_lcm", R"({"numbers":"\u27e812, 18, 30\u27e9"})", "INVALID_INPUT",
         "numbers: cannot read '\u27e812, 18, 30\u27e9': '\u27e8' (mathematical left angle bracket) does not "
         "enclose a list; use ( ) or [ ], as in '[12, 18, 30]'",
         ""},
        {"gcd_lcm", R"({"numbers":"<12, 18, 30>"})", "INVALID_INPUT", "use ( ) or [ ], as in '[12, 18, 30]'", ""},

        // Issue 106, the form's side. C: an entry is never empty. Before: the
        // tree of [4, 4]; 2,520; 1; 3 spanning trees.
        {"prufer_decode", R"({"sequence":", , 4, 4"})", "INVALID_INPUT",
         "sequence: the list starts with ',', with no entry before it; write every entry, with one "
         "separator between two entries.",
         ""},
        {"multinomial", R"({"counts":"2, 3, , 5"})", "INVALID_INPUT",
         "counts: no entry stands between ',' and ',' after '3'", ""},
        {"multinomial", R"({"total":10,"counts":",,10"})", "INVALID_INPUT", "the list starts with ','", ""},
        {"gcd_lcm", R"({"numbers":"84, , 36"})", "INVALID_INPUT", "no entry stands between ',' and ','", ""},
        {"gcd_lcm", R"({"numbers":"84;; 36"})", "INVALID_INPUT", "no entry stands between ';' and ';'", ""},
        {"spanning_tree_count", R"({"edges":"1-2, 2-3, 3-1;;"})", "INVALID_INPUT",
         "edges: no edge stands between ';' and ';' after '3-1'", ""},
        {"bipartite", R"({"edges":", 1-2, 2-3"})", "INVALID_INPUT",
         "edges: the list starts with ',', with no edge before it", ""},
        // 106 fault 4: ". . ." says the list goes on. Before: girth 4.
        {"girth", R"({"edges":"A-B, B-C, C-D, D-A, . . ."})", "INVALID_INPUT", "'. . .' says the list goes on", ""},
        // B: a blank that joins no digit groups, between digits that groups
        // of three could be, makes one number or several. Before: [79, 676].
        {"inclusion_exclusion", R"({"n":100,"divisors":"79\u2007676"})", "INVALID_INPUT",
         "divisors: cannot tell whether '79\u2007676' is one number or several: it holds a figure space between "
         "digits, which joins no digit groups; write one number as '79676', or the entries with ',' between them, as "
         "in '79, 676'",
         ""},
        {"inclusion_exclusion", R"({"n":100,"divisors":"79\u3000676"})", "INVALID_INPUT", "one number or several", ""},
        {"inclusion_exclusion", R"({"n":100,"divisors":"3, 79\u2002676"})", "INVALID_INPUT",
         "which joins no digit groups", ""},

        // Guard rows: read as before.
        {"is_tree", R"({"edges":"A-B, B-C, C-A, C-D"})", "SOLVED", "", "is_tree=false"},
        {"is_tree", R"x({"edges":"v(1)-v(2), v(2)-v(3)"})x", "SOLVED", "", "is_tree=true"},
        {"chromatic_number", R"({"edges":"A'-B, B-C, C-A'"})", "SOLVED", "", "chromatic_number=3"},
        {"chromatic_number", R"({"edges":"St.-A, A-B, B-St."})", "SOLVED", "", "chromatic_number=3"},
        {"graph_triangles", R"({"edges":[[1, 2], [2, 3], [3, 1]]})", "SOLVED", "", "triangles=1"},
        {"graph_triangles", R"({"edges":[[1.0, 2], [2, 3.0], [3, 1]]})", "SOLVED", "", "triangles=1"},
        {"graph_triangles", R"({"edges":"1-2, 2-3, 3-1"})", "SOLVED", "", "triangles=1"},
        {"gcd_lcm", R"({"numbers":"12, 18, 30"})", "SOLVED", "", "gcd=6 lcm=180"},
        {"gcd_lcm", R"({"numbers":"2.000.000; 1.000"})", "SOLVED", "", "gcd=1000"},
        {"gcd_lcm", R"({"numbers":"1 000, 2 500"})", "SOLVED", "", "gcd=500"},
        {"gcd_lcm", R"({"numbers":"2.5; 18.000"})", "INVALID_INPUT", "!could be", ""},
        {"is_tree", R"({"edges":"क्ष-A, क्ष-B"})", "SOLVED", "", "is_tree=true"},
        {"is_tree", R"({"edges":"क्\u200dष-A, क्\u200dष-B"})", "SOLVED", "", "is_tree=true"},
        {"is_tree", R"({"edges":"A -B, B-C"})", "SOLVED", "", "is_tree=true"},
        {"prufer_decode", R"({"sequence":"4, 4"})", "SOLVED", "", ""},
        {"gcd_lcm", R"({"numbers":"84, 36"})", "SOLVED", "", "gcd=12"},
        {"gcd_lcm", R"({"numbers":"12\t18\t30"})", "SOLVED", "", "gcd=6"},
        {"gcd_lcm", R"({"numbers":"12\u300018\u300030"})", "SOLVED", "", "gcd=6"},
        {"gcd_lcm", R"({"numbers":"1\u00a0000, 2\u00a0500"})", "SOLVED", "", "gcd=500"},
        {"girth", R"({"edges":"A-B, B-C, C-D, D-A"})", "SOLVED", "", "girth=4"},

        // 11. What the field does with the writings of the questions below:
        // quotes around each edge and primes are read, a Python list of
        // pairs is refused.
        {"bipartite", R"({"edges":"'A-B', 'B-C', 'C-A'"})", "SOLVED", "", "is_bipartite=false"},
        {"bipartite", R"({"edges":"A'-B, B-C, C-A'"})", "SOLVED", "", "is_bipartite=false"},
        {"bipartite", R"({"edges":"A′-B, B-C, C-A′"})", "SOLVED", "", "is_bipartite=false"},
        {"bipartite", R"({"edges":"[('A','B'), ('B','C'), ('C','A')]"})", "INVALID_INPUT",
         "edges: cannot read the edge \"('A','B')\"", ""},
    });
    // 11. A list that the reader withholds though the question writes it
    // whole, in quotes, in brackets, or as the field reads it, opens the form
    // with the list as typed, and the message does not say it is missing.
    // Before: inputs {} and "it needs: edges".
    expect_questions({
        {"Is the graph with edges 'A-B', 'B-C', 'C-A' bipartite?", "bipartite", R"({"edges":"'A-B', 'B-C', 'C-A'"})",
         "NEEDS_INPUT", "(edges: ''A-B', 'B-C', 'C-A'' holds '''"},
        {"Is the graph with edges [('A','B'), ('B','C'), ('C','A')] bipartite?", "bipartite",
         R"({"edges":"[('A','B'), ('B','C'), ('C','A')]"})", "NEEDS_INPUT",
         "(edges: cannot read the edge \"('A','B')\""},
        {"Is the graph with edges A'-B, B-C, C-A' bipartite?", "bipartite", R"({"edges":"A'-B, B-C, C-A'"})",
         "NEEDS_INPUT", "(edges: the vertex 'A'' holds '''"},
        {"Is the graph with edges A′-B, B-C, C-A′ bipartite?", "bipartite",
         R"({"edges":"A′-B, B-C, C-A′"})", "NEEDS_INPUT", "!it needs"},
        // Typed with curly quotes: the field opens with them.
        {"Is the graph with edges ‘A-B’, ‘B-C’, ‘C-A’ bipartite?", "bipartite",
         R"({"edges":"‘A-B’, ‘B-C’, ‘C-A’"})", "NEEDS_INPUT", "!it needs"},
        // A list of numbers withheld fills nothing (rules B, C and E of the
        // lists: a list withheld for two readings or a mark fills nothing).
        {"What is the gcd of '12', '18', '30'?", "gcd_lcm", "{}", "NEEDS_INPUT", "it needs: numbers"},
        // Where the list may end elsewhere, or the field refuses a list in
        // no brackets or quotes, the form opens without it.
        {"Is the graph with edges A-B, B-C, C-A, many thanks bipartite?", "bipartite", "{}", "NEEDS_INPUT",
         "it needs: edges"},
        {"Is the graph with edges (A,B), (B,C), (C,A) bipartite?", "bipartite", "{}", "NEEDS_INPUT",
         "it needs: edges"},
        {"Is the graph with edges A-B, B-C, . . . bipartite?", "bipartite", "{}", "NEEDS_INPUT", "goes on"},
    });
}

TEST(TypedLists, ReaderReproducers) {
    expect_questions({
        {"Is the graph with edges A-B, B-C, C-Α, C-D a tree?", "is_tree", "{}", "NEEDS_INPUT", "look alike"},
        {"Is the graph with edges 01-2, 2-3, 3-1, 3-4 a tree?", "is_tree", "{}", "NEEDS_INPUT", "write one number"},
    });
}

// ---------------------------------------------------------------------------
// Differential

// A refusal that says the text has two readings (or names that cannot be
// told apart): the reader must not answer such a writing.
bool two_readings(const std::string& message) {
    for (const char* piece : {"could be", "may be", "cannot tell whether", "one number or", "look alike",
                              "write one number", "differ only in", "in one place and entries in another",
                              "is a decimal point in", "mixes separators"})
        if (message.find(piece) != std::string::npos) return true;
    return false;
}

template <size_t N>
const char* pick(dm::SplitMix64& rng, const std::array<const char*, N>& pool) {
    return pool[rng.next() % N];
}

// A list of numbers as students type one: entries written plainly, in
// digit groups of every mark, with a sign, a stop or a blank of another
// kind; separators, joiners, brackets, empty entries.
std::string list_writing(dm::SplitMix64& rng) {
    static constexpr std::array<const char*, 30> kEntries = {
        "12",       "18",        "30",           "84",          "36",       "7",          "1,000",  "1 000",
        "1.000",    "2.000.000", "12.000",       "0.500",       "2.5",      "1\u00a0000", "10 000", "1\u2009500",
        "-3",       "\u22123",   "+4",           "79\u2007676", "3\u30006", "1,000,000",  "006",    "1e3",
        "\u0661\u0662", "12,5",   "1'000",        "2 520",       "250",      "5"};
    static constexpr std::array<const char*, 12> kSeparators = {", ", ", ", ", ", ",", "; ", ";", " ", "\n",
                                                                ", , ", ",, ", " , ", ",\t"};
    // Half the writings are plain ones, which the reader answers.
    static constexpr std::array<const char*, 8> kPlain = {"12", "18", "30", "84", "36", "7", "250", "1 000"};
    const bool plain = rng.next() % 2 == 0;
    const size_t n = 2 + rng.next() % 3;
    std::string out;
    for (size_t k = 0; k < n; ++k) {
        if (k > 0) out += k + 1 == n && rng.next() % 4 == 0 ? " and " : plain ? ", " : pick(rng, kSeparators);
        out += plain ? pick(rng, kPlain) : pick(rng, kEntries);
    }
    if (plain) return out;
    switch (rng.next() % 8) {
        case 0: return "[" + out + "]";
        case 1: return "(" + out + ")";
        case 2: return ", " + out;
        case 3: return out + ",";
        case 4: return "\u27e8" + out + "\u27e9";
        default: return out;
    }
}

// An edge list as students type one: names of letters and numbers, their
// look-alikes, numbers written two ways, stops, primes, what draws nothing;
// dashes and blanks between names; words or marks after the last edge.
std::string edge_writing(dm::SplitMix64& rng) {
    static constexpr std::array<const char*, 32> kNames = {
        "A",  "B",  "C",       "D",        "E",        "\u0391",   "\u0410", "\uff21", "1",      "2",        "3",
        "4",  "01", "1.0",     "1e0",      "\u22121",  "+1",       "A.",     "B.",     "St.",    "A'",       "A\u2032",
        "fi", "\ufb01", "A\u200d", "A\u2063", "v(1)",    "x1",      "xl",     "0",      "O",      "\u0915\u094d\u0937"};
    static constexpr std::array<const char*, 6> kMarks = {"-", "-", "-", " - ", " ", " -"};
    static constexpr std::array<const char*, 10> kTails = {"",          "",         "",      "",          "",
                                                           ", et cetera", ", and more", ", . . .", ", etc etc", ";"};
    // Half the writings are plain ones, a path over distinct names, which
    // the reader answers.
    static constexpr std::array<const char*, 6> kPlain = {"A", "B", "C", "D", "E", "F"};
    static constexpr std::array<const char*, 6> kNumbers = {"1", "2", "3", "4", "5", "6"};
    const size_t n = 2 + rng.next() % 4;
    std::string out;
    if (rng.next() % 2 == 0) {
        const bool numbers = rng.next() % 2 == 0;
        const size_t shift = rng.next() % 6;
        for (size_t k = 0; k < n; ++k)
            out += std::string(k > 0 ? ", " : "") + (numbers ? kNumbers : kPlain)[(k + shift) % 6] + "-" +
                   (numbers ? kNumbers : kPlain)[(k + shift + 1) % 6];
        return out;
    }
    for (size_t k = 0; k < n; ++k) {
        if (k > 0) out += rng.next() % 10 == 0 ? ",, " : ", ";
        out += std::string(pick(rng, kNames)) + pick(rng, kMarks) + pick(rng, kNames);
    }
    return out + pick(rng, kTails);
}

// An edge list dressed as students copy one from a program or a page:
// quotes around every edge or around the whole list, a Python list of
// texts or of pairs, names with primes; or left as it is.
std::string dressed_edges(dm::SplitMix64& rng, const std::string& plain) {
    static constexpr std::array<const char*, 10> kNames = {"A", "B", "C", "D", "1", "2", "3", "A'", "A\u2032", "B''"};
    static constexpr std::array<const char*, 4> kQuotes = {"'", "\"", "\u2018", "\u201c"};
    const size_t n = 2 + rng.next() % 3;
    std::vector<std::pair<std::string, std::string>> edges;
    for (size_t k = 0; k < n; ++k) edges.emplace_back(pick(rng, kNames), pick(rng, kNames));
    const std::string q = pick(rng, kQuotes);
    const std::string close = q == "\u2018" ? "\u2019" : q == "\u201c" ? "\u201d" : q;
    std::string out;
    switch (rng.next() % 6) {
    case 0:  // 'A-B', 'B-C'
        for (const auto& [u, v] : edges) out += (out.empty() ? "" : ", ") + q + u + "-" + v + close;
        return out;
    case 1:  // 'A-B, B-C'
        for (const auto& [u, v] : edges) out += (out.empty() ? "" : ", ") + u + "-" + v;
        return q + out + close;
    case 2:  // ['A-B', 'B-C']
        for (const auto& [u, v] : edges) out += (out.empty() ? "" : ", ") + q + u + "-" + v + close;
        return "[" + out + "]";
    case 3:  // [('A','B'), ('B','C')]
        for (const auto& [u, v] : edges)
            out += (out.empty() ? "(" : ", (") + q + u + close + (rng.next() % 2 == 0 ? "," : ", ") + q + v + close + ")";
        return "[" + out + "]";
    case 4:  // A'-B, B-C
        for (const auto& [u, v] : edges) out += (out.empty() ? "" : ", ") + u + "-" + v;
        return out;
    default: return plain;
    }
}

// The JSON string of a text, as a request writes it.
std::string json_text(const std::string& text) { return ze::json::write(ze::json::Value::string(text)); }

TEST(TypedLists, FormAndReaderReadOneSeededSetOfWritingsAlike) {
    dm::SplitMix64 rng{107}, dress{11};
    size_t answered = 0, two_way = 0, reader_refused = 0, filled = 0;
    for (int round = 0; round < 1500; ++round) {
        for (const bool edges : {false, true}) {
            std::string w = edges ? edge_writing(rng) : list_writing(rng);
            if (edges && round % 3 == 0) w = dressed_edges(dress, w);
            const std::string key = edges ? "is_tree" : "gcd_lcm";
            const std::string input = edges ? "edges" : "numbers";
            const ze::Outcome form = dm::solve_json(key, "{\"" + input + "\":" + json_text(w) + "}");
            const std::string question =
                edges ? "Is the graph with edges " + w + " a tree?" : "Find the LCM of " + w + ".";
            const Value read = ze::ask(dm::get_model(), question);
            const std::string context = question + " -> " + ze::json::write(read) + " | form: " + form.outcome + " " +
                                        form.message + " " + dm::values_text(form);
            const Value* outcome = read.find("outcome");
            const bool reader_answers = outcome != nullptr && outcome->as_string() == "SOLVED";
            if (form.outcome == "INVALID_INPUT" && two_readings(form.message)) {
                ++two_way;
                EXPECT_FALSE(reader_answers) << context;
            }
            if (!reader_answers) {
                ++reader_refused;
                // A withheld list opens the form with nothing in its field
                // or with the writing as typed, never another text; a
                // writing the form reads in quotes or brackets is always
                // given so.
                if (outcome == nullptr || outcome->as_string() != "NEEDS_INPUT") continue;
                const Value* inputs = read.find("inputs");
                const Value* typed = inputs != nullptr ? inputs->find(input) : nullptr;
                if (typed != nullptr) {
                    ++filled;
                    EXPECT_TRUE(typed->is_string() && typed->as_string() == w) << context;
                }
                const bool whole = w.starts_with("[") || w.starts_with("'") || w.starts_with("\"") ||
                                   w.starts_with("\u2018") || w.starts_with("\u201c");
                if (edges && whole && form.outcome == "SOLVED") {
                    EXPECT_TRUE(typed != nullptr) << context;
                }
                continue;
            }
            // An empty entry in a question's list ("36, , 1 000") is the
            // reader's to withhold, under its own rule C of issue 106 and its
            // own tests; here only the writings the form reads or refuses
            // for what its entries hold are compared.
            if (form.message.find("no entry stands between") != std::string::npos ||
                form.message.find("with no entry before it") != std::string::npos ||
                form.message.find("with no entry after it") != std::string::npos ||
                form.message.find("with no edge") != std::string::npos ||
                form.message.find("no edge stands between") != std::string::npos)
                continue;
            ++answered;
            // The reader's value, typed into the form as a JSON list, gives
            // what the form read from the writing.
            const Value* capability = read.find("capability");
            EXPECT_TRUE(capability != nullptr && capability->is_string() && capability->as_string() == key) << context;
            const Value* inputs = read.find("inputs");
            ASSERT_TRUE(inputs != nullptr && inputs->find(input) != nullptr) << context;
            EXPECT_EQ(form.outcome, "SOLVED") << context;
            ze::InputSpec spec;
            spec.symbol = input;
            spec.type = edges ? "edges" : "vector";
            const ze::CoerceAnswer by_form = ze::coerce_input(spec, ze::InputValue::text(w));
            const ze::CoerceAnswer by_reader = ze::coerce_input(spec, ze::input_value_from_json(*inputs->find(input)));
            ASSERT_TRUE(by_form.value && by_reader.value) << context;
            EXPECT_TRUE(*by_form.value == *by_reader.value) << context;
        }
    }
    std::printf("  %zu writings answered by the reader, %zu refused by it (%zu opening the form filled); %zu refused "
                "by the form for two readings\n",
                answered, reader_refused, filled, two_way);
    EXPECT_GT(answered, 300u);
    EXPECT_GT(two_way, 100u);
    EXPECT_GT(filled, 100u);
}

}  // namespace
