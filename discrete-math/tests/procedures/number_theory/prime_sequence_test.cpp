// Prime counting and the n-th prime end to end: through the solver and the
// hook, the checks judging outputs right and wrong, the sieve bound of the
// n-th prime over its whole range, agreement with sympy on random inputs,
// and the time a solve at the upper bounds takes.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "framework/dispatch.h"
#include "handwritten/discrete_math.h"
#include "handwritten/handwritten.h"
#include "runtime/pydict.h"
#include "runtime/pyfmt.h"
#include "test_support.h"

namespace dm {
namespace {

using ze::PyValue;

TEST(PrimeSequence, SolvesThroughTheModel) {
    const struct {
        const char* key;
        const char* inputs;
        const char* values;
    } rows[] = {
        {"prime_counting", R"({"x": 0})", "count=0"},
        {"prime_counting", R"({"x": 1})", "count=0"},
        {"prime_counting", R"({"x": 2})", "count=1"},
        {"prime_counting", R"({"x": 10})", "count=4"},
        {"prime_counting", R"({"x": 100})", "count=25"},
        {"prime_counting", R"({"x": 1000})", "count=168"},
        {"prime_counting", R"({"x": 10000})", "count=1229"},
        {"prime_counting", R"({"x": 4999999})", "count=348513"},
        {"prime_counting", R"({"x": 5000000})", "count=348513"},
        {"nth_prime", R"({"n": 1})", "prime=2"},
        {"nth_prime", R"({"n": 5})", "prime=11"},   // the last n sieved up to 15
        {"nth_prime", R"({"n": 6})", "prime=13"},   // the first sieved up to the Rosser bound, 17
        {"nth_prime", R"({"n": 100})", "prime=541"},
        {"nth_prime", R"({"n": 10001})", "prime=104743"},
        {"nth_prime", R"({"n": 300000})", "prime=4256233"},
    };
    for (const auto& row : rows) {
        const ze::Outcome o = solve_json(row.key, row.inputs);
        EXPECT_EQ(o.outcome, "SOLVED") << row.key << " " << row.inputs << ": " << o.message;
        EXPECT_EQ(values_text(o), row.values) << row.key << " " << row.inputs;
    }
}

TEST(PrimeSequence, RefusesOutOfRangeInputs) {
    const struct {
        const char* key;
        const char* symbol;
        int64_t value;
        const char* message;
    } rows[] = {
        {"prime_counting", "x", -1, "x must be at least 0"},
        {"prime_counting", "x", 5000001, "x must be at most 5000000 in size"},
        {"nth_prime", "n", 0, "n must be at least 1"},
        {"nth_prime", "n", 400000, "n must be at most 300000 in size"},
        {"nth_prime", "n", 300001, "n must be at most 300000 in size"},
    };
    for (const auto& row : rows) {
        const ze::ProcedureResult r = hook(row.key, {{row.symbol, row.value}});
        EXPECT_EQ(r.kind, ze::ProcedureResult::Kind::Error) << row.key << " " << row.value;
        EXPECT_EQ(r.message, row.message) << row.key << " " << row.value;
        const ze::Outcome o =
            solve_json(row.key, "{\"" + std::string(row.symbol) + "\": " + std::to_string(row.value) + "}");
        EXPECT_EQ(o.outcome, "INVALID_INPUT") << row.key << " " << row.value;
    }
}

TEST(PrimeSequence, ChecksJudgeOutputs) {
    const struct {
        const char* key;
        const char* symbol;
        int64_t value;
        PyValue outputs;
        double residual;
    } rows[] = {
        {"prime_counting", "x", 100, outputs_dict({{"count", i(25)}}), 0.0},
        {"prime_counting", "x", 100, outputs_dict({{"count", i(26)}}), 1.0},
        {"prime_counting", "x", 100, outputs_dict({{"count", PyValue(25.0)}}), 1.0},
        {"prime_counting", "x", 100, outputs_dict({{"count", PyValue::boolean(true)}}), 1.0},
        {"prime_counting", "x", 1, outputs_dict({{"count", i(0)}}), 0.0},
        {"prime_counting", "x", 100, outputs_dict({{"pi", i(25)}}), 1.0},
        {"nth_prime", "n", 100, outputs_dict({{"prime", i(541)}}), 0.0},
        {"nth_prime", "n", 100, outputs_dict({{"prime", i(540)}}), 1.0},   // not prime
        {"nth_prime", "n", 100, outputs_dict({{"prime", i(547)}}), 1.0},   // the 101st
        {"nth_prime", "n", 100, outputs_dict({{"prime", i(523)}}), 1.0},   // the 99th
        {"nth_prime", "n", 100, outputs_dict({{"prime", PyValue(541.0)}}), 1.0},
        {"nth_prime", "n", 1, outputs_dict({{"prime", i(2)}}), 0.0},
        // A prime beyond the recount's sieve is refused, not sieved.
        {"nth_prime", "n", 100, outputs_dict({{"prime", i(999999999999989)}}), 1.0},
    };
    for (const auto& row : rows) {
        const PyValue in = outputs_dict({{row.symbol, i(row.value)}});
        const ze::PyResult r = check_residual(find_procedure_spec(row.key)->check, in, row.outputs);
        ASSERT_TRUE(r.ok()) << row.key << " " << row.value << " " << ze::py_repr(row.outputs);
        EXPECT_EQ(r.value().as_float(), row.residual) << row.key << " " << row.value << " " << ze::py_repr(row.outputs);
    }
}

// Whole solves with their answers and the work steps they charge, recorded
// when both natives still sieved a byte per number: the sieve may change,
// what a solve answers and charges may not. The sieves charge nothing; the
// steps of nth_prime are those of its check's primality test.
TEST(PrimeSequence, SolvesChargeTheRecordedWorkSteps) {
    const struct {
        const char* key;
        const char* inputs;
        const char* values;
        uint64_t steps;
    } rows[] = {
        {"prime_counting", R"({"x": 0})", "count=0", 0},
        {"prime_counting", R"({"x": 2})", "count=1", 0},
        {"prime_counting", R"({"x": 1000})", "count=168", 0},
        {"prime_counting", R"({"x": 524289})", "count=43390", 0},
        {"prime_counting", R"({"x": 5000000})", "count=348513", 0},
        {"nth_prime", R"({"n": 1})", "prime=2", 1},
        {"nth_prime", R"({"n": 6})", "prime=13", 1},
        {"nth_prime", R"({"n": 10001})", "prime=104743", 15},
        {"nth_prime", R"({"n": 300000})", "prime=4256233", 41},
    };
    for (const auto& row : rows) {
        const uint64_t before = ze::work_budget().steps;
        const ze::Outcome o = solve_json(row.key, row.inputs);
        EXPECT_EQ(ze::work_budget().steps - before, row.steps) << row.key << " " << row.inputs;
        EXPECT_EQ(o.outcome, "SOLVED") << row.key << " " << row.inputs;
        EXPECT_EQ(values_text(o), row.values) << row.key << " " << row.inputs;
    }
}

// The n-th prime is sieved up to floor(n (ln n + ln ln n)) + 3 (15 below
// n = 6): that bound lies above p_n for every n the capability accepts, so
// the sieve never ends first. Checked over the whole range against one
// sieve, then the procedure itself is asked for the n where the margin is
// tightest.
TEST(PrimeSequence, TheNthPrimeSieveBoundHoldsForEveryN) {
    constexpr int64_t kLastN = 300000;
    const std::vector<uint8_t> sieve = ze::prime_sieve(4300000);
    std::vector<int64_t> primes;
    for (std::size_t k = 0; k < sieve.size(); ++k) {
        if (sieve[k]) primes.push_back(static_cast<int64_t>(k));
    }
    ASSERT_GE(static_cast<int64_t>(primes.size()), kLastN);
    int64_t tightest_n = 0;
    double tightest_ratio = 0.0;
    for (int64_t n = 1; n <= kLastN; ++n) {
        const double x = static_cast<double>(n);
        const auto bound = n < 6 ? 15 : static_cast<int64_t>(x * (std::log(x) + std::log(std::log(x)))) + 3;
        const int64_t p = primes[static_cast<std::size_t>(n - 1)];
        ASSERT_GT(bound, p) << "n = " << n;
        const double ratio = static_cast<double>(p) / static_cast<double>(bound);
        if (ratio > tightest_ratio) {
            tightest_ratio = ratio;
            tightest_n = n;
        }
    }
    for (const int64_t n : {tightest_n, int64_t{5}, int64_t{6}, kLastN}) {
        const std::array<PyValue, 1> args{i(n)};
        const ze::PyResult r = ze::call_handwritten("discrete_math:nth_prime", args);
        ASSERT_TRUE(r.ok()) << "n = " << n << ": " << r.error().message;
        EXPECT_EQ(item(r.value(), "prime").value().as_small_int(), primes[static_cast<std::size_t>(n - 1)])
            << "n = " << n;
    }
}

TEST(PrimeSequence, AgreesWithTheOracleOnRandomInputs) {
    for (const auto& [key, symbol, output] : {std::array<const char*, 3>{"prime_counting", "x", "count"},
                                              std::array<const char*, 3>{"nth_prime", "n", "prime"}}) {
        const RandomFixture f = read_random_fixture(key);
        ASSERT_GE(f.inputs.size(), 2000u);
        const ProcedureSpec* spec = find_procedure_spec(key);
        for (std::size_t k = 0; k < f.inputs.size(); ++k) {
            const int64_t v = f.inputs[k];
            const std::array<PyValue, 1> args{i(v)};
            const ze::PyResult r = spec->run(args);
            ASSERT_TRUE(r.ok()) << key << " " << v;
            EXPECT_EQ(ze::py_repr(item(r.value(), output).value()), f.answers[k]) << key << " " << v;
            const ze::PyResult residual = check_residual(spec->check, outputs_dict({{symbol, i(v)}}), r.value());
            EXPECT_TRUE(residual.ok() && residual.value().as_float() == 0.0) << key << " " << v;
        }
    }
}

// A whole solve at the upper bounds (run, then the check's second sieve)
// stays under a second: a hang guard, the figure is `make bench`'s
// (UpperBound/prime_counting and UpperBound/nth_prime, a few milliseconds).
TEST(PrimeSequenceScale, UpperBoundsSolveWithinASecond) {
    const struct {
        const char* key;
        const char* inputs;
        const char* values;
    } rows[] = {
        {"nth_prime", R"({"n": 300000})", "prime=4256233"},
        {"prime_counting", R"({"x": 5000000})", "count=348513"},
    };
    get_model();  // built once per process: not part of the solve timed here
    for (const auto& row : rows) {
        const auto start = std::chrono::steady_clock::now();
        const ze::Outcome o = solve_json(row.key, row.inputs);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_EQ(o.outcome, "SOLVED") << row.key;
        EXPECT_EQ(values_text(o), row.values) << row.key;
        EXPECT_LT(seconds, 1.0) << row.key;
        std::printf("%s %s solved in %.3f s\n", row.key, row.inputs, seconds);
    }
}

}  // namespace
}  // namespace dm
