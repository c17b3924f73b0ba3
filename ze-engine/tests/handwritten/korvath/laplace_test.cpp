// Inverse Laplace transforms at t = 0 whose 2 to 10 poles crowd together
// (fixtures/korvath_confirm_gen.py: rational poles, so the listed poles are
// exact): each answer lists the exact poles to 12 digits, or is refused
// when the poles made at up to 1088 bits do not settle; never poles that more
// bits would move.
#include <gtest/gtest.h>
#include <algorithm>
#include <atomic>
#include <cstdint>

#include <string>
#include <thread>
#include <vector>

#include "handwritten/handwritten_support.h"
#include "handwritten/korvath/laplace.h"
#include "mp/precision.h"
#include "runtime_values.h"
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

const PoleCase kMessageCases[] = {
#include "../fixtures/korvath_messages.inc"
};

TEST(KorvathLaplace, ClusteredPolesAtTimeZero) {
    ASSERT_GE(std::size(kPoleCases), 150u);
    // The cases are inverted on every core (the working precision is each
    // thread's own), then compared in order.
    std::vector<std::string> got(std::size(kPoleCases));
    std::vector<uint64_t> precision_after(std::size(kPoleCases));
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < std::max(std::thread::hardware_concurrency(), 4u); ++t)
        pool.emplace_back([&] {
            for (std::size_t i = next++; i < got.size(); i = next++) {
                const PoleCase& c = kPoleCases[i];
                got[i] = text_of(inverse_laplace(expr_div2(poly_in_s(c.num), poly_in_s(c.den)), c.t));
                precision_after[i] = working_precision();
            }
        });
    for (std::thread& t : pool) t.join();
    std::size_t answered = 0;
    for (std::size_t i = 0; i < got.size(); ++i) {
        const PoleCase& c = kPoleCases[i];
        if (got[i] != "Value: the poles of F(s) could not be separated") {
            EXPECT_EQ(got[i], c.want) << c.label;
            ++answered;
        }
        EXPECT_EQ(precision_after[i], 53u) << c.label;
    }
    // Clusters of up to 7 poles at gaps down to 1e-12 settle within the
    // ladder; only the largest and tightest are refused.
    EXPECT_GE(answered, 160u);
}

// Refusals say what failed (fixtures/korvath_messages_gen.py): a power past
// the reader's limit names the limit, where it said only "small" exponents
// were allowed, next to the same shapes at the limit; at t = 0, where f(0)
// is exact, a cluster whose poles do not settle says so, where it said the
// result was lost to cancellation.
TEST(KorvathLaplace, RefusalsSayWhatFailed) {
    const std::string unseparated = "Value: the poles of F(s) could not be separated";
    std::size_t refused = 0;
    for (const PoleCase& c : kMessageCases) {
        if (c.den.empty()) {
            EXPECT_EQ(call_text("korvath:inverse_laplace", {S(c.label), F(c.t)}), c.want) << c.label;
            continue;
        }
        const std::string got = text_of(inverse_laplace(expr_div2(poly_in_s(c.num), poly_in_s(c.den)), c.t));
        if (got == unseparated) ++refused;
        else EXPECT_EQ(got, c.want) << c.label;
        ASSERT_EQ(working_precision(), 53u);
    }
    // Eight poles 1e-12 apart are past the ladder's bits.
    EXPECT_GE(refused, 2u);
}

}  // namespace
}  // namespace ze
