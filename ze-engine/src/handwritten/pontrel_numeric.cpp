/*
 * Integrates functions numerically, checks the answer to a ratio test, and evaluates integrals
 * from a to infinity after testing continuity and decay. gauss_legendre_integral builds one rule
 * and has gl_estimate apply it to ever finer panels until two results agree. verify_ratio compares
 * a stated limit with the ratio of two terms far out, taken through logarithms. dulcave has
 * holds_on_ray decide each continuity condition in exact rational arithmetic, then takes a limit,
 * and integrates once both tests have passed.
 */
#include "handwritten/pontrel_numeric.h"

#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "handwritten/handwritten.h"
#include "mp/log_eval.h"
#include "runtime/pycompare.h"
#include "runtime/pyfunc.h"
#include "runtime/pyiter.h"
#include "runtime/pympf.h"
#include "runtime/pyops.h"
#include "sym/compiled.h"
#include "sym/pysym.h"
#include "sym/realroots.h"
#include "sym/symfloat.h"
#include "symbolic/exprbuild.h"
#include "symcalc/limits.h"
#include "symcalc/tanh_sinh.h"
#include "symparse/mathtext.h"

namespace ze {

namespace {

using Args = std::span<const PyValue>;

constexpr int kRulePoints = 32;
constexpr uint64_t kRatioBits = 200;

// nodes[i] and weights[i] belong together; as filled below, the nodes run from near 1 down to near
// -1.
struct GaussRule {
    std::array<double, kRulePoints> nodes{};
    std::array<double, kRulePoints> weights{};
};

// The 32-point Gauss-Legendre rule on [-1, 1], every node by Newton's method
// on P_32 from its own start.
GaussRule gauss_legendre_32() {
    GaussRule rule;
    const double pi = 3.141592653589793;
    for (int i = 0; i < kRulePoints; ++i) {
        // The starts are distinct and close to distinct roots, so Newton's method finds a
        // different node for each i. The first is cos(0.75 pi / 32.5), about 0.9974.
        double x = std::cos(pi * (i + 0.75) / (kRulePoints + 0.5));
        double derivative = 0.0;
        for (int step = 0; step < 100; ++step) {
            double p0 = 1.0;
            double p1 = x;
            // The three-term recurrence leaves P_32(x) in p1 and P_31(x) in p0, the two values the
            // derivative formula needs.
            for (int k = 2; k <= kRulePoints; ++k) {
                const double p2 = ((2.0 * k - 1.0) * x * p1 - (k - 1.0) * p0) / k;
                p0 = p1;
                p1 = p2;
            }
            derivative = kRulePoints * (x * p1 - p0) / (x * x - 1.0);
            const double delta = p1 / derivative;
            x -= delta;
            // Rounding can keep the step from falling this low, so the loop is also capped at 100
            // steps. The derivative kept for the weight belongs to the point before the last step.
            if (std::fabs(delta) < 1e-16) break;
        }
        rule.nodes[i] = x;
        rule.weights[i] = 2.0 / ((1.0 - x * x) * derivative * derivative);
    }
    return rule;
}

// The integral's value and the sum of the magnitudes of its weighted terms,
// which measures how much cancellation the value went through.
struct Estimate {
    double value = 0.0;
    double magnitude = 0.0;
};

// F over [a, b] in n panels, all terms in one compensated (Neumaier) sum.
PyResultOf<Estimate> gl_estimate(const GaussRule& rule, const PyValue& f, double a, double b, int n) {
    // When b < a, h and half are negative, so the value changes sign while magnitude still adds
    // absolute values.
    const double h = (b - a) / n;
    double s = 0.0;
    double c = 0.0;
    double magnitude = 0.0;
    for (int j = 0; j < n; ++j) {
        // Ends are computed from j instead of by adding h repeatedly, so rounding does not build
        // up and neighbouring panels share the same end.
        const double lo = j * h + a;
        const double hi = (j + 1) * h + a;
        const double half = (hi - lo) / 2.0;
        const double mid = (lo + hi) / 2.0;
        for (int i = 0; i < kRulePoints; ++i) {
            const PyValue x = PyValue::from_double(rule.nodes[i] * half + mid);
            const PyValue fx = PY_TRY(call_value(f, std::span<const PyValue>(&x, 1)));
            const double y = PY_TRY(py_to_float(fx));
            const double t = (rule.weights[i] * half) * y;
            const double next = s + t;
            // The part lost in s + t is recovered from the smaller operand: with s = 1e16 and t =
            // 1, next stays 1e16 and c gains 1. A non-finite next is left out, since infinity
            // minus infinity would turn c into NaN.
            if (std::isfinite(next)) c += std::fabs(t) <= std::fabs(s) ? (s - next) + t : (t - next) + s;
            s = next;
            magnitude += std::fabs(t);
        }
    }
    return Estimate{std::isfinite(s) ? s + c : s, magnitude};
}

PyError not_defined_error(EvalFailure f) {
    return value_error(std::string("the expression is not defined there (") + eval_failure_name(f) + ")");
}

// |a(n+1)/a(n)| from the logarithms of the two magnitudes at 200 bits.
double ratio_from_logs(const LogValue& at_n, const LogValue& at_next) {
    // A zero term has no finite logarithm, so its ratio is settled before the subtraction.
    // verify_ratio has already refused a zero at n.
    if (at_next.sign == 0) return 0.0;
    Mpf d(kRatioBits);
    mpfr_sub(d.get(), at_next.log_magnitude.get(), at_n.log_magnitude.get(), MPFR_RNDN);
    if (mpfr_nan_p(d.get())) return std::nan("");
    if (mpfr_inf_p(d.get())) return mpfr_sgn(d.get()) > 0 ? INFINITY : 0.0;
    const double rounded = mpfr_get_d(d.get(), MPFR_RNDN);
    // exp(700) is about 1e304, close to the largest double; differences beyond 700 in size count
    // as infinity or 0.
    if (std::fabs(rounded) > 700) return rounded > 0 ? INFINITY : 0.0;
    Mpf q(kRatioBits);
    mpfr_exp(q.get(), d.get(), MPFR_RNDN);
    return mpfr_get_d(q.get(), MPFR_RNDN);
}

}  // namespace

PyResult gauss_legendre_integral(Args args) {
    const PyValue f = PY_TRY(arg_at(args, 0, "F", "_gl"));
    const double a = PY_TRY(py_to_float(PY_TRY(arg_at(args, 1, "a", "_gl"))));
    const double b = PY_TRY(py_to_float(PY_TRY(arg_at(args, 2, "b", "_gl"))));
    if (!f.is_function()) return not_callable_error();
    const GaussRule rule = gauss_legendre_32();
    Estimate previous = PY_TRY(gl_estimate(rule, f, a, b, 8));
    Estimate current = previous;
    // The panels double from 8 to 512. If no two results agree, F is called 32 * 1016 = 32512
    // times and the last estimate is returned.
    for (int n = 16; n <= 512; n *= 2) {
        current = PY_TRY(gl_estimate(rule, f, a, b, n));
        const double diff = std::fabs(current.value - previous.value);
        // The first test is relative for values above 1 and absolute below. The second allows for
        // cancellation: terms of total magnitude 1000 that sum to nearly 0 may differ by about
        // 1.8e-12, which the first test would refuse.
        if (diff <= 1e-15 * std::fmax(std::fabs(current.value), 1.0) ||
            diff <= 0x1p-49 * std::fmax(previous.magnitude, current.magnitude))
            return PyValue::from_double(current.value);
        previous = current;
    }
    return PyValue::from_double(current.value);
}

// Returns an error measure, the larger of two parts: 0 when the stated limit and the verdict both
// fit. For the term 1/2^n, a limit of 0.5 with "converges" gives 0.
PyResult verify_ratio(Args args) {
    const PyValue inputs = PY_TRY(arg_at(args, 0, "i", "_verify_ratio"));
    const PyValue outputs = PY_TRY(arg_at(args, 1, "o", "_verify_ratio"));
    const PyValue term = PY_TRY(py_getitem(inputs, py_str_from("a")));
    const PyValue n_name = py_tuple_from_vec({py_str_from("n")});
    const PyValue parsed = PY_TRY(parse_expr_value(term, &n_name));
    const Expr e = PY_TRY(value_to_expr(parsed));

    const BigInt trillion("1000000000000");
    // The ratio at n = 10^12 stands for the limit. For n^2 it is about 1 + 2e-12, well inside the
    // 1e-10 allowed below.
    const EvalOf<LogValue> at_n = mp_eval_in_n(e, Mpf::from_bigint(trillion, kRatioBits), kRatioBits);
    if (!at_n.ok()) return not_defined_error(at_n.failure());
    const EvalOf<LogValue> at_next = mp_eval_in_n(e, Mpf::from_bigint(trillion + 1, kRatioBits), kRatioBits);
    if (!at_next.ok()) return not_defined_error(at_next.failure());
    if (at_n.value().sign == 0) return not_defined_error(EvalFailure::ZeroDivision);
    const double q = ratio_from_logs(at_n.value(), at_next.value());

    const PyValue limit = PY_TRY(py_getitem(outputs, py_str_from("ratio_limit")));
    // The error stays at 1 when the stated limit does not convert to a float or the difference is
    // NaN.
    double e1 = 1.0;
    if (const PyResultOf<double> l = py_to_float(limit); l.ok()) {
        const double relative = std::fabs(l.value() - q) / std::fmax(std::fabs(q), 1.0);
        if (!std::isnan(relative)) e1 = std::fmax(0.0, relative - 1e-10);
    }
    // The verdict is held against the stated limit, not against the computed q, so the two parts
    // of the answer are judged separately.
    const PyValue below_one = PY_TRY(py_compare(limit, PyValue::small_int(1)));
    const std::string_view expected = py_truthy(below_one) ? "converges" : "diverges";
    const PyValue verdict = PY_TRY(py_getitem(outputs, py_str_from("verdict")));
    const double e2 = verdict.is_str() && verdict.str_view() == expected ? 0.0 : 1.0;
    return PyValue::from_double(std::fmax(e1, e2));
}

// Decides whether the condition holds at every x >= a. A polynomial changes sign only at its real
// roots, so finitely many exact evaluations are enough. NotPolynomial also serves as the answer
// for undecided.
PyResultOf<RayAnswer> holds_on_ray(const DomainCondition& condition, const std::string& variable, const Rational& a) {
    if (condition.kind == ConditionKind::WithinUnit) {
        // -1 <= u <= 1 is 1 - u >= 0 and 1 + u >= 0.
        const Expr one = Expr::integer(1);
        const DomainCondition below{ConditionKind::NonNegative, expr_sum({one, expr_neg(condition.u)})};
        const RayAnswer first = PY_TRY(holds_on_ray(below, variable, a));
        if (first != RayAnswer::True) return first;
        const DomainCondition above{ConditionKind::NonNegative, expr_sum({one, condition.u})};
        return holds_on_ray(above, variable, a);
    }
    const PolyOrFailure read = expr_to_poly(condition.u, variable);
    if (!read.ok()) return RayAnswer::NotPolynomial;
    const Poly& p = *read.poly;
    auto answer = [](bool b) { return b ? RayAnswer::True : RayAnswer::False; };
    // No coefficients means the zero polynomial, which meets >= 0 but neither > 0 nor != 0.
    if (p.coeffs.empty()) return answer(condition.kind == ConditionKind::NonNegative);

    // Beyond the isolation caps the roots are not found, and the condition
    // is left undecided like one that is not polynomial.
    if (!isolation_input_within_caps(p)) return RayAnswer::NotPolynomial;
    // The square-free part has the same roots, each once, but not always the same sign: (x - 1)^2
    // is 1 at 0 where x - 1 is -1. Roots therefore come from sqf and signs from p.
    const Poly sqf = square_free_part(p);
    if (!isolation_within_caps(sqf)) return RayAnswer::NotPolynomial;
    std::vector<RealRoot> roots = PY_TRY(isolate_real_roots(sqf));
    std::vector<RealRoot> retained;  // the roots from a on, ascending
    for (RealRoot& r : roots)
        if (root_compare(r, sqf.coeffs, a) >= 0) retained.push_back(r);
    const Rational at_a = horner_eval(p.coeffs, a);

    switch (condition.kind) {
        case ConditionKind::NonZero: return answer(retained.empty());
        // With no root from a on, the sign at a holds for the whole ray: x - 2 with a = 3 gives 1,
        // so the answer is True.
        case ConditionKind::Positive: return answer(retained.empty() && sgn(at_a) > 0);
        case ConditionKind::NonNegative:
        case ConditionKind::WithinUnit: break;
    }
    if (sgn(at_a) < 0) return RayAnswer::False;
    // The midpoints below stop at the last root, so the stretch from there to infinity is judged
    // here by the last coefficient. A constant is settled by its value at a.
    if (p.coeffs.size() > 1 && sgn(p.coeffs.back()) <= 0) return RayAnswer::False;
    // Between a and each root, and between roots, the sign is that at the
    // midpoint of the stretch.
    std::vector<Rational> points{a};
    for (const RealRoot& r : retained) points.push_back(r.is_exact() ? r.value() : Rational((r.lo + r.hi) / 2));
    // For (x - 1)(x - 3) and a = 0 the points are 0, 1 and 3; the value at 0.5 is 1.25, but at 2
    // it is -1, so the answer is False. Points that do not increase, as when a is itself a root,
    // leave no stretch to test.
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        if (!(points[i] < points[i + 1])) continue;
        if (sgn(horner_eval(p.coeffs, Rational((points[i] + points[i + 1]) / 2))) < 0) return RayAnswer::False;
    }
    return RayAnswer::True;
}

