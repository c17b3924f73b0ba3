// Euler's totient φ(n), the number of k in 1..n with gcd(k, n) = 1, by the
// product formula φ(n) = n · ∏ (1 − 1/p) over the distinct primes p of n:
//     36 = 2^2 · 3^2     φ = 36 · 1/2 · 2/3 = 12
//     1                  φ = 1 (no prime factor)
// The division by p is exact at every step, since p still divides φ.
#include "helpers/factor.h"
#include "framework/procedure.h"
#include "procedures/number_theory/arithmetic_functions.h"
#include "runtime/pybuiltins.h"
#include "runtime/pycompare.h"
#include "runtime/pydict.h"
#include "runtime/pyintfns.h"
#include "runtime/pyops.h"
#include "helpers/validate.h"

namespace dm {

namespace {

using ze::PyResult;
using ze::PyValue;

PyValue small(int64_t i) { return PyValue::small_int(i); }

// Up to here the check counts the units by gcd; above, it multiplies
// p^(e-1)(p-1) over a second factorisation.
constexpr int64_t kCountUpTo = 3000;

}  // namespace

PyResult run_euler_phi(const PyValue& input) {
    const PyValue n = PY_TRY(require_integer(input, "n", small(1), PY_TRY(input_limit())));
    PyValue phi = n;
    const PyValue factors = PY_TRY(factorize(n));
    for (const auto& [p, e] : factors.as_dict().items())
        phi = PY_TRY(ze::py_mul(PY_TRY(ze::py_floordiv(phi, p)), PY_TRY(ze::py_sub(p, small(1)))));
    return outputs_dict({{"phi", phi}});
}

namespace procedures::euler_phi {

PyResult run(std::span<const PyValue> args) { return run_euler_phi(args[0]); }

PyResult check(const PyValue& inputs, const PyValue& outputs) {
    const PyValue n = PY_TRY(ze::builtin_int(PY_TRY(item(inputs, "n"))));
    const PyValue phi = PY_TRY(item(outputs, "phi"));
    if (!is_plain_int(phi)) return PyValue::boolean(false);
    if (PY_TRY(ze::py_le(n, small(kCountUpTo))).as_bool()) {
        PyValue units = small(0);
        const int64_t top = n.is_small_int() ? n.as_small_int() : 0;  // range(1, n + 1)
        for (int64_t k = 1; k <= top; ++k) {
            if (ze::py_deep_equal(PY_TRY(ze::math_gcd2(small(k), n)), small(1)))
                units = PY_TRY(ze::py_add(units, small(1)));
        }
        return PyValue::boolean(ze::py_deep_equal(phi, units));
    }
    PyValue product = small(1);
    const PyValue factors = PY_TRY(factorize(n));
    for (const auto& [p, e] : factors.as_dict().items()) {
        const PyValue power = PY_TRY(ze::py_pow(p, PY_TRY(ze::py_sub(e, small(1)))));
        product = PY_TRY(ze::py_mul(product, PY_TRY(ze::py_mul(power, PY_TRY(ze::py_sub(p, small(1)))))));
    }
    return PyValue::boolean(ze::py_deep_equal(phi, product));
}

constexpr Param params[] = {{"n"}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace procedures::euler_phi

}  // namespace dm
