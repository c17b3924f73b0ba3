// The parse tree of Python-style expression text.
//
// The parser accepts nearly all of Python's expression grammar but models
// only what the symbolic readers can build: integer and float literals,
// names, + - * / and the power operator, unary plus and minus, and calls of
// a named function with positional arguments. Every other construct that
// parses survives as Other with its node count, so a reader can reject it
// with its own message and still bound the size of what it was given.
//
// The node count equals the number of nodes of CPython's ast for the same
// text, load-context markers included: 1 + 2*x has 8 (Constant, BinOp, Add,
// Constant, BinOp, Mult, Name, Load). Lambdas and comprehensions are
// counted by simpler rules of their own and may differ from CPython.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exact/num.h"

namespace ze {

enum class SyntaxKind : unsigned char { Int, Float, Literal, Name, BinOp, Unary, Call, Other };

struct SyntaxNode {
    SyntaxKind kind = SyntaxKind::Other;
    BigInt int_value;                // Int (never negative)
    double float_value = 0.0;        // Float (may be infinite)
    std::string name;                // Name: identifier; Call: callee name
    char op = 0;                     // BinOp: + - * / or ^ (power); Unary: + or -
    std::vector<std::unique_ptr<SyntaxNode>> children;  // BinOp: left, right; Unary: operand; Call: arguments
    uint64_t keyword_count = 0;      // Call: nodes of the keyword arguments
    uint64_t other_count = 0;        // Other: its node count
};

using SyntaxTree = std::unique_ptr<SyntaxNode>;

// One expression (or a bare tuple of them) read from the text; none when the
// text does not tokenize or parse.
SyntaxTree parse_py_expr(std::string_view text);

// The node count of a tree (see above). Saturates instead of wrapping.
uint64_t syntax_node_count(const SyntaxNode& node);

}  // namespace ze
