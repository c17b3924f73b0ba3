#include "handwritten/korvath/laplace.h"

#include <cmath>
#include <cstddef>
#include <utility>
#include <variant>
#include <vector>

#include "handwritten/korvath/polyroots.h"
#include "handwritten/korvath/rational_fn.h"
#include "handwritten/korvath/results.h"
#include "mp/precision.h"
#include "runtime/pydict.h"
#include "runtime/pympf.h"
#include "runtime/pyops.h"
#include "symbolic/poly.h"

namespace ze {

namespace {

constexpr std::size_t kMaxDenominatorDegree = 10;
constexpr int64_t kDigits = 40;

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

// f(t) for t > 0: the sum of the poles' contributions, accepted only when
// its imaginary part is negligible and it is not the small difference of
// large terms.
PyResultOf<double> sum_of_contributions(const MpComplexPoly& nc, const MpComplexPoly& dc,
                                        const std::vector<Pole>& poles, double t) {
    const MpComplex T = PY_TRY(mp_complex_from_real(PY_TRY(make_mpf(PyValue(t)))));
    MpComplex total = PY_TRY(cx_zero());
    double M = 0.0;
    for (const Pole& pole : poles) {
        const MpComplex contribution = PY_TRY(pole_contribution(nc, dc, pole, T));
        M += PY_TRY(cx_abs(contribution));
        total = PY_TRY(cx_add(total, contribution));
    }
    const double im = PY_TRY(py_to_float(total.im));
    const double im_bound = (std::isnan(M) ? 1.0 : std::fmax(M, 1.0)) * 1e-25;
    if (std::fabs(im) > im_bound) return value_error("internal: the inverse is not real");
    const double re = PY_TRY(py_to_float(total.re));
    const double size = std::isnan(re) ? 1e-300 : std::fmax(std::fabs(re), 1e-300);
    if (M > size * 1e20) return value_error("the result is lost to cancellation");
    return re;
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
    if (t == 0.0) {
        // f(0+) is exact: the limit of s F(s) as s grows.
        if (degree(D) - degree(N) == 1) value = fraction_to_float(Rational(N.coeffs.back() / D.coeffs.back()));
    } else {
        const MpComplexPoly nc = PY_TRY(to_mp_poly(N));
        const MpComplexPoly dc = PY_TRY(to_mp_poly(D));
        value = PY_TRY(sum_of_contributions(nc, dc, poles, t));
    }
    PyValue pole_list = PY_TRY(pole_list_value(poles));
    const double f = PY_TRY(round_result_value(value));
    std::vector<std::pair<PyValue, PyValue>> entries;
    entries.emplace_back(py_str_from("f"), PyValue(f));
    entries.emplace_back(py_str_from("poles"), std::move(pole_list));
    return py_dict_from_vec(std::move(entries));
}

}  // namespace ze
