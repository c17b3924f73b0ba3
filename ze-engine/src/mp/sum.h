// mpmath's fsum at the working precision: every item converted exactly
// enough (py_to_mpf), added with 64 guard bits, rounded once at the end.
// At 100 bits, 1e100 + 1 - 1e100 is 0: the 164-bit accumulator cannot keep
// the 1 beside 1e100.
#pragma once

#include <optional>
#include <span>

#include "runtime/py.h"

namespace ze {

// Declined (none) at 53 bits or less; Type "fsum of a non-number" for an
// item that is not a number; otherwise an mpf of the working precision.
std::optional<PyResult> mp_fsum(std::span<const PyValue> items);

}  // namespace ze
