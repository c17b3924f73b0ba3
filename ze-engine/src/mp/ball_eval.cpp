#include "mp/ball_eval.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <utility>

namespace ze {

namespace {

// Radii need only their order of magnitude and a few digits.
constexpr uint64_t kRadiusBits = 32;

// Functions other than +, * and powers: MPFR's are within half a unit in
// the last place and the fixed-point kernels of mp_sin, mp_cos and mp_exp
// within about one; four units leave room for both.
constexpr uint64_t kFunctionRoundings = 4;

Mpf radius_zero() {
    Mpf r(kRadiusBits);
    mpfr_set_zero(r.get(), 1);
    return r;
}

Mpf radius_infinite() {
    Mpf r(kRadiusBits);
    mpfr_set_inf(r.get(), 1);
    return r;
}

bool is_zero(const Mpf& x) { return mpfr_zero_p(x.get()) != 0; }

// |x| rounded up, or down.
Mpf abs_up(const Mpf& x) {
    Mpf r(kRadiusBits);
    mpfr_abs(r.get(), x.get(), MPFR_RNDU);
    return r;
}

Mpf abs_down(const Mpf& x) {
    Mpf r(kRadiusBits);
    mpfr_abs(r.get(), x.get(), MPFR_RNDD);
    return r;
}

Mpf op_round(int (*fn)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t), const Mpf& a, const Mpf& b,
             mpfr_rnd_t rnd) {
    Mpf r(kRadiusBits);
    fn(r.get(), a.get(), b.get(), rnd);
    return r;
}

Mpf add_up(const Mpf& a, const Mpf& b) { return op_round(mpfr_add, a, b, MPFR_RNDU); }
Mpf sub_down(const Mpf& a, const Mpf& b) { return op_round(mpfr_sub, a, b, MPFR_RNDD); }
Mpf div_up(const Mpf& a, const Mpf& b) { return op_round(mpfr_div, a, b, MPFR_RNDU); }

// a * b rounded up, where a zero factor wins over an infinite one: a radius
// of 0 times an infinite magnitude is still 0.
Mpf mul_up(const Mpf& a, const Mpf& b) {
    if (is_zero(a) || is_zero(b)) return radius_zero();
    return op_round(mpfr_mul, a, b, MPFR_RNDU);
}

Mpf unary_round(int (*fn)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t), const Mpf& x, mpfr_rnd_t rnd) {
    Mpf r(kRadiusBits);
    fn(r.get(), x.get(), rnd);
    return r;
}

Mpf min_radius(Mpf a, const Mpf& b) { return mpfr_lessequal_p(a.get(), b.get()) ? std::move(a) : b; }

// The error of rounding to m at `bits` bits, `roundings` times over: at most
// |m| * roundings * 2^(1 - bits); none for a zero or non-finite m (an exact
// zero, an overflow or log 0).
Mpf rounding_error(const Mpf& m, uint64_t roundings, uint64_t bits) {
    if (!mpfr_regular_p(m.get())) return radius_zero();
    Mpf r = abs_up(m);
    mpfr_mul_ui(r.get(), r.get(), static_cast<unsigned long>(roundings), MPFR_RNDU);
    mpfr_mul_2si(r.get(), r.get(), 1 - static_cast<long>(bits), MPFR_RNDU);
    return r;
}

Mpf inexact_error(int ternary, const Mpf& m, uint64_t bits) {
    return ternary == 0 ? radius_zero() : rounding_error(m, 1, bits);
}

MpBall ball(Mpf mid, Mpf radius) { return MpBall{std::move(mid), std::move(radius)}; }

bool is_negative(const Mpf& x) { return !mpfr_nan_p(x.get()) && mpfr_sgn(x.get()) < 0; }

