// Canonical products: flattened, numbers multiplied into one coefficient,
// factors of one base merged by adding exponents, factors in canonical order.
//     x*y*x          ->  y*x**2
//     exp(x)*E       ->  exp(x + 1)
//     2*(x + y)      ->  2*x + 2*y      (a lone sum takes the coefficient)
//     2*2**(1/2)     ->  stays: a number and a power of it are not merged
#include <algorithm>
#include <map>

#include "symbolic/exprbuild.h"

namespace ze {

namespace {

struct ExprLess {
    bool operator()(const Expr& a, const Expr& b) const { return expr_cmp(a, b) < 0; }
};

}  // namespace

Expr expr_product(std::span<const Expr> factors) {
    std::vector<Expr> flat;
    flat.reserve(factors.size());
    for (const Expr& f : factors) {
        if (f.is(ExprKind::Mul)) flat.insert(flat.end(), f.args().begin(), f.args().end());
        else flat.push_back(f);
    }
    bool zero = false, infinity = false;
    for (const Expr& f : flat) {
        if (f.is(ExprKind::NaN)) return Expr::nan();
        if (f.is(ExprKind::ComplexInfinity)) infinity = true;
        if (f.is_number() && sgn(f.number_value()) == 0) zero = true;
    }
    if (zero && infinity) return Expr::nan();
    if (infinity) return Expr::complex_infinity();
    if (zero) return Expr();

    Rational coeff(1);
    std::map<Expr, std::vector<Expr>, ExprLess> exponents;
    for (const Expr& f : flat) {
        if (f.is_number()) coeff *= f.number_value();
        else if (f.is(ExprKind::Pow)) exponents[f.base()].push_back(f.exponent());
        else if (f.is(ExprKind::Func) && f.func() == FuncKind::Exp) exponents[Expr::e()].push_back(f.arg());
        else exponents[f].push_back(Expr::integer(1));
    }

    std::vector<Expr> out;
    out.reserve(exponents.size());
    for (auto& [base, list] : exponents) {
        Expr p = expr_pow(base, expr_sum(list));
        switch (p.kind()) {
            case ExprKind::Number: coeff *= p.number_value(); break;
            case ExprKind::Mul: {
                std::span<const Expr> pf = p.args();
                if (!pf.empty() && pf[0].is_number()) {
                    coeff *= pf[0].number_value();
                    pf = pf.subspan(1);
                }
                out.insert(out.end(), pf.begin(), pf.end());
                break;
            }
            case ExprKind::ComplexInfinity: return Expr::complex_infinity();
            // Two infinite exponents of one base merge into a NaN exponent, and
            // the power of it is NaN: an undefined factor makes the product
            // undefined, as a NaN argument does.
            case ExprKind::NaN: return Expr::nan();
            default: out.push_back(std::move(p)); break;
        }
    }
    if (sgn(coeff) == 0) return Expr();
    if (out.empty()) return Expr::number(std::move(coeff));
    std::stable_sort(out.begin(), out.end(), ExprLess{});
    if (out.size() == 1) {
        if (coeff == 1) return out[0];
        if (out[0].is(ExprKind::Add)) {
            const Expr c = Expr::number(std::move(coeff));
            std::vector<Expr> terms;
            terms.reserve(out[0].args().size());
            for (const Expr& t : out[0].args()) terms.push_back(expr_product({c, t}));
            return expr_sum(terms);
        }
        return Expr::raw_mul({Expr::number(std::move(coeff)), std::move(out[0])});
    }
    if (coeff != 1) out.insert(out.begin(), Expr::number(std::move(coeff)));
    return Expr::raw_mul(std::move(out));
}

Expr expr_mul2(const Expr& a, const Expr& b) { return expr_product({a, b}); }

Expr expr_div2(const Expr& a, const Expr& b) { return expr_product({a, expr_pow(b, Expr::integer(-1))}); }

Expr expr_neg(const Expr& a) { return expr_product({Expr::integer(-1), a}); }

std::optional<Expr> poly_term_next(std::span<const Rational> coeffs, const Expr& generator, std::size_t& pos) {
    while (pos < coeffs.size() && sgn(coeffs[pos]) == 0) ++pos;
    if (pos >= coeffs.size()) return std::nullopt;
    const std::size_t degree = pos++;
    return expr_product({Expr::number(coeffs[degree]),
                         expr_pow(generator, Expr::integer(static_cast<int64_t>(degree)))});
}

}  // namespace ze
