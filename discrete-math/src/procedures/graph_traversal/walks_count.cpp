// The number of walks of exactly k edges from u to v, vertices and edges
// allowed to repeat: the (u, v) entry of the k-th power of the adjacency
// matrix, an exact integer of any size.
//     A-B, B-C, C-A from A to B, length 3      3  (A-B-A-B, A-B-C-B, A-C-A-B)
//     the same triangle, length 70             (2^70 - 1) / 3
// The run pushes the counts forward from u one step at a time (the row of u
// times the matrix, k times); the check pulls them back from v (the matrix
// times the column of v). Each addition of two counts is one step of the
// work budget; the sums are formed in place.
#include "exact/num.h"
#include "framework/procedure.h"
#include "helpers/validate.h"
#include "helpers/work_steps.h"
#include "procedures/graph_traversal/graph.h"
#include "runtime/pycompare.h"

namespace dm::procedures::walks_count {

namespace {

using ze::BigInt;
using ze::PyResult;
using ze::PyValue;

struct Request {
    graph::Graph g;
    uint32_t source = 0, target = 0;
    int64_t length = 0;
};

// Reads the graph, then the names and the length, then tests the source and
// the target, in the order the messages are given.
ze::PyResultOf<Request> read_request(const PyValue& edges, const PyValue& source, const PyValue& target,
                                     const PyValue& length, const PyValue& directed) {
    Request r{PY_TRY(graph::read_edges(edges, ze::py_truthy(directed), false)), 0, 0, 0};
    const PyValue s = PY_TRY(graph::trimmed_name(source));
    const PyValue t = PY_TRY(graph::trimmed_name(target));
    const PyValue k = PY_TRY(require_integer(length, "length", PyValue::small_int(0), PyValue::small_int(200)));
    const std::optional<uint32_t> u = r.g.find(s.str_view());
    if (!u) return ze::value_error(graph::not_a_vertex_message(s.str_view()));
    const std::optional<uint32_t> v = r.g.find(t.str_view());
    if (!v) return ze::value_error(graph::not_a_vertex_message(t.str_view()));
    r.source = *u;
    r.target = *v;
    r.length = k.as_small_int();
    return r;
}

PyValue int_value(const BigInt& x) { return ze::py_int_from_big(x); }

}  // namespace

PyResult run(std::span<const PyValue> args) {
    const Request r = PY_TRY(read_request(args[0], args[1], args[2], args[3], args[4]));
    const std::size_t n = r.g.size();
    // counts[w]: the walks of the current length from the source ending at
    // w; `reached` marks the vertices with at least one.
    std::vector<BigInt> counts(n), next(n);
    std::vector<bool> reached(n, false), reached_next(n, false);
    std::vector<uint32_t> live{r.source}, live_next;  // the reached vertices, in order of first reaching
    counts[r.source] = 1;
    reached[r.source] = true;
    StepMeter meter;
    for (int64_t step = 0; step < r.length; ++step) {
        live_next.clear();
        for (const uint32_t u : live) {
            for (const uint32_t w : r.g.neighbours[u]) {
                if (!reached_next[w]) {
                    reached_next[w] = true;
                    next[w] = 0;
                    live_next.push_back(w);
                }
                next[w] += counts[u];  // next.get(w, 0) + c
            }
            meter.add(r.g.neighbours[u].size());
            PY_TRY(meter.poll());
        }
        for (const uint32_t u : live) reached[u] = false;
        std::swap(counts, next);
        std::swap(reached, reached_next);
        std::swap(live, live_next);
    }
    PY_TRY(meter.flush());
    return outputs_dict({{"walks", reached[r.target] ? int_value(counts[r.target]) : PyValue::small_int(0)}});
}

PyResult check(const PyValue& inputs, const PyValue& outputs) {
    const Request r = PY_TRY(read_request(PY_TRY(item(inputs, "edges")), PY_TRY(item(inputs, "source")),
                                          PY_TRY(item(inputs, "target")), PY_TRY(item(inputs, "length")),
                                          graph::get_or_none(inputs, "directed")));
    const std::size_t n = r.g.size();
    std::vector<BigInt> vec(n), next(n);
    vec[r.target] = 1;
    StepMeter meter;
    for (int64_t step = 0; step < r.length; ++step) {
        for (uint32_t u = 0; u < n; ++u) {
            BigInt& sum = next[u];
            sum = 0;
            for (const uint32_t w : r.g.neighbours[u]) sum += vec[w];
            meter.add(r.g.neighbours[u].size());
            PY_TRY(meter.poll());
        }
        std::swap(vec, next);
    }
    PY_TRY(meter.flush());
    const PyValue walks = PY_TRY(item(outputs, "walks"));
    if (!is_plain_int(walks)) return PyValue::boolean(false);
    return PyValue::boolean(ze::py_deep_equal(walks, int_value(vec[r.source])));
}

constexpr Param params[] = {{"edges"}, {"source"}, {"target"}, {"length"}, {"directed", Absent::False}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace dm::procedures::walks_count
