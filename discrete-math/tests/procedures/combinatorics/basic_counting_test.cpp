// Permutations, combinations, multisets, lattice paths and sequences with
// repetition: the documented answers, the edges of their bounds and size
// limits, the messages of the run and of the solver's coercion, and the
// checks judged on right and wrong outputs.
#include <gtest/gtest.h>

#include <gmpxx.h>

#include <string>

#include "combinatorics_support.h"
#include "procedures/combinatorics/counting.h"

namespace dm {
namespace {

using ze::PyValue;

// 170!, C(1000, 500) and 2^996, exact.
const std::string kFactorial170 =
    "72574156153079989673967282111292631147169916812964513765435777989005618434017061578523507492426174595114909912"
    "37838520776666022565442753025328900773207510902400430280058295603966612599658257104398558294257568966313439612"
    "262571094946806711205568880457193340212661452800000000000000000000000000000000000000000";
// C(1000, 500) is about 2.7 · 10^299 and has 300 digits. It is the largest binomial coefficient
// with an upper index of at most 1000, so it serves as the top answer both for combinations with n
// = 1000 and for lattice paths with right + up = 1000.
const std::string kC1000_500 =
    "27028824094543656951561469362597527549615200844654828700739287510662542870552219389861248392450237016536260608"
    "50215461048022097500506799175498942196995184754236654842637517333561624640797378873443645741611194976045710449"
    "85756287880514600994219426752366915856603136862602484428109296905863799821216320";
// 996 · log10(2) is about 299.83, so this power is still accepted, while 997 · log10(2) is about
// 300.13 and is refused in SequencesRefuseByTheLogarithm.
const std::string kTwoTo996 =
    "66969287949141707559276565566250113160087800731595850465234399273146940695308507655824898675980991132974667057"
    "34707167657419658035576962772490360984186609252459104859265144365888171628163981963673721363845654046864738713"
    "29212422972447846496629816432160699779855408885478776864478289024177325354254336";

// Each request travels as JSON through the bundled model, so coercion, run and the printed form of
// the answer are exercised together. The label in the answer is the output's name, which can
// differ from the key: lattice_paths answers as paths, sequences_with_repetition as sequences.
TEST(BasicCounting, SolvesThroughTheModel) {
    // Small rows can be followed by hand: multisets of 3 from 5 are C(5 + 3 - 1, 3) = C(7, 3) =
    // 35, and paths with 5 right and 3 up are C(8, 3) = 56. C(1000, 998) equals C(1000, 2) =
    // 499500. Both 10^300 rows sit exactly on the limit and pass, since the refusal needs a
    // logarithm strictly above 300.
    const struct {
        const char* key;
        const char* inputs;
        // A std::string, not a const char*, because some rows append a long constant or a run of
        // zeros, and the joined text needs an owner for as long as the table lives.
        std::string answer;
    } rows[] = {
        {"permutations", R"({"n": 10, "k": 3})", "SOLVED permutations=720"},
        {"permutations", R"({"n": 5, "k": 5})", "SOLVED permutations=120"},
        {"permutations", R"({"n": 0, "k": 0})", "SOLVED permutations=1"},
        {"permutations", R"({"n": 170, "k": 0})", "SOLVED permutations=1"},
        {"permutations", R"({"n": 170, "k": 170})", "SOLVED permutations=" + kFactorial170},
        {"combinations", R"({"n": 10, "k": 3})", "SOLVED combinations=120"},
        {"combinations", R"({"n": 52, "k": 5})", "SOLVED combinations=2598960"},
        {"combinations", R"({"n": 0, "k": 0})", "SOLVED combinations=1"},
        {"combinations", R"({"n": 7, "k": 7})", "SOLVED combinations=1"},
        {"combinations", R"({"n": 1000, "k": 998})", "SOLVED combinations=499500"},
        {"combinations", R"({"n": 1000, "k": 500})", "SOLVED combinations=" + kC1000_500},
        {"multisets", R"({"n": 5, "k": 3})", "SOLVED multisets=35"},
        {"multisets", R"({"n": 6, "k": 4})", "SOLVED multisets=126"},
        {"multisets", R"({"n": 1000, "k": 0})", "SOLVED multisets=1"},
        {"multisets", R"({"n": 1, "k": 1000})", "SOLVED multisets=1"},
        {"lattice_paths", R"({"right": 5, "up": 3})", "SOLVED paths=56"},
        {"lattice_paths", R"({"right": 4, "up": 4})", "SOLVED paths=70"},
        {"lattice_paths", R"({"right": 0, "up": 9})", "SOLVED paths=1"},
        {"lattice_paths", R"({"right": 0, "up": 0})", "SOLVED paths=1"},
        {"lattice_paths", R"({"right": 500, "up": 500})", "SOLVED paths=" + kC1000_500},
        {"sequences_with_repetition", R"({"n": 10, "k": 4})", "SOLVED sequences=10000"},
        {"sequences_with_repetition", R"({"n": 26, "k": 5})", "SOLVED sequences=11881376"},
        {"sequences_with_repetition", R"({"n": 7, "k": 0})", "SOLVED sequences=1"},
        {"sequences_with_repetition", R"({"n": 1, "k": 10000})", "SOLVED sequences=1"},
        {"sequences_with_repetition", R"({"n": 10, "k": 300})", "SOLVED sequences=1" + std::string(300, '0')},
        {"sequences_with_repetition", R"({"n": 1000000, "k": 50})", "SOLVED sequences=1" + std::string(300, '0')},
        {"sequences_with_repetition", R"({"n": 2, "k": 996})", "SOLVED sequences=" + kTwoTo996},
    };
    // EXPECT_EQ lets the loop go on after a mismatch, and the streamed key and inputs tell which
    // row failed.
    for (const auto& row : rows) EXPECT_EQ(solved(row.key, row.inputs), row.answer) << row.key << " " << row.inputs;
}

// The size limit 10^300 of multisets is exact: C(1293, 294) has 300 digits
// and passes, C(1294, 295) does not; with k = 1000 it holds up to n = 295.
TEST(BasicCounting, MultisetsStopAtTenToTheThreeHundredExactly) {
    // With the count as C(n + k - 1, k), the pair n = 295, k = 1000 is C(1294, 1000) = C(1294,
    // 294), which is still below the limit. One more n gives C(1295, 295), which is past it. Both
    // n and k stay within their own bounds of 1000 in these rows, so a refusal can come from the
    // size of the result alone.
    const struct {
        int64_t n, k;
        bool accepted;
    } rows[] = {{1000, 294, true}, {1000, 295, false}, {295, 1000, true}, {296, 1000, false}, {1000, 1000, false}};
    for (const auto& row : rows) {
        const ze::ProcedureResult r = hook("multisets", {{"n", row.n}, {"k", row.k}});
        if (row.accepted) {
            // ASSERT_EQ leaves the test here on a refusal, because the lines below read a value
            // and a residual that belong to an answer with rows.
            ASSERT_EQ(r.kind, ze::ProcedureResult::Kind::Rows) << row.n << " " << row.k;
            // 10^300 itself has 301 digits, so 300 digits place the accepted counts between 10^299
            // and the limit: close enough to show that the bound is not set too low.
            EXPECT_EQ(row_value(r, "multisets").size(), 300u) << row.n << " " << row.k;
            EXPECT_EQ(r.rows.residual, 0.0);
        } else {
            // rows_text shows a refusal as "error: " followed by the message, so the reason is
            // compared as well as the fact that it was refused.
            EXPECT_EQ(rows_text(r), "error: the result exceeds 10³⁰⁰") << row.n << " " << row.k;
        }
    }
}

// n^k is refused when k · log10(n) > 300 in doubles, before it is formed.
TEST(BasicCounting, SequencesRefuseByTheLogarithm) {
    // The products behind these rows are 301 · 1 = 301, 997 · 0.30103 = 300.13 and 51 · 6 = 306.
    // The last row would have about 60000 digits if it were formed, though n and k are each within
    // their own bounds.
    const struct {
        int64_t n, k;
        const char* answer;
    } rows[] = {
        {10, 301, "error: the result exceeds 10³⁰⁰"},
        {2, 997, "error: the result exceeds 10³⁰⁰"},
        {1000000, 51, "error: the result exceeds 10³⁰⁰"},
        {999999, 10000, "error: the result exceeds 10³⁰⁰"},
    };
    for (const auto& row : rows) EXPECT_EQ(rows_text(hook("sequences_with_repetition", {{"n", row.n}, {"k", row.k}})), row.answer);
}

// The run's own messages, met in input order, each input before the next
// and only then their relation. Direct calls show them; through the solver
// the pack's bounds answer first in the coercion's wording.
TEST(BasicCounting, RefusalsNameTheFirstFaultyInput) {
    // Rows with two faults pin the order. For permutations, n = 171 with k = -1 reports n, and n =
    // 5 with k = 171 reports the bound on k before the relation k ≤ n is looked at. In 600 + 401 =
    // 1001 each side is allowed and just the sum is too large.
    const struct {
        const char* key;
        // The input names are part of the row because lattice paths take right and up where the
        // other procedures take n and k.
        const char* a;
        int64_t x;
        const char* b;
        int64_t y;
        const char* message;
    } rows[] = {
        {"permutations", "n", 3, "k", 5, "k must not exceed n"},
        {"permutations", "n", 171, "k", -1, "n must be at most 170 in size"},
        {"permutations", "n", -1, "k", 0, "n must be at least 0"},
        {"permutations", "n", 5, "k", 171, "k must be at most 170 in size"},
        {"combinations", "n", 4, "k", 7, "k must not exceed n"},
        {"combinations", "n", 1001, "k", 2, "n must be at most 1000 in size"},
        {"combinations", "n", 10, "k", -2, "k must be at least 0"},
        {"multisets", "n", 0, "k", 3, "n must be at least 1"},
        {"multisets", "n", 5, "k", 1001, "k must be at most 1000 in size"},
        {"lattice_paths", "right", 600, "up", 401, "right + up must be at most 1000"},
        {"lattice_paths", "right", 1001, "up", 0, "right must be at most 1000 in size"},
        {"lattice_paths", "right", -3, "up", 2, "right must be at least 0"},
        {"sequences_with_repetition", "n", 0, "k", -1, "n must be at least 1"},
        {"sequences_with_repetition", "n", 1000001, "k", 1, "n must be at most 1000000 in size"},
        {"sequences_with_repetition", "n", 2, "k", 10001, "k must be at most 10000 in size"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(rows_text(hook(row.key, {{row.a, row.x}, {row.b, row.y}})), std::string("error: ") + row.message)
            << row.key << " " << row.x << " " << row.y;

    // A fraction needs a CoercedInput built by hand, since the table above holds integers. With k
    // = 1 valid, the message can be about n alone.
    EXPECT_EQ(rows_text(run_procedure("permutations", {{"n", ze::CoercedInput::from_float(2.5)},
                                                       {"k", ze::CoercedInput::from_integer(1)}})),
              "error: n must be a whole number");
    // 171 breaks the bound declared for n, so coercion answers, and its wording quotes the value
    // it got.
    EXPECT_EQ(solved("permutations", R"({"n": 171, "k": 3})"), "INVALID_INPUT: n: must be at most 170, got 171.");
    // 3 and 5 each pass their own bounds, so coercion lets them through and the run finds the
    // broken relation. Its message then arrives with the procedure's title in front.
    EXPECT_EQ(solved("permutations", R"({"n": 3, "k": 5})"), "INVALID_INPUT: Permutations P(n, k): k must not exceed n.");
    EXPECT_EQ(solved("lattice_paths", R"({"right": -3, "up": 2})"), "INVALID_INPUT: right: must be at least 0, got -3.");
    // The same split as for permutations: 600 and 401 pass one by one, and the limit on their sum
    // is reported by the run.
    EXPECT_EQ(solved("lattice_paths", R"({"right": 600, "up": 401})"),
              "INVALID_INPUT: Lattice paths in a grid: right + up must be at most 1000.");
}

// Each check tests that the count is a plain int and the factorial relation
// that defines it; a bool, a float, a count off by one all fail.
TEST(BasicCounting, ChecksJudgeOutputs) {
    // For these inputs P = 10 · 9 · 8 = 720 and C = 720 / 3! = 120. The same helper builds input
    // and output dicts, since the check takes both in that form.
    const PyValue n10k3 = outputs_dict({{"n", i(10)}, {"k", i(3)}});
    const PyValue right5up3 = outputs_dict({{"right", i(5)}, {"up", i(3)}});
    // The wrong outputs are plausible slips: 1048576 is 4^10 in place of 10^4, and 10 is C(5, 3)
    // where multisets need C(7, 3). "C missing" holds the right number under a wrong name. True
    // equals 1 and 720.0 equals 720 by value, so those rows fail on type alone.
    const struct {
        const char* what;
        const char* key;
        PyValue inputs;
        PyValue outputs;
        // The residual is a verdict, not a distance: 0 for a right output and 1 for a wrong one,
        // however far off it is.
        double residual;
    } rows[] = {
        {"P right", "permutations", n10k3, outputs_dict({{"permutations", i(720)}}), 0.0},
        {"P off by one", "permutations", n10k3, outputs_dict({{"permutations", i(721)}}), 1.0},
        {"P as a float", "permutations", n10k3, outputs_dict({{"permutations", PyValue(720.0)}}), 1.0},
        {"P as a bool", "permutations", outputs_dict({{"n", i(1)}, {"k", i(1)}}),
         outputs_dict({{"permutations", PyValue::boolean(true)}}), 1.0},
        {"P with k > n", "permutations", outputs_dict({{"n", i(3)}, {"k", i(5)}}), outputs_dict({{"permutations", i(0)}}), 1.0},
        {"C right", "combinations", n10k3, outputs_dict({{"combinations", i(120)}}), 0.0},
        {"C is P", "combinations", n10k3, outputs_dict({{"combinations", i(720)}}), 1.0},
        {"C missing", "combinations", n10k3, outputs_dict({{"count", i(120)}}), 1.0},
        {"multisets right", "multisets", outputs_dict({{"n", i(5)}, {"k", i(3)}}), outputs_dict({{"multisets", i(35)}}), 0.0},
        {"multisets as C(n, k)", "multisets", outputs_dict({{"n", i(5)}, {"k", i(3)}}),
         outputs_dict({{"multisets", i(10)}}), 1.0},
        {"paths right", "lattice_paths", right5up3, outputs_dict({{"paths", i(56)}}), 0.0},
        {"paths off by one", "lattice_paths", right5up3, outputs_dict({{"paths", i(57)}}), 1.0},
        {"paths flipped sign", "lattice_paths", right5up3, outputs_dict({{"paths", i(-56)}}), 1.0},
        {"n^k right", "sequences_with_repetition", outputs_dict({{"n", i(10)}, {"k", i(4)}}),
         outputs_dict({{"sequences", i(10000)}}), 0.0},
        {"n^k as k^n", "sequences_with_repetition", outputs_dict({{"n", i(10)}, {"k", i(4)}}),
         outputs_dict({{"sequences", i(1048576)}}), 1.0},
        {"n^0", "sequences_with_repetition", outputs_dict({{"n", i(10)}, {"k", i(0)}}),
         outputs_dict({{"sequences", i(1)}}), 0.0},
        {"n^k as a float", "sequences_with_repetition", outputs_dict({{"n", i(10)}, {"k", i(4)}}),
         outputs_dict({{"sequences", PyValue(10000.0)}}), 1.0},
    };
    // judged gives -1 when a check ends in an error, so a check that breaks on a wrong output
    // matches neither 0 nor 1 and fails the row.
    for (const auto& row : rows) EXPECT_EQ(judged(row.key, row.inputs, row.outputs), row.residual) << row.what;
}

// The checks hold each count against its factorial relation with the larger
// factorial cancelled from both sides; at the largest inputs and at the
// edges (a zero side, a one-sided product) only the exact count passes:
// not one more or one less, not twice it, not its negative.
TEST(BasicCounting, ChecksAcceptOnlyTheExactCountAtEverySize) {
    // The reference comes straight from GMP and not from the procedures' run, so a mistake shared
    // by run and check would still show.
    const auto binomial = [](unsigned long n, unsigned long k) {
        mpz_class c;
        mpz_bin_uiui(c.get_mpz_t(), n, k);
        return c;
    };
    const auto in = [](const char* a, int64_t x, const char* b, int64_t y) {
        return outputs_dict({{a, i(x)}, {b, i(y)}});
    };
    // Each count is restated as one binomial coefficient: multisets as C(n + k - 1, k), so 1000
    // and 250 give C(1249, 250), and paths as C(right + up, right). C(67, 33) is about 1.42 ·
    // 10^19, just past the signed 64-bit range, while the edge rows with k = 0 or one zero side
    // have the count 1.
    const struct {
        const char* key;
        const char* output;
        PyValue inputs;
        mpz_class count;
    } rows[] = {
        {"combinations", "combinations", in("n", 1000, "k", 500), binomial(1000, 500)},
        {"combinations", "combinations", in("n", 1000, "k", 1), binomial(1000, 1)},
        {"combinations", "combinations", in("n", 1000, "k", 999), binomial(1000, 999)},
        {"combinations", "combinations", in("n", 1000, "k", 0), binomial(1000, 0)},
        {"combinations", "combinations", in("n", 67, "k", 33), binomial(67, 33)},
        {"lattice_paths", "paths", in("right", 500, "up", 500), binomial(1000, 500)},
        {"lattice_paths", "paths", in("right", 0, "up", 7), binomial(7, 0)},
        {"lattice_paths", "paths", in("right", 1, "up", 999), binomial(1000, 1)},
        {"multisets", "multisets", in("n", 1000, "k", 250), binomial(1249, 250)},
        {"multisets", "multisets", in("n", 1, "k", 1000), binomial(1000, 1000)},
        {"multisets", "multisets", in("n", 1000, "k", 0), binomial(999, 0)},
        {"multisets", "multisets", in("n", 2, "k", 1000), binomial(1001, 1000)},
    };
    for (const auto& row : rows) {
        // The value goes through decimal text because big takes a string, which carries counts of
        // any length exactly.
        const auto with = [&](const mpz_class& v) { return outputs_dict({{row.output, big(v.get_str())}}); };
        const std::string what = std::string(row.key) + " " + ze::py_repr(row.inputs);
        EXPECT_EQ(judged(row.key, row.inputs, with(row.count)), 0.0) << what;
        // Arithmetic on mpz_class yields expression objects of differing types, so each entry is
        // wrapped to give the list one element type. Every count is at least 1, so none of the
        // five can equal it; for a count of 1 some of them coincide, which does no harm.
        for (const mpz_class& wrong : {mpz_class(row.count + 1), mpz_class(row.count - 1), mpz_class(2 * row.count),
                                       mpz_class(-row.count), mpz_class(0)})
            EXPECT_EQ(judged(row.key, row.inputs, with(wrong)), 1.0) << what << " given " << wrong.get_str();
    }
}

// The factorials the checks use: machine integers up to 20!, exact GMP
// values beyond, on both sides of the 64-bit edge.
TEST(BasicCounting, FactorialsAreExactOnBothSidesOfSixtyFourBits) {
    // 20! = 2432902008176640000 lies below 2^63, about 9.22 · 10^18, and 21! is about 5.1 · 10^19,
    // so the values 19 to 22 straddle the change of representation.
    for (const int64_t n : {0, 1, 2, 3, 12, 19, 20, 21, 22, 25, 170, 1000}) {
        mpz_class expected;
        mpz_fac_ui(expected.get_mpz_t(), static_cast<unsigned long>(n));
        const ze::PyResult f = counting::factorial(ze::PyValue::small_int(n));
        // The result must be known to hold a value before value() is read below, hence an
        // assertion that stops the test.
        ASSERT_TRUE(f.ok()) << n;
        EXPECT_EQ(ze::py_repr(f.value()), expected.get_str()) << n;
        // Pins the representation as well as the number: a small int exactly up to 20!, a big one
        // from 21! on.
        EXPECT_EQ(f.value().is_small_int(), n <= 20) << n;
    }
    // A negative size comes back as an error result, not as a number.
    EXPECT_FALSE(counting::factorial(ze::PyValue::small_int(-1)).ok());
}

}  // namespace
}  // namespace dm
