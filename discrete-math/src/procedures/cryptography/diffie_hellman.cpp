// Diffie-Hellman key agreement modulo a prime p with base g:
//     A = g^a mod p,  B = g^b mod p,  shared = B^a mod p  (= A^b mod p)
//     p = 23, g = 5, a = 6, b = 15   ->   A = 8, B = 19, shared = 2
// Any base from 2 to p - 1 is taken, whatever its order; the exponents are
// used as given, not reduced modulo p - 1.
#include "framework/procedure.h"
#include "helpers/factor.h"
#include "helpers/validate.h"
#include "procedures/cryptography/numbers.h"
#include "runtime/pycompare.h"
#include "runtime/pyfunc.h"

namespace dm::procedures::diffie_hellman {

using ze::PyResult;
using ze::PyValue;

constexpr crypto::IntegerInput kInputs[] = {{"p", 3}, {"g", 2}, {"a", 1}, {"b", 1}};

PyResult run(std::span<const PyValue> args) {
    const crypto::Integers v = PY_TRY(crypto::require_integers(args, kInputs));
    const PyValue &p = v[0], &g = v[1], &a = v[2], &b = v[3];
    PY_TRY(require_prime(p, "p"));
    if (PY_TRY(ze::py_le(p, g)).as_bool()) return ze::value_error("the generator g must satisfy 1 < g < p");
    const PyValue big_a = PY_TRY(crypto::power_mod(g, a, p));
    const PyValue big_b = PY_TRY(crypto::power_mod(g, b, p));
    const PyValue shared = PY_TRY(crypto::power_mod(big_b, a, p));
    return outputs_dict({{"A", big_a}, {"B", big_b}, {"shared", shared}});
}

// The shared secret again from the other side: A^b instead of B^a. The
// range test of the secret is implied by the equalities but, being two
// comparisons, stops the check under a spent work budget.
PyResult check(const PyValue& inputs, const PyValue& outputs) {
    const auto agrees = [&outputs](std::span<const PyValue> x) -> PyResult {
        const PyValue &p = x[0], &g = x[1], &a = x[2], &b = x[3];
        const PyValue shared = PY_TRY(item(outputs, "shared"));
        if (!is_plain_int(shared)) return PyValue::boolean(false);
        if (!PY_TRY(crypto::within(shared, p))) return PyValue::boolean(false);
        const PyValue big_a = PY_TRY(item(outputs, "A"));
        if (!ze::py_deep_equal(big_a, PY_TRY(crypto::power_mod(g, a, p)))) return PyValue::boolean(false);
        if (!ze::py_deep_equal(PY_TRY(item(outputs, "B")), PY_TRY(crypto::power_mod(g, b, p))))
            return PyValue::boolean(false);
        return PyValue::boolean(ze::py_deep_equal(shared, PY_TRY(crypto::power_mod(big_a, b, p))));
    };
    const PyValue args[] = {PY_TRY(crypto::int_input(inputs, "p")), PY_TRY(crypto::int_input(inputs, "g")),
                            PY_TRY(crypto::int_input(inputs, "a")), PY_TRY(crypto::int_input(inputs, "b"))};
    return agrees(args);
}

constexpr Param params[] = {{"p"}, {"g"}, {"a"}, {"b"}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace dm::procedures::diffie_hellman
