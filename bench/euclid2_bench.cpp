// The largest inputs of orders, discrete logarithms and square-root
// continued fractions, each a whole Compute through the desktop's bridge
// (request text in, outcome read back, the check included):
//
//     Euclid2/multiplicative_order      2 modulo the safe prime 999999999994883 (the
//                                       check trial-divides the order to 2.2·10^7)
//     Euclid2/discrete_log_solved       2^x ≡ 130595106793 (mod 999999999989): x = 999999999000
//     Euclid2/discrete_log_unsolved     4^x ≡ 3 (mod 999999999989): 3 is a non-residue
//     Euclid2/cf_sqrt_999999999989      a period of 1,103,497 terms
//     Euclid2/cf_sqrt_999999989179      3,560,250 terms, the longest below 10^12
//     Euclid2/pell_equation_661         the largest fundamental solution up to 1000
//
// Targets: the order under 0.5 s, each discrete logarithm under 2 s,
// cf_sqrt(999999999989) under 1 s and cf_sqrt(999999989179) under 2 s.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_request.h"

namespace {

const bool registered = [] {
    const auto add = [](const char* name, std::string request) {
        register_request(name, std::move(request), benchmark::kMillisecond);
    };
    add("Euclid2/multiplicative_order", R"({"key": "multiplicative_order", "inputs": {"a": 2, "n": 999999999994883}})");
    add("Euclid2/discrete_log_solved",
        R"({"key": "discrete_log", "inputs": {"base": 2, "target": 130595106793, "modulus": 999999999989}})");
    add("Euclid2/discrete_log_unsolved",
        R"({"key": "discrete_log", "inputs": {"base": 4, "target": 3, "modulus": 999999999989}})");
    add("Euclid2/cf_sqrt_999999999989", R"({"key": "cf_sqrt", "inputs": {"d": 999999999989}})");
    add("Euclid2/cf_sqrt_999999989179", R"({"key": "cf_sqrt", "inputs": {"d": 999999989179}})");
    add("Euclid2/pell_equation_661", R"({"key": "pell_equation", "inputs": {"d": 661}})");
    return true;
}();

}  // namespace
