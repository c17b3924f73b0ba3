// Whether a list of degrees is the degree sequence of a simple graph (no
// loops, no repeated edges).
//     3, 3, 2, 2, 2   True    (a 5-cycle with one chord)
//     4, 4, 1, 1      False   (a 4 needs four other vertices; three remain)
//     1, 1, 1         False   (an odd degree sum)
//     0               True    (one isolated vertex)
// The run decides it by the Havel-Hakimi reduction, the check again by the
// Erdős-Gallai inequalities. The degrees are whole numbers from 0 to 10^4,
// at most 2000 of them, so both work on machine integers; they charge the
// work budget one step for each + - and comparison the reduction or the
// inequalities make, as runtime arithmetic would.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "framework/procedure.h"
#include "runtime/pybuiltins.h"
#include "runtime/pyiter.h"
#include "helpers/validate.h"
#include "helpers/work_steps.h"

namespace dm::procedures::graphical_sequence {

namespace {

constexpr int64_t kMaxDegree = 10000;
constexpr int64_t kMaxCount = 2000;

void sort_descending(std::vector<int64_t>& d) { std::sort(d.begin(), d.end(), std::greater<>()); }

// Havel-Hakimi: take out the largest degree k and join its vertex to the
// next k largest, lowering each of them by one; the sequence is graphical
// when only zeros remain. The remaining degrees are kept as a count per
// value, so "largest first" is the buckets from the top down and lowering a
// degree moves it one bucket down; no round sorts. The steps are those of
// the list version, which sorts and lowers d[i] one at a time.
ze::PyResultOf<bool> havel_hakimi(const std::vector<int64_t>& degrees) {
    StepMeter steps;
    int64_t largest = 0;
    for (const int64_t x : degrees) largest = std::max(largest, x);
    std::vector<int64_t> count(static_cast<std::size_t>(largest) + 1, 0);
    for (const int64_t x : degrees) ++count[static_cast<std::size_t>(x)];
    auto remaining = static_cast<int64_t>(degrees.size());
    std::vector<std::pair<int64_t, int64_t>> lowered;  // (degree, how many) of one round
    bool graphical = true;
    for (;;) {
        steps.add(1);  // d[0] > 0
        PY_TRY(steps.poll());
        while (largest > 0 && count[static_cast<std::size_t>(largest)] == 0) --largest;
        if (remaining == 0 || largest <= 0) break;
        const int64_t k = largest;
        --count[static_cast<std::size_t>(k)];
        --remaining;
        steps.add(1);  // len(d) < k
        if (remaining < k) {
            graphical = false;
            break;
        }
        // The next k largest, bucket by bucket; they move down once all are
        // chosen, so none is chosen twice.
        int64_t needed = k;
        for (int64_t v = largest; v > 0 && needed > 0; --v) {
            const int64_t taken = std::min(count[static_cast<std::size_t>(v)], needed);
            if (taken > 0) lowered.emplace_back(v, taken);
            needed -= taken;
        }
        for (const auto& [v, taken] : lowered) {
            count[static_cast<std::size_t>(v)] -= taken;
            count[static_cast<std::size_t>(v - 1)] += taken;
        }
        lowered.clear();
        // d[i] - 1, d[i] < 0 for each of the k; a zero among them (they come
        // after every positive one) would drop below zero and ends the test.
        steps.add(2 * static_cast<uint64_t>(k - needed + (needed > 0 ? 1 : 0)));
        if (needed > 0) {
            graphical = false;
            break;
        }
    }
    PY_TRY(steps.flush());
    return graphical;
}

// Erdős-Gallai: with d sorted largest first and an even sum, d is graphical
// exactly when for every k from 1 to n
//     d[0] + ... + d[k-1]  <=  k(k-1) + min(d[k], k) + ... + min(d[n-1], k).
// The right-hand sum is k times the number of d[i] >= k among i >= k plus
// the sum of the rest, read from suffix sums; the steps are those of adding
// the n − k minimums one by one.
ze::PyResultOf<bool> erdos_gallai(std::vector<int64_t> d) {
    StepMeter steps;
    sort_descending(d);
    const auto n = static_cast<int64_t>(d.size());
    std::vector<int64_t> suffix(d.size() + 1, 0);  // suffix[i] = d[i] + ... + d[n-1]
    for (int64_t i = n - 1; i >= 0; --i)
        suffix[static_cast<std::size_t>(i)] = suffix[static_cast<std::size_t>(i + 1)] + d[static_cast<std::size_t>(i)];
    const int64_t total = suffix[0];
    steps.add(static_cast<uint64_t>(n) + 1);
    bool ok = total % 2 == 0;
    if (ok) {
        int64_t prefix = 0;
        int64_t at_least_k = n;  // d[0..at_least_k) are >= k
        for (int64_t k = 1; k <= n; ++k) {
            prefix += d[static_cast<std::size_t>(k - 1)];
            while (at_least_k > 0 && d[static_cast<std::size_t>(at_least_k - 1)] < k) --at_least_k;
            const int64_t split = std::max(at_least_k, k);  // d[k..split) are >= k
            const int64_t rest = k * (split - k) + suffix[static_cast<std::size_t>(split)];
            steps.add(2 * static_cast<uint64_t>(n - k) + 5);
            ok = ok && prefix <= k * (k - 1) + rest;  // every k is computed, as the definition reads
        }
    }
    PY_TRY(steps.flush());
    return ok;
}

}  // namespace

ze::PyResult run(std::span<const ze::PyValue> args) {
    const ze::PyValue list = PY_TRY(require_integer_list(args[0], "degrees", ze::PyValue::small_int(0),
                                                         ze::PyValue::small_int(kMaxDegree),
                                                         ze::PyValue::small_int(1), ze::PyValue::small_int(kMaxCount)));
    std::vector<int64_t> d;
    for (const ze::PyValue& x : list.as_list().items) d.push_back(x.as_i64());  // 0..10^4 by the check above
    const bool graphical = PY_TRY(havel_hakimi(d));
    return outputs_dict({{"is_graphical", ze::PyValue::boolean(graphical)}});
}

// Reads the degrees again from the inputs, not from the run.
ze::PyResult check(const ze::PyValue& inputs, const ze::PyValue& outputs) {
    const std::vector<ze::PyValue> items = PY_TRY(ze::py_iter(PY_TRY(item(inputs, "degrees"))));
    std::vector<int64_t> d;
    d.reserve(items.size());
    for (const ze::PyValue& x : items) {
        const ze::PyValue v = PY_TRY(ze::builtin_int(x));
        // The run accepted these degrees, so each lies in 0..10^4; anything
        // else means the inputs changed under the check, which fails it.
        if (!v.is_small_int() || v.as_small_int() < 0 || v.as_small_int() > kMaxDegree) return ze::overflow_error();
        d.push_back(v.as_small_int());
    }
    if (static_cast<int64_t>(d.size()) > kMaxCount) return ze::overflow_error();
    const bool ok = PY_TRY(erdos_gallai(std::move(d)));
    const ze::PyValue out = PY_TRY(item(outputs, "is_graphical"));
    return ze::PyValue::boolean(out.is_bool() && out.as_bool() == ok);
}

constexpr Param params[] = {{"degrees"}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace dm::procedures::graphical_sequence
