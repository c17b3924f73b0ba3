// logic_evaluate and logic_equivalence through the model: the assignment
// notation and its messages in order, the union of variables, and their
// checks judging wrong outputs.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "framework/dispatch.h"
#include "runtime/pydict.h"
#include "test_support.h"

namespace dm {
namespace {

using ze::PyValue;

// Feeds small tables of formulas to two procedures and compares each answer as one line of text,
// so a refusal reads "error: ..." beside the solved values. The first two tests go straight to the
// procedures through run_text. The third sends JSON through solve_json and looks at outcomes and
// the longer message. The last skips solving and hands ready-made outputs to the checks, which
// must tell the right answer from near misses.
std::string run_text(std::string_view key, const char* a, const char* b) {
    // The key alone decides the input names, and any key but logic_evaluate gets formula1 and
    // formula2. A procedure with other input names cannot go through this helper as it stands.
    const bool eval = key == "logic_evaluate";
    const ze::ProcedureResult r = run_procedure(
        key, {{eval ? "formula" : "formula1", ze::CoercedInput::from_text(a)},
              {eval ? "assignment" : "formula2", ze::CoercedInput::from_text(b)}});
    return rows_text(r);
}

// Words such as IS and FALSE are read in any case, but the separator "and" only in lower case, so
// "p = 1 AND q = 0" is refused. When several things are wrong the order counts: two values for p
// come before the missing q, and a missing p before the stray x. An empty assignment is refused
// even for "1 & 0", which has no variable to fill.
TEST(LogicEvaluate, ReadsTheAssignmentAndRefusesInOrder) {
    const struct {
        const char* formula;
        const char* assignment;
        const char* want;
    } rows[] = {
        {"(p -> q) & ~r", "p = true, q = false, r = false", "value=false"},
        {"p | q -> r", "p = 1, q = 0, r = 0", "value=false"},
        {"p & ~q & ~r", "p: T; q is f and r=0", "value=true"},
        {"p & ~q", "p IS t q Is FALSE", "value=true"},
        {"p", "pis true", "value=true"},
        {"p", "P = TRUE", "error: no truth value given for p"},
        {"P", "P = TRUE", "value=true"},
        {"p & q", "p = 1 AND q = 0", "error: write the truth values as 'p = true, q = 0, ...'"},
        {"p", "p = yes", "error: write the truth values as 'p = true, q = 0, ...'"},
        {"p", "p = 10", "error: write the truth values as 'p = true, q = 0, ...'"},
        {"p", "p = truex", "error: write the truth values as 'p = true, q = 0, ...'"},
        {"p", "p = true.", "error: write the truth values as 'p = true, q = 0, ...'"},
        {"p", "p = 1, p = true", "value=true"},
        {"q", "p = 1, p = 0", "error: p is given two values"},
        {"p & q", "p = true", "error: no truth value given for q"},
        {"p & q & r", "p = 1", "error: no truth value given for q, r"},
        {"p & q", "p = 1, q = 0, x = 1, y = 0", "error: x, y do not occur in the formula"},
        {"p & q", "q = 1, x = 1", "error: no truth value given for p"},
        {"p", "", "error: no truth values given"},
        {"p", " , ; and ,", "error: no truth values given"},
        {"1 & 0", "", "error: no truth values given"},
        {"1 & 0", "x = 1", "error: x does not occur in the formula"},
        {"p &", "p = 1", "error: the formula is incomplete or malformed"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(run_text("logic_evaluate", row.formula, row.assignment), row.want) << row.formula << " / " << row.assignment;
}

// Rows run over the sorted variables of both formulas, and the counterexample is the first row
// that differs. For p -> q against q -> p, the rows p=0 q=1 and p=1 q=0 differ, giving a count of
// 2 and the first of them as the counterexample. With no variables there is still one row, so "1"
// against "0" differs once with an empty counterexample, while null is kept for equivalent
// formulas. If both formulas are bad, formula1 is named.
TEST(LogicEquivalence, TabulatesOverTheUnion) {
    // Seven and six variables, so each formula alone is within the limit of 12 and only the union
    // of 13 breaks it. Joined with "|" they make one formula over the limit, which gives the other
    // message, the one that names formula1.
    const std::string v7 = "a|b|c|d|e|f|g", v6 = "h|i|j|k|l|m";
    const struct {
        std::string f1, f2;
        const char* want;
    } rows[] = {
        {"p -> q", "~p | q", "equivalent=true differing_rows=0 counterexample=null"},
        {"~(p & q)", "~p | ~q", "equivalent=true differing_rows=0 counterexample=null"},
        {"p -> q", "q -> p", R"(equivalent=false differing_rows=2 counterexample={"p":false,"q":true})"},
        {"p", "q", R"(equivalent=false differing_rows=2 counterexample={"p":false,"q":true})"},
        {"p", "p & (q | ~q)", "equivalent=true differing_rows=0 counterexample=null"},
        {"A", "a", R"(equivalent=false differing_rows=2 counterexample={"A":false,"a":true})"},
        {v7, v6, "error: at most 12 variables in total"},
        {"a|b|c|d|e|f|g|h|i|j|k|l", "l|k|j|i|h|g|f|e|d|c|b|a", "equivalent=true differing_rows=0 counterexample=null"},
        {"1", "0", "equivalent=false differing_rows=1 counterexample={}"},
        {"1", "~0", "equivalent=true differing_rows=0 counterexample=null"},
        // A refused formula is named.
        {"p &", "(q", "error: formula1 is incomplete or malformed"},
        {"p", "(q", "error: unbalanced parentheses in formula2"},
        {"(p", "q", "error: unbalanced parentheses in formula1"},
        {"p", "", "error: formula2 is empty"},
        {"p $ q", "p", "error: cannot read formula1 at '$ q'"},
        {"p", "p q", "error: unexpected symbols at the end of formula2"},
        {v7 + "|" + v6, "p", "error: formula1: at most 12 variables"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(run_text("logic_equivalence", row.f1.c_str(), row.f2.c_str()), row.want) << row.f1 << " / " << row.f2;
}

TEST(LogicEvaluateEquivalence, SolveThroughTheModel) {
    ze::Outcome o = solve_json("logic_evaluate", R"({"formula": "(p -> q) & ~r", "assignment": "p = true, q = false, r = false"})");
    EXPECT_EQ(o.outcome, "SOLVED") << o.message;
    EXPECT_EQ(values_text(o), "value=false");
    o = solve_json("logic_equivalence", R"({"formula1": "p -> q", "formula2": "q -> p"})");
    EXPECT_EQ(o.outcome, "SOLVED") << o.message;
    EXPECT_EQ(values_text(o), R"(equivalent=false differing_rows=2 counterexample={"p":false,"q":true})");
    o = solve_json("logic_evaluate", R"({"formula": "p", "assignment": "p = yes"})");
    EXPECT_EQ(o.outcome, "INVALID_INPUT");
    o = solve_json("logic_equivalence", R"({"formula1": "p -> q", "formula2": "(q -> p"})");
    // Here the message starts with the title of the procedure. The same refusal read through
    // run_text has no title, only "error: ".
    EXPECT_EQ(o.message, "Logical equivalence of two formulas: unbalanced parentheses in formula2.");
}

// A residual of 0 accepts the outputs and 1 rejects them.
TEST(LogicEvaluateEquivalence, ChecksJudgeWrongOutputs) {
    const PyValue t = PyValue::boolean(true), f = PyValue::boolean(false);
    // At p = 1, q = 0 the implication p -> q is false, so false is the one right value for this
    // input.
    const PyValue ev_in = outputs_dict({{"formula", ze::py_str_from("p -> q")}, {"assignment", ze::py_str_from("p = 1, q = 0")}});
    const PyValue eq_in = outputs_dict({{"formula1", ze::py_str_from("p -> q")}, {"formula2", ze::py_str_from("q -> p")}});
    // Both assignments make p -> q and q -> p differ. Only ce is the first such row (p=0 q=1 is
    // row 1, p=1 q=0 is row 2), so the check must reject wrong_ce although it is a true
    // counterexample.
    const PyValue ce = outputs_dict({{"p", f}, {"q", t}}), wrong_ce = outputs_dict({{"p", t}, {"q", f}});
    // The integer 0 in place of false is rejected, so the check looks at the type as well as the
    // value. The misspelt key leaves "value" missing, which must also end in residual 1.
    const struct {
        const char* key;
        PyValue in, outputs;
        double residual;
    } rows[] = {
        {"logic_evaluate", ev_in, outputs_dict({{"value", f}}), 0.0},
        {"logic_evaluate", ev_in, outputs_dict({{"value", t}}), 1.0},
        {"logic_evaluate", ev_in, outputs_dict({{"value", i(0)}}), 1.0},
        {"logic_evaluate", ev_in, outputs_dict({{"valu", f}}), 1.0},
        {"logic_equivalence", eq_in, outputs_dict({{"equivalent", f}, {"differing_rows", i(2)}, {"counterexample", ce}}), 0.0},
        {"logic_equivalence", eq_in, outputs_dict({{"equivalent", i(0)}, {"differing_rows", i(2)}, {"counterexample", ce}}), 1.0},
        {"logic_equivalence", eq_in, outputs_dict({{"equivalent", f}, {"differing_rows", i(3)}, {"counterexample", ce}}), 1.0},
        {"logic_equivalence", eq_in, outputs_dict({{"equivalent", f}, {"differing_rows", i(2)}, {"counterexample", wrong_ce}}), 1.0},
    };
    for (const auto& row : rows) {
        const ze::PyResult r = check_residual(find_procedure_spec(row.key)->check, row.in, row.outputs);
        // Wrong outputs must come back as a residual, not as an error of the check itself. This
        // has to hold before value() is read on the next line.
        ASSERT_TRUE(r.ok()) << row.key;
        EXPECT_EQ(r.value().as_float(), row.residual) << row.key;
    }
}

}  // namespace
}  // namespace dm
