// Partitions of n into distinct parts, q(n), by a 0/1 knapsack over the
// parts 1..n: each part is taken at most once, so the totals are walked
// downwards and q[t − part] is read before this part has touched it.
//     n = 10  10   (10, 9+1, 8+2, 7+3, 7+2+1, 6+4, 6+3+1, 5+4+1, 5+3+2, 4+3+2+1)
//     n = 1000  8635565795744155161506 (a big int from n = 770 on)
#include "framework/procedure.h"
#include "helpers/validate.h"
#include "procedures/combinatorics/counting.h"
#include "procedures/combinatorics/partition_table.h"
#include "runtime/pycompare.h"
#include "runtime/pyops.h"

namespace dm::procedures::partitions_distinct {

namespace {

using counting::small;
using ze::PyResult;
using ze::PyValue;

constexpr int64_t kMax = 1000;

}  // namespace

PyResult run(std::span<const PyValue> args) {
    const PyValue n = PY_TRY(require_integer(args[0], "n", small(0), small(kMax)));
    counting::PartitionTable q(n.as_small_int());
    for (int64_t part = 1; part <= n.as_small_int(); ++part) PY_TRY(q.add_part_once(part));
    return outputs_dict({{"partitions", PY_TRY(q.at(n))}});
}

// Counts the partitions into odd parts instead, any part any number of
// times; Euler showed the two counts equal.
PyResult check(const PyValue& inputs, const PyValue& outputs) {
    const PyValue n = PY_TRY(counting::int_input(inputs, "n"));
    const int64_t top = PY_TRY(ze::arg_int(n));
    counting::PartitionTable odd(top);
    for (int64_t part = 1; part <= top; part += 2) PY_TRY(odd.add_part_repeatable(part));
    const PyValue value = PY_TRY(item(outputs, "partitions"));
    if (!is_plain_int(value)) return PyValue::boolean(false);
    return PyValue::boolean(ze::py_deep_equal(value, PY_TRY(odd.at(n))));
}

constexpr Param params[] = {{"n"}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace dm::procedures::partitions_distinct
