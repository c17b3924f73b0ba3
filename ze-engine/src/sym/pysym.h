// Symbolic values in the runtime: the bridge between runtime values and the
// symbolic layer's Expr and Poly.
//
// Conversions, the reading of an expression as a polynomial in one
// generator, and the rule the operators + - * / ** follow when an operand is
// an Expr or a Poly:
//     Poly(x**2 + 1, x) + 1          -> Poly x**2 + 2
//     Poly(x**2 + 1, x) * 0.5        -> Poly with halved coefficients (exact)
//     Poly(x**2 + 1, x) + y          -> Expr x**2 + y + 1
//     Poly(x, x) + Poly(y, y)        -> Expr x + y   (generators differ)
//     Poly ** 512 -> Poly,  Poly ** 513 -> Expr,  Poly / 2 -> Expr
//     x / 0, 0 / 0 (an Expr operand) -> zoo
// The runtime reaches the rule through symbolic_operands/symbolic_negate
// (runtime/pysymhook.h), defined in pysym.cpp.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/py.h"
#include "runtime/pyexpr.h"
#include "symbolic/expr.h"
#include "symbolic/poly.h"

namespace ze {

// Coefficients of an expression in one generator, entry k the coefficient of
// generator**k; no entry holds the generator. Never empty; entries may be 0.
using CoeffList = std::vector<Expr>;

// Why an expression is not read as a rational polynomial.
enum class PolyFailure : uint8_t {
    NotPolynomial,           // sin(x), 1/x, x**600 in x
    IrrationalCoefficients,  // y*x, sqrt(2)*x in x
};

// A Poly or the reason there is none.
struct PolyOrFailure {
    std::optional<Poly> poly;
    PolyFailure failure = PolyFailure::NotPolynomial;
    bool ok() const { return poly.has_value(); }
};

// Expression trees made through the operators and the symbolic methods stay
// at most this deep; deeper results fail with Other "maximum recursion depth
// exceeded", as the runtime's comparisons do. Every recursive walk of this
// layer may therefore recurse this far and no further.
inline constexpr int kMaxExprDepth = 2000;

// Powers of a Poly and products of Poly values whose predicted size passes
// this many bits (the runtime's integer limit) take the expression rule.
inline constexpr uint64_t kMaxPolyBits = kMaxIntBits;

// Highest whole exponent that expr_coeff_list multiplies out and that a Poly
// is raised to by the polynomial route.
inline constexpr uint32_t kMaxPolyPower = 512;

// ---------------------------------------------------------------------------
// Conversions

// A Poly's expression form (its rational coefficients, or, for a Poly with
// expression coefficients, those); numbers exactly (a float through its
// exact ratio); an Expr as it is. Other kinds, a NaN or infinite float, fail
// with Type "cannot use {} as an expression" naming the type.
PyResultOf<Expr> value_to_expr(const PyValue& v);

// A Poly value's record unchanged (its own generator); a number or Expr
// read by expr_to_poly in the generator; none otherwise or on failure.
std::optional<Poly> value_to_poly(const PyValue& v, std::string_view generator);

// The text of a str (any text), the name of a Symbol expression; anything
// else fails with Type "a variable is expected".
PyResultOf<std::string> value_as_variable(const PyValue& v);

// A copy of a Poly value's record; Type "a polynomial is expected" otherwise.
PyResultOf<Poly> value_as_poly(const PyValue& v);

// The expression form of a Poly: for expression coefficients the sum of
// c_k * g**k, else the sum over the rational coefficients (poly_to_expr).
Expr poly_value_expr(const Poly& p);

// ---------------------------------------------------------------------------
// Polynomial reading

// The coefficient list of e in the generator g; none when e is not a
// polynomial in g (a function of g, a negative, fractional, symbolic or
// larger than 512 power of an expression holding g):
//     (x + 1)**3 in x -> [1, 3, 3, 1];  y*x**2 -> [0, 0, y];  sin(y) -> [sin(y)]
std::optional<CoeffList> expr_coeff_list(const Expr& e, std::string_view g);

// The product of two coefficient lists (length len(a) + len(b) - 1).
CoeffList coeff_list_mul(const CoeffList& a, const CoeffList& b);

// e as a Poly in g with rational coefficients, or the failure kind.
PolyOrFailure expr_to_poly(const Expr& e, std::string_view g);

// ---------------------------------------------------------------------------
// Small builders and errors

// a + b and a - b through the canonical sum.
Expr expr_add2(const Expr& a, const Expr& b);
Expr expr_sub2(const Expr& a, const Expr& b);

PyError unsupported_error(std::string text);
// Type "eval() needs a point".
PyError eval_needs_point_error();
// Other "maximum recursion depth exceeded".
PyError depth_error();

// True when e is deeper than `limit` levels (a leaf is one level). Shared
// subtrees are visited once, so a tree that shares its branches costs as
// much as its distinct nodes.
bool expr_deeper_than(const Expr& e, int limit);

// The Expr value of e, or depth_error() when e is deeper than kMaxExprDepth.
PyResult expr_result(Expr e);

// ---------------------------------------------------------------------------
// The operator rule

// a op b for op "+", "-", "*", "/" or "**"; declined (none) when neither
// operand is an Expr or a Poly.
std::optional<PyResult> symbolic_binary_op(std::string_view op, const PyValue& a, const PyValue& b);

// -a for an Expr (expr_neg) or a Poly (poly_neg; a Poly with expression
// coefficients negates each of them); declined for other kinds.
std::optional<PyResult> symbolic_negation(const PyValue& a);

}  // namespace ze
