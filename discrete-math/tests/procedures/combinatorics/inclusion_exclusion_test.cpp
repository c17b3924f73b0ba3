// Counting multiples by inclusion-exclusion: the worked examples, repeated
// and oversized divisors, the two routes of the check (one by one up to
// n = 300000, the signed sum over all subsets above), the refusals in the
// order the run meets them, and the check on wrong outputs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combinatorics_support.h"

namespace dm {
namespace {

using ze::PyValue;

ze::ProcedureResult multiples(int64_t n, std::vector<double> divisors) {
    return run_procedure("inclusion_exclusion", {{"n", ze::CoercedInput::from_integer(n)},
                                                 {"divisors", ze::CoercedInput::from_vector(std::move(divisors))}});
}

const std::vector<double> kFirstTwelvePrimes = {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37};

TEST(InclusionExclusion, CountsMultiples) {
    const struct {
        int64_t n;
        std::vector<double> divisors;
        const char* answer;
    } rows[] = {
        {1000, {3, 5, 7}, "divisible_by_any=543 divisible_by_none=457"},
        {100, {2, 3}, "divisible_by_any=67 divisible_by_none=33"},
        {30, {6, 10, 15}, "divisible_by_any=8 divisible_by_none=22"},
        {10, {1}, "divisible_by_any=10 divisible_by_none=0"},
        {10, {20}, "divisible_by_any=0 divisible_by_none=10"},
        {12, {2, 2, 4}, "divisible_by_any=6 divisible_by_none=6"},
        {12, std::vector<double>(12, 5.0), "divisible_by_any=2 divisible_by_none=10"},
        {1000000000000000, {1000000000}, "divisible_by_any=1000000 divisible_by_none=999999999000000"},
        {1, {1000000000}, "divisible_by_any=0 divisible_by_none=1"},
        // Up to 300000 the check counts one by one, above it sums over all
        // 4095 subsets; both agree with the run.
        {300000, kFirstTwelvePrimes, "divisible_by_any=255373 divisible_by_none=44627"},
        {300001, kFirstTwelvePrimes, "divisible_by_any=255374 divisible_by_none=44627"},
        {1000000000000000, kFirstTwelvePrimes, "divisible_by_any=851278987837739 divisible_by_none=148721012162261"},
    };
    for (const auto& row : rows) {
        const ze::ProcedureResult r = multiples(row.n, row.divisors);
        EXPECT_EQ(rows_text(r), row.answer) << row.n;
        EXPECT_EQ(r.rows.residual, 0.0) << row.n;
    }
    EXPECT_EQ(solved("inclusion_exclusion", R"({"n": 1000, "divisors": "3, 5, 7"})"),
              "SOLVED divisible_by_any=543 divisible_by_none=457");
}

TEST(InclusionExclusion, RefusesInTheOrderOfTesting) {
    const struct {
        int64_t n;
        std::vector<double> divisors;
        const char* message;
    } rows[] = {
        {0, {0}, "n must be at least 1"},
        {1000000000000001, {3}, "n must be at most 1000000000000000 in size"},
        {10, {3, 0}, "each divisor must be at least 1"},
        {10, {1000000001}, "each divisor must be at most 10⁹"},
        {10, {2.5}, "each divisor must be a whole number"},
        {10, {}, "divisors: needs at least 1 entry, got 0"},
        {10, std::vector<double>(13, 5.0), "divisors: allows at most 12 entries, got 13"},
        {10, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0, 13}, "each divisor must be at least 1"},
    };
    for (const auto& row : rows) EXPECT_EQ(rows_text(multiples(row.n, row.divisors)), std::string("error: ") + row.message);
    EXPECT_EQ(solved("inclusion_exclusion", R"({"n": 10, "divisors": [1,2,3,4,5,6,7,8,9,10,11,12,13]})"),
              "INVALID_INPUT: divisors: allows at most 12 entries, got 13.");
}

TEST(InclusionExclusion, CheckJudgesOutputs) {
    const PyValue small_n = outputs_dict({{"n", i(1000)}, {"divisors", ze::py_list_from_vec({PyValue(3.0), PyValue(5.0), PyValue(7.0)})}});
    const PyValue large_n = outputs_dict({{"n", i(1000000)}, {"divisors", ze::py_list_from_vec({PyValue(3.0), PyValue(5.0), PyValue(7.0)})}});
    const struct {
        const char* what;
        PyValue inputs, any, none;
        double residual;
    } rows[] = {
        {"counted, right", small_n, i(543), i(457), 0.0},
        {"counted, one more", small_n, i(544), i(456), 1.0},
        {"counted, none off", small_n, i(543), i(458), 1.0},
        {"counted, a float", small_n, PyValue(543.0), i(457), 1.0},
        {"summed, right", large_n, i(542857), i(457143), 0.0},
        {"summed, one fewer", large_n, i(542856), i(457144), 1.0},
    };
    for (const auto& row : rows)
        EXPECT_EQ(judged("inclusion_exclusion", row.inputs,
                         outputs_dict({{"divisible_by_any", row.any}, {"divisible_by_none", row.none}})),
                  row.residual)
            << row.what;
    // A divisor 0 in the inputs is a division by zero inside the check: a
    // failed check, not a check error.
    const PyValue zero = outputs_dict({{"n", i(10)}, {"divisors", ze::py_list_from_vec({PyValue(0.0)})}});
    EXPECT_EQ(judged("inclusion_exclusion", zero, outputs_dict({{"divisible_by_any", i(0)}, {"divisible_by_none", i(10)}})),
              1.0);
}

// The check's direct count up to 300000 against counting x by x: divisors
// below 64 (marked a word at a time), at 64 and above (one by one),
// negative, repeated and 1, for n at, around and between the table's words.
TEST(InclusionExclusion, CheckCountsDirectlyAsOneByOne) {
    const struct {
        int64_t n;
        std::vector<int64_t> divisors;
    } rows[] = {
        {1, {1}},        {1, {2}},           {63, {2, 3}},         {64, {2, 3}},           {65, {64}},
        {127, {63, 65}}, {128, {7, -7, 7}},  {129, {-5, 64, 100}}, {1000, {3, 5, 7}},      {999, {1, 62}},
        {4097, {31, 33, 37, 41, 43, 47, 53, 59, 61, 63, 64, 128}}, {300000, {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37}},
    };
    for (const auto& row : rows) {
        int64_t count = 0;
        for (int64_t x = 1; x <= row.n; ++x) {
            bool hit = false;
            for (const int64_t d : row.divisors) hit = hit || x % d == 0;
            count += hit ? 1 : 0;
        }
        std::vector<PyValue> ds;
        for (const int64_t d : row.divisors) ds.push_back(i(d));
        const PyValue in = outputs_dict({{"n", i(row.n)}, {"divisors", ze::py_list_from_vec(std::move(ds))}});
        const auto out = [&](int64_t any) {
            return outputs_dict({{"divisible_by_any", i(any)}, {"divisible_by_none", i(row.n - any)}});
        };
        const std::string what = "n = " + std::to_string(row.n) + ", " + std::to_string(row.divisors.size()) + " divisors";
        EXPECT_EQ(judged("inclusion_exclusion", in, out(count)), 0.0) << what;
        EXPECT_EQ(judged("inclusion_exclusion", in, out(count + 1)), 1.0) << what;
        if (count > 0) {
            EXPECT_EQ(judged("inclusion_exclusion", in, out(count - 1)), 1.0) << what;
        }
    }
}

}  // namespace
}  // namespace dm
