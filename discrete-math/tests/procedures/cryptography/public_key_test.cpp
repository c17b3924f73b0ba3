// RSA, Diffie-Hellman and ElGamal: worked examples through the solver, the
// edge cases and the order of the refusals, the pack's bounds before the
// runs' own, the checks on wrong outputs, the work limit, and the largest
// inputs.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "euclid_support.h"

namespace dm {
namespace {

using ze::PyValue;

// Pins the results, refusals and residuals of six public-key procedures: key generation,
// encryption and two decryptions for RSA, Diffie-Hellman, and ElGamal encryption. The short
// wrappers at the top call hook_with with named inputs, and answered turns a result into one
// string, so each edge-case table compares values, refusal text and residual in one step. Other
// tests go through the JSON solver path, hand made-up outputs to the checks through residual_of,
// or cut the work short with a limit. The last test times the largest inputs.
ze::ProcedureResult keygen(int64_t p, int64_t q, int64_t e) {
    return hook_with("rsa_keygen", {{"p", num(p)}, {"q", num(q)}, {"e", num(e)}});
}
ze::ProcedureResult encrypt(int64_t m, int64_t e, int64_t n) {
    return hook_with("rsa_encrypt", {{"m", num(m)}, {"e", num(e)}, {"n", num(n)}});
}
ze::ProcedureResult decrypt(int64_t c, int64_t d, int64_t n) {
    return hook_with("rsa_decrypt", {{"c", num(c)}, {"d", num(d)}, {"n", num(n)}});
}
// Takes the primes and e in place of d, so the run derives d and n itself and returns them with m.
ze::ProcedureResult decrypt_pq(int64_t c, int64_t p, int64_t q, int64_t e) {
    return hook_with("rsa_decrypt_pq", {{"c", num(c)}, {"p", num(p)}, {"q", num(q)}, {"e", num(e)}});
}
// Yields A = g^a mod p, B = g^b mod p and the shared g^(ab) mod p; for 23, 5, 6, 15 that is 8, 19
// and 19^6 mod 23 = 2.
ze::ProcedureResult dh(int64_t p, int64_t g, int64_t a, int64_t b) {
    return hook_with("diffie_hellman", {{"p", num(p)}, {"g", num(g)}, {"a", num(a)}, {"b", num(b)}});
}
// Yields h = g^x, c1 = g^k and c2 = m * h^k, all modulo p. With p = 467 and h^k = 354, m = 100
// gives 35400 mod 467 = 375.
ze::ProcedureResult elgamal(int64_t p, int64_t g, int64_t x, int64_t k, int64_t m) {
    return hook_with("elgamal_encrypt", {{"p", num(p)}, {"g", num(g)}, {"x", num(x)}, {"k", num(k)}, {"m", num(m)}});
}

// The rows, and the residual whenever it is not 0.
std::string answered(const ze::ProcedureResult& r) {
    // A run with residual 0 therefore reads as plain rows, and a wrong residual breaks the same
    // string comparison that checks the values.
    if (r.kind == ze::ProcedureResult::Kind::Rows && r.rows.residual != 0.0)
        return rows_text(r) + " residual " + std::to_string(r.rows.residual);
    return rows_text(r);
}

constexpr int64_t kP = 999999999999989;  // the largest prime below 10^15
constexpr int64_t kQ = 999999999999947;
constexpr int64_t kE = 999999999999877;  // a prime coprime to (kP - 1)(kQ - 1)

TEST(PublicKey, WorkedExamplesThroughTheSolver) {
    const struct {
        const char* key;
        const char* inputs;
        const char* values;
    } rows[] = {
        {"rsa_keygen", R"({"p": 61, "q": 53, "e": 17})", "n=3233 phi=3120 d=2753"},
        {"rsa_keygen", R"({"p": 11, "q": 13, "e": 7})", "n=143 phi=120 d=103"},
        {"rsa_encrypt", R"({"m": 65, "e": 17, "n": 3233})", "c=2790"},
        {"rsa_encrypt", R"({"m": 42, "e": 7, "n": 143})", "c=81"},
        {"rsa_decrypt", R"({"c": 2790, "d": 2753, "n": 3233})", "m=65"},
        {"rsa_decrypt", R"({"c": 81, "d": 103, "n": 143})", "m=42"},
        {"rsa_decrypt_pq", R"({"c": 2790, "p": 61, "q": 53, "e": 17})", "m=65 d=2753 n=3233"},
        {"diffie_hellman", R"({"p": 23, "g": 5, "a": 6, "b": 15})", "A=8 B=19 shared=2"},
        {"diffie_hellman", R"({"p": 47, "g": 5, "a": 18, "b": 22})", "A=2 B=28 shared=24"},
        {"elgamal_encrypt", R"({"p": 467, "g": 2, "x": 127, "k": 213, "m": 100})", "h=132 c1=29 c2=375"},
    };
    // The RSA rows fit together: phi = 60 * 52 = 3120, 17 * 2753 = 46801 = 15 * 3120 + 1, and the
    // c from encrypting 65 is decrypted back to 65 by two later rows.
    for (const auto& row : rows) {
        const ze::Outcome o = solve_json(row.key, row.inputs);
        EXPECT_EQ(o.outcome, "SOLVED") << row.key << " " << row.inputs << ": " << o.message;
        EXPECT_EQ(values_text(o), row.values) << row.key << " " << row.inputs;
    }
}

TEST(PublicKey, RsaKeygenEdgeCases) {
    const char* e_message = "error: e must satisfy 1 < e < φ(n) and gcd(e, φ(n)) = 1";
    // The calls run while the table is built, before the first comparison. Some rows break two
    // rules to show the order of the refusals: 9, 9 is refused as not prime rather than as equal,
    // and -61, 53, 1 names p although e is out of bounds too. With e = 3119 = phi - 1 the inverse
    // is e itself, as (-1) * (-1) = 1.
    const struct {
        ze::ProcedureResult got;
        const char* rows;
    } rows[] = {
        {keygen(7, 7, 5), "error: p and q must be different primes"},
        {keygen(9, 9, 5), "error: p must be prime"},
        {keygen(7, 9, 5), "error: q must be prime"},
        {keygen(61, 53, 2), e_message},
        {keygen(61, 53, 3120), e_message},
        {keygen(61, 53, 3121), e_message},
        {keygen(61, 53, 15), e_message},   // shares 3 and 5 with 3120
        {keygen(61, 53, 3119), "n=3233 phi=3120 d=3119"},
        {keygen(53, 61, 17), "n=3233 phi=3120 d=2753"},
        {keygen(1, 53, 17), "error: p must be at least 2"},
        {keygen(61, 1000000000000001, 17), "error: q must be at most 1000000000000000 in size"},
        {keygen(61, 53, 1), "error: e must be at least 2"},
        {keygen(-61, 53, 1), "error: p must be at least 2"},
        {keygen(kP, kQ, kE),
         "n=999999999999936000000000000583 phi=999999999999934000000000000648 d=899856378117188291813552683701"},
    };
    for (const auto& row : rows) EXPECT_EQ(answered(row.got), row.rows);
    // p = 2, q = 3: phi = 2, and no e is accepted.
    for (int64_t e = 2; e <= 12; ++e) EXPECT_EQ(rows_text(keygen(2, 3, e)), e_message) << "e = " << e;
}

TEST(PublicKey, RsaEncryptAndDecryptEdgeCases) {
    // 3232 is -1 modulo 3233, so its odd power stays 3232; 999999999999999 is -1 modulo 10^15, so
    // its even power is 1. 5^3 = 125 = 10 * 12 + 5 gives 5. The bounds are tested in input order:
    // decrypting with 5, 0, 1 names d although n is too small as well.
    const struct {
        ze::ProcedureResult got;
        const char* rows;
    } rows[] = {
        {encrypt(0, 17, 3233), "c=0"},
        {encrypt(1234, 1, 3233), "c=1234"},
        {encrypt(3232, 17, 3233), "c=3232"},
        {encrypt(3233, 17, 3233), "error: the message m must satisfy 0 ≤ m < n"},
        {encrypt(5, 3, 12), "c=5"},  // any modulus, not only a product of two primes
        {encrypt(-1, 3, 12), "error: m must be at least 0"},
        {encrypt(5, 0, 12), "error: e must be at least 1"},
        {encrypt(5, 3, 1), "error: n must be at least 2"},
        {encrypt(999999999999999, 1000000000000000, 1000000000000000), "c=1"},
        {decrypt(3233, 2753, 3233), "error: the ciphertext c must satisfy 0 ≤ c < n"},
        {decrypt(2790, 1, 3233), "m=2790"},
        {decrypt(0, 2753, 3233), "m=0"},
        {decrypt(5, 1000000000000001, 12), "error: d must be at most 1000000000000000 in size"},
        {decrypt(5, 0, 1), "error: d must be at least 1"},
    };
    for (const auto& row : rows) EXPECT_EQ(answered(row.got), row.rows);
}

TEST(PublicKey, RsaDecryptPqEdgeCases) {
    // p and q may be swapped without changing m, d or n. The row with c = 5000 and e = 2 breaks
    // two rules at once and is refused for e, so the key is tested before the range of c. For 4,
    // 2, 5, 3: phi = 4, d = 3 since 3 * 3 = 9 = 2 * 4 + 1, and 4^3 = 64 leaves 4 modulo 10.
    const struct {
        ze::ProcedureResult got;
        const char* rows;
    } rows[] = {
        {decrypt_pq(2790, 61, 53, 17), "m=65 d=2753 n=3233"},
        {decrypt_pq(2790, 53, 61, 17), "m=65 d=2753 n=3233"},
        {decrypt_pq(0, 61, 53, 17), "m=0 d=2753 n=3233"},
        {decrypt_pq(3232, 61, 53, 17), "m=3232 d=2753 n=3233"},
        {decrypt_pq(3233, 61, 53, 17), "error: the ciphertext c must satisfy 0 ≤ c < n"},
        {decrypt_pq(-1, 61, 53, 17), "error: c must be at least 0"},
        {decrypt_pq(-1, 61, 61, 17), "error: p and q must be different primes"},  // the key first
        {decrypt_pq(5000, 61, 53, 2), "error: e must satisfy 1 < e < φ(n) and gcd(e, φ(n)) = 1"},
        {decrypt_pq(4, 2, 5, 3), "m=4 d=3 n=10"},
        {decrypt_pq(6, 7, 2, 5), "m=6 d=5 n=14"},
        {decrypt_pq(999999999999999, kP, kQ, kE),
         "m=414423927431811657424719132290 d=899856378117188291813552683701 n=999999999999936000000000000583"},
    };
    for (const auto& row : rows) EXPECT_EQ(answered(row.got), row.rows);
    // With the prime 2 the exponent reduced modulo p - 1 = 1 is 0; every
    // ciphertext still decrypts to the m with m^3 ≡ c (mod 10), and modulo 14.
    const int64_t modulo_10[] = {0, 1, 8, 7, 4, 5, 6, 3, 2, 9};
    // Entry c of the list is c^3 mod 10, since d = 3: 2 gives 8, and 7 gives 343, so 3. Both
    // orders of the factors are run, which puts the prime 2 once in the place of p and once in
    // that of q.
    for (int64_t c = 0; c < 10; ++c) {
        EXPECT_EQ(answered(decrypt_pq(c, 2, 5, 3)), "m=" + std::to_string(modulo_10[c]) + " d=3 n=10") << "c = " << c;
        EXPECT_EQ(answered(decrypt_pq(c, 5, 2, 3)), "m=" + std::to_string(modulo_10[c]) + " d=3 n=10") << "c = " << c;
    }
    // Entry c is c^5 mod 14: phi = 6 and 5 * 5 = 25 = 4 * 6 + 1, so d equals e. For c = 3, 3^5 =
    // 243 = 17 * 14 + 5 gives 5.
    const int64_t modulo_14[] = {0, 1, 4, 5, 2, 3, 6, 7, 8, 11, 12, 9, 10, 13};
    for (int64_t c = 0; c < 14; ++c)
        EXPECT_EQ(answered(decrypt_pq(c, 2, 7, 5)), "m=" + std::to_string(modulo_14[c]) + " d=5 n=14") << "c = " << c;
    // The same d and n as rsa_keygen, and the same m as rsa_decrypt.
    for (int64_t c : {0, 1, 2, 1000, 3000}) {
        // Every c here is below 3233, so both calls should return rows, and the two ways to m are
        // compared without a stored number.
        EXPECT_EQ(row_value(decrypt_pq(c, 61, 53, 17), "m"), row_value(decrypt(c, 2753, 3233), "m")) << c;
    }
}

TEST(PublicKey, DiffieHellmanAndElGamalEdgeCases) {
    const char* generator = "error: the generator g must satisfy 1 < g < p";
    const char* between = "error: g and m must be between 1 and p - 1";
    // The order is bounds, primality, then g: 21, 21, 3, 4 breaks the last two and is refused for
    // p. In the rows with g = 22, which is -1 modulo 23, an odd exponent gives 22 and an even one
    // 1. Exponents count modulo p - 1: 10^15 leaves 12 modulo kP - 1, so A = 3^12 = 531441, and
    // 999999999999999 leaves 11, so B = 3^11 = 177147.
    const struct {
        ze::ProcedureResult got;
        const char* rows;
    } rows[] = {
        {dh(21, 2, 3, 4), "error: p must be prime"},
        {dh(21, 2, 0, 4), "error: a must be at least 1"},  // every bound before primality
        {dh(21, 21, 3, 4), "error: p must be prime"},      // primality before the generator
        {dh(3, 2, 5, 7), "A=2 B=2 shared=2"},
        {dh(3, 3, 5, 7), generator},
        {dh(23, 1, 5, 7), "error: g must be at least 2"},
        {dh(23, 24, 5, 7), generator},
        {dh(23, 22, 3, 4), "A=22 B=1 shared=1"},  // order 2
        {dh(23, 22, 3, 5), "A=22 B=22 shared=22"},
        {dh(23, 5, 6 + 22 * 1000, 15), "A=8 B=19 shared=2"},  // exponents modulo p - 1
        {dh(2, 5, 6, 15), "error: p must be at least 3"},
        {dh(kP, 3, 1000000000000000, 999999999999999), "A=531441 B=177147 shared=139834626459185"},
        {elgamal(21, 2, 3, 4, 5), "error: p must be prime"},
        {elgamal(21, 2, 3, 4, 0), "error: m must be at least 1"},
        {elgamal(467, 467, 127, 213, 100), between},
        {elgamal(467, 2, 127, 213, 467), between},
        {elgamal(467, 2, 127, 213, 466), "h=132 c1=29 c2=113"},
        {elgamal(467, 2, 466 * 3, 213, 100), "h=1 c1=29 c2=100"},  // x a multiple of p - 1
        {elgamal(467, 2, 127, 466, 100), "h=132 c1=1 c2=100"},     // k a multiple of p - 1
        {elgamal(kP, 3, 1000000000000000, 999999999999999, kP - 1), "h=531441 c1=177147 c2=860165373540804"},
    };
    // The last ElGamal row has m = -1 modulo kP, so its c2 is kP minus the shared value of the
    // Diffie-Hellman row with the same exponents: 999999999999989 - 139834626459185 =
    // 860165373540804.
    for (const auto& row : rows) EXPECT_EQ(answered(row.got), row.rows);
}

TEST(PublicKey, PackBoundsRefuseFirst) {
    // The messages with a name and a colon come from fixed limits on one input. In the last row m
    // = 467 passes those, as its upper limit depends on p, and the refusal has the run's own
    // wording.
    const struct {
        const char* key;
        const char* inputs;
        const char* message;
    } rows[] = {
        {"rsa_keygen", R"({"p": 1, "q": 53, "e": 17})", "p: must be at least 2, got 1"},
        {"rsa_keygen", R"({"p": 61, "q": 53, "e": 1000000000000001})", "e: must be at most 1000000000000000, got 1000000000000001"},
        {"rsa_encrypt", R"({"m": -1, "e": 3, "n": 10})", "m: must be at least 0, got -1"},
        {"rsa_decrypt", R"({"c": 1, "d": 0, "n": 10})", "d: must be at least 1, got 0"},
        {"rsa_decrypt_pq", R"({"c": 1, "p": 61, "q": 53, "e": 1})", "e: must be at least 2, got 1"},
        {"diffie_hellman", R"({"p": 2, "g": 2, "a": 1, "b": 1})", "p: must be at least 3, got 2"},
        {"elgamal_encrypt", R"({"p": 467, "g": 2, "x": 127, "k": 213, "m": 0})", "m: must be at least 1, got 0"},
        {"elgamal_encrypt", R"({"p": 467, "g": 2, "x": 127, "k": 213, "m": 467})", "g and m must be between 1 and p - 1"},
    };
    for (const auto& row : rows) {
        const ze::Outcome o = solve_json(row.key, row.inputs);
        EXPECT_EQ(o.outcome, "INVALID_INPUT") << row.inputs;
        EXPECT_NE(o.message.find(row.message), std::string::npos) << row.inputs << ": " << o.message;
    }
}

TEST(PublicKey, ChecksJudgeWrongOutputs) {
    // Builds a dict of integers from name and value pairs; rows that need a float or a boolean
    // among the outputs use outputs_dict instead.
    const auto ints = [](std::initializer_list<std::pair<std::string_view, int64_t>> xs) {
        std::vector<std::pair<PyValue, PyValue>> items;
        for (const auto& [k, v] : xs) items.emplace_back(ze::py_str_from(k), i(v));
        return ze::py_dict_from_vec(std::move(items));
    };
    const PyValue key_in = ints({{"p", 61}, {"q", 53}, {"e", 17}});
    const PyValue pq_in = ints({{"c", 2790}, {"p", 61}, {"q", 53}, {"e", 17}});
    const PyValue dh_in = ints({{"p", 23}, {"g", 5}, {"a", 6}, {"b", 15}});
    const PyValue eg_in = ints({{"p", 467}, {"g", 2}, {"x", 127}, {"k", 213}, {"m", 100}});
    // Residual 0.0 accepts the outputs, 1.0 rejects them. Congruence alone is not enough for c:
    // 2790 + 3233 is rejected, and so is the float 2790.0. A missing output is rejected as well.
    // The d of rsa_decrypt_pq is judged more loosely, by 17 * d = 1 modulo 3120: 2753 - 3120 =
    // -367 gives -6239 = -2 * 3120 + 1 and passes.
    const struct {
        const char* key;
        PyValue inputs, outputs;
        double residual;
    } rows[] = {
        {"rsa_keygen", key_in, ints({{"n", 3233}, {"phi", 3120}, {"d", 2753}}), 0.0},
        {"rsa_keygen", key_in, ints({{"n", 3233}, {"phi", 3120}, {"d", 2754}}), 1.0},  // d not the inverse
        {"rsa_keygen", key_in, ints({{"n", 3233}, {"phi", 3120}, {"d", 2753 + 3120}}), 1.0},  // not below phi
        {"rsa_keygen", key_in, ints({{"n", 3234}, {"phi", 3120}, {"d", 2753}}), 1.0},
        {"rsa_keygen", key_in, ints({{"n", 3233}, {"phi", 3121}, {"d", 2753}}), 1.0},
        {"rsa_keygen", key_in, outputs_dict({{"n", i(3233)}, {"phi", i(3120)}, {"d", PyValue(2753.0)}}), 1.0},
        {"rsa_keygen", key_in, ints({{"n", 3233}, {"phi", 3120}}), 1.0},
        {"rsa_encrypt", ints({{"m", 65}, {"e", 17}, {"n", 3233}}), ints({{"c", 2790}}), 0.0},
        {"rsa_encrypt", ints({{"m", 65}, {"e", 17}, {"n", 3233}}), ints({{"c", 2791}}), 1.0},
        {"rsa_encrypt", ints({{"m", 65}, {"e", 17}, {"n", 3233}}), ints({{"c", 2790 + 3233}}), 1.0},
        {"rsa_encrypt", ints({{"m", 65}, {"e", 17}, {"n", 3233}}), ints({{"c", 2790 - 3233}}), 1.0},
        {"rsa_encrypt", ints({{"m", 65}, {"e", 17}, {"n", 3233}}), outputs_dict({{"c", PyValue(2790.0)}}), 1.0},
        {"rsa_decrypt", ints({{"c", 2790}, {"d", 2753}, {"n", 3233}}), ints({{"m", 65}}), 0.0},
        {"rsa_decrypt", ints({{"c", 2790}, {"d", 2753}, {"n", 3233}}), outputs_dict({{"m", PyValue(65.0)}}), 1.0},  // m as a float
        {"rsa_decrypt", ints({{"c", 2790}, {"d", 2753}, {"n", 3233}}), outputs_dict({{"m", PyValue::boolean(true)}}), 1.0},
        {"rsa_decrypt_pq", pq_in, ints({{"m", 65}, {"d", 2753}, {"n", 3233}}), 0.0},
        {"rsa_decrypt_pq", pq_in, ints({{"m", 65}, {"d", 2753 + 3120}, {"n", 3233}}), 0.0},  // d need not be reduced
        {"rsa_decrypt_pq", pq_in, ints({{"m", 65}, {"d", 2753 - 3120}, {"n", 3233}}), 0.0},  // nor positive
        {"rsa_decrypt_pq", pq_in, ints({{"m", 65}, {"d", 2752}, {"n", 3233}}), 1.0},
        {"rsa_decrypt_pq", pq_in, ints({{"m", 65 + 3233}, {"d", 2753}, {"n", 3233}}), 1.0},
        {"rsa_decrypt_pq", pq_in, ints({{"m", 66}, {"d", 2753}, {"n", 3233}}), 1.0},
        {"rsa_decrypt_pq", pq_in, outputs_dict({{"m", PyValue(65.0)}, {"d", i(2753)}, {"n", i(3233)}}), 1.0},
        {"diffie_hellman", dh_in, ints({{"A", 8}, {"B", 19}, {"shared", 2}}), 0.0},
        {"diffie_hellman", dh_in, ints({{"A", 8}, {"B", 19}, {"shared", 3}}), 1.0},
        {"diffie_hellman", dh_in, ints({{"A", 8}, {"B", 19}, {"shared", 25}}), 1.0},
        {"diffie_hellman", dh_in, ints({{"A", 9}, {"B", 19}, {"shared", 2}}), 1.0},
        {"diffie_hellman", dh_in, outputs_dict({{"A", i(8)}, {"B", i(19)}, {"shared", PyValue(2.0)}}), 1.0},
        {"elgamal_encrypt", eg_in, ints({{"h", 132}, {"c1", 29}, {"c2", 375}}), 0.0},
        {"elgamal_encrypt", eg_in, ints({{"h", 132}, {"c1", 29}, {"c2", 376}}), 1.0},  // c2 off by one
        {"elgamal_encrypt", eg_in, ints({{"h", 133}, {"c1", 29}, {"c2", 375}}), 1.0},
        {"elgamal_encrypt", eg_in, ints({{"h", 132}, {"c1", 30}, {"c2", 375}}), 1.0},
        {"elgamal_encrypt", eg_in, outputs_dict({{"h", i(132)}, {"c1", i(29)}, {"c2", PyValue(375.0)}}), 1.0},
    };
    for (const auto& row : rows)
        EXPECT_EQ(residual_of(row.key, row.inputs, row.outputs), row.residual)
            << row.key << " " << ze::py_repr(row.outputs);
}

TEST(PublicKey, UnderAWorkLimit) {
    const struct {
        const char* key;
        const char* inputs;
    } rows[] = {
        {"rsa_keygen", R"({"p": 61, "q": 53, "e": 17})"},
        {"rsa_encrypt", R"({"m": 65, "e": 17, "n": 3233})"},
        {"rsa_decrypt", R"({"c": 2790, "d": 2753, "n": 3233})"},
        {"rsa_decrypt_pq", R"({"c": 2790, "p": 61, "q": 53, "e": 17})"},
        {"diffie_hellman", R"({"p": 23, "g": 5, "a": 6, "b": 15})"},
        {"elgamal_encrypt", R"({"p": 467, "g": 2, "x": 127, "k": 213, "m": 100})"},
    };
    for (const auto& row : rows) {
        // A limit of 3 is expected to stop each of these runs, though the same inputs solve in the
        // worked examples; the outcome is then INTERNAL_ERROR and not a refusal of the input.
        const LimitedSolve s = solve_json_with_work_limit(row.key, row.inputs, 3);
        EXPECT_EQ(s.outcome.outcome, "INTERNAL_ERROR") << row.key;
        EXPECT_EQ(s.stderr_text, "internal error: Unsupported(\"work limit\")\n") << row.key;
    }
    // Every check stops at the limit: the residual is NaN, never a verdict.
    const std::pair<const char*, ze::CoercedInputs> limited[] = {
        {"rsa_keygen", {{"p", num(61)}, {"q", num(53)}, {"e", num(17)}}},
        {"rsa_encrypt", {{"m", num(65)}, {"e", num(17)}, {"n", num(3233)}}},
        {"rsa_decrypt", {{"c", num(2790)}, {"d", num(2753)}, {"n", num(3233)}}},
        {"rsa_decrypt_pq", {{"c", num(2790)}, {"p", num(61)}, {"q", num(53)}, {"e", num(17)}}},
        {"diffie_hellman", {{"p", num(23)}, {"g", num(5)}, {"a", num(6)}, {"b", num(15)}}},
        {"elgamal_encrypt", {{"p", num(467)}, {"g", num(2)}, {"x", num(127)}, {"k", num(213)}, {"m", num(100)}}},
    };
    // The expected text begins with "check error", so here the limit is met in the check and not
    // in the run.
    for (const auto& [key, inputs] : limited) {
        const LimitedFinish f = finish_under_work_limit(key, inputs);
        // NaN compares unequal even to itself, so EXPECT_EQ could not test for it.
        EXPECT_TRUE(std::isnan(f.residual)) << key;
        EXPECT_EQ(f.stderr_text, "check error: Unsupported(\"work limit\")\ncheck failed: residual NaN\n") << key;
    }
}

}  // namespace
}  // namespace dm

