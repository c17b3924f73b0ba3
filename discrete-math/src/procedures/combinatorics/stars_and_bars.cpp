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
#include <cmath>
#include <memory>
#include <vector>

#include "exact/num.h"
#include "framework/procedure.h"
#include "helpers/work_steps.h"
#include "helpers/validate.h"
#include "procedures/combinatorics/counting.h"
#include "runtime/pybuiltins.h"
#include "runtime/pycompare.h"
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

// inputs.get(key): None when the request left the input out.
PyResult optional_input(const PyValue& inputs, std::string_view key) {
    const PyValue args[] = {ze::py_str_from(key)};
    return ze::call_method(inputs, "get", args);
}

// Whole numbers modulo 2^(64·stride), each a run of stride little-endian
// words in one flat array with room for entries · limbs words: adding and
// subtracting wrap, and a value known to lie below 2^(64·stride) comes out
// exact. The stride is the words a pass needs, at most limbs, so the
// entries of a pass lie packed together. The words start out unset: the
// table's user clears or writes each entry before reading it.
class WrappingTable {
public:
    WrappingTable(std::size_t entries, std::size_t limbs)
        : words_(std::make_unique_for_overwrite<uint64_t[]>(entries * limbs)) {}
    uint64_t* at(std::size_t i, std::size_t stride) { return words_.get() + i * stride; }
    const uint64_t* at(std::size_t i, std::size_t stride) const { return words_.get() + i * stride; }

    // Lays the first count entries out anew from old_stride words each to
    // new_stride words: the low words kept, the words added set to zero.
    void restride(std::size_t count, std::size_t old_stride, std::size_t new_stride) {
        uint64_t* const w = words_.get();
        if (new_stride < old_stride) {
            for (std::size_t e = 1; e < count; ++e)  // each entry moves down, below where it was
                std::copy_n(w + e * old_stride, new_stride, w + e * new_stride);
        } else if (new_stride > old_stride) {
            for (std::size_t e = count; e-- > 0;) {  // each entry moves up, above where it was
                if (e > 0)  // the first stays where it is
                    std::copy_backward(w + e * old_stride, w + e * old_stride + old_stride,
                                       w + e * new_stride + old_stride);
                std::fill(w + e * new_stride + old_stride, w + e * new_stride + new_stride, 0);
            }
        }
    }

private:
    std::unique_ptr<uint64_t[]> words_;
};

// out = a + b, or a − b, modulo 2^(64·limbs).
inline void add_words(uint64_t* out, const uint64_t* a, const uint64_t* b, std::size_t limbs) {
    unsigned char carry = 0;
#pragma GCC unroll 8
    for (std::size_t l = 0; l < limbs; ++l) {
        unsigned long long s;
        carry = _addcarry_u64(carry, a[l], b[l], &s);
        out[l] = s;
    }
}
inline void sub_words(uint64_t* out, const uint64_t* a, const uint64_t* b, std::size_t limbs) {
    unsigned char borrow = 0;
#pragma GCC unroll 8
    for (std::size_t l = 0; l < limbs; ++l) {
        unsigned long long d;
        borrow = _subborrow_u64(borrow, a[l], b[l], &d);
        out[l] = d;
    }
}

