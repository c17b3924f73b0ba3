/*
 * Checks the text that users read, as produced by expr_str, against expected strings. Most inputs
 * come from the normal builders, so a row tests the printing of an already simplified expression;
 * a few products are assembled raw to reach other layouts. Stored order and printed order differ,
 * and the later tests look at that directly: polynomials are compared in both forms, and the
 * degree and ordering functions for terms are called on their own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "symbolic/expr.h"
#include "symbolic/exprbuild.h"
#include "symbolic/exprdisplay.h"
#include "exprtree.h"

namespace ze {
namespace {

using namespace exprtest;

struct TextRow {
    const char* what;
    Expr e;
    const char* text;
};

// Compares text alone and does not test canonical form, which allows tables to contain hand-built
// shapes that the builders would not produce.
void check_texts(std::span<const TextRow> rows) {
    for (const TextRow& r : rows) EXPECT_EQ(expr_str(r.e), r.text) << r.what;
}

const Expr x = sym("x"), y = sym("y"), z = sym("z");

// The long integer is -2**100, far outside 64 bits, and must be printed in full.
TEST(ExprDisplay, Leaves) {
    const TextRow rows[] = {
        {"integer", num(3), "3"},
        {"negative integer", num(-7), "-7"},
        {"fraction", frac(1, 2), "1/2"},
        {"negative fraction", frac(-3, 4), "-3/4"},
        {"no digit limit", big("-1267650600228229401496703205376"), "-1267650600228229401496703205376"},
        {"pi", Expr::pi(), "pi"},
        {"E", Expr::e(), "E"},
        {"symbol", sym("theta_1"), "theta_1"},
        {"zoo", Expr::complex_infinity(), "zoo"},
        {"nan", Expr::nan(), "nan"},
        {"function of a sum", fn(FuncKind::Sin, add(x, num(1))), "sin(x + 1)"},
        {"Abs", fn(FuncKind::Abs, x), "Abs(x)"},
        {"exp", fn(FuncKind::Exp, x), "exp(x)"},
    };
    check_texts(rows);
}

// Terms are printed by falling degree, with the number last among those of degree 0 and negative
// degrees after it, as in x + 1 + 1/x. That is why 2 - x reads -x + 2. A negative coefficient
// becomes a minus sign between terms, not a plus followed by a negative number.
TEST(ExprDisplay, Sums) {
    const TextRow rows[] = {
        {"by degree", expr_sum({x, pw(x, num(2)), num(1)}), "x**2 + x + 1"},
        {"function has degree 0", expr_sum({x, fn(FuncKind::Sin, x), num(1)}), "x + sin(x) + 1"},
        {"negative degree after the number", expr_sum({x, num(1), pw(x, num(-1))}), "x + 1 + 1/x"},
        {"2 - x", sub(num(2), x), "-x + 2"},
        {"x - 1/2", sub(x, frac(1, 2)), "x - 1/2"},
        {"x - 2*y", sub(x, mul(num(2), y)), "x - 2*y"},
        {"x*y has degree 2", expr_sum({mul(x, y), pw(x, num(3)), num(1)}), "x**3 + x*y + 1"},
        {"degree 0 keeps stored order, number last", expr_sum({fn(FuncKind::Sin, num(1)), num(1), Expr::pi()}),
         "pi + sin(1) + 1"},
        {"constants", expr_sum({Expr::e(), num(1), Expr::pi()}), "pi + E + 1"},
        {"-(x + 1)", expr_neg(add(x, num(1))), "-x - 1"},
        {"fractional degree", expr_sum({x, expr_sqrt(x), num(1)}), "x + sqrt(x) + 1"},
        {"-x**2 - x", expr_neg(add(x, pw(x, num(2)))), "-x**2 - x"},
    };
    check_texts(rows);
}

// Negative powers and the denominator of the coefficient are collected under one division bar. For
// -3/4 * x * y**2 / z the denominator has the factors 4 and z, so it needs brackets:
// -3*x*y**2/(4*z). With nothing left above the bar a 1 is printed, as in 1/(2*x).
TEST(ExprDisplay, Products) {
    const TextRow rows[] = {
        {"2*x", mul(num(2), x), "2*x"},
        {"-x", expr_neg(x), "-x"},
        {"x/2", expr_div2(x, num(2)), "x/2"},
        {"-3/4*x*y**2/z", expr_product({frac(-3, 4), x, pw(y, num(2)), pw(z, num(-1))}), "-3*x*y**2/(4*z)"},
        {"2/x", expr_div2(num(2), x), "2/x"},
        {"-1/x", expr_neg(pw(x, num(-1))), "-1/x"},
        {"(1/2)/x", expr_div2(frac(1, 2), x), "1/(2*x)"},
        {"x/(y*z)", expr_div2(x, mul(y, z)), "x/(y*z)"},
        {"x/sqrt(z)", expr_div2(x, expr_sqrt(z)), "x/sqrt(z)"},
        {"3*x**(-2)", mul(num(3), pw(x, num(-2))), "3/x**2"},
        {"pi/2", expr_div2(Expr::pi(), num(2)), "pi/2"},
        {"sqrt(3)/2", expr_div2(expr_sqrt(num(3)), num(2)), "sqrt(3)/2"},
        {"y*sqrt(x): symbol before power", mul(expr_sqrt(x), y), "y*sqrt(x)"},
        {"x*(x + y)", mul(x, add(x, y)), "x*(x + y)"},
        {"root of a fraction", pw(frac(2, 3), frac(1, 2)), "sqrt(2)/sqrt(3)"},
        {"root of a fraction, numerator first", pw(frac(3, 2), frac(1, 2)), "sqrt(3)/sqrt(2)"},
        {"2**(-1/2)", pw(num(2), frac(-1, 2)), "sqrt(2)/2"},
        {"x*sin(x)**2", mul(x, pw(fn(FuncKind::Sin, x), num(2))), "x*sin(x)**2"},
        {"-2*exp(x)/x", expr_div2(mul(num(-2), fn(FuncKind::Exp, x)), x), "-2*exp(x)/x"},
        // Shapes the builders never make, built by hand.
        {"raw 2*(x + 1)", Expr::raw_mul({num(2), add(x, num(1))}), "2*(x + 1)"},
        {"raw -(x + 1)", Expr::raw_mul({num(-1), add(x, num(1))}), "-(x + 1)"},
        {"raw (x + 1)/(x - 1)", Expr::raw_mul({add(x, num(1)), Expr::raw_pow(sub(x, num(1)), num(-1))}),
         "(x + 1)/(x - 1)"},
    };
    check_texts(rows);
}

// Exponents 1/2, -1 and -1/2 have their own notation, while a lone x**(-2) remains a power, unlike
// 3/x**2 inside a product. Negative and fractional bases take brackets, since -2**x would read as
// -(2**x). So do exponents other than a plain nonnegative integer, symbol or constant, including a
// function call.
TEST(ExprDisplay, Powers) {
    const TextRow rows[] = {
        {"sqrt of a sum", expr_sqrt(add(x, num(1))), "sqrt(x + 1)"},
        {"sqrt(2)", expr_sqrt(num(2)), "sqrt(2)"},
        {"1/x", pw(x, num(-1)), "1/x"},
        {"1/(x + 1)", pw(add(x, num(1)), num(-1)), "1/(x + 1)"},
        {"1/sqrt(x)", pw(x, frac(-1, 2)), "1/sqrt(x)"},
        {"x**2", pw(x, num(2)), "x**2"},
        {"(x + 1)**3", pw(add(x, num(1)), num(3)), "(x + 1)**3"},
        {"sin(x)**2", pw(fn(FuncKind::Sin, x), num(2)), "sin(x)**2"},
        {"x**(-2)", pw(x, num(-2)), "x**(-2)"},
        {"x**(2/3)", pw(x, frac(2, 3)), "x**(2/3)"},
        {"2**(1/3)", pw(num(2), frac(1, 3)), "2**(1/3)"},
        {"2**x", pw(num(2), x), "2**x"},
        {"x**pi", pw(x, Expr::pi()), "x**pi"},
        {"x**E", pw(x, Expr::e()), "x**E"},
        {"(-2)**x", pw(num(-2), x), "(-2)**x"},
        {"(1/2)**x", pw(frac(1, 2), x), "(1/2)**x"},
        {"x**(2*y)", pw(x, mul(num(2), y)), "x**(2*y)"},
        {"x**(y + 1)", pw(x, add(y, num(1))), "x**(y + 1)"},
        {"x**(sin(y))", pw(x, fn(FuncKind::Sin, y)), "x**(sin(y))"},
        {"(-8)**(1/3)", pw(num(-8), frac(1, 3)), "(-8)**(1/3)"},
        {"sqrt(x*y)", expr_sqrt(mul(x, y)), "sqrt(x*y)"},
        {"(x*y)**(1/3)", pw(mul(x, y), frac(1, 3)), "(x*y)**(1/3)"},
        {"sqrt(x**3)", expr_sqrt(pw(x, num(3))), "sqrt(x**3)"},
        {"(x**2)**(1/3)", pw(pw(x, num(2)), frac(1, 3)), "(x**2)**(1/3)"},
        {"Abs(x)**3", pw(fn(FuncKind::Abs, x), num(3)), "Abs(x)**3"},
        {"pi**2", pw(Expr::pi(), num(2)), "pi**2"},
        {"x**(10**12)", pw(x, big("1000000000000")), "x**1000000000000"},
    };
    check_texts(rows);
}

// Coefficients are listed from the constant term upwards, and an empty list is the zero
// polynomial. The tree column ascends with the number first while the text descends: {1, 0, 1} is
// stored as Add(1, Pow(x, 2)) and printed as x**2 + 1.
TEST(ExprDisplay, PolynomialText) {
    const struct {
        const char* what;
        std::vector<Rational> coeffs;
        const char* generator;
        const char* text;
        const char* tree;
    } rows[] = {
        {"x**2 + 1", {Rational(1), Rational(0), Rational(1)}, "x", "x**2 + 1", "Add(1, Pow(x, 2))"},
        {"-3*x + 1/2", {rational_from_ints(1, 2), Rational(-3)}, "x", "-3*x + 1/2", "Add(1/2, Mul(-3, x))"},
        {"zero polynomial", {}, "x", "0", "0"},
        {"only the top term", {Rational(0), Rational(0), Rational(5)}, "t", "5*t**2", "Mul(5, Pow(t, 2))"},
        {"constant", {rational_from_ints(-2, 3)}, "x", "-2/3", "-2/3"},
        {"-x**3 - 1", {Rational(-1), Rational(0), Rational(0), Rational(-1)}, "x", "-x**3 - 1",
         "Add(-1, Mul(-1, Pow(x, 3)))"},
        {"x", {Rational(0), Rational(1)}, "x", "x", "x"},
    };
    for (const auto& r : rows) {
        Poly p;
        p.coeffs = r.coeffs;
        p.generator = r.generator;
        const Expr e = poly_to_expr(p);
        EXPECT_EQ(expr_str(e), r.text) << r.what;
        EXPECT_EQ(tree(e), r.tree) << r.what;
    }
}

// The degree adds up the numeric exponents of symbol factors, so 3*x*y**2 has 1 + 2 = 3. It can be
// negative or fractional, hence the comparison as text of a rational. Functions, powers of sums
// and symbolic exponents count as 0.
TEST(ExprDisplay, TermDegree) {
    const struct {
        const char* what;
        Expr e;
        const char* degree;
    } rows[] = {
        {"symbol", x, "1"},
        {"x**(-1)", pw(x, num(-1)), "-1"},
        {"x**(1/2)", expr_sqrt(x), "1/2"},
        {"3*x*y**2", expr_product({num(3), x, pw(y, num(2))}), "3"},
        {"number", num(5), "0"},
        {"function", fn(FuncKind::Sin, x), "0"},
        {"power of a sum", pw(add(x, num(1)), num(2)), "0"},
        {"symbolic exponent", pw(x, y), "0"},
    };
    for (const auto& r : rows) EXPECT_EQ(term_degree(r.e).get_str(), r.degree) << r.what;
    // True means that the first term is printed earlier. At equal degree a number goes after
    // anything else, so sin(x) precedes 1.
    EXPECT_TRUE(display_term_less(x, num(1)));
    EXPECT_FALSE(display_term_less(num(1), x));
    EXPECT_TRUE(display_term_less(fn(FuncKind::Sin, x), num(1)));
    EXPECT_FALSE(display_term_less(fn(FuncKind::Sin, x), Expr::pi()));  // equal: stored order decides
}

}  // namespace
}  // namespace ze
