#include "handwritten/korvath/expo_algebra.h"

#include <cstddef>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "handwritten/korvath/expo_plain.h"
#include "symbolic/exprbuild.h"

namespace ze {

namespace {

constexpr std::size_t kMaxPairs = 16000;
constexpr std::size_t kMaxTerms = 4000;

bool is_zero_number(const Expr& e) { return e.is_number() && sgn(e.number_value()) == 0; }
bool is_one_number(const Expr& e) { return e.is_number() && e.number_value() == 1; }

// expr_sum({x, y}) with the cases that need no builder taken directly: most
// rates and phases are 0 or two Numbers.
Expr add_fields(const Expr& x, const Expr& y) {
    if (is_zero_number(x)) return y;
    if (is_zero_number(y)) return x;
    if (x.is_number() && y.is_number()) return Expr::number(x.number_value() + y.number_value());
    return expr_sum({x, y});
}

// expr_product({x, y}), with a factor 1 taken directly.
Expr multiply_factors(const Expr& x, const Expr& y) {
    if (is_one_number(x)) return y;
    if (is_one_number(y)) return x;
    return expr_product({x, y});
}

// A pi/2 multiple of a phase item: pi is 2, q*pi is 2q when 2q is a whole
// 64-bit number.
std::optional<int64_t> half_pi_multiple(const Expr& item) {
    if (item.is(ExprKind::Pi)) return 2;
    if (!item.is(ExprKind::Mul) || item.args().size() != 2) return std::nullopt;
    const Expr& f0 = item.args()[0];
    const Expr& f1 = item.args()[1];
    const Expr* q = nullptr;
    if (f0.is_number() && f1.is(ExprKind::Pi)) q = &f0;
    else if (f1.is_number() && f0.is(ExprKind::Pi)) q = &f1;
    if (q == nullptr) return std::nullopt;
    const Rational twice = q->number_value() * 2;
    if (twice.get_den() != 1 || !fits_i64(twice.get_num())) return std::nullopt;
    return bigint_to_i64(twice.get_num());
}

// A structural hash that agrees with expr_eq: equal trees hash equally.
uint64_t mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    return h;
}

uint64_t hash_bigint(const BigInt& z) {
    const mpz_srcptr p = z.get_mpz_t();
    uint64_t h = static_cast<uint64_t>(static_cast<int64_t>(p->_mp_size));
    if (p->_mp_size != 0) h = mix(h, static_cast<uint64_t>(mpz_getlimbn(p, 0)));
    return h;
}

uint64_t number_hash(const Rational& q) {
    const uint64_t h = static_cast<uint64_t>(ExprKind::Number) + 1;
    return mix(mix(h, hash_bigint(q.get_num())), hash_bigint(q.get_den()));
}

uint64_t expr_hash(const Expr& e) {
    uint64_t h = static_cast<uint64_t>(e.kind()) + 1;
    switch (e.kind()) {
        case ExprKind::Number: return number_hash(e.number_value());
        case ExprKind::Symbol: return mix(h, std::hash<std::string>{}(e.symbol_name()));
        case ExprKind::Add:
        case ExprKind::Mul:
            for (const Expr& x : e.args()) h = mix(h, expr_hash(x));
            return h;
        case ExprKind::Pow: return mix(mix(h, expr_hash(e.base())), expr_hash(e.exponent()));
        case ExprKind::Func: return mix(mix(h, static_cast<uint64_t>(e.func())), expr_hash(e.arg()));
        default: return h;
    }
}

uint64_t term_shape_hash(const ExpoTerm& t) {
    uint64_t h = mix(t.quarter, t.n);
    h = mix(h, expr_hash(t.factor));
    h = mix(h, expr_hash(t.a));
    h = mix(h, expr_hash(t.b));
    h = mix(h, expr_hash(t.a0));
    return mix(h, expr_hash(t.b0));
}

bool like_terms(const ExpoTerm& x, const ExpoTerm& y) {
    return x.quarter == y.quarter && x.n == y.n && expr_eq(x.factor, y.factor) && expr_eq(x.a, y.a) &&
           expr_eq(x.b, y.b) && expr_eq(x.a0, y.a0) && expr_eq(x.b0, y.b0);
}

uint32_t add_powers(uint32_t x, uint32_t y) {
    const uint64_t s = uint64_t{x} + y;
    return s > std::numeric_limits<uint32_t>::max() ? std::numeric_limits<uint32_t>::max()
                                                      : static_cast<uint32_t>(s);
}

}  // namespace

