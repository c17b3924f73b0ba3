// The functions parse_text, _fn and compile_float of the module korvath,
// through the dispatcher.
#include "handwritten/korvath_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "handwritten/handwritten.h"
#include "handwritten/handwritten_support.h"
#include "runtime/pyexpr.h"
#include "runtime/pyfmt.h"
#include "runtime/pyfunc.h"
#include "runtime_values.h"
#include "symbolic/exprbuild.h"

namespace ze {
namespace {

// The function a call returns, called with the given arguments.
std::string call_result(std::string_view name, std::vector<PyValue> args, std::vector<PyValue> call_args) {
    // The call has two stages, building the function and running it. An error in the first is
    // returned as text at once, so an expected string may come from either stage.
    const PyResult f = call_handwritten(name, args);
    if (!f.ok()) return text_of(f);
    return text_of(call_value(f.value(), call_args));
}

// The optional second argument lists the allowed names. Without it t and y are known and x is not,
// so the same x reads only once the list names it.
TEST(KorvathText, ParseText) {
    EXPECT_EQ(call_text("korvath:parse_text", {S("t*y")}), "t*y");
    EXPECT_EQ(call_text("korvath:parse_text", {S("x^2"), L({S("x")})}), "x**2");
    EXPECT_EQ(call_text("korvath:parse_text", {I(5)}), "Value: the expression is missing");
    EXPECT_EQ(call_text("korvath:parse_text", {}), "Type: parse_text() missing argument text");
    EXPECT_EQ(call_text("korvath:parse_text", {S("x")}),
              "Value: cannot read the expression 'x': unknown name: x");
    EXPECT_EQ(call_text("korvath:parse_text", {S("t"), I(3)}), "Type: object is not iterable");
}

TEST(KorvathText, FloatFunctionsFromText) {
    // Arguments bind by position, t first and then y, so (1, 3) gives 3 - 1 = 2. Extra arguments
    // are ignored, while a missing one that the expression needs is an error. Failures of the
    // arithmetic share one message that names the Python exception, but an argument that is no
    // number keeps its own Type error. Near 1e16 doubles are 2 apart, so adding 1e16, 1 and -1e16
    // from left to right in doubles would give 0.0 instead of 1.0.
    const struct {
        std::vector<PyValue> args;
        std::vector<PyValue> call;
        const char* expected;
    } rows[] = {
        {{S("y - t")}, {I(1), I(3)}, "2.0"},
        {{S("y - t")}, {I(1)}, "Value: the expression is not defined there (ValueError)"},
        {{S("y - t")}, {I(1), I(3), I(5)}, "2.0"},
        {{S("1/t")}, {I(0)}, "Value: the expression is not defined there (ZeroDivisionError)"},
        {{S("exp(t)")}, {I(1000)}, "Value: the expression is not defined there (OverflowError)"},
        {{S("sqrt(t)")}, {I(-1)}, "Value: the expression is not defined there (ValueError)"},
        {{S("t")}, {S("a")}, "Type: a number is required"},
        {{S("x*x"), L({S("x")})}, {F(1.5)}, "2.25"},
        {{S("1e16 + t - 1e16")}, {I(1)}, "1.0"},  // sums are exact
    };
    for (const auto& row : rows) EXPECT_EQ(call_result("korvath:_fn", row.args, row.call), row.expected);
    EXPECT_EQ(call_text("korvath:_fn", {}), "Type: _fn() missing argument text");
}

TEST(KorvathText, CompileFloat) {
    // compile_float takes expression values, not text. Unknown variables and values such as
    // ComplexInfinity are rejected when the function is built, before any call, which is why those
    // rows use call_text. Naming x in the list makes it the first argument.
    const PyValue x = make_expr_value(Expr::symbol("x"));
    const PyValue ty = make_expr_value(expr_mul2(Expr::symbol("t"), Expr::symbol("y")));
    EXPECT_EQ(call_text("korvath:compile_float", {x}), "Value: unexpected variable x");
    EXPECT_EQ(call_result("korvath:compile_float", {x, L({S("x")})}, {I(4)}), "4.0");
    EXPECT_EQ(call_result("korvath:compile_float", {ty}, {I(2), I(3)}), "6.0");
    EXPECT_EQ(call_text("korvath:compile_float", {make_expr_value(Expr::complex_infinity())}),
              "Value: cannot evaluate ComplexInfinity");
    EXPECT_EQ(call_text("korvath:compile_float", {S("t")}), "Type: cannot use str as an expression");
    EXPECT_EQ(call_text("korvath:compile_float", {}), "Type: compile_float() missing argument e");
}

TEST(KorvathText, BoundValueLookup) {
    // With a repeated name the first match wins, so t is 1.0 and never 3.0.
    const std::vector<std::string> names{"t", "y", "t"};
    const std::vector<double> values{1.0, 2.0, 3.0};
    EXPECT_EQ(lookup_bound_value("t", names, values), 1.0);
    EXPECT_EQ(lookup_bound_value("y", names, values), 2.0);
    EXPECT_EQ(lookup_bound_value("z", names, values), std::nullopt);
    // The values may be fewer than the names. A name whose position has no value gives nullopt,
    // just like an unknown name, and nothing is read past the end.
    EXPECT_EQ(lookup_bound_value("y", names, std::vector<double>{1.0}), std::nullopt);
}

}  // namespace
}  // namespace ze
