/*
 * Reads typed mathematics by rewriting the text into Python-style syntax, parsing that, and
 * building an Expr bottom-up from the tree. The rewriting passes run in a fixed order, since each
 * relies on the form the earlier ones leave: powers are spelled "**" before function powers are
 * moved, and words are split before the missing "*" after digits and parentheses is filled in. A
 * rewriting pass whose pattern engine fails leaves the text as it was, so the parser or the
 * builder then decides. Errors travel as messages inside ExprRead and turn into runtime errors at
 * the entry point for runtime values.
 */
#include "symparse/mathtext.h"

#include <cmath>

#include <fmt/format.h>

#include "runtime/pyexpr.h"
#include "runtime/pyfmt.h"
#include "runtime/pyiter.h"
#include "runtime/pyops.h"
#include "sym/pysym.h"
#include "symbolic/exprbuild.h"
#include "symparse/normalise.h"
#include "symparse/rewrite.h"
#include "symparse/text_chars.h"

namespace ze {

namespace {

// The kind in the sqrt row is a filler: build_expr tests the sqrt flag first and calls expr_sqrt
// without looking at it.
constexpr MathFunction kMathFunctions[] = {
    {"arcsin", FuncKind::Asin, false}, {"arccos", FuncKind::Acos, false}, {"arctan", FuncKind::Atan, false},
    {"sinh", FuncKind::Sinh, false},   {"cosh", FuncKind::Cosh, false},   {"tanh", FuncKind::Tanh, false},
    {"asin", FuncKind::Asin, false},   {"acos", FuncKind::Acos, false},   {"atan", FuncKind::Atan, false},
    {"sqrt", FuncKind::Exp, true},     {"sin", FuncKind::Sin, false},     {"cos", FuncKind::Cos, false},
    {"tan", FuncKind::Tan, false},     {"sec", FuncKind::Sec, false},     {"csc", FuncKind::Csc, false},
    {"cot", FuncKind::Cot, false},     {"exp", FuncKind::Exp, false},     {"log", FuncKind::Log, false},
    {"ln", FuncKind::Log, false},
};

constexpr int kMaxFunctionPowerRewrites = 4;

// Words that rewrite_words keeps whole even if each of their letters is a variable: with p and i
// as variables, "pi" is still the constant.
bool known_word(std::string_view w) { return w == "e" || w == "pi" || find_math_function(w).has_value(); }

// Braces and square brackets both turn into parentheses, so a mixed pair such as "[x+1}" reads as
// "(x+1)". A superscript two after a function name yields "sin**2(x)", the form
// rewrite_function_powers searches for.
std::string replace_characters(std::string_view text) {
    std::string s = replace_all(text, "^", "**");
    s = replace_all(s, "\u2212", "-");
    s = replace_all(s, "\u00B7", "*");
    s = replace_all(s, "\u00D7", "*");
    s = replace_all(s, "\u03C0", "pi");
    s = replace_all(s, "\u00B2", "**2");
    s = replace_all(s, "\u00B3", "**3");
    s = replace_all(s, "\u03B8", "theta");
    s = replace_all(s, "{", "(");
    s = replace_all(s, "}", ")");
    s = replace_all(s, "[", "(");
    return replace_all(s, "]", ")");
}

// The alternation of the function names, longest first (ties in table
// order), so that "sinh" is tried before "sin".
std::string function_power_pattern() {
    std::vector<std::string_view> names;
    for (const MathFunction& f : kMathFunctions) names.push_back(f.name);
    std::stable_sort(names.begin(), names.end(),
                     [](std::string_view a, std::string_view b) { return a.size() > b.size(); });
    // Group 1 is the name and group 2 the exponent, which must be plain digits, so sin**n(x) does
    // not match. The match ends with the opening parenthesis; the caller finds the argument from
    // that.
    return fmt::format(R"(\b({})\s*\*\*\s*(\d+)\s*\()", fmt::join(names, "|"));
}

// sin**2(x) + 1 -> (sin(x))**2 + 1, at most four times.
std::string rewrite_function_powers(std::string text) {
    static const std::string kPattern = function_power_pattern();
    const std::optional<PyValue> pattern = fixed_pattern(kPattern);
    if (!pattern) return text;
    // A rewritten call no longer matches, because its name is followed directly by "(", so each
    // round handles the next one. A fifth power keeps its form; the digit pass then makes it
    // sin**2*(x), and build_expr refuses the bare name unless it is a listed variable.
    for (int round = 0; round < kMaxFunctionPowerRewrites; ++round) {
        PyResult found = re_match_at(pattern->as_pattern(), "search", py_str_from(text), 0);
        if (!found.ok() || !found.value().is_match()) break;
        const PyMatch& m = found.value().as_match();
        // For "sin**2(x) + 1" the match covers bytes 0 to 7, so open is 6 and close is 9. The
        // pieces are "(", "sin", "(x)", ")**", "2" and " + 1", which join to "(sin(x))**2 + 1".
        const std::size_t open = m.spans[0].end - 1;
        const std::optional<std::size_t> close = closing_parenthesis(text, open);
        // With no closing parenthesis the argument has no end, so the text stays as it is and is
        // left to the parser.
        if (!close) break;
        std::string next = text.substr(0, m.spans[0].start);
        next += '(';
        next += m.group_text(1);
        next.append(text, open, *close - open);
        next += ")**";
        next += m.group_text(2);
        next.append(text, *close);
        text = std::move(next);
    }
    return text;
}

// Copies the text between words unchanged and rewrites each word on its own. Listed variables are
// tested first, so a variable named e wins over the constant. With x and y, "xy(x+1)" becomes
// "x*y*(x+1)"; since "e" is passed as the extra name, "xe" becomes "x*e". An unrecognised word
// stays whole so that the error message can quote it.
std::string rewrite_words(const std::string& text, std::span<const std::string> variables) {
    const auto spans = fixed_match_spans("[A-Za-z_]+", text);
    if (!spans) return text;
    std::string out;
    std::size_t at = 0;
    for (const auto& [start, end] : *spans) {
        out.append(text, at, start - at);
        const std::string_view w(text.data() + start, end - start);
        // Without this "*" the parser would take x(...) for a call of x, which build_expr refuses.
        // Function names get no suffix, because for them the parenthesis does open a call.
        const char* suffix = end < text.size() && text[end] == '(' ? "*" : "";
        const bool variable = is_listed(w, variables);
        if (variable || known_word(w)) {
            out += w;
            if (variable || w == "e" || w == "pi") out += suffix;
        } else if (splits_into_variables(w, variables, "e")) {
            out += join_characters(w);
            out += suffix;
        } else {
            out += w;
        }
        at = end;
    }
    out.append(text, at);
    return out;
}

std::string unsupported_in(std::string_view text) { return "unsupported syntax in " + quote_text(text); }

}  // namespace

std::span<const MathFunction> math_functions() { return kMathFunctions; }

std::optional<MathFunction> find_math_function(std::string_view name) {
    for (const MathFunction& f : kMathFunctions)
        if (name == f.name) return f;
    return std::nullopt;
}

// An exponent that contains a symbol gives none, so the size limit in build_expr does not apply to
// x**y.
std::optional<double> exponent_magnitude(const Expr& e) {
    if (!expr_is_constant(e)) return std::nullopt;
    const ExprFloat v = expr_to_float(e, no_symbols);
    if (!v.ok) return std::nullopt;
    return std::fabs(v.value);
}

// Builds the operands before the node that joins them and passes the first failure up unchanged,
// so the leftmost problem is the one reported. As in rewrite_words, a listed variable takes
// precedence over the constants e and pi.
ExprRead build_expr(const SyntaxNode& node, std::string_view text, std::span<const std::string> variables) {
    switch (node.kind) {
        case SyntaxKind::Int: return Expr::number(Rational(node.int_value));
        case SyntaxKind::Float: {
            // The tree holds a double but an Expr number is a Rational, so a literal that has no
            // fraction form is refused.
            const std::optional<Rational> q = float_to_fraction(node.float_value);
            if (!q) return ExprRead::fail(unsupported_in(text));
            return Expr::number(*q);
        }
        case SyntaxKind::Name:
            if (is_listed(node.name, variables)) return Expr::symbol(node.name);
            if (node.name == "e") return Expr::e();
            if (node.name == "pi") return Expr::pi();
            return ExprRead::fail(fmt::format("unknown name {} (this capability uses {})", quote_text(node.name),
                                              fmt::join(variables, ", ")));
        case SyntaxKind::Unary: {
            ExprRead operand = build_expr(*node.children[0], text, variables);
            if (!operand.ok() || node.op == '+') return operand;
            return expr_neg(operand.expr());
        }
        case SyntaxKind::BinOp: {
            ExprRead left = build_expr(*node.children[0], text, variables);
            if (!left.ok()) return left;
            ExprRead right = build_expr(*node.children[1], text, variables);
            if (!right.ok()) return right;
            const Expr& a = left.expr();
            const Expr& b = right.expr();
            switch (node.op) {
                case '+': return expr_sum({a, b});
                case '-': return expr_sum({a, expr_neg(b)});
                case '*': return expr_mul2(a, b);
                case '/':
                    // Catches a divisor that is already the number 0, to give it a message of its
                    // own. Other undefined results are found by parse_math_text once the whole
                    // Expr is built.
                    if (b.is_number() && sgn(b.number_value()) == 0)
                        return ExprRead::fail("division by zero in the expression");
                    return expr_div2(a, b);
                // The one remaining operator is '^', the parser's mark for "**". Both signs are
                // limited: x**64 passes, x**65 and x**(-65) fail.
                default:
                    if (const std::optional<double> m = exponent_magnitude(b); m && *m > kMathTextExponentLimit)
                        return ExprRead::fail("exponents are limited to 64 in size");
                    return expr_pow(a, b);
            }
        }
        case SyntaxKind::Call: {
            const std::optional<MathFunction> f = find_math_function(node.name);
            // A call takes exactly one positional argument. keyword_count is nonzero as soon as
            // one keyword argument was read, because each adds at least 2.
            if (!f || node.children.size() != 1 || node.keyword_count != 0) return ExprRead::fail(unsupported_in(text));
            ExprRead arg = build_expr(*node.children[0], text, variables);
            if (!arg.ok()) return arg;
            return f->sqrt ? expr_sqrt(std::move(arg).expr()) : expr_func(f->kind, std::move(arg).expr());
        }
        case SyntaxKind::Literal:
        case SyntaxKind::Other: break;
    }
    return ExprRead::fail(unsupported_in(text));
}

ExprRead parse_math_text(std::string_view text, std::span<const std::string> variables) {
    const std::string_view trimmed = trim_unicode(text);
    // The length is taken from the untrimmed text, so blanks at either end count toward the 300
    // characters.
    if (trimmed.empty() || utf8_length(text) > kMathTextChars)
        return ExprRead::fail("the expression is missing or too long");

    std::string s = replace_characters(trimmed);
    s = rewrite_function_powers(std::move(s));
    s = rewrite_words(s, variables);
    // "2x" becomes "2*x" and "2(" becomes "2*(". The lookahead keeps "2e3" and "2e-3" as float
    // literals, while "2e**x" has no digit after its e and becomes "2*e**x".
    s = regex_replace_fixed(R"((\d)\s*(?![eE][-+]?\d)([A-Za-z(]))", R"(\1*\2)", s);
    // Fills in the product after a closing parenthesis: "(x+1)(x-1)" becomes "(x+1)*(x-1)", and
    // ")2" becomes ")*2".
    s = regex_replace_fixed(R"(\)\s*([A-Za-z0-9(]))", R"()*\1)", s);

    const SyntaxTree tree = parse_py_expr(s);
    if (!tree) return ExprRead::fail("cannot read the expression " + quote_text(text));
    // The count is of the rewritten text, so inserted products weigh in: "2x" is read as 2*x and
    // counts 1 + 2 + 2 = 5.
    if (syntax_node_count(*tree) >= kMathTextNodeLimit) return ExprRead::fail("the expression is too complex");
    ExprRead built = build_expr(*tree, text, variables);
    if (!built.ok()) return built;
    if (expr_has_undefined(built.expr())) return ExprRead::fail("the expression is undefined");
    return built;
}

// An empty iterable gives an empty list, with which build_expr accepts no names but e, pi and the
// functions.
PyResultOf<std::vector<std::string>> variable_names(const PyValue& value) {
    const std::vector<PyValue> items = PY_TRY(py_iter(value));
    std::vector<std::string> names;
    names.reserve(items.size());
    for (const PyValue& item : items) names.push_back(PY_TRY(value_as_variable(item)));
    return names;
}

PyResult parse_expr_value(const PyValue& text, const PyValue* variables) {
    if (!text.is_str()) return value_error("the expression must be text");
    std::vector<std::string> names{"x"};
    if (variables) names = PY_TRY(variable_names(*variables));
    ExprRead read = parse_math_text(text.str_view(), names);
    if (!read.ok()) return value_error(read.message());
    return make_expr_value(std::move(read).expr());
}

}  // namespace ze
