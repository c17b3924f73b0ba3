// The hand-written module pontrel: thin adapters from runtime arguments to
// the symbolic layer, and three numerical routines of its own
// (pontrel_numeric.h). A name without a module is a function of pontrel.
//
//     poly_of("x^2 + 1")            Poly [1, 0, 1] in x
//     number("2*pi")                6.283185307179586
//     fx("x^2")                     (x**2, f) with f(3) = 9.0
//     real_roots_in(p, -2, 2)       [-1, 1] for p = x^2 - 1
//     show(x**2 + 1)                "x^2 + 1"
//     Show(...)                     Unsupported "helper Show"
#pragma once

#include <span>
#include <string_view>

#include "runtime/py.h"

namespace ze {

// The function of pontrel by name, or Unsupported "helper {name}".
PyResult call_pontrel(std::string_view function, std::span<const PyValue> args);

}  // namespace ze
