// The Jacobi symbol: worked values, refusals, the check judging outputs,
// and 2,000 random cases against sympy's jacobi_symbol (fixture).
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "framework/dispatch.h"
#include "procedures/number_theory/quadratic_residues.h"
#include "test_support.h"

namespace dm {
namespace {

using ze::PyValue;

// Drives the jacobi_symbol procedure by name through the hook, its spec's run and the JSON solver,
// and calls its check and the jacobi core directly. The hook tests compare the result as text and
// also want residual 0.0, the value the check gives to right outputs. The sympy comparison stores
// no inputs: it redraws them from the stored seed, so the draws must keep their order and number
// or the answers no longer match.
constexpr int64_t kE15 = 1000000000000000;

// A symbol of 1 does not make a a square mod n: 2/15 is (2/3)(2/5) = (-1)(-1) = 1, though 2 is a
// square modulo neither prime. The rows at the limit reduce to small cases: -10^15 is -1 mod
// 999999999999999, and that n is 3 mod 4, so the symbol is -1.
TEST(JacobiSymbol, KnownValues) {
    const struct {
        int64_t a, n;
        int symbol;
    } rows[] = {
        {1001, 9907, -1}, {2, 15, 1}, {3, 5, -1}, {2, 7, 1}, {2, 3, -1}, {8, 21, -1}, {5, 21, 1}, {19, 45, 1},
        {0, 3, 0}, {6, 9, 0},                       // a common factor
        {0, 1, 1}, {5, 1, 1}, {-kE15, 1, 1},        // n = 1: the empty product
        {-1, 13, 1}, {-1, 15, -1}, {-3, 7, 1},      // a reduced first
        {-kE15, 999999999999999, -1}, {kE15, kE15 - 11, -1},
        {kE15, 999999999999999, 1}, {999999999999999, 999999999999999, 0},
    };
    for (const auto& row : rows) {
        const ze::ProcedureResult r = hook("jacobi_symbol", {{"a", row.a}, {"n", row.n}});
        EXPECT_EQ(rows_text(r), "symbol=" + std::to_string(row.symbol)) << row.a << "/" << row.n;
        EXPECT_EQ(r.rows.residual, 0.0) << row.a << "/" << row.n;
    }
}

TEST(JacobiSymbol, RefusesInputsInOrder) {
    const struct {
        int64_t a, n;
        const char* message;
    } rows[] = {
        {3, 10, "n must be odd"},
        {3, 0, "n must be at least 1"},            // the lower bound before oddness
        {3, -3, "n must be at least 1"},
        {3, kE15 + 1, "n must be at most 1000000000000000 in size"},
        {kE15 + 1, 3, "a must be at most 1000000000000000 in size"},
        {-(kE15 + 1), 3, "a must be at most 1000000000000000 in size"},
        {kE15 + 1, 10, "a must be at most 1000000000000000 in size"},  // a's tests come first
    };
    for (const auto& row : rows)
        EXPECT_EQ(rows_text(hook("jacobi_symbol", {{"a", row.a}, {"n", row.n}})), std::string("error: ") + row.message)
            << row.a << "/" << row.n;
    // Whole numbers only, whatever the runtime kind.
    const ProcedureSpec* spec = find_procedure_spec("jacobi_symbol");
    // These go straight to run because the rows above can hold only int64_t. The last pair has a
    // valid a, so the refusal must come from n.
    const PyValue bad[][2] = {{PyValue(7.5), PyValue::small_int(3)},
                              {PyValue::boolean(true), PyValue::small_int(3)},
                              {PyValue::small_int(2), ze::py_str_from("x")}};
    const char* messages[] = {"a must be a whole number", "a must be a whole number", "n must be a whole number"};
    for (size_t i = 0; i < std::size(bad); ++i) {
        // run takes its inputs by position, a before n.
        const ze::PyResult r = spec->run(std::span<const PyValue>(bad[i], 2));
        ASSERT_FALSE(r.ok()) << i;
        EXPECT_EQ(r.error().message, messages[i]) << i;
    }
    EXPECT_EQ(solve_json("jacobi_symbol", R"({"a": 3, "n": 10})").outcome, "INVALID_INPUT");
}

PyValue symbol_outputs(PyValue s) { return outputs_dict({{"symbol", s}}); }

// Residual 0.0 accepts and 1.0 rejects. The float 1.0 and the bool true are rejected although they
// equal 1 in Python, so the output must be a real int. In the rho rows a reduces to -2 and n is 5
// mod 8, so (-1/n) = 1, (2/n) = -1 and the symbol is -1.
TEST(JacobiSymbol, CheckJudgesOutputs) {
    const CheckFn check = find_procedure_spec("jacobi_symbol")->check;
    const struct {
        int64_t a, n;
        PyValue out;
        double residual;
    } rows[] = {
        {2, 15, symbol_outputs(i(1)), 0.0},
        {2, 15, symbol_outputs(i(-1)), 1.0},     // wrong sign
        {2, 15, symbol_outputs(PyValue(1.0)), 1.0},
        {2, 15, symbol_outputs(PyValue::boolean(true)), 1.0},
        {6, 9, symbol_outputs(i(0)), 0.0},
        {2, 9, symbol_outputs(i(1)), 0.0},       // (2/3)^2
        {5, 1, symbol_outputs(i(1)), 0.0},
        {-kE15, 999999999999999, symbol_outputs(i(-1)), 0.0},
        {-999999999999999, 999999999999997, symbol_outputs(i(-1)), 0.0},  // four primes from rho
        {-999999999999999, 999999999999997, symbol_outputs(i(1)), 1.0},
        {7, 3486784401, symbol_outputs(i(1)), 0.0},  // 3^20: an even power
        {3, 4, symbol_outputs(i(1)), 0.0},           // an even n, outside the run's contract, as pow reads it
        {2, 15, outputs_dict({}), 1.0},           // the output missing
    };
    for (const auto& row : rows) {
        const PyValue in = outputs_dict({{"a", i(row.a)}, {"n", i(row.n)}});
        const ze::PyResult r = check_residual(check, in, row.out);
        // Wrong or absent outputs must still yield a residual, not an error.
        ASSERT_TRUE(r.ok()) << row.a << "/" << row.n;
        EXPECT_EQ(r.value().as_float(), row.residual) << row.a << "/" << row.n;
    }
}

// The core on integers beyond 64 bits, against GMP's own Jacobi symbol.
TEST(JacobiSymbol, CoreAgreesWithGmpBeyond64Bits) {
    RandomCases rng(99);
    for (int k = 0; k < 300; ++k) {
        // Setting the low bit keeps n odd and non-zero, and the odd factor below keeps the product
        // odd, as the Jacobi symbol requires.
        ze::BigInt a = ze::bigint_from_u64(rng.next()), n = ze::bigint_from_u64(rng.next() | 1);
        // a goes negative when the product is less than seven times the last draw, so signs are
        // covered too.
        a = a * ze::bigint_from_u64(rng.next()) - ze::bigint_from_u64(rng.next()) * 7;
        n = n * ze::bigint_from_u64(rng.next() | 1);
        // n is left alone, so this forces a symbol of 0 only when n also has 3, 5 or 7 as a
        // factor.
        if (k % 5 == 0) a *= 3 * 5 * 7;  // a common factor now and then
        const ze::PyResult r = jacobi(ze::py_int_from_big(a), ze::py_int_from_big(n));
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(r.value().as_i64(), mpz_jacobi(a.get_mpz_t(), n.get_mpz_t())) << a.get_str() << "/" << n.get_str();
    }
    EXPECT_FALSE(jacobi(PyValue::small_int(3), PyValue::small_int(10)).ok());  // outside the contract: refused
}

TEST(JacobiSymbol, AgreesWithSympyOnRandomCases) {
    std::ifstream in(fixture_path("jacobi_random.txt"));
    ASSERT_TRUE(in) << "missing fixture";
    uint64_t seed = 0;
    int count = 0;
    in >> seed >> count;
    std::string expected, line;
    while (in >> line) expected += line;
    // Guards the indexing below: a lost or extra character would shift the answers or run past the
    // end.
    ASSERT_EQ(static_cast<int>(expected.size()), count);
    RandomCases rng(seed);
    for (int k = 0; k < count; ++k) {
        const TwoInputs c = draw_jacobi_case(rng);
        const int64_t a = c.a, n = c.m;
        // One character per case: '-' is -1, '0' is 0 and any other is 1.
        const int symbol = expected[k] == '-' ? -1 : expected[k] == '0' ? 0 : 1;
        const ze::ProcedureResult r = hook("jacobi_symbol", {{"a", a}, {"n", n}});
        ASSERT_EQ(rows_text(r), "symbol=" + std::to_string(symbol)) << "case " << k << ": " << a << "/" << n;
        ASSERT_EQ(r.rows.residual, 0.0) << "case " << k;
    }
}

}  // namespace
}  // namespace dm
