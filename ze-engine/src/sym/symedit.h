// Substitution, containment, expansion and integration of expressions.
//
// Every result is rebuilt through the canonical builders:
//     expr_subs(x + y, {x: y, y: x})            -> x + y   (simultaneous)
//     expr_expand((x + 1)**2)                   -> x**2 + 2*x + 1
//     expr_expand((x + 1)**65)                  -> (x + 1)**65 (above 64 stays)
//     sym_integrate(3*cos(2*x + 1), x)          -> 3*sin(2*x + 1)/2
//     sym_integrate(x**2, (x, 0, 3))            -> 9
// Expansion leaves a product or power unexpanded when the number of terms
// it would have, or of pairwise products it would build, counted before
// anything is built, passes its bound: (a + b + ... + h)**64 has about
// 1.2*10**9 terms and (x1 + 1)*...*(x30 + 1) has 2**30, so both stay as
// they are; (x + y + 1)**40 (861 terms, 34,440 products) is multiplied out.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "runtime/py.h"
#include "sym/pysym.h"
#include "symbolic/expr.h"

namespace ze {

struct SubstitutionPair {
    std::string name;
    Expr value;
};

// The most terms expr_expand multiplies a product or power out into, and
// the most pairwise products it builds for one of them (about 20 us each).
inline constexpr uint64_t kMaxExpandTerms = 10000;
inline constexpr uint64_t kMaxExpandProducts = 40000;

// Every Symbol named in the list replaced by its expression (the first pair
// of a name wins); the substituted expressions are not substituted again.
Expr expr_subs(const Expr& e, std::span<const SubstitutionPair> pairs);

// Whether e equals target or holds it as a subexpression (a power's base or
// exponent, a function's argument, a term of a sum, a factor of a product).
bool expr_has(const Expr& e, const Expr& target);

// Products and whole powers (1 to 64) of sums multiplied out, inside
// function arguments too; see the bound above.
Expr expr_expand(const Expr& e);

// expr_expand charging the work budget one step per pairwise product; a
// caller's limit ends it with Unsupported "work limit".
PyResultOf<Expr> expr_expand_budgeted(const Expr& e);

// a * b with every term of a multiplied by every term of b, then summed.
Expr expr_distribute(const Expr& a, const Expr& b);

// The method integrate: each argument a variable (str or Symbol) for an
// indefinite integral or a tuple (v, a, b) for a definite one, applied in
// order; the result expanded. Unsupported "integrate without a variable"
// with no argument; Unsupported "integrate of a non-polynomial" where no
// rule applies; the conversion errors of the arguments.
PyResult sym_integrate(const Expr& e, std::span<const PyValue> args);

// The antiderivative of e in v with no constant: polynomials term by term,
// and c*sin(u), c*cos(u), c*exp(u) for u linear in v. Unsupported
// "integrate of a non-polynomial" otherwise.
PyResultOf<Expr> poly_integrate(const Expr& e, std::string_view v);

// The sum of c_k * v**(k+1) / (k+1).
Expr integrate_coeff_list(const CoeffList& c, std::string_view v);

}  // namespace ze
