// The builtin functions len, abs, int, float, bin, chr, sum, zip, reversed,
// dict, enumerate, and the attributes numerator and denominator.
//
// Each is one operation with fixed arguments. They follow the language with
// a few fixed differences: zip, reversed and enumerate return lists; zip takes
// exactly two iterables and enumerate always counts from 0; int() of a text
// reads only ASCII digits; kinds an operation does not take fail with the
// runtime's own messages ("unsupported operand for abs", "object has no
// len()").
#pragma once

#include <span>
#include <utility>

#include "runtime/py.h"

namespace ze {

// len(x): characters of a str, items of a list, tuple, dict or set.
PyResult builtin_len(const PyValue& x);
// abs(x): the magnitude as the same kind (an int for a bool, a float for a
// complex, an mpf or float for an mpf as the working precision decides).
PyResult builtin_abs(const PyValue& x);
// int(x): truncates numbers toward zero; reads a str as a decimal integer
// (' -1_000 ' -> -1000) of at most 4300 digits.
PyResult builtin_int(const PyValue& x);
// int(x, 2): reads a str of binary digits with an optional "0b" prefix
// ('0b_101' -> 5, '-0B11' -> -3); no digit limit.
PyResult builtin_int_base2(const PyValue& x);
// float(x): reads a str ("1_000.5", "-Infinity"), converts numbers.
PyResult builtin_float(const PyValue& x);
// bin(x) of a bool or integer: bin(-10) == "-0b1010", bin(0) == "0b0".
PyResult builtin_bin(const PyValue& x);
// chr(i): the one-character str of code point i (surrogates refused).
PyResult builtin_chr(const PyValue& i);
// sum(iterable, start): exact while the items are integers, then one pass of
// compensated float addition once a float or mpf appears among plain
// numbers, else the + operator item by item.
//     sum([0.1] * 10) == 1.0      sum([[1], [2]], []) == [1, 2]
PyResult builtin_sum(const PyValue& iterable, const PyValue& start = PyValue::small_int(0));
// zip(a, b): a list of 2-tuples, as long as the shorter argument.
PyResult builtin_zip(const PyValue& a, const PyValue& b);
// reversed(x): the items of x in reverse order, as a list.
PyResult builtin_reversed(const PyValue& x);
// dict(x, key=value, ...): the pairs of a dict or of an iterable of
// two-item iterables, then the keyword pairs in order.
PyResult builtin_dict(const PyValue& x, std::span<const std::pair<PyValue, PyValue>> keywords = {});
// enumerate(x): a list of (index, item) tuples counting from 0.
PyResult builtin_enumerate(const PyValue& x);
// x.numerator and x.denominator of a bool, integer or Fraction.
PyResult attr_numerator(const PyValue& x);
PyResult attr_denominator(const PyValue& x);

// The integer of a double already truncated toward zero: an int below
// 9.2e18 in magnitude, else the exact big integer; a NaN or infinity fails
// with Unsupported "an integer beyond 64 bits".
PyResult int_from_float(double truncated);

}  // namespace ze
