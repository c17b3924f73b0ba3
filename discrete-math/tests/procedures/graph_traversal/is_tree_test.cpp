// The tree test end to end: the documented graphs through the solver,
// networkx's verdicts over stored random graphs, and the union-find check
// on wrong outputs and under the work limit.
#include <gtest/gtest.h>

#include <string>

#include "graph_test_support.h"

namespace dm {
namespace {

using ze::PyValue;

TEST(IsTree, SolvesTheDocumentedGraphs) {
    // The second row has 5 vertices and 4 edges, the count of a tree, but is a triangle beside a
    // separate edge: n - 1 edges alone must not give true. The last row fails the other way, with
    // 2 edges on 4 vertices.
    const struct {
        const char* edges;
        const char* values;
    } rows[] = {
        {"1-2, 1-3, 3-4, 3-5", "is_tree=true vertices=5 edges=4 connected=true"},
        {"A-B, B-C, C-A, D-E", "is_tree=false vertices=5 edges=4 connected=false"},
        {"A-B", "is_tree=true vertices=2 edges=1 connected=true"},
        {"A-B, B-C, C-A", "is_tree=false vertices=3 edges=3 connected=true"},
        {"A-B, C-D", "is_tree=false vertices=4 edges=2 connected=false"},
    };
    for (const auto& row : rows) {
        const ze::Outcome o = solve_json("is_tree", std::string(R"({"edges": ")") + row.edges + "\"}");
        EXPECT_EQ(o.outcome, "SOLVED") << row.edges << ": " << o.message;
        EXPECT_EQ(values_text(o), row.values) << row.edges;
    }
    // An undirected edge written from its other end is the same edge, and the message spells it as
    // the second one was given.
    EXPECT_EQ(rows_text(graph_hook("is_tree", "1-3, 3-1")), "error: the edge 3-1 is given twice");
    EXPECT_EQ(rows_text(graph_hook("is_tree", "4-4")), "error: self-loop at 4: simple graphs only");
}

TEST(IsTree, AgreesWithNetworkxOnRandomGraphs) {
    const auto flag = [](const std::string& f) { return f == "1" ? "true" : "false"; };
    // The false must match how the fixture was drawn: with searches on, each case would take one
    // more number from the stream and the graphs would no longer belong to their stored answers.
    for (const GraphCase& c : read_graph_fixture("is_tree", false)) {
        ASSERT_EQ(c.answer.size(), 4u);
        const std::string expected = std::string("is_tree=") + flag(c.answer[0]) + " vertices=" + c.answer[1] +
                                     " edges=" + c.answer[2] + " connected=" + flag(c.answer[3]);
        // A nonzero residual would put "residual <r>" in front of the rows, so this one comparison
        // covers both the answer and the procedure's own check.
        EXPECT_EQ(checked_rows(graph_hook("is_tree", ze::CoercedInput::from_edges(c.edges))), expected)
            << edges_text(c.edges, false);
    }
}

PyValue outputs(PyValue tree, PyValue vertices, PyValue edges, PyValue connected) {
    return outputs_dict({{"is_tree", tree}, {"vertices", vertices}, {"edges", edges}, {"connected", connected}});
}

TEST(IsTree, CheckJudgesOutputs) {
    const CheckFn check = find_procedure_spec("is_tree")->check;
    const PyValue tree = outputs_dict({{"edges", edges_value("1-2, 1-3, 3-4, 3-5")}});
    // A triangle and a separate edge. Since 4 = 5 - 1 here too, the check can turn down the claim
    // of a tree below only by looking at how the edges join.
    const PyValue forest = outputs_dict({{"edges", edges_value("A-B, B-C, C-A, D-E")}});
    const PyValue t = PyValue::boolean(true), f = PyValue::boolean(false);
    const struct {
        const char* what;
        PyValue inputs, outputs;
        double residual;
    } rows[] = {
        {"a tree", tree, outputs(t, i(5), i(4), t), 0.0},
        {"not a tree", forest, outputs(f, i(5), i(4), f), 0.0},
        {"a tree said not to be", tree, outputs(f, i(5), i(4), t), 1.0},
        {"two components called connected", forest, outputs(t, i(5), i(4), t), 1.0},
        {"the flag as an int", tree, outputs(i(1), i(5), i(4), t), 1.0},
        {"connected as an int", tree, outputs(t, i(5), i(4), i(1)), 1.0},
        {"vertices as a float", tree, outputs(t, PyValue(5.0), i(4), t), 1.0},
        {"edges off", tree, outputs(t, i(5), i(5), t), 1.0},
        {"a key missing", tree, outputs_dict({{"is_tree", t}, {"vertices", i(5)}, {"edges", i(4)}}), 1.0},
    };
    for (const auto& row : rows) {
        // Malformed outputs must still give a residual, not an error. Python holds 1 == True and
        // 5.0 == 5, so the rows with an int flag or a float count fail only if the check looks at
        // types as well as values.
        const ze::PyResult r = check_residual(check, row.inputs, row.outputs);
        ASSERT_TRUE(r.ok()) << row.what;
        EXPECT_EQ(r.value().as_float(), row.residual) << row.what;
    }
}

TEST(IsTree, TheWorkLimitStopsRunAndCheck) {
    // The run sums 5 neighbour counts and takes 5 - 1; the check takes 5 - 1.
    const char* inputs = R"({"edges": "1-2, 1-3, 3-4, 3-5"})";
    // Too few steps for the run itself, so the check is never reached.
    const LimitedSolve run = solve_json_with_work_limit("is_tree", inputs, 4);
    EXPECT_EQ(run.outcome.outcome, "INTERNAL_ERROR");
    EXPECT_EQ(run.stderr_text, "internal error: Unsupported(\"work limit\")\n");
    // Enough for the run but not for the check after it. Both limits give the same outcome, so the
    // diagnostics tell the two stages apart.
    const LimitedSolve check = solve_json_with_work_limit("is_tree", inputs, 6);
    EXPECT_EQ(check.outcome.outcome, "INTERNAL_ERROR");
    // 41 characters hold the whole first line, its newline and the first two letters of the next
    // line, whose remainder is left open.
    EXPECT_EQ(check.stderr_text.substr(0, 41), "check error: Unsupported(\"work limit\")\nch");
}

}  // namespace
}  // namespace dm
