/*
 * Runs the symbolic expression builders on tables of inputs and compares the structure of each
 * result, as printed by tree(), with an expected string. The same results go through
 * expr_canonical_fault, so that check is the shared judge of form, and one test hands it
 * deliberately broken shapes to show that it can reject. The last test builds random expressions
 * while doing the same operations in double arithmetic, then evaluates the built expression and
 * compares the two numbers. Rows hold finished expressions, so the builders run while a table is
 * being initialised, before the checking loop starts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "symbolic/expr.h"
#include "symbolic/exprbuild.h"
#include "symbolic/exprdisplay.h"
#include "exprtree.h"

namespace ze {
namespace {

using namespace exprtest;

// One case of a table: a label for failure messages, the finished expression and its expected
// structure. The structure text shows stored order and stored form, so a square root appears as
// Pow(x, 1/2) and a difference as an Add with a Mul(-1, ...) term.
struct BuildRow {
    const char* what;
    Expr got;
    const char* expected;  // tree()
};

// Checks each row twice, for the exact shape and for canonical form. Both use EXPECT, so one bad
// row does not hide the rows after it. An expected string that was itself not canonical would
// still fail through the second check.
void check_rows(std::span<const BuildRow> rows) {
    for (const BuildRow& r : rows) {
        EXPECT_EQ(tree(r.got), r.expected) << r.what;
        const std::optional<std::string> fault = expr_canonical_fault(r.got);
        EXPECT_FALSE(fault.has_value()) << r.what << ": " << fault.value_or("");
    }
}

// Operands shared by the tests below. They are built during static initialisation, before any test
// body runs, and are const because tests must not affect each other through them.
const Expr x = sym("x"), y = sym("y"), z = sym("z");
const Expr zoo = Expr::complex_infinity(), nan_ = Expr::nan();
Expr sqrt_of(int64_t n) { return expr_sqrt(num(n)); }

// Terms with the same non-numeric part merge by adding coefficients: x + 2*x has 1 + 2 = 3, giving
// Mul(3, x). Plain numbers collapse into one leading number, a zero number disappears, and a sum
// left with a single term becomes that term. zoo absorbs finite terms, two zoo give nan, and nan
// wins over zoo. The last row shows that a shared coefficient of -1/3 is not factored out.
TEST(ExprSum, Table) {
    const BuildRow rows[] = {
        {"empty", expr_sum({}), "0"},
        {"one element", expr_sum({x}), "x"},
        {"x - x", add(x, expr_neg(x)), "0"},
        {"x + 2*x", add(x, mul(num(2), x)), "Mul(3, x)"},
        {"(x + 1) + (x + 2)", add(add(x, num(1)), add(x, num(2))), "Add(3, Mul(2, x))"},
        {"1 + x + 2", expr_sum({num(1), x, num(2)}), "Add(3, x)"},
        {"1/2 + 1/3", add(frac(1, 2), frac(1, 3)), "5/6"},
        {"numbers cancel to a lone term", add(add(x, num(1)), num(-1)), "x"},
        {"x + zoo", add(x, zoo), "zoo"},
        {"zoo + zoo", add(zoo, zoo), "nan"},
        {"x + nan", add(x, nan_), "nan"},
        {"nan and zoo", expr_sum({zoo, x, nan_}), "nan"},
        {"canonical order", expr_sum({fn(FuncKind::Sin, x), pw(x, num(2)), mul(num(2), y), x, num(1)}),
         "Add(1, x, Mul(2, y), Pow(x, 2), sin(x))"},
        {"2*x*y + 3*y*x", add(mul(num(2), mul(x, y)), mul(num(3), mul(y, x))), "Mul(5, x, y)"},
        {"pi + pi", add(Expr::pi(), Expr::pi()), "Mul(2, pi)"},
        {"like roots", add(sqrt_of(3), mul(num(2), sqrt_of(3))), "Mul(3, Pow(3, 1/2))"},
        {"pi + E + 1", expr_sum({Expr::e(), num(1), Expr::pi()}), "Add(1, pi, E)"},
        {"-1/3 - x/3 stays two terms", expr_sum({frac(-1, 3), mul(frac(-1, 3), x)}), "Add(-1/3, Mul(-1/3, x))"},
    };
    check_rows(rows);
}

// The split writes an expression as coeff * rest, and multiplying the two parts gives the input
// back. A bare number is all coefficient with rest 1, while an expression without a numeric factor
// has coefficient 1. -2*x*y splits into -2 and Mul(x, y), which remains a product because two
// factors are left.
TEST(ExprSum, SplitAndScale) {
    const struct {
        const char* what;
        Expr e;
        const char* coeff;
        const char* rest;
    } splits[] = {
        {"number", num(3), "3", "1"},
        {"coefficient and one factor", mul(num(2), x), "2", "x"},
        {"coefficient and two factors", mul(num(-2), mul(x, y)), "-2", "Mul(x, y)"},
        {"no coefficient", mul(x, y), "1", "Mul(x, y)"},
        {"symbol", x, "1", "x"},
    };
    for (const auto& r : splits) {
        const SplitCoeff s = expr_split_coeff(r.e);
        // The coefficient is a Rational and not an expression, so it is compared through its own
        // text and not through tree().
        EXPECT_EQ(s.coeff.get_str(), r.coeff) << r.what;
        EXPECT_EQ(tree(s.rest), r.rest) << r.what;
    }
    // Scaling a sum multiplies each term, so 2*(x + 1) becomes 2 + 2*x. A product holding a number
    // and a lone sum would be rejected by the canonical check, which is why the factor cannot
    // simply be put in front.
    const BuildRow rows[] = {
        {"scale by 0", expr_scale(Rational(0), x), "0"},
        {"scale 1", expr_scale(rational_from_ints(3, 4), num(1)), "3/4"},
        {"by 1", expr_scale(Rational(1), x), "x"},
        {"over a sum", expr_scale(Rational(2), add(x, num(1))), "Add(2, Mul(2, x))"},
        {"onto a product", expr_scale(Rational(-1), mul(x, y)), "Mul(-1, x, y)"},
        {"onto a symbol", expr_scale(Rational(5), x), "Mul(5, x)"},
    };
    check_rows(rows);
}

// Equal bases merge by adding exponents, so x*y*x becomes y * x**2 and is then put in order. 0*x
// is 0, but 0*zoo is nan. E takes part as exp(1), hence exp(x)*E gives exp(1 + x). A number is
// distributed over a lone sum, whereas a symbol is not.
TEST(ExprProduct, Table) {
    // Merging roots can produce a number that has to join the coefficient: 2**(3/4) twice is
    // 2**(3/2), stored as 2 * 2**(1/2), and 1/2 * sqrt(2) * sqrt(2) is 1/2 * 2 = 1. In the last
    // row the factor 2**(-1/2) turns into 1/2 * 2**(1/2), so the product gains a coefficient and
    // needs sorting again.
    const BuildRow rows[] = {
        {"empty", expr_product({}), "1"},
        {"one element", expr_product({x}), "x"},
        {"2*x*3", expr_product({num(2), x, num(3)}), "Mul(6, x)"},
        {"x*y*x", expr_product({x, y, x}), "Mul(y, Pow(x, 2))"},
        {"0*x", mul(num(0), x), "0"},
        {"x*zoo", mul(x, zoo), "zoo"},
        {"0*zoo", mul(num(0), zoo), "nan"},
        {"x*nan", mul(x, nan_), "nan"},
        {"x/x", expr_div2(x, x), "1"},
        {"1/0", expr_div2(num(1), num(0)), "zoo"},
        {"0/0", expr_div2(num(0), num(0)), "nan"},
        {"-(x + 1)", expr_neg(add(x, num(1))), "Add(-1, Mul(-1, x))"},
        {"-(-x)", expr_neg(expr_neg(x)), "x"},
        {"-(x - 1)", expr_neg(sub(x, num(1))), "Add(1, Mul(-1, x))"},
        {"x*(x + y) not expanded", mul(x, add(x, y)), "Mul(x, Add(x, y))"},
        {"2*(x + y) distributed", mul(num(2), add(x, y)), "Add(Mul(2, x), Mul(2, y))"},
        {"sqrt2*sqrt2", mul(sqrt_of(2), sqrt_of(2)), "2"},
        {"1/2*sqrt2*sqrt2", expr_product({frac(1, 2), sqrt_of(2), sqrt_of(2)}), "1"},
        {"x*x**-1", mul(x, pw(x, num(-1))), "1"},
        {"exp(x)*exp(y)", mul(fn(FuncKind::Exp, x), fn(FuncKind::Exp, y)), "exp(Add(x, y))"},
        {"E*E", mul(Expr::e(), Expr::e()), "exp(2)"},
        {"exp(x)*E", mul(fn(FuncKind::Exp, x), Expr::e()), "exp(Add(1, x))"},
        {"exp(x)*exp(-x)", mul(fn(FuncKind::Exp, x), fn(FuncKind::Exp, expr_neg(x))), "1"},
        {"2*2**(1/2) not merged", mul(num(2), sqrt_of(2)), "Mul(2, Pow(2, 1/2))"},
        {"different roots not merged", mul(sqrt_of(2), sqrt_of(3)), "Mul(Pow(2, 1/2), Pow(3, 1/2))"},
        {"2**(3/4)*2**(3/4)", mul(pw(num(2), frac(3, 4)), pw(num(2), frac(3, 4))), "Mul(2, Pow(2, 1/2))"},
        {"x**y*x", mul(pw(x, y), x), "Pow(x, Add(1, y))"},
        {"exact root times x re-sorted", mul(x, pw(frac(3, 2), frac(1, 2))), "Mul(1/2, x, Pow(2, 1/2), Pow(3, 1/2))"},
    };
    check_rows(rows);
}

TEST(ExprProduct, PolyTermsSkipZeros) {
    // The index of a coefficient is its exponent, so this is 1 + 0*x + 3*x**2.
    const std::vector<Rational> coeffs = {Rational(1), Rational(0), Rational(3)};
    // The cursor belongs to the caller and is advanced by each call. It has to move past zero
    // coefficients as well, and it stands at the end of the list once no term is returned.
    std::size_t pos = 0;
    std::vector<std::string> terms;
    while (std::optional<Expr> t = poly_term_next(coeffs, x, pos)) terms.push_back(tree(*t));
    EXPECT_EQ(terms, (std::vector<std::string>{"1", "Mul(3, Pow(x, 2))"}));
    EXPECT_EQ(pos, coeffs.size());
}

// Exponent 0 gives 1 even for the bases 0 and zoo, but nan stays nan. A base of 0 with a negative
// exponent gives zoo, and zoo with a symbolic exponent gives nan because the sign of x is unknown.
// Powers of E turn into exp, apart from E**1, which stays the constant.
TEST(ExprPow, Table) {
    // Rows with even powers of Abs(x) drop the Abs, and sqrt(x**2) becomes Abs(x), which holds for
    // real x. sqrt(x**3) and (x**2)**(1/3) stay nested, while an integer outer exponent multiplies
    // into the inner one: (x**2)**3 is x**6 and (x**y)**2 is x**(2*y).
    const Expr absx = fn(FuncKind::Abs, x);
    // For numeric roots the perfect power moves out in front: 12 = 2**2 * 3 gives 2*sqrt(3), and
    // 72 = 2**3 * 9 gives 2 * 9**(1/3). A negative fractional exponent of an integer leaves a
    // positive root, as in 2**(-3/2) = 2**(-2) * 2**(1/2) = 1/4 * sqrt(2). A fraction is handled
    // as numerator and denominator, so (1/2)**(1/2) is stored as Pow(2, -1/2) although 2**(-1/2)
    // is stored as Mul(1/2, Pow(2, 1/2)).
    const BuildRow rows[] = {
        {"x**0", pw(x, num(0)), "1"},
        {"0**0", pw(num(0), num(0)), "1"},
        {"zoo**0", pw(zoo, num(0)), "1"},
        {"nan**0", pw(nan_, num(0)), "nan"},
        {"x**nan", pw(x, nan_), "nan"},
        {"x**1", pw(x, num(1)), "x"},
        {"E**x", pw(Expr::e(), x), "exp(x)"},
        {"E**2", pw(Expr::e(), num(2)), "exp(2)"},
        {"E**1", pw(Expr::e(), num(1)), "E"},
        {"1**x", pw(num(1), x), "1"},
        {"zoo**2", pw(zoo, num(2)), "zoo"},
        {"zoo**-1", pw(zoo, num(-1)), "0"},
        {"zoo**x", pw(zoo, x), "nan"},
        {"0**-1", pw(num(0), num(-1)), "zoo"},
        {"0**(-1/2)", pw(num(0), frac(-1, 2)), "zoo"},
        {"0**3", pw(num(0), num(3)), "0"},
        {"0**(1/2)", pw(num(0), frac(1, 2)), "0"},
        {"3**-1", pw(num(3), num(-1)), "1/3"},
        {"(2/3)**-2", pw(frac(2, 3), num(-2)), "9/4"},
        {"(-2)**3", pw(num(-2), num(3)), "-8"},
        {"(-2)**-2", pw(num(-2), num(-2)), "1/4"},
        {"(-2/3)**-3", pw(frac(-2, 3), num(-3)), "-27/8"},
        {"12**(1/2)", sqrt_of(12), "Mul(2, Pow(3, 1/2))"},
        {"8**(2/3)", pw(num(8), frac(2, 3)), "4"},
        {"(1/4)**(1/2)", pw(frac(1, 4), frac(1, 2)), "1/2"},
        {"(27/8)**(2/3)", pw(frac(27, 8), frac(2, 3)), "9/4"},
        {"2**(3/2)", pw(num(2), frac(3, 2)), "Mul(2, Pow(2, 1/2))"},
        {"2**(-1/2)", pw(num(2), frac(-1, 2)), "Mul(1/2, Pow(2, 1/2))"},
        {"2**(-3/2)", pw(num(2), frac(-3, 2)), "Mul(1/4, Pow(2, 1/2))"},
        {"72**(1/3)", pw(num(72), frac(1, 3)), "Mul(2, Pow(9, 1/3))"},
        {"(1/2)**(1/2)", pw(frac(1, 2), frac(1, 2)), "Pow(2, -1/2)"},
        {"(2/3)**(1/2)", pw(frac(2, 3), frac(1, 2)), "Mul(Pow(2, 1/2), Pow(3, -1/2))"},
        {"(3/2)**(1/2) keeps numerator first", pw(frac(3, 2), frac(1, 2)), "Mul(Pow(3, 1/2), Pow(2, -1/2))"},
        {"(8/3)**(1/2)", pw(frac(8, 3), frac(1, 2)), "Mul(2, Pow(2, 1/2), Pow(3, -1/2))"},
        {"(-8)**(1/3)", pw(num(-8), frac(1, 3)), "Pow(-8, 1/3)"},
        {"sqrt(100003**2)", sqrt_of(10000600009), "100003"},
        {"sqrt(2*99991**2)", sqrt_of(19996400162), "Mul(99991, Pow(2, 1/2))"},
        {"sqrt(2*100003**2)", sqrt_of(20001200018), "Pow(20001200018, 1/2)"},
        {"Abs(x)**2", pw(absx, num(2)), "Pow(x, 2)"},
        {"Abs(x)**-2", pw(absx, num(-2)), "Pow(x, -2)"},
        {"Abs(x)**3", pw(absx, num(3)), "Pow(Abs(x), 3)"},
        {"(x**2)**(1/2)", expr_sqrt(pw(x, num(2))), "Abs(x)"},
        {"(x**4)**(1/2)", expr_sqrt(pw(x, num(4))), "Pow(x, 2)"},
        {"(pi**2)**(1/2)", expr_sqrt(pw(Expr::pi(), num(2))), "Pow(Pow(pi, 2), 1/2)"},
        {"(x**3)**(1/2)", expr_sqrt(pw(x, num(3))), "Pow(Pow(x, 3), 1/2)"},
        {"(x**2)**(1/3)", pw(pw(x, num(2)), frac(1, 3)), "Pow(Pow(x, 2), 1/3)"},
        {"(x**(1/2))**2", pw(expr_sqrt(x), num(2)), "x"},
        {"(x**2)**3", pw(pw(x, num(2)), num(3)), "Pow(x, 6)"},
        {"(x**y)**2", pw(pw(x, y), num(2)), "Pow(x, Mul(2, y))"},
        {"exp(x)**3", pw(fn(FuncKind::Exp, x), num(3)), "exp(Mul(3, x))"},
        {"(2*x)**3", pw(mul(num(2), x), num(3)), "Mul(8, Pow(x, 3))"},
        {"(x*y)**(1/2)", expr_sqrt(mul(x, y)), "Pow(Mul(x, y), 1/2)"},
        {"(x + 1)**2 not expanded", pw(add(x, num(1)), num(2)), "Pow(Add(1, x), 2)"},
        {"2**x", pw(num(2), x), "Pow(2, x)"},
        {"(sqrt(2)/sqrt(3))**2", pw(pw(frac(2, 3), frac(1, 2)), num(2)), "2/3"},
    };
    check_rows(rows);
}

// The split returns s and t with n = s**q * t, for example 1024 = 8**3 * 2 for q = 3. For n = 0 it
// gives s = 0 and t = 1. s need not be the largest possible: primes above the trial divisors are
// found only if what remains after division is itself an exact power, so 100003**2 comes out alone
// but not with a factor 2 beside it.
TEST(ExprPow, PerfectPowerSplit) {
    // n, s and t are decimal strings, which lets them go through the big integer type whatever
    // their size. The degree is unsigned 32-bit, and the last row needs that, since 2**31 does not
    // fit a signed int. There 2**40 has far fewer than q factors of 2, so nothing can be taken
    // out.
    const struct {
        const char* n;
        uint32_t q;
        const char* s;
        const char* t;
    } rows[] = {
        {"12", 2, "2", "3"},
        {"0", 2, "0", "1"},
        {"1", 3, "1", "1"},
        {"72", 3, "2", "9"},
        {"1024", 3, "8", "2"},
        {"10000600009", 2, "100003", "1"},        // a large prime's square: the final root test
        {"19996400162", 2, "99991", "2"},         // 99991 is the largest trial divisor
        {"20001200018", 2, "1", "20001200018"},   // 100003**2 beside 2 stays inside t
        {"8000720021600216", 3, "200006", "1"},   // 8 * 100003**3
        {"1099511627776", 2147483648u, "1", "1099511627776"},  // 2**40, root degree 2**31
    };
    for (const auto& r : rows) {
        const auto [s, t] = perfect_power_split(BigInt(r.n), r.q);
        EXPECT_EQ(s.get_str(), r.s) << r.n << " root " << r.q;
        EXPECT_EQ(t.get_str(), r.t) << r.n << " root " << r.q;
    }
}

TEST(ExprPow, RationalPowNone) {
    // Roots of negative numbers, root degrees of 2**32 or more and integer
    // exponents beyond 64 bits have no exact value.
    EXPECT_FALSE(rational_pow(Rational(-8), rational_from_ints(1, 3)).has_value());
    // This line and the next form a boundary pair: 2**32 is refused as a root degree and 2**32 -
    // 1, the largest unsigned 32-bit value, is accepted. The accepted root of 2 is irrational, so
    // having a value does not mean that the value is a rational number.
    EXPECT_FALSE(rational_pow(Rational(2), make_rational(BigInt(1), BigInt("4294967296"))).has_value());
    EXPECT_TRUE(rational_pow(Rational(2), make_rational(BigInt(1), BigInt("4294967295"))).has_value());
    // The exponent is 2**63, one more than the largest signed 64-bit integer.
    EXPECT_FALSE(rational_pow(Rational(2), Rational(BigInt("9223372036854775808"))).has_value());
}

// Exact integer powers stop at the runtime's integer size limit; above it the
// power stays unevaluated instead of building an enormous integer.
TEST(ExprPowScale, SizeBoundLeavesPowersUnevaluated) {
    // Taken before the table, because the powers are computed while the rows are initialised. A
    // steady clock does not jump when the system time is changed.
    const auto start = std::chrono::steady_clock::now();
    const Expr tera = big("1000000000000");
    // The limit concerns the size of the result and not of the exponent, so (-1)**(10**12) is
    // still settled by parity. Symbolic rules also keep working on huge exponents: (2*x)**(10**12)
    // is split over its factors, and x**(10**12) squared adds the exponents to 2 * 10**12.
    // 2**4194304 would need 4194305 bits, one more than kMaxIntBits, and the negative exponent has
    // the same magnitude and stops as well.
    const BuildRow rows[] = {
        {"x**(10**12)", pw(x, tera), "Pow(x, 1000000000000)"},
        {"2**(10**12)", pw(num(2), tera), "Pow(2, 1000000000000)"},
        {"(1/2)**(10**12)", pw(frac(1, 2), tera), "Pow(1/2, 1000000000000)"},
        {"3**(-10**12)", pw(num(3), expr_neg(tera)), "Pow(3, -1000000000000)"},
        {"2**(10**12 + 1/2)", pw(num(2), add(tera, frac(1, 2))), "Pow(2, 2000000000001/2)"},
        {"(2*x)**(10**12)", pw(mul(num(2), x), tera), "Mul(Pow(2, 1000000000000), Pow(x, 1000000000000))"},
        {"x**(10**12) squared", mul(pw(x, tera), pw(x, tera)), "Pow(x, 2000000000000)"},
        {"(-1)**(10**12)", pw(num(-1), tera), "1"},
        {"(-1)**(10**12 + 1)", pw(num(-1), add(tera, num(1))), "-1"},
        {"2**4194304 has one bit too many", pw(num(2), num(4194304)), "Pow(2, 4194304)"},
        {"2**-4194304", pw(num(2), num(-4194304)), "Pow(2, -4194304)"},
    };
    check_rows(rows);
    // The largest power inside the limit is still exact.
    const Expr edge = pw(num(2), num(4194303));
    // An assertion that ends the test, since the next line reads the number held by the expression
    // and needs it to be one.
    ASSERT_TRUE(edge.is_number());
    EXPECT_EQ(bit_length(edge.number_value().get_num()), kMaxIntBits);
    // The square root of a number at the limit goes through trial division.
    const Expr root = expr_sqrt(edge);
    // 4194303 = 2 * 2097151 + 1, so the root is 2**2097151 * sqrt(2), a product. Its coefficient
    // has over 600000 digits, hence the comparison of just the first four characters.
    EXPECT_EQ(tree(root).substr(0, 4), "Mul(");
    // The elapsed time is read after the work is finished. Too much work shows up as a failure,
    // but this line does not interrupt a computation that never ends.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

// Odd functions move a minus sign outside and even functions drop it, while acos and exp keep it
// in the argument. The exact trigonometric values need a rational multiple of pi: pi/12 and 2*pi/5
// stay unevaluated, and in sin(-pi*x) the factor x rules them out, so just the sign moves. Pulling
// out the sign does not depend on a known value either, as asin(-1/2) shows.
TEST(ExprFunc, Table) {
    using enum FuncKind;
    const Expr pi = Expr::pi();
    const Expr pi2 = expr_div2(pi, num(2));
    // Three more symbols for the sign rules on sums. 2*a - b*c is negated and its opposite is left
    // alone, so sin of either ends with the same inner sum. a - b and b - a are both left as they
    // are.
    const Expr a = sym("a"), b = sym("b"), c = sym("c");
    // The angle is reduced by whole turns first in effect: 100/3 - 32 = 4/3, so sin(100*pi/3)
    // equals sin(4*pi/3) = -sqrt(3)/2. At a pole the result is zoo, as for csc(0) and tan(pi/2).
    // zoo as an argument gives nan for sin and exp, but remains zoo for log and Abs.
    const BuildRow rows[] = {
        {"sin(0)", fn(Sin, num(0)), "0"},
        {"cos(0)", fn(Cos, num(0)), "1"},
        {"tan(0)", fn(Tan, num(0)), "0"},
        {"sec(0)", fn(Sec, num(0)), "1"},
        {"csc(0)", fn(Csc, num(0)), "zoo"},
        {"cot(0)", fn(Cot, num(0)), "zoo"},
        {"sin(pi)", fn(Sin, pi), "0"},
        {"cos(pi)", fn(Cos, pi), "-1"},
        {"csc(pi)", fn(Csc, pi), "zoo"},
        {"tan(pi/2)", fn(Tan, pi2), "zoo"},
        {"sec(pi/2)", fn(Sec, pi2), "zoo"},
        {"tan(pi/4)", fn(Tan, expr_div2(pi, num(4))), "1"},
        {"tan(pi/3)", fn(Tan, expr_div2(pi, num(3))), "Pow(3, 1/2)"},
        {"tan(pi/6)", fn(Tan, expr_div2(pi, num(6))), "Mul(1/3, Pow(3, 1/2))"},
        {"sec(pi/4)", fn(Sec, expr_div2(pi, num(4))), "Pow(2, 1/2)"},
        {"csc(pi/6)", fn(Csc, expr_div2(pi, num(6))), "2"},
        {"cot(pi/4)", fn(Cot, expr_div2(pi, num(4))), "1"},
        {"sin(-pi/6)", fn(Sin, expr_div2(expr_neg(pi), num(6))), "-1/2"},
        {"sin(100*pi/3)", fn(Sin, mul(frac(100, 3), pi)), "Mul(-1/2, Pow(3, 1/2))"},
        {"sin(pi/12) stays", fn(Sin, expr_div2(pi, num(12))), "sin(Mul(1/12, pi))"},
        {"sin(2*pi/5) stays", fn(Sin, mul(frac(2, 5), pi)), "sin(Mul(2/5, pi))"},
        {"sin(1) stays", fn(Sin, num(1)), "sin(1)"},
        {"sin(-1)", fn(Sin, num(-1)), "Mul(-1, sin(1))"},
        {"cos(-x)", fn(Cos, expr_neg(x)), "cos(x)"},
        {"sec(-x)", fn(Sec, expr_neg(x)), "sec(x)"},
        {"tan(-x)", fn(Tan, expr_neg(x)), "Mul(-1, tan(x))"},
        {"cot(-2*x)", fn(Cot, mul(num(-2), x)), "Mul(-1, cot(Mul(2, x)))"},
        {"sin(-pi*x) keeps no pi rule", fn(Sin, mul(expr_neg(pi), x)), "Mul(-1, sin(Mul(pi, x)))"},
        {"cos(1 - x)", fn(Cos, sub(num(1), x)), "cos(Add(-1, x))"},
        {"sinh(-x)", fn(Sinh, expr_neg(x)), "Mul(-1, sinh(x))"},
        {"tanh(-x)", fn(Tanh, expr_neg(x)), "Mul(-1, tanh(x))"},
        {"cosh(-2*x)", fn(Cosh, mul(num(-2), x)), "cosh(Mul(2, x))"},
        {"cosh(0)", fn(Cosh, num(0)), "1"},
        {"sinh(0)", fn(Sinh, num(0)), "0"},
        {"tanh(0)", fn(Tanh, num(0)), "0"},
        {"asin(0)", fn(Asin, num(0)), "0"},
        {"asin(1)", fn(Asin, num(1)), "Mul(1/2, pi)"},
        {"asin(-1)", fn(Asin, num(-1)), "Mul(-1/2, pi)"},
        {"asin(-1/2)", fn(Asin, frac(-1, 2)), "Mul(-1, asin(1/2))"},
        {"atan(1)", fn(Atan, num(1)), "Mul(1/4, pi)"},
        {"atan(-1)", fn(Atan, num(-1)), "Mul(-1/4, pi)"},
        {"acos(0)", fn(Acos, num(0)), "Mul(1/2, pi)"},
        {"acos(1)", fn(Acos, num(1)), "0"},
        {"acos(-1)", fn(Acos, num(-1)), "pi"},
        {"acos(-x) stays", fn(Acos, expr_neg(x)), "acos(Mul(-1, x))"},
        {"exp(0)", fn(Exp, num(0)), "1"},
        {"exp(1)", fn(Exp, num(1)), "E"},
        {"exp(log(x))", fn(Exp, fn(Log, x)), "x"},
        {"exp(-x) stays", fn(Exp, expr_neg(x)), "exp(Mul(-1, x))"},
        {"log(exp(x))", fn(Log, fn(Exp, x)), "x"},
        {"log(E)", fn(Log, Expr::e()), "1"},
        {"log(1)", fn(Log, num(1)), "0"},
        {"log(0)", fn(Log, num(0)), "zoo"},
        {"log(2) stays", fn(Log, num(2)), "log(2)"},
        {"log(-1) stays", fn(Log, num(-1)), "log(-1)"},
        {"sin(a - b) stays", fn(Sin, sub(a, b)), "sin(Add(a, Mul(-1, b)))"},
        {"sin(b - a) stays", fn(Sin, sub(b, a)), "sin(Add(b, Mul(-1, a)))"},
        {"sin(2*a - b*c)", fn(Sin, sub(mul(num(2), a), mul(b, c))), "Mul(-1, sin(Add(Mul(-2, a), Mul(b, c))))"},
        {"sin(-2*a + b*c) stays", fn(Sin, sub(mul(b, c), mul(num(2), a))), "sin(Add(Mul(-2, a), Mul(b, c)))"},
        {"Abs(-3/2)", fn(Abs, frac(-3, 2)), "3/2"},
        {"Abs(-x)", fn(Abs, expr_neg(x)), "Abs(x)"},
        {"Abs(x**2)", fn(Abs, pw(x, num(2))), "Pow(x, 2)"},
        {"Abs(Abs(x))", fn(Abs, fn(Abs, x)), "Abs(x)"},
        {"Abs(x**3) stays", fn(Abs, pw(x, num(3))), "Abs(Pow(x, 3))"},
        {"exp(zoo)", fn(Exp, zoo), "nan"},
        {"sin(zoo)", fn(Sin, zoo), "nan"},
        {"log(zoo)", fn(Log, zoo), "zoo"},
        {"Abs(zoo)", fn(Abs, zoo), "zoo"},
        {"cos(nan)", fn(Cos, nan_), "nan"},
        {"Abs(nan)", fn(Abs, nan_), "nan"},
    };
    check_rows(rows);
}

// Every trigonometric kind at every residue that has an exact value, and at
// multiples outside [0, 2); the expected values are sympy's, printed.
TEST(ExprFunc, ExactTrigValues) {
    const double kZoo = std::numeric_limits<double>::quiet_NaN();  // no float value
    // An angle of p/q * pi with six expected texts and six expected doubles. Both arrays use the
    // column order of kinds below: sin, cos, tan, sec, csc, cot. A NaN in value marks a pole,
    // where the text is zoo.
    struct Row {
        int64_t p;
        uint64_t q;
        const char* text[6];
        double value[6];
    };
    // The rows after 7/4 lie outside one turn or are negative and repeat an earlier row: 100/3
    // matches 4/3, -7/3 + 4 = 5/3, 25/2 - 12 = 1/2 and -5/4 + 2 = 3/4. A wrong reduction of
    // negative angles would show here first.
    const Row rows[] = {
#define NAN_ kZoo
        {0, 1, {"0", "1", "0", "1", "zoo", "zoo"}, {0.0, 1.0, 0.0, 1.0, NAN_, NAN_}},
        {1, 6, {"1/2", "sqrt(3)/2", "sqrt(3)/3", "2*sqrt(3)/3", "2", "sqrt(3)"}, {0.5, 0.8660254037844386, 0.5773502691896257, 1.1547005383792515, 2.0, 1.7320508075688772}},
        {1, 3, {"sqrt(3)/2", "1/2", "sqrt(3)", "2", "2*sqrt(3)/3", "sqrt(3)/3"}, {0.8660254037844386, 0.5, 1.7320508075688772, 2.0, 1.1547005383792515, 0.5773502691896257}},
        {1, 2, {"1", "0", "zoo", "zoo", "1", "0"}, {1.0, 0.0, NAN_, NAN_, 1.0, 0.0}},
        {2, 3, {"sqrt(3)/2", "-1/2", "-sqrt(3)", "-2", "2*sqrt(3)/3", "-sqrt(3)/3"}, {0.8660254037844386, -0.5, -1.7320508075688772, -2.0, 1.1547005383792515, -0.5773502691896257}},
        {5, 6, {"1/2", "-sqrt(3)/2", "-sqrt(3)/3", "-2*sqrt(3)/3", "2", "-sqrt(3)"}, {0.5, -0.8660254037844386, -0.5773502691896257, -1.1547005383792515, 2.0, -1.7320508075688772}},
        {1, 1, {"0", "-1", "0", "-1", "zoo", "zoo"}, {0.0, -1.0, 0.0, -1.0, NAN_, NAN_}},
        {7, 6, {"-1/2", "-sqrt(3)/2", "sqrt(3)/3", "-2*sqrt(3)/3", "-2", "sqrt(3)"}, {-0.5, -0.8660254037844386, 0.5773502691896257, -1.1547005383792515, -2.0, 1.7320508075688772}},
        {4, 3, {"-sqrt(3)/2", "-1/2", "sqrt(3)", "-2", "-2*sqrt(3)/3", "sqrt(3)/3"}, {-0.8660254037844386, -0.5, 1.7320508075688772, -2.0, -1.1547005383792515, 0.5773502691896257}},
        {3, 2, {"-1", "0", "zoo", "zoo", "-1", "0"}, {-1.0, 0.0, NAN_, NAN_, -1.0, 0.0}},
        {5, 3, {"-sqrt(3)/2", "1/2", "-sqrt(3)", "2", "-2*sqrt(3)/3", "-sqrt(3)/3"}, {-0.8660254037844386, 0.5, -1.7320508075688772, 2.0, -1.1547005383792515, -0.5773502691896257}},
        {11, 6, {"-1/2", "sqrt(3)/2", "-sqrt(3)/3", "2*sqrt(3)/3", "-2", "-sqrt(3)"}, {-0.5, 0.8660254037844386, -0.5773502691896257, 1.1547005383792515, -2.0, -1.7320508075688772}},
        {1, 4, {"sqrt(2)/2", "sqrt(2)/2", "1", "sqrt(2)", "sqrt(2)", "1"}, {0.7071067811865476, 0.7071067811865476, 1.0, 1.4142135623730951, 1.4142135623730951, 1.0}},
        {3, 4, {"sqrt(2)/2", "-sqrt(2)/2", "-1", "-sqrt(2)", "sqrt(2)", "-1"}, {0.7071067811865476, -0.7071067811865476, -1.0, -1.4142135623730951, 1.4142135623730951, -1.0}},
        {5, 4, {"-sqrt(2)/2", "-sqrt(2)/2", "1", "-sqrt(2)", "-sqrt(2)", "1"}, {-0.7071067811865476, -0.7071067811865476, 1.0, -1.4142135623730951, -1.4142135623730951, 1.0}},
        {7, 4, {"-sqrt(2)/2", "sqrt(2)/2", "-1", "sqrt(2)", "-sqrt(2)", "-1"}, {-0.7071067811865476, 0.7071067811865476, -1.0, 1.4142135623730951, -1.4142135623730951, -1.0}},
        {-1, 6, {"-1/2", "sqrt(3)/2", "-sqrt(3)/3", "2*sqrt(3)/3", "-2", "-sqrt(3)"}, {-0.5, 0.8660254037844386, -0.5773502691896257, 1.1547005383792515, -2.0, -1.7320508075688772}},
        {100, 3, {"-sqrt(3)/2", "-1/2", "sqrt(3)", "-2", "-2*sqrt(3)/3", "sqrt(3)/3"}, {-0.8660254037844386, -0.5, 1.7320508075688772, -2.0, -1.1547005383792515, 0.5773502691896257}},
        {13, 4, {"-sqrt(2)/2", "-sqrt(2)/2", "1", "-sqrt(2)", "-sqrt(2)", "1"}, {-0.7071067811865476, -0.7071067811865476, 1.0, -1.4142135623730951, -1.4142135623730951, 1.0}},
        {-7, 3, {"-sqrt(3)/2", "1/2", "-sqrt(3)", "2", "-2*sqrt(3)/3", "-sqrt(3)/3"}, {-0.8660254037844386, 0.5, -1.7320508075688772, 2.0, -1.1547005383792515, -0.5773502691896257}},
        {25, 2, {"1", "0", "zoo", "zoo", "1", "0"}, {1.0, 0.0, NAN_, NAN_, 1.0, 0.0}},
        {-5, 4, {"sqrt(2)/2", "-sqrt(2)/2", "-1", "-sqrt(2)", "sqrt(2)", "-1"}, {0.7071067811865476, -0.7071067811865476, -1.0, -1.4142135623730951, 1.4142135623730951, -1.0}},
#undef NAN_
    };
    // This order gives the columns of text and value their meaning, so it cannot change without
    // reordering every row.
    const FuncKind kinds[6] = {FuncKind::Sin, FuncKind::Cos, FuncKind::Tan, FuncKind::Sec, FuncKind::Csc, FuncKind::Cot};
    for (const Row& r : rows) {
        const Expr arg = mul(frac(r.p, r.q), Expr::pi());
        for (int k = 0; k < 6; ++k) {
            const Expr v = fn(kinds[k], arg);
            const std::string where = std::string(func_kind_name(kinds[k])) + "(" + std::to_string(r.p) + "/" +
                                      std::to_string(r.q) + "*pi)";
            EXPECT_EQ(expr_str(v), r.text[k]) << where;
            // An exact value must count as constant, with no symbol left in it, which is also what
            // allows the evaluation below with no_symbols.
            EXPECT_TRUE(expr_is_constant(v)) << where;
            EXPECT_FALSE(expr_canonical_fault(v).has_value()) << where;
            const ExprFloat f = expr_to_float(v, no_symbols);
            // NaN is unequal to everything, itself included, so the marker has to be tested with
            // isnan. For a pole the kind of the result is checked and the float is ignored.
            if (std::isnan(r.value[k])) {
                EXPECT_TRUE(v.is(ExprKind::ComplexInfinity)) << where;
            } else {
                ASSERT_TRUE(f.ok) << where;
                // The values are at most 2 in magnitude, and neighbouring doubles between 1 and 2
                // are about 2.2e-16 apart, so this allows less than two such steps.
                EXPECT_NEAR(f.value, r.value[k], 4e-16) << where;
            }
        }
    }
}

// Two related questions with different answers. -2*a + b*c looks negative, yet no minus is
// extracted from it, because it is already the form that 2*a - b*c is turned into. If both
// directions were extracted, the rewrite would have no stable end. The last sum is made with
// raw_add, as the builder would fold -1 and -2 into one number.
TEST(ExprFunc, LooksNegativeAndExtractMinus) {
    const Expr a = sym("a"), b = sym("b"), c = sym("c");
    const struct {
        const char* what;
        Expr e;
        bool negative;
        const char* extracted;  // tree, or nullptr for none
    } rows[] = {
        {"-3", num(-3), true, "3"},
        {"-x", expr_neg(x), true, "x"},
        {"x", x, false, nullptr},
        {"1 - x", sub(num(1), x), true, "Add(-1, x)"},
        {"-1 + x", sub(x, num(1)), false, nullptr},
        {"a - b", sub(a, b), false, nullptr},
        {"2*a - b*c", sub(mul(num(2), a), mul(b, c)), true, "Add(Mul(-2, a), Mul(b, c))"},
        {"-2*a + b*c", sub(mul(b, c), mul(num(2), a)), true, nullptr},
        {"a sum of numbers only", Expr::raw_add({num(-1), num(-2)}), false, nullptr},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(expr_looks_negative(r.e), r.negative) << r.what;
        const std::optional<Expr> n = expr_extract_minus(r.e);
        if (r.extracted) {
            // The assertion has to stop the test before the optional is dereferenced on the next
            // line.
            ASSERT_TRUE(n.has_value()) << r.what;
            EXPECT_EQ(tree(*n), r.extracted) << r.what;
        } else {
            EXPECT_FALSE(n.has_value()) << r.what;
        }
    }
}

// The check itself must reject each broken shape, or the property checks in
// the tables above would prove nothing.
TEST(ExprCanonical, RejectsBrokenShapes) {
    // The raw constructors store what they are given, which makes these shapes possible at all;
    // the normal builders would simplify them away. Each row is meant to break one rule. In the
    // last one the x**0 sits inside a sum inside a log, so the check must descend through the
    // whole expression to find it.
    const struct {
        const char* what;
        Expr e;
    } rows[] = {
        {"one-term sum", Expr::raw_add({x})},
        {"zero number in a sum", Expr::raw_add({num(0), x})},
        {"number not first", Expr::raw_add({x, num(1)})},
        {"terms out of order", Expr::raw_add({y, x})},
        {"like terms", Expr::raw_add({x, Expr::raw_mul({num(2), x})})},
        {"nested sum", Expr::raw_add({x, Expr::raw_add({y, z})})},
        {"zoo in a sum", Expr::raw_add({x, zoo})},
        {"coefficient 1", Expr::raw_mul({num(1), x})},
        {"factors out of order", Expr::raw_mul({y, x})},
        {"one base twice", Expr::raw_mul({x, Expr::raw_pow(x, num(2))})},
        {"exp and E", Expr::raw_mul({Expr::e(), Expr::raw_func(FuncKind::Exp, x)})},
        {"number times a lone sum", Expr::raw_mul({num(2), add(x, num(1))})},
        {"exponent 1", Expr::raw_pow(x, num(1))},
        {"base E", Expr::raw_pow(Expr::e(), x)},
        {"unevaluated exact power", Expr::raw_pow(num(4), frac(1, 2))},
        {"unevaluated 2**3", Expr::raw_pow(num(2), num(3))},
        {"power of a product", Expr::raw_pow(Expr::raw_mul({x, y}), num(2))},
        {"exact trig value", Expr::raw_func(FuncKind::Sin, Expr::pi())},
        {"odd symmetry", Expr::raw_func(FuncKind::Sin, expr_neg(x))},
        {"deep inside", fn(FuncKind::Log, add(x, Expr::raw_pow(x, num(0))))},
    };
    for (const auto& r : rows) EXPECT_TRUE(expr_canonical_fault(r.e).has_value()) << r.what;
    // Counterparts that must be accepted, so that a check which rejects everything cannot pass.
    // Pow(2, -1/2) is legal as a stored form because (1/2)**(1/2) produces it, and it is also a
    // factor of the second expression.
    EXPECT_FALSE(expr_canonical_fault(Expr::raw_pow(num(2), frac(-1, 2))).has_value());
    EXPECT_FALSE(expr_canonical_fault(pw(frac(3, 2), frac(1, 2))).has_value());
}

}  // namespace
}  // namespace ze

namespace ze {
namespace {

using namespace exprtest;

// A random expression built through the builders next to the double value of
// the same operations done directly, with a first-order bound on the rounding
// error of that direct value. Every builder's simplification must keep the
// value (for real, positive symbol values), and every result must be
// canonical.
struct Sampled {
    Expr built;
    double direct;
    double error;  // bound on |direct - exact value|
};

// Draws a random expression top down and returns, at each level, the built form together with the
// double value and error bound of the same operation. The three travel together, so a new
// operation has to update all of them. The sequence of draws depends on the seed alone.
class TreeSampler {
public:
    explicit TreeSampler(uint64_t seed) : state_(seed) {}

    // Depth 0 forces a leaf, and above that one draw in four ends the branch early. With binary
    // operations all the way, depth 5 gives at most 2**5 = 32 leaves.
    Sampled sample(int depth) {
        if (depth == 0 || pick(4) == 0) return leaf();
        switch (pick(5)) {
            case 0: {
                // Declarators in one declaration are evaluated left to right, so a is drawn before
                // b with any compiler. As arguments of one function call the order would be
                // unspecified and the same seed could give other trees.
                Sampled a = sample(depth - 1), b = sample(depth - 1);
                const double r = a.direct + b.direct;
                // The errors of the operands add up, and the last term covers the rounding of this
                // addition itself.
                return {expr_sum({a.built, b.built}), r, a.error + b.error + kEps * std::fabs(r)};
            }
            case 1: {
                Sampled a = sample(depth - 1), b = sample(depth - 1);
                const double r = a.direct * b.direct;
                // The full bound for a product of two inexact values. With 2 +- 0.1 and 3 +- 0.2
                // it is 2*0.2 + 3*0.1 + 0.1*0.2 = 0.72, and indeed 2.1 * 3.2 = 6.72.
                const double err = std::fabs(a.direct) * b.error + std::fabs(b.direct) * a.error + a.error * b.error;
                return {expr_product({a.built, b.built}), r, err + kEps * std::fabs(r)};
            }
            case 2: {
                Sampled a = sample(depth - 1);
                // The cast comes before the subtraction because pick is unsigned and 0 - 3 would
                // wrap around. p lies in -3..3 and q in 1..3, so zero, negative and fractional
                // exponents all occur.
                const int64_t p = static_cast<int64_t>(pick(7)) - 3;
                const uint64_t q = pick(3) + 1;
                const double e = static_cast<double>(p) / static_cast<double>(q);
                // A negative base with a fractional exponent gives NaN here, and the test then
                // leaves the sample out.
                const double r = std::pow(a.direct, e);
                // d(a**e) = e * a**e * da / a; near a = 0 the bound is infinite.
                const double err = std::fabs(e * r) * a.error / std::fabs(a.direct);
                return {expr_pow(a.built, frac(p, q)), r, err + kEps * std::fabs(r)};
            }
            case 3: {
                Sampled a = sample(depth - 1);
                // Changing the sign of a double is exact, so no rounding term is added.
                return {expr_neg(a.built), -a.direct, a.error};
            }
            default: {
                Sampled a = sample(depth - 1);
                // The number of entries must match the argument of pick below. A kind added here
                // also needs a case in apply, and one in slope if its derivative can exceed 1 in
                // magnitude.
                const FuncKind kinds[] = {FuncKind::Sin, FuncKind::Cos, FuncKind::Tan, FuncKind::Exp,
                                          FuncKind::Log, FuncKind::Abs, FuncKind::Atan, FuncKind::Sinh,
                                          FuncKind::Cosh, FuncKind::Sec};
                const FuncKind k = kinds[pick(10)];
                const double r = apply(k, a.direct);
                // First-order propagation: an input error is magnified by the slope of the
                // function at that point.
                const double err = slope(k, a.direct, r) * a.error;
                return {expr_func(k, a.built), r, err + kEps * std::fabs(r)};
            }
        }
    }

private:
    // Relative error charged per operation. One correctly rounded double operation is off by about
    // 1.1e-16 at most, so this leaves some room for library functions that are less exact.
    static constexpr double kEps = 4e-16;

    // A linear congruential step; unsigned overflow gives the reduction modulo 2**64. The low bits
    // of such a state repeat with short periods, so the result is taken from the upper 31 bits. n
    // must not be 0, and the result lies in 0..n-1.
    uint64_t pick(uint64_t n) {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return (state_ >> 33) % n;
    }

    // x and y carry error 0 because the built expression is later evaluated with the same doubles,
    // from sample_symbols. The two places must agree, or correct results would be reported as
    // wrong.
    Sampled leaf() {
        switch (pick(6)) {
            case 0: return {sym("x"), 0.7, 0.0};
            case 1: return {sym("y"), 1.3, 0.0};
            case 2: return {Expr::pi(), 3.141592653589793, kEps * 4};
            case 3: {
                const uint64_t d = pick(4) + 1;
                // The numerator lies in -6..6 and the denominator in 1..4, so zero and whole
                // numbers turn up as well as proper fractions.
                const int64_t n = static_cast<int64_t>(pick(13)) - 6;
                const double v = static_cast<double>(n) / static_cast<double>(d);
                return {frac(n, d), v, kEps * std::fabs(v)};
            }
            case 4: {
                // Multiples of pi that have exact trigonometric values.
                const int64_t n = static_cast<int64_t>(pick(25)) - 12;
                const double v = static_cast<double>(n) * 3.141592653589793 / 6;
                return {mul(frac(n, 6), Expr::pi()), v, kEps * 4 * std::fabs(v)};
            }
            default: return {Expr::e(), 2.718281828459045, kEps * 3};
        }
    }

    static double apply(FuncKind k, double v) {
        switch (k) {
            case FuncKind::Sin: return std::sin(v);
            case FuncKind::Cos: return std::cos(v);
            case FuncKind::Tan: return std::tan(v);
            case FuncKind::Exp: return std::exp(v);
            // Arguments of 0 or less give NaN, which carries through to the check for finite
            // values and removes the sample.
            case FuncKind::Log: return v > 0 ? std::log(v) : std::nan("");
            case FuncKind::Abs: return std::fabs(v);
            case FuncKind::Atan: return std::atan(v);
            case FuncKind::Sinh: return std::sinh(v);
            case FuncKind::Cosh: return std::cosh(v);
            case FuncKind::Sec: return 1.0 / std::cos(v);
            default: return std::nan("");
        }
    }

    // |f'(v)|, f(v) being r.
    static double slope(FuncKind k, double v, double r) {
        // The default covers sin, cos, Abs and atan, whose slopes never exceed 1 in magnitude.
        // cosh(v) is exact for sinh and an upper bound for cosh, as |sinh(v)| < cosh(v). tan uses
        // 1 + tan(v)**2, computed from the value r already at hand.
        switch (k) {
            case FuncKind::Tan: return 1.0 + r * r;
            case FuncKind::Exp: return std::fabs(r);
            case FuncKind::Log: return 1.0 / std::fabs(v);
            case FuncKind::Sinh:
            case FuncKind::Cosh: return std::cosh(v);
            case FuncKind::Sec: return std::fabs(r * std::tan(v));
            default: return 1.0;
        }
    }

    // Changed by each draw, so adding or removing a single pick alters all the trees that follow
    // it.
    uint64_t state_;
};

// Gives the evaluator the values used for x and y in the sampler. Any other name has no value, so
// a stray symbol in a result could not be evaluated unnoticed.
std::optional<double> sample_symbols(std::string_view name) {
    if (name == "x") return 0.7;
    if (name == "y") return 1.3;
    return std::nullopt;
}

// Each sample goes through two stages. Canonical form is required of all of them, including those
// with an undefined value, so that check stands before the filters. The numeric comparison follows
// for samples whose direct value is reliable.
TEST(ExprBuild, RandomTreesKeepValueAndCanonicalForm) {
    // A fixed seed makes a failure repeatable on the next run.
    TreeSampler sampler(12345);
    int compared = 0;
    for (int i = 0; i < 20000; ++i) {
        const Sampled s = sampler.sample(5);
        const std::string text = expr_str(s.built);
        const std::optional<std::string> fault = expr_canonical_fault(s.built);
        ASSERT_FALSE(fault.has_value()) << text << ": " << *fault;
        // Undefined or ill-conditioned direct values (roots of negatives,
        // tan(pi/2) as 1.6e16, a cube root of sin(pi) as 5e-6) prove nothing
        // about the builders.
        if (!std::isfinite(s.direct) || !(s.error < 1e-9)) continue;
        if (s.built.is(ExprKind::ComplexInfinity) || s.built.is(ExprKind::NaN)) continue;
        const ExprFloat f = expr_to_float(s.built, sample_symbols);
        ASSERT_TRUE(f.ok) << text << " should evaluate to " << s.direct;
        // The tolerance grows with the error bound and has a floor of 1e-12 relative to the size
        // of the value, since evaluating the built expression rounds too. With direct value 1 and
        // error 1e-15 it is 1e-13 + 2e-12 = 2.1e-12.
        EXPECT_NEAR(f.value, s.direct, 100 * s.error + 1e-12 * (1 + std::fabs(s.direct))) << text;
        ++compared;
    }
    // Guards against a test that passes by skipping: more than three quarters of the 20000 samples
    // must have reached the comparison.
    EXPECT_GT(compared, 15000);
}

}  // namespace
}  // namespace ze
