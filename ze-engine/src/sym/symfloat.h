// Real-valued evaluation of an expression in doubles.
//
// The symbolic layer's own float evaluator: it never leaves the real numbers,
// and where a real value does not exist it stops with an EvalFailure code
// instead of producing a complex number by accident. Infinities from
// overflow and NaN from finite operations are values, not failures.
//
//     x**2 at x = -3          -> 9
//     x**(1/2) at x = -4      -> NotReal
//     x**(1/3) at x = -8      -> NotReal
//     x**(-1) at x = 0        -> ZeroDivision
//     log(x) at x = 0         -> -inf (a value)
//     csc(x) at x = 0         -> ZeroDivision
//     an unbound symbol, zoo, nan -> Value
//
// It differs from expr_eval_number (the arbitrary-precision layer's double
// evaluator) at log 0, at arguments outside the domain of log/asin/acos (code
// 3 here, code 2 there) and on overflow (an infinity here, code 1 there);
// keep the two apart.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "mp/eval.h"
#include "mp/float_eval.h"
#include "symbolic/expr.h"

namespace ze {

// The symbol lookup: the value of a name, or none when it is unbound. Called
// once for every Symbol node met, in evaluation order; nothing is cached.
using FloatSymbolLookup = FloatResolver;

// A lookup that binds exactly one name.
FloatSymbolLookup single_symbol_lookup(std::string name, double value);

// The value of e with its symbols bound by the lookup, or the first failure
// in evaluation order (sum and product terms in stored order, a power's base
// before its exponent, a function's argument before the function).
EvalOf<double> expr_eval_float(const Expr& e, const FloatSymbolLookup& lookup);

// "ZeroDivisionError", "OverflowError", "ValueError", "ValueError" for the
// codes 0 to 3: the names the compiled functions' messages carry.
const char* eval_failure_name(EvalFailure f);

}  // namespace ze
