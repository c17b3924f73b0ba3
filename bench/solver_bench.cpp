// The solver's figures: solve_request per capability on its worked example
// and on its stored fixture cases, the prime sieves at their bounds, and the
// factorisation helpers the tests guard against hangs.
//
//     WorkedExample/<key>            one solve of the worked example
//     FixtureCases/<key>             the median solve over the stored cases;
//                                    the label names the count and the worst
//     Sieve/ByteSieveCount           primes up to 5,000,000 by the byte-per-number sieve
//                                    (prime_sieve, what the natives used before)
//     Sieve/BitSieveCount            the same count by the odd-only bit sieve they use now
//     Sieve/<native>                 the hand-written natives at their bounds, called directly
//     UpperBound/<key>               a whole solve at the capability's upper bound
//     Factor/...                     hard semiprimes, and rho giving up
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "capability_keys.h"
#include "core/compute.h"
#include "core/data.h"
#include "core/form.h"
#include "fixture_cases.h"
#include "framework/lib.h"
#include "handwritten/discrete_math.h"
#include "handwritten/handwritten.h"
#include "handwritten/odd_sieve.h"
#include "helpers/factor.h"
#include "json/json.h"
#include "solver/engine.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Request {
    std::string key;
    ze::RequestInputs inputs;
    std::optional<std::string> target;
};

ze::Outcome solve(const Request& r) {
    ze::Outcome out;
    ze::solve_request(out, dm::get_model(), r.key, r.inputs, r.target);
    return out;
}

// The request the capability's form sends when prefilled with its worked example.
std::optional<Request> worked_example(const std::string& key) {
    const std::optional<velmora::CapabilityForm> form = velmora::capability_form(key);
    if (!form) return std::nullopt;
    const ze::json::Result read = ze::json::parse(velmora::build_form_request(*form).text);
    if (!read.ok()) return std::nullopt;
    Request r{key, velmora::request_input_list(read.value), form->target};
    return r;
}

void bm_worked_example(benchmark::State& state, const std::string& key) {
    const std::optional<Request> request = worked_example(key);
    if (!request) {
        state.SkipWithError("no worked example");
        return;
    }
    state.SetLabel(solve(*request).outcome);
    for (auto _ : state) benchmark::DoNotOptimize(solve(*request));
}

std::string inputs_text(const dm::FixtureInputs& inputs) {
    std::string s;
    for (const auto& [symbol, value] : inputs) s += fmt::format("{}{}={}", s.empty() ? "" : " ", symbol, value);
    return s;
}

// Every stored case solved three times, each case's best kept: the figure
// is the median of those over the cases (the benchmark's time) and the
// worst case (in the label).
void bm_fixture_cases(benchmark::State& state, const std::string& key) {
    std::vector<Request> requests;
    const std::vector<dm::FixtureInputs> cases = dm::fixture_inputs(key);
    for (const dm::FixtureInputs& c : cases) {
        Request r{key, {}, std::nullopt};
        for (const auto& [symbol, value] : c)
            r.inputs.emplace_back(symbol, ze::input_value_from_json(ze::json::Value::from_int(value)));
        requests.push_back(std::move(r));
    }
    for (auto _ : state) {
        std::vector<double> best(requests.size(), 1e300);
        std::size_t solved = 0;
        for (int pass = 0; pass < 3; ++pass) {
            for (std::size_t k = 0; k < requests.size(); ++k) {
                const Clock::time_point start = Clock::now();
                const ze::Outcome o = solve(requests[k]);
                best[k] = std::min(best[k], std::chrono::duration<double>(Clock::now() - start).count());
                if (pass == 0 && o.outcome == "SOLVED") ++solved;
            }
        }
        std::vector<double> sorted = best;
        std::sort(sorted.begin(), sorted.end());
        const std::size_t worst = static_cast<std::size_t>(std::max_element(best.begin(), best.end()) - best.begin());
        state.SetIterationTime(sorted[sorted.size() / 2]);
        state.SetLabel(fmt::format("{} cases ({} solved), worst {:.3f} ms at {}", requests.size(), solved,
                                   best[worst] * 1e3, inputs_text(cases[worst])));
    }
}

// ---- The sieves -------------------------------------------------------------

// The plain byte sieve, one byte per number, summed: the reference.
void bm_byte_sieve_count(benchmark::State& state) {
    const auto n = static_cast<uint64_t>(state.range(0));
    for (auto _ : state) {
        uint64_t count = 0;
        for (const uint8_t b : ze::prime_sieve(n)) count += b;
        benchmark::DoNotOptimize(count);
    }
}

