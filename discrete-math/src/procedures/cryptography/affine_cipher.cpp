// The affine cipher modulo 26: E(x) = a x + b, D(y) = a^(-1) (y - b).
//     message           a    b    mode      result
//     "AFFINE CIPHER"   5    8    encrypt   IHHWVCSWFRCP
//     "IHHWVCSWFRCP"    5    8    decrypt   AFFINECIPHER
//     "abc"             -3   0    decrypt   ARI        (-3 has the inverse 17)
// a must be coprime to 26: 0, even numbers and multiples of 13 are refused,
// and before the message is read, so a = 13 is refused even without letters.
#include "framework/procedure.h"
#include "helpers/modinv.h"
#include "helpers/validate.h"
#include "procedures/cryptography/letters.h"
#include "runtime/pycompare.h"
#include "runtime/pyintfns.h"
#include "runtime/pyops.h"

namespace dm::procedures::affine_cipher {

using ze::PyResult;
using ze::PyValue;

PyResult run(std::span<const PyValue> args) {
    const PyValue bound = PY_TRY(crypto::million());
    const PyValue a = PY_TRY(require_integer(args[1], "a", PyValue::none(), bound));
    const PyValue b = PY_TRY(require_integer(args[2], "b", PyValue::none(), bound));
    const PyValue modulus = crypto::small(26);
    if (!ze::py_deep_equal(PY_TRY(ze::math_gcd2(a, modulus)), crypto::small(1)))
        return ze::value_error("a must be coprime to 26");
    const PyValue codes = PY_TRY(crypto::letter_codes(args[0]));
    if (codes.as_list().items.empty()) return crypto::no_letters();

    std::vector<PyValue> letters;
    letters.reserve(codes.as_list().items.size());
    if (crypto::encrypting(args[3])) {
        for (const PyValue& x : codes.as_list().items) {
            const PyValue y = PY_TRY(ze::py_add(PY_TRY(ze::py_mul(a, x)), b));
            letters.push_back(PY_TRY(crypto::letter_of(PY_TRY(ze::py_mod(y, modulus)))));
        }
    } else {
        const PyValue inv = PY_TRY(inverse_mod(a, modulus));
        for (const PyValue& y : codes.as_list().items) {
            const PyValue x = PY_TRY(ze::py_mul(inv, PY_TRY(ze::py_sub(y, b))));
            letters.push_back(PY_TRY(crypto::letter_of(PY_TRY(ze::py_mod(x, modulus)))));
        }
    }
    return outputs_dict({{"result", PY_TRY(crypto::joined(std::move(letters)))}});
}

constexpr std::string_view kParameters[] = {"a", "b"};

PyResult check(const PyValue& inputs, const PyValue& outputs) {
    return crypto::cipher_round_trip(&run, kParameters, inputs, outputs);
}

constexpr Param params[] = {{"message"}, {"a"}, {"b"}, {"mode"}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace dm::procedures::affine_cipher
