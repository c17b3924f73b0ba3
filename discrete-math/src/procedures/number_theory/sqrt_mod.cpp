// Every square root of a modulo a prime p: the x in 0..p-1 with
// x^2 = a (mod p), ascending.
//     a     p     roots
//     10    13    [6, 7]     (6^2 = 36 = 2*13 + 10)
//     3     7     []         (3^3 = 27 = 6 mod 7: no square, by Euler)
//     26    13    [0]
//     -1    5     [2, 3]
// Euler's criterion decides whether a root exists; Tonelli-Shanks finds one
// root r and the other is p - r.
#include <vector>

#include "helpers/factor.h"
#include "helpers/modmul64.h"
#include "framework/procedure.h"
#include "procedures/number_theory/quadratic_residues.h"
#include "runtime/pybuiltins.h"
#include "runtime/pycompare.h"
#include "runtime/pyintfns.h"
#include "runtime/pyiter.h"
#include "runtime/pyops.h"
#include "runtime/pysort.h"
#include "helpers/validate.h"
#include "helpers/work_steps.h"

namespace dm::procedures::sqrt_mod {

using ze::PyValue;

ze::PyResult run(std::span<const PyValue> args) {
    const PyValue limit = PY_TRY(input_limit());
    const PyValue a_in = PY_TRY(require_integer(args[0], "a", PyValue::none(), limit));
    const PyValue p_in = PY_TRY(require_integer(args[1], "p", PyValue::small_int(2), limit));
    if (!PY_TRY(miller_rabin(p_in)).as_bool()) return ze::value_error("p must be prime");

    // Both are within 10^15 now, so machine integers hold them.
    const uint64_t p = static_cast<uint64_t>(p_in.as_small_int());
    const uint64_t a = static_cast<uint64_t>(PY_TRY(ze::py_mod(a_in, p_in)).as_small_int());
    std::vector<PyValue> roots;
    if (a == 0) {
        roots.push_back(PyValue::small_int(0));
    } else if (p == 2) {
        roots.push_back(PyValue::small_int(1));
    } else {
        StepMeter meter;
        meter.add(1);  // p - 1
        if (powmod_u64(a, (p - 1) / 2, p) == 1) {
            const uint64_t r = PY_TRY(sqrt_mod_prime_u64(a, p, meter));
            meter.add(1);  // p - r
            const uint64_t low = r < p - r ? r : p - r;
            roots.push_back(PyValue(low));
            roots.push_back(PyValue(p - low));
        }
        PY_TRY(meter.flush());
    }
    const PyValue smallest = roots.empty() ? PyValue::none() : roots.front();
    const PyValue count = PyValue(static_cast<int64_t>(roots.size()));
    return outputs_dict({{"roots", ze::py_list_from_vec(std::move(roots))}, {"count", count}, {"smallest", smallest}});
}

// Squares each root back and counts the roots Euler's criterion promises:
// 1 for a = 0 or p = 2, else 2 for a residue and 0 for a non-residue.
ze::PyResult check(const PyValue& inputs, const PyValue& outputs) {
    const PyValue p = PY_TRY(ze::builtin_int(PY_TRY(item(inputs, "p"))));
    const PyValue a = PY_TRY(ze::py_mod(PY_TRY(ze::builtin_int(PY_TRY(item(inputs, "a")))), p));
    const PyValue roots = PY_TRY(item(outputs, "roots"));
    const PyValue zero = PyValue::small_int(0), one = PyValue::small_int(1), two = PyValue::small_int(2);

    int64_t expected = 1;
    if (!ze::py_deep_equal(a, zero) && !ze::py_deep_equal(p, two)) {
        const PyValue half = PY_TRY(ze::py_floordiv(PY_TRY(ze::py_sub(p, one)), two));
        expected = ze::py_deep_equal(PY_TRY(ze::builtin_pow(a, half, p)), one) ? 2 : 0;
    }
    // Strictly ascending: equal to sorted(set(roots)).
    const PyValue ordered = PY_TRY(ze::builtin_sorted(PY_TRY(ze::builtin_set(roots)), false));
    if (!roots.is_list() || !ze::py_deep_equal(roots, ordered)) return PyValue::boolean(false);

    const std::vector<PyValue>& items = roots.as_list().items;
    bool all_roots = true;
    for (const PyValue& x : items) {
        bool ok = is_plain_int(x);
        ok = ok && PY_TRY(ze::py_le(zero, x)).as_bool();
        ok = ok && PY_TRY(ze::py_compare(x, p)).as_bool();
        ok = ok && ze::py_deep_equal(PY_TRY(ze::py_mod(PY_TRY(ze::py_mul(x, x)), p)), a);
        all_roots = all_roots && ok;
    }
    const PyValue expected_value = PyValue::small_int(expected);
    if (!all_roots || static_cast<int64_t>(items.size()) != expected) return PyValue::boolean(false);
    if (!ze::py_deep_equal(PY_TRY(item(outputs, "count")), expected_value)) return PyValue::boolean(false);
    const PyValue first = items.empty() ? PyValue::none() : items.front();
    return PyValue::boolean(ze::py_deep_equal(PY_TRY(item(outputs, "smallest")), first));
}

constexpr Param params[] = {{"a"}, {"p"}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace dm::procedures::sqrt_mod
