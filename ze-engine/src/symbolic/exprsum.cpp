// Canonical sums: flattened, numbers added exactly, like terms collected
// through their rational coefficients, terms in canonical order.
//     (x + 1) + (x + 2)  ->  3 + 2*x
//     2*x*y + 3*y*x      ->  5*x*y     (y*x is already stored as x*y)
#include <algorithm>
#include <map>

#include "symbolic/exprbuild.h"

namespace ze {

namespace {

struct ExprLess {
    bool operator()(const Expr& a, const Expr& b) const { return expr_cmp(a, b) < 0; }
};

}  // namespace

SplitCoeff expr_split_coeff(const Expr& e) {
    if (e.is_number()) return {e.number_value(), Expr::integer(1)};
    if (e.is(ExprKind::Mul) && !e.args().empty() && e.args()[0].is_number()) {
        const std::span<const Expr> f = e.args();
        if (f.size() == 2) return {f[0].number_value(), f[1]};
        return {f[0].number_value(), Expr::raw_mul(std::vector<Expr>(f.begin() + 1, f.end()))};
    }
    return {Rational(1), e};
}

Expr expr_scale(Rational c, Expr t) {
    if (sgn(c) == 0) return Expr();
    if (expr_is_one(t)) return Expr::number(std::move(c));
    if (c == 1) return t;
    if (t.is(ExprKind::Add)) {
        const Expr coeff = Expr::number(std::move(c));
        std::vector<Expr> terms;
        terms.reserve(t.args().size());
        for (const Expr& term : t.args()) terms.push_back(expr_product({coeff, term}));
        return expr_sum(terms);
    }
    std::vector<Expr> factors;
    if (t.is(ExprKind::Mul)) {
        factors.reserve(t.args().size() + 1);
        factors.push_back(Expr::number(std::move(c)));
        factors.insert(factors.end(), t.args().begin(), t.args().end());
    } else {
        factors.push_back(Expr::number(std::move(c)));
        factors.push_back(std::move(t));
    }
    return Expr::raw_mul(std::move(factors));
}

Expr expr_sum(std::span<const Expr> terms) {
    // One level of flattening is enough: canonical sums never hold sums.
    std::vector<Expr> flat;
    flat.reserve(terms.size());
    for (const Expr& t : terms) {
        if (t.is(ExprKind::Add)) flat.insert(flat.end(), t.args().begin(), t.args().end());
        else flat.push_back(t);
    }
    int infinities = 0;
    for (const Expr& t : flat) {
        if (t.is(ExprKind::NaN)) return Expr::nan();
        if (t.is(ExprKind::ComplexInfinity)) ++infinities;
    }
    if (infinities >= 2) return Expr::nan();
    if (infinities == 1) return Expr::complex_infinity();

    Rational number(0);
    std::map<Expr, Rational, ExprLess> coeffs;
    for (const Expr& t : flat) {
        if (t.is_number()) {
            number += t.number_value();
            continue;
        }
        SplitCoeff s = expr_split_coeff(t);
        auto [it, fresh] = coeffs.try_emplace(std::move(s.rest), Rational(0));
        it->second += s.coeff;
    }

    std::vector<Expr> out;
    out.reserve(coeffs.size() + 1);
    if (sgn(number) != 0) out.push_back(Expr::number(std::move(number)));
    bool nested = false;
    for (auto& [rest, c] : coeffs) {
        if (sgn(c) == 0) continue;
        out.push_back(expr_scale(c, rest));
        nested = nested || out.back().is(ExprKind::Add);
    }
    // A rest that is itself a sum comes only from a hand-made product such as
    // raw 2*(x + 1); scaling distributes it into a sum, which is merged again.
    if (nested) return expr_sum(out);
    if (out.empty()) return Expr();
    if (out.size() == 1) return out[0];
    // Scaling changes a key's place (x sorts before every product, 2*x among
    // the products), so the rebuilt terms are sorted again.
    std::stable_sort(out.begin(), out.end(), ExprLess{});
    return Expr::raw_add(std::move(out));
}

}  // namespace ze
