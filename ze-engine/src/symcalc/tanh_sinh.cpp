#include "symcalc/tanh_sinh.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <utility>

#include "mp/eval.h"
#include "mp/functions.h"
#include "mp/precision.h"
#include "mp/quad.h"
#include "mp/sum.h"
#include "runtime/pyfunc.h"
#include "runtime/pyiter.h"
#include "runtime/pympf.h"
#include "runtime/pyops.h"
#include "symcalc/at_point.h"
#include "symcalc/precision_guard.h"

namespace ze {

namespace {

using NodeKey = std::pair<int, uint64_t>;

// Each thread computes its own nodes; the lists hold runtime values, whose
// reference counts must never be touched by two threads.
thread_local std::map<NodeKey, std::shared_ptr<const TanhSinhNodes>> tls_node_cache;

PyError not_converged() { return value_error("the integral did not converge numerically"); }

PyResult mpf_of(double d) { return make_mpf(PyValue(d)); }

double abs_double(const PyValue& v) {
    const PyResultOf<double> d = py_to_float(v);
    return d.ok() ? std::fabs(d.value()) : std::numeric_limits<double>::quiet_NaN();
}

// max(|v|, 1) as Python computes it: a NaN |v| is kept.
double scale_of(double v) {
    const double m = std::fabs(v);
    return 1.0 > m ? 1.0 : m;
}

// The error estimate of the last level from the level sums, as mpmath's
// estimate_error: the digits gained per level are assumed to double. The
// digits are counted against max(|last sum|, 1), and the estimate is at most
// that much: counted in absolute terms and capped at 1, as mpmath does, a sum
// of 1e20 whose levels halve each time (a peak narrower than the nodes, seen
// by the centre node alone) would pass with an estimate of 1.
PyResultOf<double> estimate_error(const std::vector<PyValue>& r, uint64_t p) {
    const std::size_t n = r.size();
    const PyValue d1 = PY_TRY(py_sub(r[n - 1], r[n - 2]));
    const double e1 = abs_double(d1);
    if (n == 2) return e1;
    const PyValue d12 = PY_TRY(py_sub(r[n - 2], r[n - 3]));
    const PyValue d2 = PY_TRY(py_sub(r[n - 1], r[n - 3]));
    const double e2 = abs_double(d2);
    if (e1 == 0.0 && abs_double(d12) == 0.0) return 0.0;
    const double scale = scale_of(abs_double(r[n - 1]));
    const double l1 = std::log10(e1 / scale), l2 = std::log10(e2 / scale);
    const double a = l1 * l1 / l2, b = 2.0 * l1;
    double d;
    if (std::isnan(a)) d = b;
    else if (std::isnan(b)) d = a;
    else d = std::max(a, b);
    if (!std::isnan(d)) d = std::max(d, -static_cast<double>(p));
    if (std::isnan(d) || d > 0.0) d = 0.0;
    double t = std::trunc(d);
    if (std::isnan(t)) t = 0.0;
    t = std::clamp(t, -2147483648.0, 2147483647.0);
    return scale * std::pow(10.0, t);
}

// The two outermost weighted values |c w f(x)| on one side of an interval,
// over all levels so far: the levels' nodes together are the multiples of the
// step up to where they stop, 2^-(p+10) short of the end, so these two are
// neighbours on that grid.
struct EndTerms {
    double gap[2] = {HUGE_VAL, HUGE_VAL};  // 1 - x of the outermost node, then of the next
    double term[2] = {0.0, 0.0};

    void add(double g, double t) {
        if (g < gap[0]) {
            gap[1] = gap[0];
            term[1] = term[0];
            gap[0] = g;
            term[0] = t;
        } else if (g < gap[1]) {
            gap[1] = g;
            term[1] = t;
        }
    }

