// The cyclomatic number m - n + c of an undirected simple graph (m edges,
// n vertices, c components): the number of independent cycles, 0 exactly
// for a forest.
//     A-B, B-C, C-A, D-E      4 - 5 + 2 = 1, has a cycle
//     the complete graph K4   6 - 4 + 1 = 3
// The run counts components with the component search; the check counts,
// in a union-find over the ends of the raw edges, the edges that close a
// cycle: every edge beyond a spanning forest closes one.
#include "framework/procedure.h"
#include "helpers/validate.h"
#include "procedures/graph_traversal/graph.h"
#include "runtime/pycompare.h"

namespace dm::procedures::cycle_rank {

using ze::PyResult;
using ze::PyValue;

PyResult run(std::span<const PyValue> args) {
    const graph::Graph g = PY_TRY(graph::read_edges(args[0], false, false));
    const auto c = static_cast<int64_t>(graph::component_count(g));
    int64_t ends = 0;
    for (const std::vector<uint32_t>& n : g.neighbours) {
        PY_TRY(ze::work_tick());  // sum of the neighbour counts
        ends += static_cast<int64_t>(n.size());
    }
    const int64_t m = ends / 2;
    PY_TRY(ze::work_tick());  // m - n
    PY_TRY(ze::work_tick());  // ... + c
    const int64_t cyclomatic = m - static_cast<int64_t>(g.size()) + c;
    const PyValue has_cycle = PY_TRY(ze::py_compare(PyValue::small_int(0), PyValue(cyclomatic)));
    return outputs_dict({{"cyclomatic_number", PyValue(cyclomatic)}, {"has_cycle", has_cycle}});
}

PyResult check(const PyValue& inputs, const PyValue& outputs) {
    const auto ends = PY_TRY(graph::edge_end_views(PY_TRY(item(inputs, "edges"))));
    graph::TextForest forest;
    int64_t closing = 0;
    for (const auto& [a, b] : ends.ends) {
        const uint32_t ra = forest.find_root(forest.add(a));
        const uint32_t rb = forest.find_root(forest.add(b));
        if (ra == rb) {
            PY_TRY(ze::work_tick());  // closing += 1
            ++closing;
        } else {
            forest.set_parent(ra, rb);
        }
    }
    const PyValue stored = PY_TRY(item(outputs, "cyclomatic_number"));
    if (!is_plain_int(stored) || !ze::py_deep_equal(stored, PyValue(closing))) return PyValue::boolean(false);
    const PyValue expected = PY_TRY(ze::py_compare(PyValue::small_int(0), PyValue(closing)));
    return PyValue::boolean(ze::py_eq(PY_TRY(item(outputs, "has_cycle")), expected));
}

constexpr Param params[] = {{"edges"}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace dm::procedures::cycle_rank
