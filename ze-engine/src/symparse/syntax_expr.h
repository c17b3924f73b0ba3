// The strict reader: a short Python-style text over a list of variables into
// an Expr. It knows nine function names (sin cos tan asin acos atan exp log
// sqrt), the constant pi and the caller's variables; everything else is an
// error with a message. The typed-text normaliser (normalise.h) rewrites a
// person's notation into this syntax first.
//
// Limits: at most 400 characters, fewer than 120 syntax nodes, constant
// exponents of magnitude at most 8.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "symparse/read_result.h"
#include "symparse/syntax.h"

namespace ze {

inline constexpr std::size_t kLimitedTextChars = 400;
inline constexpr uint64_t kLimitedNodeLimit = 120;  // this many nodes or more is too complex

// Bounds, parses and converts the text.
//   "" or more than 400 characters   "expression missing or too long"
//   does not parse                   "cannot parse: {text}"
//   120 or more syntax nodes         "expression too complex"
ExprRead parse_limited_expr(std::string_view text, std::span<const std::string> variables);

// Converts a syntax tree. Division by the number zero gives ComplexInfinity
// (NaN for 0/0) instead of an error; the caller rejects undefined results.
ExprRead syntax_to_expr(const SyntaxNode& node, std::span<const std::string> variables);

}  // namespace ze
