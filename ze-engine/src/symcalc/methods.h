// The methods of Expr and Poly values and the sympy-style function calls.
//
// One table, built once, holds every method and function name; names are
// matched exactly and case-sensitively, and arguments a method does not
// read are ignored:
//     (x**2 + 1).subs(x, 2)          -> 5
//     e.diff(x, 2)                   -> the second derivative
//     Poly(x**2 + 1, x).eval(Fraction(1, 2)) -> Expr 5/4
//     Poly(x**2 + 1, x).eval(2.0)    -> 5.0
//     p.sqf_list()                   -> (c, [(factor, multiplicity), ...])
//     sympy_call("sqrt", [8])        -> 2*sqrt(2)
// The runtime's method call reaches them through expr_poly_method
// (runtime/pymethods.h), defined in methods.cpp.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "runtime/py.h"
#include "symbolic/expr.h"
#include "symbolic/poly.h"

namespace ze {

// A derivative count above this is refused with Unsupported "diff of order
// above 10000" unless the derivatives reach 0, a fixed point or a short
// cycle first (diff(sin(x), x, 10**18) is sin(x)). Each order is taken by
// sym_diff_bounded, whose node cap refuses derivatives that grow too large
// (tan(tan(tan(x))) of order 40).
inline constexpr uint64_t kMaxDiffOrder = 10000;

// e.name(args...) for an Expr receiver.
PyResult expr_method(const Expr& self, std::string_view name, std::span<const PyValue> args);

// p.name(args...) for a Poly receiver.
PyResult poly_method(const Poly& self, std::string_view name, std::span<const PyValue> args);

// The sympy-style function `name` called with the arguments: diff, N, S,
// Poly, sign, prod, sqrt and the function nodes Abs, sin, ..., log.
PyResult sympy_call(std::string_view name, std::span<const PyValue> args);

// The display text of e with "**" written "^": x**2 + 1 -> "x^2 + 1".
std::string show_expr(const Expr& e);

}  // namespace ze
