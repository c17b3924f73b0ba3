#include "symcalc/at_point.h"

#include <cmath>
#include <string>

#include "mp/precision.h"
#include "runtime/pyfunc.h"
#include "runtime/pyops.h"
#include "sym/compiled.h"
#include "symcalc/precision_guard.h"
#include "symparse/normalise.h"

namespace ze {

PyResult finite_float_result(double v, std::string_view subject) {
    if (std::isfinite(v)) return PyValue(v);
    return value_error(std::string(subject) + " is not finite");
}

namespace {

// The highest precision the value is made at.
constexpr uint64_t kMaxBits = 4096;

// The value at the working precision in force.
PyResult value_at(const Expr& e, std::span<const std::string> names, std::span<const PyValue> point) {
    const PyValue f = PY_TRY(compile_expr_float(e, names, /*mp_mode=*/true));
    return call_value(f, point);
}

// Whether a value made at some precision agrees with the same value made at
// twice the bits to 25 digits (the doubles then agree too): both past the
// double range, or their difference below 1e-25 of the upper one.
PyResultOf<bool> agree(const PyValue& lower, const PyValue& upper) {
    const double l = PY_TRY(py_to_float(lower)), u = PY_TRY(py_to_float(upper));
    if (!std::isfinite(l) || !std::isfinite(u)) return !std::isfinite(l) && !std::isfinite(u);
    const double difference = std::fabs(PY_TRY(py_to_float(PY_TRY(py_sub(lower, upper)))));
    return difference <= 1e-25 * std::fabs(u);
}

}  // namespace

PyResult eval_at_point(const Expr& e, std::span<const std::string> names, std::span<const PyValue> point) {
    if (expr_has_undefined(e)) return value_error("the expression is undefined there");
    // 30 significant digits (103 bits) for the evaluation, then one rounding.
    const PrecisionRestore restore(PY_TRY(precision_context("workdps", PyValue(int64_t{30}))));
    // The functions round their arguments to the working precision, and a
    // function of a large argument magnifies that rounding: sin(cosh x) at
    // x = 100 reduces cosh 100 ~ 2^143 by 2 pi, so 103 bits leave no digit
    // of it. The value is made again at twice the bits, and again, until two
    // agree; the lower of the two is the answer. None agreeing up to 4096
    // bits is refused.
    //
    //     sin(cosh x) at 100: 103 bits give 0.7738, 412 and 824 bits agree
    //     on -0.0712803763814
    PyValue lower = PY_TRY(value_at(e, names, point));
    for (uint64_t bits = 2 * working_precision(); bits <= kMaxBits; bits *= 2) {
        set_working_precision(bits);
        PyValue upper = PY_TRY(value_at(e, names, point));
        if (PY_TRY(agree(lower, upper))) return finite_float_result(PY_TRY(py_to_float(lower)), "the result");
        lower = std::move(upper);
    }
    return value_error("the result is lost to cancellation");
}

}  // namespace ze
