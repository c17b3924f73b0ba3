// The periodic continued fraction √d = [a0; (a1, ..., ak)] of a non-square d
// and the length k of its period:
//     d              a0       period                                  k
//     2              1        [2]                                     1
//     23             4        [1, 3, 1, 8]                            4
//     61             7        [1, 4, 3, 1, 2, 2, 1, 3, 4, 1, 14]      11
//     999998000002   999999   [1999998]                               1
// The recurrence is in continued_fractions.cpp.
#include <span>
#include <vector>

#include "base/bulk.h"
#include "exact/num.h"
#include "framework/procedure.h"
#include "helpers/validate.h"
#include "helpers/work_steps.h"
#include "procedures/number_theory/continued_fractions.h"
#include "runtime/pybuiltins.h"
#include "runtime/pycompare.h"
#include "runtime/pymath.h"
#include "runtime/pyops.h"

namespace dm::procedures::cf_sqrt {

using ze::BigInt;
using ze::PyResult;
using ze::PyValue;

PyResult run(std::span<const PyValue> args) { return run_cf_sqrt(args[0]); }

namespace {

PyValue verdict(bool v) { return PyValue::boolean(v); }

// The last convergent of [a0] + period[:-1]: on GMP by binary splitting when
// every term is a machine integer (always so for a period of d <= 10^12),
// otherwise by the runtime's recurrence.
ze::PyResultOf<Convergent> convergent_of(const PyValue& a0, const std::vector<PyValue>& period) {
    std::vector<int64_t> terms;
    terms.reserve(period.size());
    bool machine = a0.is_small_int();
    if (machine) terms.push_back(a0.as_small_int());
    for (std::size_t i = 0; machine && i + 1 < period.size(); ++i) {
        if (!period[i].is_small_int()) machine = false;
        else terms.push_back(period[i].as_small_int());
    }
    if (machine) return convergent_split(terms);
    std::vector<PyValue> items{a0};
    items.insert(items.end(), period.begin(), period.end() - 1);
    const PyValue pair = PY_TRY(cf_convergent(ze::py_list_from_vec(std::move(items))));
    const auto& pq = pair.as_tuple().items;
    return Convergent{*ze::py_to_bigint(pq[0]), *ze::py_to_bigint(pq[1])};
}

}  // namespace

// a0 is ⌊√d⌋; the period ends with its only 2·a0, its length is stated, the
// rest reads the same backwards, and the convergent p/q before the end of the
// period solves p² − d·q² = (−1)^k. The convergent of a long period runs past
// the runtime's integer size, so the equation is tested on GMP integers that
// never become an output.
PyResult check(const PyValue& inputs, const PyValue& outputs) {
    const PyValue d = PY_TRY(ze::builtin_int(PY_TRY(item(inputs, "d"))));
    const PyValue a0 = PY_TRY(item(outputs, "a0"));
    const PyValue period_value = PY_TRY(item(outputs, "period"));
    if (!is_plain_int(a0)) return verdict(false);
    if (!ze::py_deep_equal(a0, PY_TRY(ze::math_isqrt(d)))) return verdict(false);
    if (!period_value.is_list() && !period_value.is_tuple()) return verdict(false);
    const std::vector<PyValue>& period =
        period_value.is_list() ? period_value.as_list().items : period_value.as_tuple().items;
    if (period.empty()) return verdict(false);
    if (!ze::py_deep_equal(period.back(), PY_TRY(ze::py_mul(PyValue::small_int(2), a0)))) return verdict(false);
    if (!ze::py_deep_equal(PY_TRY(item(outputs, "period_length")), PyValue::small_int(static_cast<int64_t>(period.size()))))
        return verdict(false);
    // The terms must be integers, the recurrence gives no other kind; and the
    // period closes at the first 2·a0: a block of two periods is a palindrome
    // whose convergent also solves the equation, so it is refused here.
    bool machine = a0.is_small_int();
    for (std::size_t k = 0; machine && k < period.size(); ++k) machine = period[k].is_small_int();
    Convergent c;
    if (machine) {
        // The same tests on the machine integers where they are; then only
        // the first half of the palindrome w before the last term is copied
        // out and multiplied (a period of millions of terms is tens of
        // megabytes as machine integers, and the list itself stays meanwhile).
        const auto term = [&period](std::size_t k) { return period[k].as_small_int(); };
        const int64_t last = term(period.size() - 1);
        const std::size_t length = period.size() - 1;  // of w
        for (std::size_t k = 0; k < length; ++k)
            if (term(k) == last) return verdict(false);
        for (std::size_t i = 0, j = length; i + 1 < j; ++i, --j)
            if (term(i) != term(j - 1)) return verdict(false);
        std::vector<int64_t> front;
        ze::reserve_bulk(front, (length + 1) / 2);
        for (std::size_t k = 0; k < (length + 1) / 2; ++k) front.push_back(term(k));
        c = PY_TRY(convergent_of_palindrome(a0.as_small_int(), front, length));
    } else {
        for (const PyValue& t : period)
            if (!is_plain_int(t)) return verdict(false);
        for (std::size_t k = 0; k + 1 < period.size(); ++k)
            if (ze::py_deep_equal(period[k], period.back())) return verdict(false);
        for (std::size_t i = 0, j = period.size() - 2; i + 1 < period.size() && i < j; ++i, --j)
            if (!ze::py_deep_equal(period[i], period[j])) return verdict(false);
        c = PY_TRY(convergent_of(a0, period));
    }
    PY_TRY(charge_steps(4));  // x·x − d·y·y
    const BigInt lhs = pell_value(c, *ze::py_to_bigint(d));
    return verdict(lhs == (period.size() % 2 == 0 ? 1 : -1));
}

constexpr Param params[] = {{"d"}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace dm::procedures::cf_sqrt
