// Integer solutions of x1 + … + xk = n with every xi between a lower bound
// and an optional upper bound (n identical items into k distinct boxes).
// Giving every variable its lower bound first leaves rest = n − k·lower to
// share freely: C(rest + k − 1, k − 1) ways by stars and bars. An upper
// bound caps each shifted variable below c = upper − lower + 1, and
// inclusion-exclusion over the j variables forced to c or more gives
//     Σ_{j ≥ 0} (−1)^j C(k, j) C(rest − j·c + k − 1, k − 1)
//     n = 12, k = 4, 0..5: 455 − 336 + 6 = 125
// The lower bound left out counts as 0, the upper bound left out as none.
#include <algorithm>
#include <vector>

#include "framework/procedure.h"
#include "helpers/validate.h"
#include "procedures/combinatorics/counting.h"
#include "runtime/pybuiltins.h"
#include "runtime/pycompare.h"
#include "runtime/pyintfns.h"
#include "runtime/pymethods.h"
#include "runtime/pyops.h"

namespace dm::procedures::stars_and_bars {

namespace {

using counting::small;
using ze::PyResult;
using ze::PyValue;

constexpr int64_t kMaxTotal = 2000;
constexpr int64_t kMaxVariables = 50;

// inputs.get(key): None when the request left the input out.
PyResult optional_input(const PyValue& inputs, std::string_view key) {
    const PyValue args[] = {ze::py_str_from(key)};
    return ze::call_method(inputs, "get", args);
}

}  // namespace

PyResult run(std::span<const PyValue> args) {
    const PyValue n = PY_TRY(require_integer(args[0], "total", small(0), small(kMaxTotal)));
    const PyValue k = PY_TRY(require_integer(args[1], "variables", small(1), small(kMaxVariables)));
    const PyValue lo = PY_TRY(require_integer(args[2], "lower", small(0), small(kMaxTotal)));
    const PyValue rest = PY_TRY(ze::py_sub(n, PY_TRY(ze::py_mul(k, lo))));
    const bool bounded = !args[3].is_none();
    PyValue up;
    if (bounded) {
        up = PY_TRY(require_integer(args[3], "upper", small(0), small(kMaxTotal)));
        if (PY_TRY(ze::py_compare(up, lo)).as_bool())
            return ze::value_error("the upper bound must be at least the lower bound");
    }
    if (PY_TRY(ze::py_compare(rest, small(0))).as_bool()) return outputs_dict({{"solutions", small(0)}});
    const PyValue k_less_1 = PY_TRY(ze::py_sub(k, small(1)));
    if (!bounded)
        return outputs_dict({{"solutions", PY_TRY(ze::math_comb(PY_TRY(ze::py_add(rest, k_less_1)), k_less_1))}});
    const PyValue c = PY_TRY(ze::py_add(PY_TRY(ze::py_sub(up, lo)), small(1)));
    PyValue sum = small(0);
    for (int64_t j = 0; j <= k.as_small_int(); ++j) {
        const PyValue r = PY_TRY(ze::py_sub(rest, PY_TRY(ze::py_mul(small(j), c))));
        if (PY_TRY(ze::py_compare(r, small(0))).as_bool()) break;
        const PyValue signed_choices =
            PY_TRY(ze::py_mul(PY_TRY(ze::py_pow(small(-1), small(j))), PY_TRY(ze::math_comb(k, small(j)))));
        const PyValue spread = PY_TRY(ze::math_comb(PY_TRY(ze::py_add(r, k_less_1)), k_less_1));
        sum = PY_TRY(ze::py_add(sum, PY_TRY(ze::py_mul(signed_choices, spread))));
    }
    return outputs_dict({{"solutions", sum}});
}

// Counts again without binomials: ways[s] is the number of ways for the
// variables placed so far to add up to s, and placing one more variable
// with a value x in lo..hi makes
//     new[t] = Σ_{x = lo..hi, x <= t} ways[t − x]
// a sum over the window ways[max(0, t − hi) .. t − lo], read off running
// sums in two operations per entry: k·(n + 1) additions and as many
// subtractions, where adding each x in turn would take up to k·n² (10^8 at
// n = 2000, k = 50).
PyResult check(const PyValue& inputs, const PyValue& outputs) {
    const PyValue total = PY_TRY(counting::int_input(inputs, "total"));
    const int64_t n = PY_TRY(ze::arg_int(total));
    const int64_t k = PY_TRY(ze::arg_int(PY_TRY(counting::int_input(inputs, "variables"))));
    const PyValue lower = PY_TRY(optional_input(inputs, "lower"));
    const int64_t lo = ze::py_truthy(lower) ? PY_TRY(ze::arg_int(PY_TRY(ze::builtin_int(lower)))) : 0;
    const PyValue upper = PY_TRY(optional_input(inputs, "upper"));
    const int64_t hi = upper.is_none() ? n : PY_TRY(ze::arg_int(PY_TRY(ze::builtin_int(upper))));
    // No accepted request reaches these; they have no solutions to count.
    if (n < 0 || lo < 0) return PyValue::boolean(false);
    const auto size = static_cast<std::size_t>(n) + 1;
    std::vector<PyValue> ways = counting::one_then_zeros(n);
    std::vector<PyValue> running(size + 1);  // running[s] = ways[0] + … + ways[s − 1]
    for (int64_t pass = 0; pass < k; ++pass) {
        running[0] = small(0);
        for (std::size_t s = 0; s < size; ++s) running[s + 1] = PY_TRY(ze::py_add(running[s], ways[s]));
        std::vector<PyValue> next(size, small(0));
        for (int64_t t = lo; t <= n && lo <= hi; ++t) {
            const int64_t first = std::max<int64_t>(0, t - hi);
            const int64_t last = t - lo;
            next[static_cast<std::size_t>(t)] = PY_TRY(ze::py_sub(running[static_cast<std::size_t>(last) + 1],
                                                                   running[static_cast<std::size_t>(first)]));
        }
        ways = std::move(next);
    }
    const PyValue solutions = PY_TRY(item(outputs, "solutions"));
    if (!is_plain_int(solutions)) return PyValue::boolean(false);
    return PyValue::boolean(ze::py_deep_equal(solutions, ways[static_cast<std::size_t>(n)]));
}

constexpr Param params[] = {{"total"}, {"variables"}, {"lower", Absent::Zero}, {"upper", Absent::None}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace dm::procedures::stars_and_bars
