// The one-line text of symbolic expressions and polynomials.
//
// The text follows sympy's printing: " + " and " - " between terms, "*"
// between factors, "/" for negative powers, "**" for powers, "sqrt(...)" for
// square roots and "pi", "E", "zoo", "nan" for the constants. It reads the
// structure the canonical builders fixed and never simplifies; only the terms
// of a sum are reordered (highest degree first, the number last):
//     2 - x            ->  -x + 2
//     x + 1 + 1/x      ->  x + 1 + 1/x
//     -3/4*x*y**2/z    ->  -3*x*y**2/(4*z)
#pragma once

#include <span>
#include <string>
#include <vector>

#include "symbolic/expr.h"
#include "exact/num.h"
#include "symbolic/poly.h"

namespace ze {

// The display text of e. It cannot fail.
std::string expr_str(const Expr& e);

// The expression form of p: the sum of c*x**k over its nonzero rational
// coefficients c (the Number 0 for the zero polynomial).
Expr poly_to_expr(const Poly& p);

// The texts of the factors in order; a factor that is a sum is put in
// parentheses, "(x + 1)", and no other factor is.
std::vector<std::string> factor_texts(std::span<const Expr> factors);

// The total degree of a term for the order of display: x is 1, x**(1/2) is
// 1/2, 3*x*y**2 is 3, anything else (numbers, functions, sums) is 0.
Rational term_degree(const Expr& e);

// Whether term a is shown before term b in a sum: higher degree first, and at
// equal degree a non-number before a number.
bool display_term_less(const Expr& a, const Expr& b);

}  // namespace ze
