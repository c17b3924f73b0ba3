// Whether a directed simple graph has a directed cycle, as two flags:
//     A->B, B->C, C->A        has_cycle true,  is_dag false
//     1->2, 1->3, 2->3        has_cycle false, is_dag true
// The run removes vertices with no incoming edge left (Kahn's algorithm, the
// free vertices on a stack): the graph is acyclic exactly when every vertex
// is removed. The check is a three-colour depth-first search whose visit
// calls itself through an FnCell, at most 400 deep; an edge into a vertex on
// the current path is a cycle.
#include <memory>

#include "framework/procedure.h"
#include "helpers/validate.h"
#include "procedures/graph_traversal/graph.h"
#include "runtime/pyfunc.h"

namespace dm::procedures::directed_cycle {

namespace {

using ze::PyResult;
using ze::PyValue;

struct Colours {
    graph::Graph g;
    std::vector<uint8_t> colour;  // 0 not reached, 1 on the path, 2 finished
    bool found = false;
};

// The same bool as `flag`: a bool of that value, no other kind.
bool is_flag(const PyValue& v, bool flag) { return v.is_bool() && v.as_bool() == flag; }

}  // namespace

PyResult run(std::span<const PyValue> args) {
    const graph::Graph g = PY_TRY(graph::read_edges(args[0], true, false));
    std::vector<int64_t> in_degree(g.size(), 0);
    for (const std::vector<uint32_t>& row : g.neighbours) {
        for (const uint32_t v : row) {
            PY_TRY(ze::work_tick());  // + 1
            ++in_degree[v];
        }
    }
    std::vector<uint32_t> stack;
    for (uint32_t v = 0; v < g.size(); ++v)
        if (in_degree[v] == 0) stack.push_back(v);
    std::size_t removed = 0;
    while (!stack.empty()) {
        const uint32_t u = stack.back();
        stack.pop_back();
        PY_TRY(ze::work_tick());  // removed + 1
        ++removed;
        for (const uint32_t v : g.neighbours[u]) {
            PY_TRY(ze::work_tick());  // - 1
            if (--in_degree[v] == 0) stack.push_back(v);
        }
    }
    const bool cycle = removed != g.size();
    return outputs_dict({{"has_cycle", PyValue::boolean(cycle)}, {"is_dag", PyValue::boolean(!cycle)}});
}

PyResult check(const PyValue& inputs, const PyValue& outputs) {
    auto s = std::make_shared<Colours>();
    s->g = PY_TRY(graph::read_edges(PY_TRY(item(inputs, "edges")), true, false));
    s->colour.assign(s->g.size(), 0);
    // directed_cycle_visit(u): u is a vertex number.
    const ze::Rc<ze::FnCell> self = ze::new_fn_cell();
    const PyValue visit = ze::make_function_value([self, s](std::span<const PyValue> a) -> PyResult {
        const auto u = static_cast<uint32_t>(a[0].as_small_int());
        PY_TRY(ze::work_tick());  // one vertex searched
        s->colour[u] = 1;
        for (const uint32_t v : s->g.neighbours[u]) {
            if (s->colour[v] == 1) {
                s->found = true;
            } else if (s->colour[v] == 0) {
                const PyValue call[] = {PyValue::small_int(v)};
                PY_TRY(ze::fn_cell_call(*self, call));
            }
        }
        s->colour[u] = 2;
        return PyValue::none();
    });
    ze::fn_cell_set(*self, visit);
    for (uint32_t v = 0; v < s->g.size(); ++v) {
        if (s->colour[v] != 0) continue;
        const PyValue call[] = {PyValue::small_int(v)};
        PY_TRY(ze::call_value(visit, call));
    }
    if (!is_flag(PY_TRY(item(outputs, "has_cycle")), s->found)) return PyValue::boolean(false);
    return PyValue::boolean(is_flag(PY_TRY(item(outputs, "is_dag")), !s->found));
}

constexpr Param params[] = {{"edges"}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace dm::procedures::directed_cycle
