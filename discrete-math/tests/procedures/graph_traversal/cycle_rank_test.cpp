// The cycle rank end to end: the documented graphs through the solver,
// networkx's counts over stored random graphs, and the union-find check on
// wrong outputs and under the work limit.
#include <gtest/gtest.h>

#include <string>

#include "graph_test_support.h"

namespace dm {
namespace {

using ze::PyValue;

// Checks the number of independent cycles and the flag has_cycle that goes with it. The number
// equals edges minus vertices plus components: "A-B, B-C, C-A, D-E" gives 4 - 5 + 2 = 1, and six
// edges on four joined vertices give 6 - 4 + 1 = 3. Solved graphs and stored answers are compared
// as text, while the check gets hand-built outputs and must answer with a residual of exactly 0 or
// 1.
TEST(CycleRank, SolvesTheDocumentedGraphs) {
    const struct {
        const char* edges;
        const char* values;
    } rows[] = {
        {"A-B, B-C, C-A, D-E", "cyclomatic_number=1 has_cycle=true"},
        {"1-2, 2-3, 3-4", "cyclomatic_number=0 has_cycle=false"},
        {"A-B", "cyclomatic_number=0 has_cycle=false"},
        {"A-B, A-C, A-D, B-C, B-D, C-D", "cyclomatic_number=3 has_cycle=true"},
        {"A-B, B-C, C-A, D-E, E-F, F-D", "cyclomatic_number=2 has_cycle=true"},
    };
    for (const auto& row : rows) {
        const ze::Outcome o = solve_json("cycle_rank", std::string(R"({"edges": ")") + row.edges + "\"}");
        EXPECT_EQ(o.outcome, "SOLVED") << row.edges << ": " << o.message;
        EXPECT_EQ(values_text(o), row.values) << row.edges;
    }
    // Edges have no direction here, so 3-2 repeats 2-3. The message shows the repeated edge as it
    // was typed the second time.
    EXPECT_EQ(rows_text(graph_hook("cycle_rank", "2-3, 3-2")), "error: the edge 3-2 is given twice");
}

TEST(CycleRank, AgreesWithNetworkxOnRandomGraphs) {
    for (const GraphCase& c : read_graph_fixture("cycle_rank", false)) {
        // Both words are indexed below, so a fixture line of another length must end the test
        // first.
        ASSERT_EQ(c.answer.size(), 2u);
        // The first word is the number, copied as text; the second is the flag, where "1" means a
        // cycle exists.
        const std::string expected =
            "cyclomatic_number=" + c.answer[0] + " has_cycle=" + (c.answer[1] == "1" ? "true" : "false");
        EXPECT_EQ(checked_rows(graph_hook("cycle_rank", ze::CoercedInput::from_edges(c.edges))), expected)
            << edges_text(c.edges, false);
    }
}

TEST(CycleRank, CheckJudgesOutputs) {
    const CheckFn check = find_procedure_spec("cycle_rank")->check;
    const PyValue in = outputs_dict({{"edges", edges_value("A-B, B-C, C-A, D-E")}});
    // The true value also serves as a wrong count. In Python True equals 1, so a check that
    // compared by value alone would accept it for this graph, whose number is 1.
    const PyValue t = PyValue::boolean(true), f = PyValue::boolean(false);
    const auto outputs = [](PyValue n, PyValue has) {
        return outputs_dict({{"cyclomatic_number", n}, {"has_cycle", has}});
    };
    const struct {
        const char* what;
        PyValue outputs;
        double residual;
    } rows[] = {
        {"right", outputs(i(1), t), 0.0},
        {"the count as a bool", outputs(t, t), 1.0},
        {"the count as a float", outputs(PyValue(1.0), t), 1.0},
        {"the count off", outputs(i(2), t), 1.0},
        {"the flag as an int", outputs(i(1), i(1)), 1.0},
        {"the flag wrong", outputs(i(1), f), 1.0},
        {"a key missing", outputs_dict({{"cyclomatic_number", i(1)}}), 1.0},
    };
    for (const auto& row : rows) {
        const ze::PyResult r = check_residual(check, in, row.outputs);
        // Even a missing key must give an ok result with residual 1.0, and value() is read after
        // this has been confirmed.
        ASSERT_TRUE(r.ok()) << row.what;
        EXPECT_EQ(r.value().as_float(), row.residual) << row.what;
    }
}

TEST(CycleRank, TheWorkLimitStopsRunAndCheck) {
    // The run: 3 neighbour counts summed, two more operations and a
    // comparison; the check: one closing edge and a comparison.
    const char* inputs = R"({"edges": "A-B, B-C, C-A"})";
    // The run needs 3 + 2 + 1 = 6 steps, so a limit of 5 stops it at its final comparison.
    const LimitedSolve run = solve_json_with_work_limit("cycle_rank", inputs, 5);
    EXPECT_EQ(run.outcome.outcome, "INTERNAL_ERROR");
    EXPECT_EQ(run.stderr_text, "internal error: Unsupported(\"work limit\")\n");
    // Six steps go to the run and the seventh to the check's closing edge, which leaves none for
    // the check's comparison.
    const LimitedSolve check = solve_json_with_work_limit("cycle_rank", inputs, 7);
    EXPECT_EQ(check.outcome.outcome, "INTERNAL_ERROR");
    EXPECT_EQ(check.stderr_text.substr(0, 41), "check error: Unsupported(\"work limit\")\nch");
}

}  // namespace
}  // namespace dm
