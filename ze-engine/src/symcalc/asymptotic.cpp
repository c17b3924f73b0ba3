// Asymptotic series arithmetic: normalisation, sums, products, reciprocals,
// compositions with power series, and the sum and product of outcomes.
#include "symcalc/asymptotic.h"

#include <algorithm>
#include <array>

#include "sym/sym.h"
#include "sym/symfloat.h"
#include "symbolic/exprbuild.h"

namespace ze {

namespace {

// Indexed by the numeric value of NotModelledReason, so the entries must stay in the order of that
// enum. An entry added to one and not the other shifts or empties the texts after it: a short list
// still compiles, leaving empty texts at the end.
constexpr std::array<std::string_view, kNotModelledReasonCount> kReasonTexts = {
    "a coefficient is not a number",
    "a coefficient is not decidably zero or nonzero",
    "the sign of a coefficient is not decidable",
    "a leading term that cancels beyond the kept order",
    "a composition with a term that does not vanish",
    "exponentially large terms of opposite sign",
    "exponentially large times exponentially small",
    "an exponentially large factor times a vanishing series",
    "a negative power of a vanishing series",
    "a negative power of an exponentially small value",
    "a fractional power of a large negative value",
    "a fractional power of a negative leading coefficient",
    "a power of an oscillating value",
    "a logarithm of a power of t",
    "a logarithm of a non-positive value",
    "a logarithm of an exponentially large value",
    "a logarithm of this value",
    "an exponent known only to a non-positive order",
    "an exponential of an exponentially large value",
    "Abs of a vanishing value",
    "an argument known only to a non-positive order",
    "this function of a growing argument",
    "this function of an exponentially large argument",
    "a function of an oscillating value",
    "a function evaluated where it is not analytic",
    "an undefined value",
    "the leading term cancels beyond the kept order",
};

// `steps` steps of the thread's work budget; the error when it is spent.
std::optional<PyError> charge(uint64_t steps = 1) {
    // All steps but the last go straight to the counter and work_tick takes the last, so a large
    // charge costs one call. A count of 0 still makes that call, so charging for an empty series
    // also consults the budget.
    if (steps > 1) work_budget().steps += steps - 1;
    PyStatus s = work_tick();
    if (s.ok()) return std::nullopt;
    return std::move(s).error();
}


// Returns a reference to one of its arguments, a on a tie. A result that may refer to a temporary
// has to be copied within the same expression, as the callers do by assigning it.
const Rational& smaller(const Rational& a, const Rational& b) { return b < a ? b : a; }

// The operands a builder walks when it takes e as an argument: a sum or
// product is flattened into the result, anything else is one operand.
uint64_t width(const Expr& e) {
    return e.is(ExprKind::Add) || e.is(ExprKind::Mul) ? e.args().size() : 1;
}

}  // namespace

std::string_view not_modelled_text(NotModelledReason reason) { return kReasonTexts[static_cast<std::size_t>(reason)]; }

std::string NotModelled::display() const {
    std::string out = "NotModelled(\"";
    out += text();  // the fixed texts hold no quote or backslash to escape
    out += "\")";
    return out;
}

std::optional<PyError> charge_tree_walk(const Expr& c) { return charge(expr_node_count(c, kCoefficientNodeCharge)); }

// The empty test comes first because leading_exponent reads the first map entry. A negative power
// of eps is a positive power of x, so {-1: 1} grows and {0: 3} does not.
bool AsymptoticSeries::grows() const { return !coefficients.empty() && sgn(leading_exponent()) < 0; }

// ---------------------------------------------------------------------------
// Coefficient rules

Expr CoefficientRule::at(uint32_t n) const {
    switch (kind) {
        case Kind::Alternating: return Expr::integer(n % 2 == 0 ? 1 : -1);
        // Builds 1/n! from scratch on each call, exactly: n = 3 gives 1/1/2/3 = 1/6.
        case Kind::Exp: {
            Rational q(1);
            for (uint32_t i = 1; i <= n; ++i) q /= Rational(i);
            return Expr::number(q);
        }
        // Degree 0 is split off because the general formula would divide by zero. The values run
        // 0, 1, -1/2, 1/3, the expansion of log(1 + u).
        case Kind::Log:
            if (n == 0) return Expr::integer(0);
            return Expr::number(rational_from_i64(n % 2 == 1 ? 1 : -1, n));
        // Multiplies (p - i + 1)/i for i = 1 .. n. For p = 1/2 and n = 2 that is 1/2 * (-1/2)/2 =
        // -1/8. For a whole p >= 0 the factor at i = p + 1 is zero, so every later coefficient is
        // an exact 0, which series_compose skips.
        case Kind::Binomial: {
            Rational q(1);
            for (uint32_t i = 1; i <= n; ++i) q *= (p - Rational(i - 1)) / Rational(i);
            return Expr::number(q);
        }
        case Kind::Taylor: return n < taylor.size() ? taylor[n] : Expr::integer(0);
    }
    return Expr::integer(0);
}

CoefficientRule alternating_coefficient() { return {CoefficientRule::Kind::Alternating, Rational(0), {}}; }
CoefficientRule exp_coefficient() { return {CoefficientRule::Kind::Exp, Rational(0), {}}; }
CoefficientRule log_coefficient() { return {CoefficientRule::Kind::Log, Rational(0), {}}; }
CoefficientRule binomial_coefficient(Rational p) { return {CoefficientRule::Kind::Binomial, std::move(p), {}}; }
CoefficientRule taylor_coefficient(std::vector<Expr> coefficients) {
    return {CoefficientRule::Kind::Taylor, Rational(0), std::move(coefficients)};
}

// ---------------------------------------------------------------------------
// Coefficients

std::optional<double> coefficient_float(const Expr& c) {
    static const FloatSymbolLookup kNoSymbols = [](std::string_view) -> std::optional<double> { return std::nullopt; };
    const EvalOf<double> v = expr_eval_float(c, kNoSymbols);
    if (!v.ok()) return std::nullopt;
    return v.value();
}

// The result 0 comes only from an exact Number. A symbolic coefficient either evaluates clearly
// beyond the tolerance or fails, so a caller never mistakes an undecided sign for zero. The walk
// is charged before the evaluation so that a spent budget stops it from starting.
Modelled<int> coefficient_sign(const Expr& c) {
    if (c.is_number()) return sgn(c.number_value());
    if (std::optional<PyError> err = charge_tree_walk(c)) return std::move(*err);
    const std::optional<double> v = coefficient_float(c);
    if (!v) return NotModelledReason::SignUndecidable;
    if (*v > kCoefficientTolerance) return 1;
    if (*v < -kCoefficientTolerance) return -1;
    return NotModelledReason::SignUndecidable;  // too small to tell, or NaN
}

// ---------------------------------------------------------------------------
// Series arithmetic

AsymptoticSeries series_from_terms(SeriesTerms terms) {
    // Drops only exact Number zeros. A symbolic coefficient that might be zero stays in, to be
    // judged when the series goes through series_normalise. The result has no kept order, so it
    // counts as exact.
    std::erase_if(terms, [](const auto& entry) { return entry.second.is_number() && sgn(entry.second.number_value()) == 0; });
    return {std::nullopt, std::move(terms)};
}

// A zero constant leaves no entry at all, so the result is the exactly zero series and has no
// leading coefficient to read.
AsymptoticSeries constant_series(Expr c) {
    SeriesTerms t;
    t.emplace(Rational(0), std::move(c));
    return series_from_terms(std::move(t));
}

// Restores the rule the other operations rely on: every entry lies below the kept order and has a
// coefficient known to be nonzero, so the first entry really is the leading term. Sums, nonempty
// products and compositions with a nonempty series end here because adding coefficients can cancel
// them.
Modelled<AsymptoticSeries> series_normalise(AsymptoticSeries s) {
    // One step per entry for the copy; a symbolic coefficient also pays for its evaluation.
    if (std::optional<PyError> err = charge(s.coefficients.size())) return std::move(*err);
    AsymptoticSeries out;
    out.kept_order = s.kept_order;
    for (auto& [e, c] : s.coefficients) {
        // The comparison is strict because a term at the kept order cannot be told from the
        // remainder: with kept order 3, {0: 1, 3: 5} becomes {0: 1}.
        if (s.kept_order && !(e < *s.kept_order)) continue;  // nothing is known there
        if (c.is_number()) {
            // The entries arrive in ascending order, so the end of the output map is the right
            // hint for each insertion.
            if (sgn(c.number_value()) != 0) out.coefficients.emplace_hint(out.coefficients.end(), e, std::move(c));
            continue;
        }
        if (std::optional<PyError> err = charge_tree_walk(c)) return std::move(*err);
        const std::optional<double> v = coefficient_float(c);
        if (!v) return NotModelledReason::CoefficientUndecidable;
        // True only for NaN. It has to come before the tolerance test, which NaN would fail,
        // letting the coefficient through as if it were nonzero.
        if (*v != *v) return NotModelledReason::CoefficientNotNumber;
        // Neither choice is sound here: dropping the term could lose a tiny real one, and keeping
        // it could make a zero the leading term.
        if (std::abs(*v) <= kCoefficientTolerance) return NotModelledReason::CoefficientUndecidable;
        out.coefficients.emplace_hint(out.coefficients.end(), e, std::move(c));
    }
    return out;
}

// Merges b into a copy of a, summing coefficients where exponents meet. Cancelled terms go in the
// final normalisation, so the leading exponent can rise: {0: 3, 1: 1/2} plus {0: -3} is {1: 1/2}.
Modelled<AsymptoticSeries> series_add(const AsymptoticSeries& a, const AsymptoticSeries& b) {
    if (std::optional<PyError> err = charge(a.coefficients.size() + b.coefficients.size())) return std::move(*err);
    AsymptoticSeries sum;
    sum.coefficients = a.coefficients;
    for (const auto& [e, c] : b.coefficients) {
        auto it = sum.coefficients.find(e);
        if (it == sum.coefficients.end()) {
            sum.coefficients.emplace(e, c);
            continue;
        }
        // Charged before building, by the number of operands the sum will walk, since repeated
        // merging makes the stored coefficient ever wider.
        if (std::optional<PyError> err = charge(width(it->second) + width(c))) return std::move(*err);
        it->second = expr_sum({it->second, c});
    }
    // The less precise operand sets the order of the sum. The last branch also covers two exact
    // operands, where the result stays exact.
    if (a.kept_order && b.kept_order) sum.kept_order = smaller(*a.kept_order, *b.kept_order);
    else if (a.kept_order) sum.kept_order = a.kept_order;
    else sum.kept_order = b.kept_order;
    return series_normalise(std::move(sum));
}

Modelled<AsymptoticSeries> series_mul(const AsymptoticSeries& a, const AsymptoticSeries& b) {
    const bool a_empty = a.coefficients.empty(), b_empty = b.coefficients.empty();
    if (a_empty || b_empty) {
        // No normalisation: the product has no coefficients, only an order.
        AsymptoticSeries z;
        // Orders add under multiplication, and a nonempty factor contributes its leading exponent:
        // O(eps^2) times a series starting at eps^-1 is O(eps^1).
        if (a_empty && b_empty) {
            if (a.kept_order && b.kept_order) z.kept_order = *a.kept_order + *b.kept_order;
        } else if (a_empty) {
            if (a.kept_order) z.kept_order = *a.kept_order + b.leading_exponent();
        } else if (b.kept_order) {
            z.kept_order = *b.kept_order + a.leading_exponent();
        }
        // Zero times anything is reported as known only to order 0.
        if (!z.kept_order) z.kept_order = Rational(0);
        return z;
    }
    const Rational& ka = a.leading_exponent();
    const Rational& kb = b.leading_exponent();
    // The product keeps kKeptSpan units past its leading exponent, even for exact factors, and
    // less if a factor's remainder, multiplied by the other's leading term, comes in earlier. With
    // a starting at -1 and known to order 2, and b exact and starting at 1, the limit is 8, then
    // lowered to 2 + 1 = 3.
    Rational kept = ka + kb + Rational(kKeptSpan);
    if (a.kept_order) kept = smaller(kept, *a.kept_order + kb);
    if (b.kept_order) kept = smaller(kept, *b.kept_order + ka);

    AsymptoticSeries prod;
    prod.kept_order = kept;
    for (const auto& [ea, ca] : a.coefficients) {
        if (!(ea + kb < kept)) break;  // every later product lies at or past the kept order
        for (const auto& [eb, cb] : b.coefficients) {
            Rational e = ea + eb;
            // Exponents of b ascend, so the rest of this row lies at or past the kept order too.
            if (!(e < kept)) break;
            if (std::optional<PyError> err = charge(width(ca) + width(cb))) return std::move(*err);
            Expr term = expr_product({ca, cb});
            auto it = prod.coefficients.find(e);
            if (it == prod.coefficients.end()) {
                prod.coefficients.emplace(std::move(e), std::move(term));
                continue;
            }
            if (std::optional<PyError> err = charge(width(it->second) + width(term))) return std::move(*err);
            it->second = expr_sum({it->second, term});
        }
    }
    return series_normalise(std::move(prod));
}

// Negation neither merges terms nor turns a nonzero coefficient into zero, so no normalisation is
// needed and nothing can fail.
AsymptoticSeries series_neg(const AsymptoticSeries& s) {
    AsymptoticSeries out;
    out.kept_order = s.kept_order;
    for (const auto& [e, c] : s.coefficients) out.coefficients.emplace_hint(out.coefficients.end(), e, expr_neg(c));
    return out;
}

// Divides out the leading term: 2 eps^-1 + 3 + O(eps) gives k0 = -1, c0 = 2 and u = (3/2) eps +
// O(eps^2). A series without coefficients has no leading term to divide by and fails, whether it
// is exactly zero or only a remainder. The coefficient c0 must be nonzero, which series_normalise
// ensures.
Modelled<LeadingSplit> split_leading(const AsymptoticSeries& s) {
    if (s.coefficients.empty()) return NotModelledReason::SplitCancels;
    LeadingSplit out{s.leading_exponent(), s.leading_coefficient(), {}};
    const Expr inv = expr_pow(out.c0, Expr::integer(-1));
    for (auto it = std::next(s.coefficients.begin()); it != s.coefficients.end(); ++it)
        out.u.coefficients.emplace_hint(out.u.coefficients.end(), it->first - out.k0, expr_product({it->second, inv}));
    if (s.kept_order) out.u.kept_order = *s.kept_order - out.k0;
    return out;
}

// Uses 1/(c0 eps^k0 (1 + u)) = c0^-1 eps^-k0 (1 - u + u^2 - ...). For 2 eps^-1 + 3, u is (3/2)
// eps, so the result begins (1/2) eps - (3/4) eps^2.
Modelled<AsymptoticSeries> series_recip(const AsymptoticSeries& s) {
    LeadingSplit sp = SERIES_TRY(split_leading(s));
    const AsymptoticSeries w = SERIES_TRY(series_compose(alternating_coefficient(), sp.u));
    SeriesTerms lead;
    lead.emplace(-sp.k0, expr_pow(sp.c0, Expr::integer(-1)));
    return series_mul(w, series_from_terms(std::move(lead)));
}

Modelled<AsymptoticSeries> series_compose(const CoefficientRule& a, const AsymptoticSeries& u) {
    AsymptoticSeries acc = constant_series(a.at(0));
    // With no known term in u only a(0) remains, and the uncertainty of u becomes that of the
    // result. An exactly zero u leaves it exact.
    if (u.coefficients.empty()) {
        acc.kept_order = u.kept_order;
        return acc;
    }
    const Rational& k = u.leading_exponent();
    // Powers of u gain order only when its leading exponent is positive. Otherwise no finite
    // number of terms would settle the low orders, and the division below could be by zero.
    if (sgn(k) <= 0) return NotModelledReason::ComposeNotVanishing;
    // N = ceil(KEPT_SPAN / k), at most COMPOSE_TERM_LIMIT.
    const Rational ratio = Rational(kKeptSpan) / k;
    // Integer division rounds down for this positive ratio, so any remainder adds one: k = 3 gives
    // 8/3, then 2, then 3.
    BigInt ceil_n = ratio.get_num() / ratio.get_den();
    if (ceil_n * ratio.get_den() != ratio.get_num()) ceil_n += 1;
    const uint32_t n_terms =
        ceil_n > kComposeTermLimit ? uint32_t{kComposeTermLimit} : static_cast<uint32_t>(ceil_n.get_ui());

    AsymptoticSeries power = constant_series(Expr::integer(1));
    // Goes one power past n_terms, so the first power left out is n_terms + 2, the one the cap
    // below is built from.
    for (uint32_t n = 1; n <= n_terms + 1; ++n) {
        power = SERIES_TRY(series_mul(power, u));
        const Expr an = a.at(n);
        // The skip comes after power has advanced, since the next round builds on it. It is also
        // needed for the result: series_mul by an exact zero returns a remainder of order 0, and
        // adding that would wipe out every term of acc from order 0 up.
        if (an.is_number() && sgn(an.number_value()) == 0) continue;
        const AsymptoticSeries term = SERIES_TRY(series_mul(power, constant_series(an)));
        acc = SERIES_TRY(series_add(acc, term));
    }
    // The first omitted power starts at this exponent. It matters most when the term limit
    // applies: k = 1/10 asks for 80 terms, gets 64, and the result is known only to 66/10.
    const Rational cap = k * Rational(n_terms + 2);
    acc.kept_order = acc.kept_order ? smaller(*acc.kept_order, cap) : cap;
    // The cap can fall below terms already gathered, so they are filtered once more.
    return series_normalise(std::move(acc));
}

// ---------------------------------------------------------------------------
// Outcomes

namespace {

AsymptoticSeries exactly_zero_series() { return {}; }

// An exponentially large value of sign r times a series.
Modelled<SeriesOutcome> large_times(int32_t r, const AsymptoticSeries& s) {
    if (s.exactly_zero()) return SeriesOutcome::of(exactly_zero_series());
    if (s.remainder_only()) return NotModelledReason::LargeTimesVanishing;
    const int sign = SERIES_TRY(coefficient_sign(s.leading_coefficient()));
    return SeriesOutcome::large(r * sign);
}

// An oscillating value times a series. The envelope grows by the series'
// leading exponent; a product whose envelope vanishes is a remainder of that
// order: sin(x)/x is O(eps), x*sin(x) oscillates within eps^-1.
SeriesOutcome oscillating_times(const SeriesOutcome& osc, const AsymptoticSeries& s) {
    if (s.exactly_zero()) return SeriesOutcome::of(exactly_zero_series());
    if (s.remainder_only()) {
        // Known only to an order: the product may as well not vanish.
        const Rational g = osc.envelope + *s.kept_order;
        // The envelope is never narrowed on the strength of a remainder: it widens when g is
        // negative and otherwise stays as it was. Bounded sin(x) times O(eps^-1) gets envelope -1;
        // times O(eps^2) it stays at 0.
        return SeriesOutcome::oscillating(sgn(g) < 0 ? g : osc.envelope, osc.envelope_large);
    }
    const Rational g = osc.envelope + s.leading_exponent();
    if (sgn(g) > 0 && !osc.envelope_large) {
        AsymptoticSeries r;
        r.kept_order = g;
        return SeriesOutcome::of(std::move(r));
    }
    // Clamped at 0 to keep the rule that an envelope exponent is not positive. An envelope of -1
    // times eps^(1/2) gives -1/2; a large envelope stays large whatever power multiplies it.
    return SeriesOutcome::oscillating(sgn(g) < 0 ? g : Rational(0), osc.envelope_large);
}

// Whether a series outgrows an oscillation: it grows, and faster than the
// oscillation's envelope (x + sin(x) is x; x + x*sin(x) oscillates).
bool series_dominates(const AsymptoticSeries& s, const SeriesOutcome& osc) {
    // Strict, because at equal order the oscillation can cancel the series: leading exponent -2
    // beats envelope -1, but -1 does not.
    return s.grows() && !osc.envelope_large && s.leading_exponent() < osc.envelope;
}

}  // namespace

// Keeps the faster growing part of the sum and drops the other, except for two series, which
// really are added. The large cases are settled before the switch, so inside it term is never
// exponentially large.
Modelled<SeriesOutcome> outcome_add(const SeriesOutcome& acc, const SeriesOutcome& term) {
    using K = OutcomeKind;
    // exp(x) + exp(x)*sin(x): the oscillating part is as large, of both signs.
    if ((acc.kind == K::ExponentiallyLarge && term.kind == K::Oscillating && term.envelope_large) ||
        (term.kind == K::ExponentiallyLarge && acc.kind == K::Oscillating && acc.envelope_large))
        return NotModelledReason::LargeOppositeSigns;
    if (term.kind == K::ExponentiallyLarge) {
        // An outcome records the sign of an exponential but not its rate, so the winner of two
        // opposite ones cannot be told.
        if (acc.kind == K::ExponentiallyLarge && acc.sign != term.sign) return NotModelledReason::LargeOppositeSigns;
        return SeriesOutcome::large(term.sign);
    }
    switch (acc.kind) {
        case K::ExponentiallyLarge: return acc;
        case K::Series:
            switch (term.kind) {
                case K::Series: return SeriesOutcome::of(SERIES_TRY(series_add(acc.series, term.series)));
                // An exponentially small term vanishes beside any power of eps or any remainder,
                // but not beside an exact zero, where it is the whole value.
                case K::ExponentiallySmall: return acc.series.exactly_zero() ? SeriesOutcome::small() : acc;
                // A series that does not dominate is dropped entirely: 3 + sin(x) is reported as a
                // plain oscillation, without its constant.
                case K::Oscillating: return series_dominates(acc.series, term) ? acc : term;
                case K::ExponentiallyLarge: break;
            }
            break;
        case K::ExponentiallySmall:
            if (term.kind == K::Series) return term.series.exactly_zero() ? SeriesOutcome::small() : term;
            return term;  // Small or Osc
        case K::Oscillating:
            if (term.kind == K::Series) return series_dominates(term.series, acc) ? term : acc;
            // The smaller exponent is the wider envelope: -1 and 0 combine to -1.
            if (term.kind == K::Oscillating)
                return SeriesOutcome::oscillating(smaller(acc.envelope, term.envelope),
                                                  acc.envelope_large || term.envelope_large);
            return acc;  // plus Small
    }
    return acc;
}

Modelled<SeriesOutcome> outcome_mul(const SeriesOutcome& a_in, const SeriesOutcome& b_in) {
    using K = OutcomeKind;
    if (a_in.is_series() && b_in.is_series()) return SeriesOutcome::of(SERIES_TRY(series_mul(a_in.series, b_in.series)));
    // The product is symmetric: put the outcome that is not a series first.
    const bool swap = a_in.is_series();
    const SeriesOutcome& a = swap ? b_in : a_in;
    const SeriesOutcome& b = swap ? a_in : b_in;
    switch (a.kind) {
        case K::ExponentiallySmall:
            switch (b.kind) {
                case K::Series: return b.series.exactly_zero() ? SeriesOutcome::of(exactly_zero_series()) : SeriesOutcome::small();
                case K::ExponentiallyLarge: return NotModelledReason::LargeTimesSmall;
                case K::Oscillating:
                    // The rates of the two exponentials are not recorded, so the product could
                    // grow, vanish or stay bounded.
                    if (b.envelope_large) return NotModelledReason::LargeTimesSmall;
                    return SeriesOutcome::small();
                case K::ExponentiallySmall: return SeriesOutcome::small();
            }
            break;
        case K::ExponentiallyLarge:
            switch (b.kind) {
                case K::Series: return large_times(a.sign, b.series);
                case K::ExponentiallySmall: return NotModelledReason::LargeTimesSmall;
                case K::ExponentiallyLarge: return SeriesOutcome::large(a.sign * b.sign);
                // The power part of the envelope is carried along unchanged, and the flag marks
                // the exponential growth on top of it.
                case K::Oscillating: return SeriesOutcome::oscillating(b.envelope, true);
            }
            break;
        case K::Oscillating:
            switch (b.kind) {
                case K::Series: return oscillating_times(a, b.series);
                case K::ExponentiallySmall:
                    if (a.envelope_large) return NotModelledReason::LargeTimesSmall;
                    return SeriesOutcome::small();
                case K::ExponentiallyLarge: return SeriesOutcome::oscillating(a.envelope, true);
                case K::Oscillating:
                    // Envelope exponents add like powers: x*sin(x) times itself has envelope -2.
                    // One large envelope makes the product's envelope large.
                    return SeriesOutcome::oscillating(a.envelope + b.envelope, a.envelope_large || b.envelope_large);
            }
            break;
        case K::Series: break;
    }
    return SeriesOutcome::oscillating();
}

}  // namespace ze
