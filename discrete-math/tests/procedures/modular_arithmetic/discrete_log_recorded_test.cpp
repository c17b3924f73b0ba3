// Whole discrete_log solves compared with what baby-step giant-step answered
// and charged when every solve still ran its full table of baby steps and
// its walk of giant steps. Each line of fixtures/recorded_discrete_log.jsonl
// holds one request: its work-step total, its whole outcome and, for work
// limits just below the total, at half of it and at 3 steps, the refused
// outcome, the diagnostics and how many steps were counted past the limit
// (which shows where the run stopped). The requests cover primes, 2^k,
// products of primes, bases of small order, targets outside the powers of
// the base, targets ≡ 1 and moduli near 10^12.
//
// With RECORD_DISCRETE_LOG=<path> set, the test writes the requests of
// recorded_requests() and what the current build answers to <path> instead.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "json/json.h"
#include "solver/outcome.h"
#include "test_support.h"

namespace dm {
namespace {

using ze::json::Value;

struct Request {
    int64_t base, target, modulus;
};

uint64_t gcd64(uint64_t a, uint64_t b) {
    while (b != 0) {
        const uint64_t r = a % b;
        a = b;
        b = r;
    }
    return a;
}

uint64_t pow_mod(uint64_t b, uint64_t e, uint64_t m) {
    unsigned __int128 r = 1 % m, x = b % m;
    for (; e != 0; e >>= 1) {
        if (e & 1) r = r * x % m;
        x = x * x % m;
    }
    return static_cast<uint64_t>(r);
}

// The fixed requests, then random ones: moduli of 2 to 12 digits, a base
// coprime to each, and a target that is a power of the base (every other
// draw) or any number.
std::vector<Request> recorded_requests() {
    std::vector<Request> r = {
        {3, 13, 17},
        {2, 3, 7},
        {3, 13, 18},
        {2, 499999999995, 999999999989},
        {2, 1, 999999999989},
        {2, 130595106793, 999999999989},
        {4, 3, 999999999989},
        {5, 5, 999999999989},
        {-7, 123456789, 999999999989},
        {999999999988, 1, 999999999989},
        {999999999988, 999999999988, 999999999989},
        {999999999988, 2, 999999999989},
        // 999999999959 = 2q + 1 with q prime: 4 has order q, 7 order 2q.
        {7, 123456789012, 999999999959},
        {4, 65536, 999999999959},
        {4, 999999999958, 999999999959},
        {4, 3, 999999999959},
        {7, 1, 999999999959},
        // Products, 2^k and other composites.
        {10, 7, 999999999999},
        {10, 1000, 999999999999},
        {2, 4096, 999999999999},
        {5, 3, 1000000000000},
        {3, 1, 1000000000000},
        {3, 81, 1000000000000},
        {3, 999999999999, 1000000000000},
        {7, 2401, 1000000000000},
        {3, 5, 1000000000000},
        {2, 1000003, 999985999949},
        {2, 999983, 999985999949},
        {3, 123456789, 999985999949},
        {3, 3, 549755813888},
        {5, 3, 549755813888},
        {5, 390625, 549755813888},
        {-1, 549755813887, 549755813888},
        {-1, 1, 549755813888},
        {3, 5, 8},
        {3, 3, 8},
        {5, 5, 8},
        {3, 7, 16},
        {3, 11, 16},
        {7, 1, 1024},
        {3, 243, 1024},
        {1, 1, 2},
        {1, 0, 2},
        {3, 5, 2},
        {1, 2, 3},
        {2, 2, 3},
        {2, 1, 4},
        {3, 1, 4},
        {3, 3, 4},
        {3, 2, 4},
        {6, 5, 100003},
        {4, 2, 65537},
        {3, 65536, 65537},
        {-1, 1, 7},
        {-1, 6, 7},
        {8, 5, 7},
        {2, -4, 7},
        {3, 1000000000000000, 17},
        {-1000000000000000, 1, 7},
        {12, 1, 35},
        {2, 9, 35},
        {2, 3, 35},
        {3, 30, 35},
        {2, 128, 1000000007},
        {2, 0, 1000000007},
        {2, 1000000007, 1000000007},
        {1, 5, 1000000007},
        {1, 1, 1000000007},
        {5, 3, 962592769},  // 962592769 - 1 = 2^21 · 3^3 · 17
        {3, 7, 962592769},
        {29, 31, 223092870},  // 2·3·5·7·11·13·17·19·23
        {31, 961, 223092870},
        {37, 1, 223092870},
        {29, 707281, 223092870},
        {2, 1, 847288609443},  // 3^25
        {2, 5, 847288609443},
        {2, 999999, 847288609443},
        {5, 35, 564859072962},  // 2·3^24
    };
    SplitMix64 rng{47047};
    for (int k = 0; k < 60; ++k) {
        const int digits = 1 + static_cast<int>(rng.next() % 12);
        uint64_t ten = 1;
        for (int d = 0; d < digits; ++d) ten *= 10;
        const uint64_t m = 2 + rng.next() % (ten - 1);
        uint64_t g = rng.next() % m;
        while (gcd64(g, m) != 1) g = (g + 1) % m;
        const uint64_t h = k % 2 == 0 ? pow_mod(g, rng.next() % m, m) : rng.next() % m;
        r.push_back({static_cast<int64_t>(g), static_cast<int64_t>(h), static_cast<int64_t>(m)});
    }
    const Request more[] = {
        // x = 10^6, 10^6 − 1 and 999999·10^6 + 5 with n = 10^6: the block
        // x // n at its edges.
        {2, 314335375211, 999999999989},
        {2, 657167687600, 999999999989},
        {2, 979002883904, 999999999989},
        // 652614554352 = 2^((p − 1)/11) has order 11.
        {652614554352, 503241519776, 999999999989},
        {652614554352, 5, 999999999989},
        {652614554352, 1, 999999999989},
        // 974961425375 has order 3 modulo 999983·1000003.
        {974961425375, 975011424525, 999985999949},
        {974961425375, 974961425376, 999985999949},
        // n = 199 and n = 200.
        {7, 49, 39600},
        {7, 3, 39600},
        {2, 3, 39601},
        {2, 1024, 39601},
        {3, 39600, 39601},
    };
    r.insert(r.end(), std::begin(more), std::end(more));
    return r;
}

std::string inputs_text(const Request& q) {
    return fmt::format(R"({{"base":{},"target":{},"modulus":{}}})", q.base, q.target, q.modulus);
}

std::string outcome_text(const ze::Outcome& o) { return ze::outcome_json_text(o); }

uint64_t solve_steps(const std::string& inputs, ze::Outcome& o) {
    const uint64_t before = ze::work_budget().steps;
    o = solve_json("discrete_log", inputs);
    return ze::work_budget().steps - before;
}

std::vector<uint64_t> limits_below(uint64_t total) {
    std::vector<uint64_t> limits;
    for (const uint64_t l : {total - 1, total / 2, uint64_t{3}})
        if (l < total && (limits.empty() || limits.back() != l)) limits.push_back(l);
    return limits;
}

void record(const char* path) {
    std::ofstream out(path);
    ASSERT_TRUE(out) << path;
    for (const Request& q : recorded_requests()) {
        const std::string inputs = inputs_text(q);
        ze::Outcome o;
        const uint64_t steps = solve_steps(inputs, o);
        std::string limited;
        for (const uint64_t limit : limits_below(steps)) {
            const LimitedSolve s = solve_json_with_work_limit("discrete_log", inputs, limit);
            limited += fmt::format(R"({}{{"limit":{},"outcome":{},"stderr":{},"overshoot":{}}})",
                                   limited.empty() ? "" : ",", limit, outcome_text(s.outcome),
                                   ze::json::write(Value::string(s.stderr_text)), s.overshoot);
        }
        out << fmt::format(R"({{"inputs":{},"steps":{},"outcome":{},"limited":[{}]}})", inputs, steps,
                           outcome_text(o), limited)
            << "\n";
    }
}

TEST(RecordedDiscreteLog, AnswersStepsAndWorkLimitsAreUnchanged) {
    if (const char* path = std::getenv("RECORD_DISCRETE_LOG")) {
        record(path);
        return;
    }
    std::ifstream in(fixture_path("recorded_discrete_log.jsonl"));
    ASSERT_TRUE(in) << "recorded_discrete_log.jsonl";
    const std::vector<Request> requests = recorded_requests();
    std::string line;
    std::size_t cases = 0;
    while (std::getline(in, line)) {
        const ze::json::Result r = ze::json::parse(line);
        ASSERT_TRUE(r.ok()) << line.substr(0, 80);
        const Value& rec = r.value;
        const std::string inputs = ze::json::write(*rec.find("inputs"));
        ASSERT_LT(cases, requests.size());
        EXPECT_EQ(inputs, inputs_text(requests[cases])) << "line " << cases + 1;
        ++cases;

        ze::Outcome o;
        EXPECT_EQ(solve_steps(inputs, o), static_cast<uint64_t>(*rec.find("steps")->as_int64())) << inputs;
        EXPECT_EQ(outcome_text(o), ze::json::write(*rec.find("outcome"))) << inputs;
        for (const Value& l : rec.find("limited")->as_array()) {
            const uint64_t limit = static_cast<uint64_t>(*l.find("limit")->as_int64());
            const LimitedSolve s = solve_json_with_work_limit("discrete_log", inputs, limit);
            EXPECT_EQ(outcome_text(s.outcome), ze::json::write(*l.find("outcome"))) << inputs << " limit " << limit;
            EXPECT_EQ(s.stderr_text, l.find("stderr")->as_string()) << inputs << " limit " << limit;
            EXPECT_EQ(s.overshoot, static_cast<uint64_t>(*l.find("overshoot")->as_int64()))
                << inputs << " limit " << limit;
        }
    }
    EXPECT_EQ(cases, requests.size());
}

}  // namespace
}  // namespace dm
