// Vertex degrees end to end: the worked example and forms through the
// solver, the reader's refusals, networkx's degrees over stored random
// graphs, and the check on wrong outputs and under the work limit.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "graph_test_support.h"
#include "runtime/pyfmt.h"

namespace dm {
namespace {

using ze::PyValue;

// Compares degree tables, sequences and extremes with known results, first through the solver and
// then against stored graphs, and goes on to feed altered outputs to the check and small work
// limits to the solver. The expected values for the stored graphs are derived from the degrees
// alone, so the totals, the sequence and the extremes have to agree with one another. The refusal
// test sends the same edges by two routes, as a direct call and as a full request, because the
// wording differs between them.
TEST(GraphDegrees, SolvesTheDocumentedGraphs) {
    // In the first row the degrees 2, 2, 3 and 1 add up to 8, twice the 4 edges. The third row
    // lists 2, 9, 10: numeric names are ordered by value, where text order would put "10" first.
    const struct {
        const char* inputs;
        const char* values;
    } rows[] = {
        {R"({"edges": "A-B, A-C, B-C, C-D"})",
         R"(vertices=4 edges=4 degrees={"A":2,"B":2,"C":3,"D":1} degree_sequence=[3,2,2,1] max_degree=3 min_degree=1)"},
        {R"({"edges": [["1", "2"], ["1", "3"], ["1", "4"], ["2", "3"]]})",
         R"(vertices=4 edges=4 degrees={"1":3,"2":2,"3":2,"4":1} degree_sequence=[3,2,2,1] max_degree=3 min_degree=1)"},
        {R"({"edges": "10-9, 9-2"})",
         R"(vertices=3 edges=2 degrees={"2":1,"9":2,"10":1} degree_sequence=[2,1,1] max_degree=2 min_degree=1)"},
        {R"({"edges": "X-Y"})",
         R"(vertices=2 edges=1 degrees={"X":1,"Y":1} degree_sequence=[1,1] max_degree=1 min_degree=1)"},
    };
    for (const auto& row : rows) {
        const ze::Outcome o = solve_json("graph_degrees", row.inputs);
        EXPECT_EQ(o.outcome, "SOLVED") << row.inputs << ": " << o.message;
        EXPECT_EQ(values_text(o), row.values) << row.inputs;
    }
}

TEST(GraphDegrees, RefusesWithTheReadersMessages) {
    std::string big;
    // Builds separate edges 0-1, 2-3, up to 400-401: 201 edges and 402 vertices, just over the
    // limit of 400.
    for (int k = 0; k < 401; k += 2) big += (k ? ", " : "") + std::to_string(k) + "-" + std::to_string(k + 1);
    // A request's edge text names its 401st vertex before the reader sees
    // it, and is refused there.
    const struct {
        std::string edges;
        const char* message;
        std::string solved;  // the request's message
    } rows[] = {
        {"A-B, B-A", "the edge B-A is given twice", "Vertex degrees and degree sequence: the edge B-A is given twice."},
        {"A-B 1, B-C 2", "this capability takes an unweighted graph: give edges without weights",
         "Vertex degrees and degree sequence: this capability takes an unweighted graph: give edges without weights."},
        {big, "at most 400 vertices", "edges: a graph has at most 400 vertices; got more than 400."},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(rows_text(graph_hook("graph_degrees", row.edges)), std::string("error: ") + row.message);
        // The edge text is pasted into the JSON unescaped, so a row must not contain quotes or
        // backslashes. For the first two rows the solver adds the capability's title and a full
        // stop to the reader's message; the oversized graph is reported against the edges input
        // instead.
        const ze::Outcome o = solve_json("graph_degrees", R"({"edges": ")" + row.edges + R"("})");
        EXPECT_EQ(o.outcome, "INVALID_INPUT") << row.message;
        EXPECT_EQ(o.message, row.solved);
    }
}

TEST(GraphDegrees, AgreesWithNetworkxOnRandomGraphs) {
    for (const GraphCase& c : read_graph_fixture("graph_degrees", false)) {
        std::string degrees;
        std::vector<int> values;
        for (const std::string& w : c.answer) {
            // Each stored word is name:degree. Splitting at the last colon keeps a name whole even
            // if it contains a colon.
            const std::size_t colon = w.rfind(':');
            // Entries are joined in stored order without sorting, so the fixture has to list the
            // vertices in the order the procedure prints them.
            degrees += (degrees.empty() ? "" : ",") + json_name(w.substr(0, colon)) + ":" + w.substr(colon + 1);
            values.push_back(std::stoi(w.substr(colon + 1)));
        }
        // Descending order is the degree sequence itself, and it also puts the maximum at the
        // front and the minimum at the back, which are read below. That needs at least one vertex
        // in the answer.
        std::sort(values.begin(), values.end(), std::greater<>());
        std::string sequence;
        int total = 0;
        for (const int v : values) {
            sequence += (sequence.empty() ? "" : ",") + std::to_string(v);
            total += v;
        }
        // Every edge adds to two degrees, so the edge count is half the total: 3, 2, 2, 1 gives 8
        // / 2 = 4.
        const std::string expected = "vertices=" + std::to_string(values.size()) + " edges=" +
                                     std::to_string(total / 2) + " degrees={" + degrees + "} degree_sequence=[" +
                                     sequence + "] max_degree=" + std::to_string(values.front()) +
                                     " min_degree=" + std::to_string(values.back());
        EXPECT_EQ(checked_rows(graph_hook("graph_degrees", ze::CoercedInput::from_edges(c.edges))), expected)
            << edges_text(c.edges, false);
    }
}

PyValue outputs(PyValue vertices, PyValue edges, PyValue degrees, PyValue sequence, PyValue max, PyValue min) {
    return outputs_dict({{"vertices", vertices},
                         {"edges", edges},
                         {"degrees", degrees},
                         {"degree_sequence", sequence},
                         {"max_degree", max},
                         {"min_degree", min}});
}

// Builds the dict from pairs in the order given, which lets a test supply the same degrees in
// another order.
PyValue degree_dict(std::initializer_list<std::pair<const char*, int64_t>> d) {
    std::vector<std::pair<PyValue, PyValue>> pairs;
    for (const auto& [k, v] : d) pairs.emplace_back(ze::py_str_from(k), i(v));
    return ze::py_dict_from_vec(std::move(pairs));
}

TEST(GraphDegrees, CheckJudgesOutputs) {
    const CheckFn check = find_procedure_spec("graph_degrees")->check;
    const PyValue in = outputs_dict({{"edges", edges_value("A-B, A-C, B-C, C-D")}});
    const PyValue degrees = degree_dict({{"A", 2}, {"B", 2}, {"C", 3}, {"D", 1}});
    const PyValue shuffled = degree_dict({{"D", 1}, {"C", 3}, {"B", 2}, {"A", 2}});
    const PyValue seq = int_list({3, 2, 2, 1});
    // The order of the degrees dict does not matter, but the sequence must be descending. Types
    // count as well: true is rejected as the minimum although Python treats it as equal to 1, and
    // 3.0 is rejected as the maximum.
    const struct {
        const char* what;
        PyValue outputs;
        double residual;
    } rows[] = {
        {"right", outputs(i(4), i(4), degrees, seq, i(3), i(1)), 0.0},
        {"degrees in another order", outputs(i(4), i(4), shuffled, seq, i(3), i(1)), 0.0},
        {"a degree off", outputs(i(4), i(4), degree_dict({{"A", 2}, {"B", 2}, {"C", 2}, {"D", 1}}), seq, i(3), i(1)),
         1.0},
        {"sequence ascending", outputs(i(4), i(4), degrees, int_list({1, 2, 2, 3}), i(3), i(1)), 1.0},
        {"max as a float", outputs(i(4), i(4), degrees, seq, PyValue(3.0), i(1)), 1.0},
        {"min as a bool", outputs(i(4), i(4), degrees, seq, i(3), PyValue::boolean(true)), 1.0},
        {"edges as a float", outputs(i(4), PyValue(4.0), degrees, seq, i(3), i(1)), 1.0},
        {"vertices off", outputs(i(5), i(4), degrees, seq, i(3), i(1)), 1.0},
        {"a key missing", outputs_dict({{"vertices", i(4)}, {"edges", i(4)}}), 1.0},
    };
    for (const auto& row : rows) {
        const ze::PyResult r = check_residual(check, in, row.outputs);
        // Asserted before the value is read, as a failed result has no residual to compare.
        ASSERT_TRUE(r.ok()) << row.what;
        EXPECT_EQ(r.value().as_float(), row.residual) << row.what;
    }
}

TEST(GraphDegrees, TheWorkLimitStopsRunAndCheck) {
    // The run sums 4 degrees; the check then counts 8 edge ends.
    const LimitedSolve run = solve_json_with_work_limit("graph_degrees", R"({"edges": "A-B, A-C, B-C, C-D"})", 2);
    EXPECT_EQ(run.outcome.outcome, "INTERNAL_ERROR");
    EXPECT_EQ(run.stderr_text, "internal error: Unsupported(\"work limit\")\n");
    // Six steps let the run finish its 4 and leave 2 for a check that needs 8, so the failure
    // moves from the run to the check.
    const LimitedSolve check = solve_json_with_work_limit("graph_degrees", R"({"edges": "A-B, A-C, B-C, C-D"})", 6);
    EXPECT_EQ(check.outcome.outcome, "INTERNAL_ERROR");
    // A check that cannot finish yields a NaN residual, which is reported as a failed check and
    // never taken for a pass.
    EXPECT_EQ(check.stderr_text, "check error: Unsupported(\"work limit\")\ncheck failed: residual NaN\n");
}

}  // namespace
}  // namespace dm
