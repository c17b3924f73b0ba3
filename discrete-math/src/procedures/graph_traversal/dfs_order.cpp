// Depth-first search from a source vertex of a simple graph, undirected or
// directed: the preorder (a vertex is listed when first reached) and how
// many vertices it reaches. Neighbours are tried in the vertex order:
//     A-B, A-C, B-D, C-D, D-E from A     A, B, D, C, E   (from D: B seen, then C, E)
//     1->2, 2->3, 1->3 from 3            3 alone (no edge leaves 3)
// The run hands the graph to the hand-written search discrete_math:_dfs,
// which keeps its stack as data. The check searches again with a recursive
// inner function, one nested call per vertex (at most 400 deep). Both order
// two spellings of one number (7 and 007) as they stand in the neighbour
// map, as the hand-written search does.
#include <memory>

#include "framework/procedure.h"
#include "handwritten/handwritten.h"
#include "helpers/validate.h"
#include "procedures/graph_traversal/graph.h"
#include "runtime/pybuiltins.h"
#include "runtime/pycompare.h"
#include "runtime/pyfmt.h"
#include "runtime/pyfunc.h"

namespace dm::procedures::dfs_order {

namespace {

using ze::PyResult;
using ze::PyValue;

// What the check's recursive visit shares with the check.
struct Visit {
    graph::Graph g;
    std::vector<uint32_t> rank;
    std::vector<bool> seen;
    std::vector<PyValue> order;
};

}  // namespace

PyResult run(std::span<const PyValue> args) {
    const graph::Graph g = PY_TRY(graph::read_edges(args[0], ze::py_truthy(args[2]), false));
    const PyValue name = PY_TRY(graph::trimmed_name(args[1]));
    if (!g.find(name.str_view())) return ze::value_error(graph::not_a_vertex_message("source", name.str_view(), g));
    const PyValue call[] = {graph::to_adjacency(g), name};
    const PyValue order = PY_TRY(ze::call_handwritten("discrete_math:_dfs", call));
    const PyValue reached = PY_TRY(ze::builtin_len(order));
    return outputs_dict({{"order", order}, {"reached", reached}});
}

PyResult check(const PyValue& inputs, const PyValue& outputs) {
    const bool directed = ze::py_truthy(graph::get_or_none(inputs, "directed"));
    auto state = std::make_shared<Visit>();
    state->g = PY_TRY(graph::read_edges(PY_TRY(item(inputs, "edges")), directed, false));
    state->rank = graph::vertex_ranks(state->g, graph::Ties::Stable);
    state->seen.assign(state->g.size(), false);
    const PyValue start = PY_TRY(graph::trimmed_name(PY_TRY(item(inputs, "source"))));

    // dfs_visit(u): mark u, list it, then visit each unmarked neighbour in
    // the vertex order. It reaches itself through `self`, which does not
    // keep it alive.
    const ze::Rc<ze::FnCell> self = ze::new_fn_cell();
    const PyValue dfs_visit = ze::make_function_value([self, state](std::span<const PyValue> args) -> PyResult {
        const std::optional<uint32_t> u = state->g.find(args[0].str_view());
        if (!u) return ze::key_error(ze::py_repr(args[0]));
        state->seen[*u] = true;
        state->order.push_back(args[0]);
        std::vector<uint32_t> next = state->g.neighbours[*u];
        PY_TRY(graph::sort_by_rank_charged(next, state->rank));
        for (const uint32_t v : next) {
            if (state->seen[v]) continue;
            const PyValue arg[] = {state->g.names[v]};
            PY_TRY(ze::fn_cell_call(*self, arg));
        }
        return PyValue::none();
    });
    ze::fn_cell_set(*self, dfs_visit);
    const PyValue first[] = {start};
    PY_TRY(ze::call_value(dfs_visit, first));

    const PyValue expected = ze::py_list_from_vec(state->order);
    if (!ze::py_deep_equal(PY_TRY(item(outputs, "order")), expected)) return PyValue::boolean(false);
    const PyValue reached = PY_TRY(item(outputs, "reached"));
    if (!is_plain_int(reached)) return PyValue::boolean(false);
    return PyValue::boolean(ze::py_deep_equal(reached, PyValue(static_cast<int64_t>(state->order.size()))));
}

constexpr Param params[] = {{"edges"}, {"source"}, {"directed", Absent::False}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace dm::procedures::dfs_order
