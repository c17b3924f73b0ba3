// Modular arithmetic on 64-bit integers without overflow.
//
// mulmod_u64 forms the 128-bit product and reduces it; Montgomery64 keeps
// residues of one odd modulus n in Montgomery form (a·2^64 mod n), where a
// product costs two 64×64 multiplications and no division. The primality
// test and Pollard's rho do all their squaring there.
//
//     Montgomery64 m(97);
//     uint64_t x = m.to_form(5);
//     m.from_form(m.mul(x, x)) == 25
#pragma once

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace dm {

using uint128 = unsigned __int128;

// a·b mod n for any n >= 1.
inline uint64_t mulmod_u64(uint64_t a, uint64_t b, uint64_t n) {
    return static_cast<uint64_t>(static_cast<uint128>(a) * b % n);
}

// b^e mod n for any n >= 1 (pow(b, e, n) with 0^0 = 1 mod n).
inline uint64_t powmod_u64(uint64_t b, uint64_t e, uint64_t n) {
    uint64_t result = 1 % n;
    b %= n;
    while (e != 0) {
        if (e & 1) result = mulmod_u64(result, b, n);
        b = mulmod_u64(b, b, n);
        e >>= 1;
    }
    return result;
}

// gcd(a, b) by the binary method; gcd(0, b) = b. Both kept odd, the
// smaller and the odd part of the difference replace them each round.
inline uint64_t gcd_u64(uint64_t a, uint64_t b) {
    if (a == 0) return b;
    if (b == 0) return a;
    const int shift = std::countr_zero(a | b);
    a >>= std::countr_zero(a);
    b >>= std::countr_zero(b);
    while (a != b) {
        const uint64_t difference = a > b ? a - b : b - a;
        a = a < b ? a : b;
        b = difference >> std::countr_zero(difference);
    }
    return a << shift;
}

// The floor of the square root of n.
inline uint64_t isqrt_u64(uint64_t n) {
    uint64_t r = static_cast<uint64_t>(std::sqrt(static_cast<double>(n)));
    while (r > 0 && static_cast<uint128>(r) * r > n) --r;
    while (static_cast<uint128>(r + 1) * (r + 1) <= n) ++r;
    return r;
}

// (high·2^64 + low) mod n for high < n: one hardware division, whose
// quotient fits a word because high < n.
inline uint64_t mod_wide_u64(uint64_t high, uint64_t low, uint64_t n) {
    uint64_t quotient, rest;
    asm("divq %[n]" : "=a"(quotient), "=d"(rest) : "a"(low), "d"(high), [n] "r"(n) : "cc");
    (void)quotient;
    return rest;
}

class Montgomery64 {
public:
    // Asks a Montgomery64 to leave 2^128 mod n (which to_form needs) to
    // set_up_to_form, for a caller that may never convert a number.
    struct WithoutToForm {};

    // n must be odd and greater than 1.
    explicit Montgomery64(uint64_t n) : Montgomery64(n, WithoutToForm{}) { set_up_to_form(); }
    Montgomery64(uint64_t n, WithoutToForm) : n_(n) {
        // Newton's iteration doubles the correct low bits of n^-1 mod 2^64
        // each round, starting from n itself (right to 3 bits for odd n).
        uint64_t inv = n;
        for (int i = 0; i < 5; ++i) inv *= 2 - n * inv;
        inv_ = inv;
        one_ = (0 - n) % n;  // 2^64 mod n
    }
    // Makes to_form available; once is enough.
    void set_up_to_form() {
        // 2^128 = (2^64 mod n)·2^64 (mod n); never 0 for an odd n > 1.
        if (r2_ == 0) r2_ = mod_wide_u64(one_, 0, n_);
    }

    uint64_t modulus() const { return n_; }
    uint64_t one() const { return one_; }
    // The form of 2, without to_form.
    uint64_t two() const { return add(one_, one_); }
    // a·2^64 mod n for any a, as the product a·(2^128 mod n)·2^-64: the
    // reduction needs only a·(2^128 mod n) < n·2^64, which holds for every
    // 64-bit a, so a needs no division by n first. Needs set_up_to_form
    // after a WithoutToForm construction.
    uint64_t to_form(uint64_t a) const { return mul(a, r2_); }
    uint64_t from_form(uint64_t a) const { return reduce(a); }
    uint64_t mul(uint64_t a, uint64_t b) const { return reduce(static_cast<uint128>(a) * b); }
    // mul without its last correction: a·b·2^-64 mod n or that plus n, so
    // below 2n, for a·b < n·2^64 (say a, b < 3n with n < 2^60). A chain of
    // squarings can run on such residues one comparison shorter a step.
    uint64_t mul_lazy(uint64_t a, uint64_t b) const {
        const uint128 t = static_cast<uint128>(a) * b;
        const uint64_t m = static_cast<uint64_t>(t) * inv_;
        const uint64_t mn_high = static_cast<uint64_t>((static_cast<uint128>(m) * n_) >> 64);
        return static_cast<uint64_t>(t >> 64) + (n_ - mn_high);
    }
    // a + b mod n for residues a, b below n (either form).
    uint64_t add(uint64_t a, uint64_t b) const {
        const uint64_t s = a + b;
        return (s < a || s >= n_) ? s - n_ : s;
    }
    // r reduced below n, for r < 2n (as mul_lazy leaves it).
    uint64_t reduced(uint64_t r) const { return r >= n_ ? r - n_ : r; }
    // base^e for base in Montgomery form; the result is in Montgomery form.
    uint64_t pow(uint64_t base, uint64_t e) const {
        return square_and_multiply(base, e, [this](uint64_t a, uint64_t b) { return mul(a, b); });
    }

    // pow on mul_lazy, the result reduced below n: for n < 2^62, where the
    // products of residues below 2n stay below n·2^64.
    uint64_t pow_lazy(uint64_t base, uint64_t e) const {
        return reduced(square_and_multiply(base, e, [this](uint64_t a, uint64_t b) { return mul_lazy(a, b); }));
    }

private:
    template <class Multiply>
    uint64_t square_and_multiply(uint64_t base, uint64_t e, const Multiply& multiply) const {
        uint64_t result = one_;
        while (e != 0) {
            if (e & 1) result = multiply(result, base);
            base = multiply(base, base);
            e >>= 1;
        }
        return result;
    }

    // t·2^-64 mod n for t < n·2^64. t - m·n is a multiple of 2^64 when
    // m = t·n^-1 mod 2^64, so the high words alone give the quotient.
    uint64_t reduce(uint128 t) const {
        const uint64_t m = static_cast<uint64_t>(t) * inv_;
        const uint64_t mn_high = static_cast<uint64_t>((static_cast<uint128>(m) * n_) >> 64);
        const uint64_t t_high = static_cast<uint64_t>(t >> 64);
        return t_high >= mn_high ? t_high - mn_high : t_high + (n_ - mn_high);
    }

    uint64_t n_;
    uint64_t inv_ = 0;
    uint64_t one_ = 0;
    uint64_t r2_ = 0;
};

// The Montgomery arithmetic of an odd n > 1, set up once for a run of
// powers to the same moduli: this thread's last two are kept, since a
// procedure often takes several powers modulo one prime, or modulo two in
// turn, and the set-up costs two divisions.
inline const Montgomery64& montgomery_of(uint64_t n) {
    thread_local Montgomery64 kept[2] = {Montgomery64(3), Montgomery64(5)};
    thread_local std::size_t older = 0;
    if (kept[0].modulus() == n) return kept[0];
    if (kept[1].modulus() == n) return kept[1];
    Montgomery64& slot = kept[older];
    older ^= 1;
    slot = Montgomery64(n);
    return slot;
}

// b^e mod n for any n >= 1, as powmod_u64 gives it; an odd n > 1 squares
// in Montgomery form, two multiplications a step instead of a division.
inline uint64_t powmod_odd_fast_u64(uint64_t b, uint64_t e, uint64_t n) {
    if (n % 2 == 0 || n == 1) return powmod_u64(b, e, n);
    const Montgomery64& m = montgomery_of(n);
    const uint64_t base = m.to_form(b);
    return m.from_form(n < (uint64_t{1} << 62) ? m.pow_lazy(base, e) : m.pow(base, e));
}

}  // namespace dm
