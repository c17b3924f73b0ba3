/*
 * Checks the basic operations on expression trees: the total order and equality, the listing of
 * symbols, the test for one, and the conversion of Python values to expressions. The trees come
 * from small builder helpers and the cases sit in labelled tables. Several expectations rest on
 * sums being stored in canonical order, so the order tested first also explains the symbol lists
 * and printed trees further down.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "runtime/pyexpr.h"
#include "symbolic/exprbuild.h"
#include "exprtree.h"

namespace ze {
namespace {

using namespace exprtest;

TEST(ExprOrder, CanonicalOrderTable) {
    const Expr x = sym("x"), y = sym("y");
    struct Row {
        const char* what;
        Expr a, b;
        int expected;  // sign of expr_cmp(a, b)
    };
    // Unlike kinds are ranked by kind, like kinds by content. Numbers compare by value, so 10
    // follows 9 although its text would sort first. Names compare as unsigned bytes: 0xC3 comes
    // after z (0x7A), while signed chars would make it negative and turn the order round. Lists
    // compare element by element, so -1*x precedes 2*x, and a list that is a prefix of another
    // comes first. Unlike floating-point nan, the nan expression equals itself.
    const Row rows[] = {
        {"number before pi", num(2), Expr::pi(), -1},
        {"pi before E", Expr::pi(), Expr::e(), -1},
        {"E before a symbol", Expr::e(), x, -1},
        {"symbol before product", x, mul(num(2), x), -1},
        {"product before power", mul(num(2), x), pw(x, num(2)), -1},
        {"sum before product", add(x, num(1)), mul(num(2), x), -1},
        {"power before function", pw(x, num(2)), fn(FuncKind::Cos, x), -1},
        {"sin before cos", fn(FuncKind::Sin, x), fn(FuncKind::Cos, x), -1},
        {"function argument decides", fn(FuncKind::Sin, x), fn(FuncKind::Sin, y), -1},
        {"function before zoo", fn(FuncKind::Abs, x), Expr::complex_infinity(), -1},
        {"zoo before nan", Expr::complex_infinity(), Expr::nan(), -1},
        {"numbers by value, not text", frac(-1, 2), num(0), -1},
        {"10 after 9", num(10), num(9), 1},
        {"prefix name first", x, sym("x1"), -1},
        {"X before x (bytes)", sym("X"), x, -1},
        {"xy before y", sym("xy"), y, -1},
        {"bytes compare unsigned", sym("z"), sym("\xc3\xa9"), -1},
        {"power: base first", pw(x, num(3)), pw(y, num(2)), -1},
        {"power: then exponent", pw(x, num(2)), pw(x, num(3)), -1},
        {"shorter sum is a prefix", add(x, y), expr_sum({x, y, sym("z")}), -1},
        {"product lists element-wise", mul(num(-1), x), mul(num(2), x), -1},
        {"nan equals nan", Expr::nan(), Expr::nan(), 0},
        {"pi equals pi", Expr::pi(), Expr::pi(), 0},
        {"x + 1 built twice", add(x, num(1)), add(num(1), x), 0},
        {"1/2 and 2/4", frac(1, 2), Expr::number(make_rational(BigInt(2), BigInt(4))), 0},
    };
    for (const Row& r : rows) {
        const int got = expr_cmp(r.a, r.b);
        // Reduces the result to -1, 0 or 1, because only its sign is compared with the table.
        EXPECT_EQ((got > 0) - (got < 0), r.expected) << r.what;
        // Swapping the arguments must flip the sign, and equality must hold exactly when the order
        // gives 0. Sorting and merging like terms would go wrong if the two disagreed.
        const int back = expr_cmp(r.b, r.a);
        EXPECT_EQ((back > 0) - (back < 0), -r.expected) << r.what << " (reversed)";
        EXPECT_EQ(expr_eq(r.a, r.b), r.expected == 0) << r.what;
    }
}

TEST(ExprOrder, SharedNodeIsEqualToItself) {
    const Expr s = expr_sum({sym("a"), fn(FuncKind::Sin, sym("b"))});
    const Expr copy = s;
    // Copying an expression shares the node, so the two pointers are the same.
    EXPECT_EQ(copy.node(), s.node());
    EXPECT_TRUE(expr_eq(copy, s));
    EXPECT_FALSE(expr_eq(s, sym("a")));
    EXPECT_FALSE(expr_eq(num(1), Expr::pi()));
}

TEST(ExprQueries, SymbolsInOrderOfFirstOccurrence) {
    const Expr x = sym("x"), y = sym("y");
    struct Row {
        const char* what;
        Expr e;
        std::vector<std::string> expected;
    };
    // First occurrence refers to the stored tree, not to the order in which it was built: sin(y) +
    // x is stored with x first and so lists x, then y. A name is listed once, as x is in x*y +
    // sin(x).
    const Row rows[] = {
        {"x*y + sin(x)", add(mul(x, y), fn(FuncKind::Sin, x)), {"x", "y"}},
        {"2*pi", mul(num(2), Expr::pi()), {}},
        {"power base before exponent", pw(y, x), {"y", "x"}},
        {"sum in stored order", add(fn(FuncKind::Sin, y), x), {"x", "y"}},
        {"nested function", fn(FuncKind::Log, add(sym("b"), sym("a"))), {"a", "b"}},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(expr_symbols(r.e), r.expected) << r.what;
        // An expression counts as constant exactly when it has no symbols, so 2*pi is one although
        // it is not a plain number.
        EXPECT_EQ(expr_is_constant(r.e), r.expected.empty()) << r.what;
    }
    // Appending keeps the names already there and adds only new ones.
    std::vector<std::string> out = {"y", "q"};
    expr_symbols(add(mul(x, y), sym("z")), out);
    EXPECT_EQ(out, (std::vector<std::string>{"y", "q", "z", "x"}));  // z sorts before x*y
}

TEST(ExprQueries, IsOne) {
    EXPECT_TRUE(expr_is_one(num(1)));
    EXPECT_FALSE(expr_is_one(num(-1)));
    EXPECT_FALSE(expr_is_one(frac(1, 2)));
    EXPECT_FALSE(expr_is_one(Expr::e()));
}

TEST(ExprQueries, NumberToExprTable) {
    const Expr x = sym("x");
    struct Row {
        const char* what;
        PyValue v;
        const char* expected;  // tree, or nullptr for none
    };
    // Doubles convert to the exact fraction they hold: 0.1 becomes 3602879701896397/2**55, not
    // 1/10. Negative zero becomes plain 0, since a fraction has no signed zero. Infinity and nan
    // have no fraction and give nothing, and the string "1" is not parsed as a number.
    const Row rows[] = {
        {"True", PyValue(true), "1"},
        {"False", PyValue(false), "0"},
        {"int", PyValue(-7), "-7"},
        {"big int 2**70", py_int_from_big(BigInt("1180591620717411303424")), "1180591620717411303424"},
        {"0.5", PyValue(0.5), "1/2"},
        {"0.1 exactly as the double", PyValue(0.1), "3602879701896397/36028797018963968"},
        {"-0.0", PyValue(-0.0), "0"},
        {"1e300", PyValue(1e300),
         "1000000000000000052504760255204420248704468581108159154915854115511802457988908195786371375080447864043704443832883878176942523235360430575644792184786706982848387200926575803737830233794788090059368953234970799945081119038967640880074652742780142494579258788820056842838115669472196386865459400540160"},
        {"Fraction", py_fraction_from(rational_from_ints(-3, 4)), "-3/4"},
        {"Expr value", make_expr_value(add(x, num(1))), "Add(1, x)"},
        {"inf", PyValue(std::numeric_limits<double>::infinity()), nullptr},
        {"nan", PyValue(std::numeric_limits<double>::quiet_NaN()), nullptr},
        {"complex", PyValue::complex(1.0, 2.0), nullptr},
        {"str", py_str_from("1"), nullptr},
        {"None", PyValue::none(), nullptr},
        {"list", py_list_from_vec({PyValue(1)}), nullptr},
    };
    for (const Row& r : rows) {
        const std::optional<Expr> e = number_to_expr(r.v);
        if (!r.expected) {
            EXPECT_FALSE(e.has_value()) << r.what;
            // Rows without an expected tree end here; the code below reads both the expression and
            // the expected text.
            continue;
        }
        ASSERT_TRUE(e.has_value()) << r.what;
        EXPECT_EQ(tree(*e), r.expected) << r.what;
    }
    // An Expr value gives its own node, not a copy.
    const PyValue v = make_expr_value(add(x, num(1)));
    // Compares node pointers, as equal trees alone would not show that the node is shared.
    EXPECT_EQ(number_to_expr(v)->node(), v.as_expr().node());
}

}  // namespace
}  // namespace ze