// s += e and s −= e modulo 2^(64·Words), the Words words of s held in
// registers: one add-with-carry chain each. The compiler's own carry
// intrinsics and 128-bit sums both send the words through the stack.
template <std::size_t Words>
inline void add_fixed(uint64_t (&s)[Words], const uint64_t* e);
template <std::size_t Words>
inline void sub_fixed(uint64_t (&s)[Words], const uint64_t* e);
template <>
inline void add_fixed<1>(uint64_t (&s)[1], const uint64_t* e) {
    asm("addq 0(%[e]), %[s0]\n\t"
        : [s0] "+r"(s[0])
        : [e] "r"(e), "m"(*reinterpret_cast<const uint64_t(*)[1]>(e))
        : "cc");
}
template <>
inline void sub_fixed<1>(uint64_t (&s)[1], const uint64_t* e) {
    asm("subq 0(%[e]), %[s0]\n\t"
        : [s0] "+r"(s[0])
        : [e] "r"(e), "m"(*reinterpret_cast<const uint64_t(*)[1]>(e))
        : "cc");
}
template <>
inline void add_fixed<2>(uint64_t (&s)[2], const uint64_t* e) {
    asm("addq 0(%[e]), %[s0]\n\t"
        "adcq 8(%[e]), %[s1]\n\t"
        : [s0] "+r"(s[0]), [s1] "+r"(s[1])
        : [e] "r"(e), "m"(*reinterpret_cast<const uint64_t(*)[2]>(e))
        : "cc");
}
template <>
inline void sub_fixed<2>(uint64_t (&s)[2], const uint64_t* e) {
    asm("subq 0(%[e]), %[s0]\n\t"
        "sbbq 8(%[e]), %[s1]\n\t"
        : [s0] "+r"(s[0]), [s1] "+r"(s[1])
        : [e] "r"(e), "m"(*reinterpret_cast<const uint64_t(*)[2]>(e))
        : "cc");
}
template <>
inline void add_fixed<3>(uint64_t (&s)[3], const uint64_t* e) {
    asm("addq 0(%[e]), %[s0]\n\t"
        "adcq 8(%[e]), %[s1]\n\t"
        "adcq 16(%[e]), %[s2]\n\t"
        : [s0] "+r"(s[0]), [s1] "+r"(s[1]), [s2] "+r"(s[2])
        : [e] "r"(e), "m"(*reinterpret_cast<const uint64_t(*)[3]>(e))
        : "cc");
}
template <>
inline void sub_fixed<3>(uint64_t (&s)[3], const uint64_t* e) {
    asm("subq 0(%[e]), %[s0]\n\t"
        "sbbq 8(%[e]), %[s1]\n\t"
        "sbbq 16(%[e]), %[s2]\n\t"
        : [s0] "+r"(s[0]), [s1] "+r"(s[1]), [s2] "+r"(s[2])
        : [e] "r"(e), "m"(*reinterpret_cast<const uint64_t(*)[3]>(e))
        : "cc");
}
template <>
inline void add_fixed<4>(uint64_t (&s)[4], const uint64_t* e) {
    asm("addq 0(%[e]), %[s0]\n\t"
        "adcq 8(%[e]), %[s1]\n\t"
        "adcq 16(%[e]), %[s2]\n\t"
        "adcq 24(%[e]), %[s3]\n\t"
        : [s0] "+r"(s[0]), [s1] "+r"(s[1]), [s2] "+r"(s[2]), [s3] "+r"(s[3])
        : [e] "r"(e), "m"(*reinterpret_cast<const uint64_t(*)[4]>(e))
        : "cc");
}
template <>
inline void sub_fixed<4>(uint64_t (&s)[4], const uint64_t* e) {
    asm("subq 0(%[e]), %[s0]\n\t"
        "sbbq 8(%[e]), %[s1]\n\t"
        "sbbq 16(%[e]), %[s2]\n\t"
        "sbbq 24(%[e]), %[s3]\n\t"
        : [s0] "+r"(s[0]), [s1] "+r"(s[1]), [s2] "+r"(s[2]), [s3] "+r"(s[3])
        : [e] "r"(e), "m"(*reinterpret_cast<const uint64_t(*)[4]>(e))
        : "cc");
}
template <>
inline void add_fixed<5>(uint64_t (&s)[5], const uint64_t* e) {
    asm("addq 0(%[e]), %[s0]\n\t"
        "adcq 8(%[e]), %[s1]\n\t"
        "adcq 16(%[e]), %[s2]\n\t"
        "adcq 24(%[e]), %[s3]\n\t"
        "adcq 32(%[e]), %[s4]\n\t"
        : [s0] "+r"(s[0]), [s1] "+r"(s[1]), [s2] "+r"(s[2]), [s3] "+r"(s[3]), [s4] "+r"(s[4])
        : [e] "r"(e), "m"(*reinterpret_cast<const uint64_t(*)[5]>(e))
        : "cc");
}
template <>
inline void sub_fixed<5>(uint64_t (&s)[5], const uint64_t* e) {
    asm("subq 0(%[e]), %[s0]\n\t"
        "sbbq 8(%[e]), %[s1]\n\t"
        "sbbq 16(%[e]), %[s2]\n\t"
        "sbbq 24(%[e]), %[s3]\n\t"
        "sbbq 32(%[e]), %[s4]\n\t"
        : [s0] "+r"(s[0]), [s1] "+r"(s[1]), [s2] "+r"(s[2]), [s3] "+r"(s[3]), [s4] "+r"(s[4])
        : [e] "r"(e), "m"(*reinterpret_cast<const uint64_t(*)[5]>(e))
        : "cc");
}
template <>
inline void add_fixed<6>(uint64_t (&s)[6], const uint64_t* e) {
    asm("addq 0(%[e]), %[s0]\n\t"
        "adcq 8(%[e]), %[s1]\n\t"
        "adcq 16(%[e]), %[s2]\n\t"
        "adcq 24(%[e]), %[s3]\n\t"
        "adcq 32(%[e]), %[s4]\n\t"
        "adcq 40(%[e]), %[s5]\n\t"
        : [s0] "+r"(s[0]), [s1] "+r"(s[1]), [s2] "+r"(s[2]), [s3] "+r"(s[3]), [s4] "+r"(s[4]), [s5] "+r"(s[5])
        : [e] "r"(e), "m"(*reinterpret_cast<const uint64_t(*)[6]>(e))
        : "cc");
}
template <>
inline void sub_fixed<6>(uint64_t (&s)[6], const uint64_t* e) {
    asm("subq 0(%[e]), %[s0]\n\t"
        "sbbq 8(%[e]), %[s1]\n\t"
        "sbbq 16(%[e]), %[s2]\n\t"
        "sbbq 24(%[e]), %[s3]\n\t"
        "sbbq 32(%[e]), %[s4]\n\t"
        "sbbq 40(%[e]), %[s5]\n\t"
        : [s0] "+r"(s[0]), [s1] "+r"(s[1]), [s2] "+r"(s[2]), [s3] "+r"(s[3]), [s4] "+r"(s[4]), [s5] "+r"(s[5])
        : [e] "r"(e), "m"(*reinterpret_cast<const uint64_t(*)[6]>(e))
        : "cc");
}

