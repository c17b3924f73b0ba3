// The partition function p(n) by Euler's pentagonal number recurrence
//     p(m) = Σ_{j ≥ 1} (−1)^(j+1) [p(m − j(3j − 1)/2) + p(m − j(3j + 1)/2)]
// over the generalized pentagonal numbers 1, 2, 5, 7, 12, 15, 22, 26, …
// with the signs +, +, −, −, +, +, …:
//     p(10) = 42,  p(100) = 190569292
//     p(405) = 9147679068859117602, the last that fits 64 bits
//     p(2000), 45 digits: the recurrence reads 36 pairs for it
#include <vector>

#include "framework/procedure.h"
#include "helpers/validate.h"
#include "procedures/combinatorics/counting.h"
#include "procedures/combinatorics/partition_table.h"
#include "runtime/pycompare.h"
#include "runtime/pyops.h"

namespace dm::procedures::integer_partitions {

namespace {

using counting::small;
using ze::PyResult;
using ze::PyValue;

constexpr int64_t kMax = 2000;

// j (3j + offset) // 2 for offset −1 or +1, as 3 · j ± 1, times j, halved.
PyResult pentagonal(const PyValue& j, int64_t offset) {
    const PyValue three_j = PY_TRY(ze::py_mul(small(3), j));
    const PyValue shifted = offset < 0 ? PY_TRY(ze::py_sub(three_j, small(1))) : PY_TRY(ze::py_add(three_j, small(1)));
    return ze::py_floordiv(PY_TRY(ze::py_mul(shifted, j)), small(2));
}

}  // namespace

PyResult run(std::span<const PyValue> args) {
    const PyValue n = PY_TRY(require_integer(args[0], "n", small(0), small(kMax)));
    std::vector<PyValue> p = counting::one_then_zeros(n.as_small_int());
    for (int64_t m = 1; m <= n.as_small_int(); ++m) {
        const PyValue mv = small(m);
        PyValue total = small(0);
        PyValue j = small(1);
        while (true) {
            const PyValue g = PY_TRY(pentagonal(j, -1));
            if (PY_TRY(ze::py_compare(mv, g)).as_bool()) break;
            const PyValue sign = ze::py_truthy(PY_TRY(ze::py_mod(j, small(2)))) ? small(1) : small(-1);
            total = PY_TRY(ze::py_add(total, PY_TRY(ze::py_mul(sign, PY_TRY(counting::entry(p, PY_TRY(ze::py_sub(mv, g))))))));
            const PyValue h = PY_TRY(pentagonal(j, +1));
            if (PY_TRY(ze::py_le(h, mv)).as_bool())
                total = PY_TRY(ze::py_add(total, PY_TRY(ze::py_mul(sign, PY_TRY(counting::entry(p, PY_TRY(ze::py_sub(mv, h))))))));
            j = PY_TRY(ze::py_add(j, small(1)));
        }
        p[static_cast<std::size_t>(m)] = total;
    }
    return outputs_dict({{"partitions", p.back()}});
}

// Recounts by coin change over the parts 1..n, each usable any number of
// times: about n²/2 additions, two million at n = 2000.
PyResult check(const PyValue& inputs, const PyValue& outputs) {
    const PyValue n = PY_TRY(counting::int_input(inputs, "n"));
    const int64_t top = PY_TRY(ze::arg_int(n));
    counting::PartitionTable ways(top);
    for (int64_t part = 1; part <= top; ++part) PY_TRY(ways.add_part_repeatable(part));
    const PyValue value = PY_TRY(item(outputs, "partitions"));
    if (!is_plain_int(value)) return PyValue::boolean(false);
    return PyValue::boolean(ze::py_deep_equal(value, PY_TRY(ways.at(n))));
}

constexpr Param params[] = {{"n"}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace dm::procedures::integer_partitions
