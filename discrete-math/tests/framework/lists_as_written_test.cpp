// Lists and edges are read as written: every list input cuts its entries
// at the one separator the list uses, reads digit groups inside an entry
// as a number field does, and refuses any other list with what to write; a
// refusal of an edge advises edges that read as the graph meant. Guard
// rows hold readings that were right and must stay so.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "figures/worked_examples.h"
#include "framework/question_rows.h"
#include "solver/coerce.h"

namespace {

using namespace dm::rows;

TEST(ListsAsWritten, Requests) {
    expect_requests({
        // The same numbers with another separator than the comma were split
        // at their blanks and commas. Before: gcd 1 and lcm 7800; gcd 1 and
        // lcm 500; x = 0 mod 30; x = 9 mod 63; a sequence that is graphical.
        {"gcd_lcm", R"({"numbers":"2 520; 3 150"})", "SOLVED", "", "gcd=630 lcm=12600"},
        {"gcd_lcm", R"({"numbers":"1,500; 2,500"})", "SOLVED", "", "gcd=500 lcm=7500"},
        {"gcd_lcm", R"({"numbers":"2 520\n3 150"})", "SOLVED", "", "gcd=630 lcm=12600"},
        {"gcd_lcm", R"({"numbers":"2 520\r\n3 150"})", "SOLVED", "", "gcd=630 lcm=12600"},
        {"gcd_lcm", R"({"numbers":"2 520\r3 150"})", "SOLVED", "", "gcd=630 lcm=12600"},
        {"gcd_lcm", R"({"numbers":"2 520\u000b3 150"})", "SOLVED", "", "gcd=630 lcm=12600"},
        {"gcd_lcm", R"({"numbers":"2 520\f3 150"})", "SOLVED", "", "gcd=630 lcm=12600"},
        {"gcd_lcm", R"({"numbers":"2 520\u00853 150"})", "SOLVED", "", "gcd=630 lcm=12600"},
        {"gcd_lcm", R"({"numbers":"2 520\u20283 150"})", "SOLVED", "", "gcd=630 lcm=12600"},
        {"gcd_lcm", R"({"numbers":"2 520\u20293 150"})", "SOLVED", "", "gcd=630 lcm=12600"},
        {"crt", R"({"residues":"1 000; 2 000","moduli":"1 003; 2 005"})", "SOLVED", "", "x=2007000 modulus=2011015"},
        {"crt", R"({"residues":"1 000; 2","moduli":"1 009; 7"})", "SOLVED", "", "x=4027 modulus=7063"},
        {"graphical_sequence", R"({"degrees":"1 000\n1 000"})", "SOLVED", "", "is_graphical=false"},
        // A refusal no longer blames text the student did not write. Before:
        // "each divisor must be at least 1".
        {"inclusion_exclusion", R"({"n":10000,"divisors":"1 000; 2 000"})", "SOLVED", "", "=10"},
        // A line break inside one entry of a comma list. Before: 8, 4, 36.
        {"gcd_lcm", R"({"numbers":"8\n4, 36"})", "INVALID_INPUT",
         R"(numbers: cannot read the entry '4, 36': the list mixes separators; write the entries with one separator, )"
         R"(e.g. '2520, 3150'.)",
         ""},
        {"gcd_lcm", R"({"numbers":"84; 36, 12"})", "INVALID_INPUT",
         "write the entries with one separator, e.g. '2520, 3150'.", ""},
        // A separator that could stand between digit groups separates, as
        // the list is cut at every blank; a group of three digits beginning
        // with 0 is never an entry of its own.
        {"gcd_lcm", R"({"numbers":"2 520 3 150"})", "SOLVED", "", "gcd=1 lcm=7800"},
        {"gcd_lcm", R"({"numbers":"1,000,003"})", "INVALID_INPUT", "numbers: needs at least 2 entries, got 1.", ""},
        {"gcd_lcm", R"({"numbers":"1,000,500"})", "INVALID_INPUT",
         "numbers: cannot tell whether '1,000,500' is one number or a list", ""},
        // A comma inside an entry of a comma list. Before: 1, 0, 2 and 0.
        {"gcd_lcm", R"({"numbers":"1,000, 2,000"})", "SOLVED", "", "gcd=1000 lcm=2000"},

        // A two-way edge of a directed graph is advised as two edges in
        // every capability. Before: "write 'A-B'", the one edge A->B.
        {"walks_count", R"({"edges":"A<->B, B->C","source":"B","target":"A","length":"1","directed":"true"})",
         "INVALID_INPUT", "edges: cannot read the edge 'A<->B'; write 'A->B, B->A'.", ""},
        {"bfs_order", R"({"edges":"A<->B, B->C","source":"B","directed":true})", "INVALID_INPUT",
         "edges: cannot read the edge 'A<->B'; write 'A->B, B->A'.", ""},
        {"dfs_order", R"({"edges":"A<->B, B->C","source":"B","directed":"yes"})", "INVALID_INPUT",
         "edges: cannot read the edge 'A<->B'; write 'A->B, B->A'.", ""},
        {"bfs_order", R"({"edges":"A<-B","source":"B","directed":"true"})", "INVALID_INPUT",
         "edges: cannot read the edge 'A<-B'; write 'B->A'.", ""},
        {"walks_count", R"({"edges":"A⇔B B⇔C","source":"B","target":"A","length":1,"directed":true})",
         "INVALID_INPUT", "edges: cannot read the edge 'A⇔B B⇔C'; write 'A->B, B->A, B->C, C->B'.", ""},
        {"walks_count", R"({"edges":"A-<B","source":"B","target":"A","length":1,"directed":true})", "INVALID_INPUT",
         "edges: cannot read the edge 'A-<B'; write 'B->A'.", ""},
        // The advice followed gives the graph meant; the old advice another.
        {"walks_count", R"({"edges":"A->B, B->A, B->C","source":"B","target":"A","length":"1","directed":"true"})",
         "SOLVED", "", "walks=1"},
        {"walks_count", R"({"edges":"A-B, B->C","source":"B","target":"A","length":"1","directed":"true"})", "SOLVED",
         "", "walks=0"},

        // Guard rows: read as before.
        {"gcd_lcm", R"({"numbers":"12;18;30"})", "SOLVED", "", "gcd=6 lcm=180"},
        {"gcd_lcm", R"({"numbers":"[12, 18, 30]"})", "SOLVED", "", "gcd=6 lcm=180"},
        {"gcd_lcm", R"({"numbers":"12,18,30"})", "SOLVED", "", "gcd=6 lcm=180"},
        {"gcd_lcm", R"({"numbers":"12 18 30"})", "SOLVED", "", "gcd=6 lcm=180"},
        {"gcd_lcm", R"({"numbers":"2 520, 3 150"})", "SOLVED", "", "gcd=630 lcm=12600"},
        {"gcd_lcm", R"({"numbers":"84, 36"})", "SOLVED", "", "gcd=12 lcm=252"},
        {"gcd_lcm", R"({"numbers":[84, 36]})", "SOLVED", "", "gcd=12 lcm=252"},
        {"gcd_lcm", R"({"numbers":"84\n36"})", "SOLVED", "", "gcd=12 lcm=252"},
        {"is_prime", R"({"n":"1,000,003"})", "SOLVED", "", "is_prime=true"},
        // A blank that cannot stand between digit groups separates, as in
        // any list (these two were refused as digit groups of another length).
        {"gcd_lcm", R"({"numbers":"8 4, 36"})", "SOLVED", "", "gcd=4 lcm=72"},
        {"gcd_lcm", R"({"numbers":"4, 6, 1 0"})", "INVALID_INPUT", "each number must be at least 1", ""},
        {"crt", R"({"residues":"2, 3, 2","moduli":"3, 5, 7"})", "SOLVED", "", "x=23 modulus=105"},
        {"walks_count", R"({"edges":"A<->B","source":"B","target":"A","length":1})", "INVALID_INPUT",
         "edges: cannot read the edge 'A<->B'; write 'A-B'.", ""},
        {"walks_count", R"({"edges":"A<->B","source":"B","target":"A","length":1,"directed":false})", "INVALID_INPUT",
         "edges: cannot read the edge 'A<->B'; write 'A-B'.", ""},
        {"topological_sort", R"({"edges":"A<->B, B->C"})", "INVALID_INPUT",
         "edges: cannot read the edge 'A<->B'; write 'A->B, B->A'.", ""},
        {"strongly_connected", R"({"edges":"A<->B"})", "INVALID_INPUT",
         "edges: cannot read the edge 'A<->B'; write 'A->B, B->A'.", ""},
        {"walks_count", R"({"edges":"A-B, B-C, C-A","source":"A","target":"B","length":3})", "SOLVED", "", "walks=3"},
    });
}

// Punctuation is read as punctuation or refused, never as part of a name or
// a number; only the blanks that locales write between digit groups (space,
// no-break, thin and narrow no-break space) join digit groups, never a tab
// or a line break; a list writes all its digits in one script. Each
// reproducer gave a wrong value or a false message before; the guard rows
// were read and stay so.
TEST(ListsAsWritten, PunctuationBlanksAndDigitScripts) {
    expect_requests({
        // A stop at the end of each line. Before: 2, with the vertices "2."
        // and "3.".
        {"chromatic_number", R"({"edges":"1-2.\n2-3.\n3-1."})", "SOLVED", "", "chromatic_number=3"},
        {"chromatic_number", R"({"edges":"1-2.\r\n2-3.\r\n3-1.\r\n"})", "SOLVED", "", "chromatic_number=3"},
        {"graph_triangles", R"({"edges":"A-B.; B-C.; C-A."})", "SOLVED", "", "triangles=1"},
        // Doubled stops after a name that ends in a bracket. Before: a tree;
        // 0 triangles; "F-G, G-H, H-F.." refused.
        {"is_tree", R"({"edges":"v(1)-v(2), v(2)-v(3), v(3)-v(1).."})", "SOLVED", "", "is_tree=false"},
        {"graph_triangles", R"({"edges":"f(x)-g(x), g(x)-h(x), h(x)-f(x).."})", "SOLVED", "", "triangles=1"},
        {"graph_triangles", R"({"edges":"F-G, G-H, H-F.."})", "SOLVED", "", "triangles=1"},
        // Brackets and stops the list does not read. Before: a tree, 0
        // triangles.
        {"is_tree", R"({"edges":"<A-B, B-C, C-A>"})", "INVALID_INPUT",
         "edges: cannot read the edge '<A-B': a name does not start with '<' (less-than sign); write the names "
         "without it, and the list in brackets as in '[A-B, B-C]'",
         ""},
        {"graph_triangles", R"({"edges":"⟨A-B, B-C, C-A⟩"})", "INVALID_INPUT",
         "a name does not start with '⟨' (mathematical left angle bracket)", ""},
        // Quotation marks around the whole list are its punctuation.
        {"graph_triangles", R"({"edges":"«A-B, B-C, C-A»"})", "SOLVED", "", "triangles=1"},
        {"graph_triangles", R"({"edges":"【A-B, B-C, C-A】"})", "INVALID_INPUT", "(left black lenticular bracket)", ""},
        {"graph_triangles", R"({"edges":"⌈A-B, B-C, C-A⌉"})", "INVALID_INPUT", "(left ceiling)", ""},
        {"graph_triangles", R"({"edges":"A-B, B-C, C-A。"})", "INVALID_INPUT",
         "edges: cannot read the edge 'C-A\\u3002': it holds '\\u3002' (ideographic full stop); write the list without "
         "it",
         ""},
        {"graph_triangles", R"({"edges":"A-B, B-C, C-A．"})", "INVALID_INPUT", "(fullwidth full stop)", ""},
        {"graph_triangles", R"({"edges":"A-B，B-C，C-A"})", "INVALID_INPUT",
         "it holds '\\uff0c' (fullwidth comma); write ',' in its place", ""},
        {"graph_triangles", R"({"edges":"A-B；B-C；C-A"})", "INVALID_INPUT",
         "it holds '\\uff1b' (fullwidth semicolon); write ';' in its place", ""},
        {"graph_triangles", R"({"edges":"A-B、B-C、C-A"})", "INVALID_INPUT",
         "it holds '\\u3001' (ideographic comma); write ',' in its place", ""},
        // A tab is no mark of digit groups. Before: [58370, 628]. Beside
        // commas it is no separator either: refused, whatever the digits.
        {"gcd_lcm", R"({"numbers":"58\t370, 628"})", "INVALID_INPUT",
         "numbers: cannot read the entry '58\\u0009370': it holds a tab between digits, which joins no digit groups; "
         "write one number as '58370', or the entries with ',' between them, as in '58, 370'",
         ""},
        {"gcd_lcm", R"({"numbers":"58\t370\n628"})", "SOLVED", "", "gcd=2 lcm=3369220"},
        {"gcd_lcm", R"({"numbers":"1\t000, 2"})", "INVALID_INPUT",
         "numbers: cannot read the entry '1\\u0009000': it holds a tab between digits", ""},
        {"is_prime", R"({"n":"1\t000\t003"})", "INVALID_INPUT", "a tab never separates digit groups", ""},
        // A digit of another script makes no other vertex. Before: a 5-cycle
        // is bipartite.
        {"bipartite", R"({"edges":"１-2, 2-3, 3-4, 4-5, 5-1"})", "INVALID_INPUT",
         "edges: cannot read the edge '\\uff11-2': its digit '\\uff11' (fullwidth digit one) is of another script than "
         "the other digits of the list; write all digits in one script, as in '1-2'",
         ""},
        {"bipartite", R"({"edges":[["１","2"],["2","3"],["3","4"],["4","5"],["5","1"]]})", "INVALID_INPUT",
         "edges: cannot read the name '\\uff11': its digit '\\uff11' (fullwidth digit one)", ""},
        {"bipartite", R"({"edges":"x١-x2, x2-x3, x3-x١"})", "INVALID_INPUT", "(arabic-indic digit one)", ""},
        {"bipartite", R"({"edges":"𝟏-2, 2-3, 3-1"})", "INVALID_INPUT", "(mathematical bold digit one)", ""},
        {"gcd_lcm", R"({"numbers":"１２, 18, 30"})", "INVALID_INPUT", "(fullwidth digit one)", ""},
        // Lesser: a comma that cannot stand between digit groups; a sign
        // after a blank; commas of another width; a stop quoted as written.
        {"gcd_lcm", R"({"numbers":"[4; 6,10]"})", "INVALID_INPUT",
         "numbers: cannot read the entry '6,10': a comma there separates no groups of three digits, so it may separate "
         "entries or begin a fraction; write two entries as '6; 10' or a fraction as '6.10'",
         ""},
        {"crt", R"({"residues":"2; 3 -1","moduli":"3; 5; 7"})", "INVALID_INPUT",
         "residues: cannot read the entry '3 -1': it may be the difference 3 - 1 or the two entries 3 and -1; write "
         "two entries as '3; -1' or a difference as its value",
         ""},
        {"gcd_lcm", R"({"numbers":"12，18，30"})", "INVALID_INPUT",
         "numbers: cannot read '12\\uff0c18\\uff0c30': it holds '\\uff0c' (fullwidth comma); write ',' in its place, as "
         "in '12,18,30'",
         ""},
        {"gcd_lcm", R"({"numbers":"12、18、30"})", "INVALID_INPUT", "(ideographic comma)", ""},
        {"graph_degrees", R"j({"edges":"1-2, 2-3, 3-1.)"})j", "INVALID_INPUT", "cannot read the edge '3-1.)'", ""},

        // Guard rows: read as before.
        {"graph_triangles", R"({"edges":"[1-2, 2-3, 3-1.]"})", "SOLVED", "", "triangles=1"},
        {"graph_triangles", R"j({"edges":"v(1)-v(2), v(2)-v(3)"})j", "SOLVED", "", "triangles=0"},
        {"chromatic_number", R"({"edges":"［A-B, B-C］"})", "SOLVED", "", "chromatic_number=2"},
        {"graph_triangles", R"({"edges":"١-٢, ٢-٣, ٣-١"})", "SOLVED", "", "triangles=1"},
        {"bipartite", R"({"edges":"１-２, ２-３, ３-１"})", "SOLVED", "", "is_bipartite=false"},
        {"gcd_lcm", R"({"numbers":"2 520; 3 150"})", "SOLVED", "", "gcd=630 lcm=12600"},
        {"gcd_lcm", R"({"numbers":"12 18, 30"})", "SOLVED", "", "gcd=6 lcm=180"},
        {"gcd_lcm", R"({"numbers":"2\u00a0520; 3\u202f150"})", "SOLVED", "", "gcd=630 lcm=12600"},
        {"gcd_lcm", R"({"numbers":"12\t18\t30"})", "SOLVED", "", "gcd=6 lcm=180"},
        {"graph_triangles", R"({"edges":"St.-A, A-B, B-St."})", "SOLVED", "", "triangles=1"},
        {"graph_triangles", R"({"edges":"A.-B., B.-C., C.-A."})", "SOLVED", "", "triangles=1"},
        {"graph_triangles", R"({"edges":"v⟨1⟩-v⟨2⟩, v⟨2⟩-v⟨3⟩, v⟨3⟩-v⟨1⟩"})", "SOLVED", "", "triangles=1"},
    });
}

