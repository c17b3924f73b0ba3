// The gcd of two positive integers with the Bezout coefficients of the
// extended Euclidean algorithm, as it produces them, and the normalised pair
// whose x is the least non-negative one:
//     a     b     gcd   x     y     x_min   y_min
//     240   46    2     -9    47    14      -73
//     46    240   2     47    -9    47      -9
//     12    4     4     0     1     0       1
// x_min = x mod (b / g) and y_min = (g - a x_min) / b, an exact division.
#include <cstdint>
#include <initializer_list>

#include "framework/procedure.h"
#include "helpers/modinv.h"
#include "helpers/validate.h"
#include "helpers/wide_int.h"
#include "helpers/work_steps.h"
#include "runtime/pybuiltins.h"
#include "runtime/pycompare.h"
#include "runtime/pyintfns.h"
#include "runtime/pyops.h"

namespace dm::procedures::extended_gcd {

using ze::PyResult;
using ze::PyValue;

namespace {

PyValue small(int64_t v) { return PyValue::small_int(v); }

bool all_small(std::initializer_list<const PyValue*> values) {
    for (const PyValue* v : values)
        if (!v->is_small_int()) return false;
    return true;
}

// a·x + b·y == g, with the steps of the two products and the sum; machine
// ints through 128-bit products (each below 2^126, their sum below 2^127).
ze::PyResultOf<bool> combines_to(const PyValue& a, const PyValue& x, const PyValue& b, const PyValue& y,
                                 const PyValue& g) {
    if (all_small({&a, &x, &b, &y, &g})) {
        PY_TRY(charge_steps(3));
        const int128 sum = static_cast<int128>(a.as_small_int()) * x.as_small_int() +
                           static_cast<int128>(b.as_small_int()) * y.as_small_int();
        return sum == g.as_small_int();
    }
    const PyValue sum = PY_TRY(ze::py_add(PY_TRY(ze::py_mul(a, x)), PY_TRY(ze::py_mul(b, y))));
    return ze::py_deep_equal(sum, g);
}

// (g − a·x_min) // b, with the steps of the product and the difference;
// machine ints through a 128-bit product, the quotient (of at most a's
// size) back in a word.
PyResult smallest_partner(const PyValue& a, const PyValue& b, const PyValue& g, const PyValue& x_min) {
    if (all_small({&a, &b, &g, &x_min}) && b.as_small_int() != 0) {
        const int128 q = floor_div_i128(g.as_small_int() - static_cast<int128>(a.as_small_int()) * x_min.as_small_int(),
                                        b.as_small_int());
        if (fits_i64(q)) {
            PY_TRY(charge_steps(2));
            return PyValue(static_cast<int64_t>(q));
        }
    }
    return ze::py_floordiv(PY_TRY(ze::py_sub(g, PY_TRY(ze::py_mul(a, x_min)))), b);
}

}  // namespace

PyResult run(std::span<const PyValue> args) {
    const PyValue limit = PY_TRY(input_limit());
    const PyValue a = PY_TRY(require_integer(args[0], "a", small(1), limit));
    const PyValue b = PY_TRY(require_integer(args[1], "b", small(1), limit));
    // Machine ints within egcd's machine range: the same coefficients on
    // machine words, with the 2 steps of y_min.
    if (a.is_small_int() && b.is_small_int() && a.as_small_int() <= kEgcdMachineLimit &&
        b.as_small_int() <= kEgcdMachineLimit) {
        const int64_t av = a.as_small_int(), bv = b.as_small_int();
        const Egcd64 e = PY_TRY(egcd_i64(av, bv));
        const auto x_min = static_cast<int64_t>(floor_mod_i128(e.x, bv / e.g));
        const int128 y_min = floor_div_i128(e.g - static_cast<int128>(av) * x_min, bv);
        PY_TRY(charge_steps(2));
        return outputs_dict({{"gcd", small(e.g)},
                             {"x", small(e.x)},
                             {"y", small(e.y)},
                             {"x_min", small(x_min)},
                             {"y_min", small(static_cast<int64_t>(y_min))}});
    }
    const PyValue gxy = PY_TRY(egcd(a, b));
    const PyValue& g = gxy.as_tuple().items[0];
    const PyValue& x = gxy.as_tuple().items[1];
    const PyValue& y = gxy.as_tuple().items[2];
    const PyValue x_min = PY_TRY(ze::py_mod(x, PY_TRY(ze::py_floordiv(b, g))));
    const PyValue y_min = PY_TRY(smallest_partner(a, b, g, x_min));
    return outputs_dict({{"gcd", g}, {"x", x}, {"y", y}, {"x_min", x_min}, {"y_min", y_min}});
}

// Both pairs combine a and b to g, g is the gcd, and x_min lies in
// 0 .. b/g - 1.
PyResult check(const PyValue& inputs, const PyValue& outputs) {
    const PyValue a = PY_TRY(ze::builtin_int(PY_TRY(item(inputs, "a"))));
    const PyValue b = PY_TRY(ze::builtin_int(PY_TRY(item(inputs, "b"))));
    PyValue out[5];
    bool plain = true;
    const char* keys[5] = {"gcd", "x", "y", "x_min", "y_min"};
    for (int k = 0; k < 5; ++k) {
        out[k] = PY_TRY(item(outputs, keys[k]));
        plain = plain && is_plain_int(out[k]);
    }
    const auto& [g, x, y, x_min, y_min] = out;
    if (!plain) return PyValue::boolean(false);
    if (!ze::py_deep_equal(g, PY_TRY(ze::math_gcd2(a, b)))) return PyValue::boolean(false);
    if (!PY_TRY(combines_to(a, x, b, y, g))) return PyValue::boolean(false);
    if (!PY_TRY(combines_to(a, x_min, b, y_min, g))) return PyValue::boolean(false);
    if (!PY_TRY(ze::py_le(small(0), x_min)).as_bool()) return PyValue::boolean(false);
    return ze::py_compare(x_min, PY_TRY(ze::py_floordiv(b, g)));
}

constexpr Param params[] = {{"a"}, {"b"}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace dm::procedures::extended_gcd
