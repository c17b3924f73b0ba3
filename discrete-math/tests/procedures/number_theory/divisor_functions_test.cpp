// Divisors, τ(n), σ(n) and the classification end to end: through the
// solver, through the hook against sympy over stored random cases, the
// shared divisor_list, and the check judging outputs right and wrong.
#include <gtest/gtest.h>

#include <string>

#include "procedures/number_theory/arithmetic_functions.h"
#include "runtime/pydict.h"
#include "runtime/pyfmt.h"
#include "test_support.h"

namespace dm {
namespace {

using ze::PyValue;

// Tests the divisor list and the figures drawn from it: count, sum, proper sum and classification.
// Small n are solved whole and compared as text; larger ones go through the hook with the list
// left out. divisor_list is then tried alone on factorizations, including ones it must refuse, and
// the check is given outputs with one thing or another wrong. The stored cases compare a digest of
// the list, since the fixture does not hold the list itself.
TEST(DivisorFunctions, SolvesThroughTheModel) {
    const struct {
        const char* n;
        const char* values;
    } rows[] = {
        {"360", R"(count=24 sum=1170 proper_sum=810 classification="abundant" divisors=[1,2,3,4,5,6,8,9,10,12,15,18,20,24,30,36,40,45,60,72,90,120,180,360])"},
        {"28", R"(count=6 sum=56 proper_sum=28 classification="perfect" divisors=[1,2,4,7,14,28])"},
        {"8128", R"(count=14 sum=16256 proper_sum=8128 classification="perfect" divisors=[1,2,4,8,16,32,64,127,254,508,1016,2032,4064,8128])"},
        {"12", R"(count=6 sum=28 proper_sum=16 classification="abundant" divisors=[1,2,3,4,6,12])"},
        {"945", R"(count=16 sum=1920 proper_sum=975 classification="abundant" divisors=[1,3,5,7,9,15,21,27,35,45,63,105,135,189,315,945])"},
        {"1", R"(count=1 sum=1 proper_sum=0 classification="deficient" divisors=[1])"},
        {"13", R"(count=2 sum=14 proper_sum=1 classification="deficient" divisors=[1,13])"},
        {"988027", R"(count=4 sum=990016 proper_sum=1989 classification="deficient" divisors=[1,991,997,988027])"},
        // the check factorises 10^10 by trial division and 10^10 + 1 by factorize
        {"10000000001", R"(count=8 sum=10102223208 proper_sum=102223207 classification="deficient" divisors=[1,101,3541,27961,357641,2824061,99009901,10000000001])"},
    };
    for (const auto& row : rows) {
        const ze::Outcome o = solve_n("divisor_functions", row.n);
        EXPECT_EQ(o.outcome, "SOLVED") << row.n << ": " << o.message;
        EXPECT_EQ(values_text(o), row.values) << row.n;
    }
    // Too many divisors to write out, so the list is left out of the text and the residual speaks
    // for it. For 10^10 = 2^10 · 5^10 the count is 11 · 11 = 121 and the sum 2047 · 12207031 =
    // 24987792457.
    const struct {
        int64_t n;
        const char* values;
    } large[] = {
        {10000000000, R"(count=121 sum=24987792457 proper_sum=14987792457 classification="abundant")"},
        {1000000000000, R"(count=169 sum=2499694822171 proper_sum=1499694822171 classification="abundant")"},
    };
    for (const auto& row : large) {
        const ze::ProcedureResult r = hook("divisor_functions", row.n);
        EXPECT_EQ(rows_text(r, {"divisors"}), row.values) << row.n;
        EXPECT_EQ(r.rows.residual, 0.0) << row.n;
    }
}

// The bound is 10^12, inclusive, as 10^12 is answered above. It is tighter than that of
// carmichael_lambda, whose top input 10^15 is refused here.
TEST(DivisorFunctions, RefusesInputsOutsideOneToTenToTheTwelve) {
    const struct {
        int64_t n;
        const char* message;
    } rows[] = {
        {0, "n must be at least 1"},
        {-5, "n must be at least 1"},
        {1000000000001, "n must be at most 1000000000000 in size"},
        {1000000000000000, "n must be at most 1000000000000 in size"},
    };
    for (const auto& row : rows) {
        const ze::ProcedureResult r = hook("divisor_functions", row.n);
        EXPECT_EQ(r.kind, ze::ProcedureResult::Kind::Error) << row.n;
        EXPECT_EQ(r.message, row.message) << row.n;
    }
}

// Divisors are products of prime powers, so for 12 they do not arise in order and must be sorted.
// An exponent e offers e + 1 choices: -1 offers none, which empties the list, and 999999 offers a
// million, which is refused. A prime may pass 64 bits, here 2^64 + 13, but an exponent may not.
TEST(DivisorFunctions, DivisorListOfAFactorization) {
    const struct {
        const char* what;
        PyValue factors;
        const char* divisors;  // repr, or the error
    } rows[] = {
        {"1", factorization({}), "[1]"},
        {"65, keys in order", factorization({{i(5), i(1)}, {i(13), i(1)}}), "[1, 5, 13, 65]"},
        {"12, sorted after generation", factorization({{i(2), i(2)}, {i(3), i(1)}}), "[1, 2, 3, 4, 6, 12]"},
        {"a prime beyond 64 bits", factorization({{ze::py_int_from_big(ze::BigInt("18446744073709551629")), i(1)}}),
         "[1, 18446744073709551629]"},
        {"a negative exponent empties the list", factorization({{i(2), i(-1)}}), "[]"},
        {"an exponent beyond 64 bits", factorization({{i(2), ze::py_int_from_big(ze::BigInt("18446744073709551616"))}}),
         "Unsupported: an integer beyond 64 bits"},
        {"an exponent that is no integer", factorization({{i(2), ze::py_str_from("3")}}),
         "Type: an integer is required"},
        // Refused before a single divisor is built.
        {"four million divisors", factorization({{i(2), i(40)}, {i(3), i(40)}, {i(5), i(40)}, {i(7), i(40)}}),
         "Unsupported: too many divisors"},
        {"a million divisors of a million bits", factorization({{i(2), i(999999)}}), "Unsupported: too many divisors"},
        {"not a factorization", i(12), "Unsupported: method .items"},
    };
    for (const auto& row : rows) {
        const ze::PyResult r = divisor_list(row.factors);
        // Lists and refusals are both turned into text, with the kind of error in front, so that
        // one column of the table can hold either and a wrong kind shows up as a mismatch.
        std::string got;
        if (r.ok()) got = ze::py_repr(r.value());
        else if (r.error().kind == ze::PyErrorKind::Unsupported) got = "Unsupported: " + r.error().message;
        else if (r.error().kind == ze::PyErrorKind::Type && std::string(row.divisors) != "error") got = "Type: " + r.error().message;
        else got = "error";
        EXPECT_EQ(got, row.divisors) << row.what;
    }
}

// Every stored case against sympy: τ, σ and the classification, and the
// divisor list through the sum of its squares modulo 10^9 + 7.
TEST(DivisorFunctions, AgreesWithSympyOnRandomInputs) {
    const auto lines = read_fixture("divisors_random.txt");
    // Guards against a cut-off fixture, with which the loop would pass on few cases or none.
    ASSERT_GE(lines.size(), 2000u);
    for (const auto& f : lines) {
        const ze::ProcedureResult r = hook("divisor_functions", std::stoll(f[0]));
        ASSERT_EQ(r.kind, ze::ProcedureResult::Kind::Rows) << f[0];
        // The last field is one letter, p or a; whatever else it holds is read as deficient.
        const std::string cls = f[4] == "p" ? "perfect" : f[4] == "a" ? "abundant" : "deficient";
        // proper_sum is left out because the stored line has no field for it; the residual check
        // below still covers it.
        EXPECT_EQ(rows_text(r, {"divisors", "proper_sum"}),
                  "count=" + f[1] + " sum=" + f[2] + " classification=\"" + cls + "\"")
            << f[0];
        uint64_t squares = 0;
        for (const auto& [symbol, value] : r.rows.rows) {
            if (symbol != "divisors") continue;
            for (const ze::json::Value& d : value.as_array()) {
                // Reducing before squaring keeps the product within 64 bits: x is below 10^9 + 7,
                // so x² is near 10^18 at most, while a divisor of 10^12 squared would be 10^24.
                const uint64_t x = static_cast<uint64_t>(*d.as_int64()) % 1000000007;
                squares = (squares + x * x) % 1000000007;
            }
        }
        // For n = 12 the digest would be 1 + 4 + 9 + 16 + 36 + 144 = 210. The order of the list
        // does not affect it, so order is left to the check.
        EXPECT_EQ(std::to_string(squares), f[3]) << f[0];
        EXPECT_EQ(r.rows.residual, 0.0) << f[0];
    }
}

// Builds a full set of outputs for the check. The count and the divisors are passed as PyValue so
// that rows can give them a wrong type; the sums and the classification always have the right type
// and can be wrong in value alone.
PyValue outputs(PyValue count, int64_t sum, int64_t proper, const char* cls, PyValue divisors) {
    return outputs_dict({{"count", count},
                         {"sum", PyValue::small_int(sum)},
                         {"proper_sum", PyValue::small_int(proper)},
                         {"classification", ze::py_str_from(cls)},
                         {"divisors", divisors}});
}

// The row with 6 left out agrees with itself, since 22 and 10 are the sums of its five divisors,
// so the check must know the true divisors and not just add up the list. Likewise 29 and 17 differ
// by 12 as they should and still fail. Types count unevenly: a float or bool count fails and so
// does a tuple of divisors, but a whole float inside the list passes.
TEST(DivisorFunctions, CheckJudgesOutputs) {
    const CheckFn check = find_procedure_spec("divisor_functions")->check;
    const struct {
        const char* what;
        int64_t n;
        PyValue outputs;
        double residual;
    } rows[] = {
        {"right", 12, outputs(i(6), 28, 16, "abundant", int_list({1, 2, 3, 4, 6, 12})), 0.0},
        {"descending", 12, outputs(i(6), 28, 16, "abundant", int_list({12, 6, 4, 3, 2, 1})), 1.0},
        {"one left out", 12, outputs(i(5), 22, 10, "deficient", int_list({1, 2, 3, 4, 12})), 1.0},
        {"count a float", 12, outputs(PyValue(6.0), 28, 16, "abundant", int_list({1, 2, 3, 4, 6, 12})), 1.0},
        {"count a bool", 1, outputs(PyValue::boolean(true), 1, 0, "deficient", int_list({1})), 1.0},
        {"a repeat in place of a divisor", 12, outputs(i(6), 28, 16, "abundant", int_list({1, 2, 2, 4, 6, 12})), 1.0},
        {"a non-divisor", 12, outputs(i(6), 30, 18, "abundant", int_list({1, 2, 3, 5, 6, 12})), 1.0},
        {"a divisor 0", 12, outputs(i(6), 27, 15, "abundant", int_list({0, 2, 3, 4, 6, 12})), 1.0},
        {"sum wrong", 12, outputs(i(6), 29, 17, "abundant", int_list({1, 2, 3, 4, 6, 12})), 1.0},
        {"proper sum wrong", 12, outputs(i(6), 28, 15, "abundant", int_list({1, 2, 3, 4, 6, 12})), 1.0},
        {"classification wrong", 28, outputs(i(6), 56, 28, "abundant", int_list({1, 2, 4, 7, 14, 28})), 1.0},
        {"perfect", 28, outputs(i(6), 56, 28, "perfect", int_list({1, 2, 4, 7, 14, 28})), 0.0},
        {"a divisor repeated at the end", 4, outputs(i(3), 7, 3, "deficient", int_list({1, 2, 2})), 1.0},
        {"a negative divisor", 4, outputs(i(3), 3, -1, "deficient", int_list({-1, 2, 4})), 1.0},
        {"divisors in a tuple", 4,
         outputs(i(3), 7, 3, "deficient", ze::py_tuple_from_vec({i(1), i(2), i(4)})), 1.0},
        {"a whole float among the divisors", 4,
         outputs(i(3), 7, 3, "deficient", ze::py_list_from_vec({i(1), PyValue(2.0), i(4)})), 0.0},
        {"above the trial-division switch", 10000000001,
         outputs(i(8), 10102223208, 102223207, "deficient",
                 int_list({1, 101, 3541, 27961, 357641, 2824061, 99009901, 10000000001})),
         0.0},
    };
    for (const auto& row : rows) {
        const PyValue in = outputs_dict({{"n", i(row.n)}});
        const ze::PyResult r = check_residual(check, in, row.outputs);
        // A wrong output must be judged with residual 1, not end in an error, so the check has to
        // succeed even for the malformed rows.
        ASSERT_TRUE(r.ok()) << row.what;
        EXPECT_EQ(r.value().as_float(), row.residual) << row.what;
    }
}

}  // namespace
}  // namespace dm
