#include "symcalc/at_point.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "mp/ball_eval.h"
#include "mp/precision.h"
#include "runtime/pyfunc.h"
#include "runtime/pyops.h"
#include "sym/compiled.h"
#include "symcalc/precision_guard.h"
#include "symparse/normalise.h"

namespace ze {

PyResult finite_float_result(double v, std::string_view subject) {
    if (std::isfinite(v)) return PyValue(v);
    return value_error(std::string(subject) + " is not finite");
}

namespace {

// The highest precision the value is made at.
constexpr uint64_t kMaxBits = 4096;

// The relative error a value is given with: 2^-93, about 1e-28, so that
// about 30 digits are confirmed and the double is the nearest one.
constexpr uint64_t kConfirmedBits = 93;

// Bits added beyond those a level fell short by, for the rounding of the
// higher level's own steps.
constexpr uint64_t kSpareBits = 32;

// The value at the working precision in force.
PyResult value_at(const Expr& e, std::span<const std::string> names, std::span<const PyValue> point) {
    const PyValue f = PY_TRY(compile_expr_float(e, names, /*mp_mode=*/true));
    return call_value(f, point);
}

// A point value as a ball at the working precision: numbers that the
// conversion holds exactly have radius 0; a big integer or a fraction may
// have been rounded (a fraction's numerator, denominator and quotient).
std::optional<MpBall> point_ball(const PyValue& v) {
    std::optional<Mpf> m = py_to_mpf(v);
    if (!m) return std::nullopt;
    const uint64_t bits = m->precision();
    if (v.is_big_int() && mpfr_cmp_z(m->get(), v.as_big().get_mpz_t()) != 0)
        return mp_rounded_ball(std::move(*m), 1, bits);
    if (v.is_fraction() && mpfr_cmp_q(m->get(), v.as_fraction().get_mpq_t()) != 0)
        return mp_rounded_ball(std::move(*m), 3, bits);
    return mp_exact_ball(std::move(*m));
}

// The value's ball at the working precision, evaluated as the compiled
// function evaluates it; none where that function fails.
std::optional<MpBall> ball_at(const Expr& e, std::span<const std::string> names, std::span<const PyValue> point) {
    std::vector<MpBall> values;
    for (const PyValue& v : point) {
        std::optional<MpBall> b = point_ball(v);
        if (!b) return std::nullopt;
        values.push_back(std::move(*b));
    }
    const MpBallResolver resolve = [&](std::string_view name) -> std::optional<MpBall> {
        const std::optional<std::size_t> i = bound_name_position(names, values.size(), name);
        if (!i) return std::nullopt;
        return values[*i];
    };
    EvalOf<MpBall> r = mp_ball_eval(e, resolve, working_precision());
    if (!r.ok()) return std::nullopt;
    return std::move(r).value();
}

// What every number in the ball rounds to when it lies beyond the doubles:
// 0 (signed when the whole ball has one sign) below half the least
// subnormal, 2^-1075, or an infinity from 2^1024 on; none otherwise.
std::optional<double> double_beyond_range(const MpBall& b) {
    if (!mpfr_number_p(b.mid.get()) || !mpfr_number_p(b.radius.get())) return std::nullopt;
    Mpf reach(64), least(64);
    mpfr_abs(reach.get(), b.mid.get(), MPFR_RNDU);
    mpfr_sub(least.get(), reach.get(), b.radius.get(), MPFR_RNDD);
    mpfr_add(reach.get(), reach.get(), b.radius.get(), MPFR_RNDU);
    const bool negative = mpfr_sgn(b.mid.get()) < 0;
    if (mpfr_cmp_ui_2exp(reach.get(), 1, -1075) < 0) {
        if (mpfr_sgn(least.get()) <= 0) return 0.0;  // the sign is not known
        return negative ? -0.0 : 0.0;
    }
    if (mpfr_cmp_ui_2exp(least.get(), 1, 1024) >= 0) return negative ? -HUGE_VAL : HUGE_VAL;
    return std::nullopt;
}

}  // namespace

PyResult eval_at_point(const Expr& e, std::span<const std::string> names, std::span<const PyValue> point) {
    if (expr_has_undefined(e)) return value_error("the expression is undefined there");
    // 30 significant digits (103 bits) for the evaluation, then one rounding.
    const PrecisionRestore restore(PY_TRY(precision_context("workdps", PyValue(int64_t{30}))));
    // Each level evaluates the value together with a bound on its error,
    // which grows by what every step rounds and by how much the later steps
    // magnify it. A difference of nearly equal terms keeps the terms' error
    // but not their size, and a function of a large argument magnifies the
    // argument's: the level's bits then fall short of the digits asked for.
    // The next level adds the bits that were short, and at least half the
    // bits again so that the levels stay few, or doubles the bits when no
    // digit is left; none confirming up to 4096 bits is refused. A value
    // known to round to a double 0 or infinity needs no more digits: the
    // sum sin(x)^2 + cos(x)^2 - 1 is 0 within 2^-1645 at 1648 bits.
    //
    //     cosh(x) - sinh(x) at 100: 103 bits give 0 within 2e13, 206 bits
    //         0 within 2e-18, 412 bits 3.72007597602e-44 within 2e-80
    //     log(1 + x) - x at 1e-76: 103 and 206 bits give -1e-76 within
    //         2e-31 and 2e-62, 412 bits -5e-153
    //     sin(cosh x) at 100: 103 bits give 0.7738 within 2, 206 bits
    //         -0.0712803763814 to 17 digits, 309 bits confirm it
    //
    // A division by a cancelled 0, or a root or logarithm of a cancelled
    // value that came out negative, fails at one level and not at the
    // next: a failure is passed on only when it stays up to 4096 bits.
    //
    //     1/(cosh(x) - sinh(x)) at 100: a division by 0 at 103 and 206
    //         bits, 2.68811714181614e43 at 412
    (void)PY_TRY(compile_expr_float(e, names, /*mp_mode=*/true));
    for (uint64_t bits = working_precision();;) {
        PyResult value = value_at(e, names, point);
        if (!value.ok() && value.error().kind != PyErrorKind::Value) return std::move(value).error();
        const std::optional<MpBall> ball = ball_at(e, names, point);
        uint64_t next = 2 * bits;
        if (!value.ok() || !ball) {
            if (bits >= kMaxBits)
                return value.ok() ? value_error("the result is lost to cancellation") : std::move(value).error();
        } else {
            if (mp_ball_confirms(*ball, kConfirmedBits))
                return finite_float_result(PY_TRY(py_to_float(value.value())), "the result");
            if (const std::optional<double> beyond = double_beyond_range(*ball))
                return finite_float_result(*beyond, "the result");
            if (bits >= kMaxBits) {
                // An overflow past every exponent stays infinite at every level.
                if (mpfr_inf_p(ball->mid.get()))
                    return finite_float_result(PY_TRY(py_to_float(value.value())), "the result");
                break;
            }
            if (const std::optional<uint64_t> short_by = mp_ball_bits_short(*ball, kConfirmedBits))
                next = bits + std::max(std::min(*short_by, kMaxBits) + kSpareBits, bits / 2);
        }
        bits = std::min(next, kMaxBits);
        set_working_precision(bits);
    }
    return value_error("the result is lost to cancellation");
}

}  // namespace ze
