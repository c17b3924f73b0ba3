#include "exact/num.h"

#include <cmath>
#include <limits>

namespace ze {

BigInt bigint_from_i64(int64_t v) {
    static_assert(sizeof(long) == 8, "GMP's signed long must hold 64 bits");
    return BigInt(static_cast<long>(v));
}

BigInt bigint_from_u64(uint64_t v) { return BigInt(static_cast<unsigned long>(v)); }

uint64_t bit_length(const BigInt& v) {
    if (sgn(v) == 0) return 0;
    return mpz_sizeinbase(v.get_mpz_t(), 2);
}

bool fits_i64(const BigInt& v) { return mpz_fits_slong_p(v.get_mpz_t()) != 0; }

int64_t bigint_to_i64(const BigInt& v) { return mpz_get_si(v.get_mpz_t()); }

std::optional<int64_t> bigint_as_i64(const BigInt& v) {
    if (!fits_i64(v)) return std::nullopt;
    return bigint_to_i64(v);
}

Rational make_rational(BigInt n, BigInt d) {
    Rational q;
    q.get_num() = std::move(n);
    q.get_den() = std::move(d);
    q.canonicalize();
    return q;
}

Rational rational_from_i64(int64_t n, uint64_t d) {
    return make_rational(bigint_from_i64(n), bigint_from_u64(d));
}

// Up to two limbs the digits come from 128-bit divisions by 10^19, without
// GMP's general conversion and the buffer it allocates.
std::string bigint_decimal(const BigInt& v) {
    mpz_srcptr z = v.get_mpz_t();
    const std::size_t limbs = mpz_size(z);
    if (GMP_NUMB_BITS != 64 || limbs > 2) return v.get_str(10);
    unsigned __int128 magnitude = limbs == 0 ? 0 : mpz_getlimbn(z, 0);
    if (limbs == 2) magnitude |= static_cast<unsigned __int128>(mpz_getlimbn(z, 1)) << 64;
    constexpr uint64_t kChunk = 10000000000000000000ull;  // 10^19
    char buffer[40];  // 2^128 - 1 has 39 digits, and a sign
    char* start = buffer + sizeof buffer;
    while (magnitude >= kChunk) {
        const unsigned __int128 quotient = magnitude / kChunk;
        uint64_t chunk = static_cast<uint64_t>(magnitude - quotient * kChunk);
        for (int i = 0; i < 19; ++i) {
            *--start = static_cast<char>('0' + chunk % 10);
            chunk /= 10;
        }
        magnitude = quotient;
    }
    uint64_t rest = static_cast<uint64_t>(magnitude);
    do {
        *--start = static_cast<char>('0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    if (mpz_sgn(z) < 0) *--start = '-';
    return std::string(start, buffer + sizeof buffer);
}

// Rounds |q| to a double by one integer division carried to 55 or 56 bits with
// a sticky remainder, then half-to-even on the bits that the target format
// (normal or subnormal) cannot hold.
double fraction_to_float(const Rational& q) {
    const BigInt& num = q.get_num();
    if (sgn(num) == 0) return 0.0;
    // Numerator and denominator both exact as doubles: one IEEE division
    // rounds their quotient correctly (half to even), with no allocation.
    // Symbolic evaluators convert every number node at every point.
    if (mpz_sizeinbase(num.get_mpz_t(), 2) <= 53 && mpz_sizeinbase(q.get_den().get_mpz_t(), 2) <= 53)
        return mpz_get_d(num.get_mpz_t()) / mpz_get_d(q.get_den().get_mpz_t());
    BigInt n = abs(num);
    BigInt d = q.get_den();

    const int64_t g = 55 + static_cast<int64_t>(bit_length(d)) - static_cast<int64_t>(bit_length(n));
    if (g >= 0)
        n <<= static_cast<mp_bitcnt_t>(g);
    else
        d <<= static_cast<mp_bitcnt_t>(-g);
    BigInt quotient, remainder;
    mpz_tdiv_qr(quotient.get_mpz_t(), remainder.get_mpz_t(), n.get_mpz_t(), d.get_mpz_t());
    const bool sticky = sgn(remainder) != 0;

    const int64_t qbits = static_cast<int64_t>(bit_length(quotient));
    const int64_t e = qbits - 1 - g;  // 2^e <= |q| < 2^(e+1)

    double magnitude;
    if (e < -1075) {
        magnitude = 0.0;
    } else {
        const int64_t p = e > -1023 ? 53 : e + 1075;  // significand bits kept
        if (p == 0) {
            // |q| lies in [2^-1075, 2^-1074): a tie only at exactly 2^-1075.
            const bool exact_half = !sticky && mpz_popcount(quotient.get_mpz_t()) == 1;
            magnitude = exact_half ? 0.0 : std::ldexp(1.0, -1074);
        } else {
            const int64_t k = qbits - p;  // dropped bits, at least 2
            BigInt m = quotient >> static_cast<mp_bitcnt_t>(k);
            BigInt r = quotient - (m << static_cast<mp_bitcnt_t>(k));
            BigInt half = BigInt(1) << static_cast<mp_bitcnt_t>(k - 1);
            const int c = cmp(r, half);
            if (c > 0 || (c == 0 && (sticky || mpz_odd_p(m.get_mpz_t()))))
                ++m;
            // m <= 2^53 is exact as a double; scale in steps that stay finite
            // until the final product decides overflow.
            double x = m.get_d();
            int64_t shift = e - p + 1;
            if (shift > 2100) shift = 2100;  // past overflow already; bounds the loop
            while (shift > 1000) { x *= std::ldexp(1.0, 1000); shift -= 1000; }
            while (shift < -1000) { x *= std::ldexp(1.0, -1000); shift += 1000; }
            magnitude = x * std::ldexp(1.0, static_cast<int>(shift));
        }
    }
    return sgn(num) < 0 ? -magnitude : magnitude;
}

}  // namespace ze
