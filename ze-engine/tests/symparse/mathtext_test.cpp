/*
 * Checks the reader of loosely typed mathematics at two levels. The table tests send text through
 * read, which calls parse_math_text and flattens the result, so trees and messages can be compared
 * as plain strings with expectations made by the expression builders. The last tests call the
 * helpers directly, among them the entry point that takes runtime values; there a result is tested
 * with ok() before its value or error is taken.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "read_support.h"
#include "runtime/pyexpr.h"
#include "runtime/pyfmt.h"
#include "symparse/mathtext.h"

namespace ze {
namespace {

using namespace exprtest;
using namespace readtest;

// The prefixes that outcome adds, "= " for a tree and "! " for a message, keep an expression from
// matching an error text.
std::string read(std::string_view text, std::vector<std::string> vars = {"x"}) {
    return outcome(parse_math_text(text, vars));
}

TEST(MathText, Notation) {
    const Expr x = sym("x"), y = sym("y");
    const Expr sinx = fn(FuncKind::Sin, x);
    // Variables belong to the row because they decide how letters are split: "xe" with x declared
    // is x times the constant E, while "e" with e declared is a plain symbol.
    struct Row {
        const char* text;
        std::vector<std::string> vars;
        std::string expected;
    };
    // A power written between a function and its argument applies to the result, so "sin^2(x)" is
    // sin(x)**2. That form is not read for exp: the one exp^2 makes the whole sum fail with exp as
    // the unknown name. A power of the constant e becomes the Exp function, and a declared long
    // name such as theta is not broken into letters.
    const Row rows[] = {
        {"2x", {"x"}, expect_expr(mul(num(2), x))},
        {"2 x", {"x"}, expect_expr(mul(num(2), x))},
        {"2e5", {"x"}, expect_expr(num(200000))},
        {"2e", {"x"}, expect_expr(mul(num(2), Expr::e()))},
        {"3(x+1)", {"x"}, expect_expr(mul(num(3), add(x, num(1))))},
        {"(x+1)(x-1)", {"x"}, expect_expr(mul(add(x, num(1)), sub(x, num(1))))},
        {"(x+1)2", {"x"}, expect_expr(mul(add(x, num(1)), num(2)))},
        {"x(x+1)", {"x"}, expect_expr(mul(x, add(x, num(1))))},
        {"sin(x)", {"x"}, expect_expr(sinx)},
        {"sin^2(x)", {"x"}, expect_expr(pw(sinx, num(2)))},
        {"sin**2(x)", {"x"}, expect_expr(pw(sinx, num(2)))},
        {"sin\u00b2(x)", {"x"}, expect_expr(pw(sinx, num(2)))},
        {"3*sin**2(x)", {"x"}, expect_expr(mul(num(3), pw(sinx, num(2))))},
        {"sin^2(x) + cos^2(x) + tan^3(x) + ln^2(x) + exp^2(x)", {"x"},
         expect_message("unknown name 'exp' (this capability uses x)")},
        {"xy", {"x", "y"}, expect_expr(mul(x, y))},
        {"yx", {"x", "y"}, expect_expr(mul(y, x))},
        {"xe", {"x"}, expect_expr(mul(x, Expr::e()))},
        {"e^x", {"x"}, expect_expr(fn(FuncKind::Exp, x))},
        {"e^(\u2212x)\u00b7cos(2x)", {"x"},
         expect_expr(mul(fn(FuncKind::Exp, expr_neg(x)), fn(FuncKind::Cos, mul(num(2), x))))},
        {"[x+1]/{x\u22121}", {"x"}, expect_expr(expr_div2(add(x, num(1)), sub(x, num(1))))},
        {"2x^2 + 3\u00b7sin\u00b2(x)", {"x"}, expect_expr(add(mul(num(2), pw(x, num(2))), mul(num(3), pw(sinx, num(2)))))},
        {"\u03b8", {"theta"}, expect_expr(sym("theta"))},
        {"theta", {"theta"}, expect_expr(sym("theta"))},
        {"ln(x) + arcsin(x)", {"x"}, expect_expr(add(fn(FuncKind::Log, x), fn(FuncKind::Asin, x)))},
        {"sec(x)*csc(x)*cot(x)", {"x"},
         expect_expr(mul(mul(fn(FuncKind::Sec, x), fn(FuncKind::Csc, x)), fn(FuncKind::Cot, x)))},
        {"sqrt(x)", {"x"}, expect_expr(expr_sqrt(x))},
        {"e", {"e"}, expect_expr(sym("e"))},
        {"pi", {}, expect_expr(Expr::pi())},
        {"x**64 + x**-64 + 2**x", {"x"}, expect_expr(add(add(pw(x, num(64)), pw(x, num(-64))), pw(num(2), x)))},
        {"1/x", {"x"}, expect_expr(pw(x, num(-1)))},
        {"0.1", {}, expect_expr(frac(1, 10))},
    };
    for (const Row& r : rows) EXPECT_EQ(read(r.text, r.vars), r.expected) << r.text;
}

TEST(MathText, Messages) {
    const std::string missing = "the expression is missing or too long";
    struct Row {
        std::string text;
        std::vector<std::string> vars;
        std::string expected;
    };
    // Length is judged before blanks are dropped: x with 299 spaces, 300 characters, is read, and
    // one more space is refused. Division looks at the simplified denominator, so x-x counts as
    // zero just like a literal 0. Quoted text keeps its leading blank, and the quotes become
    // double when it holds an apostrophe.
    const std::vector<Row> rows = {
        {"", {"x"}, expect_message(missing)},
        {"  \t ", {"x"}, expect_message(missing)},
        {"x" + std::string(300, ' '), {"x"}, expect_message(missing)},
        {"x" + std::string(299, ' '), {"x"}, expect_expr(sym("x"))},
        {"3sin**2(x)", {"x"}, expect_message("unknown name 'sin' (this capability uses x)")},
        {"xz", {"x", "y"}, expect_message("unknown name 'xz' (this capability uses x, y)")},
        {"x", {}, expect_message("unknown name 'x' (this capability uses )")},
        {"theta", {"x"}, expect_message("unknown name 'theta' (this capability uses x)")},
        {"1/0", {"x"}, expect_message("division by zero in the expression")},
        {"x/(x-x)", {"x"}, expect_message("division by zero in the expression")},
        {"x**65", {"x"}, expect_message("exponents are limited to 64 in size")},
        {"x**-65", {"x"}, expect_message("exponents are limited to 64 in size")},
        {"log(x, 2)", {"x"}, expect_message("unsupported syntax in 'log(x, 2)'")},
        {" f(x)", {"x"}, expect_message("unsupported syntax in ' f(x)'")},
        {"sin(x=1)", {"x"}, expect_message("unsupported syntax in 'sin(x=1)'")},
        {"x < 1", {"x"}, expect_message("unsupported syntax in 'x < 1'")},
        {"1e400", {"x"}, expect_message("unsupported syntax in '1e400'")},
        {"x +", {"x"}, expect_message("cannot read the expression 'x +'")},
        {"01", {"x"}, expect_message("cannot read the expression '01'")},
        {"it's", {"x"}, expect_message("cannot read the expression \"it's\"")},
        {"0**-1", {"x"}, expect_message("the expression is undefined")},
        {"log(0)", {"x"}, expect_message("the expression is undefined")},
    };
    for (const Row& r : rows) EXPECT_EQ(read(r.text, r.vars), r.expected) << r.text;
}

TEST(MathText, NodeLimitComesBeforeNames) {
    // 40 copies of q: 40 * 2 + 39 * 2 = 158 nodes pass; 41 give 162.
    auto sum_of = [](const char* name, int n) {
        std::string s = name;
        for (int i = 1; i < n; ++i) (s += "+") += name;
        return s;
    };
    // The limit counts what was typed, not the result: 40 terms collapse to the single product
    // 40*x but still cost 158 nodes.
    EXPECT_EQ(read(sum_of("x", 40)), expect_expr(mul(num(40), sym("x"))));
    // q is unknown in both texts, so the message shows which check ran first: 41 copies stop at
    // the size check, 40 get as far as the names.
    EXPECT_EQ(read(sum_of("q", 41)), expect_message("the expression is too complex"));
    EXPECT_EQ(read(sum_of("q", 40)), expect_message("unknown name 'q' (this capability uses x)"));
}

TEST(MathText, ExponentMagnitude) {
    EXPECT_EQ(exponent_magnitude(num(-65)), 65.0);
    // A symbol or complex infinity has no size to measure, and nullopt keeps that apart from a
    // size of 0.
    EXPECT_EQ(exponent_magnitude(sym("x")), std::nullopt);
    EXPECT_EQ(exponent_magnitude(Expr::complex_infinity()), std::nullopt);
}

TEST(MathText, ParseExprValue) {
    const PyValue text = py_str_from("2x + y");
    const PyValue ab = py_str_from("ab");
    PyResult r = parse_expr_value(PyValue::small_int(3), nullptr);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), value_error("the expression must be text"));

    // With a null variables argument x is the one declared name: "2x" is read here, and the y of
    // the next text is refused.
    r = parse_expr_value(py_str_from("2x"), nullptr);
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(expr_eq(r.value().as_expr(), mul(num(2), sym("x"))));

    r = parse_expr_value(text, nullptr);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), value_error("unknown name 'y' (this capability uses x)"));

    const PyValue vars = py_list_from_vec({py_str_from("x"), make_expr_value(sym("y"))});
    r = parse_expr_value(text, &vars);
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(expr_eq(r.value().as_expr(), add(mul(num(2), sym("x")), sym("y"))));

    // A string of variables is taken letter by letter, so "ab" declares a and b, and the text "ab"
    // is then their product.
    r = parse_expr_value(py_str_from("ab"), &ab);
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(expr_eq(r.value().as_expr(), mul(sym("a"), sym("b"))));
}

TEST(MathText, VariableNames) {
    auto names = variable_names(py_str_from("ab"));
    ASSERT_TRUE(names.ok());
    EXPECT_EQ(names.value(), (std::vector<std::string>{"a", "b"}));

    auto bad = variable_names(PyValue::small_int(1));
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error().kind, PyErrorKind::Type);

    auto not_variable = variable_names(py_list_from_vec({py_str_from("x"), PyValue::small_int(2)}));
    ASSERT_FALSE(not_variable.ok());
    EXPECT_EQ(not_variable.error(), type_error("a variable is expected"));

    // An expression counts as a variable if it is a bare symbol, as y was in the list above; 2*x
    // is refused although it contains one.
    auto product = variable_names(py_list_from_vec({make_expr_value(mul(num(2), sym("x")))}));
    ASSERT_FALSE(product.ok());
}

}  // namespace
}  // namespace ze
