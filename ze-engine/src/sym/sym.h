// Symbolic differentiation.
//
// sym_diff is a structural recursion over the expression tree that builds its
// result only through the canonical builders, so every derivative comes out
// simplified:
//
//     d/dx x**3          -> 3*x**2
//     d/dx 2**x          -> 2**x*log(2)
//     d/dx x**x          -> x**x*(log(x) + 1)
//     d/dx asin(2*x)     -> 2*(1 - 4*x**2)**(-1/2)
//     d/dx tan(x)        -> tan(x)**2 + 1
//
// Repeated derivatives grow: each order is one more pass over a larger tree.
// Callers that take derivatives of high order, or of expressions that come
// from users, use sym_diff_bounded, which charges the thread's work budget
// and refuses a tree beyond a node cap with a clear Unsupported error.
#pragma once

#include <cstddef>
#include <string_view>

#include "runtime/py.h"
#include "symbolic/expr.h"

namespace ze {

// The derivative of e with respect to the symbol named v (compared byte for
// byte). Never fails: ComplexInfinity and NaN differentiate to NaN.
Expr sym_diff(const Expr& e, std::string_view v);

// The number of nodes of e counted as a tree (a shared subtree counts once
// for every place it occurs), counting stops early once it passes cap, so
// the result is at most cap + 1 and the walk costs at most that many steps.
std::size_t expr_node_count(const Expr& e, std::size_t cap);

// The default cap of sym_diff_bounded: trees of this size differentiate in
// tens of milliseconds; beyond it a derivative of higher order is refused
// (tan(tan(tan(x))) reaches order 8 before its trees pass the cap).
inline constexpr std::size_t kDiffNodeCap = 10'000;

// The error of a derivative beyond the cap: Unsupported "the derivative is
// too large to compute".
PyError diff_too_large_error();

// sym_diff with limits: the input must have at most node_cap nodes, every
// node visited charges one step of the thread's work budget (so a caller's
// limit ends it with "work limit"), and a result of more than node_cap nodes
// is refused with diff_too_large_error().
PyResultOf<Expr> sym_diff_bounded(const Expr& e, std::string_view v, std::size_t node_cap = kDiffNodeCap);

}  // namespace ze
