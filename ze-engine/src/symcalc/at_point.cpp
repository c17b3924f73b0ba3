#include "symcalc/at_point.h"

#include <cmath>
#include <string>

#include "mp/precision.h"
#include "runtime/pyfunc.h"
#include "sym/compiled.h"
#include "symcalc/precision_guard.h"
#include "symparse/normalise.h"

namespace ze {

PyResult finite_float_result(double v, std::string_view subject) {
    if (std::isfinite(v)) return PyValue(v);
    return value_error(std::string(subject) + " is not finite");
}

PyResult eval_at_point(const Expr& e, std::span<const std::string> names, std::span<const PyValue> point) {
    if (expr_has_undefined(e)) return value_error("the expression is undefined there");
    // 30 significant digits (103 bits) for the evaluation, then one rounding.
    const PrecisionRestore restore(PY_TRY(precision_context("workdps", PyValue(int64_t{30}))));
    const PyValue f = PY_TRY(compile_expr_float(e, names, /*mp_mode=*/true));
    const PyValue value = PY_TRY(call_value(f, point));
    return finite_float_result(PY_TRY(py_to_float(value)), "the result");
}

}  // namespace ze
