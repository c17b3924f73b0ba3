// The hand-written module discrete_math: a sieve of primes and a
// depth-first traversal, for the procedures prime_counting, nth_prime and
// dfs_order and their checks. The three prime functions count with the
// odd-only bit sieve of odd_sieve.h.
//
//     prime_counting(x)      {"count": number of primes <= x}   0 <= x <= 5,000,000
//     nth_prime(n)           {"prime": the n-th prime}           1 <= n <= 300,000
//     _odd_sieve_count(x)    number of primes <= x, as an int (x may be a float)
//     _dfs(graph, start)     the vertices in order of first visit, neighbours in natural order
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "runtime/py.h"

namespace ze {

// The function of the module by name, or nothing when it holds none.
std::optional<PyResult> call_discrete_math(std::string_view function, std::span<const PyValue> args);

// A whole number within [lower, upper], read from an int, a float with no
// fraction, or a text such as " 1_000 " (digits, single inner underscores,
// one leading sign). Refusals (name is the input's name, e.g. "x"):
//     x must be a whole number      True, 2.5, "1__0", "_1", "1_", "abc"
//     x must be at least 0          -1
//     x must be at most 5000000 in size     5000001, 2**70, "99999999999999999999"
PyResultOf<int64_t> read_bounded_int(const PyValue& value, std::string_view name, int64_t lower, int64_t upper);

// n + 1 bytes, byte k being 1 exactly when k is prime: the plain sieve of
// Eratosthenes, one byte per number. The module counts with the bit sieve;
// this one is the reference the tests and the benchmark compare it with.
std::vector<uint8_t> prime_sieve(uint64_t n);

}  // namespace ze
