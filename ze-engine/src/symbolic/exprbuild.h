// The canonical builders: the only way a sum, product, power or function node
// comes into being. None of them fails: undefined results are NaN and
// infinite ones ComplexInfinity.
//
// Canonical form, which expr_canonical_fault checks:
//   Add  two or more terms in canonical order; at most one Number, nonzero
//        and first; like terms merged (x + x is 2*x); no NaN or zoo term.
//   Mul  two or more factors in canonical order; at most one Number, neither
//        0 nor 1, first; one factor per base (x*x is x**2); no zoo factor; a
//        lone sum times a number is distributed (2*(x + y) is 2*x + 2*y).
//        The one exception to the order is the exact root of a fraction,
//        (3/2)**(1/2) = 3**(1/2)*2**(-1/2): the numerator's root first.
//   Pow  exponent never 0 or 1, base never 1 or E (E**x is exp(x)); exact
//        rational powers are evaluated (12**(1/2) is 2*3**(1/2)).
//   Func exact values and symmetries applied (sin(pi/6) is 1/2, cos(-x) is
//        cos(x)).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "symbolic/expr.h"
#include "exact/num.h"

namespace ze {

// ---------------------------------------------------------------------------
// Sums

// The canonical sum of the terms (empty gives 0, one term gives the term).
Expr expr_sum(std::span<const Expr> terms);
inline Expr expr_sum(std::initializer_list<Expr> terms) { return expr_sum(std::span<const Expr>(terms.begin(), terms.size())); }

// A term as coefficient times rest: 3 is (3, 1), 2*x*y is (2, x*y), x is (1, x).
struct SplitCoeff {
    Rational coeff;
    Expr rest;
};
SplitCoeff expr_split_coeff(const Expr& e);

// c times t, putting a coefficient back onto a rest: 0 when c is 0, c when t
// is 1, t when c is 1, distributed over a sum, else a product with c first.
// t is never a Number other than 1.
Expr expr_scale(Rational c, Expr t);

// ---------------------------------------------------------------------------
// Products

// The canonical product of the factors (empty gives 1, one factor gives it).
Expr expr_product(std::span<const Expr> factors);
inline Expr expr_product(std::initializer_list<Expr> factors) {
    return expr_product(std::span<const Expr>(factors.begin(), factors.size()));
}
Expr expr_mul2(const Expr& a, const Expr& b);
// a * b**-1; 1/0 is zoo and 0/0 is nan.
Expr expr_div2(const Expr& a, const Expr& b);
// -1 * a.
Expr expr_neg(const Expr& a);

// The terms of a polynomial's expression form, one at a time: from position
// pos on, skips zero coefficients and yields c*generator**d for the next one,
// advancing pos past it; none after the last coefficient.
std::optional<Expr> poly_term_next(std::span<const Rational> coeffs, const Expr& generator, std::size_t& pos);

// ---------------------------------------------------------------------------
// Powers

// The canonical power base**exponent.
Expr expr_pow(Expr base, Expr exponent);
// base**(1/2).
Expr expr_sqrt(Expr base);

// The exact value of b**e (e not 0), or none when it has none within the
// rules: 8**(2/3) is 4, 12**(1/2) is 2*3**(1/2), (2/3)**(1/2) is
// 2**(1/2)*3**(-1/2), (-8)**(1/3) is none. Integer powers whose numerator or
// denominator would exceed kMaxIntBits bits are none as well, so that
// 2**(10**12) stays an unevaluated power instead of exhausting memory.
std::optional<Expr> rational_pow(const Rational& b, const Rational& e);

// n = s**q * t, with t free of q-th powers of every prime up to 99999, and
// t = 1 whenever the cofactor left after that trial division is a perfect
// q-th power. n >= 0, q >= 2.
std::pair<BigInt, BigInt> perfect_power_split(const BigInt& n, uint32_t q);

// ---------------------------------------------------------------------------
// Functions

// The function node kind(arg) with its exact values and symmetries.
Expr expr_func(FuncKind kind, Expr arg);

// The exact value of sin(m*pi) for m with a residue of denominator 1, 2, 3, 4
// or 6; none otherwise.
std::optional<Expr> trig_at_pi_multiple(const Rational& m);

// Whether x reads as negative: a negative coefficient, or a sum whose first
// non-number term has one.
bool expr_looks_negative(const Expr& x);

// -x when x reads as negative and -x is the preferred form of the pair (it
// does not read as negative, or both do and -x sorts first); else none.
std::optional<Expr> expr_extract_minus(const Expr& x);

// ---------------------------------------------------------------------------
// Canonical form check

// The first violation of canonical form anywhere in e, described for a test
// failure ("Mul: factors out of order: ..."); none when e is canonical.
std::optional<std::string> expr_canonical_fault(const Expr& e);
inline bool expr_is_canonical(const Expr& e) { return !expr_canonical_fault(e).has_value(); }

}  // namespace ze
