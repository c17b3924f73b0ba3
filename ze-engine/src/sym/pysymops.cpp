// The operators + - * / ** and unary minus on Expr and Poly operands.
//
// A Poly stays a Poly under + - * with numbers and Poly values of its own
// generator, and under whole powers up to 512; everything else goes through
// the expression rule. Two things are decided here beyond that:
//   - a Poly in another generator, or one with expression coefficients,
//     takes the expression rule, so Poly(x) + Poly(y) is x + y (never 2*x)
//     and a Poly with coefficients y, 1 counts as y*x + 1;
//   - a product or power whose coefficients would need more than
//     kMaxPolyBits bits in all, predicted from the operands before any
//     multiplication, takes the expression rule too, so a degree-512 Poly
//     ** 512 answers at once with an Expr power.
#include <algorithm>
#include <string>

#include "runtime/pysymhook.h"
#include "sym/pysym.h"
#include "symbolic/exprbuild.h"

namespace ze {

namespace {

// A Poly operand as a polynomial in g, or a number or Expr read in g.
std::optional<Poly> poly_operand(const PyValue& v, const std::string& g) {
    if (v.is_poly()) {
        const Poly& p = v.as_poly();
        if (p.expr_coeffs || p.generator != g) return std::nullopt;
        return p;
    }
    return value_to_poly(v, g);
}

// Bits of the coefficients of c as integers over their common denominator:
// the denominator's bits and the bits of the largest numerator after
// scaling, and of the sum of the numerators' magnitudes.
struct CoeffBits {
    uint64_t den = 0;
    uint64_t max_num = 0;
    uint64_t sum_num = 0;
};

CoeffBits coeff_bits(const Coeffs& c) {
    BigInt lcm = 1;
    for (const Rational& q : c) mpz_lcm(lcm.get_mpz_t(), lcm.get_mpz_t(), q.get_den_mpz_t());
    BigInt sum = 0, biggest = 0;
    for (const Rational& q : c) {
        BigInt n = abs(q.get_num()) * (lcm / q.get_den());
        sum += n;
        if (n > biggest) biggest = n;
    }
    return {bit_length(lcm), bit_length(biggest), bit_length(sum)};
}

uint64_t sat_add(uint64_t a, uint64_t b) {
    uint64_t r = 0;
    return __builtin_add_overflow(a, b, &r) ? UINT64_MAX : r;
}
uint64_t sat_mul(uint64_t a, uint64_t b) {
    uint64_t r = 0;
    return __builtin_mul_overflow(a, b, &r) ? UINT64_MAX : r;
}

uint64_t bits_of_count(uint64_t n) {
    uint64_t b = 0;
    while (n) {
        ++b;
        n >>= 1;
    }
    return b;
}

// Coefficients of a*b: (la + lb - 1) entries, each a sum of at most
// min(la, lb) products over the product of the two denominators.
uint64_t predicted_product_bits(const Coeffs& a, const Coeffs& b) {
    if (a.empty() || b.empty()) return 0;
    const CoeffBits x = coeff_bits(a), y = coeff_bits(b);
    const uint64_t per = x.den + y.den + x.max_num + y.max_num + bits_of_count(std::min(a.size(), b.size()));
    return sat_mul(a.size() + b.size() - 1, per);
}

// Coefficients of a**n: ((la - 1) n + 1) entries, each at most the n-th
// power of the sum of the scaled numerators over the n-th power of the
// denominator.
uint64_t predicted_power_bits(const Coeffs& a, uint32_t n) {
    if (a.empty() || n == 0) return 0;
    const CoeffBits x = coeff_bits(a);
    const uint64_t entries = sat_add(sat_mul(a.size() - 1, n), 1);
    return sat_mul(entries, sat_mul(n, sat_add(x.den, x.sum_num)));
}

// p**n by repeated multiplication, one step of the work budget each.
PyResult poly_power(const Poly& p, uint32_t n) {
    Poly r = poly_constant(p.generator, Rational(1));
    for (uint32_t i = 0; i < n; ++i) {
        PY_TRY(work_tick());
        r = poly_mul(r, p.coeffs);
    }
    return make_poly_value(std::move(r));
}

PyResult expression_rule(std::string_view op, const Expr& a, const Expr& b) {
    if (op == "+") return expr_result(expr_add2(a, b));
    if (op == "-") return expr_result(expr_sub2(a, b));
    if (op == "*") return expr_result(expr_mul2(a, b));
    if (op == "/") {
        if (b.is_number() && sgn(b.number_value()) == 0) return make_expr_value(Expr::complex_infinity());
        return expr_result(expr_div2(a, b));
    }
    return expr_result(expr_pow(a, b));
}

// The whole exponent 0..512 of a Poly power, or none.
std::optional<uint32_t> poly_exponent(const PyValue& v) {
    std::optional<Expr> e = number_to_expr(v);
    if (!e || !e->is_number()) return std::nullopt;
    const Rational& q = e->number_value();
    if (q.get_den() != 1 || sgn(q) < 0 || q.get_num() > kMaxPolyPower) return std::nullopt;
    return static_cast<uint32_t>(q.get_num().get_ui());
}

PyResult poly_rule(std::string_view op, const PyValue& a, const PyValue& b) {
    const std::string& g = (a.is_poly() ? a.as_poly() : b.as_poly()).generator;
    if (op == "+" || op == "-" || op == "*") {
        std::optional<Poly> l = poly_operand(a, g);
        std::optional<Poly> r = l ? poly_operand(b, g) : std::nullopt;
        if (l && r) {
            if (op == "+") return make_poly_value(poly_add(*l, r->coeffs));
            if (op == "-") return make_poly_value(poly_add(*l, poly_neg(*r).coeffs));
            if (predicted_product_bits(l->coeffs, r->coeffs) <= kMaxPolyBits)
                return make_poly_value(poly_mul(*l, r->coeffs));
        }
    } else if (op == "**" && a.is_poly()) {
        const Poly& p = a.as_poly();
        if (!p.expr_coeffs) {
            if (std::optional<uint32_t> n = poly_exponent(b); n && predicted_power_bits(p.coeffs, *n) <= kMaxPolyBits)
                return poly_power(p, *n);
        }
    }
    const Expr x = PY_TRY(value_to_expr(a));
    const Expr y = PY_TRY(value_to_expr(b));
    return expression_rule(op, x, y);
}

}  // namespace

std::optional<PyResult> symbolic_binary_op(std::string_view op, const PyValue& a, const PyValue& b) {
    if (a.is_poly() || b.is_poly()) return poly_rule(op, a, b);
    if (!a.is_expr() && !b.is_expr()) return std::nullopt;
    std::optional<Expr> x = number_to_expr(a);
    std::optional<Expr> y = number_to_expr(b);
    if (!x || !y) return PyResult(type_error("unsupported operand for " + std::string(op)));
    return expression_rule(op, *x, *y);
}

std::optional<PyResult> symbolic_negation(const PyValue& a) {
    if (a.is_expr()) return expr_result(expr_neg(a.as_expr()));
    if (!a.is_poly()) return std::nullopt;
    const Poly& p = a.as_poly();
    if (!p.expr_coeffs) return PyResult(make_poly_value(poly_neg(p)));
    std::vector<Expr> neg;
    neg.reserve(p.expr_coeffs->size());
    for (const Expr& c : *p.expr_coeffs) neg.push_back(expr_neg(c));
    return PyResult(make_poly_value(Poly{{}, p.generator, std::move(neg)}));
}

// The runtime's seams.
std::optional<PyResult> symbolic_operands(const PyValue& a, const PyValue& b, std::string_view op) {
    return symbolic_binary_op(op, a, b);
}

std::optional<PyResult> symbolic_negate(const PyValue& a) { return symbolic_negation(a); }

}  // namespace ze
