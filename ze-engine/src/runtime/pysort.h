// sorted(), list.sort(), min() and max().
//
// Sorting orders items by py_order and is stable; a comparison that fails
// counts as "not less", the sort still runs to the end, and then the error of
// the last failed comparison is returned (list.sort leaves its list as it
// was). min and max compare with py_compare, return the first of several
// equal candidates, and stop at the first failure.
#pragma once

#include <optional>
#include <span>

#include "runtime/py.h"

namespace ze {

// sorted(x) and sorted(x, reverse=r). With reverse, items that compare equal
// come out in the reverse of their input order.
PyResult builtin_sorted(const PyValue& iterable, bool reverse);
// sorted(x, key=f, reverse=r). Each key is computed once, in input order;
// items with equal keys keep their input order in both directions.
PyResult sort_with_key(const PyValue& iterable, const PyValue& key, bool reverse);
// x.sort(key=f, reverse=r): sorts the list in place and returns None.
PyResult list_sort(const PyValue& list, const std::optional<PyValue>& key, bool reverse);

// min(x) / max(x) with one argument, min(a, b) / max(a, b) with two (only the
// first two of more are looked at).
PyResult builtin_min_max(std::span<const PyValue> args, bool is_max);
// min(x, key=f) / max(x, key=f): the item whose key is least or greatest.
PyResult builtin_min_max_key(const PyValue& iterable, const PyValue& key, bool is_max);

}  // namespace ze
