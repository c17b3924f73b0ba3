#include "helpers/factor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "helpers/modmul64.h"
#include "runtime/pyfmt.h"
#include "test_support.h"

namespace dm {
namespace {

using ze::BigInt;
using ze::PyResult;
using ze::PyResultOf;
using ze::PyValue;

// "{2: 3, 5: 1}" from the fixture's "2^3 5^1".
std::string dict_text(std::istringstream& powers) {
    std::string out = "{", item;
    while (powers >> item) {
        const std::size_t caret = item.find('^');
        if (out.size() > 1) out += ", ";
        out += item.substr(0, caret) + ": " + item.substr(caret + 1);
    }
    return out + "}";
}

// Steps the work budget counted while f ran.
template <class F>
uint64_t steps_of(F&& f) {
    const uint64_t before = ze::work_budget().steps;
    f();
    return ze::work_budget().steps - before;
}

// The fixtures are written by fixtures/make_fixtures.py (sympy as the
// oracle); this is its random_stream_number() over the splitmix64 stream.
uint64_t stream_number(SplitMix64& rng, uint64_t i) {
    const uint64_t value = rng.next();
    uint64_t n = value >> (rng.next() % 62);
    if (i % 2 == 1) n |= 1;
    return n;
}

TEST(MillerRabin, AgreesWithTheOracleOnARandomStream) {
    std::ifstream in(fixture_path("primality_random.txt"));
    ASSERT_TRUE(in) << "missing fixture";
    uint64_t seed = 0, count = 0, primes = 0;
    in >> seed >> count >> primes;
    std::vector<bool> expected(count, false);
    int64_t index = -1;
    for (uint64_t k = 0, gap = 0; k < primes && in >> gap; ++k) expected[index += gap] = true;
    SplitMix64 rng{seed};
    int failures = 0;
    for (uint64_t i = 0; i < count; ++i) {
        const uint64_t n = stream_number(rng, i);
        const bool got = is_prime_u64(n).value();
        if (got != expected[i] && ++failures <= 10) ADD_FAILURE() << "n = " << n << " expected " << expected[i];
    }
    EXPECT_EQ(failures, 0);
}

TEST(MillerRabin, PseudoprimesCarmichaelNumbersAndEdgePrimes) {
    std::ifstream in(fixture_path("primality_rows.txt"));
    ASSERT_TRUE(in) << "missing fixture";
    std::string n;
    int expected = 0, rows = 0;
    while (in >> n >> expected) {
        ++rows;
        EXPECT_EQ(outcome(miller_rabin(big(n))), expected ? "True" : "False") << "n = " << n;
    }
    EXPECT_GT(rows, 900);
}

TEST(MillerRabin, SmallAndSpecialArguments) {
    struct Row {
        const char* n;
        bool prime;
    };
    const Row rows[] = {
        {"0", false}, {"1", false}, {"-1", false}, {"-7", false},
        {"-340282366920938463463374607431768211507", false},
        {"2", true},  {"3", true},  {"37", true},  {"41", true},
        {"4", false}, {"1369", false}, {"2047", false},
        // 73 divides the bases 28178 and 450775, which are skipped.
        {"73", true}, {"211", true},  // 211 uses 325 mod 211
        {"2305843009213693951", true},  // 2^61 - 1
        {"18446744073709551557", true}, {"18446744073709551615", false},
        {"18446744073709551617", false}, {"170141183460469231731687303715884105727", true},
    };
    for (const Row& row : rows)
        EXPECT_EQ(outcome(miller_rabin(big(row.n))), row.prime ? "True" : "False") << "n = " << row.n;
    EXPECT_EQ(outcome(miller_rabin(PyValue(true))), "False");
    EXPECT_EQ(outcome(miller_rabin(PyValue(7.0))), "Type: an integer is required");
}

// The 64-bit Montgomery path and the GMP path give the same answers and
// count the same steps.
TEST(MillerRabin, MachineAndGmpPathsAgreeInAnswerAndSteps) {
    SplitMix64 rng{99};
    for (uint64_t i = 0; i < 4000; ++i) {
        const uint64_t n = i < 200 ? i : stream_number(rng, i);
        bool fast = false, slow = false;
        const uint64_t fast_steps = steps_of([&] { fast = is_prime_u64(n).value(); });
        const uint64_t slow_steps = steps_of([&] { slow = is_prime_big(ze::bigint_from_u64(n)).value(); });
        ASSERT_EQ(fast, slow) << "n = " << n;
        ASSERT_EQ(fast_steps, slow_steps) << "n = " << n;
    }
}

TEST(Rho, MachineAndGmpPathsMeetTheSameDivisor) {
    // Odd composites without factors up to 47, including 64-bit semiprimes.
    const uint64_t rows[] = {101ull * 103,           2809ull * 59,         31622743ull * 31622837ull,
                             4294967291ull * 4294967279ull, 3215031751ull,  2147483647ull * 2147483629ull,
                             1000003ull * 1000033ull * 1000037ull};
    for (uint64_t n : rows) {
        uint64_t fast = 0;
        BigInt slow;
        const uint64_t fast_steps = steps_of([&] { fast = rho_divisor_u64(n).value(); });
        const uint64_t slow_steps = steps_of([&] { slow = rho_divisor_big(ze::bigint_from_u64(n)).value(); });
        EXPECT_EQ(ze::bigint_from_u64(fast), slow) << "n = " << n;
        EXPECT_EQ(fast_steps, slow_steps) << "n = " << n;
        EXPECT_TRUE(fast > 1 && fast < n && n % fast == 0) << "n = " << n;
    }
}

// Small odd composites, squares included, where the search often meets n
// itself and moves on to the next c.
TEST(Rho, PathsAgreeOnEverySmallOddComposite) {
    for (uint64_t n = 9; n < 5000; n += 2) {
        if (is_prime_u64(n).value()) continue;
        PyResultOf<uint64_t> fast = 0;
        PyResultOf<BigInt> slow = BigInt(0);
        const uint64_t fast_steps = steps_of([&] { fast = rho_divisor_u64(n); });
        const uint64_t slow_steps = steps_of([&] { slow = rho_divisor_big(ze::bigint_from_u64(n)); });
        ASSERT_EQ(fast.ok(), slow.ok()) << "n = " << n;
        if (!fast.ok()) continue;
        ASSERT_EQ(ze::bigint_from_u64(fast.value()), slow.value()) << "n = " << n;
        ASSERT_EQ(fast_steps, slow_steps) << "n = " << n;
    }
}

TEST(Factorize, AgreesWithTheOracle) {
    std::ifstream in(fixture_path("factor_rows.txt"));
    ASSERT_TRUE(in) << "missing fixture";
    std::string line;
    int rows = 0;
    const auto start = std::chrono::steady_clock::now();
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string n;
        fields >> n;
        const std::string expected = dict_text(fields);
        ++rows;
        EXPECT_EQ(outcome(factorize(big(n))), expected) << "n = " << n;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GT(rows, 3000);
    std::printf("factorised %d fixture rows in %.3f s\n", rows, seconds);
}

// The factorisation as the plain method takes it, each cofactor searched
// from the start by the GMP rho (one gcd a round), with the steps the work
// budget counts: the reference for the machine path's result and steps.
uint64_t plain_factorisation_steps(uint64_t n, Factorization64& out) {
    out.clear();
    uint64_t steps = 1;  // the test n > 1 after the trial primes
    for (const uint64_t p : kTrialPrimes)
        while (n % p == 0) {
            n /= p;
            ++steps;
            if (out.empty() || out.back().prime != p) out.push_back({p, 0});
            ++out.back().exponent;
        }
    std::vector<uint64_t> stack;
    if (n > 1) stack.push_back(n);
    std::vector<uint64_t> primes;
    while (!stack.empty()) {
        const uint64_t m = stack.back();
        stack.pop_back();
        if (m == 1) continue;
        bool prime = false;
        steps += steps_of([&] { prime = is_prime_big(ze::bigint_from_u64(m)).value(); });
        ++steps;  // the count of a prime, or r * r
        if (prime) {
            primes.push_back(m);
            continue;
        }
        const uint64_t r = isqrt_u64(m);
        if (r * r == m) {
            stack.insert(stack.end(), {r, r});
            continue;
        }
        BigInt d;
        steps += steps_of([&] { d = rho_divisor_big(ze::bigint_from_u64(m)).value(); });
        const uint64_t divisor = mpz_get_ui(d.get_mpz_t());
        stack.insert(stack.end(), {divisor, m / divisor});
    }
    std::sort(primes.begin(), primes.end());
    for (const uint64_t p : primes) {
        if (out.empty() || out.back().prime != p) out.push_back({p, 0});
        ++out.back().exponent;
    }
    return steps;
}

// Numbers whose cofactors split again and again: several primes, repeated
// primes, squares, and cofactors where one search meets two primes at once
// or meets the whole cofactor and moves on to the next c.
TEST(Factorize, MachinePathTakesThePlainStepsOnManySplits) {
    std::vector<uint64_t> rows = {
        999999999999997ull,                   // 599 · 2131 · 3733 · 209861
        1000003ull * 1000033ull * 1000037ull,  // three primes near 10^6
        53ull * 59 * 61 * 67 * 71 * 73 * 79 * 83 * 89 * 97,
        53ull * 53 * 53 * 59 * 59 * 61,
        101ull * 101 * 103 * 103,
        4294967291ull * 4294967291ull,
        2809ull * 2809 * 3481,
        10403ull * 10403 * 101,
        31622743ull * 31622837ull,
    };
    // Products of two to six primes of 6 to 40 bits, some repeated.
    SplitMix64 rng{47};
    std::vector<uint64_t> pool;
    for (uint64_t p = 53; pool.size() < 400; p += 2)
        if (is_prime_u64(p).value()) pool.push_back(p);
    for (int i = 0; i < 3000; ++i) {
        uint64_t n = 1;
        const int count = 2 + static_cast<int>(rng.next() % 5);
        for (int k = 0; k < count; ++k) {
            uint64_t p = pool[rng.next() % pool.size()];
            if (rng.next() % 3 == 0) {
                p = (rng.next() >> (24 + rng.next() % 34)) | 1;
                while (!is_prime_u64(p).value() || p < 53) p += 2;
            }
            if (static_cast<uint128>(n) * p > (uint64_t{1} << 62)) break;
            n *= p;
        }
        rows.push_back(n * (rng.next() % 2 == 0 ? 1 : 2 * 3 * 47));
    }
    for (const uint64_t n : rows) {
        Factorization64 expected;
        const uint64_t expected_steps = plain_factorisation_steps(n, expected);
        Factorization64 found;
        const uint64_t found_steps = steps_of([&] { found = factor_u64(n).value(); });
        ASSERT_EQ(found, expected) << "n = " << n;
        ASSERT_EQ(found_steps, expected_steps) << "n = " << n;
    }
}

TEST(FactorizeTrial, AgreesWithTheOracleOnNumbersUpToTenToTheEleven) {
    std::ifstream in(fixture_path("factor_rows.txt"));
    std::string line;
    int rows = 0;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string n;
        fields >> n;
        if (n.size() > 11) continue;
        ++rows;
        EXPECT_EQ(outcome(factorize_trial(big(n))), dict_text(fields)) << "n = " << n;
    }
    EXPECT_GT(rows, 1000);
}

// Below 2^50 factor_trial_u64 counts the division's rounds in closed form;
// it must give what the division gives and charge the same steps, also where
// a prime square, a repeated prime or a large last prime decides when the
// division stops.
TEST(FactorizeTrial, ClosedFormMatchesTheDivisionInResultAndSteps) {
    std::vector<uint64_t> ns = {1, 2, 3, 4, 5, 8, 9, 15, 25, 27, 49, 121, 169, 360, 1001, 9907,
                                999999999988ull,               // 2^2 times a prime near 2.5 * 10^11
                                999999999989ull,               // a prime
                                31622743ull * 31622741ull,     // two primes near the square root
                                3ull * 999999999989ull,        // a small prime and a large one
                                49ull * 49 * 49 * 49 * 49 * 7, // one prime to a high power
                                1000003ull * 1000003ull,       // a prime square
                                2ull * 1000003ull * 1000003ull,
                                (uint64_t{1} << 49),           // a power of two
                                (uint64_t{1} << 50) - 1,       // past the closed form: divided
                                963761198400ull, 735134400ull, 9999999967ull, 10000000019ull};
    SplitMix64 rng{47};
    for (uint64_t i = 0; i < 1500; ++i) ns.push_back((rng.next() >> 30) | (i % 3 == 0 ? 1 : 0));
    for (const uint64_t n : ns) {
        PyResultOf<Factorization64> closed = ze::unsupported("not run");
        PyResultOf<Factorization64> divided = ze::unsupported("not run");
        const uint64_t closed_steps = steps_of([&] { closed = factor_trial_u64(n); });
        const uint64_t divided_steps = steps_of([&] { divided = factor_trial_u64_by_division(n); });
        ASSERT_TRUE(closed.ok() && divided.ok()) << "n = " << n;
        EXPECT_EQ(closed.value(), divided.value()) << "n = " << n;
        EXPECT_EQ(closed_steps, divided_steps) << "n = " << n;
    }
}

// The closed form charges its steps at once: a limit one step short of them
// refuses, the limit of exactly them passes.
TEST(FactorizeTrial, ClosedFormStopsAtTheWorkLimit) {
    const uint64_t n = 999999999988ull;
    const uint64_t total = steps_of([&] { (void)factor_trial_u64_by_division(n); });
    ze::WorkBudget& budget = ze::work_budget();
    const ze::WorkBudget saved = budget;
    for (const uint64_t limit : {total - 1, total}) {
        budget.limit = budget.steps + limit;
        const bool ok = factor_trial_u64(n).ok();
        const bool exhausted = ze::work_take_exhausted();
        budget = saved;
        EXPECT_EQ(ok, limit == total) << "limit " << limit;
        EXPECT_EQ(exhausted, limit != total) << "limit " << limit;
    }
}

TEST(Factorize, WorkedCases) {
    struct Row {
        const char* n;
        const char* factorize;
        const char* trial;
    };
    const Row rows[] = {
        {"1", "{}", "{}"},
        {"2", "{2: 1}", "{2: 1}"},
        {"2809", "{53: 2}", "{53: 2}"},
        {"97", "{97: 1}", "{97: 1}"},
        {"360", "{2: 3, 3: 2, 5: 1}", "{2: 3, 3: 2, 5: 1}"},
        {"10403", "{101: 1, 103: 1}", "{101: 1, 103: 1}"},
        {"1000000000000000", "{2: 15, 5: 15}", "{2: 15, 5: 15}"},
        {"999999999999989", "{999999999999989: 1}", "{999999999999989: 1}"},
        // Beyond 2^50 with no divisor to 2^25: trial hands the rest to rho.
        {"18446744030759878681", "{4294967291: 2}", "{4294967291: 2}"},
        {"0", "Value: factorize: n must be at least 1", "Value: factorize_trial: n must be at least 1"},
        {"-12", "Value: factorize: n must be at least 1", "Value: factorize_trial: n must be at least 1"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(outcome(factorize(big(row.n))), row.factorize) << "n = " << row.n;
        EXPECT_EQ(outcome(factorize_trial(big(row.n))), row.trial) << "n = " << row.n;
    }
}

TEST(FactorizeScale, HardSemiprimesNearTheInputLimitAreFast) {
    // p, q near sqrt(10^15): rho needs the most rounds here.
    const uint64_t rows[][3] = {{31622743ull * 31622837ull, 31622743, 31622837},
                                {31610791ull * 31619771ull, 31610791, 31619771},
                                {31554791ull * 31605773ull, 31554791, 31605773}};
    const auto start = std::chrono::steady_clock::now();
    for (int round = 0; round < 100; ++round)
        for (const auto& row : rows) {
            const Factorization64 f = factor_u64(row[0]).value();
            ASSERT_EQ(f, (Factorization64{{row[1], 1}, {row[2], 1}})) << "n = " << row[0];
        }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 2.0) << "300 factorisations of hard semiprimes";
}

TEST(RhoFactor, DivisorsAndRefusals) {
    struct Row {
        const char* n;
        const char* expected;
    };
    const Row rows[] = {
        {"10", "2"},
        {"0", "2"},
        {"-8", "2"},
        // Divisors as Python's plain rho loop finds them.
        {"10403", "101"},
        {"3215031751", "151"},
        {"18446743979220271189", "4294967279"},
        {"18446744073709551617", "274177"},
        // Outside its contract rho would loop for ever; it refuses instead.
        {"1", "Value: 1 has no divisor other than 1 and itself"},
        {"-15", "Value: -15 has no divisor other than 1 and itself"},
        {"97", "Value: 97 has no divisor other than 1 and itself"},
        {"18446744073709551557", "Value: 18446744073709551557 has no divisor other than 1 and itself"},
    };
    for (const Row& row : rows) EXPECT_EQ(outcome(rho_factor(big(row.n))), row.expected) << "n = " << row.n;
}

TEST(RhoFactorScale, GivesUpBeyondItsIterationLimitInsteadOfRunningOn) {
    // 2^128 + 1 = 59649589127497217 · 5704689200685129054721: the smaller
    // factor needs about 2^28 rho iterations, past the limit. The bound is a
    // hang guard, over ten times the figure of `make bench`
    // (Factor/RhoGivesUp, about 2.6 s on a loaded machine).
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(outcome(factorize(big("340282366920938463463374607431768211457"))),
              "Unsupported: rho_factor: no divisor found");
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 60.0);
}

