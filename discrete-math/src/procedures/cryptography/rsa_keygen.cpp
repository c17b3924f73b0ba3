// The RSA key of two distinct primes p, q and a public exponent e:
//     n = p q,  phi = (p - 1)(q - 1),  d = e^(-1) mod phi
//     p = 61, q = 53, e = 17   ->   n = 3233, phi = 3120, d = 2753
// e must satisfy 1 < e < phi and gcd(e, phi) = 1; for p = 2, q = 3 (phi = 2)
// no e is accepted. d is the inverse modulo phi, not modulo lambda(n).
#include "procedures/cryptography/rsa.h"

#include "framework/procedure.h"
#include "helpers/factor.h"
#include "helpers/modinv.h"
#include "helpers/modmul64.h"
#include "helpers/validate.h"
#include "helpers/wide_int.h"
#include "helpers/work_steps.h"
#include "procedures/cryptography/numbers.h"
#include "runtime/pycompare.h"
#include "runtime/pyfunc.h"
#include "runtime/pyintfns.h"
#include "runtime/pyops.h"

namespace dm::procedures::rsa_keygen {

using ze::PyResult;
using ze::PyValue;

constexpr crypto::IntegerInput kInputs[] = {{"p", 2}, {"q", 2}, {"e", 2}};

PyResult run(std::span<const PyValue> args) {
    Key key = PY_TRY(derive_key(args));
    return outputs_dict({{"n", std::move(key.n)}, {"phi", std::move(key.phi)}, {"d", std::move(key.d)}});
}

ze::PyResultOf<Key> derive_key(std::span<const PyValue> args) {
    const crypto::Integers v = PY_TRY(crypto::require_integers(args, kInputs));
    const PyValue &p = v[0], &q = v[1], &e = v[2];
    PY_TRY(require_prime(p, "p"));
    PY_TRY(require_prime(q, "q"));
    if (ze::py_deep_equal(p, q)) return ze::value_error("p and q must be different primes");
    // Machine ints with n = p q up to kEgcdMachineLimit (so phi too, and
    // inverse_mod takes its machine path): the same tests and steps on
    // machine words (2 for p - 1 and q - 1, 1 for phi, 1 or 2 for the
    // comparisons, 1 for n).
    if (p.is_small_int() && q.is_small_int() && e.is_small_int()) {
        const int128 n = static_cast<int128>(p.as_small_int()) * q.as_small_int();
        if (n <= kEgcdMachineLimit) {
            const int64_t phi = (p.as_small_int() - 1) * (q.as_small_int() - 1), ev = e.as_small_int();
            PY_TRY(charge_steps(4));
            bool usable = 1 < ev;
            if (usable) {
                PY_TRY(charge_steps(1));
                usable = ev < phi && gcd_u64(static_cast<uint64_t>(ev), static_cast<uint64_t>(phi)) == 1;
            }
            if (!usable) return ze::value_error("e must satisfy 1 < e < φ(n) and gcd(e, φ(n)) = 1");
            PY_TRY(charge_steps(1));
            return Key{PyValue(static_cast<int64_t>(n)), PyValue(phi), PyValue(PY_TRY(inverse_mod_i64(ev, phi)))};
        }
    }
    const PyValue one = PyValue::small_int(1);
    const PyValue phi = PY_TRY(ze::py_mul(PY_TRY(ze::py_sub(p, one)), PY_TRY(ze::py_sub(q, one))));
    // 1 < e < phi, the upper half only when the lower holds, then the gcd.
    const bool usable = PY_TRY(ze::py_compare(one, e)).as_bool() && PY_TRY(ze::py_compare(e, phi)).as_bool() &&
                        ze::py_deep_equal(PY_TRY(ze::math_gcd2(e, phi)), one);
    if (!usable) return ze::value_error("e must satisfy 1 < e < φ(n) and gcd(e, φ(n)) = 1");
    PyValue n = PY_TRY(ze::py_mul(p, q));
    PyValue d = PY_TRY(inverse_mod(e, phi));
    return Key{std::move(n), phi, std::move(d)};
}

// Recomputes n and phi from p and q and tests e d ≡ 1 (mod phi) with
// 0 < d < phi; primality and the gcd are not tested again.
PyResult check(const PyValue& inputs, const PyValue& outputs) {
    const auto key_holds = [&outputs](std::span<const PyValue> x) -> PyResult {
        const PyValue &p = x[0], &q = x[1], &e = x[2];
        const PyValue one = PyValue::small_int(1);
        const PyValue d = PY_TRY(item(outputs, "d"));
        if (!is_plain_int(d)) return PyValue::boolean(false);
        if (!ze::py_deep_equal(PY_TRY(item(outputs, "n")), PY_TRY(ze::py_mul(p, q)))) return PyValue::boolean(false);
        const PyValue phi_again = PY_TRY(ze::py_mul(PY_TRY(ze::py_sub(p, one)), PY_TRY(ze::py_sub(q, one))));
        if (!ze::py_deep_equal(PY_TRY(item(outputs, "phi")), phi_again)) return PyValue::boolean(false);
        const PyValue phi = PY_TRY(item(outputs, "phi"));
        if (!PY_TRY(ze::py_compare(PyValue::small_int(0), d)).as_bool() || !PY_TRY(ze::py_compare(d, phi)).as_bool())
            return PyValue::boolean(false);
        // e d mod phi: machine ints through a 128-bit product, with its step.
        if (e.is_small_int() && d.is_small_int() && phi.is_small_int() && phi.as_small_int() > 0) {
            PY_TRY(charge_steps(1));
            const int128 ed = static_cast<int128>(e.as_small_int()) * d.as_small_int();
            return PyValue::boolean(floor_mod_i128(ed, phi.as_small_int()) == 1);
        }
        return PyValue::boolean(ze::py_deep_equal(PY_TRY(ze::py_mod(PY_TRY(ze::py_mul(e, d)), phi)), one));
    };
    const PyValue args[] = {PY_TRY(crypto::int_input(inputs, "p")), PY_TRY(crypto::int_input(inputs, "q")),
                            PY_TRY(crypto::int_input(inputs, "e"))};
    return key_holds(args);
}

constexpr Param params[] = {{"p"}, {"q"}, {"e"}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace dm::procedures::rsa_keygen
