/*
 * Adds the items in order into an accumulator wider than the working precision, so that rounding
 * errors of the additions mostly stay below the bits the result keeps.
 */
#include "mp/sum.h"

#include "runtime/pympf.h"

namespace ze {

std::optional<PyResult> mp_fsum(std::span<const PyValue> items) {
    const uint64_t wp = working_precision();
    if (wp <= 53) return std::nullopt;
    Mpf acc(wp + 64);
    for (const PyValue& item : items) {
        std::optional<Mpf> v = py_to_mpf(item);
        if (!v) return PyResult(type_error("fsum of a non-number"));
        mpfr_add(acc.get(), acc.get(), v->get(), MPFR_RNDN);
    }
    return PyResult(mpf_value(mpf_round(acc, wp)));
}

}  // namespace ze
