// The smallest primitive root g modulo a prime p: g^((p-1)/q) ≢ 1 (mod p) for
// every prime q of p − 1, tried for g = 2, 3, ...
//     p      root
//     2      1         (the one non-zero residue)
//     23     5
//     191    19
//     409    21
#include <vector>

#include "framework/procedure.h"
#include "helpers/factor.h"
#include "helpers/validate.h"
#include "runtime/pybuiltins.h"
#include "runtime/pycompare.h"
#include "runtime/pydict.h"
#include "runtime/pyintfns.h"
#include "runtime/pyops.h"

namespace dm::procedures::primitive_root {

using ze::PyResult;
using ze::PyValue;

namespace {

PyValue small(int64_t v) { return PyValue::small_int(v); }

std::vector<PyValue> keys_of(const PyValue& factors) {
    std::vector<PyValue> keys;
    for (const ze::PyPair& pair : factors.as_dict().items()) keys.push_back(pair.first);
    return keys;
}

// Whether g is a primitive root modulo p, with the primes q of p − 1: every
// power g^((p-1)/q) is formed first, then inspected.
ze::PyResultOf<bool> is_primitive_root(const PyValue& g, const PyValue& p, const std::vector<PyValue>& primes) {
    const PyValue p_minus_1 = PY_TRY(ze::py_sub(p, small(1)));
    std::vector<bool> ones;
    for (const PyValue& q : primes)
        ones.push_back(ze::py_deep_equal(PY_TRY(ze::builtin_pow(g, PY_TRY(ze::py_floordiv(p_minus_1, q)), p)), small(1)));
    for (const bool one : ones)
        if (one) return false;
    return true;
}

}  // namespace

PyResult run(std::span<const PyValue> args) {
    const PyValue bound = PY_TRY(ze::py_pow(small(10), small(12)));
    const PyValue p = PY_TRY(require_integer(args[0], "p", small(2), bound));
    if (!PY_TRY(miller_rabin(p)).as_bool()) return ze::value_error("p must be prime");
    if (ze::py_deep_equal(p, small(2))) return outputs_dict({{"root", small(1)}});
    const std::vector<PyValue> primes = keys_of(PY_TRY(factorize(PY_TRY(ze::py_sub(p, small(1))))));
    PyValue g = small(2);
    while (!PY_TRY(is_primitive_root(g, p, primes))) g = PY_TRY(ze::py_add(g, small(1)));
    return outputs_dict({{"root", g}});
}

// The root is a primitive root below p and no smaller g from 2 on is one.
// p − 1 is factorised by trial division below 10^10 (divisors below 10^5),
// by factorize above.
PyResult check(const PyValue& inputs, const PyValue& outputs) {
    const PyValue p = PY_TRY(ze::builtin_int(PY_TRY(item(inputs, "p"))));
    const PyValue root = PY_TRY(item(outputs, "root"));
    if (!is_plain_int(root)) return PyValue::boolean(false);
    if (ze::py_deep_equal(p, small(2))) return PyValue::boolean(ze::py_deep_equal(root, small(1)));
    const PyValue p_minus_1 = PY_TRY(ze::py_sub(p, small(1)));
    const PyValue trial_below = PY_TRY(ze::py_pow(small(10), small(10)));
    const PyValue factors = PY_TRY(ze::py_compare(p, trial_below)).as_bool() ? PY_TRY(factorize_trial(p_minus_1))
                                                                           : PY_TRY(factorize(p_minus_1));
    const std::vector<PyValue> primes = keys_of(factors);
    if (!PY_TRY(ze::py_le(small(2), root)).as_bool() || !PY_TRY(ze::py_compare(root, p)).as_bool())
        return PyValue::boolean(false);
    if (!PY_TRY(is_primitive_root(root, p, primes))) return PyValue::boolean(false);
    // The walk stops at the first smaller primitive root: the smallest is
    // small for every prime, so a large root that is not the smallest fails
    // after a few candidates instead of after root − 2 of them.
    for (PyValue g = small(2); PY_TRY(ze::py_compare(g, root)).as_bool(); g = PY_TRY(ze::py_add(g, small(1))))
        if (PY_TRY(is_primitive_root(g, p, primes))) return PyValue::boolean(false);
    return PyValue::boolean(true);
}

constexpr Param params[] = {{"p"}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace dm::procedures::primitive_root
