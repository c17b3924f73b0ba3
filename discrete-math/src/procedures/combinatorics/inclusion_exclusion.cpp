// How many of the integers 1..n are divisible by at least one of up to twelve
// divisors, and how many by none, by inclusion-exclusion: every non-empty
// subset S of the distinct divisors adds (−1)^(|S|+1) ⌊n / lcm(S)⌋.
//     n = 1000, divisors 3, 5, 7   333 + 200 + 142 − 66 − 47 − 28 + 9 = 543
//     n = 30, divisors 6, 10, 15   5 + 3 + 2 − 1 − 1 − 1 + 1 = 8
// The subsets are visited depth first ({3}, {3, 5}, {3, 5, 7}, {3, 7}, {5},
// {5, 7}, {7}); a subset whose lcm exceeds n counts nothing, and neither
// does any subset that extends it, so that branch is cut off at once.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <numeric>
#include <optional>
#include <span>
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

// sorted(set(ds)) for a list of machine integers, as machine integers;
// nullopt when an entry is anything else. Each enters its place in a list
// kept ascending (there are at most a dozen).
std::optional<std::vector<int64_t>> distinct_ascending_small(std::span<const PyValue> ds) {
    std::vector<int64_t> out;
    out.reserve(ds.size());
    for (const PyValue& d : ds) {
        if (!d.is_small_int()) return std::nullopt;
        const int64_t v = d.as_small_int();
        const auto at = std::lower_bound(out.begin(), out.end(), v);
        if (at == out.end() || *at != v) out.insert(at, v);
    }
    return out;
}

// The machine-integer entries of a list, in its order (a big int divides
// no x of the direct count).
std::vector<int64_t> small_entries(std::span<const PyValue> ds) {
    std::vector<int64_t> out;
    for (const PyValue& d : ds)
        if (d.is_small_int()) out.push_back(d.as_small_int());
    return out;
}

// The depth-first walk over the subsets that extend the current one (lcm
// `cur`, `size` members) by members from position `start` on. On machine
// integers: n <= 10^15 and each divisor is at most 10^9, so lcm(cur, d) <=
// cur · d < 10^24 fits 128 bits until it is compared with n, and every lcm
// kept is at most n. Each subset visited counts the runtime's steps: the
// product and the comparison with n, then for one within n its signed term
// and the sum.
struct SubsetWalk {
    const std::vector<int64_t>& ds;
    int64_t n;
    int64_t total = 0;
    uint64_t steps = 0;

    void extend(std::size_t start, int64_t cur, int64_t size) {
        for (std::size_t i = start; i < ds.size(); ++i) {
            const __int128 l = static_cast<__int128>(cur / std::gcd(cur, ds[i])) * ds[i];
            steps += 2;
            if (n < l) continue;
            steps += 2;
            const int64_t multiples = n / static_cast<int64_t>(l);
            total += size % 2 == 0 ? multiples : -multiples;
            extend(i + 1, static_cast<int64_t>(l), size + 1);
        }
    }
};

// How many x in 1..n (n <= 300000) have x % d == 0 for some d: the
// multiples of each d are marked in one bit table, so each x divisible by
// some d is counted once. A d below 64 marks a whole word at a time: its
// multiples in the word from x = 64w on are the pattern of bits 0, d, 2d, …
// moved up to the first of them, (−64w) mod d; a larger d marks its
// multiples one by one. The sum of the list of ones that counts them is
// charged to the work budget as its additions would be.
PyResult count_directly(int64_t n, std::span<const int64_t> ds) {
    for (const int64_t d : ds)
        if (d == 0) return ze::zero_division();
    const auto size = static_cast<std::size_t>(std::max<int64_t>(n, 0)) + 1;
    std::vector<uint64_t> divisible((size + 63) / 64, 0);  // bit x for x = 0..n
    for (const int64_t d : ds) {
        if (d == INT64_MIN) continue;         // divides no x <= 300000
        const int64_t step = d < 0 ? -d : d;  // x % d == 0 alike for d and −d
        if (step < 64) {
            uint64_t pattern = 0;
            for (int64_t b = 0; b < 64; b += step) pattern |= uint64_t{1} << b;
            const int64_t shift = 64 % step;
            int64_t first = 0;  // (−64w) mod step
            for (uint64_t& word : divisible) {
                word |= pattern << first;
                first -= shift;
                if (first < 0) first += step;
            }
        } else {
            for (int64_t x = step; x <= n; x += step)
                divisible[static_cast<std::size_t>(x) / 64] |= uint64_t{1} << (static_cast<std::size_t>(x) % 64);
        }
    }
    // Bit 0 (x = 0) and the bits past n are not among 1..n.
    divisible[0] &= ~uint64_t{1};
    if (size % 64 != 0) divisible.back() &= (uint64_t{1} << (size % 64)) - 1;
    int64_t count = 0;
    for (const uint64_t word : divisible) count += std::popcount(word);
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

// The same sum on machine integers, for n below 2^62 and up to 20 divisors
// from 1 to 10^9 (a whole solve's inputs are): the lcm of each subset is the
// lcm of the subset without its first member and that member, and once it
// passes n the subset and all its supersets add nothing, so it is kept as
// n + 1. Each subset is charged as the runtime counts its product and sum.
std::optional<PyResult> sum_over_all_subsets_small(const PyValue& n, std::span<const int64_t> d) {
    if (!n.is_small_int() || n.as_small_int() < 0 || n.as_small_int() >= (int64_t{1} << 62) || d.size() > 20)
        return std::nullopt;
    for (const int64_t x : d)
        if (x < 1 || x > 1000000000) return std::nullopt;
    const int64_t top = n.as_small_int();
    const std::size_t subsets = std::size_t{1} << d.size();
    if (const ze::PyStatus charged = charge_steps(2 * static_cast<uint64_t>(subsets - 1)); !charged.ok())
        return PyResult(charged.error());
    std::vector<int64_t> lcm(subsets, 1);  // indexed by the bit set of the subset
    int64_t total = 0;
    for (std::size_t mask = 1; mask < subsets; ++mask) {
        const int64_t first = d[static_cast<std::size_t>(std::countr_zero(mask))];
        const int64_t rest = lcm[mask & (mask - 1)];
        const __int128 l = rest > top ? top + 1 : static_cast<__int128>(rest / std::gcd(rest, first)) * first;
        lcm[mask] = l > top ? top + 1 : static_cast<int64_t>(l);
        const int64_t multiples = top / lcm[mask];
        total += std::popcount(mask) % 2 == 1 ? multiples : -multiples;
    }
    return PyResult(small(total));
}

}  // namespace

