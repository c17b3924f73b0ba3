// Combinations with repetition: the multisets of k items from n types,
// C(n + k − 1, k) by stars and bars (k stars and n − 1 bars in a row):
//     n = 5, k = 3   C(7, 3) = 35        k = 0 or n = 1   1
// There is no relation between k and n; results above 10^300 are refused,
// by an exact comparison: (1000, 294) passes with 300 digits, (1000, 295)
// does not.
#include "framework/procedure.h"
#include "helpers/work_steps.h"
#include "helpers/validate.h"
#include "procedures/combinatorics/counting.h"
#include "runtime/pycompare.h"
#include "runtime/pyintfns.h"
#include "runtime/pyops.h"

namespace dm::procedures::multisets {

namespace {

using counting::small;
using ze::PyResult;
using ze::PyValue;

constexpr int64_t kMaxInput = 1000;

}  // namespace

PyResult run(std::span<const PyValue> args) {
    const PyValue n = PY_TRY(require_integer(args[0], "n", small(1), small(kMaxInput)));
    const PyValue k = PY_TRY(require_integer(args[1], "k", small(0), small(kMaxInput)));
    const PyValue top = PY_TRY(ze::py_sub(PY_TRY(ze::py_add(n, k)), small(1)));
    const PyValue count = PY_TRY(counting::comb(top, k));
    if (PY_TRY(counting::exceeds_ten_to_the_300(count))) return ze::value_error("the result exceeds 10³⁰⁰");
    return outputs_dict({{"multisets", count}});
}

// multisets · k! · (n − 1)! = (n + k − 1)!
PyResult check(const PyValue& inputs, const PyValue& outputs) {
    const PyValue m = PY_TRY(item(outputs, "multisets"));
    if (!is_plain_int(m)) return PyValue::boolean(false);
    const PyValue k = PY_TRY(counting::int_input(inputs, "k"));
    const PyValue n = PY_TRY(counting::int_input(inputs, "n"));
    if (n.is_small_int() && n.as_small_int() >= 1 &&
        counting::factorials_accepted(m, k, PyValue::small_int(n.as_small_int() - 1))) {
        PY_TRY(charge_steps(5));  // n − 1, the two products, n + k and − 1
        return PyValue::boolean(counting::factorial_relation(m, k.as_small_int(), n.as_small_int() - 1));
    }
    const PyValue left = PY_TRY(counting::product(m, PY_TRY(counting::factorial(k)),
                                                  PY_TRY(counting::factorial(PY_TRY(ze::py_sub(n, small(1)))))));
    const PyValue top = PY_TRY(ze::py_sub(PY_TRY(ze::py_add(n, k)), small(1)));
    return PyValue::boolean(ze::py_deep_equal(left, PY_TRY(counting::factorial(top))));
}

constexpr Param params[] = {{"n"}, {"k"}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace dm::procedures::multisets