// The odd-only bit sieve by segments, counted by popcount, as the natives use it.
void bm_bit_sieve_count(benchmark::State& state) {
    const auto n = static_cast<uint64_t>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(ze::count_primes_upto(n));
}

void bm_native(benchmark::State& state, const char* name) {
    const std::array<ze::PyValue, 1> args{ze::PyValue::small_int(state.range(0))};
    for (auto _ : state) benchmark::DoNotOptimize(ze::call_handwritten(name, args));
}

// A whole solve at the upper bound: the run, then the check's recount.
void bm_upper_bound(benchmark::State& state, const std::string& key, const std::string& symbol, int64_t value) {
    const Request r{key, {{symbol, ze::input_value_from_json(ze::json::Value::from_int(value))}}, std::nullopt};
    state.SetLabel(solve(r).outcome);
    for (auto _ : state) benchmark::DoNotOptimize(solve(r));
}

// ---- Factorisation ----------------------------------------------------------

// p, q near sqrt(10^15), where rho needs the most rounds: 300 factorisations.
void bm_hard_semiprimes(benchmark::State& state) {
    const uint64_t rows[] = {31622743ull * 31622837ull, 31610791ull * 31619771ull, 31554791ull * 31605773ull};
    for (auto _ : state)
        for (int round = 0; round < 100; ++round)
            for (const uint64_t n : rows) benchmark::DoNotOptimize(dm::factor_u64(n));
}

// 599 · 2131 · 3733 · 209861, the largest odd modulus below 10^15 with four
// prime factors: three rho searches on shrinking cofactors and seven
// primality tests, as the Jacobi symbol's check needs them.
void bm_four_primes(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(dm::factor_u64_small(999999999999997ull));
}

// 2^128 + 1: rho gives up at its iteration limit.
void bm_rho_gives_up(benchmark::State& state) {
    const ze::PyValue n = ze::py_int_from_big(ze::BigInt("340282366920938463463374607431768211457"));
    for (auto _ : state) benchmark::DoNotOptimize(dm::factorize(n));
}

const bool registered = [] {
    using benchmark::kMicrosecond;
    using benchmark::kMillisecond;
    for (const std::string& key : capability_keys()) {
        benchmark::RegisterBenchmark(("WorkedExample/" + key).c_str(), bm_worked_example, key)->Unit(kMicrosecond);
    }
    for (const std::string& key : capability_keys()) {
        if (dm::fixture_inputs(key).empty()) continue;
        benchmark::RegisterBenchmark(("FixtureCases/" + key).c_str(), bm_fixture_cases, key)
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(kMicrosecond);
    }
    benchmark::RegisterBenchmark("Sieve/ByteSieveCount", bm_byte_sieve_count)->Arg(5000000)->Unit(kMicrosecond);
    benchmark::RegisterBenchmark("Sieve/BitSieveCount", bm_bit_sieve_count)->Arg(5000000)->Unit(kMicrosecond);
    benchmark::RegisterBenchmark("Sieve/prime_counting", bm_native, "discrete_math:prime_counting")
        ->Arg(5000000)
        ->Unit(kMicrosecond);
    benchmark::RegisterBenchmark("Sieve/nth_prime", bm_native, "discrete_math:nth_prime")
        ->Arg(300000)
        ->Unit(kMicrosecond);
    benchmark::RegisterBenchmark("Sieve/_odd_sieve_count", bm_native, "discrete_math:_odd_sieve_count")
        ->Arg(5000000)
        ->Unit(kMicrosecond);
    benchmark::RegisterBenchmark("UpperBound/prime_counting", bm_upper_bound, std::string("prime_counting"),
                                 std::string("x"), int64_t{5000000})
        ->Unit(kMicrosecond);
    benchmark::RegisterBenchmark("UpperBound/nth_prime", bm_upper_bound, std::string("nth_prime"), std::string("n"),
                                 int64_t{300000})
        ->Unit(kMicrosecond);
    benchmark::RegisterBenchmark("Factor/HardSemiprimes300", bm_hard_semiprimes)->Unit(kMillisecond);
    benchmark::RegisterBenchmark("Factor/FourPrimes", bm_four_primes)->Unit(kMicrosecond);
    benchmark::RegisterBenchmark("Factor/RhoGivesUp", bm_rho_gives_up)->Unit(kMillisecond)->Iterations(1);
    return true;
}();

}  // namespace
