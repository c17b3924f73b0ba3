// Graphical degree sequences end to end, with the check confirming by the
// Erdős-Gallai inequalities. Expected values of the fixed table were
// confirmed with networkx.is_graphical; the random rows are degree
// sequences of graphs built in the test, so they are graphical by
// construction.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "framework/dispatch.h"
#include "runtime/pydict.h"
#include "runtime/pyfmt.h"
#include "test_support.h"

namespace dm {
namespace {

// Writes the separator before every entry but the first, so an empty vector gives [] and {3, 1}
// gives [3, 1].
std::string list_json(const std::vector<int>& d) {
    std::string s = "[";
    for (std::size_t i = 0; i < d.size(); ++i) s += (i ? ", " : "") + std::to_string(d[i]);
    return s + "]";
}

// Goes the solver's whole way from JSON text to an outcome. The degrees are pasted in unquoted, so
// the argument must already be valid JSON.
ze::Outcome solve_degrees(const std::string& degrees_json) {
    return solve_json("graphical_sequence", R"({"degrees": )" + degrees_json + "}");
}

// The false rows cover both ways to fail. {1, 1, 1} has an odd sum; {2, 2} has an even one, but a
// vertex of degree 2 needs two neighbours and only one other vertex exists. {2, 3, 2, 3, 2}
// repeats the first row unsorted, so the answer must not depend on order.
TEST(GraphicalSequence, AnswersThroughTheModel) {
    const struct {
        std::vector<int> degrees;
        bool graphical;
    } rows[] = {
        {{3, 3, 2, 2, 2}, true},  {{2, 3, 2, 3, 2}, true},  {{4, 4, 1, 1}, false}, {{3, 1, 1, 1}, true},
        {{3, 3, 3, 3}, true},     {{2, 2, 2}, true},        {{1, 1}, true},        {{2, 2}, false},
        {{1}, false},             {{1, 1, 1}, false},       {{0}, true},           {{0, 0, 0}, true},
        {{10000}, false},         {{3, 3, 3, 1}, false},    {{1, 2, 5, 3, 5, 2}, false},
        {{5, 5, 1, 5, 6, 2, 4}, false},                     {{6, 0, 3, 5, 4, 2, 4}, false},
        {{3, 3, 0, 0, 4}, false}, {{4, 4, 4, 4, 4, 2, 2}, true},
    };
    for (const auto& row : rows) {
        const ze::Outcome o = solve_degrees(list_json(row.degrees));
        EXPECT_EQ(o.outcome, "SOLVED") << list_json(row.degrees) << ": " << o.message;
        // A negative answer is still SOLVED, so the outcome alone would not tell the two kinds of
        // row apart.
        EXPECT_EQ(values_text(o), row.graphical ? "is_graphical=true" : "is_graphical=false") << list_json(row.degrees);
    }
}

TEST(GraphicalSequence, DegreesOfBuiltGraphsAreGraphical) {
    // The fixed seed and the plain remainders, rather than a library distribution, give the same
    // graphs on every platform, so a failing round can be repeated.
    std::mt19937 rng(20240613);
    for (int round = 0; round < 200; ++round) {
        const int n = 1 + static_cast<int>(rng() % 40);
        // Density runs from 0 to 99. At 0 no edge is drawn and all degrees stay 0, which is still
        // graphical.
        const unsigned density = rng() % 100;
        std::vector<int> d(static_cast<std::size_t>(n), 0);
        // Each pair is visited once, and an edge raises both its ends by one. The sum therefore
        // stays even and no degree passes n - 1.
        for (int a = 0; a < n; ++a)
            for (int b = a + 1; b < n; ++b)
                if (rng() % 100 < density) ++d[static_cast<std::size_t>(a)], ++d[static_cast<std::size_t>(b)];
        EXPECT_EQ(values_text(solve_degrees(list_json(d))), "is_graphical=true") << list_json(d);
        // Degree sums of graphs are even, so one extra makes the sequence impossible whichever
        // entry is hit. The largest value this can reach is 39 + 1 = 40, far below the limit on a
        // degree, so the answer is false and not a refusal.
        d[rng() % d.size()] += 1;  // an odd sum now
        EXPECT_EQ(values_text(solve_degrees(list_json(d))), "is_graphical=false") << list_json(d);
    }
}

// Both lists have 2000 entries, the most that is allowed, so these are answers at the limit and
// not refusals.
TEST(GraphicalSequence, LargestInputsAnswerPromptly) {
    // The complete graph on 2000 vertices: the longest reduction there is.
    EXPECT_EQ(values_text(solve_degrees(list_json(std::vector<int>(2000, 1999)))), "is_graphical=true");
    // The sum is even, so parity cannot settle it: the first vertex would need 10000 neighbours
    // and has only 1999 others.
    EXPECT_EQ(values_text(solve_degrees(list_json(std::vector<int>(2000, 10000)))), "is_graphical=false");
}

TEST(GraphicalSequence, RefusesBadDegrees) {
    // Straight through the hook, so the run's own refusals show (the solver
    // refuses some of these already while coercing).
    const struct {
        // Doubles, so that a fractional degree such as 2.5 can reach the procedure at all.
        std::vector<double> degrees;
        const char* message;
    } rows[] = {
        {{2.5}, "each degree must be a whole number"},
        {{3, 2.5, -1}, "each degree must be a whole number"},  // entries in order
        {{-1}, "each degree must be at least 0"},
        {{10001}, "each degree must be at most 10⁴"},
        {{}, "degrees: needs at least 1 entry, got 0"},
        {std::vector<double>(2001, 1.0), "degrees: allows at most 2000 entries, got 2001"},
    };
    // Messages are compared in full, wording and numbers included. In {3, 2.5, -1} the fraction is
    // reported and the later -1 is not. The 2001 entries are each valid alone, so only their count
    // can cause that refusal.
    for (const auto& row : rows) {
        const ze::ProcedureResult r =
            run_procedure("graphical_sequence", {{"degrees", ze::CoercedInput::from_vector(row.degrees)}});
        EXPECT_EQ(r.kind, ze::ProcedureResult::Kind::Error) << row.message;
        EXPECT_EQ(r.message, row.message);
    }
}

TEST(GraphicalSequence, CheckRecomputesFromTheInputs) {
    // Taking the check from the procedure's spec lets the rows hand it outputs that the procedure
    // itself would not give.
    const CheckFn check = find_procedure_spec("graphical_sequence")->check;
    const auto degrees = [](std::vector<int64_t> d) {
        std::vector<ze::PyValue> items;
        for (const int64_t x : d) items.emplace_back(static_cast<double>(x));
        return outputs_dict({{"degrees", ze::py_list_from_vec(std::move(items))}});
    };
    // Takes any value, not just a bool, so that a row can offer the integer 1 in place of true.
    const auto answer = [](ze::PyValue v) { return outputs_dict({{"is_graphical", v}}); };
    const ze::PyValue t = ze::PyValue::boolean(true), f = ze::PyValue::boolean(false);
    const struct {
        ze::PyValue inputs;
        ze::PyValue outputs;
        // 0 means the check accepts the outputs and 1 that it rejects them; a missing answer is
        // rejected this way too, not reported as an error.
        double residual;
    } rows[] = {
        {degrees({3, 3, 2, 2, 2}), answer(t), 0.0},
        {degrees({3, 3, 2, 2, 2}), answer(f), 1.0},
        {degrees({4, 4, 1, 1}), answer(f), 0.0},
        {degrees({4, 4, 1, 1}), answer(t), 1.0},
        {degrees({3, 3, 3, 1}), answer(t), 1.0},  // even sum, fails at k = 3
        {degrees({2, 2, 2}), answer(ze::PyValue::small_int(1)), 1.0},  // the bool itself is required
        {degrees({2, 2, 2}), outputs_dict({}), 1.0},
    };
    for (const auto& row : rows) {
        const ze::PyResult r = check_residual(check, row.inputs, row.outputs);
        // Stops before value() is read from a failed result.
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(r.value().as_float(), row.residual) << ze::py_repr(row.inputs) << " " << ze::py_repr(row.outputs);
    }
}

}  // namespace
}  // namespace dm
