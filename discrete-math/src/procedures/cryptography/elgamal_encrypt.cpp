// ElGamal encryption modulo a prime p with base g, private key x,
// ephemeral exponent k and message m:
//     h = g^x mod p,  c1 = g^k mod p,  c2 = m h^k mod p
//     p = 467, g = 2, x = 127, k = 213, m = 100   ->   h = 132, c1 = 29, c2 = 375
// The check decrypts: c2 · c1^(p - 1 - x mod (p - 1)) mod p must give m back.
#include <array>

#include "framework/procedure.h"
#include "helpers/factor.h"
#include "helpers/validate.h"
#include "procedures/cryptography/numbers.h"
#include "runtime/pycompare.h"
#include "runtime/pyops.h"

namespace dm::procedures::elgamal_encrypt {

using ze::PyResult;
using ze::PyValue;

constexpr crypto::IntegerInput kInputs[] = {{"p", 3}, {"g", 2}, {"x", 1}, {"k", 1}, {"m", 1}};

PyResult run(std::span<const PyValue> args) {
    const crypto::Integers v = PY_TRY(crypto::require_integers(args, kInputs));
    const PyValue &p = v[0], &g = v[1], &x = v[2], &k = v[3], &m = v[4];
    PY_TRY(require_prime(p, "p"));
    if (PY_TRY(ze::py_le(p, g)).as_bool() || PY_TRY(ze::py_le(p, m)).as_bool())
        return ze::value_error("g and m must be between 1 and p - 1");
    const PyValue h = PY_TRY(crypto::power_mod(g, x, p));
    const PyValue c1 = PY_TRY(crypto::power_mod(g, k, p));
    const PyValue c2 = PY_TRY(ze::py_mod(PY_TRY(ze::py_mul(m, PY_TRY(crypto::power_mod(h, k, p)))), p));
    return outputs_dict({{"h", h}, {"c1", c1}, {"c2", c2}});
}

PyResult check(const PyValue& inputs, const PyValue& outputs) {
    std::array<PyValue, 5> v;
    std::size_t next = 0;
    for (const char* s : {"p", "g", "x", "k", "m"}) v[next++] = PY_TRY(crypto::int_input(inputs, s));
    const PyValue &p = v[0], &g = v[1], &x = v[2], &k = v[3], &m = v[4];
    const PyValue c2 = PY_TRY(item(outputs, "c2"));
    if (!is_plain_int(c2)) return PyValue::boolean(false);
    if (!ze::py_deep_equal(PY_TRY(item(outputs, "h")), PY_TRY(crypto::power_mod(g, x, p))))
        return PyValue::boolean(false);
    const PyValue c1 = PY_TRY(item(outputs, "c1"));
    if (!ze::py_deep_equal(c1, PY_TRY(crypto::power_mod(g, k, p)))) return PyValue::boolean(false);
    // c1^(p - 1 - x mod (p - 1)) is the inverse of c1^x = h^k modulo the prime p.
    const PyValue order = PY_TRY(ze::py_sub(p, PyValue::small_int(1)));
    const PyValue exponent = PY_TRY(ze::py_sub(order, PY_TRY(ze::py_mod(x, order))));
    const PyValue decrypted = PY_TRY(ze::py_mod(PY_TRY(ze::py_mul(c2, PY_TRY(crypto::power_mod(c1, exponent, p)))), p));
    return PyValue::boolean(ze::py_deep_equal(decrypted, m));
}

constexpr Param params[] = {{"p"}, {"g"}, {"x"}, {"k"}, {"m"}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace dm::procedures::elgamal_encrypt
