#include "mp/precision.h"

#include <cmath>
#include <string>

namespace ze {

namespace {

// Saturating conversion: NaN and negative values give 0, values beyond the
// largest unsigned 64-bit integer give it; others drop their fraction.
uint64_t to_u64(double n) {
    if (!(n > 0.0)) return 0;
    if (n >= 18446744073709551616.0) return UINT64_MAX;
    return static_cast<uint64_t>(n);
}

}  // namespace

uint64_t dps_to_prec(double n) {
    // round() is half away from zero, as the digits-to-bits rule wants.
    const uint64_t d = to_u64(std::round((std::trunc(n) + 1.0) * 3.3219280948873626));
    return d == 0 ? 1 : d;
}

PyResultOf<uint64_t> precision_context(std::string_view name, const PyValue& value) {
    const double n = PY_TRY(py_to_float(value));
    const uint64_t cur = working_precision();
    // Sums in 128 bits, so a huge request or an "extradps" below zero is seen
    // and refused instead of wrapping around.
    __int128 bits;
    if (name == "workprec")
        bits = to_u64(n);
    else if (name == "workdps")
        bits = dps_to_prec(n);
    else if (name == "extradps")
        bits = static_cast<__int128>(cur) + dps_to_prec(n) - 3;
    else
        bits = static_cast<__int128>(cur) + to_u64(n);
    if (bits < 0 || bits > static_cast<__int128>(kMaxMpfPrecision))
        return value_error("the working precision must be at most " + std::to_string(kMaxMpfPrecision) + " bits");
    return swap_working_precision(static_cast<uint64_t>(bits));
}

}  // namespace ze
