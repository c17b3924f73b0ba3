// Inverse Laplace transforms at t = 0 whose 2 to 10 poles crowd together
// (fixtures/korvath_confirm_gen.py: rational poles, so the listed poles are
// exact): each answer lists the exact poles to 12 digits, or is refused
// when the poles made at up to 1088 bits do not settle; never poles that more
// bits would move.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "handwritten/handwritten_support.h"
#include "handwritten/korvath/laplace.h"
#include "mp/precision.h"
#include "symbolic/exprbuild.h"

namespace ze {
namespace {

struct PoleCase {
    const char* label;
    std::vector<const char*> num;  // ascending degree, integers
    std::vector<const char*> den;
    double t;
    const char* want;
};

const PoleCase kPoleCases[] = {
#include "../fixtures/korvath_t0_poles.inc"
};

TEST(KorvathLaplace, ClusteredPolesAtTimeZero) {
    ASSERT_GE(std::size(kPoleCases), 150u);
    std::size_t answered = 0;
    for (const PoleCase& c : kPoleCases) {
        const Expr fs = expr_div2(poly_in_s(c.num), poly_in_s(c.den));
        const std::string got = text_of(inverse_laplace(fs, c.t));
        if (got != "Value: the poles of F(s) could not be separated") {
            EXPECT_EQ(got, c.want) << c.label;
            ++answered;
        }
        ASSERT_EQ(working_precision(), 53u);
    }
    // Clusters of up to 7 poles at gaps down to 1e-12 settle within the
    // ladder; only the largest and tightest are refused.
    EXPECT_GE(answered, 160u);
}

}  // namespace
}  // namespace ze
