// P(n, k): the ordered arrangements of k of n distinct items, the falling
// factorial n (n − 1) ⋯ (n − k + 1):
//     P(10, 3) = 10 · 9 · 8 = 720        P(5, 5) = 5! = 120
//     P(n, 0) = 1                        P(3, 5): k must not exceed n
// Both inputs are bounded by FACTORIAL_LIMIT (170), so P(170, 170) = 170!
// with its 307 digits is the largest answer.
#include <bit>
#include <cstdint>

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

// first · (first + 1) ⋯ last for 1 <= first, 1 when last < first. The
// factors gather in a machine word until the next would overflow it, and
// the room for the whole product (at most the bits of last per factor) is
// taken once instead of growing a word at a time.
ze::BigInt falling_product(uint64_t first, uint64_t last) {
    ze::BigInt product = 1;
    if (last < first) return product;
    mpz_realloc2(product.get_mpz_t(), (last - first + 1) * static_cast<uint64_t>(std::bit_width(last)) + 64);
    uint64_t word = 1;
    for (uint64_t i = first; i <= last; ++i) {
        if (uint64_t next; __builtin_mul_overflow(word, i, &next)) {
            mpz_mul_ui(product.get_mpz_t(), product.get_mpz_t(), static_cast<unsigned long>(word));
            word = i;
        } else {
            word = next;
        }
    }
    mpz_mul_ui(product.get_mpz_t(), product.get_mpz_t(), static_cast<unsigned long>(word));
    return product;
}

}  // namespace

PyResult run(std::span<const PyValue> args) {
    const PyValue n = PY_TRY(require_integer(args[0], "n", small(0), PY_TRY(factorial_limit())));
    const PyValue k = PY_TRY(require_integer(args[1], "k", small(0), PY_TRY(factorial_limit())));
    if (PY_TRY(ze::py_compare(n, k)).as_bool()) return ze::value_error("k must not exceed n");
    // 0 <= k <= n <= 170 from here on.
    // k products, one step each; only the work limit can stop them, so the
    // steps are charged at once and the product is formed in place.
    PY_TRY(charge_steps(static_cast<uint64_t>(k.as_small_int())));
    ze::BigInt product = falling_product(static_cast<uint64_t>(n.as_small_int() - k.as_small_int() + 1),
                                         static_cast<uint64_t>(n.as_small_int()));
    return outputs_dict({{"permutations", ze::py_int_from_big(std::move(product))}});
}

// P(n, k) · (n − k)! = n!
PyResult check(const PyValue& inputs, const PyValue& outputs) {
    const PyValue p = PY_TRY(item(outputs, "permutations"));
    if (!is_plain_int(p)) return PyValue::boolean(false);
    const PyValue n = PY_TRY(counting::int_input(inputs, "n"));
    const PyValue k = PY_TRY(counting::int_input(inputs, "k"));
    // Sizes whose factorials stay well inside the runtime's integer size:
    // the same relation in GMP, n − k and the product charged as the
    // runtime charges them.
    if (n.is_small_int() && k.is_small_int() && k.as_small_int() >= 0 && k.as_small_int() <= n.as_small_int() &&
        n.as_small_int() <= 20000 && (p.is_small_int() || ze::bit_length(p.as_big()) <= 1000000)) {
        PY_TRY(charge_steps_stopping_at_limit(2));
        ze::BigInt left = counting::factorial_big(n.as_small_int() - k.as_small_int());
        if (p.is_small_int()) left *= static_cast<long>(p.as_small_int());
        else left *= p.as_big();
        return PyValue::boolean(left == counting::factorial_big(n.as_small_int()));
    }
    const PyValue left = PY_TRY(ze::py_mul(p, PY_TRY(counting::factorial(PY_TRY(ze::py_sub(n, k))))));
    return PyValue::boolean(ze::py_deep_equal(left, PY_TRY(counting::factorial(n))));
}

constexpr Param params[] = {{"n"}, {"k"}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace dm::procedures::permutations
