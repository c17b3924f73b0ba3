// How many of the integers 1..n are divisible by at least one of up to twelve
// divisors, and how many by none, by inclusion-exclusion: every non-empty
// subset S of the distinct divisors adds (−1)^(|S|+1) ⌊n / lcm(S)⌋.
//     n = 1000, divisors 3, 5, 7   333 + 200 + 142 − 66 − 47 − 28 + 9 = 543
//     n = 30, divisors 6, 10, 15   5 + 3 + 2 − 1 − 1 − 1 + 1 = 8
// The subsets are visited depth first ({3}, {3, 5}, {3, 5, 7}, {3, 7}, {5},
// {5, 7}, {7}); a subset whose lcm exceeds n counts nothing, and neither
// does any subset that extends it, so that branch is cut off at once.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "framework/procedure.h"
#include "helpers/validate.h"
#include "helpers/work_steps.h"
#include "procedures/combinatorics/counting.h"
#include "runtime/pybuiltins.h"
#include "runtime/pycompare.h"
#include "runtime/pyfunctools.h"
#include "runtime/pyintfns.h"
#include "runtime/pyiter.h"
#include "runtime/pyops.h"
#include "runtime/pysort.h"

namespace dm::procedures::inclusion_exclusion {

namespace {

using counting::small;
using ze::PyResult;
using ze::PyValue;

constexpr int64_t kMaxDivisors = 12;
// Up to here the check counts 1..n one by one; above, it sums over all
// subsets without the run's cut-offs.
constexpr int64_t kCountUpTo = 300000;

// The distinct divisors, ascending: sorted(set(ds)).
PyResult distinct_ascending(const PyValue& ds) { return ze::builtin_sorted(PY_TRY(ze::builtin_set(ds)), false); }

// The depth-first walk over the subsets that extend the current one (lcm
// `cur`, `size` members) by members from position `start` on.
struct SubsetWalk {
    const std::vector<PyValue>& ds;
    const PyValue& n;
    PyValue total = small(0);

    ze::PyStatus extend(std::size_t start, const PyValue& cur, int64_t size) {
        for (std::size_t i = start; i < ds.size(); ++i) {
            const PyValue g = PY_TRY(ze::math_gcd2(cur, ds[i]));
            const PyValue l = PY_TRY(ze::py_mul(PY_TRY(ze::py_floordiv(cur, g)), ds[i]));
            if (PY_TRY(ze::py_compare(n, l)).as_bool()) continue;
            const PyValue sign = PY_TRY(ze::py_pow(small(-1), small(size)));
            total = PY_TRY(ze::py_iadd(total, PY_TRY(ze::py_mul(sign, PY_TRY(ze::py_floordiv(n, l))))));
            PY_TRY(extend(i + 1, l, size + 1));
        }
        return ze::py_ok();
    }
};

// How many x in 1..n (n <= 300000) have x % d == 0 for some d: the
// multiples of each d are marked in one table, so each x divisible by some
// d is counted once. The sum of the list of ones that counts them is charged
// to the work budget as its additions would be.
PyResult count_directly(int64_t n, const std::vector<PyValue>& ds) {
    std::vector<int64_t> small_ds;  // a big int divides no x <= n
    for (const PyValue& d : ds) {
        if (!d.is_small_int()) continue;
        if (d.as_small_int() == 0) return ze::zero_division();
        small_ds.push_back(d.as_small_int());
    }
    std::vector<uint8_t> divisible(static_cast<std::size_t>(std::max<int64_t>(n, 0)) + 1, 0);
    for (const int64_t d : small_ds) {
        if (d == INT64_MIN) continue;         // divides no x <= 300000
        const int64_t step = d < 0 ? -d : d;  // x % d == 0 alike for d and −d
        for (int64_t x = step; x <= n; x += step) divisible[static_cast<std::size_t>(x)] = 1;
    }
    int64_t count = 0;
    for (int64_t x = 1; x <= n; ++x) count += divisible[static_cast<std::size_t>(x)];
    PY_TRY(charge_steps(static_cast<uint64_t>(count)));
    return small(count);
}

// Σ over every non-empty subset S of (−1)^(|S|+1) ⌊n / lcm(S)⌋, subsets by
// itertools.combinations, lcm by math.lcm.
PyResult sum_over_all_subsets(const PyValue& n, const PyValue& ds) {
    PyValue total = small(0);
    const int64_t m = static_cast<int64_t>(ds.as_list().items.size());
    for (int64_t k = 1; k <= m; ++k) {
        const PyValue combo_args[] = {ds, small(k)};
        const PyValue sign = PY_TRY(ze::py_pow(small(-1), small(k + 1)));
        const PyValue subsets = PY_TRY(ze::itertools_combinations(combo_args));
        for (const PyValue& c : subsets.as_list().items) {
            const PyValue l = PY_TRY(ze::math_gcd("lcm", c.as_tuple().items));
            total = PY_TRY(ze::py_iadd(total, PY_TRY(ze::py_mul(sign, PY_TRY(ze::py_floordiv(n, l))))));
        }
    }
    return total;
}

}  // namespace

PyResult run(std::span<const PyValue> args) {
    const PyValue n = PY_TRY(require_integer(args[0], "n", small(1), PY_TRY(input_limit())));
    const PyValue entry_bound = PY_TRY(ze::py_pow(small(10), small(9)));
    const PyValue divisors = PY_TRY(
        require_integer_list(args[1], "divisors", small(1), entry_bound, small(1), small(kMaxDivisors)));
    const PyValue ds = PY_TRY(distinct_ascending(divisors));
    SubsetWalk walk{ds.as_list().items, n};
    PY_TRY(walk.extend(0, small(1), 0));
    return outputs_dict({{"divisible_by_any", walk.total}, {"divisible_by_none", PY_TRY(ze::py_sub(n, walk.total))}});
}

// Recounts by another route: one by one up to n = 300000, above that by the
// signed sum over all subsets, none skipped.
PyResult check(const PyValue& inputs, const PyValue& outputs) {
    const PyValue n = PY_TRY(counting::int_input(inputs, "n"));
    std::vector<PyValue> entries;
    for (const PyValue& x : PY_TRY(ze::py_iter(PY_TRY(item(inputs, "divisors")))))
        entries.push_back(PY_TRY(ze::builtin_int(x)));
    const PyValue ds = PY_TRY(distinct_ascending(ze::py_list_from_vec(std::move(entries))));
    const PyValue bound = PY_TRY(ze::py_mul(small(3), PY_TRY(ze::py_pow(small(10), small(5)))));
    PyValue count;
    if (PY_TRY(ze::py_le(n, bound)).as_bool())
        count = PY_TRY(count_directly(n.is_small_int() ? n.as_small_int() : 0, ds.as_list().items));
    else
        count = PY_TRY(sum_over_all_subsets(n, ds));
    const PyValue any = PY_TRY(item(outputs, "divisible_by_any"));
    if (!is_plain_int(any) || !ze::py_deep_equal(any, count)) return PyValue::boolean(false);
    const PyValue none = PY_TRY(item(outputs, "divisible_by_none"));
    return PyValue::boolean(ze::py_deep_equal(none, PY_TRY(ze::py_sub(n, count))));
}

constexpr Param params[] = {{"n"}, {"divisors"}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace dm::procedures::inclusion_exclusion
