// Symbolic values in the runtime: conversions, coefficient lists and the
// operators on Expr and Poly operands, through the runtime's own operators.
#include "sym/pysym.h"

#include <gtest/gtest.h>

#include <chrono>

#include "runtime/pyops.h"
#include "runtime_values.h"
#include "sym/sym_support.h"
#include "symbolic/exprdisplay.h"

namespace ze {
namespace {

using symtest::ex;
using symtest::exv;

// The text must be a polynomial in g with rational coefficients, since the result is built
// straight from the converted polynomial.
PyValue poly_of(std::string_view text, const char* g) {
    PolyOrFailure p = expr_to_poly(ex(text), g);
    EXPECT_TRUE(p.ok()) << text;
    return make_poly_value(*p.poly);
}

// "Expr x + 1", "Poly[x] x**2 + 2", "Type message".
std::string show(const PyResult& r) {
    // Errors come first because value() exists only on success. The leading type name lets the
    // tables tell "Expr 0" from "Poly[x] 0", which print the same otherwise.
    if (!r.ok()) return error_text(r.error());
    const PyValue& v = r.value();
    if (v.is_expr()) return "Expr " + expr_str(v.as_expr());
    if (v.is_poly()) return "Poly[" + v.as_poly().generator + "] " + expr_str(poly_value_expr(v.as_poly()));
    return std::string(py_type_name(v)) + " " + py_repr(v);
}

PyResult apply(std::string_view op, const PyValue& a, const PyValue& b) {
    if (op == "+") return py_add(a, b);
    if (op == "-") return py_sub(a, b);
    if (op == "*") return py_mul(a, b);
    if (op == "/") return py_truediv(a, b);
    // Any other operator text falls through to the power, which the tables write as "**".
    return py_pow(a, b);
}

TEST(SymbolicOperators, RuntimeOperatorsTable) {
    const PyValue p = poly_of("x**2 + 1", "x");
    const PyValue x = exv("x"), y = exv("y");
    struct Row {
        PyValue a;
        const char* op;
        PyValue b;
        const char* want;
    };
    // Finite floats enter exactly, so 1.5 becomes 3/2, while nan, infinity and complex values are
    // refused. A Poly stays one as long as the result is a polynomial in its generator with
    // rational coefficients: p + x does, p + y turns into an Expr. Division turns it into an Expr
    // even for p / 2. The refusal text depends on the operand: an Expr reports the operator, a
    // Poly reports the type it cannot convert.
    const Row rows[] = {
        {x, "+", I(1), "Expr x + 1"},
        {x, "+", F(1.5), "Expr x + 3/2"},
        {x, "-", x, "Expr 0"},
        {I(2), "*", x, "Expr 2*x"},
        {x, "/", I(0), "Expr zoo"},
        {exv("0"), "/", I(0), "Expr zoo"},
        {x, "/", exv("0"), "Expr zoo"},
        {x, "**", Q(1, 2), "Expr sqrt(x)"},
        {x, "+", S("a"), "Type unsupported operand for +"},
        {x, "+", F(kNaN), "Type unsupported operand for +"},
        {x, "*", C(0, 1), "Type unsupported operand for *"},
        {p, "+", I(1), "Poly[x] x**2 + 2"},
        {p, "-", p, "Poly[x] 0"},
        {p, "*", F(0.5), "Poly[x] x**2/2 + 1/2"},
        {I(3), "-", p, "Poly[x] -x**2 + 2"},
        {p, "+", y, "Expr x**2 + y + 1"},
        {p, "+", x, "Poly[x] x**2 + x + 1"},
        {p, "/", I(2), "Expr x**2/2 + 1/2"},
        {p, "**", I(-1), "Expr 1/(x**2 + 1)"},
        {p, "**", Q(1, 2), "Expr sqrt(x**2 + 1)"},
        {p, "**", I(0), "Poly[x] 1"},
        {p, "**", I(2), "Poly[x] x**4 + 2*x**2 + 1"},
        {I(2), "**", p, "Expr 2**(x**2 + 1)"},
        {p, "+", S("a"), "Type cannot use str as an expression"},
        {p, "*", C(1, 1), "Type cannot use complex as an expression"},
        {p, "+", F(kInf), "Type cannot use float as an expression"},
        // Generators that differ take the expression rule.
        {poly_of("x", "x"), "+", poly_of("y", "y"), "Expr x + y"},
        {poly_of("x", "x"), "*", poly_of("t", "t"), "Expr t*x"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(show(apply(r.op, r.a, r.b)), r.want) << show(r.a) << " " << r.op << " " << show(r.b);
}

TEST(SymbolicOperators, PolyPowersUpTo512StayPolynomials) {
    const PyValue p = poly_of("x**2 + 1", "x");
    const PyResult r512 = py_pow(p, I(512));
    ASSERT_TRUE(r512.ok());
    ASSERT_TRUE(r512.value().is_poly());
    // The degree is 2 * 512 = 1024, hence 1025 coefficients, and the one of x**2 is 512 choose 1 =
    // 512.
    EXPECT_EQ(r512.value().as_poly().coeffs.size(), 1025u);
    EXPECT_EQ(r512.value().as_poly().coeffs[2], Rational(512));
    const PyResult r513 = py_pow(p, I(513));
    ASSERT_TRUE(r513.ok());
    // One power further the result is left unexpanded instead of becoming an error.
    EXPECT_EQ(show(r513), "Expr (x**2 + 1)**513");
}

TEST(SymbolicOperators, HugePolyPowerTakesTheExpressionRuleAtOnce) {
    // A degree-512 polynomial to the 512th power would have 262,145
    // coefficients of thousands of bits each.
    Coeffs c(513, Rational(1));
    const PyValue p = make_poly_value(poly_new(c, "x"));
    const auto start = std::chrono::steady_clock::now();
    const PyResult r = py_pow(p, I(512));
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_TRUE(r.ok());
    // The exponent 512 alone is allowed, as the test above shows, so it is the size of the result
    // that has to send this case to the expression rule.
    EXPECT_TRUE(r.value().is_expr());
    // The bound is generous; it only has to tell an immediate answer from an attempt to expand.
    EXPECT_LT(secs, 5.0);
    // The product of two such polynomials is still cheap enough to build.
    const PyResult sq = py_mul(p, p);
    ASSERT_TRUE(sq.ok());
    EXPECT_TRUE(sq.value().is_poly());
}

TEST(SymbolicOperators, SymbolicCoefficientsActThroughTheirExpression) {
    // The rational coefficient list stays empty and the symbolic one holds the coefficients
    // instead, lowest power first.
    Poly q{{}, "x", std::vector<Expr>{ex("1"), ex("y")}};  // y*x + 1
    const PyValue p = make_poly_value(q);
    // Addition and multiplication leave the Poly type for such coefficients, and the product stays
    // unexpanded; negation keeps the type and changes the sign of each coefficient.
    EXPECT_EQ(show(py_add(p, I(1))), "Expr x*y + 2");
    EXPECT_EQ(show(py_neg(p)), "Poly[x] -x*y - 1");
    EXPECT_EQ(show(py_mul(p, poly_of("x", "x"))), "Expr x*(x*y + 1)");
}

TEST(SymbolicOperators, Negation) {
    // The sign is multiplied into the sum, giving -x + 1 and not -(x - 1).
    EXPECT_EQ(show(py_neg(exv("x - 1"))), "Expr -x + 1");
    EXPECT_EQ(show(py_neg(poly_of("x**2 + 1", "x"))), "Poly[x] -x**2 - 1");
}

TEST(SymbolicOperators, DeepNestingStopsWithAnError) {
    // ((x*y + 1)*y + 1)*y + ... nests one level per pair of operators.
    PyValue e = exv("x");
    const PyValue y = exv("y");
    PyResult last = e;
    int steps = 0;
    for (; steps < 100000; ++steps) {
        // Either operator of a round may be the one that hits the depth limit, so both are
        // checked. On a failure e keeps the value of the last complete round.
        PyResult m = py_mul(e, y);
        if (!m.ok()) {
            last = m;
            break;
        }
        PyResult s = py_add(m.value(), I(1));
        if (!s.ok()) {
            last = s;
            break;
        }
        e = s.value();
    }
    // If no limit stepped in, the loop would end at 100000 with last still holding a success, and
    // the test would stop here.
    ASSERT_FALSE(last.ok());
    EXPECT_EQ(error_text(last.error()), "Other maximum recursion depth exceeded");
    EXPECT_LT(steps, 1100);
    // The last value that was accepted has to be within the limit itself, so the refusal comes
    // before a deeper value is handed out.
    EXPECT_FALSE(expr_deeper_than(e.as_expr(), kMaxExprDepth));
}

TEST(SymbolicOperators, SharedSubtreesAreMeasuredOnce) {
    // e = sin(e) + cos(e) doubles the tree but not the distinct nodes.
    Expr e = ex("x");
    // Sixty rounds give a tree with 2^60 leaves, so this test can finish only if a shared node is
    // measured once.
    for (int i = 0; i < 60; ++i) e = expr_sum({expr_func(FuncKind::Sin, e), expr_func(FuncKind::Cos, e)});
    // A round adds a function level and a sum level, about 120 in all, which lies between the two
    // bounds tested.
    EXPECT_FALSE(expr_deeper_than(e, 200));
    EXPECT_TRUE(expr_deeper_than(e, 100));
}

TEST(CoeffList, Table) {
    struct Row {
        const char* e;
        const char* g;
        const char* want;  // entries joined by "; ", or "none"
    };
    // Entries run from the lowest power up, with zeros for missing powers. An expression free of
    // the generator is a single constant entry, as for sin(y). Degree 512 is accepted and 600 is
    // not. A leading term that cancels stays as a zero entry: (x + y)**2 - x**2 gives y**2; 2*y;
    // 0.
    const Row rows[] = {
        {"(x + 1)**3", "x", "1; 3; 3; 1"},
        {"y*x**2", "x", "0; 0; y"},
        {"sin(x)", "x", "none"},
        {"x**600", "x", "none"},
        {"x**512", "x", "513 entries"},
        {"sin(y)", "x", "sin(y)"},
        {"1/x", "x", "none"},
        {"x**y", "x", "none"},
        {"2**x", "x", "none"},
        {"(x + y)**2 - x**2", "x", "y**2; 2*y; 0"},
        {"x*(x + 1) + y", "x", "y; 1; 1"},
    };
    for (const Row& r : rows) {
        std::optional<CoeffList> c = expr_coeff_list(ex(r.e), r.g);
        // Lists of more than 20 entries are reduced to their length, which keeps the x**512 row
        // short.
        std::string got;
        if (!c) got = "none";
        else if (c->size() > 20) got = std::to_string(c->size()) + " entries";
        else
            for (std::size_t i = 0; i < c->size(); ++i) got += (i ? "; " : "") + expr_str((*c)[i]);
        EXPECT_EQ(got, r.want) << r.e;
    }
}

TEST(ExprToPoly, FailureKinds) {
    // y*x is a polynomial in x whose coefficient y is not rational, and sqrt(2)*x fails the same
    // way; 1/x is no polynomial in x at all. The two cases have separate failure kinds.
    EXPECT_EQ(expr_to_poly(ex("y*x"), "x").failure, PolyFailure::IrrationalCoefficients);
    EXPECT_FALSE(expr_to_poly(ex("y*x"), "x").ok());
    EXPECT_EQ(expr_to_poly(ex("1/x"), "x").failure, PolyFailure::NotPolynomial);
    EXPECT_FALSE(expr_to_poly(ex("1/x"), "x").ok());
    const PolyOrFailure zero = expr_to_poly(ex("x - x"), "x");
    ASSERT_TRUE(zero.ok());
    // The zero polynomial has no coefficients at all, not a single zero.
    EXPECT_TRUE(zero.poly->coeffs.empty());
    const PolyOrFailure p = expr_to_poly(ex("x**3/2 - 1"), "x");
    ASSERT_TRUE(p.ok());
    // The list is dense and ascending, so the absent x and x**2 terms appear as zeros between -1
    // and 1/2.
    EXPECT_EQ(p.poly->coeffs, (Coeffs{Rational(-1), Rational(0), Rational(0), Rational(1, 2)}));
    EXPECT_EQ(expr_to_poly(ex("sqrt(2)*x"), "x").failure, PolyFailure::IrrationalCoefficients);
}

TEST(Conversions, Table) {
    // A string is taken as the variable name unchanged, even an empty one, whereas an expression
    // has to be a bare symbol.
    EXPECT_EQ(value_as_variable(S("")).value(), "");
    EXPECT_EQ(value_as_variable(exv("t")).value(), "t");
    EXPECT_EQ(error_text(value_as_variable(exv("2*x")).error()), "Type a variable is expected");
    EXPECT_EQ(error_text(value_as_variable(I(3)).error()), "Type a variable is expected");
    EXPECT_EQ(error_text(value_as_poly(exv("x")).error()), "Type a polynomial is expected");
    EXPECT_TRUE(value_as_poly(poly_of("x", "x")).ok());
    EXPECT_EQ(error_text(value_to_expr(L({})).error()), "Type cannot use list as an expression");
    EXPECT_EQ(error_text(value_to_expr(F(kNaN)).error()), "Type cannot use float as an expression");
    EXPECT_EQ(expr_str(value_to_expr(F(0.5)).value()), "1/2");
    // A bool counts as its integer value, as in Python.
    EXPECT_EQ(expr_str(value_to_expr(B(true)).value()), "1");
    EXPECT_EQ(expr_str(value_to_expr(poly_of("x**2 + 1", "x")).value()), "x**2 + 1");
    // A Poly value is taken as it is, whatever generator is asked for.
    std::optional<Poly> q = value_to_poly(poly_of("y + 1", "y"), "x");
    ASSERT_TRUE(q);
    EXPECT_EQ(q->generator, "y");
    // The three cases after this point: a string is no polynomial, y*x has a coefficient that is
    // not rational, and the number 1/3 becomes a constant polynomial.
    EXPECT_FALSE(value_to_poly(S("x"), "x"));
    EXPECT_FALSE(value_to_poly(exv("y*x"), "x"));
    EXPECT_TRUE(value_to_poly(Q(1, 3), "x"));
    EXPECT_EQ(error_text(eval_needs_point_error()), "Type eval() needs a point");
}

TEST(SymbolicOperators, WorkLimitStopsPolyPowers) {
    const PyValue p = poly_of("x + 1", "x");
    WorkBudget& b = work_budget();
    const WorkBudget saved = b;
    // Ten steps are left, too few for the 100th power, so the limit has to stop the work inside a
    // single operator.
    b.limit = b.steps + 10;
    const PyResult r = py_pow(p, I(100));
    // The budget is put back before the assertion, which may leave the test early and would
    // otherwise pass the small limit on to later tests.
    b = saved;
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(error_text(r.error()), "Unsupported work limit");
}

}  // namespace
}  // namespace ze
