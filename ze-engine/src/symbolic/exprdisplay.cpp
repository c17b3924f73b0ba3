/*
 * Renders expressions as text and turns polynomials into expressions. Rendering recurses through
 * expr_str, which picks a form by kind; sums are reordered for reading, products are split around
 * a fraction bar, and powers may become roots or reciprocals. The text of an expression carries no
 * outer brackets, so whoever embeds it decides whether to add them.
 */
#include "symbolic/exprdisplay.h"

#include <algorithm>

#include "symbolic/exprbuild.h"

namespace ze {

namespace {

// The sign comes from the numerator, so a negative fraction reads -3/4.
std::string number_text(const Rational& q) {
    if (q.get_den() == 1) return bigint_decimal(q.get_num());
    return bigint_decimal(q.get_num()) + "/" + bigint_decimal(q.get_den());
}

bool is_nonnegative_integer(const Expr& e) {
    return e.is_number() && e.number_value().get_den() == 1 && sgn(e.number_value()) >= 0;
}

std::string join(const std::vector<std::string>& parts, const char* sep) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out += sep;
        out += parts[i];
    }
    return out;
}

std::string sum_text(const Expr& e) {
    std::vector<Expr> terms(e.args().begin(), e.args().end());
    // The sort works on a copy, as the stored order is canonical and must not change. Being
    // stable, it keeps canonical order among ties: 1 + x + x**2 prints as x**2 + x + 1.
    std::stable_sort(terms.begin(), terms.end(), display_term_less);
    std::string out;
    for (std::size_t i = 0; i < terms.size(); ++i) {
        // A later term whose text starts with a minus is joined by subtraction, so x and -2*y give
        // x - 2*y. This relies on product_text putting the sign at the very front.
        const std::string u = expr_str(terms[i]);
        if (i == 0) out = u;
        else if (!u.empty() && u[0] == '-') out += " - " + u.substr(1);
        else out += " + " + u;
    }
    return out;
}

// The coefficient's sign and magnitude lead; factors with a negative number
// exponent move under the fraction bar with the exponent negated:
//     -3/4 * x * y**2 * z**(-1)  ->  -3*x*y**2/(4*z)
std::string product_text(const Expr& e) {
    // The rest is a product, a single factor, or 1 when nothing but the coefficient remains; the
    // last case leaves the list empty.
    const SplitCoeff split = expr_split_coeff(e);
    std::vector<Expr> rest;
    if (split.rest.is(ExprKind::Mul)) rest.assign(split.rest.args().begin(), split.rest.args().end());
    else if (!expr_is_one(split.rest)) rest.push_back(split.rest);

    std::vector<Expr> numerator, denominator;
    for (const Expr& f : rest) {
        // Only numeric exponents move, so x**(-y) stays on top. Rebuilding with expr_pow drops an
        // exponent that becomes 1: z**(-1) goes below the bar as plain z.
        if (f.is(ExprKind::Pow) && f.exponent().is_number() && sgn(f.exponent().number_value()) < 0)
            denominator.push_back(expr_pow(f.base(), Expr::number(-f.exponent().number_value())));
        else
            numerator.push_back(f);
    }
    const Rational& c = split.coeff;
    std::vector<std::string> top;
    const BigInt top_number = abs(c.get_num());
    // A magnitude of 1 is dropped only if another factor stands on top; otherwise x**(-1)*y**(-1)
    // would have nothing before the bar instead of printing 1/(x*y).
    if (!(top_number == 1 && !numerator.empty())) top.push_back(bigint_decimal(top_number));
    for (std::string& t : factor_texts(numerator)) top.push_back(std::move(t));
    std::vector<std::string> bottom;
    if (c.get_den() != 1) bottom.push_back(bigint_decimal(c.get_den()));
    for (std::string& t : factor_texts(denominator)) bottom.push_back(std::move(t));

    std::string out = sgn(c) < 0 ? "-" : "";
    out += join(top, "*");
    // A single factor needs no brackets here, since factor_texts already wraps a sum. Two or more
    // do: x/2*y would read as x/2 times y.
    if (bottom.size() == 1) out += "/" + bottom[0];
    else if (bottom.size() > 1) out += "/(" + join(bottom, "*") + ")";
    return out;
}

