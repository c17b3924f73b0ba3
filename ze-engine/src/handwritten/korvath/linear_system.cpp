#include "handwritten/korvath/linear_system.h"

#include <algorithm>
#include <cmath>
#include <optional>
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
// The precisions a component is confirmed on (see ladder_bits).
constexpr std::size_t kLadderLevels = 3;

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

// log2 |v| (-inf for 0), without the underflow of a double below 2^-1074.
PyResultOf<double> log2_abs(const PyValue& v) {
    if (v.is_mpf() && mpfr_regular_p(v.as_mpf().get())) {
        long exponent = 0;
        const double mantissa = mpfr_get_d_2exp(&exponent, v.as_mpf().get(), MPFR_RNDN);
        return std::log2(std::fabs(mantissa)) + static_cast<double>(exponent);
    }
    return std::log2(PY_TRY(abs_float(v)));
}

// The number of squarings s that bring the row-sum norm of A t to at most
// 1/2: 0 for a norm of at most 1/2, else ceil(log2(2 norm)). Rows with a NaN
// term are left out (0 when all are); none when a term is infinite (an
// infinite entry at t != 0). Past the double range the norm is kept as
// log2: |a_ij t| overflows for a rotation of 1e300 at t = 1e10 (whose
// solution has norm 1), and 2 norm for a norm past DBL_MAX / 2, whose
// logarithm was infinite and s clamped to 2^31 squarings. So s is at most
// 2052 (six entries of DBL_MAX at t = DBL_MAX).
PyResultOf<std::optional<int64_t>> squaring_count(const ValueMatrix& a, double t) {
    std::vector<double> row_norms;
    std::optional<double> log2_norm;
    for (const std::vector<PyValue>& row : a) {
        // Each |a_ij t| = m_j 2^e_j with m_j in [1/4, 1); the row's sum is
        // (sum of m_j 2^(e_j - top)) 2^top for the largest e_j.
        double row_norm = 0.0;
        std::vector<std::pair<double, int>> parts;
        bool infinite = false;
        for (const PyValue& v : row) {
            const double entry = PY_TRY(py_to_float(v));
            row_norm += std::fabs(entry * t);
            infinite = infinite || (std::isinf(entry) && t != 0.0);
            if (!std::isfinite(entry) || entry == 0.0 || t == 0.0) continue;
            int ea = 0, et = 0;
            const double ma = std::frexp(std::fabs(entry), &ea), mt = std::frexp(std::fabs(t), &et);
            parts.emplace_back(ma * mt, ea + et);
        }
        row_norms.push_back(row_norm);
        if (std::isnan(row_norm)) continue;
        if (infinite) return std::optional<int64_t>();
        if (parts.empty()) continue;
        int top = parts.front().second;
        for (const auto& part : parts) top = std::max(top, part.second);
        double sum = 0.0;
        for (const auto& part : parts) sum += std::ldexp(part.first, part.second - top);
        const double row_log2 = std::log2(sum) + top;
        if (!log2_norm || row_log2 > *log2_norm) log2_norm = row_log2;
    }
    const double norm = max_ignoring_nan(row_norms);
    if (norm <= 0.5) return std::optional<int64_t>(0);
    // Within the double range as it always was, to the last bit.
    const double log2_twice = std::isfinite(2.0 * norm) || !log2_norm ? std::log2(2.0 * norm) : *log2_norm + 1.0;
    return std::optional<int64_t>(static_cast<int64_t>(std::ceil(log2_twice)));
}

// 2^-s as an mpf, for s past the double range (s > 1074) as well.
PyResult scale_of_squarings(int64_t s) {
    const int half = static_cast<int>(s / 2);
    const PyValue first = PY_TRY(make_mpf(PyValue(std::ldexp(1.0, -half))));
    return py_mul(first, PY_TRY(make_mpf(PyValue(std::ldexp(1.0, -static_cast<int>(s - half))))));
}

}  // namespace

PyResult mpf_from_value(const PyValue& v) { return make_mpf(PyValue(PY_TRY(py_to_float(v)))); }

