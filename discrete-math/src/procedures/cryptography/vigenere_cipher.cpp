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
#include "framework/procedure.h"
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

// Whether every character of `text` upper-cases to one letter A to Z.
ze::PyResultOf<bool> single_letters_only(const PyValue& text) {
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

PyResult run(std::span<const PyValue> args) {
    const PyValue kc = PY_TRY(crypto::letter_codes(args[1]));
    const std::vector<PyValue>& key = kc.as_list().items;
    if (key.empty()) return bad_key();
    const PyValue stripped = PY_TRY(ze::call_method(ze::py_str_from(ze::py_str(args[1])), "strip", {}));
    if (!ze::py_deep_equal(PY_TRY(ze::builtin_len(kc)), PY_TRY(ze::builtin_len(stripped)))) return bad_key();
    if (!PY_TRY(single_letters_only(stripped))) return bad_key();

    const PyValue codes = PY_TRY(crypto::letter_codes(args[0]));
    if (codes.as_list().items.empty()) return crypto::no_letters();
    const PyValue sign = crypto::small(crypto::encrypting(args[2]) ? 1 : -1);
    const PyValue modulus = crypto::small(26);
    std::vector<PyValue> letters;
    letters.reserve(codes.as_list().items.size());
    std::size_t i = 0;
    for (const PyValue& m : codes.as_list().items) {
        const PyValue& k = key[i % key.size()];
        ++i;
        const PyValue moved = PY_TRY(ze::py_add(m, PY_TRY(ze::py_mul(sign, k))));
        letters.push_back(PY_TRY(crypto::letter_of(PY_TRY(ze::py_mod(moved, modulus)))));
    }
    return outputs_dict({{"result", PY_TRY(crypto::joined(std::move(letters)))}});
}

constexpr std::string_view kParameters[] = {"key"};

PyResult check(const PyValue& inputs, const PyValue& outputs) {
    return crypto::cipher_round_trip(&run, kParameters, inputs, outputs);
}

constexpr Param params[] = {{"message"}, {"key"}, {"mode"}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace dm::procedures::vigenere_cipher
