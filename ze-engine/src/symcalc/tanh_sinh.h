// Definite integrals by double-exponential (tanh-sinh) quadrature in the
// manner of mpmath's quad: at 20 significant digits for finite bounds, with
// the nodes of each level computed once per precision and thread. An
// infinite bound goes to the adaptive double-precision rule (mp/quad.h).
//
//     numeric_quad(x -> x**2, 0, 1, None)        -> 0.3333333333333333
//     numeric_quad(x -> 1/sqrt(x), 0, 1, None)   -> 2 (never evaluated at 0)
//     numeric_quad(x -> 1/x**2, 0, 1, None)      -> did not converge (the
//         terms grow toward 0, where the integral diverges)
//     numeric_quad(x -> 1/(x**2 + 1e-22), -1, 1, None) -> 314159265356.978
//         (the levels of the first run halve with the centre node's 1e22;
//         the second run has 0 as an end)
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "runtime/py.h"

namespace ze {

// The integral of the function value f over [a, b], split at the
// breakpoints (None, or an iterable of numbers). A float value, or Value
// "the integral did not converge numerically", "the integral is not
// finite", "the expression is not real there", or f's own error. The
// working precision is the caller's again on every return.
//
// With finite bounds f is called at most kQuadEvaluationLimit times; an
// integral that needs more did not converge. Without the limit an integrand
// that converges nowhere takes all ten levels on all sixteen pieces, about
// 120,000 calls: for a long expression of towering powers (300 us a call)
// half a minute. sin(1/x) on [0.001, 1] takes 5549 calls, sin(50x) on
// [0, 10] 4579.
PyResult numeric_quad(const PyValue& f, double a, double b, const PyValue& breakpoints);
inline constexpr std::size_t kQuadEvaluationLimit = 8192;

struct TanhSinhSum {
    PyValue integral;  // an mpf at the precision in force at the call
    double error = 0.0;
    // The parts of the intervals past their outermost nodes, which the sums
    // leave out: infinite where the terms grow toward an end.
    double end_parts = 0.0;
};

// The tanh-sinh sums over each pair of neighbouring points (mpf values), up
// to level max_level, added; with the sum of the intervals' error estimates
// and of the parts they leave out at their ends. An interval stops at the
// level whose estimate is within 2^(1-p)/8 of max(|its sum|, 1).
// When calls_left is given, each call of f takes one from it, and Value "the
// integral did not converge numerically" ends the sum when none is left.
PyResultOf<TanhSinhSum> tanh_sinh_sum(const PyValue& f, std::span<const PyValue> points, int max_level,
                                      std::size_t* calls_left = nullptr);

// One positive abscissa of the rule on [-1, 1] and its weight (mpf values);
// it stands for +x and -x.
struct TanhSinhNode {
    PyValue x;
    PyValue w;
};
using TanhSinhNodes = std::vector<TanhSinhNode>;

// The nodes of level k >= 1 at precision bits: t = 1/2, 1, 3/2, ... for level
// 1 and the odd multiples of 2**-k for level k >= 2. Kept per thread.
std::shared_ptr<const TanhSinhNodes> tanh_sinh_nodes(int level, uint64_t precision_bits);
// How many (level, precision) lists this thread keeps (for tests).
std::size_t tanh_sinh_cache_size();

// f(x); Type "object is not callable" when f is no function, Value "the
// expression is not real there" for a complex result.
PyResult apply_at_point(const PyValue& f, const PyValue& x);

// exp(x) of an mpf at the working precision.
PyResult mp_exp_value(const PyValue& x);

}  // namespace ze
