// Random formulas against answers from sympy and an exhaustive search
// (fixtures/make_logic_fixtures.py): the formulas are drawn again here from
// the seed on the fixture's first line, exactly as the script drew them.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "framework/dispatch.h"
#include "procedures/logic/formula.h"
#include "test_support.h"

namespace dm {
namespace {

// Checks the logic procedures on many random formulas against stored answers. FormulaDraws turns
// one stream of random numbers into formula texts; each test seeds it once, then for each case
// reads a fixture line, draws the matching inputs and compares the results. The stream runs on
// from case to case, so one draw added, dropped or moved would shift the inputs of the cases after
// it away from their stored answers. Residuals are compared as well, so a procedure must also
// satisfy its own check.
class FormulaDraws : public SplitMix64 {
public:
    explicit FormulaDraws(uint64_t seed) : SplitMix64{seed} {}

    // d is the nesting depth. From depth 3 on only a variable or its negation is made, which ends
    // the recursion. Above that, one draw out of eight picks the form: 0 a variable, 1 a negation,
    // 2 to 6 an operator, 7 a constant.
    std::string gen(int d) {
        static constexpr const char* kOps[] = {"&", "|", "^", "->", "<->"};
        if (d >= 3) {
            // The letter is drawn before the sign, and separate statements keep it so.
            const std::string v(1, "pqrs"[next() % 4]);
            return next() % 2 ? "~" + v : v;
        }
        const uint64_t k = next() % 8;
        if (k == 0) return std::string(1, "pqrs"[next() % 4]);
        if (k == 1) return "~" + gen(d + 1);
        if (k == 7) return next() % 2 ? "1" : "0";
        // Each side is drawn in its own statement, because C++ does not fix which operand of + is
        // evaluated first and both calls advance the same stream.
        const std::string left = gen(d + 1);
        const std::string right = gen(d + 1);
        // k runs from 2 to 6 here, so k = 5 picks kOps[3], "->". The parentheses around each pair
        // mean that operator precedence never matters in these texts.
        return "(" + left + " " + kOps[k - 2] + " " + right + ")";
    }
};

std::string row(const ze::ProcedureResult& r, const char* symbol) { return row_value(r, symbol); }

TEST(LogicFixture, RandomFormulasAgreeWithSympyAndExhaustiveSearch) {
    std::ifstream in(fixture_path("logic_random.txt"));
    // Without this stop a missing file would leave count at 0, and the test would pass without
    // trying a single case.
    ASSERT_TRUE(in) << "logic_random.txt";
    uint64_t seed = 0, count = 0;
    in >> seed >> count;
    FormulaDraws draws(seed);
    for (uint64_t c = 0; c < count; ++c) {
        std::string values;
        int dnf_terms = 0, dnf_lits = 0, cnf_clauses = 0, cnf_lits = 0;
        // The values are read as text, so leading zeros stay and each digit keeps its row. A
        // fixture with fewer lines than its count fails here with the number of the case.
        ASSERT_TRUE(in >> values >> dnf_terms >> dnf_lits >> cnf_clauses >> cnf_lits) << c;
        const std::string formula = draws.gen(0);
        const ze::CoercedInputs inputs{{"formula", ze::CoercedInput::from_text(formula)}};

        const ze::ProcedureResult table = run_procedure("truth_table", inputs);
        ASSERT_EQ(table.kind, ze::ProcedureResult::Kind::Rows) << formula;
        // The symbol's text comes back in double quotes, so the expected digits are wrapped the
        // same way.
        EXPECT_EQ(row(table, "values"), "\"" + values + "\"") << formula;
        EXPECT_EQ(table.rows.residual, 0.0) << formula;

        // One look at the digits settles three answers. For "0111" there is both a 0 and a 1, so
        // it is no tautology, is satisfiable and is no contradiction.
        const bool all = values.find('0') == std::string::npos, none = values.find('1') == std::string::npos;
        EXPECT_EQ(row(run_procedure("logic_tautology", inputs), "tautology"), all ? "true" : "false") << formula;
        EXPECT_EQ(row(run_procedure("logic_satisfiable", inputs), "satisfiable"), none ? "false" : "true") << formula;
        EXPECT_EQ(row(run_procedure("logic_contradiction", inputs), "contradiction"), none ? "true" : "false") << formula;

        const struct {
            const char* key;
            const char* count_symbol;
            int count, lits;
        } forms[] = {{"minimal_dnf", "terms", dnf_terms, dnf_lits}, {"minimal_cnf", "clauses", cnf_clauses, cnf_lits}};
        for (const auto& f : forms) {
            const ze::ProcedureResult r = run_procedure(f.key, inputs);
            ASSERT_EQ(r.kind, ze::ProcedureResult::Kind::Rows) << f.key << " " << formula;
            EXPECT_EQ(r.rows.residual, 0.0) << f.key << " " << formula;
            // A formula can have several minimal forms of equal size, so only the number of terms
            // or clauses and of literals is compared here. The table further down shows that the
            // form is equivalent.
            EXPECT_EQ(row(r, f.count_symbol), std::to_string(f.count)) << f.key << " " << formula;
            EXPECT_EQ(row(r, "literals"), std::to_string(f.lits)) << f.key << " " << formula;
            // The returned text has the formula's table over its variables.
            std::string text = row(r, "expression");
            // Strips the quotes around the expression, which the reader would refuse.
            text = text.substr(1, text.size() - 2);
            // The variables come from the original formula, since a minimal form may have lost
            // some. p | (p & q) shrinks to p, whose own table has two rows instead of four.
            auto parsed = logic::parse_formula(ze::py_str_from(formula));
            ASSERT_TRUE(parsed.ok());
            auto t = logic::formula_table(ze::py_str_from(text), &parsed.value().variables);
            ASSERT_TRUE(t.ok()) << text;
            std::string got;
            for (const uint8_t v : t.value().values) got += v ? '1' : '0';
            EXPECT_EQ(got, values) << f.key << " " << formula << " -> " << text;
        }
    }
}

// logic_evaluate, logic_equivalence and minimal_sop_minterms on cases drawn
// from the seed on the fixture's first line (make_logic_more_fixtures.py):
// the evaluation and the differing-row counts from sympy, the minimal counts
// of minterms with don't-cares from an exhaustive search.
TEST(LogicFixture, EvaluationEquivalenceAndMintermCoversAgree) {
    std::ifstream in(fixture_path("logic_more_random.txt"));
    ASSERT_TRUE(in) << "logic_more_random.txt";
    uint64_t seed = 0, count = 0;
    in >> seed >> count;
    FormulaDraws draws(seed);
    // The fixture's fields are split at blanks, so a formula is stored there without any. A drawn
    // "(p & q)" must become "(p&q)" before the two can be compared.
    auto without_blanks = [](std::string s) {
        std::erase(s, ' ');
        return s;
    };
    for (uint64_t c = 0; c < count; ++c) {
        std::string value, equivalent, formula2;
        int differing = 0, terms = 0, lits = 0;
        ASSERT_TRUE(in >> value >> equivalent >> differing >> formula2 >> terms >> lits) << c;

        const std::string formula1 = draws.gen(0);
        std::string assignment;
        for (const char v : std::string("pqrs")) {
            // A variable that does not occur takes no draw, and naming it would make
            // logic_evaluate refuse the assignment.
            if (formula1.find(v) == std::string::npos) continue;
            if (!assignment.empty()) assignment += ", ";
            assignment += std::string(1, v) + (draws.next() % 2 ? " = true" : " = false");
        }
        // A formula of constants alone leaves nothing to assign, and logic_evaluate refuses an
        // empty assignment, so the stored value goes unused.
        if (!assignment.empty()) {
            const ze::ProcedureResult r = run_procedure(
                "logic_evaluate", {{"formula", ze::CoercedInput::from_text(formula1)},
                                   {"assignment", ze::CoercedInput::from_text(assignment)}});
            ASSERT_EQ(r.kind, ze::ProcedureResult::Kind::Rows) << formula1 << " at " << assignment;
            EXPECT_EQ(r.rows.residual, 0.0) << formula1;
            EXPECT_EQ(row(r, "value"), value) << formula1 << " at " << assignment;
        }

        // Only an odd draw is followed by a second formula, which must match the stored one.
        // Otherwise the stored text is used as read and no more numbers are taken.
        if (draws.next() % 2) { EXPECT_EQ(without_blanks(draws.gen(0)), formula2) << c; }
        const ze::ProcedureResult e = run_procedure(
            "logic_equivalence",
            {{"formula1", ze::CoercedInput::from_text(formula1)}, {"formula2", ze::CoercedInput::from_text(formula2)}});
        ASSERT_EQ(e.kind, ze::ProcedureResult::Kind::Rows) << formula1 << " vs " << formula2;
        EXPECT_EQ(e.rows.residual, 0.0) << formula1 << " vs " << formula2;
        EXPECT_EQ(row(e, "equivalent"), equivalent) << formula1 << " vs " << formula2;
        EXPECT_EQ(row(e, "differing_rows"), std::to_string(differing)) << formula1 << " vs " << formula2;

        // Between 1 and 5 variables, hence 2 to 32 rows in the loop below.
        const int n = 1 + static_cast<int>(draws.next() % 5);
        ze::CoercedInput::Vector ones, dont_cares;
        for (int r = 0; r < (1 << n); ++r) {
            // Each row takes one draw whatever its outcome: 0 to 3 make it a minterm, 4 a
            // don't-care, and 5 to 7 leave it in neither list, so it must be false.
            const uint64_t k = draws.next() % 8;
            if (k < 4) ones.push_back(r);
            else if (k == 4) dont_cares.push_back(r);
        }
        ze::CoercedInputs inputs{{"minterms", ze::CoercedInput::from_vector(ones)},
                                 {"variables", ze::CoercedInput::from_integer(n)}};
        // With no such rows the input is left out altogether instead of being passed as an empty
        // list.
        if (!dont_cares.empty()) inputs.insert_or_assign("dont_cares", ze::CoercedInput::from_vector(dont_cares));
        const ze::ProcedureResult m = run_procedure("minimal_sop_minterms", inputs);
        ASSERT_EQ(m.kind, ze::ProcedureResult::Kind::Rows) << c;
        EXPECT_EQ(m.rows.residual, 0.0) << c;
        // Only the counts are stored, so the expression is printed to show which cover a mismatch
        // came from.
        EXPECT_EQ(row(m, "terms"), std::to_string(terms)) << c << " " << row(m, "expression");
        EXPECT_EQ(row(m, "literals"), std::to_string(lits)) << c << " " << row(m, "expression");
    }
}

}  // namespace
}  // namespace dm