    // What the sum at step h leaves out past the outermost node: the terms
    // continued as a geometric series of their last ratio. Near a convergent
    // singularity they shrink double-exponentially (1/sqrt(x) on [0, 1]
    // leaves out about 1.2e-12); terms that do not shrink leave out an
    // unbounded part: an integral that diverges there (1/x^2, whose sum is
    // its outermost term, about 2e24), or one whose values the nodes have
    // not yet seen level off.
    double left_out(double h) const {
        if (term[0] == 0.0) return 0.0;
        if (!(term[0] < term[1])) return HUGE_VAL;
        const double r = term[0] / term[1];
        return h * term[0] * r / (1.0 - r);
    }
};

// Whether the integrand's tail past the double range is negligible at an
// infinite end (sign +1 for +infinity, -1 for -infinity). The rule works on
// x = a + (1 - t)/t, whose nodes near t = 0 reach only the double range, and
// where f's own arithmetic overflows there (x^2 past 1e154) it sees zeros: a
// divergent tail such as 1/sqrt(1 + x^2) is cut at about 1e308 and its sum,
// about ln 1e308, passes the error estimate. So f is asked at x = 1e600 and
// x = 1e900 as mpf values (at 54 bits or more), which hold those exponents:
// a tail of size about |x f(x)| there above the accepted error is not
// converged. A probe that fails or gives no real number tells nothing.
PyResultOf<bool> tail_negligible(const PyValue& f, int sign, double bound) {
    // Above double precision, so that a compiled function works on mpf
    // values; a caller's higher precision is kept.
    PrecisionBlock block(std::max<uint64_t>(working_precision(), 54));
    const PyValue big = PY_TRY(mpf_of(sign * 1e300));
    const PyValue e300 = PY_TRY(mpf_of(1e300));
    PyValue x = big;
    for (int k = 0; k < 2; ++k) {
        x = PY_TRY(py_mul(x, e300));
        const PyResult y = call_value(f, std::span<const PyValue>(&x, 1));
        if (!y.ok() || y.value().is_complex()) continue;
        const PyResult size = py_mul(x, y.value());
        if (!size.ok()) continue;
        const PyResultOf<double> d = py_to_float(size.value());
        if (!d.ok() || std::isnan(d.value())) continue;
        if (!(std::fabs(d.value()) <= bound)) return false;
    }
    return true;
}

// Double-precision adaptive quadrature over each pair of points, for an
// infinite bound; the working precision is left alone.
PyResult double_path(const PyValue& f, const std::vector<double>& points) {
    double total = 0.0, error = 0.0;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const QuadResult q = PY_TRY(mp_quad(f, points[i], points[i + 1]));
        // A divergent integral to infinity drives the rule's nodes toward the
        // end of the substituted range, where f(x)/t^2 becomes inf/0 or 0/0:
        // a NaN imaginary part beside a sum or an estimate that is not finite
        // is that divergence, not a complex value.
        if (std::isnan(q.value.im) && !(std::isfinite(q.value.re) && std::isfinite(q.error))) return not_converged();
        if (q.value.im != 0.0 || std::isnan(q.value.im)) return value_error("the expression is not real there");
        total += q.value.re;
        error += q.error;
    }
    if (error > scale_of(total) * 1e-12) return not_converged();
    if (std::isfinite(total)) {
        for (double end : {points.front(), points.back()})
            if (std::isinf(end) && !PY_TRY(tail_negligible(f, end > 0 ? 1 : -1, scale_of(total) * 1e-12)))
                return not_converged();
    }
    return finite_float_result(total, "the integral");
}

}  // namespace

PyResult mp_exp_value(const PyValue& x) {
    if (std::optional<PyResult> r = mp_function("exp", x)) return std::move(*r);
    // Declined: a float argument at float precision.
    return PyValue(std::exp(PY_TRY(py_to_float(x))));
}

PyResult apply_at_point(const PyValue& f, const PyValue& x) {
    if (!f.is_function()) return not_callable_error();
    PyValue y = PY_TRY(call_value(f, std::span<const PyValue>(&x, 1)));
    if (y.is_complex()) return value_error("the expression is not real there");
    return y;
}

std::size_t tanh_sinh_cache_size() { return tls_node_cache.size(); }

