#include "runtime/pycompare.h"

#include <cmath>
#include <string_view>

#include "runtime/pyexpr.h"
#include "runtime/pydict.h"
#include "runtime/pympf.h"

namespace ze {

namespace {

// Nesting depth of the comparisons on this thread. A list that contains
// itself would otherwise recurse until the stack runs out: equality answers
// "not equal" and the order fails once the depth passes the limit.
constexpr int kMaxCompareDepth = 2000;
thread_local int tls_compare_depth = 0;

struct DepthGuard {
    DepthGuard() { ++tls_compare_depth; }
    ~DepthGuard() { --tls_compare_depth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
    bool too_deep() const { return tls_compare_depth > kMaxCompareDepth; }
};

bool is_bool_int_float(const PyValue& v) {
    return v.kind() == PyKind::Bool || v.kind() == PyKind::Int || v.kind() == PyKind::Float;
}
bool is_exact_kind(const PyValue& v) { return v.is_big_int() || v.is_fraction(); }

PyOrdering order_of(int c) {
    return c < 0 ? PyOrdering::Less : (c > 0 ? PyOrdering::Greater : PyOrdering::Equal);
}
template <class T>
PyOrdering order_of(const T& x, const T& y) {
    return x < y ? PyOrdering::Less : (y < x ? PyOrdering::Greater : PyOrdering::Equal);
}

// The exact value of a runtime number as an expression number would hold it:
// bool, int, big int, Fraction, and a finite float taken exactly (0.1 is the
// double's binary value, not 1/10). None for every other kind.
std::optional<Rational> exact_number(const PyValue& v) {
    if (v.is_float()) {
        const double d = v.as_float();
        if (!std::isfinite(d)) return std::nullopt;
        return Rational(d);  // exact: a double is a dyadic rational
    }
    return py_to_rational(v);
}

// Equality when at least one side is an expression: both sides are read as
// expressions (numbers exactly) and compared structurally.
bool expr_equal(const PyValue& a, const PyValue& b) {
    if (a.is_expr() && b.is_expr()) return expr_eq(a.as_expr(), b.as_expr());
    const PyValue& e = a.is_expr() ? a : b;
    const PyValue& other = a.is_expr() ? b : a;
    const std::optional<Rational> q = exact_number(other);
    if (!q) return false;
    return e.as_expr().is_number() && e.as_expr().number_value() == *q;
}

bool poly_equal(const Poly& a, const Poly& b) {
    if (a.generator != b.generator || a.coeffs != b.coeffs) return false;
    if (a.expr_coeffs.has_value() != b.expr_coeffs.has_value()) return false;
    if (!a.expr_coeffs) return true;
    const std::vector<Expr>& xs = *a.expr_coeffs;
    const std::vector<Expr>& ys = *b.expr_coeffs;
    if (xs.size() != ys.size()) return false;
    for (std::size_t i = 0; i < xs.size(); ++i)
        if (!expr_eq(xs[i], ys[i])) return false;
    return true;
}

template <class Seq>
bool items_equal(const Seq& xs, const Seq& ys) {
    if (xs.size() != ys.size()) return false;
    for (std::size_t i = 0; i < xs.size(); ++i)
        if (!py_deep_equal(xs[i], ys[i])) return false;
    return true;
}

// Same size, and every pair of a has a pair in b whose key and value both
// equal its own. The index finds the first key of b equal to a's key; only
// when that pair's value differs is b searched for a later equal key (two
// keys of b can both equal one key of a: 2**53 and 2**53 + 1 both equal
// 2.0**53).
bool dicts_equal(const PyDict& a, const PyDict& b) {
    if (a.size() != b.size()) return false;
    const std::span<const PyPair> bs = b.items();
    for (const PyPair& p : a.items()) {
        const std::optional<std::size_t> at = b.index_of(p.first);
        if (!at) return false;
        if (py_deep_equal(bs[*at].second, p.second)) continue;
        bool found = false;
        for (std::size_t j = *at + 1; j < bs.size() && !found; ++j)
            found = py_deep_equal(bs[j].first, p.first) && py_deep_equal(bs[j].second, p.second);
        if (!found) return false;
    }
    return true;
}

bool sets_equal(const PySet& a, const PySet& b) { return a.size() == b.size() && pyset_is_subset(a, b); }

// Equality for the kinds that have no rule of their own, the first rule that
// applies deciding.
bool general_equal(const PyValue& a, const PyValue& b) {
    if (b.is_mpf()) return mpf_order(a, b) == PyOrdering::Equal;
    if (a.is_poly() || b.is_poly()) return false;
    if (a.is_expr()) return expr_equal(a, b);
    if (b.is_dict()) {
        if (a.is_dict()) return dicts_equal(a.as_dict(), b.as_dict());
    } else if (b.is_expr()) {
        return expr_equal(a, b);
    }
    if (a.is_complex() || b.is_complex()) {
        const std::optional<PyComplex> x = py_to_complex(a);
        const std::optional<PyComplex> y = py_to_complex(b);
        if (x && y) return x->re == y->re && x->im == y->im;
    }
    if (is_exact_kind(a) || is_exact_kind(b)) {
        const PyResultOf<PyOrdering> o = exact_order(a, b);
        return o.ok() && o.value() == PyOrdering::Equal;
    }
    if (!is_bool_int_float(a) || !is_bool_int_float(b)) return false;
    if (const auto ints = small_int_pair(a, b)) return ints->first == ints->second;
    const PyResultOf<double> x = py_to_float(a);
    const PyResultOf<double> y = py_to_float(b);
    return x.ok() && y.ok() && x.value() == y.value();
}

// The float comparison of the order: both sides as doubles, NaN refused.
PyResultOf<PyOrdering> float_order(const PyValue& a, const PyValue& b) {
    const double x = PY_TRY(py_to_float(a));
    const double y = PY_TRY(py_to_float(b));
    if (std::isnan(x) || std::isnan(y)) return unsupported("nan");
    return order_of(x, y);
}

// A side of the exact order: its rational, or nothing for a NaN float.
PyResultOf<std::optional<Rational>> exact_side(const PyValue& v) {
    if (v.is_float()) {
        if (std::isnan(v.as_float())) return std::optional<Rational>();
        return std::optional<Rational>(Rational(v.as_float()));
    }
    std::optional<Rational> q = py_to_rational(v);
    if (!q) return type_error("unsupported operand for <");
    return std::optional<Rational>(std::move(q));
}

template <class Seq>
PyResultOf<PyOrdering> sequence_order(const Seq& xs, const Seq& ys) {
    const std::size_t n = std::min(xs.size(), ys.size());
    for (std::size_t i = 0; i < n; ++i)
        if (!py_deep_equal(xs[i], ys[i])) return py_order(xs[i], ys[i]);
    return order_of(xs.size(), ys.size());
}

}  // namespace

bool py_deep_equal(const PyValue& a, const PyValue& b) {
    switch (a.kind()) {
        case PyKind::None: return b.is_none();
        case PyKind::Str:
            return b.is_str() && (a.payload() == b.payload() || a.str_view() == b.str_view());
        case PyKind::Int:
            // Fast path: two ints, the commonest comparison of dict lookups.
            if (b.is_small_int()) return a.as_small_int() == b.as_small_int();
            break;
        default: break;
    }
    DepthGuard guard;
    if (guard.too_deep()) return false;
    switch (a.kind()) {
        case PyKind::List: return b.is_list() && items_equal(a.as_list().items, b.as_list().items);
        case PyKind::Tuple: return b.is_tuple() && items_equal(a.as_tuple().items, b.as_tuple().items);
        case PyKind::Set: return b.is_set() && sets_equal(a.as_set(), b.as_set());
        case PyKind::Poly: return b.is_poly() && poly_equal(a.as_poly(), b.as_poly());
        case PyKind::Mpf: return mpf_order(a, b) == PyOrdering::Equal;
        default: return general_equal(a, b);
    }
}

bool py_eq(const PyValue& a, const PyValue& b) {
    switch (a.kind()) {
        case PyKind::None: return b.is_none();
        case PyKind::Bool: return b.is_bool() && a.as_bool() == b.as_bool();
        case PyKind::Int: {
            if (!b.is_small_int()) return false;
            const int64_t x = a.as_small_int();
            return x == b.as_small_int() && x >= -5 && x <= 256;
        }
        case PyKind::Str:
        case PyKind::List:
        case PyKind::Tuple:
        case PyKind::Dict:
        case PyKind::Set: return b.kind() == a.kind() && a.payload() == b.payload();
        default: return false;
    }
}

PyOrdering mpf_order(const PyValue& a, const PyValue& b) {
    const std::optional<Mpf> x = py_to_mpf(a);
    if (!x) return PyOrdering::Unordered;
    const std::optional<Mpf> y = py_to_mpf(b);
    if (!y) return PyOrdering::Unordered;
    if (mpfr_unordered_p(x->get(), y->get())) return PyOrdering::Unordered;
    return order_of(mpfr_cmp(x->get(), y->get()));
}

PyResultOf<PyOrdering> exact_order(const PyValue& a, const PyValue& b) {
    if (b.is_float() && std::isinf(b.as_float()))
        return b.as_float() > 0 ? PyOrdering::Less : PyOrdering::Greater;
    if (a.is_float() && std::isinf(a.as_float()))
        return a.as_float() > 0 ? PyOrdering::Greater : PyOrdering::Less;
    const std::optional<Rational> x = PY_TRY(exact_side(a));
    const std::optional<Rational> y = PY_TRY(exact_side(b));
    if (!x || !y) return PyOrdering::Unordered;
    return order_of(cmp(*x, *y));
}

bool pyset_is_subset(const PySet& s, const PySet& t) {
    for (const PyValue& m : s.items())
        if (!t.contains(m)) return false;
    return true;
}

PyResultOf<PyOrdering> py_order(const PyValue& a, const PyValue& b) {
    if (const auto ints = small_int_pair(a, b)) return order_of(ints->first, ints->second);
    if (a.is_mpf() || b.is_mpf()) {
        const PyOrdering o = mpf_order(a, b);
        if (o == PyOrdering::Unordered) return unsupported("nan or not a number");
        return o;
    }
    if (a.is_expr() || b.is_expr()) return float_order(a, b);
    if (is_exact_kind(a) || is_exact_kind(b)) {
        const PyOrdering o = PY_TRY(exact_order(a, b));
        if (o == PyOrdering::Unordered) return unsupported("nan");
        return o;
    }
    if (is_bool_int_float(a) && is_bool_int_float(b)) return float_order(a, b);
    if (a.is_str() && b.is_str()) return order_of(a.str_view().compare(b.str_view()));
    if ((a.is_list() && b.is_list()) || (a.is_tuple() && b.is_tuple())) {
        DepthGuard guard;
        if (guard.too_deep()) return other_error("maximum recursion depth exceeded");
        // No user code runs during a comparison, so the items can be read in
        // place: nothing can change them meanwhile.
        if (a.is_list()) return sequence_order(a.as_list().items, b.as_list().items);
        return sequence_order(a.as_tuple().items, b.as_tuple().items);
    }
    return type_error("'<' not supported");
}

PyResult py_compare(const PyValue& a, const PyValue& b) {
    PY_TRY(work_tick());
    if (a.is_set() && b.is_set())
        return PyValue::boolean(pyset_is_subset(a.as_set(), b.as_set()) &&
                                !pyset_is_subset(b.as_set(), a.as_set()));
    if (a.is_set() || b.is_set()) return type_error("unsupported operand for <");
    if (a.is_mpf() || b.is_mpf()) return PyValue::boolean(mpf_order(a, b) == PyOrdering::Less);
    if (is_bool_int_float(a) && is_bool_int_float(b) && (a.is_float() || b.is_float())) {
        const double x = PY_TRY(py_to_float(a));
        const double y = PY_TRY(py_to_float(b));
        return PyValue::boolean(x < y);  // false when either is NaN
    }
    const PyOrdering o = PY_TRY(py_order(a, b));
    return PyValue::boolean(o == PyOrdering::Less);
}

PyResult py_le(const PyValue& a, const PyValue& b) {
    PY_TRY(work_tick());
    if (a.is_set() && b.is_set()) return PyValue::boolean(pyset_is_subset(a.as_set(), b.as_set()));
    if (a.is_set() || b.is_set()) return type_error("unsupported operand for <=");
    const auto float_like = [](const PyValue& v) { return is_bool_int_float(v) || v.is_mpf(); };
    if (float_like(a) && float_like(b) && (a.is_float() || a.is_mpf() || b.is_float() || b.is_mpf())) {
        const double x = PY_TRY(py_to_float(a));
        const double y = PY_TRY(py_to_float(b));
        return PyValue::boolean(x <= y);  // false when either is NaN
    }
    const PyOrdering o = PY_TRY(py_order(a, b));
    return PyValue::boolean(o == PyOrdering::Less || o == PyOrdering::Equal);
}

}  // namespace ze
