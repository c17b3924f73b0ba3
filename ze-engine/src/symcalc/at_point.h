// The value of an expression at a point, computed at 30 significant digits
// and rounded once to a double.
//
//     eval_at_point(x**2 - 2, [x], [1.5])   -> 0.25
//     eval_at_point(1/x, [x], [0])          -> Value "the expression is not
//                                              defined there (ZeroDivisionError)"
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "runtime/py.h"
#include "symbolic/expr.h"

namespace ze {

// e with names[i] bound to point[i]; a float value or an error. The working
// precision is the caller's again on every return.
PyResult eval_at_point(const Expr& e, std::span<const std::string> names, std::span<const PyValue> point);

// A float value for a finite v, else Value "{subject} is not finite".
PyResult finite_float_result(double v, std::string_view subject);

}  // namespace ze
