// Python's floor division and modulo on 128-bit integers, for procedures that
// compute a product of two machine ints (below 2^126 in size) exactly
// instead of through big integers.
//
//     floor_div_i128(-7, 2) == -4     floor_mod_i128(-7, 2) == 1
//     floor_div_i128(7, -2) == -4     floor_mod_i128(7, -2) == -1
#pragma once

#include <cstdint>
#include <limits>

namespace dm {

using int128 = __int128;

// t // d for d != 0: the quotient rounded towards minus infinity.
constexpr int128 floor_div_i128(int128 t, int128 d) {
    int128 q = t / d;
    if (t % d != 0 && ((t < 0) != (d < 0))) --q;
    return q;
}

// t % d for d != 0: the remainder with the sign of d.
constexpr int128 floor_mod_i128(int128 t, int128 d) {
    int128 r = t % d;
    if (r != 0 && ((r < 0) != (d < 0))) r += d;
    return r;
}

constexpr bool fits_i64(int128 v) {
    return v >= std::numeric_limits<int64_t>::min() && v <= std::numeric_limits<int64_t>::max();
}

}  // namespace dm
