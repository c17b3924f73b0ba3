#include "handwritten/korvath/linear_system.h"

#include <climits>
#include <cmath>
#include <utility>

#include "handwritten/korvath/results.h"
#include "mp/precision.h"
#include "runtime/pydict.h"
#include "runtime/pyiter.h"
#include "runtime/pympf.h"
#include "runtime/pyops.h"

namespace ze {

namespace {

constexpr std::size_t kMaxSize = 6;
constexpr int64_t kBits = 133;
constexpr int kMaxTerms = 399;

// The largest of the values with NaN ignored; 0 when there is none.
double max_ignoring_nan(const std::vector<double>& xs) {
    double m = 0.0;
    bool any = false;
    for (double x : xs) {
        if (std::isnan(x)) continue;
        if (!any || x > m) m = x;
        any = true;
    }
    return m;
}

PyResultOf<double> abs_float(const PyValue& v) { return std::fabs(PY_TRY(py_to_float(v))); }

}  // namespace

PyResult mpf_from_value(const PyValue& v) { return make_mpf(PyValue(PY_TRY(py_to_float(v)))); }

PyResultOf<ValueMatrix> mat_mul_values(const PyValue& zero, std::size_t n, const ValueMatrix& P, const ValueMatrix& Q) {
    ValueMatrix out(n, std::vector<PyValue>(n));
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < n; ++j) {
            PyValue acc = zero;
            for (std::size_t k = 0; k < n; ++k) acc = PY_TRY(py_add(acc, PY_TRY(py_mul(P[i][k], Q[k][j]))));
            out[i][j] = std::move(acc);
        }
    }
    return out;
}

namespace {

// The components of e^(A t) x0 at the precision in force, each with the sum
// of the magnitudes of its terms.
struct Components {
    std::vector<double> x;
    std::vector<double> row_size;
};

PyResultOf<Components> components(const ValueMatrix& a, const std::vector<PyValue>& x0, double t, int64_t s) {
    const std::size_t n = a.size();
    const PyValue zero = PY_TRY(mpf_from_value(PyValue(0)));
    const PyValue one = PY_TRY(mpf_from_value(PyValue(1)));
    const PyValue tv = PY_TRY(mpf_from_value(PyValue(t)));
    const PyValue scale = PY_TRY(make_mpf(PyValue(std::ldexp(1.0, static_cast<int>(-s)))));

    ValueMatrix m(n, std::vector<PyValue>(n));
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < n; ++j)
            m[i][j] = PY_TRY(py_mul(PY_TRY(py_mul(PY_TRY(mpf_from_value(a[i][j])), tv)), scale));

    // Taylor series of e^M.
    ValueMatrix e(n, std::vector<PyValue>(n, zero));
    for (std::size_t i = 0; i < n; ++i) e[i][i] = one;
    ValueMatrix term = e;
    const double eps = std::ldexp(1.0, -(4 + static_cast<int>(working_precision())));
    for (int k = 1; k <= kMaxTerms; ++k) {
        term = PY_TRY(mat_mul_values(zero, n, term, m));
        const PyValue kv = PY_TRY(mpf_from_value(PyValue(k)));
        std::vector<double> sizes;
        sizes.reserve(n * n);
        for (std::size_t i = 0; i < n; ++i) {
            for (std::size_t j = 0; j < n; ++j) {
                term[i][j] = PY_TRY(py_truediv(term[i][j], kv));
                sizes.push_back(PY_TRY(abs_float(term[i][j])));
            }
        }
        const double tmax = max_ignoring_nan(sizes);
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = 0; j < n; ++j) e[i][j] = PY_TRY(py_add(e[i][j], term[i][j]));
        if (tmax <= eps) break;
    }
    for (int64_t i = 0; i < s; ++i) e = PY_TRY(mat_mul_values(zero, n, e, e));

    Components out{std::vector<double>(n), std::vector<double>(n)};
    for (std::size_t i = 0; i < n; ++i) {
        PyValue acc = PyValue(0);
        double mi = 0.0;
        for (std::size_t j = 0; j < n; ++j) {
            const PyValue p = PY_TRY(py_mul(e[i][j], PY_TRY(mpf_from_value(x0[j]))));
            mi += PY_TRY(abs_float(p));
            acc = PY_TRY(py_add(acc, p));
        }
        out.x[i] = PY_TRY(py_to_float(acc));
        out.row_size[i] = mi;
    }
    return out;
}

}  // namespace

