// Conversions between runtime values and Expr/Poly, and the coefficient walk.
#include "sym/pysym.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "symbolic/exprbuild.h"
#include "symbolic/exprdisplay.h"

namespace ze {

// ---------------------------------------------------------------------------
// Errors and depth

PyError unsupported_error(std::string text) { return unsupported(std::move(text)); }

PyError eval_needs_point_error() { return type_error("eval() needs a point"); }

PyError depth_error() { return other_error("maximum recursion depth exceeded"); }

namespace {

bool has_children(const Expr& e) {
    switch (e.kind()) {
        case ExprKind::Add:
        case ExprKind::Mul:
        case ExprKind::Pow:
        case ExprKind::Func: return true;
        default: return false;
    }
}

std::span<const Expr> children(const Expr& e) {
    switch (e.kind()) {
        case ExprKind::Add:
        case ExprKind::Mul: return e.args();
        // A Pow yields its base alone, so the height walks below must branch on Pow themselves and
        // visit the exponent too.
        case ExprKind::Pow: return std::span<const Expr>(&e.base(), 1);
        case ExprKind::Func: return std::span<const Expr>(&e.arg(), 1);
        default: return {};
    }
}

// A plain walk that gives up after `visits` nodes (shared subtrees would be
// walked once per path). Returns the height, or -1 when the budget ran out,
// or limit + 1 as soon as the height passes the limit.
int plain_height(const Expr& e, int limit, long& visits) {
    if (--visits < 0) return -1;
    if (!has_children(e)) return 1;
    // A node with children is at least two high, so limit + 1 is certain without descending; this
    // also keeps the recursion within limit levels.
    if (limit <= 1) return limit + 1;
    int best = 0;
    auto visit = [&](const Expr& c) {
        const int h = plain_height(c, limit - 1, visits);
        if (h < 0) return false;
        if (h > best) best = h;
        // Children are measured under limit - 1, so one that reaches limit settles the answer. For
        // x + sin(y) under limit 2, sin(y) is cut off at 2 and the sum answers 3.
        return best < limit;
    };
    if (e.is(ExprKind::Pow)) {
        if (visit(e.base())) visit(e.exponent());
    } else {
        for (const Expr& c : children(e))
            if (!visit(c)) break;
    }
    // visit drops a child's -1, so the exhausted budget is read again from the shared counter and
    // passed up.
    if (visits < 0) return -1;
    return best + 1;
}

// The same height with every shared node measured once.
int memo_height(const Expr& e, int limit, std::unordered_map<const ExprNode*, int>& memo) {
    if (!has_children(e)) return 1;
    if (limit <= 1) return limit + 1;
    // A stored height is exact and may have been found under a larger limit than this one; if it
    // exceeds the present limit, the parents still stop and report too deep.
    if (auto it = memo.find(e.node()); it != memo.end()) return it->second;
    int best = 0;
    auto visit = [&](const Expr& c) {
        const int h = memo_height(c, limit - 1, memo);
        if (h > best) best = h;
        // Once a child passes the limit, each ancestor stops in turn, so the cut-off nodes left
        // out of the memo are not measured again.
        return best < limit;
    };
    if (e.is(ExprKind::Pow)) {
        if (visit(e.base())) visit(e.exponent());
    } else {
        for (const Expr& c : children(e))
            if (!visit(c)) break;
    }
    const int h = best + 1;
    // A height found under a cut-off is a lower bound only; keep exact ones.
    if (h <= limit) memo.emplace(e.node(), h);
    return h;
}

}  // namespace

// Tries the plain walk first, which needs no map, and starts again with the memo only when 100,000
// visits were not enough, as with heavily shared subtrees. The memo is keyed by node address and
// lives for this one call, while e keeps the nodes alive.
bool expr_deeper_than(const Expr& e, int limit) {
    long visits = 100000;
    const int h = plain_height(e, limit, visits);
    if (h >= 0) return h > limit;
    std::unordered_map<const ExprNode*, int> memo;
    return memo_height(e, limit, memo) > limit;
}

PyResult expr_result(Expr e) {
    if (expr_deeper_than(e, kMaxExprDepth)) return depth_error();
    return make_expr_value(std::move(e));
}

// ---------------------------------------------------------------------------
// Small builders

Expr expr_add2(const Expr& a, const Expr& b) { return expr_sum({a, b}); }

Expr expr_sub2(const Expr& a, const Expr& b) { return expr_sum({a, expr_neg(b)}); }

// ---------------------------------------------------------------------------
// Conversions

Expr poly_value_expr(const Poly& p) {
    if (!p.expr_coeffs) return poly_to_expr(p);
    const Expr g = Expr::symbol(p.generator);
    std::vector<Expr> terms;
    terms.reserve(p.expr_coeffs->size());
    // The position in the list is the exponent: coefficients [y, 1] in x give y*x**0 + 1*x**1.
    for (std::size_t k = 0; k < p.expr_coeffs->size(); ++k)
        terms.push_back(expr_mul2((*p.expr_coeffs)[k], expr_pow(g, Expr::integer(static_cast<int64_t>(k)))));
    return expr_sum(terms);
}

PyResultOf<Expr> value_to_expr(const PyValue& v) {
    if (v.is_poly()) return poly_value_expr(v.as_poly());
    if (std::optional<Expr> e = number_to_expr(v)) return std::move(*e);
    return type_error(std::string("cannot use ") + py_type_name(v) + " as an expression");
}

std::optional<Poly> value_to_poly(const PyValue& v, std::string_view generator) {
    // The generator argument is not compared with the Poly's own; a caller that needs them equal
    // checks first, as poly_operand in pysymops.cpp does.
    if (v.is_poly()) return v.as_poly();
    std::optional<Expr> e = number_to_expr(v);
    if (!e) return std::nullopt;
    PolyOrFailure p = expr_to_poly(*e, generator);
    return std::move(p.poly);
}

PyResultOf<std::string> value_as_variable(const PyValue& v) {
    if (v.is_str()) return std::string(v.str_view());
    if (v.is_expr() && v.as_expr().is_symbol()) return v.as_expr().symbol_name();
    return type_error("a variable is expected");
}

PyResultOf<Poly> value_as_poly(const PyValue& v) {
    if (v.is_poly()) return v.as_poly();
    return type_error("a polynomial is expected");
}

// ---------------------------------------------------------------------------
// Coefficient lists

CoeffList coeff_list_mul(const CoeffList& a, const CoeffList& b) {
    // Answers [0] so that lists stay non-empty, and keeps the size below from wrapping around when
    // both are empty.
    if (a.empty() || b.empty()) return {Expr()};
    // Each entry collects its products first and is summed once.
    std::vector<std::vector<Expr>> parts(a.size() + b.size() - 1);
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Literal zeros add no products, so [0, 1] times [0, 1] fills only entry 2; entries left
        // without products sum to 0 and keep their place, giving [0, 0, 1].
        if (a[i].is_number() && sgn(a[i].number_value()) == 0) continue;
        for (std::size_t j = 0; j < b.size(); ++j) {
            if (b[j].is_number() && sgn(b[j].number_value()) == 0) continue;
            parts[i + j].push_back(expr_mul2(a[i], b[j]));
        }
    }
    CoeffList r;
    r.reserve(parts.size());
    for (const std::vector<Expr>& p : parts) r.push_back(expr_sum(p));
    return r;
}

