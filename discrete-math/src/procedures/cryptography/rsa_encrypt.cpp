// RSA encryption c = m^e mod n, for 0 <= m < n:
//     m = 65, e = 17, n = 3233   ->   c = 2790
// n need not be a product of two primes; any modulus from 2 up is taken.
#include "framework/procedure.h"
#include "helpers/validate.h"
#include "procedures/cryptography/numbers.h"
#include "runtime/pycompare.h"

namespace dm::procedures::rsa_encrypt {

using ze::PyResult;
using ze::PyValue;

constexpr crypto::IntegerInput kInputs[] = {{"m", 0}, {"e", 1}, {"n", 2}};

PyResult run(std::span<const PyValue> args) {
    const crypto::Integers v = PY_TRY(crypto::require_integers(args, kInputs));
    if (PY_TRY(ze::py_le(v[2], v[0])).as_bool()) return ze::value_error("the message m must satisfy 0 ≤ m < n");
    return outputs_dict({{"c", PY_TRY(crypto::power_mod(v[0], v[1], v[2]))}});
}

// The three-argument pow recomputes c; the range test before it is implied
// by the equality but, being two comparisons, stops the check under a spent
// work budget like every other check.
PyResult check(const PyValue& inputs, const PyValue& outputs) {
    const PyValue c = PY_TRY(item(outputs, "c"));
    if (!is_plain_int(c)) return PyValue::boolean(false);
    const PyValue m = PY_TRY(crypto::int_input(inputs, "m"));
    const PyValue e = PY_TRY(crypto::int_input(inputs, "e"));
    const PyValue n = PY_TRY(crypto::int_input(inputs, "n"));
    if (!PY_TRY(crypto::within(c, n))) return PyValue::boolean(false);
    return PyValue::boolean(ze::py_deep_equal(c, PY_TRY(crypto::power_mod(m, e, n))));
}

constexpr Param params[] = {{"m"}, {"e"}, {"n"}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace dm::procedures::rsa_encrypt