ExpoTerm expo_unit() { return ExpoTerm{}; }

Rational rational_half() { return Rational(1, 2); }

ExpoTerm expo_normalize(ExpoTerm term) {
    if (term.factor.is_number()) {
        term.c *= term.factor.number_value();
        term.factor = Expr::integer(1);
    }
    // Fold the multiples of pi/2 of the phase into powers of i.
    std::span<const Expr> items = term.b0.is(ExprKind::Add) ? term.b0.args() : std::span<const Expr>(&term.b0, 1);
    uint64_t quarters = 0;  // wraps like the two's-complement sum it stands for
    bool folded = false;
    for (const Expr& item : items) {
        if (const std::optional<int64_t> k = half_pi_multiple(item)) {
            quarters += static_cast<uint64_t>(*k);
            folded = true;
        }
    }
    if (folded && quarters != 0) {
        std::vector<Expr> rest;
        for (const Expr& item : items)
            if (!half_pi_multiple(item)) rest.push_back(item);
        term.b0 = expr_sum(rest);
    }
    const unsigned q = static_cast<unsigned>((term.quarter + quarters) & 3);
    if (q >= 2) {
        term.c = -term.c;
        term.quarter = static_cast<uint8_t>(q - 2);
    } else {
        term.quarter = static_cast<uint8_t>(q);
    }
    return term;
}

namespace {

// The kept terms of a combine, found again through a hash of their fields
// rather than a scan of every kept term, so combining a long product stays
// linear. Which terms merge, and the order of the kept ones, are those of the
// scan: each incoming term joins the first kept term like it.
class LikeTermIndex {
public:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    explicit LikeTermIndex(std::size_t expected) {
        std::size_t size = 16;
        while (size < 2 * expected) size *= 2;
        slots_.assign(size, Slot{});
    }

    // The first kept term with this hash for which like(term) holds, or npos.
    template <class Like>
    std::size_t find(uint64_t h, const ExpoList& kept, const Like& like) const {
        for (std::size_t i = h & mask(); slots_[i].used; i = (i + 1) & mask())
            if (slots_[i].hash == h && like(kept[slots_[i].index])) return slots_[i].index;
        return npos;
    }

    void append(uint64_t h, ExpoList& kept, ExpoTerm&& term) {
        place(Slot{h, kept.size(), true});
        kept.push_back(std::move(term));
        if (2 * kept.size() > slots_.size()) grow();
    }

    // Merges term into its like term, or appends it.
    void add(ExpoList& kept, ExpoTerm&& term) {
        const uint64_t h = term_shape_hash(term);
        const std::size_t k = find(h, kept, [&](const ExpoTerm& x) { return like_terms(x, term); });
        if (k != npos) kept[k].c += term.c;
        else append(h, kept, std::move(term));
    }

private:
    struct Slot {
        uint64_t hash = 0;
        std::size_t index = 0;
        bool used = false;
    };

    std::size_t mask() const { return slots_.size() - 1; }

    void place(const Slot& s) {
        std::size_t i = s.hash & mask();
        while (slots_[i].used) i = (i + 1) & mask();
        slots_[i] = s;
    }

    void grow() {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(old.size() * 2, Slot{});
        for (const Slot& s : old)
            if (s.used) place(s);
    }

