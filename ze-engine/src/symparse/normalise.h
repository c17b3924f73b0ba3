// The typed-text normaliser: mathematics as a person types it (x^2 + 2x,
// ln(t), 3(x+1), e^(2t), sinh(x), the typographic minus, middle dot,
// multiplication sign, pi and superscripts two and three) rewritten into
// Python-style syntax and read by the strict reader (syntax_expr.h).
//
//     "x^2 + 2x"        -> x**2 + 2*x
//     "e^x"             -> exp(1)**x
//     "sinh(x)^2"       -> sinh(x)**2     (hyperbolic calls cut out first)
//     "1/0"             -> "the expression is undefined"
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "symparse/read_result.h"
#include "symbolic/expr.h"

namespace ze {

// The text read over the variables. Messages: "the expression is missing",
// "the expression is undefined", and every reading error wrapped as
// "cannot read the expression {repr of the text}: {message}".
ExprRead parse_text_expr(std::string_view text, std::span<const std::string> variables);

// Every non-overlapping match of a fixed pattern replaced by a template in
// which \1 stands for group 1. A failure of the pattern engine gives the text
// back unchanged.
std::string regex_replace_fixed(std::string_view pattern, std::string_view replacement, std::string_view text);

// "cannot read the expression {}: {}" with the text as its str repr.
std::string read_error_message(std::string_view text, std::string_view message);

// True when ComplexInfinity or NaN occurs anywhere in e.
bool expr_has_undefined(const Expr& e);

}  // namespace ze
