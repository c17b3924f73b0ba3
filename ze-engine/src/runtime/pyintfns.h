// Exact integer functions: three-argument pow and math's comb, factorial,
// gcd, lcm and prod.
//
// Each stays in 64-bit (128-bit for products) machine arithmetic while it
// can and moves to GMP only when a value leaves that range. Each bounds what
// it builds and refuses larger work with Unsupported "an integer beyond 64
// bits" before the large products are formed:
//     factorial(n)    n <= 200000
//     comb(n, k)      on the exact path min(k, n-k) <= 200000 and
//                     sum of log2(n - i), i < min(k, n-k), <= 4194304
//     gcd, lcm        every running result <= kMaxIntBits bits
//     pow(b, e, m)    with a big int among them: bits(e) * bits(m)^2 <= 2^40
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "runtime/py.h"

namespace ze {

// pow(b, e, m): b^e modulo m with the sign of m; a negative e uses the
// inverse of b modulo m.
//     pow(2, 10, 1000) == 24    pow(2, 3, -5) == -2    pow(3, -1, 7) == 5
//     pow(0, 0, 1) == 0         pow(5, 0, 7) == 1
PyResult builtin_pow(const PyValue& b, const PyValue& e, const PyValue& m);

// math.comb(n, k): the binomial coefficient, 0 when k > n.
PyResult math_comb(const PyValue& n, const PyValue& k);

// math.factorial(n) for an int n (bool refused).
PyResult math_factorial(const PyValue& n);

// math.gcd(*args) for name "gcd", math.lcm(*args) for name "lcm".
// gcd() is 0, lcm() is 1; results are non-negative.
PyResult math_gcd(std::string_view name, std::span<const PyValue> args);

// gcd(a, b) of two integers, non-negative (0 for two zeros).
PyResult math_gcd2(const PyValue& a, const PyValue& b);

// math.prod(x): 1 times each item of x in order, by the * operator, so
// prod([2, 3.5]) is 7.0 and prod([2, "ab"]) is "abab".
PyResult math_prod(const PyValue& x);

// start * (start+1) * ... * end exactly; 1 when end < start. Long ranges are
// split at the middle so that the big multiplications pair numbers of
// similar size.
BigInt range_product(int64_t start, int64_t end);

}  // namespace ze
