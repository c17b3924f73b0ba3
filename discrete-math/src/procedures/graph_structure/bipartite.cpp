// Whether the vertices of an undirected simple graph split into two sets
// with every edge between them: exactly when no cycle has odd length.
//     A-B, B-C, C-D, D-A          true   (a 4-cycle)
//     A-B, C-D, D-E, E-C          false  (the second component is a triangle)
// The run 2-colours depth first from each uncoloured vertex in the vertex
// order (colours 0 and 1); the check 2-colours breadth first from each
// vertex in the order the edges name them (colours 1 and -1).
#include "framework/procedure.h"
#include "helpers/work_steps.h"
#include "procedures/graph_structure/structure.h"

namespace dm::procedures::bipartite {

namespace {

using ze::PyResult;
using ze::PyValue;

}  // namespace

PyResult run(std::span<const PyValue> args) {
    const graph_structure::Ordered o = graph_structure::ordered(PY_TRY(graph::read_edges(args[0], false, false)));
    std::vector<int8_t> colour(o.size(), -1);  // -1: not coloured
    std::vector<uint32_t> stack;
    StepMeter meter;
    bool conflict = false;
    for (const uint32_t s : o.order) {
        if (conflict) break;
        if (colour[s] >= 0) continue;
        colour[s] = 0;
        stack.assign(1, s);
        while (!stack.empty() && !conflict) {
            const uint32_t u = stack.back();
            stack.pop_back();
            for (const uint32_t v : o.g.neighbours[u]) {
                if (colour[v] < 0) {
                    meter.add(1);  // 1 - colour[u]
                    colour[v] = static_cast<int8_t>(1 - colour[u]);
                    stack.push_back(v);
                } else if (colour[v] == colour[u]) {
                    conflict = true;
                    break;
                }
            }
            PY_TRY(meter.poll());
        }
    }
    PY_TRY(meter.flush());
    return outputs_dict({{"is_bipartite", PyValue::boolean(!conflict)}});
}

PyResult check(const PyValue& inputs, const PyValue& outputs) {
    const graph::Graph g = PY_TRY(graph::read_edges(PY_TRY(item(inputs, "edges")), false, false));
    std::vector<int8_t> colour(g.size(), 0);  // 0: not coloured
    std::vector<uint32_t> queue;
    StepMeter meter;
    bool ok = true;
    for (uint32_t s = 0; s < g.size(); ++s) {
        if (colour[s] != 0) continue;
        colour[s] = 1;
        queue.assign(1, s);
        for (std::size_t head = 0; head < queue.size() && ok; ++head) {
            const uint32_t u = queue[head];
            for (const uint32_t v : g.neighbours[u]) {
                if (colour[v] == 0) {
                    meter.add(1);  // -colour[u]
                    colour[v] = static_cast<int8_t>(-colour[u]);
                    queue.push_back(v);
                } else if (colour[v] == colour[u]) {
                    ok = false;
                }
            }
            PY_TRY(meter.poll());
        }
    }
    PY_TRY(meter.flush());
    const PyValue given = PY_TRY(item(outputs, "is_bipartite"));
    return PyValue::boolean(ok ? graph_structure::is_true(given) : graph_structure::is_false(given));
}

constexpr Param params[] = {{"edges"}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace dm::procedures::bipartite
