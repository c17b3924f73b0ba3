// Differentiation and float Taylor series, worst cases:
//
//     SymDiff/TanTanTan          derivatives of tan(tan(tan(x))) of rising order until
//                                the node cap refuses one (the order-40 request's cost)
//     SymDiff/ProductOf200       d/dx of (x + 1)(x + 2)...(x + 200): 200 products of 200 factors
//     Taylor/PowerTwoToThirty    n**(2**30) at n = 1, order 9: binary powering
//     Taylor/Order9              tan(x)*exp(sin(x)) + log(1 + x**2) at 0.3, order 9
//     Compiled/Call              one call of a compiled float function, double mode
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "runtime/pyfunc.h"
#include "sym/compiled.h"
#include "sym/sym.h"
#include "sym/taylor.h"
#include "symbolic/exprbuild.h"

namespace {

using ze::Expr;
using ze::FuncKind;

// Built during static initialisation, so it exists before any bench body runs; the power bench
// makes its own symbol because its variable is n.
const Expr x = Expr::symbol("x");

// Each pass starts again from the undifferentiated expression and feeds every derivative into the
// next call, so the cost grows with the order. The call that gets refused is timed too.
void bm_tan_tan_tan(benchmark::State& state) {
    const Expr start = ze::expr_func(FuncKind::Tan, ze::expr_func(FuncKind::Tan, ze::expr_func(FuncKind::Tan, x)));
    int reached = 0;
    for (auto _ : state) {
        Expr t = start;
        // Reset for each pass, so the counter reports the orders reached in the last pass and not
        // a sum over passes.
        reached = 0;
        for (int order = 1; order <= 40; ++order) {
            ze::PyResultOf<Expr> d = ze::sym_diff_bounded(t, "x");
            // On refusal t keeps the last derivative that was accepted.
            if (!d.ok()) break;
            t = d.value();
            reached = order;
        }
        benchmark::DoNotOptimize(t);
    }
    state.counters["orders"] = reached;
}

void bm_product_of_200(benchmark::State& state) {
    std::vector<Expr> factors;
    for (int k = 1; k <= 200; ++k) factors.push_back(ze::expr_sum({x, Expr::integer(k)}));
    // Built before the loop, so only the differentiation is timed.
    const Expr p = ze::expr_product(factors);
    for (auto _ : state) benchmark::DoNotOptimize(ze::sym_diff_bounded(p, "x"));
}

void bm_power_two_to_thirty(benchmark::State& state) {
    // The exponent is 1073741824. Around n = 1 the value stays 1 and the ninth Taylor coefficient
    // is about 2**270 / 9!, near 5e75, which a double still holds.
    const Expr e = ze::expr_pow(Expr::symbol("n"), Expr::integer(int64_t{1} << 30));
    const ze::TaylorContext ctx{"n", 1.0};
    for (auto _ : state) benchmark::DoNotOptimize(ze::taylor_series(e, ctx, 9));
}

void bm_order9(benchmark::State& state) {
    const Expr e = ze::expr_sum(
        {ze::expr_mul2(ze::expr_func(FuncKind::Tan, x), ze::expr_func(FuncKind::Exp, ze::expr_func(FuncKind::Sin, x))),
         ze::expr_func(FuncKind::Log, ze::expr_sum({Expr::integer(1), ze::expr_pow(x, Expr::integer(2))}))});
    // At 0.3 the logarithm's argument is 1.09 and the tangent is far from its poles, so the
    // function is smooth there.
    const ze::TaylorContext ctx{"x", 0.3};
    for (auto _ : state) benchmark::DoNotOptimize(ze::taylor_series(e, ctx, 9));
}

void bm_compiled_call(benchmark::State& state) {
    const Expr e = ze::expr_sum({ze::expr_func(FuncKind::Sin, x), ze::expr_pow(x, Expr::integer(3))});
    const std::vector<std::string> names{"x"};
    const ze::PyValue f = ze::compile_expr_float(e, names, true).value();
    // Outlives the loop, since each call's one-element span points at it. The result is sin(0.5) +
    // 0.125, about 0.604.
    const ze::PyValue arg(0.5);
    for (auto _ : state) benchmark::DoNotOptimize(ze::call_value(f, std::span<const ze::PyValue>(&arg, 1)));
}

// Initialising this constant runs the lambda, which registers the benches before main starts.
const bool registered = [] {
    benchmark::RegisterBenchmark("SymDiff/TanTanTan", bm_tan_tan_tan)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("SymDiff/ProductOf200", bm_product_of_200)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Taylor/PowerTwoToThirty", bm_power_two_to_thirty)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Taylor/Order9", bm_order9)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Compiled/Call", bm_compiled_call)->Unit(benchmark::kMicrosecond);
    return true;
}();

}  // namespace
