// Substitution, containment, expansion and integration.
#include "sym/symedit.h"

#include <utility>
#include <vector>

#include "symbolic/exprbuild.h"

namespace ze {

// ---------------------------------------------------------------------------
// Substitution and containment

Expr expr_subs(const Expr& e, std::span<const SubstitutionPair> pairs) {
    // Children are rebuilt first and then passed to the canonical builder, so a replacement that
    // turns a subtree into a number can fold on the way up.
    switch (e.kind()) {
        case ExprKind::Symbol:
            // The scan stops at the first pair with this name and returns its value without
            // walking into it. That makes the substitution simultaneous: with {x: y, y: x}, x
            // becomes y and that new y is not looked up again.
            for (const SubstitutionPair& p : pairs)
                if (p.name == e.symbol_name()) return p.value;
            return e;
        case ExprKind::Add:
        case ExprKind::Mul: {
            std::vector<Expr> parts;
            parts.reserve(e.args().size());
            for (const Expr& a : e.args()) parts.push_back(expr_subs(a, pairs));
            return e.is(ExprKind::Add) ? expr_sum(parts) : expr_product(parts);
        }
        case ExprKind::Pow: return expr_pow(expr_subs(e.base(), pairs), expr_subs(e.exponent(), pairs));
        case ExprKind::Func: return expr_func(e.func(), expr_subs(e.arg(), pairs));
        default: return e;
    }
}

// The whole of e is compared before its children, so target may itself be compound. Arguments are
// compared one at a time, never as a group: x + y is not found in x + y + z.
bool expr_has(const Expr& e, const Expr& target) {
    if (expr_eq(e, target)) return true;
    switch (e.kind()) {
        case ExprKind::Pow: return expr_has(e.base(), target) || expr_has(e.exponent(), target);
        case ExprKind::Func: return expr_has(e.arg(), target);
        case ExprKind::Add:
        case ExprKind::Mul:
            for (const Expr& a : e.args())
                if (expr_has(a, target)) return true;
            return false;
        default: return false;
    }
}

// ---------------------------------------------------------------------------
// Expansion

namespace {

// A non-sum is viewed as a sum of one term through a pointer to e itself. The span borrows from e,
// so e must outlive it and must not be a temporary.
std::span<const Expr> terms_of(const Expr& e) {
    if (e.is(ExprKind::Add)) return e.args();
    return std::span<const Expr>(&e, 1);
}

uint64_t term_count(const Expr& e) { return e.is(ExprKind::Add) ? e.args().size() : 1; }

// What multiplying out costs, counted before anything is built: the terms
// of the result and the pairwise products on the way. Either past its
// bound means the product or power stays as it is.
struct ExpandCost {
    // 128 bits leave room for one more step: terms is at most kMaxExpandTerms when a loop
    // continues, so its product with a 64-bit count cannot wrap.
    unsigned __int128 terms = 1;
    unsigned __int128 products = 0;
    bool within() const { return terms <= kMaxExpandTerms && products <= kMaxExpandProducts; }
};

// A product of sums with the given term counts, distributed left to right.
ExpandCost product_cost(std::span<const uint64_t> counts) {
    // Counts 2 and 3 give products 2, then 2 + 2*3 = 8, and terms 2, then 6. Like terms are not
    // merged in this count, so it is an upper bound on the real size.
    ExpandCost c;
    for (uint64_t t : counts) {
        c.products += c.terms * t;
        c.terms *= t;
        // Stopping at the first excess keeps a long list of factors from wrapping the counters
        // back to a value that looks small.
        if (!c.within()) break;
    }
    return c;
}

// A sum of t terms raised to n by n distributions: after k of them at most
// C(t - 1 + k, k) terms remain, the monomials of degree k in t unknowns.
ExpandCost power_cost(uint64_t t, uint64_t n) {
    // For t = 3 and n = 2, the first round gives 3 products and 3 terms, the second 3 + 3*3 = 12
    // products and 3*4/2 = 6 terms. The products are added before terms changes, because round k
    // multiplies what round k - 1 left.
    ExpandCost c;
    for (uint64_t k = 1; k <= n; ++k) {
        c.products += c.terms * t;
        c.terms = c.terms * (t - 1 + k) / k;  // C(t - 1 + k, k), exact at every step
        if (!c.within()) break;
    }
    return c;
}

// Expansion with the work budget: one step per pairwise product. A refused
// step is remembered and the walk returns what it has.
struct Expander {
    // Once set, this stays set for the life of the Expander: tick stops drawing on the budget and
    // expand hands its input back untouched.
    bool out_of_work = false;

    bool tick(uint64_t n) {
        for (uint64_t i = 0; i < n && !out_of_work; ++i)
            if (!work_tick().ok()) out_of_work = true;
        return !out_of_work;
    }

