// The check of canonical form: each invariant the builders keep, stated once.
#include <map>

#include "symbolic/exprbuild.h"
#include "symbolic/exprdisplay.h"

namespace ze {

namespace {

using Fault = std::optional<std::string>;

Fault fault(const char* what, const Expr& e) { return std::string(what) + ": " + expr_str(e); }

bool is_undefined(const Expr& e) { return e.is(ExprKind::NaN) || e.is(ExprKind::ComplexInfinity); }

// The base under which the product builder merges a factor: exp(a) and E
// share the base E, a power its base, anything else is its own base.
Expr merge_base(const Expr& f) {
    if (f.is(ExprKind::Pow)) return f.base();
    if (f.is(ExprKind::Func) && f.func() == FuncKind::Exp) return Expr::e();
    return f;
}

// Is f one of the root nodes that exact rational powers build directly:
// t**(r/q) with an integer t >= 2 and a non-integer exponent in (-1, 1)?
bool is_exact_root(const Expr& f) {
    if (!f.is(ExprKind::Pow) || !f.base().is_number() || !f.exponent().is_number()) return false;
    const Rational& t = f.base().number_value();
    const Rational& x = f.exponent().number_value();
    return t.get_den() == 1 && t >= 2 && x.get_den() != 1 && abs(x) < 1;
}

// (3/2)**(1/2) is stored as 3**(1/2)*2**(-1/2): two exact roots, the first
// with a positive exponent and the second with its negation.
bool is_root_of_fraction(std::span<const Expr> factors) {
    return factors.size() == 2 && is_exact_root(factors[0]) && is_exact_root(factors[1]) &&
           factors[1].exponent().number_value() == -factors[0].exponent().number_value() &&
           sgn(factors[0].exponent().number_value()) > 0;
}

// x + 0*y, 1 + 2 + x, (x + 1) + y, x + x, y + x are all rejected.
Fault sum_fault(const Expr& e) {
    const std::span<const Expr> t = e.args();
    if (t.size() < 2) return fault("Add: fewer than two terms", e);
    std::map<Expr, int, bool (*)(const Expr&, const Expr&)> rests(
        [](const Expr& a, const Expr& b) { return expr_cmp(a, b) < 0; });
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i].is(ExprKind::Add)) return fault("Add: nested sum", e);
        if (is_undefined(t[i])) return fault("Add: undefined term", e);
        if (t[i].is_number() && (i > 0 || sgn(t[i].number_value()) == 0))
            return fault("Add: a number that is zero or not first", e);
        if (i > 0 && expr_cmp(t[i - 1], t[i]) >= 0) return fault("Add: terms out of order", e);
        if (!t[i].is_number()) {
            SplitCoeff s = expr_split_coeff(t[i]);
            if (sgn(s.coeff) == 0) return fault("Add: zero coefficient", e);
            if (!rests.emplace(s.rest, 0).second) return fault("Add: like terms not merged", e);
        }
    }
    return std::nullopt;
}

// 1*x, 0*x, x*2, x*x, y*x, 2*(x + 1) and x*zoo are all rejected.
Fault product_fault(const Expr& e) {
    const std::span<const Expr> f = e.args();
    if (f.size() < 2) return fault("Mul: fewer than two factors", e);
    std::span<const Expr> rest = f;
    if (f[0].is_number()) {
        const Rational& c = f[0].number_value();
        if (sgn(c) == 0 || c == 1) return fault("Mul: coefficient 0 or 1", e);
        rest = f.subspan(1);
        if (rest.size() == 1 && rest[0].is(ExprKind::Add)) return fault("Mul: number times a lone sum", e);
    }
    std::map<Expr, int, bool (*)(const Expr&, const Expr&)> bases(
        [](const Expr& a, const Expr& b) { return expr_cmp(a, b) < 0; });
    const bool root_pair = is_root_of_fraction(rest);
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (rest[i].is_number()) return fault("Mul: a number that is not first", e);
        if (rest[i].is(ExprKind::Mul)) return fault("Mul: nested product", e);
        if (is_undefined(rest[i])) return fault("Mul: undefined factor", e);
        if (i > 0 && !root_pair && expr_cmp(rest[i - 1], rest[i]) >= 0) return fault("Mul: factors out of order", e);
        if (!bases.emplace(merge_base(rest[i]), 0).second) return fault("Mul: one base in two factors", e);
    }
    return std::nullopt;
}

// x**0, x**1, 1**x, E**x, (x*y)**2, (x**a)**2, exp(x)**2, Abs(x)**2, 4**(1/2)
// and zoo**2 are all rejected.
Fault power_fault(const Expr& e) {
    const Expr& b = e.base();
    const Expr& x = e.exponent();
    if (is_undefined(b) || x.is(ExprKind::NaN)) return fault("Pow: undefined base or exponent", e);
    if (x.is_number() && (sgn(x.number_value()) == 0 || x.number_value() == 1))
        return fault("Pow: exponent 0 or 1", e);
    if (expr_is_one(b) || b.is(ExprKind::E)) return fault("Pow: base 1 or E", e);
    if (!x.is_number()) return std::nullopt;
    if (b.is_number()) {
        // An exact power was evaluated. A root node t**(r/q) or t**(-r/q) is
        // what the exact evaluation of t**(r/q) or (1/t)**(r/q) builds
        // itself when t holds no q-th power.
        std::optional<Expr> exact;
        if (is_exact_root(e)) {
            const Rational& t = b.number_value();
            const Rational& r = x.number_value();
            exact = sgn(r) > 0 ? rational_pow(t, r) : rational_pow(1 / t, -r);
            if (exact && expr_eq(*exact, e)) exact.reset();
        } else {
            exact = rational_pow(b.number_value(), x.number_value());
        }
        if (exact) return fault("Pow: exact power left unevaluated", e);
        return std::nullopt;
    }
    if (!expr_eq(expr_pow(b, x), e)) return fault("Pow: a simplification was not applied", e);
    return std::nullopt;
}

Fault func_fault(const Expr& e) {
    if (is_undefined(e.arg())) return fault("Func: undefined argument", e);
    if (!expr_eq(expr_func(e.func(), e.arg()), e)) return fault("Func: an exact value or symmetry was not applied", e);
    return std::nullopt;
}

}  // namespace

std::optional<std::string> expr_canonical_fault(const Expr& e) {
    switch (e.kind()) {
        case ExprKind::Add:
        case ExprKind::Mul:
            for (const Expr& a : e.args())
                if (Fault f = expr_canonical_fault(a)) return f;
            return e.is(ExprKind::Add) ? sum_fault(e) : product_fault(e);
        case ExprKind::Pow:
            if (Fault f = expr_canonical_fault(e.base())) return f;
            if (Fault f = expr_canonical_fault(e.exponent())) return f;
            return power_fault(e);
        case ExprKind::Func:
            if (Fault f = expr_canonical_fault(e.arg())) return f;
            return func_fault(e);
        default: return std::nullopt;
    }
}

}  // namespace ze