std::shared_ptr<const TanhSinhNodes> tanh_sinh_nodes(int level, uint64_t precision_bits) {
    const NodeKey key{level, precision_bits};
    if (auto it = tls_node_cache.find(key); it != tls_node_cache.end()) return it->second;

    auto nodes = std::make_shared<TanhSinhNodes>();
    const auto compute = [&]() -> PyStatus {
        PrecisionRestore restore(swap_working_precision(precision_bits + 40));
        const PyValue one = PY_TRY(mpf_of(1.0)), two = PY_TRY(mpf_of(2.0)), four = PY_TRY(mpf_of(4.0));
        const std::optional<PyValue> cached_pi = mp_pi_value();
        const PyValue pi = cached_pi ? *cached_pi : PyValue(M_PI);
        const PyValue pi4 = PY_TRY(py_truediv(pi, four));
        const double tol = std::ldexp(1.0, -static_cast<int>(std::min<uint64_t>(precision_bits + 10, 100000)));
        const PyValue t0 = PY_TRY(mpf_of(std::ldexp(1.0, -level)));
        const PyValue h = level == 1 ? t0 : PY_TRY(py_mul(t0, two));
        const PyValue e0 = PY_TRY(mp_exp_value(t0));
        PyValue a = PY_TRY(py_mul(pi4, e0));
        PyValue b = PY_TRY(py_truediv(pi4, e0));
        const PyValue u = PY_TRY(mp_exp_value(h));
        const PyValue v = PY_TRY(py_truediv(one, u));
        const uint64_t rounds = 20 * (uint64_t{1} << std::min(level, 40)) + 1;
        for (uint64_t i = 0; i < rounds; ++i) {
            const PyValue c = PY_TRY(mp_exp_value(PY_TRY(py_sub(a, b))));
            const PyValue d = PY_TRY(py_truediv(one, c));
            const PyValue co = PY_TRY(py_truediv(PY_TRY(py_add(c, d)), two));
            const PyValue si = PY_TRY(py_truediv(PY_TRY(py_sub(c, d)), two));
            PyValue x = PY_TRY(py_truediv(si, co));
            PyValue w = PY_TRY(py_truediv(PY_TRY(py_add(a, b)), PY_TRY(py_mul(co, co))));
            if (abs_double(PY_TRY(py_sub(x, one))) <= tol) break;
            nodes->push_back({std::move(x), std::move(w)});
            a = PY_TRY(py_mul(a, u));
            b = PY_TRY(py_mul(b, v));
        }
        return py_ok();
    };
    // A failure here can only be the work limit; the nodes made so far serve
    // this call but are not kept.
    if (!compute().ok()) return nodes;
    tls_node_cache.emplace(key, nodes);
    return nodes;
}

PyResultOf<TanhSinhSum> tanh_sinh_sum(const PyValue& f, std::span<const PyValue> points, int max_level,
                                      std::size_t* calls_left) {
    const uint64_t p = working_precision();
    const double eps = std::ldexp(1.0, 1 - static_cast<int>(std::min<uint64_t>(p, 100000))) / 8.0;
    PrecisionRestore restore(p);

    set_working_precision(p + 20);
    const PyValue two = PY_TRY(mpf_of(2.0));
    set_working_precision(p + 40);
    const std::optional<PyValue> pi = mp_pi_value();
    const PyValue pi_value = pi ? *pi : PyValue(M_PI);
    const PyValue half_pi = PY_TRY(py_truediv(pi_value, two));
    set_working_precision(p + 20);
    PyValue total = PY_TRY(mpf_of(0.0));
    double total_error = 0.0, total_ends = 0.0;
    if (points.size() < 2) return TanhSinhSum{total, 0.0, 0.0};

    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const PyValue& left = points[i];
        const PyValue& right = points[i + 1];
        if (PY_TRY(py_to_float(PY_TRY(py_sub(left, right)))) == 0.0) continue;
        const PyValue c = PY_TRY(py_truediv(PY_TRY(py_sub(right, left)), two));
        const PyValue d = PY_TRY(py_truediv(PY_TRY(py_add(right, left)), two));
        std::vector<PyValue> results;
        double error = 0.0;
        EndTerms left_end, right_end;
        double step = 1.0;
        for (int k = 1; k <= max_level; ++k) {
            const std::shared_ptr<const TanhSinhNodes> nodes = tanh_sinh_nodes(k, p);
            if (calls_left) {
                const std::size_t calls = 2 * nodes->size() + (k == 1 ? 1 : 0);
                if (calls > *calls_left) return not_converged();
                *calls_left -= calls;
            }
            std::vector<PyValue> weights, values;
            weights.reserve(2 * nodes->size() + 1);
            values.reserve(2 * nodes->size() + 1);
            if (k == 1) {
                weights.push_back(PY_TRY(py_mul(c, half_pi)));
                values.push_back(PY_TRY(apply_at_point(f, d)));
            }
            for (const TanhSinhNode& node : *nodes) {
                const PyValue cx = PY_TRY(py_mul(c, node.x));
                const PyValue cw = PY_TRY(py_mul(c, node.w));
                weights.push_back(cw);
                values.push_back(PY_TRY(apply_at_point(f, PY_TRY(py_add(d, cx)))));
                weights.push_back(cw);
                values.push_back(PY_TRY(apply_at_point(f, PY_TRY(py_sub(d, cx)))));
            }
            set_working_precision(4 * p + 600);
            std::vector<PyValue> products;
            products.reserve(weights.size());
            for (std::size_t j = 0; j < weights.size(); ++j) products.push_back(PY_TRY(py_mul(weights[j], values[j])));
            std::optional<PyResult> fsum = mp_fsum(products);
            const PyValue s = fsum ? PY_TRY(std::move(*fsum)) : PyValue(0.0);
            set_working_precision(p + 20);
            // The products of the outermost two nodes of this level, d + c x
            // and then d - c x for each.
            const PyValue one = PY_TRY(mpf_of(1.0));
            for (std::size_t j = nodes->size() >= 2 ? nodes->size() - 2 : 0; j < nodes->size(); ++j) {
                const std::size_t at = (k == 1 ? 1 : 0) + 2 * j;
                const double gap = abs_double(PY_TRY(py_sub(one, (*nodes)[j].x)));
                right_end.add(gap, abs_double(products[at]));
                left_end.add(gap, abs_double(products[at + 1]));
            }
            step = std::ldexp(1.0, -k);

            const PyValue h = PY_TRY(mpf_of(std::ldexp(1.0, -k)));
            PyValue level_sum = PY_TRY(py_add(PY_TRY(mpf_of(0.0)), s));
            if (!results.empty())
                level_sum = PY_TRY(py_add(level_sum, PY_TRY(py_truediv(results.back(), PY_TRY(py_mul(h, two))))));
            results.push_back(PY_TRY(py_mul(h, level_sum)));
            if (k >= 2) {
                error = PY_TRY(estimate_error(results, p));
                if (error <= eps * scale_of(abs_double(results.back()))) break;
            }
        }
        const double ends = left_end.left_out(step) + right_end.left_out(step);
        total = PY_TRY(py_add(total, results.back()));
        total_error += error;
        total_ends += ends;
    }
    return TanhSinhSum{total, total_error, total_ends};
}

