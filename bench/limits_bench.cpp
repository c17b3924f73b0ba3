// Limits at infinity:
//
//     Limits/Worked             x*(sqrt(x**2 + 1) - x) and (1 + 1/x)**x, the worked examples
//     Limits/FuzzedTexts        300 random texts at the lenient reader's limits (300 characters,
//                               160 syntax nodes), each through limit_at_infinity
//     Limits/RandomTrees        300 random expressions of 160 nodes built straight through the
//                               builders (symbolic exponents, Abs, deep nesting)
//     Limits/SlowestCase        the slowest single expression of both sets (found at start-up)
//     Limits/HugeExpansions     the slowest known kind: exponents 1/7 .. 1/17 with symbolic
//                               coefficients, each ended by the limit's own work cap (4 texts)
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

#include "symbolic/exprbuild.h"
#include "symbolic/exprdisplay.h"
#include "symcalc/limits.h"
#include "../ze-engine/tests/symcalc/limits_fuzz.h"

namespace {

using ze::Expr;

// The arguments are constants, so a later call gives the same texts in the same order, provided
// the generator draws on nothing but its seed. bm_slowest_case relies on this when it builds the
// set again.
std::vector<Expr> fuzzed_texts() {
    std::vector<Expr> out;
    for (auto& c : ze::limitsfuzz::fuzz_cases(35, 300)) out.push_back(c.expr);
    return out;
}

// The generator is seeded once, outside the loop; seeding it for each tree would build one tree
// 300 times.
std::vector<Expr> random_trees() {
    std::mt19937_64 rng(35);
    std::vector<Expr> out;
    for (int i = 0; i < 300; ++i) {
        // A fresh budget for every tree: whatever random_expr does to it cannot shrink the next
        // one.
        int budget = 160;
        out.push_back(ze::limitsfuzz::random_expr(rng, budget, 0));
    }
    return out;
}

// One iteration is a pass over the whole set, so the reported time is a sum: 600 ms for 300
// expressions means 2 ms each on average.
void run_all(benchmark::State& state, const std::vector<Expr>& cases) {
    for (auto _ : state)
        for (const Expr& e : cases) benchmark::DoNotOptimize(ze::limit_at_infinity(e, "x"));
}

void bm_worked(benchmark::State& state) {
    const Expr x = Expr::symbol("x");
    // An infinity times zero form: it equals x/(sqrt(x^2 + 1) + x), which tends to 1/2.
    const Expr a = ze::expr_mul2(x, ze::expr_sum({ze::expr_sqrt(ze::expr_sum({ze::expr_pow(x, Expr::integer(2)), Expr::integer(1)})),
                                                   ze::expr_neg(x)}));
    // A one to the infinity form, with limit e. Both expressions are built before the loop, so
    // only the two limits are timed, as one sum.
    const Expr b = ze::expr_pow(ze::expr_sum({Expr::integer(1), ze::expr_pow(x, Expr::integer(-1))}), x);
    for (auto _ : state) {
        benchmark::DoNotOptimize(ze::limit_at_infinity(a, "x"));
        benchmark::DoNotOptimize(ze::limit_at_infinity(b, "x"));
    }
}

void bm_fuzzed_texts(benchmark::State& state) {
    // Static because the library may enter this function several times while it settles the
    // iteration count; the set is then built once, and outside the timed loop.
    static const std::vector<Expr> cases = fuzzed_texts();
    run_all(state, cases);
}

void bm_random_trees(benchmark::State& state) {
    static const std::vector<Expr> cases = random_trees();
    run_all(state, cases);
}

void bm_slowest_case(benchmark::State& state) {
    // The search runs on the first entry only, so a run that filters this benchmark out does not
    // pay for 600 extra limits.
    static const Expr slowest = [] {
        Expr worst;
        // Below any possible duration, so the first expression always replaces the empty one, even
        // if the clock reads 0.
        double most = -1.0;
        for (const auto& set : {fuzzed_texts(), random_trees()})
            for (const Expr& e : set) {
                const auto t0 = std::chrono::steady_clock::now();
                benchmark::DoNotOptimize(ze::limit_at_infinity(e, "x"));
                const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
                // Each expression is timed once and a tie keeps the earlier one, so noise can
                // change the choice between runs.
                if (s > most) {
                    most = s;
                    worst = e;
                }
            }
        // Goes to stderr, apart from results written to stdout, and is cut at 300 bytes.
        std::fprintf(stderr, "Limits/SlowestCase: %.300s\n", ze::expr_str(worst).c_str());
        return worst;
    }();
    for (auto _ : state) benchmark::DoNotOptimize(ze::limit_at_infinity(slowest, "x"));
}

// x^(n/d) with an exact rational exponent: root_power(-1, 13) is x^(-1/13), which tends to 0.
Expr root_power(int n, int d) { return ze::expr_pow(Expr::symbol("x"), Expr::number(ze::rational_from_i64(n, d))); }

void bm_huge_expansions(benchmark::State& state) {
    const Expr s2 = ze::expr_sqrt(Expr::integer(2)), s3 = ze::expr_sqrt(Expr::integer(3)), s5 = ze::expr_sqrt(Expr::integer(5));
    using ze::expr_mul2;
    using ze::expr_sum;
    // The root terms all vanish at infinity, so by hand the limits are 1, 1, sin(1) and the cube
    // root of 3. The denominators are distinct primes, so the powers share only a very fine step:
    // 1/13, 1/11 and 1/7 are 77, 91 and 143 parts of 1/1001.
    const std::vector<Expr> cases = {
        ze::expr_func(ze::FuncKind::Exp, expr_sum({root_power(-1, 13), root_power(-1, 11), root_power(-1, 7)})),
        ze::expr_func(ze::FuncKind::Exp, expr_sum({expr_mul2(s2, root_power(-1, 13)), expr_mul2(s3, root_power(-1, 11)),
                                                   expr_mul2(s5, root_power(-1, 7))})),
        ze::expr_func(ze::FuncKind::Sin, expr_sum({Expr::integer(1), expr_mul2(s2, root_power(-1, 13)),
                                                   expr_mul2(Expr::pi(), root_power(-1, 11)), expr_mul2(s5, root_power(-1, 7))})),
        ze::expr_pow(expr_sum({Expr::integer(3), expr_mul2(s2, root_power(-1, 13)), expr_mul2(Expr::pi(), root_power(-1, 17))}),
                     Expr::number(ze::rational_from_i64(1, 3))),
    };
    for (auto _ : state)
        for (const Expr& e : cases) benchmark::DoNotOptimize(ze::limit_at_infinity(e, "x"));
}

// Initialising this constant registers the benchmarks before main starts; the value itself carries
// nothing.
const bool registered = [] {
    benchmark::RegisterBenchmark("Limits/Worked", bm_worked)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Limits/FuzzedTexts", bm_fuzzed_texts)->Unit(benchmark::kMillisecond);
    // A fixed count stops the library from repeating the pass over all 300 trees to reach its
    // minimum time.
    benchmark::RegisterBenchmark("Limits/RandomTrees", bm_random_trees)->Unit(benchmark::kMillisecond)->Iterations(1);
    benchmark::RegisterBenchmark("Limits/SlowestCase", bm_slowest_case)->Unit(benchmark::kMillisecond)->Iterations(3);
    benchmark::RegisterBenchmark("Limits/HugeExpansions", bm_huge_expansions)->Unit(benchmark::kMillisecond)->Iterations(2);
    return true;
}();

}  // namespace
