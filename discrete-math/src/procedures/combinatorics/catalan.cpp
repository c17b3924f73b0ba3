// Catalan numbers C_n = C(2n, n) / (n + 1): balanced strings of n pairs of
// parentheses, triangulations of a convex (n + 2)-gon, full binary trees
// with n + 1 leaves.
//     C_0..C_5 = 1, 1, 2, 5, 14, 42;  C_10 = 16796
//     C_36 = 11959798385860453492 (the first above 2^63 − 1); C_500, 297 digits
#include "framework/procedure.h"
#include "helpers/validate.h"
#include "procedures/combinatorics/counting.h"
#include "runtime/pycompare.h"
#include "runtime/pyintfns.h"
#include "runtime/pyops.h"

namespace dm::procedures::catalan {

namespace {

using counting::small;
using ze::PyResult;
using ze::PyValue;

constexpr int64_t kMax = 500;

}  // namespace

PyResult run(std::span<const PyValue> args) {
    const PyValue n = PY_TRY(require_integer(args[0], "n", small(0), small(kMax)));
    const PyValue central = PY_TRY(ze::math_comb(PY_TRY(ze::py_mul(small(2), n)), n));
    return outputs_dict({{"catalan", PY_TRY(ze::py_floordiv(central, PY_TRY(ze::py_add(n, small(1)))))}});
}

// Recomputes by C_(i+1) = C_i · 2 (2i + 1) / (i + 2) from C_0 = 1; each
// division is exact.
PyResult check(const PyValue& inputs, const PyValue& outputs) {
    PyValue c = small(1);
    const int64_t steps = PY_TRY(ze::arg_int(PY_TRY(counting::int_input(inputs, "n"))));
    for (int64_t i = 0; i < steps; ++i) {
        const PyValue doubled = PY_TRY(ze::py_mul(c, small(2)));
        const PyValue odd = PY_TRY(ze::py_add(PY_TRY(ze::py_mul(small(2), small(i))), small(1)));
        c = PY_TRY(ze::py_floordiv(PY_TRY(ze::py_mul(doubled, odd)), PY_TRY(ze::py_add(small(i), small(2)))));
    }
    const PyValue value = PY_TRY(item(outputs, "catalan"));
    if (!is_plain_int(value)) return PyValue::boolean(false);
    return PyValue::boolean(ze::py_deep_equal(value, c));
}

constexpr Param params[] = {{"n"}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace dm::procedures::catalan
