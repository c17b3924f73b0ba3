// Evaluation of a symbolic expression in doubles, with the failure codes of
// the arbitrary-precision evaluator (only ZeroDivision, Overflow and Value
// arise here). It differs from the symbolic layer's own float evaluation at
// log 0 (Value here) and on overflow (a code here, not an infinity).
//
//     1e16 + 1 - 1e16, exact sums -> 1.0; plain sums -> 0.0
//     exp(1000)                   -> Overflow
//     (-8)**(1/3)                 -> Value
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "mp/eval.h"

namespace ze {

using FloatResolver = std::function<std::optional<double>(std::string_view name)>;

// With exact_sums every sum is correctly rounded (math.fsum's partials) and
// the flag passes to its operands; without it sums add left to right.
EvalOf<double> expr_eval_number(const Expr& e, const FloatResolver& resolve, bool exact_sums);

// py_to_float of a value that the caller hands over.
PyResultOf<double> take_float(PyValue value);

// The correctly rounded sum of the values, as Python's math.fsum computes it
// (infinities and NaN go through the same steps, without special cases).
double exact_float_sum(std::span<const double> values);

}  // namespace ze
