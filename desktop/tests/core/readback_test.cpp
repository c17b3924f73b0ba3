/*
 * Checks how form fields and a solver outcome become a ComputeResult, mostly by comparing exact
 * strings. Fields built by small helpers go through typed_input_map, and its result is passed with
 * the outcome text and optional capability data to read_back_with_data, which yields rows,
 * headline, assumptions and explanation. The later tests build ze::Outcome objects in memory and
 * require read_back_as_is to give the same result as writing the outcome to text and reading that.
 * That shortcut depends on outcome_reads_back_as_is accepting the outcome first, so the last test
 * lists outcomes it must refuse.
 */
#include "core/readback.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/py.h"
#include "same_result.h"

namespace velmora {
namespace {

using ze::json::Value;

// The unit comes last and defaults to empty, while base_unit stands before input_type; all of them
// are strings, so swapping two arguments still compiles.
FormField field(std::string symbol, std::string meaning, std::string base_unit, std::string input_type,
                std::string value, std::string unit = "") {
    FormField f;
    f.symbol = std::move(symbol);
    f.meaning = std::move(meaning);
    f.base_unit = std::move(base_unit);
    f.input_type = std::move(input_type);
    f.value = std::move(value);
    f.unit = std::move(unit);
    return f;
}

// The expected value is JSON text because that shows the kind as well as the value: 5.0 is a
// float, 5 an integer and "5" a string.
struct TypedCase {
    const char* text;
    const char* input_type;
    const char* json;  // the typed value written as compact JSON
};

// A numeric field gives a number only if its whole text reads as one; otherwise the text is kept
// as a string. A plain sign and leading zeros are dropped, so "+007" gives 7, but "-0" keeps its
// minus. A point or an exponent makes a float, so "1e3" gives 1000.0, while a long run of digits
// stays an exact integer.
TEST(TypedInputValue, BooleansIntegersDecimalsAndText) {
    const std::vector<TypedCase> cases = {
        {"TRUE", "boolean", "true"},
        {"False", "boolean", "false"},
        {"yes", "boolean", "\"yes\""},
        {"true", "text", "\"true\""},  // only a boolean field reads truth values
        {"+007", "integer", "7"},
        {"-0", "integer", "-0"},
        {"000", "number", "0"},
        {"-000120", "number", "-120"},
        {"123456789012345678901234567890", "integer", "123456789012345678901234567890"},
        {"1e3", "number", "1000.0"},
        {"-.5E1", "number", "-5.0"},
        {"5.", "number", "5.0"},
        {"0.1", "number", "0.1"},
        {"1e400", "number", "\"1e400\""},  // not finite: stays text
        {"1.2.3", "number", "\"1.2.3\""},
        {"e5", "number", "\"e5\""},
        {"+", "number", "\"+\""},
        {"--1", "number", "\"--1\""},
        {"1_000", "number", "\"1_000\""},
        {"12 kg", "number", "\"12 kg\""},
        {"1-2, 2-3", "edges", "\"1-2, 2-3\""},
    };
    for (const TypedCase& c : cases)
        EXPECT_EQ(ze::json::write(typed_input_value(c.text, c.input_type)), c.json) << c.text << " / " << c.input_type;
}

// Entries keep the place where their symbol first appeared: the second "a" overwrites the value 5
// with "again" yet still comes before "m". The unit of "m" is trimmed from "  g " to "g", and a
// value of blanks only leaves no entry at all.
TEST(TypedInputMap, SkipsWhatTheRequestSkipsAndKeepsUnitsOnlyWhereTheyApply) {
    CapabilityForm form;
    form.key = "k";
    form.target = "t";
    form.fields = {
        field("a", "", "1", "integer", " 5 ", "kg"),  // dimensionless: the unit is ignored
        field("t", "", "1", "number", "9"),           // the target is never an input
        field("blank", "", "1", "number", " \t "),
        field("m", "", "kg", "number", "2", "  g "),
        field("a", "", "", "text", "again"),  // replaces the earlier "a" in its place
    };
    EXPECT_EQ(ze::json::write(typed_input_map(form)),
              R"({"a":{"value":"again","unit":""},"m":{"value":2,"unit":"g"}})");
}

// A capability whose outputs and explanation the read-back takes from its data.
ModelData sample_data() {
    ModelData data;
    data.id = "discrete_math";
    // The output "n" has the same symbol as the input of bell_form but another meaning, so the
    // meaning shown in a row tells which of the two it came from.
    CapData bell;
    bell.name = "Bell numbers";
    bell.outputs = {{"bell", "the Bell number B(n)", ""}, {"n", "the size the answer was computed for", ""}};
    data.caps["bell"] = bell;
    // Each entry holds the standard template first and the short one second. One placeholder that
    // cannot be filled rejects the whole standard template, so this entry explains through its
    // short one.
    data.explain["bell"] = {"The Bell number of {in:n} is {out:bell}{unit:missing}.",
                            "B({val:n}) = {out:bell}; {x} {in:9} {in:} {nope:n} stay."};
    data.explain["first"] = {"Standard: {out:r} for {in:flag}, {in:m}.", "Short."};
    // The entry has no outputs, and its explanation is still found by the form's key.
    data.caps["first"] = CapData{};
    return data;
}

// The key must match the "bell" entries of sample_data for meanings and templates to be found. No
// target is set, so n counts as an input and {val:n} gives 5.
CapabilityForm bell_form() {
    CapabilityForm form;
    form.key = "bell";
    form.fields = {field("n", "size of the set (0..200)", "1", "integer", "5")};
    return form;
}

// The typed inputs are derived from the same form on each call. The time 1.5 and the text "REQ"
// are fixed marks that must come back unchanged in the result, and a null data pointer stands for
// having no capability data.
ComputeResult read(std::string_view outcome, const CapabilityForm& form, const ModelData* data = nullptr) {
    return read_back_with_data(outcome, form, data, typed_input_map(form), 1.5, "REQ");
}

// The first case carries values, a name and assumptions, all of which must be dropped because the
// outcome is not SOLVED.
TEST(ReadBack, OnlyASolvedOutcomeHasRowsHeadlineAssumptionsAndExplanation) {
    const ModelData data = sample_data();
    struct CodeCase {
        const char* outcome;
        const char* code;
        const char* message;
    };
    // The code is the outcome member whenever that is a string, even an empty one. If it is
    // missing or of another type, or the text is not a readable object, the code is
    // INTERNAL_ERROR. A message that is not a string reads as empty, as the 5 does here.
    const std::vector<CodeCase> cases = {
        {R"({"outcome":"INVALID_INPUT","message":"n must be at most 200.","values":[["bell",52,""]],)"
         R"("name":"Bell","assumptions":["a"]})",
         "INVALID_INPUT", "n must be at most 200."},
        {R"({"message":"m"})", "INTERNAL_ERROR", "m"},
        {R"({"outcome":"","message":5})", "", ""},
        {R"({"outcome":7})", "INTERNAL_ERROR", ""},
        {"", "INTERNAL_ERROR", ""},
        {"[1,2]", "INTERNAL_ERROR", ""},
        {R"({"outcome":"SOLVED")", "INTERNAL_ERROR", ""},  // does not read
    };
    for (const CodeCase& c : cases) {
        const ComputeResult r = read(c.outcome, bell_form(), &data);
        EXPECT_EQ(r.code, c.code) << c.outcome;
        EXPECT_EQ(r.message, c.message) << c.outcome;
        EXPECT_FALSE(r.solved) << c.outcome;
        EXPECT_TRUE(r.rows.empty() && r.headline.empty() && r.assumptions.empty()) << c.outcome;
        EXPECT_FALSE(r.explanation.has_value()) << c.outcome;
        // Time and request text are kept even when the outcome could not be read.
        EXPECT_EQ(r.elapsed_ms, 1.5);
        EXPECT_EQ(r.request_text, "REQ");
    }
}

// value_text is the form for display and raw_text the form for copying, so the two may differ in
// digits, quotes and spacing.
struct RowCase {
    const char* what;
    const char* values;  // the "values" member, or a "value"/"target"/"unit" group
    const char* symbol;
    const char* meaning;
    const char* value_text;
    const char* raw_text;
    const char* unit;
};

// The meaning comes from the declared outputs first and from the form's field second; an unknown
// symbol has none. Display rounds 0.6666666666666666 to 0.666667, while the raw text keeps every
// digit. A list holding null is shown as its compact JSON, and a truth value reads "true" alone
// but "yes" inside a mapping. An empty values list falls back to the single value, and a unit that
// is not a string becomes empty.
TEST(ReadBack, RowsShowEachOutput) {
    const ModelData data = sample_data();
    const std::vector<RowCase> cases = {
        {"meaning from the capability data", R"("values":[["bell",52,""]])", "bell", "the Bell number B(n)", "52",
         "52", ""},
        {"an output named like an input shows its own meaning", R"("values":[["n",5,"1"]])", "n",
         "the size the answer was computed for", "5", "5", ""},
        {"unknown symbol", R"("values":[["q",1,"kg"]])", "q", "", "1", "1", "kg"},
        {"a float keeps its digits for copying", R"("values":[["bell",0.6666666666666666,""]])", "bell",
         "the Bell number B(n)", "0.666667", "0.6666666666666666", ""},
        {"a big integer", R"("values":[["bell",123456789012345678901234567890,""]])", "bell",
         "the Bell number B(n)", "123456789012345678901234567890", "123456789012345678901234567890", ""},
        {"null", R"("values":[["bell",null,""]])", "bell", "the Bell number B(n)", "none", "null", ""},
        {"truth value", R"("values":[["bell",true,""]])", "bell", "the Bell number B(n)", "true", "true", ""},
        {"text", R"("values":[["bell","a \"b\"",""]])", "bell", "the Bell number B(n)", "a \"b\"", "a \"b\"", ""},
        {"list", R"("values":[["bell",[1,2.5,"x"],""]])", "bell", "the Bell number B(n)", "[1, 2.5, x]",
         R"([1,2.5,"x"])", ""},
        {"list holding null", R"("values":[["bell",[1,null],""]])", "bell", "the Bell number B(n)", "[1,null]",
         "[1,null]", ""},
        {"complex", R"("values":[["bell",{"re":1,"im":-2},""]])", "bell", "the Bell number B(n)", "1 - 2i",
         R"({"re":1,"im":-2})", ""},
        {"mapping", R"("values":[["bell",{"a":1,"b":[true]},""]])", "bell", "the Bell number B(n)",
         "{a: 1, b: [yes]}", R"({"a":1,"b":[true]})", ""},
        {"short triple", R"("values":[["bell"]])", "bell", "the Bell number B(n)", "none", "null", ""},
        {"not a triple", R"("values":[7])", "", "", "none", "null", ""},
        {"empty values with a value and no target", R"("values":[],"value":2.5,"unit":"m")", "value", "", "2.5",
         "2.5", "m"},
        {"the outcome's target names the row", R"("value":3,"target":"bell","unit":1)", "bell",
         "the Bell number B(n)", "3", "3", ""},
    };
    for (const RowCase& c : cases) {
        // The case text is spliced in after a comma and closed with a brace, so it must be bare
        // members without braces of its own.
        const std::string outcome = std::string(R"({"outcome":"SOLVED","message":"",)") + c.values + "}";
        const ComputeResult r = read(outcome, bell_form(), &data);
        ASSERT_TRUE(r.solved) << c.what;
        // Indexing rows[0] below needs exactly one row, so a wrong count has to end the test here.
        ASSERT_EQ(r.rows.size(), 1u) << c.what;
        const ResultRow& row = r.rows[0];
        EXPECT_EQ(row.symbol, c.symbol) << c.what;
        EXPECT_EQ(row.meaning, c.meaning) << c.what;
        EXPECT_EQ(row.value_text, c.value_text) << c.what;
        EXPECT_EQ(row.raw_text, c.raw_text) << c.what;
        EXPECT_EQ(row.unit, c.unit) << c.what;
    }
    // A value that no output declares, such as the unknown a relation
    // solves for, takes the meaning of its field.
    const ComputeResult solved_for = read(R"({"outcome":"SOLVED","message":"","value":7,"target":"n"})", bell_form());
    ASSERT_EQ(solved_for.rows.size(), 1u);
    EXPECT_EQ(solved_for.rows[0].meaning, "size of the set (0..200)");
}

