// The extended Euclidean algorithm and the modular inverse built on it.
//
//     egcd(240, 46) == (2, -9, 47)      240·(-9) + 46·47 == 2
//     inverse_mod(3, 7) == 5            inverse_mod(-3, 7) == 2
//     inverse_mod(6, 9)                 Value "6 has no inverse modulo 9 (gcd is 3)"
//
// Exact on integers of any size. Small arguments run in machine integers and
// count the work budget's steps as the runtime's operators would (one for
// each product and difference of a round, six per round).
#pragma once

#include <cstdint>

#include "runtime/py.h"

namespace dm {

// (g, x, y) with a·x + b·y == g, from the quotients old_r // r (floor
// division) of the remainder sequence started at (a, b). For non-negative a
// and b, g = gcd(a, b); egcd(a, 0) == (a, 1, 0), egcd(0, b) == (b, 0, 1).
ze::PyResult egcd(const ze::PyValue& a, const ze::PyValue& b);

// The inverse of a modulo m (m >= 1) in 0 .. m - 1; a Value error
// "<a> has no inverse modulo <m> (gcd is <g>)" when gcd(a mod m, m) != 1.
// Any a modulo 1 is 0. A modulus of 0 fails with ZeroDivision.
ze::PyResult inverse_mod(const ze::PyValue& a, const ze::PyValue& m);

// The C++ face for arguments of magnitude up to kEgcdMachineLimit.
inline constexpr int64_t kEgcdMachineLimit = int64_t{1} << 62;
struct Egcd64 {
    int64_t g = 0;
    int64_t x = 0;
    int64_t y = 0;
    bool operator==(const Egcd64&) const = default;
};
// |a|, |b| <= kEgcdMachineLimit.
ze::PyResultOf<Egcd64> egcd_i64(int64_t a, int64_t b);
// 1 <= m <= kEgcdMachineLimit, |a| <= kEgcdMachineLimit; the same refusal as
// inverse_mod.
ze::PyResultOf<int64_t> inverse_mod_i64(int64_t a, int64_t m);

}  // namespace dm
