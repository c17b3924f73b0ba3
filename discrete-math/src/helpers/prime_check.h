// The checks' own primality test, kept apart from miller_rabin so that a
// check never confirms a run's answer with the run's own method:
//
//                       miller_rabin (runs)          prime_check (checks)
//   trial division      primes up to 37              primes up to 47
//   strong-probable-    2, 325, 9375, 28178,         the twelve primes
//   prime bases         450775, 9780504, 1795265022  2, 3, 5, ..., 37
//   squaring            Montgomery products          the remainder by n's quotient:
//                                                    from n's reciprocal below
//                                                    2^32, a division above
//
// The twelve prime bases make the test exact below 3.18 * 10^23 (the least
// strong pseudoprime to all of them is 318665857834031151167461), far beyond
// anything a procedure passes it.
//
//     prime_check(2209)  False   47^2, caught by trial division
//     prime_check(2221)  True
//     prime_check(3215031751)  False   strong pseudoprime to 2, 3, 5 and 7
#pragma once

#include <cstdint>

#include "exact/num.h"
#include "runtime/py.h"

namespace dm {

// True when the integer n (an int or a big int) is prime; False below 2.
// Another kind is the Type error "an integer is required". Charges the work
// budget's steps as the runtime would for the same test.
ze::PyResult prime_check_helper(const ze::PyValue& n);

// The same on machine and GMP integers.
ze::PyResultOf<bool> prime_check_u64(uint64_t n);
ze::PyResultOf<bool> prime_check_big(const ze::BigInt& n);

// prime_check_u64's verdict and the steps it charges, left uncharged: for a
// caller that tests the same n twice, charging both, and runs it once.
struct PrimeCheck64 {
    bool prime = false;
    uint64_t steps = 0;
};
PrimeCheck64 prime_check_u64_uncharged(uint64_t n);

}  // namespace dm
