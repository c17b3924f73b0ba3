// Sequences of length k over n symbols, repetition allowed: n^k by the
// multiplication principle (each of the k places takes any of the n).
//     n = 10, k = 4   10000           k = 0 or n = 1   1
// Results above 10^300 are refused before the power is formed, by the
// estimate k · log10(n) > 300 in doubles. log10 is exact at powers of ten,
// so 10^300 itself (n = 10, k = 300, or n = 10^6, k = 50) passes, while
// 2^997 (k · log10 2 ≈ 300.13) does not.
#include "exact/num.h"
#include "framework/procedure.h"
#include "helpers/work_steps.h"
#include "helpers/validate.h"
#include "procedures/combinatorics/counting.h"
#include "procedures/combinatorics/int_compare.h"
#include "runtime/pyintfns.h"
#include "runtime/pycompare.h"
#include "runtime/pymath.h"
#include "runtime/pyops.h"

namespace dm::procedures::sequences_with_repetition {

namespace {

using counting::small;
using ze::PyResult;
using ze::PyValue;

}  // namespace

PyResult run(std::span<const PyValue> args) {
    const PyValue n = PY_TRY(require_integer(args[0], "n", small(1), PY_TRY(ze::py_pow(small(10), small(6)))));
    const PyValue k = PY_TRY(require_integer(args[1], "k", small(0), PY_TRY(ze::py_pow(small(10), small(4)))));
    const PyValue digits = PY_TRY(ze::py_mul(k, PY_TRY(ze::math_call("log10", n))));
    if (PY_TRY(ze::py_compare(small(300), digits)).as_bool()) return ze::value_error("the result exceeds 10³⁰⁰");
    return outputs_dict({{"sequences", PY_TRY(ze::py_pow(n, k))}});
}

// n^k again as the product of the list [n] * k, one factor at a time.
PyResult check(const PyValue& inputs, const PyValue& outputs) {
    const PyValue s = PY_TRY(item(outputs, "sequences"));
    if (!is_plain_int(s)) return PyValue::boolean(false);
    const PyValue n = PY_TRY(counting::int_input(inputs, "n"));
    const PyValue k = PY_TRY(counting::int_input(inputs, "k"));
    // Machine-size n and few enough factors that the product stays well
    // inside the runtime's integer size: one step for the list [n] * k and
    // one per product, then the same product by GMP's power.
    if (n.is_small_int() && k.is_small_int() && k.as_small_int() >= 0 &&
        static_cast<uint64_t>(k.as_small_int()) * 64 <= ze::kMaxIntBits / 2) {
        PY_TRY(charge_steps(1 + static_cast<uint64_t>(k.as_small_int())));
        ze::BigInt power = ze::bigint_from_i64(n.as_small_int());
        mpz_pow_ui(power.get_mpz_t(), power.get_mpz_t(), static_cast<unsigned long>(k.as_small_int()));
        return PyValue::boolean(counting::same_int(s, power));
    }
    const PyValue factors = PY_TRY(ze::py_mul(ze::py_list_from_vec({n}), k));
    return PyValue::boolean(ze::py_deep_equal(s, PY_TRY(ze::math_prod(factors))));
}

constexpr Param params[] = {{"n"}, {"k"}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace dm::procedures::sequences_with_repetition
