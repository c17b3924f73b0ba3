// F(s) read from its expression tree into exact numerator and denominator
// polynomials in s, by structural recursion with bounded degrees.
//
//     1/(s + 1)        N = [1], D = [1, 1]      (ascending degree)
//     pi/(s + 1)       N = [1], D = [1, 1], nonrational_constant set
//     s**41            TooLarge
//     sin(s)           NotRational
//
// Numerator and denominator stay unreduced products; the caller cancels
// their greatest common divisor once.
#pragma once

#include <utility>
#include <variant>

#include "runtime/py.h"
#include "symbolic/expr.h"
#include "symbolic/poly.h"

namespace ze {

enum class RationalFnFailure { NotRational, TooLarge };

struct RationalFn {
    Poly num;
    Poly den;
};

// Reads e; a symbol-free constant that is not a rational Number (pi, E,
// sqrt(2), sin(1)) sets nonrational_constant and reads as 1. Degrees of
// every product stay at most 40 and the depth at most 64.
std::variant<RationalFn, RationalFnFailure> rational_function_of_s(const Expr& e, bool& nonrational_constant,
                                                                  int depth);

// The error the caller reports for a failure kind.
PyError rational_function_error(RationalFnFailure kind);

bool has_symbols(const Expr& e);

}  // namespace ze
