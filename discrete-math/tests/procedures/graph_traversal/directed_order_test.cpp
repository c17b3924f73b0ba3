// The three capabilities of directed graphs end to end: strongly connected
// components, the smallest topological order and the cycle test. The
// documented graphs through the solver, networkx over stored random
// directed graphs, and each check on wrong outputs.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "graph_test_support.h"

namespace dm {
namespace {

using ze::PyValue;

// Pairs the edges of a directed graph with the exact text of its solved values. The tests cover
// strongly_connected, topological_sort and directed_cycle, which share input rules but return
// different fields, so expect_solved and expect_judged take the capability's key and leave the
// shape of the outputs to the rows. Stored answers are rendered to the same text as the
// procedure's rows through names_json. A topological sort can also end in an error, when the graph
// has a cycle, and is tested for that separately.
struct Solved {
    const char* edges;
    const char* values;
};

// Rows give edges either as arrow text or as a JSON list of pairs, so edges_json builds the input
// instead of a plain paste between quotes. Failures do not stop the loop, and each names its key
// and edges.
void expect_solved(const char* key, std::initializer_list<Solved> rows) {
    for (const Solved& row : rows) {
        const ze::Outcome o = solve_json(key, edges_json(row.edges));
        EXPECT_EQ(o.outcome, "SOLVED") << key << " " << row.edges << ": " << o.message;
        EXPECT_EQ(values_text(o), row.values) << key << " " << row.edges;
    }
}

TEST(DirectedGraphs, SolveTheDocumentedGraphs) {
    // Components are ordered by their smallest member, while sizes are sorted from large to small
    // on their own. In "1->2, 3->4, 4->3" the pair 3, 4 is listed last although its size 2 comes
    // first. Two vertices belong together only if each reaches the other, so "3->1, 1->2" gives
    // three components of one.
    expect_solved("strongly_connected", {
        {"A->B, B->C, C->A, C->D", R"(count=2 sizes=[3,1] components=[["A","B","C"],["D"]])"},
        {"1->2, 2->1, 2->3", R"(count=2 sizes=[2,1] components=[["1","2"],["3"]])"},
        {"3->1, 1->2", R"(count=3 sizes=[1,1,1] components=[["1"],["2"],["3"]])"},
        {"1->2, 3->1", R"(count=3 sizes=[1,1,1] components=[["1"],["2"],["3"]])"},
        {"10->9, 9->10, x->2", R"(count=3 sizes=[2,1,1] components=[["2"],["9","10"],["x"]])"},
        {"1->2, 3->4, 4->3", R"(count=3 sizes=[2,1,1] components=[["1"],["2"],["3","4"]])"},
        {R"([["0", "-1"]])", R"(count=2 sizes=[1,1] components=[["-1"],["0"]])"},
    });
    // At each step the smallest vertex with no unplaced predecessor is taken. For "10->2, 3->2"
    // both 3 and 10 are free, and 3 goes first because numbers compare by value. For "B->A, C->D"
    // placing B frees A, which then goes ahead of C.
    expect_solved("topological_sort", {
        {"A->C, B->C, C->D, B->D", R"(order=["A","B","C","D"] vertices=4)"},
        {"10->2, 3->2", R"(order=["3","10","2"] vertices=3)"},
        {"A->B, 2->B", R"(order=["2","A","B"] vertices=3)"},
        {"B->A, C->D", R"(order=["B","A","C","D"] vertices=4)"},
        {"A->B", R"(order=["A","B"] vertices=2)"},
    });
    // Two spellings of one number in one list are refused, naming both
    // (issue 107).
    for (const auto& [key, edges] : {std::pair{"strongly_connected", R"([["1", "01"], ["01", "1"], ["0", "-0"]])"},
                                     std::pair{"topological_sort", "1->x, 01->y, 001->z"},
                                     std::pair{"topological_sort", "01->1, 001->0"}}) {
        // The first list also writes zero in two ways, as 0 and -0, but the expected message names
        // 1, whose two spellings come earlier in the list. The plain form without leading zeros is
        // the one suggested.
        const ze::Outcome o = solve_json(key, edges_json(edges));
        EXPECT_EQ(o.outcome, "INVALID_INPUT") << key << " " << edges;
        EXPECT_NE(o.message.find("write one number; write it one way, as '1'"), std::string::npos) << o.message;
    }
    // The two flags are opposites in every row. In "A->B, C->D, D->C" the cycle cannot be reached
    // from A, so a search from the first vertex alone would miss it.
    expect_solved("directed_cycle", {
        {"A->B, B->C, C->A", R"(has_cycle=true is_dag=false)"},
        {"1->2, 1->3, 2->3", R"(has_cycle=false is_dag=true)"},
        {"A->B, B->A", R"(has_cycle=true is_dag=false)"},
        {"A->B, B->C, C->B", R"(has_cycle=true is_dag=false)"},
        {"A->B, C->D, D->C", R"(has_cycle=true is_dag=false)"},
        {"A->B", R"(has_cycle=false is_dag=true)"},
    });
    // A cycle is reported as invalid input and not as an internal error. The solver's message has
    // the capability's title in front and a full stop at the end; the hook's text for the same
    // case has neither.
    for (const char* cyclic : {"1->2, 2->3, 3->1", "A->B, C->D, D->C", "A->B, B->A"}) {
        const ze::Outcome o = solve_json("topological_sort", std::string(R"({"edges": ")") + cyclic + "\"}");
        EXPECT_EQ(o.outcome, "INVALID_INPUT") << cyclic;
        EXPECT_EQ(o.message, "Topological sort: the graph has a directed cycle, so no topological order exists.");
    }
    // The three capabilities must refuse bad edges with identical text. The repeated edge is
    // written 1-3 with a plain dash, although it was given with an arrow.
    for (const char* key : {"strongly_connected", "topological_sort", "directed_cycle"}) {
        EXPECT_EQ(rows_text(graph_hook(key, "2->2, 1->3, 2->3")), "error: self-loop at 2: simple graphs only");
        EXPECT_EQ(rows_text(graph_hook(key, "1->3, 1->3, 2->3")), "error: the edge 1-3 is given twice");
        EXPECT_EQ(rows_text(graph_hook(key, "1->3 2")),
                  "error: this capability takes an unweighted graph: give edges without weights");
    }
}

// Splits a comma-separated line into a JSON list. The <= bound lets the last name through: for
// "A,B" the starts are 0 and 2, and the next start of 4 lies past the length 3. An empty text
// still makes one pass and yields one empty name.
std::string names_json(const std::string& joined) {
    std::string s;
    for (std::size_t at = 0; at <= joined.size();) {
        std::size_t comma = joined.find(',', at);
        if (comma == std::string::npos) comma = joined.size();
        s += (s.empty() ? "" : ",") + json_name(joined.substr(at, comma - at));
        at = comma + 1;
    }
    return "[" + s + "]";
}

TEST(DirectedGraphs, AgreeWithNetworkxOnRandomGraphs) {
    for (const GraphCase& c : read_graph_fixture("strongly_connected", false, true)) {
        std::string members;
        std::vector<int64_t> sizes;
        for (const std::string& component : c.answer) {
            members += (members.empty() ? "" : ",") + names_json(component);
            // A component of n names has n - 1 commas, so "A,B,C" counts 2 + 1 = 3. This relies on
            // names that hold no comma and on components that are not empty.
            sizes.push_back(std::count(component.begin(), component.end(), ',') + 1);
        }
        // The fixture lists components by their members, so the sizes must be put in decreasing
        // order here to match the printed field.
        std::stable_sort(sizes.begin(), sizes.end(), std::greater<>());
        std::string size_text;
        for (const int64_t s : sizes) size_text += (size_text.empty() ? "" : ",") + std::to_string(s);
        EXPECT_EQ(checked_rows(graph_hook("strongly_connected", ze::CoercedInput::from_edges(c.edges))),
                  "count=" + std::to_string(sizes.size()) + " sizes=[" + size_text + "] components=[" + members + "]")
            << edges_text(c.edges, true);
    }
    // Counts the graphs that have an order, so that a fixture of nothing but cyclic graphs cannot
    // pass unnoticed.
    int orders = 0;
    for (const GraphCase& c : read_graph_fixture("topological_sort", false, true)) {
        const ze::ProcedureResult r = graph_hook("topological_sort", ze::CoercedInput::from_edges(c.edges));
        // The single word "cycle" marks a graph without an order. It cannot be confused with a
        // real answer, since an edge joins two different vertices and any order therefore has at
        // least two names.
        if (c.answer.size() == 1 && c.answer[0] == "cycle") {
            EXPECT_EQ(rows_text(r), "error: the graph has a directed cycle, so no topological order exists");
            continue;
        }
        // The names are joined with commas again because names_json expects one text and not a
        // vector.
        std::string joined;
        for (const std::string& v : c.answer) joined += (joined.empty() ? "" : ",") + v;
        EXPECT_EQ(checked_rows(r), "order=" + names_json(joined) + " vertices=" + std::to_string(c.answer.size()))
            << edges_text(c.edges, true);
        ++orders;
    }
    // More than 20 graphs must have been compared by their actual order and not just by the cycle
    // error.
    EXPECT_GT(orders, 20);
    for (const GraphCase& c : read_graph_fixture("directed_cycle", false, true)) {
        // Access through at() throws on an empty answer instead of reading past its end.
        const bool cycle = c.answer.at(0) == "1";
        // One stored bit settles both fields, because a directed graph is acyclic exactly when it
        // has no cycle.
        EXPECT_EQ(checked_rows(graph_hook("directed_cycle", ze::CoercedInput::from_edges(c.edges))),
                  std::string("has_cycle=") + (cycle ? "true is_dag=false" : "false is_dag=true"))
            << edges_text(c.edges, true);
    }
}

// Leaves the names in the order written; rows depend on this to state orders that are wrong.
PyValue names(std::initializer_list<const char*> ns) {
    std::vector<PyValue> items;
    for (const char* n : ns) items.push_back(ze::py_str_from(n));
    return ze::py_list_from_vec(std::move(items));
}

struct Judged {
    const char* what;
    PyValue outputs;
    double residual;
};

// Builds the inputs from the edge text, so every row of a call is judged against the same graph.
// On a failed ASSERT the rest of this call's rows are skipped, while the test that called it
// continues.
void expect_judged(const char* key, const char* edges, const std::vector<Judged>& rows) {
    const CheckFn check = find_procedure_spec(key)->check;
    const PyValue in = outputs_dict({{"edges", edges_value(edges)}});
    for (const Judged& row : rows) {
        const ze::PyResult r = check_residual(check, in, row.outputs);
        ASSERT_TRUE(r.ok()) << key << " " << row.what;
        EXPECT_EQ(r.value().as_float(), row.residual) << key << " " << row.what;
    }
}

TEST(DirectedGraphs, ChecksJudgeOutputs) {
    // The parameters are PyValue so that a row can pass 2.0 where the integer 2 belongs.
    const auto scc = [](PyValue count, PyValue sizes, PyValue components) {
        return outputs_dict({{"count", count}, {"sizes", sizes}, {"components", components}});
    };
    const PyValue comps = ze::py_list_from_vec({names({"A", "B", "C"}), names({"D"})});
    // In "a component not maximal" A and B do reach each other, by way of C, and count and sizes
    // fit the groups. The row is wrong only because C belongs with them, so testing that members
    // reach each other would not be enough.
    expect_judged("strongly_connected", "A->B, B->C, C->A, C->D", {
        {"right", scc(i(2), int_list({3, 1}), comps), 0.0},
        {"count as a float", scc(PyValue(2.0), int_list({3, 1}), comps), 1.0},
        {"sizes ascending", scc(i(2), int_list({1, 3}), comps), 1.0},
        {"a component not maximal", scc(i(3), int_list({2, 1, 1}), ze::py_list_from_vec({names({"A", "B"}), names({"C"}), names({"D"})})), 1.0},
        {"members out of order", scc(i(2), int_list({3, 1}), ze::py_list_from_vec({names({"B", "A", "C"}), names({"D"})})), 1.0},
        {"a key missing", outputs_dict({{"count", i(2)}, {"components", comps}}), 1.0},
    });
    const auto topo = [](PyValue order, PyValue vertices) { return outputs_dict({{"order", order}, {"vertices", vertices}}); };
    // B, C, A, D respects both edges, but A is free once B is placed and is smaller than C, so the
    // check must require the smallest order and not just a valid one. With A listed twice the
    // length 5 equals the stated vertices, so that row is caught only by looking at the names.
    expect_judged("topological_sort", "B->A, C->D", {
        {"right", topo(names({"B", "A", "C", "D"}), i(4)), 0.0},
        {"valid but not the smallest", topo(names({"B", "C", "A", "D"}), i(4)), 1.0},
        {"an edge backwards", topo(names({"A", "B", "C", "D"}), i(4)), 1.0},
        {"a vertex missing", topo(names({"B", "A", "C"}), i(3)), 1.0},
        {"a vertex twice", topo(names({"B", "A", "A", "C", "D"}), i(5)), 1.0},
        {"vertices off", topo(names({"B", "A", "C", "D"}), i(5)), 1.0},
        {"vertices missing", outputs_dict({{"order", names({"B", "A", "C", "D"})}}), 1.0},
    });
    const auto flags = [](PyValue cycle, PyValue dag) { return outputs_dict({{"has_cycle", cycle}, {"is_dag", dag}}); };
    const PyValue t = PyValue::boolean(true), f = PyValue::boolean(false);
    // The integers 1 and 0 equal True and False in Python, so these rows make the check compare
    // types too. "Both true" keeps has_cycle right and fails on is_dag alone.
    expect_judged("directed_cycle", "A->B, B->C, C->A", {
        {"right", flags(t, f), 0.0},
        {"has_cycle as the int 1", flags(i(1), f), 1.0},
        {"is_dag as the int 0", flags(t, i(0)), 1.0},
        {"flags swapped", flags(f, t), 1.0},
        {"both true", flags(t, t), 1.0},
        {"a key missing", outputs_dict({{"has_cycle", t}}), 1.0},
    });
}

TEST(DirectedGraphs, TheWorkLimitStopsRunAndCheck) {
    for (const char* key : {"strongly_connected", "topological_sort", "directed_cycle"}) {
        const char* inputs = R"({"edges": "A->C, B->C, C->D, B->D"})";
        // A limit of 2 is too small for any of the three runs on this graph of four edges. The
        // expected line starts with "internal error", the run's own message, so the solver stops
        // before a check could report.
        const LimitedSolve run = solve_json_with_work_limit(key, inputs, 2);
        EXPECT_EQ(run.outcome.outcome, "INTERNAL_ERROR") << key;
        EXPECT_EQ(run.stderr_text, "internal error: Unsupported(\"work limit\")\n") << key;
    }
}

}  // namespace
}  // namespace dm
