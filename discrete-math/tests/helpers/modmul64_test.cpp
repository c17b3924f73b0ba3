#include "helpers/modmul64.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>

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

// The binary gcd against std::gcd: zeros, powers of two, equal and
// coprime operands, and a stream of operands of every size.
TEST(GcdU64, AgreesWithStdGcd) {
    const uint64_t rows[][2] = {{0, 0}, {0, 7}, {7, 0}, {1, 1}, {12, 18}, {1ull << 63, 1ull << 40},
                                {18446744073709551615ull, 18446744073709551557ull}, {999999999999989, 999999999999989},
                                {3ull << 60, 9ull << 50}};
    for (const auto& row : rows) EXPECT_EQ(gcd_u64(row[0], row[1]), std::gcd(row[0], row[1])) << row[0] << " " << row[1];
    SplitMix64 rng{64};
    for (int k = 0; k < 100000; ++k) {
        const uint64_t c = rng.next() >> (rng.next() % 64);
        const uint64_t a = (rng.next() >> (rng.next() % 64)) * (k % 3 == 0 ? c : 1);
        const uint64_t b = (rng.next() >> (rng.next() % 64)) * (k % 3 == 0 ? c : 1);
        ASSERT_EQ(gcd_u64(a, b), std::gcd(a, b)) << a << " " << b;
    }
}

// The uncorrected product stays below 2n and agrees with mul modulo n, for
// factors below 3n when n < 2^60 (as Pollard's rho keeps them); pow_lazy
// gives pow's power below 2^62.
TEST(MontgomeryLazy, AgreesWithTheCorrectedProduct) {
    SplitMix64 rng{60};
    for (int k = 0; k < 20000; ++k) {
        const uint64_t n = ((rng.next() >> (5 + rng.next() % 57)) | 1) + 2;
        const Montgomery64 mg(n);
        const uint64_t m = mg.modulus();
        const uint64_t a = rng.next() % (3 * m), b = rng.next() % (3 * m);
        const uint64_t lazy = mg.mul_lazy(a, b);
        ASSERT_LT(lazy, 2 * m) << a << " " << b << " " << m;
        ASSERT_EQ(mg.reduced(lazy), mg.mul(a % m, b % m)) << a << " " << b << " " << m;
        const uint64_t e = rng.next() >> (rng.next() % 64);
        ASSERT_EQ(mg.pow_lazy(a % m, e), mg.pow(a % m, e)) << a << "^" << e << " mod " << m;
    }
    const Montgomery64 top((uint64_t{1} << 62) - 57);
    for (const uint64_t e : {uint64_t{0}, uint64_t{1}, uint64_t{12345678901234567}})
        EXPECT_EQ(top.pow_lazy(top.to_form(3), e), top.pow(top.to_form(3), e)) << e;
}

// The forms a·2^64 mod n, checked against the 128-bit remainder: from the
// full set-up, from one set up later, the form of 2 without to_form, and
// numbers at or above n.
TEST(MontgomeryForm, IsTheProductWithTwoToThe64) {
    const uint64_t moduli[] = {3, 5, 53, 599, 4294967291ull, 4294967297ull, 999999999999997ull,
                               (uint64_t{1} << 62) - 57, 18446744073709551557ull, 18446744073709551615ull};
    const uint64_t numbers[] = {0, 1, 2, 3, 52, 325, 1795265022, 4294967296ull, 18446744073709551615ull};
    for (const uint64_t n : moduli) {
        const Montgomery64 full(n);
        Montgomery64 later(n, Montgomery64::WithoutToForm{});
        const auto form = [n](uint64_t a) {
            return static_cast<uint64_t>((static_cast<uint128>(a % n) << 64) % n);
        };
        EXPECT_EQ(later.two(), form(2)) << n;
        EXPECT_EQ(later.one(), form(1)) << n;
        later.set_up_to_form();
        for (const uint64_t a : numbers) {
            EXPECT_EQ(full.to_form(a), form(a)) << a << " mod " << n;
            EXPECT_EQ(later.to_form(a), form(a)) << a << " mod " << n;
            EXPECT_EQ(full.from_form(full.to_form(a)), a % n) << a << " mod " << n;
        }
    }
}

}  // namespace
}  // namespace dm