namespace {

// Length one stands for free of g: g itself gives [0, 1], and sums and products are at least as
// long as their longest part. Lists are not trimmed, so (x + 1)**2 - x**2 keeps three entries, [1,
// 2, 0].
bool is_free(const CoeffList& c) { return c.size() == 1; }

std::optional<CoeffList> coeff_walk(const Expr& e, std::string_view g, int depth);

// The lists of the arguments of a sum or product, none when one has none.
std::optional<std::vector<CoeffList>> walk_args(const Expr& e, std::string_view g, int depth) {
    std::vector<CoeffList> parts;
    for (const Expr& a : e.args()) {
        std::optional<CoeffList> c = coeff_walk(a, g, depth + 1);
        if (!c) return std::nullopt;
        parts.push_back(std::move(*c));
    }
    return parts;
}

// The walk itself. An expression free of g answers [e] unchanged, so a
// subtree without g is never rebuilt. depth bounds the recursion on trees
// that did not come through the operators.
std::optional<CoeffList> coeff_walk(const Expr& e, std::string_view g, int depth) {
    if (depth > kMaxExprDepth) return std::nullopt;
    switch (e.kind()) {
        case ExprKind::Symbol:
            if (e.symbol_name() == g) return CoeffList{Expr(), Expr::integer(1)};
            return CoeffList{e};
        case ExprKind::Add: {
            std::optional<std::vector<CoeffList>> walked = walk_args(e, g, depth);
            if (!walked) return std::nullopt;
            const std::vector<CoeffList>& parts = *walked;
            if (std::all_of(parts.begin(), parts.end(), is_free)) return CoeffList{e};
            std::size_t n = 1;
            for (const CoeffList& p : parts) n = std::max(n, p.size());
            // Entry by entry over all terms at once, one sum per entry.
            std::vector<std::vector<Expr>> cols(n);
            // Shorter lists reach only the low columns: x**2 + y*x + 3 collects [0, 0, 1], [0, y]
            // and [3] into [3, y, 1].
            for (const CoeffList& p : parts)
                for (std::size_t k = 0; k < p.size(); ++k) cols[k].push_back(p[k]);
            CoeffList r;
            for (const std::vector<Expr>& c : cols) r.push_back(expr_sum(c));
            return r;
        }
        case ExprKind::Mul: {
            std::optional<std::vector<CoeffList>> walked = walk_args(e, g, depth);
            if (!walked) return std::nullopt;
            const std::vector<CoeffList>& parts = *walked;
            if (std::all_of(parts.begin(), parts.end(), is_free)) return CoeffList{e};
            CoeffList r{Expr::integer(1)};
            for (const CoeffList& p : parts) r = coeff_list_mul(r, p);
            return r;
        }
        case ExprKind::Pow: {
            std::optional<CoeffList> base = coeff_walk(e.base(), g, depth + 1);
            if (!base) return std::nullopt;
            std::optional<CoeffList> ex = coeff_walk(e.exponent(), g, depth + 1);
            if (!ex) return std::nullopt;
            // Comes before the exponent tests so that powers without g, such as 1/y or y**600,
            // pass as constants.
            if (is_free(*base) && is_free(*ex)) return CoeffList{e};
            const Expr& n = e.exponent();
            // An exponent holding g, as in 2**x, also ends here, since it is no Number.
            if (!n.is_number() || n.number_value().get_den() != 1 || sgn(n.number_value()) < 0) return std::nullopt;
            const BigInt& num = n.number_value().get_num();
            // Compared as a BigInt, before the narrowing to 32 bits. The limit holds for each
            // power and not for the degree: (x**2 + 1)**512 is still multiplied out to degree
            // 1024.
            if (num > kMaxPolyPower) return std::nullopt;
            const uint32_t count = static_cast<uint32_t>(num.get_ui());
            CoeffList r{Expr::integer(1)};
            for (uint32_t i = 0; i < count; ++i) r = coeff_list_mul(r, *base);
            return r;
        }
        case ExprKind::Func: {
            // A function is accepted only as a constant: sin(y) is one entry, while sin(x) in x
            // has no list.
            std::optional<CoeffList> a = coeff_walk(e.arg(), g, depth + 1);
            if (!a) return std::nullopt;
            if (is_free(*a)) return CoeffList{e};
            return std::nullopt;
        }
        default: return CoeffList{e};
    }
}

}  // namespace

std::optional<CoeffList> expr_coeff_list(const Expr& e, std::string_view g) { return coeff_walk(e, g, 0); }

PolyOrFailure expr_to_poly(const Expr& e, std::string_view g) {
    std::optional<CoeffList> c = expr_coeff_list(e, g);
    if (!c) return {std::nullopt, PolyFailure::NotPolynomial};
    Coeffs q;
    q.reserve(c->size());
    for (const Expr& x : *c) {
        // One coefficient that is no Number rejects the whole list, so 2*x + y in x fails although
        // x has a rational coefficient.
        if (!x.is_number()) return {std::nullopt, PolyFailure::IrrationalCoefficients};
        q.push_back(x.number_value());
    }
    // With poly set the failure field means nothing; ok() looks at poly alone.
    return {poly_new(std::move(q), std::string(g)), PolyFailure::NotPolynomial};
}

}  // namespace ze
