// The greatest common divisor and least common multiple of 2 to 20 positive
// integers, by Euclid's algorithm folded over the list:
//     numbers          gcd    lcm
//     [84, 36]         12     252
//     [4, 6, 10]       2      60
//     [10^15, 10^15-1] 1      999999999999999000000000000000
// The lcm divides before it multiplies (l // gcd(l, x) * x), so no value
// exceeds the final lcm, at most 10^300.
#include <utility>
#include <vector>

#include "framework/procedure.h"
#include "helpers/validate.h"
#include "procedures/number_theory/euclid.h"
#include "runtime/pybuiltins.h"
#include "runtime/pycompare.h"
#include "runtime/pyintfns.h"
#include "runtime/pyiter.h"
#include "runtime/pyops.h"

namespace dm {

using ze::PyResult;
using ze::PyValue;

PyResult euclid_gcd(PyValue a, PyValue b) {
    while (ze::py_truthy(b)) {
        PyValue r = PY_TRY(ze::py_mod(a, b));
        a = std::exchange(b, std::move(r));
    }
    return ze::builtin_abs(a);
}

namespace procedures::gcd_lcm {

namespace {

PyValue small(int64_t v) { return PyValue::small_int(v); }

// reduce(gcd, values) without an initial value.
PyResult gcd_of_all(const std::vector<PyValue>& values) {
    if (values.empty()) return ze::type_error("reduce() of empty iterable with no initial value");
    PyValue g = values.front();
    for (std::size_t k = 1; k < values.size(); ++k) g = PY_TRY(ze::math_gcd2(g, values[k]));
    return g;
}

// Whether every remainder is 0, for remainders x % d (d_is_divisor) or
// d % x over the xs; the remainders are all computed first, then tested.
ze::PyResultOf<bool> no_remainders(const std::vector<PyValue>& xs, const PyValue& d, bool d_is_divisor) {
    std::vector<bool> zero;
    for (const PyValue& x : xs)
        zero.push_back(ze::py_deep_equal(d_is_divisor ? PY_TRY(ze::py_mod(x, d)) : PY_TRY(ze::py_mod(d, x)), small(0)));
    for (bool z : zero)
        if (!z) return false;
    return true;
}

// [x // d for x in xs] (d_is_divisor) or [d // x for x in xs].
ze::PyResultOf<std::vector<PyValue>> quotients(const std::vector<PyValue>& xs, const PyValue& d, bool d_is_divisor) {
    std::vector<PyValue> out;
    for (const PyValue& x : xs) out.push_back(d_is_divisor ? PY_TRY(ze::py_floordiv(x, d)) : PY_TRY(ze::py_floordiv(d, x)));
    return out;
}

}  // namespace

PyResult run(std::span<const PyValue> args) {
    const PyValue numbers = PY_TRY(
        require_integer_list(args[0], "numbers", small(1), PY_TRY(input_limit()), small(2), small(20)));
    PyValue g = small(0), l = small(1);
    for (const PyValue& x : numbers.as_list().items) {
        g = PY_TRY(euclid_gcd(g, x));
        const PyValue common = PY_TRY(euclid_gcd(l, x));
        l = PY_TRY(ze::py_mul(PY_TRY(ze::py_floordiv(l, common)), x));
    }
    return outputs_dict({{"gcd", g}, {"lcm", l}});
}

// g divides every number and the quotients have gcd 1 (so no larger common
// divisor exists); every number divides l and the cofactors l / x have gcd
// 1 (so no smaller common multiple exists).
PyResult check(const PyValue& inputs, const PyValue& outputs) {
    std::vector<PyValue> nums;
    for (const PyValue& x : PY_TRY(ze::py_iter(PY_TRY(item(inputs, "numbers"))))) nums.push_back(PY_TRY(ze::builtin_int(x)));
    const PyValue g = PY_TRY(item(outputs, "gcd"));
    const PyValue l = PY_TRY(item(outputs, "lcm"));
    if (!is_plain_int(g) || !is_plain_int(l)) return PyValue::boolean(false);
    if (!PY_TRY(ze::py_le(small(1), g)).as_bool() || !PY_TRY(ze::py_le(small(1), l)).as_bool())
        return PyValue::boolean(false);
    if (!PY_TRY(no_remainders(nums, g, true))) return PyValue::boolean(false);
    if (!ze::py_deep_equal(PY_TRY(gcd_of_all(PY_TRY(quotients(nums, g, true)))), small(1)))
        return PyValue::boolean(false);
    if (!PY_TRY(no_remainders(nums, l, false))) return PyValue::boolean(false);
    return PyValue::boolean(ze::py_deep_equal(PY_TRY(gcd_of_all(PY_TRY(quotients(nums, l, false)))), small(1)));
}

constexpr Param params[] = {{"numbers"}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace procedures::gcd_lcm

}  // namespace dm
