// The solution x(t) = e^(A t) x0 of x' = A x, x(0) = x0, for a square A of
// size 1 to 6: the matrix exponential at 133 bits by scaling and squaring
// around a Taylor series, each component checked for overflow and for
// cancellation and rounded to 12 significant digits.
//
//     A = [[1]],  x0 = [1], t = 1      {'x': [2.71828182846], 'x1': 2.71828182846}
//     A = [[0, 1], [-1, 0]], x0 = [1, 0], t = pi/2
//         Value "a component is lost to cancellation (it is near zero)"
//     A = [[1, 0], [0, 1]],  x0 = [0, 1], t = 1  {'x': [0.0, 2.71828182846], ...}
//         (a component whose terms are all exactly zero is an exact 0)
#pragma once

#include <cstddef>
#include <vector>

#include "runtime/py.h"

namespace ze {

// A and x0 as given (iterables); t already checked finite by the entry.
PyResult linear_system(const PyValue& A, const PyValue& x0, double t);

// py_to_float of the value, then make_mpf of that float: integers and
// Fractions enter as 53-bit floats.
PyResult mpf_from_value(const PyValue& v);

using ValueMatrix = std::vector<std::vector<PyValue>>;
// P * Q for n x n matrices of runtime values, each entry summed from zero.
PyResultOf<ValueMatrix> mat_mul_values(const PyValue& zero, std::size_t n, const ValueMatrix& P, const ValueMatrix& Q);

}  // namespace ze
