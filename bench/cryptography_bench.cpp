// The worst inputs of the cryptography capabilities, each a whole Compute
// through the desktop's bridge (request text in, outcome read back):
//
//     WorstInput/caesar_cipher     2,000 characters of ß, ligatures, dotless i, long s and ASCII
//     WorstInput/affine_cipher     the same message, deciphered (the inverse of a modulo 26)
//     WorstInput/vigenere_cipher   the same message under a 200-letter key
//     WorstInput/rsa_keygen        p, q, e the largest primes below 10^15 (n, phi, d near 10^30)
//     WorstInput/rsa_encrypt       m, e, n near 10^15
//     WorstInput/rsa_decrypt       c, d, n near 10^15
//     WorstInput/rsa_decrypt_pq    the rsa_keygen key and c near 10^15
//     WorstInput/diffie_hellman    p the largest prime below 10^15, exponents of 10^15
//     WorstInput/elgamal_encrypt   the same p, x and k of 10^15, m = p - 1
//
// The label is the outcome code; the target is under 100 ms each. Medians
// on a loaded eight-core machine (load about 30): the ciphers 1.5 to 2.1 ms,
// rsa_keygen 0.044 ms, rsa_decrypt_pq 0.032 ms, rsa_encrypt 0.019 ms,
// rsa_decrypt 0.012 ms, diffie_hellman and elgamal_encrypt 0.029 ms.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_request.h"

namespace {

std::string long_message() {
    const char* chars[] = {"ß", "ﬀ", "ı", "a", " ", "Z", "ſ", "!", "ﬃ", "q"};
    std::string out;
    for (int k = 0; k < 2000; ++k) out += chars[k % 10];
    return out;
}

std::string long_key() {
    std::string out;
    for (int k = 0; k < 200; ++k) out += static_cast<char>('A' + (k * 7) % 26);
    return out;
}

const bool registered = [] {
    const auto add = [](const char* name, std::string request) {
        register_request(name, std::move(request), benchmark::kMillisecond);
    };
    const std::string message = long_message();
    add("WorstInput/caesar_cipher",
        R"({"key": "caesar_cipher", "inputs": {"message": ")" + message + R"(", "shift": -999999, "mode": "encrypt"}})");
    add("WorstInput/affine_cipher", R"({"key": "affine_cipher", "inputs": {"message": ")" + message +
                                        R"(", "a": -999997, "b": 1000000, "mode": "decrypt"}})");
    add("WorstInput/vigenere_cipher", R"({"key": "vigenere_cipher", "inputs": {"message": ")" + message +
                                          R"(", "key": ")" + long_key() + R"(", "mode": "encrypt"}})");
    add("WorstInput/rsa_keygen",
        R"({"key": "rsa_keygen", "inputs": {"p": 999999999999989, "q": 999999999999947, "e": 999999999999877}})");
    add("WorstInput/rsa_encrypt",
        R"({"key": "rsa_encrypt", "inputs": {"m": 999999999999998, "e": 1000000000000000, "n": 999999999999999}})");
    add("WorstInput/rsa_decrypt",
        R"({"key": "rsa_decrypt", "inputs": {"c": 999999999999998, "d": 1000000000000000, "n": 999999999999999}})");
    add("WorstInput/rsa_decrypt_pq", R"({"key": "rsa_decrypt_pq", "inputs": {"c": 999999999999999, )"
                                     R"("p": 999999999999989, "q": 999999999999947, "e": 999999999999877}})");
    add("WorstInput/diffie_hellman", R"({"key": "diffie_hellman", "inputs": {"p": 999999999999989, )"
                                     R"("g": 999999999999988, "a": 1000000000000000, "b": 999999999999999}})");
    add("WorstInput/elgamal_encrypt", R"({"key": "elgamal_encrypt", "inputs": {"p": 999999999999989, "g": 3, )"
                                      R"("x": 1000000000000000, "k": 999999999999999, "m": 999999999999988}})");
    return true;
}();

}  // namespace
