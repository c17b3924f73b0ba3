#include "procedures/combinatorics/counting.h"

#include <algorithm>
#include <climits>

#include "exact/num.h"
#include "framework/procedure.h"
#include "helpers/work_steps.h"
#include "runtime/pybuiltins.h"
#include "runtime/pycompare.h"
#include "runtime/pyintfns.h"
#include "runtime/pyops.h"

namespace dm::counting {

using ze::PyResult;
using ze::PyValue;

PyResult int_input(const PyValue& inputs, std::string_view key) { return ze::builtin_int(PY_TRY(item(inputs, key))); }

PyResult product(const PyValue& a, const PyValue& b, const PyValue& c) {
    return ze::py_mul(PY_TRY(ze::py_mul(a, b)), c);
}

ze::BigInt factorial_big(int64_t n) {
    ze::BigInt f;
    mpz_fac_ui(f.get_mpz_t(), static_cast<unsigned long>(n));
    return f;
}

ze::BigInt range_product(uint64_t first, uint64_t last) {
    // Factors gather in a machine word until the next would overflow it.
    ze::BigInt product = 1;
    unsigned long word = 1;
    for (uint64_t i = first; i <= last; ++i) {
        const auto factor = static_cast<unsigned long>(i);
        if (word > ULONG_MAX / factor) {
            product *= word;
            word = 1;
        }
        word *= factor;
    }
    product *= word;
    return product;
}

bool factorial_relation(const PyValue& m, int64_t a, int64_t b) {
    const auto hi = static_cast<uint64_t>(std::max(a, b)), lo = static_cast<uint64_t>(std::min(a, b));
    // A machine-integer m against a short range multiplies out in 128-bit
    // words; a product that would overflow leaves it to GMP.
    if (m.is_small_int() && lo <= 64) {
        __int128 left = m.as_small_int(), right = 1;
        if (times_range_128(left, 2, lo) && times_range_128(right, hi + 1, hi + lo)) return left == right;
    }
    ze::BigInt left = m.is_small_int() ? ze::bigint_from_i64(m.as_small_int()) : m.as_big();
    left *= factorial_big(static_cast<int64_t>(lo));
    return left == range_product(hi + 1, hi + lo);
}

bool factorials_accepted(const PyValue& m, const PyValue& a, const PyValue& b) {
    return (m.is_small_int() || ze::bit_length(m.as_big()) <= 1000000) && a.is_small_int() && b.is_small_int() &&
           a.as_small_int() >= 0 && b.as_small_int() >= 0 && a.as_small_int() + b.as_small_int() <= 20000;
}

PyResult factorial(const PyValue& n) {
    // Up to 20! the value is a machine integer, formed without GMP.
    if (n.is_small_int() && n.as_small_int() >= 0 && n.as_small_int() <= 20) {
        int64_t f = 1;
        for (int64_t i = 2; i <= n.as_small_int(); ++i) f *= i;
        return small(f);
    }
    if (n.is_small_int() && n.as_small_int() >= 0 && n.as_small_int() <= 200000) {
        ze::BigInt f;
        mpz_fac_ui(f.get_mpz_t(), static_cast<unsigned long>(n.as_small_int()));
        return ze::py_int_checked(std::move(f));
    }
    return ze::math_factorial(n);
}

PyResult comb(const PyValue& n, const PyValue& k) {
    // C(n, k) < 2^n: 65536 bits at most, far below math.comb's limits.
    constexpr int64_t kMaxFastN = 65536;
    if (n.is_small_int() && k.is_small_int() && n.as_small_int() >= 0 && n.as_small_int() <= kMaxFastN &&
        k.as_small_int() >= 0) {
        const int64_t top = n.as_small_int(), choose = k.as_small_int();
        if (choose > top) return small(0);
        ze::BigInt c;
        mpz_bin_uiui(c.get_mpz_t(), static_cast<unsigned long>(top), static_cast<unsigned long>(choose));
        return ze::py_int_from_big(std::move(c));
    }
    return ze::math_comb(n, k);
}

PyResult ten_to_the_300() { return ze::py_pow(small(10), small(300)); }

ze::PyResultOf<bool> exceeds_ten_to_the_300(const PyValue& value) {
    // An integer is compared with GMP after the one step the runtime's <
    // charges; any other value goes through the runtime's ordering.
    if (value.is_small_int()) {
        PY_TRY(ze::work_tick());
        return false;
    }
    if (value.is_big_int()) {
        static const ze::BigInt limit = [] {
            ze::BigInt p;
            mpz_ui_pow_ui(p.get_mpz_t(), 10, 300);
            return p;
        }();
        PY_TRY(ze::work_tick());
        return cmp(limit, value.as_big()) < 0;
    }
    return PY_TRY(ze::py_compare(PY_TRY(ten_to_the_300()), value)).as_bool();
}

PyResult entry(const std::vector<PyValue>& seq, const PyValue& index) {
    int64_t i = PY_TRY(ze::arg_int(index));
    const auto size = static_cast<int64_t>(seq.size());
    if (i < 0) i += size;
    if (i < 0 || i >= size) return ze::index_error();
    return seq[static_cast<std::size_t>(i)];
}

std::vector<PyValue> one_then_zeros(int64_t size) {
    std::vector<PyValue> table(static_cast<std::size_t>(std::max<int64_t>(size, 0)) + 1, small(0));
    table[0] = small(1);
    return table;
}

ze::PyResult stirling_entry(StirlingKind kind, int64_t n, int64_t k) {
    const auto width = static_cast<std::size_t>(k);
    // One row of GMP integers updated in place, right to left, so that
    // row[j − 1] still holds the row above when row[j] reads it.
    std::vector<ze::BigInt> row(width + 1);
    row[0] = 1;
    for (int64_t i = 1; i <= n; ++i) {
        const auto last = std::min(static_cast<std::size_t>(i), width);
        PY_TRY(charge_steps(2 * static_cast<uint64_t>(last)));  // a product and a sum per entry
        for (std::size_t j = last; j >= 1; --j) {
            const int64_t m = kind == StirlingKind::First ? i - 1 : static_cast<int64_t>(j);
            row[j] *= static_cast<unsigned long>(m);
            row[j] += row[j - 1];
        }
        row[0] = 0;  // T(i, 0) = 0 for i >= 1
    }
    return ze::py_int_from_big(std::move(row[width]));
}

}  // namespace dm::counting
