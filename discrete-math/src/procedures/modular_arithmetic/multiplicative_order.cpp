// The multiplicative order ord_n(a), the smallest k >= 1 with a^k ≡ 1 (mod n)
// for a coprime to n:
//     a    n      order
//     2    7      3
//     3    100    20        (λ(100) = 20)
//     -1   7      2         (a is reduced first)
//     4    10     refused   (gcd 2)
#include <vector>

#include "framework/procedure.h"
#include "helpers/factor.h"
#include "helpers/validate.h"
#include "procedures/modular_arithmetic/orders.h"
#include "runtime/pybuiltins.h"
#include "runtime/pycompare.h"
#include "runtime/pydict.h"
#include "runtime/pyintfns.h"
#include "runtime/pyops.h"

namespace dm::procedures::multiplicative_order {

using ze::PyResult;
using ze::PyValue;

PyResult run(std::span<const PyValue> args) {
    const PyValue limit = PY_TRY(input_limit());
    const PyValue a = PY_TRY(require_integer(args[0], "a", PyValue::none(), limit));
    const PyValue n = PY_TRY(require_integer(args[1], "n", PyValue::small_int(2), limit));
    if (!ze::py_deep_equal(PY_TRY(ze::math_gcd2(a, n)), PyValue::small_int(1)))
        return ze::value_error("a and n must be coprime");
    return outputs_dict({{"order", PY_TRY(order_mod(PY_TRY(ze::py_mod(a, n)), n))}});
}

// a^k ≡ 1, and a^(k/q) ≢ 1 for every prime q of k, found by trial division
// rather than the run's factorisation: then no proper divisor of k is an
// exponent that gives 1, so k is the order.
PyResult check(const PyValue& inputs, const PyValue& outputs) {
    const PyValue n = PY_TRY(ze::builtin_int(PY_TRY(item(inputs, "n"))));
    const PyValue a = PY_TRY(ze::py_mod(PY_TRY(ze::builtin_int(PY_TRY(item(inputs, "a")))), n));
    const PyValue k = PY_TRY(item(outputs, "order"));
    const PyValue one = PyValue::small_int(1);
    if (!is_plain_int(k)) return PyValue::boolean(false);
    if (!PY_TRY(ze::py_le(one, k)).as_bool()) return PyValue::boolean(false);
    if (!ze::py_deep_equal(PY_TRY(ze::builtin_pow(a, k, n)), one)) return PyValue::boolean(false);
    const PyValue factors = PY_TRY(factorize_trial(k));
    std::vector<bool> stays_one;
    for (const ze::PyPair& pair : factors.as_dict().items())
        stays_one.push_back(ze::py_deep_equal(PY_TRY(ze::builtin_pow(a, PY_TRY(ze::py_floordiv(k, pair.first)), n)), one));
    for (const bool b : stays_one)
        if (b) return PyValue::boolean(false);
    return PyValue::boolean(true);
}

constexpr Param params[] = {{"a"}, {"n"}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace dm::procedures::multiplicative_order