// As mp_eval: the nearest float of x as a saturating 64-bit integer.
int64_t to_i64_saturating(const Mpf& x) {
    const double d = mpf_to_f64(x);
    if (std::isnan(d)) return 0;
    if (d >= 9223372036854775807.0) return INT64_MAX;
    if (d <= -9223372036854775808.0) return INT64_MIN;
    return static_cast<int64_t>(d);
}

// b ** n by the same MPFR steps as mp_eval (|n| by the integer power, then
// the reciprocal for a negative n). For n > 0 the value moves by at most
// n (|m| + r)^(n-1) r when b moves by r.
EvalOf<MpBall> integer_power(const MpBall& b, int64_t n, uint64_t wp) {
    if (is_zero(b.mid) && n < 0) return EvalFailure::ZeroDivision;
    const uint64_t magnitude = n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
    Mpf p(wp);
    const int inexact_power = mpfr_pow_ui(p.get(), b.mid.get(), static_cast<unsigned long>(magnitude), MPFR_RNDN);
    Mpf spread = radius_zero();
    if (magnitude > 0 && !is_zero(b.radius)) {
        Mpf reach = add_up(abs_up(b.mid), b.radius);
        mpfr_pow_ui(reach.get(), reach.get(), static_cast<unsigned long>(magnitude - 1), MPFR_RNDU);
        mpfr_mul_ui(reach.get(), reach.get(), static_cast<unsigned long>(magnitude), MPFR_RNDU);
        spread = mul_up(reach, b.radius);
    }
    Mpf power_radius = add_up(spread, inexact_error(inexact_power, p, wp));
    MpBall power = ball(std::move(p), std::move(power_radius));
    if (n >= 0) return power;
    // 1/y moves by at most r / (|y| (|y| - r)) when y moves by r < |y|.
    Mpf q(wp);
    const Mpf one = Mpf::from_i64(1, wp);
    const int inexact = mpfr_div(q.get(), one.get(), power.mid.get(), MPFR_RNDN);
    Mpf moved = radius_zero();
    if (!is_zero(power.radius)) {
        const Mpf low = abs_down(power.mid);
        const Mpf gap = sub_down(low, power.radius);
        moved = mpfr_sgn(gap.get()) > 0 ? div_up(power.radius, op_round(mpfr_mul, low, gap, MPFR_RNDD))
                                        : radius_infinite();
    }
    Mpf error = inexact_error(inexact, q, wp);
    return ball(std::move(q), add_up(moved, error));
}

MpBall square_root(const MpBall& b, uint64_t wp) {
    Mpf s(wp);
    const int inexact = mpfr_sqrt(s.get(), b.mid.get(), MPFR_RNDN);
    Mpf moved = radius_zero();
    if (!is_zero(b.radius)) {
        // r / sqrt(m) while the ball stays above 0, else sqrt(m + r), the
        // largest the root can be.
        const Mpf gap = sub_down(b.mid, b.radius);
        if (mpfr_sgn(gap.get()) > 0)
            moved = div_up(b.radius, unary_round(mpfr_sqrt, b.mid, MPFR_RNDD));
        else
            moved = unary_round(mpfr_sqrt, add_up(abs_up(b.mid), b.radius), MPFR_RNDU);
    }
    Mpf error = inexact_error(inexact, s, wp);
    return ball(std::move(s), add_up(moved, error));
}

