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

// The steps the runtime charges for one m of the recurrence, given how
// many generalized pentagonal numbers are at most m: for each j it visits,
// 3 for g (3·j, − 1, ·j) and 1 for m < g; then 3 for p[m − g] (the index,
// the sign, the sum), 3 for h, 1 for h <= m, 3 more when h fits and 1 for
// j + 1; the last j stops after its first 4. Of `reach` numbers, the
// (reach + 1) / 2 g's each take 12 and the reach / 2 h's 3 more.
uint64_t steps_for(std::size_t reach) { return 4 + 12 * ((reach + 1) / 2) + 3 * (reach / 2); }

// The low 192 bits of a · b.
inline Count192 low_product(const Count192& a, const Count192& b) {
    using u128 = unsigned __int128;
    const uint64_t a0 = static_cast<uint64_t>(a.low), a1 = static_cast<uint64_t>(a.low >> 64), a2 = a.high;
    const uint64_t b0 = static_cast<uint64_t>(b.low), b1 = static_cast<uint64_t>(b.low >> 64), b2 = b.high;
    const u128 p00 = static_cast<u128>(a0) * b0;
    const u128 p01 = static_cast<u128>(a0) * b1;
    const u128 p10 = static_cast<u128>(a1) * b0;
    const u128 middle = (p00 >> 64) + static_cast<uint64_t>(p01) + static_cast<uint64_t>(p10);
    Count192 r;
    r.low = (static_cast<u128>(static_cast<uint64_t>(middle)) << 64) | static_cast<uint64_t>(p00);
    r.high = static_cast<uint64_t>(middle >> 64) + static_cast<uint64_t>(p01 >> 64) + static_cast<uint64_t>(p10 >> 64) +
             a0 * b2 + a1 * b1 + a2 * b0;
    return r;
}

// ways[n] of the coin-change table over the parts 1..n, for 1 <= n <= 2000.
// Only the passes of the parts s <= √n are run: after pass s the table
// holds Q_s(t), the partitions of t into parts at most s. The passes of the
// larger parts leave ways[n] equal to the count by Durfee squares: a
// partition of n whose largest square in the corner is s × s splits into
// that square, the rows below it (parts at most s) and the rows to its
// right (at most s of them, so by conjugation again parts at most s):
//     ways[n] = Σ_{s ≥ 1, s² <= n}  Σ_{a + b = n − s²}  Q_s(a) · Q_s(b)
//     n = 4:  s = 1 gives 4 (a = 0..3), s = 2 gives 1: p(4) = 5
// Every count lies below p(n) < 2^152, so all of it runs modulo 2^192. Each
// pass is charged as the whole table charges it: one addition per total
// from the part to n.
ze::PyResultOf<Count192> coin_change_count(int64_t n) {
    const auto size = static_cast<std::size_t>(n) + 1;
    std::vector<Count192> q(size);
    q[0].low = 1;
    Count192 count;
    int64_t s = 1;
    for (; s * s <= n; ++s) {
        for (std::size_t t = static_cast<std::size_t>(s); t < size; ++t) q[t] += q[t - static_cast<std::size_t>(s)];
        PY_TRY(charge_steps(static_cast<uint64_t>(n + 1 - s)));
        // Σ_{a + b = m} Q_s(a) Q_s(b): the pairs a < b twice, and a = b once.
        const auto m = static_cast<std::size_t>(n - s * s);
        Count192 pairs;
        for (std::size_t a = 0; 2 * a < m; ++a) pairs += low_product(q[a], q[m - a]);
        count += pairs;
        count += pairs;
        if (m % 2 == 0) count += low_product(q[m / 2], q[m / 2]);
    }
    // The passes of the parts s..n, charged as they would run.
    uint64_t rest = 0;
    for (int64_t part = s; part <= n; ++part) rest += static_cast<uint64_t>(n + 1 - part);
    PY_TRY(charge_steps(rest));
    return count;
}

}  // namespace

PyResult run(std::span<const PyValue> args) {
    const PyValue n = PY_TRY(require_integer(args[0], "n", small(0), small(kMax)));
    const int64_t top = n.as_small_int();
    std::vector<Count192> p(static_cast<std::size_t>(top) + 1);
    p[0].low = 1;
    // The generalized pentagonal numbers up to n in ascending order,
    // g_1 < h_1 < g_2 < h_2 < …; the pair of j takes the sign of j.
    std::vector<std::size_t> pentagonals;
    for (int64_t j = 1; pentagonal(j, -1) <= top; ++j) {
        pentagonals.push_back(static_cast<std::size_t>(pentagonal(j, -1)));
        if (pentagonal(j, +1) <= top) pentagonals.push_back(static_cast<std::size_t>(pentagonal(j, +1)));
    }
    std::size_t reach = 0;  // how many pentagonal numbers are at most m
    for (int64_t m = 1; m <= top; ++m) {
        const auto at = static_cast<std::size_t>(m);
        while (reach < pentagonals.size() && pentagonals[reach] <= at) ++reach;
        PY_TRY(charge_steps(steps_for(reach)));
        // The terms of odd j and of even j summed apart, then subtracted.
        Count192 plus, minus;
        for (std::size_t i = 0; i < reach; ++i) {
            if ((i & 2) == 0) plus += p[at - pentagonals[i]];
            else minus += p[at - pentagonals[i]];
        }
        plus -= minus;
        p[at] = plus;
    }
    return outputs_dict({{"partitions", ze::py_int_from_big(p.back().big())}});
}

// Recounts by coin change over the parts 1..n, each usable any number of
// times: about n²/2 additions, two million at n = 2000, each charged.
PyResult check(const PyValue& inputs, const PyValue& outputs) {
    const PyValue n = PY_TRY(counting::int_input(inputs, "n"));
    const int64_t top = PY_TRY(ze::arg_int(n));
    if (top >= 1 && top <= kMax) {
        const Count192 count = PY_TRY(coin_change_count(top));
        const PyValue value = PY_TRY(item(outputs, "partitions"));
        if (!is_plain_int(value)) return PyValue::boolean(false);
        return PyValue::boolean(ze::py_deep_equal(value, ze::py_int_from_big(count.big())));
    }
    counting::PartitionTable ways(top);
    for (int64_t part = 1; part <= top; ++part) PY_TRY(ways.add_part_repeatable(part));
    const PyValue value = PY_TRY(item(outputs, "partitions"));
    if (!is_plain_int(value)) return PyValue::boolean(false);
    return PyValue::boolean(ze::py_deep_equal(value, PY_TRY(ways.at(n))));
}

constexpr Param params[] = {{"n"}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace dm::procedures::integer_partitions
