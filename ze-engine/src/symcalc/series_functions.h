// Expansions of powers, logarithm, exponential and the other function kinds
// of an Expr, given the expansion of the argument (eps = 1/x throughout).
//
// Each function first decides by the argument's class: an oscillating
// argument, an exponentially large one, a growing series, or a bounded
// series. A bounded argument c0 + u (u vanishing) is expanded by the Taylor
// series of the function at c0, composed with u:
//     sin(1 + 1/x) = sin(1) + cos(1)/x - sin(1)/(2x^2) + ...
//     atan(x)      = pi/2 - 1/x + 1/(3x^3) - ...
//     log(2 + 1/x) = log(2) + 1/(2x) - 1/(8x^2) + ...
#pragma once

#include <string_view>

#include "exact/num.h"
#include "symbolic/expr.h"
#include "symcalc/asymptotic.h"

namespace ze {

// Taylor coefficients of degrees 0 to 11 are used; higher degrees count as 0.
inline constexpr int kTaylorCoefficients = 12;

// base**p for an exact exponent p.
Modelled<SeriesOutcome> series_pow(const SeriesOutcome& base, const Rational& p);
Modelled<SeriesOutcome> series_log(const SeriesOutcome& a);
Modelled<SeriesOutcome> series_exp(const SeriesOutcome& a);
// f(a) for every function kind (exp and log go to series_exp, series_log).
Modelled<SeriesOutcome> series_func(FuncKind f, const SeriesOutcome& a);
// The expansion of f(c + u) for a vanishing u.
Modelled<AsymptoticSeries> series_at_point(FuncKind f, const Expr& c, const AsymptoticSeries& u);

// e with every Symbol of the given name replaced, rebuilt through the
// canonical builders (so x**2 + x with x = 3 is the Number 12).
Expr expr_replace_symbol(const Expr& e, std::string_view name, const Expr& replacement);

}  // namespace ze
