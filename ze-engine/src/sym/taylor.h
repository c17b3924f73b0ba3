// Truncated Taylor series in doubles by automatic differentiation.
//
// Every node of the expression becomes the list of its first n + 1 Taylor
// coefficients c0 .. cn at the point (ck is the k-th derivative divided by
// k!), and each operation combines the lists of its operands with a
// recurrence; no symbolic derivative is formed.
//
//     exp(x) at 0, order 4   -> [1, 1, 1/2, 1/6, 1/24]
//     x**3 at 2, order 3     -> [8, 12, 6, 1]
//     tan(x) at 0, order 5   -> [0, 1, 0, 1/3, 0, 2/15]
//     log(x) at 0            -> ZeroDivision;  at -1 -> NotReal
//
// Failures are the EvalFailure codes of the float evaluator.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "mp/eval.h"
#include "symbolic/expr.h"

namespace ze {

// The variable and the point of an expansion.
struct TaylorContext {
    std::string variable;
    double point = 0.0;
};

using TaylorCoeffs = std::vector<double>;

// Orders beyond this fail with code 1 (Overflow): each operation costs the
// square of the order, and callers ask for at most 9.
inline constexpr uint32_t kMaxTaylorOrder = 1000;

// The Taylor coefficients c0 .. cn of e at the context's point in its
// variable; any other symbol fails with code 2 (Value).
EvalOf<TaylorCoeffs> taylor_series(const Expr& e, const TaylorContext& context, uint32_t order);

// The n-th derivative of e in `variable` at `point`: n! times the n-th
// coefficient, n! formed as the double product 2 x 3 x ... x n.
EvalOf<double> nth_derivative_at(const Expr& e, std::string_view variable, double point, uint32_t n);

// The recurrences, on lists of equal length (exposed for tests and for the
// series sums' own use).
TaylorCoeffs taylor_const(double v, uint32_t order);
TaylorCoeffs taylor_mul(const TaylorCoeffs& a, const TaylorCoeffs& b);
EvalOf<TaylorCoeffs> taylor_recip(const TaylorCoeffs& a);
EvalOf<TaylorCoeffs> taylor_pow(const TaylorCoeffs& a, double p);
TaylorCoeffs taylor_chain(const TaylorCoeffs& a, const TaylorCoeffs& g, double v);

}  // namespace ze
