// The nine cryptography capabilities against Python on 1,000 random cases
// each (fixtures/make_crypto_fixtures.py): str.upper() for the letters,
// pow() and pow(e, -1, phi) for the numbers. About a third of the cases are
// refused, so the order of the tests is checked too: the first failing
// input gives its message. Every accepted case has residual 0.
#include <gtest/gtest.h>

#include <string>

#include "crypto_draws.h"
#include "euclid_support.h"

namespace dm {
namespace {

// The stored answer as rows_text() writes a result: "!" answers are
// refusals, others the output values in order.
std::string expected_rows(const std::string& answer, std::initializer_list<const char*> symbols) {
    if (answer.starts_with("!")) return expected_text(answer);
    const std::vector<std::string> values = words(answer);
    std::string out;
    size_t k = 0;
    // The values are paired with the symbols by position: "3233 3120 2753" with n, phi, d becomes
    // "n=3233 phi=3120 d=2753".
    for (const char* s : symbols) {
        // A missing value becomes "?", so a short answer fails the comparison with its case shown,
        // and values is not read past its end.
        out += (out.empty() ? "" : " ") + std::string(s) + "=" + (k < values.size() ? values[k] : "?");
        ++k;
    }
    return out;
}

// "!..." or the result text as a JSON string.
std::string expected_text_row(const std::string& answer) {
    // The answer goes between the quotes as it stands, so the fixture must already hold it
    // escaped: a drawn message can contain a line break, while an answer is one line.
    return answer.starts_with("!") ? expected_text(answer) : "result=\"" + answer + "\"";
}

// ASSERT in this helper returns from the helper only, so the caller's loop goes on and reports
// each bad case. A wrong text skips the residual test, and the residual is read only when the
// result holds rows.
void expect_case(const ze::ProcedureResult& r, const std::string& expected, size_t k, const std::string& shown) {
    ASSERT_EQ(rows_text(r), expected) << "case " << k << ": " << shown;
    if (r.kind == ze::ProcedureResult::Kind::Rows) {
        ASSERT_EQ(r.rows.residual, 0.0) << "case " << k << ": " << shown;
    }
}

TEST(CryptoFixture, CaesarAgreesWithPython) {
    const CryptoFixture f = read_crypto_fixture("caesar_cipher");
    // Stops the test when the file is missing or short; with no answers the loop would run zero
    // times and the test would pass.
    ASSERT_EQ(f.answers.size(), 1000u);
    CryptoDraws rng(f.seed);
    for (size_t k = 0; k < f.answers.size(); ++k) {
        // Drawn exactly once per answer, whatever the outcome of the case before, which keeps case
        // k and answer k together.
        const CaesarCase c = rng.draw_caesar();
        const auto r = hook_with("caesar_cipher", {{"message", text(c.message)}, {"shift", num(c.shift)}, {"mode", text(c.mode)}});
        expect_case(r, expected_text_row(f.answers[k]), k, c.message + " / " + std::to_string(c.shift) + " / " + c.mode);
    }
}

TEST(CryptoFixture, AffineAgreesWithPython) {
    const CryptoFixture f = read_crypto_fixture("affine_cipher");
    ASSERT_EQ(f.answers.size(), 1000u);
    CryptoDraws rng(f.seed);
    for (size_t k = 0; k < f.answers.size(); ++k) {
        // About half of the multipliers are built coprime to 26; the rest may share 2 or 13 with
        // it and then have no inverse, so the draws cover both kinds of a.
        const AffineCase c = rng.draw_affine();
        const auto r = hook_with("affine_cipher", {{"message", text(c.message)}, {"a", num(c.a)}, {"b", num(c.b)},
                                                   {"mode", text(c.mode)}});
        expect_case(r, expected_text_row(f.answers[k]), k,
                    c.message + " / " + std::to_string(c.a) + ", " + std::to_string(c.b) + " / " + c.mode);
    }
}

TEST(CryptoFixture, VigenereAgreesWithPython) {
    const CryptoFixture f = read_crypto_fixture("vigenere_cipher");
    ASSERT_EQ(f.answers.size(), 1000u);
    CryptoDraws rng(f.seed);
    for (size_t k = 0; k < f.answers.size(); ++k) {
        const VigenereCase c = rng.draw_vigenere();
        const auto r = hook_with("vigenere_cipher", {{"message", text(c.message)}, {"key", text(c.key)}, {"mode", text(c.mode)}});
        // The key is quoted so that an empty key, or the space and tab draw_vigenere may add
        // around it, shows in the failure text.
        expect_case(r, expected_text_row(f.answers[k]), k, c.message + " / '" + c.key + "' / " + c.mode);
    }
}

TEST(CryptoFixture, RsaKeygenAgreesWithPython) {
    const CryptoFixture f = read_crypto_fixture("rsa_keygen");
    ASSERT_EQ(f.answers.size(), 1000u);
    CryptoDraws rng(f.seed);
    for (size_t k = 0; k < f.answers.size(); ++k) {
        const KeyCase c = rng.draw_keygen();
        const auto r = hook_with("rsa_keygen", {{"p", num(c.p)}, {"q", num(c.q)}, {"e", num(c.e)}});
        // The symbols must stand in the order in which the fixture stores the values.
        expect_case(r, expected_rows(f.answers[k], {"n", "phi", "d"}), k,
                    std::to_string(c.p) + ", " + std::to_string(c.q) + ", " + std::to_string(c.e));
    }
}

TEST(CryptoFixture, RsaEncryptAndDecryptAgreeWithPython) {
    for (const char* key : {"rsa_encrypt", "rsa_decrypt"}) {
        // string_view compares the characters; == on two const char* would compare addresses.
        const bool encrypt = std::string_view(key) == "rsa_encrypt";
        const CryptoFixture f = read_crypto_fixture(key);
        ASSERT_EQ(f.answers.size(), 1000u);
        CryptoDraws rng(f.seed);
        for (size_t k = 0; k < f.answers.size(); ++k) {
            // One kind of draw serves both directions, since both take a base, an exponent and a
            // modulus; only the input names and the output symbol differ. Each key reads its own
            // fixture, so the generator starts afresh for it.
            const PowerCase c = rng.draw_power();
            const auto r = encrypt ? hook_with(key, {{"m", num(c.x)}, {"e", num(c.exponent)}, {"n", num(c.n)}})
                                   : hook_with(key, {{"c", num(c.x)}, {"d", num(c.exponent)}, {"n", num(c.n)}});
            expect_case(r, expected_rows(f.answers[k], {encrypt ? "c" : "m"}), k,
                        std::string(key) + " " + std::to_string(c.x) + ", " + std::to_string(c.exponent) + ", " +
                            std::to_string(c.n));
        }
    }
}

TEST(CryptoFixture, RsaDecryptPqAgreesWithPython) {
    const CryptoFixture f = read_crypto_fixture("rsa_decrypt_pq");
    ASSERT_EQ(f.answers.size(), 1000u);
    CryptoDraws rng(f.seed);
    for (size_t k = 0; k < f.answers.size(); ++k) {
        // c depends on p and q here: for positive factors it is reduced below p * q, or can be set
        // to p * q itself, the first value out of range.
        const DecryptPqCase c = rng.draw_decrypt_pq();
        const auto r = hook_with("rsa_decrypt_pq", {{"c", num(c.c)}, {"p", num(c.p)}, {"q", num(c.q)}, {"e", num(c.e)}});
        expect_case(r, expected_rows(f.answers[k], {"m", "d", "n"}), k,
                    std::to_string(c.c) + ", " + std::to_string(c.p) + ", " + std::to_string(c.q) + ", " +
                        std::to_string(c.e));
    }
}

TEST(CryptoFixture, DiffieHellmanAgreesWithPython) {
    const CryptoFixture f = read_crypto_fixture("diffie_hellman");
    ASSERT_EQ(f.answers.size(), 1000u);
    CryptoDraws rng(f.seed);
    for (size_t k = 0; k < f.answers.size(); ++k) {
        const DhCase c = rng.draw_dh();
        const auto r = hook_with("diffie_hellman", {{"p", num(c.p)}, {"g", num(c.g)}, {"a", num(c.a)}, {"b", num(c.b)}});
        // The outputs A and B are g^a and g^b modulo p; their names differ from the inputs a and b
        // in case only.
        expect_case(r, expected_rows(f.answers[k], {"A", "B", "shared"}), k,
                    std::to_string(c.p) + ", " + std::to_string(c.g) + ", " + std::to_string(c.a) + ", " +
                        std::to_string(c.b));
    }
}

TEST(CryptoFixture, ElGamalAgreesWithPython) {
    const CryptoFixture f = read_crypto_fixture("elgamal_encrypt");
    ASSERT_EQ(f.answers.size(), 1000u);
    CryptoDraws rng(f.seed);
    for (size_t k = 0; k < f.answers.size(); ++k) {
        // m can be 0 or p as well as 1 to p - 1, so both ends of its range can be crossed.
        const ElGamalCase c = rng.draw_elgamal();
        const auto r = hook_with("elgamal_encrypt",
                                 {{"p", num(c.p)}, {"g", num(c.g)}, {"x", num(c.x)}, {"k", num(c.k)}, {"m", num(c.m)}});
        expect_case(r, expected_rows(f.answers[k], {"h", "c1", "c2"}), k,
                    std::to_string(c.p) + ", " + std::to_string(c.g) + ", " + std::to_string(c.x) + ", " +
                        std::to_string(c.k) + ", " + std::to_string(c.m));
    }
}

}  // namespace
}  // namespace dm
