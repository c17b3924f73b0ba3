// The accurate hypotenuse and complex magnitude.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "runtime/hypot.h"

namespace ze {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Same generator, seed and pair kinds as fixtures/hypot_pairs.py.
struct SplitMix64 {
    uint64_t state;
    // The sequence depends only on the seed and the number of calls. The unsigned sums and
    // products wrap modulo 2^64, which the generator relies on.
    uint64_t next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
};

// Builds a non-negative double from its exponent field and the low 52 bits of mantissa. The field
// must be below 2048 or it would reach the sign bit; make(1023, 0) is 1.0.
double make(uint64_t field, uint64_t mantissa) {
    return std::bit_cast<double>((field << 52) | (mantissa & ((uint64_t{1} << 52) - 1)));
}

double finite_from(uint64_t r) {
    uint64_t b = r & 0x7FFFFFFFFFFFFFFFull;
    // A field of 0x7FF would mean infinity or NaN; flipping its top bit gives 0x3FF, a finite
    // number in [1, 2).
    if ((b >> 52) == 0x7FF) b ^= 0x4000000000000000ull;
    return std::bit_cast<double>(b);
}

std::pair<double, double> make_pair(SplitMix64& rng, int kind) {
    // Both draws come before the switch and in this order, so each kind uses up exactly two
    // numbers and pair k does not depend on the kinds before it.
    const uint64_t r1 = rng.next(), r2 = rng.next();
    switch (kind) {
        case 0: return {finite_from(r1), finite_from(r2)};
        case 1: {
            const int64_t e1 = static_cast<int64_t>((r1 >> 52) % 2047);
            // Keeps the second exponent within 30 of the first and inside 0..2046, the finite
            // fields. With e1 = 10 and the lowest offset, 10 - 30 = -20 is raised to 0.
            const int64_t e2 = std::min<int64_t>(std::max<int64_t>(e1 + static_cast<int64_t>((r2 >> 52) % 61) - 30, 0), 2046);
            return {make(e1, r1), make(e2, r2)};
        }
        // Shifting by 11 leaves 53 bits, which a double holds exactly, so both parts are exact
        // values in [0, 1).
        case 2: return {std::ldexp(static_cast<double>(r1 >> 11), -53), std::ldexp(static_cast<double>(r2 >> 11), -53)};
        // Fields 0 to 63 give subnormals and the smallest normal numbers.
        case 3: return {make((r1 >> 52) % 64, r1), make((r2 >> 52) % 64, r2)};
        default: return {static_cast<double>(r1 % 1000), static_cast<double>(r2 % 1000)};
    }
}

const uint64_t kExpected[] = {
#include "fixtures/hypot_expected.inc"
};

TEST(Hypot, MatchesPythonMathHypotBitForBit) {
    SplitMix64 rng{0x5EED1234ABCD0001ull};
    int failures = 0;
    for (std::size_t k = 0; k < std::size(kExpected); ++k) {
        // The kinds rotate with k, so the expected values must stand in the same order as the
        // generated pairs.
        const auto [p, q] = make_pair(rng, static_cast<int>(k % 5));
        const double got = complex_magnitude(p, q);
        // The count goes up only on a mismatch and covers all of them, while only the first ten
        // are printed.
        if (std::bit_cast<uint64_t>(got) != kExpected[k] && ++failures <= 10)
            ADD_FAILURE() << "pair " << k << ": hypot(" << std::hexfloat << p << ", " << q << ") = " << got
                          << ", expected " << std::bit_cast<double>(kExpected[k]);
    }
    EXPECT_EQ(failures, 0);
    // Guards against a short table, with which the loop above would pass having checked little.
    EXPECT_GE(std::size(kExpected), 20000u);
}

TEST(Hypot, MagnitudeOfSpecialAndExtremeParts) {
    struct Row {
        double a, b, expected;
    };
    // Infinity wins over NaN in either position. A magnitude beyond the largest double comes back
    // as infinity here, while builtin_abs reports an overflow error for such parts.
    const Row rows[] = {
        {3, 4, 5},
        {-3, 4, 5},
        {0, -0.0, 0},
        {1e308, 1e308, 1.4142135623730951e308},             // no overflow in between
        {1.7976931348623157e308, 1.7976931348623157e308, kInf},
        {1e-320, 1e-320, 1.414e-320},                        // rescaled through 2^1022
        {2.2250738585072014e-308, 1e-310, 2.2250963295579194e-308},
        {0.1, 0.2, 0.223606797749979},
        {5e-324, 0, 5e-324},
        {1e200, 1e-200, 1e200},
        {kInf, kNaN, kInf},
        {kNaN, -kInf, kInf},
        {1, kInf, kInf},
        {-kInf, 1, kInf},
        {kNaN, 1, kNaN},
        {1, kNaN, kNaN},
        {kNaN, kNaN, kNaN},
    };
    for (const Row& r : rows) {
        const double got = complex_magnitude(r.a, r.b);
        // NaN has many bit patterns, so it is tested by kind. The other rows compare bits, which
        // also tells 0 from -0.0: the magnitude of (0, -0.0) must be +0.
        if (std::isnan(r.expected)) EXPECT_TRUE(std::isnan(got)) << r.a << ", " << r.b;
        else EXPECT_EQ(std::bit_cast<uint64_t>(got), std::bit_cast<uint64_t>(r.expected))
                 << r.a << ", " << r.b << " gave " << got;
    }
}

TEST(Hypot, FlagIsTestedBeforeZeroAndAfterInfinity) {
    EXPECT_EQ(hypot_accurate(0, 0, 0, false), 0.0);
    EXPECT_TRUE(std::isnan(hypot_accurate(0, 0, 0, true)));
    // An infinite magnitude wins even with the flag set, whereas the line above shows the flag
    // turning a zero into NaN.
    EXPECT_EQ(hypot_accurate(kInf, 0, kInf, true), kInf);
}

}  // namespace
}  // namespace ze
