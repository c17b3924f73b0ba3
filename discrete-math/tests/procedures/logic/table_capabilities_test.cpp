// truth_table, logic_tautology, logic_satisfiable and logic_contradiction
// end to end through the model, and their checks judging wrong outputs.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "framework/dispatch.h"
#include "runtime/pydict.h"
#include "test_support.h"

namespace dm {
namespace {

using ze::PyValue;

// Wraps a formula as the JSON text of a request. Only quotes and backslashes are escaped, so a
// formula with control characters such as a newline would not give valid JSON.
std::string formula_json(const std::string& f) {
    std::string s = R"({"formula": ")";
    for (const char c : f) {
        // The backslash has to go in before the character it escapes.
        if (c == '"' || c == '\\') s += '\\';
        s += c;
    }
    return s + "\"}";
}

// Character r of values is the result on row r, with the first variable as the highest bit: p -> q
// gives 1101 because only row 2, p true and q false, fails. The arrow groups to the right, so p ->
// q -> r is false on row 6 alone; grouped to the left it would be false on 0, 2 and 6.
TEST(LogicTables, SolveThroughTheModel) {
    // Names are sorted by character code, which places B before _c and _c before a1 and b. A
    // constant has no variables and so one row; its counterexample, model or witness is then {},
    // an assignment of nothing, while null means that no such row exists. With twelve variables
    // joined by or, only row 0 is false: 4095 models, the first being row 1, where just the last
    // variable is true.
    const struct {
        const char* key;
        std::string formula;
        const char* outcome;
        std::string values;
    } rows[] = {
        {"truth_table", "p -> q", "SOLVED", R"(variables=["p","q"] values="1101" true_rows=3 minterms=[0,1,3])"},
        {"truth_table", "(p -> q) & (q -> r)", "SOLVED", R"(variables=["p","q","r"] values="11010001" true_rows=4 minterms=[0,1,3,7])"},
        {"truth_table", "A & ~B | C", "SOLVED", R"(variables=["A","B","C"] values="01011101" true_rows=5 minterms=[1,3,4,5,7])"},
        {"truth_table", "p -> q -> r", "SOLVED", R"(variables=["p","q","r"] values="11111101" true_rows=7 minterms=[0,1,2,3,4,5,7])"},
        {"truth_table", "1", "SOLVED", R"(variables=[] values="1" true_rows=1 minterms=[0])"},
        {"truth_table", "0", "SOLVED", R"(variables=[] values="0" true_rows=0 minterms=[])"},
        {"truth_table", "b & B & _c & a1", "SOLVED", R"(variables=["B","_c","a1","b"] values="0000000000000001" true_rows=1 minterms=[15])"},
        {"truth_table", "p & & q", "INVALID_INPUT", ""},
        {"truth_table", "(p q)", "INVALID_INPUT", ""},
        {"truth_table", "()", "INVALID_INPUT", ""},
        {"truth_table", "a|b|c|d|e|f|g|h|i|j|k|l|m", "INVALID_INPUT", ""},
        {"logic_tautology", "(p -> q) | (q -> p)", "SOLVED", "tautology=true false_rows=0 counterexample=null"},
        {"logic_tautology", "(p -> q) -> p", "SOLVED", R"(tautology=false false_rows=2 counterexample={"p":false,"q":false})"},
        {"logic_tautology", "p", "SOLVED", R"(tautology=false false_rows=1 counterexample={"p":false})"},
        {"logic_tautology", "0", "SOLVED", "tautology=false false_rows=1 counterexample={}"},
        {"logic_tautology", "~(p & q) <-> (~p | ~q)", "SOLVED", "tautology=true false_rows=0 counterexample=null"},
        {"logic_tautology", "p &", "INVALID_INPUT", ""},
        {"logic_satisfiable", "(A | B) & (~A | C) & ~C", "SOLVED", R"(satisfiable=true models=1 first_model={"A":false,"B":true,"C":false})"},
        {"logic_satisfiable", "(p | q) & ~p & ~q", "SOLVED", "satisfiable=false models=0 first_model=null"},
        {"logic_satisfiable", "p | q", "SOLVED", R"(satisfiable=true models=3 first_model={"p":false,"q":true})"},
        {"logic_satisfiable", "1", "SOLVED", "satisfiable=true models=1 first_model={}"},
        {"logic_satisfiable", "a|b|c|d|e|f|g|h|i|j|k|l", "SOLVED",
         R"(satisfiable=true models=4095 first_model={"a":false,"b":false,"c":false,"d":false,"e":false,"f":false,"g":false,"h":false,"i":false,"j":false,"k":false,"l":true})"},
        {"logic_contradiction", "p & ~p", "SOLVED", "contradiction=true true_rows=0 witness=null"},
        {"logic_contradiction", "(p -> q) & p & ~q", "SOLVED", "contradiction=true true_rows=0 witness=null"},
        {"logic_contradiction", "p | ~p", "SOLVED", R"(contradiction=false true_rows=2 witness={"p":false})"},
        {"logic_contradiction", "1", "SOLVED", "contradiction=false true_rows=1 witness={}"},
        {"logic_contradiction", "", "INVALID_INPUT", ""},
    };
    for (const auto& row : rows) {
        const ze::Outcome o = solve_json(row.key, formula_json(row.formula));
        EXPECT_EQ(o.outcome, row.outcome) << row.key << " " << row.formula << ": " << o.message;
        if (!row.values.empty()) { EXPECT_EQ(values_text(o), row.values) << row.key << " " << row.formula; }
    }
}

// The message quotes the rest of the formula from the point where reading stopped, not just the
// offending character.
TEST(LogicTables, RefusalsCarryTheReaderMessage) {
    const ze::ProcedureResult r = run_procedure("truth_table", {{"formula", ze::CoercedInput::from_text("p $ q")}});
    EXPECT_EQ(r.kind, ze::ProcedureResult::Kind::Error);
    EXPECT_EQ(r.message, "cannot read the formula at '$ q'");
}

PyValue dict_of(std::initializer_list<std::pair<std::string_view, PyValue>> pairs) { return outputs_dict(pairs); }

// Types count as well as values: 3.0 is refused for the count 3, and the integers 0 and 1 are
// refused for false and true, though Python would call them equal. A missing or misnamed key is a
// wrong output with residual 1.0, not an error.
TEST(LogicTables, ChecksJudgeWrongOutputs) {
    const PyValue t = PyValue::boolean(true), f = PyValue::boolean(false), none = PyValue::none();
    // These are rows 0 and 1 of a table over p and q. The formula (p -> q) -> p is false on both,
    // yet only pq_ff is accepted as its counterexample, because the first false row is required.
    // For p | q the first true row is pq_ft.
    const PyValue pq_ff = dict_of({{"p", f}, {"q", f}}), pq_ft = dict_of({{"p", f}, {"q", t}});
    const PyValue pq = ze::py_list_from_vec({ze::py_str_from("p"), ze::py_str_from("q")});
    const struct {
        const char* key;
        const char* formula;
        PyValue outputs;
        double residual;
    } rows[] = {
        {"truth_table", "p -> q", dict_of({{"variables", pq}, {"values", ze::py_str_from("1101")}, {"true_rows", i(3)}, {"minterms", int_list({0, 1, 3})}}), 0.0},
        {"truth_table", "p -> q", dict_of({{"variables", pq}, {"values", ze::py_str_from("1101")}, {"true_rows", i(4)}, {"minterms", int_list({0, 1, 3})}}), 1.0},
        {"truth_table", "p -> q", dict_of({{"variables", pq}, {"values", ze::py_str_from("1101")}, {"true_rows", PyValue(3.0)}, {"minterms", int_list({0, 1, 3})}}), 1.0},
        {"truth_table", "p -> q", dict_of({{"variables", pq}, {"values", ze::py_str_from("1011")}, {"true_rows", i(3)}, {"minterms", int_list({0, 1, 3})}}), 1.0},
        {"truth_table", "p -> q", dict_of({{"variables", pq}, {"values", ze::py_str_from("1101")}, {"true_rows", i(3)}, {"minterms", int_list({0, 1, 2})}}), 1.0},
        {"truth_table", "p -> q", dict_of({{"variables", pq}, {"values", ze::py_str_from("1101")}, {"true_rows", i(3)}}), 1.0},
        {"logic_tautology", "(p -> q) -> p", dict_of({{"tautology", f}, {"false_rows", i(2)}, {"counterexample", pq_ff}}), 0.0},
        {"logic_tautology", "(p -> q) -> p", dict_of({{"tautology", i(0)}, {"false_rows", i(2)}, {"counterexample", pq_ff}}), 1.0},
        {"logic_tautology", "(p -> q) -> p", dict_of({{"tautology", f}, {"false_rows", i(1)}, {"counterexample", pq_ff}}), 1.0},
        {"logic_tautology", "(p -> q) -> p", dict_of({{"tautology", f}, {"false_rows", i(2)}, {"counterexample", pq_ft}}), 1.0},
        {"logic_satisfiable", "p | q", dict_of({{"satisfiable", t}, {"models", i(3)}, {"first_model", pq_ft}}), 0.0},
        {"logic_satisfiable", "p | q", dict_of({{"satisfiable", i(1)}, {"models", i(3)}, {"first_model", pq_ft}}), 1.0},
        {"logic_satisfiable", "p | q", dict_of({{"satisfiable", t}, {"models", i(3)}, {"first_model", none}}), 1.0},
        {"logic_contradiction", "p | q", dict_of({{"contradiction", f}, {"true_rows", i(3)}, {"witness", pq_ft}}), 0.0},
        {"logic_contradiction", "p | q", dict_of({{"contradiction", i(0)}, {"true_rows", i(3)}, {"witness", pq_ft}}), 1.0},
        {"logic_contradiction", "p | q", dict_of({{"contradiction", f}, {"true_rows", i(2)}, {"witness", pq_ft}}), 1.0},
        {"logic_contradiction", "p | q", dict_of({{"contradiction", f}, {"true_rows", i(3)}, {"witness", pq_ff}}), 1.0},
        {"logic_contradiction", "p | q", dict_of({{"contradiction", f}, {"true_rows", i(3)}, {"witnesses", pq_ft}}), 1.0},
    };
    for (const auto& row : rows) {
        // Taken straight from the procedure's entry, so the run never takes part and cannot hide a
        // check that accepts too much.
        const CheckFn check = find_procedure_spec(row.key)->check;
        const PyValue in = outputs_dict({{"formula", ze::py_str_from(row.formula)}});
        const ze::PyResult r = check_residual(check, in, row.outputs);
        ASSERT_TRUE(r.ok()) << row.key;
        EXPECT_EQ(r.value().as_float(), row.residual) << row.key << " " << row.formula;
    }
}

TEST(LogicTables, ExhaustedWorkLimitGivesNaN) {
    // The run's outputs are right; the check's own table runs out of steps.
    const ze::CoercedInputs inputs{{"formula", ze::CoercedInput::from_text("a&b&c&d&e&f&g&h")}};
    // Eight variables make a table of 256 rows, far more than the 100 steps left to each check can
    // pay for.
    for (const char* key : {"truth_table", "logic_tautology", "logic_satisfiable", "logic_contradiction"}) {
        const ProcedureSpec* spec = find_procedure_spec(key);
        const PyValue formula = ze::py_str_from("a&b&c&d&e&f&g&h");
        // The run comes before the limit is lowered, so it finishes under the ordinary budget and
        // only the check can be cut short. The span over a single value is the whole argument
        // list, as these four procedures take just the formula.
        ze::PyResult outputs = spec->run(std::span<const PyValue>(&formula, 1));
        ASSERT_TRUE(outputs.ok()) << key;
        ze::WorkBudget& b = ze::work_budget();
        const ze::WorkBudget saved = b;
        // Measured from the steps already spent; a bare 100 could lie below the current count.
        b.limit = b.steps + 100;
        const ze::ProcedureResult r = finish_checked(std::move(outputs), inputs, spec->check);
        // Restored ahead of the assertions, since a failing one leaves the test and would carry
        // the small limit into the tests that follow.
        b = saved;
        // The answer survives an unfinished check: the result still holds rows, and only the
        // residual shows that no verdict was reached.
        ASSERT_EQ(r.kind, ze::ProcedureResult::Kind::Rows) << key;
        // NaN is unequal even to itself, so an equality test could not confirm it.
        EXPECT_TRUE(std::isnan(r.rows.residual)) << key;
    }
}

// Every logic check draws on the work budget: there is a limit under which
// the run finishes and its check runs out, leaving the residual NaN. The
// smallest limit the run needs is found by bisection, since a larger limit
// never stops a run that a smaller one let finish.
TEST(LogicTables, EveryCheckRunsOutUnderATightLimit) {
    using ze::CoercedInput;
    // Inputs are given by name, as run_procedure takes them. Small formulas keep the repeated runs
    // of the bisection cheap. A new logic procedure needs a row here to have its check covered.
    const std::vector<std::pair<const char*, ze::CoercedInputs>> cases = {
        {"truth_table", {{"formula", CoercedInput::from_text("(p -> q) & ~r")}}},
        {"logic_tautology", {{"formula", CoercedInput::from_text("p | ~p")}}},
        {"logic_satisfiable", {{"formula", CoercedInput::from_text("p & ~q")}}},
        {"logic_contradiction", {{"formula", CoercedInput::from_text("p & ~p")}}},
        {"logic_evaluate",
         {{"formula", CoercedInput::from_text("(p -> q) & ~r")},
          {"assignment", CoercedInput::from_text("p = true, q = false, r = false")}}},
        {"logic_equivalence",
         {{"formula1", CoercedInput::from_text("p -> q")}, {"formula2", CoercedInput::from_text("~p | q")}}},
        {"minimal_dnf", {{"formula", CoercedInput::from_text("(A & B) | (A & ~B & C)")}}},
        {"minimal_cnf", {{"formula", CoercedInput::from_text("(A | B) & (A | ~B | C)")}}},
        {"minimal_sop_minterms",
         {{"minterms", CoercedInput::from_vector({0, 2, 8, 10, 13, 15})},
          {"variables", CoercedInput::from_integer(4)},
          {"dont_cares", CoercedInput::from_vector({5, 7})}}},
    };
    for (const auto& [key, inputs] : cases) {
        // Solves once with the given number of further steps, run and check together. Putting back
        // the whole budget, its step count included, makes each trial start from the same state,
        // without which the trials could not be compared.
        auto solve_with = [&](uint64_t extra) {
            ze::WorkBudget& b = ze::work_budget();
            const ze::WorkBudget saved = b;
            b.limit = b.steps + extra;
            ze::ProcedureResult r = run_procedure(key, inputs);
            b = saved;
            return r;
        };
        // With ample steps the check must finish and accept the answer. This shows that a NaN
        // further down comes from the limit and not from a check that never gives a verdict.
        const ze::ProcedureResult free_run = solve_with(uint64_t{1} << 40);
        ASSERT_EQ(free_run.kind, ze::ProcedureResult::Kind::Rows) << key;
        ASSERT_EQ(free_run.rows.residual, 0.0) << key;
        uint64_t lo = 0, hi = uint64_t{1} << 40;  // the run fails below lo's answer, finishes at hi
        while (lo < hi) {
            // Rounding down keeps mid below hi, so both branches shrink the range: with lo = 4 and
            // hi = 5, mid is 4 and the next range is either 4 to 4 or 5 to 5. Starting from 2^40,
            // about forty trials settle each case.
            const uint64_t mid = lo + (hi - lo) / 2;
            // Rows come back even when the check runs out, so this finds what the run alone needs,
            // not what run and check need together.
            if (solve_with(mid).kind == ze::ProcedureResult::Kind::Rows) hi = mid;
            else lo = mid + 1;
        }
        // At this limit the run has just enough, so a check that charges its work must run out.
        // One that charged nothing would still report 0.0 and fail the test.
        const ze::ProcedureResult tight = solve_with(lo);
        ASSERT_EQ(tight.kind, ze::ProcedureResult::Kind::Rows) << key;
        EXPECT_TRUE(std::isnan(tight.rows.residual)) << key << " at a limit of " << lo;
        // Confirms that one step fewer stops the run, so lo really is the smallest limit. The
        // guard matters because lo is unsigned, and 0 - 1 would wrap round to a huge limit.
        if (lo > 0) { EXPECT_NE(solve_with(lo - 1).kind, ze::ProcedureResult::Kind::Rows) << key; }
    }
}

}  // namespace
}  // namespace dm
