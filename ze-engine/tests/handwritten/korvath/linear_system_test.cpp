// x' = A x where the matrix exponential takes hundreds of squarings:
// rotations at 1e20 to 1e300, blocks of them, a decaying mode far past the
// double range beside a growing one (fixtures/korvath_confirm_gen.py, mpmath
// expm at two precisions above the bits the squarings lose).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "handwritten/handwritten.h"
#include "handwritten/handwritten_support.h"
#include "mp/precision.h"
#include "runtime_values.h"
#include "time_limit.h"

namespace ze {
namespace {

struct RotationCase {
    std::vector<std::vector<double>> a;
    std::vector<double> x0;
    double t;
    const char* want;
};

const RotationCase kRotationCases[] = {
#include "../fixtures/korvath_rotations.inc"
};

const RotationCase kHugeNormCases[] = {
#include "../fixtures/korvath_huge_norms.inc"
};

std::string solve(const std::vector<std::vector<double>>& a, const std::vector<double>& x0, double t) {
    std::vector<PyValue> rows;
    for (const auto& row : a) {
        std::vector<PyValue> r;
        for (double v : row) r.push_back(F(v));
        rows.push_back(L(std::move(r)));
    }
    std::vector<PyValue> x;
    for (double v : x0) x.push_back(F(v));
    const std::vector<PyValue> args = {L(std::move(rows)), L(std::move(x)), F(t)};
    return text_of(call_handwritten("korvath:linear_system", args));
}

TEST(KorvathLinearSystem, ManySquaringsAgainstMpmath) {
    ASSERT_GE(std::size(kRotationCases), 120u);
    for (const RotationCase& c : kRotationCases) {
        EXPECT_EQ(solve(c.a, c.x0, c.t), c.want) << "A[0] = " << c.a[0][0] << ", " << c.a[0][1] << ", t = " << c.t;
        ASSERT_EQ(working_precision(), 53u);
    }
}

// The row-sum norm of A t from 1e300 to past the double range
// (fixtures/korvath_huge_gen.py): rotations, blocks of them, skew 3 x 3
// matrices, decaying and growing modes. Between DBL_MAX/2 and DBL_MAX the
// count of squarings overflowed and was clamped to 2^31, and the call ran
// for minutes ([[-1e308]] at t = 1); past DBL_MAX a rotation of norm 1 was
// refused as an overflow (1e300 at t = 1e10). Each call runs under a limit
// of ten seconds of CPU time; the slowest is printed.
TEST(KorvathLinearSystem, HugeNormsAgainstMpmath) {
    ASSERT_GE(std::size(kHugeNormCases), 90u);
    double slowest = 0.0;
    std::string slowest_case;
    for (const RotationCase& c : kHugeNormCases) {
        char what[160];
        std::snprintf(what, sizeof what, "n = %zu, A[0] = %g, %g, t = %g", c.a.size(), c.a[0][0],
                      c.a[0].size() > 1 ? c.a[0][1] : 0.0, c.t);
        const TimedText got = run_within(10.0, what, [&c] {
            std::string text = solve(c.a, c.x0, c.t);
            if (working_precision() != 53u) text += " (precision not restored)";
            return text;
        });
        EXPECT_EQ(got.text, c.want) << what;
        if (got.cpu_seconds > slowest) {
            slowest = got.cpu_seconds;
            slowest_case = what;
        }
    }
    std::printf("slowest linear system: %.3f s of CPU for %s\n", slowest, slowest_case.c_str());
}

// The refusals say what happened: "(it is near zero)" only for a component
// that is small against its row's terms, an overflow only for one past the
// double range, and a row that A and x0 make zero is an exact 0.
TEST(KorvathLinearSystem, RefusalsAndExactZeros) {
    const struct {
        std::vector<std::vector<double>> a;
        std::vector<double> x0;
        double t;
        const char* want;
    } cases[] = {
        {{{0, 1}, {-1, 0}}, {1, 1}, 2.356194490192345,
         "Value: a component is lost to cancellation (it is near zero)"},
        {{{1000, 0}, {0, 1}}, {1, 1}, 1.0, "Value: the result is not finite (it overflows)"},
        {{{1, 0}, {0, 1}}, {0, 1}, 1.0, "{'x': [0.0, 2.71828182846], 'x1': 0.0}"},
        {{{0, 1e60}, {0, 0}}, {0, 1}, 1.0, "{'x': [1e+60, 1.0], 'x1': 1e+60}"},
        {{{0, 1e60}, {0, 0}}, {1, 0}, 1.0, "{'x': [1.0, 0.0], 'x1': 1.0}"},
        {{{-1e300, 1}, {0, 2}}, {0, 1}, 1.0, "{'x': [7.38905609893e-300, 7.38905609893], 'x1': 7.38905609893e-300}"},
    };
    for (const auto& c : cases) EXPECT_EQ(solve(c.a, c.x0, c.t), c.want) << c.want;
}

}  // namespace
}  // namespace ze
