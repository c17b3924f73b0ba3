// Series of powers, logarithm, exponential and the other function kinds.
#include "symcalc/series_functions.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "sym/sym.h"
#include "symbolic/exprbuild.h"
#include "symparse/normalise.h"

namespace ze {

namespace {

using K = OutcomeKind;

// Relies on q being in lowest terms: an unreduced 4/2 would keep the denominator 2 and count as
// fractional.
bool is_integer(const Rational& q) { return q.get_den() == 1; }

// The derivatives of f(_w) of orders 0 to 11 in _w. They depend on the kind
// alone, so each thread builds them once per kind.
const std::vector<Expr>& taylor_derivatives(FuncKind f) {
    // An empty list doubles as the "not built yet" mark, so a kind costs its eleven
    // differentiations once per thread.
    thread_local std::array<std::vector<Expr>, kFuncKindCount> cache;
    std::vector<Expr>& d = cache[static_cast<std::size_t>(f)];
    if (d.empty()) {
        Expr g = expr_func(f, Expr::symbol("_w"));
        d.push_back(g);
        for (int n = 1; n < kTaylorCoefficients; ++n) {
            // Each pass differentiates the previous result, so entry n holds the derivative of
            // order n; series_at_point indexes the list that way.
            g = sym_diff(g, "_w");
            d.push_back(g);
        }
    }
    // The reference stays good for the thread's lifetime: the array never resizes, and a filled
    // list is not changed again.
    return d;
}

// The series without its exponent-0 entry, and that entry (0 when absent).
std::pair<Expr, AsymptoticSeries> split_constant(const AsymptoticSeries& s) {
    // Works on a copy, so a kept order in s carries over to the remainder. That remainder vanishes
    // only if s has no negative exponents, which callers rule out by testing for growth first.
    AsymptoticSeries u = s;
    Expr c0 = Expr::integer(0);
    auto it = u.coefficients.find(Rational(0));
    if (it != u.coefficients.end()) {
        c0 = it->second;
        u.coefficients.erase(it);
    }
    return {c0, std::move(u)};
}

// The sign of a leading coefficient that must be positive: -1 gives the
// failure `negative`; an undecidable sign fails as coefficient_sign does.
Modelled<bool> require_positive(const Expr& c0, NotModelledReason negative) {
    const int s = SERIES_TRY(coefficient_sign(c0));
    // A sign of 0 is refused along with the negative ones.
    if (s <= 0) return negative;
    return true;
}

SeriesOutcome series_of(AsymptoticSeries s) { return SeriesOutcome::of(std::move(s)); }

}  // namespace

Expr expr_replace_symbol(const Expr& e, std::string_view name, const Expr& replacement) {
    switch (e.kind()) {
        // The replacement is inserted as it stands and not searched again, so it may itself
        // contain the symbol without causing endless recursion.
        case ExprKind::Symbol: return e.symbol_name() == name ? replacement : e;
        case ExprKind::Add:
        case ExprKind::Mul: {
            std::vector<Expr> args;
            args.reserve(e.args().size());
            for (const Expr& a : e.args()) args.push_back(expr_replace_symbol(a, name, replacement));
            return e.kind() == ExprKind::Add ? expr_sum(args) : expr_product(args);
        }
        case ExprKind::Pow:
            return expr_pow(expr_replace_symbol(e.base(), name, replacement),
                            expr_replace_symbol(e.exponent(), name, replacement));
        case ExprKind::Func: return expr_func(e.func(), expr_replace_symbol(e.arg(), name, replacement));
        default: return e;
    }
}

// Builds the coefficients f^(n)(c)/n! and composes them with u. For sin at c = 0 they start 0, 1,
// 0, -1/6, giving u - u^3/6 + ...
Modelled<AsymptoticSeries> series_at_point(FuncKind f, const Expr& c, const AsymptoticSeries& u) {
    const std::vector<Expr>& derivatives = taylor_derivatives(f);
    std::vector<Expr> coefficients;
    coefficients.reserve(kTaylorCoefficients);
    Rational factorial(1);
    for (int n = 0; n < kTaylorCoefficients; ++n) {
        if (n > 0) factorial *= Rational(n);
        const Expr d = expr_replace_symbol(derivatives[static_cast<std::size_t>(n)], "_w", c);
        // The substituted tree is charged to the work limit before expr_has_undefined walks it; a
        // charge that fails ends the expansion with that error.
        if (std::optional<PyError> err = charge_tree_walk(d)) return std::move(*err);
        // One undefined derivative rejects the whole expansion, even where f itself has a value:
        // asin is defined at 1, but its slope 1/sqrt(1 - w^2) divides by zero there.
        if (expr_has_undefined(d)) return NotModelledReason::NotAnalytic;
        coefficients.push_back(expr_product({d, Expr::number(1 / factorial)}));
    }
    return series_compose(taylor_coefficient(std::move(coefficients)), u);
}

// A nonempty series is factored as c0 eps^k0 (1 + u), and its power is c0^p eps^(k0 p) times the
// binomial series of (1 + u)^p. With p = 1/2, 4 eps^2 + 4 eps^3 has c0 = 4, k0 = 2 and u = eps,
// giving 2 eps (1 + eps/2 - ...).
Modelled<SeriesOutcome> series_pow(const SeriesOutcome& base, const Rational& p) {
    const int ps = sgn(p);
    switch (base.kind) {
        case K::Oscillating: return NotModelledReason::PowerOscillating;
        case K::ExponentiallySmall:
            if (ps > 0) return SeriesOutcome::small();
            return NotModelledReason::NegativePowerSmall;
        case K::ExponentiallyLarge:
            if (ps < 0) return SeriesOutcome::small();
            if (ps == 0) return series_of(constant_series(Expr::integer(1)));
            // The tests above leave p positive here, so get_ui reads its parity correctly: a large
            // negative base gives +1 squared and -1 cubed.
            if (is_integer(p)) return SeriesOutcome::large(p.get_num().get_ui() % 2 == 0 ? 1 : base.sign);
            if (base.sign > 0) return SeriesOutcome::large(1);
            return NotModelledReason::FractionalPowerLargeNegative;
        case K::Series: break;
    }
    const AsymptoticSeries& s = base.series;
    if (s.coefficients.empty()) {
        // With no known term there is no leading coefficient to divide by, so exponent 0 is
        // refused as well.
        if (ps <= 0) return NotModelledReason::NegativePowerVanishing;
        AsymptoticSeries z;
        // A bound scales with the power: kept order 3 with p = 1/2 becomes 3/2. Without a kept
        // order the result has none either.
        if (s.kept_order) z.kept_order = *s.kept_order * p;
        return series_of(std::move(z));
    }
    LeadingSplit sp = SERIES_TRY(split_leading(s));
    // Only a fractional exponent needs a positive leading coefficient; for an integer one the sign
    // is never asked, so an undecidable sign does no harm.
    if (!is_integer(p)) SERIES_TRY(require_positive(sp.c0, NotModelledReason::FractionalPowerNegative));
    const AsymptoticSeries w = SERIES_TRY(series_compose(binomial_coefficient(p), sp.u));
    SeriesTerms lead;
    lead.emplace(sp.k0 * p, expr_pow(sp.c0, Expr::number(p)));
    return series_of(SERIES_TRY(series_mul(w, series_from_terms(std::move(lead)))));
}

Modelled<SeriesOutcome> series_log(const SeriesOutcome& a) {
    if (a.kind == K::ExponentiallyLarge && a.sign > 0) return NotModelledReason::LogLarge;
    if (!a.is_series()) return NotModelledReason::LogThisValue;
    LeadingSplit sp = SERIES_TRY(split_leading(a.series));
    // A leading power other than 0 would add k0 log(eps), which no series in powers of eps can
    // hold: log(3/x) = log(3) - log(x).
    if (sgn(sp.k0) != 0) return NotModelledReason::LogPowerOfT;
    SERIES_TRY(require_positive(sp.c0, NotModelledReason::LogNonPositive));
    const AsymptoticSeries w = SERIES_TRY(series_compose(log_coefficient(), sp.u));
    // Uses log(c0 (1 + u)) = log(c0) + log(1 + u), which needs the positive c0 checked above.
    return series_of(SERIES_TRY(series_add(w, constant_series(expr_func(FuncKind::Log, sp.c0)))));
}

Modelled<SeriesOutcome> series_exp(const SeriesOutcome& a) {
    switch (a.kind) {
        case K::ExponentiallySmall: return series_of(constant_series(Expr::integer(1)));
        case K::ExponentiallyLarge:
            if (a.sign > 0) return NotModelledReason::ExpLarge;
            return SeriesOutcome::small();
        case K::Oscillating:
            // exp of a bounded oscillation stays bounded; of a growing one it
            // may be exponentially large.
            return a.bounded_oscillation() ? SeriesOutcome::oscillating() : SeriesOutcome::oscillating(Rational(0), true);
        case K::Series: break;
    }
    const AsymptoticSeries& s = a.series;
    if (s.grows()) {
        // Only the dominant term's sign matters: exp(3x + 5) is large.
        const int sign = SERIES_TRY(coefficient_sign(s.leading_coefficient()));
        return sign > 0 ? SeriesOutcome::large(1) : SeriesOutcome::small();
    }
    // Such an argument is known only up to a term that need not vanish, so the factor exp(c0)
    // cannot be determined.
    if (s.coefficients.empty() && s.kept_order && sgn(*s.kept_order) <= 0)
        return NotModelledReason::ExpNonPositiveOrder;
    // Splitting off c0 leaves a vanishing u, and exp(c0 + u) = exp(c0) exp(u) keeps the constant
    // factor exact.
    auto [c0, u] = split_constant(s);
    const AsymptoticSeries w = SERIES_TRY(series_compose(exp_coefficient(), u));
    return series_of(SERIES_TRY(series_mul(w, constant_series(expr_func(FuncKind::Exp, c0)))));
}

Modelled<SeriesOutcome> series_func(FuncKind f, const SeriesOutcome& a) {
    if (f == FuncKind::Exp) return series_exp(a);
    if (f == FuncKind::Log) return series_log(a);
    // The argument counts as exactly 0 with no remainder, so cos gives the constant 1.
    if (a.kind == K::ExponentiallySmall) return series_of(SERIES_TRY(series_at_point(f, Expr::integer(0), AsymptoticSeries{})));
    if (a.kind == K::Oscillating) {
        if (f == FuncKind::Abs) return a;
        return NotModelledReason::FunctionOscillating;
    }
    const bool large = a.kind == K::ExponentiallyLarge;
    // Testing large first matters: the series is consulted only for a Series outcome.
    if (large || a.series.grows()) {
        switch (f) {
            case FuncKind::Sin:
            case FuncKind::Cos: return SeriesOutcome::oscillating();
            case FuncKind::Tan:
            case FuncKind::Sec:
            case FuncKind::Csc:
            case FuncKind::Cot:
            case FuncKind::Asin:
            case FuncKind::Acos:
                return large ? NotModelledReason::FunctionLarge : NotModelledReason::FunctionGrowing;
            case FuncKind::Cosh: return SeriesOutcome::large(1);
            default: break;
        }
        // The sign is taken only after the kinds that do not need it, so sin, cos and cosh succeed
        // even when it is undecidable.
        const int s = large ? a.sign : SERIES_TRY(coefficient_sign(a.series.leading_coefficient()));
        switch (f) {
            case FuncKind::Atan: {
                // atan(y) = s*pi/2 - atan(1/y) for a large y of sign s.
                AsymptoticSeries half_pi = constant_series(expr_mul2(Expr::number(rational_from_i64(s, 2)), Expr::pi()));
                // For an exponentially large y, 1/y is smaller than any power of eps, so only the
                // constant remains.
                if (large) return series_of(std::move(half_pi));
                const AsymptoticSeries r = SERIES_TRY(series_recip(a.series));
                const AsymptoticSeries t = SERIES_TRY(series_at_point(FuncKind::Atan, Expr::integer(0), r));
                return series_of(SERIES_TRY(series_add(half_pi, series_neg(t))));
            }
            case FuncKind::Sinh: return SeriesOutcome::large(s);
            // tanh differs from its limit of 1 or -1 by an exponentially small amount, which is
            // dropped.
            case FuncKind::Tanh: return series_of(constant_series(Expr::integer(s)));
            case FuncKind::Abs:
                if (large) return SeriesOutcome::large(1);
                return series_of(s > 0 ? a.series : series_neg(a.series));
            default: break;
        }
        return NotModelledReason::FunctionGrowing;  // every kind is handled above
    }
    const AsymptoticSeries& s = a.series;
    if (s.coefficients.empty() && s.kept_order && sgn(*s.kept_order) <= 0)
        return NotModelledReason::ArgumentNonPositiveOrder;
    // abs goes by the sign of the leading term instead of a Taylor series, so it also works where
    // the argument tends to 0: |-1/x| becomes 1/x. With no terms there is no sign to read.
    if (f == FuncKind::Abs) {
        if (s.coefficients.empty()) return NotModelledReason::AbsVanishing;
        const int sign = SERIES_TRY(coefficient_sign(s.leading_coefficient()));
        return series_of(sign > 0 ? s : series_neg(s));
    }
    // The growth and order tests above ensure that u vanishes, as series_at_point requires; a
    // missing constant makes 0 the expansion point.
    auto [c0, u] = split_constant(s);
    return series_of(SERIES_TRY(series_at_point(f, c0, u)));
}

}  // namespace ze
