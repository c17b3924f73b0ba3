// The fundamental solution of x² − d·y² = 1 for a non-square d in 2 .. 1000:
// the convergent of √d at the end of its first period, squared in ℤ[√d]
// when the period is odd (it then solves x² − d·y² = −1):
//     d      period                           (x, y)
//     2      [2]                              (1, 1) -> (3, 2)
//     7      [1, 1, 1, 4]                     (8, 3)
//     61     11 terms                         (1766319049, 226153980)
//     661    the largest x up to 1000: 38 digits
#include <vector>

#include "framework/procedure.h"
#include "helpers/validate.h"
#include "procedures/number_theory/continued_fractions.h"
#include "runtime/pybuiltins.h"
#include "runtime/pycompare.h"
#include "runtime/pymath.h"
#include "runtime/pyops.h"

namespace dm::procedures::pell_equation {

using ze::PyResult;
using ze::PyValue;

namespace {

PyValue small(int64_t v) { return PyValue::small_int(v); }
PyValue verdict(bool v) { return PyValue::boolean(v); }

}  // namespace

PyResult run(std::span<const PyValue> args) {
    const PyValue d = PY_TRY(require_integer(args[0], "d", small(2), small(1000)));
    const PyValue cf = PY_TRY(run_cf_sqrt(d));
    const std::vector<PyValue>& period = PY_TRY(item(cf, "period")).as_list().items;
    std::vector<PyValue> terms{PY_TRY(item(cf, "a0"))};
    terms.insert(terms.end(), period.begin(), period.end() - 1);
    const PyValue pair = PY_TRY(cf_convergent(ze::py_list_from_vec(std::move(terms))));
    PyValue x = pair.as_tuple().items[0];
    PyValue y = pair.as_tuple().items[1];
    if (ze::py_truthy(PY_TRY(ze::py_mod(PY_TRY(item(cf, "period_length")), small(2))))) {
        const PyValue x2 = PY_TRY(ze::py_add(PY_TRY(ze::py_mul(x, x)), PY_TRY(ze::py_mul(d, PY_TRY(ze::py_mul(y, y))))));
        y = PY_TRY(ze::py_mul(PY_TRY(ze::py_mul(small(2), x)), y));
        x = x2;
    }
    return outputs_dict({{"x", x}, {"y", y}});
}

// x² − d·y² = 1 with y >= 1, and (x, y) is the first convergent of √d that
// solves the equation, found by a walk of its own: a larger solution fails.
PyResult check(const PyValue& inputs, const PyValue& outputs) {
    const PyValue d = PY_TRY(ze::builtin_int(PY_TRY(item(inputs, "d"))));
    const PyValue x = PY_TRY(item(outputs, "x"));
    const PyValue y = PY_TRY(item(outputs, "y"));
    if (!is_plain_int(x) || !is_plain_int(y)) return verdict(false);
    if (!PY_TRY(ze::py_le(small(1), y)).as_bool()) return verdict(false);
    const PyValue one = small(1);
    auto norm = [&](const PyValue& p, const PyValue& q) -> PyResult {
        return ze::py_sub(PY_TRY(ze::py_mul(p, p)), PY_TRY(ze::py_mul(PY_TRY(ze::py_mul(d, q)), q)));
    };
    if (!ze::py_deep_equal(PY_TRY(norm(x, y)), one)) return verdict(false);
    const PyValue a0 = PY_TRY(ze::math_isqrt(d));
    PyValue m = small(0), den = one, a = a0;
    PyValue p_prev = one, p = a0, q_prev = small(0), q = one;
    for (;;) {
        if (ze::py_deep_equal(PY_TRY(norm(p, q)), one)) return verdict(ze::py_deep_equal(x, p) && ze::py_deep_equal(y, q));
        m = PY_TRY(ze::py_sub(PY_TRY(ze::py_mul(den, a)), m));
        den = PY_TRY(ze::py_floordiv(PY_TRY(ze::py_sub(d, PY_TRY(ze::py_mul(m, m)))), den));
        a = PY_TRY(ze::py_floordiv(PY_TRY(ze::py_add(a0, m)), den));
        PyValue next = PY_TRY(ze::py_add(PY_TRY(ze::py_mul(a, p)), p_prev));
        p_prev = std::move(p);
        p = std::move(next);
        next = PY_TRY(ze::py_add(PY_TRY(ze::py_mul(a, q)), q_prev));
        q_prev = std::move(q);
        q = std::move(next);
    }
}

constexpr Param params[] = {{"d"}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace dm::procedures::pell_equation
