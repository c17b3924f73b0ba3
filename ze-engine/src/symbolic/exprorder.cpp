// The canonical order of expressions, structural equality and the small
// queries the builders and the symbolic layer share.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "symbolic/expr.h"

namespace ze {

namespace {

// cmp and memcmp promise only the sign of their result, so it is reduced to -1, 0 or 1.
int sign_of(int c) { return (c > 0) - (c < 0); }

// The first differing position decides; on a common prefix the shorter list comes first, so x + y
// sorts before x + y + z if both start with the same terms.
int cmp_lists(std::span<const Expr> a, std::span<const Expr> b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const int c = expr_cmp(a[i], b[i]);
        if (c != 0) return c;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

// Unsigned byte order with the shorter name first on a common prefix.
int cmp_names(const std::string& a, const std::string& b) {
    const std::size_t n = std::min(a.size(), b.size());
    // An empty name is a prefix of every other, so the sizes alone settle that case.
    const int c = n == 0 ? 0 : std::memcmp(a.data(), b.data(), n);
    if (c != 0) return sign_of(c);
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

}  // namespace

// The total order behind the builders' sorting and their map keys. The kind decides first, by its
// place in the enum, so reordering ExprKind or FuncKind changes the stored form of expressions.
int expr_cmp(const Expr& a, const Expr& b) {
    if (a.kind() != b.kind()) return static_cast<int>(a.kind()) < static_cast<int>(b.kind()) ? -1 : 1;
    switch (a.kind()) {
        case ExprKind::Number: return sign_of(cmp(a.number_value(), b.number_value()));
        case ExprKind::Pi:
        case ExprKind::E:
        case ExprKind::ComplexInfinity:
        // NaN equals itself here, unlike a floating-point NaN; an order used for sorting and map
        // keys needs that.
        case ExprKind::NaN: return 0;
        default: break;
    }
    // Two handles to one shared node are equal without looking inside.
    if (a.node() == b.node()) return 0;
    switch (a.kind()) {
        case ExprKind::Symbol: return cmp_names(a.symbol_name(), b.symbol_name());
        case ExprKind::Add:
        // Compares position by position, so two products with the same factors in different places
        // count as different.
        case ExprKind::Mul: return cmp_lists(a.args(), b.args());
        case ExprKind::Pow: {
            // With the base first, powers of one base sort together, ordered by exponent.
            const int c = expr_cmp(a.base(), b.base());
            return c != 0 ? c : expr_cmp(a.exponent(), b.exponent());
        }
        case ExprKind::Func:
            if (a.func() != b.func()) return static_cast<int>(a.func()) < static_cast<int>(b.func()) ? -1 : 1;
            return expr_cmp(a.arg(), b.arg());
        default: return 0;
    }
}

// Equality of structure, not of value: x*(x + 1) and x + x**2 are not equal here.
bool expr_eq(const Expr& a, const Expr& b) {
    if (a.kind() != b.kind()) return false;
    if (a.is_number()) return a.number_value() == b.number_value();
    return expr_cmp(a, b) == 0;
}

// Appends to out without clearing it, so several expressions can be gathered into one list. Names
// stand in order of first appearance, depth first: y*x**2 gives y, then x.
void expr_symbols(const Expr& e, std::vector<std::string>& out) {
    switch (e.kind()) {
        case ExprKind::Symbol:
            if (std::find(out.begin(), out.end(), e.symbol_name()) == out.end()) out.push_back(e.symbol_name());
            return;
        case ExprKind::Add:
        case ExprKind::Mul:
            for (const Expr& a : e.args()) expr_symbols(a, out);
            return;
        case ExprKind::Pow:
            expr_symbols(e.base(), out);
            expr_symbols(e.exponent(), out);
            return;
        case ExprKind::Func: expr_symbols(e.arg(), out); return;
        default: return;
    }
}

std::vector<std::string> expr_symbols(const Expr& e) {
    std::vector<std::string> out;
    expr_symbols(e, out);
    return out;
}

// Constant means free of symbols; zoo and nan count as constant too.
bool expr_is_constant(const Expr& e) {
    switch (e.kind()) {
        case ExprKind::Symbol: return false;
        case ExprKind::Add:
        case ExprKind::Mul:
            return std::all_of(e.args().begin(), e.args().end(), [](const Expr& a) { return expr_is_constant(a); });
        case ExprKind::Pow: return expr_is_constant(e.base()) && expr_is_constant(e.exponent());
        case ExprKind::Func: return expr_is_constant(e.arg());
        default: return true;
    }
}

bool expr_is_one(const Expr& e) { return e.is_number() && e.number_value() == 1; }

Rational rational_from_ints(int64_t n, uint64_t d) {
    assert(d != 0);
    return rational_from_i64(n, d);
}

}  // namespace ze
