// Expansion of an expression tree into an asymptotic series, and its limit.
#include "symcalc/limits.h"

#include <limits>
#include <string>
#include <vector>

#include "symbolic/exprbuild.h"
#include "symcalc/series_functions.h"

namespace ze {

namespace {

bool mentions(const Expr& e, std::string_view name) {
    for (const std::string& s : expr_symbols(e))
        if (s == name) return true;
    return false;
}

// Installs a work cap of kLimitWorkCap steps past the current count when the
// caller's own limit is looser (or absent), and restores the caller's limit
// on every exit.
class LimitWorkCap {
public:
    LimitWorkCap() : budget_(work_budget()), saved_limit_(budget_.limit), saved_exhausted_(budget_.exhausted) {
        const uint64_t room = std::numeric_limits<uint64_t>::max() - budget_.steps;
        // The room is measured first so that steps + kLimitWorkCap cannot wrap around. When the
        // caller's limit is as tight or tighter, cap_ stays 0 and that limit remains in force.
        if (room > kLimitWorkCap && budget_.steps + kLimitWorkCap < saved_limit_) {
            cap_ = budget_.steps + kLimitWorkCap;
            budget_.limit = cap_;
        }
    }
    // The step count is not rolled back, so work done under the cap still counts against the
    // caller's limit.
    ~LimitWorkCap() { budget_.limit = saved_limit_; }
    LimitWorkCap(const LimitWorkCap&) = delete;
    LimitWorkCap& operator=(const LimitWorkCap&) = delete;

    // Whether a "work limit" error came from this cap rather than the
    // caller's limit; if so the exhausted flag the cap set is taken back.
    bool fired() {
        if (cap_ == 0 || budget_.steps <= cap_) return false;
        // Put back to the saved value rather than to false, so that a flag set before the cap was
        // installed survives.
        budget_.exhausted = saved_exhausted_;
        return true;
    }

private:
    WorkBudget& budget_;
    uint64_t saved_limit_;
    bool saved_exhausted_;
    uint64_t cap_ = 0;
};

}  // namespace

// Expands bottom up, with v as the series that stands for the symbol `name`; a failure in any part
// ends the whole expansion.
Modelled<SeriesOutcome> series_expand(const Expr& e, std::string_view name, const AsymptoticSeries& v) {
    // A subtree without the symbol becomes the coefficient of exponent 0, kept unexpanded. Numbers
    // and other constants are therefore handled here and do not reach the switch.
    if (!mentions(e, name)) return SeriesOutcome::of(series_from_terms(SeriesTerms{{Rational(0), e}}));
    switch (e.kind()) {
        case ExprKind::Symbol: return SeriesOutcome::of(v);
        case ExprKind::Add: {
            SeriesOutcome acc = SeriesOutcome::of(AsymptoticSeries{});
            for (const Expr& t : e.args()) {
                const SeriesOutcome term = SERIES_TRY(series_expand(t, name, v));
                acc = SERIES_TRY(outcome_add(acc, term));
            }
            return acc;
        }
        case ExprKind::Mul: {
            SeriesOutcome acc = SeriesOutcome::of(constant_series(Expr::integer(1)));
            for (const Expr& f : e.args()) {
                const SeriesOutcome factor = SERIES_TRY(series_expand(f, name, v));
                acc = SERIES_TRY(outcome_mul(acc, factor));
            }
            return acc;
        }
        case ExprKind::Pow: {
            const SeriesOutcome b = SERIES_TRY(series_expand(e.base(), name, v));
            if (e.exponent().is_number()) return series_pow(b, e.exponent().number_value());
            // b**p = exp(p log b); the logarithm is tried first.
            const SeriesOutcome l = SERIES_TRY(series_log(b));
            const SeriesOutcome p = SERIES_TRY(series_expand(e.exponent(), name, v));
            // For (1 + 1/x)**x with t = 1/x: log b = t - t**2/2 + ..., p = t**-1, so m = 1 - t/2 +
            // ... and the exponential tends to e.
            const SeriesOutcome m = SERIES_TRY(outcome_mul(p, l));
            return series_exp(m);
        }
        case ExprKind::Func: {
            const SeriesOutcome a = SERIES_TRY(series_expand(e.arg(), name, v));
            return series_func(e.func(), a);
        }
        default: return NotModelledReason::UndefinedValue;
    }
}

Modelled<LimitValue> limit_at_infinity(const Expr& e, std::string_view name) {
    // The symbol itself, written as t**-1 with t = 1/x. Exponents below are powers of t, so a
    // negative one grows at infinity.
    const AsymptoticSeries v = series_from_terms(SeriesTerms{{Rational(-1), Expr::integer(1)}});
    LimitWorkCap cap;
    Modelled<SeriesOutcome> expanded = series_expand(e, name, v);
    // Must be asked before SERIES_TRY passes the error on. Only the cap's own stop becomes
    // kLimitTooLarge; other errors, the caller's work limit among them, go through unchanged.
    if (expanded.is_error() && cap.fired()) return value_error(std::string(kLimitTooLarge));
    const SeriesOutcome o = SERIES_TRY(std::move(expanded));
    switch (o.kind) {
        case OutcomeKind::ExponentiallySmall: return LimitValue::finite(Expr::integer(0));
        case OutcomeKind::ExponentiallyLarge: return LimitValue::infinite();
        case OutcomeKind::Oscillating: return LimitValue::oscillating();
        case OutcomeKind::Series: break;
    }
    const AsymptoticSeries& s = o.series;
    if (s.coefficients.empty()) {
        // With no term left, the value is exactly 0 or a remainder from kept_order on. A positive
        // order makes that remainder tend to 0; at order 0 or below it could hide a constant or a
        // growing term, so no limit is given.
        if (!s.kept_order || sgn(*s.kept_order) > 0) return LimitValue::finite(Expr::integer(0));
        return NotModelledReason::LimitCancels;
    }
    // The leading term decides: 3*x**2 has exponent -2 and is infinite, (2*x + 1)/x = 2 + t has
    // exponent 0 and gives 2, and 1/x has exponent 1 and gives 0.
    const int k0 = sgn(s.leading_exponent());
    if (k0 < 0) return LimitValue::infinite();
    if (k0 == 0) return LimitValue::finite(s.leading_coefficient());
    return LimitValue::finite(Expr::integer(0));
}

}  // namespace ze
