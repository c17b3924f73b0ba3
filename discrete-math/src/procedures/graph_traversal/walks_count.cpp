// The number of walks of exactly k edges from u to v, vertices and edges
// allowed to repeat: the (u, v) entry of the k-th power of the adjacency
// matrix, an exact integer of any size.
//     A-B, B-C, C-A from A to B, length 3      3  (A-B-A-B, A-B-C-B, A-C-A-B)
//     the same triangle, length 70             (2^70 - 1) / 3
// The run carries the counts forward from u one step at a time (the row of u
// times the matrix, k times); the check carries them back from v (the matrix
// times the column of v). Each addition of two counts of the forward push
// is one step of the work budget, however the sums are formed.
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
    if (!u) return ze::value_error(graph::not_a_vertex_message("source", s.str_view(), r.g));
    const std::optional<uint32_t> v = r.g.find(t.str_view());
    if (!v) return ze::value_error(graph::not_a_vertex_message("target", t.str_view(), r.g));
    r.source = *u;
    r.target = *v;
    r.length = k.as_small_int();
    return r;
}

PyValue int_value(const BigInt& x) { return ze::py_int_from_big(x); }

// x -> the vector whose entry u is the sum of x over the vertices listed for
// u (the neighbours of u, or in the run of a directed graph the vertices with
// an edge into u). The graph is simple, so a list holds neither u nor any
// vertex twice; a row listing more than half of the other vertices is summed
// as the total of x less x[u] less the vertices the row leaves out, so a
// dense graph costs about as many additions per round as it has vertices.
class RowSums {
public:
    explicit RowSums(const std::vector<std::vector<uint32_t>>& rows) : rows_(rows.size()), dense_(rows.size()) {
        const std::size_t n = rows.size();
        std::vector<bool> listed(n);
        for (std::size_t u = 0; u < n; ++u) {
            if (2 * rows[u].size() <= n) {
                rows_[u] = rows[u];
                continue;
            }
            dense_[u] = true;
            any_dense_ = true;
            for (const uint32_t w : rows[u]) listed[w] = true;
            for (uint32_t w = 0; w < n; ++w)
                if (!listed[w] && w != u) rows_[u].push_back(w);
            for (const uint32_t w : rows[u]) listed[w] = false;
        }
    }

    void apply(const std::vector<BigInt>& x, std::vector<BigInt>& out) {
        if (any_dense_) {
            total_ = 0;
            for (const BigInt& v : x) total_ += v;
        }
        for (std::size_t u = 0; u < rows_.size(); ++u) {
            BigInt& sum = out[u];
            if (dense_[u]) {
                sum = total_;
                sum -= x[u];
                for (const uint32_t w : rows_[u]) sum -= x[w];
            } else {
                sum = 0;
                for (const uint32_t w : rows_[u]) sum += x[w];
            }
        }
    }

private:
    std::vector<std::vector<uint32_t>> rows_;  // the vertices summed, or left out of a dense row
    std::vector<bool> dense_;
    bool any_dense_ = false;
    BigInt total_;
};

// The rows of the run: the vertices with an edge into each vertex.
std::vector<std::vector<uint32_t>> incoming(const graph::Graph& g) {
    std::vector<std::vector<uint32_t>> in(g.size());
    for (uint32_t u = 0; u < g.size(); ++u)
        for (const uint32_t w : g.neighbours[u]) in[w].push_back(u);
    return in;
}

}  // namespace

// The counts are pulled into each vertex from its predecessors; the steps
// are charged as the forward push charges them, vertex by reached vertex in
// order of first reaching. The reached list of each round depends only on
// the one before, so once a round repeats the one two rounds earlier the
// lists alternate and are no longer walked edge by edge.
PyResult run(std::span<const PyValue> args) {
    const Request r = PY_TRY(read_request(args[0], args[1], args[2], args[3], args[4]));
    const std::size_t n = r.g.size();
    RowSums pull(r.g.directed ? incoming(r.g) : r.g.neighbours);
    // counts[w]: the walks of the current length from the source ending at w.
    std::vector<BigInt> counts(n), next(n);
    counts[r.source] = 1;
    std::vector<bool> reached_next(n, false);
    std::vector<uint32_t> live{r.source}, before, live_next;  // the reached vertices, in order of first reaching
    bool alternating = false;
    StepMeter meter;
    for (int64_t step = 0; step < r.length; ++step) {
        for (const uint32_t u : live) {
            meter.add(r.g.neighbours[u].size());  // next[w] = next.get(w, 0) + c for each neighbour w
            PY_TRY(meter.poll());
        }
        pull.apply(counts, next);
        std::swap(counts, next);
        if (alternating) {
            std::swap(live, before);
            continue;
        }
        live_next.clear();
        for (const uint32_t u : live)
            for (const uint32_t w : r.g.neighbours[u])
                if (!reached_next[w]) {
                    reached_next[w] = true;
                    live_next.push_back(w);
                }
        for (const uint32_t w : live_next) reached_next[w] = false;
        alternating = step > 0 && live_next == before;
        before = std::move(live);
        live = std::move(live_next);
        live_next = {};
    }
    PY_TRY(meter.flush());
    return outputs_dict({{"walks", int_value(counts[r.target])}});
}

PyResult check(const PyValue& inputs, const PyValue& outputs) {
    const Request r = PY_TRY(read_request(PY_TRY(item(inputs, "edges")), PY_TRY(item(inputs, "source")),
                                          PY_TRY(item(inputs, "target")), PY_TRY(item(inputs, "length")),
                                          graph::get_or_none(inputs, "directed")));
    const std::size_t n = r.g.size();
    RowSums push(r.g.neighbours);
    std::vector<BigInt> vec(n), next(n);
    vec[r.target] = 1;
    StepMeter meter;
    for (int64_t step = 0; step < r.length; ++step) {
        for (uint32_t u = 0; u < n; ++u) {
            meter.add(r.g.neighbours[u].size());  // one addition per neighbour
            PY_TRY(meter.poll());
        }
        push.apply(vec, next);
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
