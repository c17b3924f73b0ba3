// Every solution of a·x ≡ b (mod m), described by the least non-negative one,
// how many there are modulo m and their spacing:
//     a     b     m      smallest  count  step
//     3     4     7      6         1      7
//     6     4     10     4         2      5       (4 and 9)
//     4     3     6      None      0      None    (gcd 2 does not divide 3)
// With g = gcd(a, m) dividing b, x ≡ (b/g)·(a/g)^-1 (mod m/g).
#include "framework/procedure.h"
#include "helpers/modinv.h"
#include "helpers/modmul64.h"
#include "helpers/validate.h"
#include "helpers/wide_int.h"
#include "helpers/work_steps.h"
#include "runtime/pybuiltins.h"
#include "runtime/pycompare.h"
#include "runtime/pyintfns.h"
#include "runtime/pyops.h"

namespace dm::procedures::linear_congruence {

using ze::PyResult;
using ze::PyValue;

namespace {

PyValue small(int64_t v) { return PyValue::small_int(v); }

bool is_zero(const PyValue& v) { return ze::py_deep_equal(v, small(0)); }

}  // namespace

PyResult run(std::span<const PyValue> args) {
    const PyValue limit = PY_TRY(input_limit());
    const PyValue a = PY_TRY(require_integer(args[0], "a", PyValue::none(), limit));
    const PyValue b = PY_TRY(require_integer(args[1], "b", PyValue::none(), limit));
    const PyValue m = PY_TRY(require_integer(args[2], "m", small(1), limit));
    // Machine ints: the same values and steps on machine words (1 for
    // 1 < step, 1 for the product b' a'^-1 when it is taken).
    if (a.is_small_int() && b.is_small_int() && m.is_small_int()) {
        const int64_t av = a.as_small_int(), bv = b.as_small_int(), mv = m.as_small_int();
        const auto a_mod_m = static_cast<int64_t>(floor_mod_i128(av, mv));
        const int64_t g = a_mod_m == 0 ? mv : static_cast<int64_t>(gcd_u64(static_cast<uint64_t>(a_mod_m),
                                                                             static_cast<uint64_t>(mv)));
        if (floor_mod_i128(bv, g) != 0)
            return outputs_dict({{"smallest", PyValue::none()}, {"count", small(0)}, {"step", PyValue::none()}});
        const int64_t step = mv / g;
        PY_TRY(charge_steps(1));
        int64_t smallest = 0;
        if (1 < step) {
            const auto b_part = static_cast<int64_t>(floor_mod_i128(floor_div_i128(bv, g), step));
            const auto a_part = static_cast<int64_t>(floor_mod_i128(floor_div_i128(av, g), step));
            const int64_t inverse = PY_TRY(inverse_mod_i64(a_part, step));
            PY_TRY(charge_steps(1));
            smallest = static_cast<int64_t>(floor_mod_i128(static_cast<int128>(b_part) * inverse, step));
        }
        return outputs_dict({{"smallest", small(smallest)}, {"count", small(g)}, {"step", small(step)}});
    }
    const PyValue a_mod_m = PY_TRY(ze::py_mod(a, m));
    const PyValue g = is_zero(a_mod_m) ? m : PY_TRY(ze::math_gcd2(a_mod_m, m));
    if (!is_zero(PY_TRY(ze::py_mod(b, g))))
        return outputs_dict({{"smallest", PyValue::none()}, {"count", small(0)}, {"step", PyValue::none()}});
    const PyValue step = PY_TRY(ze::py_floordiv(m, g));
    PyValue smallest = small(0);
    if (PY_TRY(ze::py_compare(small(1), step)).as_bool()) {
        // a/g and m/g are coprime, so the inverse exists.
        const PyValue b_part = PY_TRY(ze::py_mod(PY_TRY(ze::py_floordiv(b, g)), step));
        const PyValue a_part = PY_TRY(ze::py_mod(PY_TRY(ze::py_floordiv(a, g)), step));
        smallest = PY_TRY(ze::py_mod(PY_TRY(ze::py_mul(b_part, PY_TRY(inverse_mod(a_part, step)))), step));
    }
    return outputs_dict({{"smallest", smallest}, {"count", g}, {"step", step}});
}

// The count is gcd(a, m) when it divides b, else 0; no solution means None
// for the other two; otherwise step = m / g and smallest is a solution in
// 0 .. step - 1 (a smaller non-negative solution would differ from it by
// less than the spacing of the solutions).
PyResult check(const PyValue& inputs, const PyValue& outputs) {
    const PyValue a = PY_TRY(ze::builtin_int(PY_TRY(item(inputs, "a"))));
    const PyValue b = PY_TRY(ze::builtin_int(PY_TRY(item(inputs, "b"))));
    const PyValue m = PY_TRY(ze::builtin_int(PY_TRY(item(inputs, "m"))));
    const PyValue g = PY_TRY(ze::math_gcd2(a, m));
    const PyValue expected = is_zero(PY_TRY(ze::py_mod(b, g))) ? g : small(0);
    const PyValue count = PY_TRY(item(outputs, "count"));
    if (!ze::py_deep_equal(count, expected)) return PyValue::boolean(false);
    const PyValue smallest = PY_TRY(item(outputs, "smallest"));
    const PyValue step = PY_TRY(item(outputs, "step"));
    if (is_zero(count)) return PyValue::boolean(smallest.is_none() && step.is_none());
    if (!is_plain_int(smallest)) return PyValue::boolean(false);
    if (!ze::py_deep_equal(step, PY_TRY(ze::py_floordiv(m, g)))) return PyValue::boolean(false);
    if (!PY_TRY(ze::py_le(small(0), smallest)).as_bool()) return PyValue::boolean(false);
    if (!PY_TRY(ze::py_compare(smallest, step)).as_bool()) return PyValue::boolean(false);
    // (a·smallest − b) mod m: on machine words through a 128-bit product when
    // all are machine ints and m > 0 (the product would leave a word at
    // once near the input limit), with the product's and the difference's
    // steps.
    if (a.is_small_int() && smallest.is_small_int() && b.is_small_int() && m.is_small_int() && m.as_small_int() > 0) {
        PY_TRY(charge_steps(2));
        const int128 difference = static_cast<int128>(a.as_small_int()) * smallest.as_small_int() - b.as_small_int();
        return PyValue::boolean(difference % m.as_small_int() == 0);
    }
    const PyValue residue = PY_TRY(ze::py_mod(PY_TRY(ze::py_sub(PY_TRY(ze::py_mul(a, smallest)), b)), m));
    return PyValue::boolean(is_zero(residue));
}

constexpr Param params[] = {{"a"}, {"b"}, {"m"}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace dm::procedures::linear_congruence
