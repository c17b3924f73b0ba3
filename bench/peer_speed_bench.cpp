// Counting, graph, cipher and base capabilities on their worked example and
// on their worst valid input, each a whole request through the compute
// bridge (solve, check, explanation); python3 with sympy or networkx is the
// figure to beat for each:
//
//     PeerSpeed/bernoulli/n=200                    the recurrence over 200 rows, the check's 201-row table
//     PeerSpeed/integer_partitions/n=2000          36 pentagonal pairs per m; the check's 2 million additions
//     PeerSpeed/partitions_k/(300, 150)            the 300 x 150 table; the check's two coin-change tables
//     PeerSpeed/bell/n=200                         the Bell triangle's 20,100 sums; B_200 has 276 digits
//     PeerSpeed/stirling1/(100, 5), stirling2/(100, 28)   the largest entries of the n = 100 rows
//     PeerSpeed/fibonacci/n=1000                   1000 additions; F_1000 has 209 digits
//     PeerSpeed/inclusion_exclusion/n=300000, 12 primes   the check counts 1..300000 one by one
//     PeerSpeed/graphical_sequence/2000 x 1999     K_2000: Havel-Hakimi reduces 2000 times
//     PeerSpeed/caesar_cipher/2000 characters      ß, ligatures and ASCII, shifted three times
//     PeerSpeed/base_convert/192 Z, 36 -> 2        the largest 192-digit base-36 number, 997 binary digits
//
// The label is the outcome code. Medians on the shared eight-core machine
// (load about 13 to 17), next to python3 in a fresh process (sympy 1.14,
// networkx 3.6), first the first call on the input after a warm-up on a
// smaller one, then the repeated call with sympy's cache cleared:
//
//     bernoulli n=200              1.2-1.6 ms     sympy 27-36 ms, repeated 0.15-0.22 ms (mpmath keeps its table)
//     integer_partitions n=2000    1.5-1.8 ms     sympy 57-82 ms, repeated 1.4 ms
//     partitions_k (300, 150)      0.08-0.18 ms   sympy 0.26-0.29 ms (nT keeps an lru_cache)
//     bell n=200                   0.8-1.0 ms     sympy 5.2-7.4 ms, repeated 0.13 ms (memoised)
//     stirling1 (100, 5)           0.03 ms        sympy 0.23-0.29 ms
//     stirling2 (100, 28)          0.11-0.14 ms   sympy 0.49-0.82 ms
//     fibonacci n=1000             0.02 ms        sympy 0.03-0.04 ms, repeated 0.013 ms
//     inclusion_exclusion 300000   0.33-0.43 ms   python3 2.0-2.6 ms
//     graphical_sequence K_2000    0.5-0.9 ms     networkx 1.0-1.8 ms
//     caesar_cipher 2000 chars     0.17-0.38 ms   sympy 0.33-0.38 ms, repeated 0.14-0.20 ms
//     base_convert 192 Z           0.09-0.11 ms   python3 0.31-0.46 ms
#include <benchmark/benchmark.h>

#include <string>

#include "bench_request.h"

