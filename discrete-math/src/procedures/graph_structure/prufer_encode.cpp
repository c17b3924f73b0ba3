// The Prüfer code of a tree whose vertices are numbered 1..n or 0..n-1:
// the smallest leaf is taken off n - 2 times and its neighbour written
// down, in the tree's own numbering.
//     1-4, 2-4, 3-4, 4-5, 5-6     [4, 4, 4, 5], 6 vertices
//     0-1, 1-2                    [1], 3 vertices
//     1-2, 2-3, 3-1               refused: the graph is not a tree
// The check decodes the sequence again in the tree's numbering and compares
// the edges with the input's, each written [smaller, larger], sorted.
#include <algorithm>

#include "framework/procedure.h"
#include "helpers/validate.h"
#include "procedures/graph_structure/prufer.h"
#include "runtime/pycompare.h"
#include "runtime/pyfmt.h"
#include "runtime/pyiter.h"

namespace dm::procedures::prufer_encode {

namespace {

using ze::PyResult;
using ze::PyValue;

PyValue int_list(const std::vector<int64_t>& xs) {
    std::vector<PyValue> items;
    for (const int64_t x : xs) items.emplace_back(x);
    return ze::py_list_from_vec(std::move(items));
}

}  // namespace

PyResult run(std::span<const PyValue> args) {
    const graph::Graph g = PY_TRY(graph::read_edges(args[0], false, false));
    const prufer::LabelledTree t = PY_TRY(prufer::read_labelled_tree(g));
    const std::vector<int64_t> seq = PY_TRY(prufer::encode(g, t));
    return outputs_dict({{"sequence", int_list(seq)}, {"vertices", PyValue(static_cast<int64_t>(g.size()))}});
}

PyResult check(const PyValue& inputs, const PyValue& outputs) {
    const PyValue edges = PY_TRY(item(inputs, "edges"));
    const graph::Graph g = PY_TRY(graph::read_edges(edges, false, false));
    const prufer::LabelledTree t = PY_TRY(prufer::read_labelled_tree(g));
    const auto n = static_cast<int64_t>(g.size());
    // The input's edges as label pairs [smaller, larger], sorted.
    std::vector<std::pair<int64_t, int64_t>> expected;
    for (const auto& [a, b] : PY_TRY(graph::edge_end_texts(edges))) {
        const int64_t x = prufer::label_of(PY_TRY(graph::trimmed_name(ze::py_str_from(a))).str_view());
        const int64_t y = prufer::label_of(PY_TRY(graph::trimmed_name(ze::py_str_from(b))).str_view());
        expected.emplace_back(std::min(x, y), std::max(x, y));
    }
    std::sort(expected.begin(), expected.end());
    if (!ze::py_deep_equal(PY_TRY(item(outputs, "vertices")), PyValue(n))) return PyValue::boolean(false);
    const std::vector<PyValue> seq = PY_TRY(ze::py_iter(PY_TRY(item(outputs, "sequence"))));
    if (static_cast<int64_t>(seq.size()) != n - 2) return PyValue::boolean(false);
    std::vector<int64_t> labels;
    for (const PyValue& x : seq) {
        if (!is_plain_int(x)) return PyValue::boolean(false);
        // A label outside 64 bits is no label of the tree: the decoder's lookup fails.
        if (!x.is_small_int()) return ze::key_error(ze::py_repr(x));
        labels.push_back(x.as_small_int());
    }
    const auto decoded = PY_TRY(prufer::decode(labels, n, t.base));
    return PyValue::boolean(decoded == expected);
}

constexpr Param params[] = {{"edges"}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace dm::procedures::prufer_encode
