// The inverse Laplace transform f(t) of a strictly proper rational F(s) with
// rational coefficients and a denominator of degree at most 10, at one time
// t >= 0, by partial fractions at 40 decimal digits:
//
//     f(t) = sum over poles p of multiplicity m of
//            e^(p t) * sum_{j<m} c_j t^(m-1-j) / (m-1-j)!
//
// where N(s)/Q(s) = sum_j c_j (s - p)^j near p and D(s) = (s - p)^m Q(s).
//
//     1/(s+1),   t = 1      {'f': 0.367879441171, 'poles': [-1.0]}
//     1/(s^2+1), t = pi/2   {'f': 1.0, 'poles': [1j, -1j]}
//     1/s^2,     t = 3      {'f': 3.0, 'poles': [0.0]}
//
// At t = 0 the value is exact without summing the poles' terms (which would
// cancel): lc(N)/lc(D) when deg D - deg N = 1, else 0. For t > 0 the answer
// is made again at twice the precision (and more, for crowded poles) and
// given only when the value agrees to 14 digits and the poles to 13; else
// "the result is lost to cancellation".
#pragma once

#include "handwritten/korvath/complex.h"
#include "runtime/py.h"
#include "symbolic/expr.h"

namespace ze {

// F read from text in the variable s; t finite and not negative (the module
// entry checks both). The dict {"f": float, "poles": list} or an error.
PyResult inverse_laplace(const Expr& F, double t);

// (make_mpf(numerator) / denominator, mpf 0).
PyResultOf<MpComplex> rational_to_mp_complex(const Rational& r);

}  // namespace ze