namespace {

std::string repeated(const std::string& item, int count) {
    std::string out;
    for (int k = 0; k < count; ++k) out += (k ? ", " : "") + item;
    return out;
}

std::string long_message() {
    const char* chars[] = {"ß", "ﬀ", "ı", "a", " ", "Z", "ſ", "!", "ﬃ", "q"};
    std::string out;
    for (int k = 0; k < 2000; ++k) out += chars[k % 10];
    return out;
}

const bool registered = [] {
    const std::string primes = "2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37";
    const struct {
        std::string name;
        std::string request;
    } cases[] = {
        {"PeerSpeed/bernoulli/n=10", R"({"key": "bernoulli", "inputs": {"n": 10}})"},
        {"PeerSpeed/bernoulli/n=200", R"({"key": "bernoulli", "inputs": {"n": 200}})"},
        {"PeerSpeed/integer_partitions/n=10", R"({"key": "integer_partitions", "inputs": {"n": 10}})"},
        {"PeerSpeed/integer_partitions/n=2000", R"({"key": "integer_partitions", "inputs": {"n": 2000}})"},
        {"PeerSpeed/partitions_k/(10, 3)", R"({"key": "partitions_k", "inputs": {"n": 10, "k": 3}})"},
        {"PeerSpeed/partitions_k/(300, 37)", R"({"key": "partitions_k", "inputs": {"n": 300, "k": 37}})"},
        {"PeerSpeed/partitions_k/(300, 150)", R"({"key": "partitions_k", "inputs": {"n": 300, "k": 150}})"},
        {"PeerSpeed/partitions_k/(300, 300)", R"({"key": "partitions_k", "inputs": {"n": 300, "k": 300}})"},
        {"PeerSpeed/bell/n=5", R"({"key": "bell", "inputs": {"n": 5}})"},
        {"PeerSpeed/bell/n=200", R"({"key": "bell", "inputs": {"n": 200}})"},
        {"PeerSpeed/stirling1/(5, 2)", R"({"key": "stirling1", "inputs": {"n": 5, "k": 2}})"},
        {"PeerSpeed/stirling1/(100, 5)", R"({"key": "stirling1", "inputs": {"n": 100, "k": 5}})"},
        {"PeerSpeed/stirling1/(100, 1)", R"({"key": "stirling1", "inputs": {"n": 100, "k": 1}})"},
        {"PeerSpeed/stirling2/(7, 3)", R"({"key": "stirling2", "inputs": {"n": 7, "k": 3}})"},
        {"PeerSpeed/stirling2/(100, 28)", R"({"key": "stirling2", "inputs": {"n": 100, "k": 28}})"},
        {"PeerSpeed/stirling2/(100, 1)", R"({"key": "stirling2", "inputs": {"n": 100, "k": 1}})"},
        {"PeerSpeed/fibonacci/n=30", R"({"key": "fibonacci", "inputs": {"n": 30}})"},
        {"PeerSpeed/fibonacci/n=1000", R"({"key": "fibonacci", "inputs": {"n": 1000}})"},
        {"PeerSpeed/inclusion_exclusion/n=1000, 3 5 7",
         R"({"key": "inclusion_exclusion", "inputs": {"n": 1000, "divisors": "3, 5, 7"}})"},
        {"PeerSpeed/inclusion_exclusion/n=300000, 12 primes",
         R"({"key": "inclusion_exclusion", "inputs": {"n": 300000, "divisors": ")" + primes + "\"}}"},
        {"PeerSpeed/inclusion_exclusion/n=10^15, 12 primes",
         R"({"key": "inclusion_exclusion", "inputs": {"n": 1000000000000000, "divisors": ")" + primes + "\"}}"},
        {"PeerSpeed/graphical_sequence/3 3 2 2 2", R"({"key": "graphical_sequence", "inputs": {"degrees": "3, 3, 2, 2, 2"}})"},
        {"PeerSpeed/graphical_sequence/2000 x 1999",
         R"({"key": "graphical_sequence", "inputs": {"degrees": ")" + repeated("1999", 2000) + "\"}}"},
        {"PeerSpeed/caesar_cipher/HELLO WORLD",
         R"({"key": "caesar_cipher", "inputs": {"message": "HELLO WORLD", "shift": 3, "mode": "encrypt"}})"},
        {"PeerSpeed/caesar_cipher/2000 characters",
         R"({"key": "caesar_cipher", "inputs": {"message": ")" + long_message() + R"(", "shift": 3, "mode": "encrypt"}})"},
        {"PeerSpeed/base_convert/1011, 2 -> 10",
         R"({"key": "base_convert", "inputs": {"digits": "1011", "from_base": 2, "to_base": 10}})"},
        {"PeerSpeed/base_convert/192 Z, 36 -> 2",
         R"({"key": "base_convert", "inputs": {"digits": ")" + std::string(192, 'Z') + R"(", "from_base": 36, "to_base": 2}})"},
    };
    for (const auto& c : cases) register_request(c.name.c_str(), c.request, benchmark::kMicrosecond);
    return true;
}();

}  // namespace
