// The random cases of the cryptography capabilities, drawn again from the
// seeded stream exactly as fixtures/make_crypto_fixtures.py draws them: each
// draw_* below is that script's function of the same name, step for step.
// The fixture files hold the seed and the expected answers only.
//
//     const CryptoFixture f = read_crypto_fixture("rsa_keygen");
//     CryptoDraws rng(f.seed);
//     for (const std::string& answer : f.answers) { const KeyCase k = rng.draw_keygen(); ... }
#pragma once

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "fixture_cases.h"

namespace dm {

// Turns one seeded SplitMix64 stream into random inputs for the cipher and public-key tests, and
// reads the answers they are checked against. The draw_ methods build a case from the small
// helpers, and all of them advance the one generator state inherited from SplitMix64. A case
// therefore depends on the number and order of the draws before it: an extra, missing or swapped
// call shifts later cases away from their stored answers. Callers seed one CryptoDraws from the
// fixture and draw once per answer, in file order.
inline constexpr int64_t kCryptoLimit = 1000000000000000;  // 10^15
inline constexpr int64_t kMillion = 1000000;

// One code point each, as the script's lists.
inline const std::vector<std::string> kMessageChars = {
    "A", "B", "M", "Z", "a", "m", "z", "q", "x", "e", " ", ",", ".", "!", "0", "7", "\n", "-",
    "ß", "ﬀ", "ﬁ", "ﬃ", "ı", "ſ", "é", "Ä", "ŉ", "ǰ", "Ω", "ᾳ"};
inline const std::vector<std::string> kKeyLetters = {"A", "k", "Z", "e", "L", "m", "Q", "y", "c", "ı", "ſ"};
inline const std::vector<std::string> kKeyChars = [] {
    std::vector<std::string> all = kKeyLetters;
    for (const char* c : {" ", "ß", "ﬀ", "1", "!", "é"}) all.emplace_back(c);
    return all;
}();
// The repeats are weights: encrypt and decrypt each come up 2 times in 5, the capitalized Encrypt
// once in 5.
inline const std::vector<std::string> kModes = {"encrypt", "decrypt", "encrypt", "decrypt", "Encrypt"};
inline const std::vector<int64_t> kPrimes = {2, 3, 5, 7, 11, 13, 53, 61, 101, 65537, 999983, 1000003, 2147483647,
                                             999999999989, 100000000000031, 999999999999947, 999999999999989};
inline const std::vector<int64_t> kExponents = {3, 5, 7, 17, 257, 65537};

struct CaesarCase {
    std::string message;
    int64_t shift;
    std::string mode;
};
struct AffineCase {
    std::string message;
    int64_t a, b;
    std::string mode;
};
struct VigenereCase {
    std::string message, key, mode;
};
struct KeyCase {
    int64_t p, q, e;
};
struct PowerCase {
    int64_t x, exponent, n;  // (m, e, n) of rsa_encrypt, (c, d, n) of rsa_decrypt
};
struct DecryptPqCase {
    int64_t c, p, q, e;
};
struct DhCase {
    int64_t p, g, a, b;
};
struct ElGamalCase {
    int64_t p, g, x, k, m;
};

class CryptoDraws : public SplitMix64 {
public:
    explicit CryptoDraws(uint64_t seed) : SplitMix64{seed} {}

    // Spends exactly one draw and gives 0 to n - 1; n must not be 0, as the remainder would be
    // undefined.
    uint64_t below(uint64_t n) { return next() % n; }
    template <typename T>
    const T& pick(const std::vector<T>& items) { return items[below(items.size())]; }
    // Spends two draws: first a digit count k from 1 to max_digits, then a value below 10^k, so
    // short numbers come up far more often than in a uniform draw. sized(3) gives 0 to 999, and
    // sized(15) stays below kCryptoLimit while sized(16) can pass it.
    int64_t sized(int max_digits) {
        const uint64_t k = 1 + next() % static_cast<uint64_t>(max_digits);
        uint64_t bound = 1;
        for (uint64_t i = 0; i < k; ++i) bound *= 10;
        return static_cast<int64_t>(next() % bound);
    }
    std::string text(const std::vector<std::string>& chars, uint64_t longest) {
        std::string out;
        for (uint64_t n = below(longest + 1); n > 0; --n) out += pick(chars);
        return out;
    }
    int64_t coefficient() {
        if (below(10) == 0) {
            // sized(3) adds 0 to 999, so v runs from 1000001 to 1001000, just past the million.
            const int64_t v = kMillion + 1 + sized(3);
            return below(2) != 0 ? -v : v;
        }
        return static_cast<int64_t>(below(2 * kMillion + 1)) - kMillion;
    }
    int64_t multiplier() {
        if (below(2) != 0) {
            static const std::vector<int64_t> units = {1, 3, 5, 7, 9, 11, 15, 17, 19, 21, 23, 25};
            const int64_t u = pick(units);
            // Adding multiples of 26 keeps u coprime to 26, and so does the sign change; the
            // largest value is 25 + 26 * 37999 = 987999.
            const int64_t v = u + 26 * static_cast<int64_t>(below(38000));
            return below(2) != 0 ? -v : v;
        }
        return coefficient();
    }
    int64_t prime_or_not() {
        const uint64_t r = below(20);
        if (r == 0) return sized(16);
        if (r == 1) {
            static const std::vector<int64_t> odd = {0, 1, -7, 4, 91, kCryptoLimit + 37};
            return pick(odd);
        }
        return pick(kPrimes);
    }
    int64_t key_exponent() {
        const uint64_t r = below(8);
        if (r == 0) return 2 + sized(15);
        if (r <= 4) return pick(kExponents);
        if (r <= 6) return 2 + static_cast<int64_t>(below(1000));
        static const std::vector<int64_t> odd = {1, 0, kCryptoLimit + 1, 2};
        return pick(odd);
    }
    int64_t positive() { return below(10) == 0 ? 0 : 1 + sized(15); }
    // Gives 0 to p - 2. For p of 2 or less the divisor is held at 1, which avoids a division by
    // zero and gives 0.
    int64_t residue_below(int64_t p) { return sized(15) % std::max<int64_t>(p - 1, 1); }

