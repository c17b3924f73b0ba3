// The math module's one-argument functions (floor, trunc, log10, log1p, expm1,
// asinh, acosh, atanh, gamma, lgamma, radians, degrees, isnan, isinf,
// isfinite), math.isqrt and the heapq functions on a list.
//
// The other elementary functions (sqrt, exp, log, the trigonometric
// functions, ceil, fabs, the constants) are plain floating-point operations
// at the call site and do not come through here: math_call("sqrt", x) is
// Unsupported "math.sqrt".
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "runtime/py.h"

namespace ze {

// math.<name>(x). floor and trunc take big ints and Fractions exactly, log10
// takes big ints of any size; everything else goes through the float value.
PyResult math_call(std::string_view name, const PyValue& x);

// math.isqrt(n): the floor of the square root of a non-negative integer.
PyResult math_isqrt(const PyValue& n);

// heapq.heappush(heap, item), heapq.heappop(heap), heapq.heapify(heap): a
// min-heap kept in the caller's list, ordered by the < operator.
PyResult heapq_call(std::string_view name, std::span<const PyValue> args);

// sin(pi * x), exact at the integers and half-integers (sin_pi(1) is 0, not
// 1.2e-16); x finite.
double sin_pi(double x);
// The Lanczos rational approximation N(x) / D(x) used by gamma and lgamma,
// x > 0.
double lanczos_sum(double x);
// The gamma function and its logarithm with the domain and range errors of
// math.gamma and math.lgamma.
PyResultOf<double> math_gamma(double x);
PyResultOf<double> math_lgamma(double x);

// Moves the item at pos toward the root while it is less than its parent,
// never above `start`. On a comparison error the item is put back at its
// current place, so the list stays a permutation of what it was.
PyStatus heap_sift_up(std::vector<PyValue>& items, std::size_t start, std::size_t pos);
// Moves the item at pos down to a leaf along the smaller children, then back
// up to its place (the bottom-up variant, fewer comparisons on average).
PyStatus heap_sift_down(std::vector<PyValue>& items, std::size_t pos);

}  // namespace ze
