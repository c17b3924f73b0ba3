// Elementary function nodes with their exact values and symmetries.
//     sin(pi/6) -> 1/2, tan(pi/3) -> 3**(1/2), csc(0) -> zoo
//     cos(-x) -> cos(x), sin(-1) -> -sin(1), exp(log(x)) -> x, Abs(-x) -> Abs(x)
#include "symbolic/exprbuild.h"

namespace ze {

namespace {

bool number_equals(const Expr& e, int64_t v) { return e.is_number() && e.number_value() == v; }

bool is_integer_even(const Expr& e) {
    return e.is_number() && e.number_value().get_den() == 1 && mpz_even_p(e.number_value().get_num_mpz_t());
}

// The m of a = m*pi: 1 for pi, c for the product c*pi, 0 for the number 0.
std::optional<Rational> pi_coefficient(const Expr& a) {
    if (a.is(ExprKind::Pi)) return Rational(1);
    // A canonical product keeps its number in front, so pi/6 is stored as the two factors 1/6 and
    // pi. A longer product such as 2*x*pi has no rational m and gets none.
    if (a.is(ExprKind::Mul) && a.args().size() == 2 && a.args()[0].is_number() && a.args()[1].is(ExprKind::Pi))
        return a.args()[0].number_value();
    if (number_equals(a, 0)) return Rational(0);
    return std::nullopt;
}

// n/d as a quotient, with zoo for a zero denominator.
Expr exact_quotient(const Expr& n, const Expr& d) {
    if (number_equals(d, 0)) return Expr::complex_infinity();
    return expr_div2(n, d);
}

// Reads every function off sine alone, taking the cosine as sin(m*pi + pi/2). For tan(pi/3), m is
// 1/3: s is 3**(1/2)/2, c is the sine at 5/6, which is 1/2, and the quotient is 3**(1/2). Kinds
// that are not trigonometric get none.
std::optional<Expr> trig_exact(FuncKind kind, const Rational& m) {
    std::optional<Expr> s = trig_at_pi_multiple(m);
    std::optional<Expr> c = trig_at_pi_multiple(m + rational_from_ints(1, 2));
    if (!s || !c) return std::nullopt;
    const Expr one = Expr::integer(1);
    switch (kind) {
        case FuncKind::Sin: return *s;
        case FuncKind::Cos: return *c;
        case FuncKind::Tan: return exact_quotient(*s, *c);
        case FuncKind::Sec: return exact_quotient(one, *c);
        case FuncKind::Csc: return exact_quotient(one, *s);
        case FuncKind::Cot: return exact_quotient(*c, *s);
        default: return std::nullopt;
    }
}

// Lists the functions with f(-x) = -f(x). A false answer is read by expr_func as "even", which
// holds for Cos, Sec and Cosh. Acos, Exp and Log are neither, so expr_func has to return before
// its symmetry step for them.
bool is_odd_kind(FuncKind kind) {
    switch (kind) {
        case FuncKind::Sin:
        case FuncKind::Tan:
        case FuncKind::Csc:
        case FuncKind::Cot:
        case FuncKind::Asin:
        case FuncKind::Atan:
        case FuncKind::Sinh:
        case FuncKind::Tanh: return true;
        default: return false;
    }
}

Expr pi_over(int64_t d) { return expr_div2(Expr::pi(), Expr::integer(d)); }

}  // namespace

// Gives sin(m*pi) when m reduces to one of the tabulated angles, else none. The steps fold m into
// [0, 1/2] and keep the sign apart. For m = 19/4, whole is 2, r is 3/4, the reflection makes it
// 1/4, and the result is 2**(1/2)/2.
std::optional<Expr> trig_at_pi_multiple(const Rational& m) {
    // r = m mod 2 in [0, 2).
    BigInt whole;
    const BigInt twice_den = 2 * m.get_den();
    // The numerator over twice the denominator is m/2, so whole counts the full turns of 2*pi,
    // rounded toward zero.
    mpz_tdiv_q(whole.get_mpz_t(), m.get_num_mpz_t(), twice_den.get_mpz_t());
    Rational r = m - Rational(2 * whole);  // the remainder with the sign of m
    // Truncation leaves r in (-2, 2); adding one turn to a negative r brings it into [0, 2). For m
    // = -7/6, r becomes 5/6.
    if (sgn(r) < 0) r += 2;
    int64_t s = 1;
    // sin(x + pi) = -sin(x) folds the lower half turn onto the upper one.
    if (r >= 1) {
        s = -1;
        r -= 1;
    }
    // sin(pi - x) = sin(x) folds the second quarter onto the first, so the table below needs only
    // angles up to 1/2.
    if (r > rational_from_ints(1, 2)) r = 1 - r;
    Expr v;
    if (sgn(r) == 0) {
        v = Expr();
    } else if (r == rational_from_ints(1, 6)) {
        v = Expr::number(rational_from_ints(1, 2));
    } else if (r == rational_from_ints(1, 4) || r == rational_from_ints(1, 3)) {
        // sin(pi/4) = 2**(1/2)/2 and sin(pi/3) = 3**(1/2)/2.
        const int64_t radicand = r == rational_from_ints(1, 4) ? 2 : 3;
        v = expr_product({expr_sqrt(Expr::integer(radicand)), expr_pow(Expr::integer(2), Expr::integer(-1))});
    } else if (r == rational_from_ints(1, 2)) {
        v = Expr::integer(1);
    } else {
        // Other angles, such as pi/5, have no entry, and the caller then keeps a function node.
        return std::nullopt;
    }
    return expr_product({Expr::integer(s), v});
}

// A test of the written form, not of the value: x counts as not negative whatever it may stand
// for. In a sum the first term that is not a number decides, so 1 - x reads as negative and -1 + x
// does not.
bool expr_looks_negative(const Expr& x) {
    if (sgn(expr_split_coeff(x).coeff) < 0) return true;
    if (x.is(ExprKind::Add)) {
        for (const Expr& t : x.args())
            if (!t.is_number()) return sgn(expr_split_coeff(t).coeff) < 0;
    }
    return false;
}

std::optional<Expr> expr_extract_minus(const Expr& x) {
    if (!expr_looks_negative(x)) return std::nullopt;
    Expr n = expr_neg(x);
    // Both forms can read as negative because terms are sorted again after negation: 3*y - 2*x is
    // stored as -2*x + 3*y, and its negation as -3*y + 2*x. Only the form that sorts first is
    // kept, here the second. Without this tie-break expr_func would swap the two forever.
    if (expr_looks_negative(n) && expr_cmp(n, x) > 0) return std::nullopt;
    return n;
}

// Settles zoo and nan first, then exact values and inverse pairs, then symmetries, and builds a
// raw node only when nothing applies. A kind that leaves the switch by break goes on to the
// symmetries; one that returns inside it does not.
Expr expr_func(FuncKind kind, Expr a) {
    if (a.is(ExprKind::ComplexInfinity))
        return kind == FuncKind::Log || kind == FuncKind::Abs ? Expr::complex_infinity() : Expr::nan();
    if (a.is(ExprKind::NaN)) return Expr::nan();

    switch (kind) {
        case FuncKind::Sin:
        case FuncKind::Cos:
        case FuncKind::Tan:
        case FuncKind::Sec:
        case FuncKind::Csc:
        case FuncKind::Cot:
            if (std::optional<Rational> m = pi_coefficient(a))
                if (std::optional<Expr> v = trig_exact(kind, *m)) return *v;
            break;
        case FuncKind::Asin:
        case FuncKind::Atan:
        case FuncKind::Sinh:
        case FuncKind::Tanh:
            if (number_equals(a, 0)) return Expr();
            if (kind == FuncKind::Asin || kind == FuncKind::Atan) {
                // asin(1) is pi/2 and atan(1) is pi/4, hence the divisors 2 and 4.
                const int64_t d = kind == FuncKind::Asin ? 2 : 4;
                if (number_equals(a, 1)) return pi_over(d);
                if (number_equals(a, -1)) return expr_neg(pi_over(d));
            }
            break;
        case FuncKind::Acos:
            if (number_equals(a, 0)) return pi_over(2);
            if (number_equals(a, 1)) return Expr();
            if (number_equals(a, -1)) return Expr::pi();
            // Returns here because acos(-x) is pi - acos(x), which the symmetry step below cannot
            // express.
            return Expr::raw_func(kind, std::move(a));
        case FuncKind::Cosh:
            if (number_equals(a, 0)) return Expr::integer(1);
            break;
        case FuncKind::Exp:
            if (number_equals(a, 0)) return Expr::integer(1);
            if (expr_is_one(a)) return Expr::e();
            if (a.is(ExprKind::Func) && a.func() == FuncKind::Log) return a.arg();
            return Expr::raw_func(kind, std::move(a));
        case FuncKind::Log:
            if (number_equals(a, 1)) return Expr();
            if (number_equals(a, 0)) return Expr::complex_infinity();
            if (a.is(ExprKind::E)) return Expr::integer(1);
            if (a.is(ExprKind::Func) && a.func() == FuncKind::Exp) return a.arg();
            return Expr::raw_func(kind, std::move(a));
        case FuncKind::Abs:
            if (a.is_number()) return Expr::number(abs(a.number_value()));
            // The call starts over without the sign, so the tests below also see the negated
            // argument: Abs(-x**2) becomes Abs(x**2) and then x**2.
            if (std::optional<Expr> n = expr_extract_minus(a)) return expr_func(kind, std::move(*n));
            // Even powers and absolute values are already non-negative.
            if (a.is(ExprKind::Pow) && is_integer_even(a.exponent())) return a;
            if (a.is(ExprKind::Func) && a.func() == FuncKind::Abs) return a;
            return Expr::raw_func(kind, std::move(a));
    }

    // The symmetries: an argument that reads as negative is replaced by its
    // negation, taking the sign out of an odd function.
    if (std::optional<Expr> n = expr_extract_minus(a)) {
        // This goes one level deep at most, since expr_extract_minus refuses to turn the negated
        // argument back.
        Expr inner = expr_func(kind, std::move(*n));
        return is_odd_kind(kind) ? expr_neg(inner) : inner;
    }
    return Expr::raw_func(kind, std::move(a));
}

}  // namespace ze
