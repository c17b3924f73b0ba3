// The strongly connected components of a directed simple graph: the largest
// sets of vertices that all reach one another along the edges.
//     A->B, B->C, C->A, C->D      2 components [[A, B, C], [D]], sizes [3, 1]
//     10->9, 9->10, x->2          [[2], [9, 10], [x]], sizes [2, 1, 1]
// Members stand in the vertex order, components in the order of their first
// members; the sizes are sorted by themselves, largest first. The run is
// Tarjan's algorithm, its recursive visit a function value that calls
// itself through an FnCell (at most 400 deep). The check finds the set each
// vertex reaches and groups the vertices that reach each other.
#include <algorithm>
#include <bit>
#include <functional>
#include <memory>

#include "framework/procedure.h"
#include "helpers/validate.h"
#include "procedures/graph_traversal/graph.h"
#include "procedures/graph_traversal/lowlink.h"
#include "runtime/pycompare.h"
#include "runtime/pyfunc.h"

namespace dm::procedures::strongly_connected {

namespace {

using ze::PyResult;
using ze::PyValue;

struct Tarjan {
    std::vector<std::vector<uint32_t>> next;
    std::vector<int64_t> index, low;
    std::vector<bool> on_stack;
    std::vector<uint32_t> stack;
    std::vector<std::vector<uint32_t>> components;
    const std::vector<uint32_t>* rank = nullptr;
    int64_t counter = 0;
};

// The components in the order of their first members, and their sizes,
// largest first.
PyValue outputs(const graph::Graph& g, std::vector<std::vector<uint32_t>> found, const std::vector<uint32_t>& rank) {
    std::stable_sort(found.begin(), found.end(), [&](const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
        return rank[a.front()] < rank[b.front()];
    });
    std::vector<int64_t> sizes;
    std::vector<PyValue> members;
    for (const std::vector<uint32_t>& c : found) {
        sizes.push_back(static_cast<int64_t>(c.size()));
        members.push_back(graph::name_list(g, c));
    }
    std::stable_sort(sizes.begin(), sizes.end(), std::greater<>());
    std::vector<PyValue> size_items;
    for (const int64_t s : sizes) size_items.emplace_back(s);
    return outputs_dict({{"count", PyValue(static_cast<int64_t>(found.size()))},
                         {"sizes", ze::py_list_from_vec(std::move(size_items))},
                         {"components", ze::py_list_from_vec(std::move(members))}});
}

}  // namespace

PyResult run(std::span<const PyValue> args) {
    const graph::Graph g = PY_TRY(graph::read_edges(args[0], true, false));
    const std::vector<uint32_t> rank = graph::vertex_ranks(g, graph::Ties::ByName);
    auto s = std::make_shared<Tarjan>();
    s->next = graph::ranked_neighbours(g, rank);
    s->index.assign(g.size(), -1);
    s->low.assign(g.size(), -1);
    s->on_stack.assign(g.size(), false);
    s->rank = &rank;

    // strong_visit(v): v is a vertex number.
    const ze::Rc<ze::FnCell> self = ze::new_fn_cell();
    const PyValue visit = ze::make_function_value([self, s](std::span<const PyValue> a) -> PyResult {
        const auto v = static_cast<uint32_t>(a[0].as_small_int());
        s->index[v] = s->low[v] = s->counter;
        PY_TRY(ze::work_tick());  // counter + 1
        ++s->counter;
        s->stack.push_back(v);
        s->on_stack[v] = true;
        for (const uint32_t w : s->next[v]) {
            if (s->index[w] < 0) {
                const PyValue call[] = {PyValue::small_int(w)};
                PY_TRY(ze::fn_cell_call(*self, call));
                PY_TRY(ze::work_tick());  // min
                s->low[v] = std::min(s->low[v], s->low[w]);
            } else if (s->on_stack[w]) {
                PY_TRY(ze::work_tick());  // min
                s->low[v] = std::min(s->low[v], s->index[w]);
            }
        }
        if (s->low[v] == s->index[v]) {
            std::vector<uint32_t> component;
            uint32_t w = 0;
            do {
                w = s->stack.back();
                s->stack.pop_back();
                s->on_stack[w] = false;
                component.push_back(w);
            } while (w != v);
            graph::sort_by_rank(component, *s->rank);
            s->components.push_back(std::move(component));
        }
        return PyValue::none();
    });
    ze::fn_cell_set(*self, visit);

    std::vector<uint32_t> roots(g.size());
    for (uint32_t v = 0; v < g.size(); ++v) roots[v] = v;
    graph::sort_by_rank(roots, rank);
    for (const uint32_t r : roots) {
        if (s->index[r] >= 0) continue;
        const PyValue call[] = {PyValue::small_int(r)};
        PY_TRY(ze::call_value(visit, call));
    }
    return outputs(g, std::move(s->components), rank);
}

PyResult check(const PyValue& inputs, const PyValue& out) {
    const graph::Graph g = PY_TRY(graph::read_edges(PY_TRY(item(inputs, "edges")), true, false));
    const std::size_t n = g.size();
    // Row v of reach, one bit per vertex: v reaches x (every vertex reaches
    // itself).
    const std::size_t words = (n + 63) / 64;
    std::vector<uint64_t> reach(n * words, 0);
    const auto reaches = [&](std::size_t v, std::size_t x) { return (reach[v * words + x / 64] >> (x % 64) & 1u) != 0; };
    // Row u of arcs: the out-neighbours of u, one bit each. A search adds
    // all the new out-neighbours of a vertex at once, a word at a time.
    std::vector<uint64_t> arcs(n * words, 0);
    for (uint32_t u = 0; u < n; ++u)
        for (const uint32_t w : g.neighbours[u]) arcs[u * words + w / 64] |= uint64_t{1} << (w % 64);
    std::vector<uint32_t> pending;
    for (uint32_t v = 0; v < n; ++v) {
        PY_TRY(ze::work_tick());  // one search
        uint64_t* const row = &reach[v * words];
        row[v / 64] |= uint64_t{1} << (v % 64);
        pending.assign(1, v);
        while (!pending.empty()) {
            const uint32_t u = pending.back();
            pending.pop_back();
            const uint64_t* const next = &arcs[u * words];
            for (std::size_t k = 0; k < words; ++k) {
                uint64_t fresh = next[k] & ~row[k];
                row[k] |= fresh;
                for (; fresh != 0; fresh &= fresh - 1)
                    pending.push_back(static_cast<uint32_t>(k * 64 + static_cast<std::size_t>(std::countr_zero(fresh))));
            }
        }
    }
    const std::vector<uint32_t> rank = graph::vertex_ranks(g, graph::Ties::ByName);
    std::vector<bool> placed(n, false);
    std::vector<std::vector<uint32_t>> classes;
    for (uint32_t v = 0; v < n; ++v) {
        if (placed[v]) continue;
        std::vector<uint32_t> c;
        for (uint32_t x = 0; x < n; ++x) {
            if (reaches(v, x) && reaches(x, v)) {
                c.push_back(x);
                placed[x] = true;
            }
        }
        graph::sort_by_rank(c, rank);
        classes.push_back(std::move(c));
    }
    const PyValue expected = outputs(g, std::move(classes), rank);
    const PyValue count = PY_TRY(item(out, "count"));
    if (!is_plain_int(count)) return PyValue::boolean(false);
    for (const char* key : {"components", "count", "sizes"}) {
        if (!ze::py_deep_equal(PY_TRY(item(out, key)), PY_TRY(item(expected, key)))) return PyValue::boolean(false);
    }
    return PyValue::boolean(true);
}

constexpr Param params[] = {{"edges"}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace dm::procedures::strongly_connected
