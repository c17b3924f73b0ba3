// Integer solutions of x1 + … + xk = n with every xi between a lower bound
// and an optional upper bound (n identical items into k distinct boxes).
// Giving every variable its lower bound first leaves rest = n − k·lower to
// share freely: C(rest + k − 1, k − 1) ways by stars and bars. An upper
// bound caps each shifted variable below c = upper − lower + 1, and
// inclusion-exclusion over the j variables forced to c or more gives
//     Σ_{j ≥ 0} (−1)^j C(k, j) C(rest − j·c + k − 1, k − 1)
//     n = 12, k = 4, 0..5: 455 − 336 + 6 = 125
// The lower bound left out counts as 0, the upper bound left out as none.
#include <x86intrin.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <span>
#include <utility>
#include <vector>

#include "exact/num.h"
#include "framework/procedure.h"
#include "helpers/work_steps.h"
#include "helpers/validate.h"
#include "procedures/combinatorics/counting.h"
#include "procedures/combinatorics/int_compare.h"
#include "runtime/pybuiltins.h"
#include "runtime/pycompare.h"
#include "runtime/pydict.h"
#include "runtime/pyintfns.h"
#include "runtime/pymethods.h"
#include "runtime/pyops.h"

namespace dm::procedures::stars_and_bars {

namespace {

using counting::small;
using ze::PyResult;
using ze::PyValue;

constexpr int64_t kMaxTotal = 2000;
constexpr int64_t kMaxVariables = 50;

// inputs.get(key): None when the request left the input out. In a dict
// only a str key can equal the str key, so its entries are read as they
// are.
PyResult optional_input(const PyValue& inputs, std::string_view key) {
    if (inputs.is_dict()) {
        for (const auto& [k, v] : inputs.as_dict().items())
            if (k.is_str() && k.str_view() == key) return v;
        return PyValue::none();
    }
    const PyValue args[] = {ze::py_str_from(key)};
    return ze::call_method(inputs, "get", args);
}

// Whole numbers modulo 2^(64·W), each W little-endian words, W fixed at
// compile time (Words<W>) or at run time (AnyWords): sums and products
// wrap, and a value known to lie in 0 .. 2^(64·W) − 1 comes out exact.
template <std::size_t W>
struct Words {
    static constexpr std::size_t count() { return W; }
};
struct AnyWords {
    std::size_t n;
    std::size_t count() const { return n; }
};

// out = a·x + b·y + e·z for multipliers of at most 2^40 in size, of either
// sign: per word one signed 128-bit sum, whose carry (negative when the sum
// so far is) goes to the word above.
template <class Width>
inline void combine(uint64_t* __restrict out, int64_t a, const uint64_t* x, int64_t b, const uint64_t* y, int64_t e,
                    const uint64_t* z, Width w) {
    __int128 carry = 0;
    for (std::size_t l = 0; l < w.count(); ++l) {
        const __int128 s = carry + static_cast<__int128>(a) * x[l] + static_cast<__int128>(b) * y[l] +
                           static_cast<__int128>(e) * z[l];
        out[l] = static_cast<uint64_t>(s);
        carry = s >> 64;
    }
}

// x = x · m, m >= 0 below 2^64.
template <class Width>
inline void multiply(uint64_t* x, uint64_t m, Width w) {
    uint64_t carry = 0;
    for (std::size_t l = 0; l < w.count(); ++l) {
        const unsigned __int128 p = static_cast<unsigned __int128>(x[l]) * m + carry;
        x[l] = static_cast<uint64_t>(p);
        carry = static_cast<uint64_t>(p >> 64);
    }
}

// The inverse of an odd o modulo 2^64: o itself is right in the low 3 bits,
// and each Newton round doubles the bits that are right.
constexpr uint64_t inverse_mod_2_64(uint64_t o) {
    uint64_t inverse = o;
    for (int round = 0; round < 5; ++round) inverse *= 2 - o * inverse;
    return inverse;
}

// The inverses of the odd numbers below 4096, which hold every divisor of
// the accepted sizes, looked up instead of five dependent rounds a step.
constexpr std::size_t kInverses = 2048;
constexpr std::array<uint64_t, kInverses> kOddInverses = [] {
    std::array<uint64_t, kInverses> table{};
    for (std::size_t i = 0; i < kInverses; ++i) table[i] = inverse_mod_2_64(2 * i + 1);
    return table;
}();

// x = x / d for a d >= 1 that divides x: the factor 2^s of d is shifted
// out, then the odd rest o divides by Hensel's method, from the low word
// up: each quotient word is the word less the borrow times the inverse of o
// modulo 2^64, and its product with o leaves its high word as the next
// borrow.
template <class Width>
inline void divide_exactly(uint64_t* x, uint64_t d, Width w) {
    const int s = std::countr_zero(d);
    if (s > 0) {
        for (std::size_t l = 0; l + 1 < w.count(); ++l) x[l] = (x[l] >> s) | (x[l + 1] << (64 - s));
        x[w.count() - 1] >>= s;
    }
    const uint64_t o = d >> s;
    if (o == 1) return;
    const uint64_t inverse = o / 2 < kInverses ? kOddInverses[o / 2] : inverse_mod_2_64(o);
    uint64_t borrow = 0;
    for (std::size_t l = 0; l < w.count(); ++l) {
        const uint64_t v = x[l];
        const uint64_t q = (v - borrow) * inverse;
        const uint64_t under = v < borrow ? 1 : 0;
        x[l] = q;
        borrow = static_cast<uint64_t>((static_cast<unsigned __int128>(q) * o) >> 64) + under;
    }
}

// Runs `body` with the width of `words` words as a compile-time constant
// where there are few enough of them.
template <class Body>
inline void with_width(std::size_t words, Body&& body) {
    switch (words) {
        case 1: body(Words<1>{}); break;
        case 2: body(Words<2>{}); break;
        case 3: body(Words<3>{}); break;
        case 4: body(Words<4>{}); break;
        case 5: body(Words<5>{}); break;
        case 6: body(Words<6>{}); break;
        default: body(AnyWords{words}); break;
    }
}

ze::BigInt from_words(const uint64_t* words, std::size_t count) {
    ze::BigInt value;
    mpz_import(value.get_mpz_t(), count, -1, sizeof(uint64_t), 0, 0, words);
    return value;
}

// The words that hold every whole number up to `bound`, with one bit spare.
std::size_t words_above(const ze::BigInt& bound) { return (ze::bit_length(bound) + 1) / 64 + 1; }

// C(r + k − 1, k − 1), the ways of k >= 1 unbounded variables to total r,
// as the product (r + 1)/1 · (r + 2)/2 ⋯ (r + k − 1)/(k − 1), whose partial
// products C(r + j, j) are whole, so every division is exact.
ze::BigInt unbounded_ways(int64_t r, int64_t k) {
    ze::BigInt bound;
    mpz_bin_uiui(bound.get_mpz_t(), static_cast<unsigned long>(r + k - 1), static_cast<unsigned long>(k - 1));
    bound *= static_cast<unsigned long>(r + k);
    const std::size_t all = words_above(bound);
    std::vector<uint64_t> q(all, 0);
    q[0] = 1;
    with_width(all, [&](auto w) {
        for (int64_t j = 1; j < k; ++j) {
            multiply(q.data(), static_cast<uint64_t>(r + j), w);
            divide_exactly(q.data(), static_cast<uint64_t>(j), w);
        }
    });
    return from_words(q.data(), all);
}

// The coefficients q_0 … q_last of Q = P^k for P = 1 + x + … + x^(c−1):
// q_t is the number of ways of k >= 1 variables from 0..c−1 (c >= 2) to
// total t. Since (1 − x) P = 1 − x^c, Q satisfies
//     (1 − x)(1 − x^c) Q' = k (1 − c x^(c−1) + (c − 1) x^c) Q
// and its coefficients, q_0 = 1 and q_j = 0 below 0, the recurrence
//     (t + 1) q_(t+1) = (t + k) q_t + (t + 1 − c(k + 1)) q_(t−c+1)
//                       + ((k + 1) c − k − t) q_(t−c)
//     k = 2, c = 3:  q = 1, 2, 3, 2, 1      3 q_3 = 4 · 3 − 6 · q_0 + 4 · q_(−1) = 6
// one division per total. Q is symmetric (each xi may be replaced by
// c − 1 − xi), so a total past the middle k(c − 1)/2 is read at its mirror
// k(c − 1) − t, and last need not pass the middle.
class Counts {
public:
    Counts(int64_t k, int64_t c, int64_t last) : c_(c), top_(k * (c - 1)) {
        // Each q_t is at most the count without the upper bound, C(t + k −
        // 1, k − 1), so every sum (t + 1) q_(t+1) fits these words.
        ze::BigInt bound;
        mpz_bin_uiui(bound.get_mpz_t(), static_cast<unsigned long>(last + k - 1), static_cast<unsigned long>(k - 1));
        bound *= static_cast<unsigned long>(last + 1);
        all_ = words_above(bound);
        // All zeros to start with, and c entries of them in front stand for
        // the q_j with j < 0. Each entry is written once, its words above
        // those it needs left zero, so a later, wider step reads it whole.
        const auto entries = static_cast<std::size_t>(last) + 1, pad = static_cast<std::size_t>(c);
        table_.assign((pad + entries) * all_, 0);
        widths_.assign(pad + entries, 1);
        uint64_t* const q = table_.data() + pad * all_;
        uint8_t* const width = widths_.data() + pad;
        q[0] = 1;
        for (int64_t t = 0; t < last; ++t) {
            const int64_t a = t + k, b = t + 1 - c * (k + 1), e = (k + 1) * c - k - t;
            const uint64_t* const x = q + static_cast<std::ptrdiff_t>(t) * static_cast<std::ptrdiff_t>(all_);
            const uint64_t* const y = x - static_cast<std::ptrdiff_t>(c - 1) * static_cast<std::ptrdiff_t>(all_);
            const uint64_t* const z = y - all_;
            // The sum is at most that of its terms with a positive
            // multiplier: below s · (most + 1) · 2^(64·(m − 1)) for the sum s
            // of those multipliers, m the most words among their entries and
            // most the largest of their words m − 1. m words hold it when
            // s · (most + 1) <= 2^64, else m + 1.
            auto s = static_cast<uint64_t>(a);
            std::size_t m = width[t];
            if (b > 0) {
                s += static_cast<uint64_t>(b);
                m = std::max<std::size_t>(m, width[t - c + 1]);
            }
            if (e > 0) {
                s += static_cast<uint64_t>(e);
                m = std::max<std::size_t>(m, width[t - c]);
            }
            uint64_t most = x[m - 1];
            if (b > 0) most = std::max(most, y[m - 1]);
            if (e > 0) most = std::max(most, z[m - 1]);
            const unsigned __int128 scale =
                static_cast<unsigned __int128>(s) * (static_cast<unsigned __int128>(most) + 1);
            const std::size_t words = std::min(all_, scale <= static_cast<unsigned __int128>(1) << 64 ? m : m + 1);
            uint64_t* const next = q + static_cast<std::ptrdiff_t>(t + 1) * static_cast<std::ptrdiff_t>(all_);
            with_width(words, [&](auto w) {
                combine(next, a, x, b, y, e, z, w);
                divide_exactly(next, static_cast<uint64_t>(t + 1), w);
            });
            width[t + 1] = static_cast<uint8_t>(words > 1 && next[words - 1] == 0 ? words - 1 : words);
        }
    }

