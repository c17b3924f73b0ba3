// The functions of the module korvath that the dispatcher answers itself,
// before the differential-equation module: a typed formula read into an
// expression, and float functions of named variables (t and y by default).
//
//     parse_text("t*y")            the Expr t*y
//     _fn("y - t")(1, 3)           2.0
//     _fn("y - t")(1)              Value "the expression is not defined there (ValueError)"
//     compile_float(x, )           Value "unexpected variable x"
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "runtime/py.h"
#include "symbolic/expr.h"

namespace ze {

// parse_text, compile_float or _fn by name; nothing for any other name.
std::optional<PyResult> call_korvath_text(std::string_view function, std::span<const PyValue> args);

// A function value that evaluates e in doubles with its i-th argument bound
// to the i-th name: Value "unexpected variable {}" for a symbol outside the
// names, "cannot evaluate {}" for an expression holding ComplexInfinity or NaN.
PyResult make_float_function(const Expr& e, std::span<const std::string> names);

// The value bound to a name: the value at the position of the first equal
// name, or none when there is none or no value at that position.
std::optional<double> lookup_bound_value(std::string_view name, std::span<const std::string> names,
                                         std::span<const double> values);

}  // namespace ze
