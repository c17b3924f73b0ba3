// The Caesar, affine and Vigenère ciphers: worked examples through the
// solver, the letters of a text, the edge cases and refusals of each run in
// their order, the pack's bounds before the runs' own, the checks on wrong
// outputs and the work limit.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "euclid_support.h"
#include "procedures/cryptography/letters.h"

namespace dm {
namespace {

using ze::PyValue;

// Calling the procedure directly lets a test pass shifts and modes that the pack would turn away
// first.
ze::ProcedureResult caesar(const std::string& message, int64_t shift, const std::string& mode = "encrypt") {
    return hook_with("caesar_cipher", {{"message", text(message)}, {"shift", num(shift)}, {"mode", text(mode)}});
}
// A letter with code x is encrypted to a*x + b modulo 26. Decryption needs the inverse of a modulo
// 26, which is why a must be coprime to 26.
ze::ProcedureResult affine(const std::string& message, int64_t a, int64_t b, const std::string& mode = "encrypt") {
    return hook_with("affine_cipher", {{"message", text(message)}, {"a", num(a)}, {"b", num(b)}, {"mode", text(mode)}});
}
// The key is handed over as written, blanks and non-ASCII characters included, so the tests see
// how the procedure itself treats it.
ze::ProcedureResult vigenere(const std::string& message, const std::string& key, const std::string& mode = "encrypt") {
    return hook_with("vigenere_cipher", {{"message", text(message)}, {"key", text(key)}, {"mode", text(mode)}});
}

// The rows, and residual 0 whenever there are rows.
std::string answered(const ze::ProcedureResult& r) {
    // A residual other than zero is added to the text, so one string comparison in the tables
    // fails on a wrong answer as well as on a failed check.
    if (r.kind == ze::ProcedureResult::Kind::Rows && r.rows.residual != 0.0)
        return rows_text(r) + " residual " + std::to_string(r.rows.residual);
    return rows_text(r);
}

TEST(LetterCodes, UpperCasesFullyAndKeepsOnlyAToZ) {
    // Codes count from A = 0, so "Hi, Bob!" gives 7, 8, 1, 14, 1. Upper-casing comes before the
    // filter, and one character may yield several letters: ß gives S twice and the ligature ﬃ
    // gives 5, 5, 8. For ŉ and ǰ the upper case is a plain letter plus a mark, and the letter
    // alone is kept. A value that is not a string is read through its text, so 123 has no letters.
    const struct {
        PyValue message;
        const char* codes;
    } rows[] = {
        {ze::py_str_from("Hi, Bob!"), "[7, 8, 1, 14, 1]"},
        {ze::py_str_from("straße"), "[18, 19, 17, 0, 18, 18, 4]"},
        {ze::py_str_from("ﬀ ﬁ ﬃ"), "[5, 5, 5, 8, 5, 5, 8]"},
        {ze::py_str_from("ı ſ ŉ ǰ"), "[8, 18, 13, 9]"},
        {ze::py_str_from("é Ä Ω ᾳ 42"), "[]"},
        {ze::py_str_from(""), "[]"},
        {ze::PyValue::small_int(123), "[]"},
        {ze::py_list_from_vec({ze::py_str_from("a")}), "[0]"},  // str(['a']) is "['a']"
    };
    for (const auto& row : rows)
        EXPECT_EQ(outcome(crypto::letter_codes(row.message)), row.codes) << ze::py_repr(row.message);
    // The same letters are returned as text here, with the space and punctuation gone.
    EXPECT_EQ(outcome(crypto::message_letters(ze::py_str_from("straße, ﬀ!"))), "'STRASSEFF'");
}

TEST(Ciphers, WorkedExamplesThroughTheSolver) {
    // In the affine row F has code 5, and 5*5 + 8 = 33 leaves 7, which is H. In the Vigenère row
    // the five key letters start again at the sixth message letter: K (10) plus L (11) is 21,
    // which is V. Spaces are dropped from the message and do not return on decryption. The mode "
    // Decrypt " is accepted through the solver despite its blanks and capital.
    const struct {
        const char* key;
        const char* inputs;
        const char* values;
    } rows[] = {
        {"caesar_cipher", R"({"message": "HELLO WORLD", "shift": 3, "mode": "encrypt"})", R"(result="KHOORZRUOG")"},
        {"caesar_cipher", R"({"message": "KHOOR", "shift": 3, "mode": "decrypt"})", R"(result="HELLO")"},
        {"affine_cipher", R"({"message": "AFFINE CIPHER", "a": 5, "b": 8, "mode": "encrypt"})", R"(result="IHHWVCSWFRCP")"},
        {"affine_cipher", R"({"message": "IHHWVCSWFRCP", "a": 5, "b": 8, "mode": "decrypt"})", R"(result="AFFINECIPHER")"},
        {"vigenere_cipher", R"({"message": "ATTACK AT DAWN", "key": "LEMON", "mode": "encrypt"})",
         R"(result="LXFOPVEFRNHR")"},
        {"vigenere_cipher", R"({"message": "LXFOPVEFRNHR", "key": "LEMON", "mode": " Decrypt "})",
         R"(result="ATTACKATDAWN")"},
    };
    for (const auto& row : rows) {
        const ze::Outcome o = solve_json(row.key, row.inputs);
        EXPECT_EQ(o.outcome, "SOLVED") << row.key << " " << row.inputs << ": " << o.message;
        EXPECT_EQ(values_text(o), row.values) << row.key << " " << row.inputs;
    }
}

TEST(Ciphers, CaesarEdgeCases) {
    // Shifts count modulo 26. 26 * 38461 = 999986 changes nothing, so 1000000 acts as 14 and turns
    // a into O, while -1000000 acts as 12 and gives M. Both limits are themselves accepted. On a
    // direct call the mode "anything" decrypts. The last row has a bad shift and an empty message,
    // and the shift is reported.
    const struct {
        ze::ProcedureResult got;
        const char* rows;
    } rows[] = {
        {caesar("straße", 1), R"(result="TUSBTTF")"},  // seven letters
        {caesar("hello world", 3), R"(result="KHOORZRUOG")"},
        {caesar("Hi!\n42 there", 0), R"(result="HITHERE")"},
        {caesar("HITHERE", 26 * 38461), R"(result="HITHERE")"},
        {caesar("abc", -1), R"(result="ZAB")"},
        {caesar("abc", 25), R"(result="ZAB")"},
        {caesar("KHOOR", 3, "decrypt"), R"(result="HELLO")"},
        {caesar("KHOOR", 3, "anything"), R"(result="HELLO")"},
        {caesar("HELLO", -3), R"(result="EBIIL")"},
        {caesar("EBIIL", -3, "decrypt"), R"(result="HELLO")"},
        {caesar("abc", 1000000), R"(result="OPQ")"},
        {caesar("abc", -1000000), R"(result="MNO")"},
        {caesar("abc", 1000001), "error: shift must be at most 1000000 in size"},
        {caesar("abc", -1000001), "error: shift must be at most 1000000 in size"},
        {caesar("", 3), "error: the message has no letters"},
        {caesar("éÄ 42 Ω!", 3), "error: the message has no letters"},
        {caesar("", 1000001), "error: shift must be at most 1000000 in size"},
    };
    for (const auto& row : rows) EXPECT_EQ(answered(row.got), row.rows);
}

TEST(Ciphers, AffineEdgeCases) {
    // Both sizes are tested before coprimality: a = 4 with b = 2000000 complains about b, although
    // 4 shares the factor 2 with 26. When both are too large, a is named. Large values reduce
    // modulo 26: 999997 acts as 11, so B becomes L, and b = -1000000 acts as 12, so H becomes 3*7
    // + 12 = 33, which is H again. For the decrypt row, 23 * 17 = 391 = 15*26 + 1 confirms the
    // inverse.
    const struct {
        ze::ProcedureResult got;
        const char* rows;
    } rows[] = {
        {affine("affine cipher", 5, 8), R"(result="IHHWVCSWFRCP")"},
        {affine("abc", -3, 0, "decrypt"), R"(result="ARI")"},  // -3 ≡ 23, whose inverse is 17
        {affine("ARI", -3, 0), R"(result="ABC")"},
        {affine("xyz", 1, 3), R"(result="ABC")"},           // a = 1 is the Caesar shift b
        {affine("ABC", 999997, 0), R"(result="ALW")"},
        {affine("HELLO", 13, 2), "error: a must be coprime to 26"},
        {affine("123", 13, 2), "error: a must be coprime to 26"},  // refused before the letters are read
        {affine("HELLO", 0, 2), "error: a must be coprime to 26"},
        {affine("HELLO", -4, 2), "error: a must be coprime to 26"},
        {affine("HELLO", 1000000, 2), "error: a must be coprime to 26"},
        {affine("HELLO", 1000001, 2000000), "error: a must be at most 1000000 in size"},
        {affine("HELLO", 4, 2000000), "error: b must be at most 1000000 in size"},
        {affine("HELLO", 3, -1000001), "error: b must be at most 1000000 in size"},
        {affine("HELLO", 3, -1000000), R"(result="HYTTC")"},
        {affine("12", 3, 5), "error: the message has no letters"},
    };
    for (const auto& row : rows) EXPECT_EQ(answered(row.got), row.rows);
}

TEST(Ciphers, VigenereEdgeCases) {
    // Every character of the trimmed key must upper-case to exactly one letter. That admits ı and
    // ſ but refuses ß, which becomes SS. "ß1" and "ﬀ!" have two characters and yield two letters,
    // so comparing the totals would wrongly accept them. In "straße" the key moves on by letters
    // after upper-casing: STRASSE takes A, B, A, B, A, B, A.
    const struct {
        ze::ProcedureResult got;
        const char* rows;
    } rows[] = {
        {vigenere("attack at dawn", "lemon"), R"(result="LXFOPVEFRNHR")"},
        {vigenere("ATTACK, AT DAWN!", " LEMON\t"), R"(result="LXFOPVEFRNHR")"},  // non-letters use no key letter
        {vigenere("HELLO", "D"), R"(result="KHOOR")"},                          // one letter: Caesar by its code
        {vigenere("HELLO", "ı"), R"(result="PMTTW")"},                          // dotless i upper-cases to I
        {vigenere("HELLO", "ſ"), R"(result="ZWDDG")"},                          // long s upper-cases to S
        {vigenere("straße", "AB"), R"(result="SURBSTE")"},
        {vigenere("KHOOR", "D", "decrypt"), R"(result="HELLO")"},
        {vigenere("HELLO", "LE MON"), "error: the key must be letters A-Z only"},
        {vigenere("HELLO", "K3Y"), "error: the key must be letters A-Z only"},
        {vigenere("HELLO", "KEY!"), "error: the key must be letters A-Z only"},
        {vigenere("HELLO", ""), "error: the key must be letters A-Z only"},
        {vigenere("HELLO", "   "), "error: the key must be letters A-Z only"},
        {vigenere("HELLO", "é"), "error: the key must be letters A-Z only"},
        {vigenere("HELLO", "ß1"), "error: the key must be letters A-Z only"},  // ß counts two letters, 1 none
        {vigenere("HELLO", "ﬀ!"), "error: the key must be letters A-Z only"},
        {vigenere("HELLO", "ß"), "error: the key must be letters A-Z only"},
        {vigenere("HELLO", "Aß"), "error: the key must be letters A-Z only"},
        {vigenere("1234", "KEY"), "error: the message has no letters"},
        {vigenere("1234", "K Y"), "error: the key must be letters A-Z only"},  // the key is reported first
    };
    for (const auto& row : rows) EXPECT_EQ(answered(row.got), row.rows);
}

// The pack's bounds come first, in coercion's words; the runs' own messages
// show on direct calls (above).
TEST(Ciphers, PackBoundsRefuseFirst) {
    // The last two rows are within the pack's bounds, so they reach the procedure and show its own
    // message, and the solver reports them as INVALID_INPUT all the same.
    const struct {
        const char* key;
        const char* inputs;
        const char* message;
    } rows[] = {
        {"caesar_cipher", R"({"message": "abc", "shift": 1000001, "mode": "encrypt"})", "shift: must be at most 1000000, got 1000001"},
        {"caesar_cipher", R"({"message": "abc", "shift": -1000001, "mode": "encrypt"})", "shift: must be at least -1000000, got -1000001"},
        {"caesar_cipher", R"({"message": "abc", "shift": 3, "mode": "sideways"})", "mode: one of encrypt, decrypt; got 'sideways'"},
        {"affine_cipher", R"({"message": "abc", "a": 1000001, "b": 1, "mode": "encrypt"})", "a: must be at most 1000000, got 1000001"},
        {"affine_cipher", R"({"message": "abc", "a": 5, "b": -1000001, "mode": "encrypt"})", "b: must be at least -1000000, got -1000001"},
        {"affine_cipher", R"({"message": "abc", "a": 13, "b": 1, "mode": "encrypt"})", "a must be coprime to 26"},
        {"vigenere_cipher", R"({"message": "abc", "key": "ß1", "mode": "encrypt"})", "the key must be letters A-Z only"},
    };
    for (const auto& row : rows) {
        const ze::Outcome o = solve_json(row.key, row.inputs);
        EXPECT_EQ(o.outcome, "INVALID_INPUT") << row.inputs;
        // The text is searched for, not compared in full, so the solver may put other words around
        // it.
        EXPECT_NE(o.message.find(row.message), std::string::npos) << row.inputs << ": " << o.message;
    }
    // This is one character more than the 2,000 that the scale test at the end solves, and the key
    // below is one more than its 200. Just the outcome is tested for these two.
    const std::string long_message(2001, 'a');
    const ze::Outcome o = solve_json("caesar_cipher", R"({"message": ")" + long_message + R"(", "shift": 1, "mode": "encrypt"})");
    EXPECT_EQ(o.outcome, "INVALID_INPUT");
    const std::string long_key(201, 'k');
    const ze::Outcome k = solve_json("vigenere_cipher", R"({"message": "abc", "key": ")" + long_key + R"(", "mode": "encrypt"})");
    EXPECT_EQ(k.outcome, "INVALID_INPUT");
}

TEST(Ciphers, ChecksJudgeWrongOutputs) {
    // The messages are in mixed or lower case where the right results are capitals, so the check
    // has to prepare the letters before it compares.
    const PyValue caesar_in = outputs_dict({{"message", ze::py_str_from("Hello")}, {"shift", i(3)}, {"mode", ze::py_str_from("encrypt")}});
    const PyValue affine_in = outputs_dict({{"message", ze::py_str_from("AFFINE")}, {"a", i(5)}, {"b", i(8)}, {"mode", ze::py_str_from("encrypt")}});
    const PyValue vigenere_in = outputs_dict({{"message", ze::py_str_from("attack")}, {"key", ze::py_str_from("LEMON")}, {"mode", ze::py_str_from("encrypt")}});
    // The value is moved into a dict holding the single output, so that each row shows nothing but
    // the result it is about.
    const auto result = [](PyValue v) { return outputs_dict({{"result", std::move(v)}}); };
    // The wrong results cover a changed last letter, the right letters in lower case, a text one
    // letter short, a number and a missing entry. The check must give 1.0 for the last two as
    // well, without assuming that a string is there.
    const struct {
        const char* key;
        PyValue inputs, outputs;
        double residual;
    } rows[] = {
        {"caesar_cipher", caesar_in, result(ze::py_str_from("KHOOR")), 0.0},
        {"caesar_cipher", caesar_in, result(ze::py_str_from("KHOOS")), 1.0},   // a wrong letter
        {"caesar_cipher", caesar_in, result(ze::py_str_from("khoor")), 1.0},
        {"caesar_cipher", caesar_in, result(ze::py_str_from("KHOO")), 1.0},
        {"caesar_cipher", caesar_in, result(i(0)), 1.0},
        {"caesar_cipher", caesar_in, outputs_dict({}), 1.0},                   // no result at all
        {"affine_cipher", affine_in, result(ze::py_str_from("IHHWVC")), 0.0},
        {"affine_cipher", affine_in, result(ze::py_str_from("IHHWVD")), 1.0},
        {"vigenere_cipher", vigenere_in, result(ze::py_str_from("LXFOPV")), 0.0},
        {"vigenere_cipher", vigenere_in, result(ze::py_str_from("LXFOPW")), 1.0},
        // Inputs the run refuses: the check's own run fails, which is no verdict.
        {"vigenere_cipher", outputs_dict({{"message", ze::py_str_from("attack")}, {"key", ze::py_str_from("ß1")}, {"mode", ze::py_str_from("encrypt")}}),
         result(ze::py_str_from("TTTSCC")), 1.0},
    };
    for (const auto& row : rows)
        EXPECT_EQ(residual_of(row.key, row.inputs, row.outputs), row.residual)
            << row.key << " " << ze::py_repr(row.outputs);
}

TEST(Ciphers, UnderAWorkLimit) {
    for (const char* key : {"caesar_cipher", "affine_cipher", "vigenere_cipher"}) {
        // The part shared by the three ciphers is followed by the parameters of the one being run,
        // and each ending closes the JSON object. The key is wrapped in a string_view because
        // comparing two char pointers would compare addresses.
        const std::string inputs = std::string(R"({"message": "ATTACK AT DAWN", "mode": "encrypt", )") +
                                   (std::string_view(key) == "caesar_cipher"   ? R"("shift": 3})"
                                    : std::string_view(key) == "affine_cipher" ? R"("a": 5, "b": 8})"
                                                                               : R"("key": "LEMON"})");
        // A limit of 10 is too little for even this short message. Running out must surface as an
        // internal error with a line on the error stream, not as a fault in the user's input.
        const LimitedSolve s = solve_json_with_work_limit(key, inputs, 10);
        EXPECT_EQ(s.outcome.outcome, "INTERNAL_ERROR") << key;
        EXPECT_EQ(s.stderr_text, "internal error: Unsupported(\"work limit\")\n") << key;
    }
    // Here the limit is met in the check and not in the solve. The residual becomes NaN, which is
    // neither the 0 of an accepted answer nor the 1 of a rejected one.
    const LimitedFinish f = finish_under_work_limit(
        "vigenere_cipher", {{"message", text("ATTACK AT DAWN")}, {"key", text("LEMON")}, {"mode", text("encrypt")}});
    // NaN is unequal to everything, itself included, so an equality test could not detect it.
    EXPECT_TRUE(std::isnan(f.residual));
    EXPECT_EQ(f.stderr_text, "check error: Unsupported(\"work limit\")\ncheck failed: residual NaN\n");
    // The list type is spelled out because a range-for cannot deduce one from nested braces. The
    // affine entry decrypts, so the limit is met on that path too.
    for (const auto& [key, inputs] : std::initializer_list<std::pair<const char*, ze::CoercedInputs>>{
             {"caesar_cipher", {{"message", text("HELLO")}, {"shift", num(3)}, {"mode", text("encrypt")}}},
             {"affine_cipher", {{"message", text("HELLO")}, {"a", num(5)}, {"b", num(8)}, {"mode", text("decrypt")}}}}) {
        EXPECT_TRUE(std::isnan(finish_under_work_limit(key, inputs).residual)) << key;
    }
}

}  // namespace
}  // namespace dm

