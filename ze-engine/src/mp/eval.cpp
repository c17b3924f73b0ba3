/*
 * Reduces an expression tree to one MPFR number by recursion: mp_eval takes the children from left
 * to right, combines them, and returns the first failure at once through EVAL_TRY. Powers go
 * through eval_pow and functions through mp_func_kind, where sine, cosine and exponential use the
 * fixed-point kernels of mp/fixed.h and the rest call MPFR directly. Domain tests come before the
 * MPFR call, since MPFR would answer with NaN or an infinity where a failure code is wanted. The
 * only state kept here is a per-thread list of pi values, one for each working precision seen.
 */
#include "mp/eval.h"

#include <cmath>
#include <vector>

#include "mp/fixed.h"

namespace ze {

namespace {

// Negative values and negative infinity; a zero of either sign is not.
bool is_negative(const Mpf& x) { return !mpfr_nan_p(x.get()) && mpfr_sgn(x.get()) < 0; }
bool is_finite_zero(const Mpf& x) { return mpfr_zero_p(x.get()) != 0; }

Mpf from_i64(int64_t v, uint64_t bits) { return Mpf::from_i64(v, bits); }

Mpf binary(int (*fn)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t), const Mpf& a, const Mpf& b,
           uint64_t bits) {
    Mpf out(bits);
    fn(out.get(), a.get(), b.get(), MPFR_RNDN);
    return out;
}

Mpf unary(int (*fn)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t), const Mpf& x, uint64_t bits) {
    Mpf out(bits);
    fn(out.get(), x.get(), MPFR_RNDN);
    return out;
}

// b ** n for a machine integer n: |n| by MPFR's integer power, then the
// reciprocal for a negative n, each rounded to wp.
EvalOf<Mpf> integer_power(const Mpf& b, int64_t n, uint64_t wp) {
    // Tested first, because the steps below would turn 0**(-1) into 1/0, an infinity instead of a
    // failure.
    if (is_finite_zero(b) && n < 0) return EvalFailure::ZeroDivision;
    // The negation is done in unsigned arithmetic because -INT64_MIN does not fit in int64_t; this
    // way it gives 2^63.
    const uint64_t magnitude = n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
    Mpf r(wp);
    mpfr_pow_ui(r.get(), b.get(), static_cast<unsigned long>(magnitude), MPFR_RNDN);
    if (n >= 0) return r;
    return binary(mpfr_div, from_i64(1, wp), r, wp);
}

// The nearest float of x as a saturating 64-bit integer (NaN as 0).
int64_t to_i64_saturating(const Mpf& x) {
    // Goes through a double. The literal 9223372036854775807.0 is really 2^63, the first double
    // too large for int64_t, so the test below must be >= for the cast to stay in range.
    const double d = mpf_to_f64(x);
    if (std::isnan(d)) return 0;
    if (d >= 9223372036854775807.0) return INT64_MAX;
    if (d <= -9223372036854775808.0) return INT64_MIN;
    return static_cast<int64_t>(d);
}

// Tries the exact exponents first: an integer uses repeated multiplication and 1/2 a square root,
// neither of which rounds the exponent. Any other exponent is evaluated as a number. The base is
// evaluated first, so its failure wins over one in the exponent.
EvalOf<Mpf> eval_pow(const Expr& e, const MpResolver& resolve, uint64_t p, uint64_t wp) {
    const Mpf b = EVAL_TRY(mp_eval(e.base(), resolve, p));
    const Expr& exponent = e.exponent();
    if (exponent.is_number()) {
        const Rational& q = exponent.number_value();
        if (q.get_den() == 1) {
            std::optional<int64_t> n = bigint_as_i64(q.get_num());
            // An exponent outside 64 bits is an overflow whatever the base, even 1.
            if (!n) return EvalFailure::Overflow;
            return integer_power(b, *n, wp);
        }
        if (q == Rational(1, 2)) {
            if (is_negative(b)) return EvalFailure::NotReal;
            return unary(mpfr_sqrt, b, wp);
        }
    }
    const Mpf y = EVAL_TRY(mp_eval(exponent, resolve, p));
    // A zero base is settled here: 0**0 is 1, 0 to a positive power is 0, and a negative power
    // fails as in integer_power.
    if (is_finite_zero(b)) {
        if (is_negative(y)) return EvalFailure::ZeroDivision;
        return from_i64(mpfr_zero_p(y.get()) ? 1 : 0, wp);
    }
    if (is_negative(b)) {
        // A negative base has a real power only for integer exponents: (-8)**(1/3) is NotReal, not
        // -2. An infinite exponent is no integer to MPFR and fails here too.
        if (!mpfr_integer_p(y.get())) return EvalFailure::NotReal;
        return integer_power(b, to_i64_saturating(y), wp);
    }
    return mp_pow_value(b, y, wp);
}

