/*
 * Checks parse_limited_expr, the strict reader that takes Python syntax and converts a small part
 * of it to expressions. One test walks the limits on length and node count from both sides; the
 * other is a table of what converts, to which tree, and which message the rest gives.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "read_support.h"
#include "symparse/syntax_expr.h"

namespace ze {
namespace {

using namespace exprtest;
using namespace readtest;

std::string read(std::string_view text, std::vector<std::string> vars = {"x"}) {
    return outcome(parse_limited_expr(text, vars));
}

// A name costs two nodes and so does each addition, so n terms make 2n + 2(n - 1) nodes: 118 for
// 30 terms and 122 for 31, the two sides of the limit tested below.
std::string sum_of_x(int n) {
    std::string s = "x";
    for (int i = 1; i < n; ++i) s += "+x";
    return s;
}

TEST(LimitedReader, Bounds) {
    const std::string m = "expression missing or too long";
    // Trailing blanks count towards the length: this is exactly 400 characters, and one more space
    // is refused even though the expression is still just x.
    std::string long_ok = "x" + std::string(399, ' ');
    EXPECT_EQ(read(long_ok), expect_expr(sym("x")));
    EXPECT_EQ(read(long_ok + " "), expect_message(m));
    EXPECT_EQ(read("x+" + std::string(399, '1')), expect_message(m));
    // This letter takes two bytes in UTF-8, so 400 of them are 800 bytes. Getting as far as the
    // unknown-name message proves that the limit counts characters, not bytes.
    std::string letters;
    for (int i = 0; i < 400; ++i) letters += "\u00e4";
    EXPECT_EQ(read(letters), expect_message("unknown name: " + letters));
    EXPECT_EQ(read(letters + "\u00e4"), expect_message(m));
    EXPECT_EQ(read(""), expect_message(m));
    EXPECT_EQ(read(" \t\n"), expect_message(m));
    // The text is quoted untrimmed, which is why two spaces follow the colon.
    EXPECT_EQ(read(" x + "), expect_message("cannot parse:  x + "));
    EXPECT_EQ(read(sum_of_x(30)), expect_expr(mul(num(30), sym("x"))));
    EXPECT_EQ(read(sum_of_x(31)), expect_message("expression too complex"));
}

TEST(LimitedReader, ConversionTable) {
    const Expr x = sym("x");
    const Expr zoo = Expr::complex_infinity();
    const std::string small = "only rational exponents from -8 to 8 are allowed";
    const std::string unsupported = "unsupported syntax";
    struct Row {
        const char* text;
        std::vector<std::string> vars;
        std::string expected;
    };
    // Division by zero is a value here, not a failure: x/0 is complex infinity and 0/0 is nan. The
    // exponent bound applies to constant exponents, so 15/2 = 7.5 passes, 17/2 = 8.5 fails and pi
    // fails as not rational, while 2**x is allowed. A declared pi hides the constant. The caret is
    // not a power in this syntax, so x^2 is unsupported.
    const Row rows[] = {
        {"2*pi", {}, expect_expr(mul(num(2), Expr::pi()))},
        {"2*pi", {"pi"}, expect_expr(mul(num(2), sym("pi")))},
        {"e", {"x"}, expect_message("unknown name: e")},
        {"x/0", {"x"}, expect_expr(zoo)},
        {"0/0", {"x"}, expect_expr(Expr::nan())},
        {"x/(1-1)", {"x"}, expect_expr(zoo)},
        {"0/x", {"x"}, expect_expr(expr_div2(num(0), x))},
        {"x**8", {"x"}, expect_expr(pw(x, num(8)))},
        {"x**-8", {"x"}, expect_expr(pw(x, num(-8)))},
        {"x**(15/2)", {"x"}, expect_expr(pw(x, frac(15, 2)))},
        {"x**9", {"x"}, expect_message(small)},
        {"x**(17/2)", {"x"}, expect_message(small)},
        {"x**pi", {"x"}, expect_message(small)},
        {"x**(2+pi)", {"x"}, expect_message(small)},
        {"2**x", {"x"}, expect_expr(pw(num(2), x))},
        {"0**-1", {"x"}, expect_expr(zoo)},
        {"1e400", {"x"}, expect_message(unsupported)},
        {"0.1", {"x"}, expect_expr(frac(1, 10))},
        {"3j", {"x"}, expect_message(unsupported)},
        {"True", {"x"}, expect_message(unsupported)},
        {"[x]", {"x"}, expect_message(unsupported)},
        {"sin(x, x)", {"x"}, expect_message(unsupported)},
        {"sin(x=1)", {"x"}, expect_message(unsupported)},
        {"sinh(x)", {"x"}, expect_message(unsupported)},
        {"ln(x)", {"x"}, expect_message(unsupported)},
        {"sin(y)", {"x"}, expect_message("unknown name: y")},
        {"f(y)", {"x"}, expect_message(unsupported)},  // the name is judged first
        {"sqrt(x)", {"x"}, expect_expr(expr_sqrt(x))},
        {"asin(x) + atan(x)", {"x"}, expect_expr(add(fn(FuncKind::Asin, x), fn(FuncKind::Atan, x)))},
        {"x^2", {"x"}, expect_message(unsupported)},
        {"a + b", {"x"}, expect_message("unknown name: a")},
        {"-x + +x", {"x"}, expect_expr(num(0))},
        {"(x+1)*(x-1)", {"x"}, expect_expr(mul(add(x, num(1)), sub(x, num(1))))},
        {"X", {"x"}, expect_message("unknown name: X")},
        {"01", {"x"}, expect_message("cannot parse: 01")},
        {"000 + 0x1F", {"x"}, expect_expr(num(31))},
    };
    for (const Row& r : rows) EXPECT_EQ(read(r.text, r.vars), r.expected) << r.text;
}

}  // namespace
}  // namespace ze
