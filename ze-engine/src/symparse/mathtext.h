// The lenient math-text reader: «2x^2 + 3·sin²(x)», «e^(−x)·cos(2x)» or
// «[x+1]/{x−1}» into an Expr, with messages worded for the person who typed
// the text. It rewrites the text into Python-style syntax (power signs,
// typographic characters, brackets, implicit multiplication, powers of
// function names), parses it and builds the Expr with its own builder.
//
// Unlike the strict reader (normalise.h) it allows 300 characters and fewer
// than 160 syntax nodes, knows 19 function names (ln among them), keeps e as
// the constant E, and limits constant exponents to 64 in magnitude.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/py.h"
#include "symbolic/expr.h"
#include "symparse/read_result.h"
#include "symparse/syntax.h"

namespace ze {

inline constexpr std::size_t kMathTextChars = 300;
inline constexpr uint64_t kMathTextNodeLimit = 160;  // this many nodes or more is too complex
inline constexpr double kMathTextExponentLimit = 64.0;

// A function name of the reader and what it builds: a FuncKind, or the
// square root when sqrt is set.
struct MathFunction {
    const char* name;
    FuncKind kind;
    bool sqrt;
};
// The 19 names, in table order: arcsin arccos arctan sinh cosh tanh asin acos
// atan sqrt sin cos tan sec csc cot exp log ln.
std::span<const MathFunction> math_functions();
std::optional<MathFunction> find_math_function(std::string_view name);

// The text read over the variables. Messages:
//   "the expression is missing or too long"   blank, or over 300 characters
//   "cannot read the expression {repr}"       does not parse
//   "the expression is too complex"           160 or more syntax nodes
//   "the expression is undefined"             ComplexInfinity or NaN inside
// and those of build_expr.
ExprRead parse_math_text(std::string_view text, std::span<const std::string> variables);

// The Expr of a parse tree; text is the caller's text, quoted in messages:
//   "unsupported syntax in {repr}"
//   "unknown name {repr} (this capability uses {a, b})"
//   "division by zero in the expression"
//   "exponents are limited to 64 in size"
ExprRead build_expr(const SyntaxNode& node, std::string_view text, std::span<const std::string> variables);

// |e| as a double for an expression without symbols; none when it has a
// symbol or no float value.
std::optional<double> exponent_magnitude(const Expr& e);

// The reader for runtime values: text must be a str (else Value "the
// expression must be text"); variables, when given, are read by
// variable_names, else the single variable x. A message becomes a Value
// error; success is a new Expr value.
PyResult parse_expr_value(const PyValue& text, const PyValue* variables);

// The names of an iterable of variables (str values or Symbol expressions).
// A str is iterated by characters: "ab" names a and b.
PyResultOf<std::vector<std::string>> variable_names(const PyValue& value);

}  // namespace ze
