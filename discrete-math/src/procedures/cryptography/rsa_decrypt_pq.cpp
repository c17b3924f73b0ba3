// RSA decryption from the primes by the Chinese remainder theorem: the key
// (n, d) as rsa_keygen derives it, then
//     m_p = c^(d mod (p - 1)) mod p,  m_q = c^(d mod (q - 1)) mod q,
//     h = q^(-1) (m_p - m_q) mod p,   m = m_q + h q        (Garner)
//     c = 2790, p = 61, q = 53, e = 17   ->   m = 65, d = 2753, n = 3233
//
// Exponents that agree modulo p - 1 give the same power modulo p as long as
// both are positive (c^0 is 1 even for c ≡ 0). For the prime 2 the reduced
// exponent d mod 1 is 0, and c^0 mod 2 = 1 is wrong for an even c, so a
// reduced exponent of 0 is taken as p - 1 instead (c^1 mod 2 = c mod 2). For
// an odd prime, d is coprime to p - 1 and never reduces to 0:
//     c = 4, p = 2, q = 5, e = 3   ->   m = 4, d = 3, n = 10
// A bad key is reported before a bad c.
#include <cstdint>
#include <optional>

#include "framework/procedure.h"
#include "helpers/modinv.h"
#include "helpers/modmul64.h"
#include "helpers/validate.h"
#include "helpers/wide_int.h"
#include "helpers/work_steps.h"
#include "procedures/cryptography/numbers.h"
#include "procedures/cryptography/rsa.h"
#include "runtime/pybuiltins.h"
#include "runtime/pycompare.h"
#include "runtime/pyfunc.h"
#include "runtime/pyops.h"

