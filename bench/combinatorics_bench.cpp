// The counting procedures at their worst inputs, each a whole request
// through the compute bridge (solve, check, explanation):
//
//     Counting/inclusion_exclusion/n=300000, 12 primes    run, then the check's direct count (3.6M remainders)
//     Counting/inclusion_exclusion/n=10^15, 12 primes     all 4,095 subsets, in the run and in the check
//     Counting/binomial_term/(10^6, 10^6, 1000, 500)       a coefficient of ~21,000 bits, refused
//     Counting/multisets/(1000, 1000)                      C(1999, 1000), refused above 10^300
//     Counting/sequences_with_repetition/(1, 10000)        1^10000, checked as 10,000 factors
//     Counting/permutations/(170, 170)                     170!, 307 digits
//
// The label is the outcome code.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_request.h"

namespace {

const bool registered = [] {
    const struct {
        const char* name;
        const char* request;
    } cases[] = {
        {"Counting/inclusion_exclusion/n=300000, 12 primes",
         R"({"key": "inclusion_exclusion", "inputs": {"n": 300000, "divisors": "2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37"}})"},
        {"Counting/inclusion_exclusion/n=10^15, 12 primes",
         R"({"key": "inclusion_exclusion", "inputs": {"n": 1000000000000000, "divisors": "2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37"}})"},
        {"Counting/binomial_term/(10^6, 10^6, 1000, 500)",
         R"({"key": "binomial_term", "inputs": {"a": 1000000, "b": 1000000, "n": 1000, "k": 500}})"},
        {"Counting/multisets/(1000, 1000)", R"({"key": "multisets", "inputs": {"n": 1000, "k": 1000}})"},
        {"Counting/sequences_with_repetition/(1, 10000)",
         R"({"key": "sequences_with_repetition", "inputs": {"n": 1, "k": 10000}})"},
        {"Counting/permutations/(170, 170)", R"({"key": "permutations", "inputs": {"n": 170, "k": 170}})"},
    };
    for (const auto& c : cases)
        register_request(c.name, c.request, benchmark::kMillisecond);
    return true;
}();

}  // namespace
