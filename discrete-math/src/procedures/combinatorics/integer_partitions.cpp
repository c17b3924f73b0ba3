// The partition function p(n) by Euler's pentagonal number recurrence
//     p(m) = Σ_{j ≥ 1} (−1)^(j+1) [p(m − j(3j − 1)/2) + p(m − j(3j + 1)/2)]
// over the generalized pentagonal numbers 1, 2, 5, 7, 12, 15, 22, 26, …
// with the signs +, +, −, −, +, +, …:
//     p(10) = 42,  p(100) = 190569292
//     p(405) = 9147679068859117602, the last that fits 64 bits
//     p(2000), 45 digits: the recurrence reads 36 pairs for it
#include <cstdint>
#include <vector>

#include "framework/procedure.h"
#include "helpers/validate.h"
#include "procedures/combinatorics/counting.h"
#include "procedures/combinatorics/partition_table.h"
#include "exact/num.h"
#include "helpers/work_steps.h"
#include "runtime/pycompare.h"
#include "runtime/pyops.h"

namespace dm::procedures::integer_partitions {

namespace {

using counting::small;
using ze::PyResult;
using ze::PyValue;

constexpr int64_t kMax = 2000;

// p(m) for m <= 2000 is below 2^152, so the table keeps it in 192 bits and
// adds and subtracts modulo 2^192: a partial sum may wrap below zero, but
// every finished p(m) lies in range and is exact.
struct Count192 {
    unsigned __int128 low = 0;
    uint64_t high = 0;

    Count192& operator+=(const Count192& b) {
        low += b.low;
        high += b.high + (low < b.low ? 1 : 0);
        return *this;
    }
    Count192& operator-=(const Count192& b) {
        const uint64_t borrow = low < b.low ? 1 : 0;
        low -= b.low;
        high -= b.high + borrow;
        return *this;
    }
    ze::BigInt big() const {
        ze::BigInt v = static_cast<unsigned long>(high);
        v <<= 64;
        v += static_cast<unsigned long>(static_cast<uint64_t>(low >> 64));
        v <<= 64;
        v += static_cast<unsigned long>(static_cast<uint64_t>(low));
        return v;
    }
};

// j (3j + offset) / 2 for offset −1 or +1: a generalized pentagonal number.
int64_t pentagonal(int64_t j, int64_t offset) { return j * (3 * j + offset) / 2; }

// The steps the runtime charges for one m of the recurrence: for each j it
// visits, 3 for g (3·j, − 1, ·j) and 1 for m < g; then 3 for p[m − g] (the
// index, the sign, the sum), 3 for h, 1 for h <= m, 3 more when h fits and
// 1 for j + 1; the last j stops after its first 4.
uint64_t steps_for(int64_t m) {
    uint64_t steps = 4;
    for (int64_t j = 1; pentagonal(j, -1) <= m; ++j) steps += pentagonal(j, +1) <= m ? 15 : 12;
    return steps;
}

}  // namespace

PyResult run(std::span<const PyValue> args) {
    const PyValue n = PY_TRY(require_integer(args[0], "n", small(0), small(kMax)));
    const int64_t top = n.as_small_int();
    std::vector<Count192> p(static_cast<std::size_t>(top) + 1);
    p[0].low = 1;
    for (int64_t m = 1; m <= top; ++m) {
        PY_TRY(charge_steps(steps_for(m)));
        Count192 total;
        // Generalized pentagonal numbers g, h of j = 1, 2, …, signs +, +, −, −, …
        for (int64_t j = 1; pentagonal(j, -1) <= m; ++j) {
            const bool plus = j % 2 == 1;
            const auto add = [&](int64_t g) {
                const Count192& term = p[static_cast<std::size_t>(m - g)];
                if (plus) total += term;
                else total -= term;
            };
            add(pentagonal(j, -1));
            if (pentagonal(j, +1) <= m) add(pentagonal(j, +1));
        }
        p[static_cast<std::size_t>(m)] = total;
    }
    return outputs_dict({{"partitions", ze::py_int_from_big(p.back().big())}});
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