namespace dm::procedures::rsa_decrypt_pq {

using ze::PyResult;
using ze::PyValue;

namespace {

// c^d mod prime through the exponent reduced modulo prime - 1, kept positive.
PyResult residue(const PyValue& c, const PyValue& d, const PyValue& prime) {
    const PyValue order = PY_TRY(ze::py_sub(prime, PyValue::small_int(1)));
    PyValue exponent = PY_TRY(ze::py_mod(d, order));
    if (ze::py_deep_equal(exponent, PyValue::small_int(0))) exponent = order;
    return crypto::power_mod(c, exponent, prime);
}

// residue on machine ints, c >= 0 and prime >= 2: the same power.
uint64_t residue_u64(int64_t c, int64_t d, int64_t prime) {
    const int64_t order = prime - 1;
    int64_t exponent = static_cast<int64_t>(floor_mod_i128(d, order));
    if (exponent == 0) exponent = order;
    return powmod_odd_fast_u64(static_cast<uint64_t>(c % prime), static_cast<uint64_t>(exponent),
                               static_cast<uint64_t>(prime));
}

// Garner's step of run on machine ints once c, d, n, p and q are all ones
// (then m < n fits a word too), with run's steps: 1 for n <= c, 1 for each
// prime's order, 2 for h and 2 for m. Empty when it does not apply.
std::optional<PyResult> decrypt_on_machine_ints(const PyValue& c, const PyValue& d, const PyValue& n,
                                                const PyValue& p, const PyValue& q) {
    for (const PyValue* v : {&c, &d, &n, &p, &q})
        if (!v->is_small_int()) return std::nullopt;
    const int64_t pv = p.as_small_int(), qv = q.as_small_int(), cv = c.as_small_int();
    if (pv < 2 || qv < 2 || cv < 0) return std::nullopt;
    PY_TRY(charge_steps(1));
    if (n.as_small_int() <= cv) return PyResult(ze::value_error("the ciphertext c must satisfy 0 ≤ c < n"));
    PY_TRY(charge_steps(2));
    const int128 m_p = residue_u64(cv, d.as_small_int(), pv);
    const int128 m_q = residue_u64(cv, d.as_small_int(), qv);
    const int64_t q_inv = PY_TRY(inverse_mod_i64(qv, pv));
    PY_TRY(charge_steps(4));
    const int128 h = floor_mod_i128(q_inv * (m_p - m_q), pv);
    const int128 m = m_q + h * qv;
    return PyResult(PyValue(static_cast<int64_t>(m)));
}

}  // namespace

PyResult run(std::span<const PyValue> args) {
    const PyValue key_args[] = {args[1], args[2], args[3]};
    const rsa_keygen::Key key = PY_TRY(rsa_keygen::derive_key(key_args));
    const PyValue p = PY_TRY(ze::builtin_int(args[1]));
    const PyValue q = PY_TRY(ze::builtin_int(args[2]));
    const PyValue c = PY_TRY(require_integer(args[0], "c", PyValue::small_int(0), PY_TRY(input_limit())));
    const PyValue& n = key.n;
    const PyValue& d = key.d;
    if (std::optional<PyResult> m = decrypt_on_machine_ints(c, d, n, p, q))
        return outputs_dict({{"m", PY_TRY(std::move(*m))}, {"d", d}, {"n", n}});
    if (PY_TRY(ze::py_le(n, c)).as_bool()) return ze::value_error("the ciphertext c must satisfy 0 ≤ c < n");
    const PyValue m_p = PY_TRY(residue(c, d, p));
    const PyValue m_q = PY_TRY(residue(c, d, q));
    const PyValue q_inv = PY_TRY(inverse_mod(q, p));
    const PyValue h = PY_TRY(ze::py_mod(PY_TRY(ze::py_mul(q_inv, PY_TRY(ze::py_sub(m_p, m_q)))), p));
    const PyValue m = PY_TRY(ze::py_add(m_q, PY_TRY(ze::py_mul(h, q))));
    return outputs_dict({{"m", m}, {"d", d}, {"n", n}});
}

// One power under n = p q instead of the two under p and q: m^e ≡ c.
PyResult check(const PyValue& inputs, const PyValue& outputs) {
    const auto decrypts = [&outputs](std::span<const PyValue> x) -> PyResult {
        const PyValue &p = x[0], &q = x[1], &e = x[2], &c = x[3];
        const PyValue one = PyValue::small_int(1);
        const PyValue n = PY_TRY(ze::py_mul(p, q));
        if (!ze::py_deep_equal(PY_TRY(item(outputs, "n")), n)) return PyValue::boolean(false);
        const PyValue phi = PY_TRY(ze::py_mul(PY_TRY(ze::py_sub(p, one)), PY_TRY(ze::py_sub(q, one))));
        const PyValue d = PY_TRY(item(outputs, "d"));
        // e d mod phi: machine ints through a 128-bit product, with its step.
        if (e.is_small_int() && d.is_small_int() && phi.is_small_int() && phi.as_small_int() > 0) {
            PY_TRY(charge_steps(1));
            const int128 ed = static_cast<int128>(e.as_small_int()) * d.as_small_int();
            if (floor_mod_i128(ed, phi.as_small_int()) != 1) return PyValue::boolean(false);
        } else {
            const PyValue ed = PY_TRY(ze::py_mul(e, d));
            if (!ze::py_deep_equal(PY_TRY(ze::py_mod(ed, phi)), one)) return PyValue::boolean(false);
        }
        const PyValue m = PY_TRY(item(outputs, "m"));
        if (!is_plain_int(m)) return PyValue::boolean(false);
        if (!PY_TRY(ze::py_le(PyValue::small_int(0), m)).as_bool() || !PY_TRY(ze::py_compare(m, n)).as_bool())
            return PyValue::boolean(false);
        return PyValue::boolean(ze::py_deep_equal(PY_TRY(crypto::power_mod(m, e, n)), c));
    };
    const PyValue args[] = {PY_TRY(crypto::int_input(inputs, "p")), PY_TRY(crypto::int_input(inputs, "q")),
                            PY_TRY(crypto::int_input(inputs, "e")), PY_TRY(crypto::int_input(inputs, "c"))};
    return decrypts(args);
}

constexpr Param params[] = {{"c"}, {"p"}, {"q"}, {"e"}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace dm::procedures::rsa_decrypt_pq
