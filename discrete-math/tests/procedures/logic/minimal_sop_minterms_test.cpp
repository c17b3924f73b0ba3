// minimal_sop_minterms: the worked examples and refusals in their order,
// through the hook and the model, and shuffled rows giving the same text.
#include <gtest/gtest.h>

#include <string>

#include "framework/dispatch.h"
#include "runtime/pydict.h"
#include "test_support.h"

namespace dm {
namespace {

using ze::PyValue;

// A row number spells the assignment in binary with A as the highest bit, so for four variables 13
// is 1101: A, B and D true, C false. Rows 0, 2, 8 and 10 share B = D = 0, and 5, 7, 13 and 15
// share B = D = 1, which gives B & D | ~B & ~D. The second to fourth rows state that one function
// in shuffled, repeated and text form.
TEST(MinimalSopMinterms, AnswersAndRefusals) {
    const struct {
        const char* inputs;
        const char* outcome;
        const char* values;
    } rows[] = {
        {R"({"minterms": [1, 3, 5, 7], "variables": 3})", "SOLVED", R"(expression="C" terms=1 literals=1)"},
        {R"({"minterms": [0, 2, 8, 10, 13, 15], "dont_cares": [5, 7], "variables": 4})", "SOLVED", R"(expression="B & D | ~B & ~D" terms=2 literals=4)"},
        {R"({"minterms": [15, 13, 10, 8, 2, 0, 2], "dont_cares": [7, 5], "variables": 4})", "SOLVED", R"(expression="B & D | ~B & ~D" terms=2 literals=4)"},
        {R"({"minterms": "0;2;8;10 ;13; 15", "dont_cares": "5 7", "variables": 4})", "SOLVED", R"(expression="B & D | ~B & ~D" terms=2 literals=4)"},
        // A list written with two separators is refused.
        {R"({"minterms": "0, 2,8;10 ;13,15", "dont_cares": "5 7", "variables": 4})", "INVALID_INPUT", ""},
        // A blank inside a comma-separated entry separates digit groups only.
        {R"({"minterms": "0, 2 8;10 13,15", "dont_cares": "5 7", "variables": 4})", "INVALID_INPUT", ""},
        {R"({"minterms": [1], "variables": 1})", "SOLVED", R"(expression="A" terms=1 literals=1)"},
        {R"({"minterms": [0], "variables": 1})", "SOLVED", R"(expression="~A" terms=1 literals=1)"},
        {R"({"minterms": [0, 1], "variables": 1})", "SOLVED", R"(expression="1" terms=1 literals=0)"},
        {R"({"minterms": [0], "dont_cares": [1], "variables": 1})", "SOLVED", R"(expression="1" terms=1 literals=0)"},
        {R"({"minterms": [], "dont_cares": [1], "variables": 2})", "SOLVED", R"(expression="0" terms=0 literals=0)"},
        {R"({"minterms": [1], "dont_cares": [3], "variables": 2})", "SOLVED", R"(expression="B" terms=1 literals=1)"},
        {R"({"minterms": [2, 2, 3], "variables": 2})", "SOLVED", R"(expression="A" terms=1 literals=1)"},
        {R"({"minterms": [0, 9], "variables": 2})", "INVALID_INPUT", ""},
        {R"({"minterms": [0], "dont_cares": [0], "variables": 2})", "INVALID_INPUT", ""},
    };
    for (const auto& row : rows) {
        const ze::Outcome o = solve_json("minimal_sop_minterms", row.inputs);
        EXPECT_EQ(o.outcome, row.outcome) << row.inputs << ": " << o.message;
        // Refusals give no expected text, so they are judged by the outcome alone.
        if (*row.values) { EXPECT_EQ(values_text(o), row.values) << row.inputs; }
    }
}

TEST(MinimalSopMinterms, RunMessagesInOrder) {
    // The arguments are positional: minterms, variables, then don't-cares, not the order of the
    // keys in the JSON rows. Success and failure both come back as text, so one comparison covers
    // either.
    auto run = [](PyValue minterms, PyValue variables, PyValue dont_cares) {
        const PyValue args[] = {minterms, variables, dont_cares};
        const ze::PyResult r = find_procedure_spec("minimal_sop_minterms")->run(std::span<const PyValue>(args, 3));
        return r.ok() ? ze::py_repr(r.value()) : r.error().diagnostic();
    };
    const PyValue none = PyValue::none();
    // Two variables make 2^2 = 4 rows, so 9 lies outside 0 to 3.
    EXPECT_EQ(run(int_list({0, 9}), i(2), none), R"(Value("each minterm is a row number from 0 to 3 for 2 variables"))");
    // Row 0 exists for any number of variables, which leaves the count as the only thing to refuse
    // here and in the next two cases.
    EXPECT_EQ(run(int_list({0}), i(7), none), R"(Value("variables must be at most 6 in size"))");
    EXPECT_EQ(run(int_list({0}), i(0), none), R"(Value("variables must be at least 1"))");
    EXPECT_EQ(run(int_list({0}), PyValue(2.5), none), R"(Value("variables must be a whole number"))");
    EXPECT_EQ(run(int_list({-1}), i(2), none), R"(Value("each minterm is a row number from 0 to 3 for 2 variables"))");
    // Row 1 is valid for two variables and repeats are accepted, so only the length can be
    // refused. The limit therefore counts entries as given, before repeats are merged.
    std::vector<PyValue> many(65, i(1));
    EXPECT_EQ(run(ze::py_list_from_vec(many), i(2), none), R"(Value("minterms: allows at most 64 entries, got 65"))");
    EXPECT_EQ(run(int_list({0}), i(2), int_list({4})), R"(Value("each don't-care is a row number from 0 to 3 for 2 variables"))");
    EXPECT_EQ(run(int_list({0}), i(2), int_list({0})), R"(Value("a row cannot be both a minterm and a don't-care"))");
    EXPECT_EQ(run(ze::py_str_from(""), i(2), none), "{'expression': '0', 'terms': 0, 'literals': 0}");
}

// The check takes inputs and outputs as separate dicts, so it can be handed answers that the run
// would not give. A residual of 0.0 accepts the outputs and 1.0 rejects them.
TEST(MinimalSopMinterms, CheckJudgesOutputs) {
    const PyValue in = outputs_dict({{"minterms", int_list({0, 2, 8, 10, 13, 15})}, {"variables", i(4)}, {"dont_cares", int_list({5, 7})}});
    auto sop = [](const char* e, int64_t t, int64_t l) {
        return outputs_dict({{"expression", ze::py_str_from(e)}, {"terms", i(t)}, {"literals", i(l)}});
    };
    const struct {
        PyValue outputs;
        double residual;
    } rows[] = {
        {sop("B & D | ~B & ~D", 2, 4), 0.0},
        {sop("B & D | ~B & ~D", 3, 4), 1.0},
        {sop("B & D | ~B & ~D", 2, 3), 1.0},
        {sop("B & D | ~B & ~C & ~D", 2, 5), 1.0},  // not prime
        {sop("B & D | ~B & ~D | A & B & D", 3, 7), 1.0},
        {sop("B & D | ~B & ~E", 2, 4), 1.0},       // E is no variable of four
    };
    // The second and third rows keep the right expression and miscount only its terms or its
    // literals. In the fifth, A & B & D covers rows 13 and 15, which B & D already holds, so
    // correct counts cannot save the redundant product.
    for (const auto& row : rows) {
        const ze::PyResult r = check_residual(find_procedure_spec("minimal_sop_minterms")->check, in, row.outputs);
        // Wrong outputs are a verdict and not an error: even an expression with an unknown name
        // must come back as an ok result holding 1.0.
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(r.value().as_float(), row.residual) << ze::py_repr(row.outputs);
    }
}

}  // namespace
}  // namespace dm
