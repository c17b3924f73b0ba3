#include "helpers/discrete_log64.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "helpers/modmul64.h"
#include "test_support.h"

namespace dm {
namespace {

constexpr SmallestLog kNone{LogOutcome::kNone, 0};
SmallestLog found(uint64_t x) { return {LogOutcome::kFound, x}; }

// g^−1 modulo m by the extended Euclidean algorithm, for gcd(g, m) = 1.
uint64_t inverse(uint64_t g, uint64_t m) {
    int64_t r0 = static_cast<int64_t>(m), r1 = static_cast<int64_t>(g % m), t0 = 0, t1 = 1;
    while (r1 != 0) {
        const int64_t q = r0 / r1;
        r0 = std::exchange(r1, r0 - q * r1);
        t0 = std::exchange(t1, t0 - q * t1);
    }
    return static_cast<uint64_t>(t0 < 0 ? t0 + static_cast<int64_t>(m) : t0) % m;
}

// Plain baby-step giant-step: the first j of every g^j, j < n, then giant
// steps h·g^(−n·i) for i = 0 .. n.
std::optional<uint64_t> plain_bsgs(uint64_t g, uint64_t h, uint64_t m) {
    const uint64_t n = isqrt_u64(m) + 1;
    std::unordered_map<uint64_t, uint64_t> first;
    uint64_t cur = 1 % m;
    for (uint64_t j = 0; j < n; ++j) {
        first.emplace(cur, j);
        cur = mulmod_u64(cur, g, m);
    }
    const uint64_t factor = powmod_u64(inverse(g, m), n, m);  // g^(−n)
    uint64_t gamma = h;
    for (uint64_t i = 0; i <= n; ++i) {
        if (const auto it = first.find(gamma); it != first.end()) return i * n + it->second;
        gamma = mulmod_u64(gamma, factor, m);
    }
    return std::nullopt;
}

SmallestLog expected_of(const std::optional<uint64_t>& x) { return x ? found(*x) : kNone; }

TEST(Residues40, ProductsAgreeWithTheFullRemainder) {
    const uint64_t moduli[] = {1, 2, 3, 7, 65537, 4294967291, 4294967296, 999999999989, 1000000000000,
                               1099511627775, uint64_t{1} << 40};
    SplitMix64 rng{4040};
    for (const uint64_t m : moduli) {
        const Residues40 r(m);
        std::vector<uint64_t> values = {0, 1 % m, (m - 1), m / 2, (m - 1) / 3};
        for (int k = 0; k < 200; ++k) values.push_back(rng.next() % m);
        for (const uint64_t a : values)
            for (const uint64_t b : {a, m - 1, (m + 1) / 2, rng.next() % m})
                ASSERT_EQ(r.mul(a, b), mulmod_u64(a, b, m)) << a << " * " << b << " mod " << m;
        for (const uint64_t e : {uint64_t{0}, uint64_t{1}, uint64_t{2}, m - 1, m, rng.next()})
            ASSERT_EQ(r.pow(m - 1, e), powmod_u64(m - 1, e, m)) << "(" << m << " - 1)^" << e;
    }
}

TEST(SmallestLog, KnownAnswersAndMissingOnes) {
    const struct {
        uint64_t g, h, m;
        SmallestLog expected;
    } rows[] = {
        {3, 13, 17, found(4)},
        {2, 3, 7, kNone},
        {1, 1, 2, found(0)},
        {1, 0, 2, kNone},
        {5, 1, 17, found(0)},
        {16, 16, 17, found(1)},
        {16, 1, 17, found(0)},
        {16, 2, 17, kNone},
        // Units modulo 2^k form no cyclic group: 5 and −1 make it up.
        {3, 5, 8, kNone},
        {5, 5, 8, found(1)},
        {3, 11, 16, found(3)},
        {3, 7, 16, kNone},
        {5, 3, 549755813888, kNone},
        {5, 390625, 549755813888, found(8)},
        {549755813887, 549755813887, 549755813888, found(1)},
        {3, 3, 549755813888, found(1)},
        // 15 = 3·5: 2 has order 4, 4 order 2, and 14 ≡ −1 is no power of 2
        // though 14^4 ≡ 1.
        {2, 14, 15, kNone},
        {2, 8, 15, found(3)},
        {4, 4, 15, found(1)},
        {4, 2, 15, kNone},
        // h sharing a factor with m.
        {2, 0, 1000000007, kNone},
        {3, 2, 1000000000000, kNone},
        {3, 999999999999, 1000000000000, kNone},
        {3, 81, 1000000000000, found(4)},
        // Near 10^12: 999999999988 = 2^2·11·124847·182041, and the safe prime
        // 999999999959 = 2·499999999979 + 1.
        {2, 499999999995, 999999999989, found(999999999987)},
        {2, 130595106793, 999999999989, found(999999999000)},
        {4, 3, 999999999989, kNone},
        {7, 123456789012, 999999999959, found(39796505193)},
        {4, 3, 999999999959, found(64949996925)},
        {4, 999999999958, 999999999959, kNone},
        {10, 1000, 999999999999, found(3)},
        {10, 7, 999999999999, kNone},
        {2, 999983, 999985999949, kNone},
        {91626250311, 98586031073, 110111136568, found(3344711862)},
        {173545056281, 864873859697, 984250993464, found(460059927)},
    };
    for (const auto& row : rows)
        EXPECT_EQ(smallest_log_u64(row.g, row.h, row.m), row.expected) << row.g << "^x = " << row.h << " mod " << row.m;
}

// Every modulus up to 150, every base coprime to it and every target: the
// answer is the first exponent at which the powers of g meet h.
TEST(SmallestLog, FirstMeetingOfThePowersOnEverySmallModulus) {
    std::size_t cases = 0;
    for (uint64_t m = 2; m <= 150; ++m) {
        for (uint64_t g = 0; g < m; ++g) {
            if (gcd_u64(g, m) != 1) continue;
            std::vector<std::optional<uint64_t>> first(m);
            uint64_t cur = 1 % m;
            for (uint64_t x = 0; !first[cur]; ++x, cur = cur * g % m) first[cur] = x;
            for (uint64_t h = 0; h < m; ++h, ++cases)
                ASSERT_EQ(smallest_log_u64(g, h, m), expected_of(first[h])) << g << "^x = " << h << " mod " << m;
        }
    }
    EXPECT_EQ(cases, 686732u);
}

// Random moduli: 3,000 below 10^7 (half of them below 10^5) and 12 up to
// 10^10, with targets that are powers of the base half the time.
TEST(SmallestLog, AgreesWithPlainBabyStepGiantStep) {
    SplitMix64 rng{47};
    for (int k = 0; k < 3012; ++k) {
        const uint64_t top = k < 3000 ? 10000000 : 10000000000;
        const uint64_t m = 2 + rng.next() % (rng.next() % 2 == 0 ? top - 1 : 100000);
        uint64_t g = rng.next() % m;
        while (gcd_u64(g, m) != 1) g = (g + 1) % m;
        const uint64_t h = k % 2 == 0 ? powmod_u64(g, rng.next() % m, m) : rng.next() % m;
        ASSERT_EQ(smallest_log_u64(g, h, m), expected_of(plain_bsgs(g, h, m)))
            << "case " << k << ": " << g << "^x = " << h << " mod " << m;
    }
}

}  // namespace
}  // namespace dm
