// The functions of pontrel with numerical algorithms of their own:
//
//     _gl(F, a, b)              the integral of F over [a, b] by composite 32-point
//                               Gauss-Legendre rules, panels doubled until two agree
//     dulcave(f, a)             {"integral": the integral of f over [a, infinity)} once
//                               the integrand is continuous there and decays faster
//                               than 1/x^1.01
//     _verify_ratio(i, o)       the residual of a ratio-test result: 0 when o's
//                               ratio_limit and verdict fit the term i["a"] at n = 10^12
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "exact/num.h"
#include "runtime/py.h"
#include "symbolic/expr.h"
#include "symcalc/continuity.h"

namespace ze {

// Whether a domain condition holds on the whole ray [a, infinity), decided
// exactly from the real roots; NotPolynomial when the condition's expression
// is not a polynomial with rational coefficients in the variable, or is one
// too large for the real-root isolation's caps.
enum class RayAnswer : uint8_t { True, False, NotPolynomial };
PyResultOf<RayAnswer> holds_on_ray(const DomainCondition& condition, const std::string& variable, const Rational& a);

PyResult gauss_legendre_integral(std::span<const PyValue> args);
PyResult dulcave(std::span<const PyValue> args);
PyResult verify_ratio(std::span<const PyValue> args);

}  // namespace ze