// An explanation shows each output as the explanation formats values, which
// a row's own text may differ from (a truth value, a list holding null).
TEST(ReadBack, ExplanationShowsEachOutputAsAnExplanationDoes) {
    ModelData data = sample_data();
    // With no short template to fall back on, a value that an explanation cannot format leaves the
    // result without any explanation, which the nullptr cases rely on.
    data.explain["bell"] = {"B = {out:bell}, again {val:bell}.", std::nullopt};
    struct ExplainedCase {
        const char* value;
        const char* explanation;  // nullptr: none
    };
    // Truth values turn into yes and no at any depth, as in [5, yes], and -0 loses its sign. Null,
    // alone or inside a list, cannot be formatted here, although a row still shows it.
    const ExplainedCase cases[] = {
        {"52", "B = 52, again 52."},
        {"-0", "B = 0, again 0."},
        {"0.6666666666666666", "B = 0.666667, again 0.666667."},
        {"true", "B = yes, again yes."},
        {"false", "B = no, again no."},
        {"null", nullptr},
        {R"("a b")", "B = a b, again a b."},
        {R"([1,2.5,"x"])", "B = [1, 2.5, x], again [1, 2.5, x]."},
        {"[1,null]", nullptr},
        {"[[2,3],[5,true]]", "B = [[2, 3], [5, yes]], again [[2, 3], [5, yes]]."},
        {R"({"re":1,"im":-2})", "B = 1 - 2i, again 1 - 2i."},
    };
    for (const ExplainedCase& c : cases) {
        const std::string outcome = std::string(R"({"outcome":"SOLVED","values":[["bell",)") + c.value + R"(,""]]})";
        const ComputeResult r = read(outcome, bell_form(), &data);
        if (c.explanation == nullptr) EXPECT_FALSE(r.explanation.has_value()) << c.value;
        else EXPECT_EQ(r.explanation.value_or("<none>"), c.explanation) << c.value;
    }
}