namespace dm {
namespace {

// The longest messages: 2,000 characters of ß, ligatures and dotless i with
// a 200-letter key. A hang guard; make bench measures the time.
TEST(CiphersScale, LongestMessagesSolveQuickly) {
    std::string message;
    const char* chars[] = {"ß", "ﬀ", "ı", "a", " ", "Z", "ſ", "!"};
    // The eight entries yield eight letters per round: two each from ß and ﬀ, one each from ı, a,
    // Z and ſ, none from the space and the exclamation mark. The 2,000 characters therefore give
    // 2,000 letters. They take more than 2,000 bytes in UTF-8, so the solve also shows that the
    // message limit counts characters. None of them needs escaping in JSON.
    for (int k = 0; k < 2000; ++k) message += chars[k % 8];
    std::string key;
    // The alphabet is repeated up to the longest key allowed, and the key is then used ten times
    // over the 2,000 letters.
    for (int k = 0; k < 200; ++k) key += static_cast<char>('A' + k % 26);
    // The timing call fills this in, so the outcome can be tested too; a quick refusal would
    // otherwise pass as a fast solve.
    ze::Outcome o;
    const double ms = best_solve_ms(
        "vigenere_cipher", R"({"message": ")" + message + R"(", "key": ")" + key + R"(", "mode": "encrypt"})", o);
    EXPECT_EQ(o.outcome, "SOLVED") << o.message;
    // One second is a loose bound, meant to hold on slow or busy machines.
    EXPECT_LT(ms, 1000.0);
    std::printf("vigenere_cipher of 2,000 characters, 200-letter key: %.3f ms\n", ms);
}

}  // namespace
}  // namespace dm
