// The connected components of an undirected simple graph: how many, their
// sizes (largest first), whether there is only one, and their members:
//     A-B, C-D, D-E      count 2, sizes [3, 2], not connected, [[A, B], [C, D, E]]
//     10-2, 3-1          count 2, sizes [2, 2], not connected, [[1, 3], [2, 10]]
// Each component lists its members in the vertex order and the components
// stand in the order of their first members, so the sizes, sorted by
// themselves, need not follow the components. The run searches the graph
// from each unvisited vertex; the check joins the ends of the raw edges in
// a union-find with path halving and groups the vertices by their roots.
#include <algorithm>

#include "framework/procedure.h"
#include "helpers/validate.h"
#include "helpers/work_steps.h"
#include "procedures/graph_traversal/graph.h"
#include "runtime/pycompare.h"

namespace dm::procedures::connected_components {

namespace {

using ze::PyResult;
using ze::PyValue;

// The runtime's sorted(sizes, reverse=True): one step per comparison.
PyResult sizes_descending(std::vector<int64_t> sizes) {
    uint64_t comparisons = 0;
    std::stable_sort(sizes.begin(), sizes.end(), [&](int64_t a, int64_t b) {
        ++comparisons;
        return a > b;
    });
    PY_TRY(charge_steps(comparisons));
    std::vector<PyValue> items;
    for (const int64_t s : sizes) items.emplace_back(s);
    return ze::py_list_from_vec(std::move(items));
}

}  // namespace

PyResult run(std::span<const PyValue> args) {
    const graph::Graph g = PY_TRY(graph::read_edges(args[0], false, false));
    const std::vector<std::vector<uint32_t>> found = graph::components(g, graph::vertex_ranks(g, graph::Ties::ByName));
    std::vector<PyValue> members;
    std::vector<int64_t> sizes;
    for (const std::vector<uint32_t>& c : found) {
        members.push_back(graph::name_list(g, c));
        sizes.push_back(static_cast<int64_t>(c.size()));
    }
    return outputs_dict({{"count", PyValue(static_cast<int64_t>(found.size()))},
                         {"sizes", PY_TRY(sizes_descending(sizes))},
                         {"is_connected", PyValue::boolean(found.size() == 1)},
                         {"components", ze::py_list_from_vec(std::move(members))}});
}

PyResult check(const PyValue& inputs, const PyValue& outputs) {
    const auto ends = PY_TRY(graph::edge_end_views(PY_TRY(item(inputs, "edges"))));
    graph::TextForest forest;
    for (const auto& [a, b] : ends.ends) {
        const uint32_t ra = forest.find_root_halving(forest.add(a));
        const uint32_t rb = forest.find_root_halving(forest.add(b));
        forest.set_parent(ra, rb);  // also when ra == rb
    }
    // Groups in the order their roots are first met, members in the order
    // of the forest's texts.
    std::vector<int64_t> group_of_root(forest.size(), -1);
    std::vector<std::vector<uint32_t>> groups;
    for (uint32_t v = 0; v < forest.size(); ++v) {
        const uint32_t r = forest.find_root_halving(v);
        if (group_of_root[r] < 0) {
            group_of_root[r] = static_cast<int64_t>(groups.size());
            groups.emplace_back();
        }
        groups[static_cast<std::size_t>(group_of_root[r])].push_back(v);
    }
    std::vector<std::string_view> texts;
    for (uint32_t v = 0; v < forest.size(); ++v) texts.push_back(forest.text(v));
    const std::vector<uint32_t> rank = graph::vertex_ranks(texts, graph::Ties::ByName);
    for (std::vector<uint32_t>& group : groups) PY_TRY(graph::sort_by_rank_charged(group, rank));
    uint64_t comparisons = 0;
    std::stable_sort(groups.begin(), groups.end(), [&](const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
        ++comparisons;
        return rank[a.front()] < rank[b.front()];
    });
    PY_TRY(charge_steps(comparisons));
    std::vector<PyValue> expected;
    std::vector<int64_t> sizes;
    for (const std::vector<uint32_t>& group : groups) {
        std::vector<PyValue> names;
        for (const uint32_t v : group) names.push_back(ze::py_str_from(forest.text(v)));
        expected.push_back(ze::py_list_from_vec(std::move(names)));
        sizes.push_back(static_cast<int64_t>(group.size()));
    }

    const PyValue count = PY_TRY(item(outputs, "count"));
    if (!is_plain_int(count)) return PyValue::boolean(false);
    if (!ze::py_deep_equal(count, PyValue(static_cast<int64_t>(groups.size())))) return PyValue::boolean(false);
    if (!ze::py_deep_equal(PY_TRY(item(outputs, "components")), ze::py_list_from_vec(std::move(expected))))
        return PyValue::boolean(false);
    if (!ze::py_eq(PY_TRY(item(outputs, "is_connected")), PyValue::boolean(groups.size() == 1)))
        return PyValue::boolean(false);
    return PyValue::boolean(ze::py_deep_equal(PY_TRY(item(outputs, "sizes")), PY_TRY(sizes_descending(sizes))));
}

constexpr Param params[] = {{"edges"}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace dm::procedures::connected_components
