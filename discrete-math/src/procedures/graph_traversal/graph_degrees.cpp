// The degree of every vertex of an undirected simple graph, with the degree
// sequence, the largest and smallest degree and the counts:
//     A-B, A-C, B-C, C-D     vertices 4, edges 4, degrees A 2, B 2, C 3, D 1,
//                            sequence [3, 2, 2, 1], max 3, min 1
// The degrees add up to twice the number of edges. The check counts the
// ends of the raw edges again, without the graph reader.
#include <algorithm>
#include <functional>

#include "framework/procedure.h"
#include "helpers/validate.h"
#include "procedures/graph_traversal/graph.h"
#include "runtime/pycompare.h"
#include "runtime/pydict.h"

namespace dm::procedures::graph_degrees {

namespace {

using ze::PyResult;
using ze::PyValue;

PyValue int_list(const std::vector<int64_t>& xs) {
    std::vector<PyValue> items;
    items.reserve(xs.size());
    for (const int64_t x : xs) items.emplace_back(x);
    return ze::py_list_from_vec(std::move(items));
}

std::vector<int64_t> descending(std::vector<int64_t> xs) {
    std::sort(xs.begin(), xs.end(), std::greater<>());
    return xs;
}

}  // namespace

PyResult run(std::span<const PyValue> args) {
    const graph::Graph g = PY_TRY(graph::read_edges(args[0], false, false));
    std::vector<uint32_t> order(g.size());
    for (uint32_t v = 0; v < g.size(); ++v) order[v] = v;
    graph::sort_by_rank(order, graph::vertex_ranks(g, graph::Ties::ByName));
    std::vector<std::pair<PyValue, PyValue>> degrees;
    std::vector<int64_t> values;
    for (const uint32_t v : order) {
        const auto d = static_cast<int64_t>(g.neighbours[v].size());
        degrees.emplace_back(g.names[v], PyValue(d));
        values.push_back(d);
    }
    const std::vector<int64_t> sequence = descending(values);
    int64_t total = 0;
    for (const int64_t d : sequence) {
        PY_TRY(ze::work_tick());  // sum(sequence)
        total += d;
    }
    return outputs_dict({{"vertices", PyValue(static_cast<int64_t>(g.size()))},
                         {"edges", PyValue(total / 2)},
                         {"degrees", ze::py_dict_from_vec(std::move(degrees))},
                         {"degree_sequence", int_list(sequence)},
                         {"max_degree", PyValue(sequence.front())},
                         {"min_degree", PyValue(sequence.back())}});
}

PyResult check(const PyValue& inputs, const PyValue& outputs) {
    const PyValue edges = PY_TRY(item(inputs, "edges"));
    const auto ends = PY_TRY(graph::edge_end_views(edges));
    // count[name] = count.get(name, 0) + 1 for both ends of every edge.
    graph::TextIndex at;  // name -> its place in counts, in order of first appearance
    std::vector<int64_t> counts;
    for (const auto& [a, b] : ends.ends) {
        for (const std::string_view name : {a, b}) {
            PY_TRY(ze::work_tick());
            const auto [it, fresh] = at.emplace(name, static_cast<uint32_t>(counts.size()));
            if (fresh) counts.push_back(0);
            ++counts[it->second];
        }
    }
    std::vector<std::pair<PyValue, PyValue>> count;
    count.reserve(counts.size());
    for (const auto& [name, place] : at.items()) count.emplace_back(ze::py_str_from(name), PyValue(counts[place]));
    const std::size_t vertex_count = counts.size();
    const std::vector<int64_t> seq = descending(counts);
    if (seq.empty()) return PyValue::boolean(false);

    const PyValue vertices = PY_TRY(item(outputs, "vertices"));
    const PyValue edge_count = PY_TRY(item(outputs, "edges"));
    const PyValue max_degree = PY_TRY(item(outputs, "max_degree"));
    const PyValue min_degree = PY_TRY(item(outputs, "min_degree"));
    const bool ok = ze::py_deep_equal(PY_TRY(item(outputs, "degrees")), ze::py_dict_from_vec(std::move(count))) &&
                    ze::py_deep_equal(PY_TRY(item(outputs, "degree_sequence")), int_list(seq)) &&
                    is_plain_int(max_degree) && ze::py_deep_equal(max_degree, PyValue(seq.front())) &&
                    is_plain_int(min_degree) && ze::py_deep_equal(min_degree, PyValue(seq.back())) &&
                    is_plain_int(edge_count) &&
                    ze::py_deep_equal(edge_count, PyValue(static_cast<int64_t>(ends.ends.size()))) &&
                    is_plain_int(vertices) && ze::py_deep_equal(vertices, PyValue(static_cast<int64_t>(vertex_count)));
    return PyValue::boolean(ok);
}

constexpr Param params[] = {{"edges"}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace dm::procedures::graph_degrees
