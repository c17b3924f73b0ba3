// The labelled tree on 1..n, n = length + 2, whose Prüfer code is given:
// each entry in turn is joined to the smallest current leaf, and the last
// two leaves to each other.
//     4, 4, 4, 5      [[1, 4], [2, 4], [3, 4], [4, 5], [5, 6]], 6 vertices
//     5, 4, 3         [[1, 5], [2, 4], [3, 4], [3, 5]], 5 vertices
//     9, 1            refused: every entry must be between 1 and n = 4
// The check encodes the tree again and compares the code with the input.
// Sequences of up to 2000 entries are accepted, trees of up to 2002
// vertices, so the re-encoding reads the edges without the graph reader's
// 400-vertex limit (with it, every tree of more than 400 vertices would be
// decoded right and then refused by its own check).
#include "framework/procedure.h"
#include "helpers/validate.h"
#include "procedures/graph_structure/prufer.h"
#include "runtime/pybuiltins.h"
#include "runtime/pycompare.h"
#include "runtime/pyfmt.h"
#include "runtime/pyiter.h"
#include "runtime/pysort.h"

namespace dm::procedures::prufer_decode {

namespace {

using ze::PyResult;
using ze::PyValue;

}  // namespace

PyResult run(std::span<const PyValue> args) {
    PyResult read = require_integer_list(args[0], "sequence", PyValue::small_int(1), PyValue::small_int(10000),
                                         PyValue::small_int(1), PyValue::small_int(2000));
    if (!read.ok()) {
        // An entry below 1 or far above n: the same range as an entry above n.
        ze::PyError e = std::move(read).error();
        if (e.kind == ze::PyErrorKind::Value && (e.message.find(" must be at least ") != std::string::npos ||
                                                 e.message.find(" must be at most ") != std::string::npos) &&
            e.message.rfind("each ", 0) == 0)
            e.message = "every entry must be between 1 and n = the length of the sequence + 2";
        return e;
    }
    const PyValue checked = std::move(read).value();
    std::vector<int64_t> seq;
    for (const PyValue& x : PY_TRY(ze::py_iter(checked))) seq.push_back(x.as_small_int());
    const auto n = static_cast<int64_t>(seq.size()) + 2;
    if (*std::max_element(seq.begin(), seq.end()) > n)
        return ze::value_error("every entry must be between 1 and n = " + std::to_string(n));
    const auto edges = PY_TRY(prufer::decode(seq, n, 1));
    std::vector<PyValue> list;
    for (const auto& [u, v] : edges) list.push_back(ze::py_list_from_vec({PyValue(u), PyValue(v)}));
    return outputs_dict({{"edges", ze::py_list_from_vec(std::move(list))}, {"vertices", PyValue(n)}});
}

PyResult check(const PyValue& inputs, const PyValue& outputs) {
    const PyValue given = PY_TRY(item(inputs, "sequence"));
    std::vector<PyValue> entries;
    if (given.is_str()) {
        entries = PY_TRY(ze::py_iter(PY_TRY(require_integer_list(given, "sequence", PyValue::none(), PyValue::none(),
                                                                 PyValue::small_int(0), PyValue::none()))));
    } else {
        for (const PyValue& x : PY_TRY(ze::py_iter(given))) entries.push_back(PY_TRY(ze::builtin_int(x)));
    }
    const auto n = static_cast<int64_t>(entries.size()) + 2;
    if (!ze::py_deep_equal(PY_TRY(item(outputs, "vertices")), PyValue(n))) return PyValue::boolean(false);
    const PyValue edges = PY_TRY(item(outputs, "edges"));
    const std::vector<PyValue> listed = PY_TRY(ze::py_iter(edges));
    if (static_cast<int64_t>(listed.size()) != n - 1) return PyValue::boolean(false);
    if (!ze::py_deep_equal(edges, PY_TRY(ze::builtin_sorted(edges, false)))) return PyValue::boolean(false);
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const PyValue& e : listed) {
        const std::vector<PyValue> ends = PY_TRY(ze::py_iter(e));
        if (ends.size() != 2) return ze::value_error("an edge needs two ends");
        pairs.emplace_back(ze::py_str(ends[0]), ze::py_str(ends[1]));
    }
    const graph::Graph g = PY_TRY(prufer::graph_of_pairs(pairs));
    const prufer::LabelledTree t = PY_TRY(prufer::read_labelled_tree(g));
    const std::vector<int64_t> again = PY_TRY(prufer::encode(g, t));
    if (again.size() != entries.size()) return PyValue::boolean(false);
    for (std::size_t i = 0; i < again.size(); ++i)
        if (!ze::py_deep_equal(PyValue(again[i]), entries[i])) return PyValue::boolean(false);
    return PyValue::boolean(true);
}

constexpr Param params[] = {{"sequence"}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace dm::procedures::prufer_decode
