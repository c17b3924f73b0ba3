// Numeric sums of infinite series: the value of the sum over n = s, s+1, ...
// of a term typed as math text in the index n.
//
// The term is split into groups of one exact geometric ratio each (see
// sym/geometric.h); each group is summed by the method its ratio wants:
//
//     ratio in (-1, 1)   a weighted direct sum
//     ratio -1           the alternating acceleration of Cohen, Rodriguez
//                        Villegas and Zagier
//     ratio 1            30 head terms plus an Euler-Maclaurin tail
//
// A term that does not split usefully is summed whole by a strategy chosen
// from sampled values. Before an alternating sum, or a lone group whose ratio
// is beyond 1 in size, the magnitude's limit at infinity is taken: a
// magnitude that does not tend to 0 means the series diverges.
//
//     series_sum("1/2^n", 0)          -> 2
//     series_sum("(-1)^n/(n+1)", 0)   -> ln 2
//     series_sum("1/n^2", 1)          -> pi^2/6
//     series_sum("(-1)^n", 0)         -> Value "the series diverges"
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "exact/num.h"
#include "runtime/py.h"
#include "symbolic/expr.h"

namespace ze {

// The sum of term (math text in n) from the index start; a float value or
// a Value error ("the series diverges", "the starting index is out of
// range", "the expression is not defined there", ...).
PyResult series_sum(const PyValue& term, const PyValue& start);

// e at n = x in doubles: Value "the expression is not defined there" when it
// cannot be evaluated, Value "not finite" for an infinite or NaN value.
PyResultOf<double> term_value(const Expr& e, double x);

// The sum of e over n >= s as 30 head terms plus the Euler-Maclaurin tail
// from s + 30 (integral, half the first tail term, five derivative terms).
PyResultOf<double> tail_sum(const Expr& e, double s);

// The terms of one exact geometric ratio R: their share of the summand is
// amplitude(n) * R**n.
struct SumGroup {
    Rational ratio;
    Expr amplitude;
};

// The summand split into groups, in the order their ratios first appear;
// none when the split is abandoned (more than 64 terms, a power that cannot
// be read exactly, a ratio or coefficient grown too large). Only the work
// limit is an error.
PyResultOf<std::optional<std::vector<SumGroup>>> sum_groups(const Expr& e);

enum class AlternatingMode : uint8_t { Magnitudes, Signed };

// Sum over k >= 0 of (-1)**k a_k with a_k = e(s + k) (its absolute value in
// Magnitudes mode), accelerated from 30 terms.
PyResultOf<double> alternating_sum(const Expr& e, double s, AlternatingMode mode);

}  // namespace ze
