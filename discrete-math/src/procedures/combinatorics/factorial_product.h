// The product of many factorials k1! k2! ⋯, the denominators of the
// multinomial counts. Those of sizes up to 20 fit a machine word, and are
// gathered in one until the next would overflow it, so a list of small
// sizes costs a few GMP products instead of one factorial each:
//     3! 4! 2! 5!   one word, 6 · 24 · 2 · 120 = 34560
#pragma once

#include <cstdint>
#include <span>

#include "exact/num.h"

namespace dm::counting {

// k1! k2! ⋯ for sizes 0 <= ki <= 200000.
ze::BigInt factorial_product(std::span<const int64_t> sizes);

}  // namespace dm::counting
