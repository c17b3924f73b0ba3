// Dict and set payloads: a vector in insertion order plus a hash index.
//
// Keys are found by structural equality (py_deep_equal), and the answer must
// be the one a linear search in insertion order would give: the first stored
// key equal to the needle. The index keeps that promise through a hash that
// agrees with the equality: whenever py_deep_equal(x, y) holds, x and y hash
// alike.
//
// Numbers hash through their double value. Equal numbers of different kinds
// have equal doubles: 1, 1.0, True, Fraction(1, 1), complex(1, 0) and the
// expression number 1 all hash as 1.0, and the int 2**53 + 1 (equal to the
// float 2.0**53 because an int meets a float through its float value) hashes
// as 2.0**53. Every infinity and every number too large for a double shares
// one bucket, since a Fraction beyond the double range converts to infinity
// while a big int of the same value fails to convert, and the two are equal.
//
// Two kinds do not fit a hash:
//   - mpf values compare after rounding to the working precision, which can
//     change between two lookups; a needle or key whose hash involves an mpf
//     is "fuzzy", and while one takes part the lookup searches linearly;
//   - lists, dicts and sets can change after they became keys, so their
//     hash is a constant of their kind and never looks at their items.
//
// Several stored keys can equal one needle (2**53 and 2**53 + 1 both equal
// 2.0**53), so a probe scans its whole cluster and keeps the earliest match.
#include "runtime/pydict.h"

#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <string_view>

#include "runtime/pyexpr.h"
#include "runtime/pycompare.h"
#include "runtime/pympf.h"

