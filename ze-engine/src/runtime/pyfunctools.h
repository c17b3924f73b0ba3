// functools.reduce, collections.Counter, itertools.combinations and the two
// smallest items of an iterable. Results are plain runtime values: a Counter
// is a dict, combinations and the two smallest items are lists.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "runtime/py.h"

namespace ze {

// The most tuples itertools_combinations builds.
inline constexpr uint64_t kMaxCombinations = 10'000'000;
// The most item copies it makes over all its tuples (tuples times r), so that
// a few long tuples cannot exhaust memory where many short ones may not.
inline constexpr uint64_t kMaxCombinationItems = 100'000'000;

// functools.reduce(f, iterable[, initial]): folds the items with f from the
// left. reduce(f, [x]) is x without a call of f.
PyResult functools_reduce(const PyValue& f, const PyValue& iterable, const std::optional<PyValue>& initial);
// collections.Counter(x): a dict of item to count in order of first
// appearance; 1, 1.0 and True count as one item.
PyResult make_counter(const PyValue& x);
// itertools.combinations(iterable, r) with args = (iterable, r): the
// r-element combinations in lexicographic order of positions, as tuples.
PyResult itertools_combinations(std::span<const PyValue> args);
// heapq.nsmallest(2, x): the two smallest items in ascending order (fewer
// when x has fewer), equal items in their input order.
PyResult nsmallest_two(const PyValue& iterable);

}  // namespace ze
