// Small models for the question reader's tests. Each lives for the whole
// process (the reader caches its index by the model's address), and its
// native hook answers every procedure with one row naming the key, except
// that a negative n is refused.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "json/json.h"
#include "solver/engine.h"
#include "solver/pack.h"

namespace ze {

// Loads the pack and then puts the lambda below in place as its native hook, so a test can run a
// reading through to an answer without real number code. The model is returned by value: the
// caller has to give it a lasting home, as demo_model() does with a static, because its address
// matters to the reader.
inline Model model_from_pack(std::string_view pack) {
    TextResult<Model> m = load_pack(pack);
    // ASSERT_TRUE would not compile here, since it leaves the function with a plain return and
    // this one returns a Model. The loader's own message is printed when the load fails.
    EXPECT_TRUE(m.ok()) << (m.ok() ? "" : m.error());
    Model model = std::move(m.value());
    // The hook captures nothing, so it does not depend on the locals of this function. It sees the
    // key of the chosen procedure and echoes it: a question read as is_prime is answered with
    // result = "is_prime", which lets a test tell from the answer which procedure the reader
    // picked.
    model.native = [](std::string_view key, const CoercedInputs& in) {
        const auto n = in.find("n");
        // The order of the three tests matters: the iterator must be valid before it is read, and
        // the kind must be Integer before as_integer() is called. With n = -7 the call is refused,
        // n = 0 passes, and a negative n of another kind passes too.
        if (n != in.end() && n->second.kind() == CoercedKind::Integer && n->second.as_integer() < 0)
            return ProcedureResult::error("n must be at least 0");
        ProcedureRows rows;
        // The row is named "result" whatever the procedure declares as its outputs. The key
        // arrives as a view, so it is copied into a string that the row can own.
        rows.rows = {{"result", json::Value::string(std::string(key))}};
        return ProcedureResult::ok(std::move(rows));
    };
    return model;
}

// Small pack with deliberate variety in its entries. Topics come with a slash, with an underscore
// and empty; bell takes no inputs; bernoulli has an optional input without a type; bridges and
// articulation_points take the same edges input. The forms repeat questions: "What is phi of 36 or
// 97?" stands under two keys, "Tell me about twin primes." has two outcomes, and "Count 12 twice"
// has one key with n as 12 and as 12.0. Keep such pairs when editing, because removing one half
// takes the conflict away.
constexpr std::string_view kDemoPack = R"pack({
 "model": "demo", "version": "1.0", "relations": [],
 "kinds": {"number": {"unit": "1"}, "text": {"unit": "1"}},
 "procedures": [
  {"key": "affine_cipher", "name": "Affine cipher", "topic": "cryptography", "native": true,
   "method": "E(x) = a x + b modulo 26, letter by letter", "primary": "result",
   "templates": ["Encrypt \"AFFINE CIPHER\" with the affine cipher a = 5, b = 8."],
   "questions": ["Decrypt \"IHHWVC\" with the affine cipher a = 5, b = 8."],
   "inputs": [{"symbol": "message", "kind": "text", "type": "text", "meaning": "the text to transform"},
              {"symbol": "a", "kind": "number", "type": "integer", "meaning": "the multiplier, coprime to 26"},
              {"symbol": "b", "kind": "number", "type": "integer", "meaning": "the shift"},
              {"symbol": "mode", "kind": "text", "type": "choice", "choices": ["encrypt", "decrypt"],
               "meaning": "encrypt or decrypt"}],
   "outputs": [{"symbol": "result", "kind": "text", "meaning": "the transformed text"}]},
  {"key": "is_prime", "name": "Primality test", "topic": "number theory / primes", "native": true,
   "method": "trial division, then Miller-Rabin", "primary": "result",
   "templates": ["Is 97 prime?"], "questions": ["Is 97 prime?", "Is -7 prime?"],
   "inputs": [{"symbol": "n", "kind": "number", "type": "integer", "meaning": "the whole number to test"}],
   "outputs": [{"symbol": "result", "kind": "number", "meaning": "true when n is prime"},
               {"symbol": "factor", "kind": "number", "meaning": "smallest prime dividing n"}]},
  {"key": "euler_phi", "name": "Euler's totient", "topic": "number theory / arithmetic functions",
   "native": true, "method": "product over the prime factors", "primary": "result",
   "inputs": [{"symbol": "n", "kind": "number", "type": "integer", "meaning": "a positive whole number"}],
   "outputs": [{"symbol": "result", "kind": "number", "meaning": "number of integers coprime to n"}]},
  {"key": "bridges", "name": "Bridges", "topic": "graph_theory", "native": true, "method": "Tarjan",
   "primary": "result",
   "inputs": [{"symbol": "edges", "kind": "text", "type": "edges", "meaning": "the edges of the graph"}],
   "outputs": [{"symbol": "result", "kind": "number", "meaning": "number of bridges"},
               {"symbol": "list", "kind": "text", "meaning": "the bridges, ascending"}]},
  {"key": "articulation_points", "name": "Articulation points", "topic": "graph_theory", "native": true,
   "method": "Tarjan", "primary": "result",
   "inputs": [{"symbol": "edges", "kind": "text", "type": "edges", "meaning": "the edges of the graph"}],
   "outputs": [{"symbol": "result", "kind": "number", "meaning": "number of articulation points"},
               {"symbol": "list", "kind": "text", "meaning": "the articulation points, ascending"},
               {"symbol": "bang", "kind": "number", "meaning": "!n"}]},
  {"key": "bell", "name": "Bell number", "topic": "", "native": true, "method": "Bell triangle",
   "primary": "result", "inputs": [],
   "outputs": [{"symbol": "result", "kind": "number", "meaning": "the number of set partitions"}]},
  {"key": "bernoulli", "name": "Bernoulli number", "topic": "combinatorics", "native": true,
   "method": "Akiyama-Tanigawa", "primary": "result",
   "inputs": [{"symbol": "n", "kind": "number", "type": "integer", "meaning": "the index"},
              {"symbol": "Scale", "kind": "number", "meaning": "a factor", "required": false}],
   "outputs": [{"symbol": "result", "kind": "number", "meaning": "the Bernoulli number"}]}
 ],
 "forms": [
  {"q": "Encrypt \"AFFINE CIPHER\" with the affine cipher a = 5, b = 8.", "key": "affine_cipher",
   "inputs": {"message": "AFFINE CIPHER", "a": 5, "b": 8, "mode": "encrypt"},
   "checks": [{"q": "Encrypt \"AFFINE CIPHER\" with the affine cipher a = 6, b = 8.",
               "inputs": {"message": "AFFINE CIPHER", "a": 6, "b": 8, "mode": "encrypt"}}],
   "outcome": "SOLVED"},
  {"q": "Is 97 prime?", "key": "is_prime", "inputs": {"n": 97},
   "checks": [{"q": "Is 1 prime?", "inputs": {"n": 1}}, {"q": "Is 99 prime?", "inputs": {"n": 99}}],
   "outcome": "SOLVED"},
  {"q": "Is -7 prime?", "outcome": "INVALID_INPUT"},
  {"q": "What is phi of 36?", "key": "euler_phi", "inputs": {"n": 36},
   "checks": [{"q": "What is phi of 10?", "inputs": {"n": 10}}], "outcome": "SOLVED"},
  {"q": "What is phi of 36 or 97?", "key": "euler_phi", "inputs": {"n": 36}, "outcome": "SOLVED"},
  {"q": "What is phi of 36 or 97?", "key": "is_prime", "inputs": {"n": 97}, "outcome": "SOLVED"},
  {"q": "Tell me about twin primes.", "outcome": "OUT_OF_SCOPE"},
  {"q": "Tell me about twin primes.", "outcome": "NEEDS_INPUT"},
  {"q": "Count 12 twice", "key": "euler_phi", "inputs": {"n": 12}, "outcome": "SOLVED"},
  {"q": "Count 12 twice", "key": "euler_phi", "inputs": {"n": 12.0}, "outcome": "SOLVED"}
 ],
 "terms": {}
})pack";

// The static is built on the first call and the same object is returned afterwards, so its address
// stays fixed as the reader's cache needs. Callers get a const reference and share the one model
// between tests.
inline const Model& demo_model() {
    static const Model model = model_from_pack(kDemoPack);
    return model;
}

}  // namespace ze
