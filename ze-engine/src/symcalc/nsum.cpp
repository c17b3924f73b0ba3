/*
 * Sums an infinite series numerically from a term in n and a starting index. series_sum parses the
 * term and lets sum_groups split it into exact rational powers ratio**n times amplitudes. Several
 * groups, or a ratio of -1, go to grouped_sum, which picks a method for each ratio; otherwise
 * single_term_sum picks one from sampled values. The methods are direct summation, accelerated
 * alternating summation, and a tail integral with corrections. Symbolic limits refuse some
 * divergent series beforehand, and errors, including the work limit, pass straight up to the
 * caller.
 */
#include "symcalc/nsum.h"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "mp/float_eval.h"
#include "mp/quad.h"
#include "runtime/pyexpr.h"
#include "runtime/pyfunc.h"
#include "sym/compiled.h"
#include "sym/geometric.h"
#include "sym/taylor.h"
#include "symbolic/exprbuild.h"
#include "symcalc/limits.h"
#include "symparse/mathtext.h"

namespace ze {

namespace {

constexpr std::string_view kIndex = "n";
constexpr double kMaxStart = 100000.0;
constexpr std::size_t kMaxGroupedTerms = 64;
constexpr uint64_t kMaxRatioBits = 16384;
constexpr uint64_t kMaxCoefficientBits = 4'000'000;
// Terms shrinking by 0.95 each step fall below 1e-18 of the first after about 800 terms, well
// within kMaxDirectTerms.
constexpr double kDirectRatio = 0.95;
constexpr int kMaxDirectTerms = 20000;
constexpr int kMinStopTerm = 71;
constexpr double kRelativeStop = 1e-18;
// Keeps the stopping threshold above zero. With a running sum of exactly 0 the purely relative
// test could not be met by any term.
constexpr double kAbsoluteFloor = 1e-30;
constexpr int kAlternatingTerms = 30;
constexpr int kHeadTerms = 30;

PyError diverges() { return value_error("the series diverges"); }
PyError not_defined() { return value_error("the expression is not defined there"); }

// Neumaier's compensated sum: the rounding error of every addition is kept
// in a second accumulator.
struct CompensatedSum {
    double sum = 0.0;
    double correction = 0.0;

