/*
 * Checks how the raw results of a solve become an Outcome, and how an Outcome becomes JSON text.
 * Most tests pass output rows, a residual and the inputs of one small hand-built procedure through
 * the finishing functions, then look at the status, the primary value, the units and the context
 * that was kept. Two ways of writing are held against each other: outcome_json_text writes
 * directly, and outcome_to_json followed by json::write is the reference. A row may hold a runtime
 * integer list in place of a JSON value, and both forms must give the same text. The last-solved
 * slot is separate for each thread.
 */
#include "solver/outcome.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>
#include <thread>

namespace ze {
namespace {

// The primary output, decimal, is declared second. Tests can therefore tell a field that follows
// the declaration order (phrase) from one that follows the primary name (solved_for, value).
Procedure base_convert() {
    Procedure p;
    p.key = "base_convert";
    p.name = "Base conversion";
    p.method = "digits";
    p.primary = "decimal";
    p.assumptions = {"base 2 to 36"};
    p.outputs = {{std::nullopt, "result", "text", "the digits"}, {std::nullopt, "decimal", "number", "the value"}};
    InputSpec n;
    n.symbol = "n";
    n.kind = "length";
    n.meaning = "the number";
    p.inputs = {n};
    return p;
}

// Unit "1" marks a dimensionless kind and is shown as an empty unit, while length shows "m". The
// kind "text" of base_convert's first output has no entry here, so looking it up takes the
// unknown-kind path.
Model length_model() {
    Model m;
    m.kinds["number"] = Kind{"number", "1", {}, false};
    m.kinds["length"] = Kind{"length", "m", {}, false};
    return m;
}

TEST(OutcomeFinish, ResidualThreshold) {
    const Model model = length_model();
    const Procedure p = base_convert();
    // The limit of 1e-9 is inclusive: 1.0000000000000002e-9 is the next double above it and
    // already fails. NaN needs its own row because every ordered comparison with it is false, so a
    // check that only asks whether the residual exceeds the limit would let it pass.
    struct Row {
        double residual;
        bool solved;
    } rows[] = {{1e-9, true}, {0.0, true}, {1.0000000000000002e-9, false}, {NAN, false}, {INFINITY, false}};
    for (const Row& r : rows) {
        std::vector<OutputRow> values = {{"result", json::Value::string("1010"), ""},
                                         {"decimal", json::Value::number_text("12"), ""}};
        const Outcome o = finish_solved(p, values, r.residual, {{"n", 12.0}}, {"n"}, {{"n", 12.0}}, {}, model);
        EXPECT_EQ(o.outcome, r.solved ? "SOLVED" : "INTERNAL_ERROR") << r.residual;
        // A failed check takes away the rows and the primary value together, so no unproven number
        // stays in the outcome.
        EXPECT_EQ(o.values.empty(), !r.solved);
        EXPECT_EQ(o.value.has_value(), r.solved);
        if (r.solved) { EXPECT_EQ(*o.value, 12.0); }
        // Context is kept either way; phrase is the first declared output's.
        EXPECT_EQ(o.phrase, "the digits");
        EXPECT_EQ(o.solved_for, "decimal");
        EXPECT_EQ(o.unit, "");
        EXPECT_EQ(o.si.size(), 1u);
        EXPECT_EQ(o.assumptions.size(), 1u);
        // ASSERT rather than EXPECT, since the next line indexes the vector. The unit "m" there
        // comes from the kind of input n, looked up in the model.
        ASSERT_EQ(o.given.size(), 1u);
        EXPECT_EQ(o.given[0].unit, "m");
    }
    // 1e400 is a well-formed number text but lies above the largest double, about 1.8e308. The
    // primary value is then left empty instead of becoming infinity, even though the residual of 0
    // passes.
    const Outcome big = finish_solved(p, {{"decimal", json::Value::number_text("1e400"), ""}}, 0.0, {}, {}, {}, {},
                                      model);
    EXPECT_FALSE(big.value);
}

TEST(OutcomeFinish, PrimaryValueOfEachNumberText) {
    const Model model = length_model();
    const Procedure p = base_convert();
    // A double has 53 significant bits, so integers beyond that must round to the nearest one:
    // 9223372036854775807 is 2^63 - 1 and becomes 2^63. Texts that fit 64 bits, that do not, and
    // that have a fraction or exponent must all follow this rule.
    struct Row {
        const char* text;
        double expected;
    } rows[] = {
        {"12", 12.0},
        {"-7", -7.0},
        {"0", 0.0},
        {"-0", -0.0},  // the sign of a negative zero stays
        {"9007199254740993", 9007199254740992.0},       // 2^53 + 1 rounds to even
        {"9223372036854775807", 9223372036854775808.0},  // the largest machine integer
        {"-9223372036854775808", -9223372036854775808.0},
        {"99999999999999999999", 1e20},  // beyond 64 bits
        {"2.5", 2.5},
        {"1e3", 1000.0},
    };
    for (const Row& r : rows) {
        const Outcome o = finish_solved(p, {{"decimal", json::Value::number_text(r.text), ""}}, 0.0, {}, {}, {}, {},
                                        model);
        ASSERT_TRUE(o.value) << r.text;
        EXPECT_EQ(*o.value, r.expected) << r.text;
        // -0.0 == 0.0 is true, so the comparison above cannot see a lost sign; only signbit can.
        EXPECT_EQ(std::signbit(*o.value), std::signbit(r.expected)) << r.text;
    }
}

// An outcome that held another solve's rows and texts takes only this
// solve's: fewer rows, no rows after a failed check, none of the old texts.
TEST(OutcomeFinish, AnEarlierOutcomeLendsItsRoomOnly) {
    const Model model = length_model();
    const Procedure p = base_convert();
    // Differs from p in each place where something could be left over: another name, no
    // assumptions, and a single output whose kind gives the unit "m" where p's decimal has none.
    Procedure other = base_convert();
    other.name = "Other";
    other.assumptions = {};
    other.outputs = {{std::nullopt, "decimal", "length", "the value"}};

    Outcome o;
    std::vector<std::pair<std::string, json::Value>> rows = {{"result", json::Value::string("1010")},
                                                             {"decimal", json::Value::from_int(10)}};
    std::vector<std::pair<std::size_t, PyValue>> lists;
    // The order matters: this call fills o.values, and finish_solved_values then works on the rows
    // already in the outcome to set the status, the primary value and the context.
    output_rows_into(o.values, model, p, rows, lists);
    finish_solved_values(o, p, 0.0, {{"n", 10.0}}, {"n"}, {{"n", 10.0}}, {}, model);
    ASSERT_EQ(o.values.size(), 2u);
    EXPECT_EQ(rows.size(), 2u);  // the room stays with the caller, the entries moved out
    EXPECT_EQ(rows[0].first, "");

    std::vector<std::pair<std::string, json::Value>> one = {{"decimal", json::Value::from_int(3)}};
    output_rows_into(o.values, model, other, one, lists);
    // The only input is a text, so si must end up empty while given still gets one entry, carrying
    // "x".
    finish_solved_values(o, other, 0.0, {}, {}, {}, {{"t", "x"}}, model);
    ASSERT_EQ(o.values.size(), 1u);
    EXPECT_EQ(o.values[0].symbol, "decimal");
    EXPECT_EQ(o.values[0].unit, "m");
    EXPECT_EQ(*o.value, 3.0);
    EXPECT_EQ(o.name, "Other");
    EXPECT_TRUE(o.assumptions.empty());
    EXPECT_TRUE(o.si.empty());
    ASSERT_EQ(o.given.size(), 1u);
    EXPECT_EQ(o.given[0].text, "x");

    // The row for 4 is already in o.values when the residual of 1.0 fails the check. Finishing
    // must clear that row and also the value 3 left by the solve before.
    std::vector<std::pair<std::string, json::Value>> failed = {{"decimal", json::Value::from_int(4)}};
    output_rows_into(o.values, model, p, failed, lists);
    finish_solved_values(o, p, 1.0, {}, {}, {}, {}, model);
    EXPECT_EQ(o.outcome, "INTERNAL_ERROR");
    EXPECT_TRUE(o.values.empty());
    EXPECT_FALSE(o.value);
}

TEST(OutcomeJson, KeyOrderAndOmissions) {
    // The first four members are written even without content, with value and unit as null. The
    // members after them are left out when they are empty.
    Outcome failed = fail_outcome("NEEDS_INPUT", "x needs y");
    EXPECT_EQ(json::write(outcome_to_json(failed)),
              R"({"outcome":"NEEDS_INPUT","message":"x needs y","value":null,"unit":null})");
    Outcome o;
    o.outcome = "SOLVED";
    // JSON has no spelling for infinity or NaN, so this value and the si entry b are written as
    // null; the pair itself stays, so the list keeps its length.
    o.value = INFINITY;
    o.unit = "m";
    o.solved_for = "d";
    o.si = {{"a", 2.5}, {"b", NAN}};
    o.values = {{"d", json::Value::from_int(3), "m"}};
    o.target = "d";
    o.phrase = "p";
    o.assumptions = {"x"};
    o.name = "N";
    o.equation = "E";
    // Filled here yet absent from the expected text: the given inputs are not part of the JSON
    // form.
    o.given = {{"a", "", 2.5, ""}};
    EXPECT_EQ(json::write(outcome_to_json(o)),
              R"({"outcome":"SOLVED","message":"","value":null,"unit":"m","solved_for":"d",)"
              R"("si":[["a",2.5],["b",null]],"values":[["d",3,"m"]],"target":"d","phrase":"p",)"
              R"("assumptions":["x"],"name":"N","equation":"E"})");

    // Written straight from the outcome: the same text, with and without
    // values and members after them.
    EXPECT_EQ(outcome_json_text(o), json::write(outcome_to_json(o)));
    EXPECT_EQ(outcome_json_text(failed), json::write(outcome_to_json(failed)));
    // Nothing follows the values here, so the direct writer must close the object right after the
    // rows. The rows hold an array and a string whose quote needs escaping.
    Outcome rows_last;
    rows_last.outcome = "SOLVED";
    rows_last.values = {{"p", json::Value::array({json::Value::from_int(1), json::Value::from_int(2)}), "1"},
                        {"q", json::Value::string("a\"b"), ""}};
    EXPECT_EQ(outcome_json_text(rows_last), json::write(outcome_to_json(rows_last)));
    // The opposite case: a later member with no values before it, where the comma must still come
    // out right.
    Outcome tail_only = failed;
    tail_only.name = "N";
    EXPECT_EQ(outcome_json_text(tail_only), json::write(outcome_to_json(tail_only)));
}

TEST(OutcomeBuilders, MessagesAndUnits) {
    const Model model = length_model();
    Procedure p = base_convert();
    p.name = "Affine cipher";
    const Outcome o = invalid_input_outcome(p, {{"a", 13.0}}, "a must be coprime to 26");
    // The builder puts the procedure's name in front of the reason and adds the final period.
    EXPECT_EQ(o.message, "Affine cipher: a must be coprime to 26.");
    EXPECT_EQ(o.solved_for, "decimal");
    // The kind name is made readable by turning its underscore into a space, and the example takes
    // the kind's own unit.
    EXPECT_EQ(cannot_read_outcome("v", InputValue::text("x"), Kind{"angular_speed", "rad/s", {}, false}).message,
              "cannot read v='x': give a number and a unit of angular speed (e.g. '3 rad/s').");
    // Two routes to an empty unit: "number" is known but dimensionless, while "graph" is not in
    // the model at all.
    EXPECT_EQ(unit_of_kind(model, "number"), "");
    EXPECT_EQ(unit_of_kind(model, "graph"), "");
    EXPECT_EQ(unit_of_kind(model, "length"), "m");
    // "other" is not an output of the procedure; it still gets a row, with an empty unit.
    const std::vector<OutputRow> rows =
        output_rows(model, base_convert(), {{"decimal", json::Value()}, {"other", json::Value()}});
    EXPECT_EQ(rows[1].unit, "");
}

TEST(OutcomeRequestKey, IgnoresExtraMembers) {
    const auto key = [](std::string_view text) { return request_key(json::parse(text).value); };
    const std::string base = key(R"({"key": "crt", "inputs": {"a": "1"}, "target": null})");
    EXPECT_EQ(base, R"(["crt",{"a":"1"},null])");
    EXPECT_EQ(key(R"({"budget": 5, "key": "crt", "inputs": {"a": "1"}, "target": null, "ms": 2})"), base);
    // Leaving the target out gives the same key as writing it as null.
    EXPECT_EQ(key(R"({"key": "crt", "inputs": {"a": "1"}})"), base);
    EXPECT_NE(key(R"({"key": "crt", "inputs": {"a": "2"}})"), base);
}

PyValue int_list(const std::vector<int64_t>& items) {
    std::vector<PyValue> values;
    for (const int64_t i : items) values.push_back(PyValue::small_int(i));
    return py_list_from_vec(std::move(values));
}

// A row that holds a runtime list of machine integers is written, converted
// and settled exactly as the row of its JSON list.
TEST(OutcomeRuntimeList, WritesAsItsJsonList) {
    std::vector<int64_t> long_list;
    // Mixes widths: every seventh item is negative and grows to -4998014994 at i = 4998, beyond 32
    // bits, while the others stay between 0 and 999.
    for (int64_t i = 0; i < 5000; ++i) long_list.push_back(i % 7 == 0 ? -i * 1000003 : i % 1000);
    // The short lists sit on the edges of digit counts (9 and 10, 99 and 100, 999 and 1000) and of
    // the type. INT64_MIN has no positive counterpart, so a writer that simply negates it would
    // overflow.
    const std::vector<std::vector<int64_t>> lists = {
        {0}, {-1, 9, 10, 99, 100, 999, 1000}, {INT64_MIN, INT64_MAX, 0, -0}, long_list};
    for (const std::vector<int64_t>& items : lists) {
        SCOPED_TRACE(items.size());
        json::Array json_items;
        for (const int64_t i : items) json_items.push_back(json::Value::from_int(i));
        const json::Value as_json = json::Value::array(json_items);

        // Starts with some text, because the function must append and not overwrite.
        std::string plain = "x";
        append_int_list_text(plain, int_list(items), ",");
        EXPECT_EQ(plain, "x" + json::write(as_json));
        std::string spaced;
        append_int_list_text(spaced, int_list(items), ", ");
        std::string expected = "[";
        for (size_t i = 0; i < items.size(); ++i) expected += (i ? ", " : "") + std::to_string(items[i]);
        EXPECT_EQ(spaced, expected + "]");

        Outcome held;
        held.outcome = "SOLVED";
        held.values = {{"a", json::Value::number_text("1"), ""}, {"period", json::Value(), "1"}};
        held.values[1].list = int_list(items);
        held.name = "n";
        // Copied while held still has its list, then given the JSON row, so the two outcomes
        // differ only in how the second row is stored.
        Outcome plain_outcome = held;
        plain_outcome.values[1] = {"period", as_json, "1"};
        EXPECT_TRUE(outcome_reads_back_as_is(held));
        EXPECT_EQ(outcome_json_text(held), outcome_json_text(plain_outcome));
        EXPECT_EQ(outcome_to_json(held), outcome_to_json(plain_outcome));
        EXPECT_EQ(row_json_value(held.values[1]), as_json);

        // Turns the list into the row's JSON value in place. It comes after the other comparisons
        // because held has no runtime list from here on.
        settle_runtime_lists(held);
        EXPECT_FALSE(held.values[1].holds_list());
        EXPECT_EQ(held.values[1].value, as_json);
        EXPECT_EQ(outcome_json_text(held), outcome_json_text(plain_outcome));
    }
}

// The key is the compact text of [key, inputs, target], whatever else the
// request holds and however it was spaced.
TEST(OutcomeRequestKey, WrittenLikeTheArrayOfItsParts) {
    for (const char* text : {R"({"key":"k","inputs":{"a":[1,2.50,{"b":"\u00e9\n"}]},"target":"t"})",
                             R"({"inputs":[["n","1"]],"budget":5})", R"({})", R"({"key":null,"target":7})"}) {
        const json::Value request = json::parse(text).value;
        // A missing member counts as null, so {} must give [null,null,null] and not a shorter
        // array.
        const auto part = [&](std::string_view name) {
            const json::Value* v = request.find(name);
            return v != nullptr ? *v : json::Value();
        };
        EXPECT_EQ(request_key(request), json::write(json::Value::array({part("key"), part("inputs"), part("target")})))
            << text;
    }
}

TEST(OutcomeLastSolved, PerThread) {
    last_solved_slot() = LastSolved{fail_outcome("SOLVED", ""), "k", 3};
    bool other_empty = false;
    // join comes before other_empty is read, so the write in the other thread is finished by then.
    std::thread([&] { other_empty = !last_solved_slot().has_value(); }).join();
    EXPECT_TRUE(other_empty);
    EXPECT_EQ(last_solved_slot()->steps, 3u);
    // The slot outlives the test on this thread; without the reset, a later test in the same
    // process would find this entry.
    last_solved_slot().reset();
}

}  // namespace
}  // namespace ze
