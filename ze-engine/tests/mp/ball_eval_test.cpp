// mp_ball_eval: a value with a bound on its error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mp/ball_eval.h"
#include "mp/eval.h"
#include "mp/precision.h"
#include "mp_support.h"

namespace ze {
namespace {

MpBallResolver bind_exact(std::vector<std::pair<std::string, std::string>> pairs) {
    return [pairs](std::string_view name) -> std::optional<MpBall> {
        for (const auto& [n, v] : pairs)
            if (n == name) return mp_exact_ball(mpf_from_text(v));
        return std::nullopt;
    };
}

MpResolver bind_values(std::vector<std::pair<std::string, std::string>> pairs) {
    return [pairs](std::string_view name) -> std::optional<Mpf> {
        for (const auto& [n, v] : pairs)
            if (n == name) return mpf_from_text(v);
        return std::nullopt;
    };
}

EvalOf<MpBall> ball_of(const std::string& tree, const MpBallResolver& resolve, uint64_t p, uint64_t wp) {
    PrecisionBlock at(wp);
    return mp_ball_eval(TreeReader(tree).read(), resolve, p);
}

// The radius as a power of two: "0", "inf", or "2^k" with k its binary
// exponent (the radius lies in [2^(k-1), 2^k)).
std::string radius_text(const Mpf& r) {
    if (mpfr_zero_p(r.get())) return "0";
    if (mpfr_inf_p(r.get())) return "inf";
    return "2^" + std::to_string(mpfr_get_exp(r.get()));
}

// Where the radius is exactly 0 or must be infinite, and how large it is
// for the cancellations it is there to see. x = 2, 100 or 2^-150.
TEST(MpBallEval, RadiusTable) {
    const struct {
        const char* tree;
        std::string x;
        std::string radius;
    } rows[] = {
        // Exact steps give exact zeros: nothing is refused that is exact.
        {"(add (pow x 2) -4)", "0x2p0", "0"},
        {"(add (exp (mul x 0)) -1)", "0x2p0", "0"},
        {"(add (cos (add x -2)) -1)", "0x2p0", "0"},
        {"(Abs (add x -3))", "0x2p0", "0"},
        // acos 0 is pi/2, rounded.
        {"(acos (add x -2))", "0x2p0", "2^-99"},
        // cosh 100 ~ 2^143 rounded to 103 bits: each term carries 4 units of 2^41,
        // and their difference 0 keeps that radius.
        {"(add (cosh x) (mul -1 (sinh x)))", "0x64p0", "2^45"},
        // 1 - cos(2^-150): cos rounds to 1 within 4 units of 2^-102.
        {"(add 1 (mul -1 (cos x)))", "0x1p-150", "2^-99"},
        // A logarithm or a tangent whose ball reaches 0 or a pole.
        {"(log (add (cosh x) (mul -1 (sinh x))))", "0x64p0", "inf"},
        {"(tan (mul (cosh x) (add (cosh x) (mul -1 (sinh x)))))", "0x64p0", "inf"},
        // Slopes far above 1: cosh 5 ~ 74 carries 2^-94, sinh magnifies it
        // by cosh 74 ~ 2^106; cosh(2^-40) - 1 = 2^-81 carries 2^-100, log
        // magnifies it by 2^81; exp(cosh 5) by e^74 ~ 2^107.
        {"(sinh (cosh x))", "0x5p0", "2^13"},
        {"(log (add (cosh x) -1))", "0x1p-40", "2^-18"},
        {"(exp (cosh x))", "0x5p0", "2^14"},
        // The sine of a ball wider than 2 is anywhere in [-1, 1].
        {"(sin (cosh x))", "0x64p0", "2^2"},
        // asin near 1: the slope is unbounded, the change is not.
        {"(asin (cos x))", "0x1p-150", "2^-48"},
    };
    for (const auto& row : rows) {
        const EvalOf<MpBall> b = ball_of(row.tree, bind_exact({{"x", row.x}}), 103, 103);
        ASSERT_TRUE(b.ok()) << row.tree;
        EXPECT_EQ(radius_text(b.value().radius), row.radius) << row.tree;
    }
}

// Random trees of every node kind at random precisions
// (fixtures/mp_eval_gen.py): the midpoint is mp_eval's value, a failure is
// mp_eval's failure, and the value at 3000 more bits lies in the ball.
TEST(MpBallEval, MidpointIsMpEvalAndTheBallHoldsTheValue) {
    const auto rows = fixture_rows("mp_eval.txt");
    ASSERT_GE(rows.size(), 500u);
    int checked = 0, tight = 0;
    for (const auto& row : rows) {
        std::string tree;
        for (std::size_t i = 5; i < row.size(); ++i) tree += row[i] + " ";
        const std::vector<std::pair<std::string, std::string>> env{{"x", row[2]}, {"y", row[3]}};
        const uint64_t wp = std::stoull(row[0]), p = std::stoull(row[1]);
        const EvalOf<MpBall> b = ball_of(tree, bind_exact(env), p, wp);
        EvalOf<Mpf> plain = EvalFailure::Value;
        {
            PrecisionBlock at(wp);
            plain = mp_eval(TreeReader(tree).read(), bind_values(env), p);
        }
        ASSERT_EQ(b.ok(), plain.ok()) << tree;
        if (!b.ok()) {
            EXPECT_EQ(b.failure(), plain.failure()) << tree;
            continue;
        }
        EXPECT_EQ(mpf_text(b.value().mid), mpf_text(plain.value())) << tree;
        // The same expression with its Numbers at 3000 more bits is the
        // value the ball is about; its own error is far below the radius.
        EvalOf<Mpf> exact = EvalFailure::Value;
        {
            PrecisionBlock at(wp + 3000);
            exact = mp_eval(TreeReader(tree).read(), bind_values(env), wp + 3000);
        }
        if (!exact.ok() || !mpfr_number_p(exact.value().get())) continue;
        Mpf distance(64);
        mpfr_sub(distance.get(), exact.value().get(), b.value().mid.get(), MPFR_RNDU);
        mpfr_abs(distance.get(), distance.get(), MPFR_RNDU);
        EXPECT_TRUE(mpfr_lessequal_p(distance.get(), b.value().radius.get()))
            << tree << " wp " << wp << " p " << p << ": off by " << mpf_text(distance) << ", radius "
            << mpf_text(b.value().radius);
        ++checked;
        // A radius within 2^12 of the value's last place.
        Mpf bound(64);
        mpfr_abs(bound.get(), exact.value().get(), MPFR_RNDU);
        mpfr_mul_2si(bound.get(), bound.get(), 12 - static_cast<long>(std::min(wp, p)), MPFR_RNDU);
        if (mpfr_lessequal_p(b.value().radius.get(), bound.get())) ++tight;
    }
    EXPECT_GE(checked, 400);
    // Most trees cancel little: their radius stays near the rounding.
    EXPECT_GE(tight * 10, checked * 8) << tight << " of " << checked;
}

}  // namespace
}  // namespace ze
