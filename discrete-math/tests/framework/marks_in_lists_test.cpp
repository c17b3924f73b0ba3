// The marks around the names of an edge list and the entries of a number
// list: a vertex name is built only of what its grammar allows, any other
// mark is the punctuation of the whole list (quotes around every edge or the
// list, a final "?" or "!") or refused with a message that names it; a list
// gives each mark one meaning; a number given as a vertex is named by its
// value. Each row went wrong before (the value it gave is said above it);
// the guard rows were read right and stay so.
#include <gtest/gtest.h>

#include "framework/question_rows.h"

namespace {

using namespace dm::rows;

TEST(MarksInLists, Requests) {
    expect_requests({
        // Quotes around every edge stayed in the names: six vertices '"A',
        // 'B"', ... Before: 2 colours, not a tree, "A is not a vertex".
        {"chromatic_number", R"({"edges":"\"A-B\", \"B-C\", \"C-A\""})", "SOLVED", "", "chromatic_number=3"},
        {"chromatic_number", R"({"edges":"['1-2', '2-3', '3-1']"})", "SOLVED", "", "chromatic_number=3"},
        {"chromatic_number", R"({"edges":"»A-B, B-C, C-A«"})", "SOLVED", "", "chromatic_number=3"},
        {"chromatic_number", R"({"edges":"A-B, B-C, C-A“"})", "INVALID_INPUT",
         "edges: cannot read the name 'A“': a name does not end with '“' (left double quotation mark); write it as "
         "'A'.",
         ""},
        {"is_tree", R"({"edges":"\"1-2\", \"2-3\", \"3-4\""})", "SOLVED", "", "is_tree=true"},
        {"bfs_order", R"({"edges":"\"A-B\", \"B-C\", \"C-D\"","source":"A"})", "SOLVED", "", ""},
        // A mark closing the list stayed on the last name. Before: 2, true, 0.
        {"chromatic_number", R"({"edges":"A-B, B-C, C-A?"})", "SOLVED", "", "chromatic_number=3"},
        {"bipartite", R"({"edges":"1-2, 2-3, 3-1!"})", "SOLVED", "", "bipartite=false"},
        {"graph_triangles", R"({"edges":"1-2, 2-3, 3-1…"})", "INVALID_INPUT",
         "edges: cannot read the end of the list '3-1…': '…' says the list goes on; write every edge of the graph",
         ""},
        {"chromatic_number", R"({"edges":"A-B, B-C, C-A:"})", "INVALID_INPUT",
         "edges: cannot read the name 'A:': a name does not end with ':' (colon); write it as 'A'.", ""},
        {"chromatic_number", R"({"edges":"¿A-B, B-C, C-A"})", "INVALID_INPUT",
         "edges: cannot read the name '¿A': a name does not start with '¿' (inverted question mark)", ""},
        {"chromatic_number", R"({"edges":"A-B, B-C, C-A※"})", "INVALID_INPUT", "'※' (reference mark)", ""},
        // One list, one meaning of the stop. Before: [2000000, 1], gcd 1.
        {"gcd_lcm", R"({"numbers":"2.000.000; 1.000"})", "SOLVED", "", "gcd=1000"},
        {"gcd_lcm", R"({"numbers":"2.000.000; 2.5"})", "INVALID_INPUT",
         "numbers: cannot read '2.5': '.' separates digit groups in '2.000.000' but is a decimal point in '2.5'", ""},
        // A number as a vertex is named by its value. Before: 2 colours, with
        // the vertex "1.0" beside "1".
        {"chromatic_number", R"({"edges":[[1,2],[2,3],[3,1.0]]})", "SOLVED", "", "chromatic_number=3"},
        {"chromatic_number", R"({"edges":"1-2, 2-3, 3-1.0"})", "INVALID_INPUT",
         "edges: the names '1' and '1.0' write one number; write it one way, as '1'", ""},

