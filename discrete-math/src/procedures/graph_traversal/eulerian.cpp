// Whether an undirected simple graph has an Euler circuit (a closed trail
// using every edge once) or an Euler path, by Euler's theorem: the graph must
// be connected, with no vertex of odd degree for a circuit and with 0 or 2
// for a path.
//     A-B, B-C, C-A, C-D, D-E, E-C    odd 0, connected: circuit and path
//     1-2, 2-3, 3-4                   odd 2, connected: a path only
//     two separate triangles          odd 0, not connected: neither
// The check runs the procedure again and recounts the odd degrees from the
// ends of the raw edges.
#include "framework/procedure.h"
#include "helpers/validate.h"
#include "procedures/graph_traversal/graph.h"
#include "runtime/pycompare.h"
#include "runtime/pydict.h"

namespace dm::procedures::eulerian {

namespace {

using ze::PyResult;
using ze::PyValue;

// sum() of a list holding one 1 per odd count: one addition each.
ze::PyResultOf<int64_t> sum_of_ones(int64_t ones) {
    for (int64_t i = 0; i < ones; ++i) PY_TRY(ze::work_tick());
    return ones;
}

PyResult run_eulerian(const PyValue& edges) {
    const graph::Graph g = PY_TRY(graph::read_edges(edges, false, false));
    int64_t odd_count = 0;
    for (const std::vector<uint32_t>& n : g.neighbours) odd_count += static_cast<int64_t>(n.size() % 2);
    const int64_t odd = PY_TRY(sum_of_ones(odd_count));
    const bool connected = graph::component_count(g) == 1;
    return outputs_dict({{"odd_vertices", PyValue(odd)},
                         {"connected", PyValue::boolean(connected)},
                         {"has_circuit", PyValue::boolean(connected && odd == 0)},
                         {"has_path", PyValue::boolean(connected && (odd == 0 || odd == 2))}});
}

}  // namespace

PyResult run(std::span<const PyValue> args) { return run_eulerian(args[0]); }

PyResult check(const PyValue& inputs, const PyValue& outputs) {
    const PyValue edges = PY_TRY(item(inputs, "edges"));
    const PyValue again = PY_TRY(run_eulerian(edges));
    if (!ze::py_deep_equal(outputs, again)) return PyValue::boolean(false);
    // Equality takes 1 for True; the flags must be the bools themselves.
    for (const char* flag : {"connected", "has_circuit", "has_path"}) {
        if (!ze::py_eq(PY_TRY(item(outputs, flag)), PY_TRY(item(again, flag)))) return PyValue::boolean(false);
    }
    const PyValue odd = PY_TRY(item(outputs, "odd_vertices"));
    if (!is_plain_int(odd)) return PyValue::boolean(false);

    const auto ends = PY_TRY(graph::edge_end_views(edges));
    graph::TextIndex place;  // Counter of the end texts: each text's place in counts
    std::vector<int64_t> counts;
    for (const auto& [a, b] : ends.ends) {
        for (const std::string_view text : {a, b}) {
            const auto [it, fresh] = place.emplace(text, static_cast<uint32_t>(counts.size()));
            if (fresh) counts.push_back(0);
            ++counts[it->second];
        }
    }
    int64_t odd_count = 0;
    for (const int64_t n : counts) odd_count += n % 2;
    const int64_t recount = PY_TRY(sum_of_ones(odd_count));
    return PyValue::boolean(ze::py_deep_equal(odd, PyValue(recount)));
}

constexpr Param params[] = {{"edges"}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace dm::procedures::eulerian
