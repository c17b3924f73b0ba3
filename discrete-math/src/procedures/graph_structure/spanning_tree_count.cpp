// The number of spanning trees of an undirected simple graph of at most 60
// vertices, by the matrix-tree theorem: the determinant of the Laplacian
// with the row and column of the first vertex (in the vertex order) removed.
//     A-B, B-C, C-D, D-A, A-C     reduced Laplacian [[2,-1,0],[-1,3,-1],[0,-1,2]], 8 trees
//     A-B, C-D                    0 (not connected)
//     the complete graph K60      60^58
// The run eliminates over exact fractions, the first non-zero entry of each
// column as pivot; the check takes the determinant again by fraction-free
// (Bareiss) elimination over integers. Every product, sum, difference and
// quotient of entries is one work step.
#include "exact/num.h"
#include "framework/procedure.h"
#include "helpers/validate.h"
#include "helpers/work_steps.h"
#include "procedures/graph_structure/structure.h"
#include "runtime/pycompare.h"

namespace dm::procedures::spanning_tree_count {

namespace {

using ze::BigInt;
using ze::PyResult;
using ze::PyValue;
using ze::Rational;

// The Laplacian without the row and column of position 0: entry (i, j)
// stands for positions i + 1 and j + 1.
std::vector<std::vector<int64_t>> reduced_laplacian(const graph_structure::Ordered& o) {
    const std::size_t n = o.size();
    std::vector<std::vector<int64_t>> full(n, std::vector<int64_t>(n, 0));
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t u = o.order[i];
        for (const uint32_t w : o.g.neighbours[u]) full[i][o.position[w]] = -1;
        full[i][i] = static_cast<int64_t>(o.g.neighbours[u].size());
    }
    std::vector<std::vector<int64_t>> out;
    for (std::size_t i = 1; i < n; ++i) out.emplace_back(full[i].begin() + 1, full[i].end());
    return out;
}

// The determinant by fraction-free elimination: every division by the
// previous pivot is exact, so all entries stay integers.
ze::PyResultOf<BigInt> bareiss_determinant(const std::vector<std::vector<int64_t>>& matrix) {
    const std::size_t n = matrix.size();
    if (n == 0) return BigInt(1);
    std::vector<std::vector<BigInt>> m(n, std::vector<BigInt>(n));
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < n; ++j) m[i][j] = ze::bigint_from_i64(matrix[i][j]);
    int sign = 1;
    BigInt prev = 1;
    StepMeter meter;
    for (std::size_t k = 0; k + 1 < n; ++k) {
        if (m[k][k] == 0) {
            std::size_t i = k + 1;
            while (i < n && m[i][k] == 0) ++i;
            if (i == n) return BigInt(0);
            std::swap(m[k], m[i]);
            sign = -sign;
        }
        for (std::size_t i = k + 1; i < n; ++i) {
            for (std::size_t j = k + 1; j < n; ++j) {
                BigInt t = m[i][j] * m[k][k];
                t -= m[i][k] * m[k][j];
                mpz_divexact(m[i][j].get_mpz_t(), t.get_mpz_t(), prev.get_mpz_t());
            }
            meter.add(4 * (n - k - 1));  // two products, a difference, a quotient
            PY_TRY(meter.poll());
        }
        prev = m[k][k];
    }
    PY_TRY(meter.flush());
    return sign < 0 ? BigInt(-m[n - 1][n - 1]) : m[n - 1][n - 1];
}

}  // namespace

PyResult run(std::span<const PyValue> args) {
    graph::Graph g = PY_TRY(graph::read_edges(args[0], false, false));
    if (g.size() > 60) return ze::value_error("at most 60 vertices");
    const graph_structure::Ordered o = graph_structure::ordered(std::move(g));
    const std::vector<std::vector<int64_t>> laplacian = reduced_laplacian(o);
    const std::size_t n = laplacian.size();
    std::vector<std::vector<Rational>> m(n, std::vector<Rational>(n));
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < n; ++j) m[i][j] = ze::rational_from_i64(laplacian[i][j]);
    Rational det = 1;
    StepMeter meter;
    for (std::size_t col = 0; col < n; ++col) {
        std::size_t r = col;
        while (r < n && m[r][col] == 0) ++r;
        if (r == n) {
            PY_TRY(meter.flush());
            return outputs_dict({{"spanning_trees", PyValue::small_int(0)}});
        }
        if (r != col) {
            std::swap(m[col], m[r]);
            det = -det;
        }
        det *= m[col][col];
        meter.add(1);
        for (std::size_t row = col + 1; row < n; ++row) {
            const Rational f = m[row][col] / m[col][col];
            meter.add(1);
            if (f == 0) continue;
            // The whole row, as the zip over both rows does.
            for (std::size_t j = 0; j < n; ++j) m[row][j] -= f * m[col][j];
            meter.add(2 * n);
            PY_TRY(meter.poll());
        }
    }
    PY_TRY(meter.flush());
    return outputs_dict({{"spanning_trees", ze::py_int_from_big(det.get_num())}});
}

PyResult check(const PyValue& inputs, const PyValue& outputs) {
    const PyValue t = PY_TRY(item(outputs, "spanning_trees"));
    if (!is_plain_int(t)) return PyValue::boolean(false);
    const graph_structure::Ordered o =
        graph_structure::ordered(PY_TRY(graph::read_edges(PY_TRY(item(inputs, "edges")), false, false)));
    const BigInt d = PY_TRY(bareiss_determinant(reduced_laplacian(o)));
    return PyValue::boolean(ze::py_deep_equal(t, ze::py_int_from_big(d)));
}

constexpr Param params[] = {{"edges"}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace dm::procedures::spanning_tree_count
