// P(n, k): the ordered arrangements of k of n distinct items, the falling
// factorial n (n − 1) ⋯ (n − k + 1):
//     P(10, 3) = 10 · 9 · 8 = 720        P(5, 5) = 5! = 120
//     P(n, 0) = 1                        P(3, 5): k must not exceed n
// Both inputs are bounded by FACTORIAL_LIMIT (170), so P(170, 170) = 170!
// with its 307 digits is the largest answer.
#include "exact/num.h"
#include "framework/procedure.h"
#include "helpers/work_steps.h"
#include "helpers/validate.h"
#include "procedures/combinatorics/counting.h"
#include "runtime/pycompare.h"
#include "runtime/pyops.h"

namespace dm::procedures::permutations {

namespace {

using counting::small;
using ze::PyResult;
using ze::PyValue;

}  // namespace

PyResult run(std::span<const PyValue> args) {
    const PyValue n = PY_TRY(require_integer(args[0], "n", small(0), PY_TRY(factorial_limit())));
    const PyValue k = PY_TRY(require_integer(args[1], "k", small(0), PY_TRY(factorial_limit())));
    if (PY_TRY(ze::py_compare(n, k)).as_bool()) return ze::value_error("k must not exceed n");
    // 0 <= k <= n <= 170 from here on.
    // k products, one step each; only the work limit can stop them, so the
    // steps are charged at once and the product is formed in place.
    PY_TRY(charge_steps(static_cast<uint64_t>(k.as_small_int())));
    ze::BigInt product =
        counting::range_product(static_cast<uint64_t>(n.as_small_int() - k.as_small_int() + 1),
                                static_cast<uint64_t>(n.as_small_int()));
    return outputs_dict({{"permutations", ze::py_int_from_big(std::move(product))}});
}

// P(n, k) · (n − k)! = n!
PyResult check(const PyValue& inputs, const PyValue& outputs) {
    const PyValue p = PY_TRY(item(outputs, "permutations"));
    if (!is_plain_int(p)) return PyValue::boolean(false);
    const PyValue n = PY_TRY(counting::int_input(inputs, "n"));
    const PyValue k = PY_TRY(counting::int_input(inputs, "k"));
    const PyValue left = PY_TRY(ze::py_mul(p, PY_TRY(counting::factorial(PY_TRY(ze::py_sub(n, k))))));
    return PyValue::boolean(ze::py_deep_equal(left, PY_TRY(counting::factorial(n))));
}

constexpr Param params[] = {{"n"}, {"k"}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace dm::procedures::permutations
