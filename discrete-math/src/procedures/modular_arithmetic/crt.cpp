// The Chinese remainder theorem for 2 to 12 congruences x ≡ r_i (mod m_i),
// the moduli not necessarily coprime: the least non-negative solution and
// the lcm of the moduli, modulo which it is unique.
//     residues     moduli       x     modulus
//     [2, 3, 2]    [3, 5, 7]    23    105
//     [1, 3]       [4, 6]       9     12
//     [1, 2]       [4, 6]       refused: the congruences are inconsistent
// The congruences are merged one at a time into x (mod M): with g =
// gcd(M, m), a solution exists only when g divides r - x, and then
// x + M·k with k ≡ ((r - x)/g)·(M/g)^-1 (mod m/g) solves both.
#include <vector>

#include "framework/procedure.h"
#include "helpers/modinv.h"
#include "helpers/validate.h"
#include "runtime/pybuiltins.h"
#include "runtime/pycompare.h"
#include "runtime/pyintfns.h"
#include "runtime/pyiter.h"
#include "runtime/pyops.h"

namespace dm::procedures::crt {

using ze::PyResult;
using ze::PyValue;

namespace {

PyValue small(int64_t v) { return PyValue::small_int(v); }

bool is_zero(const PyValue& v) { return ze::py_deep_equal(v, small(0)); }

// [int(v) for v in values]
ze::PyResultOf<std::vector<PyValue>> ints_of(const PyValue& values) {
    std::vector<PyValue> out;
    for (const PyValue& v : PY_TRY(ze::py_iter(values))) out.push_back(PY_TRY(ze::builtin_int(v)));
    return out;
}

}  // namespace

PyResult run(std::span<const PyValue> args) {
    const PyValue limit = PY_TRY(input_limit());
    const PyValue residues = PY_TRY(require_integer_list(args[0], "residues", PyValue::none(), limit, small(2), small(12)));
    const PyValue moduli = PY_TRY(require_integer_list(args[1], "moduli", small(1), limit, small(2), small(12)));
    const std::vector<PyValue>& rs = residues.as_list().items;
    const std::vector<PyValue>& ms = moduli.as_list().items;
    if (rs.size() != ms.size()) return ze::value_error("give one residue for each modulus");
    PyValue x = small(0), modulus = small(1);
    for (std::size_t i = 0; i < rs.size(); ++i) {
        const PyValue& r = rs[i];
        const PyValue& m = ms[i];
        const PyValue g = PY_TRY(ze::math_gcd2(modulus, m));
        const PyValue gap = PY_TRY(ze::py_sub(r, x));
        if (!is_zero(PY_TRY(ze::py_mod(gap, g))))
            return ze::value_error("the congruences are inconsistent: no integer satisfies all of them");
        const PyValue m_part = PY_TRY(ze::py_floordiv(m, g));
        const PyValue t = PY_TRY(ze::py_floordiv(gap, g));
        PyValue k = small(0);  // m divides M: x already satisfies this congruence
        if (PY_TRY(ze::py_compare(small(1), m_part)).as_bool()) {
            const PyValue inverse = PY_TRY(inverse_mod(PY_TRY(ze::py_mod(PY_TRY(ze::py_floordiv(modulus, g)), m_part)), m_part));
            k = PY_TRY(ze::py_mod(PY_TRY(ze::py_mul(t, inverse)), m_part));
        }
        x = PY_TRY(ze::py_add(x, PY_TRY(ze::py_mul(modulus, k))));
        modulus = PY_TRY(ze::py_mul(modulus, m_part));
        x = PY_TRY(ze::py_mod(x, modulus));
    }
    return outputs_dict({{"x", x}, {"modulus", modulus}});
}

// The modulus is the lcm of the moduli and x a solution in 0 .. modulus - 1;
// solutions repeat with the period lcm, so that x is the least one.
PyResult check(const PyValue& inputs, const PyValue& outputs) {
    const std::vector<PyValue> rs = PY_TRY(ints_of(PY_TRY(item(inputs, "residues"))));
    const std::vector<PyValue> ms = PY_TRY(ints_of(PY_TRY(item(inputs, "moduli"))));
    const PyValue x = PY_TRY(item(outputs, "x"));
    const PyValue modulus = PY_TRY(item(outputs, "modulus"));
    if (!is_plain_int(x) || !is_plain_int(modulus)) return PyValue::boolean(false);
    if (!ze::py_deep_equal(modulus, PY_TRY(ze::math_gcd("lcm", ms)))) return PyValue::boolean(false);
    if (!PY_TRY(ze::py_le(small(0), x)).as_bool()) return PyValue::boolean(false);
    if (!PY_TRY(ze::py_compare(x, modulus)).as_bool()) return PyValue::boolean(false);
    std::vector<bool> satisfied;  // zip(rs, ms): every pair is tested, then all()
    for (std::size_t i = 0; i < rs.size() && i < ms.size(); ++i)
        satisfied.push_back(is_zero(PY_TRY(ze::py_mod(PY_TRY(ze::py_sub(x, rs[i])), ms[i]))));
    for (bool s : satisfied)
        if (!s) return PyValue::boolean(false);
    return PyValue::boolean(true);
}

constexpr Param params[] = {{"residues"}, {"moduli"}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace dm::procedures::crt