        // A sign written with a dash reads as the question reader reads it.
        // Before: "'–5' is not a number".
        {"linear_diophantine", R"({"a":3,"b":5,"c":"–5"})", "SOLVED", "", ""},
        {"gcd_lcm", R"({"numbers":"—12, 18"})", "INVALID_INPUT", "each number must be at least 1", ""},
        // The reason named is the trouble. Before: "a blank inside an entry
        // only separates groups of three digits" for the word, for the stop,
        // and "an apostrophe" for the quotes.
        {"gcd_lcm", R"({"numbers":"12, 18 plus 30"})", "INVALID_INPUT",
         "numbers: cannot read the entry '18 plus 30': it holds the word 'plus'; write the entries with one "
         "separator, as in '18, 30'.",
         ""},
        // "and" or "or" before the last entry joins it, as the documented
        // questions write their lists (issue 107, G).
        {"gcd_lcm", R"({"numbers":"12, 18 and 30"})", "SOLVED", "", "gcd=6 lcm=180"},
        {"inclusion_exclusion", R"({"n":1000,"divisors":"3, 5, or 7"})", "SOLVED", "", ""},
        {"gcd_lcm", R"({"numbers":"84 and 36"})", "SOLVED", "", "gcd=12"},
        {"gcd_lcm", R"({"numbers":"12 and 18 and 30"})", "INVALID_INPUT", "'and' is not a number", ""},
        {"linear_diophantine", R"({"a":3,"b":5,"c":"1 000 003."})", "INVALID_INPUT",
         "c: cannot read '1 000 003.': a full stop ends it; write it as '1000003'", ""},
        {"gcd_lcm", R"({"numbers":"['12', '18', '30']"})", "INVALID_INPUT",
         "a quotation mark; write the numbers without quotation marks", ""},

        // A message quotes the edge as typed, with the list's own marks that
        // were taken off before the edge was read. Before: 'C', 'C', 'A-B C',
        // 'C<-A', 'A-B\u3001B-C'.
        {"chromatic_number", R"({"edges":"“A-B”, “B-C”, “C-A”, “C”"})", "INVALID_INPUT",
         "edges: cannot read the edge '“C”'; write", ""},
        {"chromatic_number", R"({"edges":"A-B, B-C, C-A, C?"})", "INVALID_INPUT", "edges: cannot read the edge 'C?'",
         ""},
        {"chromatic_number", R"({"edges":"\"A-B C\", \"B-C\", \"C-A\""})", "INVALID_INPUT",
         "edges: '\"A-B C\"' reads as one edge between 'A-B' and 'C'", ""},
        {"chromatic_number", R"({"edges":"“A-B, B-C, C<-A”"})", "INVALID_INPUT",
         "edges: cannot read the edge 'C<-A”'; write 'A-C'", ""},
        {"chromatic_number", R"({"edges":"“A-B、B-C”"})", "INVALID_INPUT",
         "edges: cannot read the edge '“A-B\\u3001B-C”': it holds '\\u3001' (ideographic comma)", ""},
        // A sign is set apart from its number only by a blank that may stand
        // inside a number. Before: the field read -465508, the list -1.
        {"linear_diophantine", R"({"a":3,"b":5,"c":"−\t465508"})", "INVALID_INPUT",
         "c: cannot read '−\\u0009465508': a tab parts the sign '−' from its number; write the sign next to its "
         "digits, as in '−465508'",
         ""},
        {"linear_diophantine", R"({"a":3,"b":5,"c":"−\n465508"})", "INVALID_INPUT", "a line break parts the sign", ""},
        {"gcd_lcm", R"({"numbers":"−\t1, 4"})", "INVALID_INPUT",
         "numbers: cannot read the entry '−\\u00091': a tab parts the sign '−' from its number", ""},
        {"linear_diophantine", R"({"a":3,"b":5,"c":"− 465 508"})", "SOLVED", "", "y0=-93104"},
        // A blank that joins no digit groups inside an entry beside semicolons
        // is refused whatever the digits. Before: six numbers, and for the
        // second list a refusal that its blanks are read two ways.
        {"gcd_lcm", R"({"numbers":"30; 2; 18; 489　877　716"})", "INVALID_INPUT",
         "numbers: cannot read the entry '489\\u3000877\\u3000716': it holds an ideographic space between digits, "
         "which joins no digit groups; write one number as '489877716', or the entries with ';' between them, as in "
         "'489; 877; 716'",
         ""},
        {"gcd_lcm", R"({"numbers":"1　234; 56　789; 1　001　001"})", "INVALID_INPUT",
         "numbers: cannot read the entry '1\\u3000234': it holds an ideographic space between digits", ""},

        // Guard rows: read as before.
        {"gcd_lcm", R"({"numbers":"30; 2; 18; 489 877 716"})", "SOLVED", "", "gcd=2 lcm=7348165740"},
        {"chromatic_number", R"({"edges":"[1-2, 2-3, 3-1.]"})", "SOLVED", "", "chromatic_number=3"},
        {"chromatic_number", R"({"edges":"A'-B, B-C, C-A'"})", "SOLVED", "", "chromatic_number=3"},
        {"chromatic_number", R"x({"edges":"v(1)-v(2), v(2)-v(3), v(3)-v(1)"})x", "SOLVED", "", "chromatic_number=3"},
        {"gcd_lcm", R"({"numbers":"12, 18, 30"})", "SOLVED", "", "gcd=6 lcm=180"},
        {"gcd_lcm", R"({"numbers":"1 000, 2 500"})", "SOLVED", "", "gcd=500 lcm=5000"},
        {"chromatic_number", R"({"edges":"١-٢, ٢-٣, ٣-١"})", "SOLVED", "", "chromatic_number=3"},
    });
}

}  // namespace

