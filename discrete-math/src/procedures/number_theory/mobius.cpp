// The Möbius function: mu(n) = (-1)^k when n is a product of k distinct
// primes, 0 when the square of a prime divides n.
//     n     factors          mu   squarefree
//     1     {}                1   True
//     30    {2:1, 3:1, 5:1}  -1   True
//     12    {2:2, 3:1}        0   False
#include "helpers/factor.h"
#include "framework/procedure.h"
#include "runtime/pybuiltins.h"
#include "runtime/pycompare.h"
#include "runtime/pydict.h"
#include "helpers/validate.h"

namespace dm::procedures::mobius {

namespace {

bool all_exponents_one(const ze::PyValue& factors) {
    for (const auto& [p, e] : factors.as_dict().items()) {
        if (!ze::py_deep_equal(e, ze::PyValue::small_int(1))) return false;
    }
    return true;  // also for n = 1, which has no prime factor
}

ze::PyValue mu_of(const ze::PyValue& factors, bool squarefree) {
    if (!squarefree) return ze::PyValue::small_int(0);
    return ze::PyValue::small_int(factors.as_dict().size() % 2 == 0 ? 1 : -1);
}

// Below this the check factorises by plain trial division (divisors stay
// below 10^5); above it, by the run's own method.
constexpr int64_t kTrialDivisionBelow = 10000000000;  // 10^10

}  // namespace

ze::PyResult run(std::span<const ze::PyValue> args) {
    const ze::PyValue n = PY_TRY(require_integer(args[0], "n", ze::PyValue::small_int(1), PY_TRY(input_limit())));
    const ze::PyValue factors = PY_TRY(factorize(n));
    const bool squarefree = all_exponents_one(factors);
    return outputs_dict({{"mu", mu_of(factors, squarefree)}, {"squarefree", ze::PyValue::boolean(squarefree)}});
}

ze::PyResult check(const ze::PyValue& inputs, const ze::PyValue& outputs) {
    const ze::PyValue n = PY_TRY(ze::builtin_int(PY_TRY(item(inputs, "n"))));
    const bool small = PY_TRY(ze::py_compare(n, ze::PyValue::small_int(kTrialDivisionBelow))).as_bool();
    const ze::PyValue factors = small ? PY_TRY(factorize_trial(n)) : PY_TRY(factorize(n));
    const bool sf = all_exponents_one(factors);

    const ze::PyValue mu = PY_TRY(item(outputs, "mu"));
    if (!is_plain_int(mu)) return ze::PyValue::boolean(false);
    const ze::PyValue squarefree = PY_TRY(item(outputs, "squarefree"));
    if (!(squarefree.is_bool() && squarefree.as_bool() == sf)) return ze::PyValue::boolean(false);
    return ze::PyValue::boolean(ze::py_deep_equal(mu, mu_of(factors, sf)));
}

constexpr Param params[] = {{"n"}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace dm::procedures::mobius
