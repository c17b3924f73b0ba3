// The worst inputs of the Euclid family, the congruences and the number
// representations, each a whole Compute through the desktop's bridge
// (request text in, outcome read back):
//
//     WorstInput/gcd_lcm            the twenty largest primes below 10^15 (an lcm of 300 digits)
//     WorstInput/crt                twelve coprime moduli near 10^15
//     WorstInput/mod_pow            base, exponent and modulus 10^15
//     WorstInput/base_convert_Z     200 digits Z in base 36 (refused: beyond 10^300)
//     WorstInput/base_convert_V     200 digits V in base 32 ("the number is too large")
//     WorstInput/base_convert_max   10^300 (193 digits in base 36) into base 2
//
// The label is the outcome code; the target is under 5 ms each.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_request.h"

namespace {

const std::string kLargestPrimes =
    "999999999999989, 999999999999947, 999999999999883, 999999999999877, 999999999999827, 999999999999809, "
    "999999999999659, 999999999999643, 999999999999577, 999999999999571, 999999999999521, 999999999999491, "
    "999999999999409, 999999999999389, 999999999999353, 999999999999283, 999999999999199, 999999999999163, "
    "999999999999109, 999999999999103";

// 10^300 written in base 36.
std::string ten_to_300_in_base_36() {
    // Long division of the decimal digits by 36, repeated.
    std::string decimal = "1" + std::string(300, '0');
    std::string out;
    while (decimal != "0") {
        std::string quotient;
        int remainder = 0;
        for (char c : decimal) {
            remainder = remainder * 10 + (c - '0');
            if (!quotient.empty() || remainder / 36 != 0) quotient += static_cast<char>('0' + remainder / 36);
            remainder %= 36;
        }
        out.insert(out.begin(), "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"[remainder]);
        decimal = quotient.empty() ? "0" : quotient;
    }
    return out;
}

const bool registered = [] {
    const auto add = [](const char* name, std::string request) {
        register_request(name, std::move(request), benchmark::kMicrosecond);
    };
    add("WorstInput/gcd_lcm", R"({"key": "gcd_lcm", "inputs": {"numbers": ")" + kLargestPrimes + "\"}}");
    add("WorstInput/crt", R"({"key": "crt", "inputs": {"residues": "-999999999999999, 5, 999999999999000, 17, -3, )"
                          R"(123456789012345, 2, 0, 1, 42, -42, 7", "moduli": ")" +
                              kLargestPrimes.substr(0, 12 * 17 - 2) + "\"}}");
    add("WorstInput/mod_pow",
        R"({"key": "mod_pow", "inputs": {"base": 1000000000000000, "exponent": 1000000000000000, "modulus": 1000000000000000}})");
    add("WorstInput/base_convert_Z",
        R"({"key": "base_convert", "inputs": {"digits": ")" + std::string(200, 'Z') + R"(", "from_base": 36, "to_base": 2}})");
    add("WorstInput/base_convert_V",
        R"({"key": "base_convert", "inputs": {"digits": ")" + std::string(200, 'V') + R"(", "from_base": 32, "to_base": 2}})");
    add("WorstInput/base_convert_max", R"({"key": "base_convert", "inputs": {"digits": ")" + ten_to_300_in_base_36() +
                                           R"(", "from_base": 36, "to_base": 2}})");
    return true;
}();

}  // namespace
