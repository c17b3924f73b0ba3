#include "sym/sym.h"

#include <optional>
#include <unordered_map>
#include <vector>

#include "symbolic/exprbuild.h"

namespace ze {

namespace {

bool is_zero(const Expr& e) { return e.is_number() && e.number_value() == 0; }

Expr one() { return Expr::integer(1); }

// 1 + w and 1 - w.
Expr one_plus(const Expr& w) { return expr_sum({one(), w}); }
Expr one_minus(const Expr& w) { return expr_sum({one(), expr_neg(w)}); }

Expr minus_half() { return Expr::number(rational_from_ints(-1, 2)); }

// The derivative of the outer function of kind(u) at u.
Expr outer_derivative(FuncKind kind, const Expr& u) {
    const Expr two = Expr::integer(2);
    switch (kind) {
        case FuncKind::Sin: return expr_func(FuncKind::Cos, u);
        case FuncKind::Cos: return expr_neg(expr_func(FuncKind::Sin, u));
        case FuncKind::Tan: return one_plus(expr_pow(expr_func(FuncKind::Tan, u), two));
        case FuncKind::Sec: return expr_mul2(expr_func(FuncKind::Sec, u), expr_func(FuncKind::Tan, u));
        case FuncKind::Csc: return expr_neg(expr_mul2(expr_func(FuncKind::Cot, u), expr_func(FuncKind::Csc, u)));
        case FuncKind::Cot: return expr_neg(one_plus(expr_pow(expr_func(FuncKind::Cot, u), two)));
        case FuncKind::Asin: return expr_pow(one_minus(expr_pow(u, two)), minus_half());
        case FuncKind::Acos: return expr_neg(expr_pow(one_minus(expr_pow(u, two)), minus_half()));
        case FuncKind::Atan: return expr_pow(one_plus(expr_pow(u, two)), Expr::integer(-1));
        case FuncKind::Sinh: return expr_func(FuncKind::Cosh, u);
        case FuncKind::Cosh: return expr_func(FuncKind::Sinh, u);
        case FuncKind::Tanh: return one_minus(expr_pow(expr_func(FuncKind::Tanh, u), two));
        case FuncKind::Exp: return expr_func(FuncKind::Exp, u);
        case FuncKind::Log: return expr_pow(u, Expr::integer(-1));
        case FuncKind::Abs: return expr_mul2(u, expr_pow(expr_func(FuncKind::Abs, u), Expr::integer(-1)));
    }
    return Expr::nan();
}

// One differentiation. Shared subtrees are differentiated once (the result
// is a pure function of the node), so a tree that shares much of itself
// costs its number of distinct nodes, not its tree size. When bounded, every
// node and every factor placed into a product rule charges one step of the
// work budget and of a local count; the first refusal stops the walk.
class Differ {
public:
    Differ(std::string_view v, bool bounded, std::size_t work_cap)
        : v_(v), bounded_(bounded), work_cap_(work_cap) {}

    Expr diff(const Expr& e) {
        if (error_) return Expr();
        if (!charge(1)) return Expr();
        const ExprNode* node = e.node();
        if (node != nullptr) {
            auto it = memo_.find(node);
            if (it != memo_.end()) return it->second;
        }
        Expr d = diff_node(e);
        if (node != nullptr && !error_) memo_.emplace(node, d);
        return d;
    }

    std::optional<PyError> take_error() { return std::move(error_); }

private:
    bool charge(std::size_t steps) {
        if (!bounded_) return true;
        work_ += steps;
        if (work_ > work_cap_) {
            error_ = diff_too_large_error();
            return false;
        }
        for (std::size_t i = 0; i < steps; ++i) {
            PyStatus s = work_tick();
            if (!s.ok()) {
                error_ = s.error();
                return false;
            }
        }
        return true;
    }

