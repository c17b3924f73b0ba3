// The clique number of an undirected simple graph of at most 60 vertices:
// the size of its largest complete subgraph, and the maximum clique whose
// names, in the vertex order, come first.
//     A-B, B-C, C-A, C-D, B-D, A-D, D-E     4, [A, B, C, D]
//     1-2, 2-3, 3-4, 4-5, 5-1               2, [1, 2]   (five cliques of two)
// The run searches cliques in the vertex order (max_clique); the check
// tests the reported list and then finds the largest size again with its
// own search over the vertices by descending degree.
#include <algorithm>

#include "framework/procedure.h"
#include "helpers/validate.h"
#include "procedures/graph_structure/structure.h"
#include "runtime/pycompare.h"
#include "runtime/pybuiltins.h"
#include "runtime/pyiter.h"

namespace dm::procedures::clique_number {

namespace {

using graph_structure::Bits;
using ze::PyResult;
using ze::PyValue;

}  // namespace

PyResult run(std::span<const PyValue> args) {
    graph::Graph g = PY_TRY(graph::read_edges(args[0], false, false));
    if (g.size() > 60) return ze::value_error("at most 60 vertices");
    const graph_structure::Ordered o = graph_structure::ordered(std::move(g));
    const std::vector<uint32_t> clique = PY_TRY(graph_structure::max_clique(graph_structure::adjacency_rows(o)));
    std::vector<uint32_t> vertices;
    for (const uint32_t p : clique) vertices.push_back(o.order[p]);
    return outputs_dict({{"clique_number", PyValue(static_cast<int64_t>(clique.size()))},
                         {"clique", graph::name_list(o.g, vertices)}});
}

PyResult check(const PyValue& inputs, const PyValue& outputs) {
    const graph_structure::Ordered o =
        graph_structure::ordered(PY_TRY(graph::read_edges(PY_TRY(item(inputs, "edges")), false, false)));
    const PyValue listed = PY_TRY(item(outputs, "clique"));
    const PyValue k = PY_TRY(item(outputs, "clique_number"));
    if (!is_plain_int(k)) return PyValue::boolean(false);
    const PyValue length = PY_TRY(ze::builtin_len(listed));
    const PyValue distinct = PY_TRY(ze::builtin_len(PY_TRY(ze::builtin_set(listed))));
    if (!ze::py_deep_equal(length, k) || !ze::py_deep_equal(k, distinct)) return PyValue::boolean(false);
    const std::vector<uint32_t> members = PY_TRY(graph_structure::named_vertices(o.g, listed));
    const std::vector<Bits> rows = graph_structure::adjacency_rows(o);
    for (const uint32_t u : members)
        for (const uint32_t v : members)
            if (u != v && (rows[o.position[u]] & graph_structure::bit(o.position[v])) == 0) return PyValue::boolean(false);
    // The second search takes the vertices by descending degree, equal
    // degrees in the order the edges first name them.
    std::vector<uint32_t> by_degree(o.size());
    for (uint32_t v = 0; v < o.size(); ++v) by_degree[v] = v;
    std::stable_sort(by_degree.begin(), by_degree.end(), [&](uint32_t a, uint32_t b) {
        return o.g.neighbours[a].size() > o.g.neighbours[b].size();
    });
    for (uint32_t& v : by_degree) v = o.position[v];
    const std::size_t m = PY_TRY(graph_structure::clique_check(graph_structure::reorder_rows(rows, by_degree)));
    return PyValue::boolean(ze::py_deep_equal(k, PyValue(static_cast<int64_t>(m))));
}

constexpr Param params[] = {{"edges"}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace dm::procedures::clique_number
