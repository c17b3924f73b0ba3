// Partitions of n into exactly k parts, p(n, k), by the recurrence
//     p(m, i) = p(m − 1, i − 1) + p(m − i, i)
// (a partition either has a part 1, which is dropped, or has none, and then
// every part is lowered by 1). The table keeps rows 0..n and columns 0..k:
//     n = 10, k = 3    8   (8+1+1, 7+2+1, 6+3+1, 6+2+2, 5+4+1, 5+3+2, 4+4+2, 4+3+3)
//     n = 300, k = 37  295234932551509, the largest p(300, k); always 64-bit
// k > n gives 0 without reading the table.
#include <algorithm>
#include <vector>

#include "framework/procedure.h"
#include "helpers/validate.h"
#include "helpers/work_steps.h"
#include "procedures/combinatorics/counting.h"
#include "procedures/combinatorics/partition_table.h"
#include "runtime/pycompare.h"
#include "runtime/pyops.h"

namespace dm::procedures::partitions_k {

namespace {

using counting::PartitionTable;
using counting::small;
using ze::PyResult;
using ze::PyValue;

constexpr int64_t kMax = 300;

// The partitions of n into parts no greater than m, by counting coins of
// the values 1..m: ways[t] gains ways[t − part] for each part in turn.
PyResult count_parts_at_most(const PyValue& n, const PyValue& m) {
    const int64_t size = PY_TRY(ze::arg_int(n));
    // A part larger than n fits no total.
    const int64_t largest = std::min(PY_TRY(ze::arg_int(m)), size);
    PartitionTable ways(size);
    for (int64_t part = 1; part <= largest; ++part) PY_TRY(ways.add_part_repeatable(part));
    return ways.at(n);
}

}  // namespace

// p(m, i) <= p(300) < 2^63, so the table holds machine integers; each row
// is charged as the runtime counts each entry's m − i, its comparison with
// i and its sum.
PyResult run(std::span<const PyValue> args) {
    const PyValue n = PY_TRY(require_integer(args[0], "n", small(0), small(kMax)));
    const PyValue k = PY_TRY(require_integer(args[1], "k", small(0), small(kMax)));
    const int64_t rows = n.as_small_int();
    const int64_t cols = k.as_small_int();
    std::vector<std::vector<int64_t>> table(static_cast<std::size_t>(rows) + 1,
                                            std::vector<int64_t>(static_cast<std::size_t>(cols) + 1, 0));
    table[0][0] = 1;
    const auto at = [&](int64_t m, int64_t i) -> int64_t& {
        return table[static_cast<std::size_t>(m)][static_cast<std::size_t>(i)];
    };
    for (int64_t m = 1; m <= rows; ++m) {
        const int64_t last = std::min(m, cols);
        PY_TRY(charge_steps(3 * static_cast<uint64_t>(std::max<int64_t>(last, 0))));
        for (int64_t i = 1; i <= last; ++i) {
            // p(m − i, i) is 0 unless i <= m − i.
            at(m, i) = at(m - 1, i - 1) + (i <= m - i ? at(m - i, i) : 0);
        }
    }
    const bool fits = PY_TRY(ze::py_le(k, n)).as_bool();
    return outputs_dict({{"partitions", small(fits ? at(rows, cols) : 0)}});
}

// Recounts through conjugate partitions: those with exactly k parts match
// those whose largest part is exactly k, which is the count with parts at
// most k less the count with parts at most k − 1.
PyResult check(const PyValue& inputs, const PyValue& outputs) {
    const PyValue n = PY_TRY(counting::int_input(inputs, "n"));
    const PyValue k = PY_TRY(counting::int_input(inputs, "k"));
    PyValue expected;
    if (ze::py_deep_equal(k, small(0))) {
        expected = small(ze::py_deep_equal(n, small(0)) ? 1 : 0);
    } else {
        const PyValue up_to_k = PY_TRY(count_parts_at_most(n, k));
        const PyValue below_k = PY_TRY(count_parts_at_most(n, PY_TRY(ze::py_sub(k, small(1)))));
        expected = PY_TRY(ze::py_sub(up_to_k, below_k));
    }
    const PyValue value = PY_TRY(item(outputs, "partitions"));
    if (!is_plain_int(value)) return PyValue::boolean(false);
    return PyValue::boolean(ze::py_deep_equal(value, expected));
}

constexpr Param params[] = {{"n"}, {"k"}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace dm::procedures::partitions_k
