// Fixed-point exponential, sine and cosine for moderate precisions.
//
// Up to 1024 bits e^x, sin x and cos x are computed here on integers in
// fixed point instead of by MPFR: a fixed-point value of width w is an
// integer F standing for F / 2^w. The argument is reduced by a multiple of
// ln 2 or pi/2 (cached per width), a Taylor series runs until a term
// becomes zero, and for e^x the argument is also divided by 2^10 and the
// sum squared ten times. Below 251 bits of width the same integer steps run
// on Fixed256, which never allocates. Right shifts round toward minus
// infinity and divisions by the series counters truncate the magnitude on
// both paths, so both give the same bits.
//
// Outside its range, or when a step cannot be carried out, the exponential
// falls back to MPFR and the sine and cosine give nothing (mp_sin and mp_cos
// then use MPFR), so callers always get a correctly rounded-looking result.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "exact/num.h"
#include "runtime/pympf.h"

namespace ze {

// A signed 256-bit fixed-point integer: sign and four 64-bit words of
// magnitude, least significant first. Zero is never negative.
struct Fixed256 {
    bool negative = false;
    std::array<uint64_t, 4> mag{};

    bool is_zero() const { return (mag[0] | mag[1] | mag[2] | mag[3]) == 0; }
};

// None when |v| needs more than four words.
std::optional<Fixed256> fixed256_from_big(const BigInt& v);
BigInt fixed256_to_big(const Fixed256& v);
// floor(a * b / 2^w); none when the result needs more than four words.
std::optional<Fixed256> fixed256_mul_shift(const Fixed256& a, const Fixed256& b, uint64_t w);
// a + b; none when the sum needs more than four words.
std::optional<Fixed256> fixed256_add(const Fixed256& a, const Fixed256& b);
// The magnitude divided by d (truncating), the sign kept unless the result is 0.
Fixed256 fixed256_div_u64(const Fixed256& a, uint64_t d);

// trunc(x * 2^w); zero gives 0, NaN and infinities give none.
std::optional<BigInt> fixed_from_mpf(const Mpf& x, uint64_t w);
// F * 2^(k - w) rounded to a bits (nearest, ties to even); none when the
// binary exponent k + 64 * words(|F|) - w exceeds 2^28 in magnitude.
std::optional<Mpf> mpf_from_fixed(const BigInt& f, uint64_t w, int64_t k, uint64_t a);

// The cached constants: 0 = ln 2 with b + 32 fractional bits, 1 = pi/2 with
// b + 32, 2 = pi/2 with b + 96. At most 64 entries per thread; the 65th
// distinct (kind, width) empties the cache first.
enum class FixedConst : uint8_t { Ln2 = 0, HalfPi = 1, HalfPiWide = 2 };
std::optional<BigInt> fixed_const(FixedConst kind, uint64_t b);
std::size_t fixed_const_cache_size();

// trunc(x * 2^w) - floor(k * C / 2^s), with C = pi/2 of kind 2 and s = 96
// when large, else of kind 1 and s = 32.
std::optional<BigInt> fixed_reduce_half_pi(const Mpf& x, int64_t k, bool large, uint64_t w);

// Which integers the series run on: the allocation-free Fixed256 where it
// fits, or big integers always (the tests compare the two).
enum class FixedPath : uint8_t { Auto, BigOnly };

// e^x rounded to a bits.
Mpf mp_exp(const Mpf& x, uint64_t a, FixedPath path = FixedPath::Auto);
// sin x (selector 0) or cos x (selector 1) rounded to a bits, or none.
std::optional<Mpf> fixed_sin_cos(const Mpf& x, uint64_t a, int selector, FixedPath path = FixedPath::Auto);

// sin x and cos x at `bits` bits: the kernel above, else MPFR.
Mpf mp_sin(const Mpf& x, uint64_t bits);
Mpf mp_cos(const Mpf& x, uint64_t bits);

}  // namespace ze
