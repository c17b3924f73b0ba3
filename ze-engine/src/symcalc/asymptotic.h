// Asymptotic series in eps = 1/x for limits as x grows without bound.
//
// A series maps exact exponents (powers of eps) to Expr coefficients, in
// ascending order, so the first entry dominates: {-1: 1} is x itself,
// {0: 3, 1: 1/2} is 3 + 1/(2x). A present kept order k adds an unknown
// remainder of order eps^k. Three growth classes are not series at all and
// travel as outcomes of their own: exp(-x) (exponentially small), exp(x)
// (exponentially large, with a sign) and sin(x) (bounded, oscillating).
//
// Every operation returns its result or fails. The engine's own failure is
// NotModelled with one of a fixed list of reasons: it declines a construct
// rather than guess. The only other failure is a runtime error from the work
// budget ("work limit"), which the series products and compositions charge.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "exact/num.h"
#include "runtime/py.h"
#include "symbolic/expr.h"

namespace ze {

// ---------------------------------------------------------------------------
// The engine's failure

enum class NotModelledReason : uint8_t {
    CoefficientNotNumber,          // "a coefficient is not a number"
    CoefficientUndecidable,        // "a coefficient is not decidably zero or nonzero"
    SignUndecidable,               // "the sign of a coefficient is not decidable"
    SplitCancels,                  // "a leading term that cancels beyond the kept order"
    ComposeNotVanishing,           // "a composition with a term that does not vanish"
    LargeOppositeSigns,            // "exponentially large terms of opposite sign"
    LargeTimesSmall,               // "exponentially large times exponentially small"
    LargeTimesVanishing,           // "an exponentially large factor times a vanishing series"
    NegativePowerVanishing,        // "a negative power of a vanishing series"
    NegativePowerSmall,            // "a negative power of an exponentially small value"
    FractionalPowerLargeNegative,  // "a fractional power of a large negative value"
    FractionalPowerNegative,       // "a fractional power of a negative leading coefficient"
    PowerOscillating,              // "a power of an oscillating value"
    LogPowerOfT,                   // "a logarithm of a power of t"
    LogNonPositive,                // "a logarithm of a non-positive value"
    LogLarge,                      // "a logarithm of an exponentially large value"
    LogThisValue,                  // "a logarithm of this value"
    ExpNonPositiveOrder,           // "an exponent known only to a non-positive order"
    ExpLarge,                      // "an exponential of an exponentially large value"
    AbsVanishing,                  // "Abs of a vanishing value"
    ArgumentNonPositiveOrder,      // "an argument known only to a non-positive order"
    FunctionGrowing,               // "this function of a growing argument"
    FunctionLarge,                 // "this function of an exponentially large argument"
    FunctionOscillating,           // "a function of an oscillating value"
    NotAnalytic,                   // "a function evaluated where it is not analytic"
    UndefinedValue,                // "an undefined value"
    LimitCancels,                  // "the leading term cancels beyond the kept order"
};
inline constexpr int kNotModelledReasonCount = 27;

// The reason's fixed text.
std::string_view not_modelled_text(NotModelledReason reason);

struct NotModelled {
    NotModelledReason reason;
    std::string_view text() const { return not_modelled_text(reason); }
    // NotModelled("a logarithm of this value"): the form messages quote.
    std::string display() const;
    bool operator==(const NotModelled&) const = default;
};

// A failure of the engine: NotModelled, or a runtime error (the work
// budget's), passed up unchanged.
struct SeriesFailure {
    std::variant<NotModelled, PyError> f;
};

// A value of T or a SeriesFailure.
template <class T>
class Modelled {
public:
    Modelled(T v) : v_(std::in_place_index<0>, std::move(v)) {}
    Modelled(NotModelled m) : v_(std::in_place_index<1>, m) {}
    Modelled(NotModelledReason r) : v_(std::in_place_index<1>, NotModelled{r}) {}
    Modelled(PyError e) : v_(std::in_place_index<2>, std::move(e)) {}
    Modelled(SeriesFailure f) : v_(std::in_place_index<1>, NotModelled{}) {
        if (f.f.index() == 0) v_.template emplace<1>(std::get<0>(f.f));
        else v_.template emplace<2>(std::get<1>(std::move(f.f)));
    }

    bool ok() const { return v_.index() == 0; }
    bool is_not_modelled() const { return v_.index() == 1; }
    bool is_error() const { return v_.index() == 2; }
    const T& value() const& { return std::get<0>(v_); }
    T&& value() && { return std::get<0>(std::move(v_)); }
    const NotModelled& not_modelled() const { return std::get<1>(v_); }
    const PyError& error() const { return std::get<2>(v_); }
    SeriesFailure failure() && {
        if (v_.index() == 1) return {std::get<1>(v_)};
        return {std::get<2>(std::move(v_))};
    }

private:
    std::variant<T, NotModelled, PyError> v_;
};

// Evaluates a Modelled expression; a failure returns from the enclosing
// function (which returns some Modelled) unchanged, else yields the value.
#define SERIES_TRY(...)                                                          \
    ({                                                                           \
        auto series_try_result = (__VA_ARGS__);                                  \
        if (!series_try_result.ok()) return std::move(series_try_result).failure(); \
        std::move(series_try_result).value();                                    \
    })

// ---------------------------------------------------------------------------
// Series and outcomes

inline constexpr int kKeptSpan = 8;                 // exponent units kept beyond the leading ones
inline constexpr int kComposeTermLimit = 64;        // most powers in one composition
inline constexpr double kCoefficientTolerance = 1e-25;  // |float value| at or below: undecidable

// The most steps one coefficient's evaluation is charged (its tree's nodes,
// counted no further than this).
inline constexpr std::size_t kCoefficientNodeCharge = 4'000'000;

// Charges the work budget one step per node of c's tree (up to
// kCoefficientNodeCharge): a walk over a coefficient can be far longer than
// the shared nodes it is stored in (products of sums of products ...).
// The error when the budget is spent.
std::optional<PyError> charge_tree_walk(const Expr& c);

// Exponent -> coefficient, ascending by exponent.
using SeriesTerms = std::map<Rational, Expr>;

struct AsymptoticSeries {
    std::optional<Rational> kept_order;  // none: the series is exact
    SeriesTerms coefficients;

