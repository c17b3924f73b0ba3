// The hand-written native functions, reached by a qualified name: the module
// id, a colon and the function name.
//
//     call_handwritten("discrete_math:prime_counting", {10})   {"count": 4}
//     call_handwritten("discrete_math:nth_prime", {6})         {"prime": 13}
//     call_handwritten("discrete_math:prime", {})              Unsupported "no hand-written discrete_math.prime"
//     call_handwritten("prime_counting", {10})                 Unsupported "helper prime_counting"
//
// A name without a colon belongs to the module pontrel. Module ids and
// function names match byte for byte. Problems meant for the user are Value
// errors, a missing argument is a Type error, an unknown module or function
// an Unsupported error; errors of what the functions call pass unchanged.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "runtime/py.h"

namespace ze {

PyResult call_handwritten(std::string_view qualified_name, std::span<const PyValue> args);

// Argument i, or Type "<function>() missing argument <name>" when the call
// has no more than i arguments.
PyResult arg_at(std::span<const PyValue> args, std::size_t i, std::string_view name, std::string_view function);

}  // namespace ze
