/*
 * Checks parse_text_expr, which rewrites typed notation into stricter syntax and then parses that.
 * Results are compared as flattened text through read. Many failures come back wrapped: the outer
 * part quotes what was typed, while the inner message may show the rewritten form, so the tests
 * keep the two apart.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "read_support.h"
#include "symparse/normalise.h"

namespace ze {
namespace {

using namespace exprtest;
using namespace readtest;

std::string read(std::string_view text, std::vector<std::string> vars = {"x"}) {
    return outcome(parse_text_expr(text, vars));
}

// The caller passes the text with its quotes already on, because the quote character depends on
// the content. Blank input and undefined values are reported without this wrapping and use
// expect_message directly.
std::string wrapped(std::string_view quoted, std::string_view message) {
    return expect_message("cannot read the expression " + std::string(quoted) + ": " + std::string(message));
}

TEST(TypedText, Notation) {
    const Expr x = sym("x"), y = sym("y");
    const Expr e1 = fn(FuncKind::Exp, num(1));  // exp(1), which the builders make E
    struct Row {
        const char* text;
        std::vector<std::string> vars;
        std::string expected;
    };
    // Declared names do not shadow both constants alike: "pi" with pi declared is a symbol, but
    // "e" with e declared is still exp(1). A number takes its exponent before a product is
    // inserted, so "1e-3x" is 1/1000 times x. Names may hold digits, which lets "x2y" split into
    // x2 and y.
    const Row rows[] = {
        {"x^2 + 2x", {"x"}, expect_expr(add(pw(x, num(2)), mul(num(2), x)))},
        {"3(x+1)", {"x"}, expect_expr(mul(num(3), add(x, num(1))))},
        {"2 x", {"x"}, expect_expr(mul(num(2), x))},
        {"1e-3x", {"x"}, expect_expr(mul(frac(1, 1000), x))},
        {"(x+1)(x-1)", {"x"}, expect_expr(mul(add(x, num(1)), sub(x, num(1))))},
        {"(x+1)x", {"x"}, expect_expr(mul(add(x, num(1)), x))},
        {"(x+1) 2", {"x"}, expect_expr(mul(add(x, num(1)), num(2)))},
        {"ln(x)", {"x"}, expect_expr(fn(FuncKind::Log, x))},
        {"e^x", {"x"}, expect_expr(pw(e1, x))},
        {"2e", {"x"}, expect_expr(mul(num(2), e1))},
        {"e", {"e"}, expect_expr(e1)},
        {"x\u00b2", {"x"}, expect_expr(pw(x, num(2)))},
        {"x\u00b3", {"x"}, expect_expr(pw(x, num(3)))},
        {"2\u00d7x \u2212 1", {"x"}, expect_expr(sub(mul(num(2), x), num(1)))},
        {"2\u00b7x", {"x"}, expect_expr(mul(num(2), x))},
        {"2\u03c0", {"x"}, expect_expr(mul(num(2), Expr::pi()))},
        {"pi", {"pi"}, expect_expr(sym("pi"))},
        {"xy", {"x", "y"}, expect_expr(mul(x, y))},
        {"xy(1)", {"x", "y"}, expect_expr(mul(x, y))},
        {"x(1+y)", {"x", "y"}, expect_expr(mul(x, add(num(1), y)))},
        {"[x+1]*2", {"x"}, expect_expr(mul(add(x, num(1)), num(2)))},
        {"sin(x)", {"x"}, expect_expr(fn(FuncKind::Sin, x))},
        {"x2y", {"x2", "y"}, expect_expr(mul(sym("x2"), y))},
        {"sinh(x)^2 + cosh(x)", {"x"},
         expect_expr(add(pw(fn(FuncKind::Sinh, x), num(2)), fn(FuncKind::Cosh, x)))},
        {"tanh(2x)", {"x"}, expect_expr(fn(FuncKind::Tanh, mul(num(2), x)))},
        {"1/x", {"x"}, expect_expr(pw(x, num(-1)))},
        {"  x + 1  ", {"x"}, expect_expr(add(num(1), x))},
    };
    for (const Row& r : rows) EXPECT_EQ(read(r.text, r.vars), r.expected) << r.text;
}

TEST(TypedText, Messages) {
    struct Row {
        const char* text;
        std::vector<std::string> vars;
        std::string expected;
    };
    // "2x sin(x)" shows both halves of a wrapped message: the quoted part is as typed, the inner
    // part already has 2*x. The argument of sinh is judged as an expression of its own, hence the
    // "missing" message for blank parentheses. Nesting one hyperbolic function in another is
    // refused, though each is read alone.
    const Row rows[] = {
        {"   ", {"x"}, expect_message("the expression is missing")},
        {"", {"x"}, expect_message("the expression is missing")},
        {"sinh( )", {"x"}, wrapped("'sinh( )'", "expression missing or too long")},
        {"xy", {"x"}, wrapped("'xy'", "unknown name: xy")},
        {"E", {"x"}, wrapped("'E'", "unknown name: E")},
        {"pi(x)", {"x"}, wrapped("'pi(x)'", "unsupported syntax")},
        {"2x sin(x)", {"x"}, wrapped("'2x sin(x)'", "cannot parse: 2*x sin(x)")},
        {"{x}", {"x"}, wrapped("'{x}'", "unsupported syntax")},
        {"sinh(cosh(x))", {"x"}, wrapped("'sinh(cosh(x))'", "unsupported syntax")},
        {"sinh(x", {"x"}, wrapped("'sinh(x'", "unbalanced parentheses")},
        {"arcsinh(x)", {"x"}, wrapped("'arcsinh(x)'", "unsupported syntax")},
        {"1/0", {"x"}, expect_message("the expression is undefined")},
        {"0^-1", {"x"}, expect_message("the expression is undefined")},
        {" x^9 ", {"x"}, wrapped("' x^9 '", "only rational exponents from -8 to 8 are allowed")},
        {"it's", {"x"}, wrapped("\"it's\"", "cannot parse: it's")},
        {"sinh(y)", {"x"}, wrapped("'sinh(y)'", "unknown name: y")},
    };
    for (const Row& r : rows) EXPECT_EQ(read(r.text, r.vars), r.expected) << r.text;
}

TEST(TypedText, PlaceholderNamesAreSymbols) {
    // A caller variable named H0 is replaced together with the first
    // placeholder, because substitution works on symbols by name.
    const Expr x = sym("x");
    // Both terms end up as sinh(x), so the sum is 2*sinh(x) and the caller's H0 does not appear in
    // the result.
    EXPECT_EQ(read("H0 + sinh(x)", {"x", "H0"}), expect_expr(mul(num(2), fn(FuncKind::Sinh, x))));
}

TEST(TypedText, LimitsApplyToTheRewrittenText) {
    // 70 copies of "e" grow to 70 * 6 characters: beyond 400 after rewriting.
    std::string es = "e";
    // As typed this is 70 letters and 69 signs, 139 characters; after rewriting it is 420 + 69 =
    // 489, so a check of the typed length alone would let it pass.
    for (int i = 1; i < 70; ++i) es += "+e";
    EXPECT_EQ(read(es), wrapped("'" + es + "'", "expression missing or too long"));
}

TEST(TypedText, ErrorMessageQuotesLikePython) {
    // The tab comes out as a backslash and a t, as in Python's repr, so the message stays on one
    // line of visible characters.
    EXPECT_EQ(read_error_message("a\tb", "m"), "cannot read the expression 'a\\tb': m");
    EXPECT_EQ(read_error_message("it's", "m"), "cannot read the expression \"it's\": m");
}

}  // namespace
}  // namespace ze
