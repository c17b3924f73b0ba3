// Compiled float functions: an expression and an ordered list of variable
// names turned into a runtime function value that numerical routines call
// many times.
//
//     f = compile_expr_float(log(x), {"x"}, /*mp_mode=*/true)
//     f(2)    -> 0.6931471805599453 (a float at 53 bits, an mpf above)
//     f(-1)   -> Value "the expression is not real there"
//     f(0)    -> -inf
//
// With mp_mode on, a call evaluates at the working precision in force at
// call time (mp_eval with the expression's Numbers rounded to the precision
// of compile time) while that is 54 bits or more, and with expr_eval_float
// below. With mp_mode off a call always evaluates in doubles with
// expr_eval_number and reports every failure as "the expression is not
// defined there ({})".
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "runtime/py.h"
#include "symbolic/expr.h"

namespace ze {

// The state one compiled function captures.
struct CompiledExpr {
    std::vector<std::string> names;
    Expr expr;
    uint64_t precision_bits = 53;
    bool mp_mode = false;
};

// Compiles e over the names: Value "unexpected variable {}" for the first
// symbol (in order of first occurrence) that is not among the names, Value
// "cannot evaluate {}" when e holds ComplexInfinity or NaN.
PyResult compile_expr_float(const Expr& e, std::span<const std::string> names, bool mp_mode);

// Calls the compiled state with positional arguments, as the function value
// does.
PyResult call_compiled(const CompiledExpr& c, std::span<const PyValue> args);

// "ComplexInfinity" or "NaN" for the first such node of a depth-first walk
// (sum and product terms in stored order, a power's base before its
// exponent, a function's argument); none when e holds neither.
std::optional<std::string> undefined_marker_name(const Expr& e);

}  // namespace ze
