// Prime factorisation end to end: through the solver, straight through the
// hook against sympy.factorint over stored random cases, and its check
// judging outputs right and wrong.
#include <gtest/gtest.h>

#include <string>

#include "runtime/pydict.h"
#include "test_support.h"

namespace dm {
namespace {

using ze::PyValue;

// Each n goes in as text and the whole rendered result is compared, so a changed order or format
// of any field fails too. For 360 = 2^3 × 3^2 × 5 the multiplicity is 3 + 2 + 1 = 6 and the
// distinct count 3; an exponent of 1 stays in the pairs but is left out of the text.
TEST(PrimeFactorization, SolvesThroughTheModel) {
    const struct {
        const char* n;
        const char* values;
    } rows[] = {
        {"360", R"(factorization=[[2,3],[3,2],[5,1]] distinct_primes=3 prime_factors_with_multiplicity=6 largest_prime_factor=5 smallest_prime_factor=2 text="2^3 × 3^2 × 5")"},
        {"1001", R"(factorization=[[7,1],[11,1],[13,1]] distinct_primes=3 prime_factors_with_multiplicity=3 largest_prime_factor=13 smallest_prime_factor=7 text="7 × 11 × 13")"},
        {"13195", R"(factorization=[[5,1],[7,1],[13,1],[29,1]] distinct_primes=4 prime_factors_with_multiplicity=4 largest_prime_factor=29 smallest_prime_factor=5 text="5 × 7 × 13 × 29")"},
        {"2", R"(factorization=[[2,1]] distinct_primes=1 prime_factors_with_multiplicity=1 largest_prime_factor=2 smallest_prime_factor=2 text="2")"},
        // the largest prime not above 10^15
        {"999999999999989", R"(factorization=[[999999999999989,1]] distinct_primes=1 prime_factors_with_multiplicity=1 largest_prime_factor=999999999999989 smallest_prime_factor=999999999999989 text="999999999999989")"},
        {"1000000000000000", R"(factorization=[[2,15],[5,15]] distinct_primes=2 prime_factors_with_multiplicity=30 largest_prime_factor=5 smallest_prime_factor=2 text="2^15 × 5^15")"},
        // a square past the trial primes
        {"2809", R"(factorization=[[53,2]] distinct_primes=1 prime_factors_with_multiplicity=2 largest_prime_factor=53 smallest_prime_factor=53 text="53^2")"},
        // 31622743 is the largest prime below isqrt(10^15) = 31622776
        {"999997874844049", R"(factorization=[[31622743,2]] distinct_primes=1 prime_factors_with_multiplicity=2 largest_prime_factor=31622743 smallest_prime_factor=31622743 text="31622743^2")"},
        // two primes on either side of isqrt(10^15), split by rho
        {"999998950017311", R"(factorization=[[31622743,1],[31622777,1]] distinct_primes=2 prime_factors_with_multiplicity=2 largest_prime_factor=31622777 smallest_prime_factor=31622743 text="31622743 × 31622777")"},
        {"67416202248", R"(factorization=[[2,3],[3,1],[53,2],[1000003,1]] distinct_primes=4 prime_factors_with_multiplicity=7 largest_prime_factor=1000003 smallest_prime_factor=2 text="2^3 × 3 × 53^2 × 1000003")"},
    };
    for (const auto& row : rows) {
        const ze::Outcome o = solve_n("prime_factorization", row.n);
        // EXPECT lets the remaining rows run after a failure; the solver's message is printed
        // because the outcome alone does not tell why a solve was refused.
        EXPECT_EQ(o.outcome, "SOLVED") << row.n << ": " << o.message;
        EXPECT_EQ(values_text(o), row.values) << row.n;
    }
}

// Calls the hook with typed inputs and pins which refusal wins. True is refused as no whole number
// instead of being read as 1, which would give the "at least 2" message, and -7 is reported
// against the lower bound, not by its size.
TEST(PrimeFactorization, RefusesInputsOutsideTwoToTenToTheFifteen) {
    const struct {
        // Holds an already coerced input, because the float, bool and text rows could not be
        // written as an int64_t.
        ze::CoercedInput n;
        const char* message;
    } rows[] = {
        {ze::CoercedInput::from_integer(1), "n must be at least 2"},
        {ze::CoercedInput::from_integer(0), "n must be at least 2"},
        {ze::CoercedInput::from_integer(-7), "n must be at least 2"},
        {ze::CoercedInput::from_integer(1000000000000001), "n must be at most 1000000000000000 in size"},
        {ze::CoercedInput::from_float(2.5), "n must be a whole number"},
        {ze::CoercedInput::from_bool(true), "n must be a whole number"},
        {ze::CoercedInput::from_text("twelve"), "n must be a whole number"},
    };
    for (const auto& row : rows) {
        const ze::ProcedureResult r = hook("prime_factorization", row.n);
        EXPECT_EQ(r.kind, ze::ProcedureResult::Kind::Error) << row.message;
        EXPECT_EQ(r.message, row.message);
    }
    // The solver turns the hook's error for n = 1 into an INVALID_INPUT outcome.
    EXPECT_EQ(solve_json("prime_factorization", R"({"n": 1})").outcome, "INVALID_INPUT");
}

// Every stored case against sympy.factorint, each confirmed by the check.
TEST(PrimeFactorization, AgreesWithSympyOnRandomInputs) {
    // Field 0 of a fixture line is n and each later field is one factor, written p or p^e. The
    // factors must stand in ascending order, as the expected strings keep the file's order and
    // f[1] is taken as the smallest prime.
    const auto lines = read_fixture("factorization_random.txt");
    // Without this floor an empty or shortened fixture would let the loop pass with little or
    // nothing compared.
    ASSERT_GE(lines.size(), 2000u);
    for (const auto& f : lines) {
        // Rebuilds both expected renderings from the factor fields: 2^3, 3^2 and 5 give the text
        // 2^3 × 3^2 × 5 and the pairs [2,3],[3,2],[5,1].
        std::string text, pairs;
        for (std::size_t i = 1; i < f.size(); ++i) {
            const std::size_t caret = f[i].find('^');
            // A field without a caret is a prime to the first power. substr(0, npos) then yields
            // the whole field, but npos + 1 wraps to 0 and would yield the prime again as its
            // exponent, hence the separate "1".
            const std::string p = f[i].substr(0, caret), e = caret == std::string::npos ? "1" : f[i].substr(caret + 1);
            text += (i > 1 ? " × " : "") + f[i];
            pairs += std::string(i > 1 ? "," : "") + "[" + p + "," + e + "]";
        }
        const ze::ProcedureResult r = hook("prime_factorization", std::stoll(f[0]));
        // ASSERT, since the row values and the residual read below belong to a result of kind
        // Rows.
        ASSERT_EQ(r.kind, ze::ProcedureResult::Kind::Rows) << f[0];
        EXPECT_EQ(row_value(r, "factorization"), "[" + pairs + "]") << f[0];
        EXPECT_EQ(row_value(r, "text"), "\"" + text + "\"") << f[0];
        EXPECT_EQ(row_value(r, "smallest_prime_factor"), f[1].substr(0, f[1].find('^'))) << f[0];
        // A residual of 0.0 is the check's acceptance, so each case is confirmed by the check as
        // well as by the stored answer.
        EXPECT_EQ(r.rows.residual, 0.0) << f[0];
    }
}

// The factorization and the largest factor are taken as PyValue so that a row can pass a wrongly
// shaped or typed one, such as 5.0 for 5.
PyValue outputs(PyValue factorization, int64_t distinct, int64_t multiplicity, PyValue largest, int64_t smallest) {
    return outputs_dict({{"factorization", factorization},
                         {"distinct_primes", PyValue::small_int(distinct)},
                         {"prime_factors_with_multiplicity", PyValue::small_int(multiplicity)},
                         {"largest_prime_factor", largest},
                         {"smallest_prime_factor", PyValue::small_int(smallest)},
                         {"text", ze::py_str_from("")}});
}

// Residual 0.0 means accepted and 1.0 refused; the step count shows how far the check got. Pairs
// out of order are refused at 0 steps, while a wrong count, largest or smallest factor costs the
// same 12 steps as the right answer for 360, so those refusals come after the charged work.
TEST(PrimeFactorization, CheckJudgesOutputs) {
    const CheckFn check = find_procedure_spec("prime_factorization")->check;
    // One item of three numbers, built by hand because int_pairs makes items of two.
    const PyValue triple = ze::py_list_from_vec({ze::py_tuple_from_vec({i(2), i(3), i(1)})});
    // Several wrong rows still multiply to n, so the product cannot be what refuses them: 4 × 5 =
    // 20, 2 × 3^0 × 5 = 10, and twice the pseudoprime 3215031751 = 151 × 751 × 28351. Of the two
    // overflow rows, 2^100 leaves 64 bits by itself, while 3^39 and 5^27 each stay below 2^63 and
    // only their product passes it.
    const struct {
        const char* what;
        int64_t n;
        PyValue outputs;
        double residual;
        uint64_t steps;  // what the check charges
    } rows[] = {
        {"right", 360, outputs(int_pairs({{2, 3}, {3, 2}, {5, 1}}), 3, 6, i(5), 2), 0.0, 12},
        {"primes out of order", 360, outputs(int_pairs({{3, 2}, {2, 3}, {5, 1}}), 3, 6, i(5), 2), 1.0, 0},
        {"a prime repeated", 360, outputs(int_pairs({{2, 2}, {2, 1}, {3, 2}, {5, 1}}), 3, 6, i(5), 2), 1.0, 0},
        {"a composite factor", 20, outputs(int_pairs({{4, 1}, {5, 1}}), 2, 2, i(5), 4), 1.0, 4},
        {"exponent 0", 10, outputs(int_pairs({{2, 1}, {3, 0}, {5, 1}}), 3, 2, i(5), 2), 1.0, 5},
        {"product is not n", 360, outputs(int_pairs({{2, 3}, {3, 2}, {7, 1}}), 3, 6, i(7), 2), 1.0, 12},
        {"multiplicity wrong", 360, outputs(int_pairs({{2, 3}, {3, 2}, {5, 1}}), 3, 3, i(5), 2), 1.0, 12},
        {"distinct wrong", 360, outputs(int_pairs({{2, 3}, {3, 2}, {5, 1}}), 2, 6, i(5), 2), 1.0, 12},
        {"largest wrong", 360, outputs(int_pairs({{2, 3}, {3, 2}, {5, 1}}), 3, 6, i(3), 2), 1.0, 12},
        {"largest a float", 360, outputs(int_pairs({{2, 3}, {3, 2}, {5, 1}}), 3, 6, PyValue(5.0), 2), 1.0, 12},
        {"smallest wrong", 360, outputs(int_pairs({{2, 3}, {3, 2}, {5, 1}}), 3, 6, i(5), 3), 1.0, 12},
        {"an item of three", 2, outputs(triple, 1, 1, i(2), 2), 1.0, 0},
        {"no pairs for 1", 1, outputs(int_pairs({}), 0, 0, i(1), 1), 1.0, 0},
        {"rho split", 999998950017311,
         outputs(int_pairs({{31622743, 1}, {31622777, 1}}), 2, 2, i(31622777), 31622743), 0.0, 67},
        {"a power past 2^63", 360, outputs(int_pairs({{2, 100}, {3, 2}}), 2, 102, i(3), 2), 1.0, 8},
        {"a product past 2^63", 360, outputs(int_pairs({{3, 39}, {5, 27}}), 2, 66, i(5), 3), 1.0, 8},
        {"a pseudoprime factor", 3215031751 * 2,
         outputs(int_pairs({{2, 1}, {3215031751, 1}}), 2, 2, i(3215031751), 2), 1.0, 12},
    };
    for (const auto& row : rows) {
        const PyValue in = outputs_dict({{"n", i(row.n)}});
        // The step counter keeps running from row to row, so each row's cost is the difference
        // around its own call.
        const uint64_t before = ze::work_budget().steps;
        const ze::PyResult r = check_residual(check, in, row.outputs);
        ASSERT_TRUE(r.ok()) << row.what;
        EXPECT_EQ(r.value().as_float(), row.residual) << row.what;
        EXPECT_EQ(ze::work_budget().steps - before, row.steps) << row.what;
    }
}

}  // namespace
}  // namespace dm