    // No coefficients and no remainder: the value is exactly 0.
    bool exactly_zero() const { return coefficients.empty() && !kept_order; }
    // No coefficients but an unknown remainder of order eps^kept_order.
    bool remainder_only() const { return coefficients.empty() && kept_order.has_value(); }
    // Has coefficients and its leading exponent is below 0.
    bool grows() const;
    // The first entry; the series must have coefficients.
    const Rational& leading_exponent() const { return coefficients.begin()->first; }
    const Expr& leading_coefficient() const { return coefficients.begin()->second; }
};

enum class OutcomeKind : uint8_t { Series, ExponentiallySmall, ExponentiallyLarge, Oscillating };

// An oscillating outcome also carries the envelope of its oscillation, so
// that x*sin(x) (envelope eps^-1) times 1/x**(1/2) is not taken to vanish:
// sin(x) has envelope 0 (bounded), x*sin(x) envelope -1, and exp(x)*sin(x)
// an exponentially large envelope.
struct SeriesOutcome {
    OutcomeKind kind = OutcomeKind::Series;
    int32_t sign = 1;             // ExponentiallyLarge: +1 or -1
    AsymptoticSeries series;      // Series
    Rational envelope;            // Oscillating: the value is O(eps^envelope), envelope <= 0
    bool envelope_large = false;  // Oscillating: the envelope is exponentially large

    static SeriesOutcome of(AsymptoticSeries s) { return {OutcomeKind::Series, 1, std::move(s), Rational(0), false}; }
    static SeriesOutcome small() { return {OutcomeKind::ExponentiallySmall, 1, {}, Rational(0), false}; }
    static SeriesOutcome large(int32_t sign) { return {OutcomeKind::ExponentiallyLarge, sign, {}, Rational(0), false}; }
    // Bounded oscillation (sin(x)), or one within a growing envelope.
    static SeriesOutcome oscillating(Rational envelope = Rational(0), bool envelope_large = false) {
        return {OutcomeKind::Oscillating, 1, {}, std::move(envelope), envelope_large};
    }
    bool is_series() const { return kind == OutcomeKind::Series; }
    // Oscillating within a bounded envelope.
    bool bounded_oscillation() const { return kind == OutcomeKind::Oscillating && !envelope_large && sgn(envelope) >= 0; }
};

// A coefficient rule a(n), n >= 0, for series_compose.
struct CoefficientRule {
    enum class Kind : uint8_t { Alternating, Exp, Log, Binomial, Taylor };
    Kind kind;
    Rational p;                 // Binomial: the exponent
    std::vector<Expr> taylor;   // Taylor: coefficients of degrees 0 ..

    Expr at(uint32_t n) const;
};
CoefficientRule alternating_coefficient();          // (-1)^n
CoefficientRule exp_coefficient();                  // 1/n!
CoefficientRule log_coefficient();                  // 0, then (-1)^(n+1)/n
CoefficientRule binomial_coefficient(Rational p);   // binomial(p, n)
CoefficientRule taylor_coefficient(std::vector<Expr> coefficients);  // entry n, 0 beyond the list

// ---------------------------------------------------------------------------
// Arithmetic

AsymptoticSeries series_from_terms(SeriesTerms terms);
AsymptoticSeries constant_series(Expr c);

Modelled<AsymptoticSeries> series_normalise(AsymptoticSeries s);
Modelled<AsymptoticSeries> series_add(const AsymptoticSeries& a, const AsymptoticSeries& b);
Modelled<AsymptoticSeries> series_mul(const AsymptoticSeries& a, const AsymptoticSeries& b);
AsymptoticSeries series_neg(const AsymptoticSeries& s);

// s = c0 * eps^k0 * (1 + u), with every exponent of u positive.
struct LeadingSplit {
    Rational k0;
    Expr c0;
    AsymptoticSeries u;
};
Modelled<LeadingSplit> split_leading(const AsymptoticSeries& s);

Modelled<AsymptoticSeries> series_recip(const AsymptoticSeries& s);
// The sum of a(n) u^n for a vanishing u.
Modelled<AsymptoticSeries> series_compose(const CoefficientRule& a, const AsymptoticSeries& u);

// -1, 0 or +1: exact for a Number, else the float value against the tolerance.
Modelled<int> coefficient_sign(const Expr& c);
// The float value of a coefficient with no symbol bound; none when it fails.
std::optional<double> coefficient_float(const Expr& c);

Modelled<SeriesOutcome> outcome_add(const SeriesOutcome& acc, const SeriesOutcome& term);
Modelled<SeriesOutcome> outcome_mul(const SeriesOutcome& a, const SeriesOutcome& b);

}  // namespace ze