    CaesarCase draw_caesar() {
        CaesarCase c;
        c.message = text(kMessageChars, 40);
        c.shift = coefficient();
        c.mode = pick(kModes);
        return c;
    }
    AffineCase draw_affine() {
        AffineCase c;
        c.message = text(kMessageChars, 40);
        c.a = multiplier();
        c.b = coefficient();
        c.mode = pick(kModes);
        return c;
    }
    VigenereCase draw_vigenere() {
        VigenereCase c;
        c.message = text(kMessageChars, 40);
        const bool any = below(4) == 0;
        c.key = text(any ? kKeyChars : kKeyLetters, 12);
        if (below(4) == 0) c.key = " " + c.key + "\t";
        c.mode = pick(kModes);
        return c;
    }
    KeyCase draw_keygen() {
        KeyCase k;
        k.p = prime_or_not();
        k.q = prime_or_not();
        k.e = key_exponent();
        return k;
    }
    PowerCase draw_power() {
        PowerCase c;
        if (below(10) != 0) {
            c.n = 2 + sized(15);
        } else {
            static const std::vector<int64_t> odd = {1, kCryptoLimit + 1};
            c.n = pick(odd);
        }
        // n is drawn first because x depends on it: 1 case in 8 takes n, n + 1 or n + 2, the rest
        // are reduced below n.
        c.x = below(8) == 0 ? c.n + static_cast<int64_t>(below(3)) : sized(15) % std::max<int64_t>(c.n, 1);
        c.exponent = positive();
        return c;
    }
    DecryptPqCase draw_decrypt_pq() {
        DecryptPqCase d;
        d.p = prime_or_not();
        d.q = prime_or_not();
        d.e = key_exponent();
        d.c = sized(15);
        const __int128 n = static_cast<__int128>(d.p) * d.q;
        // below(8) has to stay first in the condition: behind the range tests it would be skipped
        // for some cases and the stream would slip. n <= kCryptoLimit also makes the cast exact.
        if (below(8) == 0 && n > 0 && n <= kCryptoLimit) {
            d.c = static_cast<int64_t>(n);
        } else if (d.p > 0 && d.q > 0) {
            d.c = static_cast<int64_t>(d.c % n);
        }
        return d;
    }
    int64_t draw_base(int64_t p) {
        const uint64_t r = below(6);
        if (r == 0) return sized(16);
        if (r == 1) return p - 1;
        // Gives 2 to p - 1 for p of 3 or more, so 2 to 22 for p = 23; p = 2 gives 2, which is not
        // below p.
        return 2 + residue_below(p - 1);
    }
    DhCase draw_dh() {
        DhCase d;
        d.p = prime_or_not();
        d.g = draw_base(d.p);
        d.a = positive();
        d.b = positive();
        return d;
    }
    ElGamalCase draw_elgamal() {
        ElGamalCase e;
        e.p = prime_or_not();
        e.g = draw_base(e.p);
        e.x = positive();
        e.k = positive();
        const uint64_t r = below(8);
        e.m = r == 0 ? e.p : (r == 1 ? 0 : 1 + residue_below(e.p));
        return e;
    }
};

struct CryptoFixture {
    uint64_t seed = 0;
    std::vector<std::string> answers;  // one line per case
};

// fixtures/crypto_<key>_random.txt: "seed count", then the answers.
inline CryptoFixture read_crypto_fixture(const std::string& key) {
    CryptoFixture f;
    std::ifstream in(fixture_path("crypto_" + key + "_random.txt"));
    // Stays 0 when the file cannot be opened, so the result then has no answers; the tests assert
    // the size.
    std::size_t count = 0;
    in >> f.seed >> count;
    std::string line;
    // Reading count leaves the rest of the header line in the stream; without this call that
    // remainder would become the first answer and shift the others by one.
    std::getline(in, line);
    while (f.answers.size() < count && std::getline(in, line)) f.answers.push_back(line);
    return f;
}

}  // namespace dm
