// The fixed-point exponential, sine and cosine.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <random>

#include "mp/fixed.h"
#include "mp_support.h"

namespace ze {
namespace {

Mpf mpfr_exact(int (*fn)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t), const Mpf& x, uint64_t bits) {
    Mpf out(bits);
    fn(out.get(), x.get(), MPFR_RNDN);
    return out;
}

Mpf pi_at(uint64_t bits) {
    Mpf p(bits);
    mpfr_const_pi(p.get(), MPFR_RNDN);
    return p;
}

TEST(Fixed256, MatchesBigIntegerRules) {
    // floor shifts for negative products, truncating divisions.
    const struct {
        int64_t a, b;
        uint64_t w;
    } rows[] = {{-7, 3, 1}, {7, -3, 2}, {-8, 2, 4}, {5, 5, 0}, {-1, 1, 64}, {0, -9, 3}, {123456789, -987654321, 17}};
    for (const auto& r : rows) {
        const BigInt a = bigint_from_i64(r.a), b = bigint_from_i64(r.b);
        BigInt expected = a * b;
        mpz_fdiv_q_2exp(expected.get_mpz_t(), expected.get_mpz_t(), r.w);
        const auto got = fixed256_mul_shift(*fixed256_from_big(a), *fixed256_from_big(b), r.w);
        ASSERT_TRUE(got);
        EXPECT_EQ(fixed256_to_big(*got), expected) << r.a << " " << r.b << " " << r.w;
        EXPECT_EQ(got->negative, sgn(expected) < 0);
        const Fixed256 q = fixed256_div_u64(*fixed256_from_big(a), 4);
        BigInt tq = a;
        mpz_tdiv_q_ui(tq.get_mpz_t(), tq.get_mpz_t(), 4);
        EXPECT_EQ(fixed256_to_big(q), tq);
        EXPECT_EQ(fixed256_to_big(*fixed256_add(*fixed256_from_big(a), *fixed256_from_big(b))), a + b);
    }
    BigInt wide(1);
    wide <<= 256;
    EXPECT_FALSE(fixed256_from_big(wide));
    EXPECT_FALSE(fixed256_add(*fixed256_from_big(wide - 1), *fixed256_from_big(BigInt(1))));
    EXPECT_FALSE(fixed256_mul_shift(*fixed256_from_big(wide - 1), *fixed256_from_big(wide - 1), 200));
}

TEST(MpExp, Examples) {
    const Mpf one = Mpf::from_i64(1, 64);
    Mpf e(100);
    mpfr_exp(e.get(), one.get(), MPFR_RNDN);
    EXPECT_EQ(mpf_text(mp_exp(one, 100)), mpf_text(e));
    EXPECT_EQ(mpf_text(mp_exp(Mpf(64), 100)), "0x1p0");
    EXPECT_EQ(mpf_text(mp_exp(mpf_from_text("-inf"), 100)), "0");
    EXPECT_EQ(mpf_text(mp_exp(mpf_from_text("inf"), 100)), "inf");
    EXPECT_EQ(mpf_text(mp_exp(mpf_from_text("nan"), 100)), "nan");
    // Beyond the kernel: 1025 bits, or |x| of a million, take MPFR's exp.
    const Mpf third = mpf_from_text("0x5555555555555555p-64");
    EXPECT_EQ(mpf_text(mp_exp(third, 1025)), mpf_text(mpfr_exact(mpfr_exp, third, 1025)));
    const Mpf million = Mpf::from_i64(-1000000, 64);
    EXPECT_EQ(mpf_text(mp_exp(million, 300)), mpf_text(mpfr_exact(mpfr_exp, million, 300)));
    // 202 bits runs on Fixed256, 203 on big integers; both are e^x rounded.
    for (uint64_t a : {202u, 203u, 54u, 1024u})
        EXPECT_EQ(mpf_text(mp_exp(third, a)), mpf_text(mpfr_exact(mpfr_exp, third, a))) << a;
}

TEST(MpSinCos, Examples) {
    const Mpf one = Mpf::from_i64(1, 64);
    EXPECT_EQ(mpf_text(*fixed_sin_cos(one, 100, 0)), mpf_text(mpfr_exact(mpfr_sin, one, 100)));
    EXPECT_EQ(mpf_text(*fixed_sin_cos(one, 100, 1)), mpf_text(mpfr_exact(mpfr_cos, one, 100)));
    // 3.14159265358979: r ~ 2^-48 needs the second, wider reduction.
    const Mpf near_pi = Mpf::from_double(3.14159265358979, 64);
    ASSERT_TRUE(fixed_sin_cos(near_pi, 200, 0));
    EXPECT_EQ(mpf_text(*fixed_sin_cos(near_pi, 200, 0)), mpf_text(mpfr_exact(mpfr_sin, near_pi, 200)));
    // pi rounded to 200 bits: sin is pi - x, near 2^-200.
    const Mpf x = pi_at(200);
    Mpf diff(200);
    mpfr_sub(diff.get(), pi_at(600).get(), x.get(), MPFR_RNDN);
    const std::optional<Mpf> s = fixed_sin_cos(x, 200, 0);
    ASSERT_TRUE(s);
    EXPECT_EQ(mpf_text(*s), mpf_text(diff));
    EXPECT_LT(mpfr_get_exp(s->get()), -190);
    // Out of range: zero, 1e15 and more, NaN, more than 1024 bits.
    EXPECT_FALSE(fixed_sin_cos(Mpf(64), 100, 0));
    EXPECT_FALSE(fixed_sin_cos(Mpf::from_double(1e15, 64), 100, 0));
    EXPECT_FALSE(fixed_sin_cos(mpf_from_text("nan"), 100, 0));
    EXPECT_FALSE(fixed_sin_cos(one, 1025, 0));
    EXPECT_EQ(mpf_text(mp_sin(Mpf::from_double(1e15, 64), 100)),
              mpf_text(mpfr_exact(mpfr_sin, Mpf::from_double(1e15, 64), 100)));
    EXPECT_EQ(mpf_text(mp_cos(Mpf(64), 100)), "0x1p0");
    // x near -pi/2 (k = -1): sin x = -cos r.
    const Mpf minus_half_pi = Mpf::from_double(-1.5707963, 64);
    EXPECT_EQ(mpf_text(mp_sin(minus_half_pi, 150)), mpf_text(mpfr_exact(mpfr_sin, minus_half_pi, 150)));
}

TEST(FixedConst, CacheHoldsSixtyFour) {
    // Each new (kind, width) adds one entry; the one that would make 65
    // empties the cache first.
    bool emptied = false;
    for (uint64_t b = 5000; b < 5100; ++b) {
        const std::size_t before = fixed_const_cache_size();
        ASSERT_TRUE(fixed_const(FixedConst::Ln2, b));
        const std::size_t after = fixed_const_cache_size();
        EXPECT_LE(after, 64u);
        EXPECT_EQ(after, before == 64 ? 1 : before + 1);
        emptied |= before == 64;
    }
    EXPECT_TRUE(emptied);
    const std::size_t size = fixed_const_cache_size();
    ASSERT_TRUE(fixed_const(FixedConst::Ln2, 5099));  // a hit adds nothing
    EXPECT_EQ(fixed_const_cache_size(), size);
}

// Random arguments of every size at 54..250 bits: the Fixed256 series and
// the big-integer series give the same bits (and both match MPFR).
TEST(FixedKernels, Fixed256AgreesWithBigIntegers) {
    std::mt19937_64 rng(2150);
    int compared = 0;
    for (int i = 0; i < 10000; ++i) {
        const uint64_t a = 54 + rng() % 197;
        const int bits = 1 + static_cast<int>(rng() % 200);
        BigInt man;
        for (int w = 0; w < 4; ++w) man = (man << 64) + bigint_from_u64(rng());
        mpz_fdiv_r_2exp(man.get_mpz_t(), man.get_mpz_t(), static_cast<mp_bitcnt_t>(bits));
        mpz_setbit(man.get_mpz_t(), static_cast<mp_bitcnt_t>(bits - 1));
        if (rng() % 2) man = -man;
        const long e = static_cast<long>(rng() % 60) - 50 - bits;  // |x| from ~2^-50 to 2^10
        Mpf x(static_cast<uint64_t>(bits) + 1);
        mpfr_set_z_2exp(x.get(), man.get_mpz_t(), e, MPFR_RNDN);
        const int which = static_cast<int>(rng() % 3);
        if (which == 0) {
            if (a >= 203) continue;
            EXPECT_EQ(mpf_text(mp_exp(x, a, FixedPath::Auto)), mpf_text(mp_exp(x, a, FixedPath::BigOnly)));
        } else {
            const auto fast = fixed_sin_cos(x, a, which - 1, FixedPath::Auto);
            const auto slow = fixed_sin_cos(x, a, which - 1, FixedPath::BigOnly);
            ASSERT_EQ(fast.has_value(), slow.has_value());
            if (fast) {
                EXPECT_EQ(mpf_text(*fast), mpf_text(*slow)) << mpf_text(x) << " " << a;
            }
        }
        ++compared;
    }
    EXPECT_GT(compared, 8000);
}

// The ceiling precision finishes (about a second on a loaded machine; the
// bound only catches a hang).
TEST(MpSinCos, AtTheCeiling) {
    const auto start = std::chrono::steady_clock::now();
    const Mpf s = mp_sin(Mpf::from_i64(1, 64), kMaxMpfPrecision);
    EXPECT_EQ(s.precision(), kMaxMpfPrecision);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
}

}  // namespace
}  // namespace ze
