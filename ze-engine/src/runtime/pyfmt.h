// Text of values: repr and str, the shortest text of a double, quoted text
// and the decimal text of integers with its digit limit.
//
// The repr is the unambiguous text Python prints at its prompt (strings
// quoted, containers with the reprs of their members); the str is what str()
// gives. Every message that quotes a value uses py_repr.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/numtext.h"

#include "runtime/py.h"

namespace ze {

// Decimal text of integers is limited to this many digits (sign not counted).
inline constexpr std::size_t kMaxIntDigits = 4300;

// repr: 'a' -> "'a'", [1, 'a'] -> "[1, 'a']", (1,) -> "(1,)", Fraction(6, 3)
// -> "Fraction(2, 1)", 10**4300 -> "<int of 14285 bits>".
std::string py_repr(const PyValue& v);
// str: a str unquoted, a Fraction as "n/d" or "n"; otherwise the repr.
std::string py_str(const PyValue& v);
// The reprs of the values, in order.
std::vector<std::string> repr_all(std::span<const PyValue> values);

// float_repr (numtext.h) is the text of a double used here and by the JSON writer.
// One part of a complex number: float_repr without a final ".0"
// (1.0 -> "1", -0.0 -> "-0", 2.5 -> "2.5", 1e16 -> "1e+16").
std::string complex_part_text(double x);
// A str's repr: quoted and escaped. Double quotes only when the text holds a
// single quote and no double quote.
std::string quote_text(std::string_view utf8);
// Decimal text of an integer, or a Value error when it has more than
// kMaxIntDigits digits.
PyResultOf<std::string> int_to_decimal(const BigInt& v);
// The message of that error.
std::string int_digit_limit_message();

}  // namespace ze
