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

#include "exact/num.h"
#include "framework/procedure.h"
#include "helpers/work_steps.h"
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

// float(Fraction(count, n!)): the quotient rounded once to the nearest
// double. The fraction is left unreduced, which changes neither its value
// nor the rounding.
double share_of_all(const ze::BigInt& count, const ze::BigInt& n_factorial) {
    ze::Rational q;
    mpz_set(mpq_numref(q.get_mpq_t()), count.get_mpz_t());
    mpz_set(mpq_denref(q.get_mpq_t()), n_factorial.get_mpz_t());
    return ze::fraction_to_float(q);
}

}  // namespace

PyResult run(std::span<const PyValue> args) {
    const PyValue limit = PY_TRY(factorial_limit());
    const PyValue n = PY_TRY(require_integer(args[0], "n", small(0), limit));
    const int64_t top = n.as_small_int();
    // Each step of the recurrence is an addition and a product; only the
    // work limit can stop them, so their steps are charged at once.
    if (top >= 2) PY_TRY(charge_steps(2 * static_cast<uint64_t>(top - 1)));
    ze::BigInt prev = 1, cur = 0;  // D(0), D(1)
    ze::BigInt count = 1;
    if (top != 0) {
        for (int64_t i = 2; i <= top; ++i) {
            prev += cur;
            prev *= static_cast<unsigned long>(i - 1);
            swap(prev, cur);
        }
        count = cur;
    }
    const double share = share_of_all(count, counting::factorial_big(top));
    return outputs_dict({{"derangements", ze::py_int_from_big(std::move(count))}, {"probability", PyValue(share)}});
}

// By inclusion-exclusion over the fixed points instead of the recurrence:
//     !n = Σ_{k=0..n} (−1)^k n! / k!
// and the share, recomputed from that sum, must be the same double exactly.
// The quotients n!/k! are formed from k = n downwards, each from the one
// before: (k + 1) ⋯ n.
PyResult check(const PyValue& inputs, const PyValue& outputs) {
    const PyValue n = PY_TRY(counting::int_input(inputs, "n"));
    // factorial(n) refuses what is not an int from 0 to 200000.
    const PyValue n_factorial = PY_TRY(counting::factorial(n));
    const int64_t top = n.as_small_int();
    // A product per term and an addition per term in the sum.
    PY_TRY(charge_steps(2 * (static_cast<uint64_t>(top) + 1)));
    ze::BigInt expected = 0, quotient = 1;
    for (int64_t k = top; k >= 0; --k) {
        if (k % 2 == 0) expected += quotient;
        else expected -= quotient;
        quotient *= static_cast<unsigned long>(k);
    }
    const PyValue d = PY_TRY(item(outputs, "derangements"));
    if (!is_plain_int(d)) return PyValue::boolean(false);
    if (!ze::py_deep_equal(d, ze::py_int_from_big(expected))) return PyValue::boolean(false);
    const double share = share_of_all(expected, counting::factorial_big(top));
    return PyValue::boolean(ze::py_deep_equal(PY_TRY(item(outputs, "probability")), PyValue(share)));
}

constexpr Param params[] = {{"n"}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace dm::procedures::derangements
