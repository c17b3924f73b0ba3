// The Caesar cipher: each letter x becomes x + k (mod 26), decryption
// subtracts k. Only letters A to Z are kept, in capitals:
//     message                 shift  mode      result
//     "Hello, World"          3      encrypt   KHOORZRUOG
//     "KHOOR"                 3      decrypt   HELLO
//     "straße"                1      encrypt   TUSBTTF     (ß gives two letters)
//     "abc"                   -27    encrypt   ZAB
#include <string>

#include "framework/procedure.h"
#include "helpers/validate.h"
#include "helpers/work_steps.h"
#include "procedures/cryptography/letters.h"
#include "runtime/pybuiltins.h"
#include "runtime/pyops.h"

namespace dm::procedures::caesar_cipher {

using ze::PyResult;
using ze::PyValue;

// The run's result text.
ze::PyResultOf<std::string> encipher(std::span<const PyValue> args) {
    const PyValue k = PY_TRY(require_integer(args[1], "shift", PyValue::none(), crypto::million()));
    const int64_t sign = crypto::encrypting(args[2]) ? 1 : -1;
    std::string letters = PY_TRY(crypto::letter_capitals(args[0]));
    if (letters.empty()) return crypto::no_letters();
    // (x + sign · k) mod 26 on machine integers (|k| <= 10^6), charged as the
    // runtime counts the product, the sum and 65 + the remainder.
    PY_TRY(charge_steps(3 * letters.size()));
    const int64_t moved_by = (sign * k.as_small_int() % 26 + 26) % 26;
    char shifted[26];
    for (int64_t x = 0; x < 26; ++x) {
        const int64_t y = x + moved_by;
        shifted[x] = static_cast<char>('A' + (y < 26 ? y : y - 26));
    }
    for (char& c : letters) c = shifted[c - 'A'];
    return letters;
}

PyResult run(std::span<const PyValue> args) {
    return outputs_dict({{"result", ze::py_str_take(PY_TRY(encipher(args)))}});
}

constexpr std::string_view kParameters[] = {"shift"};

PyResult check(const PyValue& inputs, const PyValue& outputs) {
    return crypto::cipher_text_round_trip(&encipher, kParameters, inputs, outputs);
}

constexpr Param params[] = {{"message"}, {"shift"}, {"mode"}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace dm::procedures::caesar_cipher
