// The eccentricities of a connected undirected simple graph (the most edges
// on a shortest path from a vertex): the diameter (largest), the radius
// (smallest), the center and the periphery (the vertices of each).
//     A-B, B-C, C-D, D-E, B-F     diameter 4, radius 2, center [C], periphery [A, E, F]
//     A-B, C-D                    refused: not connected
// The run searches breadth-first from every vertex. The check recomputes
// every distance by Floyd-Warshall over the table of the vertices in the
// vertex order, on machine integers with one step per addition and per
// ordering comparison.
#include <algorithm>

#include "framework/procedure.h"
#include "helpers/validate.h"
#include "helpers/work_steps.h"
#include "procedures/graph_traversal/graph.h"
#include "runtime/pycompare.h"

namespace dm::procedures::graph_diameter {

namespace {

using ze::PyResult;
using ze::PyValue;

// The vertices whose eccentricity is `e`, in the vertex order.
std::vector<uint32_t> with_eccentricity(const std::vector<int64_t>& ecc, int64_t e, const std::vector<uint32_t>& rank) {
    std::vector<uint32_t> out;
    for (uint32_t v = 0; v < ecc.size(); ++v)
        if (ecc[v] == e) out.push_back(v);
    graph::sort_by_rank(out, rank);
    return out;
}

// The largest and then the smallest entry, one comparison per entry after
// the first for each.
std::pair<int64_t, int64_t> extremes(const std::vector<int64_t>& xs, StepMeter& meter) {
    meter.add(2 * (xs.size() - 1));
    return {*std::max_element(xs.begin(), xs.end()), *std::min_element(xs.begin(), xs.end())};
}

}  // namespace

PyResult run(std::span<const PyValue> args) {
    const graph::Graph g = PY_TRY(graph::read_edges(args[0], false, false));
    if (graph::component_count(g) != 1) return ze::value_error("the graph is not connected (the diameter is infinite)");
    const std::vector<uint32_t> rank = graph::vertex_ranks(g, graph::Ties::ByName);
    // Neighbour order does not change a distance; the lists are used as read.
    std::vector<int64_t> ecc(g.size(), 0);
    std::vector<int64_t> distance(g.size());
    std::vector<uint32_t> queue;
    StepMeter meter;
    for (uint32_t s = 0; s < g.size(); ++s) {
        std::fill(distance.begin(), distance.end(), -1);
        distance[s] = 0;
        queue.assign(1, s);
        for (std::size_t head = 0; head < queue.size(); ++head) {
            const uint32_t u = queue[head];
            for (const uint32_t w : g.neighbours[u]) {
                if (distance[w] >= 0) continue;
                meter.add(1);  // distance of u + 1
                distance[w] = distance[u] + 1;
                queue.push_back(w);
            }
        }
        meter.add(g.size() - 1);  // the max of the distances
        ecc[s] = *std::max_element(distance.begin(), distance.end());
        PY_TRY(meter.poll());
    }
    const auto [diameter, radius] = extremes(ecc, meter);
    PY_TRY(meter.flush());
    return outputs_dict({{"diameter", PyValue(diameter)},
                         {"radius", PyValue(radius)},
                         {"center", graph::name_list(g, with_eccentricity(ecc, radius, rank))},
                         {"periphery", graph::name_list(g, with_eccentricity(ecc, diameter, rank))}});
}

PyResult check(const PyValue& inputs, const PyValue& outputs) {
    const graph::Graph g = PY_TRY(graph::read_edges(PY_TRY(item(inputs, "edges")), false, false));
    const std::vector<uint32_t> rank = graph::vertex_ranks(g, graph::Ties::ByName);
    std::vector<uint32_t> order(g.size());  // V: row i belongs to order[i]
    for (uint32_t v = 0; v < g.size(); ++v) order[v] = v;
    graph::sort_by_rank(order, rank);
    const std::size_t n = g.size();
    constexpr int64_t kInfinity = 1000000000;
    std::vector<int64_t> d(n * n, kInfinity);
    std::vector<uint32_t> row_of(n);
    for (uint32_t i = 0; i < n; ++i) row_of[order[i]] = i;
    for (uint32_t i = 0; i < n; ++i) {
        d[i * n + i] = 0;
        for (const uint32_t w : g.neighbours[order[i]]) d[i * n + row_of[w]] = 1;
    }
    StepMeter meter;
    for (std::size_t k = 0; k < n; ++k) {
        const int64_t* dk = &d[k * n];
        for (std::size_t i = 0; i < n; ++i) {
            int64_t* di = &d[i * n];
            meter.add(1);  // D[i][k] < infinity
            if (di[k] >= kInfinity) continue;
            const int64_t dik = di[k];
            uint64_t stores = 0;
            for (std::size_t j = 0; j < n; ++j) {
                const int64_t through = dik + dk[j];
                if (through < di[j]) {
                    di[j] = through;
                    ++stores;
                }
            }
            meter.add(2 * n + stores);  // each sum and its comparison; each store forms the sum again
            PY_TRY(meter.poll());
        }
    }
    std::vector<int64_t> ecc(n);
    for (std::size_t i = 0; i < n; ++i) {
        meter.add(n - 1);
        ecc[order[i]] = *std::max_element(d.begin() + static_cast<std::ptrdiff_t>(i * n),
                                          d.begin() + static_cast<std::ptrdiff_t>((i + 1) * n));
    }
    const auto [diameter, radius] = extremes(ecc, meter);
    PY_TRY(meter.flush());

    const PyValue given = PY_TRY(item(outputs, "diameter"));
    if (!is_plain_int(given)) return PyValue::boolean(false);
    if (!ze::py_deep_equal(given, PyValue(diameter))) return PyValue::boolean(false);
    if (!ze::py_deep_equal(PY_TRY(item(outputs, "radius")), PyValue(radius))) return PyValue::boolean(false);
    if (!ze::py_deep_equal(PY_TRY(item(outputs, "center")), graph::name_list(g, with_eccentricity(ecc, radius, rank))))
        return PyValue::boolean(false);
    return PyValue::boolean(
        ze::py_deep_equal(PY_TRY(item(outputs, "periphery")), graph::name_list(g, with_eccentricity(ecc, diameter, rank))));
}

constexpr Param params[] = {{"edges"}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace dm::procedures::graph_diameter