TEST(RequirePrime, Messages) {
    EXPECT_EQ(outcome(require_prime(PyValue(1), "p")), "Value: p must be prime");
    EXPECT_EQ(outcome(require_prime(PyValue(91), "p")), "Value: p must be prime");
    EXPECT_EQ(outcome(require_prime(PyValue(2), "p")), "None");
    EXPECT_EQ(outcome(require_prime(big("170141183460469231731687303715884105727"), "q")), "None");
}

// require_prime runs the bases' powers side by side from the start, since
// its value should be prime: it must refuse exactly the numbers the test
// finds composite and charge the test's steps, for primes, strong
// pseudoprimes to base 2 and to several bases, Carmichael numbers and a
// stream.
TEST(RequirePrime, ChargesAndDecidesAsTheTest) {
    std::vector<uint64_t> ns = {2,          3,          37,         41,         53,        2047,
                                3277,       561,        1105,       25326001,   3215031751, 2152302898747,
                                4294967291, 31622743,   31622741,   999999999999989, 3825123056546413051ull};
    SplitMix64 rng{17};
    for (uint64_t i = 0; i < 3000; ++i) ns.push_back(stream_number(rng, i));
    for (const uint64_t n : ns) {
        if (n > static_cast<uint64_t>(INT64_MAX)) continue;
        const PyValue v(static_cast<int64_t>(n));
        PyResult tested = PyValue::none(), required = PyValue::none();
        const uint64_t test_steps = steps_of([&] { tested = miller_rabin(v); });
        const uint64_t require_steps = steps_of([&] { required = require_prime(v, "p"); });
        ASSERT_TRUE(tested.ok()) << n;
        EXPECT_EQ(required.ok(), tested.value().as_bool()) << n;
        EXPECT_EQ(require_steps, test_steps) << n;
    }
}