// A single null value gives no row, unlike a null inside the values list, which gives a row
// reading "none". When the outcome names no target, the form's target supplies the symbol, and the
// meaning then comes from the field of that symbol.
TEST(ReadBack, ANullValueGivesNoRowAndTheFormTargetNamesALoneValue) {
    EXPECT_TRUE(read(R"({"outcome":"SOLVED","message":"","value":null})", bell_form()).rows.empty());
    CapabilityForm form = bell_form();
    form.target = "n";
    const ComputeResult r = read(R"({"outcome":"SOLVED","message":"","value":4})", form);
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_EQ(r.rows[0].symbol, "n");
    EXPECT_EQ(r.rows[0].meaning, "size of the set (0..200)");
}

// The headline joins name and equation with ": ", but shows the text once when both are equal. A
// missing name still leaves the separator, giving ": x = y", and members that are not strings
// count as absent.
TEST(ReadBack, HeadlineAndAssumptions) {
    struct HeadlineCase {
        const char* members;
        const char* headline;
    };
    const std::vector<HeadlineCase> cases = {
        {R"("name":"Bell","equation":"B(n+1) = ...")", "Bell: B(n+1) = ..."},
        {R"("name":"Bell","equation":"Bell")", "Bell"},
        {R"("equation":"x = y")", ": x = y"},
        {R"("name":"Bell")", "Bell"},
        {R"("name":5,"equation":null)", ""},
    };
    for (const HeadlineCase& c : cases) {
        const ComputeResult r = read(std::string(R"({"outcome":"SOLVED",)") + c.members + "}", bell_form());
        EXPECT_EQ(r.headline, c.headline) << c.members;
    }
    // Entries that are not strings are left out and the others keep their order.
    const ComputeResult r = read(R"({"outcome":"SOLVED","assumptions":["one",2,null,"two"]})", bell_form());
    EXPECT_EQ(r.assumptions, (std::vector<std::string>{"one", "two"}));
}

