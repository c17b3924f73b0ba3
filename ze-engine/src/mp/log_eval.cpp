/*
 * Evaluates an expression in n by recursion, passing a sign and the logarithm of the magnitude
 * from each node to its parent. Products then become sums of logarithms and powers become
 * multiplications, while sums are scaled by their largest term. Where a plain number is needed, as
 * for an exponent or a sine, the logarithmic form is converted back, which fails if the magnitude
 * is too great. Each conversion and operation takes the precision p from the caller.
 */
#include "mp/log_eval.h"

#include <cmath>
#include <vector>

#include "mp/fixed.h"
#include "mp/precision.h"

namespace ze {

namespace {

// Depths 0 to 64 are accepted, so recursion into a deeper tree ends with a failure code.
constexpr int kMaxDepth = 64;
constexpr double kMaxPlainLog = 100000.0;

Mpf zero(uint64_t p) { return Mpf(p); }

Mpf add(const Mpf& a, const Mpf& b, uint64_t p) {
    Mpf out(p);
    mpfr_add(out.get(), a.get(), b.get(), MPFR_RNDN);
    return out;
}

Mpf mul(const Mpf& a, const Mpf& b, uint64_t p) {
    Mpf out(p);
    mpfr_mul(out.get(), a.get(), b.get(), MPFR_RNDN);
    return out;
}

// Sum by log-sum-exp: terms far below the largest (more than 64 + p in L)
// cannot change it at p bits and are left out.
EvalOf<LogValue> eval_add(const Expr& e, const Mpf& n, uint64_t p, int depth) {
    std::vector<LogValue> kept;
    for (const Expr& term : e.args()) {
        LogValue v = EVAL_TRY(mp_eval_in_n(term, n, p, depth + 1));
        // A zero has a placeholder L of 0, which would read as ln 1 in the comparison below, so
        // zero terms must be dropped here.
        if (v.sign != 0) kept.push_back(std::move(v));
    }
    if (kept.empty()) return LogValue{0, zero(p)};
    std::size_t largest = 0;
    for (std::size_t i = 1; i < kept.size(); ++i)
        if (mpfr_greater_p(kept[i].log_magnitude.get(), kept[largest].log_magnitude.get())) largest = i;
    const Mpf m = kept[largest].log_magnitude;
    // Sums sign * e^(L - m), where finite terms contribute at most 1 in magnitude, and adds m back
    // at the end. For 1 + 3, m = ln 3, s = 1/3 + 1, and ln(4/3) + ln 3 = ln 4.
    Mpf s = zero(p);
    const double cutoff = -64.0 - static_cast<double>(p);
    for (const LogValue& v : kept) {
        Mpf d(p);
        mpfr_sub(d.get(), v.log_magnitude.get(), m.get(), MPFR_RNDN);
        if (mpf_to_f64(d) < cutoff) continue;  // NaN stays in
        const Mpf t = mp_exp(d, p);
        Mpf next(p);
        (v.sign > 0 ? mpfr_add : mpfr_sub)(next.get(), s.get(), t.get(), MPFR_RNDN);
        s = std::move(next);
    }
    LogValue r = log_form(s, p);
    // Exact cancellation has to return before m is added, because a zero must keep L at zero.
    if (r.sign == 0) return LogValue{0, zero(p)};
    r.log_magnitude = add(r.log_magnitude, m, p);
    return r;
}

// Starts at 1, which is sign +1 with L = 0. A zero factor settles the product at once, and the
// factors after it are not evaluated.
EvalOf<LogValue> eval_mul(const Expr& e, const Mpf& n, uint64_t p, int depth) {
    LogValue acc{1, zero(p)};
    for (const Expr& factor : e.args()) {
        const LogValue v = EVAL_TRY(mp_eval_in_n(factor, n, p, depth + 1));
        if (v.sign == 0) return LogValue{0, zero(p)};
        acc.log_magnitude = add(acc.log_magnitude, v.log_magnitude, p);
        acc.sign *= v.sign;
    }
    return acc;
}

// Only the exponent is turned into a plain number, so its own logarithm must be within the limit;
// the base can be as large as its logarithm allows.
EvalOf<LogValue> eval_pow(const Expr& e, const Mpf& n, uint64_t p, int depth) {
    const LogValue exponent = EVAL_TRY(mp_eval_in_n(e.exponent(), n, p, depth + 1));
    const Mpf y = EVAL_TRY(log_form_value(exponent, p));
    const LogValue base = EVAL_TRY(mp_eval_in_n(e.base(), n, p, depth + 1));
    // A zero base has no usable logarithm, so its cases are decided by y alone: 0^0 is 1, a
    // negative y is a division by zero, and a positive y gives 0.
    if (base.sign == 0) {
        if (mpfr_zero_p(y.get())) return LogValue{1, zero(p)};
        if (!mpfr_nan_p(y.get()) && mpfr_sgn(y.get()) < 0) return EvalFailure::ZeroDivision;
        return LogValue{0, zero(p)};
    }
    int32_t sign = 1;
    if (base.sign < 0) {
        if (!mpfr_integer_p(y.get())) return EvalFailure::NotReal;
        // Parity is read by halving, which is exact in binary: y = 3 gives 1.5, not an integer, so
        // the sign is -1; y = 4 gives 2, so it is +1.
        Mpf half(p);
        mpfr_div_2ui(half.get(), y.get(), 1, MPFR_RNDN);
        sign = mpfr_integer_p(half.get()) ? 1 : -1;
    }
    return LogValue{sign, mul(y, base.log_magnitude, p)};
}

EvalOf<LogValue> eval_func(const Expr& e, const Mpf& n, uint64_t p, int depth) {
    const LogValue v = EVAL_TRY(mp_eval_in_n(e.arg(), n, p, depth + 1));
    switch (e.func()) {
        // The logarithm of e^v is v itself, so the plain argument becomes the new L: exp(-5) is
        // sign +1 with L = -5.
        case FuncKind::Exp: return LogValue{1, EVAL_TRY(log_form_value(v, p))};
        case FuncKind::Log:
            if (v.sign == 0) return EvalFailure::ZeroDivision;
            if (v.sign < 0) return EvalFailure::NotReal;
            // L is already the logarithm asked for, but as a plain number, so it is put into sign
            // and logarithm form. For log(1/2), L is -0.693, giving sign -1 and ln 0.693.
            return log_form(v.log_magnitude, p);
        case FuncKind::Abs: return LogValue{v.sign == 0 ? 0 : 1, v.log_magnitude};
        default: break;
    }
    // Any other function needs the plain argument: evaluate f(__a) with the
    // working precision at p for the duration.
    const Mpf x = EVAL_TRY(log_form_value(v, p));
    const Expr node = Expr::raw_func(e.func(), Expr::symbol("__a"));
    // The lambda limits the precision block to the mp_eval call, so it has ended before the result
    // is converted.
    EvalOf<Mpf> r = [&] {
        const PrecisionBlock block(p);
        return mp_eval(node, [&x](std::string_view name) { return placeholder_lookup(x, name); }, p);
    }();
    if (!r.ok()) return r.failure();
    return log_form(r.value(), p);
}

}  // namespace

LogValue log_form(const Mpf& x, uint64_t p) {
    if (mpfr_zero_p(x.get())) return LogValue{0, zero(p)};
    Mpf l(p);
    if (mpfr_nan_p(x.get())) {
        mpfr_set_nan(l.get());
        return LogValue{1, std::move(l)};
    }
    const int32_t sign = mpfr_sgn(x.get()) < 0 ? -1 : 1;
    if (mpfr_inf_p(x.get())) {
        mpfr_set_inf(l.get(), 1);
        return LogValue{sign, std::move(l)};
    }
    // The copy has the precision of x, so taking the absolute value is exact and only the
    // logarithm rounds.
    Mpf magnitude(x.precision());
    mpfr_abs(magnitude.get(), x.get(), MPFR_RNDN);
    mpfr_log(l.get(), magnitude.get(), MPFR_RNDN);
    return LogValue{sign, std::move(l)};
}

EvalOf<Mpf> log_form_value(const LogValue& v, uint64_t p) {
    if (v.sign == 0) return zero(p);
    // A limit of 100000 on L admits magnitudes up to about 10^43429. NaN fails the comparison and
    // goes on to the exponential.
    if (std::fabs(mpf_to_f64(v.log_magnitude)) > kMaxPlainLog) return EvalFailure::Overflow;
    Mpf r = mp_exp(v.log_magnitude, p);
    if (v.sign < 0) mpfr_neg(r.get(), r.get(), MPFR_RNDN);
    return r;
}

EvalOf<LogValue> mp_eval_in_n(const Expr& e, const Mpf& n, uint64_t p, int depth) {
    if (depth > kMaxDepth) return EvalFailure::Overflow;
    switch (e.kind()) {
        case ExprKind::Number: {
            const Rational& q = e.number_value();
            Mpf v(p);
            // For -3/4 the quotient is -0.75, which becomes sign -1 and L = ln 0.75, about -0.288.
            mpfr_div(v.get(), mp_from_bigint(q.get_num(), p).get(), mp_from_bigint(q.get_den(), p).get(), MPFR_RNDN);
            return log_form(v, p);
        }
        case ExprKind::Pi: return log_form(mp_pi_const(p), p);
        // ln e is exactly 1, so no rounded value of e is needed.
        case ExprKind::E: return LogValue{1, Mpf::from_i64(1, p)};
        case ExprKind::Symbol:
            if (e.symbol_name() != "n") return EvalFailure::Value;
            return log_form(n, p);
        case ExprKind::Add: return eval_add(e, n, p, depth);
        case ExprKind::Mul: return eval_mul(e, n, p, depth);
        case ExprKind::Pow: return eval_pow(e, n, p, depth);
        case ExprKind::Func: return eval_func(e, n, p, depth);
        case ExprKind::ComplexInfinity:
        case ExprKind::NaN: break;
    }
    return EvalFailure::Value;
}

}  // namespace ze