// b ** y for b > 0, as exp(y log b): log b moves by r_b / (b - r_b), the
// product by |y| r_L + |log b| r_y + r_L r_y =: r_P, the power by at most
// |b^y| r_P e^(r_P).
MpBall positive_power(const MpBall& b, const MpBall& y, uint64_t wp) {
    Mpf v(wp);
    const int inexact = mpfr_pow(v.get(), b.mid.get(), y.mid.get(), MPFR_RNDN);
    Mpf moved = radius_zero();
    if (!is_zero(b.radius) || !is_zero(y.radius)) {
        Mpf log_radius = radius_zero();
        if (!is_zero(b.radius)) {
            const Mpf gap = sub_down(b.mid, b.radius);
            log_radius = mpfr_sgn(gap.get()) > 0 ? div_up(b.radius, gap) : radius_infinite();
        }
        const Mpf log_b = abs_up(unary_round(mpfr_log, b.mid, MPFR_RNDA));
        const Mpf product_radius = add_up(add_up(mul_up(abs_up(y.mid), log_radius), mul_up(log_b, y.radius)),
                                          mul_up(log_radius, y.radius));
        const Mpf growth = unary_round(mpfr_exp, product_radius, MPFR_RNDU);
        moved = mul_up(mul_up(abs_up(v), product_radius), growth);
    }
    Mpf error = inexact_error(inexact, v, wp);
    return ball(std::move(v), add_up(moved, error));
}

EvalOf<MpBall> eval_pow(const Expr& e, const MpBallResolver& resolve, uint64_t p, uint64_t wp) {
    const MpBall b = EVAL_TRY(mp_ball_eval(e.base(), resolve, p));
    const Expr& exponent = e.exponent();
    if (exponent.is_number()) {
        const Rational& q = exponent.number_value();
        if (q.get_den() == 1) {
            std::optional<int64_t> n = bigint_as_i64(q.get_num());
            if (!n) return EvalFailure::Overflow;
            return integer_power(b, *n, wp);
        }
        if (q == Rational(1, 2)) {
            if (is_negative(b.mid)) return EvalFailure::NotReal;
            return square_root(b, wp);
        }
    }
    const MpBall y = EVAL_TRY(mp_ball_eval(exponent, resolve, p));
    if (is_zero(b.mid)) {
        if (is_negative(y.mid)) return EvalFailure::ZeroDivision;
        Mpf v = Mpf::from_i64(is_zero(y.mid) ? 1 : 0, wp);
        // Exact when 0 ** y stays 0 for every y in the ball, or the base is 0
        // and y is exactly 0.
        const bool exact = is_zero(b.radius) && (is_zero(y.radius) || mpfr_sgn(sub_down(y.mid, y.radius).get()) > 0);
        return ball(std::move(v), exact ? radius_zero() : radius_infinite());
    }
    if (is_negative(b.mid)) {
        if (!mpfr_integer_p(y.mid.get())) return EvalFailure::NotReal;
        MpBall v = EVAL_TRY(integer_power(b, to_i64_saturating(y.mid), wp));
        // A ball of exponents holds non-integers, where the power is not real.
        if (!is_zero(y.radius)) v.radius = radius_infinite();
        return v;
    }
    return positive_power(b, y, wp);
}

