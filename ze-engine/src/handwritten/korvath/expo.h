// A function of time t read into complex exponential terms:
//
//     f(t) = sum of C * t^n * e^(lambda * t),   C and lambda complex, 0 <= n <= 12
//
//     expo_terms(cos(t))          [(0.5, 0, 1j), (0.5, 0, -1j)]
//     expo_terms(t*exp(-2*t))     [(1, 1, -2)]
//     expo_terms(sin(t)**2)       [(-0.25, 0, 2j), (0.5, 0, 0), (-0.25, 0, -2j)]
//     expo_terms(tan(t))          Value "supported: sums of c t^n e^{a t} sin/cos/sinh/cosh(b t)"
//
// The reading is exact (expo_algebra.h); only the final coefficients become
// doubles. The module entry checks the arguments and reads the text; this
// takes over with the expression.
#pragma once

#include <cstdint>

#include "handwritten/korvath/expo_algebra.h"
#include "runtime/py.h"
#include "symbolic/expr.h"

namespace ze {

// The result of the module function _expo_terms for the expression f of t: a
// list of tuples (complex C, int n, complex lambda) in term order, or a Value
// (or Type) error.
PyResult expo_terms(const Expr& f);

// f read into a term list; depth counts the nesting (callers pass 0).
PyResultOf<ExpoList> read_expo_terms(const Expr& e, uint32_t depth);

// True when one of the symbols of e is t.
bool depends_on_t(const Expr& e);

}  // namespace ze
