// Every documented question of the cryptography capabilities: a solved form's
// inputs give SOLVED through the solver and residual 0 through the
// dispatcher, and a key-less form is read by the question reader to its
// documented refusal (the regression gate in framework/questions_test.cpp
// reads every form; this test pins the nine keys' share of it).
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "ask/ask.h"
#include "euclid_support.h"
#include "solver/coerce.h"

namespace dm {
namespace {

// Checks question forms for nine cryptography keys along two paths. Forms of the model that carry
// a key have their inputs sent both to the solver as a request and, after coercion, straight to
// the procedure, which must return rows with residual 0. Questions without a key are written out
// in the second test, go through ze::ask as plain text, and must end in the stated outcome; four
// of them are then repeated as direct runs to pin the message.
const std::set<std::string> kCryptoKeys = {"affine_cipher", "caesar_cipher",  "diffie_hellman",
                                           "elgamal_encrypt", "rsa_decrypt",  "rsa_decrypt_pq",
                                           "rsa_encrypt",   "rsa_keygen",     "vigenere_cipher"};

TEST(CryptoForms, SolvedFormsSolveWithResidualZero) {
    const ze::Model& model = get_model();
    size_t solved = 0;
    for (const ze::json::Value& form : model.forms) {
        const ze::json::Value* key = form.find("key");
        // Forms without a key or with a key outside the set are left out here; the count at the
        // end guards against leaving out too much.
        if (key == nullptr || kCryptoKeys.count(key->as_string()) == 0) continue;
        const std::string& q = form.find("q")->as_string();
        ASSERT_EQ(form.find("outcome")->as_string(), "SOLVED") << q;
        const ze::Procedure* p = model.find_procedure(key->as_string());
        ASSERT_NE(p, nullptr) << q;
        ze::RequestInputs request;
        ze::CoercedInputs coerced;
        for (const auto& [name, value] : form.find("inputs")->as_object()) {
            // The request takes the value before coercion, while the coerced copy made below is
            // what run_procedure takes.
            request.emplace_back(name, ze::input_value_from_json(value));
            for (const ze::InputSpec& spec : p->inputs) {
                // A name that matches no spec is still in the request but does not reach coerced.
                if (spec.symbol != name) continue;
                const ze::CoerceAnswer a = ze::coerce_input(spec, ze::input_value_from_json(value));
                ASSERT_TRUE(a.value.has_value()) << q << ": " << name;
                coerced.insert_or_assign(name, *a.value);
            }
        }
        ze::Outcome o;
        ze::solve_request(o, model, key->as_string(), request, std::nullopt);
        EXPECT_EQ(o.outcome, "SOLVED") << q << ": " << o.message;
        const ze::ProcedureResult r = run_procedure(key->as_string(), coerced);
        ASSERT_EQ(r.kind, ze::ProcedureResult::Kind::Rows) << q;
        EXPECT_EQ(r.rows.residual, 0.0) << q;
        ++solved;
    }
    // The exact count also catches a loop that skipped forms; it has to change when a keyed form
    // is added or removed.
    EXPECT_EQ(solved, 13u);
}

TEST(CryptoForms, KeyLessFormsReadToTheirRefusals) {
    const struct {
        const char* q;
        const char* outcome;
    } rows[] = {
        {"Encrypt \"2024!\" with a Caesar shift of 3.", "INVALID_INPUT"},
        {"Encrypt \"HELLO\" with the affine cipher a = 13, b = 2.", "INVALID_INPUT"},
        {"Decrypt \"HELLO\" with the Vigenère key K3Y.", "INVALID_INPUT"},
        {"Find the RSA private key d for p = 7, q = 7 and e = 5.", "INVALID_INPUT"},
        {"Decrypt c = 3300 with the RSA private key d = 2753, n = 3233.", "INVALID_INPUT"},
        {"Compute the Diffie-Hellman shared secret for p = 21, g = 2, a = 3, b = 4.", "INVALID_INPUT"},
        {"Encrypt the message with RSA using e = 17 and n = 3233.", "NEEDS_INPUT"},
        {"Find the Diffie-Hellman shared secret for p = 23 and g = 5.", "NEEDS_INPUT"},
        {"Find the ElGamal encryption of the message.", "UNRECOGNIZED_FORMAT"},
    };
    // Only the outcome is compared; the whole answer is written out on failure.
    for (const auto& row : rows) {
        const ze::json::Value out = ze::ask(get_model(), row.q);
        EXPECT_EQ(out.find("outcome")->as_string(), row.outcome) << row.q << ": " << ze::json::write(out);
    }
    // The refusals are the runs' own when the same inputs are solved.
    EXPECT_EQ(rows_text(hook_with("caesar_cipher", {{"message", text("2024!")}, {"shift", num(3)}, {"mode", text("encrypt")}})),
              "error: the message has no letters");
    EXPECT_EQ(rows_text(hook_with("rsa_keygen", {{"p", num(7)}, {"q", num(7)}, {"e", num(5)}})),
              "error: p and q must be different primes");
    // The largest ciphertext allowed for this modulus is 3232, so 3300 is out of range.
    EXPECT_EQ(rows_text(hook_with("rsa_decrypt", {{"c", num(3300)}, {"d", num(2753)}, {"n", num(3233)}})),
              "error: the ciphertext c must satisfy 0 ≤ c < n");
    // 21 = 3 * 7, while the other three inputs are acceptable in size.
    EXPECT_EQ(rows_text(hook_with("diffie_hellman", {{"p", num(21)}, {"g", num(2)}, {"a", num(3)}, {"b", num(4)}})),
              "error: p must be prime");
}

}  // namespace
}  // namespace dm