TEST(ReadBack, ExplanationPrefersTheStandardTemplateAndFallsBackToTheShortOne) {
    const ModelData data = sample_data();
    // The standard template asks for {unit:missing}, which nothing holds.
    const ComputeResult bell = read(R"({"outcome":"SOLVED","values":[["bell",52,"1"]]})", bell_form(), &data);
    // Braces that do not form a known placeholder, such as {in:9} or {nope:n}, are printed as they
    // stand and do not reject the template. The output's unit "1" means dimensionless and is not
    // shown after 52.
    EXPECT_EQ(bell.explanation, "B(5) = 52; {x} {in:9} {in:} {nope:n} stay.");

    CapabilityForm first;
    first.key = "first";
    // " TRUE " is trimmed and read as true, which the explanation shows as "yes". The input m
    // shows the field's own unit g, not its base unit kg, and its -0 appears as 0.
    first.fields = {field("flag", "", "1", "boolean", " TRUE "), field("m", "", "kg", "number", "-0", "g")};
    const ComputeResult standard = read(R"({"outcome":"SOLVED","values":[["r",0.30000000000000004,"1"]]})", first, &data);
    EXPECT_EQ(standard.explanation, "Standard: 0.3 for yes, 0 g.");

    // An output without the symbol the standard template needs: the short one.
    const ComputeResult fallback = read(R"({"outcome":"SOLVED","values":[["s",1,""]]})", first, &data);
    EXPECT_EQ(fallback.explanation, "Short.");

    // No explanation entry, or no capability data at all.
    CapabilityForm other = first;
    other.key = "other";
    EXPECT_FALSE(read(R"({"outcome":"SOLVED","values":[["r",1,""]]})", other, &data).explanation.has_value());
    EXPECT_FALSE(read(R"({"outcome":"SOLVED","values":[["r",1,""]]})", first, nullptr).explanation.has_value());
}

