// The Stirling, Bell, partition, necklace, stars-and-bars, Fibonacci,
// Lucas, Catalan and Bernoulli procedures at their worst inputs, each a
// whole request through the compute bridge (solve, check, explanation):
//
//     Counting2/stirling2/(100, 28)           the largest S(100, k), checked by 29 powers
//     Counting2/stirling1/(100, 5)            the largest c(100, k); the check builds all 101 coefficients
//     Counting2/bell/200                      20,100 additions; the check 20,100 binomial products
//     Counting2/partitions_k/(300, 300)       45,150 table updates; the check twice as many additions
//     Counting2/partitions_distinct/1000      ~500,000 additions; the check ~250,000
//     Counting2/integer_partitions/2000       the pentagonal recurrence; the check ~2M big additions
//     Counting2/necklaces/(60, 60)            12 divisors; the check 60 rotations
//     Counting2/stars_and_bars/(2000, 50, 0)  C(2049, 49); the check a table of 50 passes over 2001 sums
//     Counting2/fibonacci/1000, lucas/1000    1000 additions; the check fast doubling
//     Counting2/catalan/500                   C(1000, 500) / 501; the check 500 products
//     Counting2/bernoulli/200                 ~20,000 fraction products each way
//
// The label is the outcome code; each should stay below half a second.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_request.h"

namespace {

const bool registered = [] {
    const struct {
        const char* name;
        const char* request;
    } cases[] = {
        {"Counting2/stirling2/(100, 28)", R"({"key": "stirling2", "inputs": {"n": 100, "k": 28}})"},
        {"Counting2/stirling1/(100, 5)", R"({"key": "stirling1", "inputs": {"n": 100, "k": 5}})"},
        {"Counting2/bell/200", R"({"key": "bell", "inputs": {"n": 200}})"},
        {"Counting2/partitions_k/(300, 300)", R"({"key": "partitions_k", "inputs": {"n": 300, "k": 300}})"},
        {"Counting2/partitions_distinct/1000", R"({"key": "partitions_distinct", "inputs": {"n": 1000}})"},
        {"Counting2/integer_partitions/2000", R"({"key": "integer_partitions", "inputs": {"n": 2000}})"},
        {"Counting2/necklaces/(60, 60)", R"({"key": "necklaces", "inputs": {"beads": 60, "colours": 60}})"},
        {"Counting2/bracelets/(60, 60)", R"({"key": "bracelets", "inputs": {"beads": 60, "colours": 60}})"},
        {"Counting2/stars_and_bars/(2000, 50, 0)",
         R"({"key": "stars_and_bars", "inputs": {"total": 2000, "variables": 50, "lower": 0}})"},
        {"Counting2/stars_and_bars/(2000, 50, 0, 2000)",
         R"({"key": "stars_and_bars", "inputs": {"total": 2000, "variables": 50, "lower": 0, "upper": 2000}})"},
        {"Counting2/fibonacci/1000", R"({"key": "fibonacci", "inputs": {"n": 1000}})"},
        {"Counting2/lucas/1000", R"({"key": "lucas", "inputs": {"n": 1000}})"},
        {"Counting2/catalan/500", R"({"key": "catalan", "inputs": {"n": 500}})"},
        {"Counting2/bernoulli/200", R"({"key": "bernoulli", "inputs": {"n": 200}})"},
    };
    for (const auto& c : cases) register_request(c.name, c.request, benchmark::kMillisecond);
    return true;
}();

}  // namespace
