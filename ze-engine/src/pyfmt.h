// Text of values: repr and str, the shortest text of a double, quoted text
// and the decimal text of integers with its digit limit.
#pragma once

#include <string>
#include <string_view>

#include "py.h"

namespace ze {

// Decimal text of integers is limited to this many digits (sign not counted).
inline constexpr std::size_t kMaxIntDigits = 4300;

std::string py_repr(const PyValue& v);
std::string py_str(const PyValue& v);
// The shortest text that reads back as the same double, in Python's repr form.
std::string float_repr(double x);
// A str's repr: quoted and escaped as Python does.
std::string quote_text(std::string_view utf8);
// Decimal text of an integer, or Value when it has more than kMaxIntDigits digits.
PyResultOf<std::string> int_to_decimal(const BigInt& v);

}  // namespace ze