TEST(ReadBack, EmptyTemplatesAreSkippedAndUnitsShowAfterValues) {
    ModelData data;
    // An empty standard template counts as absent, so the short one is used. {out:v} adds the unit
    // to the value, {val:w} gives the number alone and {unit:w} the unit alone.
    data.explain["k"] = {"", "It is {out:v} and weighs {val:w} ({unit:w})."};
    CapabilityForm form;
    form.key = "k";
    form.fields = {field("w", "", "kg", "number", "2", "kg")};
    const ComputeResult r = read(R"({"outcome":"SOLVED","values":[["v",1e21,"m"]]})", form, &data);
    EXPECT_EQ(r.explanation, "It is 1 × 10²¹ m and weighs 2 kg (kg).");
}


// ---------------------------------------------------------------------------
// Reading the solver's outcome as it stands must give exactly what its text
// gives when written and read back.

ze::PyValue int_list(std::vector<int64_t> items) {
    // Builds a list of the runtime's own kind instead of a JSON array, which is the second way an
    // output row can carry its value.
    std::vector<ze::PyValue> values;
    for (const int64_t i : items) values.push_back(ze::PyValue::small_int(i));
    return ze::py_list_from_vec(std::move(values));
}

// The parse result is used without a check, so the text given must be valid JSON.
ze::OutputRow json_row(std::string symbol, std::string_view json, std::string unit = "1") {
    return ze::OutputRow{std::move(symbol), ze::json::parse(json).value, std::move(unit)};
}

// The JSON value stays at its default and the numbers travel in row.list, so a reader has to look
// at both members.
ze::OutputRow list_row(std::string symbol, std::vector<int64_t> items, std::string unit = "1") {
    ze::OutputRow row{std::move(symbol), Value(), std::move(unit)};
    row.list = int_list(std::move(items));
    return row;
}

ze::Outcome solved_outcome(std::vector<ze::OutputRow> rows) {
    ze::Outcome o;
    o.outcome = "SOLVED";
    o.values = std::move(rows);
    o.name = "Sample";
    o.equation = "y = f(x)";
    // The accent and the quotes make the written text need care with encoding and escapes, which
    // the direct reading never goes through.
    o.assumptions = {"x >= 0", "caf\u00e9 \"quoted\""};
    o.target = "y";
    o.unit = "";
    return o;
}

