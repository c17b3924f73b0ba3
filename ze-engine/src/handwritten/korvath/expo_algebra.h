// Exponential-term algebra: a function of t as a finite sum of terms
//
//     c * factor * i^quarter * t^n * exp((a + i b) t + a0 + i b0)
//
// with an exact rational c and exact symbolic a, b, a0, b0 and factor (free
// of t). Sines, cosines, hyperbolic functions and exponentials all become
// such sums (Euler's formulas), so their sums, products and powers reduce to
// list operations on exact coefficients:
//
//     cos(t)   = 1/2 e^(i t) + 1/2 e^(-i t)
//     sin(t)   = -1/2 i e^(i t) + 1/2 i e^(-i t)
//     sin(t)^2 = -1/4 e^(2 i t) + 1/2 - 1/4 e^(-2 i t)
//
// Every operation returns a new list or one of two fixed Value errors.
#pragma once

#include <cstdint>
#include <vector>

#include "exact/num.h"
#include "runtime/py.h"
#include "symbolic/expr.h"

namespace ze {

inline constexpr const char* FORM_MESSAGE = "supported: sums of c t^n e^{a t} sin/cos/sinh/cosh(b t)";
inline constexpr const char* EXPONENT_MESSAGE =
    "supported: sums of c t^n e^{a t} sin/cos(b t) (an exponent not linear in t)";

struct ExpoTerm {
    Rational c{1};               // never zero in a list an operation returns
    Expr factor = Expr::integer(1);  // constant factor free of t (pi, tan(1), ...)
    Expr a;                      // real part of the rate of t in the exponent
    Expr b;                      // imaginary part of that rate
    Expr a0;                     // real constant part of the exponent
    Expr b0;                     // imaginary constant part (a phase)
    uint32_t n = 0;              // power of t
    uint8_t quarter = 0;         // power of i; 0 or 1 once normalised
};

using ExpoList = std::vector<ExpoTerm>;

// The term of value 1.
ExpoTerm expo_unit();

// Constant factors that are Numbers go into c; multiples of pi/2 in b0 go into
// quarter and the sign of c, leaving quarter 0 or 1.
ExpoTerm expo_normalize(ExpoTerm term);

// Like terms merged (same quarter, n, factor, a, b, a0, b0) in order of first
// occurrence; terms whose c became 0 removed.
ExpoList expo_combine(ExpoList list);

// The product of two sums, combined; FORM_MESSAGE beyond 16,000 term pairs or
// 4,000 combined terms.
PyResultOf<ExpoList> expo_mul(const ExpoList& x, const ExpoList& y);

// The k-th power by repeated multiplication; the unit term's list for k < 1.
PyResultOf<ExpoList> expo_pow(const ExpoList& list, int64_t k);

// The exponential of a sum of terms, as one term; EXPONENT_MESSAGE unless
// every term is a constant or a constant times t.
PyResultOf<ExpoTerm> expo_exp(const ExpoList& list);

// 1 / term, for a term with n = 0.
ExpoTerm expo_recip(const ExpoTerm& term);

// The term times q * i^j (j 0 or 1).
ExpoTerm expo_scale(ExpoTerm term, const Rational& q, uint8_t j);

// Every term times i, or times -i.
ExpoList expo_times_i(ExpoList list);
ExpoList expo_times_neg_i(ExpoList list);

Rational rational_half();

}  // namespace ze
