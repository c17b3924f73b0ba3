// Continued fractions shared by cf_sqrt and pell_equation.
//
//     run_cf_sqrt(23)               {"a0": 4, "period": [1, 3, 1, 8], "period_length": 4}
//     cf_convergent([4, 1, 3, 1])   (24, 5)        24^2 - 23*5^2 = 1
//     cf_convergent([3, 7, 16])     (355, 113)
//
// The square-root recurrence keeps m < 2*sqrt(d) and 0 < den <= 2*sqrt(d), so
// for d <= 10^12 it runs on machine integers and charges the work budget the
// steps the runtime's operators would count (six per term and one for the
// closing test). Periods near 10^12 reach 3.6 million terms, whose last
// convergent has over 6 million bits: beyond what a runtime integer may
// hold, so the check of cf_sqrt builds it with convergent_split on GMP.
#pragma once

#include <cstdint>
#include <span>

#include "exact/num.h"
#include "runtime/py.h"

namespace dm {

// {"a0": ⌊√d⌋, "period": [a1, ..., ak], "period_length": k} for an integer
// d in 2 .. 10^12 that is not a perfect square; the Value errors of
// require_integer and "d must not be a perfect square (its square root is an
// integer)".
ze::PyResult run_cf_sqrt(const ze::PyValue& d);

// The tuple (p, q) of the last convergent p/q = [t0; t1, ..., tn] of a
// non-empty list, by the recurrence h = c*h + h_prev on runtime values. An
// empty list is the Index error of terms[0].
ze::PyResult cf_convergent(const ze::PyValue& terms);

// The same convergent of machine integers on GMP, by binary splitting of the
// 2x2 products [[c, 1], [1, 0]]: near-linear where the recurrence is
// quadratic in the length. Charges first the steps the recurrence would (four
// per term after the first), so a work limit stops it before any product.
struct Convergent {
    ze::BigInt p;
    ze::BigInt q;
};
ze::PyResultOf<Convergent> convergent_split(std::span<const int64_t> terms);

// The same convergent of [t0] followed by a palindrome w (w reads the same
// backwards; not checked): the product over w is A·Aᵀ, or A·C·Aᵀ around a
// middle term, with A the product over the first half, so only half of w is
// multiplied out. Charges what convergent_split charges for [t0] + w.
ze::PyResultOf<Convergent> convergent_of_palindrome(int64_t t0, std::span<const int64_t> w);
// The same for a palindrome w of `length` terms given by its first
// ⌈length/2⌉ terms `front` (the rest mirrors them), so a caller need not
// hold the whole of a long one; fewer terms in `front` are an Index error.
ze::PyResultOf<Convergent> convergent_of_palindrome(int64_t t0, std::span<const int64_t> front, std::size_t length);

// p² − d·q², the left side of Pell's equation, of a convergent p/q.
ze::BigInt pell_value(const Convergent& c, const ze::BigInt& d);

}  // namespace dm
