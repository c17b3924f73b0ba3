// Limits of an expression as its variable grows without bound.
//
// The expression is expanded into an asymptotic series in eps = 1/x (the
// variable itself is the exact series {-1: 1}), node by node, and the limit
// is read off the dominant term:
//     sin(x)/x            -> Finite 0
//     x*(sqrt(x**2+1)-x)  -> Finite 1/2
//     (1 + 1/x)**x        -> Finite E
//     2**x, -x            -> Infinite (the sign is not kept)
//     sin(x)              -> Oscillating
//     log(x)              -> NotModelled("a logarithm of a power of t")
#pragma once

#include <string_view>

#include "symbolic/expr.h"
#include "symcalc/asymptotic.h"

namespace ze {

struct LimitValue {
    enum class Kind : uint8_t { Finite, Infinite, Oscillating };
    Kind kind = Kind::Finite;
    Expr value;  // Finite: the limit

    static LimitValue finite(Expr v) { return {Kind::Finite, std::move(v)}; }
    static LimitValue infinite() { return {Kind::Infinite, Expr()}; }
    static LimitValue oscillating() { return {Kind::Oscillating, Expr()}; }
};

// The work one limit may take when the caller has set no tighter work limit.
// Worked limits take under a thousand steps; a quarter of a million bounds the worst
// expressions the readers accept (160 nodes) to a fraction of a second.
// Past it the limit fails with the runtime error below.
inline constexpr uint64_t kLimitWorkCap = 250'000;
// Value error when the expansion needs more than kLimitWorkCap steps.
inline constexpr std::string_view kLimitTooLarge = "the limit at infinity needs too large an expansion";

// The limit of e as the symbol `name` grows without bound. A failure is a
// NotModelled (the engine declines the construct), or a runtime error: the
// caller's "work limit", or the Value error kLimitTooLarge.
Modelled<LimitValue> limit_at_infinity(const Expr& e, std::string_view name);

// The expansion of e, with v the expansion of the variable.
Modelled<SeriesOutcome> series_expand(const Expr& e, std::string_view name, const AsymptoticSeries& v);

}  // namespace ze
