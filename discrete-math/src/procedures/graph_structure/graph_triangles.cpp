// The number of triangles (cycles of three vertices) of an undirected
// simple graph.
//     A-B, B-C, C-A, C-D, D-A            2   (A-B-C and A-C-D)
//     1-2, 1-3, 1-4, 2-3, 2-4, 3-4       4
// The run takes each edge once, from its end that comes first in the
// vertex order, adds up the common neighbours of its two ends and divides
// by 3; the check counts the vertex triples that are pairwise joined.
#include "framework/procedure.h"
#include "helpers/validate.h"
#include "helpers/work_steps.h"
#include "procedures/graph_structure/structure.h"
#include "runtime/pycompare.h"

namespace dm::procedures::graph_triangles {

namespace {

using ze::PyResult;
using ze::PyValue;

// Adjacency as rows of bits over positions, for up to 400 vertices.
struct BitMatrix {
    std::size_t words = 0;
    std::vector<uint64_t> bits;

    explicit BitMatrix(const graph_structure::Ordered& o) : words((o.size() + 63) / 64), bits(o.size() * words, 0) {
        for (uint32_t i = 0; i < o.size(); ++i)
            for (const uint32_t w : o.g.neighbours[o.order[i]]) {
                const uint32_t j = o.position[w];
                bits[i * words + j / 64] |= uint64_t{1} << (j % 64);
            }
    }
    const uint64_t* row(std::size_t i) const { return &bits[i * words]; }
    bool joined(std::size_t i, std::size_t j) const { return ((row(i)[j / 64] >> (j % 64)) & 1) != 0; }
};

}  // namespace

PyResult run(std::span<const PyValue> args) {
    const graph_structure::Ordered o = graph_structure::ordered(PY_TRY(graph::read_edges(args[0], false, false)));
    const BitMatrix m(o);
    int64_t total = 0;
    StepMeter meter;
    for (uint32_t i = 0; i < o.size(); ++i) {
        for (const uint32_t w : o.g.neighbours[o.order[i]]) {
            const uint32_t j = o.position[w];
            meter.add(1);  // the key comparison
            if (!(i < j)) continue;
            int64_t common = 0;
            for (std::size_t k = 0; k < m.words; ++k) common += std::popcount(m.row(i)[k] & m.row(j)[k]);
            meter.add(1);  // the sum
            total += common;
        }
        PY_TRY(meter.poll());
    }
    PY_TRY(meter.flush());
    PY_TRY(ze::work_tick());  // total // 3
    return outputs_dict({{"triangles", PyValue(total / 3)}});
}

PyResult check(const PyValue& inputs, const PyValue& outputs) {
    const PyValue t = PY_TRY(item(outputs, "triangles"));
    if (!is_plain_int(t)) return PyValue::boolean(false);
    const graph_structure::Ordered o =
        graph_structure::ordered(PY_TRY(graph::read_edges(PY_TRY(item(inputs, "edges")), false, false)));
    const BitMatrix m(o);
    const std::size_t n = o.size();
    int64_t count = 0;
    StepMeter meter;
    // Every triple a < b < c of positions, one step per triple for its term
    // of the sum.
    for (std::size_t a = 0; a < n; ++a) {
        for (std::size_t b = a + 1; b < n; ++b) {
            meter.add(n - b - 1);
            if (!m.joined(a, b)) continue;
            for (std::size_t c = b + 1; c < n; ++c)
                if (m.joined(a, c) && m.joined(b, c)) ++count;
        }
        PY_TRY(meter.poll());
    }
    PY_TRY(meter.flush());
    return PyValue::boolean(ze::py_deep_equal(t, PyValue(count)));
}

constexpr Param params[] = {{"edges"}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace dm::procedures::graph_triangles