    Expr diff_node(const Expr& e) {
        switch (e.kind()) {
            case ExprKind::Number:
            case ExprKind::Pi:
            case ExprKind::E: return Expr();
            case ExprKind::Symbol: return Expr::integer(e.symbol_name() == v_ ? 1 : 0);
            case ExprKind::Add: {
                std::vector<Expr> terms;
                terms.reserve(e.args().size());
                for (const Expr& t : e.args()) terms.push_back(diff(t));
                if (error_) return Expr();
                return expr_sum(terms);
            }
            case ExprKind::Mul: return diff_product(e.args());
            case ExprKind::Pow: return diff_power(e.base(), e.exponent());
            case ExprKind::Func: {
                const Expr du = diff(e.arg());
                if (error_ || is_zero(du)) return Expr();
                return expr_product({outer_derivative(e.func(), e.arg()), du});
            }
            case ExprKind::ComplexInfinity:
            case ExprKind::NaN: return Expr::nan();
        }
        return Expr::nan();
    }

    // Sum over j of (all factors but f_j, in order) * d(f_j), for every j
    // whose derivative is not the Number 0.
    Expr diff_product(std::span<const Expr> factors) {
        std::vector<Expr> products;
        for (std::size_t j = 0; j < factors.size(); ++j) {
            const Expr dj = diff(factors[j]);
            if (error_) return Expr();
            if (is_zero(dj)) continue;
            if (!charge(factors.size())) return Expr();
            std::vector<Expr> parts;
            parts.reserve(factors.size());
            for (std::size_t i = 0; i < factors.size(); ++i)
                if (i != j) parts.push_back(factors[i]);
            parts.push_back(dj);
            products.push_back(expr_product(parts));
        }
        return expr_sum(products);
    }

    Expr diff_power(const Expr& f, const Expr& g) {
        const Expr dg = diff(g);
        if (error_) return Expr();
        const Expr df = diff(f);
        if (error_) return Expr();
        if (!is_zero(dg)) {
            // f**g * (g' log f + g f' / f)
            const Expr p = expr_pow(f, g);
            const Expr a = expr_mul2(dg, expr_func(FuncKind::Log, f));
            const Expr b = expr_div2(expr_mul2(g, df), f);
            return expr_mul2(p, expr_sum({a, b}));
        }
        return expr_product({g, expr_pow(f, expr_sum({g, Expr::integer(-1)})), df});
    }

    std::string_view v_;
    bool bounded_;
    std::size_t work_cap_;
    std::size_t work_ = 0;
    std::optional<PyError> error_;
    std::unordered_map<const ExprNode*, Expr> memo_;
};

std::size_t count_nodes(const Expr& e, std::size_t cap, std::size_t& seen) {
    if (seen > cap) return seen;
    ++seen;
    switch (e.kind()) {
        case ExprKind::Add:
        case ExprKind::Mul:
            for (const Expr& a : e.args()) {
                count_nodes(a, cap, seen);
                if (seen > cap) break;
            }
            break;
        case ExprKind::Pow:
            count_nodes(e.base(), cap, seen);
            count_nodes(e.exponent(), cap, seen);
            break;
        case ExprKind::Func: count_nodes(e.arg(), cap, seen); break;
        default: break;
    }
    return seen;
}

}  // namespace

Expr sym_diff(const Expr& e, std::string_view v) {
    Differ d(v, false, 0);
    return d.diff(e);
}

std::size_t expr_node_count(const Expr& e, std::size_t cap) {
    std::size_t seen = 0;
    count_nodes(e, cap, seen);
    return seen > cap ? cap + 1 : seen;
}

PyError diff_too_large_error() { return unsupported("the derivative is too large to compute"); }

PyResultOf<Expr> sym_diff_bounded(const Expr& e, std::string_view v, std::size_t node_cap) {
    if (expr_node_count(e, node_cap) > node_cap) return diff_too_large_error();
    // The walk visits each distinct node once and places each factor of a
    // product rule once per differentiated factor; eight times the cap
    // covers every input within the cap except products of thousands of
    // factors that all hold the variable.
    const std::size_t work_cap = node_cap > SIZE_MAX / 8 ? SIZE_MAX : node_cap * 8;
    Differ d(v, true, work_cap);
    Expr r = d.diff(e);
    if (std::optional<PyError> err = d.take_error()) return std::move(*err);
    if (expr_node_count(r, node_cap) > node_cap) return diff_too_large_error();
    return r;
}

}  // namespace ze
