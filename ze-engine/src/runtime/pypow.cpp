// The operators **, // and %. None of them counts a step of the work budget.
//
// Floor division rounds the quotient towards minus infinity, so the
// remainder takes the divisor's sign:
//      a     b    a // b   a % b
//      7     2      3        1
//     -7     2     -4        1
//      7    -2     -4       -1
//   -7.5     2   -4.0      0.5
// Integer powers stay exact (2 ** 63 is a big int, 2 ** -1 is 0.5) up to a
// size limit; a negative float base with a fractional exponent gives a
// complex number, as in Python 3.
#include <cmath>
#include <limits>
#include <string>

#include "runtime/pympf.h"
#include "runtime/pyops.h"
#include "runtime/pysymhook.h"

namespace ze {

namespace {

// Exact powers with a 64-bit base other than -1, 0 and 1 are refused at
// once from this exponent on: 2 ** (2**32) already has 2^32 + 1 bits.
constexpr int64_t kMaxSmallExponent = int64_t{1} << 32;
// An exact rational power takes exponents up to this magnitude.
constexpr int64_t kMaxRationalExponent = 100000;

// The float rule of **: both operands as doubles, the base first.
PyResult pow_as_floats(const PyValue& a, const PyValue& b) {
    const double x = PY_TRY(py_to_float(a));
    const double y = PY_TRY(py_to_float(b));
    return float_pow(x, y);
}

PyComplex complex_product(PyComplex x, PyComplex y) {
    return {x.re * y.re - x.im * y.im, x.re * y.im + x.im * y.re};
}

// x ** n for n >= 0 by binary powering, starting from 1 + 0j as CPython does
// (so even x ** 1 goes through one complex product).
PyComplex complex_powu(PyComplex x, uint64_t n) {
    PyComplex r{1.0, 0.0};
    PyComplex p = x;
    for (uint64_t mask = 1; mask != 0 && n >= mask; mask <<= 1) {
        if (n & mask) r = complex_product(r, p);
        p = complex_product(p, p);
    }
    return r;
}

// f ** e for 64-bit f with |f| >= 2 and 0 <= e < 2^32: repeated squaring in
// 64-bit arithmetic, or the exact big-integer power on the first overflow.
PyResult small_int_pow(int64_t f, int64_t e) {
    int64_t result = 1;
    int64_t base = f;
    for (int64_t rest = e; rest != 0;) {
        if ((rest & 1) && __builtin_mul_overflow(result, base, &result))
            return bigint_pow_checked(bigint_from_i64(f), static_cast<uint64_t>(e));
        rest >>= 1;
        if (rest != 0 && __builtin_mul_overflow(base, base, &base))
            return bigint_pow_checked(bigint_from_i64(f), static_cast<uint64_t>(e));
    }
    return PyValue::small_int(result);
}

// The Fraction rule of **: either operand is a Fraction.
PyResult fraction_pow(const PyValue& a, const PyValue& b) {
    std::optional<int64_t> e;
    if (b.is_bool_or_small_int()) {
        e = b.as_i64();
    } else if (b.is_fraction() && b.as_fraction().get_den() == 1) {
        e = PY_TRY(bigint_to_i64_checked(b.as_fraction().get_num()));
    }
    if (!e) {
        // A float, big int or non-whole exponent: the float rule, which
        // also reports a non-number exponent ("a number is required").
        if (is_real_number(a) || a.is_fraction()) return pow_as_floats(a, b);
        return unsupported_operand("**");
    }
    if (a.is_bool() || a.is_int()) {
        // 2 ** Fraction(-2) is Fraction(1, 4); 2 ** Fraction(2) is the int 4.
        if (*e < 0) return py_fraction_from(PY_TRY(rational_pow_exact(*py_to_rational(a), *e)));
        return py_pow(a, PyValue::small_int(*e));
    }
    if (a.is_float()) return pow_as_floats(a, b);
    if (a.is_fraction()) return py_fraction_from(PY_TRY(rational_pow_exact(a.as_fraction(), *e)));
    return unsupported_operand("**");
}

// The big-integer rule of **.
PyResult bigint_pow(const BigInt& f, const BigInt& e, const PyValue& a, const PyValue& b) {
    if (sgn(e) < 0) return pow_as_floats(a, b);
    if (f == 0 || f == 1) return py_int_from_big(f);
    if (f == -1) return PyValue::small_int(mpz_odd_p(e.get_mpz_t()) ? -1 : 1);
    if (!mpz_fits_ulong_p(e.get_mpz_t())) return int_too_large_error();
    return bigint_pow_checked(f, mpz_get_ui(e.get_mpz_t()));
}

// Shared by // and %: the quotient when `want_mod` is false, else the
// remainder.
PyResult floor_division(const PyValue& a, const PyValue& b, bool want_mod) {
    const char* op = want_mod ? "%" : "//";
    if (a.is_bool_or_small_int() && b.is_bool_or_small_int()) {
        const int64_t x = a.as_i64(), y = b.as_i64();
        if (y == 0) return zero_division();
        if (y == -1) {
            // x / -1 traps for INT64_MIN in hardware: the quotient is -x,
            // a big int for that one value, and the remainder is 0.
            if (want_mod) return PyValue::small_int(0);
            if (x == std::numeric_limits<int64_t>::min()) return py_int_from_big(-bigint_from_i64(x));
            return PyValue::small_int(-x);
        }
        int64_t q = x / y, r = x % y;
        if (r != 0 && ((r < 0) != (y < 0))) {
            q -= 1;
            r += y;
        }
        return PyValue::small_int(want_mod ? r : q);
    }
    if (auto p = bigint_pair(a, b)) {
        if (sgn(p->second) == 0) return zero_division();
        if (want_mod) return py_int_from_big(bigint_mod_floor(p->first, p->second));
        BigInt q;
        mpz_fdiv_q(q.get_mpz_t(), p->first.get_mpz_t(), p->second.get_mpz_t());
        return py_int_from_big(std::move(q));
    }
    if (auto p = rational_pair(a, b)) {
        if (sgn(p->second) == 0) return zero_division();
        const Rational q = p->first / p->second;
        BigInt n;
        mpz_fdiv_q(n.get_mpz_t(), q.get_num_mpz_t(), q.get_den_mpz_t());
        if (!want_mod) return py_int_from_big(std::move(n));
        return py_fraction_from(p->first - p->second * Rational(n));
    }
    if (auto p = fraction_float_pair(a, b)) return floor_division(p->first, p->second, want_mod);
    if (is_real_number(a) && is_real_number(b)) {
        const double x = PY_TRY(py_to_float(a));
        const double y = PY_TRY(py_to_float(b));
        const auto [q, r] = PY_TRY(float_divmod(x, y));
        return PyValue(want_mod ? r : q);
    }
    return unsupported_operand(op);
}

}  // namespace

PyError int_too_large_error() { return unsupported("an integer beyond 64 bits"); }

PyResultOf<int64_t> bigint_to_i64_checked(const BigInt& v) {
    if (!fits_i64(v)) return int_too_large_error();
    return bigint_to_i64(v);
}

BigInt bigint_mod_floor(const BigInt& x, const BigInt& y) {
    BigInt r;
    mpz_tdiv_r(r.get_mpz_t(), x.get_mpz_t(), y.get_mpz_t());
    if (sgn(r) != 0 && (sgn(r) < 0) != (sgn(y) < 0)) r += y;
    return r;
}

PyResultOf<std::pair<double, double>> float_divmod(double x, double y) {
    if (y == 0.0) return zero_division();
    double mod = std::fmod(x, y);
    double div = (x - mod) / y;
    if (mod != 0.0) {
        if ((y < 0.0) != (mod < 0.0)) {
            mod += y;
            div -= 1.0;
        }
    } else {
        mod = std::copysign(0.0, y);
    }
    double q;
    if (div != 0.0) {
        q = std::floor(div);
        if (div - q > 0.5) q += 1.0;
    } else {
        q = std::copysign(0.0, x / y);
    }
    return std::pair{q, mod};
}

PyResult bigint_pow_checked(const BigInt& f, uint64_t e) {
    const uint64_t bits = bit_length(f);
    // (bits - 1) * e > kMaxIntBits, without overflow; bases 0, 1, -1 pass.
    if (bits >= 2 && e > 0 && (bits - 1) > kMaxIntBits / e) return int_too_large_error();
    if (e == 0) return PyValue::small_int(1);
    BigInt r;
    mpz_pow_ui(r.get_mpz_t(), f.get_mpz_t(), static_cast<unsigned long>(e));
    return py_int_from_big(std::move(r));
}

PyResultOf<Rational> rational_pow_exact(const Rational& r, int64_t e) {
    if (e > kMaxRationalExponent || e < -kMaxRationalExponent) return unsupported("an exact power beyond 100000");
    BigInt num = r.get_num(), den = r.get_den();
    if (e < 0) {
        if (sgn(num) == 0) return zero_division();
        std::swap(num, den);
        e = -e;
    }
    const auto k = static_cast<uint64_t>(e);
    // Numerator and denominator obey the integer size limit too: without it
    // Fraction(2**4000000, 3) ** 100000 would try to build 4e11 bits.
    for (const BigInt* part : {&num, &den}) {
        const uint64_t bits = bit_length(*part);
        if (bits >= 2 && k > 0 && (bits - 1) > kMaxIntBits / k) return int_too_large_error();
    }
    BigInt pn, pd;
    mpz_pow_ui(pn.get_mpz_t(), num.get_mpz_t(), static_cast<unsigned long>(k));
    mpz_pow_ui(pd.get_mpz_t(), den.get_mpz_t(), static_cast<unsigned long>(k));
    return make_rational(std::move(pn), std::move(pd));
}

PyResult float_pow(double x, double y) {
    if (y == 0.0) return PyValue(1.0);
    if (std::isnan(x)) return PyValue(x);
    if (std::isnan(y)) return PyValue(x == 1.0 ? 1.0 : y);
    if (x == 0.0 && std::isfinite(y) && y < 0.0) return zero_division();
    // (-8.0) ** (1/3) is complex. An infinite base keeps the C pow result,
    // as in CPython: (-inf) ** 0.5 is inf.
    if (x < 0.0 && std::isfinite(x) && std::isfinite(y) && y != std::floor(y))
        return complex_pow({x, 0.0}, {y, 0.0});
    const double r = std::pow(x, y);
    if (std::isfinite(x) && std::isfinite(y) && std::isinf(r)) return overflow_error();
    return PyValue(r);
}

PyResult complex_pow(PyComplex a, PyComplex b) {
    PyComplex r;
    if (b.im == 0.0 && b.re == std::floor(b.re) && std::fabs(b.re) <= 100.0) {
        const auto n = static_cast<int64_t>(b.re);
        if (n > 0) {
            r = complex_powu(a, static_cast<uint64_t>(n));
        } else {
            const PyValue q = PY_TRY(complex_divide({1.0, 0.0}, complex_powu(a, static_cast<uint64_t>(-n))));
            r = q.as_complex();
        }
    } else if (b.re == 0.0 && b.im == 0.0) {
        r = {1.0, 0.0};
    } else if (a.re == 0.0 && a.im == 0.0) {
        if (b.im != 0.0 || b.re < 0.0 || std::isnan(b.im)) return zero_division();
        r = {0.0, 0.0};
    } else {
        const double m = std::hypot(a.re, a.im);
        double length = std::pow(m, b.re);
        const double t = std::atan2(a.im, a.re);
        double phase = t * b.re;
        if (b.im != 0.0) {
            length /= std::exp(t * b.im);
            phase += b.im * std::log(m);
        }
        r = {length * std::cos(phase), length * std::sin(phase)};
    }
    const bool finite_inputs =
        std::isfinite(a.re) && std::isfinite(a.im) && std::isfinite(b.re) && std::isfinite(b.im);
    if (finite_inputs && !(std::isfinite(r.re) && std::isfinite(r.im))) return overflow_error();
    return PyValue::complex(r.re, r.im);
}

PyResultOf<Mpf> mpf_power(const Mpf& x, const Mpf& y, uint64_t p) {
    mpfr_srcptr xv = x.get();
    mpfr_srcptr yv = y.get();
    Mpf r(p);
    // A whole exponent of moderate size: the exact binary power, correctly
    // rounded, for any base sign.
    if (mpfr_integer_p(yv) && std::fabs(mpf_to_f64(y)) < 1e9) {
        const long n = mpfr_get_si(yv, MPFR_RNDN);
        if (n < 0) {
            if (mpfr_zero_p(xv)) return zero_division();
            Mpf t(p);
            mpfr_pow_si(t.get(), xv, -n, MPFR_RNDN);
            mpfr_ui_div(r.get(), 1, t.get(), MPFR_RNDN);
        } else {
            mpfr_pow_si(r.get(), xv, n, MPFR_RNDN);
        }
        return r;
    }
    if (mpfr_zero_p(xv)) {
        // 0 ** -inf and 0 ** -0.5 divide by zero; 0 ** inf, 0 ** nan and
        // 0 ** 0.5 are 0.
        if (!mpfr_nan_p(yv) && mpfr_sgn(yv) < 0) return zero_division();
        mpfr_set_zero(r.get(), 1);
        return r;
    }
    if (mpfr_nan_p(xv) || mpfr_sgn(xv) > 0) {
        mpfr_pow(r.get(), xv, yv, MPFR_RNDN);
        return r;
    }
    return unsupported("a complex power (mpc) of a negative mpf");
}

// ---------------------------------------------------------------------------
// The operators

PyResult py_pow(const PyValue& a, const PyValue& b) {
    if (a.is_bool_or_small_int() && b.is_bool_or_small_int()) {
        const int64_t f = a.as_i64(), e = b.as_i64();
        if (e < 0) {
            if (f == 0) return zero_division();
            return float_pow(static_cast<double>(f), static_cast<double>(e));
        }
        if (f == -1) return PyValue::small_int((e & 1) ? -1 : 1);
        if (f == 0) return PyValue::small_int(e == 0 ? 1 : 0);
        if (f == 1) return PyValue::small_int(1);
        if (e >= kMaxSmallExponent) return int_too_large_error();
        return small_int_pow(f, e);
    }
    if (auto r = mpf_operands(a, b, "**")) return std::move(*r);
    if (has_symbolic_operand(a, b)) {
        if (auto r = symbolic_operands(a, b, "**")) return std::move(*r);
        return unsupported_operand("**");
    }
    if (a.is_complex() || b.is_complex()) {
        const auto x = py_to_complex(a), y = py_to_complex(b);
        if (x && y) return complex_pow(*x, *y);
    }
    if (a.is_fraction() || b.is_fraction()) return fraction_pow(a, b);
    if (auto p = bigint_pair(a, b)) return bigint_pow(p->first, p->second, a, b);
    if (is_real_number(a) && is_real_number(b)) return pow_as_floats(a, b);
    return unsupported_operand("**");
}

PyResult py_floordiv(const PyValue& a, const PyValue& b) { return floor_division(a, b, false); }

PyResult py_mod(const PyValue& a, const PyValue& b) { return floor_division(a, b, true); }

}  // namespace ze
