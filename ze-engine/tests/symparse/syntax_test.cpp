/*
 * Checks parse_py_expr, which parses Python expression text into a SyntaxTree, and
 * syntax_node_count, which must agree with the size of CPython's own ast. A hand-written table
 * compares trees printed by shape together with their counts, another test bounds nesting, and a
 * fixture file supplies many expressions and number literals with known answers. Constructs
 * outside the arithmetic subset are kept as Other nodes that carry just a count.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "symparse/syntax.h"

namespace ze {
namespace {

// The tree as text: Int 1, Float, Lit, Name x, (a + b), -(a), f[args; kw],
// Other n.
std::string shape(const SyntaxNode& n) {
    // Operators are printed with parentheses around both operands, so precedence and grouping show
    // in the text: "a - b - c" gives ((a - b) - c).
    switch (n.kind) {
        case SyntaxKind::Int: return n.int_value.get_str();
        case SyntaxKind::Float: return "F";
        case SyntaxKind::Literal: return "Lit";
        case SyntaxKind::Name: return n.name;
        // A power is stored under the character '^', so x**2 prints as (x ^ 2). A typed caret does
        // not reach this case; it becomes Other.
        case SyntaxKind::BinOp: return "(" + shape(*n.children[0]) + " " + n.op + " " + shape(*n.children[1]) + ")";
        case SyntaxKind::Unary: return std::string(1, n.op) + "(" + shape(*n.children[0]) + ")";
        // The number after the semicolon counts nodes, not keyword arguments: f(x, k=2) prints 2,
        // one for the keyword and one for its value.
        case SyntaxKind::Call: {
            std::string s = n.name + "[";
            for (std::size_t i = 0; i < n.children.size(); ++i) s += (i ? ", " : "") + shape(*n.children[i]);
            return s + "; " + std::to_string(n.keyword_count) + "]";
        }
        case SyntaxKind::Other: return "Other " + std::to_string(n.other_count);
    }
    // Reached only by a kind with no case above; it also gives the function a return value on that
    // path.
    return "?";
}

std::string parsed(std::string_view text) {
    const SyntaxTree t = parse_py_expr(text);
    // A null tree is the parser's way of failing, so it must be tested before the tree is printed
    // or counted.
    if (!t) return "fail";
    return shape(*t) + " #" + std::to_string(syntax_node_count(*t));
}

TEST(SyntaxParser, ShapesAndCounts) {
    struct Row {
        const char* text;
        const char* expected;  // shape #count
    };
    // Counts follow Python's ast, where a name carries a context node and an operator is a node of
    // its own. "1 + 2*x" is two numbers, two for x and two for each operation, 8 in all.
    // Parentheses add nothing, so "(x)" is still 2. "[]" is 2 because a list has a context, while
    // "{}" is 1. "x is not y" holds a single operator: 1 + 2 + 1 + 2 = 6.
    const Row rows[] = {
        {"1 + 2*x", "(1 + (2 * x)) #8"},
        {"x**2", "(x ^ 2) #5"},
        {"x^2", "Other 5 #5"},
        {"x//2", "Other 5 #5"},
        {"-x", "-(x) #4"},
        {"~x", "Other 4 #4"},
        {"+x", "+(x) #4"},
        {"-2**2", "-((2 ^ 2)) #6"},
        {"2**3**4", "(2 ^ (3 ^ 4)) #7"},
        {"2**-1", "(2 ^ -(1)) #6"},
        {"a - b - c", "((a - b) - c) #10"},
        {"f(x, y)", "f[x, y; 0] #7"},
        {"f(x, k=2)", "f[x; 2] #7"},
        {"f(*a)", "Other 7 #7"},
        {"f(x)(y)", "Other 8 #8"},
        {"(f)(x)", "f[x; 0] #5"},
        {"f(k=1, x)", "fail"},
        {"f(**k, x)", "fail"},
        {"f(*a, x)", "Other 9 #9"},
        {"f(x,)", "f[x; 0] #5"},
        {"1, 2", "Other 4 #4"},
        {"(1, 2)", "Other 4 #4"},
        {"1,", "Other 3 #3"},
        {"()", "Other 2 #2"},
        {"(x)", "x #2"},
        {"[x for x in y if x]", "Other 12 #12"},
        {"[]", "Other 2 #2"},
        {"[1, 2,]", "Other 4 #4"},
        {"{}", "Other 1 #1"},
        {"{1: 2, **d}", "Other 5 #5"},
        {"{*a, b}", "Other 7 #7"},
        {"a[]", "Other 4 #4"},
        {"a[1:2:3:4]", "Other 9 #9"},
        {"a[::]", "Other 5 #5"},
        {"a[,]", "fail"},
        {"a.b", "Other 4 #4"},
        {"a.if", "fail"},
        {"a.True", "fail"},
        {"x < y < z", "Other 9 #9"},
        {"x not y", "fail"},
        {"x not in y", "Other 6 #6"},
        {"x is not y", "Other 6 #6"},
        {"not x", "Other 4 #4"},
        {"a and b or c", "Other 10 #10"},
        {"lambda x, y: x", "Other 8 #8"},
        {"lambda x=y: x", "Other 8 #8"},
        {"lambda x=1: x", "fail"},
        {"lambda if: 1", "fail"},
        {"lambda: 0", "Other 3 #3"},
        {"a if b", "fail"},
        {"a if b else c", "Other 7 #7"},
        {"(y := 2)", "Other 4 #4"},
        {"(a := b := c)", "fail"},
        {"*a", "Other 4 #4"},
        {"True", "Lit #1"},
        {"None", "Lit #1"},
        {"'a' \"b\"", "Lit #1"},
        {"...", "Lit #1"},
        {"3j", "Lit #1"},
        {"1.5", "F #1"},
        {"01", "fail"},
        {"await x", "fail"},
        {"x = 1", "fail"},
        {"", "fail"},
        {"   ", "fail"},
        {"if", "fail"},
        {"f(x for x in y)", "Other 11 #11"},
        {"(x for x in y)", "Other 8 #8"},
        {"x @ y % z", "Other 10 #10"},
        {"a | b ^ c & d << e", "Other 18 #18"},
    };
    for (const Row& r : rows) EXPECT_EQ(parsed(r.text), r.expected) << r.text;
}

TEST(SyntaxParser, DeepNestingFailsInsteadOfOverflowing) {
    // Each sign nests one level deeper, so a recursive parser without a depth bound could exhaust
    // the stack here. A null tree is expected instead, for signs and for parentheses alike.
    std::string deep(5000, '-');
    deep += "x";
    EXPECT_EQ(parse_py_expr(deep), nullptr);
    std::string parens = std::string(3000, '(') + "x" + std::string(3000, ')');
    EXPECT_EQ(parse_py_expr(parens), nullptr);
    // The readers' texts stay far below the bound.
    std::string ok = std::string(199, '(') + "x" + std::string(199, ')');
    EXPECT_NE(parse_py_expr(ok), nullptr);
    // With x this makes 400 characters, the longest text the limited reader accepts, nested one
    // level per sign.
    std::string minus(399, '-');
    EXPECT_NE(parse_py_expr(minus + "x"), nullptr);
}

// fixtures/syntax_counts.txt (written once by make_syntax_fixture.py with
// CPython 3.11): random expressions with their ast node counts, and number
// literals with the values of int(s, 0) and float(s).
TEST(SyntaxParser, CountsAndLiteralsAgreeWithCPython) {
    // The fixture is found beside this source file through __FILE__, not through the directory the
    // test is run from.
    const std::string here = __FILE__;
    std::ifstream in(here.substr(0, here.rfind('/')) + "/fixtures/syntax_counts.txt");
    ASSERT_TRUE(in) << "fixture missing";
    std::string line;
    int counts = 0, literals = 0;
    while (std::getline(in, line)) {
        // Fields are separated by tabs. A line starting with N holds a count and an expression;
        // other lines hold a kind, a value and a literal. The text comes last and runs to the end
        // of the line, so it may contain tabs itself.
        const std::size_t t1 = line.find('\t');
        const std::size_t t2 = line.find('\t', t1 + 1);
        if (line[0] == 'N') {
            const uint64_t expected = std::stoull(line.substr(t1 + 1, t2 - t1 - 1));
            const std::string text = line.substr(t2 + 1);
            const SyntaxTree tree = parse_py_expr(text);
            ++counts;
            EXPECT_NE(tree, nullptr) << text;
            // EXPECT_NE does not stop the test, so the null check keeps a failed parse from being
            // dereferenced.
            if (tree) { EXPECT_EQ(syntax_node_count(*tree), expected) << text; }
            continue;
        }
        const std::size_t t3 = line.find('\t', t2 + 1);
        const std::string kind = line.substr(t1 + 1, t2 - t1 - 1);
        const std::string value = line.substr(t2 + 1, t3 - t2 - 1);
        const std::string text = line.substr(t3 + 1);
        const SyntaxTree tree = parse_py_expr(text);
        if (kind == "fail") {
            // A refused literal need not give a null tree; it is enough that the text is not taken
            // for an Int or Float.
            EXPECT_TRUE(!tree || (tree->kind != SyntaxKind::Int && tree->kind != SyntaxKind::Float)) << text;
        } else if (kind == "imag") {
            EXPECT_TRUE(tree && tree->kind == SyntaxKind::Literal) << text;
        } else if (kind == "int") {
            EXPECT_TRUE(tree && tree->kind == SyntaxKind::Int) << text;
            // Comparing decimal text avoids converting the expected value, so integers wider than
            // 64 bits are checked exactly.
            if (tree && tree->kind == SyntaxKind::Int) { EXPECT_EQ(tree->int_value.get_str(), value) << text; }
        } else {
            EXPECT_TRUE(tree && tree->kind == SyntaxKind::Float) << text;
            if (!tree || tree->kind != SyntaxKind::Float) continue;
            const double expected = std::strtod(value.c_str(), nullptr);  // repr() text, or inf
            // Equality is exact on purpose: repr text converts back to the same double, and inf
            // equals inf.
            EXPECT_EQ(tree->float_value, expected) << text;
        }
        ++literals;
    }
    // These minimums make a truncated or empty fixture fail, since the loop would otherwise finish
    // without checking anything.
    EXPECT_GE(counts, 2000);
    EXPECT_GE(literals, 500);
}

}  // namespace
}  // namespace ze