    // q_t for any t, zero outside 0..k(c − 1); min(t, k(c − 1) − t) must be
    // at most last.
    const uint64_t* at(int64_t t) const { return table_.data() + slot(t) * all_; }
    // At least the words of q_t up to its highest nonzero one.
    std::size_t width(int64_t t) const { return widths_[slot(t)]; }
    std::size_t words() const { return all_; }

private:
    std::size_t slot(int64_t t) const {
        if (t < 0 || t > top_) return 0;  // one of the zeros in front
        return static_cast<std::size_t>(c_ + std::min(t, top_ - t));
    }

    int64_t c_, top_;
    std::size_t all_ = 1;
    std::vector<uint64_t> table_;
    std::vector<uint8_t> widths_;
};

// The two factors of one product, each `stride` words (zeros above their
// own).
using Factors = std::pair<const uint64_t*, const uint64_t*>;

// out += Σ a · b over the pairs, modulo 2^(64·words), out of `words` words.
// For each two word positions i and j the products of word i of a and
// word j of b are summed over all pairs in three registers (fewer than 2^142
// for a few thousand pairs) and added at word i + j once, so no carry runs
// through the words above in the loop over the pairs.
void add_products(std::vector<uint64_t>& out, std::span<const Factors> pairs, std::size_t stride) {
    const std::size_t words = out.size();
    const auto add_at = [&](std::size_t at, uint64_t v) {
        for (std::size_t w = at; w < words && v != 0; ++w) {
            out[w] += v;
            v = out[w] < v ? 1 : 0;
        }
    };
    for (std::size_t i = 0; i < std::min(stride, words); ++i)
        for (std::size_t j = 0; j < stride && i + j < words; ++j) {
            uint64_t lo = 0, hi = 0, top = 0;
            for (const auto& [a, b] : pairs) {
                const unsigned __int128 p = static_cast<unsigned __int128>(a[i]) * b[j];
                asm("addq %[pl], %[l]\n\t"
                    "adcq %[ph], %[h]\n\t"
                    "adcq $0, %[t]"
                    : [l] "+r"(lo), [h] "+r"(hi), [t] "+r"(top)
                    : [pl] "r"(static_cast<uint64_t>(p)), [ph] "r"(static_cast<uint64_t>(p >> 64))
                    : "cc");
            }
            add_at(i + j, lo);
            add_at(i + j + 1, hi);
            add_at(i + j + 2, top);
        }
}

// q_r for k >= 1 variables from 0..c−1, 2 <= c <= r. With k even the
// variables are split into two groups of h = k/2, and
//     q_r = Σ_t h_t · h_(r−t)
// over the counts of one group: the recurrence runs for h variables only,
// to about half the total and in about half the words, and the pairs t,
// r − t and r − t, t give the same product, formed once and counted twice.
// With k odd the groups would differ and need a recurrence each, no less
// work than one for all k variables.
ze::BigInt bounded_ways(int64_t r, int64_t k, int64_t c) {
    const int64_t top = k * (c - 1);
    if (r > top) return 0;
    r = std::min(r, top - r);
    if (k % 2 == 1) {
        const Counts all(k, c, r);
        return from_words(all.at(r), all.words());
    }
    const int64_t h = k / 2;
    const Counts half(h, c, std::min(r, h * (c - 1) / 2));
    // q_r <= C(r + k − 1, k − 1): the words the sums are kept in.
    ze::BigInt bound;
    mpz_bin_uiui(bound.get_mpz_t(), static_cast<unsigned long>(r + k - 1), static_cast<unsigned long>(k - 1));
    const std::size_t all = words_above(bound);
    std::vector<Factors> once, twice;
    // The t with both counts nonzero, up to the middle of the pairs.
    for (int64_t t = std::max<int64_t>(0, r - h * (c - 1)); t <= r - t; ++t)
        (t == r - t ? once : twice).emplace_back(half.at(t), half.at(r - t));
    std::vector<uint64_t> total(all, 0), doubled(all, 0);
    add_products(total, once, half.words());
    add_products(doubled, twice, half.words());
    for (int pass = 0; pass < 2; ++pass) {
        unsigned char carry = 0;
        for (std::size_t l = 0; l < all; ++l) {
            unsigned long long out;
            carry = _addcarry_u64(carry, total[l], doubled[l], &out);
            total[l] = out;
        }
    }
    return from_words(total.data(), all);
}

// ways[n] after k passes of the check's table, for 0 <= lo <= n, 0 <= k
// and lo − 1 <= hi <= n: the number of ways for k variables from lo..hi to
// total n, found by the recurrence above rather than by the table. The
// steps are those of the table, all k passes: per pass n + 1 running sums
// and one difference per total from lo to n.
ze::PyResultOf<ze::BigInt> ways_to_total(int64_t n, int64_t k, int64_t lo, int64_t hi) {
    const uint64_t pass_steps =
        static_cast<uint64_t>(n + 1) + (lo <= hi && lo <= n ? static_cast<uint64_t>(n - lo + 1) : 0);
    for (int64_t pass = 1; pass <= k; ++pass) PY_TRY(charge_steps(pass_steps));
    if (k == 0) return ze::BigInt(n == 0 ? 1 : 0);
    // Each variable less lo: k variables from 0..c−1 to total r.
    const int64_t r = n - k * lo, c = hi - lo + 1;
    if (r < 0 || c < 1) return ze::BigInt(0);
    return c > r ? unbounded_ways(r, k) : bounded_ways(r, k, c);
}

}  // namespace

PyResult run(std::span<const PyValue> args) {
    const PyValue n = PY_TRY(require_integer(args[0], "total", small(0), small(kMaxTotal)));
    const PyValue k = PY_TRY(require_integer(args[1], "variables", small(1), small(kMaxVariables)));
    const PyValue lo = PY_TRY(require_integer(args[2], "lower", small(0), small(kMaxTotal)));
    const PyValue rest = PY_TRY(ze::py_sub(n, PY_TRY(ze::py_mul(k, lo))));
    const bool bounded = !args[3].is_none();
    PyValue up;
    if (bounded) {
        up = PY_TRY(require_integer(args[3], "upper", small(0), small(kMaxTotal)));
        if (PY_TRY(ze::py_compare(up, lo)).as_bool())
            return ze::value_error("the upper bound must be at least the lower bound");
    }
    if (PY_TRY(ze::py_compare(rest, small(0))).as_bool()) return outputs_dict({{"solutions", small(0)}});
    const PyValue k_less_1 = PY_TRY(ze::py_sub(k, small(1)));
    if (!bounded)
        return outputs_dict({{"solutions", PY_TRY(counting::comb(PY_TRY(ze::py_add(rest, k_less_1)), k_less_1))}});
    const PyValue c = PY_TRY(ze::py_add(PY_TRY(ze::py_sub(up, lo)), small(1)));
    // All small from here: rest <= 2000, 1 <= c, 1 <= k <= 50. A term j
    // takes 7 steps (j·c, rest − j·c, r < 0, the sign times C(k, j),
    // r + k − 1, the product, the sum); the first j with r < 0 stops after
    // its first 3. Nothing else can stop the loop, so the steps are charged
    // at once and GMP forms the sum.
    const int64_t free = rest.as_small_int(), width = c.as_small_int(), vars = k.as_small_int();
    int64_t terms = 0;  // the j from 0 with rest − j·c >= 0, at most k + 1
    while (terms <= vars && free - terms * width >= 0) ++terms;
    PY_TRY(charge_steps(7 * static_cast<uint64_t>(terms) + (terms <= vars ? 3 : 0)));
    // C(k, j) <= C(50, 25) < 2^47 is a machine word, the next from the last.
    ze::BigInt sum = 0, spread;
    uint64_t choices = 1;
    for (int64_t j = 0; j < terms; ++j) {
        if (j > 0) choices = choices * static_cast<uint64_t>(vars - j + 1) / static_cast<uint64_t>(j);
        mpz_bin_uiui(spread.get_mpz_t(), static_cast<unsigned long>(free - j * width + vars - 1),
                     static_cast<unsigned long>(vars - 1));
        if (j % 2 == 0) mpz_addmul_ui(sum.get_mpz_t(), spread.get_mpz_t(), static_cast<unsigned long>(choices));
        else mpz_submul_ui(sum.get_mpz_t(), spread.get_mpz_t(), static_cast<unsigned long>(choices));
    }
    return outputs_dict({{"solutions", ze::py_int_from_big(std::move(sum))}});
}

// Counts again without the run's inclusion-exclusion. The work is charged
// as a table that places one variable at a time counts it: ways[s] is the
// number of ways for the variables placed so far to add up to s, and
// placing one more variable with a value x in lo..hi makes
//     new[t] = Σ_{x = lo..hi, x <= t} ways[t − x]
// a sum over the window ways[max(0, t − hi) .. t − lo], read off running
// sums in two operations per entry: k·(n + 1) additions and as many
// subtractions. The accepted sizes get the same count from the recurrence
// of ways_to_total, a few hundred multi-word steps instead of k tables;
// anything else is counted by the table itself.
PyResult check(const PyValue& inputs, const PyValue& outputs) {
    const PyValue total = PY_TRY(counting::int_input(inputs, "total"));
    const int64_t n = PY_TRY(ze::arg_int(total));
    const int64_t k = PY_TRY(ze::arg_int(PY_TRY(counting::int_input(inputs, "variables"))));
    const PyValue lower = PY_TRY(optional_input(inputs, "lower"));
    const int64_t lo = ze::py_truthy(lower) ? PY_TRY(ze::arg_int(PY_TRY(ze::builtin_int(lower)))) : 0;
    const PyValue upper = PY_TRY(optional_input(inputs, "upper"));
    const int64_t hi = upper.is_none() ? n : PY_TRY(ze::arg_int(PY_TRY(ze::builtin_int(upper))));
    // No accepted request reaches these; they have no solutions to count.
    if (n < 0 || lo < 0) return PyValue::boolean(false);
    // The accepted sizes (and a little more) by the banded table; anything
    // else by the plain one.
    if (n <= kMaxTotal && k >= 0 && k <= kMaxVariables && lo <= n) {
        // An upper bound past n reads the same windows as n, and one below
        // the lower bound leaves no value for a variable, as lo − 1 does.
        const int64_t top = std::max(std::min(hi, n), lo - 1);
        const ze::BigInt count = PY_TRY(ways_to_total(n, k, lo, top));
        const PyValue solutions = PY_TRY(item(outputs, "solutions"));
        if (!is_plain_int(solutions)) return PyValue::boolean(false);
        return PyValue::boolean(counting::same_int(solutions, count));
    }
    const auto size = static_cast<std::size_t>(n) + 1;
    std::vector<PyValue> ways = counting::one_then_zeros(n);
    std::vector<PyValue> running(size + 1);  // running[s] = ways[0] + … + ways[s − 1]
    for (int64_t pass = 0; pass < k; ++pass) {
        running[0] = small(0);
        for (std::size_t s = 0; s < size; ++s) running[s + 1] = PY_TRY(ze::py_add(running[s], ways[s]));
        std::vector<PyValue> next(size, small(0));
        for (int64_t t = lo; t <= n && lo <= hi; ++t) {
            const int64_t first = std::max<int64_t>(0, t - hi);
            const int64_t last = t - lo;
            next[static_cast<std::size_t>(t)] = PY_TRY(ze::py_sub(running[static_cast<std::size_t>(last) + 1],
                                                                   running[static_cast<std::size_t>(first)]));
        }
        ways = std::move(next);
    }
    const PyValue solutions = PY_TRY(item(outputs, "solutions"));
    if (!is_plain_int(solutions)) return PyValue::boolean(false);
    return PyValue::boolean(ze::py_deep_equal(solutions, ways[static_cast<std::size_t>(n)]));
}

constexpr Param params[] = {{"total"}, {"variables"}, {"lower", Absent::Zero}, {"upper", Absent::None}};
extern constinit const ProcedureSpec spec{params, &run, &check};

}  // namespace dm::procedures::stars_and_bars
