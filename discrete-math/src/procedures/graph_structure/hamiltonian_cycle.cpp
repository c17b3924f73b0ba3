// Whether an undirected simple graph of at most 12 vertices has a cycle
// through every vertex once, and the first such cycle from the smallest
// vertex, extending the path through neighbours in the vertex order.
//     A-B, B-C, C-D, D-A, A-C     true, [A, B, C, D, A]
//     1-2, 2-3, 3-1, 3-4          false, None   (4 has one neighbour)
// The run searches paths by backtracking; the check decides existence
// again with a table over vertex subsets (the ends that a path from the
// smallest vertex through exactly those vertices can reach).
//
// The run drops a path as soon as it strands a vertex: an unvisited vertex
// needs two cycle neighbours among the unvisited vertices and the path's
// two ends, so one with fewer can never be completed. Such paths hold no
// cycle, so the cycle found is the same; the complete graph on 11 vertices
// with one pendant vertex is then refused at the root instead of after
// some 10^7 paths.
#include "framework/procedure.h"
#include "helpers/validate.h"
#include "helpers/work_steps.h"
#include "procedures/graph_structure/structure.h"
#include "runtime/pycompare.h"
#include "runtime/pyiter.h"

namespace dm::procedures::hamiltonian_cycle {

namespace {

using graph_structure::Bits;
using graph_structure::bit;
using ze::PyResult;
using ze::PyValue;

struct PathSearch {
    const std::vector<Bits>& rows;  // by position; position 0 is the start
    Bits all;
    std::vector<uint32_t> path{0};
    Bits visited = 1;
    StepMeter meter;

    // Whether some unvisited vertex has fewer than two possible cycle
    // neighbours left.
    bool strands() const {
        const Bits open = (all & ~visited) | bit(path.back()) | bit(0);
        for (Bits left = all & ~visited; left != 0; left &= left - 1)
            if (graph_structure::count(rows[graph_structure::lowest(left)] & open) < 2) return true;
        return false;
    }

    ze::PyResultOf<bool> extend() {
        const uint32_t last = path.back();
        if (path.size() == rows.size()) return (rows[last] & bit(0)) != 0;
        for (Bits left = rows[last] & ~visited; left != 0; left &= left - 1) {
            const uint32_t w = graph_structure::lowest(left);
            meter.add(1);
            PY_TRY(meter.poll());
            path.push_back(w);
            visited |= bit(w);
            if (!strands() && PY_TRY(extend())) return true;
            path.pop_back();
            visited &= ~bit(w);
        }
        return false;
    }
};

PyValue result(bool exists, PyValue cycle) {
    return outputs_dict({{"exists", PyValue::boolean(exists)}, {"cycle", std::move(cycle)}});
}

}  // namespace

PyResult run(std::span<const PyValue> args) {
    graph::Graph g = PY_TRY(graph::read_edges(args[0], false, false));
    if (g.size() > 12) return ze::value_error("at most 12 vertices (the search is exponential)");
    const graph_structure::Ordered o = graph_structure::ordered(std::move(g));
    PY_TRY(ze::work_tick());  // the vertex count against 3
    if (o.size() < 3) return result(false, PyValue::none());
    const std::vector<Bits> rows = graph_structure::adjacency_rows(o);
    PathSearch s{rows, bit(o.size()) - 1, {0}, 1, {}};
    const bool found = !s.strands() && PY_TRY(s.extend());
    PY_TRY(s.meter.flush());
    if (!found) return result(false, PyValue::none());
    std::vector<uint32_t> cycle;
    for (const uint32_t p : s.path) cycle.push_back(o.order[p]);
    cycle.push_back(o.order[0]);
    return result(true, graph::name_list(o.g, cycle));
}

PyResult check(const PyValue& inputs, const PyValue& outputs) {
    const graph_structure::Ordered o =
        graph_structure::ordered(PY_TRY(graph::read_edges(PY_TRY(item(inputs, "edges")), false, false)));
    const std::size_t n = o.size();
    const std::vector<Bits> rows = graph_structure::adjacency_rows(o);
    const PyValue exists = PY_TRY(item(outputs, "exists"));
    const PyValue cycle = PY_TRY(item(outputs, "cycle"));
    if (graph_structure::is_true(exists)) {
        // From the smallest vertex back to it, every vertex once, along edges.
        const std::vector<PyValue> entries = PY_TRY(ze::py_iter(cycle));
        if (entries.empty()) return ze::index_error();
        const PyValue start = o.g.names[o.order[0]];
        if (!ze::py_deep_equal(entries.front(), entries.back()) || !ze::py_deep_equal(entries.back(), start))
            return PyValue::boolean(false);
        const std::vector<uint32_t> walk = PY_TRY(graph_structure::named_vertices(o.g, cycle));
        if (walk.size() != n + 1) return PyValue::boolean(false);
        Bits seen = 0;
        for (std::size_t i = 0; i < n; ++i) seen |= bit(o.position[walk[i]]);
        if (seen != bit(n) - 1) return PyValue::boolean(false);
        for (std::size_t i = 0; i < n; ++i)
            if ((rows[o.position[walk[i]]] & bit(o.position[walk[i + 1]])) == 0) return PyValue::boolean(false);
        return PyValue::boolean(true);
    }
    if (!graph_structure::is_false(exists) || !cycle.is_none()) return PyValue::boolean(false);
    if (n < 3) return PyValue::boolean(true);
    // table[mask]: bit j set when a path from position 0 through exactly the
    // positions of mask can end at position j.
    std::vector<uint32_t> table(std::size_t{1} << n, 0);
    table[1] = 1;
    StepMeter meter;
    // Every path holds position 0, so only odd masks have ends.
    for (std::size_t mask = 1; mask < table.size(); mask += 2) {
        if (table[mask] == 0) continue;
        for (std::size_t j = 0; j < n; ++j) {
            if (((table[mask] >> j) & 1) == 0) continue;
            for (Bits left = rows[j] & ~static_cast<Bits>(mask); left != 0; left &= left - 1) {
                const uint32_t k = graph_structure::lowest(left);
                table[mask | bit(k)] |= uint32_t{1} << k;
            }
            meter.add(rows[j] != 0 ? static_cast<uint64_t>(graph_structure::count(rows[j])) : 0);
        }
        PY_TRY(meter.poll());
    }
    PY_TRY(meter.flush());
    const uint32_t ends = table[table.size() - 1];
    for (std::size_t j = 1; j < n; ++j)
        if (((ends >> j) & 1) != 0 && (rows[j] & 1) != 0) return PyValue::boolean(false);
    return PyValue::boolean(true);
}

constexpr Param params[] = {{"edges"}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace dm::procedures::hamiltonian_cycle