    std::vector<Slot> slots_;
};

// Kept terms whose coefficients cancelled are dropped; the list is moved
// only when there is one (moving a term is not free).
ExpoList without_zero_terms(ExpoList kept) {
    bool any_zero = false;
    for (const ExpoTerm& k : kept) any_zero = any_zero || sgn(k.c) == 0;
    if (!any_zero) return kept;
    ExpoList out;
    out.reserve(kept.size());
    for (ExpoTerm& k : kept)
        if (sgn(k.c) != 0) out.push_back(std::move(k));
    return out;
}

// A field of a product before it is built: an existing expression, or a
// Number held in a scratch Rational. Most products of a long power are merged
// into a term already kept, so building their fields would be wasted work.
struct FieldView {
    const Expr* expr = nullptr;
    const Rational* number = nullptr;

    uint64_t hash() const {
        if (expr != nullptr) return expr_hash(*expr);
        return number_hash(*number);
    }
    bool equals(const Expr& e) const {
        if (expr != nullptr) return expr_eq(*expr, e);
        return e.is_number() && e.number_value() == *number;
    }
    Expr build() const { return expr != nullptr ? *expr : Expr::number(*number); }
};

// The view of expr_sum({x, y}) when it needs no builder, else none.
std::optional<FieldView> sum_view(const Expr& x, const Expr& y, Rational& scratch) {
    if (is_zero_number(x)) return FieldView{&y, nullptr};
    if (is_zero_number(y)) return FieldView{&x, nullptr};
    if (x.is_number() && y.is_number()) {
        mpq_add(scratch.get_mpq_t(), x.number_value().get_mpq_t(), y.number_value().get_mpq_t());
        return FieldView{nullptr, &scratch};
    }
    return std::nullopt;
}

bool has_half_pi_item(const Expr& b0) {
    if (!b0.is(ExprKind::Add)) return half_pi_multiple(b0).has_value();
    for (const Expr& item : b0.args())
        if (half_pi_multiple(item)) return true;
    return false;
}

// Forms p * r and merges it into kept without building it when its fields
// are plain (a factor 1 on one side, numeric or zero rates and phases, no
// phase to fold): the same term the general route below would form and
// normalise. False when the general route is needed.
struct ProductScratch {
    Rational c;
    Rational a, b, a0, b0;
};

bool merge_plain_product(const ExpoTerm& p, const ExpoTerm& r, ExpoList& kept, LikeTermIndex& index,
                         ProductScratch& s) {
    if (p.quarter > 1 || r.quarter > 1) return false;
    const Expr* factor = is_one_number(p.factor) ? &r.factor : is_one_number(r.factor) ? &p.factor : nullptr;
    if (factor == nullptr || (factor->is_number() && !is_one_number(*factor))) return false;
    const std::optional<FieldView> a = sum_view(p.a, r.a, s.a);
    const std::optional<FieldView> b = sum_view(p.b, r.b, s.b);
    const std::optional<FieldView> a0 = sum_view(p.a0, r.a0, s.a0);
    const std::optional<FieldView> b0 = sum_view(p.b0, r.b0, s.b0);
    if (!a || !b || !a0 || !b0) return false;
    if (b0->expr != nullptr && has_half_pi_item(*b0->expr)) return false;

    const uint32_t n = add_powers(p.n, r.n);
    uint8_t quarter = static_cast<uint8_t>(p.quarter + r.quarter);
    mpq_mul(s.c.get_mpq_t(), p.c.get_mpq_t(), r.c.get_mpq_t());
    if (quarter == 2) {  // i^2 = -1
        mpq_neg(s.c.get_mpq_t(), s.c.get_mpq_t());
        quarter = 0;
    }
    uint64_t h = mix(quarter, n);
    h = mix(h, expr_hash(*factor));
    h = mix(h, a->hash());
    h = mix(h, b->hash());
    h = mix(h, a0->hash());
    h = mix(h, b0->hash());
    const std::size_t k = index.find(h, kept, [&](const ExpoTerm& x) {
        return x.quarter == quarter && x.n == n && expr_eq(x.factor, *factor) && a->equals(x.a) && b->equals(x.b) &&
               a0->equals(x.a0) && b0->equals(x.b0);
    });
    if (k != LikeTermIndex::npos) {
        mpq_add(kept[k].c.get_mpq_t(), kept[k].c.get_mpq_t(), s.c.get_mpq_t());
        return true;
    }
    ExpoTerm t;
    t.c = s.c;
    t.factor = *factor;
    t.a = a->build();
    t.b = b->build();
    t.a0 = a0->build();
    t.b0 = b0->build();
    t.n = n;
    t.quarter = quarter;
    index.append(h, kept, std::move(t));
    return true;
}

}  // namespace