// One pass of the check's table on the band of totals [first, last] that
// ways holds, into the band [next_first, next_last] of next:
//     next[t] = ways[t − hi] + … + ways[t − lo]
// the window kept clipped to the band (the entries outside it are zero or
// never read), its sum carried from one t to the next: the entry that
// enters the window is added and the one that leaves it subtracted. Words
// is the number of low words that carry the values of this pass; ways
// holds its entries in that many low words, and next gets that many. The
// window's sum lives in a local array that is only ever indexed by
// constants once the word loops are unrolled, so it stays in registers
// instead of going through memory twice per entry.
template <std::size_t Words>
__attribute__((optimize("no-tree-vectorize"))) void one_pass_fixed(const WrappingTable& ways, WrappingTable& next,
                                                                   int64_t first, int64_t last, int64_t next_first,
                                                                   int64_t next_last, int64_t lo, int64_t hi) {
    const uint64_t* const base = ways.at(0, Words);
    const auto entry = [&](int64_t t) { return base + static_cast<std::size_t>(t - first) * Words; };
    uint64_t sum[Words] = {};
    const auto add = [&](const uint64_t* e) { add_fixed<Words>(sum, e); };
    const auto sub = [&](const uint64_t* e) { sub_fixed<Words>(sum, e); };
    int64_t from = std::max(next_first - hi, first), to = std::min(next_first - lo, last);
    for (int64_t s = from; s <= to; ++s) add(entry(s));
    uint64_t* out = next.at(0, Words);
    for (int64_t t = next_first; t <= next_last; ++t, out += Words) {
        if (t > next_first) {
            // The window moves by one: its top may take one more entry, its
            // bottom may let one go (an empty window holds nothing to let go).
            if (std::min(t - lo, last) > to) {
                ++to;
                if (to >= from) add(entry(to));
            }
            if (std::max(t - hi, first) > from) {
                if (from <= to) sub(entry(from));
                ++from;
            }
        }
#pragma GCC unroll 8
        for (std::size_t l = 0; l < Words; ++l) out[l] = sum[l];
    }
}

