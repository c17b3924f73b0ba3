// Evaluation of a term in n by the logarithms of magnitudes: every
// intermediate result is a sign and L = ln |value|, so a^n or n^n at huge n
// stay representable.
//
//     n**n at n = 10^100 (p = 200)  -> sign +1, L = 10^100 ln(10^100) ~ 2.3026e102
//     n - 3 at n = 3                -> sign 0 (exact cancellation)
//     exp(exp(n)) at n = 200000     -> Overflow (the inner L, 200000, exceeds 100000)
#pragma once

#include <cstdint>

#include "mp/eval.h"

namespace ze {

// sign * e^L; sign 0 stands for zero (L is then a zero and means nothing).
struct LogValue {
    int32_t sign = 0;
    Mpf log_magnitude;
};

// e (whose only symbol should be "n") at the number n, every operation at p
// bits; depth counts the nesting (callers pass 0; beyond 64: Overflow).
EvalOf<LogValue> mp_eval_in_n(const Expr& e, const Mpf& n, uint64_t p, int depth = 0);

// The sign and natural logarithm of |x| at p bits; zero gives sign 0, NaN
// sign +1 and NaN, an infinity its sign and +inf.
LogValue log_form(const Mpf& x, uint64_t p);
// The plain value of v at p bits; Overflow when |L| exceeds 100000.
EvalOf<Mpf> log_form_value(const LogValue& v, uint64_t p);

}  // namespace ze
