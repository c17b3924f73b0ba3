// Worst cases of expansion, Poly powers, derivatives of huge order and deep
// nesting through the operators:
//
//     Expand/EightTermSumTo64       (a + ... + h)**64, ~1.2*10**9 terms: left as it is
//     Expand/ThirtyBinomials        (x1 + 1)*...*(x30 + 1), 2**30 terms: left as it is
//     Expand/EightTermSumTo7        (a + ... + h)**7, 3,432 terms, 24,024 products: multiplied out
//     Expand/ThirteenBinomials      (x1 + 1)*...*(x13 + 1), 8,192 terms: multiplied out
//     Expand/TrinomialTo40          (x + y + 1)**40, 861 terms, 34,440 products: multiplied out
//     PolyPow/Degree512To512        a degree-512 Poly ** 512: an Expr power at once
//     PolyPow/BinomialTo512         Poly (x + 1) ** 512: a Poly of 513 coefficients
//     Diff/SinOrder1e18             diff(sin(x), x, 10**18): cycle found, sin(x)
//     Diff/TanTanTanOrder40         diff(tan(tan(tan(x))), x, 40): refused by the node cap
//     Diff/OneOverXOrder1e18        diff(1/x, x, 10**18): refused after 10,000 orders
//     Operators/NestToTheLimit      e = e*y + 1 until the depth limit stops it
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "runtime/py.h"
#include "runtime/pyexpr.h"
#include "runtime/pyops.h"
#include "sym/pysym.h"
#include "sym/symedit.h"
#include "symcalc/methods.h"
#include "symbolic/exprbuild.h"

namespace {

using ze::Expr;

Expr sum_of_symbols(const char* prefix, int n, bool plus_one) {
    std::vector<Expr> terms;
    for (int i = 1; i <= n; ++i) terms.push_back(Expr::symbol(std::string(prefix) + std::to_string(i)));
    if (plus_one) terms.push_back(Expr::integer(1));
    return ze::expr_sum(terms);
}

Expr binomial_product(int n) {
    std::vector<Expr> factors;
    for (int i = 1; i <= n; ++i)
        factors.push_back(ze::expr_sum({Expr::symbol("x" + std::to_string(i)), Expr::integer(1)}));
    return ze::expr_product(factors);
}

void bm_expand(benchmark::State& state, Expr e) {
    for (auto _ : state) benchmark::DoNotOptimize(ze::expr_expand(e));
}

void bm_poly_pow(benchmark::State& state, ze::Coeffs c, int n) {
    const ze::PyValue p = ze::make_poly_value(ze::poly_new(std::move(c), "x"));
    const ze::PyValue k = ze::PyValue::small_int(n);
    for (auto _ : state) benchmark::DoNotOptimize(ze::py_pow(p, k));
}

void bm_diff(benchmark::State& state, Expr e, ze::PyValue count) {
    const std::vector<ze::PyValue> args = {ze::make_expr_value(std::move(e)), ze::make_expr_value(Expr::symbol("x")),
                                           std::move(count)};
    for (auto _ : state) benchmark::DoNotOptimize(ze::sympy_call("diff", args));
}

void bm_nest(benchmark::State& state) {
    const ze::PyValue y = ze::make_expr_value(Expr::symbol("y"));
    const ze::PyValue one = ze::PyValue::small_int(1);
    for (auto _ : state) {
        ze::PyValue e = ze::make_expr_value(Expr::symbol("x"));
        for (int i = 0; i < 100000; ++i) {
            ze::PyResult m = ze::py_mul(e, y);
            if (!m.ok()) break;
            ze::PyResult s = ze::py_add(m.value(), one);
            if (!s.ok()) break;
            e = s.value();
        }
        benchmark::DoNotOptimize(e);
    }
}

const bool registered = [] {
    const Expr eight = sum_of_symbols("a", 8, false);
    const ze::BigInt e18("1000000000000000000");
    benchmark::RegisterBenchmark("Expand/EightTermSumTo64", bm_expand, ze::expr_pow(eight, Expr::integer(64)))
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Expand/ThirtyBinomials", bm_expand, binomial_product(30))->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Expand/EightTermSumTo7", bm_expand, ze::expr_pow(eight, Expr::integer(7)))
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Expand/ThirteenBinomials", bm_expand, binomial_product(13))->Unit(benchmark::kMillisecond);
    const Expr trinomial = ze::expr_sum({Expr::symbol("x"), Expr::symbol("y"), Expr::integer(1)});
    benchmark::RegisterBenchmark("Expand/TrinomialTo40", bm_expand, ze::expr_pow(trinomial, Expr::integer(40)))
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("PolyPow/Degree512To512", bm_poly_pow, ze::Coeffs(513, ze::Rational(1)), 512)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("PolyPow/BinomialTo512", bm_poly_pow, ze::Coeffs{ze::Rational(1), ze::Rational(1)}, 512)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Diff/SinOrder1e18", bm_diff, ze::expr_func(ze::FuncKind::Sin, Expr::symbol("x")),
                                 ze::py_int_from_big(e18))
        ->Unit(benchmark::kMicrosecond);
    const Expr tan3 = ze::expr_func(ze::FuncKind::Tan,
                                    ze::expr_func(ze::FuncKind::Tan, ze::expr_func(ze::FuncKind::Tan, Expr::symbol("x"))));
    benchmark::RegisterBenchmark("Diff/TanTanTanOrder40", bm_diff, tan3, ze::PyValue::small_int(40))
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Diff/OneOverXOrder1e18", bm_diff, ze::expr_pow(Expr::symbol("x"), Expr::integer(-1)),
                                 ze::py_int_from_big(e18))
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Operators/NestToTheLimit", bm_nest)->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace
