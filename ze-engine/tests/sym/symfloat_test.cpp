/*
 * Checks the evaluation of expression trees to plain doubles, where a result is either a value or
 * a failure code. Most cases are table rows that go through one helper, which binds x to the row's
 * number and compares exactly. The remaining tests call the evaluator directly to pin down which
 * failure is reported first, how often symbols are looked up, and where it departs from the
 * arbitrary-precision layer's evaluator. An infinity counts as a value throughout; poles, non-real
 * results and missing symbols are failures.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "exprtree.h"
#include "mp/float_eval.h"
#include "sym/symfloat.h"

namespace ze {
namespace {

using namespace exprtest;

// The table helper binds x alone, so in its rows y plays the symbol without a value.
const Expr x = sym("x"), y = sym("y");

// A value, or a failure code when `fails` is set.
struct EvalRow {
    const char* what;
    Expr e;
    double at;
    // Not looked at when a failure is expected; such rows hold 0 here.
    double value;
    std::optional<EvalFailure> fails;
};

constexpr double kInf = std::numeric_limits<double>::infinity();

// A failing ASSERT returns from this helper only, so the rows after it are skipped while the
// calling test goes on. Each message carries the row's label, as the line number is the same for
// all rows.
void check(std::span<const EvalRow> rows) {
    for (const EvalRow& r : rows) {
        EvalOf<double> v = expr_eval_float(r.e, single_symbol_lookup("x", r.at));
        if (r.fails) {
            ASSERT_FALSE(v.ok()) << r.what << " gave " << v.value();
            EXPECT_EQ(v.failure(), *r.fails) << r.what;
        } else {
            ASSERT_TRUE(v.ok()) << r.what << " failed with " << static_cast<int>(v.failure());
            // Exact comparison with no tolerance: an expected value must be the very double the
            // evaluator produces. Infinities of the same sign compare equal.
            EXPECT_EQ(v.value(), r.value) << r.what;
        }
    }
}

TEST(ExprEvalFloat, Powers) {
    // Roots of negative numbers are refused even where a real root exists: the cube root of -8 is
    // NotReal, not -2. With a symbolic exponent the value at the point decides: at 1, (x -
    // 3)**(2*x) is (-2)**2 = 4, while at 1.5, (x - 3)**x is (-1.5)**1.5 and has no real value.
    // Zero to a negative power is a pole, for -0.0 as well.
    const EvalRow rows[] = {
        {"integer path", pw(x, num(2)), -3, 9, {}},
        {"negative base odd power", pw(x, num(3)), -2, -8, {}},
        {"half of a negative", pw(x, frac(1, 2)), -4, 0, EvalFailure::NotReal},
        {"half", pw(x, frac(1, 2)), 4, 2, {}},
        {"cube root of a negative", pw(x, frac(1, 3)), -8, 0, EvalFailure::NotReal},
        {"pole", pw(x, num(-1)), 0, 0, EvalFailure::ZeroDivision},
        {"pole of -1/2", pw(x, frac(-1, 2)), 0, 0, EvalFailure::ZeroDivision},
        {"saturated exponent at 2", pw(x, big("10000000000")), 2, kInf, {}},
        {"saturated exponent at 1", pw(x, big("10000000000")), 1, 1, {}},
        {"negative zero pole", pw(x, num(-2)), -0.0, 0, EvalFailure::ZeroDivision},
        {"symbolic exponent", pw(num(2), x), 3, 8, {}},
        {"negative base, integral exponent value", pw(add(x, num(-3)), mul(num(2), x)), 1, 4, {}},
        {"negative base, fractional exponent value", pw(add(x, num(-3)), x), 1.5, 0, EvalFailure::NotReal},
    };
    check(rows);
}

TEST(ExprEvalFloat, Functions) {
    // The double nearest to pi/2 is not pi/2 itself, so its cosine is tiny but not zero. Sec and
    // tan are therefore large finite values there, whereas csc and cot at 0 divide by an exact
    // zero and fail.
    const double half_pi = 1.5707963267948966;
    const EvalRow rows[] = {
        {"log 0", fn(FuncKind::Log, x), 0, -kInf, {}},
        {"log -1", fn(FuncKind::Log, x), -1, 0, EvalFailure::NotReal},
        {"log e", fn(FuncKind::Log, x), 1, 0, {}},
        {"asin outside", fn(FuncKind::Asin, x), 1.0000001, 0, EvalFailure::NotReal},
        {"asin 1", fn(FuncKind::Asin, x), 1, half_pi, {}},
        {"acos -2", fn(FuncKind::Acos, x), -2, 0, EvalFailure::NotReal},
        {"csc 0", fn(FuncKind::Csc, x), 0, 0, EvalFailure::ZeroDivision},
        {"cot 0", fn(FuncKind::Cot, x), 0, 0, EvalFailure::ZeroDivision},
        {"sec at pi/2", fn(FuncKind::Sec, x), half_pi, 1.0 / std::cos(half_pi), {}},
        {"tan at pi/2", fn(FuncKind::Tan, x), half_pi, std::tan(half_pi), {}},
        {"cosh overflows to a value", fn(FuncKind::Cosh, x), 1000, kInf, {}},
        {"exp", fn(FuncKind::Exp, x), 1, std::exp(1.0), {}},
        {"Abs", fn(FuncKind::Abs, x), -2.5, 2.5, {}},
        {"atan", fn(FuncKind::Atan, x), 1, std::atan(1.0), {}},
    };
    check(rows);
}

TEST(ExprEvalFloat, ConstantsAndUndefined) {
    const EvalRow rows[] = {
        {"pi", Expr::pi(), 0, 3.141592653589793, {}},
        {"E", Expr::e(), 0, 2.718281828459045, {}},
        {"fraction", frac(1, 3), 0, 1.0 / 3.0, {}},
        {"unbound symbol", y, 0, 0, EvalFailure::Value},
        {"zoo", Expr::complex_infinity(), 0, 0, EvalFailure::Value},
        {"nan", Expr::nan(), 0, 0, EvalFailure::Value},
    };
    check(rows);
    // A Number beyond the double range is an infinity, not a failure.
    EvalOf<double> huge = expr_eval_float(pw(num(10), num(400)), single_symbol_lookup("x", 0));
    ASSERT_TRUE(huge.ok());
    EXPECT_EQ(huge.value(), kInf);
}

TEST(ExprEvalFloat, FirstFailureInStoredOrderWins) {
    // The canonical sum 1/x + y stores y first: the missing symbol wins,
    // with no preference for the pole.
    const Expr s = add(expr_div2(num(1), x), y);
    // The test depends on this stored order, so it is confirmed before the failure code is read.
    ASSERT_EQ(tree(s), "Add(y, Pow(x, -1))");
    EvalOf<double> v = expr_eval_float(s, single_symbol_lookup("x", 0));
    ASSERT_FALSE(v.ok());
    EXPECT_EQ(v.failure(), EvalFailure::Value);
    // Stored the other way round, the pole comes first.
    const Expr m = Expr::raw_add({pw(x, num(-1)), y});
    v = expr_eval_float(m, single_symbol_lookup("x", 0));
    ASSERT_FALSE(v.ok());
    EXPECT_EQ(v.failure(), EvalFailure::ZeroDivision);
    // A power's base before its exponent.
    v = expr_eval_float(Expr::raw_pow(y, pw(x, num(-1))), single_symbol_lookup("x", 0));
    ASSERT_FALSE(v.ok());
    EXPECT_EQ(v.failure(), EvalFailure::Value);
}

TEST(ExprEvalFloat, LookupCalledForEverySymbolNode) {
    // One call for sin(x), one for x**3 and two for x*y make 4: a symbol that occurs again is
    // looked up again.
    int calls = 0;
    const FloatSymbolLookup count = [&](std::string_view) -> std::optional<double> {
        ++calls;
        return 2.0;
    };
    EvalOf<double> v = expr_eval_float(expr_sum({fn(FuncKind::Sin, x), pw(x, num(3)), mul(x, y)}), count);
    ASSERT_TRUE(v.ok());
    EXPECT_EQ(calls, 4);
}

TEST(ExprEvalFloat, DiffersFromTheNumberEvaluator) {
    // log 0 and overflow: values here, codes in the arbitrary-precision
    // layer's double evaluator.
    const FloatSymbolLookup at0 = single_symbol_lookup("x", 0);
    EXPECT_TRUE(expr_eval_float(fn(FuncKind::Log, x), at0).ok());
    // The same tree and lookup go to both evaluators, so the outcome can differ only through their
    // own rules.
    EXPECT_FALSE(expr_eval_number(fn(FuncKind::Log, x), at0, false).ok());
    const FloatSymbolLookup at1000 = single_symbol_lookup("x", 1000);
    EXPECT_TRUE(expr_eval_float(fn(FuncKind::Cosh, x), at1000).ok());
    EXPECT_EQ(expr_eval_number(fn(FuncKind::Cosh, x), at1000, false).failure(), EvalFailure::Overflow);
}

TEST(ExprEvalFloat, FailureNames) {
    EXPECT_STREQ(eval_failure_name(EvalFailure::ZeroDivision), "ZeroDivisionError");
    EXPECT_STREQ(eval_failure_name(EvalFailure::Overflow), "OverflowError");
    EXPECT_STREQ(eval_failure_name(EvalFailure::Value), "ValueError");
    // Two codes share this name, so the text alone cannot tell a non-real result from a missing
    // symbol; callers that care must compare the code.
    EXPECT_STREQ(eval_failure_name(EvalFailure::NotReal), "ValueError");
}

}  // namespace
}  // namespace ze