namespace {

// P Q when zero and every entry are mpf values, on their numbers: each
// product and each sum rounded as the runtime's operators round them (64
// guard bits, then the working precision) and counted as one step of work
// each, but without a runtime value per operation, which cost several times
// the arithmetic: a 6 x 6 matrix at 2300 bits squared 2049 times (a rotation
// of 1.7e308 at t = 1.7e308) took seconds. None when an entry is no mpf.
PyResultOf<std::optional<ValueMatrix>> mpf_mat_mul(const PyValue& zero, std::size_t n, const ValueMatrix& P,
                                                   const ValueMatrix& Q) {
    const auto all_mpf = [n](const ValueMatrix& m) {
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = 0; j < n; ++j)
                if (!m[i][j].is_mpf()) return false;
        return true;
    };
    const uint64_t wp = working_precision();
    if (wp < 54 || !zero.is_mpf() || !all_mpf(P) || !all_mpf(Q)) return std::optional<ValueMatrix>();
    const uint64_t guarded = std::min<uint64_t>(wp, kMaxMpfPrecision) + 64;
    Mpf wide(guarded), product(wp), acc(wp);
    ValueMatrix out(n, std::vector<PyValue>(n));
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < n; ++j) {
            mpfr_set(acc.get(), zero.as_mpf().get(), MPFR_RNDN);
            for (std::size_t k = 0; k < n; ++k) {
                PY_TRY(work_tick());
                mpfr_mul(wide.get(), P[i][k].as_mpf().get(), Q[k][j].as_mpf().get(), MPFR_RNDN);
                mpfr_set(product.get(), wide.get(), MPFR_RNDN);
                PY_TRY(work_tick());
                mpfr_add(wide.get(), acc.get(), product.get(), MPFR_RNDN);
                mpfr_set(acc.get(), wide.get(), MPFR_RNDN);
            }
            out[i][j] = make_mpf_value(acc);
        }
    }
    return std::optional<ValueMatrix>(std::move(out));
}

}  // namespace

PyResultOf<ValueMatrix> mat_mul_values(const PyValue& zero, std::size_t n, const ValueMatrix& P, const ValueMatrix& Q) {
    if (std::optional<ValueMatrix> fast = PY_TRY(mpf_mat_mul(zero, n, P, Q))) return std::move(*fast);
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
    const PyValue scale = PY_TRY(scale_of_squarings(s));

    ValueMatrix m(n, std::vector<PyValue>(n));
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < n; ++j)
            m[i][j] = PY_TRY(py_mul(PY_TRY(py_mul(PY_TRY(mpf_from_value(a[i][j])), tv)), scale));

    // Taylor series of e^M.
    ValueMatrix e(n, std::vector<PyValue>(n, zero));
    for (std::size_t i = 0; i < n; ++i) e[i][i] = one;
    ValueMatrix term = e;
    // The terms stop below 2^-(4 + p), compared as logarithms: past about
    // 1070 bits that bound is below the least double, and terms compared as
    // doubles stopped at 2^-1074, which the squarings of a rotation at 1e500
    // (s = 1663) make an error of 2^589.
    const double log2_eps = -(4.0 + static_cast<double>(working_precision()));
    for (int k = 1; k <= kMaxTerms; ++k) {
        term = PY_TRY(mat_mul_values(zero, n, term, m));
        const PyValue kv = PY_TRY(mpf_from_value(PyValue(k)));
        std::optional<double> largest;
        for (std::size_t i = 0; i < n; ++i) {
            for (std::size_t j = 0; j < n; ++j) {
                term[i][j] = PY_TRY(py_truediv(term[i][j], kv));
                const double size = PY_TRY(log2_abs(term[i][j]));
                if (!std::isnan(size) && (!largest || size > *largest)) largest = size;
            }
        }
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = 0; j < n; ++j) e[i][j] = PY_TRY(py_add(e[i][j], term[i][j]));
        // All NaN counts as 0, as it always has: the series stops.
        if (!largest || *largest <= log2_eps) break;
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


// The precision of level k of the ladder: 133 bits, then 2 x 133 + s, then
// each level twice the one before.
uint64_t ladder_bits(int64_t base, int64_t s, std::size_t k) {
    if (k == 0) return static_cast<uint64_t>(base);
    uint64_t bits = static_cast<uint64_t>(2 * base + s);
    for (std::size_t i = 1; i < k; ++i) bits *= 2;
    return bits;
}

// Whether component i is the same at two precisions: both within 1e-14 of
// the upper one, or both with terms past the double range.
bool same_component(const Components& lower, const Components& upper, std::size_t i) {
    if (!std::isfinite(lower.row_size[i]) || !std::isfinite(upper.row_size[i]))
        return !std::isfinite(lower.row_size[i]) && !std::isfinite(upper.row_size[i]);
    return std::fabs(lower.x[i] - upper.x[i]) <= 1e-14 * std::fabs(upper.x[i]);
}

