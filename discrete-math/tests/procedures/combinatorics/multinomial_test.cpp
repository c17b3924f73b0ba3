// The multinomial coefficient: sizes as a list or a hand-written text, the
// optional stated total, the 170 limit on the sum, the order of the
// refusals, and the check on wrong outputs.
#include <gtest/gtest.h>

#include <gmpxx.h>

#include <optional>
#include <string>
#include <vector>

#include "combinatorics_support.h"
#include "runtime/pyfmt.h"

namespace dm {
namespace {

using ze::PyValue;

// Passes the sizes through run_procedure, so a case meets both the run and its check. A total of
// nullopt leaves the key out of the inputs altogether, which is how the tests reach the branch
// where no total is stated.
ze::ProcedureResult split(std::vector<double> sizes, std::optional<int64_t> total = std::nullopt) {
    ze::CoercedInputs in{{"counts", ze::CoercedInput::from_vector(std::move(sizes))}};
    if (total) in.insert_or_assign("total", ze::CoercedInput::from_integer(*total));
    return run_procedure("multinomial", in);
}

// run_multinomial on runtime values, as a caller other than the dispatcher
// might pass them: the repr of the dict, or the error's message.
std::string run_direct(const PyValue& counts, const PyValue& total = PyValue::none()) {
    // The order matters here: the run takes its arguments by position, counts first and total
    // second, with None for a total not given. No finish follows, so a refusal comes back as the
    // bare message without the "error: " that rows_text puts in front.
    const PyValue args[] = {counts, total};
    const ze::PyResult r = find_procedure_spec("multinomial")->run(std::span<const PyValue>(args));
    return r.ok() ? ze::py_repr(r.value()) : r.error().message;
}

TEST(Multinomial, SplitsIntoLabelledGroups) {
    const struct {
        std::vector<double> sizes;
        std::optional<int64_t> total;
        std::string answer;
    } rows[] = {
        {{2, 3, 5}, std::nullopt, "coefficient=2520 total=10"},
        {{2, 3, 5}, 10, "coefficient=2520 total=10"},
        {{0}, std::nullopt, "coefficient=1 total=0"},
        {{170}, std::nullopt, "coefficient=1 total=170"},
        {{0, 2, 0, 3, 0, 5}, std::nullopt, "coefficient=2520 total=10"},
        {{1, 1, 1}, std::nullopt, "coefficient=6 total=3"},
        {std::vector<double>(30, 1.0), std::nullopt, "coefficient=265252859812191058636308480000000 total=30"},
    };
    // Empty groups must not change the answer, since 0! = 1: {0, 2, 0, 3, 0, 5} gives 10! / (2! 3!
    // 5!) = 3628800 / 1440 = 2520, just as {2, 3, 5} does. Thirty groups of one give 30! itself,
    // at the largest number of entries accepted.
    for (const auto& row : rows) {
        const ze::ProcedureResult res = split(row.sizes, row.total);
        EXPECT_EQ(rows_text(res), row.answer) << row.answer;
        EXPECT_EQ(res.rows.residual, 0.0) << row.answer;
    }
    // 170! / (100! 70!), the largest sum there is.
    const ze::ProcedureResult top = split({100, 70}, 170);
    // The coefficient is not compared with a literal here; the zero residual below is what vouches
    // for it.
    EXPECT_EQ(row_value(top, "total"), "170");
    EXPECT_EQ(top.rows.residual, 0.0);
}

// The three {100, 71} rows fix the order. With 170 stated, the sum 171 is first found to differ
// from the total; with 171 stated, or nothing, that comparison has no objection and the 170 limit
// refuses. The total's own lower bound comes before both, so -1 is refused as negative and not as
// a mismatch with 5.
TEST(Multinomial, RefusesInTheOrderOfTesting) {
    const struct {
        std::vector<double> sizes;
        std::optional<int64_t> total;
        const char* message;
    } rows[] = {
        {{2, 3, 5}, 12, "the group sizes add up to 10, not to the stated total 12"},
        {{100, 71}, std::nullopt, "the counts may add up to at most 170"},
        {{100, 71}, 171, "the counts may add up to at most 170"},
        {{100, 71}, 170, "the group sizes add up to 171, not to the stated total 170"},
        {{2, -1}, std::nullopt, "each count must be at least 0"},
        {{2, 2.5}, std::nullopt, "each count must be a whole number"},
        {{1e15 + 1}, std::nullopt, "each count must be at most 10¹⁵"},
        {std::vector<double>(31, 1.0), std::nullopt, "counts: allows at most 30 entries, got 31"},
        {{}, std::nullopt, "counts: needs at least 1 entry, got 0"},
        {{2, 3}, -1, "total must be at least 0"},
    };
    for (const auto& row : rows) EXPECT_EQ(rows_text(split(row.sizes, row.total)), std::string("error: ") + row.message);
    // Through the full solve the same refusal gains the procedure's title in front and a full stop
    // behind, so the wording is pinned on both routes.
    EXPECT_EQ(solved("multinomial", R"({"counts": [2, 3, 5], "total": 12})"),
              "INVALID_INPUT: Multinomial coefficient: the group sizes add up to 10, not to the stated total 12.");
    EXPECT_EQ(solved("multinomial", R"({"counts": "2, 3, 5"})"), "SOLVED coefficient=2520 total=10");
}

// A text reaches the run as the user wrote the list.
TEST(Multinomial, ReadsSizesWrittenAsText) {
    for (const char* text : {"2, 3, 5", "[2, 3, 5]", "2; 3; 5", "  2 3   5 "})
        EXPECT_EQ(run_direct(ze::py_str_from(text)), "{'coefficient': 2520, 'total': 10}") << text;
    // Separators alone leave an empty list, which must end in the entry count refusal and not in a
    // coefficient of 1 for no groups.
    EXPECT_EQ(run_direct(ze::py_str_from(" , ; ")), "counts: needs at least 1 entry, got 0");
    // The message prints the total as it was passed: a float shows as 12.0, where the integer
    // total of the earlier tests shows as 12.
    EXPECT_EQ(run_direct(ze::py_str_from("2, 3, 5"), PyValue(12.0)),
              "the group sizes add up to 10, not to the stated total 12.0");
}

TEST(Multinomial, CheckJudgesOutputs) {
    // The sizes are floats, as a coerced list holds them, yet the coefficient has to be an
    // integer: 2520.0 is refused although it equals 2520 in value.
    const PyValue in = outputs_dict({{"counts", ze::py_list_from_vec({PyValue(2.0), PyValue(3.0), PyValue(5.0)})}});
    const struct {
        const char* what;
        PyValue c, total;
        double residual;
    } rows[] = {
        {"right", i(2520), i(10), 0.0},
        {"off by one", i(2521), i(10), 1.0},
        {"a float", PyValue(2520.0), i(10), 1.0},
        {"a wrong total is not examined", i(2520), i(11), 0.0},
    };
    for (const auto& row : rows)
        EXPECT_EQ(judged("multinomial", in, outputs_dict({{"coefficient", row.c}, {"total", row.total}})), row.residual)
            << row.what;
}

// Around the machine words the check multiplies in: totals up to 33 with
// coefficients that fit 64 bits or not, each judged right and off by one
// (and negated) against the coefficient worked out on GMP.
TEST(Multinomial, CheckJudgesAroundTheMachineWords) {
    // The totals 33 and 34 lie on either side of a signed 128-bit word: 33! is about 8.7 × 10^36,
    // below 2^127 (about 1.7 × 10^38), and 34! is about 2.95 × 10^38, above it. The rows of ones
    // have n! itself as coefficient, and single groups have 1, so that one less is 0.
    const std::vector<std::vector<int64_t>> cases = {
        {33}, {0, 33}, {1, 32}, {16, 17}, {11, 11, 11}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
        {20, 14}, {17, 17}, {10, 10, 14}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
    };
    for (const std::vector<int64_t>& ks : cases) {
        std::vector<PyValue> sizes;
        mpz_class coefficient, f;
        unsigned long n = 0;
        for (const int64_t k : ks) n += static_cast<unsigned long>(k);
        // Starts from n! and divides by one group's factorial at a time, which keeps the expected
        // value independent of the procedure under test.
        mpz_fac_ui(coefficient.get_mpz_t(), n);
        for (const int64_t k : ks) {
            sizes.push_back(i(k));
            mpz_fac_ui(f.get_mpz_t(), static_cast<unsigned long>(k));
            // mpz_divexact is only correct when the division leaves no remainder. That holds at
            // each step: after some groups, the quotient is the number of ways to fill those
            // groups times the factorial of what is left.
            mpz_divexact(coefficient.get_mpz_t(), coefficient.get_mpz_t(), f.get_mpz_t());
        }
        const PyValue in = outputs_dict({{"counts", ze::py_list_from_vec(sizes)}});
        // The coefficient travels as decimal text because it may not fit the int64_t that i() is
        // given elsewhere.
        const auto with = [n](const mpz_class& c) {
            return outputs_dict({{"coefficient", big(c.get_str())}, {"total", i(static_cast<int64_t>(n))}});
        };
        const std::string what = ze::py_repr(in);
        EXPECT_EQ(judged("multinomial", in, with(coefficient)), 0.0) << what;
        EXPECT_EQ(judged("multinomial", in, with(coefficient + 1)), 1.0) << what;
        EXPECT_EQ(judged("multinomial", in, with(coefficient - 1)), 1.0) << what;
        // A negated coefficient has the right magnitude, so this fails only if the sign is taken
        // into account.
        EXPECT_EQ(judged("multinomial", in, with(-coefficient)), 1.0) << what;
    }
}

// At the largest sizes the check forms the product of the factorials on
// GMP: thirty groups adding up to 170 pass with the exact coefficient only.
TEST(Multinomial, CheckHoldsTheLargestCoefficientExactly) {
    std::vector<PyValue> sizes;
    mpz_class coefficient, f;
    mpz_fac_ui(coefficient.get_mpz_t(), 170);
    for (int k = 0; k < 30; ++k) {
        // Twenty-five groups of 6 and five of 4 add up to 150 + 20 = 170. Changing either size or
        // the split at 25 must keep that sum, because 170 is written out both in the starting
        // factorial and in the outputs below.
        const unsigned long size = k < 25 ? 6 : 4;
        sizes.push_back(i(static_cast<int64_t>(size)));
        mpz_fac_ui(f.get_mpz_t(), size);
        mpz_divexact(coefficient.get_mpz_t(), coefficient.get_mpz_t(), f.get_mpz_t());
    }
    const PyValue in = outputs_dict({{"counts", ze::py_list_from_vec(sizes)}});
    const auto with = [](const mpz_class& c) {
        return outputs_dict({{"coefficient", big(c.get_str())}, {"total", i(170)}});
    };
    EXPECT_EQ(judged("multinomial", in, with(coefficient)), 0.0);
    EXPECT_EQ(judged("multinomial", in, with(coefficient + 1)), 1.0);
    // Besides the nearest neighbour, a value wrong by a whole factor has to fail as well.
    EXPECT_EQ(judged("multinomial", in, with(coefficient * 6)), 1.0);
}

}  // namespace
}  // namespace dm
