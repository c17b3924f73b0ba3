// Decimal text of exact integers.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "exact/num.h"

namespace ze {
namespace {

// Around the 10^19 chunks and the one- and two-limb boundaries, and three
// limbs, which take GMP's conversion.
TEST(BigintDecimal, MatchesGmpAtTheBoundaries) {
    const char* rows[] = {
        "0", "7", "-7", "9999999999999999999", "10000000000000000000", "-10000000000000000000",
        "18446744073709551615", "18446744073709551616", "-18446744073709551616",
        "100000000000000000000000000000000000000", "99999999999999999999999999999999999999",
        "100000000000000000000000000000000000001", "340282366920938463463374607431768211455",
        "-340282366920938463463374607431768211455", "340282366920938463463374607431768211456",
        "999999999999999000000000000001",
    };
    for (const char* text : rows) EXPECT_EQ(bigint_decimal(BigInt(text)), text);
}

TEST(BigintDecimal, MatchesGmpOnARandomStream) {
    std::mt19937_64 rng(19);
    for (int i = 0; i < 5000; ++i) {
        BigInt v = BigInt(static_cast<unsigned long>(rng())) << static_cast<unsigned>(rng() % 80);
        v += static_cast<unsigned long>(rng() >> (rng() % 64));
        if (i % 2 == 1) v = -v;
        ASSERT_EQ(bigint_decimal(v), v.get_str(10));
    }
}

}  // namespace
}  // namespace ze
