/*
 * Raises a sum of exponential terms to a power using 64-bit fractions for rates and phases and big
 * integers for coefficients. plain_expo_pow converts the list once, multiplies an accumulator by
 * it k times with plain_mul, and converts the last product back. Two ways of stopping differ: a
 * value that does not fit the compact form gives an empty optional, so the caller can take another
 * route, while passing a size limit gives a final FORM_MESSAGE error.
 */
#include "handwritten/korvath/expo_plain.h"

#include <cstddef>
#include <numeric>
#include <utility>
#include <vector>

namespace ze {

namespace {

// These equal the limits stated for expo_mul; changing one side alone would make the two routes
// fail on different inputs.
constexpr std::size_t kMaxPairs = 16000;
constexpr std::size_t kMaxTerms = 4000;

// A reduced fraction of machine integers, denominator positive.
struct SmallQ {
    int64_t num = 0;
    int64_t den = 1;
    // Memberwise equality is right only for reduced fractions with zero held as 0/1, so every
    // SmallQ built here must keep that form.
    bool operator==(const SmallQ&) const = default;
};

std::optional<SmallQ> small_of(const Expr& e) {
    if (!e.is_number()) return std::nullopt;
    const Rational& q = e.number_value();
    if (!fits_i64(q.get_num()) || !fits_i64(q.get_den())) return std::nullopt;
    return SmallQ{bigint_to_i64(q.get_num()), bigint_to_i64(q.get_den())};
}

bool fits(__int128 v) { return v >= INT64_MIN && v <= INT64_MAX; }

std::optional<SmallQ> add(SmallQ x, SmallQ y) {
    if (x.num == 0) return y;
    if (y.num == 0) return x;
    if (x.den == y.den) {  // the common case: whole rates, or rates over one denominator
        int64_t sum = 0;
        // INT64_MIN is left to the wide route because std::gcd needs the magnitude of its argument
        // to be representable. Here 1/6 + 1/6 gives sum 2, g = 2 and the result 1/3.
        if (!__builtin_add_overflow(x.num, y.num, &sum) && sum != INT64_MIN) {
            if (sum == 0) return SmallQ{};
            if (x.den == 1) return SmallQ{sum, 1};
            const int64_t g = std::gcd(sum, x.den);
            return SmallQ{sum / g, x.den / g};
        }
    }
    // Each product is below 2^126 in magnitude, so neither the sum nor den can overflow 128 bits.
    // 1/6 + 1/3 gives 9/18, the loop leaves a = 9, and the result is 1/2.
    const __int128 num = static_cast<__int128>(x.num) * y.den + static_cast<__int128>(y.num) * x.den;
    const __int128 den = static_cast<__int128>(x.den) * y.den;
    if (num == 0) return SmallQ{};
    __int128 a = num < 0 ? -num : num;
    __int128 b = den;
    while (b != 0) {
        const __int128 r = a % b;
        a = b;
        b = r;
    }
    const __int128 n = num / a;
    const __int128 d = den / a;
    // Tested after reduction, so a large intermediate fraction is still accepted when its lowest
    // terms fit.
    if (!fits(n) || !fits(d)) return std::nullopt;
    return SmallQ{static_cast<int64_t>(n), static_cast<int64_t>(d)};
}

// A term's coefficient is its numerator over the denominator its list shares,
// so that merging products is integer multiply-and-add with no gcd; the
// fractions are reduced once, at the end.
struct PlainTerm {
    BigInt c;
    SmallQ a, b, a0, b0;
    uint32_t n = 0;
    uint8_t quarter = 0;
};

bool same_shape(const PlainTerm& x, uint8_t quarter, uint32_t n, const SmallQ& a, const SmallQ& b, const SmallQ& a0,
                const SmallQ& b0) {
    return x.quarter == quarter && x.n == n && x.a == a && x.b == b && x.a0 == a0 && x.b0 == b0;
}

uint64_t mix(uint64_t h, uint64_t v) { return h ^ (v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2)); }

uint64_t shape_hash(uint8_t quarter, uint32_t n, const SmallQ& a, const SmallQ& b, const SmallQ& a0, const SmallQ& b0) {
    uint64_t h = mix(quarter, n);
    for (const SmallQ* q : {&a, &b, &a0, &b0}) h = mix(mix(h, static_cast<uint64_t>(q->num)), static_cast<uint64_t>(q->den));
    return h;
}

struct PlainList {
    std::vector<PlainTerm> terms;
    BigInt den{1};  // every coefficient is its numerator over this
};

std::optional<PlainList> plain_of(const ExpoList& list) {
    PlainList out;
    // The least common multiple makes every numerator whole: coefficients 1/2 and 1/3 share den 6
    // and become 3 and 2.
    for (const ExpoTerm& t : list) mpz_lcm(out.den.get_mpz_t(), out.den.get_mpz_t(), t.c.get_den_mpz_t());
    out.terms.reserve(list.size());
    for (const ExpoTerm& t : list) {
        // With quarter at most 1 here, the sum of two quarters in plain_mul is at most 2, the one
        // case it has to fold.
        if (!t.factor.is_number() || t.factor.number_value() != 1 || t.quarter > 1) return std::nullopt;
        const std::optional<SmallQ> a = small_of(t.a), b = small_of(t.b), a0 = small_of(t.a0), b0 = small_of(t.b0);
        if (!a || !b || !a0 || !b0) return std::nullopt;
        BigInt num = t.c.get_num() * (out.den / t.c.get_den());
        out.terms.push_back(PlainTerm{std::move(num), *a, *b, *a0, *b0, t.n, t.quarter});
    }
    return out;
}

Expr expr_of(const SmallQ& q) { return Expr::number(rational_from_i64(q.num, static_cast<uint64_t>(q.den))); }

ExpoList terms_of(const PlainList& plain) {
    ExpoList out;
    out.reserve(plain.terms.size());
    for (const PlainTerm& p : plain.terms) {
        ExpoTerm t;
        t.c = make_rational(p.c, plain.den);
        t.a = expr_of(p.a);
        t.b = expr_of(p.b);
        t.a0 = expr_of(p.a0);
        t.b0 = expr_of(p.b0);
        t.n = p.n;
        t.quarter = p.quarter;
        out.push_back(std::move(t));
    }
    return out;
}

uint32_t add_powers(uint32_t x, uint32_t y) {
    // Summed in 64 bits, so a power past 32 bits stays at the maximum instead of wrapping to a
    // small one.
    const uint64_t s = uint64_t{x} + y;
    return s > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(s);
}

// Open-addressing index of the kept terms by shape hash.
struct Slot {
    // Keeping the full hash lets the table grow without hashing shapes again and skips most shape
    // comparisons.
    uint64_t hash = 0;
    uint32_t index = 0;
    bool used = false;
};

enum class MulOutcome { Done, Form, NotPlain };

// x * y, merged in the order expo_mul merges its products.
MulOutcome plain_mul(const PlainList& x, const PlainList& y, PlainList& out) {
    // out must be a different list from x and y, since it is emptied before they are read.
    out.terms.clear();
    // Dividing avoids overflow in the pair count: with 3 terms in y the quotient is 5333, so 5334
    // terms in x (16,002 pairs) are refused.
    if (!y.terms.empty() && x.terms.size() > kMaxPairs / y.terms.size()) return MulOutcome::Form;
    out.den = x.den * y.den;
    // The size stays a power of two so that masking with size - 1 picks a slot.
    std::size_t size = 16;
    while (size < 4 * (x.terms.size() + y.terms.size())) size *= 2;
    std::vector<Slot> slots(size);
    for (const PlainTerm& p : x.terms) {
        for (const PlainTerm& r : y.terms) {
            const std::optional<SmallQ> a = add(p.a, r.a), b = add(p.b, r.b), a0 = add(p.a0, r.a0),
                                        b0 = add(p.b0, r.b0);
            if (!a || !b || !a0 || !b0) return MulOutcome::NotPlain;
            const uint32_t n = add_powers(p.n, r.n);
            uint8_t quarter = static_cast<uint8_t>(p.quarter + r.quarter);
            const bool negate = quarter == 2;  // i^2 = -1
            if (negate) quarter = 0;
            const uint64_t h = shape_hash(quarter, n, *a, *b, *a0, *b0);
            std::size_t i = h & (slots.size() - 1);
            bool merged = false;
            // Linear probing ends because the table is at most half full, so an unused slot is
            // always reached.
            for (; slots[i].used; i = (i + 1) & (slots.size() - 1)) {
                PlainTerm& k = out.terms[slots[i].index];
                if (slots[i].hash == h && same_shape(k, quarter, n, *a, *b, *a0, *b0)) {
                    // All products share out.den, so like terms merge on numerators alone. A term
                    // that reaches 0 stays in place, as later products may still add to it.
                    if (negate) mpz_submul(k.c.get_mpz_t(), p.c.get_mpz_t(), r.c.get_mpz_t());
                    else mpz_addmul(k.c.get_mpz_t(), p.c.get_mpz_t(), r.c.get_mpz_t());
                    merged = true;
                    break;
                }
            }
            if (merged) continue;
            slots[i] = Slot{h, static_cast<uint32_t>(out.terms.size()), true};
            BigInt c = p.c * r.c;
            if (negate) mpz_neg(c.get_mpz_t(), c.get_mpz_t());
            out.terms.push_back(PlainTerm{std::move(c), *a, *b, *a0, *b0, n, quarter});
            // Every stored shape is distinct, so moving slots to the larger table needs only a
            // free place, not a comparison.
            if (2 * out.terms.size() > slots.size()) {
                std::vector<Slot> old = std::move(slots);
                slots.assign(old.size() * 2, Slot{});
                for (const Slot& s : old) {
                    if (!s.used) continue;
                    std::size_t j = s.hash & (slots.size() - 1);
                    while (slots[j].used) j = (j + 1) & (slots.size() - 1);
                    slots[j] = s;
                }
            }
        }
    }
    // Erasing waits until the loops end because slots hold positions in out.terms. The term limit
    // then counts only what survives cancellation.
    std::erase_if(out.terms, [](const PlainTerm& t) { return sgn(t.c) == 0; });
    if (out.terms.size() > kMaxTerms) return MulOutcome::Form;
    return MulOutcome::Done;
}

}  // namespace

std::optional<PyResultOf<ExpoList>> plain_expo_pow(const ExpoList& list, int64_t k) {
    const std::optional<PlainList> base = plain_of(list);
    if (!base) return std::nullopt;
    PlainList acc;
    // The accumulator starts as the constant 1 over denominator 1, so the first pass yields the
    // base itself, with like terms merged.
    acc.terms.push_back(PlainTerm{BigInt(1), {}, {}, {}, {}, 0, 0});
    PlainList next;
    for (int64_t i = 0; i < k; ++i) {
        switch (plain_mul(acc, *base, next)) {
            case MulOutcome::Form: return PyResultOf<ExpoList>(value_error(FORM_MESSAGE));
            case MulOutcome::NotPlain: return std::nullopt;
            case MulOutcome::Done: break;
        }
        // Swapping reuses both buffers. For sin(t)^2 the base has numerators -1 and 1 over 2; the
        // second pass gives -1, 2 and -1 over 4, that is -1/4, 1/2 and -1/4.
        std::swap(acc, next);
    }
    return PyResultOf<ExpoList>(terms_of(acc));
}

}  // namespace ze
