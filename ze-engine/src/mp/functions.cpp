#include "mp/functions.h"

#include <cmath>
#include <string>

#include "mp/fixed.h"
#include "runtime/pympf.h"

namespace ze {

namespace {

using MpfFn = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);

Mpf platform(MpfFn fn, const Mpf& x, uint64_t bits) {
    Mpf out(bits);
    fn(out.get(), x.get(), MPFR_RNDN);
    return out;
}

Mpf negative_infinity(uint64_t bits) {
    Mpf out(bits);
    mpfr_set_inf(out.get(), -1);
    return out;
}

// Negative values and negative infinity; a zero of either sign is not.
bool is_negative(const Mpf& x) { return !mpfr_nan_p(x.get()) && mpfr_sgn(x.get()) < 0; }

PyError complex_result() { return unsupported("mpc"); }

// num / den at bits; ZeroDivision when den is exactly zero.
PyResultOf<Mpf> quotient(const Mpf& num, const Mpf& den, uint64_t bits) {
    if (mpfr_zero_p(den.get())) return zero_division();
    Mpf out(bits);
    mpfr_div(out.get(), num.get(), den.get(), MPFR_RNDN);
    return out;
}

// expm1 and log1p: e^x - 1 and ln(1 + x) lose the bits that cancel against
// the 1, so they work with as many extra bits as x is small: ceil(-log2 |x|)
// from the nearest double of x, or, for an x below the doubles' range (whose
// nearest double is 0), from its own binary exponent e, |x| in [2^(e-1), 2^e):
//
//     expm1(2^-1100) at 54 bits: 16 + 1100 extra bits, 2^-1100 (not 0)
PyResultOf<Mpf> near_one(std::string_view name, const Mpf& x, uint64_t wp) {
    if (mpfr_zero_p(x.get())) return x;
    const double d = mpf_to_f64(x);
    uint64_t extra = 16;
    if (d != 0.0 && !std::isnan(d) && std::fabs(d) < 1.0) {
        const double more = std::ceil(-std::log2(std::fabs(d)));
        extra += more >= 1e19 ? UINT64_MAX / 2 : static_cast<uint64_t>(more);
    } else if (d == 0.0 && mpfr_regular_p(x.get())) {
        // The exponent is far below -1000 here, so 1 - e is positive.
        extra += static_cast<uint64_t>(1 - static_cast<int64_t>(mpfr_get_exp(x.get())));
    }
    if (extra > 4096) return unsupported("mpmath." + std::string(name) + " of a tiny argument");
    const uint64_t w = wp + extra + 64;
    const Mpf one = Mpf::from_i64(1, w);
    Mpf result(w);
    if (name == "expm1") {
        const Mpf e = mp_exp(x, w);
        mpfr_sub(result.get(), e.get(), one.get(), MPFR_RNDN);
    } else {
        Mpf s(w);
        mpfr_add(s.get(), x.get(), one.get(), MPFR_RNDN);
        if (mpfr_zero_p(s.get())) return negative_infinity(wp);
        if (is_negative(s)) return complex_result();
        mpfr_log(result.get(), s.get(), MPFR_RNDN);
    }
    return mpf_round(result, wp);
}

PyResultOf<Mpf> compute(std::string_view name, const Mpf& x, uint64_t wp) {
    if (name == "ln" || name == "log") {
        if (mpfr_zero_p(x.get())) return negative_infinity(wp);
        if (is_negative(x)) return complex_result();
        return platform(mpfr_log, x, wp);
    }
    if (name == "exp") return mp_exp(x, wp);
    if (name == "sin") return mp_sin(x, wp);
    if (name == "cos") return mp_cos(x, wp);
    if (name == "tan") return platform(mpfr_tan, x, wp);
    if (name == "sec") return quotient(Mpf::from_i64(1, wp), mp_cos(x, wp), wp);
    if (name == "csc") return quotient(Mpf::from_i64(1, wp), mp_sin(x, wp), wp);
    if (name == "cot") return quotient(mp_cos(x, wp), mp_sin(x, wp), wp);
    if (name == "sqrt") {
        if (is_negative(x)) return complex_result();
        return platform(mpfr_sqrt, x, wp);
    }
    if (name == "asin" || name == "acos") {
        if (std::fabs(mpf_to_f64(x)) > 1.0) return complex_result();
        return platform(name == "asin" ? mpfr_asin : mpfr_acos, x, wp);
    }
    if (name == "atan") return platform(mpfr_atan, x, wp);
    if (name == "sinh") return platform(mpfr_sinh, x, wp);
    if (name == "cosh") return platform(mpfr_cosh, x, wp);
    if (name == "tanh") return platform(mpfr_tanh, x, wp);
    if (name == "fabs") return platform(mpfr_abs, x, wp);
    return near_one(name, x, wp);  // "expm1", "log1p"
}

bool known_name(std::string_view name) {
    static constexpr std::string_view kNames[] = {"ln",   "log",  "exp",  "sin",  "cos",  "tan",  "sec",
                                                  "csc",  "cot",  "sqrt", "asin", "acos", "atan", "sinh",
                                                  "cosh", "tanh", "fabs", "expm1", "log1p"};
    for (std::string_view n : kNames)
        if (n == name) return true;
    return false;
}

}  // namespace

std::optional<PyResult> mp_function(std::string_view name, const PyValue& value) {
    const uint64_t wp = working_precision();
    if (wp <= 53 || !known_name(name)) return std::nullopt;
    std::optional<Mpf> x = py_to_mpf(value);
    if (!x) return std::nullopt;
    PyResultOf<Mpf> r = compute(name, *x, wp);
    if (!r.ok()) return PyResult(r.error());
    return PyResult(mpf_value(std::move(r.value())));
}

}  // namespace ze
