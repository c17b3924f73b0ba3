// Depth-first search order end to end: the documented searches through the
// solver, networkx's preorder over stored random graphs, the recursive
// check on wrong outputs, and the deepest search the reader allows.
#include <gtest/gtest.h>

#include <string>

#include "graph_test_support.h"
#include "runtime/pyfmt.h"

namespace dm {
namespace {

using ze::PyValue;

// Follows depth-first search from a given source and compares the order in which vertices are
// first met, together with their number. The input holds a source and sometimes a direction flag
// besides the edges, so rows carry the whole JSON text. Neighbours are taken smallest first, which
// makes the order unique and lets the tests compare exact lists. Solver, stored answers and the
// check are exercised separately, and one long path tests how deep the check can recurse.
TEST(DfsOrder, SolvesTheDocumentedSearches) {
    // In the first row D is met through B and then leads to C, so C comes after D although it is
    // also a neighbour of A. The source " A " is accepted with its spaces and reported as A.
    // Vertices that the source cannot reach, such as C and D in "A-B, C-D", are left out of both
    // the order and the count.
    const struct {
        const char* inputs;
        const char* values;
    } rows[] = {
        {R"({"edges": "A-B, A-C, B-D, C-D, D-E", "source": "A"})", R"(order=["A","B","D","C","E"] reached=5)"},
        {R"({"directed": true, "edges": [["1", "2"], ["2", "3"], ["1", "3"]], "source": "1"})",
         R"(order=["1","2","3"] reached=3)"},
        {R"({"directed": true, "edges": [["1", "2"], ["2", "3"], ["1", "3"]], "source": "3"})", R"(order=["3"] reached=1)"},
        {R"({"edges": "1-10, 1-9, 1-2", "source": "1"})", R"(order=["1","2","9","10"] reached=4)"},
        {R"({"edges": "A-B, C-D", "source": " A "})", R"(order=["A","B"] reached=2)"},
        {R"({"edges": [["X", "b"], ["X", "10"], ["X", "a"], ["X", "-5"]], "source": "X"})", R"(order=["X","-5","10","a","b"] reached=5)"},
    };
    for (const auto& row : rows) {
        const ze::Outcome o = solve_json("dfs_order", row.inputs);
        EXPECT_EQ(o.outcome, "SOLVED") << row.inputs << ": " << o.message;
        EXPECT_EQ(values_text(o), row.values) << row.inputs;
    }
    // Two spellings of one number in one list are refused (issue 107); the
    // procedure given them keeps their neighbour order.
    EXPECT_EQ(solve_json("dfs_order", R"({"edges": "s-007, s-7, s-07", "source": "s"})").message,
              "edges: the names '007' and '7' write one number; write it one way, as '7'.");
    EXPECT_EQ(rows_text(graph_hook("dfs_order", "A-B", "Z")), "error: Z is not a vertex of the graph");
    EXPECT_EQ(rows_text(graph_hook("dfs_order", "A-B", "")), "error: source is empty");
    // Both the edge list and the source are wrong here. The expected message concerns the edge, so
    // the graph is validated before the source is looked up.
    EXPECT_EQ(rows_text(graph_hook("dfs_order", "A-B, B-A", "Z")), "error: the edge B-A is given twice");
}

// Names with digits outside ASCII are texts: they come after the whole
// numbers in code-point order, as every other graph capability orders them.
TEST(DfsOrder, NamesWithNonAsciiDigitsSortAsText) {
    // The Arabic-Indic digits show the difference: read as numbers, 3 would come before 10, but as
    // text the name starting with the digit one sorts first. An ASCII whole number still leads, as
    // 2 does before b and the Roman numeral sign.
    const struct {
        const char* inputs;
        const char* values;
    } rows[] = {
        {R"({"edges": "v₁-v₂, v₂-v₃", "source": "v₁"})",
         R"(order=["v₁","v₂","v₃"] reached=3)"},
        {R"({"edges": "A-２", "source": "A"})", R"(order=["A","２"] reached=2)"},
        {R"({"edges": "Ⅰ-Ⅱ", "source": "Ⅰ"})", R"(order=["Ⅰ","Ⅱ"] reached=2)"},
        {R"({"edges": "s-x², s-y, s-١٠, s-٣", "source": "s"})", R"(order=["s","x²","y","١٠","٣"] reached=5)"},
        {R"({"edges": "s-b, s-Ⅳ, s-2", "directed": true, "source": "s"})", R"(order=["s","2","b","Ⅳ"] reached=4)"},
    };
    for (const auto& row : rows) {
        const ze::Outcome o = solve_json("dfs_order", row.inputs);
        EXPECT_EQ(o.outcome, "SOLVED") << row.inputs << ": " << o.message;
        EXPECT_EQ(values_text(o), row.values) << row.inputs;
    }
}

TEST(DfsOrder, AgreesWithNetworkxOnRandomGraphs) {
    for (const GraphCase& c : read_graph_fixture("dfs_order", true)) {
        // The answer holds a direction flag, the source and then the visited vertices. The source
        // itself is visited, so a valid line has at least three words.
        ASSERT_GE(c.answer.size(), 3u);
        // The flag is stored in the answer as well as in the parsed case, and the two must agree
        // or the graph would be searched in the wrong mode.
        EXPECT_EQ(c.answer[0], c.directed ? "1" : "0");
        std::string order;
        // Starts at 2 to skip the flag and the source; the source appears again as the first
        // visited vertex.
        for (std::size_t k = 2; k < c.answer.size(); ++k) order += (order.empty() ? "" : ",") + json_name(c.answer[k]);
        // The same two leading words are taken off the count, so an answer of five words means
        // three vertices reached.
        const std::string expected = "order=[" + order + "] reached=" + std::to_string(c.answer.size() - 2);
        const ze::ProcedureResult r =
            graph_hook("dfs_order", ze::CoercedInput::from_edges(c.edges), c.answer[1], c.directed);
        EXPECT_EQ(checked_rows(r), expected) << "from " << c.answer[1] << ": " << edges_text(c.edges, c.directed);
    }
}

TEST(DfsOrder, TheCheckRecursesAlongTheLongestPath) {
    // 400 vertices on a path: the check's visit nests 400 calls deep.
    std::string edges;
    // The last k is 398, which gives the edge 398-399. That makes 399 edges over the vertices 0 to
    // 399, and a search from 0 has a single way to go.
    for (int k = 0; k + 1 < 400; ++k) edges += (k ? ", " : "") + std::to_string(k) + "-" + std::to_string(k + 1);
    const ze::ProcedureResult r = graph_hook("dfs_order", edges, "0");
    // The rows can be read only when the hook returned rows and not an error, so another kind ends
    // the test here.
    ASSERT_EQ(r.kind, ze::ProcedureResult::Kind::Rows);
    // The hook's result already carries the residual of its check, so a zero here means the deep
    // recursion finished and agreed with the run.
    EXPECT_EQ(r.rows.residual, 0.0);
    EXPECT_EQ(row_value(r, "reached"), "400");
}

// The order of the names is the value under test, so they go into the list exactly as written.
PyValue names(std::initializer_list<const char*> ns) {
    std::vector<PyValue> items;
    for (const char* n : ns) items.push_back(ze::py_str_from(n));
    return ze::py_list_from_vec(std::move(items));
}

TEST(DfsOrder, CheckJudgesOutputs) {
    const CheckFn check = find_procedure_spec("dfs_order")->check;
    const PyValue in = outputs_dict({{"edges", edges_value("A-B, A-C, B-D, C-D, D-E")}, {"source", ze::py_str_from("A")}});
    // Vertex 3 has no outgoing edge, so a directed search from it reaches 3 alone. Ignoring
    // direction would give 3, 1, 2, which the last row uses as a wrong output.
    const PyValue directed = outputs_dict({{"directed", PyValue::boolean(true)},
                                           {"edges", edges_value("1->2, 2->3, 1->3")},
                                           {"source", ze::py_str_from("3")}});
    const PyValue order = names({"A", "B", "D", "C", "E"});
    // The breadth-first row lists the right five vertices with the right count, so it can be
    // refused only by looking at their order. The inputs vary by row because the direction flag is
    // read from them and not from the outputs.
    const struct {
        const char* what;
        PyValue inputs, outputs;
        double residual;
    } rows[] = {
        {"right", in, outputs_dict({{"order", order}, {"reached", i(5)}}), 0.0},
        {"breadth-first order", in, outputs_dict({{"order", names({"A", "B", "C", "D", "E"})}, {"reached", i(5)}}), 1.0},
        {"reached as a float", in, outputs_dict({{"order", order}, {"reached", PyValue(5.0)}}), 1.0},
        {"reached off", in, outputs_dict({{"order", order}, {"reached", i(4)}}), 1.0},
        {"a key missing", in, outputs_dict({{"order", order}}), 1.0},
        {"directed", directed, outputs_dict({{"order", names({"3"})}, {"reached", i(1)}}), 0.0},
        {"directed read undirected", directed, outputs_dict({{"order", names({"3", "1", "2"})}, {"reached", i(3)}}), 1.0},
    };
    for (const auto& row : rows) {
        const ze::PyResult r = check_residual(check, row.inputs, row.outputs);
        // Guards value() below, and also requires that a malformed output be judged wrong without
        // making the check itself fail.
        ASSERT_TRUE(r.ok()) << row.what;
        EXPECT_EQ(r.value().as_float(), row.residual) << row.what;
    }
}

TEST(DfsOrder, TheWorkLimitStopsTheCheck) {
    // The check sorts each visited vertex's neighbours, one step per
    // comparison, so a spent budget leaves its residual NaN.
    const char* inputs = R"({"edges": "A-B, A-C, B-D, C-D, D-E", "source": "A"})";
    // The expected error is the check's and not the run's, so on this graph the run completes with
    // a limit of 0.
    const LimitedSolve check = solve_json_with_work_limit("dfs_order", inputs, 0);
    EXPECT_EQ(check.outcome.outcome, "INTERNAL_ERROR");
    EXPECT_EQ(check.stderr_text, "check error: Unsupported(\"work limit\")\ncheck failed: residual NaN\n");
}

}  // namespace
}  // namespace dm