PyResult run(std::span<const PyValue> args) {
    const PyValue n = PY_TRY(require_integer(args[0], "n", small(1), PY_TRY(input_limit())));
    const PyValue entry_bound = PY_TRY(ze::py_pow(small(10), small(9)));
    const PyValue divisors = PY_TRY(
        require_integer_list(args[1], "divisors", small(1), entry_bound, small(1), small(kMaxDivisors)));
    // 1..10^9 by the check above.
    const std::vector<int64_t> d = *distinct_ascending_small(divisors.as_list().items);
    SubsetWalk walk{d, n.as_small_int()};
    walk.extend(0, 1, 0);
    PY_TRY(charge_steps(walk.steps));
    const PyValue total = small(walk.total);
    return outputs_dict({{"divisible_by_any", total}, {"divisible_by_none", PY_TRY(ze::py_sub(n, total))}});
}

// Recounts by another route: one by one up to n = 300000, above that by the
// signed sum over all subsets, none skipped.
PyResult check(const PyValue& inputs, const PyValue& outputs) {
    const PyValue n = PY_TRY(counting::int_input(inputs, "n"));
    std::vector<PyValue> entries;
    for (const PyValue& x : PY_TRY(ze::py_iter(PY_TRY(item(inputs, "divisors")))))
        entries.push_back(PY_TRY(ze::builtin_int(x)));
    // The distinct divisors ascending, on machine integers when they all are.
    const std::optional<std::vector<int64_t>> small_ds = distinct_ascending_small(entries);
    const PyValue ds = small_ds ? PyValue() : PY_TRY(distinct_ascending(ze::py_list_from_vec(std::move(entries))));
    const auto ds_list = [&] {
        std::vector<PyValue> items;
        for (const int64_t x : *small_ds) items.push_back(small(x));
        return ze::py_list_from_vec(std::move(items));
    };
    const PyValue bound = PY_TRY(ze::py_mul(small(3), PY_TRY(ze::py_pow(small(10), small(5)))));
    PyValue count;
    if (PY_TRY(ze::py_le(n, bound)).as_bool()) {
        count = PY_TRY(count_directly(n.is_small_int() ? n.as_small_int() : 0,
                                      small_ds ? *small_ds : small_entries(ds.as_list().items)));
    } else if (std::optional<PyResult> quick = small_ds ? sum_over_all_subsets_small(n, *small_ds) : std::nullopt) {
        count = PY_TRY(std::move(*quick));
    } else {
        count = PY_TRY(sum_over_all_subsets(n, small_ds ? ds_list() : ds));
    }
    const PyValue any = PY_TRY(item(outputs, "divisible_by_any"));
    if (!is_plain_int(any) || !ze::py_deep_equal(any, count)) return PyValue::boolean(false);
    const PyValue none = PY_TRY(item(outputs, "divisible_by_none"));
    return PyValue::boolean(ze::py_deep_equal(none, PY_TRY(ze::py_sub(n, count))));
}

constexpr Param params[] = {{"n"}, {"divisors"}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace dm::procedures::inclusion_exclusion
