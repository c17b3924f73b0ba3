// The checks of the graph-structure capabilities on wrong outputs (each
// residual 1), on right ones that the run would not give (residual 0), and
// under the work limit: a run that exhausts it ends as INTERNAL_ERROR, a
// check as NaN.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "structure_test_support.h"

namespace dm {
namespace {

using ze::PyValue;

// Builds the vertex list of an answer by hand, in the order given, so a test can supply repeated,
// unknown or reordered names.
PyValue names(std::initializer_list<const char*> xs) {
    std::vector<PyValue> items;
    for (const char* x : xs) items.push_back(ze::py_str_from(x));
    return ze::py_list_from_vec(std::move(items));
}

// The colours are PyValues rather than ints so that a row can also carry a colour of the wrong
// type, such as a bool or a text.
PyValue colouring(std::initializer_list<std::pair<const char*, PyValue>> pairs) {
    std::vector<std::pair<PyValue, PyValue>> items;
    for (const auto& [name, c] : pairs) items.emplace_back(ze::py_str_from(name), c);
    return ze::py_dict_from_vec(std::move(items));
}

// One claimed answer to a capability. The outputs are written by hand and go straight to the check
// without a run, which is how wrong answers can be tested at all. The expected residual is exactly
// 0 for an accepted answer and 1 for a refused one.
struct CheckRow {
    const char* what;
    const char* key;
    PyValue inputs, outputs;
    double residual;
};

// Uses EXPECT, so one failing row does not hide the rows after it; the key and the label in the
// failure text tell which row it was.
void expect_residuals(std::initializer_list<CheckRow> rows) {
    for (const CheckRow& row : rows)
        EXPECT_EQ(residual_of(row.key, row.inputs, row.outputs), row.residual) << row.key << ": " << row.what;
}

// Short names for the tables below. Bools are kept apart from the ints 0 and 1 because the checks
// must tell them apart: is_bipartite given as the int 1 is refused.
const PyValue t = PyValue::boolean(true), f = PyValue::boolean(false), none = PyValue::none();

// Right values of the wrong type are refused too. A single edge has 1 spanning tree and 0
// triangles, so there true and false would pass if the check compared by numeric value alone; that
// is why the bool rows use that graph.
TEST(GraphStructureChecks, CountsAndFlags) {
    // A square with the chord A-C. Of the 10 ways to pick 3 of its 5 edges, 2 form a triangle,
    // which leaves 8 spanning trees.
    const PyValue kite = edges_inputs("A-B, B-C, C-D, D-A, A-C");
    // The triangles A-B-C and A-C-D share the edge C-A, so the right count is 2.
    const PyValue two = edges_inputs("A-B, B-C, C-A, C-D, D-A");
    const PyValue square = edges_inputs("A-B, B-C, C-D, D-A");
    const PyValue pentagon = edges_inputs("1-2, 2-3, 3-4, 4-5, 5-1");
    // Has both a square and the triangle A-E-F. The claim of girth 4 therefore names the length of
    // a real cycle, and is refused because a shorter one exists.
    const PyValue girth3 = edges_inputs("A-B, B-C, C-D, D-A, A-E, E-F, F-A");
    const PyValue edge = edges_inputs("A-B");
    // Builds an output with a single key; the row with a missing key passes an empty dictionary
    // instead.
    const auto out = [](const char* key, PyValue v) { return outputs_dict({{key, std::move(v)}}); };
    expect_residuals({
        {"the count", "spanning_tree_count", kite, out("spanning_trees", i(8)), 0.0},
        {"one too many", "spanning_tree_count", kite, out("spanning_trees", i(9)), 1.0},
        {"as a float", "spanning_tree_count", kite, out("spanning_trees", PyValue(8.0)), 1.0},
        {"as a bool", "spanning_tree_count", edge, out("spanning_trees", t), 1.0},
        {"a key missing", "spanning_tree_count", kite, outputs_dict({}), 1.0},
        {"the count", "graph_triangles", two, out("triangles", i(2)), 0.0},
        {"off by one", "graph_triangles", two, out("triangles", i(3)), 1.0},
        {"as a float", "graph_triangles", two, out("triangles", PyValue(2.0)), 1.0},
        {"none as a bool", "graph_triangles", edge, out("triangles", f), 1.0},
        {"bipartite", "bipartite", square, out("is_bipartite", t), 0.0},
        {"said not", "bipartite", square, out("is_bipartite", f), 1.0},
        {"as the int 1", "bipartite", square, out("is_bipartite", i(1)), 1.0},
        {"odd cycle", "bipartite", pentagon, out("is_bipartite", f), 0.0},
        {"odd cycle said bipartite", "bipartite", pentagon, out("is_bipartite", t), 1.0},
        {"the girth", "girth", girth3, out("girth", i(3)), 0.0},
        {"too long", "girth", girth3, out("girth", i(4)), 1.0},
        {"as a float", "girth", girth3, out("girth", PyValue(3.0)), 1.0},
        {"no cycle claimed", "girth", girth3, out("girth", none), 1.0},
        {"a forest", "girth", edge, out("girth", none), 0.0},
        {"a cycle in a forest", "girth", edge, out("girth", i(3)), 1.0},
    });
}

TEST(GraphStructureChecks, CliquesAndIndependentSets) {
    // A, B, C, D are all joined to each other and E hangs on D alone. So A, B, C, E is no clique,
    // while A, B, C is a real one that must still be refused because 4 is possible.
    const PyValue k4 = edges_inputs("A-B, B-C, C-A, C-D, B-D, A-D, D-E");
    // At most 2 vertices of a five-cycle can be chosen with no edge between them. Several such
    // pairs exist, and the check accepts 2, 5 as well as 1, 3: it asks for a largest set, not for
    // the one the run would pick.
    const PyValue pentagon = edges_inputs("1-2, 2-3, 3-4, 4-5, 5-1");
    const auto clique = [](PyValue k, PyValue list) { return outputs_dict({{"clique_number", k}, {"clique", list}}); };
    const auto set = [](PyValue k, PyValue list) {
        return outputs_dict({{"independence_number", k}, {"independent_set", list}});
    };
    expect_residuals({
        {"the clique", "clique_number", k4, clique(i(4), names({"A", "B", "C", "D"})), 0.0},
        {"another order", "clique_number", k4, clique(i(4), names({"D", "C", "B", "A"})), 0.0},
        {"a non-clique", "clique_number", k4, clique(i(4), names({"A", "B", "C", "E"})), 1.0},
        {"a repeated name", "clique_number", k4, clique(i(4), names({"A", "A", "B", "C"})), 1.0},
        {"not the largest", "clique_number", k4, clique(i(3), names({"A", "B", "C"})), 1.0},
        {"count and list differ", "clique_number", k4, clique(i(4), names({"A", "B", "C"})), 1.0},
        {"the count as a float", "clique_number", k4, clique(PyValue(4.0), names({"A", "B", "C", "D"})), 1.0},
        {"not a vertex", "clique_number", k4, clique(i(4), names({"A", "B", "C", "Z"})), 1.0},
        {"the set", "independence_number", pentagon, set(i(2), names({"1", "3"})), 0.0},
        {"another largest set", "independence_number", pentagon, set(i(2), names({"2", "5"})), 0.0},
        {"adjacent members", "independence_number", pentagon, set(i(2), names({"1", "2"})), 1.0},
        {"not the largest", "independence_number", pentagon, set(i(1), names({"1"})), 1.0},
        {"a repeated name", "independence_number", pentagon, set(i(2), names({"1", "1"})), 1.0},
        {"not a vertex", "independence_number", pentagon, set(i(2), names({"1", "9"})), 1.0},
        {"the count as a bool", "independence_number", edges_inputs("x-y"), set(t, names({"x"})), 1.0},
    });
}

TEST(GraphStructureChecks, ColouringsAndCycles) {
    // An odd cycle needs 3 colours. A colouring must give each vertex a colour from 1 to the
    // claimed number and differ along edges; a proper colouring that uses 4 colours is still
    // refused, since 3 are enough.
    const PyValue pentagon = edges_inputs("1-2, 2-3, 3-4, 4-5, 5-1");
    const auto chi = [](PyValue k, PyValue c) { return outputs_dict({{"chromatic_number", k}, {"colouring", c}}); };
    // B-D is the one pair without an edge, so the order A, B, D, C, A fails at its second step.
    const PyValue kite = edges_inputs("A-B, B-C, C-D, D-A, A-C");
    // Vertex 4 has one neighbour, so no cycle can pass through it and the right answer is that
    // none exists. The triangle 1, 2, 3 is a real cycle but misses 4, and an answer of false must
    // come with no cycle at all.
    const PyValue tail = edges_inputs("1-2, 2-3, 3-1, 3-4");
    // The cycle is a closed list: it starts at the smallest vertex and ends by repeating it.
    // Either direction is accepted, but a rotation that starts at B is refused.
    const auto ham = [](PyValue e, PyValue c) { return outputs_dict({{"exists", e}, {"cycle", c}}); };
    expect_residuals({
        {"the colouring", "chromatic_number", pentagon,
         chi(i(3), colouring({{"1", i(1)}, {"2", i(2)}, {"3", i(1)}, {"4", i(2)}, {"5", i(3)}})), 0.0},
        {"another proper colouring", "chromatic_number", pentagon,
         chi(i(3), colouring({{"1", i(3)}, {"2", i(1)}, {"3", i(3)}, {"4", i(1)}, {"5", i(2)}})), 0.0},
        {"colour 0", "chromatic_number", pentagon,
         chi(i(3), colouring({{"1", i(0)}, {"2", i(2)}, {"3", i(1)}, {"4", i(2)}, {"5", i(3)}})), 1.0},
        {"a colour above chi", "chromatic_number", pentagon,
         chi(i(3), colouring({{"1", i(1)}, {"2", i(2)}, {"3", i(1)}, {"4", i(2)}, {"5", i(4)}})), 1.0},
        {"chi one too large", "chromatic_number", pentagon,
         chi(i(4), colouring({{"1", i(1)}, {"2", i(2)}, {"3", i(1)}, {"4", i(2)}, {"5", i(4)}})), 1.0},
        {"neighbours alike", "chromatic_number", pentagon,
         chi(i(3), colouring({{"1", i(1)}, {"2", i(1)}, {"3", i(2)}, {"4", i(1)}, {"5", i(3)}})), 1.0},
        {"a vertex missing", "chromatic_number", pentagon,
         chi(i(3), colouring({{"1", i(1)}, {"2", i(2)}, {"3", i(1)}, {"4", i(2)}})), 1.0},
        {"chi as a bool", "chromatic_number", edges_inputs("A-B"), chi(t, colouring({{"A", i(1)}, {"B", t}})), 1.0},
        {"a colour as text", "chromatic_number", edges_inputs("A-B"),
         chi(i(2), colouring({{"A", i(1)}, {"B", ze::py_str_from("2")}})), 1.0},
        {"the cycle", "hamiltonian_cycle", kite, ham(t, names({"A", "B", "C", "D", "A"})), 0.0},
        {"the other way round", "hamiltonian_cycle", kite, ham(t, names({"A", "D", "C", "B", "A"})), 0.0},
        {"a vertex missing", "hamiltonian_cycle", kite, ham(t, names({"A", "B", "C", "A"})), 1.0},
        {"not from the smallest", "hamiltonian_cycle", kite, ham(t, names({"B", "C", "D", "A", "B"})), 1.0},
        {"a vertex twice", "hamiltonian_cycle", kite, ham(t, names({"A", "B", "C", "B", "A"})), 1.0},
        {"a pair without an edge", "hamiltonian_cycle", kite, ham(t, names({"A", "B", "D", "C", "A"})), 1.0},
        {"an empty cycle", "hamiltonian_cycle", kite, ham(t, names({})), 1.0},
        {"denied where one exists", "hamiltonian_cycle", kite, ham(f, none), 1.0},
        {"exists as the int 1", "hamiltonian_cycle", kite, ham(i(1), names({"A", "B", "C", "D", "A"})), 1.0},
        {"none exists", "hamiltonian_cycle", tail, ham(f, none), 0.0},
        {"denied with a cycle", "hamiltonian_cycle", tail, ham(f, names({"1", "2", "3", "1"})), 1.0},
        {"claimed where none exists", "hamiltonian_cycle", tail, ham(t, names({"1", "2", "3", "4", "1"})), 1.0},
    });
}

TEST(GraphStructureChecks, PruferCodes) {
    // Taking off the smallest leaf each time removes 1, 2, 3, 4 and notes their neighbours 4, 4,
    // 4, 5. The edge 5-6 is left, so the code has two entries fewer than the tree has vertices.
    const PyValue tree = edges_inputs("1-4, 2-4, 3-4, 4-5, 5-6");
    const auto code = [](PyValue seq, PyValue n) { return outputs_dict({{"sequence", seq}, {"vertices", n}}); };
    // The input sequence holds floats and the right tree must still be accepted for it. That
    // leniency does not reach the outputs, where a single float entry in a code is refused.
    std::vector<PyValue> floats;
    for (const double x : {4.0, 4.0, 4.0, 5.0}) floats.emplace_back(x);
    const PyValue seq_in = outputs_dict({{"sequence", ze::py_list_from_vec(floats)}});
    // The order of the edges is part of this answer, unlike the order of a clique: the right tree
    // with its first two edges swapped is refused. The row with a cycle has the right number of
    // edges, 5 for 6 vertices, so a count alone would not catch it.
    const auto tree_out = [](std::initializer_list<std::pair<int64_t, int64_t>> ps, int64_t n) {
        return outputs_dict({{"edges", int_pairs(ps)}, {"vertices", i(n)}});
    };
    expect_residuals({
        {"the code", "prufer_encode", tree, code(int_list({4, 4, 4, 5}), i(6)), 0.0},
        {"reordered", "prufer_encode", tree, code(int_list({4, 4, 5, 4}), i(6)), 1.0},
        {"one entry short", "prufer_encode", tree, code(int_list({4, 4, 4}), i(6)), 1.0},
        {"the vertex count off", "prufer_encode", tree, code(int_list({4, 4, 4, 5}), i(5)), 1.0},
        {"not a label", "prufer_encode", tree, code(int_list({4, 4, 4, 7}), i(6)), 1.0},
        {"an entry as a float", "prufer_encode", tree,
         code(ze::py_list_from_vec({i(4), i(4), PyValue(4.0), i(5)}), i(6)), 1.0},
        {"the tree", "prufer_decode", seq_in, tree_out({{1, 4}, {2, 4}, {3, 4}, {4, 5}, {5, 6}}, 6), 0.0},
        {"not sorted", "prufer_decode", seq_in, tree_out({{2, 4}, {1, 4}, {3, 4}, {4, 5}, {5, 6}}, 6), 1.0},
        {"another tree", "prufer_decode", seq_in, tree_out({{1, 4}, {2, 4}, {3, 5}, {4, 5}, {5, 6}}, 6), 1.0},
        {"an edge missing", "prufer_decode", seq_in, tree_out({{1, 4}, {2, 4}, {3, 4}, {4, 5}}, 6), 1.0},
        {"the vertex count off", "prufer_decode", seq_in, tree_out({{1, 4}, {2, 4}, {3, 4}, {4, 5}, {5, 6}}, 7), 1.0},
        {"a cycle", "prufer_decode", seq_in, tree_out({{1, 4}, {1, 5}, {4, 5}, {2, 3}, {5, 6}}, 6), 1.0},
    });
}

// The smallest step allowance under which the solve succeeds: one step
// fewer ends in the check (its last charge), none at all in the run.
TEST(GraphStructureChecks, TheWorkLimitStopsRunAndCheck) {
    // The inputs are full JSON objects because prufer_decode takes a sequence where the others
    // take edges.
    const struct {
        const char* key;
        const char* inputs;
    } rows[] = {
        {"spanning_tree_count", R"({"edges": "A-B, B-C, C-D, D-A, A-C"})"},
        {"prufer_encode", R"({"edges": "1-4, 2-4, 3-4, 4-5, 5-6"})"},
        {"prufer_decode", R"({"sequence": [4, 4, 4, 5]})"},
        {"clique_number", R"({"edges": "A-B, B-C, C-A, C-D, B-D, A-D, D-E"})"},
        {"independence_number", R"({"edges": "1-2, 2-3, 3-4, 4-5, 5-1"})"},
        {"chromatic_number", R"({"edges": "A-B, B-C, C-A, C-D"})"},
        {"hamiltonian_cycle", R"({"edges": "1-2, 2-3, 3-1, 3-4"})"},
        {"bipartite", R"({"edges": "A-B, B-C, C-D, D-A"})"},
        {"girth", R"({"edges": "A-B, B-C, C-D, D-A, A-E, E-F, F-A"})"},
        {"graph_triangles", R"({"edges": "A-B, B-C, C-A, C-D, D-A"})"},
    };
    for (const auto& row : rows) {
        // Doubles the limit until the solve succeeds. Each input must be solvable, since nothing
        // else ends this loop.
        uint64_t low = 0, high = 1;
        while (solve_json_with_work_limit(row.key, row.inputs, high).outcome.outcome != "SOLVED") high *= 2;
        // Halves the gap until the two limits are neighbours. With low = 4 and high = 8 the next
        // try is 6, which replaces high if it succeeds and low if it fails. This relies on a
        // larger limit never turning a success into a failure.
        while (low + 1 < high) {  // the solve fails with `low` steps and succeeds with `high`
            const uint64_t mid = (low + high) / 2;
            (solve_json_with_work_limit(row.key, row.inputs, mid).outcome.outcome == "SOLVED" ? high : low) = mid;
        }
        // One step below the smallest limit that works: the run completes and the check runs out
        // on its last charge.
        const LimitedSolve check = solve_json_with_work_limit(row.key, row.inputs, high - 1);
        EXPECT_EQ(check.outcome.outcome, "INTERNAL_ERROR") << row.key;
        // The outcome is the same for both stages, so the text on stderr is what shows that the
        // check was stopped and not the run.
        EXPECT_EQ(check.stderr_text,
                  "check error: Unsupported(\"work limit\")\ncheck failed: residual NaN\n")
            << row.key;
        // With no steps at all the run stops at its first charge, so no check message may appear.
        const LimitedSolve run = solve_json_with_work_limit(row.key, row.inputs, 0);
        EXPECT_EQ(run.outcome.outcome, "INTERNAL_ERROR") << row.key;
        EXPECT_EQ(run.stderr_text, "internal error: Unsupported(\"work limit\")\n") << row.key;
    }
}

}  // namespace
}  // namespace dm
