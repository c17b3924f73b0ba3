// The girth of an undirected simple graph: the length of its shortest
// cycle, or None for a forest.
//     A-B, B-C, C-D, D-A, A-E, E-F, F-A      3   (the triangle A-E-F)
//     1-2, 2-3, 3-4, 4-5, 5-1                5
//     A-B                                    None
// The run searches breadth first from every vertex; each edge that closes
// a walk back (not the tree edge it came by) gives dist(u) + dist(v) + 1,
// and the least of these over all starts is the girth. The check looks for
// cycles of k = 3, 4, ... vertices directly: a simple path of k vertices
// from s through vertices after s in the vertex order, closed by an edge
// back to s, so each cycle is met from its first vertex. One path is kept,
// extended and cut back, with a mark for the vertices on it.
#include "framework/procedure.h"
#include "helpers/validate.h"
#include "helpers/work_steps.h"
#include "procedures/graph_structure/structure.h"
#include "runtime/pycompare.h"

namespace dm::procedures::girth {

namespace {

using ze::PyResult;
using ze::PyValue;

// Whether some cycle of exactly k vertices has its first vertex at
// position s: a depth-first walk over simple paths from s through later
// positions, at most k vertices long.
struct CycleSearch {
    const graph_structure::Ordered& o;
    std::vector<bool> on_path;
    std::vector<uint32_t> path;  // positions
    std::vector<std::vector<uint32_t>> neighbours;  // of each position, as positions, in reading order
    std::vector<std::vector<bool>> back_to;    // back_to[s][p]: p is joined to s
    StepMeter meter;

    ze::PyResultOf<bool> closes(uint32_t s, std::size_t k) {
        path.assign(1, s);
        on_path.assign(o.size(), false);
        on_path[s] = true;
        return extend(s, k);
    }

    ze::PyResultOf<bool> extend(uint32_t s, std::size_t k) {
        meter.add(1);  // len(path) against k
        PY_TRY(meter.poll());
        const uint32_t v = path.back();
        if (path.size() == k) return is_joined(v, s);
        for (const uint32_t w : neighbours[v]) {
            meter.add(1);  // the key comparison of s and w
            if (w <= s || on_path[w]) continue;
            path.push_back(w);
            on_path[w] = true;
            if (PY_TRY(extend(s, k))) return true;
            on_path[w] = false;
            path.pop_back();
        }
        return false;
    }

    bool is_joined(uint32_t v, uint32_t s) const { return back_to[s][v]; }
};

}  // namespace

PyResult run(std::span<const PyValue> args) {
    const graph::Graph g = PY_TRY(graph::read_edges(args[0], false, false));
    const std::size_t n = g.size();
    int64_t best = -1;  // none yet
    std::vector<int64_t> dist(n);
    std::vector<int64_t> parent(n);
    std::vector<uint32_t> queue;
    StepMeter meter;
    for (uint32_t s = 0; s < n; ++s) {
        std::fill(dist.begin(), dist.end(), -1);
        dist[s] = 0;
        parent[s] = -1;
        queue.assign(1, s);
        for (std::size_t head = 0; head < queue.size(); ++head) {
            const uint32_t u = queue[head];
            for (const uint32_t v : g.neighbours[u]) {
                if (dist[v] < 0) {
                    meter.add(1);  // dist[u] + 1
                    dist[v] = dist[u] + 1;
                    parent[v] = u;
                    queue.push_back(v);
                } else if (parent[u] != static_cast<int64_t>(v)) {
                    meter.add(3);  // two additions and the comparison with best
                    const int64_t length = dist[u] + dist[v] + 1;
                    if (best < 0 || length < best) best = length;
                }
            }
        }
        PY_TRY(meter.poll());
    }
    PY_TRY(meter.flush());
    return outputs_dict({{"girth", best < 0 ? PyValue::none() : PyValue(best)}});
}

PyResult check(const PyValue& inputs, const PyValue& outputs) {
    const graph_structure::Ordered o =
        graph_structure::ordered(PY_TRY(graph::read_edges(PY_TRY(item(inputs, "edges")), false, false)));
    const PyValue g = PY_TRY(item(outputs, "girth"));
    const std::size_t n = o.size();
    CycleSearch search{o, {}, {}, std::vector<std::vector<uint32_t>>(n), std::vector<std::vector<bool>>(n), {}};
    for (uint32_t p = 0; p < n; ++p) {
        search.back_to[p].assign(n, false);
        for (const uint32_t w : o.g.neighbours[o.order[p]]) {
            const uint32_t q = o.position[w];
            search.back_to[p][q] = true;
            search.neighbours[p].push_back(q);
        }
    }
    // Neighbours are tried in the order their edges were read; only the
    // first k that closes matters, not which cycle closes it.
    for (std::size_t k = 3; k <= n; ++k) {
        for (uint32_t s = 0; s < n; ++s) {
            if (PY_TRY(search.closes(s, k))) {
                PY_TRY(search.meter.flush());
                if (!ze::py_deep_equal(g, PyValue(static_cast<int64_t>(k)))) return PyValue::boolean(false);
                return PyValue::boolean(is_plain_int(g));
            }
        }
    }
    PY_TRY(search.meter.flush());
    return PyValue::boolean(g.is_none());
}

constexpr Param params[] = {{"edges"}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace dm::procedures::girth
