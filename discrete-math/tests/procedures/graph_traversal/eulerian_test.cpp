// Euler circuits and paths end to end: the documented graphs through the
// solver, networkx's verdicts over stored random graphs, and the check on
// wrong outputs and under the work limit.
#include <gtest/gtest.h>

#include <string>

#include "graph_test_support.h"

namespace dm {
namespace {

using ze::PyValue;

// Pins the Euler verdicts on small and stored graphs, then probes the check with altered outputs
// and the solver with tight work limits. The verdicts hang together: a circuit needs a connected
// graph with no odd vertex, and a path needs a connected graph with none or two. The solving tests
// compare the four results as one line of text, so their order and spelling are fixed too, while
// the check test works on the values themselves.
TEST(Eulerian, SolvesTheDocumentedGraphs) {
    // The star has four odd leaves around an even hub, so it has neither circuit nor path. The two
    // separate triangles have no odd vertex at all and still fail both, because connectivity is
    // tested as well as parity.
    const struct {
        const char* edges;
        const char* values;
    } rows[] = {
        {"A-B, B-C, C-A, C-D, D-E, E-C", "odd_vertices=0 connected=true has_circuit=true has_path=true"},
        {"1-2, 2-3, 3-4", "odd_vertices=2 connected=true has_circuit=false has_path=true"},
        {"A-B", "odd_vertices=2 connected=true has_circuit=false has_path=true"},
        {"H-A, H-B, H-C, H-D", "odd_vertices=4 connected=true has_circuit=false has_path=false"},
        {"A-B, B-C, C-A, D-E, E-F, F-D", "odd_vertices=0 connected=false has_circuit=false has_path=false"},
        {"A-B, C-D", "odd_vertices=4 connected=false has_circuit=false has_path=false"},
    };
    for (const auto& row : rows) {
        const ze::Outcome o = solve_json("eulerian", std::string(R"({"edges": ")") + row.edges + "\"}");
        EXPECT_EQ(o.outcome, "SOLVED") << row.edges << ": " << o.message;
        EXPECT_EQ(values_text(o), row.values) << row.edges;
    }
    // Without directions B-A is the same edge as A-B, and the message quotes the second spelling.
    EXPECT_EQ(rows_text(graph_hook("eulerian", "A-B, B-A")), "error: the edge B-A is given twice");
    EXPECT_EQ(rows_text(graph_hook("eulerian", "A-B 3")),
              "error: this capability takes an unweighted graph: give edges without weights");
}

TEST(Eulerian, AgreesWithNetworkxOnRandomGraphs) {
    const auto flag = [](const std::string& f) { return f == "1" ? "true" : "false"; };
    for (const GraphCase& c : read_graph_fixture("eulerian", false)) {
        ASSERT_EQ(c.answer.size(), 4u);
        const std::string expected = "odd_vertices=" + c.answer[0] + " connected=" + flag(c.answer[1]) +
                                     " has_circuit=" + flag(c.answer[2]) + " has_path=" + flag(c.answer[3]);
        EXPECT_EQ(checked_rows(graph_hook("eulerian", ze::CoercedInput::from_edges(c.edges))), expected)
            << edges_text(c.edges, false);
    }
}

// Takes untyped values so that a row can put a float or an int where the check demands another
// type.
PyValue outputs(PyValue odd, PyValue connected, PyValue circuit, PyValue path) {
    return outputs_dict({{"odd_vertices", odd}, {"connected", connected}, {"has_circuit", circuit}, {"has_path", path}});
}

TEST(Eulerian, CheckJudgesOutputs) {
    const CheckFn check = find_procedure_spec("eulerian")->check;
    const PyValue in = outputs_dict({{"edges", edges_value("1-2, 2-3, 3-4")}});
    const PyValue t = PyValue::boolean(true), f = PyValue::boolean(false);
    // The path 1-2-3-4 has odd ends 1 and 4, hence 2, connected, no circuit, a path. Flags must be
    // real booleans: 1 for true and 0 for false are rejected, though Python calls them equal.
    const struct {
        const char* what;
        PyValue outputs;
        double residual;
    } rows[] = {
        {"right", outputs(i(2), t, f, t), 0.0},
        {"odd count as a float", outputs(PyValue(2.0), t, f, t), 1.0},
        {"odd count off", outputs(i(0), t, f, t), 1.0},
        {"a flag as an int", outputs(i(2), i(1), f, t), 1.0},
        {"another flag as an int", outputs(i(2), t, i(0), t), 1.0},
        {"a flag wrong", outputs(i(2), t, t, t), 1.0},
        {"a key missing", outputs_dict({{"odd_vertices", i(2)}, {"connected", t}, {"has_circuit", f}}), 1.0},
    };
    for (const auto& row : rows) {
        const ze::PyResult r = check_residual(check, in, row.outputs);
        ASSERT_TRUE(r.ok()) << row.what;
        EXPECT_EQ(r.value().as_float(), row.residual) << row.what;
    }
}

TEST(Eulerian, TheWorkLimitStopsRunAndCheck) {
    // A star with four leaves: four odd degrees summed in the run, then
    // again in the check's run and in its recount.
    const char* inputs = R"({"edges": "H-A, H-B, H-C, H-D"})";
    // Three steps are fewer than the four degrees to be summed, so the run itself stops.
    const LimitedSolve run = solve_json_with_work_limit("eulerian", inputs, 3);
    EXPECT_EQ(run.outcome.outcome, "INTERNAL_ERROR");
    EXPECT_EQ(run.stderr_text, "internal error: Unsupported(\"work limit\")\n");
    // Ten steps cover the run and the check's own run, 4 + 4 = 8, and give out in the recount. The
    // error is then the check's, not the run's.
    const LimitedSolve check = solve_json_with_work_limit("eulerian", inputs, 10);
    EXPECT_EQ(check.outcome.outcome, "INTERNAL_ERROR");
    // The 41 characters cover the whole first line and the start of a second one.
    EXPECT_EQ(check.stderr_text.substr(0, 41), "check error: Unsupported(\"work limit\")\nch");
}

}  // namespace
}  // namespace dm
