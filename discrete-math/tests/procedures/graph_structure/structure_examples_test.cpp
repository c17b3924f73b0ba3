// The documented graphs of the graph-structure capabilities through the
// solver, and their refusals: each answer SOLVED with residual 0.
#include <gtest/gtest.h>

#include <string>

#include "exact/num.h"
#include "structure_test_support.h"

namespace dm {
namespace {

// One graph and its expected answer. The refusal test reuses this type, with values holding the
// message without its "error: " prefix.
struct Row {
    const char* key;
    const char* edges;   // the edges text, or a JSON list of pairs
    const char* values;  // the values, or the INVALID_INPUT message
};

// The table does not mark which rows are refusals. The actual outcome picks the comparison, and a
// row that solves when a message was expected still fails, because its values differ from that
// message.
void expect_rows(const Row* begin, const Row* end) {
    for (const Row* row = begin; row != end; ++row) {
        const ze::Outcome o = solve_json(row->key, edges_json(row->edges));
        // Names the capability and the graph in a failure, since many rows share one or the other.
        const std::string what = std::string(row->key) + " " + row->edges;
        if (o.outcome == "SOLVED") {
            EXPECT_EQ(values_text(o), row->values) << what;
        } else {
            // Catches other outcomes as well: an INTERNAL_ERROR must not pass as a refusal.
            EXPECT_EQ(o.outcome, "INVALID_INPUT") << what;
            EXPECT_EQ(o.message, row->values) << what;
        }
    }
}

TEST(GraphStructure, SolvesTheDocumentedGraphs) {
    // The rows fix one answer even where several are right. Vertices are ordered by number before
    // text, so 9 comes before 10 and 1 before a, and ties go to the earlier vertices: 10-11, 9-12
    // gives the clique 9, 12. Prüfer labels are read as numbers, so 007 counts as 7, and a tree
    // numbered from 0 keeps its labels in the code. A single edge has an empty code and no
    // Hamiltonian cycle.
    const Row rows[] = {
        {"spanning_tree_count", "A-B, B-C, C-D, D-A, A-C", "spanning_trees=8"},
        {"spanning_tree_count", "1-2, 1-3, 1-4, 2-3, 2-4, 3-4", "spanning_trees=16"},
        {"spanning_tree_count", "A-B", "spanning_trees=1"},
        {"spanning_tree_count", "1-2, 2-3, 3-4, 4-5, 5-1", "spanning_trees=5"},
        {"spanning_tree_count", "1-2, 1-3, 3-4, 3-5", "spanning_trees=1"},
        {"spanning_tree_count", "A-B, C-D", "spanning_trees=0"},
        {"spanning_tree_count", "10-9, 9-2, 2-10", "spanning_trees=3"},
        {"prufer_encode", "1-4, 2-4, 3-4, 4-5, 5-6", "sequence=[4,4,4,5] vertices=6"},
        {"prufer_encode", "1-2, 2-3, 3-4, 4-5", "sequence=[2,3,4] vertices=5"},
        {"prufer_encode", "1-2, 1-3, 1-4, 1-5", "sequence=[1,1,1] vertices=5"},
        {"prufer_encode", "1-2", "sequence=[] vertices=2"},
        {"prufer_encode", "0-1, 1-2", "sequence=[1] vertices=3"},
        {"prufer_encode", "2-1, 3-2", "sequence=[2] vertices=3"},
        {"prufer_encode", "01-2", "sequence=[] vertices=2"},
        {"prufer_encode", "007-1, 1-2, 2-3, 3-4, 4-5, 5-6", "sequence=[5,4,3,2,1] vertices=7"},
        {"clique_number", "A-B, B-C, C-A, C-D, B-D, A-D, D-E", R"(clique_number=4 clique=["A","B","C","D"])"},
        {"clique_number", "1-2, 2-3, 3-1, 3-4", R"(clique_number=3 clique=["1","2","3"])"},
        {"clique_number", "1-2, 2-3, 3-4, 4-5, 5-1", R"(clique_number=2 clique=["1","2"])"},
        {"clique_number", "1-2, 2-3, 3-4", R"(clique_number=2 clique=["1","2"])"},
        {"clique_number", "x-y", R"(clique_number=2 clique=["x","y"])"},
        {"clique_number", "10-11, 9-12", R"(clique_number=2 clique=["9","12"])"},
        {"clique_number", "a-1, 1-2, 2-a", R"(clique_number=3 clique=["1","2","a"])"},
        // Two spellings of one number in one list are refused (issue 107).
        {"clique_number", "1-2, 01-2", "edges: the names '1' and '01' write one number; write it one way, as '1'."},
        {"clique_number", "01-2, 1-2", "edges: the names '01' and '1' write one number; write it one way, as '1'."},
        {"independence_number", "1-2, 2-3, 3-4, 4-5, 5-1", R"(independence_number=2 independent_set=["1","3"])"},
        {"independence_number", "A-B, A-C, A-D", R"(independence_number=3 independent_set=["B","C","D"])"},
        {"independence_number", "A-B, B-C, C-A, C-D, B-D, A-D, D-E", R"(independence_number=2 independent_set=["A","E"])"},
        {"independence_number", "1-2, 2-3, 3-1, 3-4", R"(independence_number=2 independent_set=["1","4"])"},
        {"independence_number", "D-C, A-B, A-C, A-D, B-C, B-D", R"(independence_number=1 independent_set=["A"])"},
        {"independence_number", "x-y", R"(independence_number=1 independent_set=["x"])"},
        {"independence_number", "10-11, 9-12", R"(independence_number=2 independent_set=["9","10"])"},
        {"chromatic_number", "A-B", R"(chromatic_number=2 colouring={"A":1,"B":2})"},
        {"chromatic_number", "A-B, B-C, C-A, C-D", R"(chromatic_number=3 colouring={"A":1,"B":2,"C":3,"D":1})"},
        {"chromatic_number", "1-2, 2-3, 3-4, 4-5, 5-1", R"(chromatic_number=3 colouring={"1":1,"2":2,"3":1,"4":2,"5":3})"},
        {"chromatic_number", "10-2", R"(chromatic_number=2 colouring={"2":1,"10":2})"},
        {"chromatic_number", "A-B, A-C, A-D, B-C, B-D, C-D", R"(chromatic_number=4 colouring={"A":1,"B":2,"C":3,"D":4})"},
        {"chromatic_number", "1-2, 2-3, 3-4, 4-1", R"(chromatic_number=2 colouring={"1":1,"2":2,"3":1,"4":2})"},
        {"hamiltonian_cycle", "A-B", "exists=false cycle=null"},
        {"hamiltonian_cycle", "A-B, B-C", "exists=false cycle=null"},
        {"hamiltonian_cycle", "A-B, B-C, C-A", R"(exists=true cycle=["A","B","C","A"])"},
        {"hamiltonian_cycle", "A-B, B-C, C-D, D-A, A-C", R"(exists=true cycle=["A","B","C","D","A"])"},
        {"hamiltonian_cycle", "1-2, 2-3, 3-1, 3-4", "exists=false cycle=null"},
        {"hamiltonian_cycle", "1-2, 2-3, 3-4, 4-1", R"(exists=true cycle=["1","2","3","4","1"])"},
        {"hamiltonian_cycle", "10-2, 2-3, 3-10", R"(exists=true cycle=["2","3","10","2"])"},
        {"bipartite", "A-B, B-C, C-D, D-A", "is_bipartite=true"},
        {"bipartite", "1-2, 2-3, 3-4, 4-5, 5-1", "is_bipartite=false"},
        {"bipartite", "A-B", "is_bipartite=true"},
        {"bipartite", "1-2, 2-3, 2-4, 4-5", "is_bipartite=true"},
        {"bipartite", "A-B, B-C, C-A", "is_bipartite=false"},
        {"bipartite", "A-B, C-D, D-E, E-C", "is_bipartite=false"},
        {"bipartite", "A-B, C-D", "is_bipartite=true"},
        {"bipartite", "1-2, 2-3, 3-4, 4-1, 1-3", "is_bipartite=false"},
        {"girth", "A-B", "girth=null"},
        {"girth", "A-B, B-C, C-D, D-A, A-E, E-F, F-A", "girth=3"},
        {"girth", "1-2, 2-3, 3-4, 4-5, 5-1", "girth=5"},
        {"girth", "A-B, C-D, D-E, E-F", "girth=null"},
        {"girth", "1-2, 2-3, 3-4, 4-5, 5-6, 6-1, a-b, b-c, c-d, d-a", "girth=4"},
        {"girth", "1-2, 1-3, 1-4, 2-3, 2-4, 3-4", "girth=3"},
        {"graph_triangles", "A-B, B-C, C-A, C-D, D-A", "triangles=2"},
        {"graph_triangles", "1-2, 1-3, 1-4, 2-3, 2-4, 3-4", "triangles=4"},
        {"graph_triangles", "A-B", "triangles=0"},
        {"graph_triangles", "1-2, 1-3, 3-4, 3-5", "triangles=0"},
        {"graph_triangles", "9-10, 10-a, a-9", "triangles=1"},
    };
    expect_rows(std::begin(rows), std::end(rows));
}

TEST(GraphStructure, RefusesWithTheDocumentedMessages) {
    // These rows go to the capability without the solver, so its own refusals show. The graph 1-2,
    // 2-3, 3-1, 4-5 has 5 vertices and 4 edges, the count a tree would have, and must still be
    // refused. The names 01 and 1 are one number used twice, and 1, 2, 4 leave a gap for n = 3.
    // The 30-digit name does not fit a 64-bit integer and must end in the same message.
    const Row rows[] = {
        {"prufer_encode", "1-2, 2-3, 3-1", "the graph is not a tree"},
        {"prufer_encode", "1-2, 2-3, 3-1, 4-5", "the graph is not a tree"},
        {"prufer_encode", "1-2, 2-4", "the vertices must be numbered 1..n (or 0..n-1)"},
        {"prufer_encode", "a-b", "the vertices must be numbered 1..n (or 0..n-1)"},
        {"prufer_encode", "01-1", "the vertices must be numbered 1..n (or 0..n-1)"},
        {"prufer_encode", "1-01, 01-2", "the vertices must be numbered 1..n (or 0..n-1)"},
        {"prufer_encode", "-1-0", "the vertices must be numbered 1..n (or 0..n-1)"},
        {"prufer_encode", "\xd9\xa1-2", "the vertices must be numbered 1..n (or 0..n-1)"},  // Arabic-Indic 1
        {"prufer_encode", "1-100000000000000000000000000000", "the vertices must be numbered 1..n (or 0..n-1)"},
        {"girth", "A-B, B-A", "the edge B-A is given twice"},
        {"graph_triangles", "A-B, B-C, A-B 2", "this capability takes an unweighted graph: give edges without weights"},
        {"chromatic_number", "A-A", "self-loop at A: simple graphs only"},
        {"hamiltonian_cycle", "A-B, A-B", "the edge A-B is given twice"},
    };
    // Adds the prefix that rows_text shows for a refusal and that the table leaves out.
    for (const Row& row : rows)
        EXPECT_EQ(rows_text(graph_hook(row.key, row.edges)), std::string("error: ") + row.values) << row.key << " " << row.edges;
    // Through the solver the message is the capability's name, then the reason.
    const ze::Outcome o = solve_json("prufer_encode", edges_json("1-2, 2-3, 3-1"));
    EXPECT_EQ(o.outcome, "INVALID_INPUT");
    // The literal is split after \xbc because a hex escape takes in all hex digits that follow,
    // and the f and e of "fer" would be read as part of it.
    EXPECT_EQ(o.message, "Pr\xc3\xbc" "fer code of a labelled tree: the graph is not a tree.");
    // Through the solver two spellings of one number are refused first
    // (issue 107).
    EXPECT_EQ(solve_json("prufer_encode", edges_json("1-01, 01-2")).message,
              "edges: the names '1' and '01' write one number; write it one way, as '1'.");
}

TEST(GraphStructure, VertexLimits) {
    const auto message = [](const ze::ProcedureResult& r) { return rows_text(r); };
    // The two sizes show the order of the limits: 61 vertices meet the capability's own limit of
    // 60, while 401 are stopped earlier by the general limit of 400.
    for (const char* key : {"spanning_tree_count", "clique_number", "independence_number"}) {
        EXPECT_EQ(message(structure_hook(key, cycle_graph(61))), "error: at most 60 vertices") << key;
        EXPECT_EQ(message(structure_hook(key, cycle_graph(401))), "error: at most 400 vertices") << key;
        // At exactly 60 vertices the answer is not spelled out; the test asks that no residual is
        // reported with it.
        EXPECT_EQ(checked_rows(structure_hook(key, cycle_graph(60))).find("residual"), std::string::npos) << key;
    }
    // The exponential searches stop at 12 vertices, so 13 is the smallest size refused.
    EXPECT_EQ(message(structure_hook("chromatic_number", cycle_graph(13))),
              "error: at most 12 vertices (exact colouring is exponential)");
    EXPECT_EQ(message(structure_hook("hamiltonian_cycle", cycle_graph(13))),
              "error: at most 12 vertices (the search is exponential)");
    // An even cycle takes two colours in turn. The expected text also fixes numeric order, with 10
    // and 11 after 9 and not after 1.
    EXPECT_EQ(checked_rows(structure_hook("chromatic_number", cycle_graph(12))),
              R"(chromatic_number=2 colouring={"0":1,"1":2,"2":1,"3":2,"4":1,"5":2,"6":1,"7":2,"8":1,"9":2,"10":1,"11":2})");
    EXPECT_EQ(checked_rows(structure_hook("hamiltonian_cycle", cycle_graph(12))),
              R"(exists=true cycle=["0","1","2","3","4","5","6","7","8","9","10","11","0"])");
    // The one cycle goes through all 400 vertices, so this is the largest girth the vertex limit
    // allows.
    EXPECT_EQ(checked_rows(structure_hook("girth", cycle_graph(400))), "girth=400");
    EXPECT_EQ(message(structure_hook("girth", cycle_graph(401))), "error: at most 400 vertices");
    // Encoding reads a graph and so keeps the 400-vertex limit, while decoding a sequence may give
    // a larger tree.
    EXPECT_EQ(message(structure_hook("prufer_encode", cycle_graph(401, false))), "error: at most 400 vertices");
}

TEST(GraphStructure, CompleteGraphsAtTheLimits) {
    // By Cayley's formula a complete graph on n vertices has n^(n-2) spanning trees, here 60^58.
    // That has 104 digits, hence the BigInt.
    ze::BigInt expected = 1;
    for (int k = 0; k < 58; ++k) expected *= 60;
    EXPECT_EQ(checked_rows(structure_hook("spanning_tree_count", complete_graph(60))),
              "spanning_trees=" + ze::bigint_decimal(expected));
    // Builds "0","1",...,"59" in numeric order, the order in which the clique is listed.
    std::string names;
    for (int v = 0; v < 60; ++v) names += (names.empty() ? "\"" : ",\"") + std::to_string(v) + "\"";
    EXPECT_EQ(checked_rows(structure_hook("clique_number", complete_graph(60))),
              "clique_number=60 clique=[" + names + "]");
    // All pairs are joined, so a set can hold one vertex, and the tie goes to the first, 0.
    EXPECT_EQ(checked_rows(structure_hook("independence_number", complete_graph(60))),
              R"(independence_number=1 independent_set=["0"])");
    // The first 19 characters are exactly "chromatic_number=12"; the colouring after them is left
    // out of the comparison.
    EXPECT_EQ(checked_rows(structure_hook("chromatic_number", complete_graph(12))).substr(0, 19), "chromatic_number=12");
    // Any 3 of the 40 vertices form a triangle: 40 * 39 * 38 / 6 = 9880.
    EXPECT_EQ(checked_rows(structure_hook("graph_triangles", complete_graph(40))), "triangles=9880");
}

// Names that share a value (1, 01, 001; 0, -0) keep distinct places in the
// vertex order, so every capability answers whatever the order of the edges.
TEST(GraphStructure, TiedNamesAnswerInEveryEdgeOrder) {
    // Five names with just two values between them. The edges form a five-cycle through all of
    // them, and the chord 1-001 adds the triangle 1, 01, 001.
    StructureEdges edges = {{"1", "01", {}}, {"01", "001", {}}, {"001", "0", {}},
                            {"0", "-0", {}}, {"-0", "1", {}},   {"1", "001", {}}};
    // next_permutation reaches all orders only when it starts from the sorted one, and both calls
    // must use the same comparison. Without this sort the loop would end early and the count of
    // 720 would fail.
    std::sort(edges.begin(), edges.end(), [](const ze::Edge& a, const ze::Edge& b) {
        return std::tie(a.first, a.second) < std::tie(b.first, b.second);
    });
    // prufer_encode is left out because it refuses tied names; the last expectation of this test
    // covers that.
    const char* keys[] = {"spanning_tree_count", "clique_number", "independence_number", "chromatic_number",
                          "hamiltonian_cycle",   "bipartite",     "girth",               "graph_triangles"};
    for (const char* key : keys) {
        std::string first;
        // Permutes a copy, so that each capability starts from the sorted order.
        StructureEdges order = edges;
        int orders = 0;
        do {
            const std::string rows = checked_rows(structure_hook(key, order));
            // The answer for the sorted order becomes the reference for the other 719.
            if (first.empty()) first = rows;
            EXPECT_EQ(rows, first) << key << " " << edges_text(order, false);
            ++orders;
        } while (std::next_permutation(order.begin(), order.end(), [](const ze::Edge& a, const ze::Edge& b) {
            return std::tie(a.first, a.second) < std::tie(b.first, b.second);
        }));
        // The six edges differ, so there are 6! = 720 orders; a smaller count would mean that some
        // were skipped.
        EXPECT_EQ(orders, 720);
        // Looking at the first answer is enough, as the loop has compared the others with it.
        EXPECT_EQ(first.find("residual"), std::string::npos) << key << ": " << first;
    }
    // Names of equal value are ordered as text, so 001 comes before 01 and 01 before 1.
    EXPECT_EQ(checked_rows(structure_hook("clique_number", edges)), R"(clique_number=3 clique=["001","01","1"])");
    // The minus sign sorts before the digit 0, so the cycle starts at -0. Of its neighbours 0 and
    // 1 it takes the earlier one first.
    EXPECT_EQ(checked_rows(structure_hook("hamiltonian_cycle", edges)),
              R"(exists=true cycle=["-0","0","001","01","1","-0"])");
    // The names 1, 01 and 2 have the values 1, 1, 2, which do not number three vertices.
    EXPECT_EQ(rows_text(structure_hook("prufer_encode", {{"1", "01", {}}, {"01", "2", {}}})),
              "error: the vertices must be numbered 1..n (or 0..n-1)");
}

}  // namespace
}  // namespace dm
