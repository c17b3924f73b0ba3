// a^e mod m by binary square-and-multiply, the lowest exponent bit first:
//     base   exponent  modulus   result
//     3      200       13        9
//     7      222       1000      49        (the last three digits of 7^222)
//     -3     3         7         1         (the base is reduced first)
//     5      0         1         0         (everything is 0 modulo 1)
// Every product is reduced at once, so no value exceeds (m - 1)^2 < 10^30,
// and an exponent below 2^50 takes at most 50 rounds.
#include "framework/procedure.h"
#include "helpers/validate.h"
#include "runtime/pybuiltins.h"
#include "runtime/pycompare.h"
#include "runtime/pyintfns.h"
#include "runtime/pyops.h"

namespace dm::procedures::mod_pow {

using ze::PyResult;
using ze::PyValue;

PyResult run(std::span<const PyValue> args) {
    const PyValue limit = PY_TRY(input_limit());
    const PyValue one = PyValue::small_int(1);
    const PyValue base = PY_TRY(require_integer(args[0], "base", PyValue::none(), limit));
    PyValue exponent = PY_TRY(require_integer(args[1], "exponent", PyValue::small_int(0), limit));
    const PyValue modulus = PY_TRY(require_integer(args[2], "modulus", one, limit));
    PyValue result = PY_TRY(ze::py_mod(one, modulus));
    PyValue b = PY_TRY(ze::py_mod(base, modulus));
    while (ze::py_truthy(exponent)) {
        if (ze::py_truthy(PY_TRY(ze::py_and(exponent, one)))) result = PY_TRY(ze::py_mod(PY_TRY(ze::py_mul(result, b)), modulus));
        b = PY_TRY(ze::py_mod(PY_TRY(ze::py_mul(b, b)), modulus));
        exponent = PY_TRY(ze::py_rshift(exponent, one));
    }
    return outputs_dict({{"result", result}});
}

// The runtime's own three-argument pow as the independent route.
PyResult check(const PyValue& inputs, const PyValue& outputs) {
    const PyValue result = PY_TRY(item(outputs, "result"));
    const PyValue base = PY_TRY(ze::builtin_int(PY_TRY(item(inputs, "base"))));
    const PyValue exponent = PY_TRY(ze::builtin_int(PY_TRY(item(inputs, "exponent"))));
    const PyValue modulus = PY_TRY(ze::builtin_int(PY_TRY(item(inputs, "modulus"))));
    if (!is_plain_int(result)) return PyValue::boolean(false);
    return PyValue::boolean(ze::py_deep_equal(result, PY_TRY(ze::builtin_pow(base, exponent, modulus))));
}

constexpr Param params[] = {{"base"}, {"exponent"}, {"modulus"}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace dm::procedures::mod_pow
