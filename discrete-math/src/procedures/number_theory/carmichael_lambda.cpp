// Carmichael's function λ(n), the least m >= 1 with a^m ≡ 1 (mod n) for
// every a coprime to n: the lcm of λ over the prime powers of n, where
//     λ(p^e) = p^(e-1)(p-1) for an odd prime p
//     λ(2) = 1, λ(4) = 2, λ(2^e) = 2^(e-2) for e >= 3
// so λ(15) = lcm(2, 4) = 4, λ(561) = lcm(2, 10, 16) = 80, λ(65536) = 16384.
#include <vector>

#include "helpers/factor.h"
#include "framework/procedure.h"
#include "procedures/number_theory/arithmetic_functions.h"
#include "runtime/pybuiltins.h"
#include "runtime/pycompare.h"
#include "runtime/pydict.h"
#include "runtime/pyintfns.h"
#include "runtime/pyiter.h"
#include "runtime/pymethods.h"
#include "runtime/pyops.h"
#include "helpers/validate.h"

namespace dm {

namespace {

using ze::PyResult;
using ze::PyValue;

PyValue small(int64_t i) { return PyValue::small_int(i); }

// Below this the check factorises by plain trial division (divisors stay
// below 10^5); from it on, by factorize.
constexpr int64_t kTrialDivisionBelow = 10000000000;  // 10^10

// The largest witness a the check tries: 2, 3, ..., 29.
constexpr int64_t kLastWitness = 29;

}  // namespace

PyResult carmichael(const PyValue& factors) {
    PyValue lambda = small(1);
    for (const PyValue& pair : PY_TRY(ze::py_iter(PY_TRY(ze::call_method(factors, "items", {}))))) {
        const auto& parts = pair.as_tuple().items;
        if (parts.size() != 2) return ze::value_error("unpack");
        const PyValue& p = parts[0];
        const PyValue& e = parts[1];
        PyValue t;
        if (ze::py_deep_equal(p, small(2))) {
            if (PY_TRY(ze::py_le(small(3), e)).as_bool()) t = PY_TRY(ze::py_pow(small(2), PY_TRY(ze::py_sub(e, small(2)))));
            else if (ze::py_deep_equal(e, small(1))) t = small(1);
            else t = small(2);
        } else {
            t = PY_TRY(ze::py_mul(PY_TRY(ze::py_pow(p, PY_TRY(ze::py_sub(e, small(1))))), PY_TRY(ze::py_sub(p, small(1)))));
        }
        lambda = PY_TRY(ze::py_floordiv(PY_TRY(ze::py_mul(lambda, t)), PY_TRY(ze::math_gcd2(lambda, t))));
    }
    return lambda;
}

namespace procedures::carmichael_lambda {

PyResult run(std::span<const PyValue> args) {
    const PyValue n = PY_TRY(require_integer(args[0], "n", small(1), PY_TRY(input_limit())));
    PyValue lambda = small(1);
    if (PY_TRY(ze::py_compare(small(1), n)).as_bool()) lambda = PY_TRY(carmichael(PY_TRY(factorize(n))));
    return outputs_dict({{"lambda", lambda}});
}

// λ again as φ(p^e), halved for 2^e with e >= 3, over a second factorisation,
// then the witnesses: a^λ ≡ 1 (mod n) for each a in 2..29 coprime to n.
PyResult check(const PyValue& inputs, const PyValue& outputs) {
    const PyValue n = PY_TRY(ze::builtin_int(PY_TRY(item(inputs, "n"))));
    const PyValue lambda = PY_TRY(item(outputs, "lambda"));
    if (!is_plain_int(lambda) || PY_TRY(ze::py_compare(lambda, small(1))).as_bool()) return PyValue::boolean(false);
    const bool trial = PY_TRY(ze::py_compare(n, small(kTrialDivisionBelow))).as_bool();
    const PyValue factors = trial ? PY_TRY(factorize_trial(n)) : PY_TRY(factorize(n));
    PyValue expected = small(1);
    for (const auto& [p, e] : factors.as_dict().items()) {
        PyValue t = PY_TRY(ze::py_mul(PY_TRY(ze::py_pow(p, PY_TRY(ze::py_sub(e, small(1))))), PY_TRY(ze::py_sub(p, small(1)))));
        if (ze::py_deep_equal(p, small(2)) && PY_TRY(ze::py_le(small(3), e)).as_bool())
            t = PY_TRY(ze::py_floordiv(t, small(2)));
        const PyValue pair[] = {expected, t};
        expected = PY_TRY(ze::math_gcd("lcm", pair));
    }
    if (!ze::py_deep_equal(lambda, expected)) return PyValue::boolean(false);

    const PyValue one_mod_n = PY_TRY(ze::py_mod(small(1), n));
    std::vector<bool> witnessed;
    for (int64_t a = 2; a <= kLastWitness; ++a) {
        if (!ze::py_deep_equal(PY_TRY(ze::math_gcd2(small(a), n)), small(1))) continue;
        witnessed.push_back(ze::py_deep_equal(PY_TRY(ze::builtin_pow(small(a), lambda, n)), one_mod_n));
    }
    for (bool ok : witnessed)
        if (!ok) return PyValue::boolean(false);
    return PyValue::boolean(true);
}

constexpr Param params[] = {{"n"}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace procedures::carmichael_lambda

}  // namespace dm