TEST(Factorize, StopsAtTheWorkLimit) {
    ze::WorkBudget& budget = ze::work_budget();
    const ze::WorkBudget saved = budget;
    budget.limit = budget.steps + 1000;
    const PyResult r = factorize(PyValue(int64_t{31622743} * 31622837));
    const bool exhausted = ze::work_take_exhausted();
    budget = saved;
    EXPECT_EQ(outcome(r), "Unsupported: work limit");
    EXPECT_TRUE(exhausted);
}

// Where a work limit stops rho and factorisation: the steps counted when
// the limit runs out (rho charges its rounds in batches and looks at the
// limit where its blocks of 64 rounds end and where it meets a divisor).
// Recorded from the search with one gcd per block of 64 and a gcd per round
// on the block that met the divisor.
TEST(Rho, WorkLimitStopsOnTheRecordedStep) {
    struct Row {
        uint64_t n, limit;
        bool rho_ok;
        uint64_t rho_steps;
        bool factor_ok;
        uint64_t factor_steps;
    };
    const uint64_t semiprime = 31622743ull * 31622837ull;
    const uint64_t three = 1000003ull * 1000033ull * 1000037ull;
    const Row rows[] = {
        {semiprime, 100, false, 4480, false, 4487},     {semiprime, 4096, false, 4480, false, 4487},
        {semiprime, 4100, false, 4480, false, 4487},    {semiprime, 8192, false, 8960, false, 8967},
        {semiprime, 9000, false, 13440, false, 13447},  {semiprime, 30477, false, 30478, false, 30511},
        {semiprime, 30510, true, 30478, false, 30511},  {semiprime, 30511, true, 30478, true, 30511},
        {three, 3345, false, 3346, false, 4255},        {three, 4097, true, 3346, false, 4255},
        {three, 8192, true, 3346, false, 8399},         {three, 8494, true, 3346, false, 8495},
        {999999999999997, 188, false, 189, false, 1253}, {999999999999997, 1252, true, 189, false, 1253},
        {999999999999997, 1253, true, 189, true, 1253},
    };
    ze::WorkBudget& budget = ze::work_budget();
    const ze::WorkBudget saved = budget;
    for (const Row& row : rows) {
        budget.steps = 0;
        budget.limit = row.limit;
        const bool rho_ok = rho_divisor_u64(row.n).ok();
        const uint64_t rho_steps = budget.steps;
        budget.steps = 0;
        const bool factor_ok = factor_u64(row.n).ok();
        const uint64_t factor_steps = budget.steps;
        (void)ze::work_take_exhausted();
        EXPECT_EQ(rho_ok, row.rho_ok) << "n = " << row.n << ", limit " << row.limit;
        EXPECT_EQ(rho_steps, row.rho_steps) << "n = " << row.n << ", limit " << row.limit;
        EXPECT_EQ(factor_ok, row.factor_ok) << "n = " << row.n << ", limit " << row.limit;
        EXPECT_EQ(factor_steps, row.factor_steps) << "n = " << row.n << ", limit " << row.limit;
    }
    budget = saved;
}

TEST(ModuleConstants, SmallPrimesAndBases) {
    EXPECT_EQ(outcome(small_primes()), "(2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37)");
    EXPECT_EQ(outcome(mr_bases()), "(2, 325, 9375, 28178, 450775, 9780504, 1795265022)");
}

}  // namespace
}  // namespace dm