    void add(double t) {
        const double next = sum + t;
        // The rounding error is recovered from the larger operand, so the two cases must stay
        // apart. Adding 1, 1e100 and -1e100 leaves sum at 0 but correction at 1, so value() gives
        // 1 where a plain sum gives 0.
        if (std::fabs(t) > std::fabs(sum) || std::isnan(t) || std::isnan(sum)) correction += (t - next) + sum;
        else correction += (sum - next) + t;
        sum = next;
    }
    double value() const { return sum + correction; }
};

}  // namespace

// Writes e as a sum of ratio**n * amplitude with distinct exact ratios. An empty optional means
// the term could not be grouped within the limits and is no error; the caller then works on the
// whole term. For n*(1/2)**n + 3 the groups are ratio 1/2 with amplitude n, and ratio 1 with
// amplitude 3.
PyResultOf<std::optional<std::vector<SumGroup>>> sum_groups(const Expr& e) {
    using Groups = std::optional<std::vector<SumGroup>>;
    std::vector<Expr> terms;
    if (e.is(ExprKind::Add)) {
        if (e.args().size() > kMaxGroupedTerms) return Groups{};
        terms.assign(e.args().begin(), e.args().end());
    } else {
        terms.push_back(e);
    }
    std::vector<SumGroup> groups;
    for (const Expr& term : terms) {
        std::vector<Expr> factors;
        if (term.is(ExprKind::Mul)) factors.assign(term.args().begin(), term.args().end());
        else factors.push_back(term);
        Rational coefficient(1), ratio(1);
        std::vector<Expr> others;
        for (const Expr& factor : factors) {
            // Exact products of big rationals: each counts against the budget.
            PY_TRY(work_tick());
            const GeometricOutcome g = geometric_factor(factor, kIndex, 0);
            if (g.kind == GeometricKind::Failed) return Groups{};
            if (g.kind == GeometricKind::NotGeometric) {
                others.push_back(factor);
                continue;
            }
            coefficient *= g.coefficient;
            ratio *= g.ratio;
            if (rational_size_bits(ratio) > kMaxRatioBits || rational_size_bits(coefficient) > kMaxCoefficientBits)
                return Groups{};
        }
        const Expr amplitude = expr_mul2(Expr::number(coefficient), expr_product(others));
        bool joined = false;
        for (SumGroup& group : groups) {
            // Equal ratios must be merged before summing. In 1/n - 1/(n+1) both terms have ratio 1
            // and each diverges alone, while the joined amplitude converges.
            if (group.ratio == ratio) {
                group.amplitude = expr_sum({group.amplitude, amplitude});
                joined = true;
                break;
            }
        }
        if (!joined) groups.push_back({ratio, amplitude});
    }
    return Groups{std::move(groups)};
}

namespace {

// Whether a magnitude shows the series to diverge: its limit at infinity is
// infinite, oscillating or a nonzero value. A construct the limits cannot
// model, or an expansion too large for them, decides nothing; the work
// limit passes up.
PyResultOf<bool> magnitude_diverges(const Expr& magnitude) {
    Modelled<LimitValue> limit = limit_at_infinity(magnitude, kIndex);
    if (limit.is_not_modelled()) return false;
    if (limit.is_error()) {
        // Only this one Value error means undecided; every other error is returned.
        if (limit.error().kind == PyErrorKind::Value && limit.error().message == kLimitTooLarge) return false;
        return limit.error();
    }
    const LimitValue& v = limit.value();
    if (v.kind != LimitValue::Kind::Finite) return true;
    // A finite limit that is an expression rather than a Number, such as E, counts as nonzero.
    return !(v.value.is_number() && sgn(v.value.number_value()) == 0);
}

// The weighted sum over k >= 0 of r**(s+k) * A(s+k) for |r| < 1.
PyResultOf<double> weighted_sum(const Expr& amplitude, double r, double s) {
    double v = 0.0;
    for (int k = 0;; ++k) {
        PY_TRY(work_tick());
        // r may be negative, so s + k has to be a whole number or pow would give NaN; series_sum
        // truncates the start for that reason.
        const double term = std::pow(r, s + k) * PY_TRY(term_value(amplitude, s + k));
        v += term;
        // At least 72 terms are added before the size test counts, so zeros or tiny values at the
        // start cannot end the sum early.
        if (k >= kMinStopTerm && (k > kMaxDirectTerms || std::fabs(term) < kRelativeStop * std::max(std::fabs(v), kAbsoluteFloor)))
            return v;
    }
}

// The whole term summed by a strategy its sampled values choose.
PyResultOf<double> single_term_sum(const Expr& e, double s) {
    double t[4];
    for (int i = 0; i < 4; ++i) t[i] = PY_TRY(term_value(e, s + i));
    const double p = PY_TRY(term_value(e, s + 60));
    const double q = PY_TRY(term_value(e, s + 61));
    // The ratio of two neighbouring terms far out estimates how fast the series falls. p is tested
    // first to avoid dividing by zero. If the direct sum does not settle within its term limit,
    // control falls through to the strategies below.
    if (p != 0.0 && std::fabs(q / p) < kDirectRatio && t[0] != 0.0 && t[1] != 0.0 && t[2] != 0.0 && t[3] != 0.0) {
        CompensatedSum sum;
        for (int k = 0; k < kMaxDirectTerms; ++k) {
            PY_TRY(work_tick());
            const double term = PY_TRY(term_value(e, s + k));
            sum.add(term);
            if (k > 70 && std::fabs(term) < kRelativeStop * std::max(std::fabs(sum.value()), kAbsoluteFloor))
                return sum.value();
        }
    }
    if (t[0] * t[1] < 0.0 && t[1] * t[2] < 0.0 && t[2] * t[3] < 0.0) {
        // Signs that alternate say nothing of convergence: (-1)**n does too.
        if (PY_TRY(magnitude_diverges(e))) return diverges();
        const double v = PY_TRY(alternating_sum(e, s, AlternatingMode::Magnitudes));
        // The magnitudes are summed as if the first term were positive, so its real sign is put
        // back here: -1 + 1/2 - 1/3 + ... is summed as ln 2 and returned as -ln 2.
        return t[0] < 0.0 ? -v : v;
    }
    return tail_sum(e, s);
}

PyResultOf<double> grouped_sum(const std::vector<SumGroup>& groups, double s) {
    double total = 0.0;
    for (const SumGroup& group : groups) {
        const double r = rational_to_f64(group.ratio);
        double v;
        if (group.ratio == -1) {
            if (PY_TRY(magnitude_diverges(group.amplitude))) return diverges();
            v = PY_TRY(alternating_sum(group.amplitude, s, AlternatingMode::Signed));
            // alternating_sum gives its first term a plus sign, but (-1)**n is negative at an odd
            // start. fmod yields -1 for a negative odd s, so comparing with 0 covers that case as
            // well.
            if (std::fmod(s, 2.0) != 0.0) v = -v;
        } else if (group.ratio == 1) {
            v = PY_TRY(tail_sum(group.amplitude, s));
        } else if (std::fabs(r) < 1.0) {
            v = PY_TRY(weighted_sum(group.amplitude, r, s));
        } else {
            return diverges();
        }
        total += v;
    }
    if (!std::isfinite(total)) return value_error("the sum is not finite");
    return total;
}

}  // namespace

// Binds n alone; another name has no value here. Infinite and NaN results become errors, so
// callers can compute with the returned number without testing it again.
PyResultOf<double> term_value(const Expr& e, double x) {
    const FloatResolver at_x = [x](std::string_view name) -> std::optional<double> {
        if (name == kIndex) return x;
        return std::nullopt;
    };
    const EvalOf<double> v = expr_eval_number(e, at_x, /*exact_sums=*/false);
    if (!v.ok()) return not_defined();
    if (!std::isfinite(v.value())) return value_error("not finite");
    return v.value();
}

// Convergence acceleration by Cohen, Rodriguez Villegas and Zagier, using 30 terms. The weights
// c/d alternate in sign, start close to 1 and fade out, so the recurrence itself supplies the
// (-1)**k. In Signed mode e must therefore be the amplitude without that factor; in Magnitudes
// mode fabs removes it.
PyResultOf<double> alternating_sum(const Expr& e, double s, AlternatingMode mode) {
    // ((3 + sqrt 8)**30 + (3 + sqrt 8)**-30) / 2
    const double d = 4.629255216278139e22;
    double b = -1.0, c = -d, sum = 0.0;
    for (int k = 0; k < kAlternatingTerms; ++k) {
        double a = PY_TRY(term_value(e, s + k));
        if (mode == AlternatingMode::Magnitudes) a = std::fabs(a);
        c = b - c;
        sum += c * a;
        b = static_cast<double>((k - kAlternatingTerms) * (k + kAlternatingTerms)) * b / ((k + 1) * (k + 0.5));
    }
    return sum / d;
}

PyResultOf<double> tail_sum(const Expr& e, double s) {
    CompensatedSum head;
    for (int i = 0; i < kHeadTerms; ++i) head.add(PY_TRY(term_value(e, s + i)));
    // The head covers s to s + 29, so n0 is the first index left to the integral. Starting further
    // out makes the derivative corrections small for smoothly decaying terms.
    const double n0 = s + kHeadTerms;

    const std::string names[1] = {std::string(kIndex)};
    const PyValue f = PY_TRY(compile_expr_float(e, names, /*mp_mode=*/false));
    const QuadResult q = PY_TRY(mp_quad(f, n0, HUGE_VAL));
    const double integral = q.value.re;
    // Written as a negated <= so that a NaN error estimate is rejected too. The tolerance is 1e-12
    // of the integral, but not below 1e-15 in absolute terms.
    if (q.value.im != 0.0 || !std::isfinite(integral) || !(q.error <= std::max(std::fabs(integral), 0.001) * 1e-12))
        return value_error("the tail integral did not converge");

    // Euler-Maclaurin: sum_{n >= N} f(n) = integral + f(N)/2 - sum_k B2k/(2k)! f^(2k-1)(N).
    double correction = 0.5 * PY_TRY(term_value(e, n0));
    const std::array<double, 6> coefficients = euler_maclaurin_coefficients();
    for (uint32_t k = 1; k <= 5; ++k) {
        // k from 1 to 5 takes the derivatives of order 1, 3, 5, 7 and 9 at n0.
        const EvalOf<double> d = nth_derivative_at(e, kIndex, n0, 2 * k - 1);
        if (!d.ok()) return not_defined();
        correction = correction - coefficients[k - 1] * d.value();
    }
    return ((head.sum + head.correction) + integral) + correction;
}

PyResult series_sum(const PyValue& term, const PyValue& start) {
    const PyValue names = py_tuple_from_vec({py_str_from(kIndex)});
    const PyValue parsed = PY_TRY(parse_expr_value(term, &names));
    const Expr e = parsed.as_expr();

    const double first = PY_TRY(py_to_float(start));
    // The negated comparison also refuses a NaN start, which would pass a plain > test.
    if (!(std::fabs(first) <= kMaxStart)) return value_error("the starting index is out of range");
    const double s = std::trunc(first);

    const std::optional<std::vector<SumGroup>> groups = PY_TRY(sum_groups(e));
    bool has_alternating = false;
    if (groups)
        for (const SumGroup& g : *groups) has_alternating = has_alternating || g.ratio == -1;
    // One group, or none, gains nothing from splitting, so the whole term is sampled instead. A
    // lone ratio of -1 is the exception: its exact sign pattern is already known and goes to
    // grouped_sum.
    if (!groups || (groups->size() < 2 && !has_alternating)) {
        if (groups && groups->size() == 1) {
            // A lone ratio beyond 1 in size: the terms grow unless the
            // amplitude falls faster (2**n*exp(-n) converges), so the limit
            // of the magnitude decides.
            const SumGroup& g = groups->front();
            const Rational size = abs(g.ratio);
            if (size > 1) {
                // Uses the absolute ratio, so (-3)**n is tested as 3**n and its alternating sign
                // does not enter the limit.
                const Expr magnitude = expr_mul2(g.amplitude, expr_pow(Expr::number(size), Expr::symbol(std::string(kIndex))));
                if (PY_TRY(magnitude_diverges(magnitude))) return diverges();
            }
        }
        return PyValue(PY_TRY(single_term_sum(e, s)));
    }
    return PyValue(PY_TRY(grouped_sum(*groups, s)));
}

}  // namespace ze
