#include "handwritten/korvath/laplace.h"

#include <cmath>
#include <cstddef>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "handwritten/korvath/polyroots.h"
#include "handwritten/korvath/rational_fn.h"
#include "handwritten/korvath/results.h"
#include "mp/precision.h"
#include "runtime/pydict.h"
#include "runtime/hypot.h"
#include "runtime/pympf.h"
#include "runtime/pyops.h"
#include "symbolic/poly.h"

namespace ze {

namespace {

constexpr std::size_t kMaxDenominatorDegree = 10;
constexpr int64_t kDigits = 40;
// The highest precision at which an answer is checked.
constexpr uint64_t kMaxCheckBits = 1088;

PyError lost_to_cancellation() { return value_error("the result is lost to cancellation"); }

std::size_t degree(const Poly& p) { return p.coeffs.empty() ? 0 : p.coeffs.size() - 1; }

PyResultOf<MpComplexPoly> to_mp_poly(const Poly& p) {
    MpComplexPoly out;
    for (const Rational& q : poly_all_coeffs(p.coeffs)) out.push_back(PY_TRY(rational_to_mp_complex(q)));
    return out;
}

PyResultOf<MpComplex> divide_or_fail(const MpComplex& a, const MpComplex& b) {
    CxQuotient q = PY_TRY(cx_div(a, b));
    if (std::holds_alternative<ZeroDivisor>(q)) return zero_division();
    return std::get<MpComplex>(std::move(q));
}

// The contribution e^(p t) * sum_j c_j t^(m-1-j) / (m-1-j)! of one pole.
PyResultOf<MpComplex> pole_contribution(const MpComplexPoly& nc, const MpComplexPoly& dc, const Pole& pole,
                                        const MpComplex& T) {
    const MpComplex& p = pole.root;
    const std::size_t m = static_cast<std::size_t>(pole.multiplicity);
    // Q = D / (s - p)^m by synthetic division, remainders dropped.
    MpComplexPoly q = dc;
    for (std::size_t r = 0; r < m; ++r) {
        MpComplex acc = PY_TRY(cx_zero());
        MpComplexPoly partial;
        partial.reserve(q.size());
        for (const MpComplex& w : q) {
            acc = PY_TRY(cx_add(PY_TRY(cx_mul(acc, p)), w));
            partial.push_back(acc);
        }
        if (!partial.empty()) partial.pop_back();
        q = std::move(partial);
    }
    const std::vector<MpComplex> nt = PY_TRY(taylor_at(nc, p, m));
    const std::vector<MpComplex> qt = PY_TRY(taylor_at(q, p, m));
    // The series quotient N/Q = sum_j c_j (s - p)^j.
    std::vector<MpComplex> c;
    c.reserve(m);
    for (std::size_t j = 0; j < m; ++j) {
        MpComplex acc = PY_TRY(cx_zero());
        for (std::size_t i = 1; i <= j; ++i) acc = PY_TRY(cx_add(acc, PY_TRY(cx_mul(qt[i], c[j - i]))));
        c.push_back(PY_TRY(divide_or_fail(PY_TRY(cx_sub(nt[j], acc)), qt[0])));
    }
    MpComplex sum = PY_TRY(cx_zero());
    for (std::size_t j = 0; j < m; ++j) {
        const std::size_t k = m - 1 - j;
        double fact = 1.0;
        for (std::size_t i = 2; i <= k; ++i) fact *= static_cast<double>(i);
        MpComplex tk = PY_TRY(cx_one());
        for (std::size_t i = 0; i < k; ++i) tk = PY_TRY(cx_mul(tk, T));
        const MpComplex f = PY_TRY(mp_complex_from_real(PY_TRY(make_mpf(PyValue(fact)))));
        sum = PY_TRY(cx_add(sum, PY_TRY(divide_or_fail(PY_TRY(cx_mul(c[j], tk)), f))));
    }
    return cx_mul(PY_TRY(cx_exp(PY_TRY(cx_mul(p, T)))), sum);
}

// f(t) for t > 0 at the precision in force: the sum of the poles'
// contributions (its parts as doubles), the sum of their sizes, and the
// poles' list as the result shows them.
struct Evaluation {
    double re = 0.0;
    double im = 0.0;
    double size = 0.0;
    PyResult poles;  // an error too, given after the value's own
};

PyResultOf<Evaluation> evaluate(const MpComplexPoly& nc, const MpComplexPoly& dc, const std::vector<Pole>& poles,
                                double t) {
    const MpComplex T = PY_TRY(mp_complex_from_real(PY_TRY(make_mpf(PyValue(t)))));
    MpComplex total = PY_TRY(cx_zero());
    double M = 0.0;
    for (const Pole& pole : poles) {
        const MpComplex contribution = PY_TRY(pole_contribution(nc, dc, pole, T));
        M += PY_TRY(cx_abs(contribution));
        total = PY_TRY(cx_add(total, contribution));
    }
    return Evaluation{PY_TRY(py_to_float(total.re)), PY_TRY(py_to_float(total.im)), M, pole_list_value(poles)};
}

// The same with everything, the poles included, made again at bits.
PyResultOf<Evaluation> evaluate_at(const Poly& N, const Poly& D, double t, uint64_t bits) {
    PrecisionBlock block(bits);
    const std::vector<Pole> poles = PY_TRY(mp_polyroots(D));
    return evaluate(PY_TRY(to_mp_poly(N)), PY_TRY(to_mp_poly(D)), poles, t);
}

// The value is accepted only when its imaginary part is negligible and it is
// not the small difference of large terms.
PyResultOf<double> accepted_value(const Evaluation& e) {
    const double im_bound = (std::isnan(e.size) ? 1.0 : std::fmax(e.size, 1.0)) * 1e-25;
    if (std::fabs(e.im) > im_bound) return value_error("internal: the inverse is not real");
    const double scale = std::isnan(e.re) ? 1e-300 : std::fmax(std::fabs(e.re), 1e-300);
    if (e.size > scale * 1e20) return lost_to_cancellation();
    return e.re;
}

// The value and the poles' list, or the first error of the two.
PyResultOf<std::pair<double, PyValue>> answer(const Evaluation& e) {
    const double value = PY_TRY(accepted_value(e));
    if (!e.poles.ok()) return e.poles.error();
    return std::pair{value, e.poles.value()};
}

// Whether two poles' lists agree to 13 digits of each pole's size (two
// failures count as the same). A part that is rounding noise, like the real
// part 6e-30 of a pole at i, is far below that.
bool same_poles(const PyResult& a, const PyResult& b) {
    if (a.ok() != b.ok()) return false;
    if (!a.ok()) return true;
    const std::vector<PyValue>& x = a.value().as_list().items;
    const std::vector<PyValue>& y = b.value().as_list().items;
    if (x.size() != y.size()) return false;
    auto parts = [](const PyValue& v) {
        return v.is_complex() ? std::pair{v.as_complex().re, v.as_complex().im} : std::pair{v.as_float(), 0.0};
    };
    for (std::size_t i = 0; i < x.size(); ++i) {
        const auto [xr, xi] = parts(x[i]);
        const auto [yr, yi] = parts(y[i]);
        const double size = std::fmax(complex_magnitude(xr, xi), complex_magnitude(yr, yi));
        if (!(complex_magnitude(xr - yr, xi - yi) <= 1e-13 * size)) return false;
    }
    return true;
}

// Failures of the arithmetic that more bits may mend: a deflated Q(p) that
// rounds to exactly zero, a root finder that does not settle.
bool numeric_failure(const PyError& e) {
    return e.kind == PyErrorKind::ZeroDivision || (e.kind == PyErrorKind::Other && e.message == "NoConvergence");
}

// Each residue N(p)/Q(p) loses as many bits as the poles crowd: near a
// cluster Q(p) is the product of the gaps, computed from the expanded D as
// the difference of much larger numbers, and the poles of one square-free
// factor are found from coefficients rounded to the working precision. So
// everything is made again from the start at twice the precision, and the
// answer is given only when the two agree: the value to 14 digits (then the
// lower one's error, about their difference, is far below its 12 digits) and
// the poles as shown. Well-separated poles agree at once and keep the first
// answer; crowded ones go on doubling until two agree, or until the
// difference shows that the value is below 1e-20 of the terms' sum anyway.
//
//     1/((s+1)^2 (s+1+1e-9)) at t = 1: 136 bits give 0.18393929..., 272
//     and 544 bits agree on 0.183939720524
PyResultOf<std::pair<double, PyValue>> checked(const Poly& N, const Poly& D, double t,
                                               PyResultOf<Evaluation> first) {
    std::optional<Evaluation> previous;
    if (first.ok()) {
        if (!std::isfinite(first.value().re) || !std::isfinite(first.value().size))
            return answer(first.value());
        previous = std::move(first).value();
    } else if (!numeric_failure(first.error())) {
        return first.error();
    }
    for (uint64_t bits = 2 * working_precision(); bits <= kMaxCheckBits; bits *= 2) {
        PyResultOf<Evaluation> next_result = evaluate_at(N, D, t, bits);
        if (!next_result.ok()) {
            if (!numeric_failure(next_result.error())) return next_result.error();
            break;
        }
        const Evaluation next = std::move(next_result).value();
        if (!previous) {
            previous = next;
            continue;
        }
        const double difference = std::fabs(previous->re - next.re);
        if (difference <= 1e-14 * std::fabs(next.re) && same_poles(previous->poles, next.poles))
            return answer(*previous);
        // |f| is at most |next| plus next's error, which is well below the
        // difference: when even that is below 1e-20 of the terms' sum, the
        // sum is refused whatever more bits would give.
        if (next.size > (std::fabs(next.re) + difference) * 1e20) {
            if (std::fabs(next.im) > std::fmax(next.size, 1.0) * 1e-25)
                return value_error("internal: the inverse is not real");
            return lost_to_cancellation();
        }
        previous = next;
    }
    if (!first.ok()) return first.error();
    return lost_to_cancellation();
}

// The poles' list at t = 0 on the same ladder: the poles of a cluster come
// from the expanded D as differences of much larger numbers, so the list
// made at the working precision is given only when the list made again at
// twice the bits shows the same poles; otherwise the doubling goes on, and
// the first of two lists that agree is given. None agreeing is refused:
// f(0) itself is exact, so what failed is telling the poles apart.
//
//     s/((s+1)(s+0.99999999)(s+0.99999998)(s+0.99999997)(s+0.99999996)):
//     136 bits give -1.00000000005, -0.999999989805, ...; 272 and 544 bits
//     agree on -1.0, -0.99999999, ...
PyResult confirmed_poles(const Poly& D, PyResult first) {
    PyResult previous = std::move(first);
    for (uint64_t bits = 2 * working_precision(); bits <= kMaxCheckBits; bits *= 2) {
        PyResultOf<std::vector<Pole>> poles = [&] {
            PrecisionBlock block(bits);
            return mp_polyroots(D);
        }();
        if (!poles.ok()) {
            if (!numeric_failure(poles.error())) return poles.error();
            break;
        }
        PyResult next = pole_list_value(poles.value());
        if (same_poles(previous, next)) return previous;
        previous = std::move(next);
    }
    return value_error("the poles of F(s) could not be separated");
}

}  // namespace

PyResultOf<MpComplex> rational_to_mp_complex(const Rational& r) {
    const PyValue num = PY_TRY(make_mpf(py_int_from_big(r.get_num())));
    PyValue re = PY_TRY(py_truediv(num, py_int_from_big(r.get_den())));
    return mp_complex_from_real(std::move(re));
}

PyResult inverse_laplace(const Expr& F, double t) {
    bool nonrational_constant = false;
    std::variant<RationalFn, RationalFnFailure> read = rational_function_of_s(F, nonrational_constant, 0);
    if (auto* failure = std::get_if<RationalFnFailure>(&read)) return rational_function_error(*failure);
    if (nonrational_constant) return value_error("F(s) needs rational coefficients");
    RationalFn& fn = std::get<RationalFn>(read);
    Poly N = std::move(fn.num), D = std::move(fn.den);
    const Poly g = poly_gcd(N, D);
    if (!g.coeffs.empty()) {
        N = poly_divmod(N, g.coeffs).first;
        D = poly_divmod(D, g.coeffs).first;
    }
    if (N.coeffs.empty()) return value_error("F(s) is zero");
    if (degree(N) >= degree(D))
        return value_error("F(s) must be strictly proper (degree of numerator < degree of denominator)");
    if (degree(D) > kMaxDenominatorDegree) return value_error("denominators up to degree 10 are supported");

    const uint64_t saved = PY_TRY(precision_context("workdps", PyValue(kDigits)));
    struct Restore {
        uint64_t bits;
        ~Restore() { set_working_precision(bits); }
    } restore{saved};

    const std::vector<Pole> poles = PY_TRY(mp_polyroots(D));
    double value = 0.0;
    PyValue pole_list;
    if (t == 0.0) {
        // f(0+) is exact: the limit of s F(s) as s grows.
        if (degree(D) - degree(N) == 1) value = fraction_to_float(Rational(N.coeffs.back() / D.coeffs.back()));
        pole_list = PY_TRY(confirmed_poles(D, pole_list_value(poles)));
    } else {
        const MpComplexPoly nc = PY_TRY(to_mp_poly(N));
        const MpComplexPoly dc = PY_TRY(to_mp_poly(D));
        auto [v, p] = PY_TRY(checked(N, D, t, evaluate(nc, dc, poles, t)));
        value = v;
        pole_list = std::move(p);
    }
    const double f = PY_TRY(round_result_value(value));
    std::vector<std::pair<PyValue, PyValue>> entries;
    entries.emplace_back(py_str_from("f"), PyValue(f));
    entries.emplace_back(py_str_from("poles"), std::move(pole_list));
    return py_dict_from_vec(std::move(entries));
}

}  // namespace ze