namespace ze {

namespace {

// Containers below this size search linearly and build no index.
constexpr std::size_t kIndexMinSize = 8;
// Slot ids are 32-bit; larger containers (never seen in practice) search
// linearly.
constexpr std::size_t kMaxIndexedSize = std::size_t{1} << 30;
// Tuples and expressions nested deeper than this hash as a constant: still
// consistent with equality, and bounded for shared expression trees.
constexpr int kTupleHashDepth = 32;
constexpr int kExprHashDepth = 4;

struct KeyHash {
    uint64_t value = 0;
    bool fuzzy = false;  // an mpf took part
};

uint64_t mix64(uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}
uint64_t combine(uint64_t h, uint64_t x) { return mix64(h ^ (x + 0x632BE59BD9B4E019ull + (h << 6) + (h >> 2))); }

constexpr uint64_t kOverflowHash = 0x7FF0DEADBEEF0001ull;
constexpr uint64_t kNoneHash = 0x4E6F6E6548617368ull;
constexpr uint64_t kListHash = 0x4C697374ull;
constexpr uint64_t kDictHash = 0x44696374ull;
constexpr uint64_t kSetHash = 0x536574ull;
constexpr uint64_t kTupleSeed = 0x5475706C65ull;
constexpr uint64_t kMpfHash = 0x4D7066ull;

uint64_t hash_double(double d) {
    if (std::isinf(d)) return kOverflowHash;
    if (d == 0.0) d = 0.0;  // -0.0 == 0.0
    return mix64(std::bit_cast<uint64_t>(d));
}

uint64_t hash_bytes(std::string_view s) { return mix64(std::hash<std::string_view>{}(s)); }

uint64_t hash_mpz(mpz_srcptr z) {
    return combine(static_cast<uint64_t>(static_cast<int64_t>(z->_mp_size)),
                   static_cast<uint64_t>(mpz_getlimbn(z, 0)));
}

// A number nested inside an expression tree compares exactly, so any hash of
// its value will do.
uint64_t hash_rational(const Rational& q) {
    return combine(hash_mpz(q.get_num_mpz_t()), hash_mpz(q.get_den_mpz_t()));
}

uint64_t hash_expr_tree(const Expr& e, int depth) {
    uint64_t h = mix64(static_cast<uint64_t>(e.kind()) + 0x45787072ull);
    if (depth <= 0) return h;
    switch (e.kind()) {
        case ExprKind::Number: return combine(h, hash_rational(e.number_value()));
        case ExprKind::Symbol: return combine(h, hash_bytes(e.symbol_name()));
        case ExprKind::Add:
        case ExprKind::Mul:
            for (const Expr& a : e.args()) h = combine(h, hash_expr_tree(a, depth - 1));
            return h;
        case ExprKind::Pow:
            h = combine(h, hash_expr_tree(e.base(), depth - 1));
            return combine(h, hash_expr_tree(e.exponent(), depth - 1));
        case ExprKind::Func:
            h = combine(h, static_cast<uint64_t>(e.func()));
            return combine(h, hash_expr_tree(e.arg(), depth - 1));
        default: return h;
    }
}

uint64_t hash_number_result(const PyResultOf<double>& d) { return d.ok() ? hash_double(d.value()) : kOverflowHash; }

uint64_t hash_value(const PyValue& v, int depth, bool& fuzzy) {
    switch (v.kind()) {
        case PyKind::None: return kNoneHash;
        case PyKind::Bool: return hash_double(v.as_bool() ? 1.0 : 0.0);
        case PyKind::Int: return hash_double(static_cast<double>(v.as_small_int()));
        case PyKind::Float: return hash_double(v.as_float());
        case PyKind::BigInt: return hash_number_result(py_to_float(v));
        case PyKind::Fraction: return hash_double(fraction_to_float(v.as_fraction()));
        case PyKind::Complex: {
            const PyComplex c = v.as_complex();
            // With a zero imaginary part a complex equals the real number.
            if (c.im == 0.0) return hash_double(c.re);
            return combine(hash_double(c.re), hash_double(c.im));
        }
        case PyKind::Str: return hash_bytes(v.str_view());
        case PyKind::List: return kListHash;
        case PyKind::Dict: return kDictHash;
        case PyKind::Set: return kSetHash;
        case PyKind::Tuple: {
            uint64_t h = combine(kTupleSeed, v.as_tuple().items.size());
            if (depth <= 0) return h;
            for (const PyValue& item : v.as_tuple().items) h = combine(h, hash_value(item, depth - 1, fuzzy));
            return h;
        }
        case PyKind::Expr: {
            const Expr& e = v.as_expr();
            // An expression number equals the runtime numbers of its exact value.
            if (e.is_number()) return hash_double(fraction_to_float(e.number_value()));
            return hash_expr_tree(e, kExprHashDepth);
        }
        case PyKind::Poly: {
            const Poly& p = v.as_poly();
            return combine(hash_bytes(p.generator), p.coeffs.size());
        }
        case PyKind::Mpf: fuzzy = true; return kMpfHash;
        case PyKind::Function:
        case PyKind::Pattern:
        case PyKind::Match:
            // Equal to nothing: any hash will do.
            return mix64(reinterpret_cast<uintptr_t>(v.payload()));
    }
    return 0;
}

KeyHash key_hash(const PyValue& v) {
    KeyHash h;
    h.value = hash_value(v, kTupleHashDepth, h.fuzzy);
    return h;
}

template <class KeyAt>
std::optional<std::size_t> linear_find(std::size_t n, const KeyAt& key_at, const PyValue& needle) {
    for (std::size_t i = 0; i < n; ++i)
        if (py_deep_equal(key_at(i), needle)) return i;
    return std::nullopt;
}

// An open-addressing multimap from hash to position, with linear probing.
// A slot holds 32 bits of the hash and an id; the position of an id is
// id - base, so removing the first item is base += 1 instead of renumbering
// every slot.
class KeyIndex {
public:
    // Keys whose hash involved an mpf; while there are any, lookups search
    // linearly.
    std::size_t fuzzy = 0;

    template <class KeyAt>
    void build(std::size_t n, const KeyAt& key_at) {
        fuzzy = 0;
        base_ = 0;
        reserve_for(n);
        for (std::size_t i = 0; i < n; ++i) insert(key_hash(key_at(i)), i);
    }

    // The earliest position whose key equals the needle.
    template <class KeyAt>
    std::optional<std::size_t> find(const KeyAt& key_at, const PyValue& needle, KeyHash h) const {
        const uint32_t tag = tag_of(h);
        std::size_t best = std::numeric_limits<std::size_t>::max();
        for (std::size_t i = home_of(tag);; i = (i + 1) & mask_) {
            const Slot& s = slots_[i];
            if (s.id == kEmpty) break;
            if (s.id == kDeleted || s.tag != tag) continue;
            const std::size_t pos = s.id - base_;
            if (pos < best && py_deep_equal(key_at(pos), needle)) best = pos;
        }
        if (best == std::numeric_limits<std::size_t>::max()) return std::nullopt;
        return best;
    }

