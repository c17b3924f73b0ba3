// The runtime's two borders with a request: a coerced input becomes the
// value a procedure receives, and a result value becomes the JSON of its
// result row.
#pragma once

#include <cstddef>

#include "runtime/coerced.h"
#include "json/json.h"
#include "runtime/py.h"

namespace ze {

// float -> float, integer -> int, text -> str, bool -> bool, vector -> list
// of floats, matrix -> list of lists of floats, edges -> list of tuples
// ('a', 'b') or ('a', 'b', 2.5) when the edge has a weight. Cannot fail.
PyValue input_to_py(const CoercedInput& input);

// The JSON of a result value. Cannot fail: what has no JSON form gives null
// (None, functions, patterns, matches, non-finite doubles, integers beyond
// the 4300-digit limit). Integers keep all their digits; a float is written
// in its shortest round-trip text with -0.0 as 0.0; complex is
// {"re": .., "im": ..}; dict keys are their str texts.
json::Value py_to_json(const PyValue& v);

// The JSON of a value that becomes a result row: py_to_json, except that a
// list, tuple or set at the top keeps only its first row_list_entries()
// items (nested containers stay whole).
json::Value py_to_row_json(const PyValue& v);
// How many items a result row's list keeps on this thread: all of them,
// unless a caller that reads no further than the first few entries lowers
// it for its solves (the figure sampler does: a neighbour of a large input
// may answer with millions of entries that it would never read).
std::size_t& row_list_entries();

}  // namespace ze