// The quotient gets 64 extra bits before its final rounding, so 1/3 with p = 100 is divided at 164
// bits and then cut to 100. An integer skips the division.
EvalOf<Mpf> eval_number(const Rational& q, uint64_t p, uint64_t wp) {
    const uint64_t p1 = std::max<uint64_t>(p, 1);
    Mpf n = mpf_round(mp_from_bigint(q.get_num(), wp), p1);
    if (q.get_den() == 1) return n;
    const Mpf d = mp_from_bigint(q.get_den(), wp);
    return mpf_round(binary(mpfr_div, n, d, p1 + 64), p1);
}

// Pairs of precision in bits and pi. Being per thread, the list needs no lock.
thread_local std::vector<std::pair<uint64_t, PyValue>> tls_pi_values;
constexpr std::size_t kPiCacheLimit = 32;

}  // namespace

Mpf mp_from_bigint(const BigInt& n, uint64_t bits) { return Mpf::from_bigint(n, bits); }
// eval_number has no failing path, so value() cannot meet a failure here.
Mpf mp_number_value(const Rational& q, uint64_t p, uint64_t wp) { return eval_number(q, p, wp).value(); }

Mpf mp_pi_const(uint64_t bits) { return mpf_round(mp_constants().pi(bits), bits); }
Mpf mp_e_const(uint64_t bits) { return mpf_round(mp_constants().e(bits), bits); }
Mpf mp_pow_value(const Mpf& b, const Mpf& e, uint64_t bits) { return binary(mpfr_pow, b, e, bits); }

namespace {

// Reducing a sine's argument takes about as many bits of pi as the
// argument has binary digits before the point; beyond 2**65536 that takes
// minutes. Such an argument comes only from an overflowing subexpression
// (sqrt(e)**2**tan(x) near a pole of tan), so it counts as an overflow.
constexpr mpfr_exp_t kMaxTrigArgumentExponent = mpfr_exp_t{1} << 16;

// Relies on the declaration order of FuncKind: every kind up to Cot counts as trigonometric, so a
// kind inserted before Cot also gets the argument limit.
bool is_trig(FuncKind kind) { return kind <= FuncKind::Cot; }

}  // namespace

EvalOf<Mpf> mp_func_kind(FuncKind kind, const Mpf& x, uint64_t wp) {
    // The exponent is defined only for finite nonzero numbers, hence the mpfr_regular_p test
    // first. An exponent above 65536 means |x| is at least 2^65536. NaN and infinities pass on to
    // the functions.
    if (is_trig(kind) && mpfr_regular_p(x.get()) && mpfr_get_exp(x.get()) > kMaxTrigArgumentExponent)
        return EvalFailure::Overflow;
    switch (kind) {
        case FuncKind::Sin: return mp_sin(x, wp);
        case FuncKind::Cos: return mp_cos(x, wp);
        case FuncKind::Tan: return unary(mpfr_tan, x, wp);
        case FuncKind::Sec: return binary(mpfr_div, from_i64(1, wp), mp_cos(x, wp), wp);
        case FuncKind::Csc:
        case FuncKind::Cot: {
            // Both functions divide by the sine, so a sine of exactly zero, as at x = 0, is a
            // ZeroDivision for either.
            const Mpf s = mp_sin(x, wp);
            if (is_finite_zero(s)) return EvalFailure::ZeroDivision;
            if (kind == FuncKind::Csc) return binary(mpfr_div, from_i64(1, wp), s, wp);
            return binary(mpfr_div, mp_cos(x, wp), s, wp);
        }
        case FuncKind::Asin:
        case FuncKind::Acos:
            // NaN fails this comparison, so it goes on to MPFR and comes back as NaN rather than
            // NotReal.
            if (std::fabs(mpf_to_f64(x)) > 1.0) return EvalFailure::NotReal;
            return unary(kind == FuncKind::Asin ? mpfr_asin : mpfr_acos, x, wp);
        case FuncKind::Atan: return unary(mpfr_atan, x, wp);
        case FuncKind::Sinh: return unary(mpfr_sinh, x, wp);
        case FuncKind::Cosh: return unary(mpfr_cosh, x, wp);
        case FuncKind::Tanh: return unary(mpfr_tanh, x, wp);
        case FuncKind::Exp: return mp_exp(x, wp);
        case FuncKind::Log: {
            // NaN and +inf are their own logarithms. With them gone, -inf is caught as negative
            // below, and a zero of either sign gives -inf.
            if (mpfr_nan_p(x.get()) || (mpfr_inf_p(x.get()) && !is_negative(x))) return unary(mpfr_set, x, wp);
            if (is_negative(x)) return EvalFailure::NotReal;
            if (is_finite_zero(x)) {
                Mpf out(wp);
                mpfr_set_inf(out.get(), -1);
                return out;
            }
            return unary(mpfr_log, x, wp);
        }
        case FuncKind::Abs: return unary(mpfr_abs, x, wp);
    }
    return EvalFailure::Value;
}