// Only outcomes with rows y, t and z can fill the standard template; the others move on to the
// short one, so both routes are compared.
TEST(ReadBackAsIs, EveryOutcomeReadsAsItsText) {
    ModelData data;
    data.explain["k"] = {"{out:y} from {in:x} ({val:x}, {unit:w}); then {out:t} and {val:z}.",
                         "Short {out:y} {val:missing_or_not}."};
    data.caps["k"] = CapData{};
    data.caps["k"].outputs = {{"t", "the text", ""}, {"y", "the answer", ""}};
    CapabilityForm form;
    form.key = "k";
    form.fields = {field("x", "the input", "1", "integer", "7"), field("w", "a weight", "kg", "number", "2", "g")};

    struct Case {
        const char* what;
        ze::Outcome outcome;
    };
    std::vector<Case> cases;
    cases.push_back({"plain numbers", solved_outcome({json_row("y", "42"), json_row("t", "-0"), json_row("z", "2.5")})});
    // A 40-digit integer is beyond 64 bits and 1e400 is beyond a double, so both ways of reading
    // must agree on numbers that machine types cannot hold.
    cases.push_back({"huge integer and float texts",
                     solved_outcome({json_row("y", "1234567890123456789012345678901234567890"),
                                     json_row("t", "1e400"), json_row("z", "-1.5e-300", "m")})});
    // These are raw strings, so the JSON parser decodes the escapes, not the compiler. The z value
    // is itself spelled like a placeholder, and both ways must treat it alike.
    cases.push_back({"strings with escapes",
                     solved_outcome({json_row("y", R"("a \"b\" \\ c\n\t\u0001 caf\u00e9 \u2603")"),
                                     json_row("t", R"("")"), json_row("z", R"("{out:y}")")})});
    cases.push_back({"nested lists, objects, nulls and booleans",
                     solved_outcome({json_row("y", "[[1, 2], [3, [4, 5.5]], []]"),
                                     json_row("t", R"({"re": 1.0, "im": -2.0})"),
                                     json_row("z", R"([true, false, null, {"a": [1]}])")})});
    cases.push_back({"runtime lists of machine integers",
                     solved_outcome({list_row("y", {1, -2, 30, INT64_MIN, INT64_MAX, 0}), list_row("t", {7}),
                                     json_row("z", "[1, 2]")})});
    cases.push_back({"a symbol named twice: the later row explains",
                     solved_outcome({json_row("y", "1"), list_row("y", {5, 6}), json_row("t", "true")})});
    cases.push_back({"units shown and hidden", solved_outcome({json_row("y", "3", "kg"), json_row("t", "4", "")})});
    ze::Outcome alone = solved_outcome({});
    alone.value = 2.5;
    alone.unit = "s";
    cases.push_back({"a single value names its row by the target", alone});
    // The symbol now depends on the form: the second form below supplies its target x, while the
    // first has none and the row is called "value".
    alone.target.reset();
    cases.push_back({"a single value without a target", alone});
    ze::Outcome not_finite = alone;
    // JSON has no spelling for infinity or NaN, so the written text cannot carry the number that
    // the direct reading finds in memory.
    not_finite.value = std::numeric_limits<double>::infinity();
    cases.push_back({"a value that is not finite gives no row", not_finite});
    not_finite.value = std::nan("");
    cases.push_back({"NaN gives no row", not_finite});
    // The outcome still holds its row y, which neither way may show once the outcome is not
    // SOLVED.
    ze::Outcome failed = solved_outcome({json_row("y", "1")});
    failed.outcome = "INVALID_INPUT";
    failed.message = "x: must be \"at least\" 0.";
    cases.push_back({"a failed outcome", failed});
    failed.outcome = "INTERNAL_ERROR";
    failed.message = "";
    cases.push_back({"an internal error", failed});

    // Each case runs with two forms. In the second, x is the target and therefore no longer an
    // input, so {in:x} has nothing to show and the template choice changes.
    for (const CapabilityForm& f : {form, [&] {
                                        CapabilityForm targeted = form;
                                        targeted.target = "x";
                                        return targeted;
                                    }()}) {
        // The reference is not const because read_back_as_is takes values out of the outcome while
        // it works and puts them back. The same cases serve both forms, so a value not returned
        // would spoil the second round.
        for (Case& c : cases) {
            SCOPED_TRACE(c.what);
            // This is the condition for calling read_back_as_is; without it the two results need
            // not agree.
            ASSERT_TRUE(ze::outcome_reads_back_as_is(c.outcome));
            // The text is written before the direct reading, so it shows the outcome as it was
            // before its values were moved.
            const std::string text = ze::outcome_json_text(c.outcome);
            const Value typed = typed_input_map(f);
            ze::Outcome kept = c.outcome;
            const ComputeResult direct =
                read_back_as_is(c.outcome, ReadBackForm::of(f), &data, typed, 1.5, "REQ");
            expect_same_result(direct, read_back_with_data(text, f, &data, typed, 1.5, "REQ"));
            // The outcome is as it was: its values went back to their rows.
            EXPECT_EQ(ze::outcome_json_text(c.outcome), ze::outcome_json_text(kept));
        }
    }
}

