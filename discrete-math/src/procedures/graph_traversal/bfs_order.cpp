// Breadth-first search from a source vertex of a simple graph, undirected or
// directed: the visiting order, how many vertices it reaches and each one's
// distance in edges. The neighbours of a vertex are visited in the vertex
// order, so whole-number names go by value:
//     A-B, A-C, B-D, C-D, D-E from A     A, B, C, D, E    A 0, B 1, C 1, D 2, E 3
//     1->3, 1->2, 3->4, 2->4 from 1      1, 2, 3, 4       (2 before 3)
// Vertices the search cannot reach are left out. The check reads the graph
// again and repeats the search.
#include "framework/procedure.h"
#include "helpers/validate.h"
#include "procedures/graph_traversal/graph.h"
#include "runtime/pycompare.h"
#include "runtime/pydict.h"

namespace dm::procedures::bfs_order {

namespace {

using ze::PyResult;
using ze::PyValue;

struct Search {
    graph::Graph g;
    graph::BreadthFirst found;
};

// Reads the graph, then the source; a bad graph is reported before a bad
// source. A source that is no vertex is the user's Value error.
ze::PyResultOf<Search> search(const PyValue& edges, const PyValue& source, const PyValue& directed) {
    Search s{PY_TRY(graph::read_edges(edges, ze::py_truthy(directed), false)), {}};
    const PyValue name = PY_TRY(graph::trimmed_name(source));
    const std::optional<uint32_t> start = s.g.find(name.str_view());
    if (!start) return ze::value_error(graph::not_a_vertex_message("source", name.str_view(), s.g));
    s.found = PY_TRY(graph::breadth_first(s.g, *start, graph::vertex_ranks(s.g, graph::Ties::ByName)));
    return s;
}

PyValue distances(const Search& s) {
    std::vector<std::pair<PyValue, PyValue>> pairs;
    pairs.reserve(s.found.order.size());
    for (const uint32_t v : s.found.order) pairs.emplace_back(s.g.names[v], PyValue(s.found.distance[v]));
    return ze::py_dict_from_vec(std::move(pairs));
}

}  // namespace

PyResult run(std::span<const PyValue> args) {
    const Search s = PY_TRY(search(args[0], args[1], args[2]));
    return outputs_dict({{"order", graph::name_list(s.g, s.found.order)},
                         {"reached", PyValue(static_cast<int64_t>(s.found.order.size()))},
                         {"distances", distances(s)}});
}

PyResult check(const PyValue& inputs, const PyValue& outputs) {
    const Search s = PY_TRY(search(PY_TRY(item(inputs, "edges")), PY_TRY(item(inputs, "source")),
                                   graph::get_or_none(inputs, "directed")));
    if (!ze::py_deep_equal(PY_TRY(item(outputs, "order")), graph::name_list(s.g, s.found.order)))
        return PyValue::boolean(false);
    const PyValue reached = PY_TRY(item(outputs, "reached"));
    if (!is_plain_int(reached)) return PyValue::boolean(false);
    if (!ze::py_deep_equal(reached, PyValue(static_cast<int64_t>(s.found.order.size())))) return PyValue::boolean(false);
    return PyValue::boolean(ze::py_deep_equal(PY_TRY(item(outputs, "distances")), distances(s)));
}

constexpr Param params[] = {{"edges"}, {"source"}, {"directed", Absent::False}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace dm::procedures::bfs_order
