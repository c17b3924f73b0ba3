// Numerical integration of a runtime function of one real variable, in the
// manner of mpmath's quad: an adaptive 15-point Gauss-Kronrod rule (the
// nodes of QUADPACK's QK15) in double precision with complex values.
// Infinite ends are mapped onto (0, 1] by x = a + (1 - t) / t. The working
// precision is never changed here; only the integrand's own arithmetic
// follows it.
//
//     mp_quad(x -> exp(-x), 0, inf)      -> 1, error estimate ~1e-15
//     mp_quad(f, 1, 0)                   -> -(integral over [0, 1])
#pragma once

#include <functional>

#include "runtime/py.h"

namespace ze {

struct QuadResult {
    PyComplex value;
    double error = 0.0;  // the caller judges whether it is small enough
};

// The integral of f over [a, b]. f is called with one float argument and
// may return a complex or any float-convertible value; its errors pass
// through. Type "object is not callable" when f is not a function value.
// After 4000 splits the totals are returned as they stand.
PyResultOf<QuadResult> mp_quad(const PyValue& f, double a, double b);

// The adaptive rule over [a, b] on a C++ integrand (the engine of mp_quad;
// tests use it to count splits).
using QuadIntegrand = std::function<PyResultOf<PyComplex>(double)>;
struct QuadStats {
    int splits = 0;
    std::size_t pieces = 0;
};
PyResultOf<QuadResult> quad_adaptive(const QuadIntegrand& g, double a, double b, QuadStats* stats = nullptr);

}  // namespace ze