// |f(m + t) - f(m)| for |t| <= r, for each function by a bound of its slope
// over the ball.
Mpf function_spread(FuncKind kind, const MpBall& x) {
    const Mpf& m = x.mid;
    const Mpf& r = x.radius;
    if (is_zero(r)) return radius_zero();
    if (!mpfr_number_p(m.get())) return radius_infinite();
    switch (kind) {
        case FuncKind::Sin:
        case FuncKind::Cos: return min_radius(r, Mpf::from_i64(2, kRadiusBits));
        case FuncKind::Tan:
        case FuncKind::Sec:
        case FuncKind::Csc:
        case FuncKind::Cot: {
            // The slopes are at most 1/c^2, c the cosine (tan, sec) or sine
            // (csc, cot), and |c| stays above |c(m)| - r over the ball.
            const bool cosine = kind == FuncKind::Tan || kind == FuncKind::Sec;
            const Mpf c = abs_down(unary_round(cosine ? mpfr_cos : mpfr_sin, m, MPFR_RNDZ));
            const Mpf gap = sub_down(c, r);
            if (mpfr_sgn(gap.get()) <= 0) return radius_infinite();
            return div_up(r, op_round(mpfr_mul, gap, gap, MPFR_RNDD));
        }
        case FuncKind::Asin:
        case FuncKind::Acos: {
            // Slope 1/sqrt(1 - t^2) up to |m| + r < 1; near +-1, where the
            // slope is unbounded, |asin a - asin b| <= 2.25 sqrt|a - b|.
            const Mpf reach = add_up(abs_up(m), r);
            if (mpfr_cmp_ui(reach.get(), 1) < 0) {
                const Mpf square = op_round(mpfr_mul, reach, reach, MPFR_RNDU);
                const Mpf rest = sub_down(Mpf::from_i64(1, kRadiusBits), square);
                return div_up(r, unary_round(mpfr_sqrt, rest, MPFR_RNDD));
            }
            Mpf holder = unary_round(mpfr_sqrt, r, MPFR_RNDU);
            mpfr_mul_d(holder.get(), holder.get(), 2.25, MPFR_RNDU);
            return min_radius(std::move(holder), Mpf::from_i64(4, kRadiusBits));
        }
        case FuncKind::Atan: {
            // Slope 1/(1 + t^2), t at least |m| - r in magnitude.
            Mpf low = sub_down(abs_down(m), r);
            if (mpfr_sgn(low.get()) < 0) return r;
            mpfr_sqr(low.get(), low.get(), MPFR_RNDD);
            mpfr_add_ui(low.get(), low.get(), 1, MPFR_RNDD);
            return div_up(r, low);
        }
        case FuncKind::Sinh:
        case FuncKind::Cosh:
            // Slope at most cosh(|m| + r).
            return mul_up(r, unary_round(mpfr_cosh, add_up(abs_up(m), r), MPFR_RNDU));
        case FuncKind::Tanh: {
            // Slope sech^2 t <= min(1, 4 e^(-2|t|)), |t| >= |m| - r.
            Mpf low = sub_down(abs_down(m), r);
            if (mpfr_sgn(low.get()) <= 0) return r;
            mpfr_mul_si(low.get(), low.get(), -2, MPFR_RNDU);
            Mpf slope = unary_round(mpfr_exp, low, MPFR_RNDU);
            mpfr_mul_ui(slope.get(), slope.get(), 4, MPFR_RNDU);
            return mul_up(r, min_radius(std::move(slope), Mpf::from_i64(1, kRadiusBits)));
        }
        case FuncKind::Exp:
            // Slope at most e^(m + r).
            return mul_up(r, unary_round(mpfr_exp, op_round(mpfr_add, m, r, MPFR_RNDU), MPFR_RNDU));
        case FuncKind::Log: {
            // Slope 1/t, t at least m - r.
            const Mpf gap = sub_down(m, r);
            if (mpfr_sgn(gap.get()) <= 0) return radius_infinite();
            return div_up(r, gap);
        }
        case FuncKind::Abs: return r;
    }
    return radius_infinite();
}

EvalOf<MpBall> eval_func(const Expr& e, const MpBallResolver& resolve, uint64_t p, uint64_t wp) {
    const MpBall x = EVAL_TRY(mp_ball_eval(e.arg(), resolve, p));
    Mpf v = EVAL_TRY(mp_func_kind(e.func(), x.mid, wp));
    // |x| is exact, and so is every function at an exact 0 but acos (pi/2).
    const bool exact = e.func() == FuncKind::Abs ||
                       (is_zero(x.mid) && is_zero(x.radius) && e.func() != FuncKind::Acos);
    Mpf error = exact ? radius_zero() : rounding_error(v, kFunctionRoundings, wp);
    Mpf radius = add_up(function_spread(e.func(), x), error);
    return ball(std::move(v), std::move(radius));
}

EvalOf<MpBall> eval_number(const Rational& q, uint64_t p, uint64_t wp) {
    Mpf v = mp_number_value(q, p, wp);
    if (mpfr_cmp_q(v.get(), q.get_mpq_t()) == 0) return mp_exact_ball(std::move(v));
    // The numerator and denominator are rounded to wp bits, their quotient
    // to p + 64 and then to p.
    return mp_rounded_ball(std::move(v), 3, std::min(std::max<uint64_t>(p, 1), wp));
}

}  // namespace

