// The coefficient of x^k in (a x + b)^n by the binomial theorem,
// C(n, k) a^k b^(n − k), exact and signed:
//     (2x + 3)^5, k = 3    10 · 8 · 9 = 720
//     (1 − 2x)^6, k = 2    15 · 4 · 1 = 60
//     (x − 4)^3,  k = 1    3 · 1 · 16 = 48
// k > n has no such term: the coefficient is 0, not an error. 0^0 = 1, so
// n = k = 0 gives 1 for every a and b. The whole coefficient is formed
// before it is compared with 10^300 (at most about 10^6300, ~21,000 bits).
#include <optional>

#include "exact/num.h"
#include "framework/procedure.h"
#include "helpers/work_steps.h"
#include "helpers/validate.h"
#include "procedures/combinatorics/counting.h"
#include "runtime/pybuiltins.h"
#include "runtime/pycompare.h"
#include "runtime/pyintfns.h"
#include "runtime/pyops.h"

namespace dm::procedures::binomial_term {

namespace {

using counting::small;
using ze::PyResult;
using ze::PyValue;

constexpr int64_t kMaxPower = 1000;

// Both sides of the factorial relation, hi! cancelled, in 128-bit words when
// the answer is a machine integer and n is at most 64 (each loop at most 64
// rounds); none when a product would overflow, and GMP decides.
std::optional<bool> sides_equal_in_words(const PyValue& c, int64_t a, int64_t b, int64_t top, int64_t chosen,
                                         uint64_t lo, uint64_t hi) {
    if (!c.is_small_int() || top > 64) return std::nullopt;
    __int128 left = c.as_small_int();
    __int128 right = 1;
    if (!counting::times_range_128(left, 2, lo) || !counting::times_range_128(right, hi + 1, static_cast<uint64_t>(top)))
        return std::nullopt;
    for (int64_t i = 0; i < chosen; ++i)
        if (__builtin_mul_overflow(right, static_cast<__int128>(a), &right)) return std::nullopt;
    for (int64_t i = chosen; i < top; ++i)
        if (__builtin_mul_overflow(right, static_cast<__int128>(b), &right)) return std::nullopt;
    return left == right;
}

}  // namespace

PyResult run(std::span<const PyValue> args) {
    // a and b have no lower bound of their own: the upper bound limits the
    // magnitude, so both lie in −10^6..10^6.
    const PyValue a = PY_TRY(require_integer(args[0], "a", PyValue(), PY_TRY(ze::py_pow(small(10), small(6)))));
    const PyValue b = PY_TRY(require_integer(args[1], "b", PyValue(), PY_TRY(ze::py_pow(small(10), small(6)))));
    const PyValue n = PY_TRY(require_integer(args[2], "n", small(0), small(kMaxPower)));
    const PyValue k = PY_TRY(require_integer(args[3], "k", small(0), small(kMaxPower)));
    if (PY_TRY(ze::py_compare(n, k)).as_bool()) return outputs_dict({{"coefficient", small(0)}});
    const PyValue coefficient =
        PY_TRY(counting::product(PY_TRY(counting::comb(n, k)), PY_TRY(ze::py_pow(a, k)),
                                 PY_TRY(ze::py_pow(b, PY_TRY(ze::py_sub(n, k))))));
    if (PY_TRY(counting::exceeds_ten_to_the_300(PY_TRY(ze::builtin_abs(coefficient)))))
        return ze::value_error("the coefficient exceeds 10³⁰⁰");
    return outputs_dict({{"coefficient", coefficient}});
}

// Through factorials instead of the binomial coefficient:
//     c · k! · (n − k)!  =  n! · a^k · b^(n − k)
PyResult check(const PyValue& inputs, const PyValue& outputs) {
    const PyValue c = PY_TRY(item(outputs, "coefficient"));
    if (!is_plain_int(c)) return PyValue::boolean(false);
    const PyValue a = PY_TRY(counting::int_input(inputs, "a"));
    const PyValue b = PY_TRY(counting::int_input(inputs, "b"));
    const PyValue n = PY_TRY(counting::int_input(inputs, "n"));
    const PyValue k = PY_TRY(counting::int_input(inputs, "k"));
    if (PY_TRY(ze::py_compare(n, k)).as_bool()) return PyValue::boolean(ze::py_deep_equal(c, small(0)));
    // The powers too stay well inside the runtime's integer size.
    if (a.is_small_int() && b.is_small_int() && k.is_small_int() && n.is_small_int() &&
        counting::factorials_accepted(c, k, PyValue::small_int(n.as_small_int() - k.as_small_int())) &&
        64 * n.as_small_int() <= 1000000) {
        PY_TRY(charge_steps(5));  // n − k and the four products
        // max(k, n − k)! cancelled from both sides, as in the factorial relation.
        const int64_t top = n.as_small_int(), chosen = k.as_small_int(), rest = top - chosen;
        const auto hi = static_cast<uint64_t>(std::max(chosen, rest));
        const auto lo = static_cast<uint64_t>(std::min(chosen, rest));
        if (std::optional<bool> equal = sides_equal_in_words(c, a.as_small_int(), b.as_small_int(), top, chosen, lo, hi))
            return PyValue::boolean(*equal);
        ze::BigInt left = c.is_small_int() ? ze::bigint_from_i64(c.as_small_int()) : c.as_big();
        left *= counting::factorial_big(static_cast<int64_t>(lo));
        ze::BigInt right = counting::range_product(hi + 1, static_cast<uint64_t>(top)), power;
        mpz_pow_ui(power.get_mpz_t(), ze::bigint_from_i64(a.as_small_int()).get_mpz_t(),
                   static_cast<unsigned long>(chosen));
        right *= power;
        mpz_pow_ui(power.get_mpz_t(), ze::bigint_from_i64(b.as_small_int()).get_mpz_t(),
                   static_cast<unsigned long>(rest));
        right *= power;
        return PyValue::boolean(left == right);
    }
    const PyValue rest = PY_TRY(ze::py_sub(n, k));
    const PyValue left = PY_TRY(counting::product(c, PY_TRY(counting::factorial(k)), PY_TRY(counting::factorial(rest))));
    const PyValue right = PY_TRY(counting::product(PY_TRY(counting::factorial(n)), PY_TRY(ze::py_pow(a, k)),
                                                   PY_TRY(ze::py_pow(b, rest))));
    return PyValue::boolean(ze::py_deep_equal(left, right));
}

constexpr Param params[] = {{"a"}, {"b"}, {"n"}, {"k"}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace dm::procedures::binomial_term
