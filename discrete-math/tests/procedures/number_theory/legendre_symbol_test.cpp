// The Legendre symbol: worked values, refusals, the check, and 2,000 random
// primes against sympy's legendre_symbol (fixture).
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "framework/dispatch.h"
#include "test_support.h"

namespace dm {
namespace {

using ze::PyValue;

// Drives the legendre_symbol procedure through the hook and the JSON solver, and its check on
// hand-made outputs. The hook tests compare the result as text and also want residual 0.0, which
// the check gives to right outputs. The random test reads an offset and a symbol per case and
// feeds the offset to a seeded draw, so file rows and draws must advance together.
constexpr int64_t kE15 = 1000000000000000;

// Small rows can be confirmed by hand: the non-zero squares mod 7 are 1, 2 and 4, so 2 gives 1 and
// 3 gives -1. A multiple of p gives 0.
TEST(LegendreSymbol, KnownValues) {
    const struct {
        int64_t a, p;
        int symbol;
    } rows[] = {
        {5, 11, 1}, {-1, 13, 1}, {2, 3, -1}, {3, 3, 0}, {0, 7, 0}, {2, 7, 1}, {3, 7, -1}, {10, 13, 1},
        {2, kE15 - 11, -1}, {-kE15, kE15 - 11, -1}, {kE15 - 11, kE15 - 11, 0}, {-1, 999999999999947, -1},
    };
    for (const auto& row : rows) {
        const ze::ProcedureResult r = hook("legendre_symbol", {{"a", row.a}, {"p", row.p}});
        EXPECT_EQ(rows_text(r), "symbol=" + std::to_string(row.symbol)) << row.a << "/" << row.p;
        EXPECT_EQ(r.rows.residual, 0.0) << row.a << "/" << row.p;
    }
}

// Some rows break two rules to pin the order. 10^15 + 1 is a multiple of 11, yet its size is
// reported, not its compositeness; in the last row a's size is reported before p = 2.
TEST(LegendreSymbol, RefusesInputsInOrder) {
    const struct {
        int64_t a, p;
        const char* message;
    } rows[] = {
        {1, 2, "p must be at least 3"},
        {1, 15, "p must be an odd prime"},
        {1, 9, "p must be an odd prime"},
        {1, 4, "p must be an odd prime"},
        {1, 3215031751, "p must be an odd prime"},  // a strong pseudoprime to the bases 2, 3, 5, 7
        {1, kE15 + 1, "p must be at most 1000000000000000 in size"},
        {kE15 + 1, 2, "a must be at most 1000000000000000 in size"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(rows_text(hook("legendre_symbol", {{"a", row.a}, {"p", row.p}})), std::string("error: ") + row.message)
            << row.a << "/" << row.p;
    EXPECT_EQ(solve_json("legendre_symbol", R"({"a": 2, "p": 15})").outcome, "INVALID_INPUT");
}

// Right rows follow Euler's criterion, a^((p-1)/2) mod p: 5^5 = 3125 is 1 mod 11, and 3^3 = 27 is
// 6, that is -1, mod 7.
TEST(LegendreSymbol, CheckJudgesOutputs) {
    const CheckFn check = find_procedure_spec("legendre_symbol")->check;
    const struct {
        int64_t a, p;
        PyValue symbol;
        double residual;
    } rows[] = {
        {5, 11, i(1), 0.0},
        {5, 11, i(-1), 1.0},
        {5, 11, PyValue(1.0), 1.0},
        {5, 11, PyValue::boolean(true), 1.0},
        {22, 11, i(0), 0.0},
        {3, 7, i(-1), 0.0},
        {3, 7, i(99), 1.0},
        {2, 15, i(1), 1.0},  // no prime: 2^7 mod 15 = 8 is no symbol
    };
    for (const auto& row : rows) {
        const PyValue in = outputs_dict({{"a", i(row.a)}, {"p", i(row.p)}});
        const ze::PyResult r = check_residual(check, in, outputs_dict({{"symbol", row.symbol}}));
        ASSERT_TRUE(r.ok()) << row.a << "/" << row.p;
        EXPECT_EQ(r.value().as_float(), row.residual) << row.a << "/" << row.p;
    }
}

TEST(LegendreSymbol, AgreesWithSympyOnRandomPrimes) {
    std::ifstream in(fixture_path("legendre_random.txt"));
    ASSERT_TRUE(in) << "missing fixture";
    uint64_t seed = 0;
    int count = 0;
    in >> seed >> count;
    RandomCases rng(seed);
    for (int k = 0; k < count; ++k) {
        int64_t offset = 0, symbol = 0;
        // Stops on a short file before an unread offset reaches the draw.
        ASSERT_TRUE(in >> offset >> symbol) << "case " << k;
        const TwoInputs c = draw_legendre_case(rng, offset);
        const int64_t a = c.a, p = c.m;
        const ze::ProcedureResult r = hook("legendre_symbol", {{"a", a}, {"p", p}});
        ASSERT_EQ(rows_text(r), "symbol=" + std::to_string(symbol)) << "case " << k << ": " << a << "/" << p;
        ASSERT_EQ(r.rows.residual, 0.0) << "case " << k;
    }
}

}  // namespace
}  // namespace dm
