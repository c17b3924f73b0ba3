// Derangements: the permutations of n items that leave no item in its place,
// !n, by the recurrence
//     D(0) = 1,  D(1) = 0,  D(n) = (n − 1) (D(n − 1) + D(n − 2))
// (the item that goes to place 1 either swaps with item 1 or does not), and
// their share !n / n! of all n! permutations, which tends to 1/e:
//     n = 5    44      44/120 = 0.36666666666666664
//     n = 170  307 digits   0.36787944117144233, the double nearest 1/e
// The share is the exact fraction rounded once to a double; no double of n!
// is ever formed.
#include <vector>

#include "framework/procedure.h"
#include "helpers/validate.h"
#include "procedures/combinatorics/counting.h"
#include "runtime/pybuiltins.h"
#include "runtime/pycompare.h"
#include "runtime/pyops.h"

namespace dm::procedures::derangements {

namespace {

using counting::small;
using ze::PyResult;
using ze::PyValue;

// float(Fraction(count, n!)).
PyResult share_of_all(const PyValue& count, const PyValue& n) {
    const PyValue parts[] = {count, PY_TRY(counting::factorial(n))};
    return ze::builtin_float(PY_TRY(ze::make_fraction(parts)));
}

}  // namespace

PyResult run(std::span<const PyValue> args) {
    const PyValue limit = PY_TRY(factorial_limit());
    const PyValue n = PY_TRY(require_integer(args[0], "n", small(0), limit));
    PyValue prev = small(1), cur = small(0);  // D(0), D(1)
    PyValue count = small(1);
    if (!ze::py_deep_equal(n, small(0))) {
        for (int64_t i = 2; i <= n.as_small_int(); ++i) {
            PyValue next = PY_TRY(ze::py_mul(small(i - 1), PY_TRY(ze::py_add(prev, cur))));
            prev = std::move(cur);
            cur = std::move(next);
        }
        count = cur;
    }
    return outputs_dict({{"derangements", count}, {"probability", PY_TRY(share_of_all(count, n))}});
}

// By inclusion-exclusion over the fixed points instead of the recurrence:
//     !n = Σ_{k=0..n} (−1)^k n! / k!
// and the share, recomputed from that sum, must be the same double exactly.
PyResult check(const PyValue& inputs, const PyValue& outputs) {
    const PyValue n = PY_TRY(counting::int_input(inputs, "n"));
    const PyValue n_factorial = PY_TRY(counting::factorial(n));
    std::vector<PyValue> terms;
    // range(n + 1); a negative n gives no terms, and then factorial(n) has
    // already refused it.
    const int64_t top = n.is_small_int() ? n.as_small_int() : -1;
    for (int64_t k = 0; k <= top; ++k) {
        const PyValue sign = PY_TRY(ze::py_pow(small(-1), small(k)));
        const PyValue quotient = PY_TRY(ze::py_floordiv(n_factorial, PY_TRY(counting::factorial(small(k)))));
        terms.push_back(PY_TRY(ze::py_mul(sign, quotient)));
    }
    const PyValue expected = PY_TRY(ze::builtin_sum(ze::py_list_from_vec(std::move(terms))));
    const PyValue d = PY_TRY(item(outputs, "derangements"));
    if (!is_plain_int(d)) return PyValue::boolean(false);
    if (!ze::py_deep_equal(d, expected)) return PyValue::boolean(false);
    const PyValue share = PY_TRY(share_of_all(expected, n));
    return PyValue::boolean(ze::py_deep_equal(PY_TRY(item(outputs, "probability")), share));
}

constexpr Param params[] = {{"n"}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace dm::procedures::derangements
