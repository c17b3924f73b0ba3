// The tokenizer of Python-style expression text: one logical line cut into
// number, name, string and operator tokens, and the values of number
// literals. It follows Python's lexical rules closely; its failures carry no
// message, because the readers above word one message of their own.
//
//     "x**2 + 1e-3"   ->  name x, op **, number 2, op +, number 1e-3, end
//     "0x1e+5"        ->  number 0x1e, op +, number 5, end
//     "(]"            ->  op (, op ], end   (bracket kinds are not matched)
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "exact/num.h"

namespace ze {

enum class ExprTokenKind : unsigned char { Number, Name, String, Operator, End };

struct ExprToken {
    ExprTokenKind kind = ExprTokenKind::End;
    std::string text;  // the covered characters for numbers, names and operators; empty otherwise
};

// The tokens of one logical line ending with the End token, or none when the
// text breaks a lexical rule. An empty or blank text gives only the End token.
std::optional<std::vector<ExprToken>> tokenize_py_expr(std::string_view text);

// The value of a number literal: an integer, a double (possibly infinite),
// or an imaginary literal (whose value the readers never use).
struct ImaginaryLiteral {};
using NumberLiteral = std::variant<BigInt, double, ImaginaryLiteral>;

// 0x1F -> 31, 0b_101 -> 5, 1_000 -> 1000, 1. -> 1.0, 1e400 -> inf, 3j ->
// imaginary; 01, 0x, 1e, 1.5.3, 12abc and 1__0 fail.
std::optional<NumberLiteral> number_literal_value(std::string_view token);

// The text without digit separators: every "_" needs a hexadecimal digit
// character on both sides and the text may not begin with one ("1_e5" passes
// as "1e5"; "_1", "1_" and "1__0" fail).
std::optional<std::string> strip_digit_separators(std::string_view text);

}  // namespace ze
