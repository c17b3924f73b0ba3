// Stirling numbers of the first kind: c(n, k) permutations of n elements
// with exactly k cycles, and the signed s(n, k) = (−1)^(n−k) c(n, k). The run
// keeps one row of the recurrence
//     c(i, j) = (i − 1) c(i − 1, j) + c(i − 1, j − 1),  c(0, 0) = 1
// (element i either opens a cycle of its own or follows one of the i − 1
// elements placed before it):
//     n = 5, k = 2     c = 50, s = −50
//     n = 100, k = 1   99!, 156 digits;  n = 100, k = 5: the largest, 158 digits
// k > n has no such permutation and is no error: both numbers are 0.
#include <algorithm>
#include <vector>

#include "framework/procedure.h"
#include "helpers/validate.h"
#include "helpers/work_steps.h"
#include "procedures/combinatorics/counting.h"
#include "runtime/pycompare.h"
#include "runtime/pyops.h"

namespace dm::procedures::stirling1 {

namespace {

using counting::small;
using ze::PyResult;
using ze::PyValue;

constexpr int64_t kMax = 100;

}  // namespace

PyResult run(std::span<const PyValue> args) {
    const PyValue n = PY_TRY(require_integer(args[0], "n", small(0), small(kMax)));
    const PyValue k = PY_TRY(require_integer(args[1], "k", small(0), small(kMax)));
    if (PY_TRY(ze::py_compare(n, k)).as_bool()) return outputs_dict({{"stirling1", small(0)}, {"signed", small(0)}});
    const PyValue c = PY_TRY(counting::stirling_entry(counting::StirlingKind::First, n.as_small_int(), k.as_small_int()));
    const PyValue sign = PY_TRY(ze::py_pow(small(-1), PY_TRY(ze::py_sub(n, k))));
    return outputs_dict({{"stirling1", c}, {"signed", PY_TRY(ze::py_mul(sign, c))}});
}

// Rebuilds c(n, k) as the coefficient of x^k in the rising factorial
// x (x + 1) ⋯ (x + n − 1), multiplying in one factor (x + i) at a time. The
// coefficients are GMP integers; each step's product and two additions are
// charged to the work budget as the runtime's * and + would be.
PyResult check(const PyValue& inputs, const PyValue& outputs) {
    const PyValue n = PY_TRY(counting::int_input(inputs, "n"));
    const PyValue k = PY_TRY(counting::int_input(inputs, "k"));
    const int64_t factors = PY_TRY(ze::arg_int(n));
    // Only the coefficients up to x^k are needed when 0 <= k <= n: a factor
    // (x + i) makes c[j] from c[j] and c[j − 1], never from a higher one.
    // The steps are those of the whole polynomial.
    const int64_t wanted = k.is_small_int() ? k.as_small_int() : -1;
    const bool truncated = 0 <= wanted && wanted <= factors;
    std::vector<ze::BigInt> coefficients{1};  // lowest degree first
    std::size_t whole = 1;                    // the size of the whole polynomial
    for (int64_t i = 0; i < factors; ++i) {
        PY_TRY(charge_steps(3 * whole));
        ++whole;
        // Times (x + i), in place from the top: c[j] ← c[j − 1] + i · c[j].
        if (!truncated || static_cast<int64_t>(coefficients.size()) <= wanted) coefficients.emplace_back(0);
        for (std::size_t j = coefficients.size() - 1; j >= 1; --j) {
            coefficients[j] *= static_cast<unsigned long>(i);
            coefficients[j] += coefficients[j - 1];
        }
        coefficients[0] *= static_cast<unsigned long>(i);
    }
    std::vector<PyValue> poly;
    poly.reserve(coefficients.size());
    for (ze::BigInt& c : coefficients) poly.push_back(ze::py_int_from_big(std::move(c)));
    const bool within = PY_TRY(ze::py_compare(k, small(static_cast<int64_t>(whole)))).as_bool();
    const PyValue c = within ? PY_TRY(counting::entry(poly, k)) : small(0);
    const PyValue unsigned_count = PY_TRY(item(outputs, "stirling1"));
    if (!is_plain_int(unsigned_count)) return PyValue::boolean(false);
    if (!ze::py_deep_equal(unsigned_count, c)) return PyValue::boolean(false);
    // For k > n the power of −1 is a float ±1.0 and the product a float zero,
    // which equals the int 0 the run gives.
    const PyValue sign = PY_TRY(ze::py_pow(small(-1), PY_TRY(ze::py_sub(n, k))));
    return PyValue::boolean(ze::py_deep_equal(PY_TRY(item(outputs, "signed")), PY_TRY(ze::py_mul(sign, c))));
}

constexpr Param params[] = {{"n"}, {"k"}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace dm::procedures::stirling1
