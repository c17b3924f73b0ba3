// float_to_fraction against Python's Fraction(repr(x)) on 100,000 doubles.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <fstream>
#include <string>

#include "runtime/pyops.h"

namespace ze {
namespace {

// The generator, seed and selection of fixtures/float_to_fraction_gen.py.
struct SplitMix64 {
    uint64_t state;
    // The sums and products wrap modulo 2**64, and the sequence depends on that. The state moves
    // by a fixed step, and only a copy of it is mixed.
    uint64_t next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
};

// Takes the running hash and returns it, so many strings can be chained as if they were one.
uint64_t fnv1a(uint64_t h, const std::string& s) {
    for (const unsigned char c : s) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    return h;
}

TEST(FloatToFraction, MatchesPythonOnRandomDoubles) {
    const std::string here(__FILE__);
    std::ifstream in(here.substr(0, here.rfind('/')) + "/fixtures/float_to_fraction_hash.txt");
    std::string line;
    std::getline(in, line);  // comment
    std::getline(in, line);
    const uint64_t expected = std::stoull(line);

    SplitMix64 rng{32};
    uint64_t h = 0xcbf29ce484222325ull;
    int count = 0, subnormal = 0;
    for (int i = 0; count < 100000; ++i) {
        uint64_t bits = rng.next();
        // Clears the exponent on every tenth draw and keeps the sign and fraction, which gives
        // subnormals that random bits would rarely hit.
        if (i % 10 == 0) bits &= 0x800FFFFFFFFFFFFFull;
        // An exponent of all ones means infinity or nan, which have no fraction. Such draws are
        // not counted, though i still advances.
        if (((bits >> 52) & 0x7FF) == 0x7FF) continue;
        const double x = std::bit_cast<double>(bits);
        subnormal += ((bits >> 52) & 0x7FF) == 0;
        const std::optional<Rational> q = float_to_fraction(x);
        ASSERT_TRUE(q) << x;
        h = fnv1a(h, q->get_num().get_str() + "/" + q->get_den().get_str() + "\n");
        ++count;
    }
    EXPECT_GT(subnormal, 9000);
    EXPECT_EQ(h, expected);
}

}  // namespace
}  // namespace ze
