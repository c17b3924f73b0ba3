/*
 * Expressions are compiled to callable values by compile_expr_float and then called through
 * call_value, with results and error texts compared exactly. The last compile argument selects the
 * mode: with true a call follows the working precision, with false it stays in doubles. Unknown
 * variables, undefined markers and oversized trees are refused at compile time, while domain
 * errors, poles and bad arguments show up at the call. The working precision and the work budget
 * are shared state, so tests change them in a scope or put them back, and the double-precision
 * cases need 53 bits on entry.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "exprtree.h"
#include "mp/precision.h"
#include "runtime/pyfunc.h"
#include "runtime/pympf.h"
#include "sym/compiled.h"

namespace ze {
namespace {

using namespace exprtest;

const Expr x = sym("x"), y = sym("y"), z = sym("z");

// A failed compile is recorded without ending the test, and None is returned in place of a
// function, so the caller's next call works on None.
PyValue compile_ok(const Expr& e, std::vector<std::string> names, bool mp_mode) {
    PyResult f = compile_expr_float(e, names, mp_mode);
    EXPECT_TRUE(f.ok()) << tree(e) << ": " << (f.ok() ? "" : f.error().message);
    return f.ok() ? f.value() : PyValue::none();
}

PyResult call(const PyValue& f, std::vector<PyValue> args) { return call_value(f, args); }

// The assertion leaves only this helper, not the calling test; it is there because error() may be
// read only after a failure.
void expect_error(const PyResult& r, PyErrorKind kind, const std::string& message, const char* what) {
    ASSERT_FALSE(r.ok()) << what;
    EXPECT_EQ(r.error().kind, kind) << what;
    EXPECT_EQ(r.error().message, message) << what;
}

TEST(CompileExprFloat, CompileErrors) {
    struct Row {
        const char* what;
        Expr e;
        std::vector<std::string> names;
        const char* message;  // nullptr: compiles
    };
    // The raw builders put zoo and nan into the tree as they stand. Two rows fix the order of the
    // checks: y + nan with only x named reports y, so variables come before markers, and z*y
    // reports y although z was written first.
    const Row rows[] = {
        {"missing y", mul(x, y), {"x"}, "unexpected variable y"},
        {"extra names are fine", mul(x, y), {"x", "y", "z"}, nullptr},
        {"no names", add(x, num(1)), {}, "unexpected variable x"},
        {"first symbol named", mul(z, y), {"x"}, "unexpected variable y"},
        {"repeated name", x, {"x", "x"}, nullptr},
        {"zoo", Expr::raw_add({x, Expr::complex_infinity()}), {"x"}, "cannot evaluate ComplexInfinity"},
        {"nan", Expr::raw_mul({x, Expr::nan()}), {"x"}, "cannot evaluate NaN"},
        {"first marker in the walk", Expr::raw_add({Expr::nan(), Expr::complex_infinity()}), {}, "cannot evaluate NaN"},
        {"variables before markers", Expr::raw_add({y, Expr::nan()}), {"x"}, "unexpected variable y"},
    };
    for (const Row& r : rows) {
        PyResult f = compile_expr_float(r.e, r.names, true);
        // A row without a message has to skip expect_error, which would otherwise build a
        // std::string from a null pointer.
        if (r.message == nullptr) {
            EXPECT_TRUE(f.ok()) << r.what;
            continue;
        }
        expect_error(f, PyErrorKind::Value, r.message, r.what);
    }
}

TEST(CompileExprFloat, UndefinedMarkerName) {
    EXPECT_EQ(undefined_marker_name(add(x, num(1))), std::nullopt);
    EXPECT_EQ(undefined_marker_name(Expr::complex_infinity()), "ComplexInfinity");
    // With a marker in both places the base is reported, so the walk visits the base before the
    // exponent.
    EXPECT_EQ(undefined_marker_name(Expr::raw_pow(Expr::complex_infinity(), Expr::nan())), "ComplexInfinity");
    EXPECT_EQ(undefined_marker_name(Expr::raw_pow(x, Expr::nan())), "NaN");
    EXPECT_EQ(undefined_marker_name(Expr::raw_func(FuncKind::Sin, Expr::complex_infinity())), "ComplexInfinity");
}

TEST(CompiledCall, ModesAtDoublePrecision) {
    // The float results below hold only at double precision; a precision left over from elsewhere
    // would turn them into mpf values.
    ASSERT_EQ(working_precision(), 53u);
    const double inf = std::numeric_limits<double>::infinity();
    const PyValue log_mp = compile_ok(fn(FuncKind::Log, x), {"x"}, true);
    const PyValue log_plain = compile_ok(fn(FuncKind::Log, x), {"x"}, false);
    expect_error(call(log_mp, {PyValue(-1)}), PyErrorKind::Value, "the expression is not real there", "log mp -1");
    PyResult r = call(log_mp, {PyValue(0)});
    ASSERT_TRUE(r.ok());
    ASSERT_TRUE(r.value().is_float());
    // The two modes differ at the edge of the domain: log 0 is -inf in mp mode but a ValueError in
    // plain mode, and log -1 is an error in both with different texts.
    EXPECT_EQ(r.value().as_float(), -inf);
    expect_error(call(log_plain, {PyValue(-1)}), PyErrorKind::Value,
                 "the expression is not defined there (ValueError)", "log plain -1");
    expect_error(call(log_plain, {PyValue(0)}), PyErrorKind::Value,
                 "the expression is not defined there (ValueError)", "log plain 0");

    const PyValue cosh_plain = compile_ok(fn(FuncKind::Cosh, x), {"x"}, false);
    const PyValue cosh_mp = compile_ok(fn(FuncKind::Cosh, x), {"x"}, true);
    // cosh(1000) is about 1e434, past the largest double of about 1.8e308. Plain mode reports the
    // overflow, mp mode returns infinity.
    expect_error(call(cosh_plain, {PyValue(1000)}), PyErrorKind::Value,
                 "the expression is not defined there (OverflowError)", "cosh plain");
    r = call(cosh_mp, {PyValue(1000)});
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.value().as_float(), inf);

    const PyValue recip = compile_ok(expr_div2(num(1), x), {"x"}, true);
    expect_error(call(recip, {PyValue(0)}), PyErrorKind::Value,
                 "the expression is not defined there (ZeroDivisionError)", "1/x at 0");

    // Too few arguments are an error, but surplus ones are ignored: 1 + 2.5 gives 3.5 and the 7
    // plays no part.
    const PyValue sum = compile_ok(add(x, y), {"x", "y"}, true);
    expect_error(call(sum, {PyValue(1)}), PyErrorKind::Value, "the expression is not defined there (ValueError)",
                 "one argument short");
    r = call(sum, {PyValue(1), PyValue(2.5), PyValue(7)});
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.value().as_float(), 3.5);

    // A name that the expression does not use still takes up a position, so 100 goes to z and the
    // result is 3 * 0.5 = 1.5.
    const PyValue prod = compile_ok(mul(x, y), {"x", "y", "z"}, false);
    r = call(prod, {PyValue(3), PyValue(0.5), PyValue(100)});
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.value().as_float(), 1.5);
}

TEST(CompiledCall, ArgumentConversion) {
    const PyValue f = compile_ok(x, {"x"}, true);
    const PyValue s = py_str_from("a");
    // The double path passes py_to_float's error on.
    PyResult r = call(f, {s});
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().kind, PyErrorKind::Type);
    EXPECT_EQ(r.error().message, "a number is required");
    // Above 53 bits the same Type error must come through, not the "not defined there" wording
    // used for arithmetic errors.
    PrecisionBlock wp(100);
    expect_error(call(f, {s}), PyErrorKind::Type, "a number is required", "str at 100 bits");
}

TEST(CompiledCall, FollowsTheWorkingPrecision) {
    const PyValue f = compile_ok(expr_div2(num(1), add(x, num(2))), {"x"}, true);
    PyResult r = call(f, {PyValue(1)});
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(r.value().is_float());
    EXPECT_EQ(r.value().as_float(), 1.0 / 3.0);
    {
        // One bit more than a double is enough to switch the result from float to mpf, for a
        // function compiled at 53 bits.
        PrecisionBlock wp(54);
        r = call(f, {PyValue(1)});
        ASSERT_TRUE(r.ok());
        EXPECT_TRUE(r.value().is_mpf());
    }
    {
        PrecisionBlock wp(100);
        const PyValue g = compile_ok(fn(FuncKind::Log, x), {"x"}, true);
        expect_error(call(g, {PyValue(-1)}), PyErrorKind::Value, "the expression is not real there", "log at 100 bits");
        expect_error(call(compile_ok(expr_div2(num(1), x), {"x"}, true), {PyValue(0)}), PyErrorKind::Value,
                     "the expression is not defined there (ZeroDivisionError)", "pole at 100 bits");
    }
    // Compiled at 53 bits, called at 200: the arithmetic follows the call,
    // the Number 1/3 keeps its 53-bit rounding.
    const PyValue third = compile_ok(mul(frac(1, 3), x), {"x"}, true);
    PrecisionBlock wp(200);
    r = call(third, {PyValue(3)});
    ASSERT_TRUE(r.ok());
    ASSERT_TRUE(r.value().is_mpf());
    // The double nearest 1/3 is (1 - 2^-54)/3, so at 200 bits the product with 3 is 1 - 2^-54 and
    // not 1. That lies halfway between two doubles, and the tie goes to the even one, hence 1.0 on
    // the next line.
    EXPECT_NE(mpfr_cmp_ui(r.value().as_mpf().get(), 1), 0);
    EXPECT_EQ(mpf_to_f64(r.value().as_mpf()), 1.0);
}

TEST(CompiledCall, PlainModeIgnoresThePrecision) {
    const PyValue f = compile_ok(fn(FuncKind::Sin, x), {"x"}, false);
    // Even at 120 bits the result has to be a float equal to std::sin(1.0) to the last bit.
    PrecisionBlock wp(120);
    PyResult r = call(f, {PyValue(1)});
    ASSERT_TRUE(r.ok());
    ASSERT_TRUE(r.value().is_float());
    EXPECT_EQ(r.value().as_float(), std::sin(1.0));
}

TEST(CompiledCall, ChargesTheWorkBudget) {
    const PyValue f = compile_ok(x, {"x"}, false);
    WorkBudget& b = work_budget();
    const WorkBudget saved = b;
    // Three steps are left and a call of this one-symbol function takes one, so i = 0, 1 and 2
    // succeed and the call with i = 3 fails.
    b.limit = b.steps + 3;
    int ok = 0;
    PyResult r = PyValue::none();
    for (int i = 0; i < 10; ++i) {
        r = call(f, {PyValue(i)});
        if (!r.ok()) break;
        ++ok;
    }
    // The budget is shared, so the exhausted state is taken and the saved limits are put back
    // before the checks; otherwise later tests would run under the small limit.
    work_take_exhausted();
    b = saved;
    EXPECT_EQ(ok, 3);
    expect_error(r, PyErrorKind::Unsupported, "work limit", "fourth call");
}

TEST(CompiledCall, RefusesTreesTooLargeToWalk) {
    Expr e = x;
    // Each round uses e twice, so the tree has 2^40 leaves, about 1.1e12, while only a few new
    // nodes are stored per round. A walk without regard to sharing would not finish, so compiling
    // must refuse it.
    for (int i = 0; i < 40; ++i) e = Expr::raw_add({fn(FuncKind::Sin, e), fn(FuncKind::Cos, e)});
    expect_error(compile_expr_float(e, std::vector<std::string>{"x"}, true), PyErrorKind::Unsupported,
                 "the expression is too large to evaluate", "shared tree");
}

}  // namespace
}  // namespace ze
