// Method calls on values: v.name(arguments) in a procedure is one call of
// call_method with the receiver, the name and the positional arguments.
//
// The receiver's kind picks the table:
//     str                  translate here, every other name call_str_method
//     re.Pattern, re.Match pattern_method, match_method
//     set                  set_method (pysetmethods.h)
//     Expr, Poly           expr_poly_method
//     numbers              conjugate, is_integer, bit_length
//     list                 the list methods, including the deque's
//                          appendleft and popleft and the set-like add,
//                          discard and update
//     tuple                index, count
//     dict                 get, pop, setdefault, keys, values, items,
//                          update, copy, clear
// A name that the receiver's table lacks fails with Unsupported
// "method .<name>" (so [].sort() and None.conjugate() both end there).
//
// Methods take positional arguments only and ignore arguments they do not
// read. A method that changes its receiver changes the shared payload, so
// every value referring to the same list, dict or set sees the change; a
// method that fails leaves its receiver as it was (dict.update keeps the
// pairs assigned before the failing one).
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "runtime/py.h"

namespace ze {

PyResult call_method(const PyValue& self, std::string_view name, std::span<const PyValue> args);

// Argument i, or Type "<name>() missing an argument" when there are not more
// than i arguments: method_arg(args, 0, "append") -> "append() missing an argument".
PyResult method_arg(std::span<const PyValue> args, std::size_t i, std::string_view name);
// The second argument when there are at least two, else None (dict.get's default).
PyValue method_default(std::span<const PyValue> args);
// Unsupported "method .<name>".
PyError unknown_method(std::string_view name);

// text.translate(table): each character whose code point is a key of the
// dict `table` is replaced by the key's value: None deletes it, an int is a
// code point, a str is put in whole. 'abc'.translate({97: 'xy', 98: None})
// is 'xyc'. An empty text gives '' whatever the table is.
PyResult translate_text(std::string_view text, const PyValue& table);

// The methods of Expr and Poly receivers.
PyResult expr_poly_method(const PyValue& self, std::string_view name, std::span<const PyValue> args);

}  // namespace ze