ExpoList expo_combine(ExpoList list) {
    ExpoList kept;
    LikeTermIndex index(list.size());
    for (ExpoTerm& term : list) index.add(kept, std::move(term));
    return without_zero_terms(std::move(kept));
}

// The products are merged as they are formed, in the order the full list of
// products would be combined in.
PyResultOf<ExpoList> expo_mul(const ExpoList& x, const ExpoList& y) {
    if (!y.empty() && x.size() > kMaxPairs / y.size()) return value_error(FORM_MESSAGE);
    ExpoList kept;
    LikeTermIndex index(x.size() + y.size());
    ProductScratch scratch;
    for (const ExpoTerm& p : x) {
        for (const ExpoTerm& r : y) {
            if (merge_plain_product(p, r, kept, index, scratch)) continue;
            ExpoTerm t;
            t.c = p.c * r.c;
            t.factor = multiply_factors(p.factor, r.factor);
            t.a = add_fields(p.a, r.a);
            t.b = add_fields(p.b, r.b);
            t.a0 = add_fields(p.a0, r.a0);
            t.b0 = add_fields(p.b0, r.b0);
            t.n = add_powers(p.n, r.n);
            t.quarter = static_cast<uint8_t>(p.quarter + r.quarter);
            index.add(kept, expo_normalize(std::move(t)));
        }
    }
    ExpoList combined = without_zero_terms(std::move(kept));
    if (combined.size() > kMaxTerms) return value_error(FORM_MESSAGE);
    return combined;
}

PyResultOf<ExpoList> expo_pow(const ExpoList& list, int64_t k) {
    if (k >= 1) {
        if (std::optional<PyResultOf<ExpoList>> plain = plain_expo_pow(list, k)) return std::move(*plain);
    }
    ExpoList acc{expo_unit()};
    for (int64_t i = 0; i < k; ++i) acc = PY_TRY(expo_mul(acc, list));
    return acc;
}

PyResultOf<ExpoTerm> expo_exp(const ExpoList& list) {
    ExpoTerm out = expo_unit();
    for (const ExpoTerm& x : list) {
        if (!is_zero_number(x.a) || !is_zero_number(x.b) || !is_zero_number(x.a0) || !is_zero_number(x.b0) ||
            x.n > 1)
            return value_error(EXPONENT_MESSAGE);
        const Expr v = expr_product({Expr::number(x.c), x.factor});
        Expr& re = x.n == 1 ? out.a : out.a0;
        Expr& im = x.n == 1 ? out.b : out.b0;
        Expr& target = x.quarter == 1 ? im : re;
        target = expr_sum({target, v});
    }
    return expo_normalize(std::move(out));
}

ExpoTerm expo_recip(const ExpoTerm& term) {
    ExpoTerm r;
    r.c = 1 / term.c;
    if (term.quarter == 1) r.c = -r.c;  // 1/i = -i
    r.factor = expr_pow(term.factor, Expr::integer(-1));
    r.a = expr_neg(term.a);
    r.b = expr_neg(term.b);
    r.a0 = expr_neg(term.a0);
    r.b0 = expr_neg(term.b0);
    r.n = 0;
    r.quarter = term.quarter;
    return expo_normalize(std::move(r));
}

ExpoTerm expo_scale(ExpoTerm term, const Rational& q, uint8_t j) {
    term.c *= q;
    term.quarter = static_cast<uint8_t>(term.quarter + j);
    return expo_normalize(std::move(term));
}

ExpoList expo_times_i(ExpoList list) {
    for (ExpoTerm& t : list) t = expo_scale(std::move(t), Rational(1), 1);
    return list;
}

ExpoList expo_times_neg_i(ExpoList list) {
    for (ExpoTerm& t : list) t = expo_scale(std::move(t), Rational(-1), 1);
    return list;
}

}  // namespace ze
