// The Vigenère cipher: the key's letters, repeated, are added to (encrypt)
// or subtracted from (decrypt) the message's letters modulo 26. Only letters
// A to Z are kept, so non-letters of the message consume no key letter:
//     message            key      mode      result
//     "ATTACK AT DAWN"   LEMON    encrypt   LXFOPVEFRNHR
//     "LXFOPVEFRNHR"     lemon    decrypt   ATTACKATDAWN
//
// The key must be letters: each character of its text, blanks around it
// aside, must upper-case to exactly one letter A to Z. A count of letters
// alone would let "ß1" pass as the key SS (ß gives two letters, 1 none) and
// "ﬀ!" as FF; the dotless ı (I) and the long ſ (S) are single letters and
// are accepted.
#include <algorithm>
#include <string>
#include <string_view>

#include "framework/procedure.h"
#include "helpers/work_steps.h"
#include "procedures/cryptography/letters.h"
#include "runtime/pybuiltins.h"
#include "runtime/pycompare.h"
#include "runtime/pyfmt.h"
#include "runtime/pyiter.h"
#include "runtime/pymethods.h"
#include "runtime/pyops.h"

namespace dm::procedures::vigenere_cipher {

using ze::PyResult;
using ze::PyValue;

namespace {

bool is_ascii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Whether every character of an ASCII text upper-cases to one letter A to
// Z: each character upper-cases to one character; "A" <= it is charged, and
// it <= "Z" when the first holds, as the runtime counts.
ze::PyResultOf<bool> ascii_letters_only(std::string_view text) {
    uint64_t comparisons = 0;
    bool letters = true;
    for (const char c : text) {
        const char upper = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        ++comparisons;
        if (upper < 'A') {
            letters = false;
            break;
        }
        ++comparisons;
        if (upper > 'Z') {
            letters = false;
            break;
        }
    }
    PY_TRY(charge_steps(comparisons));
    return letters;
}

// Whether every character of `text` upper-cases to one letter A to Z.
ze::PyResultOf<bool> single_letters_only(const PyValue& text) {
    if (is_ascii(text.str_view())) return ascii_letters_only(text.str_view());
    const PyValue a = ze::py_str_from("A");
    const PyValue z = ze::py_str_from("Z");
    for (const PyValue& ch : PY_TRY(ze::py_iter(text))) {
        const PyValue upper = PY_TRY(ze::call_method(ch, "upper", {}));
        if (!ze::py_deep_equal(PY_TRY(ze::builtin_len(upper)), crypto::small(1))) return false;
        if (!PY_TRY(ze::py_le(a, upper)).as_bool() || !PY_TRY(ze::py_le(upper, z)).as_bool()) return false;
    }
    return true;
}

ze::PyError bad_key() { return ze::value_error("the key must be letters A-Z only"); }

}  // namespace

// The run's result text.
ze::PyResultOf<std::string> encipher(std::span<const PyValue> args) {
    const std::string key = PY_TRY(crypto::letter_capitals(args[1]));
    if (key.empty()) return bad_key();
    if (args[1].is_str() && is_ascii(args[1].str_view())) {
        // str(key).strip() of an ASCII text: the blanks strip removes (space,
        // tab to carriage return) off both ends; its length is its bytes.
        std::string_view stripped = args[1].str_view();
        const auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
        while (!stripped.empty() && blank(stripped.front())) stripped.remove_prefix(1);
        while (!stripped.empty() && blank(stripped.back())) stripped.remove_suffix(1);
        if (key.size() != stripped.size()) return bad_key();
        if (!PY_TRY(ascii_letters_only(stripped))) return bad_key();
    } else {
        const PyValue stripped = PY_TRY(ze::call_method(ze::py_str_from(ze::py_str(args[1])), "strip", {}));
        if (!ze::py_deep_equal(crypto::small(static_cast<int64_t>(key.size())), PY_TRY(ze::builtin_len(stripped))))
            return bad_key();
        if (!PY_TRY(single_letters_only(stripped))) return bad_key();
    }

    std::string letters = PY_TRY(crypto::letter_capitals(args[0]));
    if (letters.empty()) return crypto::no_letters();
    // m + sign · k modulo 26 on machine integers, charged as the runtime
    // counts the product, the sum and 65 + the remainder.
    const int64_t sign = crypto::encrypting(args[2]) ? 1 : -1;
    PY_TRY(charge_steps(3 * letters.size()));
    // Each key letter as its shift 0 to 25 in this mode.
    std::string shifts(key.size(), 0);
    for (std::size_t j = 0; j < key.size(); ++j) shifts[j] = static_cast<char>(((key[j] - 'A') * sign + 26) % 26);
    std::size_t i = 0;
    for (char& c : letters) {
        const int moved = (c - 'A') + shifts[i];
        if (++i == shifts.size()) i = 0;
        c = static_cast<char>('A' + (moved >= 26 ? moved - 26 : moved));
    }
    return letters;
}

PyResult run(std::span<const PyValue> args) {
    return outputs_dict({{"result", ze::py_str_take(PY_TRY(encipher(args)))}});
}

constexpr std::string_view kParameters[] = {"key"};

PyResult check(const PyValue& inputs, const PyValue& outputs) {
    return crypto::cipher_text_round_trip(&encipher, kParameters, inputs, outputs);
}

constexpr Param params[] = {{"message"}, {"key"}, {"mode"}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace dm::procedures::vigenere_cipher