// The same in the question reader's edge and list places: a place reads
// its text as its field does.
TEST(ListsAsWritten, PunctuationBlanksAndDigitScriptsInQuestions) {
    expect_questions({
        // Before: SOLVED, is_bipartite true.
        {"Is the graph with edges １-2, 2-3, 3-4, 4-5, 5-1 bipartite?", "bipartite", "{}", "NEEDS_INPUT",
         "its digit '\\uff11' (fullwidth digit one) is of another script"},
        {"What is the chromatic number of the graph with edges x１-x2, x2-x3, x3-x１?", "chromatic_number", "{}",
         "NEEDS_INPUT", "(fullwidth digit one)"},
        // Before: SOLVED with the numbers [58370, 628]; then with three
        // numbers, where the tab is no separator of a list joined by "and".
        {"What is the gcd of 58\t370 and 628?", "gcd_lcm", "{}", "NEEDS_INPUT",
         "numbers: cannot read the entry '58\\u0009370': it holds a tab between digits"},
        {"What is the gcd of １２, 18 and 30?", "gcd_lcm", "{}", "NEEDS_INPUT", "(fullwidth digit one)"},
        {"What is the gcd of 12，18，30?", "gcd_lcm", "{}", "NEEDS_INPUT", "(fullwidth comma)"},
        {"Run BFS starting at x1２ on the directed graph with edges x12->x2, x2->x3.", "bfs_order",
         R"({"directed":true,"edges":[["x12","x2"],["x2","x3"]]})", "NEEDS_INPUT",
         "source: cannot read the vertex 'x1\\uff12': its digit '\\uff12' (fullwidth digit two) is of another script than "
         "the other digits of the name; write all digits in one script, as in 'x12'"},
        // Withheld before and after: punctuation no edge list reads.
        {"What is the chromatic number of the graph with edges <A-B, B-C, C-A>?", "chromatic_number", "{}",
         "NEEDS_INPUT", "'<'"},
        {"Count the triangles in the graph with edges ⟨A-B, B-C, C-A⟩.", "graph_triangles", "{}", "NEEDS_INPUT",
         "a name does not start with '⟨'"},
        {"What is the chromatic number of the graph with edges A-B、B-C、C-A?", "chromatic_number", "{}",
         "NEEDS_INPUT", "\\u3001"},
        // Guard rows.
        {"Is the graph with edges 1-2, 2-3, 3-4, 4-5, 5-1 bipartite?", "bipartite",
         R"({"edges":[["1","2"],["2","3"],["3","4"],["4","5"],["5","1"]]})", "SOLVED", ""},
        {"Is the graph with edges ١-٢, ٢-٣, ٣-١ bipartite?", "bipartite",
         R"({"edges":[["١","٢"],["٢","٣"],["٣","١"]]})", "SOLVED", ""},
        {"What is the chromatic number of the graph with edges ［A-B, B-C］?", "chromatic_number",
         R"({"edges":[["A","B"],["B","C"]]})", "SOLVED", ""},
        {"What is the gcd of 12, 18 and 30?", "gcd_lcm", R"({"numbers":[12,18,30]})", "SOLVED", ""},
    });
}

