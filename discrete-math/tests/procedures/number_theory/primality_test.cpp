// Single primes end to end: is_prime, next_prime and previous_prime through
// the solver and the hook, their checks judging outputs right and wrong,
// the checks' own primality test, and agreement with sympy on random inputs.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "framework/diagnostics.h"
#include "framework/dispatch.h"
#include "helpers/prime_check.h"
#include "runtime/pydict.h"
#include "runtime/pyfmt.h"
#include "test_support.h"

namespace dm {
namespace {

using ze::BigInt;
using ze::PyValue;

PyValue in_n(int64_t n) { return outputs_dict({{"n", i(n)}}); }

TEST(Primality, SolvesThroughTheModel) {
    const struct {
        const char* key;
        const char* n;
        const char* values;
    } rows[] = {
        {"is_prime", "0", "is_prime=false smallest_prime_factor=null"},
        {"is_prime", "1", "is_prime=false smallest_prime_factor=null"},
        {"is_prime", "2", "is_prime=true smallest_prime_factor=2"},
        {"is_prime", "97", "is_prime=true smallest_prime_factor=97"},
        {"is_prime", "91", "is_prime=false smallest_prime_factor=7"},
        {"is_prime", "561", "is_prime=false smallest_prime_factor=3"},  // a Carmichael number
        {"is_prime", "1000003", "is_prime=true smallest_prime_factor=1000003"},
        {"is_prime", "1000000000000000", "is_prime=false smallest_prime_factor=2"},
        {"is_prime", "999999999999989", "is_prime=true smallest_prime_factor=999999999999989"},
        {"is_prime", "999997811598563", "is_prime=false smallest_prime_factor=31622741"},  // two primes near 10^7.5
        {"is_prime", "999966000289", "is_prime=false smallest_prime_factor=999983"},       // a prime squared
        {"is_prime", "3215031751", "is_prime=false smallest_prime_factor=151"},  // strong pseudoprime to 2, 3, 5, 7
        {"next_prime", "0", "prime=2"},
        {"next_prime", "1", "prime=2"},
        {"next_prime", "2", "prime=3"},  // strictly greater
        {"next_prime", "100", "prime=101"},
        {"next_prime", "1000", "prime=1009"},
        {"next_prime", "1327", "prime=1361"},  // across a gap of 34
        {"next_prime", "1000000000000000", "prime=1000000000000037"},
        {"previous_prime", "3", "prime=2"},
        {"previous_prime", "100", "prime=97"},
        {"previous_prime", "97", "prime=89"},  // strictly less
        {"previous_prime", "1000", "prime=997"},
        {"previous_prime", "1361", "prime=1327"},
        {"previous_prime", "1000000000000000", "prime=999999999999989"},
    };
    for (const auto& row : rows) {
        const ze::Outcome o = solve_n(row.key, row.n);
        EXPECT_EQ(o.outcome, "SOLVED") << row.key << " " << row.n << ": " << o.message;
        EXPECT_EQ(values_text(o), row.values) << row.key << " " << row.n;
    }
}

TEST(Primality, RefusesOutOfRangeInputs) {
    const struct {
        const char* key;
        int64_t n;
        const char* message;
    } rows[] = {
        {"is_prime", -7, "n must be at least 0"},
        {"is_prime", 1000000000000001, "n must be at most 1000000000000000 in size"},
        {"next_prime", -1, "n must be at least 0"},
        {"next_prime", 1000000000000001, "n must be at most 1000000000000000 in size"},
        {"previous_prime", 2, "n must be at least 3"},
        {"previous_prime", 0, "n must be at least 3"},
        {"previous_prime", 1000000000000001, "n must be at most 1000000000000000 in size"},
    };
    for (const auto& row : rows) {
        const ze::ProcedureResult r = hook(row.key, row.n);
        EXPECT_EQ(r.kind, ze::ProcedureResult::Kind::Error) << row.key << " " << row.n;
        EXPECT_EQ(r.message, row.message) << row.key << " " << row.n;
        const ze::Outcome o = solve_n(row.key, row.n);
        EXPECT_EQ(o.outcome, "INVALID_INPUT") << row.key << " " << row.n;
    }
    // The runs read a value that is no whole number themselves.
    for (const char* key : {"is_prime", "next_prime", "previous_prime"}) {
        const std::array<PyValue, 1> args{PyValue(2.5)};
        const ze::PyResult r = find_procedure_spec(key)->run(args);
        ASSERT_FALSE(r.ok()) << key;
        EXPECT_EQ(r.error().message, "n must be a whole number") << key;
    }
}

// The solver's bound check names the value with every digit, so one past
// 10^15 does not read as 1e+15.
TEST(Primality, BoundMessagesShowTheValueExactly) {
    const struct {
        const char* key;
        const char* n;
        const char* message;
    } rows[] = {
        {"is_prime", "1000000000000001", "n: must be at most 1000000000000000, got 1000000000000001."},
        {"next_prime", "\"1,000,000,000,000,001\"", "n: must be at most 1000000000000000, got 1000000000000001."},
        {"previous_prime", "2", "n: must be at least 3, got 2."},
        {"is_prime", "-9007199254740993", "n: must be at least 0, got -9007199254740993."},
    };
    for (const auto& row : rows) {
        const ze::Outcome o = solve_n(row.key, row.n);
        EXPECT_EQ(o.outcome, "INVALID_INPUT") << row.key << " " << row.n;
        EXPECT_EQ(o.message, row.message) << row.key << " " << row.n;
    }
}

TEST(Primality, TheWorkLimitEndsAsAnInternalError) {
    const LimitedSolve s = solve_json_with_work_limit("next_prime", R"({"n": 1327})", 50);  // 33 candidates to reject
    EXPECT_EQ(s.outcome.outcome, "INTERNAL_ERROR");
    EXPECT_EQ(s.stderr_text, "internal error: Unsupported(\"work limit\")\n");
}

TEST(PrimeCheck, DecidesPrimalityByItsOwnTest) {
    const struct {
        PyValue n;
        bool prime;
    } rows[] = {
        {i(0), false}, {i(1), false}, {i(-7), false}, {i(-2), false}, {PyValue::boolean(true), false},
        {i(2), true}, {i(3), true}, {i(47), true},      // trial division decides
        {i(49), false}, {i(2209), false},               // 7^2, 47^2
        {i(53), true}, {i(2221), true},                 // the first primes past trial division
        {i(3215031751), false},                         // strong pseudoprime to 2, 3, 5 and 7
        {i(3825123056546413051), false},                // ... to every prime base up to 23
        {i(999999999999989), true},
        {big("18446744073709551557"), true},            // the largest prime below 2^64
        {big("18446744073709551617"), false},           // 2^64 + 1
        {big("618970019642690137449562111"), true},     // 2^89 - 1
        {big("340282366920938463463374607431768211457"), false},  // 2^128 + 1
    };
    for (const auto& row : rows) {
        const ze::PyResult r = prime_check_helper(row.n);
        ASSERT_TRUE(r.ok()) << ze::py_repr(row.n);
        EXPECT_EQ(r.value().as_bool(), row.prime) << ze::py_repr(row.n);
    }
    EXPECT_FALSE(prime_check_helper(PyValue(7.0)).ok());
}

// The uncharged test gives the charged one's verdict and the very steps it
// charges, for the numbers trial division decides, the first past it,
// pseudoprimes and primes near 2^32, 10^15 and 2^64.
TEST(PrimeCheck, UnchargedTestGivesTheVerdictAndStepsOfTheChargedOne) {
    std::vector<uint64_t> ns;
    for (uint64_t n = 0; n < 3000; ++n) ns.push_back(n);
    for (const uint64_t n : {3215031751ull, 4294967291ull, 4294967311ull, 999999999999989ull, 999999999999997ull,
                             3825123056546413051ull, 18446744073709551557ull, 18446744073709551615ull})
        ns.push_back(n);
    for (const uint64_t n : ns) {
        const uint64_t before = ze::work_budget().steps;
        const ze::PyResultOf<bool> charged = prime_check_u64(n);
        const uint64_t steps = ze::work_budget().steps - before;
        ASSERT_TRUE(charged.ok()) << n;
        const PrimeCheck64 uncharged = prime_check_u64_uncharged(n);
        EXPECT_EQ(ze::work_budget().steps - before, steps) << n;
        EXPECT_EQ(uncharged.prime, charged.value()) << n;
        EXPECT_EQ(uncharged.steps, steps) << n;
    }
}

// The test written out plainly on 128-bit remainders: its verdict and the
// steps it charges (1 for n < 2, s + 1 for n - 1 and its halvings, per base
// 1, then 1 and 1 per squaring while x is neither 1 nor n - 1).
std::pair<bool, uint64_t> plain_prime_check(uint64_t n) {
    using u128 = unsigned __int128;
    uint64_t steps = 1;
    if (n < 2) return {false, steps};
    for (const uint64_t p : {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47})
        if (n % p == 0) return {n == p, steps};
    int s = 0;
    uint64_t d = n - 1;
    while (d % 2 == 0) d /= 2, ++s;
    steps += 1 + static_cast<uint64_t>(s);
    bool prime = true;
    for (const uint64_t a : {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37}) {
        uint64_t x = 1, b = a;
        for (uint64_t e = d; e != 0; e >>= 1) {
            if (e & 1) x = static_cast<uint64_t>(static_cast<u128>(x) * b % n);
            b = static_cast<uint64_t>(static_cast<u128>(b) * b % n);
        }
        ++steps;
        if (x == 1 || x == n - 1) continue;
        ++steps;
        bool reached = false;
        for (int i = 1; i < s && !reached; ++i) {
            x = static_cast<uint64_t>(static_cast<u128>(x) * x % n);
            ++steps;
            reached = x == n - 1;
        }
        if (!reached) {
            prime = false;
            break;
        }
    }
    return {prime, steps};
}

// Below 2^32 the products are reduced through n's reciprocal, above it by
// division: both must give the plain test's verdict and steps, on strong
// pseudoprimes, primes and composites at either side of 2^32 and a stream.
TEST(PrimeCheck, VerdictAndStepsAreThoseOfThePlainTest) {
    std::vector<uint64_t> ns = {53,         2047,       3277,       4033,       4681,       8321,
                                25326001,   3215031751, 4294967291, 4294967279, 4294967295, 4294967297,
                                4294967311, 2152302898747ull, 3474749660383ull, 999999999999989ull};
    SplitMix64 rng{47};
    for (int k = 0; k < 3000; ++k) ns.push_back((rng.next() >> (16 + rng.next() % 48)) | 1);
    for (const uint64_t n : ns) {
        const auto [prime, steps] = plain_prime_check(n);
        const uint64_t before = ze::work_budget().steps;
        const ze::PyResultOf<bool> got = prime_check_u64(n);
        ASSERT_TRUE(got.ok()) << n;
        EXPECT_EQ(got.value(), prime) << n;
        EXPECT_EQ(ze::work_budget().steps - before, steps) << n;
    }
}

// The shared fixture of pseudoprimes, Carmichael numbers and numbers around
// 10^15, 2^32, 2^62, 2^63, 2^64, 10^20 and 2^89; the test is exact below the
// least strong pseudoprime to the bases 2 to 37.
TEST(PrimeCheck, AgreesWithTheOracleOnHardNumbers) {
    std::ifstream in(fixture_path("primality_rows.txt"));
    ASSERT_TRUE(in) << "missing fixture";
    const BigInt exact_below("318665857834031151167461");
    std::string n;
    int expected = 0, rows = 0;
    while (in >> n >> expected) {
        const BigInt v(n);
        if (v >= exact_below) continue;
        const ze::PyResult r = prime_check_helper(ze::py_int_from_big(v));
        ASSERT_TRUE(r.ok()) << n;
        EXPECT_EQ(r.value().as_bool(), expected == 1) << n;
        ++rows;
    }
    EXPECT_GT(rows, 800);
}

PyValue is_prime_out(PyValue ip, PyValue spf) {
    return outputs_dict({{"is_prime", ip}, {"smallest_prime_factor", spf}});
}
PyValue prime_out(PyValue p) { return outputs_dict({{"prime", p}}); }

TEST(Primality, ChecksJudgeOutputs) {
    const PyValue t = PyValue::boolean(true), f = PyValue::boolean(false), none = PyValue::none();
    const struct {
        const char* key;
        int64_t n;
        PyValue outputs;
        double residual;
    } rows[] = {
        {"is_prime", 97, is_prime_out(t, i(97)), 0.0},
        {"is_prime", 97, is_prime_out(i(1), i(97)), 1.0},   // the int 1 is no True
        {"is_prime", 97, is_prime_out(f, i(97)), 1.0},
        {"is_prime", 91, is_prime_out(f, i(7)), 0.0},
        {"is_prime", 91, is_prime_out(f, i(13)), 0.0},      // a prime factor below n passes
        {"is_prime", 91, is_prime_out(f, i(91)), 1.0},      // composite: its factor lies below it
        {"is_prime", 91, is_prime_out(f, i(0)), 1.0},       // modulo by zero
        {"is_prime", 91, is_prime_out(f, i(5)), 1.0},       // no divisor
        {"is_prime", 91, is_prime_out(f, i(1)), 1.0},       // a divisor, but no prime
        {"is_prime", 91, is_prime_out(f, PyValue(7.0)), 1.0},
        {"is_prime", 561, is_prime_out(t, i(3)), 1.0},
        {"is_prime", 1, is_prime_out(f, none), 0.0},
        {"is_prime", 1, is_prime_out(f, i(1)), 1.0},
        {"is_prime", 0, is_prime_out(none, none), 1.0},
        {"is_prime", 97, outputs_dict({{"is_prime", t}}), 1.0},  // an output missing
        {"next_prime", 100, prime_out(i(101)), 0.0},
        {"next_prime", 100, prime_out(i(103)), 1.0},        // skips 101
        {"next_prime", 100, prime_out(i(100)), 1.0},
        {"next_prime", 100, prime_out(i(97)), 1.0},
        {"next_prime", 100, prime_out(i(102)), 1.0},
        {"next_prime", 100, prime_out(PyValue(101.0)), 1.0},
        {"next_prime", 100, prime_out(t), 1.0},
        {"next_prime", 2, prime_out(i(3)), 0.0},
        {"next_prime", 1000000000000000, prime_out(i(1000000000000037)), 0.0},
        {"next_prime", 1000000000000000, prime_out(i(1000000000000091)), 1.0},
        // A prime far away is refused at the first prime it skips.
        {"next_prime", 0, prime_out(i(1000000000000037)), 1.0},
        {"next_prime", 100, prime_out(big("618970019642690137449562111")), 1.0},
        {"previous_prime", 100, prime_out(i(97)), 0.0},
        {"previous_prime", 100, prime_out(i(89)), 1.0},     // skips 97
        {"previous_prime", 97, prime_out(i(97)), 1.0},
        {"previous_prime", 97, prime_out(i(101)), 1.0},
        {"previous_prime", 3, prime_out(i(2)), 0.0},
        {"previous_prime", 3, prime_out(i(-2)), 1.0},
        {"previous_prime", 1000000000000000, prime_out(i(999999999999989)), 0.0},
        {"previous_prime", 1000000000000000, prime_out(i(2)), 1.0},
        {"previous_prime", 100, outputs_dict({{"p", i(97)}}), 1.0},
    };
    for (const auto& row : rows) {
        const ze::PyResult r = check_residual(find_procedure_spec(row.key)->check, in_n(row.n), row.outputs);
        ASSERT_TRUE(r.ok()) << row.key << " " << row.n << " " << ze::py_repr(row.outputs);
        EXPECT_EQ(r.value().as_float(), row.residual) << row.key << " " << row.n << " " << ze::py_repr(row.outputs);
    }
}

// Runs a procedure on n, requires its check to pass, returns its outputs.
ze::PyResult run_checked(const char* key, int64_t n) {
    const ProcedureSpec* spec = find_procedure_spec(key);
    const std::array<PyValue, 1> args{i(n)};
    const ze::PyResult out = spec->run(args);
    if (!out.ok()) return out;
    const ze::PyResult residual = check_residual(spec->check, in_n(n), out.value());
    EXPECT_TRUE(residual.ok() && residual.value().as_float() == 0.0) << key << " " << n;
    return out;
}

PyValue output(const PyValue& dict, const char* key) { return item(dict, key).value(); }

TEST(Primality, AgreesWithTheOracleOnRandomInputs) {
    {
        const RandomFixture f = read_random_fixture("is_prime");
        ASSERT_GE(f.inputs.size(), 2000u);
        for (std::size_t k = 0; k < f.inputs.size(); ++k) {
            const int64_t n = f.inputs[k];
            const ze::PyResult r = run_checked("is_prime", n);
            ASSERT_TRUE(r.ok()) << n;
            const std::string& a = f.answers[k];
            const PyValue spf = output(r.value(), "smallest_prime_factor");
            EXPECT_EQ(output(r.value(), "is_prime").as_bool(), a == "p") << n;
            EXPECT_EQ(spf.is_none() ? "-" : a == "p" ? (spf.as_small_int() == n ? "p" : "?") : ze::py_repr(spf), a)
                << n;
        }
    }
    for (const char* key : {"next_prime", "previous_prime"}) {
        const RandomFixture f = read_random_fixture(key);
        ASSERT_GE(f.inputs.size(), 2000u);
        const int64_t sign = std::string_view(key) == "next_prime" ? 1 : -1;
        for (std::size_t k = 0; k < f.inputs.size(); ++k) {
            const int64_t n = f.inputs[k];
            const ze::PyResult r = run_checked(key, n);
            ASSERT_TRUE(r.ok()) << key << " " << n;
            EXPECT_EQ(output(r.value(), "prime").as_small_int(), n + sign * std::stoll(f.answers[k])) << key << " " << n;
        }
    }
}

}  // namespace
}  // namespace dm
