// The Chinese remainder theorem: coprime and shared moduli, inconsistent
// systems, refusals in their order, the check on wrong outputs, the work
// limit, and 2,000 random systems against sympy's solve_congruence (fixture).
#include <gtest/gtest.h>

#include <string>

#include "euclid_support.h"

namespace dm {
namespace {

using ze::PyValue;

// Runs the procedure through its hook, with both lists under their input names. The result holds
// either rows or an error message, and the tests below read it as text.
ze::ProcedureResult crt(ze::CoercedInput residues, ze::CoercedInput moduli) {
    return hook_with("crt", {{"residues", std::move(residues)}, {"moduli", std::move(moduli)}});
}

// The answer is the one x from 0 to modulus - 1, and modulus is the least common multiple, not the
// product. Moduli 4 and 6 share the factor 2; residues 1 and 3 agree modulo 2, so x = 9 modulo 12,
// with 9 = 2·4 + 1 = 6 + 3. Residues may be negative or exceed their modulus: -1 and -1 give 11.
// In the last row the modulus has 30 digits, beyond 64 bits.
TEST(Crt, KnownValues) {
    const struct {
        ze::CoercedInput residues, moduli;
        const char* rows;
    } rows[] = {
        {vec({2, 3, 2}), vec({3, 5, 7}), "x=23 modulus=105"},
        {vec({1, 2}), vec({4, 9}), "x=29 modulus=36"},
        {vec({2, 3, 2}), vec({4, 5, 7}), "x=58 modulus=140"},
        {vec({2, 3, 2}), vec({3, 5, 8}), "x=98 modulus=120"},
        {vec({1, 3}), vec({4, 6}), "x=9 modulus=12"},
        {vec({-1, -1}), vec({4, 6}), "x=11 modulus=12"},
        {vec({3, 3}), vec({6, 6}), "x=3 modulus=6"},
        {vec({7, 5}), vec({4, 6}), "x=11 modulus=12"},
        {vec({5, 7}), vec({1, 1}), "x=0 modulus=1"},
        {vec({-1e15, 1e15}), vec({1e15, 999999999999999}), "x=1000000000000000 modulus=999999999999999000000000000000"},
    };
    for (const auto& row : rows) {
        const ze::ProcedureResult r = crt(row.residues, row.moduli);
        EXPECT_EQ(rows_text(r), row.rows);
        EXPECT_EQ(r.rows.residual, 0.0) << row.rows;
    }
}

// Twelve coprime moduli near 10^15: the modulus is their product, 180
// digits, as an exact JSON integer.
TEST(Crt, TwelveLargeModuli) {
    const std::vector<int64_t> primes = {999999999999989, 999999999999947, 999999999999883, 999999999999877,
                                         999999999999827, 999999999999809, 999999999999659, 999999999999643,
                                         999999999999577, 999999999999571, 999999999999521, 999999999999491};
    std::vector<int64_t> residues;
    // Gives each modulus a different residue, starting with the negative -500.
    for (std::size_t k = 0; k < primes.size(); ++k) residues.push_back(static_cast<int64_t>(k) * 123456789 - 500);
    const ze::ProcedureResult r = crt(vec_ints(residues), vec_ints(primes));
    ASSERT_EQ(r.kind, ze::ProcedureResult::Kind::Rows);
    EXPECT_EQ(r.rows.residual, 0.0);
    // Each factor lies just under 10^15, so the product lies just under 10^180 and has exactly 180
    // digits. A rounded or exponent form would have another length.
    EXPECT_EQ(row_value(r, "modulus").size(), 180u);
}

TEST(Crt, Refusals) {
    // Rows that break two rules fix which is reported. A residue out of range comes before a
    // modulus of 0, and a modulus of 0 before unequal lengths. With 13 entries in both lists, the
    // length of residues is named first, ahead of the zero moduli. Residues 2 and 3 for moduli 3
    // and 6 clash because 3 leaves 0 modulo 3, not 2.
    const struct {
        ze::CoercedInput residues, moduli;
        const char* message;
    } rows[] = {
        {vec({1, 2}), vec({4, 6}), "the congruences are inconsistent: no integer satisfies all of them"},
        {vec({2, 3, 2}), vec({3, 6, 7}), "the congruences are inconsistent: no integer satisfies all of them"},
        {vec({1, 2, 3}), vec({4, 9}), "give one residue for each modulus"},
        {vec({1, 2, 3}), vec({4, 0}), "each modulus must be at least 1"},  // before the lengths are compared
        {vec({1, 2}), vec({4, 1e15 + 1}), "each modulus must be at most 10¹⁵"},
        {vec({-1e15 - 1, 2}), vec({4, 0}), "each residue must be at most 10¹⁵ in size"},
        {vec({1.5, 2}), vec({4, 9}), "each residue must be a whole number"},
        {vec({1}), vec({4}), "residues: needs at least 2 entries, got 1"},
        {vec({1, 2}), vec({4}), "moduli: needs at least 2 entries, got 1"},
        {vec_ints(std::vector<int64_t>(13, 1)), vec({4, 9}), "residues: allows at most 12 entries, got 13"},
        {vec_ints(std::vector<int64_t>(13, 0)), vec_ints(std::vector<int64_t>(13, 0)), "residues: allows at most 12 entries, got 13"},
    };
    for (const auto& row : rows) EXPECT_EQ(rows_text(crt(row.residues, row.moduli)), std::string("error: ") + row.message);
}

// Text goes straight to the run, without the hook or JSON. Commas, semicolons, blanks and line
// breaks all separate entries, brackets are allowed, and the doubled comma adds no entry.
TEST(Crt, RunReadsHandWrittenLists) {
    const RunFn run = find_procedure_spec("crt")->run;
    for (const char* residues : {"2, 3, 2", "2;3;2", "2 3  2", "[2, 3, 2]", "2,,3 , 2", "2\n3\r\n2"}) {
        const PyValue args[] = {ze::py_str_from(residues), ze::py_str_from("3, 5, 7")};
        EXPECT_EQ(outcome(run(std::span<const PyValue>(args))), "{'x': 23, 'modulus': 105}") << residues;
    }
}

PyValue answer(PyValue x, PyValue modulus) { return outputs_dict({{"x", x}, {"modulus", modulus}}); }

// Being a solution is not enough: 21 and -3 both solve the system but lie outside 0 to 11, and 9
// with modulus 24 misses the least common multiple 12. The value 3 is in range but leaves 3 modulo
// 4 where 1 is asked. A float 9.0 and a missing modulus are judged wrong, not reported as errors.
TEST(Crt, CheckJudgesOutputs) {
    const PyValue in = outputs_dict({{"residues", ze::py_list_from_vec({PyValue(1.0), PyValue(3.0)})},
                                     {"moduli", ze::py_list_from_vec({PyValue(4.0), PyValue(6.0)})}});
    const struct {
        PyValue out;
        double residual;
    } rows[] = {
        {answer(i(9), i(12)), 0.0},
        {answer(i(21), i(12)), 1.0},  // a solution outside 0 .. modulus - 1
        {answer(i(9), i(24)), 1.0},   // a multiple of the lcm
        {answer(i(-3), i(12)), 1.0},
        {answer(i(3), i(12)), 1.0},  // no solution
        {answer(PyValue(9.0), i(12)), 1.0},
        {outputs_dict({{"x", i(9)}}), 1.0},
    };
    for (const auto& row : rows) EXPECT_EQ(residual_of("crt", in, row.out), row.residual) << ze::py_repr(row.out);
}

// The inputs come as whole floats; ints, and entries beyond machine size
// (3 + 12·2^64 ≡ 3 modulo 4 and 6), take other routes to the same verdicts
// and steps.
TEST(Crt, CheckGivesTheSameVerdictsForEveryFormOfTheInputs) {
    // Only the second residue and the two moduli change form; the first residue stays the float
    // 1.0 throughout.
    const auto inputs = [](PyValue r1, PyValue m0, PyValue m1) {
        return outputs_dict({{"residues", ze::py_list_from_vec({PyValue(1.0), r1})},
                             {"moduli", ze::py_list_from_vec({m0, m1})}});
    };
    const PyValue forms[] = {
        inputs(PyValue(3.0), PyValue(4.0), PyValue(6.0)),
        inputs(i(3), i(4), i(6)),
        inputs(big("221360928884514619395"), i(4), i(6)),
    };
    // The first answer is right and the others are wrong. The last x is 2^65, which does not fit a
    // machine integer, so the outputs are tried at that size too.
    const PyValue outs[] = {answer(i(9), i(12)), answer(i(21), i(12)), answer(i(9), i(24)), answer(i(-3), i(12)),
                            answer(i(3), i(12)), answer(big("36893488147419103232"), i(12))};
    for (const PyValue& out : outs) {
        std::vector<std::pair<double, uint64_t>> seen;
        for (const PyValue& in : forms) {
            // The step count keeps growing across calls, so the cost of one check is the
            // difference before and after it.
            const uint64_t before = ze::work_budget().steps;
            const double residual = residual_of("crt", in, out);
            seen.emplace_back(residual, ze::work_budget().steps - before);
        }
        // Verdict and cost are compared together, with the float form as the reference. A NaN
        // residual would fail here too, since it never equals another.
        EXPECT_EQ(seen[1], seen[0]) << ze::py_repr(out);
        EXPECT_EQ(seen[2], seen[0]) << ze::py_repr(out);
    }
}

TEST(Crt, ThroughTheSolver) {
    const ze::Outcome o = solve_json("crt", R"({"residues": "2, 3, 2", "moduli": "3, 5, 7"})");
    EXPECT_EQ(o.outcome, "SOLVED");
    EXPECT_EQ(values_text(o), "x=23 modulus=105");
    const ze::Outcome bad = solve_json("crt", R"({"residues": [1, 2], "moduli": [4, 6]})");
    EXPECT_EQ(bad.outcome, "INVALID_INPUT");
    // Searched for within the message, so the solver may put other words around it.
    EXPECT_NE(bad.message.find("the congruences are inconsistent"), std::string::npos) << bad.message;
}

// Two places where steps can run out. Within a full solve the limit of 8 stops the work and
// becomes an internal error, with its cause on stderr. When only the check is limited, the answer
// stands and its residual is NaN.
TEST(Crt, UnderAWorkLimit) {
    const LimitedSolve s = solve_json_with_work_limit("crt", R"({"residues": [2, 3, 2], "moduli": [3, 5, 7]})", 8);
    EXPECT_EQ(s.outcome.outcome, "INTERNAL_ERROR");
    EXPECT_EQ(s.stderr_text, "internal error: Unsupported(\"work limit\")\n");
    EXPECT_TRUE(std::isnan(finish_under_work_limit("crt", {{"residues", vec({2, 3, 2})}, {"moduli", vec({3, 5, 7})}}).residual));
}

TEST(Crt, AgreesWithSympyOnRandomSystems) {
    const EuclidFixture f = read_euclid_fixture("crt");
    // The seed comes from the fixture, so the systems drawn here are those its answers were
    // computed for. Changing the generator or the order of draws means making the fixture anew.
    RandomCases rng(f.seed);
    for (std::size_t k = 0; k < f.answers.size(); ++k) {
        // Drawn for each case, refused or not, because skipping one would shift all later systems
        // against their answers.
        const CrtCase c = draw_crt(rng);
        const std::vector<std::string> w = words(f.answers[k]);
        // Two words are x and the modulus; any other answer is turned into its expected text by
        // the fixture helper.
        const std::string expected = w.size() == 2 ? "x=" + w[0] + " modulus=" + w[1] : expected_text(f.answers[k]);
        const ze::ProcedureResult r = crt(vec_ints(c.residues), vec_ints(c.moduli));
        ASSERT_EQ(rows_text(r), expected) << "case " << k;
        if (r.kind == ze::ProcedureResult::Kind::Rows) { ASSERT_EQ(r.rows.residual, 0.0) << "case " << k; }
    }
}

}  // namespace
}  // namespace dm

namespace dm {
namespace {

// Twelve coprime moduli near 10^15 (the twelve largest primes below it). A
// hang guard: make bench (WorstInput/crt) measures about 0.05 ms.
TEST(CrtScale, TwelveLargeModuliSolveQuickly) {
    // Filled in by the timing call, so the test can tell a quick solution from a quick refusal.
    ze::Outcome o;
    const double ms = best_solve_ms(
        "crt",
        R"({"residues": "-999999999999999, 5, 999999999999000, 17, -3, 123456789012345, 2, 0, 1, 42, -42, 7",)"
        R"( "moduli": "999999999999989, 999999999999947, 999999999999883, 999999999999877, 999999999999827,)"
        R"( 999999999999809, 999999999999659, 999999999999643, 999999999999577, 999999999999571, 999999999999521,)"
        R"( 999999999999491"})",
        o);
    EXPECT_EQ(o.outcome, "SOLVED");
    // A thousand times the measured figure, so a slow or busy machine passes while a hang or
    // runaway growth does not.
    EXPECT_LT(ms, 50.0);
    std::printf("crt of 12 coprime moduli near 10^15: %.3f ms\n", ms);
}

}  // namespace
}  // namespace dm
