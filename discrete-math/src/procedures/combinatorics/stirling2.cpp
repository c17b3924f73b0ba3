// Stirling numbers of the second kind: S(n, k) ways to split an n-set into k
// non-empty unlabelled blocks, and the k! S(n, k) onto functions from an
// n-set to a k-set. The run keeps one row of the recurrence
//     S(i, j) = j S(i − 1, j) + S(i − 1, j − 1),  S(0, 0) = 1
// (element i either joins one of the j blocks or opens a block of its own):
//     n = 7, k = 3    301 partitions, 1806 onto functions
//     n = 100, k = 28 the largest S(100, k), 115 digits
// k > n has no partition and is no error: both counts are 0.
#include <algorithm>
#include <vector>

#include "framework/procedure.h"
#include "helpers/validate.h"
#include "procedures/combinatorics/counting.h"
#include "runtime/pybuiltins.h"
#include "runtime/pycompare.h"
#include "runtime/pyintfns.h"
#include "runtime/pyops.h"

namespace dm::procedures::stirling2 {

namespace {

using counting::small;
using ze::PyResult;
using ze::PyValue;

constexpr int64_t kMax = 100;

}  // namespace

PyResult run(std::span<const PyValue> args) {
    const PyValue n = PY_TRY(require_integer(args[0], "n", small(0), small(kMax)));
    const PyValue k = PY_TRY(require_integer(args[1], "k", small(0), small(kMax)));
    if (PY_TRY(ze::py_compare(n, k)).as_bool()) return outputs_dict({{"stirling2", small(0)}, {"surjections", small(0)}});
    const PyValue s = PY_TRY(counting::stirling_entry(counting::StirlingKind::Second, n.as_small_int(), k.as_small_int()));
    return outputs_dict({{"stirling2", s}, {"surjections", PY_TRY(ze::py_mul(PY_TRY(counting::factorial(k)), s))}});
}

// Recounts the onto functions by inclusion-exclusion over the targets left
// out:  Σ_{j=0..k} (−1)^j C(k, j) (k − j)^n, with 0^0 = 1; the partitions
// are that count over k!.
PyResult check(const PyValue& inputs, const PyValue& outputs) {
    const PyValue n = PY_TRY(counting::int_input(inputs, "n"));
    const PyValue k = PY_TRY(counting::int_input(inputs, "k"));
    const int64_t top = PY_TRY(ze::arg_int(k));
    std::vector<PyValue> terms;
    for (int64_t j = 0; j <= top; ++j) {
        const PyValue signed_choices =
            PY_TRY(ze::py_mul(PY_TRY(ze::py_pow(small(-1), small(j))), PY_TRY(ze::math_comb(k, small(j)))));
        const PyValue power = PY_TRY(ze::py_pow(PY_TRY(ze::py_sub(k, small(j))), n));
        terms.push_back(PY_TRY(ze::py_mul(signed_choices, power)));
    }
    const PyValue total = PY_TRY(ze::builtin_sum(ze::py_list_from_vec(std::move(terms))));
    const PyValue s = PY_TRY(item(outputs, "stirling2"));
    if (!is_plain_int(s)) return PyValue::boolean(false);
    if (!ze::py_deep_equal(PY_TRY(item(outputs, "surjections")), total)) return PyValue::boolean(false);
    return PyValue::boolean(ze::py_deep_equal(PY_TRY(ze::py_mul(s, PY_TRY(counting::factorial(k)))), total));
}

constexpr Param params[] = {{"n"}, {"k"}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace dm::procedures::stirling2
