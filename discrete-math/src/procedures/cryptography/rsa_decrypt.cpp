// RSA decryption m = c^d mod n, for 0 <= c < n:
//     c = 2790, d = 2753, n = 3233   ->   m = 65
// Whether d belongs to some e of the key is not asked.
#include "framework/procedure.h"
#include "helpers/validate.h"
#include "procedures/cryptography/numbers.h"
#include "runtime/pycompare.h"

namespace dm::procedures::rsa_decrypt {

using ze::PyResult;
using ze::PyValue;

constexpr crypto::IntegerInput kInputs[] = {{"c", 0}, {"d", 1}, {"n", 2}};

PyResult run(std::span<const PyValue> args) {
    const crypto::Integers v = PY_TRY(crypto::require_integers(args, kInputs));
    if (PY_TRY(ze::py_le(v[2], v[0])).as_bool()) return ze::value_error("the ciphertext c must satisfy 0 ≤ c < n");
    return outputs_dict({{"m", PY_TRY(crypto::power_mod(v[0], v[1], v[2]))}});
}

// As rsa_encrypt's check, with the roles of m and c exchanged.
PyResult check(const PyValue& inputs, const PyValue& outputs) {
    const PyValue m = PY_TRY(item(outputs, "m"));
    if (!is_plain_int(m)) return PyValue::boolean(false);
    const PyValue c = PY_TRY(crypto::int_input(inputs, "c"));
    const PyValue d = PY_TRY(crypto::int_input(inputs, "d"));
    const PyValue n = PY_TRY(crypto::int_input(inputs, "n"));
    if (!PY_TRY(crypto::within(m, n))) return PyValue::boolean(false);
    return PyValue::boolean(ze::py_deep_equal(m, PY_TRY(crypto::power_mod(c, d, n))));
}

constexpr Param params[] = {{"c"}, {"d"}, {"n"}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace dm::procedures::rsa_decrypt