// Plain lists read as they are cut at every blank, comma and semicolon; a
// separator at an end or beside a sign separates nothing more; brackets and
// a final full stop are punctuation, never part of a number or a name; a
// sign set apart and digit groups in a number field read as in a list.
TEST(ListsAsWritten, PlainListsSignsBracketsAndStops) {
    expect_requests({
        // A comma with no digit on one side made the other commas digit-group
        // marks. Before: one divisor 100200300 (0); gcd 6 and lcm 100200;
        // 142865; a false refusal; a false bound. A separator at an end of
        // the list holds no entry, and is refused naming it (issue 106, C).
        {"inclusion_exclusion", R"({"n":1000000,"divisors":"100,200,300,"})", "INVALID_INPUT",
         "divisors: the list ends with ',' after '300', with no entry after it; write every entry, with one "
         "separator between two entries.",
         ""},
        {"inclusion_exclusion", R"({"n":1000000,"divisors":",100,200,300"})", "INVALID_INPUT",
         "divisors: the list starts with ',', with no entry before it", ""},
        {"inclusion_exclusion", R"({"n":1000000,"divisors":"[100,200,300,]"})", "INVALID_INPUT",
         "the list ends with ',' after '300', with no entry after it", ""},
        {"inclusion_exclusion", R"({"n":1000000,"divisors":"100,200,300;"})", "INVALID_INPUT",
         "the list ends with ';' after '300', with no entry after it", ""},
        {"inclusion_exclusion", R"({"n":1000000,"divisors":"100,200,300"})", "SOLVED", "", "divisible_by_any=10000"},
        {"gcd_lcm", R"({"numbers":"6,+100,200"})", "SOLVED", "", "gcd=2 lcm=600"},
        {"inclusion_exclusion", R"({"n":1000000,"divisors":"7,+100,200"})", "SOLVED", "", "divisible_by_any=151429"},
        {"crt", R"({"residues":"7,-100,200","moduli":"9,11,13"})", "SOLVED", "", "x=538"},
        {"graphical_sequence", R"({"degrees":"100,100,100,"})", "INVALID_INPUT", "the list ends with ','", ""},
        {"graphical_sequence", R"({"degrees":"100,100,100"})", "SOLVED", "", "is_graphical=false"},
        // Mixed spacing. Before: 100 and 200300; 100200 and 300. A comma
        // glued before three digits beside ", " may join digit groups or
        // separate entries: the list has two readings.
        {"gcd_lcm", R"({"numbers":"100, 200,300"})", "INVALID_INPUT",
         "numbers: cannot tell whether '200,300' is one number or a list", ""},
        {"gcd_lcm", R"({"numbers":"100,200, 300"})", "INVALID_INPUT",
         "numbers: cannot tell whether '100,200' is one number or a list", ""},
        // Brackets and a final stop around edges. Before: 2 over the vertices
        // "[1", "1]", 2, 3; false; 4 components; "A is not a vertex"; 2.
        {"chromatic_number", R"({"edges":"[1-2, 2-3, 3-1]"})", "SOLVED", "", "chromatic_number=3"},
        {"hamiltonian_cycle", R"({"edges":"[1-2, 2-3, 3-4, 4-1]"})", "SOLVED", "", "exists=true"},
        {"strongly_connected", R"({"edges":"[A->B, B->C, C->A]"})", "SOLVED", "", "count=1"},
        {"bfs_order", R"({"edges":"[A-B, B-C, C-D]","source":"A"})", "SOLVED", "", R"(order=["A","B","C","D"])"},
        {"chromatic_number", R"({"edges":"1-2, 2-3, 3-1."})", "SOLVED", "", "chromatic_number=3"},
        {"chromatic_number", R"({"edges":"{1-2, 2-3, 3-1}"})", "SOLVED", "", "chromatic_number=3"},
        {"chromatic_number", R"j({"edges":"(1-2, 2-3, 3-1)"})j", "SOLVED", "", "chromatic_number=3"},
        {"chromatic_number", R"({"edges":"[1-2], [2-3], [3-1]"})", "SOLVED", "", "chromatic_number=3"},
        {"chromatic_number", R"({"edges":"{(1-2), (2-3), (3-1)}."})", "SOLVED", "", "chromatic_number=3"},
        {"chromatic_number", R"({"edges":"E={1-2, 2-3, 3-1}"})", "INVALID_INPUT",
         "edges: cannot read the edge 'E={1-2': write the edges alone, without 'E=', as in '[A-B, B-C]'.", ""},
        {"chromatic_number", R"({"edges":"{(1,2), (2,3), (3,1)}"})", "INVALID_INPUT",
         "edges: cannot read the edge '(1,2)': a comma or semicolon separates edges; write each edge as 'A-B' or "
         "'A B'.",
         ""},
        {"chromatic_number", R"({"edges":"1-2, [2-3, 3-1"})", "INVALID_INPUT",
         "edges: cannot read the edge '[2-3': brackets only enclose the whole list or one edge, as in '[A-B, B-C]'.",
         ""},
        // Plain lists refused as doubtful. Before: "cannot tell whether ...",
        // "a comma inside an entry only separates groups of three digits".
        {"gcd_lcm", R"({"numbers":"84,126,210"})", "SOLVED", "", "gcd=42 lcm=1260"},
        {"crt", R"({"residues":"1,2,3","moduli":"101,103,107"})", "SOLVED", "", "x=1066258 modulus=1113121"},
        {"gcd_lcm", R"({"numbers":"84 126 210"})", "SOLVED", "", "gcd=42 lcm=1260"},
        {"gcd_lcm", R"({"numbers":"252 105"})", "SOLVED", "", "gcd=21 lcm=1260"},
        {"gcd_lcm", R"({"numbers":"14 48 50 146 117 68 99"})", "SOLVED", "", "gcd=1"},
        {"gcd_lcm", R"({"numbers":"12,18,30,"})", "INVALID_INPUT", "the list ends with ','", ""},
        {"gcd_lcm", R"({"numbers":",12,18,30"})", "INVALID_INPUT", "the list starts with ','", ""},
        {"gcd_lcm", R"({"numbers":"12,18, 30"})", "SOLVED", "", "gcd=6 lcm=180"},
        {"gcd_lcm", R"({"numbers":"1,2,3;"})", "INVALID_INPUT", "the list ends with ';'", ""},
        {"crt", R"({"residues":"2,-1,3","moduli":"3,5,7"})", "SOLVED", "", "x=59"},
        {"multinomial", R"({"counts":"1,2,+3"})", "SOLVED", "", "coefficient=60"},
        // Messages that name the change to make. Before: a message about
        // digit groups; "not a number" twice; "'(12' is not a number";
        // "not a number".
        {"crt", R"({"residues":"− 1, − 2, − 3","moduli":"3, 5, 7"})", "SOLVED", "", "x=53"},
        {"gcd_lcm", R"({"numbers":"12 - 18"})", "INVALID_INPUT",
         "numbers: cannot read '- 18': write the sign next to its number, as in '-18'.", ""},
        {"mod_inverse", R"({"a":"- 5","m":7})", "SOLVED", "", "inverse=4"},
        {"gcd_lcm", R"j({"numbers":"(12, 18, 30)"})j", "SOLVED", "", "gcd=6 lcm=180"},
        {"gcd_lcm", R"({"numbers":"{12,18,30}"})", "SOLVED", "", "gcd=6 lcm=180"},
        {"gcd_lcm", R"({"numbers":"12, (18, 30"})", "INVALID_INPUT",
         "numbers: cannot read the entry '(18': brackets only enclose the whole list, as in '[12, 18, 30]'.", ""},
        {"is_prime", R"({"n":"1 000 003"})", "SOLVED", "", "is_prime=true"},
        {"is_prime", R"({"n":"1 00 003"})", "INVALID_INPUT",
         "n: cannot read '1 00 003': a blank inside a number only separates groups of three digits, as in '2 520'.",
         ""},

        // Guard rows: read as before.
        {"gcd_lcm", R"({"numbers":"2 520; 3 150"})", "SOLVED", "", "gcd=630 lcm=12600"},
        {"gcd_lcm", R"({"numbers":"1,500; 2,500"})", "SOLVED", "", "gcd=500 lcm=7500"},
        {"gcd_lcm", R"({"numbers":"1,000, 2,000"})", "SOLVED", "", "gcd=1000 lcm=2000"},
        {"gcd_lcm", R"({"numbers":"2 520, 3 150"})", "SOLVED", "", "gcd=630 lcm=12600"},
        {"is_prime", R"({"n":"1,000,000"})", "SOLVED", "", "is_prime=false"},
        {"gcd_lcm", R"({"numbers":"1,000,000, 10"})", "SOLVED", "", "gcd=10 lcm=1000000"},
        {"chromatic_number", R"({"edges":"1-2, 2-3, 3-1"})", "SOLVED", "", "chromatic_number=3"},
        {"chromatic_number", R"({"edges":"St.-A, A-B, B-St."})", "SOLVED", "", "chromatic_number=3"},
    });
}

// One writing, one reading: a list whose blanks are all read by one rule,
// a blank that can only separate read as a separator, punctuation around
// and after edges never kept on a name, and refusals that name what is
// wrong as it is written.
TEST(ListsAsWritten, OneReadingOrATrueRefusal) {
    expect_requests({
        // A full stop inside the closing bracket, or before a final
        // separator, stayed on the last name. Before: chromatic number 2,
        // over the vertices 1, 2, 3 and "1.".
        {"chromatic_number", R"({"edges":"[1-2, 2-3, 3-1.]"})", "SOLVED", "", "chromatic_number=3"},
        {"chromatic_number", R"({"edges":"{1-2, 2-3, 3-1.}"})", "SOLVED", "", "chromatic_number=3"},
        {"chromatic_number", R"j({"edges":"(1-2, 2-3, 3-1.)"})j", "SOLVED", "", "chromatic_number=3"},
        {"chromatic_number", R"j({"edges":"(1-2), (2-3), (3-1.)"})j", "SOLVED", "", "chromatic_number=3"},
        // A separator after the last edge holds no edge (issue 106, C).
        {"chromatic_number", R"({"edges":"A-B, B-C, C-A.;"})", "INVALID_INPUT",
         "edges: the list ends with ';' after 'C-A', with no edge after it", ""},
        {"chromatic_number", R"({"edges":"[1-2, 2-3, 3-1];"})", "INVALID_INPUT",
         "edges: the list ends with ';' after '3-1', with no edge after it", ""},
        {"chromatic_number", R"({"edges":"A-B, B-C, C-A."})", "SOLVED", "", "chromatic_number=3"},
        // Blanks of different kinds in one list were read half as digit
        // groups. Before: gcd 1 over 9089, 86 and 132; three congruences.
        {"gcd_lcm", R"({"numbers":"9 089\t86\u00a0132"})", "INVALID_INPUT",
         "numbers: cannot read '9 089\\u000986\u00a0132': its blanks separate digit groups in one place and entries "
         "in another; write a number as '2520' and a list as '2520, 3150'.",
         ""},
        {"crt", R"({"residues":"1 000\t2\u00a0500","moduli":"1 009\t2\u00a0503"})", "INVALID_INPUT",
         "residues: cannot read '1 000\\u00092\u00a0500': its blanks separate digit groups in one place and entries "
         "in another",
         ""},
        // A blank that cannot stand between digit groups separates, as the
        // list is cut at every blank. Before: "a blank inside an entry only
        // separates groups of three digits" for each.
        {"inclusion_exclusion", R"({"n":"1000000","divisors":"[4; 6 10]"})", "SOLVED", "",
         "divisible_by_any=366666"},
        {"gcd_lcm", R"({"numbers":"12 18, 30"})", "SOLVED", "", "gcd=6 lcm=180"},
        {"crt", R"({"residues":"5, -6 7","moduli":"9, 11, 13"})", "SOLVED", "", "x=995 modulus=1287"},
        {"graphical_sequence", R"({"degrees":"3 3 2 2\n2 1 1"})", "SOLVED", "", "is_graphical=true"},
        // Vertex names with brackets in them. Before: "brackets only enclose
        // the whole list or one edge".
        {"chromatic_number", R"j({"edges":"v(1)-v(2), v(2)-v(3), v(3)-v(1)"})j", "SOLVED", "",
         "chromatic_number=3"},
        {"chromatic_number", R"j({"edges":"[v(1)-v(2), v(2)-v(3), v(3)-v(1)]."})j", "SOLVED", "",
         "chromatic_number=3"},
        // Full-width brackets are brackets. Before: the names "［1" and "1］".
        {"chromatic_number", R"({"edges":"［1-2］, ［2-3］, ［3-1］"})", "SOLVED", "", "chromatic_number=3"},
        {"chromatic_number", R"({"edges":"（1-2, 2-3, 3-1）"})", "SOLVED", "", "chromatic_number=3"},
        {"gcd_lcm", R"({"numbers":"［12, 18, 30］"})", "SOLVED", "", "gcd=6 lcm=180"},
        // Messages name what is wrong as written. Before: "'.' is not a
        // number"; "brackets only enclose the whole list"; the reason of
        // groups of other lengths.
        {"chromatic_number", R"({"edges":"1-2, 2-3, 3-1 ."})", "INVALID_INPUT",
         "edges: cannot read the full stop after the last edge in '3-1 .'", ""},
        {"gcd_lcm", R"({"numbers":"[12, 18, 30]."})", "INVALID_INPUT",
         "numbers: cannot read the full stop after the list '[12, 18, 30]'", ""},
        {"is_prime", R"({"n":"1\u00a0000 003"})", "INVALID_INPUT",
         "n: cannot read '1\u00a0000 003': its digit groups are separated by a no-break space and a space", ""},
        // A number written with a blank and a comma has two readings.
        // Before: 47021 and 429.
        {"gcd_lcm", R"({"numbers":"47 021,429"})", "INVALID_INPUT",
         "numbers: cannot tell whether '47 021,429' is one number or a list", ""},

        // Guard rows: read as before.
        {"gcd_lcm", R"({"numbers":"1,000,500"})", "INVALID_INPUT",
         "numbers: cannot tell whether '1,000,500' is one number or a list", ""},
        {"gcd_lcm", R"({"numbers":"10 000 5"})", "INVALID_INPUT",
         "numbers: cannot read '10 000 5': its blanks separate digit groups in one place and entries in another", ""},
        {"gcd_lcm", R"({"numbers":"2 520; 3 150"})", "SOLVED", "", "gcd=630 lcm=12600"},
        {"gcd_lcm", R"({"numbers":"2 520\t; 3\u00a0150"})", "SOLVED", "", "gcd=630 lcm=12600"},
        {"gcd_lcm", R"({"numbers":"2 520, 3 150"})", "SOLVED", "", "gcd=630 lcm=12600"},
        {"gcd_lcm", R"({"numbers":"1,000, 2,000"})", "SOLVED", "", "gcd=1000 lcm=2000"},
        {"gcd_lcm", R"({"numbers":"1,000 2,000"})", "SOLVED", "", "gcd=1000 lcm=2000"},
        {"gcd_lcm", R"({"numbers":"2 520 3 150"})", "SOLVED", "", "gcd=1 lcm=7800"},
        {"gcd_lcm", R"({"numbers":"12\t18\u00a030"})", "SOLVED", "", "gcd=6 lcm=180"},
        {"gcd_lcm", R"({"numbers":"6,+100,200"})", "SOLVED", "", "gcd=2 lcm=600"},
        {"gcd_lcm", R"({"numbers":"[12, 18, 30]"})", "SOLVED", "", "gcd=6 lcm=180"},
        {"gcd_lcm", R"({"numbers":"12, 18, 30."})", "SOLVED", "", "gcd=6 lcm=180"},
        {"gcd_lcm", R"({"numbers":"8\n4, 36"})", "INVALID_INPUT", "the list mixes separators", ""},
        {"gcd_lcm", R"({"numbers":"2 520,3 150"})", "INVALID_INPUT", "the list mixes separators", ""},
        {"gcd_lcm", R"({"numbers":"12,18 30"})", "INVALID_INPUT", "the list mixes separators", ""},
        {"is_prime", R"({"n":"1 000 003"})", "SOLVED", "", "is_prime=true"},
        {"is_prime", R"({"n":"1\u00a0000\u00a0003"})", "SOLVED", "", "is_prime=true"},
        {"is_prime", R"({"n":"1 00 003"})", "INVALID_INPUT",
         "n: cannot read '1 00 003': a blank inside a number only separates groups of three digits", ""},
        {"chromatic_number", R"({"edges":"1-2, 2-3, 3-1."})", "SOLVED", "", "chromatic_number=3"},
        {"chromatic_number", R"({"edges":"St.-A, A-B, B-St."})", "SOLVED", "", "chromatic_number=3"},
        {"chromatic_number", R"({"edges":"{(1-2), (2-3), (3-1)}."})", "SOLVED", "", "chromatic_number=3"},
        {"chromatic_number", R"({"edges":"E={1-2, 2-3, 3-1}"})", "INVALID_INPUT",
         "edges: cannot read the edge 'E={1-2': write the edges alone", ""},
        {"chromatic_number", R"({"edges":"1-2, [2-3, 3-1"})", "INVALID_INPUT",
         "edges: cannot read the edge '[2-3': brackets only enclose the whole list or one edge", ""},
    });
}

// Matrices keep their rows: a semicolon ends a row, a blank or a comma an
// entry, as before.
TEST(ListsAsWritten, MatricesKeepTheirRows) {
    ze::InputSpec spec;
    spec.symbol = "a";
    spec.type = "matrix";
    const auto rows_of = [&](const char* text) {
        const ze::CoerceAnswer a = ze::coerce_input(spec, ze::InputValue::text(text));
        return a.value ? a.value->as_matrix() : ze::CoercedInput::Matrix{};
    };
    const ze::CoercedInput::Matrix two_by_two = {{1, 2}, {3, 4}};
    for (const char* text : {"1 2; 3 4", "1, 2; 3, 4", "[[1, 2], [3, 4]]"})
        EXPECT_EQ(rows_of(text), two_by_two) << text;
}

// Every documented request reads as before, and so does each of its lists
// written with any other separator: a semicolon, a line break of each kind,
// one entry a line.
TEST(ListsAsWritten, DocumentedRequestsWithEverySeparator) {
    size_t lists = 0;
    for (const dm::WorkedExample& w : dm::worked_examples()) {
        ze::Outcome as_documented;
        ze::solve_request(as_documented, dm::get_model(), w.key, w.inputs, std::nullopt);
        EXPECT_EQ(as_documented.outcome, "SOLVED") << w.key << ": " << as_documented.message;
        const ze::Procedure* p = dm::get_model().find_procedure(w.key);
        for (size_t i = 0; i < w.inputs.size(); ++i) {
            const ze::InputSpec* spec = nullptr;
            for (const ze::InputSpec& s : p->inputs)
                if (s.symbol == w.inputs[i].first) spec = &s;
            if (spec == nullptr || spec->type != "vector") continue;
            const std::string text = w.inputs[i].second.as_text();
            for (const char* sep : {";", "; ", "\n", "\r\n", "\r", "\u000b", "\f", "\u0085", "\u2028", "\u2029", " "}) {
                std::string rewritten;
                for (size_t k = 0; k < text.size(); ++k) {
                    if (text[k] != ',') {
                        rewritten += text[k];
                        continue;
                    }
                    rewritten += sep;
                    if (k + 1 < text.size() && text[k + 1] == ' ') ++k;
                }
                ze::RequestInputs inputs = w.inputs;
                inputs[i].second = ze::InputValue::text(rewritten);
                ze::Outcome out;
                ze::solve_request(out, dm::get_model(), w.key, inputs, std::nullopt);
                EXPECT_EQ(out.outcome, as_documented.outcome) << w.key << " " << rewritten << ": " << out.message;
                EXPECT_EQ(dm::values_text(out), dm::values_text(as_documented)) << w.key << " " << rewritten;
                ++lists;
            }
        }
    }
    EXPECT_GE(lists, 7u * 11u);
}

}  // namespace
