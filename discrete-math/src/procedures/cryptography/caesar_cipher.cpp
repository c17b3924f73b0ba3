// The Caesar cipher: each letter x becomes x + k (mod 26), decryption
// subtracts k. Only letters A to Z are kept, in capitals:
//     message                 shift  mode      result
//     "Hello, World"          3      encrypt   KHOORZRUOG
//     "KHOOR"                 3      decrypt   HELLO
//     "straße"                1      encrypt   TUSBTTF     (ß gives two letters)
//     "abc"                   -27    encrypt   ZAB
#include "framework/procedure.h"
#include "helpers/validate.h"
#include "procedures/cryptography/letters.h"
#include "runtime/pybuiltins.h"
#include "runtime/pyops.h"

namespace dm::procedures::caesar_cipher {

using ze::PyResult;
using ze::PyValue;

PyResult run(std::span<const PyValue> args) {
    const PyValue k = PY_TRY(require_integer(args[1], "shift", PyValue::none(), PY_TRY(crypto::million())));
    const PyValue sign = crypto::small(crypto::encrypting(args[2]) ? 1 : -1);
    const PyValue codes = PY_TRY(crypto::letter_codes(args[0]));
    if (codes.as_list().items.empty()) return crypto::no_letters();
    const PyValue modulus = crypto::small(26);
    std::vector<PyValue> letters;
    letters.reserve(codes.as_list().items.size());
    for (const PyValue& x : codes.as_list().items) {
        const PyValue moved = PY_TRY(ze::py_add(x, PY_TRY(ze::py_mul(sign, k))));
        letters.push_back(PY_TRY(crypto::letter_of(PY_TRY(ze::py_mod(moved, modulus)))));
    }
    return outputs_dict({{"result", PY_TRY(crypto::joined(std::move(letters)))}});
}

constexpr std::string_view kParameters[] = {"shift"};

PyResult check(const PyValue& inputs, const PyValue& outputs) {
    return crypto::cipher_round_trip(&run, kParameters, inputs, outputs);
}

constexpr Param params[] = {{"message"}, {"shift"}, {"mode"}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace dm::procedures::caesar_cipher
