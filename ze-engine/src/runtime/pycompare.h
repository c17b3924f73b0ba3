// Comparisons of runtime values: structural equality (==), identity (is),
// the ordering comparisons < and <= (> and >= are the same with the operands
// exchanged), and the three-way total order that sorting uses.
//
// Equality follows the language in the common cases (1 == 1.0 == True,
// Fraction(1, 2) == 0.5) with three differences worth remembering:
//   - an int against a float is compared through the float value of the int,
//     so 2**53 + 1 == 2.0**53;
//   - a function, pattern or match value equals nothing, itself included;
//   - equality never fails: a conversion that fails makes the values unequal.
#pragma once

#include <cstdint>

#include "runtime/py.h"

namespace ze {

class PySet;

// A three-way answer. Only mpf_order and exact_order answer Unordered.
enum class PyOrdering : int8_t { Less = -1, Equal = 0, Greater = 1, Unordered = 2 };

// a == b. Never fails and counts no work step.
bool py_deep_equal(const PyValue& a, const PyValue& b);

// a is b: None with None, bools of one value, ints of one value in -5..256,
// and str/list/tuple/dict/set values sharing one payload. Nothing else.
bool py_eq(const PyValue& a, const PyValue& b);

// a < b as a bool value. Counts one work step before anything else.
PyResult py_compare(const PyValue& a, const PyValue& b);
// a <= b as a bool value. Counts one work step before anything else.
PyResult py_le(const PyValue& a, const PyValue& b);

// The total order of sorting and of list/tuple comparison: Less, Equal or
// Greater, or an error for values without an order. Counts no work step.
PyResultOf<PyOrdering> py_order(const PyValue& a, const PyValue& b);

// Order through arbitrary-precision floats (both sides at the working
// precision, at least 64 bits); Unordered when either side has no mpf value
// or is NaN.
PyOrdering mpf_order(const PyValue& a, const PyValue& b);

// Exact order when a big int or a Fraction takes part: floats are taken
// exactly, NaN gives Unordered, a side without an exact value fails with
// Type "unsupported operand for <".
PyResultOf<PyOrdering> exact_order(const PyValue& a, const PyValue& b);

// Whether every member of s has a deep-equal member in t.
bool pyset_is_subset(const PySet& s, const PySet& t);

}  // namespace ze
