#include "runtime/pympf.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <string>

#include "runtime/pyfmt.h"

namespace ze {

namespace {

mpfr_prec_t clamp_precision(uint64_t bits) {
    const uint64_t lo = static_cast<uint64_t>(MPFR_PREC_MIN);
    return static_cast<mpfr_prec_t>(std::clamp(bits, lo, kMaxMpfPrecision));
}

thread_local uint64_t tls_working_precision = 53;

// MPFR keeps its exponent range per thread; the first Mpf of a thread sets it.
struct ExponentRange {
    ExponentRange() {
        mpfr_set_emin(static_cast<mpfr_exp_t>(kMpfMinExponent));
        mpfr_set_emax(static_cast<mpfr_exp_t>(kMpfMaxExponent));
    }
};
thread_local ExponentRange tls_exponent_range;
thread_local std::unique_ptr<MpConstants> tls_mp_constants;

}  // namespace

Mpf::Mpf(uint64_t precision_bits) {
    (void)&tls_exponent_range;  // odr-use: constructs the thread's range once
    mpfr_init2(v_, clamp_precision(precision_bits));
    mpfr_set_zero(v_, 1);
}
Mpf::Mpf(const Mpf& o) {
    mpfr_init2(v_, mpfr_get_prec(o.v_));
    mpfr_set(v_, o.v_, MPFR_RNDN);
}
Mpf::Mpf(Mpf&& o) noexcept {
    mpfr_init2(v_, MPFR_PREC_MIN);
    mpfr_swap(v_, o.v_);
}
Mpf& Mpf::operator=(Mpf o) noexcept {
    mpfr_swap(v_, o.v_);
    return *this;
}
Mpf::~Mpf() { mpfr_clear(v_); }

Mpf Mpf::from_i64(int64_t v, uint64_t precision) {
    Mpf x(precision);
    mpfr_set_si(x.v_, static_cast<long>(v), MPFR_RNDN);
    return x;
}
Mpf Mpf::from_double(double d, uint64_t precision) {
    Mpf x(precision);
    mpfr_set_d(x.v_, d, MPFR_RNDN);
    return x;
}
Mpf Mpf::from_bigint(const BigInt& v, uint64_t precision) {
    Mpf x(precision);
    mpfr_set_z(x.v_, v.get_mpz_t(), MPFR_RNDN);
    return x;
}

uint64_t working_precision() { return tls_working_precision; }
uint64_t swap_working_precision(uint64_t bits) {
    return std::exchange(tls_working_precision, bits == 0 ? 1 : bits);
}
void set_working_precision(uint64_t bits) { tls_working_precision = bits; }

const Mpf& MpConstants::pi(uint64_t precision) {
    auto [it, fresh] = pi_.try_emplace(precision, precision);
    if (fresh) mpfr_const_pi(it->second.get(), MPFR_RNDN);
    return it->second;
}
const Mpf& MpConstants::e(uint64_t precision) {
    auto [it, fresh] = e_.try_emplace(precision, precision);
    if (fresh) {
        Mpf one = Mpf::from_i64(1, precision);
        mpfr_exp(it->second.get(), one.get(), MPFR_RNDN);
    }
    return it->second;
}
const Mpf& MpConstants::ln2(uint64_t precision) {
    auto [it, fresh] = ln2_.try_emplace(precision, precision);
    if (fresh) mpfr_const_log2(it->second.get(), MPFR_RNDN);
    return it->second;
}

MpConstants& mp_constants() {
    if (!tls_mp_constants) tls_mp_constants = std::make_unique<MpConstants>();
    return *tls_mp_constants;
}
bool mp_constants_created() { return tls_mp_constants != nullptr; }

namespace {

// scalbn with the stepwise scaling of the common C libraries: the exponent is
// brought into range by multiplying by 2^1023 (or 2^-969, which keeps the last
// step out of double rounding for normal results) at most twice, then one
// multiplication by a power of two rounds.
double scale_by_power_of_two(double y, int64_t n) {
    if (n > 1023) {
        y *= 0x1p1023;
        n -= 1023;
        if (n > 1023) {
            y *= 0x1p1023;
            n -= 1023;
            if (n > 1023) n = 1023;
        }
    } else if (n < -1022) {
        y *= 0x1p-1022 * 0x1p53;
        n += 1022 - 53;
        if (n < -1022) {
            y *= 0x1p-1022 * 0x1p53;
            n += 1022 - 53;
            if (n < -1022) n = -1022;
        }
    }
    return y * std::ldexp(1.0, static_cast<int>(n));
}

}  // namespace

double mpf_to_f64(const Mpf& x) {
    mpfr_srcptr v = x.get();
    if (mpfr_nan_p(v)) return std::nan("");
    if (mpfr_inf_p(v)) return mpfr_signbit(v) ? -HUGE_VAL : HUGE_VAL;
    if (mpfr_zero_p(v)) return 0.0;

    // The significand as an integer m of exactly `precision` bits, top bit set;
    // take its top 64 bits w and a sticky flag for anything below them.
    BigInt m;
    mpfr_get_z_2exp(m.get_mpz_t(), v);
    mpz_abs(m.get_mpz_t(), m.get_mpz_t());
    const uint64_t bits = bit_length(m);
    uint64_t w;
    bool sticky = false;
    if (bits >= 64) {
        BigInt top = m >> static_cast<mp_bitcnt_t>(bits - 64);
        sticky = mpz_scan1(m.get_mpz_t(), 0) < bits - 64;
        w = mpz_get_ui(top.get_mpz_t());
    } else {
        w = mpz_get_ui(m.get_mpz_t()) << (64 - bits);
    }
    uint64_t significand = w >> 11;
    const uint64_t dropped = w & 0x7ff;
    if (dropped > 1024 || (dropped == 1024 && (sticky || (significand & 1))))
        ++significand;
    const int64_t e = mpfr_get_exp(v);  // value = 0.w... x 2^e
    const double result = scale_by_power_of_two(static_cast<double>(significand), e - 53);
    return mpfr_signbit(v) ? -result : result;
}

std::optional<Mpf> py_to_mpf(const PyValue& v) {
    const uint64_t p = std::max<uint64_t>(working_precision(), 64);
    switch (v.kind()) {
        case PyKind::Bool: return Mpf::from_i64(v.as_bool() ? 1 : 0, p);
        case PyKind::Int: return Mpf::from_i64(v.as_small_int(), p);
        case PyKind::BigInt: return Mpf::from_bigint(v.as_big(), p);
        case PyKind::Float: return Mpf::from_double(v.as_float(), p);
        case PyKind::Fraction: {
            // Numerator and denominator are each rounded to p bits before the
            // division, as a decimal reading of each would round them.
            const Mpf n = Mpf::from_bigint(v.as_fraction().get_num(), p);
            const Mpf d = Mpf::from_bigint(v.as_fraction().get_den(), p);
            Mpf q(p);
            mpfr_div(q.get(), n.get(), d.get(), MPFR_RNDN);
            return q;
        }
        case PyKind::Mpf: return v.as_mpf();
        default: return std::nullopt;
    }
}

namespace {

bool is_decimal_syntax(std::string_view s) {
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::string rest;
    for (std::size_t j = i; j < s.size(); ++j)
        rest.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(s[j]))));
    if (rest == "inf" || rest == "nan") return true;
    std::size_t digits = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) { ++i; ++digits; }
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) { ++i; ++digits; }
    }
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        std::size_t exp_digits = 0;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) { ++i; ++exp_digits; }
        if (exp_digits == 0) return false;
    }
    return i == s.size();
}

}  // namespace