PyResult numeric_quad(const PyValue& f, double a, double b, const PyValue& breakpoints) {
    std::vector<double> bounds{a};
    if (!breakpoints.is_none())
        for (const PyValue& item : PY_TRY(py_iter(breakpoints))) bounds.push_back(PY_TRY(py_to_float(item)));
    bounds.push_back(b);
    for (double x : bounds)
        if (!std::isfinite(x)) return double_path(f, bounds);

    PrecisionRestore restore(PY_TRY(precision_context("workdps", PyValue(int64_t{20}))));
    std::vector<PyValue> points;
    for (double x : bounds) points.push_back(PY_TRY(mpf_of(x)));
    const uint64_t p = working_precision();
    const int m = static_cast<int>(std::floor(std::max(std::log2(static_cast<double>(p) / 30.0), 0.0) + 4.0)) + 2;
    std::size_t calls_left = kQuadEvaluationLimit;
    TanhSinhSum r = PY_TRY(tanh_sinh_sum(f, points, m, &calls_left));
    double v = PY_TRY(py_to_float(r.integral));
    // Sixteen pieces bring the outermost nodes sixteen times nearer to the
    // ends, for a part left out there above the accepted error (a peak at an
    // end a little narrower than the first run's gap).
    if (!(r.error <= scale_of(v) * 1e-15) || !(r.end_parts <= scale_of(v) * 1e-12)) {
        if (breakpoints.is_none()) {
            const PyValue step = PY_TRY(py_truediv(PY_TRY(py_sub(points.back(), points.front())), PyValue(int64_t{16})));
            const PyValue first = points.front(), last = points.back();
            points.clear();
            for (int64_t i = 0; i < 16; ++i)
                points.push_back(PY_TRY(py_add(first, PY_TRY(py_mul(PyValue(i), step)))));
            points.push_back(last);
        }
        r = PY_TRY(tanh_sinh_sum(f, points, 10, &calls_left));
        v = PY_TRY(py_to_float(r.integral));
    }
    if (!(r.error + r.end_parts <= scale_of(v) * 1e-12)) return not_converged();
    return finite_float_result(v, "the integral");
}

}  // namespace ze