PyResult linear_system(const PyValue& A, const PyValue& x0_value, double t) {
    ValueMatrix a;
    for (const PyValue& row : PY_TRY(py_iter(A))) a.push_back(PY_TRY(py_iter(row)));
    const std::size_t n = a.size();
    bool square = n >= 1 && n <= kMaxSize;
    for (const std::vector<PyValue>& row : a) square = square && row.size() == n;
    if (!square) return value_error("A must be square, of size 1 to 6");
    const std::vector<PyValue> x0 = PY_TRY(py_iter(x0_value));
    if (x0.size() != n) return value_error("x0 needs one entry per row of A");

    const uint64_t saved = PY_TRY(precision_context("workprec", PyValue(kBits)));
    struct Restore {
        uint64_t bits;
        ~Restore() { set_working_precision(bits); }
    } restore{saved};

    // Scaling: A t / 2^s has a row-sum norm of at most 1/2.
    std::vector<double> row_norms(n, 0.0);
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < n; ++j) row_norms[i] += std::fabs(PY_TRY(py_to_float(a[i][j])) * t);
    const double norm = max_ignoring_nan(row_norms);
    if (!std::isfinite(norm)) return value_error("the result is not finite (it overflows)");
    int64_t s = 0;
    if (norm > 0.5) {
        const double c = std::ceil(std::log2(2.0 * norm));
        s = c >= double(INT32_MAX) ? INT32_MAX : c <= double(INT32_MIN) ? INT32_MIN : static_cast<int64_t>(c);
    }

    Components c = PY_TRY(components(a, x0, t, s));
    std::vector<double>& x = c.x;
    // Terms past the double range, or past the mpf range (whose infinite
    // entries meet zeros in the squarings and leave NaN): the result is not
    // finite, whatever the sum of the row would be.
    for (double size : c.row_size)
        if (!std::isfinite(size)) return value_error("the result is not finite (it overflows)");
    // Each component against the terms of its own row: a component of a
    // decaying mode, or one that starts small, is not measured against the
    // largest row. The row's terms come from the squarings of the whole
    // matrix, though: the rounding of a larger row can reach a small one, and
    // each squaring doubles the error of the last, so s squarings lose s
    // bits (A = diag(-1e300, 1) loses the 2^-998 of e^(1/2^998) entirely).
    // So each kept component is checked against the same sum made at twice
    // the bits plus s, and refused unless the two agree to 14 digits.
    std::vector<double> check;
    for (std::size_t i = 0; i < n; ++i) {
        // Every term of the row is exactly zero: an exact 0, not a cancellation.
        if (c.row_size[i] == 0.0) {
            x[i] = 0.0;
            continue;
        }
        if (!(std::fabs(x[i]) >= 1e-6 * c.row_size[i]))
            return value_error("a component is lost to cancellation (it is near zero)");
        if (check.empty()) {
            PrecisionBlock doubled(static_cast<uint64_t>(2 * kBits + s));
            check = PY_TRY(components(a, x0, t, s)).x;
        }
        if (!(std::fabs(x[i] - check[i]) <= 1e-14 * std::fabs(check[i])))
            return value_error("a component is lost to cancellation (it is near zero)");
    }
    std::vector<PyValue> xs;
    xs.reserve(n);
    for (double xi : x) xs.push_back(PyValue(PY_TRY(round_result_value(xi))));
    PyValue first = xs[0];
    std::vector<std::pair<PyValue, PyValue>> entries;
    entries.emplace_back(py_str_from("x"), py_list_from_vec(std::move(xs)));
    entries.emplace_back(py_str_from("x1"), std::move(first));
    return py_dict_from_vec(std::move(entries));
}

}  // namespace ze
