#include "helpers/modmul64.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "test_support.h"

namespace dm {
namespace {

// The Montgomery route must give what plain square-and-multiply gives, for
// odd and even moduli, the moduli 1 and 2, the exponent 0, bases at or above
// the modulus and moduli near 2^63 and 2^64.
TEST(PowmodOddFast, AgreesWithPlainSquareAndMultiply) {
    struct Row {
        uint64_t b, e, n, expected;
    };
    const Row rows[] = {
        {3, 200, 13, 9},
        {7, 222, 1000, 49},
        {5, 0, 1, 0},
        {0, 0, 7, 1},
        {12, 1, 13, 12},
        {2, 10, 2, 0},
        {26, 5, 13, 0},
        {999999999999988, 2, 999999999999989, 1},  // (-1)^2
        {999999999999988, 999999999999987, 999999999999989, 999999999999988},  // (-1)^odd
        {2, 64, 18446744073709551615ull, 1},  // 2^64 = 1 mod 2^64 - 1
    };
    for (const Row& row : rows) {
        EXPECT_EQ(powmod_u64(row.b, row.e, row.n), row.expected) << row.b << "^" << row.e << " mod " << row.n;
        EXPECT_EQ(powmod_odd_fast_u64(row.b, row.e, row.n), row.expected) << row.b << "^" << row.e << " mod " << row.n;
    }
    SplitMix64 rng{63};
    for (int i = 0; i < 20000; ++i) {
        const uint64_t n = (rng.next() >> (rng.next() % 64)) | 1;
        const uint64_t b = rng.next() >> (rng.next() % 64);
        const uint64_t e = rng.next() >> (rng.next() % 64);
        for (const uint64_t m : {n, n + 1 == 0 ? n : n + 1}) {
            if (m == 0) continue;
            ASSERT_EQ(powmod_odd_fast_u64(b, e, m), powmod_u64(b, e, m)) << b << "^" << e << " mod " << m;
        }
    }
}

}  // namespace
}  // namespace dm