std::string power_text(const Expr& e) {
    const Expr& b = e.base();
    const Expr& x = e.exponent();
    const std::string base_text = expr_str(b);
    // Negative numbers and fractions are wrapped along with compound bases, so -2 squared would
    // read (-2)**2. The sqrt forms below use the unwrapped text because the call supplies its own
    // brackets.
    const bool wrap = b.is(ExprKind::Add) || b.is(ExprKind::Mul) || b.is(ExprKind::Pow) ||
                      (b.is_number() && !is_nonnegative_integer(b));
    const std::string base = wrap ? "(" + base_text + ")" : base_text;
    if (x.is_number()) {
        const Rational& n = x.number_value();
        if (n == rational_from_ints(1, 2)) return "sqrt(" + base_text + ")";
        if (n == -1) return "1/" + base;
        if (n == rational_from_ints(-1, 2)) return "1/sqrt(" + base_text + ")";
        // Other numeric exponents are bracketed, as in x**(-2) and x**(2/3), where a bare slash
        // would read as division of the power.
        if (is_nonnegative_integer(x)) return base + "**" + number_text(n);
        return base + "**(" + number_text(n) + ")";
    }
    if (x.is(ExprKind::Pi) || x.is(ExprKind::E) || x.is_symbol()) return base + "**" + expr_str(x);
    return base + "**(" + expr_str(x) + ")";
}

}  // namespace

std::string expr_str(const Expr& e) {
    switch (e.kind()) {
        case ExprKind::Number: return number_text(e.number_value());
        case ExprKind::Pi: return "pi";
        case ExprKind::E: return "E";
        case ExprKind::Symbol: return e.symbol_name();
        case ExprKind::ComplexInfinity: return "zoo";
        case ExprKind::NaN: return "nan";
        case ExprKind::Func: return std::string(func_kind_name(e.func())) + "(" + expr_str(e.arg()) + ")";
        case ExprKind::Add: return sum_text(e);
        case ExprKind::Mul: return product_text(e);
        case ExprKind::Pow: return power_text(e);
    }
    return {};
}

// Sums are the one kind bracketed here: x + 1 times y must read (x + 1)*y.
std::vector<std::string> factor_texts(std::span<const Expr> factors) {
    std::vector<std::string> out;
    out.reserve(factors.size());
    for (const Expr& f : factors) {
        if (f.is(ExprKind::Add)) out.push_back("(" + expr_str(f) + ")");
        else out.push_back(expr_str(f));
    }
    return out;
}

// Counts only symbols and symbols raised to a number, adding over the factors of a product:
// 2*x**2*y gives 3, x**(-1) gives -1, and sin(x) or (x + 1)**2 gives 0.
Rational term_degree(const Expr& e) {
    switch (e.kind()) {
        case ExprKind::Symbol: return Rational(1);
        case ExprKind::Pow:
            if (e.base().is_symbol() && e.exponent().is_number()) return e.exponent().number_value();
            return Rational(0);
        case ExprKind::Mul: {
            Rational sum(0);
            for (const Expr& f : e.args()) sum += term_degree(f);
            return sum;
        }
        default: return Rational(0);
    }
}

// Higher degree comes first, and at equal degree a number goes last, so 1 + sin(x) prints as
// sin(x) + 1. Two numbers compare false both ways, which keeps the ordering strict as the sort
// requires.
bool display_term_less(const Expr& a, const Expr& b) {
    const int c = cmp(term_degree(a), term_degree(b));
    if (c != 0) return c > 0;
    return !a.is_number() && b.is_number();
}

// Each call moves pos past the term it yields, which ends the loop. When no coefficient is nonzero
// the list stays empty and the sum is 0.
Expr poly_to_expr(const Poly& p) {
    const Expr generator = Expr::symbol(p.generator);
    std::vector<Expr> terms;
    std::size_t pos = 0;
    while (std::optional<Expr> t = poly_term_next(p.coeffs, generator, pos)) terms.push_back(std::move(*t));
    return expr_sum(terms);
}

}  // namespace ze
