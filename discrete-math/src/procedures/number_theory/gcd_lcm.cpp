// The greatest common divisor and least common multiple of 2 to 20 positive
// integers, by Euclid's algorithm folded over the list:
//     numbers          gcd    lcm
//     [84, 36]         12     252
//     [4, 6, 10]       2      60
//     [10^15, 10^15-1] 1      999999999999999000000000000000
// The lcm divides before it multiplies (l // gcd(l, x) * x), so no value
// exceeds the final lcm, at most 10^300.
#include <optional>
#include <utility>
#include <vector>

#include "exact/num.h"
#include "framework/procedure.h"
#include "helpers/modmul64.h"
#include "helpers/work_steps.h"
#include "helpers/validate.h"
#include "procedures/number_theory/euclid.h"
#include "runtime/pybuiltins.h"
#include "runtime/pycompare.h"
#include "runtime/pyintfns.h"
#include "runtime/pyiter.h"
#include "runtime/pyops.h"

namespace dm {

using ze::PyResult;
using ze::PyValue;

PyResult euclid_gcd(PyValue a, PyValue b) {
    while (ze::py_truthy(b)) {
        PyValue r = PY_TRY(ze::py_mod(a, b));
        a = std::exchange(b, std::move(r));
    }
    return ze::builtin_abs(a);
}

namespace procedures::gcd_lcm {

namespace {

PyValue small(int64_t v) { return PyValue::small_int(v); }

// reduce(gcd, values) without an initial value.
PyResult gcd_of_all(const std::vector<PyValue>& values) {
    if (values.empty()) return ze::type_error("reduce() of empty iterable with no initial value");
    PyValue g = values.front();
    for (std::size_t k = 1; k < values.size(); ++k) g = PY_TRY(ze::math_gcd2(g, values[k]));
    return g;
}

// Whether every remainder is 0, for remainders x % d (d_is_divisor) or
// d % x over the xs; the remainders are all computed first, then tested.
ze::PyResultOf<bool> no_remainders(const std::vector<PyValue>& xs, const PyValue& d, bool d_is_divisor) {
    std::vector<bool> zero;
    for (const PyValue& x : xs)
        zero.push_back(ze::py_deep_equal(d_is_divisor ? PY_TRY(ze::py_mod(x, d)) : PY_TRY(ze::py_mod(d, x)), small(0)));
    for (bool z : zero)
        if (!z) return false;
    return true;
}

// [x // d for x in xs] (d_is_divisor) or [d // x for x in xs].
ze::PyResultOf<std::vector<PyValue>> quotients(const std::vector<PyValue>& xs, const PyValue& d, bool d_is_divisor) {
    std::vector<PyValue> out;
    for (const PyValue& x : xs) out.push_back(d_is_divisor ? PY_TRY(ze::py_floordiv(x, d)) : PY_TRY(ze::py_floordiv(d, x)));
    return out;
}

// gcd(l, v) for l >= 1 and 1 <= v < 2^64: the remainder l mod v unless l
// is a word already, then the binary gcd of two words (quicker here than
// GMP's own gcd of a number and a word).
unsigned long common_divisor(const ze::BigInt& l, uint64_t v) {
    if (mpz_size(l.get_mpz_t()) == 1) return gcd_u64(mpz_getlimbn(l.get_mpz_t(), 0), v);  // l is one word
    return gcd_u64(mpz_fdiv_ui(l.get_mpz_t(), static_cast<unsigned long>(v)), v);
}

// The least common multiple of positive machine ints, l <- l / gcd(l, x) · x
// over the list: on a machine word while it fits one, then on GMP with room
// for the product of all.
struct Lcm {
    uint64_t word = 1;
    std::optional<ze::BigInt> big;  // once l has left a word
    // Whether it equals the int l (small or big).
    bool equals(const PyValue& l) const {
        if (l.is_small_int()) return !big && l.as_small_int() >= 0 && static_cast<uint64_t>(l.as_small_int()) == word;
        return big ? *big == l.as_big() : mpz_cmp_ui(l.as_big().get_mpz_t(), word) == 0;
    }
};

Lcm lcm_of(const std::vector<PyValue>& xs) {
    Lcm out;
    std::size_t k = 0;
    for (; k < xs.size(); ++k) {
        const auto v = static_cast<uint64_t>(xs[k].as_small_int());
        uint64_t next = 0;
        if (__builtin_mul_overflow(out.word / gcd_u64(out.word, v), v, &next)) break;
        out.word = next;
    }
    if (k == xs.size()) return out;
    ze::BigInt l = ze::bigint_from_u64(out.word);
    mpz_realloc2(l.get_mpz_t(), 64 * (xs.size() + 1));
    for (; k < xs.size(); ++k) {
        const auto v = static_cast<uint64_t>(xs[k].as_small_int());
        mpz_divexact_ui(l.get_mpz_t(), l.get_mpz_t(), common_divisor(l, v));
        mpz_mul_ui(l.get_mpz_t(), l.get_mpz_t(), static_cast<unsigned long>(v));
    }
    out.big = std::move(l);
    return out;
}

// Whether every value is an int from 1 to 2^63 − 1.
bool all_positive_machine_ints(const std::vector<PyValue>& values) {
    for (const PyValue& v : values)
        if (!v.is_small_int() || v.as_small_int() < 1) return false;
    return true;
}

// The check's tests on machine integers and GMP, for numbers, g and l that
// are all positive machine-size ints apart from l, which may be of any size.
bool divides_and_coprime(const std::vector<PyValue>& nums, uint64_t g, const PyValue& l) {
    uint64_t common = 0;  // gcd of the quotients x / g
    for (const PyValue& x : nums) {
        const auto v = static_cast<uint64_t>(x.as_small_int());
        if (v % g != 0) return false;
        if (common != 1) common = gcd_u64(common, v / g);
    }
    if (common != 1) return false;
    // Every x divides l and the cofactors l / x have gcd 1 exactly when l is
    // the least common multiple m of the numbers: when every x divides l,
    // the gcd of the cofactors is l / m. So l is compared with m, which is
    // built from machine-word gcds against each x and costs far less than
    // gcds of the cofactors, each nearly as long as l; m == l also settles
    // that every x divides l.
    return lcm_of(nums).equals(l);
}

}  // namespace

// The numbers are ints from 1 to 10^15 once accepted, so Euclid runs on
// machine words for the gcd and GMP keeps the lcm; the one counted step per
// number is the lcm's product.
PyResult run(std::span<const PyValue> args) {
    const PyValue numbers = PY_TRY(
        require_integer_list(args[0], "numbers", small(1), PY_TRY(input_limit()), small(2), small(20)));
    const std::vector<PyValue>& items = numbers.as_list().items;
    PY_TRY(charge_steps(items.size()));
    uint64_t g = 0;
    for (const PyValue& x : items)
        if (g != 1) g = gcd_u64(g, static_cast<uint64_t>(x.as_small_int()));
    Lcm l = lcm_of(items);
    return outputs_dict({{"gcd", PyValue::small_int(static_cast<int64_t>(g))},
                         {"lcm", l.big ? ze::py_int_from_big(std::move(*l.big)) : PyValue(l.word)}});
}

// g divides every number and the quotients have gcd 1 (so no larger common
// divisor exists); every number divides l and the cofactors l / x have gcd
// 1 (so no smaller common multiple exists).
PyResult check(const PyValue& inputs, const PyValue& outputs) {
    std::vector<PyValue> nums;
    for (const PyValue& x : PY_TRY(ze::py_iter(PY_TRY(item(inputs, "numbers"))))) nums.push_back(PY_TRY(ze::builtin_int(x)));
    const PyValue g = PY_TRY(item(outputs, "gcd"));
    const PyValue l = PY_TRY(item(outputs, "lcm"));
    if (!is_plain_int(g) || !is_plain_int(l)) return PyValue::boolean(false);
    if (!PY_TRY(ze::py_le(small(1), g)).as_bool() || !PY_TRY(ze::py_le(small(1), l)).as_bool())
        return PyValue::boolean(false);
    // Positive machine-size numbers and gcd: no remainder below can fail,
    // and no step is counted, so the same tests run on machine words.
    if (g.is_small_int() && all_positive_machine_ints(nums)) {
        return PyValue::boolean(divides_and_coprime(nums, static_cast<uint64_t>(g.as_small_int()), l));
    }
    if (!PY_TRY(no_remainders(nums, g, true))) return PyValue::boolean(false);
    if (!ze::py_deep_equal(PY_TRY(gcd_of_all(PY_TRY(quotients(nums, g, true)))), small(1)))
        return PyValue::boolean(false);
    if (!PY_TRY(no_remainders(nums, l, false))) return PyValue::boolean(false);
    return PyValue::boolean(ze::py_deep_equal(PY_TRY(gcd_of_all(PY_TRY(quotients(nums, l, false)))), small(1)));
}

constexpr Param params[] = {{"numbers"}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace procedures::gcd_lcm

}  // namespace dm