MpBall mp_exact_ball(Mpf mid) { return ball(std::move(mid), radius_zero()); }

MpBall mp_rounded_ball(Mpf mid, uint64_t roundings, uint64_t bits) {
    Mpf radius = rounding_error(mid, roundings, bits);
    return ball(std::move(mid), std::move(radius));
}

EvalOf<MpBall> mp_ball_eval(const Expr& e, const MpBallResolver& resolve, uint64_t p) {
    const uint64_t wp = working_precision();
    switch (e.kind()) {
        case ExprKind::Number: return eval_number(e.number_value(), p, wp);
        case ExprKind::Pi: return mp_rounded_ball(mp_pi_const(wp), 2, wp);
        case ExprKind::E: return mp_rounded_ball(mp_e_const(wp), 2, wp);
        case ExprKind::Symbol: {
            std::optional<MpBall> v = resolve(e.symbol_name());
            if (!v) return EvalFailure::Value;
            return std::move(*v);
        }
        case ExprKind::Add:
        case ExprKind::Mul: {
            const bool add = e.kind() == ExprKind::Add;
            std::span<const Expr> args = e.args();
            MpBall acc = EVAL_TRY(mp_ball_eval(args[0], resolve, p));
            for (std::size_t i = 1; i < args.size(); ++i) {
                const MpBall v = EVAL_TRY(mp_ball_eval(args[i], resolve, p));
                Mpf out(wp);
                const int inexact = (add ? mpfr_add : mpfr_mul)(out.get(), acc.mid.get(), v.mid.get(), MPFR_RNDN);
                // A sum moves by r1 + r2, a product by |m1| r2 + |m2| r1 + r1 r2.
                Mpf moved = add ? add_up(acc.radius, v.radius)
                                : add_up(add_up(mul_up(abs_up(acc.mid), v.radius), mul_up(abs_up(v.mid), acc.radius)),
                                         mul_up(acc.radius, v.radius));
                Mpf radius = add_up(moved, inexact_error(inexact, out, wp));
                acc = ball(std::move(out), std::move(radius));
            }
            return acc;
        }
        case ExprKind::Pow: return eval_pow(e, resolve, p, wp);
        case ExprKind::Func: return eval_func(e, resolve, p, wp);
        case ExprKind::ComplexInfinity:
        case ExprKind::NaN: return EvalFailure::Value;
    }
    return EvalFailure::Value;
}

bool mp_ball_confirms(const MpBall& b, uint64_t bits) {
    if (!mpfr_regular_p(b.mid.get())) return is_zero(b.radius);
    Mpf allowed = abs_down(b.mid);
    mpfr_mul_2si(allowed.get(), allowed.get(), -static_cast<long>(bits), MPFR_RNDD);
    return mpfr_lessequal_p(b.radius.get(), allowed.get()) != 0;
}

std::optional<uint64_t> mp_ball_bits_short(const MpBall& b, uint64_t bits) {
    if (!mpfr_regular_p(b.mid.get()) || !mpfr_number_p(b.radius.get())) return std::nullopt;
    if (mpfr_greaterequal_p(b.radius.get(), abs_down(b.mid).get())) return std::nullopt;
    if (is_zero(b.radius)) return 1;
    // log2(radius / |mid|) + bits, rounded up.
    Mpf ratio = div_up(b.radius, abs_down(b.mid));
    mpfr_log2(ratio.get(), ratio.get(), MPFR_RNDU);
    const double shortfall = mpfr_get_d(ratio.get(), MPFR_RNDU) + static_cast<double>(bits);
    if (!(shortfall >= 1.0)) return 1;
    return static_cast<uint64_t>(std::ceil(std::min(shortfall, 1e9)));
}

}  // namespace ze
