/*
 * Checks symbolic differentiation, in a plain form and in a bounded form that can refuse. Small
 * trees are built with the expression helpers, differentiated, and compared by display text or by
 * structure; results must also be canonical. The bounded form is driven into its size cap and into
 * the shared work budget to pin the two error messages. The last test substitutes rational points
 * into derivatives of fixture expressions and compares the values with sympy's.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <map>
#include <sstream>
#include <string>

#include "exprtree.h"
#include "mp/eval.h"
#include "mp/precision.h"
#include "runtime/pympf.h"
#include "sym/sym.h"
#include "prefix_expr.h"
#include "symbolic/exprdisplay.h"

namespace ze {
namespace {

using namespace exprtest;

const Expr x = sym("x"), y = sym("y"), z = sym("z");

// expected is the display text of the derivative, so a row pins the builders' simplification and
// term order as well as the rule.
struct DiffRow {
    const char* what;
    Expr e;
    const char* var;
    const char* expected;
};

// The asin row shows the chain rule with simplification: the inner derivative 2 goes over sqrt(1 -
// (2x)^2), displayed as 2/sqrt(-4*x**2 + 1). Symbols other than the variable count as constants,
// and "X" is a different symbol from "x".
TEST(SymDiff, Rules) {
    const DiffRow rows[] = {
        {"power", pw(x, num(3)), "x", "3*x**2"},
        {"other symbol", y, "x", "0"},
        {"pi", Expr::pi(), "x", "0"},
        {"E", Expr::e(), "x", "0"},
        {"constant base", pw(num(2), x), "x", "2**x*log(2)"},
        {"x**x", pw(x, x), "x", "(log(x) + 1)*x**x"},
        {"product in y", mul(mul(x, y), z), "y", "x*z"},
        {"constant product", mul(mul(num(3), y), z), "x", "0"},
        {"log", fn(FuncKind::Log, x), "x", "1/x"},
        {"Abs", fn(FuncKind::Abs, x), "x", "x/Abs(x)"},
        {"asin of 2x", fn(FuncKind::Asin, mul(num(2), x)), "x", "2/sqrt(-4*x**2 + 1)"},
        {"constant function", fn(FuncKind::Sin, num(3)), "x", "0"},
        {"tan", fn(FuncKind::Tan, x), "x", "tan(x)**2 + 1"},
        {"cot", fn(FuncKind::Cot, x), "x", "-cot(x)**2 - 1"},
        {"sin", fn(FuncKind::Sin, x), "x", "cos(x)"},
        {"cos", fn(FuncKind::Cos, x), "x", "-sin(x)"},
        {"sec", fn(FuncKind::Sec, x), "x", "tan(x)*sec(x)"},
        {"csc", fn(FuncKind::Csc, x), "x", "-csc(x)*cot(x)"},
        {"acos", fn(FuncKind::Acos, x), "x", "-1/sqrt(-x**2 + 1)"},
        {"atan", fn(FuncKind::Atan, x), "x", "1/(x**2 + 1)"},
        {"sinh", fn(FuncKind::Sinh, x), "x", "cosh(x)"},
        {"cosh", fn(FuncKind::Cosh, x), "x", "sinh(x)"},
        {"tanh", fn(FuncKind::Tanh, x), "x", "-tanh(x)**2 + 1"},
        {"exp chain", fn(FuncKind::Exp, pw(x, num(2))), "x", "2*x*exp(x**2)"},
        {"product rule", mul(x, fn(FuncKind::Sin, x)), "x", "x*cos(x) + sin(x)"},
        {"quotient", expr_div2(num(1), add(x, num(1))), "x", "-1/(x + 1)**2"},
        {"sum", expr_sum({pw(x, num(2)), mul(num(3), x), num(7)}), "x", "2*x + 3"},
        {"symbolic exponent of y", pw(y, x), "x", "y**x*log(y)"},
        {"name compared by bytes", sym("X"), "x", "0"},
    };
    for (const DiffRow& r : rows) EXPECT_EQ(expr_str(sym_diff(r.e, r.var)), r.expected) << r.what;
    // The display puts the sum first; the product is x**x*(log(x) + 1).
    EXPECT_TRUE(expr_eq(sym_diff(pw(x, x), "x"), mul(pw(x, x), add(fn(FuncKind::Log, x), num(1)))));
    // The power rule's g*f'/f term vanishes for a constant base.
    EXPECT_TRUE(expr_eq(sym_diff(pw(num(2), x), "x"), mul(pw(num(2), x), fn(FuncKind::Log, num(2)))));
}

TEST(SymDiff, UndefinedNodesGiveNaN) {
    EXPECT_TRUE(sym_diff(Expr::complex_infinity(), "x").is(ExprKind::NaN));
    EXPECT_TRUE(sym_diff(Expr::nan(), "x").is(ExprKind::NaN));
    // x + zoo is not canonical input, but a raw tree holding zoo still
    // carries NaN upward through the builders.
    const Expr raw = Expr::raw_add({Expr::complex_infinity(), x});
    EXPECT_TRUE(sym_diff(raw, "x").is(ExprKind::NaN)) << tree(sym_diff(raw, "x"));
}

TEST(SymDiff, ResultsAreCanonical) {
    const Expr samples[] = {
        pw(x, x),
        mul(fn(FuncKind::Sin, mul(num(2), x)), fn(FuncKind::Exp, pw(x, frac(1, 2)))),
        fn(FuncKind::Tan, fn(FuncKind::Tan, x)),
        expr_div2(fn(FuncKind::Log, add(x, y)), pw(x, num(3))),
    };
    // The samples nest functions, a square root and a quotient, so that the derivative passes
    // through several builders; nullopt means no departure from canonical form was found.
    for (const Expr& e : samples) {
        const Expr d = sym_diff(e, "x");
        EXPECT_EQ(expr_canonical_fault(d), std::nullopt) << expr_str(e);
    }
}

TEST(SymDiffBounded, AgreesWithinTheCapAndRefusesBeyond) {
    const Expr e = mul(x, fn(FuncKind::Sin, x));
    PyResultOf<Expr> d = sym_diff_bounded(e, "x");
    ASSERT_TRUE(d.ok());
    EXPECT_TRUE(expr_eq(d.value(), sym_diff(e, "x")));

    // Repeated derivatives of tan(tan(tan(x))) grow with each order: the cap
    // ends the climb with a clear error long before order 40.
    Expr t = fn(FuncKind::Tan, fn(FuncKind::Tan, fn(FuncKind::Tan, x)));
    const auto start = std::chrono::steady_clock::now();
    int order = 0;
    std::optional<PyError> err;
    // Each pass differentiates the previous result, so order ends up as the number of derivatives
    // that succeeded before the refusal.
    for (; order < 40; ++order) {
        PyResultOf<Expr> r = sym_diff_bounded(t, "x");
        if (!r.ok()) {
            err = r.error();
            break;
        }
        t = r.value();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Checked first because err is dereferenced below; it stays empty if all 40 orders succeed.
    ASSERT_TRUE(err.has_value());
    EXPECT_EQ(err->kind, PyErrorKind::Unsupported);
    EXPECT_EQ(err->message, "the derivative is too large to compute");
    // The cap must not bite too early either: at least four derivatives have to succeed.
    EXPECT_GT(order, 3);
    EXPECT_LT(seconds, 10.0);
    RecordProperty("orders", order);  // a hang guard; the bench has the figure
}

TEST(SymDiffBounded, SharedTreesAreCountedInFull) {
    // Ten doublings share their halves: 1024 leaves as a tree, 11 distinct nodes.
    Expr e = x;
    // Each of the 40 passes uses e twice, so the full tree has 2^40 leaves, while sharing keeps it
    // small in memory. Visiting it all is out of the question, so the count has to stop early.
    for (int i = 0; i < 40; ++i) e = Expr::raw_add({fn(FuncKind::Sin, e), fn(FuncKind::Cos, e)});
    // A result of cap + 1 means "more than the cap", not the true size.
    EXPECT_EQ(expr_node_count(e, 1000), 1001u);
    PyResultOf<Expr> d = sym_diff_bounded(e, "x", 1000);
    ASSERT_FALSE(d.ok());
    EXPECT_EQ(d.error().message, "the derivative is too large to compute");
}

TEST(SymDiffBounded, ChargesTheWorkBudget) {
    WorkBudget& b = work_budget();
    const WorkBudget saved = b;
    // Leaves five steps, too few for the derivative of this sum, so the budget runs out before the
    // size cap matters.
    b.limit = b.steps + 5;
    PyResultOf<Expr> d = sym_diff_bounded(expr_sum({pw(x, num(2)), fn(FuncKind::Sin, x), mul(x, y)}), "x");
    // Read before the budget is put back, so that restoring it cannot affect the answer. The
    // restore in turn precedes the assertions, which may leave the test early.
    const bool exhausted = work_take_exhausted();
    b = saved;
    ASSERT_FALSE(d.ok());
    EXPECT_EQ(d.error().kind, PyErrorKind::Unsupported);
    EXPECT_EQ(d.error().message, "work limit");
    EXPECT_TRUE(exhausted);
}

TEST(SymDiff, NodeCountStopsAtTheCap) {
    EXPECT_EQ(expr_node_count(x, 10), 1u);
    // One node for the sum and three for its terms make 4; with a cap of 2 the count stops at 3.
    EXPECT_EQ(expr_node_count(expr_sum({x, y, num(1)}), 10), 4u);
    EXPECT_EQ(expr_node_count(expr_sum({x, y, num(1)}), 2), 3u);
}

// sympy's derivative in x at three rational points (fixtures/diff_gen.py):
// exact where sympy's value is rational and the builders reduce ours to a
// Number, else to 1e-14 relative against our derivative at 200 bits.
TEST(SymDiff, AgreesWithSympy) {
    using namespace prefixtest;
    const auto rows = fixture_rows("diff.txt");
    ASSERT_GE(rows.size(), 1000u);
    int exact = 0, numeric = 0;
    for (const auto& row : rows) {
        // A row is the expression in prefix form followed by three points, each written as x, y,
        // kind and value.
        ASSERT_EQ(row.size(), 4u) << row[0];
        const Expr e = read_prefix(row[0]);
        ASSERT_FALSE(e.is(ExprKind::NaN)) << row[0];
        const Expr d = sym_diff(e, "x");
        for (std::size_t c = 1; c < 4; ++c) {
            std::istringstream in(row[c]);
            std::string px, py, kind, value;
            in >> px >> py >> kind >> value;
            const Rational qx = read_rational(px), qy = read_rational(py);
            const Expr at = substitute(d, {{"x", Expr::number(qx)}, {"y", Expr::number(qy)}});
            // Both conditions are needed: a rational fixture value may face a result that the
            // builders left unreduced, such as a sum of function values, and that case goes on to
            // the numeric comparison.
            if (kind == "q" && at.is_number()) {
                EXPECT_EQ(at.number_value(), read_rational(value)) << row[0] << " at " << row[c];
                ++exact;
                continue;
            }
            PrecisionBlock wp(200);
            // The lookup knows no names, so evaluation can succeed only if substitution has
            // replaced every symbol the value depends on.
            EvalOf<Mpf> v = mp_eval(at, [](std::string_view) -> std::optional<Mpf> { return std::nullopt; }, 200);
            ASSERT_TRUE(v.ok()) << row[0] << " at " << row[c] << ": " << expr_str(at);
            const double got = mpf_to_f64(v.value());
            const double want = kind == "q" ? fraction_to_float(read_rational(value)) : std::strtod(value.c_str(), nullptr);
            // The max makes the tolerance absolute for small values and relative for large ones:
            // 1e-14 when want is 0.001, 1e-12 when it is 100.
            EXPECT_LE(std::fabs(got - want), 1e-14 * std::max(1.0, std::fabs(want)))
                << row[0] << " at " << row[c] << ": " << expr_str(d);
            ++numeric;
        }
    }
    // Ensures that the exact branch is really exercised; if the builders stopped reducing to
    // numbers, every point would slip into the looser numeric check.
    EXPECT_GT(exact, 300);
    RecordProperty("exact", exact);
    RecordProperty("numeric", numeric);
}

}  // namespace
}  // namespace ze
