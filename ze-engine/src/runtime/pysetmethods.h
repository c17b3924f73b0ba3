// The methods of set values: s.name(arguments).
//
// Members are found through the set's hashed index under the runtime's
// structural equality, so 1, 1.0 and True are one member. Except for add,
// remove and discard, every argument is turned into its item sequence
// (py_iter) before the name is looked at, so {1}.pop(5) fails with
// "object is not iterable" and a failing call changes nothing.
//
//     {1, 2}.union([2, 3, 3], (4,))             {1, 2, 3, 4}
//     {1, 2, 3}.intersection([2, 3], [3])       {3}
//     {1, 2, 3}.symmetric_difference([3, 4, 4]) {1, 2, 4}
//     {3, 1, 2}.pop()                           3 (the oldest member)
//
// An unknown name fails with Unsupported "method set.<name>".
#pragma once

#include <span>
#include <string_view>

#include "runtime/py.h"

namespace ze {

PyResult set_method(const PyValue& self, std::string_view name, std::span<const PyValue> args);

}  // namespace ze
