// Monotone lattice paths from (0, 0) to (m, n) in unit steps right and up:
// a path is a word of m R's and n U's, so there are C(m + n, m) of them.
//     right = 5, up = 3   C(8, 5) = 56       a 4 by 4 grid   C(8, 4) = 70
// right + up is at most 1000, so the largest answer is C(1000, 500), about
// 2.7 · 10^299.
#include "framework/procedure.h"
#include "helpers/work_steps.h"
#include "helpers/validate.h"
#include "procedures/combinatorics/counting.h"
#include "runtime/pycompare.h"
#include "runtime/pyintfns.h"
#include "runtime/pyops.h"

namespace dm::procedures::lattice_paths {

namespace {

using counting::small;
using ze::PyResult;
using ze::PyValue;

constexpr int64_t kMaxSteps = 1000;

}  // namespace

PyResult run(std::span<const PyValue> args) {
    const PyValue right = PY_TRY(require_integer(args[0], "right", small(0), small(kMaxSteps)));
    const PyValue up = PY_TRY(require_integer(args[1], "up", small(0), small(kMaxSteps)));
    const PyValue steps = PY_TRY(ze::py_add(right, up));
    if (PY_TRY(ze::py_compare(small(kMaxSteps), steps)).as_bool())
        return ze::value_error("right + up must be at most 1000");
    return outputs_dict({{"paths", PY_TRY(counting::comb(steps, right))}});
}

// paths · right! · up! = (right + up)!
PyResult check(const PyValue& inputs, const PyValue& outputs) {
    const PyValue paths = PY_TRY(item(outputs, "paths"));
    if (!is_plain_int(paths)) return PyValue::boolean(false);
    const PyValue right = PY_TRY(counting::int_input(inputs, "right"));
    const PyValue up = PY_TRY(counting::int_input(inputs, "up"));
    if (counting::factorials_accepted(paths, right, up)) {
        PY_TRY(charge_steps(3));  // the two products and right + up
        return PyValue::boolean(counting::factorial_relation(paths, right.as_small_int(), up.as_small_int()));
    }
    const PyValue left =
        PY_TRY(counting::product(paths, PY_TRY(counting::factorial(right)), PY_TRY(counting::factorial(up))));
    return PyValue::boolean(ze::py_deep_equal(left, PY_TRY(counting::factorial(PY_TRY(ze::py_add(right, up))))));
}

constexpr Param params[] = {{"right"}, {"up"}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace dm::procedures::lattice_paths
