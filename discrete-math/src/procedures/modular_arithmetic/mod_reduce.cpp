// Euclidean division a = q·m + r with the remainder in 0 .. m - 1 for every
// integer a, negative ones included:
//     a      m     remainder  quotient
//     17     5     2          3
//     -17    5     3          -4
//     -10^15 10^15 0          -1
#include "framework/procedure.h"
#include "helpers/validate.h"
#include "runtime/pybuiltins.h"
#include "runtime/pycompare.h"
#include "runtime/pyops.h"

namespace dm::procedures::mod_reduce {

using ze::PyResult;
using ze::PyValue;

PyResult run(std::span<const PyValue> args) {
    const PyValue limit = PY_TRY(input_limit());
    const PyValue a = PY_TRY(require_integer(args[0], "a", PyValue::none(), limit));
    const PyValue m = PY_TRY(require_integer(args[1], "m", PyValue::small_int(1), limit));
    const PyValue quotient = PY_TRY(ze::py_floordiv(a, m));
    const PyValue remainder = PY_TRY(ze::py_mod(a, m));
    return outputs_dict({{"remainder", remainder}, {"quotient", quotient}});
}

// Two plain integers with 0 <= r < m and q·m + r == a: division with such a
// remainder is unique.
PyResult check(const PyValue& inputs, const PyValue& outputs) {
    const PyValue a = PY_TRY(ze::builtin_int(PY_TRY(item(inputs, "a"))));
    const PyValue m = PY_TRY(ze::builtin_int(PY_TRY(item(inputs, "m"))));
    const PyValue remainder = PY_TRY(item(outputs, "remainder"));
    if (!is_plain_int(remainder)) return PyValue::boolean(false);
    const PyValue quotient = PY_TRY(item(outputs, "quotient"));
    if (!is_plain_int(quotient)) return PyValue::boolean(false);
    if (!PY_TRY(ze::py_le(PyValue::small_int(0), remainder)).as_bool()) return PyValue::boolean(false);
    if (!PY_TRY(ze::py_compare(remainder, m)).as_bool()) return PyValue::boolean(false);
    const PyValue back = PY_TRY(ze::py_add(PY_TRY(ze::py_mul(quotient, m)), remainder));
    return PyValue::boolean(ze::py_deep_equal(back, a));
}

constexpr Param params[] = {{"a"}, {"m"}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace dm::procedures::mod_reduce