EvalOf<Mpf> mp_eval(const Expr& e, const MpResolver& resolve, uint64_t p) {
    const uint64_t wp = working_precision();
    switch (e.kind()) {
        case ExprKind::Number: return eval_number(e.number_value(), p, wp);
        case ExprKind::Pi: return mp_pi_const(wp);
        case ExprKind::E: return mp_e_const(wp);
        case ExprKind::Symbol: {
            std::optional<Mpf> v = resolve(e.symbol_name());
            if (!v) return EvalFailure::Value;
            // Returned at the precision the resolver chose; rounding to wp happens in the
            // operation that uses it.
            return std::move(*v);
        }
        case ExprKind::Add:
        case ExprKind::Mul: {
            const auto op = e.kind() == ExprKind::Add ? mpfr_add : mpfr_mul;
            std::span<const Expr> args = e.args();
            // The node must have at least one argument. The fold rounds after each step, as in
            // round(round(a + b) + c), so the order of the arguments can change the last bits.
            Mpf acc = EVAL_TRY(mp_eval(args[0], resolve, p));
            for (std::size_t i = 1; i < args.size(); ++i) {
                const Mpf v = EVAL_TRY(mp_eval(args[i], resolve, p));
                acc = binary(op, acc, v, wp);
            }
            return acc;
        }
        case ExprKind::Pow: return eval_pow(e, resolve, p, wp);
        case ExprKind::Func: {
            const Mpf x = EVAL_TRY(mp_eval(e.arg(), resolve, p));
            return mp_func_kind(e.func(), x, wp);
        }
        case ExprKind::ComplexInfinity:
        case ExprKind::NaN: return EvalFailure::Value;
    }
    return EvalFailure::Value;
}

std::optional<PyValue> mp_pi_value() {
    const uint64_t wp = working_precision();
    if (wp <= 53) return std::nullopt;
    for (const auto& [bits, value] : tls_pi_values)
        if (bits == wp) return value;
    PyValue pi = mpf_value(mp_constants().pi(wp));
    // At the limit the whole list is dropped, so a 33rd precision leaves just its own entry.
    if (tls_pi_values.size() >= kPiCacheLimit) tls_pi_values.clear();
    tls_pi_values.emplace_back(wp, pi);
    return pi;
}

std::size_t mp_pi_cache_size() { return tls_pi_values.size(); }

// The first match decides even when it lies beyond the bound: with names x, y and bound 1, y gives
// none, and a later duplicate is not looked at.
std::optional<std::size_t> bound_name_position(std::span<const std::string> names, std::size_t bound,
                                               std::string_view name) {
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return i < bound ? std::optional<std::size_t>(i) : std::nullopt;
    return std::nullopt;
}

std::optional<Mpf> bound_name_lookup(std::span<const std::string> names, std::span<const Mpf> values,
                                     std::string_view name) {
    // Passing values.size() as the bound keeps the index below within values, even when fewer
    // values than names are given.
    const std::optional<std::size_t> i = bound_name_position(names, values.size(), name);
    if (!i) return std::nullopt;
    return values[*i];
}

std::optional<Mpf> placeholder_lookup(const Mpf& bound, std::string_view name) {
    if (name == "__a") return bound;
    return std::nullopt;
}

}  // namespace ze
