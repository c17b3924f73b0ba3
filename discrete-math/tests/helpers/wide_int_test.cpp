/*
 * Checks 128-bit floor division and modulo, and the int64_t range test, on fixed rows.
 */
#include "helpers/wide_int.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace dm {
namespace {

// Floor division and modulo as Python rounds them, on every sign pattern,
// exact quotients and operands beyond 2^64.
TEST(WideInt, FloorDivisionAndModuloRoundTowardsMinusInfinity) {
    const int128 big = static_cast<int128>(999999999999999) * 999999999999999;  // about 2^99.7
    // -7 by 2 gives -4 remainder 1, since -4 * 2 + 1 = -7; a nonzero remainder takes the divisor's
    // sign, hence -1 for 7 by -2.
    const struct {
        int128 t, d, quotient, remainder;
    } rows[] = {
        {7, 2, 3, 1},          {-7, 2, -4, 1},   {7, -2, -4, -1}, {-7, -2, 3, -1},
        {6, 3, 2, 0},          {-6, 3, -2, 0},   {0, -5, 0, 0},   {-1, 1000000000000000, -1, 999999999999999},
        {big, 999999999999999, 999999999999999, 0},
        {-big - 1, 999999999999999, -999999999999999 - 1, 999999999999998},
    };
    for (const auto& row : rows) {
        // Standard streams have no output for 128-bit integers, so the message shows the low 64
        // bits.
        EXPECT_TRUE(floor_div_i128(row.t, row.d) == row.quotient) << static_cast<int64_t>(row.t);
        EXPECT_TRUE(floor_mod_i128(row.t, row.d) == row.remainder) << static_cast<int64_t>(row.t);
        EXPECT_TRUE(floor_div_i128(row.t, row.d) * row.d + floor_mod_i128(row.t, row.d) == row.t);
    }
    EXPECT_TRUE(fits_i64(INT64_MIN) && fits_i64(INT64_MAX));
    // One past either end must not fit.
    EXPECT_FALSE(fits_i64(static_cast<int128>(INT64_MAX) + 1) || fits_i64(static_cast<int128>(INT64_MIN) - 1));
}

}  // namespace
}  // namespace dm
