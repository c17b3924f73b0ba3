// Connected components end to end: the documented graphs through the
// solver, networkx's components over stored random graphs, and the
// union-find check on wrong outputs.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "graph_test_support.h"
#include "runtime/pyfmt.h"

namespace dm {
namespace {

using ze::PyValue;

// Feeds small graphs to the connected_components capability by three routes and compares the text
// or number that comes back. solve_json takes a whole JSON input, graph_hook takes edges directly
// and shows the raw error text, and check_residual hands the check outputs built by hand, so the
// run plays no part there. Expected results are written out as exact strings, which fixes the
// order of components and members as well as their content. The tests share no state and can run
// in any order.
TEST(ConnectedComponents, SolvesTheDocumentedGraphs) {
    const struct {
        const char* edges;
        const char* values;
    } rows[] = {
        {"A-B, C-D, D-E", R"(count=2 sizes=[3,2] is_connected=false components=[["A","B"],["C","D","E"]])"},
        {"1-2, 2-3, 4-5", R"(count=2 sizes=[3,2] is_connected=false components=[["1","2","3"],["4","5"]])"},
        {"10-2, 3-1", R"(count=2 sizes=[2,2] is_connected=false components=[["1","3"],["2","10"]])"},
        {"B-1", R"(count=1 sizes=[2] is_connected=true components=[["1","B"]])"},
        {"E-D, D-C, C-B, B-A", R"(count=1 sizes=[5] is_connected=true components=[["A","B","C","D","E"]])"},
    };
    for (const auto& row : rows) {
        // The edge text goes into the JSON string unescaped, so a row must hold no quote or
        // backslash.
        const ze::Outcome o = solve_json("connected_components", std::string(R"({"edges": ")") + row.edges + "\"}");
        EXPECT_EQ(o.outcome, "SOLVED") << row.edges << ": " << o.message;
        EXPECT_EQ(values_text(o), row.values) << row.edges;
    }
    // A self-loop, a repeated edge and a weight are each refused. Just the first seven characters
    // are compared, so the wording of the three messages is left open here.
    for (const char* bad : {"A-A", "A-B, A-B", "A-B 2"})
        EXPECT_EQ(rows_text(graph_hook("connected_components", bad)).substr(0, 7), "error: ") << bad;
}

TEST(ConnectedComponents, AgreesWithNetworkxOnRandomGraphs) {
    for (const GraphCase& c : read_graph_fixture("connected_components", false)) {
        // Components and their members are joined in the order the fixture lists them and are not
        // sorted here, so the fixture has to use the order the procedure prints.
        std::string members;
        std::vector<int> sizes;
        for (const std::string& component : c.answer) {
            std::string names;
            int size = 0;
            // The bound is <= so that the last name, which has no comma after it, is still read.
            // For "A,B" the starts are 0 and 2; the second search finds no comma, the end becomes
            // 3, and the next start of 4 ends the loop.
            for (std::size_t at = 0; at <= component.size();) {
                std::size_t comma = component.find(',', at);
                if (comma == std::string::npos) comma = component.size();
                names += (names.empty() ? "" : ",") + json_name(component.substr(at, comma - at));
                ++size;
                at = comma + 1;
            }
            members += (members.empty() ? "[" : ",[") + names + "]";
            sizes.push_back(size);
        }
        // Sizes run from largest to smallest, apart from the order of the components. In "A-B,
        // C-D, D-E" the component of A comes first with 2 members, yet the sizes read [3,2].
        std::sort(sizes.begin(), sizes.end(), std::greater<>());
        std::string size_text;
        for (const int s : sizes) size_text += (size_text.empty() ? "" : ",") + std::to_string(s);
        // The graph counts as connected exactly when the fixture lists one component.
        const std::string expected = "count=" + std::to_string(sizes.size()) + " sizes=[" + size_text +
                                     "] is_connected=" + (sizes.size() == 1 ? "true" : "false") + " components=[" +
                                     members + "]";
        EXPECT_EQ(checked_rows(graph_hook("connected_components", ze::CoercedInput::from_edges(c.edges))), expected)
            << edges_text(c.edges, false);
    }
}

// Keeps the names in the order given, which lets a row state members in a wrong order on purpose.
PyValue names(std::initializer_list<const char*> ns) {
    std::vector<PyValue> items;
    for (const char* n : ns) items.push_back(ze::py_str_from(n));
    return ze::py_list_from_vec(std::move(items));
}

// Takes each field as a PyValue and not as a C++ int or bool, so a row can put a value of the
// wrong type under a key.
PyValue outputs(PyValue count, PyValue sizes, PyValue connected, PyValue components) {
    return outputs_dict({{"count", count}, {"sizes", sizes}, {"is_connected", connected}, {"components", components}});
}

TEST(ConnectedComponents, CheckJudgesOutputs) {
    const CheckFn check = find_procedure_spec("connected_components")->check;
    const PyValue in = outputs_dict({{"edges", edges_value("A-B, C-D, D-E")}});
    const PyValue comps = ze::py_list_from_vec({names({"A", "B"}), names({"C", "D", "E"})});
    const PyValue f = PyValue::boolean(false);
    // The field outputs shares its name with the function above; the row initialisers stand
    // outside the struct's scope and so call the function. In "a component split" the count 3 and
    // sizes [2,2,1] agree with the listed groups, so the edge D-E alone shows that row to be
    // wrong.
    const struct {
        const char* what;
        PyValue outputs;
        double residual;
    } rows[] = {
        {"right", outputs(i(2), int_list({3, 2}), f, comps), 0.0},
        {"count as a float", outputs(PyValue(2.0), int_list({3, 2}), f, comps), 1.0},
        {"count off", outputs(i(3), int_list({3, 2}), f, comps), 1.0},
        {"flag as an int", outputs(i(2), int_list({3, 2}), i(0), comps), 1.0},
        {"sizes ascending", outputs(i(2), int_list({2, 3}), f, comps), 1.0},
        {"components swapped", outputs(i(2), int_list({3, 2}), f, ze::py_list_from_vec({names({"C", "D", "E"}), names({"A", "B"})})), 1.0},
        {"members out of order", outputs(i(2), int_list({3, 2}), f, ze::py_list_from_vec({names({"B", "A"}), names({"C", "D", "E"})})), 1.0},
        {"a component split", outputs(i(3), int_list({2, 2, 1}), f, ze::py_list_from_vec({names({"A", "B"}), names({"C", "D"}), names({"E"})})), 1.0},
        {"a key missing", outputs_dict({{"count", i(2)}, {"sizes", int_list({3, 2})}, {"components", comps}}), 1.0},
    };
    for (const auto& row : rows) {
        const ze::PyResult r = check_residual(check, in, row.outputs);
        // A wrong output must come back as a residual of 1.0 and not as a failed result. The
        // assertion stops the test before value() is read from a result that is not ok.
        ASSERT_TRUE(r.ok()) << row.what;
        EXPECT_EQ(r.value().as_float(), row.residual) << row.what;
    }
}

TEST(ConnectedComponents, TheWorkLimitStopsRunAndCheck) {
    // The run sorts the two sizes (one comparison); the check sorts each
    // group, the groups and the sizes again, one step per comparison.
    const char* inputs = R"({"edges": "A-B, C-D, D-E"})";
    // With a limit of 0 the run's single comparison is already too much, so the message is the
    // run's own.
    const LimitedSolve run = solve_json_with_work_limit("connected_components", inputs, 0);
    EXPECT_EQ(run.outcome.outcome, "INTERNAL_ERROR");
    EXPECT_EQ(run.stderr_text, "internal error: Unsupported(\"work limit\")\n");
    // A limit of 1 pays for the run's comparison and leaves nothing for the check, whose first
    // comparison then fails. The outcome is still INTERNAL_ERROR, although the run had finished
    // its answer.
    const LimitedSolve check = solve_json_with_work_limit("connected_components", inputs, 1);
    EXPECT_EQ(check.outcome.outcome, "INTERNAL_ERROR");
    EXPECT_EQ(check.stderr_text, "check error: Unsupported(\"work limit\")\ncheck failed: residual NaN\n");
}

}  // namespace
}  // namespace dm
