// Whether an expression in one variable is continuous and real at every
// point of a closed interval.
//
// The walk over the expression either decides at once (log(-1) as a constant
// term) or collects the conditions its domain puts on the variable: a
// denominator must not vanish, a logarithm's argument must be positive, the
// base of an even root must not be negative, the argument of asin or acos must
// lie in [-1, 1]. Each condition is then decided over the interval
// (condition_holds_on). When the walk cannot reduce the question to such
// conditions, the expression is compiled and evaluated at 401 evenly spaced
// points.
//
//     1/x on [-1, 1]          not continuous
//     tan(x) on [0, 1]        continuous; on [0, 2] not (cos x changes sign)
//     1/(x + sin x) on [1, 2] continuous (the denominator is sampled)
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/py.h"
#include "symbolic/expr.h"
#include "symcalc/conditions.h"

namespace ze {

enum class ContinuityVerdict : uint8_t {
    NotContinuous,    // decided: not continuous or not real somewhere
    Undecided,        // the sampling test decides
    ConditionsFound,  // the collected conditions decide
};

// Walks e and fills `conditions` (domain conditions in walk order, then the
// denominators in collection order).
ContinuityVerdict domain_conditions(const Expr& e, const std::string& v, std::vector<DomainCondition>& conditions);

// Success when e is continuous and real on the closed interval between a and
// b (in either order); Value "not a finite number" for a non-finite bound,
// Value "the function is not continuous (or not real) on the whole interval
// [lo, hi]" when it is not, or the error of the sampling test.
PyStatus continuous_on_interval(const Expr& e, const std::string& v, double a, double b);

// Whether a condition on u could be decided over an interval: u is rational
// in v, or one chain of functions with a tractable argument (sin and cos of a
// linear argument only).
bool condition_is_tractable(const Expr& u, const std::string& v);

}  // namespace ze
