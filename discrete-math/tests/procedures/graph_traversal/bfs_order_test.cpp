// Breadth-first search order end to end: the documented searches through
// the solver, the source's refusals, networkx's order and distances over
// stored random graphs (directed and undirected), and the check.
#include <gtest/gtest.h>

#include <string>

#include "graph_test_support.h"
#include "runtime/pyfmt.h"

namespace dm {
namespace {

using ze::PyValue;

// Vertices at the same distance come in numeric order, not in the order of the edges or of the
// text: 1-10, 1-3, 1-2 from 1 gives 1, 2, 3, 10. The count includes the source, and vertices it
// cannot reach appear in neither the order nor the distances, as C and D in A-B, C-D.
TEST(BfsOrder, SolvesTheDocumentedSearches) {
    const struct {
        const char* inputs;
        const char* values;
    } rows[] = {
        {R"({"edges": "A-B, A-C, B-D, C-D, D-E", "source": "A"})",
         R"(order=["A","B","C","D","E"] reached=5 distances={"A":0,"B":1,"C":1,"D":2,"E":3})"},
        {R"({"directed": true, "edges": [["1", "3"], ["1", "2"], ["3", "4"], ["2", "4"]], "source": "1"})",
         R"(order=["1","2","3","4"] reached=4 distances={"1":0,"2":1,"3":1,"4":2})"},
        {R"({"edges": "1-10, 1-3, 1-2", "source": "1"})",
         R"(order=["1","2","3","10"] reached=4 distances={"1":0,"2":1,"3":1,"10":1})"},
        {R"({"edges": "A->B, C->A", "source": "A", "directed": true})",
         R"(order=["A","B"] reached=2 distances={"A":0,"B":1})"},
        {R"({"edges": "A->B", "source": "B", "directed": true})", R"(order=["B"] reached=1 distances={"B":0})"},
        {R"({"edges": "A-B, C-D", "source": "A"})", R"(order=["A","B"] reached=2 distances={"A":0,"B":1})"},
        {R"({"edges": "A-B, C-D", "source": " A  "})", R"(order=["A","B"] reached=2 distances={"A":0,"B":1})"},
        // Without directed the edges go both ways.
        {R"({"edges": "A->B, C->A", "source": "A"})", R"(order=["A","B","C"] reached=3 distances={"A":0,"B":1,"C":1})"},
    };
    // Edges come both as text and as a list of pairs, and a source with blanks around it still
    // finds its vertex, so these rows cover the reading of inputs as well as the search.
    for (const auto& row : rows) {
        const ze::Outcome o = solve_json("bfs_order", row.inputs);
        EXPECT_EQ(o.outcome, "SOLVED") << row.inputs << ": " << o.message;
        EXPECT_EQ(values_text(o), row.values) << row.inputs;
    }
}

// Vertex names are matched by their text: a is not A, and 01 is not 1 although the numbers are
// equal. In the last row both the edges and the source are bad, and the edge error wins.
TEST(BfsOrder, RefusesASourceThatIsNoVertex) {
    const struct {
        const char* edges;
        const char* source;
        const char* message;
    } rows[] = {
        {"A-B, B-C", "Z", "Z is not a vertex of the graph"},
        // The match is exact; the message names how the edges write the
        // number (issue 107).
        {"1-2", "01", "01 is not a vertex of the graph: the edges write this number as '1'; write it so"},
        {"A-B", "a", "a is not a vertex of the graph"},
        {"A-B", "   ", "source is empty"},
        {"A-B, B-A", "Z", "the edge B-A is given twice"},  // the graph is read first
    };
    // The hook returns the bare message, which rows_text shows behind "error: ".
    for (const auto& row : rows) {
        EXPECT_EQ(rows_text(graph_hook("bfs_order", row.edges, row.source)), std::string("error: ") + row.message);
    }
    // Through the solver the same refusal becomes INVALID_INPUT, with the procedure's title in
    // front and a full stop at the end.
    const ze::Outcome o = solve_json("bfs_order", R"({"edges": "A-B, B-C", "source": "Z"})");
    EXPECT_EQ(o.outcome, "INVALID_INPUT");
    EXPECT_EQ(o.message, "Breadth-first search order: Z is not a vertex of the graph.");
}

TEST(BfsOrder, AgreesWithNetworkxOnRandomGraphs) {
    for (const GraphCase& c : read_graph_fixture("bfs_order", true)) {
        // An answer holds the directed flag, the source and then one name:distance word per
        // reached vertex. The source always reaches itself, so fewer than three words means a
        // broken line, and the assertion stops before they are indexed.
        ASSERT_GE(c.answer.size(), 3u);
        // Ties the stored line to the graph drawn for it: if the two fell out of step, the flags
        // would soon disagree.
        EXPECT_EQ(c.answer[0], c.directed ? "1" : "0");
        std::string order, distances;
        // The stored pairs stand in visiting order, so one pass gives both the order and the
        // distances, and the expected dict lists its keys in that same order.
        for (std::size_t k = 2; k < c.answer.size(); ++k) {
            // The distance follows the last colon, and all before it is the name.
            const std::size_t colon = c.answer[k].rfind(':');
            const std::string name = json_name(c.answer[k].substr(0, colon));
            order += (order.empty() ? "" : ",") + name;
            distances += (distances.empty() ? "" : ",") + name + ":" + c.answer[k].substr(colon + 1);
        }
        // Two words, the flag and the source, are not vertices reached: "0 A A:0 B:1" has four
        // words and gives reached=2.
        const std::string expected = "order=[" + order + "] reached=" + std::to_string(c.answer.size() - 2) +
                                     " distances={" + distances + "}";
        const ze::ProcedureResult r =
            graph_hook("bfs_order", ze::CoercedInput::from_edges(c.edges), c.answer[1], c.directed);
        EXPECT_EQ(checked_rows(r), expected) << "from " << c.answer[1] << ": " << edges_text(c.edges, c.directed);
    }
}

// Takes untyped values for all three fields, so a row can put a bool or a float where the count
// belongs.
PyValue outputs(PyValue order, PyValue reached, PyValue distances) {
    return outputs_dict({{"order", order}, {"reached", reached}, {"distances", distances}});
}

// Builds the names as strings, digits included, since vertices are names and not numbers.
PyValue names(std::initializer_list<const char*> ns) {
    std::vector<PyValue> items;
    for (const char* n : ns) items.push_back(ze::py_str_from(n));
    return ze::py_list_from_vec(std::move(items));
}

// Built from a list of pairs, so a row chooses the order of the keys as well as their values.
PyValue distance_dict(std::initializer_list<std::pair<const char*, PyValue>> d) {
    std::vector<std::pair<PyValue, PyValue>> pairs;
    for (const auto& [k, v] : d) pairs.emplace_back(ze::py_str_from(k), v);
    return ze::py_dict_from_vec(std::move(pairs));
}

// Each wrong row spoils one part of an otherwise right answer, so a residual of 1 points at that
// part. Key order in the distances does not count, while the order of the visited vertices does.
TEST(BfsOrder, CheckJudgesOutputs) {
    const CheckFn check = find_procedure_spec("bfs_order")->check;
    // The edges name 3 before 2, yet the right order visits 2 first. No directed entry is given,
    // so the check has to read the edges both ways.
    const PyValue undirected = outputs_dict({{"edges", edges_value("1-3, 1-2, 3-4, 2-4")}, {"source", ze::py_str_from("1")}});
    // Nothing leaves 4, so the directed search from it ends at once with one vertex. Read both
    // ways, the same edges reach all four, which makes the two readings easy to tell apart.
    const PyValue directed = outputs_dict({{"directed", PyValue::boolean(true)},
                                           {"edges", edges_value("1->3, 1->2, 3->4, 2->4")},
                                           {"source", ze::py_str_from("4")}});
    const PyValue order = names({"1", "2", "3", "4"});
    // Vertex 4 is two steps from 1, by way of either 2 or 3.
    const PyValue dist = distance_dict({{"1", i(0)}, {"2", i(1)}, {"3", i(1)}, {"4", i(2)}});
    const struct {
        const char* what;
        PyValue inputs, outputs;
        double residual;
    } rows[] = {
        {"right", undirected, outputs(order, i(4), dist), 0.0},
        {"distances in another order", undirected,
         outputs(order, i(4), distance_dict({{"4", i(2)}, {"3", i(1)}, {"2", i(1)}, {"1", i(0)}})), 0.0},
        {"wrong order", undirected, outputs(names({"1", "3", "2", "4"}), i(4), dist), 1.0},
        {"reached as a bool", outputs_dict({{"edges", edges_value("A-B")}, {"source", ze::py_str_from("B")}}),
         outputs(names({"B", "A"}), PyValue::boolean(true), distance_dict({{"B", i(0)}, {"A", i(1)}})), 1.0},
        {"reached as a float", undirected, outputs(order, PyValue(4.0), dist), 1.0},
        {"a distance off", undirected,
         outputs(order, i(4), distance_dict({{"1", i(0)}, {"2", i(1)}, {"3", i(2)}, {"4", i(2)}})), 1.0},
        {"a key missing", undirected, outputs_dict({{"order", order}, {"reached", i(4)}}), 1.0},
        // The check reads the graph directed only when the inputs say so.
        {"directed, nothing leaves 4", directed, outputs(names({"4"}), i(1), distance_dict({{"4", i(0)}})), 0.0},
        {"directed, read undirected", directed,
         outputs(names({"4", "2", "3", "1"}), i(4), distance_dict({{"4", i(0)}, {"2", i(1)}, {"3", i(1)}, {"1", i(2)}})),
         1.0},
    };
    for (const auto& row : rows) {
        const ze::PyResult r = check_residual(check, row.inputs, row.outputs);
        // A wrong answer must come back as a residual, not as an error, and value() may be read
        // only after this holds.
        ASSERT_TRUE(r.ok()) << row.what;
        EXPECT_EQ(r.value().as_float(), row.residual) << row.what;
    }
}

// The additions of the run and of the check count against one limit, so the size of the limit
// chooses which of them is stopped.
TEST(BfsOrder, TheWorkLimitStopsRunAndCheck) {
    // Each distance beyond the source is one addition: 4 in the run, 4 again
    // in the check.
    const char* inputs = R"({"edges": "A-B, A-C, B-D, C-D, D-E", "source": "A"})";
    // A limit of 3 is below the run's 4 additions, so the run itself stops and no answer reaches
    // the check.
    const LimitedSolve run = solve_json_with_work_limit("bfs_order", inputs, 3);
    EXPECT_EQ(run.outcome.outcome, "INTERNAL_ERROR");
    EXPECT_EQ(run.stderr_text, "internal error: Unsupported(\"work limit\")\n");
    // A limit of 5 lets the run finish with its 4, leaving room for one more, so the check runs
    // out on the way to 8. The outcome is an internal error even though the run had its answer.
    const LimitedSolve check = solve_json_with_work_limit("bfs_order", inputs, 5);
    EXPECT_EQ(check.outcome.outcome, "INTERNAL_ERROR");
    // The first 41 characters are the whole first line, its line break and the "ch" that begins
    // the next line. The rest of the text is left unpinned.
    EXPECT_EQ(check.stderr_text.substr(0, 41), "check error: Unsupported(\"work limit\")\nch");
}

}  // namespace
}  // namespace dm
