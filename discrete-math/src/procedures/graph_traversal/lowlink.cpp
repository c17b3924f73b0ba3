/*
 * Finds the cut vertices and bridges of an undirected graph in one depth-first search, and answers
 * the same question for a single edge or vertex by searching with it left out. lowlink_search
 * numbers the vertices as it meets them and passes the lowest number reachable back up the
 * recursion through one shared Lowlink state. reachable_without_edge and JoinSearch use none of
 * those numbers, only the graph's neighbour lists and an explicit stack.
 */
#include "procedures/graph_traversal/lowlink.h"

#include <algorithm>
#include <memory>

#include "runtime/pyfunc.h"

namespace dm::graph {

namespace {

using ze::PyResult;
using ze::PyValue;

// The state of one search, shared by the search and its recursive visit.
struct Lowlink {
    std::vector<std::vector<uint32_t>> next;  // neighbours in the vertex order
    // disc is the visiting number, -1 until visited; low is the smallest such number found from
    // the vertex's subtree using tree edges and one edge back.
    std::vector<int64_t> disc, low;
    std::vector<bool> point;
    std::vector<std::pair<uint32_t, uint32_t>> bridges;
    const std::vector<uint32_t>* rank = nullptr;
    int64_t timer = 0;
};

}  // namespace

std::vector<std::vector<uint32_t>> ranked_neighbours(const Graph& g, const std::vector<uint32_t>& rank) {
    std::vector<std::vector<uint32_t>> out = g.neighbours;
    for (std::vector<uint32_t>& row : out) sort_by_rank(row, rank);
    return out;
}

ze::PyResultOf<CutStructure> lowlink_search(const Graph& g, const std::vector<uint32_t>& rank) {
    auto s = std::make_shared<Lowlink>();
    s->next = ranked_neighbours(g, rank);
    s->disc.assign(g.size(), -1);
    s->low.assign(g.size(), -1);
    s->point.assign(g.size(), false);
    s->rank = &rank;

    // lowlink_visit(u, parent): u and parent are vertex numbers, parent -1
    // at a root.
    const ze::Rc<ze::FnCell> self = ze::new_fn_cell();
    // For A-B, B-C, C-A, C-D the visits number A 0, B 1, C 2, D 3. C sees A and gets low 0, which
    // B inherits. D keeps low 3: 3 >= 2 makes C a cut vertex and 3 > 2 makes C-D a bridge.
    const PyValue visit = ze::make_function_value([self, s](std::span<const PyValue> args) -> PyResult {
        const auto u = static_cast<uint32_t>(args[0].as_small_int());
        const int64_t parent = args[1].as_small_int();
        PY_TRY(ze::work_tick());  // timer + 1
        s->disc[u] = s->low[u] = s->timer++;
        int64_t children = 0;
        for (const uint32_t v : s->next[u]) {
            if (s->disc[v] < 0) {
                PY_TRY(ze::work_tick());  // children + 1
                ++children;
                const PyValue call[] = {PyValue::small_int(v), PyValue::small_int(u)};
                PY_TRY(ze::fn_cell_call(*self, call));
                PY_TRY(ze::work_tick());  // min
                s->low[u] = std::min(s->low[u], s->low[v]);
                PY_TRY(ze::work_tick());  // low[v] >= disc[u]
                // Nothing below v climbs above u, so deleting u cuts v's subtree off. A root
                // passes this test for every child, hence its separate rule after the loop.
                if (parent >= 0 && s->low[v] >= s->disc[u]) s->point[u] = true;
                PY_TRY(ze::work_tick());  // low[v] > disc[u]
                if (s->low[v] > s->disc[u]) {
                    // The end of smaller rank goes first, whichever way the search crossed the
                    // edge.
                    const bool in_order = (*s->rank)[u] <= (*s->rank)[v];
                    s->bridges.emplace_back(in_order ? u : v, in_order ? v : u);
                }
            } else if (static_cast<int64_t>(v) != parent) {
                PY_TRY(ze::work_tick());  // min
                // Takes disc[v], not low[v]: a path continuing through v could pass a cut vertex
                // and hide it.
                s->low[u] = std::min(s->low[u], s->disc[v]);
            }
        }
        PY_TRY(ze::work_tick());  // children > 1
        // No edge joins two child subtrees of a root, so a second child means the root alone holds
        // them together.
        if (parent < 0 && children > 1) s->point[u] = true;
        return PyValue::none();
    });
    // The cell must be filled before the first call, since visit reaches itself through it.
    ze::fn_cell_set(*self, visit);

    std::vector<uint32_t> roots(g.size());
    for (uint32_t v = 0; v < g.size(); ++v) roots[v] = v;
    sort_by_rank(roots, rank);
    // One search per component; vertices already numbered are skipped.
    for (const uint32_t r : roots) {
        if (s->disc[r] >= 0) continue;
        const PyValue call[] = {PyValue::small_int(r), PyValue::small_int(-1)};
        PY_TRY(ze::call_value(visit, call));
    }

    CutStructure out;
    // roots is in the vertex order, so the points come out sorted.
    for (const uint32_t v : roots)
        if (s->point[v]) out.points.push_back(v);
    out.bridges = std::move(s->bridges);
    // Ranks are total, so no two bridges compare equal.
    std::stable_sort(out.bridges.begin(), out.bridges.end(), [&](const auto& a, const auto& b) {
        return rank[a.first] != rank[b.first] ? rank[a.first] < rank[b.first] : rank[a.second] < rank[b.second];
    });
    return out;
}

bool reachable_without_edge(const Graph& g, uint32_t from, uint32_t to) {
    std::vector<bool> seen(g.size(), false);
    std::vector<uint32_t> stack{from};
    seen[from] = true;
    while (!stack.empty()) {
        const uint32_t u = stack.back();
        stack.pop_back();
        for (const uint32_t w : g.neighbours[u]) {
            // The edge is skipped in both directions, as each end lists the other.
            if (seen[w] || (u == from && w == to) || (u == to && w == from)) continue;
            if (w == to) return true;
            seen[w] = true;
            stack.push_back(w);
        }
    }
    return false;
}

bool neighbours_joined_without(const Graph& g, uint32_t v) {
    JoinSearch search(g);
    return search.neighbours_joined_without(v);
}

JoinSearch::JoinSearch(const Graph& g) : g_(g), seen_(g.size(), 0), wanted_(g.size(), 0) {}

bool JoinSearch::neighbours_joined_without(uint32_t v) {
    const std::vector<uint32_t>& around = g_.neighbours[v];
    // Deleting a vertex with at most one neighbour separates nothing; this also guards around[0]
    // below.
    if (around.size() < 2) return true;
    // A fresh stamp marks this search's vertices; no clearing between
    // searches (a stamp wraps only after 2^32 of them).
    ++stamp_;
    for (const uint32_t w : around) wanted_[w] = stamp_;
    // The search starts at one neighbour, so only the others remain to be found. With C deleted
    // from A-B, B-C, C-A, C-D, it starts at B with 2 missing, finds A, and ends with D still
    // missing: false.
    std::size_t missing = around.size() - 1;
    seen_[v] = stamp_;  // deleted
    seen_[around[0]] = stamp_;
    stack_.assign(1, around[0]);
    while (!stack_.empty()) {
        const uint32_t u = stack_.back();
        stack_.pop_back();
        for (const uint32_t w : g_.neighbours[u]) {
            if (seen_[w] == stamp_) continue;
            seen_[w] = stamp_;
            // Each vertex is stamped seen before this test, so no neighbour is counted down twice.
            if (wanted_[w] == stamp_ && --missing == 0) return true;
            stack_.push_back(w);
        }
    }
    return false;
}

}  // namespace dm::graph
