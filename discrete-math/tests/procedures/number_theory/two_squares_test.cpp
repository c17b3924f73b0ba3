// Sums of two squares: worked values, refusals, the check, the work limit,
// and 2,000 random n against sympy's sum_of_squares and its divisors
// (fixture).
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <utility>
#include <vector>
#include <sstream>
#include <string>

#include "framework/diagnostics.h"
#include "helpers/factor.h"
#include "framework/dispatch.h"
#include "test_support.h"

namespace dm {
namespace procedures::two_squares {
int64_t pair_multiplicity(const ze::PyValue& x, const ze::PyValue& y);
using Pairs = std::vector<std::pair<uint64_t, uint64_t>>;
Pairs representations_by_search(uint64_t n);
std::optional<Pairs> representations_from_factors(uint64_t n, const Factorization64& factors);
}
namespace {

using ze::PyValue;

TEST(TwoSquares, KnownRepresentations) {
    const struct {
        int64_t n;
        const char* rows;
    } rows[] = {
        {0, "representations=[[0,0]] count=1 r2=1"},
        {1, "representations=[[0,1]] count=1 r2=4"},
        {2, "representations=[[1,1]] count=1 r2=4"},
        {3, "representations=[] count=0 r2=0"},
        {4, "representations=[[0,2]] count=1 r2=4"},
        {5, "representations=[[1,2]] count=1 r2=8"},
        {9, "representations=[[0,3]] count=1 r2=4"},       // 3^2: an even power of a 3 mod 4 prime
        {25, "representations=[[0,5],[3,4]] count=2 r2=12"},
        {50, "representations=[[1,7],[5,5]] count=2 r2=12"},
        {325, "representations=[[1,18],[6,17],[10,15]] count=3 r2=24"},
        {1105, "representations=[[4,33],[9,32],[12,31],[23,24]] count=4 r2=32"},
        {1000000000000,
         "representations=[[0,1000000],[75840,997120],[280000,960000],[352000,936000],[537600,843200],"
         "[600000,800000],[658944,752192]] count=7 r2=52"},
        {999999999999, "representations=[] count=0 r2=0"},
        {999999999989, "representations=[[471545,881842]] count=1 r2=8"},  // a prime, 1 mod 4
        {999999999959, "representations=[] count=0 r2=0"},                 // a prime, 3 mod 4
    };
    for (const auto& row : rows) {
        const ze::ProcedureResult r = hook("two_squares", {{"n", row.n}});
        EXPECT_EQ(rows_text(r), row.rows) << row.n;
        EXPECT_EQ(r.rows.residual, 0.0) << row.n;
    }
}

TEST(TwoSquares, RefusesOutOfRange) {
    EXPECT_EQ(rows_text(hook("two_squares", {{"n", -1}})), "error: n must be at least 0");
    EXPECT_EQ(rows_text(hook("two_squares", {{"n", 1000000000001}})), "error: n must be at most 1000000000000 in size");
    EXPECT_EQ(solve_json("two_squares", R"({"n": -1})").outcome, "INVALID_INPUT");
}

TEST(TwoSquares, PairMultiplicity) {
    const struct {
        int64_t x, y, m;
    } rows[] = {{0, 0, 1}, {0, 5, 4}, {5, 5, 4}, {3, 4, 8}};
    for (const auto& row : rows)
        EXPECT_EQ(procedures::two_squares::pair_multiplicity(i(row.x), i(row.y)), row.m) << row.x << "," << row.y;
}

PyValue outputs(PyValue reps, PyValue count, int64_t r2) {
    return outputs_dict({{"representations", reps}, {"count", count}, {"r2", PyValue::small_int(r2)}});
}

TEST(TwoSquares, CheckJudgesOutputs) {
    const CheckFn check = find_procedure_spec("two_squares")->check;
    const PyValue triple = ze::py_list_from_vec({ze::py_list_from_vec({i(0), i(5), i(0)})});
    const struct {
        int64_t n;
        PyValue out;
        double residual;
    } rows[] = {
        {25, outputs(int_pairs({{0, 5}, {3, 4}}), i(2), 12), 0.0},
        {25, outputs(int_pairs({{3, 4}, {0, 5}}), i(2), 12), 1.0},  // out of order
        {25, outputs(int_pairs({{0, 5}, {3, 4}}), i(3), 12), 1.0},  // count 3 beside two pairs
        {25, outputs(int_pairs({{0, 5}, {3, 4}}), i(2), 8), 1.0},   // r2 8
        {25, outputs(int_pairs({{0, 5}}), i(1), 12), 1.0},          // a pair missed by the search
        {25, outputs(int_pairs({{0, 5}}), i(1), 4), 0.0},           // ... shows only against the true r2
        {25, outputs(int_pairs({{0, 5}, {4, 3}}), i(2), 12), 1.0},  // x > y
        {25, outputs(int_pairs({{0, 5}, {3, 4}}), PyValue(2.0), 12), 1.0},
        {25, outputs(triple, i(1), 4), 1.0},                    // an item of three values: unpack
        {0, outputs(int_pairs({{0, 0}}), i(1), 1), 0.0},
        {3, outputs(int_pairs({}), i(0), 0), 0.0},
        {50, outputs(int_pairs({{1, 7}, {5, 5}}), i(2), 12), 0.0},
    };
    for (const auto& row : rows) {
        const PyValue in = outputs_dict({{"n", i(row.n)}});
        const ze::PyResult r = check_residual(check, in, row.out);
        ASSERT_TRUE(r.ok()) << row.n;
        EXPECT_EQ(r.value().as_float(), row.residual) << row.n;
    }
}

// The search of n = 10^12 is the longest computation here; the work limit
// stops it part way.
TEST(TwoSquares, TheWorkLimitEndsAsAnInternalError) {
    const LimitedSolve s = solve_json_with_work_limit("two_squares", R"({"n": 1000000000000})", 100000);
    EXPECT_EQ(s.outcome.outcome, "INTERNAL_ERROR");
    EXPECT_EQ(s.stderr_text, "internal error: Unsupported(\"work limit\")\n");
    EXPECT_LT(s.overshoot, 10000u);  // stopped promptly, not at the end of the search
}

TEST(TwoSquares, AgreesWithSympyOnRandomCases) {
    std::ifstream in(fixture_path("two_squares_random.txt"));
    ASSERT_TRUE(in) << "missing fixture";
    uint64_t seed = 0;
    int count = 0;
    in >> seed >> count;
    std::string line;
    std::getline(in, line);
    RandomCases rng(seed);
    for (int k = 0; k < count; ++k) {
        ASSERT_TRUE(std::getline(in, line)) << "case " << k;
        std::istringstream fields(line);
        std::string r2, pair, reps;
        fields >> r2;
        int pairs_seen = 0;
        while (fields >> pair) {
            const size_t colon = pair.find(':');
            reps += std::string(reps.empty() ? "" : ",") + "[" + pair.substr(0, colon) + "," + pair.substr(colon + 1) + "]";
            ++pairs_seen;
        }
        const int64_t n = draw_two_squares_case(rng);
        const std::string expected =
            "representations=[" + reps + "] count=" + std::to_string(pairs_seen) + " r2=" + r2;
        const ze::ProcedureResult r = hook("two_squares", {{"n", n}});
        ASSERT_EQ(rows_text(r), expected) << "case " << k << ": n = " << n;
        ASSERT_EQ(r.rows.residual, 0.0) << "case " << k;
    }
}

// The pairs come from the factorisation of n rather than the search of x;
// both must give the same pairs in the same order, for every n up to 20000,
// a random stream and the numbers that stress the factorisation: powers of
// 2 and 5, a prime ≡ 3 (mod 4) squared or not, many primes ≡ 1 (mod 4).
TEST(TwoSquares, PairsFromTheFactorisationMatchTheSearch) {
    std::vector<uint64_t> ns;
    for (uint64_t n = 1; n <= 20000; ++n) ns.push_back(n);
    SplitMix64 rng{2};
    for (int i = 0; i < 300; ++i) ns.push_back(rng.next() % 1000000000000ull + 1);
    for (const uint64_t n : {549755813888ull, 95367431640625ull / 100, 244140625ull * 4096, 999999999989ull,
                             999999999999ull, 1000000000000ull, 999999998000ull, 3159797225ull * 289,
                             5ull * 13 * 17 * 29 * 37 * 41 * 53 * 61, 9ull * 999999937ull, 999999937ull * 999999937ull / 999999937ull,
                             (1000003ull * 1000003ull) / 1000003ull * 9, 2ull * 500000000023ull, 999966000289ull})
        ns.push_back(n);
    for (const uint64_t n : ns) {
        const Factorization64 f = factor_u64(n).value();
        const std::optional<procedures::two_squares::Pairs> fast = procedures::two_squares::representations_from_factors(n, f);
        ASSERT_TRUE(fast.has_value()) << "n = " << n;
        EXPECT_EQ(*fast, procedures::two_squares::representations_by_search(n)) << "n = " << n;
    }
}

}  // namespace
}  // namespace dm