// Outcomes whose text would not read back as the outcome itself: a reader
// must write and read the text instead of taking the outcome as it stands.
TEST(ReadBackAsIs, OutcomesThatDoNotReadBackAsThemselvesAreRefused) {
    std::string deep = "1";
    // 509 lists around a number read back on their own, but not 3 levels
    // down inside the outcome text, past the reader's 512.
    for (int i = 0; i < 510; ++i) deep = "[" + deep + "]";
    // The loop wraps the number in 510 lists, which fits the limit of 512. The outcome object, its
    // values array and the row add 3 levels, making 513, so the refusal below comes from the
    // surroundings and not from the value itself.
    ASSERT_TRUE(ze::json::reads_back_as_is(ze::json::parse(deep).value));

    struct Case {
        const char* what;
        ze::Outcome outcome;
    };
    std::vector<Case> cases;
    // Each case starts from a fresh outcome, so it has one defect only and a refusal can be traced
    // to it.
    ze::Outcome o = solved_outcome({json_row("y", "1")});
    // The space also ends the escape: a hex escape runs on over hex digits, and the b of "byte" is
    // one.
    o.message = "bad \xff byte";
    cases.push_back({"message of invalid UTF-8", o});
    o = solved_outcome({json_row("y", "1")});
    // 0xC3 opens a two-byte character whose second byte never comes.
    o.values[0].symbol = "\xc3";
    cases.push_back({"cut-off UTF-8 in a symbol", o});
    // These three bytes would encode U+D800, a surrogate, which UTF-8 does not allow.
    o = solved_outcome({json_row("y", "1", "\xed\xa0\x80")});
    cases.push_back({"a surrogate in a unit", o});
    // The value is built directly, so it surely holds the lone continuation byte instead of
    // whatever a parser would make of it.
    o = solved_outcome({ze::OutputRow{"y", Value::string("\x80"), "1"}});
    cases.push_back({"a string value of invalid UTF-8", o});
    // A reader that keeps one member per name could not give both of these back.
    o = solved_outcome({ze::OutputRow{"y", Value::object({{"a", Value()}, {"a", Value()}}), "1"}});
    cases.push_back({"an object naming a member twice", o});
    o = solved_outcome({json_row("y", deep)});
    cases.push_back({"nesting past the reader's limit inside the outcome", o});
    o = solved_outcome({json_row("y", "1")});
    o.assumptions.push_back("\xfe");
    cases.push_back({"an assumption of invalid UTF-8", o});
    o = solved_outcome({json_row("y", "1")});
    // 0xF8 would open a five-byte sequence, but UTF-8 ends at four.
    o.equation = "\xf8\x88\x80\x80\x80";
    cases.push_back({"an equation of invalid UTF-8", o});
    for (const Case& c : cases) EXPECT_FALSE(ze::outcome_reads_back_as_is(c.outcome)) << c.what;
}

}  // namespace
}  // namespace velmora
