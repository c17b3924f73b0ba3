// Exact numbers: BigInt and Rational are thin adapters over GMP's C++ classes.
//
// GMP keeps a rational canonical (reduced, positive denominator) through every
// arithmetic operation; construct one from two integers with make_rational so
// the reduction happens there too.
#pragma once

#include <gmpxx.h>

#include <cstdint>
#include <optional>
#include <string>

namespace ze {

using BigInt = mpz_class;
using Rational = mpq_class;

// The largest integer the runtime builds: 4,194,304 bits (2^22).
inline constexpr uint64_t kMaxIntBits = uint64_t{1} << 22;

BigInt bigint_from_i64(int64_t v);
BigInt bigint_from_u64(uint64_t v);
// Number of significant bits of |v|; 0 for zero.
uint64_t bit_length(const BigInt& v);
bool fits_i64(const BigInt& v);
// Requires fits_i64(v).
int64_t bigint_to_i64(const BigInt& v);
std::optional<int64_t> bigint_as_i64(const BigInt& v);

// n / d reduced, with the sign on the numerator. d must not be zero.
Rational make_rational(BigInt n, BigInt d);
Rational rational_from_i64(int64_t n, uint64_t d = 1);

// The correctly rounded double of q: round half to even, gradual underflow,
// infinity beyond the largest double, and the sign kept on a zero result.
double fraction_to_float(const Rational& q);

// Decimal text of an integer (no limit: callers apply their own digit limits).
std::string bigint_decimal(const BigInt& v);

}  // namespace ze