// Rows of e^(A t) x0 that are zero whatever the rounding: row i is a sum over
// the j that x0 reaches i from, (e^(A t))_ij being zero unless A has a path
// from i to j (or j = i). With t = 0 only the diagonal is left.
std::vector<bool> structurally_zero_rows(const ValueMatrix& a, const std::vector<PyValue>& x0, double t) {
    const std::size_t n = a.size();
    std::vector<std::vector<bool>> reach(n, std::vector<bool>(n, false));
    for (std::size_t i = 0; i < n; ++i) {
        reach[i][i] = true;
        for (std::size_t j = 0; j < n; ++j) {
            const PyResultOf<double> v = py_to_float(a[i][j]);
            // An entry that does not convert was refused before; count it as
            // an edge all the same.
            if (t != 0.0 && (!v.ok() || v.value() != 0.0)) reach[i][j] = true;
        }
    }
    for (std::size_t k = 0; k < n; ++k)
        for (std::size_t i = 0; i < n; ++i)
            if (reach[i][k])
                for (std::size_t j = 0; j < n; ++j)
                    if (reach[k][j]) reach[i][j] = true;
    std::vector<bool> zero(n, true);
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < n; ++j) {
            const PyResultOf<double> v = py_to_float(x0[j]);
            if (reach[i][j] && (!v.ok() || v.value() != 0.0)) zero[i] = false;
        }
    return zero;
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
    const std::optional<int64_t> squarings = PY_TRY(squaring_count(a, t));
    if (!squarings) return value_error("the result is not finite (it overflows)");
    const int64_t s = *squarings;

    // Each squaring doubles the relative error of the last, so s squarings
    // lose s bits: a rotation at 1e60 (s = 201) turns |lambda| = 1 +- 2^-133
    // into e^(+-2^68), an exact 0 or an overflow, and A = diag(-1e300, 1)
    // loses the 2^-998 of e^(1/2^998) entirely. So every component that is
    // not structurally zero is confirmed on a ladder of precisions, 133 bits,
    // then twice that plus s, then twice that again: the first level that
    // agrees with the next to 14 digits gives the component (the same
    // component at every level, a 0 or an overflow included, is agreement).
    // The checks for overflow and for cancellation are made on that level.
    const std::vector<bool> zero_rows = structurally_zero_rows(a, x0, t);
    std::vector<Components> levels;
    levels.reserve(kLadderLevels);  // the pointers given out stay valid
    levels.push_back(PY_TRY(components(a, x0, t, s)));
    const auto level = [&](std::size_t k) -> PyResultOf<const Components*> {
        while (levels.size() <= k) {
            PrecisionBlock block(ladder_bits(kBits, s, levels.size()));
            levels.push_back(PY_TRY(components(a, x0, t, s)));
        }
        return &levels[k];
    };
    std::vector<double> x(n, 0.0);
    for (std::size_t i = 0; i < n; ++i) {
        if (zero_rows[i]) continue;
        std::optional<std::size_t> confirmed;
        for (std::size_t k = 0; k + 1 < kLadderLevels && !confirmed; ++k) {
            const Components* lower = PY_TRY(level(k));
            const Components* upper = PY_TRY(level(k + 1));
            if (same_component(*lower, *upper, i)) confirmed = k;
        }
        const Components& top = levels.back();
        const Components& at = confirmed ? levels[*confirmed] : top;
        const bool near_zero = !(std::fabs(at.x[i]) >= 1e-6 * at.row_size[i]);
        // The top two levels disagree: "(it is near zero)" only when it is.
        if (!confirmed)
            return value_error(near_zero ? "a component is lost to cancellation (it is near zero)"
                                         : "a component is lost to cancellation");
        // Terms past the double range, or past the mpf range (whose infinite
        // entries meet zeros in the squarings and leave NaN): the result is
        // not finite, whatever the sum of the row would be.
        if (!std::isfinite(at.row_size[i])) return value_error("the result is not finite (it overflows)");
        // Each component against the terms of its own row: a component of a
        // decaying mode, or one that starts small, is not measured against
        // the largest row.
        if (near_zero) return value_error("a component is lost to cancellation (it is near zero)");
        x[i] = at.x[i];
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
