// The real roots of a rational polynomial between two bounds: exact roots as
// Expr numbers, the others as the float nearest them.
//
//     x^2 - 2 in (0, 2)     ->  [1.4142135623730951]
//     10x - 1 in (0.1, 1)   ->  []   (0.1 is read as exactly 1/10, the root)
#pragma once

#include "runtime/py.h"
#include "symbolic/poly.h"

namespace ze {

// A new list of the roots of poly with a < root < b (open) or a <= root <= b
// (closed), ascending. Bounds are read as the exact value of their shortest
// decimal text; a > b gives the empty list. Fails with Value "the polynomial
// is identically zero", "not a finite number", the isolation's size error,
// or "work limit".
PyResult real_roots_in_interval(const Poly& poly, double a, double b, bool open);

}  // namespace ze
