/*
 * Computes exp, sin and cos on integers that stand for x * 2^w. The argument is converted, reduced
 * by a multiple of ln 2 or pi/2, put through a Taylor series and rounded back to an MPFR number by
 * mpf_from_fixed. Each series exists twice, on four-word Fixed256 values for small widths and on
 * GMP integers for larger ones, with the same rounding at each step. A step that cannot go on
 * returns none, and mp_exp, mp_sin and mp_cos then call MPFR instead. The reduction constants are
 * cached per thread.
 */
#include "mp/fixed.h"

#include <cmath>
#include <vector>

namespace ze {

// ---------------------------------------------------------------------------
// Fixed256

std::optional<Fixed256> fixed256_from_big(const BigInt& v) {
    if (mpz_size(v.get_mpz_t()) > 4) return std::nullopt;
    Fixed256 out;
    out.negative = sgn(v) < 0;
    std::size_t count = 0;
    // Writes only the words v has, and none for zero, so the upper words keep the zeros a new
    // Fixed256 starts with. The sign is stored apart because GMP exports the magnitude.
    mpz_export(out.mag.data(), &count, -1, sizeof(uint64_t), 0, 0, v.get_mpz_t());
    return out;
}

BigInt fixed256_to_big(const Fixed256& v) {
    BigInt out;
    mpz_import(out.get_mpz_t(), 4, -1, sizeof(uint64_t), 0, 0, v.mag.data());
    if (v.negative) out = -out;
    return out;
}

// Gives floor(a * b / 2^w), or none when the result needs more than 256 bits. The full 512-bit
// product is formed first, so no high bit is lost before the check.
std::optional<Fixed256> fixed256_mul_shift(const Fixed256& a, const Fixed256& b, uint64_t w) {
    std::array<uint64_t, 8> p{};
    for (int i = 0; i < 4; ++i) {
        uint64_t carry = 0;
        for (int j = 0; j < 4; ++j) {
            // Cannot overflow: (2^64 - 1)^2 plus two further words of at most 2^64 - 1 is exactly
            // 2^128 - 1.
            const unsigned __int128 t =
                static_cast<unsigned __int128>(a.mag[i]) * b.mag[j] + p[i + j] + carry;
            p[i + j] = static_cast<uint64_t>(t);
            carry = static_cast<uint64_t>(t >> 64);
        }
        // Row i is the first to reach this word, so it is set rather than added to.
        p[i + 4] = carry;
    }
    // The product's bits from w upward, and whether any bit below w is set.
    std::array<uint64_t, 8> q{};
    bool lost = false;
    const uint64_t ws = w / 64, bs = w % 64;
    for (uint64_t k = 0; k < 8 && k < ws; ++k) lost |= p[k] != 0;
    if (ws < 8 && bs != 0) lost |= (p[ws] & ((uint64_t{1} << bs) - 1)) != 0;
    for (uint64_t k = 0; k + ws < 8; ++k) {
        uint64_t lo = p[k + ws] >> bs;
        // Skipped for bs = 0, where a shift by 64 would be undefined.
        if (bs != 0 && k + ws + 1 < 8) lo |= p[k + ws + 1] << (64 - bs);
        q[k] = lo;
    }
    if ((q[4] | q[5] | q[6] | q[7]) != 0) return std::nullopt;
    Fixed256 out;
    for (int k = 0; k < 4; ++k) out.mag[k] = q[k];
    const bool negative = a.negative != b.negative && !a.is_zero() && !b.is_zero();
    // floor for a negative product: a magnitude that lost bits grows by one.
    if (negative && lost) {
        // For -3 * 1 with w = 1 the magnitude 3 >> 1 is 1 with a bit lost, so it becomes 2, the
        // floor of -1.5. The carry moves up while words wrap to 0; passing the fourth word is an
        // overflow.
        int k = 0;
        while (k < 4 && ++out.mag[k] == 0) ++k;
        if (k == 4) return std::nullopt;
    }
    out.negative = negative && !out.is_zero();
    return out;
}

namespace {

int compare_magnitude(const Fixed256& a, const Fixed256& b) {
    for (int k = 3; k >= 0; --k)
        if (a.mag[k] != b.mag[k]) return a.mag[k] < b.mag[k] ? -1 : 1;
    return 0;
}

}  // namespace

// Equal signs add the magnitudes and may overflow; opposite signs subtract, which cannot. A zero
// result is never marked negative.
std::optional<Fixed256> fixed256_add(const Fixed256& a, const Fixed256& b) {
    Fixed256 out;
    if (a.negative == b.negative) {
        uint64_t carry = 0;
        for (int k = 0; k < 4; ++k) {
            const unsigned __int128 t = static_cast<unsigned __int128>(a.mag[k]) + b.mag[k] + carry;
            out.mag[k] = static_cast<uint64_t>(t);
            carry = static_cast<uint64_t>(t >> 64);
        }
        if (carry != 0) return std::nullopt;
        out.negative = a.negative && !out.is_zero();
        return out;
    }
    // Taking the smaller magnitude from the larger leaves no borrow at the end, and the result has
    // the sign of the larger.
    const bool a_larger = compare_magnitude(a, b) >= 0;
    const Fixed256& big = a_larger ? a : b;
    const Fixed256& small = a_larger ? b : a;
    uint64_t borrow = 0;
    for (int k = 0; k < 4; ++k) {
        const uint64_t x = big.mag[k], y = small.mag[k];
        out.mag[k] = x - y - borrow;
        // With equal words, a borrow coming in still has to be passed on.
        borrow = (x < y || (x == y && borrow)) ? 1 : 0;
    }
    out.negative = big.negative && !out.is_zero();
    return out;
}

// Long division from the top word down; d must not be 0. It truncates toward zero, unlike the
// floor in fixed256_mul_shift, and that lets a series end: a negative product can stick at -1, but
// -1 / i is 0 from i = 2.
Fixed256 fixed256_div_u64(const Fixed256& a, uint64_t d) {
    Fixed256 out;
    unsigned __int128 rem = 0;
    for (int k = 3; k >= 0; --k) {
        // The remainder is below d, so each quotient digit fits in 64 bits.
        const unsigned __int128 cur = (rem << 64) | a.mag[k];
        out.mag[k] = static_cast<uint64_t>(cur / d);
        rem = cur % d;
    }
    out.negative = a.negative && !out.is_zero();
    return out;
}

// ---------------------------------------------------------------------------
// Conversions

std::optional<BigInt> fixed_from_mpf(const Mpf& x, uint64_t w) {
    if (!mpfr_number_p(x.get())) return std::nullopt;
    if (mpfr_zero_p(x.get())) return BigInt(0);
    BigInt m;
    const mpfr_exp_t e = mpfr_get_z_2exp(m.get_mpz_t(), x.get());  // x = m * 2^e
    // Taken in 128 bits so that adding w to an extreme exponent cannot overflow. Right shifts
    // below truncate toward zero: x = -1.75 with w = 1 is -3.5 and becomes -3.
    const __int128 shift = static_cast<__int128>(e) + w;
    if (shift > static_cast<__int128>(kMaxIntBits)) return std::nullopt;
    if (shift >= 0)
        mpz_mul_2exp(m.get_mpz_t(), m.get_mpz_t(), static_cast<mp_bitcnt_t>(shift));
    else if (-shift > static_cast<__int128>(bit_length(m)))
        m = 0;
    else
        mpz_tdiv_q_2exp(m.get_mpz_t(), m.get_mpz_t(), static_cast<mp_bitcnt_t>(-shift));
    return m;
}

// Gives f * 2^(k - w) rounded to a bits. The exponent is estimated from whole words, so it is an
// upper bound; beyond 2^28 either way the result is none and the caller leaves the range question
// to MPFR.
std::optional<Mpf> mpf_from_fixed(const BigInt& f, uint64_t w, int64_t k, uint64_t a) {
    const __int128 words = static_cast<__int128>(mpz_size(f.get_mpz_t()));
    const __int128 exponent = static_cast<__int128>(k) + 64 * words - static_cast<__int128>(w);
    constexpr __int128 kLimit = __int128{1} << 28;
    if (exponent > kLimit || exponent < -kLimit) return std::nullopt;
    Mpf out(a);
    mpfr_set_z_2exp(out.get(), f.get_mpz_t(), static_cast<mpfr_exp_t>(k - static_cast<int64_t>(w)), MPFR_RNDN);
    return out;
}

// ---------------------------------------------------------------------------
// Constant cache

namespace {

struct FixedConstEntry {
    uint64_t width;
    FixedConst kind;
    BigInt value;
};

constexpr std::size_t kFixedConstCacheLimit = 64;
thread_local std::vector<FixedConstEntry> tls_fixed_consts;

// Rounds toward minus infinity, so -3 shifted by 1 is -2. This matches fixed256_mul_shift, which
// keeps both forms of a series in step.
BigInt floor_shift(BigInt v, uint64_t bits) {
    mpz_fdiv_q_2exp(v.get_mpz_t(), v.get_mpz_t(), static_cast<mp_bitcnt_t>(bits));
    return v;
}

// round(v) half away from zero, saturating to the 64-bit range (NaN as 0).
int64_t round_saturating(double v) {
    const double r = std::round(v);
    if (!(r == r)) return 0;
    if (r >= 9223372036854775807.0) return INT64_MAX;
    if (r <= -9223372036854775808.0) return INT64_MIN;
    return static_cast<int64_t>(r);
}

}  // namespace

// The value carries more fraction bits than b: 32 for Ln2 and HalfPi, 96 for HalfPiWide. They
// absorb the error that grows when the constant is multiplied by k, and the caller must shift out
// the same number. The cache key is b itself, without the extra bits.
std::optional<BigInt> fixed_const(FixedConst kind, uint64_t b) {
    for (const FixedConstEntry& e : tls_fixed_consts)
        if (e.kind == kind && e.width == b) return e.value;
    std::optional<BigInt> value;
    switch (kind) {
        case FixedConst::Ln2: value = fixed_from_mpf(mp_constants().ln2(b + 32), b + 32); break;
        case FixedConst::HalfPi:
            // pi at b + 32 fraction bits, shifted right once, is pi/2 at the same scale.
            if (auto pi = fixed_from_mpf(mp_constants().pi(b + 32), b + 32)) value = floor_shift(*pi, 1);
            break;
        case FixedConst::HalfPiWide:
            if (auto pi = fixed_from_mpf(mp_constants().pi(b + 96), b + 96)) value = floor_shift(*pi, 1);
            break;
    }
    if (!value) return std::nullopt;
    if (tls_fixed_consts.size() >= kFixedConstCacheLimit) tls_fixed_consts.clear();
    tls_fixed_consts.push_back({b, kind, *value});
    return value;
}

std::size_t fixed_const_cache_size() { return tls_fixed_consts.size(); }

// Gives x - k * pi/2 at w fraction bits. The shift of 96 or 32 must match the extra bits of the
// constant chosen by `large`.
std::optional<BigInt> fixed_reduce_half_pi(const Mpf& x, int64_t k, bool large, uint64_t w) {
    std::optional<BigInt> fx = fixed_from_mpf(x, w);
    if (!fx) return std::nullopt;
    std::optional<BigInt> c = fixed_const(large ? FixedConst::HalfPiWide : FixedConst::HalfPi, w);
    if (!c) return std::nullopt;
    BigInt kc = *c * bigint_from_i64(k);
    return *fx - floor_shift(std::move(kc), large ? 96 : 32);
}

// ---------------------------------------------------------------------------
// Exponential

namespace {

// The series and the ten squarings of e^(s / 2^h) on Fixed256: none on an
// overflow or when the series does not end within 399 terms.
std::optional<BigInt> exp_series_256(const Fixed256& s, uint64_t h) {
    Fixed256 one;
    // The unit is bit h, so h must be below 256; exp_kernel ensures this with a < 203, which keeps
    // h at 250 or less.
    one.mag[h / 64] = uint64_t{1} << (h % 64);
    Fixed256 sum = one, term = one;
    uint64_t i = 1;
    // Each term is the last one times s / i. Reaching i = 400 means no term became zero, which is
    // reported as none.
    for (; i < 400; ++i) {
        std::optional<Fixed256> t = fixed256_mul_shift(term, s, h);
        if (!t) return std::nullopt;
        term = fixed256_div_u64(*t, i);
        if (term.is_zero()) break;
        std::optional<Fixed256> next = fixed256_add(sum, term);
        if (!next) return std::nullopt;
        sum = *next;
    }
    if (i == 400) return std::nullopt;
    // Undoes the division by 2^10 made before the series. Each squaring doubles the relative
    // error, about ten bits in all, which comes out of the 48 guard bits.
    for (int j = 0; j < 10; ++j) {
        std::optional<Fixed256> sq = fixed256_mul_shift(sum, sum, h);
        if (!sq) return std::nullopt;
        sum = *sq;
    }
    return fixed256_to_big(sum);
}

// Same steps and rounding as exp_series_256, without its size limit. A change to one has to be
// made in the other, or results would depend on the path taken.
std::optional<BigInt> exp_series_big(const BigInt& s, uint64_t h) {
    BigInt one;
    mpz_setbit(one.get_mpz_t(), static_cast<mp_bitcnt_t>(h));
    BigInt sum = one, term = one;
    uint64_t i = 1;
    for (; i < 400; ++i) {
        term = floor_shift(term * s, h);
        mpz_tdiv_q_ui(term.get_mpz_t(), term.get_mpz_t(), static_cast<unsigned long>(i));
        if (sgn(term) == 0) break;
        sum += term;
    }
    if (i == 400) return std::nullopt;
    for (int j = 0; j < 10; ++j) sum = floor_shift(sum * sum, h);
    return sum;
}

// For x = 10, d / ln 2 is 14.43, so k = 14, r = 0.2959 and s = r / 1024 = 0.000289. The series and
// squarings give 1.3444, and 2^14 times that is 22026.5. A k off by one from rounding in the
// double would do no harm, since r is computed from the k chosen.
std::optional<Mpf> exp_kernel(const Mpf& x, double d, uint64_t a, FixedPath path) {
    const uint64_t h = a + 48;
    std::optional<BigInt> fx = fixed_from_mpf(x, h);
    if (!fx) return std::nullopt;
    const int64_t k = round_saturating(d / 0.6931471805599453);
    std::optional<BigInt> ln2 = fixed_const(FixedConst::Ln2, h);
    if (!ln2) return std::nullopt;
    // x = k ln 2 + r, and e^r = (e^(r / 2^10))^(2^10).
    const BigInt r = *fx - floor_shift(*ln2 * bigint_from_i64(k), 32);
    // The scale stays h, so dropping ten bits divides the value by 1024.
    const BigInt s = floor_shift(r, 10);
    std::optional<BigInt> sum;
    std::optional<Fixed256> s256;
    if (path == FixedPath::Auto && a < 203 && (s256 = fixed256_from_big(s)))
        sum = exp_series_256(*s256, h);
    else
        sum = exp_series_big(s, h);
    if (!sum) return std::nullopt;
    // The factor 2^k is only added to the exponent, with no multiplication.
    return mpf_from_fixed(*sum, h, k, a);
}

}  // namespace

Mpf mp_exp(const Mpf& x, uint64_t a, FixedPath path) {
    // NaN, infinities and zero go straight to MPFR, as does any precision above 1024 bits.
    if (a <= 1024 && mpfr_number_p(x.get()) && !mpfr_zero_p(x.get())) {
        const double d = mpf_to_f64(x);
        if (std::fabs(d) < 1000000.0)
            if (std::optional<Mpf> r = exp_kernel(x, d, a, path)) return std::move(*r);
    }
    Mpf out(a);
    mpfr_exp(out.get(), x.get(), MPFR_RNDN);
    return out;
}

// ---------------------------------------------------------------------------
// Sine and cosine

namespace {

// sin r (cosine false) or cos r of the reduced argument r of width wp, by
// its Taylor series; none on an overflow or after 399 terms.
std::optional<BigInt> sin_cos_series_256(const Fixed256& r, uint64_t wp, bool cosine) {
    std::optional<Fixed256> r2 = fixed256_mul_shift(r, r, wp);
    if (!r2) return std::nullopt;
    Fixed256 term = r;
    if (cosine) {
        term = Fixed256{};
        term.mag[wp / 64] = uint64_t{1} << (wp % 64);
    }
    Fixed256 sum = term;
    uint64_t i = 1;
    for (; i < 400; ++i) {
        std::optional<Fixed256> t = fixed256_mul_shift(term, *r2, wp);
        if (!t) return std::nullopt;
        // The divisors are 1*2, 3*4, ... for the cosine and 2*3, 4*5, ... for the sine.
        term = fixed256_div_u64(*t, cosine ? (2 * i - 1) * (2 * i) : (2 * i + 1) * (2 * i));
        if (term.is_zero()) break;
        // The term keeps its own sign, so flipping it alternates the series. This follows the zero
        // test, since a zero must not become negative.
        term.negative = !term.negative;
        std::optional<Fixed256> next = fixed256_add(sum, term);
        if (!next) return std::nullopt;
        sum = *next;
    }
    if (i == 400) return std::nullopt;
    return fixed256_to_big(sum);
}

// Mirrors sin_cos_series_256 step for step, with the same rounding.
std::optional<BigInt> sin_cos_series_big(const BigInt& r, uint64_t wp, bool cosine) {
    const BigInt r2 = floor_shift(r * r, wp);
    BigInt term = r;
    if (cosine) {
        term = 0;
        mpz_setbit(term.get_mpz_t(), static_cast<mp_bitcnt_t>(wp));
    }
    BigInt sum = term;
    uint64_t i = 1;
    for (; i < 400; ++i) {
        term = floor_shift(term * r2, wp);
        mpz_tdiv_q_ui(term.get_mpz_t(), term.get_mpz_t(),
                      static_cast<unsigned long>(cosine ? (2 * i - 1) * (2 * i) : (2 * i + 1) * (2 * i)));
        if (sgn(term) == 0) break;
        term = -term;
        sum += term;
    }
    if (i == 400) return std::nullopt;
    return sum;
}

}  // namespace

// The selector is 0 for sine and 1 for cosine, which works because cos x = sin(x + pi/2) is the
// sine one quadrant further on. None means the caller must use MPFR.
std::optional<Mpf> fixed_sin_cos(const Mpf& x, uint64_t a, int selector, FixedPath path) {
    if (a > 1024 || mpfr_zero_p(x.get())) return std::nullopt;
    const double d = mpf_to_f64(x);
    // Written as a negation so that NaN is refused along with infinities and large values.
    if (!(std::fabs(d) < 1e15)) return std::nullopt;
    const int64_t k = round_saturating(d / 1.5707963267948966);
    // From 2^20 on, 32 extra bits of pi/2 leave too little margin once multiplied by k, so the
    // constant with 96 is used.
    const bool large = k >= (int64_t{1} << 20) || k <= -(int64_t{1} << 20);
    uint64_t wp = a + 64;
    std::optional<BigInt> r = fixed_reduce_half_pi(x, k, large, wp);
    if (!r) return std::nullopt;
    // x close to a multiple of pi/2 cancels most of the bits of r: redo the
    // reduction wide enough to keep a + 40 of them.
    if (bit_length(*r) + 24 < a + 64) {
        // t is the number of bits missing plus a margin, and w2 is rounded up to whole words. With
        // a = 100 and r of 60 bits, t = 112 and w2 = 320, so r gains 156 bits. A small x with k =
        // 0 comes here too.
        const uint64_t t = a + 72 - bit_length(*r);
        if (t > 2048) return std::nullopt;
        const uint64_t w2 = (a + t + 64 + 63) / 64 * 64;
        r = fixed_reduce_half_pi(x, k, large, w2);
        if (!r || bit_length(*r) + 24 < a + 64) return std::nullopt;
        // The series and the final conversion read r at this scale, so wp has to follow the new
        // width.
        wp = w2;
    }
    // The inner + 4 makes a negative remainder positive. For cos(-2), k = -1 counts as 3, plus
    // selector 1 is quadrant 0: the sine of r = -0.4292, which is -0.4161.
    const int64_t quadrant = (selector + ((k % 4) + 4) % 4) % 4;
    const bool cosine = quadrant % 2 == 1;
    std::optional<BigInt> sum;
    std::optional<Fixed256> r256;
    if (path == FixedPath::Auto && wp < 251 && (r256 = fixed256_from_big(*r)))
        sum = sin_cos_series_256(*r256, wp, cosine);
    else
        sum = sin_cos_series_big(*r, wp, cosine);
    if (!sum) return std::nullopt;
    // Half a turn changes the sign: quadrant 2 is -sin r and quadrant 3 is -cos r.
    if (quadrant >= 2) *sum = -*sum;
    return mpf_from_fixed(*sum, wp, 0, a);
}

Mpf mp_sin(const Mpf& x, uint64_t bits) {
    // None here covers zero, NaN, |x| from 1e15 up and precisions above 1024 bits, as well as a
    // series that gave up.
    if (std::optional<Mpf> r = fixed_sin_cos(x, bits, 0)) return std::move(*r);
    Mpf out(bits);
    mpfr_sin(out.get(), x.get(), MPFR_RNDN);
    return out;
}

Mpf mp_cos(const Mpf& x, uint64_t bits) {
    if (std::optional<Mpf> r = fixed_sin_cos(x, bits, 1)) return std::move(*r);
    Mpf out(bits);
    mpfr_cos(out.get(), x.get(), MPFR_RNDN);
    return out;
}

}  // namespace ze