namespace {

TEST(MarksInLists, Questions) {
    // The question reader's edge and list slots read through the same
    // grammar: a mark the list cannot read is named, the list withheld.
    const char* const needs_edges = R"({})";
    const char* const needs_numbers = R"({})";
    expect_questions({
        {"What is the chromatic number of the graph with edges A-B, B-C, C-A:", "chromatic_number", needs_edges,
         "NEEDS_INPUT", "edges: cannot read the name 'A:': a name does not end with ':' (colon); write it as 'A'"},
        {"What is the chromatic number of the graph with edges A-B, B-C, C-A※?", "chromatic_number", needs_edges,
         "NEEDS_INPUT", "edges: cannot read the name 'A※': a name does not end with '※' (reference mark)"},
        // Withheld with the field's own message.
        {"Count the triangles in the graph with edges 1-2, 2-3, 3-1…", "graph_triangles", needs_edges, "NEEDS_INPUT",
         "edges: cannot read the end of the list '3-1…': '…' says the list goes on"},
        // Quotes around each edge: the form opens with the list as typed
        // (the lists issue, rule G).
        {"What is the chromatic number of the graph with edges \"A-B\", \"B-C\", \"C-A\"?", "chromatic_number",
         R"({"edges":"\"A-B\", \"B-C\", \"C-A\""})", "NEEDS_INPUT", ""},
        // A sign across a tab, as the form refuses it. Before: [-1, 2].
        // The field reads the characters typed, and says so of them.
        {"Find the gcd of −\t1\t2", "gcd_lcm", needs_numbers, "NEEDS_INPUT",
         "numbers: cannot read '−\\u00091': a tab parts the sign '−' from its number; write the sign next to its "
         "digits, as in '−1'"},
        {"Find the gcd of −\t1 and 2", "gcd_lcm", needs_numbers, "NEEDS_INPUT", "a tab parts the sign"},
        // Guard rows: read as before.
        {"Find the gcd of − 1 and 2", "gcd_lcm", R"({"numbers":[-1,2]})", "INVALID_INPUT", ""},
        {"What is the chromatic number of the graph with edges \u0661-\u0662, \u0662-\u0663, \u0663-\u0661?",
         "chromatic_number", "{\"edges\":[[\"\u0661\",\"\u0662\"],[\"\u0662\",\"\u0663\"],[\"\u0663\",\"\u0661\"]]}",
         "SOLVED", ""},
        {"Find the gcd of 12, 18 and 30.", "gcd_lcm", R"({"numbers":[12,18,30]})", "SOLVED", ""},
    });
}

}  // namespace
