#include "helpers/prime_check.h"

#include <array>
#include <bit>

#include "helpers/modmul64.h"
#include "helpers/work_steps.h"

namespace dm {

namespace {

constexpr std::array<uint64_t, 15> kCheckTrialPrimes{2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47};
constexpr std::array<uint64_t, 12> kCheckBases{2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37};

// Steps, as the runtime counts the test written out (+ - * < count one;
// % ** == & >> count none):
//   1 for n < 2; 1 for n - 1 and 1 per halving of d (s + 1);
//   per base 1 for n - 1 in (1, n - 1); when x is neither, 1 for s - 1 and
//   1 per squaring for x == n - 1.
// After trial division every n left is at least 53, above every base, so
// the bases need no reduction modulo n.

// Divisibility by the odd trial primes without dividing: n is a multiple of
// an odd p exactly when n·p^-1 mod 2^64 is at most (2^64 - 1) / p, as
// multiplying by p^-1 maps 0, p, 2p, ... onto 0, 1, 2, ... (entry 0 unused).
constexpr auto kOddInverses = [] {
    std::array<uint64_t, kCheckTrialPrimes.size()> out{};
    for (std::size_t i = 1; i < out.size(); ++i) {
        const uint64_t p = kCheckTrialPrimes[i];
        uint64_t inv = p;
        for (int k = 0; k < 5; ++k) inv *= 2 - p * inv;
        out[i] = inv;
    }
    return out;
}();
constexpr auto kOddQuotientLimits = [] {
    std::array<uint64_t, kCheckTrialPrimes.size()> out{};
    for (std::size_t i = 1; i < out.size(); ++i) out[i] = ~uint64_t{0} / kCheckTrialPrimes[i];
    return out;
}();
static_assert(kCheckTrialPrimes[0] == 2);

// a·b mod n for a, b < n, from the quotient of the product by n.
//
// Below 2^32 the product t fits a word, and its quotient is estimated from
// n's reciprocal r = floor((2^64 - 1) / n) > 2^64/n - 1, found once:
// q = floor(t·r / 2^64) > t/n - t/2^64 - 1 > t/n - 2, so q is the true
// quotient or one less, t - q·n lies below 2n and one subtraction ends it.
class SmallRemainder {
public:
    explicit SmallRemainder(uint64_t n) : n_(n), reciprocal_(~uint64_t{0} / n) {}
    uint64_t product_mod(uint64_t a, uint64_t b) const {
        const uint64_t t = a * b;
        const uint64_t q = static_cast<uint64_t>((static_cast<unsigned __int128>(t) * reciprocal_) >> 64);
        const uint64_t r = t - q * n_;
        return r >= n_ ? r - n_ : r;
    }
    uint64_t modulus() const { return n_; }

private:
    uint64_t n_, reciprocal_;
};

// From 2^32 on, a hardware division of the 128-bit product, whose quotient
// fits a word because a < n.
class WideRemainder {
public:
    explicit WideRemainder(uint64_t n) : n_(n) {}
    uint64_t product_mod(uint64_t a, uint64_t b) const {
        uint64_t low, high, quotient, rest;
        asm("mulq %[b]" : "=a"(low), "=d"(high) : "a"(a), [b] "r"(b) : "cc");
        asm("divq %[n]" : "=a"(quotient), "=d"(rest) : "a"(low), "d"(high), [n] "r"(n_) : "cc");
        (void)quotient;
        return rest;
    }
    uint64_t modulus() const { return n_; }

private:
    uint64_t n_;
};

// One base's rounds from x = a^d mod n: whether n passes, with the steps.
template <class Remainder>
bool passes_base(uint64_t x, const Remainder& rem, int s, StepMeter& meter) {
    const uint64_t n = rem.modulus();
    meter.add(1);
    if (x == 1 || x == n - 1) return true;
    meter.add(1);
    for (int i = 1; i < s; ++i) {
        x = rem.product_mod(x, x);
        meter.add(1);
        if (x == n - 1) return true;
    }
    return false;
}

// The bases' rounds for an odd n from 53 on without a prime factor up to 47,
// d and s from n - 1 = d·2^s.
template <class Remainder>
bool check_rounds(const Remainder& rem, uint64_t d, int s, StepMeter& meter) {
    // The first base alone, which stops almost every composite; then the
    // other bases' powers a^d side by side, their chains of products
    // interleaved so they overlap, and their rounds in order.
    constexpr std::size_t kBases = kCheckBases.size();
    uint64_t x[kBases], power[kBases];
    for (std::size_t k = 0; k < kBases; ++k) {
        x[k] = kCheckBases[k];
        power[k] = 1;
    }
    for (uint64_t e = d; e != 0; e >>= 1) {
        if (e & 1) power[0] = rem.product_mod(power[0], x[0]);
        x[0] = rem.product_mod(x[0], x[0]);
    }
    if (!passes_base(power[0], rem, s, meter)) return false;
    // The loops over the bases unrolled, so their values stay in registers.
    for (uint64_t e = d; e != 0; e >>= 1) {
        if (e & 1)
#pragma GCC unroll 12
            for (std::size_t k = 1; k < kBases; ++k) power[k] = rem.product_mod(power[k], x[k]);
#pragma GCC unroll 12
        for (std::size_t k = 1; k < kBases; ++k) x[k] = rem.product_mod(x[k], x[k]);
    }
    for (std::size_t k = 1; k < kBases; ++k)
        if (!passes_base(power[k], rem, s, meter)) return false;
    return true;
}

bool check_u64(uint64_t n, StepMeter& meter) {
    meter.add(1);
    if (n < 2) return false;
    if (n % 2 == 0) return n == 2;
    for (std::size_t i = 1; i < kCheckTrialPrimes.size(); ++i)
        if (n * kOddInverses[i] <= kOddQuotientLimits[i]) return n == kCheckTrialPrimes[i];
    const int s = std::countr_zero(n - 1);
    const uint64_t d = (n - 1) >> s;
    meter.add(1 + static_cast<uint64_t>(s));
    if (n <= 0xffffffffu) return check_rounds(SmallRemainder(n), d, s, meter);
    return check_rounds(WideRemainder(n), d, s, meter);
}

ze::PyResultOf<bool> check_big(const ze::BigInt& n, StepMeter& meter) {
    meter.add(1);
    if (n < 2) return false;
    for (uint64_t p : kCheckTrialPrimes)
        if (mpz_divisible_ui_p(n.get_mpz_t(), p)) return n == p;
    const ze::BigInt n_minus_1 = n - 1;
    const mp_bitcnt_t s = mpz_scan1(n_minus_1.get_mpz_t(), 0);
    ze::BigInt d, x;
    mpz_fdiv_q_2exp(d.get_mpz_t(), n_minus_1.get_mpz_t(), s);
    meter.add(1 + s);
    for (uint64_t a : kCheckBases) {
        mpz_powm(x.get_mpz_t(), ze::BigInt(static_cast<unsigned long>(a)).get_mpz_t(), d.get_mpz_t(), n.get_mpz_t());
        meter.add(1);
        PY_TRY(meter.poll());
        if (x == 1 || x == n_minus_1) continue;
        meter.add(1);
        bool reached = false;
        for (mp_bitcnt_t i = 1; i < s; ++i) {
            mpz_powm_ui(x.get_mpz_t(), x.get_mpz_t(), 2, n.get_mpz_t());
            meter.add(1);
            PY_TRY(meter.poll());
            if (x == n_minus_1) {
                reached = true;
                break;
            }
        }
        if (!reached) return false;
    }
    return true;
}

}  // namespace

PrimeCheck64 prime_check_u64_uncharged(uint64_t n) {
    StepMeter meter;
    const bool prime = check_u64(n, meter);
    return {prime, meter.pending()};
}

ze::PyResultOf<bool> prime_check_u64(uint64_t n) {
    StepMeter meter;
    const bool prime = check_u64(n, meter);
    PY_TRY(meter.flush());
    return prime;
}

ze::PyResultOf<bool> prime_check_big(const ze::BigInt& n) {
    if (mpz_sgn(n.get_mpz_t()) >= 0 && mpz_fits_ulong_p(n.get_mpz_t())) return prime_check_u64(mpz_get_ui(n.get_mpz_t()));
    StepMeter meter;
    const bool prime = PY_TRY(check_big(n, meter));
    PY_TRY(meter.flush());
    return prime;
}

ze::PyResult prime_check_helper(const ze::PyValue& n) {
    if (n.is_bool_or_small_int()) {
        const int64_t v = n.as_i64();
        if (v < 2) {
            PY_TRY(charge_steps(1));
            return ze::PyValue::boolean(false);
        }
        return ze::PyValue::boolean(PY_TRY(prime_check_u64(static_cast<uint64_t>(v))));
    }
    if (n.is_big_int()) return ze::PyValue::boolean(PY_TRY(prime_check_big(n.as_big())));
    return ze::type_error("an integer is required");
}

}  // namespace dm
