// The numbers that leave the module: finite doubles rounded to 12
// significant digits, and the poles of an inverse Laplace transform as their
// output list (real poles ascending, then complex ones by real part, the
// root with the positive imaginary part of a conjugate pair first).
//
//     round_result_value(2.718281828459045)   2.71828182846
//     round_result_value(-0.0)                0.0
//     poles 1 +- 2i and -3                    [-3.0, (1+2j), (1-2j)]
#pragma once

#include <cstdint>
#include <vector>

#include "handwritten/korvath/complex.h"
#include "runtime/py.h"

namespace ze {

// A root found by the root finder with its multiplicity.
struct Pole {
    MpComplex root;
    uint64_t multiplicity = 1;
};

struct ComplexDouble {
    double re = 0.0;
    double im = 0.0;
};

// Value "the result is not finite (it overflows)" for an infinity or NaN;
// +0.0 for either zero; otherwise x written with 12 significant digits and
// read back.
PyResultOf<double> round_result_value(double x);

// Each root's parts as doubles, in order.
PyResultOf<std::vector<ComplexDouble>> poles_to_doubles(const std::vector<Pole>& poles);
// Imaginary parts at most max(|z|, 1) * 1e-25 in size become +0.0.
void clean_tiny_imaginary(std::vector<ComplexDouble>& zs);
// Real parts compared after rounding to 9 decimals; equal keys put the larger
// imaginary part first; a NaN key is never before anything.
bool complex_order(const ComplexDouble& a, const ComplexDouble& b);
// The output list: each distinct root once, reals as floats first, then
// complex values, every part through round_result_value.
PyResult pole_list_value(const std::vector<Pole>& poles);

}  // namespace ze
