// The articulation points (cut vertices) of an undirected simple graph: the
// vertices whose deletion, with their edges, leaves more components.
//     A-B, B-C, C-A, C-D, D-E     2 points: C, D
//     10-9, 9-11, 11-8            9, 11  (whole-number names by value)
// The run takes them from the lowlink search. The check deletes each vertex
// in turn: the component count rises exactly when the vertex's neighbours
// no longer share a component, which one search from a neighbour decides.
#include "framework/procedure.h"
#include "helpers/validate.h"
#include "procedures/graph_traversal/graph.h"
#include "procedures/graph_traversal/lowlink.h"
#include "runtime/pycompare.h"

namespace dm::procedures::articulation_points {

namespace {

using ze::PyResult;
using ze::PyValue;

}  // namespace

PyResult run(std::span<const PyValue> args) {
    const graph::Graph g = PY_TRY(graph::read_edges(args[0], false, false));
    const graph::CutStructure cut = PY_TRY(graph::lowlink_search(g, graph::vertex_ranks(g, graph::Ties::ByName)));
    return outputs_dict({{"count", PyValue(static_cast<int64_t>(cut.points.size()))},
                         {"points", graph::name_list(g, cut.points)}});
}

PyResult check(const PyValue& inputs, const PyValue& outputs) {
    const graph::Graph g = PY_TRY(graph::read_edges(PY_TRY(item(inputs, "edges")), false, false));
    std::vector<uint32_t> expected;
    graph::JoinSearch search(g);
    for (uint32_t v = 0; v < g.size(); ++v) {
        PY_TRY(ze::work_tick());  // the count with v deleted > the count without
        if (!search.neighbours_joined_without(v)) expected.push_back(v);
    }
    graph::sort_by_rank(expected, graph::vertex_ranks(g, graph::Ties::ByName));
    const PyValue count = PY_TRY(item(outputs, "count"));
    if (!is_plain_int(count)) return PyValue::boolean(false);
    if (!ze::py_deep_equal(PY_TRY(item(outputs, "points")), graph::name_list(g, expected)))
        return PyValue::boolean(false);
    return PyValue::boolean(ze::py_deep_equal(count, PyValue(static_cast<int64_t>(expected.size()))));
}

constexpr Param params[] = {{"edges"}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace dm::procedures::articulation_points
