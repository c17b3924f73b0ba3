// Exact geometric parts of a summand, for the series sums.
//
// A factor b**(a*n + c) with a rational base b and integers a, c is
// b**c * (b**a)**n: geometric_factor gives that coefficient and ratio, so the
// sums can gather terms of one ratio and sum each ratio by the method that
// suits it.
//
//     2**n          -> Geometric (1, 2)
//     3**(2*n + 1)  -> Geometric (3, 9)
//     (1/2)**(-n)   -> Geometric (1, 2)
//     n**2          -> NotGeometric (kept as an ordinary factor)
//     x**n, 2**(n/2), 2**(n**2) -> Failed (the caller gives up its grouping)
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "exact/num.h"
#include "symbolic/expr.h"

namespace ze {

enum class GeometricKind : uint8_t { NotGeometric, Failed, Geometric };

// The factor equals coefficient * ratio**n for every integer n when kind is
// Geometric; the two numbers are meaningless otherwise.
struct GeometricOutcome {
    GeometricKind kind = GeometricKind::NotGeometric;
    Rational coefficient;
    Rational ratio;
};

// The size of a Rational in bits: the bit length of the numerator plus that
// of the denominator (2 is 3 bits, -1 is 2 bits, 0 is 1 bit).
uint64_t rational_size_bits(const Rational& q);

// base**exponent exactly; none for 0 to a negative power and for a power
// whose size * |exponent| would pass 4,000,000 bits (inclusive limit).
std::optional<Rational> rational_pow_int(const Rational& base, int64_t exponent);

// Whether a symbol named exactly `name` occurs in e (n is not in nn).
bool expr_has_symbol(const Expr& e, std::string_view name);

// Reads one factor of a summand in the index; callers pass depth 0.
GeometricOutcome geometric_factor(const Expr& factor, std::string_view index, unsigned depth);

// B2k/(2k)! for k = 1..6, exact from the Bernoulli numbers, then rounded:
// the first is the double nearest 1/12, the second the one nearest -1/720.
std::array<double, 6> euler_maclaurin_coefficients();

// The numerator's double over the denominator's double (each correctly
// rounded, infinite beyond the double range), divided in doubles.
double rational_to_f64(const Rational& q);

}  // namespace ze
