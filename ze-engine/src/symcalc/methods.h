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

// Derivative counts above this fail with Unsupported "diff of order above
// 100000" unless the derivative reaches 0 or stops changing first.
inline constexpr uint64_t kMaxDiffOrder = 100000;
// A derivative that grows past this many distinct nodes fails with
// Unsupported "diff: the derivative grows too large".
inline constexpr uint64_t kMaxDiffNodes = 200000;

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
