// The bridges (cut edges) of an undirected simple graph: the edges whose
// deletion leaves more connected components.
//     A-B, B-C, C-A, C-D, D-E     2 bridges: [C, D], [D, E]
//     10-9                        [9, 10]  (whole-number names by value)
// The run takes them from the lowlink search. The check deletes each edge
// of the raw list in turn: the component count rises exactly when the far
// end can no longer be reached from the near end, which a search that stops
// on reaching it decides.
#include <algorithm>

#include "framework/procedure.h"
#include "helpers/validate.h"
#include "procedures/graph_traversal/graph.h"
#include "procedures/graph_traversal/lowlink.h"
#include "runtime/pycompare.h"

namespace dm::procedures::bridges {

namespace {

using ze::PyResult;
using ze::PyValue;

PyValue pair_list(std::string_view a, std::string_view b) {
    return ze::py_list_from_vec({ze::py_str_from(a), ze::py_str_from(b)});
}

}  // namespace

PyResult run(std::span<const PyValue> args) {
    const graph::Graph g = PY_TRY(graph::read_edges(args[0], false, false));
    const graph::CutStructure cut = PY_TRY(graph::lowlink_search(g, graph::vertex_ranks(g, graph::Ties::ByName)));
    std::vector<PyValue> found;
    for (const auto& [a, b] : cut.bridges) found.push_back(ze::py_list_from_vec({g.names[a], g.names[b]}));
    return outputs_dict({{"count", PyValue(static_cast<int64_t>(found.size()))},
                         {"bridges", ze::py_list_from_vec(std::move(found))}});
}

PyResult check(const PyValue& inputs, const PyValue& outputs) {
    const PyValue edges = PY_TRY(item(inputs, "edges"));
    const graph::Graph g = PY_TRY(graph::read_edges(edges, false, false));
    const auto ends = PY_TRY(graph::edge_end_texts(edges));
    // The expected bridges as raw texts, each pair's ends in the vertex order.
    std::vector<std::pair<std::string_view, std::string_view>> found;
    for (const auto& [a, b] : ends) {
        PY_TRY(ze::work_tick());  // the count with the edge deleted > the count without
        const std::optional<uint32_t> u = g.find(a), v = g.find(b);
        if (!u || !v || graph::reachable_without_edge(g, *u, *v)) continue;
        found.emplace_back(a, b);
    }
    std::vector<std::string_view> texts;
    for (const auto& [a, b] : found) {
        texts.push_back(a);
        texts.push_back(b);
    }
    const std::vector<uint32_t> rank = graph::vertex_ranks(texts, graph::Ties::ByName);
    std::vector<std::pair<uint32_t, uint32_t>> at;  // positions in texts
    for (uint32_t k = 0; k < found.size(); ++k) {
        const uint32_t a = 2 * k, b = 2 * k + 1;
        at.emplace_back(rank[a] <= rank[b] ? a : b, rank[a] <= rank[b] ? b : a);
    }
    std::stable_sort(at.begin(), at.end(), [&](const auto& x, const auto& y) {
        return rank[x.first] != rank[y.first] ? rank[x.first] < rank[y.first] : rank[x.second] < rank[y.second];
    });
    std::vector<PyValue> expected;
    for (const auto& [a, b] : at) expected.push_back(pair_list(texts[a], texts[b]));

    const PyValue count = PY_TRY(item(outputs, "count"));
    if (!is_plain_int(count)) return PyValue::boolean(false);
    if (!ze::py_deep_equal(PY_TRY(item(outputs, "bridges")), ze::py_list_from_vec(std::move(expected))))
        return PyValue::boolean(false);
    return PyValue::boolean(ze::py_deep_equal(count, PyValue(static_cast<int64_t>(at.size()))));
}

constexpr Param params[] = {{"edges"}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace dm::procedures::bridges
