// C(n, k): the ways to choose k of n distinct items, order ignored, by the
// multiplicative formula with m = min(k, n − k):
//     c ← 1;  for i = 1..m:  c ← c · (n − m + i) // i
// After step i the running value is C(n − m + i, i), so every division is
// exact. For C(52, 5) the running values are 48, 1176, 19600, 249900,
// 2598960. With n at most 1000 the largest answer, C(1000, 500), has 300
// digits.
#include <algorithm>

#include "exact/num.h"
#include "framework/procedure.h"
#include "helpers/work_steps.h"
#include "helpers/validate.h"
#include "procedures/combinatorics/counting.h"
#include "runtime/pycompare.h"
#include "runtime/pyops.h"

namespace dm::procedures::combinations {

namespace {

using counting::small;
using ze::PyResult;
using ze::PyValue;

constexpr int64_t kMaxN = 1000;

}  // namespace

PyResult run(std::span<const PyValue> args) {
    const PyValue n = PY_TRY(require_integer(args[0], "n", small(0), small(kMaxN)));
    const PyValue k = PY_TRY(require_integer(args[1], "k", small(0), small(kMaxN)));
    if (PY_TRY(ze::py_compare(n, k)).as_bool()) return ze::value_error("k must not exceed n");
    const int64_t m = std::min(k.as_small_int(), n.as_small_int() - k.as_small_int());
    PY_TRY(charge_steps(1));  // n − m
    // Each step i is an addition and a product (the exact division is not
    // a counted step); nothing but the work limit can stop the loop, so its
    // steps are charged at once, and GMP's binomial gives the value the
    // loop ends with.
    PY_TRY(charge_steps(2 * static_cast<uint64_t>(m)));
    ze::BigInt c;
    mpz_bin_uiui(c.get_mpz_t(), static_cast<unsigned long>(n.as_small_int()), static_cast<unsigned long>(m));
    return outputs_dict({{"combinations", ze::py_int_from_big(std::move(c))}});
}

// C(n, k) · k! · (n − k)! = n!
PyResult check(const PyValue& inputs, const PyValue& outputs) {
    const PyValue c = PY_TRY(item(outputs, "combinations"));
    if (!is_plain_int(c)) return PyValue::boolean(false);
    const PyValue k = PY_TRY(counting::int_input(inputs, "k"));
    const PyValue n = PY_TRY(counting::int_input(inputs, "n"));
    if (n.is_small_int() && k.is_small_int() && k.as_small_int() <= n.as_small_int() &&
        counting::factorials_accepted(c, k, PyValue::small_int(n.as_small_int() - k.as_small_int()))) {
        PY_TRY(charge_steps(3));  // n − k and the two products
        return PyValue::boolean(counting::factorial_relation(c, k.as_small_int(), n.as_small_int() - k.as_small_int()));
    }
    const PyValue left = PY_TRY(counting::product(c, PY_TRY(counting::factorial(k)),
                                                  PY_TRY(counting::factorial(PY_TRY(ze::py_sub(n, k))))));
    return PyValue::boolean(ze::py_deep_equal(left, PY_TRY(counting::factorial(n))));
}

constexpr Param params[] = {{"n"}, {"k"}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace dm::procedures::combinations
