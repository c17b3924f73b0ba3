// Substitution, containment, expansion and integration.
#include "sym/symedit.h"

#include <gtest/gtest.h>

#include <chrono>

#include "runtime_values.h"
#include "sym/sym_support.h"
#include "symbolic/exprdisplay.h"

namespace ze {
namespace {

using symtest::ex;
using symtest::exv;

// Folds a result into one string, so that a table can keep values and errors in the same column.
// The error check comes first because a failed result has no value to read. An expression then
// prints as a formula and any other value as its Python repr.
std::string show(const PyResult& r) {
    if (!r.ok()) return error_text(r.error());
    if (r.value().is_expr()) return expr_str(r.value().as_expr());
    return py_repr(r.value());
}

TEST(ExprSubs, Table) {
    const Expr xy = ex("x + y");
    // Both pairs apply to the original expression at once. Applied one after the other, x + y
    // would become 2*y and then 2*x.
    const SubstitutionPair swap[] = {{"x", ex("y")}, {"y", ex("x")}};
    EXPECT_EQ(expr_str(expr_subs(xy, swap)), "x + y");
    // When a name is repeated the first pair counts: the result is y + 1, not y + 2.
    const SubstitutionPair first_wins[] = {{"x", ex("1")}, {"x", ex("2")}};
    EXPECT_EQ(expr_str(expr_subs(xy, first_wins)), "y + 1");
    // The result comes back simplified: 2*sin(pi/6) is 2 * 1/2 = 1, and (pi/6)**2 is pi**2/36.
    const SubstitutionPair into_sin[] = {{"x", ex("pi/6")}};
    EXPECT_EQ(expr_str(expr_subs(ex("2*sin(x) + x**2"), into_sin)), "pi**2/36 + 1");
    const SubstitutionPair none[] = {{"z", ex("1")}};
    EXPECT_EQ(expr_str(expr_subs(ex("x**y"), none)), "x**y");
}

TEST(ExprHas, Table) {
    EXPECT_TRUE(expr_has(ex("sin(x + 1)"), ex("x + 1")));
    EXPECT_TRUE(expr_has(ex("sin(x + 1)"), ex("x")));
    EXPECT_TRUE(expr_has(ex("x*y"), ex("x*y")));
    // Sharing the symbol x is not enough: 2*x as a whole has to occur in x*y, and it does not.
    EXPECT_FALSE(expr_has(ex("x*y"), ex("2*x")));
    EXPECT_TRUE(expr_has(ex("2**x"), ex("x")));
    EXPECT_FALSE(expr_has(ex("y + 1"), ex("x")));
}

TEST(ExprExpand, Table) {
    struct Row {
        const char* e;
        const char* want;
    };
    // Powers with a negative, symbolic or too large exponent keep their form. (x + 1)**65 would
    // have only 66 terms, so it is the exponent that holds it back, not the size of the result.
    // Nested parts are expanded too: ((x + 1)**2 + 1)**2 equals (x**2 + 2*x + 2)**2, which gives
    // the five terms listed.
    const Row rows[] = {
        {"(x + 1)**2", "x**2 + 2*x + 1"},
        {"(x + 1)**65", "(x + 1)**65"},
        {"(x + 1)**(-2)", "(x + 1)**(-2)"},
        {"2*(x + y)", "2*x + 2*y"},
        {"sin((x + 1)**2)", "sin(x**2 + 2*x + 1)"},
        {"(x + y)*(x - y)", "-y**2 + x**2"},
        {"(a + b)*(c + d)", "a*c + a*d + b*c + b*d"},
        {"x*(x + 1)**2", "x**3 + 2*x**2 + x"},
        {"(x + 1)**y", "(x + 1)**y"},
        {"((x + 1)**2 + 1)**2", "x**4 + 4*x**3 + 8*x**2 + 8*x + 4"},
    };
    for (const Row& r : rows) EXPECT_EQ(expr_str(expr_expand(ex(r.e))), r.want) << r.e;
    // Looks at the structure of the result, which the printed text in the rows above cannot fully
    // show.
    EXPECT_EQ(expr_canonical_fault(expr_expand(ex("(x + 2*y - 3)**5"))), std::nullopt);
    EXPECT_EQ(expr_str(expr_distribute(ex("x + 1"), ex("x - 1"))), "x**2 - 1");
}

TEST(ExprExpand, CountedTermsBoundTheWork) {
    // About 1.2*10**9 and 2**30 terms: both stay as they are, at once.
    const auto start = std::chrono::steady_clock::now();
    const Expr p = ex("(a + b + c + d + e + f + g + h)**64");
    EXPECT_TRUE(expr_eq(expr_expand(p), p));
    std::string product_text;
    // Each factor has its own symbol, so no like terms merge and n factors multiply out to exactly
    // 2**n terms.
    for (int i = 1; i <= 30; ++i) product_text += std::string(i > 1 ? "*" : "") + "(x" + std::to_string(i) + " + 1)";
    const Expr q = ex(product_text);
    EXPECT_TRUE(expr_eq(expr_expand(q), q));
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(secs, 2.0);
    // Below the bounds the product is multiplied out: 2**10 terms.
    std::string ten;
    for (int i = 1; i <= 10; ++i) ten += std::string(i > 1 ? "*" : "") + "(x" + std::to_string(i) + " + 1)";
    const Expr r = expr_expand(ex(ten));
    ASSERT_TRUE(r.is(ExprKind::Add));
    EXPECT_EQ(r.args().size(), 1024u);
    const Expr cube = expr_expand(ex("(x + y + 1)**40"));
    ASSERT_TRUE(cube.is(ExprKind::Add));
    // One term for each x**i * y**j with i + j <= 40, which makes C(42, 2) = 861.
    EXPECT_EQ(cube.args().size(), 861u);
    // 3 * C(66, 3) = 137,280 products for 2,145 terms: left as a power.
    const Expr big_cube = ex("(x + y + 1)**64");
    EXPECT_TRUE(expr_eq(expr_expand(big_cube), big_cube));
}

TEST(ExprExpand, WorkLimitEndsTheBudgetedForm) {
    WorkBudget& b = work_budget();
    const WorkBudget saved = b;
    // The limit is set relative to the steps already counted, so the expansion gets 50 more steps
    // whatever ran earlier.
    b.limit = b.steps + 50;
    const PyResultOf<Expr> r = expr_expand_budgeted(ex("(x + y + 1)**10"));
    // The budget is shared state. It is restored before the assertions, since a failing ASSERT
    // returns at once and would leave the tiny limit to later tests.
    b = saved;
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(error_text(r.error()), "Unsupported work limit");
}

TEST(SymIntegrate, Table) {
    const PyValue x = exv("x"), y = exv("y");
    struct Row {
        const char* e;
        std::vector<PyValue> args;
        const char* want;
    };
    // A variable may be given as a symbol, as its name in a string, or as a tuple with both
    // bounds; x**2 from 0 to 3 gives 27/3 = 9. Several variables are integrated in turn, so x*y
    // over x and y gives x**2*y**2/4. Indefinite results carry no constant.
    const Row rows[] = {
        {"x**2", {x}, "x**3/3"},
        {"x**2", {T({x, I(0), I(3)})}, "9"},
        {"x", {T({x, I(0), I(1)})}, "1/2"},
        {"3*cos(2*x + 1)", {x}, "3*sin(2*x + 1)/2"},
        {"exp(-x)", {x}, "-exp(-x)"},
        {"sin(x)", {x}, "-cos(x)"},
        {"E**(3*x)", {x}, "exp(3*x)/3"},
        {"y*x", {x}, "y*x**2/2"},
        {"x*y", {x, y}, "x**2*y**2/4"},
        {"sin(y)", {x}, "x*sin(y)"},
        {"x**2", {S("x")}, "x**3/3"},
        {"x + sin(x) + 2", {x}, "x**2/2 + 2*x - cos(x)"},
        {"sin(a*x)", {x}, "-cos(a*x)/a"},
        {"x**2", {}, "Unsupported integrate without a variable"},
        {"x*exp(x)", {x}, "Unsupported integrate of a non-polynomial"},
        {"exp(x**2)", {x}, "Unsupported integrate of a non-polynomial"},
        {"1/x", {x}, "Unsupported integrate of a non-polynomial"},
        {"log(x)", {x}, "Unsupported integrate of a non-polynomial"},
        {"tan(x)", {x}, "Unsupported integrate of a non-polynomial"},
        {"sin(x)*cos(x)", {x}, "Unsupported integrate of a non-polynomial"},
        {"x", {T({x, I(0)})}, "Type a variable is expected"},
        {"x", {T({x, S("a"), I(1)})}, "Type cannot use str as an expression"},
        {"x", {I(2)}, "Type a variable is expected"},
    };
    for (const Row& r : rows) EXPECT_EQ(show(sym_integrate(ex(r.e), r.args)), r.want) << r.e;
}

TEST(SymIntegrate, CoeffListTerms) {
    // Coefficients run from the lowest power up: {1, 0, y} means 1 + y*x**2.
    EXPECT_EQ(expr_str(integrate_coeff_list({ex("1"), ex("0"), ex("y")}, "x")), "y*x**3/3 + x");
    const PyResultOf<Expr> p = poly_integrate(ex("(x + 1)**2"), "x");
    ASSERT_TRUE(p.ok());
    // Integrated term by term from x**2 + 2*x + 1. The form (x + 1)**3/3 would differ by the
    // constant 1/3.
    EXPECT_EQ(expr_str(p.value()), "x**3/3 + x**2 + x");
}

}  // namespace
}  // namespace ze
