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
#include <limits>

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

// What the searches from one start s find for every length up to `depth`,
// gathered in one walk over the paths: the simple paths of L vertices from s
// through later positions, the neighbours of their last vertices, and
// whether one of them ends next to s (closes[L]). A search for a cycle of
// k <= depth vertices that finds none charges one step per path of at most
// k vertices (each extension tried) and one per neighbour of the last vertex
// of a path of fewer than k.
struct StartProfile {
    std::size_t depth = 0;
    std::vector<uint64_t> paths, ends;
    std::vector<bool> closes;

    // Turns the counts into running totals (paths[L] then counts the paths
    // of at most L vertices), so that each search is charged at once.
    void accumulate() {
        for (std::size_t len = 1; len <= depth; ++len) {
            paths[len] += paths[len - 1];
            ends[len] += ends[len - 1];
        }
    }
    uint64_t failed_search_steps(std::size_t k) const { return paths[k] + ends[k - 1]; }
};

// Walks the paths from s up to `depth` vertices into a profile, giving up
// once more than `budget` paths and neighbours have been looked at.
class Profiler {
public:
    explicit Profiler(const CycleSearch& search) : search_(search), on_path_(search.o.size(), false) {}

    // Fills `into` (reusing its storage); false when the budget ran out.
    bool profile(uint32_t s, std::size_t depth, uint64_t budget, StartProfile& into) {
        into.depth = depth;
        into.paths.assign(depth + 1, 0);
        into.ends.assign(depth + 1, 0);
        into.closes.assign(depth + 1, false);
        profile_ = &into;
        s_ = s;
        budget_ = budget;
        work_ = 0;
        on_path_[s] = true;
        const bool complete = walk(s, 1);
        on_path_[s] = false;
        if (complete) into.accumulate();
        return complete;
    }

private:
    bool walk(uint32_t v, std::size_t len) {
        ++profile_->paths[len];
        if (search_.back_to[s_][v]) profile_->closes[len] = true;
        if (len == profile_->depth) return true;
        const std::vector<uint32_t>& next = search_.neighbours[v];
        profile_->ends[len] += next.size();
        work_ += 1 + next.size();
        if (work_ > budget_) return false;
        for (const uint32_t w : next) {
            if (w <= s_ || on_path_[w]) continue;
            on_path_[w] = true;
            const bool complete = walk(w, len + 1);
            on_path_[w] = false;
            if (!complete) return false;
        }
        return true;
    }

    const CycleSearch& search_;
    std::vector<bool> on_path_;
    StartProfile* profile_ = nullptr;
    uint32_t s_ = 0;
    uint64_t budget_ = 0, work_ = 0;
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
    //
    // The searches that find nothing are charged from profiles of their
    // starts, each walked once to about twice the length asked (a path or a
    // cycle of 400 vertices is then walked 400 times, not once per length);
    // where the paths branch too fast for that, to the length asked. The
    // search that finds the cycle runs as itself: it stops at its first
    // closing path.
    Profiler profiler(search);
    std::vector<StartProfile> profiles(n);
    for (StartProfile& p : profiles) {  // sized once: a profile grows to at most n vertices
        p.paths.reserve(n + 1);
        p.ends.reserve(n + 1);
        p.closes.reserve(n + 1);
    }
    std::vector<uint64_t> last_cost(n, 0);
    std::vector<bool> branching(n, false);
    for (std::size_t k = 3; k <= n; ++k) {
        for (uint32_t s = 0; s < n; ++s) {
            StartProfile& known = profiles[s];
            if (known.depth < k &&
                (branching[s] || !profiler.profile(s, std::min(n, 2 * k), 2 * last_cost[s] + 256, known))) {
                branching[s] = true;
                profiler.profile(s, k, std::numeric_limits<uint64_t>::max(), known);
            }
            if (!known.closes[k]) {
                last_cost[s] = known.failed_search_steps(k);
                search.meter.add(last_cost[s]);
                PY_TRY(search.meter.poll());
                continue;
            }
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
