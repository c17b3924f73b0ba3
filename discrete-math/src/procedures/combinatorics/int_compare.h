// Whether a plain runtime int equals a GMP integer, compared in GMP: the
// runtime's equality goes through exact rationals, which a check that has
// its count as a GMP integer does not need.
//     same_int(i(720), BigInt(720))      true
#pragma once

#include "exact/num.h"
#include "runtime/py.h"

namespace dm::counting {

// x must be a plain int (is_plain_int), small or big.
inline bool same_int(const ze::PyValue& x, const ze::BigInt& v) {
    if (x.is_small_int()) return mpz_cmp_si(v.get_mpz_t(), static_cast<long>(x.as_small_int())) == 0;
    return mpz_cmp(x.as_big().get_mpz_t(), v.get_mpz_t()) == 0;
}

}  // namespace dm::counting
