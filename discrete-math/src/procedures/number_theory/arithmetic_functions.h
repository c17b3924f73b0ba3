// Arithmetic functions that other procedures call directly, outside the
// dispatcher. Each takes and returns runtime values and counts work steps
// like the runtime's own operations.
//
//     divisor_list({2: 2, 3: 1})       [1, 2, 3, 4, 6, 12]
//     run_euler_phi(36)                {"phi": 12}
//     carmichael({2: 5, 3: 1})         8          (lcm of 2^3 and 2)
#pragma once

#include <cstdint>

#include "runtime/py.h"

namespace dm {

// Every divisor of the product of p^e over a factorisation dict {p: e},
// ascending; {} gives [1]. An exponent must be a 64-bit int (Type "an integer
// is required", Unsupported "an integer beyond 64 bits"). A dict describing
// more than kMaxDivisors divisors, or divisors too large to hold together,
// is refused with Unsupported "too many divisors" before anything is built.
inline constexpr uint64_t kMaxDivisors = 1000000;
ze::PyResult divisor_list(const ze::PyValue& factors);

// {"phi": φ(n)} for an input n (checked as the procedure checks it).
ze::PyResult run_euler_phi(const ze::PyValue& n);

// Carmichael's λ of the number a factorisation dict {p: e} describes, the lcm
// of λ(p^e) = p^(e-1)(p-1) for odd p, 1, 2, 2^(e-2) for 2^1, 2^2, 2^e (e >= 3).
// {} gives 1.
ze::PyResult carmichael(const ze::PyValue& factors);

}  // namespace dm