// The same pass for a number of words known only at run time.
void one_pass(const WrappingTable& ways, WrappingTable& next, std::size_t limbs, int64_t first, int64_t last,
              int64_t next_first, int64_t next_last, int64_t lo, int64_t hi) {
    const auto entry = [&](int64_t t) { return ways.at(static_cast<std::size_t>(t - first), limbs); };
    std::vector<uint64_t> sum(limbs, 0);
    int64_t from = std::max(next_first - hi, first), to = std::min(next_first - lo, last);
    for (int64_t s = from; s <= to; ++s) add_words(sum.data(), sum.data(), entry(s), limbs);
    for (int64_t t = next_first; t <= next_last; ++t) {
        if (t > next_first) {
            if (std::min(t - lo, last) > to) {
                ++to;
                if (to >= from) add_words(sum.data(), sum.data(), entry(to), limbs);
            }
            if (std::max(t - hi, first) > from) {
                if (from <= to) sub_words(sum.data(), sum.data(), entry(from), limbs);
                ++from;
            }
        }
        std::copy_n(sum.data(), limbs, next.at(static_cast<std::size_t>(t - next_first), limbs));
    }
}

// A sum of products of multi-word numbers modulo 2^(64·words), gathered by
// column: the product of word i of one factor and word j of the other goes
// to column i + j as a three-word number, with no carry run through the
// words above until the end. A column holds fewer than 2^142 with up to
// six words a factor and a few thousand products.
class ColumnSums {
public:
    explicit ColumnSums(std::size_t words) : words_(words), lo_(words, 0), hi_(words, 0), top_(words, 0) {}

    // sum += a · b, for a of a_words words and b of b_words words.
    void add_product(const uint64_t* a, std::size_t a_words, const uint64_t* b, std::size_t b_words) {
        for (std::size_t i = 0; i < std::min(a_words, words_); ++i) {
            if (a[i] == 0) continue;
            for (std::size_t j = 0; j < b_words && i + j < words_; ++j) {
                const unsigned __int128 p = static_cast<unsigned __int128>(a[i]) * b[j];
                const auto p_lo = static_cast<uint64_t>(p), p_hi = static_cast<uint64_t>(p >> 64);
                const std::size_t c = i + j;
                asm("addq %[pl], %[l]\n\t"
                    "adcq %[ph], %[h]\n\t"
                    "adcq $0, %[t]"
                    : [l] "+r"(lo_[c]), [h] "+r"(hi_[c]), [t] "+r"(top_[c])
                    : [pl] "r"(p_lo), [ph] "r"(p_hi)
                    : "cc");
            }
        }
    }

    // The sum modulo 2^(64·words), in words little-endian words.
    std::vector<uint64_t> value() const {
        std::vector<uint64_t> out(words_, 0);
        const auto add_at = [&](std::size_t at, uint64_t v) {
            uint64_t carry = v;
            for (std::size_t w = at; w < words_ && carry != 0; ++w) {
                out[w] += carry;
                carry = out[w] < carry ? 1 : 0;
            }
        };
        for (std::size_t c = 0; c < words_; ++c) {
            add_at(c, lo_[c]);
            add_at(c + 1, hi_[c]);
            add_at(c + 2, top_[c]);
        }
        return out;
    }

private:
    std::size_t words_;
    std::vector<uint64_t> lo_, hi_, top_;
};

