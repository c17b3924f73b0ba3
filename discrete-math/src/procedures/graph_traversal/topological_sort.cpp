// The smallest topological order of a directed simple graph: at every step
// the smallest vertex with no predecessor left comes next (Kahn's algorithm
// with a min-heap in the vertex order).
//     A->C, B->C, C->D, B->D      A, B, C, D
//     B->A, C->D                  B, A, C, D  (A, freed by B, is below C)
//     10->2, 3->2                 3, 10, 2    (whole-number names by value)
// A graph with a directed cycle has no order and is refused. The check
// replays the order: every vertex once, and each the smallest free vertex
// at its step.
#include <queue>

#include "framework/procedure.h"
#include "helpers/validate.h"
#include "helpers/work_steps.h"
#include "procedures/graph_traversal/graph.h"
#include "runtime/pycompare.h"
#include "runtime/pyiter.h"

namespace dm::procedures::topological_sort {

namespace {

using ze::PyResult;
using ze::PyValue;

const char kCycleMessage[] = "the graph has a directed cycle, so no topological order exists";

// The in-degree of every vertex, one addition per edge.
ze::PyResultOf<std::vector<int64_t>> in_degrees(const graph::Graph& g) {
    std::vector<int64_t> in(g.size(), 0);
    for (const std::vector<uint32_t>& row : g.neighbours) {
        for (const uint32_t v : row) {
            PY_TRY(ze::work_tick());  // + 1
            ++in[v];
        }
    }
    return in;
}

}  // namespace

PyResult run(std::span<const PyValue> args) {
    const graph::Graph g = PY_TRY(graph::read_edges(args[0], true, false));
    const std::vector<uint32_t> rank = graph::vertex_ranks(g, graph::Ties::ByName);
    std::vector<int64_t> in = PY_TRY(in_degrees(g));
    // Every comparison of the heap is an ordering comparison of two keys.
    StepMeter meter;
    const auto later = [&](uint32_t a, uint32_t b) {
        meter.add(1);
        return rank[a] > rank[b];
    };
    std::priority_queue<uint32_t, std::vector<uint32_t>, decltype(later)> heap(later);
    for (uint32_t v = 0; v < g.size(); ++v)
        if (in[v] == 0) heap.push(v);
    std::vector<uint32_t> order;
    while (!heap.empty()) {
        const uint32_t u = heap.top();
        heap.pop();
        order.push_back(u);
        for (const uint32_t v : g.neighbours[u]) {
            meter.add(1);  // - 1
            if (--in[v] == 0) heap.push(v);
        }
        PY_TRY(meter.poll());
    }
    PY_TRY(meter.flush());
    if (order.size() != g.size()) return ze::value_error(kCycleMessage);
    return outputs_dict({{"order", graph::name_list(g, order)},
                         {"vertices", PyValue(static_cast<int64_t>(order.size()))}});
}

PyResult check(const PyValue& inputs, const PyValue& outputs) {
    const graph::Graph g = PY_TRY(graph::read_edges(PY_TRY(item(inputs, "edges")), true, false));
    const std::vector<uint32_t> rank = graph::vertex_ranks(g, graph::Ties::ByName);
    const std::vector<PyValue> given = PY_TRY(ze::py_iter(PY_TRY(item(outputs, "order"))));
    // A permutation of the vertices, as many as `vertices` says.
    std::vector<uint32_t> order;
    std::vector<bool> listed(g.size(), false);
    for (const PyValue& name : given) {
        if (!name.is_str()) return PyValue::boolean(false);
        const std::optional<uint32_t> v = g.find(name.str_view());
        if (!v || listed[*v]) return PyValue::boolean(false);
        listed[*v] = true;
        order.push_back(*v);
    }
    if (order.size() != g.size()) return PyValue::boolean(false);
    if (!ze::py_deep_equal(PY_TRY(item(outputs, "vertices")), PyValue(static_cast<int64_t>(order.size()))))
        return PyValue::boolean(false);
    // The replay: each vertex must be the smallest of the free ones.
    std::vector<int64_t> in = PY_TRY(in_degrees(g));
    std::vector<bool> taken(g.size(), false);
    StepMeter meter;
    for (const uint32_t v : order) {
        std::optional<uint32_t> smallest;
        for (uint32_t x = 0; x < g.size(); ++x) {
            if (taken[x] || in[x] != 0) continue;
            if (smallest) meter.add(1);  // one comparison of the min
            if (!smallest || rank[x] < rank[*smallest]) smallest = x;
        }
        if (smallest != v) return PyValue::boolean(false);
        taken[v] = true;
        for (const uint32_t w : g.neighbours[v]) {
            meter.add(1);  // - 1
            --in[w];
        }
        PY_TRY(meter.poll());
    }
    PY_TRY(meter.flush());
    return PyValue::boolean(true);
}

constexpr Param params[] = {{"edges"}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace dm::procedures::topological_sort
