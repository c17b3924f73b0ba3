// The integer square root r = floor(sqrt(n)), the remainder n - r^2 and
// whether n is a perfect square, in exact integer arithmetic.
//     n       isqrt   remainder   is_square
//     0       0       0           True
//     1000    31      39          False
//     144     12      0           True
//     145     12      1           False
#include "framework/procedure.h"
#include "runtime/pybuiltins.h"
#include "runtime/pycompare.h"
#include "runtime/pymath.h"
#include "runtime/pyops.h"
#include "helpers/validate.h"

namespace dm::procedures::integer_sqrt {

using ze::PyResult;
using ze::PyValue;

PyResult run(std::span<const PyValue> args) {
    const PyValue n = PY_TRY(require_integer(args[0], "n", PyValue::small_int(0), PY_TRY(input_limit())));
    const PyValue r = PY_TRY(ze::math_isqrt(n));
    const PyValue square = PY_TRY(ze::py_mul(r, r));
    return outputs_dict({{"isqrt", r},
                         {"remainder", PY_TRY(ze::py_sub(n, square))},
                         {"is_square", PyValue::boolean(ze::py_deep_equal(square, n))}});
}

// r is the root exactly when r >= 0 and r^2 <= n < (r + 1)^2; the other two
// outputs then follow from r.
PyResult check(const PyValue& inputs, const PyValue& outputs) {
    const PyValue n = PY_TRY(ze::builtin_int(PY_TRY(item(inputs, "n"))));
    const PyValue r = PY_TRY(item(outputs, "isqrt"));
    if (!is_plain_int(r)) return PyValue::boolean(false);
    if (!PY_TRY(ze::py_le(PyValue::small_int(0), r)).as_bool()) return PyValue::boolean(false);
    const PyValue square = PY_TRY(ze::py_mul(r, r));
    if (!PY_TRY(ze::py_le(square, n)).as_bool()) return PyValue::boolean(false);
    const PyValue next = PY_TRY(ze::py_add(r, PyValue::small_int(1)));
    if (!PY_TRY(ze::py_compare(n, PY_TRY(ze::py_mul(next, next)))).as_bool()) return PyValue::boolean(false);
    const PyValue remainder = PY_TRY(item(outputs, "remainder"));
    if (!ze::py_deep_equal(remainder, PY_TRY(ze::py_sub(n, square)))) return PyValue::boolean(false);
    // Identity: only the bool itself passes, not the int 1 or 0.
    const PyValue is_square = PY_TRY(item(outputs, "is_square"));
    return PyValue::boolean(is_square.is_bool() && is_square.as_bool() == ze::py_deep_equal(square, n));
}

constexpr Param params[] = {{"n"}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace dm::procedures::integer_sqrt
