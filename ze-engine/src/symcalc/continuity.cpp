/*
 * Decides whether an expression is continuous and real on a closed interval by turning its domain
 * into conditions and testing them. continuous_on_interval orders the bounds, converts them to
 * rationals and has domain_conditions fill one vector: domain_walk adds what keeps the value real,
 * and only if that walk succeeds does collect_denominators supply what must not vanish. A
 * ConditionsFound verdict sends the vector to condition_holds_on, one condition at a time. An
 * Undecided verdict leaves the vector unused and calls the compiled expression at sample points
 * instead. For sqrt(x)/(x - 2) the vector holds x NonNegative, then x - 2 NonZero.
 */
#include "symcalc/continuity.h"

#include <cmath>
#include <optional>
#include <span>

#include "runtime/pyexpr.h"
#include "runtime/pyformat.h"
#include "runtime/pyfunc.h"
#include "runtime/pyops.h"
#include "sym/compiled.h"
#include "sym/pysym.h"
#include "sym/symfloat.h"
#include "symbolic/exprbuild.h"

namespace ze {

namespace {

using Verdict = ContinuityVerdict;

constexpr int kSamplePoints = 400;  // intervals; 401 calls

bool holds_symbol(const Expr& e, const std::string& v) {
    for (const std::string& name : expr_symbols(e))
        if (name == v) return true;
    return false;
}

// The value of a constant expression; none when it has none.
std::optional<double> constant_value(const Expr& e) {
    // The lookup binds no name, so no value of a variable can enter the result.
    const EvalOf<double> r = expr_eval_float(e, [](std::string_view) { return std::optional<double>(); });
    if (!r.ok()) return std::nullopt;
    return r.value();
}

// Gives Undecided or ConditionsFound, never NotContinuous; on Undecided `out` is left as it was.
Verdict push_condition(ConditionKind kind, const Expr& u, const std::string& v, std::vector<DomainCondition>& out) {
    if (!condition_is_tractable(u, v)) return Verdict::Undecided;
    out.push_back(DomainCondition{kind, u});
    return Verdict::ConditionsFound;
}

// For a base without v under an even root or an exponent that is not a number: (-2)**x is
// rejected, 2**x adds no condition. A base of 0 passes here; with a negative constant exponent it
// is caught later, among the denominators.
Verdict constant_base_check(const Expr& b) {
    const std::optional<double> value = constant_value(b);
    if (!value || !std::isfinite(*value)) return Verdict::Undecided;
    return *value >= 0 ? Verdict::ConditionsFound : Verdict::NotContinuous;
}

Verdict domain_walk(const Expr& e, const std::string& v, std::vector<DomainCondition>& out) {
    switch (e.kind()) {
        case ExprKind::Add:
        case ExprKind::Mul:
            for (const Expr& part : e.args()) {
                const Verdict r = domain_walk(part, v, out);
                // The first verdict other than ConditionsFound ends the walk, so an Undecided part
                // hides a NotContinuous one that comes after it. Conditions pushed before that
                // stay in `out`.
                if (r != Verdict::ConditionsFound) return r;
            }
            return Verdict::ConditionsFound;
        case ExprKind::Pow: {
            Verdict r = domain_walk(e.base(), v, out);
            if (r != Verdict::ConditionsFound) return r;
            r = domain_walk(e.exponent(), v, out);
            if (r != Verdict::ConditionsFound) return r;
            // An odd root (or a whole power) is real for every real base.
            if (e.exponent().is_number() && e.exponent().number_value().get_den() % 2 == 1)
                return Verdict::ConditionsFound;
            if (!holds_symbol(e.base(), v)) return constant_base_check(e.base());
            return push_condition(ConditionKind::NonNegative, e.base(), v, out);
        }
        case ExprKind::Func: {
            const Expr& u = e.arg();
            const FuncKind f = e.func();
            if (f != FuncKind::Asin && f != FuncKind::Acos && f != FuncKind::Log) return domain_walk(u, v, out);
            if (!holds_symbol(u, v)) {
                const std::optional<double> value = constant_value(u);
                if (!value || !std::isfinite(*value)) return Verdict::Undecided;
                // The ends differ: log(0) is rejected, while asin(1) and acos(-1) are accepted.
                if (f == FuncKind::Log ? *value <= 0 : std::abs(*value) > 1) return Verdict::NotContinuous;
                return domain_walk(u, v, out);
            }
            const Verdict r =
                push_condition(f == FuncKind::Log ? ConditionKind::Positive : ConditionKind::WithinUnit, u, v, out);
            if (r == Verdict::Undecided) return r;
            // The argument has a domain of its own: log(sqrt(x)) needs sqrt(x) > 0 from this level
            // and x >= 0 from the walk below.
            return domain_walk(u, v, out);
        }
        default:
            return Verdict::ConditionsFound;
    }
}

// An exponent that makes a power a denominator: a negative number, or a
// constant whose value is negative.
bool is_negative_exponent(const Expr& x) {
    if (x.is_number()) return sgn(x.number_value()) < 0;
    // A constant such as -pi is not a Number node, so its sign comes from evaluating it.
    const std::optional<double> value = constant_value(x);
    return value && *value < 0;
}

bool is_func(const Expr& e, FuncKind k) { return e.is(ExprKind::Func) && e.func() == k; }

// Appends each expression whose zero would be a pole, inner ones before the outer one. For 1/(1 +
// 1/x) the base is searched first, giving x, and then 1 + 1/x itself is added.
void collect_denominators(const Expr& e, std::vector<Expr>& out) {
    switch (e.kind()) {
        case ExprKind::Add:
        case ExprKind::Mul:
            for (const Expr& part : e.args()) collect_denominators(part, out);
            return;
        case ExprKind::Func: {
            const Expr& u = e.arg();
            collect_denominators(u, out);
            switch (e.func()) {
                case FuncKind::Tan:
                // tan and sec are quotients over cos, csc and cot over sin, so tan(x) adds cos(x).
                case FuncKind::Sec: out.push_back(expr_func(FuncKind::Cos, u)); break;
                case FuncKind::Csc:
                case FuncKind::Cot: out.push_back(expr_func(FuncKind::Sin, u)); break;
                case FuncKind::Log: out.push_back(u); break;
                default: break;
            }
            return;
        }
        case ExprKind::Pow: {
            const Expr& b = e.base();
            const Expr& x = e.exponent();
            if (!is_negative_exponent(x)) {
                collect_denominators(b, out);
                collect_denominators(x, out);
                return;
            }
            collect_denominators(x, out);
            // 1/sec w = cos w has no pole; 1/tan w = cos w / sin w has sin w.
            if (is_func(b, FuncKind::Sec) || is_func(b, FuncKind::Csc)) {
                // The recursion enters the argument and not b itself: passing sec w on would add
                // cos w as a denominator and reject 1/sec(x) on [0, 2], where cos(x) changes sign.
                collect_denominators(b.arg(), out);
            } else if (is_func(b, FuncKind::Tan)) {
                collect_denominators(b.arg(), out);
                out.push_back(expr_func(FuncKind::Sin, b.arg()));
            } else if (is_func(b, FuncKind::Cot)) {
                collect_denominators(b.arg(), out);
                out.push_back(expr_func(FuncKind::Cos, b.arg()));
            } else {
                collect_denominators(b, out);
                // The base alone is enough, because b**-n vanishes in its denominator exactly
                // where b does: x**-2 adds x, not x**2.
                out.push_back(b);
            }
            return;
        }
        default:
            return;
    }
}

// Whether u is built from v and constants by sums, products and whole powers, negative ones
// included. A function without v, such as sin(2), counts as a constant, but a power with a
// fractional exponent fails even without v.
bool is_rational_in(const Expr& u, const std::string& v) {
    switch (u.kind()) {
        case ExprKind::Number:
        case ExprKind::Pi:
        case ExprKind::E:
        case ExprKind::Symbol: return true;
        case ExprKind::Add:
        case ExprKind::Mul:
            for (const Expr& part : u.args())
                if (!is_rational_in(part, v)) return false;
            return true;
        case ExprKind::Pow:
            return u.exponent().is_number() && u.exponent().number_value().get_den() == 1 &&
                   is_rational_in(u.base(), v);
        default: return !holds_symbol(u, v);
    }
}

bool is_linear_in(const Expr& u, const std::string& v) {
    const std::optional<CoeffList> c = expr_coeff_list(u, v);
    // At most two coefficients means degree 1 or less. An entry that still holds v is not a
    // constant coefficient, so the loop below turns it down.
    if (!c || c->size() > 2) return false;
    for (const Expr& entry : *c)
        if (holds_symbol(entry, v)) return false;
    return true;
}

std::string interval_text(double lo, double hi) {
    return "the function is not continuous (or not real) on the whole interval [" + format_float(lo, "g") + ", " +
           format_float(hi, "g") + "]";
}

}  // namespace

// Accepts rational expressions at once and otherwise peels off one layer at a time, as long as a
// single part holds v. 3 + 2*log(x) reduces to 2*log(x), to log(x), then to x, which is rational.
// x + sin(x) has two parts with v and is refused, and so is sin(x**2), whose argument is not
// linear.
bool condition_is_tractable(const Expr& u, const std::string& v) {
    if (!holds_symbol(u, v) || is_rational_in(u, v)) return true;
    switch (u.kind()) {
        case ExprKind::Add:
        case ExprKind::Mul: {
            const Expr* only = nullptr;
            for (const Expr& part : u.args()) {
                if (!holds_symbol(part, v)) continue;
                if (only) return false;
                only = &part;
            }
            return only && condition_is_tractable(*only, v);
        }
        case ExprKind::Pow: return u.exponent().is_number() && condition_is_tractable(u.base(), v);
        case ExprKind::Func:
            switch (u.func()) {
                case FuncKind::Sin:
                case FuncKind::Cos: return is_linear_in(u.arg(), v);
                case FuncKind::Asin:
                case FuncKind::Acos:
                case FuncKind::Atan:
                case FuncKind::Sinh:
                case FuncKind::Cosh:
                case FuncKind::Tanh:
                case FuncKind::Exp:
                case FuncKind::Log: return condition_is_tractable(u.arg(), v);
                default: return false;
            }
        default: return false;
    }
}

// Appends to `conditions` without clearing it. The vector is complete only with ConditionsFound;
// with another verdict it may hold just part of the conditions.
ContinuityVerdict domain_conditions(const Expr& e, const std::string& v, std::vector<DomainCondition>& conditions) {
    const Verdict r = domain_walk(e, v, conditions);
    if (r != Verdict::ConditionsFound) return r;
    std::vector<Expr> denominators;
    collect_denominators(e, denominators);
    for (Expr& d : denominators) {
        if (!holds_symbol(d, v)) {
            const std::optional<double> value = constant_value(d);
            // A constant denominator cannot depend on the point, so it is settled here and never
            // becomes a condition.
            if (value && *value == 0.0) return Verdict::NotContinuous;
            continue;
        }
        // Every denominator becomes a condition, tractable or not: one that
        // the exact route cannot take (x + sin x) is sampled, which decides
        // 1/(x + sin x) on [1, 2] instead of refusing it.
        conditions.push_back(DomainCondition{ConditionKind::NonZero, std::move(d)});
    }
    return Verdict::ConditionsFound;
}

PyStatus continuous_on_interval(const Expr& e, const std::string& v, double a, double b) {
    const double lo = a <= b ? a : b;
    const double hi = a <= b ? b : a;
    // The rational bounds let condition_holds_on compare roots with the ends exactly. A NaN or
    // infinite bound has no fraction and is refused before any walk.
    const std::optional<Rational> lo_q = float_to_fraction(lo);
    const std::optional<Rational> hi_q = float_to_fraction(hi);
    if (!lo_q || !hi_q) return value_error("not a finite number");

    std::vector<DomainCondition> conditions;
    switch (domain_conditions(e, v, conditions)) {
        case Verdict::NotContinuous: return value_error(interval_text(lo, hi));
        case Verdict::ConditionsFound:
            for (const DomainCondition& c : conditions)
                if (!PY_TRY(condition_holds_on(c, v, *lo_q, *hi_q))) return value_error(interval_text(lo, hi));
            return py_ok();
        case Verdict::Undecided: break;
    }
    const std::string names[] = {v};
    const PyValue f = PY_TRY(compile_expr_float(e, names, /*mp_mode=*/false));
    for (int i = 0; i <= kSamplePoints; ++i) {
        PY_TRY(work_tick());
        // Steps from lo in 400 equal parts: on [0, 2] the points are 0, 0.005, 0.01 and so on up
        // to 2.
        const PyValue x(static_cast<double>(i) * (hi - lo) / kSamplePoints + lo);
        // The value is discarded: what counts is whether the call succeeds, and a failed call's
        // error goes to the caller unchanged.
        PY_TRY(call_value(f, std::span<const PyValue>(&x, 1)));
    }
    return py_ok();
}

}  // namespace ze
