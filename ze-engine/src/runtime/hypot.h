// The accurate hypotenuse sqrt(p^2 + q^2) of two doubles, and the magnitude of
// a complex number given as its two parts.
//
// The result is within a fraction of an ulp and, for the same inputs, bit for
// bit the value Python's math.hypot(p, q) gives: both scale by the exponent of
// the larger input, square and sum in double-double form and finish with one
// Newton step whose residual is computed exactly.
#pragma once

namespace ze {

// p and q are the magnitudes |re| and |im| (non-negative), h the larger of
// them as the caller chose it, nan_flag whether one of the parts was NaN.
//     h infinite          -> +inf (even with nan_flag)
//     nan_flag            -> NaN
//     h == 0              -> h
//     otherwise           -> sqrt(p^2 + q^2), never overflowing in between
double hypot_accurate(double p, double q, double h, bool nan_flag);

// |a + b i|: +inf when either part is infinite (even if the other is NaN),
// else NaN when either part is NaN, else the hypotenuse.
//     complex_magnitude(3, 4)           == 5
//     complex_magnitude(1e308, 1e308)   == 1.4142135623730951e308
double complex_magnitude(double a, double b);

}  // namespace ze
