// The chromatic number of an undirected simple graph of at most 12
// vertices, with the first optimal colouring: vertices in the vertex order,
// each taking the smallest colour that lets the rest be coloured.
//     A-B, B-C, C-A, C-D          3: A 1, B 2, C 3, D 1
//     1-2, 2-3, 3-4, 4-5, 5-1     3: 1 1, 2 2, 3 1, 4 2, 5 3
// The run tries k = 1, 2, ... colours with a backtracking search; the check
// tests the colouring and then searches again, vertices by descending
// degree, to show that one colour fewer does not suffice.
//
// The search never gives a vertex a colour more than one above the highest
// colour used before it. Renaming colours turns any colouring into one of
// that form, and the smallest colouring (read in the search's vertex order)
// already has it, so the answers are unchanged; the complete graph on 12
// vertices then takes 90 branches instead of 11! per search.
#include <algorithm>

#include "framework/procedure.h"
#include "helpers/validate.h"
#include "helpers/work_steps.h"
#include "procedures/graph_structure/structure.h"
#include "runtime/pycompare.h"
#include "runtime/pydict.h"
#include "runtime/pyiter.h"

namespace dm::procedures::chromatic_number {

namespace {

using graph_structure::Bits;
using ze::PyResult;
using ze::PyValue;

struct ColouringSearch {
    const std::vector<Bits>& rows;  // by the search's own order of vertices
    int64_t k;
    std::vector<int64_t> colour;    // 0 for a vertex not yet coloured
    StepMeter meter;

    ze::PyResultOf<bool> extend(std::size_t i, int64_t highest) {
        if (i == rows.size()) return true;
        uint64_t used = 0;  // bit c for a colour c on a coloured neighbour
        for (Bits left = rows[i] & (graph_structure::bit(i) - 1); left != 0; left &= left - 1)
            used |= uint64_t{1} << colour[graph_structure::lowest(left)];
        const int64_t top = std::min(k, highest + 1);
        for (int64_t c = 1; c <= top; ++c) {
            meter.add(2);  // c <= k and c + 1
            PY_TRY(meter.poll());
            if ((used >> c) & 1) continue;
            colour[i] = c;
            if (PY_TRY(extend(i + 1, std::max(highest, c)))) return true;
            colour[i] = 0;
        }
        return false;
    }
};

// The first colouring with colours 1..k, vertices taken in the order of
// `rows` (position i is the i-th vertex searched); None when there is none.
ze::PyResultOf<std::optional<std::vector<int64_t>>> find_colouring(const std::vector<Bits>& rows, int64_t k) {
    ColouringSearch s{rows, k, std::vector<int64_t>(rows.size(), 0), {}};
    const bool found = PY_TRY(s.extend(0, 0));
    PY_TRY(s.meter.flush());
    if (!found) return std::optional<std::vector<int64_t>>();
    return std::optional<std::vector<int64_t>>(std::move(s.colour));
}

}  // namespace

PyResult run(std::span<const PyValue> args) {
    graph::Graph g = PY_TRY(graph::read_edges(args[0], false, false));
    if (g.size() > 12) return ze::value_error("at most 12 vertices (exact colouring is exponential)");
    const graph_structure::Ordered o = graph_structure::ordered(std::move(g));
    const std::vector<Bits> rows = graph_structure::adjacency_rows(o);
    for (int64_t k = 1; k <= static_cast<int64_t>(o.size()); ++k) {
        const std::optional<std::vector<int64_t>> colouring = PY_TRY(find_colouring(rows, k));
        if (!colouring) continue;
        std::vector<std::pair<PyValue, PyValue>> pairs;
        for (uint32_t i = 0; i < o.size(); ++i) pairs.emplace_back(o.g.names[o.order[i]], PyValue((*colouring)[i]));
        return outputs_dict({{"chromatic_number", PyValue(k)}, {"colouring", ze::py_dict_from_vec(std::move(pairs))}});
    }
    return PyValue::none();  // not reached: k = n always succeeds
}

PyResult check(const PyValue& inputs, const PyValue& outputs) {
    const graph_structure::Ordered o =
        graph_structure::ordered(PY_TRY(graph::read_edges(PY_TRY(item(inputs, "edges")), false, false)));
    const PyValue chi = PY_TRY(item(outputs, "chromatic_number"));
    const PyValue colouring = PY_TRY(item(outputs, "colouring"));
    if (!is_plain_int(chi)) return PyValue::boolean(false);
    if (!colouring.is_dict()) return ze::type_error("the colouring is not a dict");
    const ze::PyDict& given = colouring.as_dict();
    // The keys are exactly the vertices.
    std::vector<PyValue> colour_of(o.g.size());
    std::vector<bool> named(o.g.size(), false);
    for (const auto& [name, c] : given.items()) {
        std::optional<uint32_t> v;
        if (name.is_str()) v = o.g.find(name.str_view());
        if (!v) return PyValue::boolean(false);
        named[*v] = true;
        colour_of[*v] = c;
    }
    if (std::find(named.begin(), named.end(), false) != named.end()) return PyValue::boolean(false);
    for (const auto& [name, c] : given.items()) {
        if (!PY_TRY(ze::py_le(PyValue::small_int(1), c)).as_bool()) return PyValue::boolean(false);
        if (!PY_TRY(ze::py_le(c, chi)).as_bool()) return PyValue::boolean(false);
    }
    for (uint32_t u = 0; u < o.g.size(); ++u)
        for (const uint32_t w : o.g.neighbours[u])
            if (ze::py_deep_equal(colour_of[u], colour_of[w])) return PyValue::boolean(false);
    if (ze::py_deep_equal(chi, PyValue::small_int(1))) return PyValue::boolean(true);
    // χ - 1 colours must not suffice. The search takes the vertices by
    // descending degree, equal degrees in the vertex order.
    std::vector<uint32_t> by_degree(o.size());
    for (uint32_t i = 0; i < o.size(); ++i) by_degree[i] = i;
    std::stable_sort(by_degree.begin(), by_degree.end(), [&](uint32_t a, uint32_t b) {
        return o.g.neighbours[o.order[a]].size() > o.g.neighbours[o.order[b]].size();
    });
    // χ is at least 2 here (a proper colouring of an edge in 1..χ); one
    // below a χ larger than the vertex count can colour every graph.
    if (!chi.is_small_int() || chi.as_small_int() - 1 > static_cast<int64_t>(o.size())) return PyValue::boolean(false);
    const std::optional<std::vector<int64_t>> fewer = PY_TRY(
        find_colouring(graph_structure::reorder_rows(graph_structure::adjacency_rows(o), by_degree), chi.as_small_int() - 1));
    return PyValue::boolean(!fewer.has_value());
}

constexpr Param params[] = {{"edges"}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace dm::procedures::chromatic_number