    Expr distribute(const Expr& a, const Expr& b) {
        const std::span<const Expr> ta = terms_of(a), tb = terms_of(b);
        // The whole batch is charged before any product is built. On refusal the plain product is
        // returned, so the value is still a*b, just not multiplied out.
        if (!tick(ta.size() * tb.size())) return expr_mul2(a, b);
        std::vector<Expr> products;
        products.reserve(ta.size() * tb.size());
        // Products are gathered and summed once, which lets the sum builder merge like terms: (x +
        // 1)*(x + 1) yields four products that become three terms.
        for (const Expr& x : ta)
            for (const Expr& y : tb) products.push_back(expr_product({x, y}));
        return expr_sum(products);
    }

    Expr expand(const Expr& e) {
        if (out_of_work) return e;
        switch (e.kind()) {
            case ExprKind::Add: {
                std::vector<Expr> terms;
                terms.reserve(e.args().size());
                for (const Expr& t : e.args()) terms.push_back(expand(t));
                return expr_sum(terms);
            }
            case ExprKind::Mul: {
                std::vector<Expr> factors;
                std::vector<uint64_t> counts;
                for (const Expr& f : e.args()) {
                    // Factors are counted after their own expansion, since that can enlarge them:
                    // (y + 1)**2 enters as one power but counts as 3 terms.
                    factors.push_back(expand(f));
                    counts.push_back(term_count(factors.back()));
                }
                if (!product_cost(counts).within()) return expr_product(factors);
                // Starting from 1 makes the first distribution cost as many products as the first
                // factor has terms, which is how product_cost counts it.
                Expr r = Expr::integer(1);
                for (const Expr& f : factors) r = distribute(r, f);
                return r;
            }
            case ExprKind::Pow: {
                Expr base = expand(e.base());
                const Expr& ex = e.exponent();
                // The tests run in this order because number_value needs a number and get_ui drops
                // the sign and the high bits. Symbolic, fractional, negative and larger exponents
                // fall through to expr_pow with the expanded base.
                if (base.is(ExprKind::Add) && ex.is_number() && ex.number_value().get_den() == 1 &&
                    ex.number_value() >= 1 && ex.number_value() <= 64) {
                    const uint64_t n = ex.number_value().get_num().get_ui();
                    if (power_cost(term_count(base), n).within()) {
                        Expr r = Expr::integer(1);
                        for (uint64_t i = 0; i < n; ++i) r = distribute(r, base);
                        return r;
                    }
                }
                return expr_pow(std::move(base), ex);
            }
            case ExprKind::Func: return expr_func(e.func(), expand(e.arg()));
            default: return e;
        }
    }
};

}  // namespace

Expr expr_distribute(const Expr& a, const Expr& b) {
    // No size bound applies here, only the work budget. If that is refused, the result is the
    // plain product.
    Expander x;
    return x.distribute(a, b);
}

Expr expr_expand(const Expr& e) {
    // The out_of_work flag is dropped, so after a refused step the caller gets an equal but
    // possibly only partly expanded expression.
    Expander x;
    return x.expand(e);
}

PyResultOf<Expr> expr_expand_budgeted(const Expr& e) {
    Expander x;
    Expr r = x.expand(e);
    // The flag is read after the walk, and a partial expansion is discarded in favour of the
    // error.
    if (x.out_of_work) return unsupported("work limit");
    return r;
}

// ---------------------------------------------------------------------------
// Integration

namespace {

bool holds_symbol(const Expr& e, std::string_view v) {
    switch (e.kind()) {
        case ExprKind::Symbol: return e.symbol_name() == v;
        case ExprKind::Add:
        case ExprKind::Mul:
            for (const Expr& a : e.args())
                if (holds_symbol(a, v)) return true;
            return false;
        case ExprKind::Pow: return holds_symbol(e.base(), v) || holds_symbol(e.exponent(), v);
        case ExprKind::Func: return holds_symbol(e.arg(), v);
        default: return false;
    }
}

PyError non_polynomial() { return unsupported("integrate of a non-polynomial"); }

// c * G / a for one term c * f(u) with u = a*v + b: sin -> -cos(u),
// cos -> sin(u), exp (or E**u) -> exp(u).
PyResultOf<Expr> integrate_function_term(const Expr& t, std::string_view v) {
    // A term that is not a product is treated as a list of one factor, so sin(x) and 3*sin(x) take
    // the same path.
    const std::span<const Expr> factors = t.is(ExprKind::Mul) ? t.args() : std::span<const Expr>(&t, 1);
    std::vector<Expr> others;
    const Expr* holder = nullptr;
    for (const Expr& f : factors) {
        if (!holds_symbol(f, v)) {
            others.push_back(f);
            continue;
        }
        // Exactly one factor may depend on v. In x*sin(x) both do, and no rule here covers that.
        if (holder) return non_polynomial();
        holder = &f;
    }
    if (!holder) return non_polynomial();
    const Expr c = expr_product(others);
    Expr u;
    // Exp is the starting value because the E**u branch sets only u.
    FuncKind kind = FuncKind::Exp;
    if (holder->is(ExprKind::Pow) && holder->base().is(ExprKind::E)) {
        u = holder->exponent();
    } else if (holder->is(ExprKind::Func) &&
               (holder->func() == FuncKind::Sin || holder->func() == FuncKind::Cos || holder->func() == FuncKind::Exp)) {
        kind = holder->func();
        u = holder->arg();
    } else {
        return non_polynomial();
    }
    // Linearity is tested on an expanded copy, while the antiderivative keeps u in its given form.
    const Expr lin = PY_TRY(expr_expand_budgeted(u));
    std::optional<CoeffList> cl = expr_coeff_list(lin, v);
    // Entry k is the coefficient of v**k, so two entries mean b + a*v. The argument of sin(x**2)
    // has three and is refused.
    if (!cl || cl->size() != 2) return non_polynomial();
    const Expr& a = (*cl)[1];
    // The slope is the divisor below, so a zero must be stopped here.
    if (a.is_number() && sgn(a.number_value()) == 0) return non_polynomial();
    Expr g;
    switch (kind) {
        case FuncKind::Sin: g = expr_neg(expr_func(FuncKind::Cos, u)); break;
        case FuncKind::Cos: g = expr_func(FuncKind::Sin, u); break;
        default: g = expr_func(FuncKind::Exp, u); break;
    }
    // For 4*sin(2*x), c is 4, a is 2 and g is -cos(2*x), which gives -2*cos(2*x).
    return expr_div2(expr_product({c, g}), a);
}

}  // namespace

Expr integrate_coeff_list(const CoeffList& c, std::string_view v) {
    const Expr x = Expr::symbol(std::string(v));
    std::vector<Expr> terms;
    terms.reserve(c.size());
    for (std::size_t k = 0; k < c.size(); ++k) {
        // The list 5, 0, 6 stands for 5 + 6*x**2. Entry 0 gives 5*x and entry 2 gives
        // 6*(1/3)*x**3, that is 2*x**3.
        const Expr scaled = expr_product({c[k], Expr::number(rational_from_ints(1, k + 1))});
        terms.push_back(expr_product({scaled, expr_pow(x, Expr::integer(static_cast<int64_t>(k + 1)))}));
    }
    return expr_sum(terms);
}

PyResultOf<Expr> poly_integrate(const Expr& e, std::string_view v) {
    const Expr expanded = PY_TRY(expr_expand_budgeted(e));
    if (std::optional<CoeffList> c = expr_coeff_list(expanded, v)) return integrate_coeff_list(*c, v);
    std::vector<Expr> done, polynomial;
    // In x + sin(x) the term x is set aside for the coefficient list and sin(x) goes to the
    // function rule. One term without a rule fails the whole integral.
    for (const Expr& t : terms_of(expanded)) {
        if (expr_coeff_list(t, v)) {
            polynomial.push_back(t);
            continue;
        }
        done.push_back(PY_TRY(integrate_function_term(t, v)));
    }
    if (!polynomial.empty()) {
        std::optional<CoeffList> c = expr_coeff_list(expr_sum(polynomial), v);
        if (!c) return non_polynomial();
        done.push_back(integrate_coeff_list(*c, v));
    }
    return expr_sum(done);
}

PyResult sym_integrate(const Expr& e, std::span<const PyValue> args) {
    if (args.empty()) return unsupported("integrate without a variable");
    // acc carries each result into the next argument, so several arguments make an iterated
    // integral, the first one innermost.
    Expr acc = e;
    for (const PyValue& arg : args) {
        // A tuple of another length falls to the other branch, where value_as_variable decides
        // what becomes of it.
        if (arg.is_tuple() && arg.as_tuple().items.size() == 3) {
            const std::vector<PyValue>& t = arg.as_tuple().items;
            const std::string name = PY_TRY(value_as_variable(t[0]));
            const Expr lo = PY_TRY(value_to_expr(t[1]));
            const Expr hi = PY_TRY(value_to_expr(t[2]));
            const Expr f = PY_TRY(poly_integrate(acc, name));
            const SubstitutionPair at_hi[] = {{name, hi}};
            const SubstitutionPair at_lo[] = {{name, lo}};
            // For x**2 over (x, 0, 3) f is x**3/3, so this is 9 - 0. Bounds may hold symbols, even
            // the variable itself, because expr_subs does not revisit what it puts in.
            acc = expr_sum({expr_subs(f, at_hi), expr_neg(expr_subs(f, at_lo))});
        } else {
            const std::string name = PY_TRY(value_as_variable(arg));
            acc = PY_TRY(poly_integrate(acc, name));
        }
    }
    return expr_result(PY_TRY(expr_expand_budgeted(acc)));
}

}  // namespace ze