// ways[n] after k passes of the check's table, for 0 <= lo <= n, 0 <= k
// and lo − 1 <= hi <= n. The k variables are split into a first group of
// f = ⌈k/2⌉ and a second of h = ⌊k/2⌋: the second group's table is the
// first's after h passes, so the table runs f passes and
//     ways_k[n] = Σ_t ways_f[t] · ways_h[n − t]
// Only the entries that matter are kept: after pass j an entry t is zero
// unless j·lo <= t <= j·hi, and it is read only if the passes left before
// f (or before h) can carry it into the totals the sum reads. After pass j
// every entry counts at most the ways of j unbounded variables to a total
// up to n, C(n + j, j), and at most the (hi − lo + 1)^j choices of the j
// values, so pass j works modulo the first power of 2^64 above the smaller
// bound, and the sum modulo one above C(n + k, k); each value comes out
// exact. The steps are those of the whole table, all k passes: per pass
// n + 1 running sums and one difference per total from lo to n.
ze::PyResultOf<ze::BigInt> ways_to_total(int64_t n, int64_t k, int64_t lo, int64_t hi) {
    ze::BigInt bound;
    mpz_bin_uiui(bound.get_mpz_t(), static_cast<unsigned long>(n + k), static_cast<unsigned long>(k));
    const std::size_t all_words = ze::bit_length(bound) / 64 + 1;
    const uint64_t pass_steps =
        static_cast<uint64_t>(n + 1) + (lo <= hi && lo <= n ? static_cast<uint64_t>(n - lo + 1) : 0);
    const int64_t f = (k + 1) / 2, h = k / 2;
    // The totals the sum reads: t of the first group, n − t of the second.
    const int64_t sum_first = std::max(f * lo, n - h * hi), sum_last = std::min(f * hi, n - h * lo);
    // Per pass j, the totals that can still matter: reachable from pass j
    // to the sum's range at pass f, or, at j <= h, to its mirror at pass h.
    std::vector<std::pair<int64_t, int64_t>> bands(static_cast<std::size_t>(f) + 1);
    for (int64_t j = 0; j <= f; ++j) {
        int64_t first = std::max({j * lo, sum_first - (f - j) * hi, int64_t{0}});
        int64_t last = std::min({j * hi, sum_last - (f - j) * lo, n});
        if (j <= h) {
            first = std::min(first, std::max({j * lo, n - sum_last - (h - j) * hi, int64_t{0}}));
            last = std::max(last, std::min({j * hi, n - sum_first - (h - j) * lo, n}));
        }
        bands[static_cast<std::size_t>(j)] = {first, last};
    }
    // Tables as wide as the widest band (small enough to come from the heap
    // without fresh pages).
    std::size_t width = 1;
    for (const auto& [band_first, band_last] : bands)
        if (band_first <= band_last) width = std::max(width, static_cast<std::size_t>(band_last - band_first + 1));
    WrappingTable ways(width, all_words), next(width, all_words);
    WrappingTable second(width, all_words);  // the table after h passes
    int64_t second_first = 1, second_last = 0;
    auto [first, last] = bands[0];
    std::fill_n(ways.at(0, all_words), all_words, 0);
    if (first <= last) ways.at(0, all_words)[0] = 1;  // the band of pass 0 is {0} or empty
    // How many words each entry of ways (and of second) takes up, all of
    // them holding its value.
    std::size_t valid = all_words, second_valid = all_words;
    const auto keep_second = [&] {
        second_first = first;
        second_last = last;
        second_valid = valid;
        if (first <= last)
            std::copy_n(ways.at(0, valid), static_cast<std::size_t>(last - first + 1) * valid, second.at(0, valid));
    };
    if (h == 0) keep_second();
    // After pass j every entry is also at most the c^j choices of j values
    // from lo..hi, c = hi − lo + 1.
    const double choice_bits = lo <= hi ? std::log2(static_cast<double>(hi - lo + 1)) : 0.0;
    double bound_bits = 0;  // log2 C(n + pass, pass), two bits spared for rounding below
    for (int64_t pass = 1; pass <= f; ++pass) {
        PY_TRY(charge_steps(pass_steps));
        bound_bits += std::log2(static_cast<double>(n + pass)) - std::log2(static_cast<double>(pass));
        const auto [next_first, next_last] = bands[static_cast<std::size_t>(pass)];
        if (first > last || next_first > next_last || lo > hi) {
            first = 1;
            last = 0;  // nothing reaches n any more
        } else {
            const double bits = std::min(bound_bits, choice_bits * static_cast<double>(pass)) + 2;
            const std::size_t words = std::min(all_words, static_cast<std::size_t>(std::max(bits, 0.0)) / 64 + 1);
            ways.restride(static_cast<std::size_t>(last - first + 1), valid, words);
            valid = words;
            const auto pass_with = [&]<std::size_t Words>() {
                one_pass_fixed<Words>(ways, next, first, last, next_first, next_last, lo, hi);
            };
            switch (words) {
                case 1: pass_with.template operator()<1>(); break;
                case 2: pass_with.template operator()<2>(); break;
                case 3: pass_with.template operator()<3>(); break;
                case 4: pass_with.template operator()<4>(); break;
                case 5: pass_with.template operator()<5>(); break;
                case 6: pass_with.template operator()<6>(); break;
                default: one_pass(ways, next, words, first, last, next_first, next_last, lo, hi); break;
            }
            std::swap(ways, next);
            first = next_first;
            last = next_last;
        }
        if (pass == h) keep_second();
    }
    // The passes of the second group, charged as the table runs them.
    for (int64_t pass = f + 1; pass <= k; ++pass) PY_TRY(charge_steps(pass_steps));
    // With two groups of the same size (k even) the pairs t, n − t and
    // n − t, t give the same product: each is formed once and counted twice.
    ColumnSums once(all_words), twice(all_words);  // twice: the pairs counted twice
    const bool mirrored = f == h;
    for (int64_t t = std::max(sum_first, first); t <= std::min(sum_last, last); ++t) {
        const int64_t u = n - t;
        if (u < second_first || u > second_last || (mirrored && u < t)) continue;
        const uint64_t* a = ways.at(static_cast<std::size_t>(t - first), valid);
        const uint64_t* b = second.at(static_cast<std::size_t>(u - second_first), second_valid);
        (mirrored && u != t ? twice : once).add_product(a, valid, b, second_valid);
    }
    std::vector<uint64_t> sum = once.value();
    const std::vector<uint64_t> doubled = twice.value();
    add_words(sum.data(), sum.data(), doubled.data(), all_words);
    add_words(sum.data(), sum.data(), doubled.data(), all_words);
    ze::BigInt value;
    mpz_import(value.get_mpz_t(), all_words, -1, sizeof(uint64_t), 0, 0, sum.data());
    return value;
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
    ze::BigInt sum = 0, choices, spread;
    for (int64_t j = 0; j < terms; ++j) {
        mpz_bin_uiui(choices.get_mpz_t(), static_cast<unsigned long>(vars), static_cast<unsigned long>(j));
        mpz_bin_uiui(spread.get_mpz_t(), static_cast<unsigned long>(free - j * width + vars - 1),
                     static_cast<unsigned long>(vars - 1));
        choices *= spread;
        if (j % 2 == 0) sum += choices;
        else sum -= choices;
    }
    return outputs_dict({{"solutions", ze::py_int_from_big(std::move(sum))}});
}

// Counts again without binomials: ways[s] is the number of ways for the
// variables placed so far to add up to s, and placing one more variable
// with a value x in lo..hi makes
//     new[t] = Σ_{x = lo..hi, x <= t} ways[t − x]
// a sum over the window ways[max(0, t − hi) .. t − lo], read off running
// sums in two operations per entry: k·(n + 1) additions and as many
// subtractions, where adding each x in turn would take up to k·n² (10^8 at
// n = 2000, k = 50).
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
        return PyValue::boolean(ze::py_deep_equal(solutions, ze::py_int_from_big(count)));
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