    void insert(KeyHash h, std::size_t pos) {
        if ((live_ + deleted_ + 1) * 2 > slots_.size()) rehash(live_ + 1);
        if (h.fuzzy) ++fuzzy;
        const uint32_t tag = tag_of(h);
        std::size_t i = home_of(tag);
        while (slots_[i].id != kEmpty && slots_[i].id != kDeleted) i = (i + 1) & mask_;
        if (slots_[i].id == kDeleted) --deleted_;
        slots_[i] = Slot{tag, static_cast<uint32_t>(pos + base_)};
        ++live_;
    }

    // Removes the key at pos from a container of old_size items; the items
    // after it move down by one.
    void remove(KeyHash h, std::size_t pos, std::size_t old_size) {
        if (h.fuzzy) --fuzzy;
        const uint32_t tag = tag_of(h);
        const uint32_t id = static_cast<uint32_t>(pos + base_);
        for (std::size_t i = home_of(tag);; i = (i + 1) & mask_) {
            Slot& s = slots_[i];
            if (s.id == kEmpty) return;  // not indexed: cannot happen
            if (s.id == id) {
                s.id = kDeleted;
                break;
            }
        }
        --live_;
        ++deleted_;
        if (pos + 1 == old_size) return;
        if (pos == 0) {
            ++base_;
            if (base_ >= kRebaseAt) rebase();
            return;
        }
        renumber(pos, 1);
    }

private:
    struct Slot {
        uint32_t tag;
        uint32_t id;
    };
    static constexpr uint32_t kEmpty = 0xFFFFFFFFu;
    static constexpr uint32_t kDeleted = 0xFFFFFFFEu;
    static constexpr uint32_t kRebaseAt = 0x80000000u;

    static uint32_t tag_of(KeyHash h) { return static_cast<uint32_t>(h.value ^ (h.value >> 32)); }
    std::size_t home_of(uint32_t tag) const { return (static_cast<uint32_t>(tag * 0x9E3779B1u) >> shift_) & mask_; }

    void reserve_for(std::size_t n) {
        std::size_t cap = 16;
        while (cap < n * 4) cap *= 2;
        slots_.assign(cap, Slot{0, kEmpty});
        mask_ = cap - 1;
        shift_ = 32 - std::countr_zero(cap);
        live_ = 0;
        deleted_ = 0;
    }

    void rehash(std::size_t n) {
        std::vector<Slot> old = std::move(slots_);
        reserve_for(n);
        for (const Slot& s : old) {
            if (s.id == kEmpty || s.id == kDeleted) continue;
            std::size_t i = home_of(s.tag);
            while (slots_[i].id != kEmpty) i = (i + 1) & mask_;
            slots_[i] = s;
            ++live_;
        }
    }

    // Every live id for a position above `after` goes down by `by`.
    void renumber(std::size_t after, uint32_t by) {
        for (Slot& s : slots_) {
            if (s.id == kEmpty || s.id == kDeleted) continue;
            if (s.id - base_ > after) s.id -= by;
        }
    }

    // Ids grow by one with each removal of a first item; before they could
    // reach the marker values, make the base 0 again.
    void rebase() {
        for (Slot& s : slots_)
            if (s.id != kEmpty && s.id != kDeleted) s.id -= base_;
        base_ = 0;
    }

