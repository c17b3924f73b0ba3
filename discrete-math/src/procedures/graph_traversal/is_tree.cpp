// Whether an undirected simple graph is a tree: connected, with one edge
// fewer than it has vertices.
//     1-2, 1-3, 3-4, 3-5      a tree: 5 vertices, 4 edges, connected
//     A-B, B-C, C-A, D-E      not a tree: 5 vertices, 4 edges, but two components
// The run counts the edges and searches the components; the check joins the
// ends of the raw edges in a union-find, counts its roots and tests the
// outputs against that count.
#include "framework/procedure.h"
#include "helpers/validate.h"
#include "procedures/graph_traversal/graph.h"
#include "runtime/pycompare.h"
#include "runtime/pyops.h"

namespace dm::procedures::is_tree {

namespace {

using ze::PyResult;
using ze::PyValue;

// Whether the outputs agree with the edges when these fall into
// `components` components: the flags as the bools themselves, the counts
// as plain ints, and is_tree formed from the stored counts.
PyResult tree_outputs_consistent(const PyValue& outputs, std::size_t components, std::size_t vertices,
                                 std::size_t edges) {
    const PyValue connected = PY_TRY(item(outputs, "connected"));
    if (!ze::py_eq(connected, PyValue::boolean(components == 1))) return PyValue::boolean(false);
    const PyValue stored_vertices = PY_TRY(item(outputs, "vertices"));
    if (!is_plain_int(stored_vertices) ||
        !ze::py_deep_equal(stored_vertices, PyValue(static_cast<int64_t>(vertices))))
        return PyValue::boolean(false);
    const PyValue stored_edges = PY_TRY(item(outputs, "edges"));
    if (!is_plain_int(stored_edges) || !ze::py_deep_equal(stored_edges, PyValue(static_cast<int64_t>(edges))))
        return PyValue::boolean(false);
    bool expected = false;
    if (components == 1) {
        const PyValue one_fewer = PY_TRY(ze::py_sub(stored_vertices, PyValue::small_int(1)));
        expected = ze::py_deep_equal(stored_edges, one_fewer);
    }
    return PyValue::boolean(ze::py_eq(PY_TRY(item(outputs, "is_tree")), PyValue::boolean(expected)));
}

}  // namespace

PyResult run(std::span<const PyValue> args) {
    const graph::Graph g = PY_TRY(graph::read_edges(args[0], false, false));
    int64_t ends = 0;
    for (const std::vector<uint32_t>& n : g.neighbours) {
        PY_TRY(ze::work_tick());  // sum of the neighbour counts
        ends += static_cast<int64_t>(n.size());
    }
    const int64_t m = ends / 2;
    const auto n = static_cast<int64_t>(g.size());
    const bool connected = graph::component_count(g) == 1;
    bool tree = false;
    if (connected) {
        PY_TRY(ze::work_tick());  // n - 1
        tree = m == n - 1;
    }
    return outputs_dict({{"is_tree", PyValue::boolean(tree)},
                         {"vertices", PyValue(n)},
                         {"edges", PyValue(m)},
                         {"connected", PyValue::boolean(connected)}});
}

PyResult check(const PyValue& inputs, const PyValue& outputs) {
    const auto ends = PY_TRY(graph::edge_end_views(PY_TRY(item(inputs, "edges"))));
    graph::TextForest forest;
    for (const auto& [a, b] : ends.ends) {
        const uint32_t ra = forest.find_root(forest.add(a));
        const uint32_t rb = forest.find_root(forest.add(b));
        forest.set_parent(ra, rb);
    }
    std::vector<bool> is_root_seen(forest.size(), false);
    std::size_t roots = 0;
    for (uint32_t x = 0; x < forest.size(); ++x) {
        const uint32_t r = forest.find_root(x);
        if (!is_root_seen[r]) {
            is_root_seen[r] = true;
            ++roots;
        }
    }
    return tree_outputs_consistent(outputs, roots, forest.size(), ends.ends.size());
}

constexpr Param params[] = {{"edges"}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace dm::procedures::is_tree
