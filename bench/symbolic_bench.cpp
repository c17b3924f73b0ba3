// The symbolic layer's figures:
//
//     ExprPow/LargestExactPower     2**4194303, the largest power inside the integer size limit,
//                                   and its square root (trial division of a number at the limit)
//     ExprPow/BeyondTheLimit        x**(10**12) and 2**(10**12), left unevaluated
#include <benchmark/benchmark.h>

#include "exact/num.h"
#include "symbolic/expr.h"
#include "symbolic/exprbuild.h"

namespace {

using ze::Expr;

void bm_largest_exact_power(benchmark::State& state) {
    for (auto _ : state) {
        const Expr edge = ze::expr_pow(Expr::integer(2), Expr::integer(4194303));
        benchmark::DoNotOptimize(ze::expr_sqrt(edge));
    }
}

void bm_beyond_the_limit(benchmark::State& state) {
    const Expr tera = Expr::number(ze::Rational(ze::BigInt("1000000000000")));
    const Expr x = Expr::symbol("x");
    for (auto _ : state) {
        benchmark::DoNotOptimize(ze::expr_pow(x, tera));
        benchmark::DoNotOptimize(ze::expr_pow(Expr::integer(2), tera));
    }
}

const bool registered = [] {
    benchmark::RegisterBenchmark("ExprPow/LargestExactPower", bm_largest_exact_power)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ExprPow/BeyondTheLimit", bm_beyond_the_limit)->Unit(benchmark::kMicrosecond);
    return true;
}();

}  // namespace