    std::vector<Slot> slots_;
    std::size_t mask_ = 0;
    int shift_ = 32;
    std::size_t live_ = 0;
    std::size_t deleted_ = 0;
    uint32_t base_ = 0;
};

// The lookup shared by dicts and sets. Builds the index once the container
// is large enough; `hash` receives the needle's hash when one was computed.
template <class IndexT, class KeyAt>
std::optional<std::size_t> find_key(IndexT*& index, std::size_t n, const KeyAt& key_at, const PyValue& needle,
                                    std::optional<KeyHash>* hash = nullptr) {
    if (!index) {
        if (n < kIndexMinSize || n >= kMaxIndexedSize) return linear_find(n, key_at, needle);
        index = new IndexT();
        index->build(n, key_at);
    }
    const KeyHash h = key_hash(needle);
    if (hash) *hash = h;
    if (h.fuzzy || index->fuzzy > 0) return linear_find(n, key_at, needle);
    return index->find(key_at, needle, h);
}

// After an item was appended at position n - 1.
template <class IndexT>
void index_appended(IndexT*& index, std::size_t n, const PyValue& key, const std::optional<KeyHash>& hash) {
    if (!index) return;
    if (n >= kMaxIndexedSize) {
        delete index;
        index = nullptr;
        return;
    }
    index->insert(hash ? *hash : key_hash(key), n - 1);
}

// Before the item at pos of a container of n items is erased.
template <class IndexT>
void index_erasing(IndexT*& index, std::size_t pos, std::size_t n, const PyValue& key) {
    if (index) index->remove(key_hash(key), pos, n);
}

}  // namespace

struct PyDict::Index : KeyIndex {};
struct PySet::Index : KeyIndex {};

// ---------------------------------------------------------------------------
// PyDict

PyDict::PyDict(std::vector<PyPair> pairs) : pairs_(std::move(pairs)) {}
PyDict::~PyDict() { delete index_; }

std::optional<std::size_t> PyDict::index_of(const PyValue& key) const {
    const auto key_at = [this](std::size_t i) -> const PyValue& { return pairs_[i].first; };
    return find_key(index_, pairs_.size(), key_at, key);
}

const PyValue* PyDict::find(const PyValue& key) const {
    const auto i = index_of(key);
    return i ? &pairs_[*i].second : nullptr;
}

PyValue* PyDict::find(const PyValue& key) {
    const auto i = index_of(key);
    return i ? &pairs_[*i].second : nullptr;
}

void PyDict::set(PyValue key, PyValue value) {
    const auto key_at = [this](std::size_t i) -> const PyValue& { return pairs_[i].first; };
    std::optional<KeyHash> hash;
    if (const auto i = find_key(index_, pairs_.size(), key_at, key, &hash)) {
        pairs_[*i].second = std::move(value);
        return;
    }
    pairs_.emplace_back(std::move(key), std::move(value));
    index_appended(index_, pairs_.size(), pairs_.back().first, hash);
}

std::optional<PyValue> PyDict::erase(const PyValue& key) {
    const auto i = index_of(key);
    if (!i) return std::nullopt;
    index_erasing(index_, *i, pairs_.size(), pairs_[*i].first);
    PyValue v = std::move(pairs_[*i].second);
    pairs_.erase(pairs_.begin() + static_cast<std::ptrdiff_t>(*i));
    return v;
}

std::optional<PyPair> PyDict::pop_last() {
    if (pairs_.empty()) return std::nullopt;
    index_erasing(index_, pairs_.size() - 1, pairs_.size(), pairs_.back().first);
    PyPair p = std::move(pairs_.back());
    pairs_.pop_back();
    return p;
}

void PyDict::clear() {
    delete index_;
    index_ = nullptr;
    pairs_.clear();
}

// ---------------------------------------------------------------------------
// PySet

PySet::PySet(std::vector<PyValue> members) : members_(std::move(members)) {}
PySet::~PySet() { delete index_; }

std::optional<std::size_t> PySet::index_of(const PyValue& v) const {
    const auto key_at = [this](std::size_t i) -> const PyValue& { return members_[i]; };
    return find_key(index_, members_.size(), key_at, v);
}

bool PySet::add(PyValue v) {
    const auto key_at = [this](std::size_t i) -> const PyValue& { return members_[i]; };
    std::optional<KeyHash> hash;
    if (find_key(index_, members_.size(), key_at, v, &hash)) return false;
    members_.push_back(std::move(v));
    index_appended(index_, members_.size(), members_.back(), hash);
    return true;
}

bool PySet::erase(const PyValue& v) {
    const auto i = index_of(v);
    if (!i) return false;
    index_erasing(index_, *i, members_.size(), members_[*i]);
    members_.erase(members_.begin() + static_cast<std::ptrdiff_t>(*i));
    return true;
}

std::optional<PyValue> PySet::pop_first() {
    if (members_.empty()) return std::nullopt;
    index_erasing(index_, 0, members_.size(), members_.front());
    PyValue v = std::move(members_.front());
    members_.erase(members_.begin());
    return v;
}

void PySet::clear() {
    delete index_;
    index_ = nullptr;
    members_.clear();
}

// ---------------------------------------------------------------------------
// Makers

PyValue py_dict_from_vec(std::vector<std::pair<PyValue, PyValue>> pairs) {
    return PyValue(PyKind::Dict, new PyDict(std::move(pairs)));
}

PyValue py_new_dict() { return PyValue(PyKind::Dict, new PyDict()); }

PyValue py_set_from_vec(std::vector<PyValue> distinct_members) {
    return PyValue(PyKind::Set, new PySet(std::move(distinct_members)));
}

}  // namespace ze
