// The module korvath: inverse Laplace transforms of rational functions of s,
// linear systems x' = A x, and the exponential terms of a function of t.
//
//     call_handwritten_ode("inverse_laplace", {"1/(s+1)", 1})
//         {'f': 0.367879441171, 'poles': [-1.0]}
//     call_handwritten_ode("linear_system", {[[1]], [1], 1})
//         {'x': [2.71828182846], 'x1': 2.71828182846}
//     call_handwritten_ode("_expo_terms", {"sin(t)**2"})      three (C, n, lambda) tuples
//     call_handwritten_ode("Inverse_laplace", {...})           none: no such function
//
// Every function leaves the calling thread's working precision as it found
// it, on failures too. Results leave as doubles rounded to 12 significant
// digits.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "runtime/py.h"

namespace ze {

// The function of the module named `name` (exact, case-sensitive) applied to
// the positional arguments; none when the module holds no such function.
std::optional<PyResult> call_handwritten_ode(std::string_view name, std::span<const PyValue> args);

// An int, big int or float that converts to a finite double; every other
// value (bool, Fraction, str, None, ...) and an infinite or NaN value fail
// with Value "every input must be a finite number". A big int beyond the
// double range fails with the conversion's Overflow error.
PyResultOf<double> finite_number_arg(const PyValue& value);

}  // namespace ze