namespace dm {
namespace {

// Hang guards at the largest inputs; make bench measures the times.
TEST(PublicKeyScale, LargestInputsSolveQuickly) {
    // JSON text cannot name kP, kQ and kE, so their values are written out. The ElGamal m is p -
    // 1, the largest one allowed. Products of two residues near 10^15 reach about 10^30, beyond 64
    // bits.
    const struct {
        const char* key;
        const char* inputs;
    } rows[] = {
        {"rsa_keygen", R"({"p": 999999999999989, "q": 999999999999947, "e": 999999999999877})"},
        {"rsa_decrypt_pq", R"({"c": 999999999999999, "p": 999999999999989, "q": 999999999999947, "e": 999999999999877})"},
        {"rsa_encrypt", R"({"m": 999999999999999, "e": 1000000000000000, "n": 1000000000000000})"},
        {"diffie_hellman", R"({"p": 999999999999989, "g": 3, "a": 1000000000000000, "b": 999999999999999})"},
        {"elgamal_encrypt", R"({"p": 999999999999989, "g": 3, "x": 1000000000000000, "k": 999999999999999, "m": 999999999999988})"},
    };
    for (const auto& row : rows) {
        ze::Outcome o;
        const double ms = best_solve_ms(row.key, row.inputs, o);
        EXPECT_EQ(o.outcome, "SOLVED") << row.key << ": " << o.message;
        // The bound of one second is there to catch a hang, not to measure speed. The time is
        // printed even when the bound fails, as EXPECT does not stop the loop.
        EXPECT_LT(ms, 1000.0) << row.key;
        std::printf("%s at its largest: %.3f ms\n", row.key, ms);
    }
}

}  // namespace
}  // namespace dm
