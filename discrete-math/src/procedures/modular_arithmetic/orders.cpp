/*
 * Finds a multiplicative order by factoring the modulus, then its λ, and shrinking that exponent
 * prime by prime.
 */
#include "procedures/modular_arithmetic/orders.h"

#include <vector>

#include "helpers/factor.h"
#include "procedures/number_theory/arithmetic_functions.h"
#include "runtime/pycompare.h"
#include "runtime/pydict.h"
#include "runtime/pyintfns.h"
#include "runtime/pyops.h"

namespace dm {

using ze::PyResult;
using ze::PyValue;

PyResult order_mod(const PyValue& a, const PyValue& n) {
    const PyValue one = PyValue::small_int(1);
    PyValue k = one;
    if (PY_TRY(ze::py_compare(one, n)).as_bool()) k = PY_TRY(carmichael(PY_TRY(factorize(n))));
    const PyValue factors = PY_TRY(factorize(k));
    std::vector<PyValue> primes;
    for (const ze::PyPair& pair : factors.as_dict().items()) primes.push_back(pair.first);
    // k stays a multiple of the order: for a = 2, n = 7 it starts at 6, drops to 3 as 2^3 ≡ 1, and
    // stays there as 2^1 ≢ 1.
    for (const PyValue& q : primes) {
        for (;;) {
            // Once q no longer divides k, the floor division below would round.
            if (ze::py_truthy(PY_TRY(ze::py_mod(k, q)))) break;
            const PyValue reduced = PY_TRY(ze::py_floordiv(k, q));
            if (!ze::py_deep_equal(PY_TRY(ze::builtin_pow(a, reduced, n)), one)) break;
            k = reduced;
        }
    }
    return k;
}

}  // namespace dm
