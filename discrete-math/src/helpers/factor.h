// Primality and factorisation of exact integers.
//
// miller_rabin is a strong-probable-prime test to seven fixed bases
// (2, 325, 9375, 28178, 450775, 9780504, 1795265022) after trial division by
// the primes up to 37; with these bases it is exact for every n below 2^64.
// factorize divides out the primes up to 47, then splits what remains with
// the primality test, a perfect-square test and Pollard's rho; factorize_trial
// is plain trial division, an independent route for checking.
//
// Each operation has a runtime face (PyValue in, PyResult out) and a C++
// face on machine or GMP integers. Numbers below 2^64 run in 64-bit
// Montgomery arithmetic; larger ones run on GMP with the runtime's
// three-argument pow. Both count the work budget's steps for the + - * and
// comparisons the algorithm performs, identically on either path.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "helpers/module_constant.h"
#include "runtime/py.h"

namespace dm {

inline constexpr std::array<uint64_t, 12> kSmallPrimes{2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37};
inline constexpr std::array<uint64_t, 7> kMillerRabinBases{2, 325, 9375, 28178, 450775, 9780504, 1795265022};
// factorize divides these out before anything else.
inline constexpr std::array<uint64_t, 15> kTrialPrimes{2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47};

ze::PyResult build_small_primes();
ze::PyResult build_mr_bases();
inline constexpr ModuleConstant<&build_small_primes> SMALL_PRIMES{};
inline constexpr ModuleConstant<&build_mr_bases> MR_BASES{};
// This thread's tuples (2, 3, ..., 37) and (2, 325, ..., 1795265022).
ze::PyResult small_primes();
ze::PyResult mr_bases();

// ---------------------------------------------------------------------------
// Runtime face: integer arguments (int or big int; bool counts as an int).

// A bool: whether n is prime. False below 2; exact below 2^64.
ze::PyResult miller_rabin(const ze::PyValue& n);
// None when `value` is prime, else Value "<name> must be prime".
ze::PyResult require_prime(const ze::PyValue& value, const ze::PyValue& name);
ze::PyResult require_prime(const ze::PyValue& value, std::string_view name);
// The dict {prime: exponent} of n >= 1, primes ascending; {} for 1.
ze::PyResult factorize(const ze::PyValue& n);
// A divisor of n other than 1 and n: 2 for an even n, else Pollard's rho
// with Floyd's cycle finding and the polynomials x^2 + c, c = 1, 2, ...
// Refused for 1, negative odd numbers and primes, where no divisor exists.
ze::PyResult rho_factor(const ze::PyValue& n);
// The same dict as factorize, by trial division with 2, 3, 5, 7, 9, 11, ...
ze::PyResult factorize_trial(const ze::PyValue& n);

// ---------------------------------------------------------------------------
// C++ face.

struct PrimePower64 {
    uint64_t prime = 0;
    uint64_t exponent = 0;
    bool operator==(const PrimePower64&) const = default;
};
struct PrimePower {
    ze::BigInt prime;
    uint64_t exponent = 0;
};
using Factorization64 = std::vector<PrimePower64>;  // primes ascending
using Factorization = std::vector<PrimePower>;      // primes ascending

// A factorisation of a 64-bit number held without allocating: such a number
// has at most 15 distinct primes (the first 16 multiply to more than 2^64).
struct SmallFactorization64 {
    std::array<PrimePower64, 15> items{};  // the first `count`, primes ascending
    std::size_t count = 0;
    const PrimePower64* begin() const { return items.data(); }
    const PrimePower64* end() const { return items.data() + count; }
    Factorization64 to_vector() const { return Factorization64(begin(), end()); }
};

ze::PyResultOf<bool> is_prime_u64(uint64_t n);
// The GMP path; any n (the 64-bit path is tested against it).
ze::PyResultOf<bool> is_prime_big(const ze::BigInt& n);
// Either path, by size.
ze::PyResultOf<bool> is_prime(const ze::BigInt& n);

// n >= 1. Trial division by the primes to 47, then rho on what remains.
ze::PyResultOf<Factorization64> factor_u64(uint64_t n);
// The same factorisation and steps, without allocating.
ze::PyResultOf<SmallFactorization64> factor_u64_small(uint64_t n);
ze::PyResultOf<Factorization> factor_big(const ze::BigInt& n);
// n >= 1. Trial division; a cofactor without a divisor up to
// kTrialDivisorLimit (so above 2^50) is finished by factor_big instead of
// running on for up to 2^31 rounds. The result is the same factorisation.
inline constexpr uint64_t kTrialDivisorLimit = uint64_t{1} << 25;
ze::PyResultOf<Factorization64> factor_trial_u64(uint64_t n);
// factor_trial_u64 always by running the division; factor_trial_u64 takes a
// closed form of the same division below 2^50 (same result, same steps).
ze::PyResultOf<Factorization64> factor_trial_u64_by_division(uint64_t n);
ze::PyResultOf<Factorization> factor_trial_big(const ze::BigInt& n);

// Pollard's rho as rho_factor computes it, for an odd composite n; 2 for an
// even n. A rho search that has not met a divisor within its iteration limit
// (kRhoMaxIterations64 or kRhoMaxIterationsBig) fails with Unsupported
// "rho_factor: no divisor found" rather than run on: with the 64-bit limit
// that would take a divisor beyond 2^40, which no 64-bit n has.
inline constexpr uint64_t kRhoMaxIterations64 = uint64_t{1} << 24;
inline constexpr uint64_t kRhoMaxIterationsBig = uint64_t{1} << 22;
ze::PyResultOf<uint64_t> rho_divisor_u64(uint64_t n);
ze::PyResultOf<ze::BigInt> rho_divisor_big(const ze::BigInt& n);

// The runtime dict {prime: exponent} of a factorisation.
ze::PyValue factorization_value(const Factorization64& f);
ze::PyValue factorization_value(const Factorization& f);

}  // namespace dm
