// Whether a·x + b·y = c has integer solutions, the solution with the least
// non-negative x, and the steps of the general solution
// x = x0 + x_step·t, y = y0 + y_step·t, with x_step = b/g, y_step = -a/g:
//     a     b     c     solvable  x0    y0    x_step  y_step
//     12    18    30    true      1     1     3       -2
//     3     -5    7     true      4     1     -5      -3
//     6     9     4     false     null  null  null    null
// Unsolvable equations are answered, not refused: with no solution there is
// nothing to step between, so x0, y0 and both steps are None.
#include <cstdint>
#include <optional>

#include "framework/procedure.h"
#include "helpers/modinv.h"
#include "helpers/validate.h"
#include "helpers/wide_int.h"
#include "helpers/work_steps.h"
#include "runtime/pybuiltins.h"
#include "runtime/pycompare.h"
#include "runtime/pyintfns.h"
#include "runtime/pyops.h"

namespace dm::procedures::linear_diophantine {

using ze::PyResult;
using ze::PyValue;

namespace {

PyValue small(int64_t v) { return PyValue::small_int(v); }

bool is_zero(const PyValue& v) { return ze::py_deep_equal(v, small(0)); }

PyResult no_solution() {
    return outputs_dict({{"solvable", PyValue::boolean(false)},
                         {"x0", PyValue::none()},
                         {"y0", PyValue::none()},
                         {"x_step", PyValue::none()},
                         {"y_step", PyValue::none()}});
}

// run on machine ints a, b != 0 and c within egcd's machine range: the
// same values on machine words, the solution through 128-bit products, with
// the steps of the sign's comparison, the three products and the
// difference. Empty outside that range.
std::optional<PyResult> solve_on_machine_ints(int64_t a, int64_t b, int64_t c) {
    if (a < -kEgcdMachineLimit || a > kEgcdMachineLimit || b < -kEgcdMachineLimit || b > kEgcdMachineLimit)
        return std::nullopt;
    const int64_t abs_a = a < 0 ? -a : a, abs_b = b < 0 ? -b : b;
    const Egcd64 found = PY_TRY(egcd_i64(abs_a, abs_b));
    const int64_t g = found.g, x = found.x;
    const int64_t period = abs_b / g;
    const PyValue x_step = small(static_cast<int64_t>(floor_div_i128(b, g)));
    const PyValue y_step = small(static_cast<int64_t>(-floor_div_i128(a, g)));
    if (floor_mod_i128(c, g) != 0)
        return no_solution();
    // egcd ran on |a|: the sign of a goes back onto its coefficient.
    PY_TRY(charge_steps(5));
    const int64_t sign = 0 < a ? 1 : -1;
    const int128 x0 = floor_mod_i128(static_cast<int128>(x) * sign * floor_div_i128(c, g), period);
    const int128 y0 = floor_div_i128(c - static_cast<int128>(a) * x0, b);
    return outputs_dict({{"solvable", PyValue::boolean(true)},
                         {"x0", small(static_cast<int64_t>(x0))},
                         {"y0", small(static_cast<int64_t>(y0))},
                         {"x_step", x_step},
                         {"y_step", y_step}});
}

}  // namespace

PyResult run(std::span<const PyValue> args) {
    const PyValue limit = PY_TRY(input_limit());
    const PyValue a = PY_TRY(require_integer(args[0], "a", PyValue::none(), limit));
    const PyValue b = PY_TRY(require_integer(args[1], "b", PyValue::none(), limit));
    const PyValue c = PY_TRY(require_integer(args[2], "c", PyValue::none(), limit));
    if (is_zero(a) || is_zero(b)) return ze::value_error("a and b must both be non-zero");
    if (a.is_small_int() && b.is_small_int() && c.is_small_int())
        if (std::optional<PyResult> solved = solve_on_machine_ints(a.as_small_int(), b.as_small_int(), c.as_small_int()))
            return std::move(*solved);
    const PyValue gxy = PY_TRY(egcd(PY_TRY(ze::builtin_abs(a)), PY_TRY(ze::builtin_abs(b))));
    const PyValue& g = gxy.as_tuple().items[0];
    const PyValue& x = gxy.as_tuple().items[1];
    const PyValue period = PY_TRY(ze::py_floordiv(PY_TRY(ze::builtin_abs(b)), g));
    const PyValue x_step = PY_TRY(ze::py_floordiv(b, g));
    const PyValue y_step = PY_TRY(ze::py_neg(PY_TRY(ze::py_floordiv(a, g))));
    if (!is_zero(PY_TRY(ze::py_mod(c, g))))
        return no_solution();
    // egcd ran on |a|: the sign of a goes back onto its coefficient.
    const PyValue sign = small(PY_TRY(ze::py_compare(small(0), a)).as_bool() ? 1 : -1);
    const PyValue scaled = PY_TRY(ze::py_mul(PY_TRY(ze::py_mul(x, sign)), PY_TRY(ze::py_floordiv(c, g))));
    const PyValue x0 = PY_TRY(ze::py_mod(scaled, period));
    const PyValue y0 = PY_TRY(ze::py_floordiv(PY_TRY(ze::py_sub(c, PY_TRY(ze::py_mul(a, x0)))), b));
    return outputs_dict({{"solvable", PyValue::boolean(true)},
                         {"x0", x0},
                         {"y0", y0},
                         {"x_step", x_step},
                         {"y_step", y_step}});
}

// solvable is the bool (g divides c); an unsolvable answer has none for
// the solution and the steps, a solvable one a true solution with x0 in
// 0 .. |b|/g - 1 and the steps b/g and -a/g.
PyResult check(const PyValue& inputs, const PyValue& outputs) {
    const PyValue a = PY_TRY(ze::builtin_int(PY_TRY(item(inputs, "a"))));
    const PyValue b = PY_TRY(ze::builtin_int(PY_TRY(item(inputs, "b"))));
    const PyValue c = PY_TRY(ze::builtin_int(PY_TRY(item(inputs, "c"))));
    const PyValue g = PY_TRY(ze::math_gcd2(a, b));
    const PyValue solvable = PY_TRY(item(outputs, "solvable"));
    // == without conversion between kinds: the int 1 is no True.
    if (!ze::py_eq(solvable, PyValue::boolean(is_zero(PY_TRY(ze::py_mod(c, g)))))) return PyValue::boolean(false);
    if (!ze::py_truthy(solvable)) {
        for (const char* name : {"x0", "y0", "x_step", "y_step"})
            if (!PY_TRY(item(outputs, name)).is_none()) return PyValue::boolean(false);
        return PyValue::boolean(true);
    }
    if (!ze::py_deep_equal(PY_TRY(item(outputs, "x_step")), PY_TRY(ze::py_floordiv(b, g))))
        return PyValue::boolean(false);
    if (!ze::py_deep_equal(PY_TRY(item(outputs, "y_step")), PY_TRY(ze::py_neg(PY_TRY(ze::py_floordiv(a, g))))))
        return PyValue::boolean(false);
    const PyValue x0 = PY_TRY(item(outputs, "x0"));
    const PyValue y0 = PY_TRY(item(outputs, "y0"));
    if (!is_plain_int(x0) || !is_plain_int(y0)) return PyValue::boolean(false);
    // a·x0 + b·y0 == c, through 128-bit products for machine ints (each
    // below 2^126, their sum below 2^127), with the steps of both products
    // and the sum.
    if (a.is_small_int() && x0.is_small_int() && b.is_small_int() && y0.is_small_int() && c.is_small_int()) {
        PY_TRY(charge_steps(3));
        const int128 lhs = static_cast<int128>(a.as_small_int()) * x0.as_small_int() +
                           static_cast<int128>(b.as_small_int()) * y0.as_small_int();
        if (lhs != c.as_small_int()) return PyValue::boolean(false);
    } else {
        const PyValue lhs = PY_TRY(ze::py_add(PY_TRY(ze::py_mul(a, x0)), PY_TRY(ze::py_mul(b, y0))));
        if (!ze::py_deep_equal(lhs, c)) return PyValue::boolean(false);
    }
    if (!PY_TRY(ze::py_le(small(0), x0)).as_bool()) return PyValue::boolean(false);
    return ze::py_compare(x0, PY_TRY(ze::py_floordiv(PY_TRY(ze::builtin_abs(b)), g)));
}

constexpr Param params[] = {{"a"}, {"b"}, {"c"}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace dm::procedures::linear_diophantine
