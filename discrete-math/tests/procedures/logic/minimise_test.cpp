// The minimal forms: worked examples through the model, every function of
// three variables against an exhaustive search, and the checks judging
// covers that are wrong in one way each.
#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "framework/dispatch.h"
#include "procedures/logic/formula.h"
#include "procedures/logic/minimise.h"
#include "runtime/pydict.h"
#include "runtime/pyiter.h"
#include "test_support.h"

namespace dm {
namespace {

using ze::PyValue;

// Callers assert that the result is ok first, and ask only for keys the minimal forms write, since
// value() is taken without a test.
PyValue field(const PyValue& d, const char* k) { return ze::py_getitem(d, ze::py_str_from(k)).value(); }

// Hands the formula over as coerced text, with no JSON in between. A refusal is rendered as
// "error: " and its message, so answers and refusals fit the same expected column.
std::string run1(std::string_view key, const char* formula) {
    return rows_text(run_procedure(key, {{"formula", ze::CoercedInput::from_text(formula)}}));
}

// The constants fix how empty forms are counted. As a sum, 0 has no terms and 1 is one term
// without literals; as a product, 1 has no clauses and 0 is one clause without literals. In the
// first row A & ~B & C widens to A & C, because A & B & C is true as well.
TEST(MinimalForms, WorkedExamples) {
    // Seven variables pass the general limit of 12 and meet the limit of 6 for minimization.
    // Thirteen break both, and the expected message shows that the general one is reported.
    const struct {
        const char* key;
        const char* formula;
        const char* want;
    } rows[] = {
        {"minimal_dnf", "(A & B) | (A & ~B & C)", R"x(expression="A & B | A & C" terms=2 literals=4)x"},
        {"minimal_dnf", "(p & q) | (~p & q) | (p & ~q)", R"x(expression="p | q" terms=2 literals=2)x"},
        {"minimal_dnf", "p ^ q", R"x(expression="p & ~q | ~p & q" terms=2 literals=4)x"},
        {"minimal_dnf", "A", R"x(expression="A" terms=1 literals=1)x"},
        {"minimal_dnf", "~A", R"x(expression="~A" terms=1 literals=1)x"},
        {"minimal_dnf", "p | ~p", R"x(expression="1" terms=1 literals=0)x"},
        {"minimal_dnf", "p & ~p", R"x(expression="0" terms=0 literals=0)x"},
        {"minimal_dnf", "1", R"x(expression="1" terms=1 literals=0)x"},
        {"minimal_dnf", "0", R"x(expression="0" terms=0 literals=0)x"},
        {"minimal_dnf", "b & a", R"x(expression="a & b" terms=1 literals=2)x"},
        {"minimal_dnf", "a & b & c & d & e & f & g", "error: at most 6 variables for minimization"},
        {"minimal_dnf", "a&b&c&d&e&f&g&h&i&j&k&l&m", "error: at most 12 variables"},
        {"minimal_cnf", "(A | B) & (A | ~B | C)", R"x(expression="(A | B) & (A | C)" clauses=2 literals=4)x"},
        {"minimal_cnf", "p ^ q", R"x(expression="(p | q) & (~p | ~q)" clauses=2 literals=4)x"},
        {"minimal_cnf", "A & B", R"x(expression="A & B" clauses=2 literals=2)x"},
        {"minimal_cnf", "A", R"x(expression="A" clauses=1 literals=1)x"},
        {"minimal_cnf", "~A", R"x(expression="~A" clauses=1 literals=1)x"},
        {"minimal_cnf", "p | ~p", R"x(expression="1" clauses=0 literals=0)x"},
        {"minimal_cnf", "p & ~p", R"x(expression="0" clauses=1 literals=0)x"},
        {"minimal_cnf", "0", R"x(expression="0" clauses=1 literals=0)x"},
        {"minimal_cnf", "a & b & c & d & e & f & g", "error: at most 6 variables for minimization"},
    };
    for (const auto& row : rows) EXPECT_EQ(run1(row.key, row.formula), row.want) << row.key << " " << row.formula;
}

// Calls the minimiser directly with row numbers and names. Rows 13 and 15 alone would need A & B &
// D; the don't-care rows 5 and 7 let that product drop A and become B & D, while adding no term of
// their own.
TEST(MinimalForms, DontCaresWiden) {
    const std::vector<std::string> abcd{"A", "B", "C", "D"};
    const ze::PyResult r = logic::minimal_sop(4, {0, 2, 8, 10, 13, 15}, {5, 7}, abcd);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(ze::py_repr(r.value()), "{'expression': 'B & D | ~B & ~D', 'terms': 2, 'literals': 4}");
}

// The fewest (terms, literals) of any sum of products equal to f, by trying
// every set of up to four of the 27 products over three variables.
std::pair<int, int> exhaustive_minimum(uint8_t f) {
    // Bit r of the byte stands for row r, the same layout as f. Joining products is then a bitwise
    // or, and a set of them equals the function when the bytes are equal.
    std::vector<std::pair<uint8_t, int>> products;  // rows covered, literals
    // The three base-3 digits of code give the state of A, B and C, lowest digit first. Code 5 has
    // digits 2, 1, 0: A absent, B negated, C plain, which is ~B & C with two literals, true on
    // rows 1 and 5, so rows becomes 0x22.
    for (int code = 0; code < 27; ++code) {
        uint8_t rows = 0;
        int lits = 0, c = code;
        int want[3];
        for (int i = 0; i < 3; ++i, c /= 3) {
            want[i] = c % 3;  // 0 plain, 1 negated, 2 absent
            lits += want[i] != 2;
        }
        for (int r = 0; r < 8; ++r) {
            bool ok = true;
            for (int i = 0; i < 3; ++i) {
                // A is the highest of the three bits, matching the row numbers given to the
                // minimiser: row 4 is 100, where only A is true.
                const int bit = (r >> (2 - i)) & 1;
                if (want[i] == 0 && bit != 1) ok = false;
                if (want[i] == 1 && bit != 0) ok = false;
            }
            if (ok) rows |= static_cast<uint8_t>(1 << r);
        }
        // A product that is true on a row outside f can't belong to a sum equal to f, so dropping
        // it here loses no answer and shortens the search below.
        if ((rows & ~f) == 0) products.emplace_back(rows, lits);
    }
    // Each product covers at least one row, so the list is empty for f = 0 and the search would
    // leave best at its starting value. The empty sum is answered here instead.
    if (f == 0) return {0, 0};
    // Pairs compare by terms first and by literals only on a tie, which is the order of minimality
    // being tested. At most 4 terms of 3 literals are tried, so 99 is above every candidate.
    std::pair<int, int> best{99, 99};
    const std::size_t k = products.size();
    // Rising indices visit each set of products once. Four products are enough for any function of
    // three variables; the parity of A, B and C needs all four.
    for (std::size_t a = 0; a < k; ++a) {
        auto try_set = [&](uint8_t rows, int terms, int lits) {
            if (rows == f && std::make_pair(terms, lits) < best) best = {terms, lits};
        };
        try_set(products[a].first, 1, products[a].second);
        for (std::size_t b = a + 1; b < k; ++b) {
            try_set(products[a].first | products[b].first, 2, products[a].second + products[b].second);
            for (std::size_t c = b + 1; c < k; ++c) {
                const uint8_t abc = products[a].first | products[b].first | products[c].first;
                const int l3 = products[a].second + products[b].second + products[c].second;
                try_set(abc, 3, l3);
                for (std::size_t d = c + 1; d < k; ++d) try_set(abc | products[d].first, 4, l3 + products[d].second);
            }
        }
    }
    return best;
}

// Each f from 0 to 255 is a truth table, with bit r the value on row r. For f = 6 the true rows
// are 1 and 2, and the minimum is two terms with six literals. The text is read back and compared
// row by row, so a sum with the right counts but the wrong function fails too.
TEST(MinimalForms, EveryFunctionOfThreeVariables) {
    const std::vector<std::string> abc{"A", "B", "C"};
    for (int f = 0; f < 256; ++f) {
        std::vector<uint32_t> ones;
        for (uint32_t r = 0; r < 8; ++r)
            if (f >> r & 1) ones.push_back(r);
        const ze::PyResult sop = logic::minimal_sop(3, ones, {}, abc);
        ASSERT_TRUE(sop.ok()) << f;
        const std::string text(ze::py_str(field(sop.value(), "expression")));
        // The text's own table is the function.
        const std::vector<std::string>* cols = &abc;
        // The columns are forced to A, B and C because a minimal text may leave variables out. The
        // text C alone names one variable, yet the loop below needs eight values numbered as in f.
        auto t = logic::formula_table(ze::py_str_from(text), cols);
        ASSERT_TRUE(t.ok()) << text;
        for (uint32_t r = 0; r < 8; ++r) EXPECT_EQ(t.value().values[r], (f >> r) & 1) << f << " " << text;
        const auto [terms, lits] = exhaustive_minimum(static_cast<uint8_t>(f));
        const int64_t got_terms = field(sop.value(), "terms").as_small_int();
        const int64_t got_lits = field(sop.value(), "literals").as_small_int();
        if (f == 255) {
            EXPECT_EQ(text, "1");
        } else {
            EXPECT_EQ(got_terms, terms) << f << " " << text;
            EXPECT_EQ(got_lits, lits) << f << " " << text;
        }
        // The check must agree with the search: what the exhaustive minimum confirms, the check
        // has to accept.
        const ze::PyResult ok = logic::check_sop(3, ones, {}, abc, sop.value());
        ASSERT_TRUE(ok.ok()) << f;
        EXPECT_TRUE(ok.value().as_bool()) << f << " " << text;
        // The product of sums holds the same function.
        const ze::PyResult pos = logic::minimal_pos(3, ones, {}, abc);
        ASSERT_TRUE(pos.ok());
        const std::string ptext(ze::py_str(field(pos.value(), "expression")));
        auto pt = logic::formula_table(ze::py_str_from(ptext), cols);
        ASSERT_TRUE(pt.ok()) << ptext;
        // The product of sums was also given the true rows, not the false ones, so its text is
        // compared with f itself and not with its complement.
        for (uint32_t r = 0; r < 8; ++r) EXPECT_EQ(pt.value().values[r], (f >> r) & 1) << f << " " << ptext;
        EXPECT_TRUE(logic::check_cnf(3, ones, {}, abc, pos.value()).value().as_bool()) << ptext;
    }
}

PyValue sop(const char* e, int64_t terms, int64_t lits) {
    return outputs_dict({{"expression", ze::py_str_from(e)}, {"terms", i(terms)}, {"literals", i(lits)}});
}
// Same shape as the sum's outputs, except that the count is stored under clauses instead of terms.
PyValue pos(const char* e, int64_t clauses, int64_t lits) {
    return outputs_dict({{"expression", ze::py_str_from(e)}, {"clauses", i(clauses)}, {"literals", i(lits)}});
}

// A cover is judged by its meaning and not by its text, so swapped terms pass. In the redundant
// case B & C is true on rows 3 and 7, which ~A & C and A & B already cover. The constants are held
// to the counts of the worked examples: 1 must report one term, and as a product 0 must report one
// clause without literals.
TEST(MinimalForms, ChecksJudgeWrongCovers) {
    const struct {
        const char* key;
        const char* formula;
        PyValue outputs;
        double residual;
    } rows[] = {
        {"minimal_dnf", "(A & B) | (A & ~B & C)", sop("A & B | A & C", 2, 4), 0.0},
        {"minimal_dnf", "(A & B) | (A & ~B & C)", sop("A & C | A & B", 2, 4), 0.0},          // any order reads back
        {"minimal_dnf", "(A & B) | (A & ~B & C)", sop("A & B | A & ~B & C", 2, 5), 1.0},     // a term not prime
        {"minimal_dnf", "p | q", sop("p | q | p & q", 3, 4), 1.0},                           // not prime either
        {"minimal_dnf", "(A & B) | (~A & C) | (B & C)", sop("A & B | ~A & C | B & C", 3, 6), 1.0},  // redundant
        {"minimal_dnf", "(A & B) | (A & ~B & C)", sop("A & B | A & C", 3, 4), 1.0},          // count off by one
        {"minimal_dnf", "(A & B) | (A & ~B & C)", sop("A & B | A & C", 2, 5), 1.0},
        {"minimal_dnf", "(A & B) | (A & ~B & C)", sop("A & B | A & D", 2, 4), 1.0},          // an unknown name
        {"minimal_dnf", "(A & B) | (A & ~B & C)", sop("A & A | A & C", 2, 4), 1.0},          // a name twice
        {"minimal_dnf", "(A & B) | (A & ~B & C)", outputs_dict({{"expression", ze::py_str_from("A & B | A & C")}, {"terms", PyValue::boolean(true)}, {"literals", i(4)}}), 1.0},
        {"minimal_dnf", "p | ~p", sop("1", 1, 0), 0.0},
        {"minimal_dnf", "p | ~p", sop("1", 0, 0), 1.0},
        {"minimal_dnf", "p", sop("0", 0, 0), 1.0},
        {"minimal_cnf", "(A | B) & (A | ~B | C)", pos("(A | B) & (A | C)", 2, 4), 0.0},
        {"minimal_cnf", "(A | B) & (A | ~B | C)", pos("(A | B) & (A | ~B | C)", 2, 5), 1.0},
        {"minimal_cnf", "(A | B) & (A | ~B | C)", pos("(A | B) & (A | C)", 1, 4), 1.0},
        {"minimal_cnf", "A & B", pos("A & B", 2, 2), 0.0},
        {"minimal_cnf", "A & B", pos("A & B & (A | B)", 3, 4), 1.0},
        {"minimal_cnf", "p & ~p", pos("0", 1, 0), 0.0},
        {"minimal_cnf", "p & ~p", pos("0", 1, 1), 1.0},
    };
    for (const auto& row : rows) {
        // The check is given the formula's text, not its rows, and so has to derive the function
        // for itself.
        const PyValue in = outputs_dict({{"formula", ze::py_str_from(row.formula)}});
        const ze::PyResult r = check_residual(find_procedure_spec(row.key)->check, in, row.outputs);
        ASSERT_TRUE(r.ok()) << row.key;
        EXPECT_EQ(r.value().as_float(), row.residual) << row.key << " " << row.formula << " " << ze::py_repr(row.outputs);
    }
}

TEST(MinimalForms, HardCoversFinishPromptly) {
    // Six variables, true on the rows holding 1, 2, 3, 5 or 6 ones: the
    // cover search needs the disjoint-rows bound to finish.
    std::vector<uint32_t> ones;
    // Leaving out the one row with no ones and the 15 rows with four ones gives 48 true rows. The
    // condition depends only on the number of ones, so exchanging variables turns one good product
    // into another, which leaves many ties to search.
    for (uint32_t r = 0; r < 64; ++r) {
        const int c = std::popcount(r);
        if (c == 1 || c == 2 || c == 3 || c == 5 || c == 6) ones.push_back(r);
    }
    const std::vector<std::string> vars{"A", "B", "C", "D", "E", "F"};
    // The reference reaches the shared budget, so the change to its limit affects the code called
    // below. The copy keeps the old state for putting back.
    ze::WorkBudget& b = ze::work_budget();
    const ze::WorkBudget saved = b;
    // Steps already spent count against the limit, so the allowance is added to the current count.
    b.limit = b.steps + 50000000;  // a hang guard, far above the measured count
    const ze::PyResult r = logic::minimal_sop(6, ones, {}, vars);
    // Put back before the assertion, which leaves the test on failure and would otherwise pass the
    // changed limit on to later tests. The copy also restores the step count.
    b = saved;
    ASSERT_TRUE(r.ok()) << r.error().diagnostic();
    EXPECT_TRUE(logic::check_sop(6, ones, {}, vars, r.value()).value().as_bool());
}

}  // namespace
}  // namespace dm