PyResult dulcave(Args args) {
    const PyValue text = PY_TRY(arg_at(args, 0, "f", "dulcave"));
    const PyValue parsed = PY_TRY(parse_expr_value(text, nullptr));
    const Expr e = PY_TRY(value_to_expr(parsed));
    const double a = PY_TRY(py_to_float(PY_TRY(arg_at(args, 1, "a", "dulcave"))));
    // An exact fraction lets holds_on_ray compare a with the roots without rounding; an infinity
    // or NaN has none.
    const std::optional<Rational> exact_a = float_to_fraction(a);
    if (!exact_a) return value_error("not a finite number");

    const std::string x = "x";
    const char* not_continuous = "the integrand is not continuous on the whole interval [a, infinity)";
    std::vector<DomainCondition> conditions;
    switch (domain_conditions(e, x, conditions)) {
        case ContinuityVerdict::NotContinuous: return value_error(not_continuous);
        case ContinuityVerdict::Undecided: return unsupported("continuous_domain raises here");
        case ContinuityVerdict::ConditionsFound: break;
    }
    bool holds = true;
    // A failed condition does not end the loop, so a later undecidable one still gives Unsupported
    // instead of the error about continuity.
    for (const DomainCondition& c : conditions) {
        const RayAnswer r = PY_TRY(holds_on_ray(c, x, *exact_a));
        if (r == RayAnswer::NotPolynomial)
            return unsupported("continuous_domain on [a, oo) of a condition that is not polynomial");
        holds = holds && r == RayAnswer::True;
    }
    if (!holds) return value_error(not_continuous);

    // Convergence: x^1.01 f(x) must stay bounded as x grows.
    const Expr scaled = expr_mul2(e, expr_pow(Expr::symbol(x), Expr::number(Rational(101, 100))));
    // For 1/x^2 the scaled expression is x^-0.99, which tends to 0 and passes; for 1/x it is
    // x^0.01, which grows without bound and is refused below.
    const Modelled<LimitValue> limit = limit_at_infinity(scaled, x);
    if (limit.is_not_modelled()) return unsupported("limit at infinity: " + limit.not_modelled().display());
    if (limit.is_error()) return limit.error();
    const LimitValue& l = limit.value();
    if (l.kind != LimitValue::Kind::Finite || !expr_is_constant(l.value) || undefined_marker_name(l.value))
        return value_error("convergence cannot be established (the integrand does not decay faster than 1/x^1.01)");

    const PyValue f = PY_TRY(compile_expr_float(e, std::span<const std::string>(&x, 1), true));
    const PyValue integral = PY_TRY(numeric_quad(f, a, INFINITY, PyValue::none()));
    std::vector<std::pair<PyValue, PyValue>> entry;
    entry.emplace_back(py_str_from("integral"), integral);
    return py_dict_from_vec(std::move(entry));
}

}  // namespace ze
