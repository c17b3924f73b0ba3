/*
 * Turns expression text into a symbolic expression in two stages. parse_limited_expr trims,
 * measures, parses and counts nodes, then hands the tree to syntax_to_expr, which recurses
 * bottom-up and gives each pair of converted operands to combine. The first failure, taken left to
 * right, travels unchanged to the root. A caller that starts from syntax_to_expr gets the exponent
 * limit but not the text and node limits.
 */
#include "symparse/syntax_expr.h"

#include <algorithm>
#include <cmath>

#include "runtime/pyops.h"
#include "symbolic/exprbuild.h"
#include "symparse/text_chars.h"

namespace ze {

namespace {

bool is_variable(std::string_view name, std::span<const std::string> variables) {
    return std::find(variables.begin(), variables.end(), name) != variables.end();
}

bool is_zero_number(const Expr& e) { return e.is_number() && sgn(e.number_value()) == 0; }

struct KnownFunction {
    const char* name;
    FuncKind kind;
    bool sqrt;
};
// The sqrt flag is tested before kind is used, so the Exp in the last entry is never read.
constexpr KnownFunction kFunctions[] = {
    {"sin", FuncKind::Sin, false},   {"cos", FuncKind::Cos, false},   {"tan", FuncKind::Tan, false},
    {"asin", FuncKind::Asin, false}, {"acos", FuncKind::Acos, false}, {"atan", FuncKind::Atan, false},
    {"exp", FuncKind::Exp, false},   {"log", FuncKind::Log, false},   {"sqrt", FuncKind::Exp, true},
};

const char* const kUnsupported = "unsupported syntax";
const char* const kSmallExponents = "only rational exponents from -8 to 8 are allowed";

// a ** b with the reader's limit on constant exponents: |b| <= 8.
ExprRead power(const Expr& a, const Expr& b) {
    // The limit is for constant exponents only: 2**x goes straight through, x**9 fails, and a
    // constant that is no plain number fails with the same message.
    if (!expr_is_constant(b)) return expr_pow(a, b);
    if (!b.is_number()) return ExprRead::fail(kSmallExponents);
    if (abs(b.number_value()) > 8) return ExprRead::fail(kSmallExponents);
    // Zero to a negative power is a division by zero, so it gets the same value as 1/0 and never
    // reaches expr_pow.
    if (is_zero_number(a) && sgn(b.number_value()) < 0) return Expr::complex_infinity();
    return expr_pow(a, b);
}

ExprRead combine(char op, const Expr& a, const Expr& b) {
    switch (op) {
        case '+': return expr_sum({a, b});
        case '-': return expr_sum({a, expr_neg(b)});
        case '*': return expr_mul2(a, b);
        case '/':
            // Settled before expr_div2 is called; only a denominator that is already a number
            // equal to zero is caught here.
            if (is_zero_number(b)) return is_zero_number(a) ? Expr::nan() : Expr::complex_infinity();
            return expr_div2(a, b);
        default: return power(a, b);
    }
}

}  // namespace

ExprRead syntax_to_expr(const SyntaxNode& node, std::span<const std::string> variables) {
    switch (node.kind) {
        case SyntaxKind::Int: return Expr::number(Rational(node.int_value));
        case SyntaxKind::Float: {
            const std::optional<Rational> q = float_to_fraction(node.float_value);
            if (!q) return ExprRead::fail(kUnsupported);
            return Expr::number(*q);
        }
        case SyntaxKind::Name:
            // The caller's variables come first, so a variable named pi hides the constant.
            if (is_variable(node.name, variables)) return Expr::symbol(node.name);
            if (node.name == "pi") return Expr::pi();
            return ExprRead::fail("unknown name: " + node.name);
        case SyntaxKind::Unary: {
            ExprRead operand = syntax_to_expr(*node.children[0], variables);
            if (!operand.ok() || node.op == '+') return operand;
            return expr_neg(operand.expr());
        }
        case SyntaxKind::BinOp: {
            // The left side is converted first, so with two unknown names the message is about the
            // left one.
            ExprRead left = syntax_to_expr(*node.children[0], variables);
            if (!left.ok()) return left;
            ExprRead right = syntax_to_expr(*node.children[1], variables);
            if (!right.ok()) return right;
            return combine(node.op, left.expr(), right.expr());
        }
        case SyntaxKind::Call: {
            const KnownFunction* f = nullptr;
            for (const KnownFunction& k : kFunctions)
                if (node.name == k.name) f = &k;
            // Callee names are looked up only in kFunctions, never among the variables. The
            // argument count is tested before any argument is converted, so log(x, 2) is
            // unsupported whatever x is.
            if (!f || node.children.size() != 1 || node.keyword_count != 0) return ExprRead::fail(kUnsupported);
            ExprRead arg = syntax_to_expr(*node.children[0], variables);
            if (!arg.ok()) return arg;
            return f->sqrt ? expr_sqrt(std::move(arg).expr()) : expr_func(f->kind, std::move(arg).expr());
        }
        case SyntaxKind::Literal:
        case SyntaxKind::Other: break;
    }
    return ExprRead::fail(kUnsupported);
}

ExprRead parse_limited_expr(std::string_view text, std::span<const std::string> variables) {
    const std::string_view trimmed = trim_unicode(text);
    // The length is that of the untrimmed text, so blanks at the ends count towards the 400.
    if (trimmed.empty() || utf8_length(text) > kLimitedTextChars) return ExprRead::fail("expression missing or too long");
    const SyntaxTree tree = parse_py_expr(trimmed);
    if (!tree) return ExprRead::fail("cannot parse: " + std::string(text));
    // Tested before any Expr is built. A sum of n names has 4n - 2 nodes: 30 terms give 118 and
    // pass, 31 give 122 and fail.
    if (syntax_node_count(*tree) >= kLimitedNodeLimit) return ExprRead::fail("expression too complex");
    return syntax_to_expr(*tree, variables);
}

}  // namespace ze
