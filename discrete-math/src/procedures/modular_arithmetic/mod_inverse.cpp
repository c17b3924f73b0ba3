// The inverse of a modulo m, the x in 0 .. m - 1 with a·x ≡ 1 (mod m):
//     a     m      inverse
//     3     11     4
//     17    3120   2753
//     -3    11     7          (the inverse of 8)
//     18    3120   refused: "18 has no inverse modulo 3120 (gcd is 6)"
#include "framework/procedure.h"
#include "helpers/modinv.h"
#include "helpers/validate.h"
#include "runtime/pybuiltins.h"
#include "runtime/pycompare.h"
#include "runtime/pyops.h"

namespace dm::procedures::mod_inverse {

using ze::PyResult;
using ze::PyValue;

PyResult run(std::span<const PyValue> args) {
    const PyValue limit = PY_TRY(input_limit());
    const PyValue a = PY_TRY(require_integer(args[0], "a", PyValue::none(), limit));
    const PyValue m = PY_TRY(require_integer(args[1], "m", PyValue::small_int(2), limit));
    return outputs_dict({{"inverse", PY_TRY(inverse_mod(a, m))}});
}

// A plain integer in 0 .. m - 1 whose product with a leaves 1 modulo m.
PyResult check(const PyValue& inputs, const PyValue& outputs) {
    const PyValue inverse = PY_TRY(item(outputs, "inverse"));
    const PyValue a = PY_TRY(ze::builtin_int(PY_TRY(item(inputs, "a"))));
    const PyValue m = PY_TRY(ze::builtin_int(PY_TRY(item(inputs, "m"))));
    if (!is_plain_int(inverse)) return PyValue::boolean(false);
    if (!PY_TRY(ze::py_le(PyValue::small_int(0), inverse)).as_bool()) return PyValue::boolean(false);
    if (!PY_TRY(ze::py_compare(inverse, m)).as_bool()) return PyValue::boolean(false);
    const PyValue product = PY_TRY(ze::py_mul(a, inverse));
    return PyValue::boolean(ze::py_deep_equal(PY_TRY(ze::py_mod(product, m)), PyValue::small_int(1)));
}

constexpr Param params[] = {{"a"}, {"m"}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace dm::procedures::mod_inverse
