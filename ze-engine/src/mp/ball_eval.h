// Evaluation of a symbolic expression to a number together with a bound on
// its error: a ball, the midpoint being exactly what mp_eval gives at the
// same precision and the true value lying within `radius` of it.
//
// The radius grows by each node's rounding and by how much the node
// magnifies the radii of its arguments, so it shows the digits a
// cancellation took away, which no comparison of two precisions can show
// when both cancel alike:
//
//     cosh(x) - sinh(x) at x = 100, 103 bits:
//         midpoint 0, radius 2e13 (a few units in the last place of terms
//         near 2^143)
//     the same at 412 bits: midpoint 3.72007597602e-44, radius 2e-80
//
// Radii are 32-bit MPFR numbers rounded upward; an argument outside the
// region where a function's slope is bounded (a logarithm's ball reaching
// 0, a tangent's reaching a pole) gives an infinite radius.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "mp/eval.h"
#include "runtime/pympf.h"
#include "symbolic/expr.h"

namespace ze {

// The true value lies in [mid - radius, mid + radius]. An infinite or NaN
// midpoint with radius 0 is that value exactly (log 0 = -inf).
struct MpBall {
    Mpf mid;
    Mpf radius;
};

// A ball of radius 0.
MpBall mp_exact_ball(Mpf mid);
// mid, rounded from the true value `roundings` times at `bits` bits each:
// radius |mid| * roundings * 2^(1 - bits).
MpBall mp_rounded_ball(Mpf mid, uint64_t roundings, uint64_t bits);

// Gives a symbol's ball, or none when the name is unknown.
using MpBallResolver = std::function<std::optional<MpBall>(std::string_view name)>;

// e with its symbols bound by the resolver, at the working precision; p is
// the precision of exact Numbers (0 counts as 1). Fails exactly where
// mp_eval fails, with the same code.
EvalOf<MpBall> mp_ball_eval(const Expr& e, const MpBallResolver& resolve, uint64_t p);

// Whether the ball's midpoint is within 2^-bits of its magnitude of the
// true value (a zero or non-finite midpoint only with radius 0).
bool mp_ball_confirms(const MpBall& b, uint64_t bits);

// The bits by which the relative radius exceeds 2^-bits (at least 1), or
// none when the ball holds no correct digit (radius at least |mid|, a zero
// or non-finite midpoint, an infinite radius).
std::optional<uint64_t> mp_ball_bits_short(const MpBall& b, uint64_t bits);

}  // namespace ze
