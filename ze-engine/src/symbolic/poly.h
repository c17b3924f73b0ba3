// Polynomials in one generator: the payload of the runtime kind Poly.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "symbolic/expr.h"
#include "exact/num.h"

namespace ze {

struct Poly {
    // Exact coefficients in ascending degree, trailing zeros trimmed (the zero
    // polynomial has none).
    std::vector<Rational> coeffs;
    std::string generator;
    // Present only for a polynomial whose coefficients are not all rational;
    // such a polynomial answers only degree, as_expr and all_coeffs.
    std::optional<std::vector<Expr>> expr_coeffs;
};

using Coeffs = std::vector<Rational>;  // ascending degree

// Drops trailing zero coefficients.
void poly_trim(Coeffs& c);
// A polynomial of the given coefficients (ascending degree), trimmed.
Poly poly_new(Coeffs coeffs, std::string generator);
// The constant c; the zero polynomial when c is 0.
Poly poly_constant(std::string generator, const Rational& c);
// Coefficientwise sum with b, in a's generator.
Poly poly_add(const Poly& a, const Coeffs& b);
// Product with b (the convolution of the coefficients), in a's generator.
Poly poly_mul(const Poly& a, const Coeffs& b);
Poly poly_neg(const Poly& a);
// a^n by repeated multiplication from the constant 1 (n = 0 gives 1).
Poly poly_pow(const Poly& a, uint32_t n);
Poly poly_diff(const Poly& a);
// The antiderivative with constant term zero.
Poly poly_antiderivative(const Poly& a);
// Long division by a nonzero divisor d: (q, r) with a = q d + r and r of
// lower degree than d. A dividend of lower degree than d is its own
// remainder (a copy, symbolic coefficients included).
std::pair<Poly, Poly> poly_divmod(const Poly& a, const Coeffs& d);
// The monic greatest common divisor by Euclid's algorithm; gcd(p, 0) is
// monic(p) and gcd(0, 0) is the zero polynomial.
Poly poly_gcd(const Poly& a, const Poly& b);
// Divided by the leading coefficient; the zero polynomial stays zero.
Poly poly_monic(const Poly& a);
// p / gcd(p, p'), made monic.
Poly poly_sqf_part(const Poly& a);
struct SqfList {
    Rational constant;
    std::vector<std::pair<Poly, uint32_t>> factors;
};
// Square-free decomposition (Yun): the leading coefficient and the monic,
// non-constant factors with their multiplicities, lowest multiplicity first.
SqfList poly_sqf_list(const Poly& a);
// Coefficients from the highest degree down; the zero polynomial gives [0].
Coeffs poly_all_coeffs(const Coeffs& c);

}  // namespace ze
