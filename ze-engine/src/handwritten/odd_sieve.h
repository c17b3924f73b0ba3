// Primes by a sieve of Eratosthenes over the odd numbers only, one bit per
// odd number, in segments that fit the processor's first-level cache, and
// counted a word at a time by popcount. Up to 5,000,000 it touches about
// 50 KB where a byte per number takes 5 MB, and gives the same answers:
//
//     count_primes_upto(10)          4
//     count_primes_upto(5000000)     348513
//     nth_prime_upto(6, 17)          13
//     nth_prime_upto(7, 15)          none (the 7th prime, 17, lies beyond 15)
//
// Each call builds its segments afresh; nothing survives it. The callers
// bound n to a few million: beyond the fixed 41 KB of segment and pattern,
// the sieving primes take a byte per number up to sqrt(n).
#pragma once

#include <cstdint>
#include <optional>

namespace ze {

// The number of primes p <= n.
uint64_t count_primes_upto(uint64_t n);

// The n-th prime (the first is 2) when it is at most `bound`, else none;
// none for n = 0.
std::optional<uint64_t> nth_prime_upto(uint64_t n, uint64_t bound);

}  // namespace ze
