// Whether a condition on an expression in one variable holds at every point
// of a closed interval [lo, hi].
//
// A condition on a polynomial with rational coefficients is decided exactly
// from its real roots; any other is decided from 4001 evenly spaced samples,
// with every near-zero of the samples refined by a golden-section search:
//
//     NonZero x on [0, 1]         does not hold (a root at an end)
//     NonNegative x on [0, 1]     holds (touching zero is allowed)
//     NonZero cos(x) on [0, 2]    does not hold (a sign change in the samples)
#pragma once

#include <cstdint>
#include <string>

#include "exact/num.h"
#include "runtime/py.h"
#include "symbolic/expr.h"

namespace ze {

enum class ConditionKind : uint8_t {
    NonZero,      // u != 0
    Positive,     // u > 0
    NonNegative,  // u >= 0, the only kind that lets u touch 0
    WithinUnit,   // -1 <= u <= 1
};

struct DomainCondition {
    ConditionKind kind = ConditionKind::NonZero;
    Expr u;
};

// Whether the condition holds on [lo, hi] (lo <= hi) of the variable v. An
// evaluation that fails makes it not hold; the only error is the work
// budget's "work limit".
PyResultOf<bool> condition_holds_on(const DomainCondition& condition, const std::string& v, const Rational& lo,
                                    const Rational& hi);

}  // namespace ze
