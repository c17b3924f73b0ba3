// What the counting procedures share: small runtime ints, the inputs as a
// check reads them, factorials and the exact size limit 10^300.
//
// Counts are exact runtime integers of any size. A check reads its inputs
// from the inputs dict through int(), never from the run's converted values,
// and confirms a count by the factorial relation that defines it, e.g.
//     C(n, k) · k! · (n − k)!  ==  n!
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "exact/num.h"
#include "runtime/py.h"

namespace dm::counting {

inline ze::PyValue small(int64_t i) { return ze::PyValue::small_int(i); }

// int(inputs[key]): the whole-number input as a check reads it.
ze::PyResult int_input(const ze::PyValue& inputs, std::string_view key);

// a * b * c, left to right, by the runtime's *.
ze::PyResult product(const ze::PyValue& a, const ze::PyValue& b, const ze::PyValue& c);

// math.factorial(n): GMP's factorial for an int 0..200000, and whatever
// math.factorial answers (its refusals) for anything else.
ze::PyResult factorial(const ze::PyValue& n);

// n! for 0 <= n <= 200000, as a GMP integer.
ze::BigInt factorial_big(int64_t n);

// first · (first + 1) ⋯ last, 1 when last < first; 1 <= first.
ze::BigInt range_product(uint64_t first, uint64_t last);

// acc · first · (first + 1) ⋯ last into acc, in 128 bits; false, with acc
// no longer meaningful, when a product would overflow. The checks of small
// counts multiply their sides out this way before they turn to GMP.
inline bool times_range_128(__int128& acc, uint64_t first, uint64_t last) {
    for (uint64_t f = first; f <= last; ++f)
        if (__builtin_mul_overflow(acc, static_cast<__int128>(f), &acc)) return false;
    return true;
}

// Whether m · a! · b! == (a + b)! for an int m and 0 <= a, b with
// a + b <= 200000. The common factor max(a, b)! is cancelled from both
// sides first, which keeps the truth of the equation:
//     m · lo! == (hi + 1) (hi + 2) ⋯ (hi + lo)
// C(1000, 500) is then held against 500! and 501 ⋯ 1000 instead of 1000!.
bool factorial_relation(const ze::PyValue& m, int64_t a, int64_t b);

// Whether the check's factorials of a and b and of their sum are ones
// factorial() accepts, 0 <= a, b, and small enough (a + b <= 20000) that
// with a count m of up to a million bits every product stays well inside
// the runtime's integer size.
bool factorials_accepted(const ze::PyValue& m, const ze::PyValue& a, const ze::PyValue& b);

// math.comb(n, k): GMP's binomial for ints 0 <= k and 0 <= n <= 65536,
// where math.comb's own size limits cannot refuse, and math.comb itself for
// anything else.
ze::PyResult comb(const ze::PyValue& n, const ze::PyValue& k);

// 10 ** 300, formed anew by the runtime's exact power.
ze::PyResult ten_to_the_300();

// Whether 10^300 < value, by the runtime's exact ordering: a result equal
// to 10^300 is still within the limit.
ze::PyResultOf<bool> exceeds_ten_to_the_300(const ze::PyValue& value);

// seq[index] as a list subscript reads it: a negative index counts from
// the end, and an index outside the list is the Index error.
ze::PyResult entry(const std::vector<ze::PyValue>& seq, const ze::PyValue& index);

// A table of `size` zeros with a 1 in front, [1] + [0] * size, for the
// counting tables of the partition and distribution checks.
std::vector<ze::PyValue> one_then_zeros(int64_t size);

// The multiplier of a Stirling triangle's recurrence
//     T(i, j) = m(i, j) · T(i − 1, j) + T(i − 1, j − 1),   T(0, 0) = 1:
// i − 1 for the unsigned first kind, j for the second kind.
enum class StirlingKind { First, Second };

// T(n, k) for 0 <= k <= n, built row by row with the runtime's * and +, so
// each operation is charged to the work budget.
ze::PyResult stirling_entry(StirlingKind kind, int64_t n, int64_t k);

}  // namespace dm::counting
