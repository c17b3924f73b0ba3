// Integer solutions of x1 + … + xk = n with a common lower and an optional
// upper bound: the edge table with the optional inputs left out, the
// refusals in input order, the largest count, and the check, whose inputs
// dict holds only the inputs the request gave.
#include <gtest/gtest.h>

#include <gmpxx.h>

#include <string>
#include <vector>

#include "combinatorics_support.h"

namespace dm {
namespace {

using ze::PyValue;

TEST(StarsAndBars, CountsBoundedSolutions) {
    const struct {
        const char* inputs;
        const char* solutions;
    } rows[] = {
        {R"({"total": 10, "variables": 3, "lower": 0})", "66"},
        {R"({"total": 10, "variables": 3})", "66"},
        {R"({"total": 12, "variables": 4, "lower": 1})", "165"},
        {R"({"total": 10, "variables": 4, "lower": 0})", "286"},
        {R"({"total": 10, "variables": 4, "lower": 1})", "84"},
        {R"({"total": 12, "variables": 4, "lower": 0, "upper": 5})", "125"},
        {R"({"total": 12, "variables": 4, "upper": 5})", "125"},
        {R"({"total": 10, "variables": 3, "lower": 3, "upper": 4})", "3"},
        {R"({"total": 9, "variables": 3, "lower": 3, "upper": 3})", "1"},
        {R"({"total": 10, "variables": 3, "lower": 0, "upper": 0})", "0"},
        {R"({"total": 0, "variables": 1})", "1"},
        {R"({"total": 0, "variables": 50, "lower": 0})", "1"},
        {R"({"total": 0, "variables": 7, "lower": 0, "upper": 5})", "1"},
        {R"({"total": 0, "variables": 7, "upper": 0})", "1"},
        {R"({"total": 5, "variables": 2, "lower": 3})", "0"},
        {R"({"total": 5, "variables": 1, "lower": 0, "upper": 3})", "0"},
        {R"({"total": 7, "variables": 1})", "1"},
        {R"({"total": 7, "variables": 1, "lower": 7})", "1"},
        {R"({"total": 2000, "variables": 50, "lower": 40, "upper": 40})", "1"},
        {R"({"total": 20, "variables": 3, "lower": 2, "upper": 9})", "36"},
    };
    for (const auto& row : rows) {
        const ze::ProcedureResult r = run_procedure("stars_and_bars", coerced("stars_and_bars", row.inputs));
        EXPECT_EQ(rows_text(r), std::string("solutions=") + row.solutions) << row.inputs;
        EXPECT_EQ(r.rows.residual, 0.0) << row.inputs;
        EXPECT_EQ(solved("stars_and_bars", row.inputs), std::string("SOLVED solutions=") + row.solutions) << row.inputs;
    }
}

TEST(StarsAndBars, LargestCountIsExact) {
    mpz_class c;
    mpz_bin_uiui(c.get_mpz_t(), 2049, 49);
    ASSERT_EQ(c.get_str().size(), 100u);
    const std::string inputs = R"({"total": 2000, "variables": 50, "lower": 0})";
    const ze::ProcedureResult r = run_procedure("stars_and_bars", coerced("stars_and_bars", inputs));
    EXPECT_EQ(rows_text(r), "solutions=" + c.get_str());
    EXPECT_EQ(r.rows.residual, 0.0);
    const ze::ProcedureResult capped = run_procedure(
        "stars_and_bars", coerced("stars_and_bars", R"({"total": 2000, "variables": 50, "lower": 0, "upper": 2000})"));
    EXPECT_EQ(rows_text(capped), "solutions=" + c.get_str());
    EXPECT_EQ(capped.rows.residual, 0.0);
}

TEST(StarsAndBars, RefusesInInputOrder) {
    const struct {
        const char* inputs;
        const char* message;
    } rows[] = {
        {R"({"total": 10, "variables": 3, "lower": 3, "upper": 2})", "the upper bound must be at least the lower bound"},
        {R"({"total": 0, "variables": 3, "lower": 3, "upper": 2})", "the upper bound must be at least the lower bound"},
        {R"({"total": 10, "variables": 0})", "variables must be at least 1"},
        {R"({"total": 10, "variables": 51})", "variables must be at most 50 in size"},
        {R"({"total": 2001, "variables": 3})", "total must be at most 2000 in size"},
        {R"({"total": -1, "variables": 3})", "total must be at least 0"},
        {R"({"total": -1, "variables": 0, "lower": -1})", "total must be at least 0"},
        {R"({"total": 10, "variables": 3, "lower": 2001})", "lower must be at most 2000 in size"},
        {R"({"total": 10, "variables": 3, "lower": 0, "upper": 2001})", "upper must be at most 2000 in size"},
    };
    for (const auto& row : rows) {
        ze::CoercedInputs in;
        const ze::json::Result parsed = ze::json::parse(row.inputs);
        for (const auto& [name, v] : parsed.value.as_object())
            in.insert_or_assign(name, ze::CoercedInput::from_integer(*v.as_int64()));
        EXPECT_EQ(rows_text(run_procedure("stars_and_bars", in)), std::string("error: ") + row.message) << row.inputs;
    }
}

TEST(StarsAndBars, CheckReadsOnlyTheGivenInputs) {
    const auto solutions = [](PyValue v) { return outputs_dict({{"solutions", v}}); };
    const PyValue plain = outputs_dict({{"total", i(10)}, {"variables", i(4)}});
    const PyValue positive = outputs_dict({{"total", i(10)}, {"variables", i(4)}, {"lower", i(1)}});
    const PyValue capped = outputs_dict({{"total", i(12)}, {"variables", i(4)}, {"upper", i(5)}});
    const PyValue one = outputs_dict({{"total", i(0)}, {"variables", i(3)}});
    const struct {
        const char* what;
        PyValue in, out;
        double residual;
    } rows[] = {
        {"no bounds given", plain, solutions(i(286)), 0.0},
        {"no bounds, the positive count", plain, solutions(i(84)), 1.0},
        {"lower 1", positive, solutions(i(84)), 0.0},
        {"lower 1, the free count", positive, solutions(i(286)), 1.0},
        {"upper 5 alone", capped, solutions(i(125)), 0.0},
        {"upper 5, off by one", capped, solutions(i(126)), 1.0},
        {"as a float", plain, solutions(PyValue(286.0)), 1.0},
        {"one way", one, solutions(i(1)), 0.0},
        {"one way as True", one, solutions(PyValue::boolean(true)), 1.0},
    };
    for (const auto& row : rows) EXPECT_EQ(judged("stars_and_bars", row.in, row.out), row.residual) << row.what;
}

// The ways by adding one variable at a time over GMP integers, every total
// kept: the reference for the check's count, which comes from a recurrence
// over the totals in machine words, for half the variables when there is
// an even number of them.
mpz_class ways_by_table(int n, int k, int lo, int hi) {
    std::vector<mpz_class> ways(static_cast<std::size_t>(n) + 1, 0);
    ways[0] = 1;
    for (int pass = 0; pass < k; ++pass) {
        std::vector<mpz_class> next(ways.size(), 0);
        for (int t = 0; t <= n; ++t)
            for (int x = lo; x <= hi && x <= t; ++x)
                next[static_cast<std::size_t>(t)] += ways[static_cast<std::size_t>(t - x)];
        ways = std::move(next);
    }
    return ways[static_cast<std::size_t>(n)];
}

TEST(StarsAndBars, CheckAcceptsTheCountAndNothingNextToIt) {
    // Totals, variables and bounds with one, two and many values per
    // variable, even and odd numbers of variables, no upper bound, and
    // counts that cross 64 and 128 bits.
    const struct {
        int total, variables, lower, upper;  // upper −1: none given
    } rows[] = {
        {0, 1, 0, -1},   {1, 1, 0, 0},     {5, 5, 1, 1},    {6, 5, 1, 1},    {60, 7, 2, 11},  {60, 7, 0, 9},
        {100, 3, 0, 10}, {120, 12, 3, 13}, {150, 20, 0, -1}, {150, 20, 0, 7}, {300, 30, 1, 20}, {300, 30, 9, 11},
        {299, 50, 0, 2000}, {300, 50, 6, 6}, {250, 40, 0, 12}, {97, 13, 7, 8},
        // Totals before, at and past the middle of the symmetric counts,
        // read at their mirror; the largest total the bounds allow.
        {400, 20, 0, 40}, {401, 20, 0, 40}, {600, 20, 0, 40}, {790, 20, 0, 40}, {800, 20, 0, 40},
        {801, 20, 0, 40}, {40, 20, 1, 2}, {39, 20, 1, 2}, {140, 20, 5, 9}, {157, 19, 3, 14},
        // The largest sizes, where the counts widen from one word to five
        // on the way to the total.
        {2000, 50, 3, 60}, {2000, 49, 10, 70}, {1200, 50, 0, 150}, {1201, 1, 0, 1201},
    };
    for (const auto& row : rows) {
        const int hi = row.upper < 0 ? row.total : row.upper;
        const mpz_class expected = ways_by_table(row.total, row.variables, row.lower, hi);
        const PyValue in = row.upper < 0 ? outputs_dict({{"total", i(row.total)}, {"variables", i(row.variables)},
                                                        {"lower", i(row.lower)}})
                                         : outputs_dict({{"total", i(row.total)}, {"variables", i(row.variables)},
                                                        {"lower", i(row.lower)}, {"upper", i(row.upper)}});
        const std::string what = std::to_string(row.total) + " " + std::to_string(row.variables) + " " +
                                 std::to_string(row.lower) + ".." + std::to_string(row.upper);
        const auto with = [](const mpz_class& v) { return outputs_dict({{"solutions", big(v.get_str())}}); };
        EXPECT_EQ(judged("stars_and_bars", in, with(expected)), 0.0) << what;
        EXPECT_EQ(judged("stars_and_bars", in, with(expected + 1)), 1.0) << what;
        if (expected > 0) {
            EXPECT_EQ(judged("stars_and_bars", in, with(expected - 1)), 1.0) << what;
        }
        // 2^64 and 2^128 apart: a table that dropped a word would still agree.
        EXPECT_EQ(judged("stars_and_bars", in, with(expected + (mpz_class(1) << 64))), 1.0) << what;
        EXPECT_EQ(judged("stars_and_bars", in, with(expected + (mpz_class(1) << 128))), 1.0) << what;
    }
}

}  // namespace
}  // namespace dm
