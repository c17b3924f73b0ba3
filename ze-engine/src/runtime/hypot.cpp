#include "runtime/hypot.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace ze {

namespace {

// 2^k for -1022 <= k <= 1023, built from its exponent field.
double pow2_normal(int k) {
    const uint64_t field = static_cast<uint64_t>(k + 1023) << 52;
    return std::bit_cast<double>(field);
}

}  // namespace

double hypot_accurate(double p, double q, double h, bool nan_flag) {
    if (std::isinf(h)) return h;
    if (nan_flag) return std::nan("");
    if (h == 0.0) return h;

    int e = 0;
    std::frexp(h, &e);  // h = f * 2^e, 0.5 <= f < 1
    if (e < -1023) {
        // h is below 2^-1024: 2^-e would overflow, so lift both into the
        // normal range first (exactly) and scale the result back down.
        const double up = pow2_normal(1022), down = pow2_normal(-1022);
        return hypot_accurate(p * up, q * up, h * up, false) * down;
    }
    // s = 2^-e exactly; for e of 1023 or 1024 it is subnormal, so it is made as
    // a product of two normal powers.
    const double s = e < 1023 ? pow2_normal(-e) : pow2_normal(969 - e) * pow2_normal(-969);

    // The larger of x and y lies in [0.5, 1): squaring and scaling are exact.
    const double x = p * s;
    const double y = q * s;

    // Sum of squares as a double-double. Offsetting by 1 keeps each two-sum
    // exact: 1 + x2 with x2 < 1, then that plus y2.
    const double x2 = x * x;
    const double x2e = std::fma(x, x, -x2);
    const double a = 1.0 + x2;
    const double ae = (1.0 - a) + x2;
    const double y2 = y * y;
    const double y2e = std::fma(y, y, -y2);
    const double b = a + y2;
    const double be = ((a - b) + y2) + ae;
    const double lo = (y2e + x2e) + be;

    const double r = std::sqrt(lo + (b - 1.0));

    // One Newton step r + (S - r^2) / 2r, with S - r^2 formed exactly.
    const double rr = r * r;
    const double f = std::fma(-r, r, rr);
    const double c = b - rr;
    const double ce = (b - c) - rr;
    const double d = (c - 1.0) + ((ce + be) + (f + (y2e + x2e)));
    return (d / (r + r) + r) / s;
}

double complex_magnitude(double a, double b) {
    const double pa = std::fabs(a), pb = std::fabs(b);
    if (std::isnan(a)) return std::isinf(pb) ? INFINITY : std::nan("");
    if (std::isinf(pa) && std::isnan(b)) return INFINITY;
    const double h = std::isnan(b) ? pa : std::fmax(pa, pb);
    return hypot_accurate(pa, pb, h, std::isnan(b));
}

}  // namespace ze
