// Stirling numbers of both kinds and Bell numbers: the small tables, the
// largest values within the bounds, k > n without error, the refusals in
// input order, and checks that recount by inclusion-exclusion, by the rising
// factorial and by the binomial recurrence, judged on wrong outputs.
#include <gtest/gtest.h>

#include <gmpxx.h>

#include <string>

#include "combinatorics_support.h"

namespace dm {
namespace {

using ze::PyValue;

// GMP computes n! exactly, so the expected text comes from a source other than the code under
// test. The callers need 99! and 100!, which no built-in integer type can hold.
std::string factorial_text(unsigned long n) {
    mpz_class f;
    mpz_fac_ui(f.get_mpz_t(), n);
    return f.get_str();
}

TEST(Stirling2, CountsPartitionsAndOntoFunctions) {
    // The second figure is k! times the first, because an onto function is a partition into k
    // blocks with the blocks labelled: for n = 7, k = 3 it is 3! * 301 = 1806. At n = k the
    // partition is unique and k! remains, as in 6! = 720. The empty set has one partition into
    // zero blocks, so (0, 0) gives 1 while (4, 0) gives 0.
    const struct {
        int64_t n, k;
        const char* rows;
    } rows[] = {
        {7, 3, "stirling2=301 surjections=1806"},
        {5, 3, "stirling2=25 surjections=150"},
        {0, 0, "stirling2=1 surjections=1"},
        {4, 0, "stirling2=0 surjections=0"},
        {3, 5, "stirling2=0 surjections=0"},
        {6, 6, "stirling2=1 surjections=720"},
        {9, 1, "stirling2=1 surjections=1"},
        {10, 5, "stirling2=42525 surjections=5103000"},
    };
    for (const auto& row : rows) {
        const ze::ProcedureResult r = hook("stirling2", {{"n", row.n}, {"k", row.k}});
        EXPECT_EQ(rows_text(r), row.rows) << row.n << ", " << row.k;
        EXPECT_EQ(r.rows.residual, 0.0) << row.n << ", " << row.k;
    }
    // The value is pinned by its number of decimal digits, which is enough to notice a truncated
    // or rounded big integer; the zero residual covers its correctness.
    const ze::ProcedureResult widest = hook("stirling2", {{"n", 100}, {"k", 28}});
    EXPECT_EQ(row_value(widest, "stirling2").size(), 115u);
    EXPECT_EQ(widest.rows.residual, 0.0);
    // With k = n there is one partition into single elements, so the onto functions are the 100!
    // permutations.
    const ze::ProcedureResult all = hook("stirling2", {{"n", 100}, {"k", 100}});
    EXPECT_EQ(rows_text(all), "stirling2=1 surjections=" + factorial_text(100));
    // This goes through the solver with JSON inputs, where the calls above go to the procedure
    // directly.
    EXPECT_EQ(solved("stirling2", R"({"n": 7, "k": 3})"), "SOLVED stirling2=301 surjections=1806");
}

TEST(Stirling1, CountsPermutationsByCycles) {
    // The signed value carries the sign (-1)^(n-k): 5 - 2 = 3 is odd and gives -50, 6 - 2 = 4 is
    // even and gives 274. For k = 1 the count is (n-1)!, so n = 8 gives 7! = 5040, negative
    // because 7 is odd.
    const struct {
        int64_t n, k;
        const char* rows;
    } rows[] = {
        {5, 2, "stirling1=50 signed=-50"},
        {6, 2, "stirling1=274 signed=274"},
        {0, 0, "stirling1=1 signed=1"},
        {4, 0, "stirling1=0 signed=0"},
        {3, 5, "stirling1=0 signed=0"},
        {4, 4, "stirling1=1 signed=1"},
        {5, 3, "stirling1=35 signed=35"},
        {7, 1, "stirling1=720 signed=720"},
        {8, 1, "stirling1=5040 signed=-5040"},
    };
    for (const auto& row : rows) {
        const ze::ProcedureResult r = hook("stirling1", {{"n", row.n}, {"k", row.k}});
        EXPECT_EQ(rows_text(r), row.rows) << row.n << ", " << row.k;
        EXPECT_EQ(r.rows.residual, 0.0) << row.n << ", " << row.k;
    }
    // A single cycle through 100 elements can be arranged in 99! ways, so this text is the
    // expected count for k = 1. The assertion on its length stops the test before a bad reference
    // is compared, and 100 - 1 = 99 is odd, hence the minus sign below.
    const std::string f99 = factorial_text(99);
    ASSERT_EQ(f99.size(), 156u);
    EXPECT_EQ(rows_text(hook("stirling1", {{"n", 100}, {"k", 1}})), "stirling1=" + f99 + " signed=-" + f99);
    // This count is two digits longer than the one for k = 1, so the table's largest numbers lie
    // at an inner k and not at its edge.
    const ze::ProcedureResult widest = hook("stirling1", {{"n", 100}, {"k", 5}});
    EXPECT_EQ(row_value(widest, "stirling1").size(), 158u);
    EXPECT_EQ(widest.rows.residual, 0.0);
    EXPECT_EQ(solved("stirling1", R"({"n": 5, "k": 2})"), "SOLVED stirling1=50 signed=-50");
}

TEST(Bell, CountsAllPartitions) {
    // The index is n itself, starting with the one partition of the empty set. The loop bound
    // below must stay equal to the number of entries.
    const char* const first[] = {"1", "1", "2", "5", "15", "52", "203", "877", "4140"};
    for (int64_t n = 0; n < 9; ++n) {
        const ze::ProcedureResult r = hook("bell", n);
        EXPECT_EQ(rows_text(r), std::string("bell=") + first[n]) << n;
        EXPECT_EQ(r.rows.residual, 0.0) << n;
    }
    // 200 is the largest n accepted, since 201 is refused in the bounds test below.
    const ze::ProcedureResult top = hook("bell", 200);
    EXPECT_EQ(row_value(top, "bell").size(), 276u);
    EXPECT_EQ(top.rows.residual, 0.0);
    EXPECT_EQ(solved("bell", R"({"n": 5})"), "SOLVED bell=52");
}

TEST(StirlingAndBell, RefuseOutsideTheirBoundsInInputOrder) {
    // Rows with both inputs out of range fix the order: (101, 200) and (-1, 101) must complain
    // about n, not k.
    const struct {
        const char* key;
        int64_t n, k;
        const char* message;
    } rows[] = {
        {"stirling2", 101, 3, "error: n must be at most 100 in size"},
        {"stirling2", 5, -1, "error: k must be at least 0"},
        {"stirling2", 101, 200, "error: n must be at most 100 in size"},
        {"stirling1", 101, 3, "error: n must be at most 100 in size"},
        {"stirling1", 5, -1, "error: k must be at least 0"},
        {"stirling1", 101, 200, "error: n must be at most 100 in size"},
        {"stirling1", -1, 101, "error: n must be at least 0"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(rows_text(hook(row.key, {{"n", row.n}, {"k", row.k}})), row.message) << row.key;
    EXPECT_EQ(rows_text(hook("bell", 201)), "error: n must be at most 200 in size");
    EXPECT_EQ(rows_text(hook("bell", -1)), "error: n must be at least 0");
    // A valid call after the refusals still answers: S(4, 2) = 7 and 2! * 7 = 14.
    EXPECT_EQ(rows_text(hook("stirling2", {{"n", 4}, {"k", 2}})), "stirling2=7 surjections=14");
    // The fraction must be refused, not cut down to 4, which would give the valid answer just
    // above.
    EXPECT_EQ(rows_text(run_procedure("stirling2", {{"n", ze::CoercedInput::from_float(4.5)},
                                                    {"k", ze::CoercedInput::from_integer(2)}})),
              "error: n must be a whole number");
}

TEST(StirlingAndBell, ChecksJudgeOutputs) {
    const PyValue n7k3 = outputs_dict({{"n", i(7)}, {"k", i(3)}});
    const PyValue n5k2 = outputs_dict({{"n", i(5)}, {"k", i(2)}});
    const PyValue n3k5 = outputs_dict({{"n", i(3)}, {"k", i(5)}});
    const PyValue n0 = outputs_dict({{"n", i(0)}});
    const PyValue n5 = outputs_dict({{"n", i(5)}});
    // Each wrong row changes one thing, so a missed case points to the comparison that let it
    // through. The float rows hold the right number in the wrong type. The True row uses n = 0
    // because Python's True equals 1, which is B_0, so comparing by value alone would accept it.
    const struct {
        const char* what;
        const char* key;
        PyValue in, out;
        double residual;
    } rows[] = {
        {"S right", "stirling2", n7k3, outputs_dict({{"stirling2", i(301)}, {"surjections", i(1806)}}), 0.0},
        {"S off by one", "stirling2", n7k3, outputs_dict({{"stirling2", i(302)}, {"surjections", i(1806)}}), 1.0},
        {"S as a float", "stirling2", n7k3, outputs_dict({{"stirling2", PyValue(301.0)}, {"surjections", i(1806)}}), 1.0},
        {"onto off by one", "stirling2", n7k3, outputs_dict({{"stirling2", i(301)}, {"surjections", i(1805)}}), 1.0},
        {"onto missing", "stirling2", n7k3, outputs_dict({{"stirling2", i(301)}}), 1.0},
        {"c right", "stirling1", n5k2, outputs_dict({{"stirling1", i(50)}, {"signed", i(-50)}}), 0.0},
        {"sign lost", "stirling1", n5k2, outputs_dict({{"stirling1", i(50)}, {"signed", i(50)}}), 1.0},
        {"c signed", "stirling1", n5k2, outputs_dict({{"stirling1", i(-50)}, {"signed", i(-50)}}), 1.0},
        {"c as a float", "stirling1", n5k2, outputs_dict({{"stirling1", PyValue(50.0)}, {"signed", i(-50)}}), 1.0},
        {"k > n zeros", "stirling1", n3k5, outputs_dict({{"stirling1", i(0)}, {"signed", i(0)}}), 0.0},
        {"k > n one", "stirling1", n3k5, outputs_dict({{"stirling1", i(1)}, {"signed", i(1)}}), 1.0},
        {"B right", "bell", n5, outputs_dict({{"bell", i(52)}}), 0.0},
        {"B off by one", "bell", n5, outputs_dict({{"bell", i(53)}}), 1.0},
        {"B as a float", "bell", n5, outputs_dict({{"bell", PyValue(52.0)}}), 1.0},
        {"B as True", "bell", n0, outputs_dict({{"bell", PyValue::boolean(true)}}), 1.0},
        {"B_0 right", "bell", n0, outputs_dict({{"bell", i(1)}}), 0.0},
    };
    for (const auto& row : rows) EXPECT_EQ(judged(row.key, row.in, row.out), row.residual) << row.what;
}

}  // namespace
}  // namespace dm
