// Derangements !n and their share !n / n!: the recurrence's small values,
// the share as the double nearest the exact fraction (bit for bit at
// n = 170), the bounds from FACTORIAL_LIMIT, and the check that recounts by
// the alternating sum.
#include <gtest/gtest.h>

#include <gmpxx.h>

#include <cmath>
#include <string>

#include "combinatorics_support.h"

namespace dm {
namespace {

using ze::PyValue;

TEST(Derangements, CountsAndShares) {
    const struct {
        int64_t n;
        const char* count;
        const char* share;
    } rows[] = {
        {0, "1", "1.0"},
        {1, "0", "0.0"},
        {2, "1", "0.5"},
        {3, "2", "0.3333333333333333"},
        {5, "44", "0.36666666666666664"},
        {6, "265", "0.3680555555555556"},
        {10, "1334961", "0.3678794642857143"},
    };
    for (const auto& row : rows) {
        const ze::ProcedureResult r = hook("derangements", row.n);
        EXPECT_EQ(rows_text(r), std::string("derangements=") + row.count + " probability=" + row.share) << row.n;
        EXPECT_EQ(r.rows.residual, 0.0) << row.n;
    }
    const ze::ProcedureResult top = hook("derangements", 170);
    ASSERT_EQ(top.kind, ze::ProcedureResult::Kind::Rows);
    EXPECT_EQ(row_value(top, "derangements").size(), 307u);
    EXPECT_EQ(row_value(top, "probability"), "0.36787944117144233");
    EXPECT_EQ(top.rows.residual, 0.0);
    EXPECT_EQ(solved("derangements", R"({"n": 5})"), "SOLVED derangements=44 probability=0.36666666666666664");
}

TEST(Derangements, RefusesOutsideZeroTo170) {
    EXPECT_EQ(rows_text(hook("derangements", 171)), "error: n must be at most 170 in size");
    EXPECT_EQ(rows_text(hook("derangements", -1)), "error: n must be at least 0");
    EXPECT_EQ(rows_text(hook("derangements", ze::CoercedInput::from_float(4.5))), "error: n must be a whole number");
    EXPECT_EQ(solved("derangements", R"({"n": 171})"), "INVALID_INPUT: n: must be at most 170, got 171.");
}

TEST(Derangements, CheckJudgesOutputs) {
    const PyValue n5 = outputs_dict({{"n", i(5)}});
    const struct {
        const char* what;
        PyValue d, p;
        double residual;
    } rows[] = {
        {"right", i(44), PyValue(0.36666666666666664), 0.0},
        {"count off by one", i(45), PyValue(0.36666666666666664), 1.0},
        {"count as a float", PyValue(44.0), PyValue(0.36666666666666664), 1.0},
        {"share one ulp off", i(44), PyValue(0.3666666666666667), 1.0},
        {"share as 1/e", i(44), PyValue(0.36787944117144233), 1.0},
        {"share as a Fraction's float", i(44), PyValue(44.0 / 120.0), 0.0},
        {"share missing", i(44), PyValue::none(), 1.0},
    };
    for (const auto& row : rows)
        EXPECT_EQ(judged("derangements", n5, outputs_dict({{"derangements", row.d}, {"probability", row.p}})),
                  row.residual)
            << row.what;
}

// The check sums n!/k! from k = n downwards on GMP: every n up to 170
// passes with the count (held to the recurrence on GMP here) and the share
// the run gives, and fails with the count one off or the share one double
// away.
TEST(Derangements, CheckHoldsEveryNExactly) {
    mpz_class before_last = 1, last = 0;  // D(n − 2), D(n − 1) as n advances
    for (int64_t n = 0; n <= 170; ++n) {
        mpz_class count = n == 0 ? mpz_class(1) : n == 1 ? mpz_class(0) : mpz_class((n - 1) * (before_last + last));
        if (n >= 2) {
            before_last = last;
            last = count;
        }
        const ze::ProcedureResult r = hook("derangements", n);
        ASSERT_EQ(row_value(r, "derangements"), count.get_str()) << n;
        const double share = std::stod(row_value(r, "probability"));
        const PyValue in = outputs_dict({{"n", i(n)}});
        const auto out = [](const mpz_class& c, double p) {
            return outputs_dict({{"derangements", big(c.get_str())}, {"probability", PyValue(p)}});
        };
        EXPECT_EQ(judged("derangements", in, out(count, share)), 0.0) << n;
        EXPECT_EQ(judged("derangements", in, out(count + 1, share)), 1.0) << n;
        EXPECT_EQ(judged("derangements", in, out(count, std::nextafter(share, 2.0))), 1.0) << n;
    }
}

}  // namespace
}  // namespace dm
