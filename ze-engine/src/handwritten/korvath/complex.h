// Complex numbers whose parts are runtime values, in practice mpf values at
// the working precision. Every operation goes through the runtime's own
// operators, so each result is rounded to the precision in force when it is
// made: raising the precision around a block of work makes the block exact
// to more bits without any change here.
//
//     cx_mul((1, 2), (3, 4))        (-5, 10)
//     cx_div((-5, 10), (3, 4))      (1, 2)
//     cx_div(a, (0, 0))             ZeroDivisor
//     taylor_at([1, -3, 2], 1, 3)   [0, -1, 1]    (x^2 - 3x + 2 and its Taylor coefficients at 1)
#pragma once

#include <cstddef>
#include <variant>
#include <vector>

#include "runtime/py.h"

namespace ze {

struct MpComplex {
    PyValue re;
    PyValue im;
};

// A complex polynomial: coefficients from the highest degree down.
using MpComplexPoly = std::vector<MpComplex>;

// The divisor of cx_div was exactly zero; each caller decides what that means.
struct ZeroDivisor {};
using CxQuotient = std::variant<MpComplex, ZeroDivisor>;

// make_mpf of the int 0 or 1, at the precision in force.
PyResult mpf_of_int(int64_t v);
PyResultOf<MpComplex> cx_zero();
PyResultOf<MpComplex> cx_one();
// (v, mpf 0).
PyResultOf<MpComplex> mp_complex_from_real(PyValue v);

PyResultOf<MpComplex> cx_add(const MpComplex& a, const MpComplex& b);
PyResultOf<MpComplex> cx_sub(const MpComplex& a, const MpComplex& b);
PyResultOf<MpComplex> cx_mul(const MpComplex& a, const MpComplex& b);
// a / b by the textbook formula over |b|^2. ZeroDivisor only when |b|^2 as a
// double and both parts of b are exactly zero: a divisor whose squared size
// underflows a double but whose parts are not zero is divided normally.
PyResultOf<CxQuotient> cx_div(const MpComplex& a, const MpComplex& b);
// e^z through the mp layer's exp, cos and sin; Unsupported "mp function"
// when that layer declines (a float part at 53 bits).
PyResultOf<MpComplex> cx_exp(const MpComplex& z);
// |z| as a double, from the parts' doubles (complex_magnitude).
PyResultOf<double> cx_abs(const MpComplex& z);

// The first k Taylor coefficients of the polynomial c at p: P(p), P'(p),
// P''(p)/2!, ... by repeated synthetic division by (x - p). An empty
// polynomial gives k zeros.
PyResultOf<std::vector<MpComplex>> taylor_at(const MpComplexPoly& c, const MpComplex& p, std::size_t k);

}  // namespace ze