Mpf mpf_from_decimal(std::string_view text, uint64_t precision) {
    mp_constants();  // the layer's cache exists before its first conversion
    Mpf x(precision);
    if (!is_decimal_syntax(text)) {
        mpfr_set_nan(x.get());
        return x;
    }
    const std::string owned(text);
    mpfr_strtofr(x.get(), owned.c_str(), nullptr, 10, MPFR_RNDN);
    return x;
}

Mpf mpf_round(const Mpf& x, uint64_t bits) {
    if (!mpfr_number_p(x.get()) || mpfr_zero_p(x.get()) || bits == 0 || bits >= x.precision()) return x;
    Mpf rounded(bits);
    mpfr_set(rounded.get(), x.get(), MPFR_RNDN);
    return rounded;
}

PyValue mpf_value(Mpf x) {
    const uint64_t wp = working_precision();
    if (wp < 54) return PyValue(mpf_to_f64(x));
    // Rounded into a number of exactly wp bits (the same value as mpf_round).
    Mpf rounded(wp);
    mpfr_set(rounded.get(), x.get(), MPFR_RNDN);
    return make_mpf_value(std::move(rounded));
}

}  // namespace ze

namespace ze {

PyResult make_mpf(const PyValue& arg) {
    // At float precision mpf() is float(): its errors, and big ints rounded once.
    if (working_precision() <= 53) return PyValue(PY_TRY(py_to_float(arg)));
    if (arg.is_str()) {
        std::string_view text = arg.str_view();
        const auto is_space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
        while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
        while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
        Mpf x = mpf_from_decimal(text, working_precision());
        if (mpfr_nan_p(x.get())) return value_error("cannot create mpf from " + py_repr(arg));
        return mpf_value(std::move(x));
    }
    std::optional<Mpf> x = py_to_mpf(arg);
    if (!x) return type_error("cannot create mpf from this value");
    return mpf_value(std::move(*x));
}

}  // namespace ze
