// One elementary function, named as in mpmath, at the working precision.
//
//     mp_function("exp", mpf(1))   at 100 bits -> e rounded to 100 bits
//     mp_function("log", -1)       at 100 bits -> Unsupported "mpc"
//     mp_function("sin", x)        at 53 bits  -> declined: the caller uses floats
#pragma once

#include <optional>
#include <string_view>

#include "runtime/py.h"

namespace ze {

// Declined (none) at 53 bits or less, for a name outside the table ("ln",
// "log", "exp", "sin", "cos", "tan", "sec", "csc", "cot", "sqrt", "asin",
// "acos", "atan", "sinh", "cosh", "tanh", "fabs", "expm1", "log1p") and for
// an argument that is not a number; otherwise the value as an mpf rounded
// to the working precision, or the error: Unsupported "mpc" where the
// result would be complex, ZeroDivision for sec/csc/cot at an exact zero
// of the cosine or sine, Unsupported "mpmath.{name} of a tiny argument"
// when expm1 or log1p would need more than 4096 extra bits.
std::optional<PyResult> mp_function(std::string_view name, const PyValue& value);

}  // namespace ze
