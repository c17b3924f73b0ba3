/*
 * Pins the exact wording and numbers that the helpers of figures/values.h give for answers, labels
 * and knob inputs, mostly through tables of rows compared by string equality. Each test builds its
 * own values, usually from JSON text through one small parser, and shares no state with the
 * others, so they can run in any order. Refusal is tested as carefully as success: a helper that
 * can't write or read something must return an empty optional, not a placeholder. The knob test
 * goes furthest, feeding the written text back through the solver's coercion to show that no digit
 * is lost.
 */
#include "figures/values.h"

#include <gtest/gtest.h>

#include <cmath>

#include "figure_support.h"

namespace ze {
namespace {

// Takes the parsed value without looking at the outcome of the parse, so the text must be
// well-formed JSON; a JSON string needs its own quotes inside the C++ literal.
json::Value js(const char* text) { return json::parse(text).value; }

TEST(FigureValues, ShortTextsAndLines) {
    // The limit is 48 characters, not counting the JSON quotes: 48 are given back whole, and 49
    // give nothing instead of a cut text.
    EXPECT_EQ(short_value_text(js(("\"" + std::string(48, 'x') + "\"").c_str())), std::string(48, 'x'));
    EXPECT_FALSE(short_value_text(js(("\"" + std::string(49, 'x') + "\"").c_str())));
    EXPECT_EQ(short_value_text(js("true")), "yes");
    EXPECT_EQ(short_value_text(js("false")), "no");
    EXPECT_FALSE(short_value_text(js("5")));

    struct Row {
        const char* name;
        const char* unit;
        const char* value;
        const char* line;  // nullptr: none
    } rows[] = {
        // "=" before the value as the row gives it, "≈" before one rounded.
        {"x", "m", "12345.678", "x = 12\u2009345.7 m"},
        {"n", "", "1000000007", "n = 1\u2009000\u2009000\u2009007"},
        {"p", "", "1000000000000037", "p = 1\u2009000\u2009000\u2009000\u2009000\u2009037"},
        {"b", "", "67379449595254843852699636792665969652321946648374400833740986348378276368807261348",
         "b \u2248 6.73794 × 10⁸²"},
        {"v", "", "[123456789012345, 2]", "v = [123\u2009456\u2009789\u2009012\u2009345, 2]"},
        {"v", "", "[100000000000000000000037, 2]", "v \u2248 [1 × 10²³, 2]"},
        {"x", "1", "0.5", "x = 0.5"},
        {"z", "m", R"({"re": 1, "im": -2})", "z = 1 - 2i"},
        {"v", "m", "[1, 2, 3, 4, 5, 6]", "v = [1, 2, 3, 4, ...] m"},
        {"v", "", "[1, 2]", "v = [1, 2]"},
        {"ok", "", "true", "ok = yes"},
        {"s", "kg", "\"hello\"", "s = hello"},
        {"n", "", "null", nullptr},
        {"a", "", "[1, \"2\"]", nullptr},
        {"a", "", "[]", nullptr},
    };
    // The expected lines also fix when a unit is left off: "1" is never written, and the complex
    // number and the text "hello" go without theirs. In a list one rounded entry turns the sign of
    // the whole line to "≈", as with 100000000000000000000037 beside 2, and a list of six shows
    // four entries before "...". A null, an empty list or a list with a text entry has no line at
    // all.
    for (const Row& r : rows) {
        const auto line = value_line(SampleValue{r.name, r.unit, "", js(r.value)});
        if (r.line) EXPECT_EQ(line, std::string(r.line)) << r.value;
        else EXPECT_FALSE(line) << r.value;
    }
}

TEST(FigureValues, Labels) {
    const std::vector<SampleValue> values = {{"E", "J", "kinetic energy", js("1")},
                                             {"r", "1", "", js("[1, 2]")},
                                             {"w", "", std::string(60, 'w'), js("2")}};
    // The meaning wins over the name, gets a capital and is followed by the unit in brackets.
    EXPECT_EQ(answer_label({"E", std::nullopt}, values), "Kinetic energy (J)");
    // A one-letter name is a symbol, whose case is its meaning.
    EXPECT_EQ(answer_label({"r", 1}, values), "r, entry 2");
    // A meaning of 60 letters is cut to 45 and "..." is added, 48 characters in all.
    EXPECT_EQ(answer_label({"w", std::nullopt}, values), "W" + std::string(44, 'w') + "...");
    // A name that none of the values has still gets a label, made from the name itself.
    EXPECT_EQ(answer_label({"gone", std::nullopt}, values), "Gone");
    // The stored index counts from 0 and this form shows it as it is, while answer_label counts
    // from 1: index 1 is "r[1]" here and "r, entry 2" there.
    EXPECT_EQ(answer_ref_label({"r", 1}), "r[1]");
    EXPECT_EQ(point_labels({"1", "2"}, {2.5, std::nullopt}, 0, 2), (std::vector<std::string>{"1: 2.5", "2: no answer"}));
}

// An output in a sentence: a symbol stays; a name with an underscore gives
// way to its meaning (without a closing note or the ", or none" of an
// absent value), or to its words when it has no meaning.
TEST(FigureValues, OutputsInASentence) {
    const struct {
        const char* name;
        const char* label;
        const char* words;
    } rows[] = {
        {"gcd", "greatest common divisor", "gcd"},
        {"first_model", "the satisfying assignment with the smallest row number, or none",
         "the satisfying assignment with the smallest row number"},
        {"degree_sequence", "Degrees in descending order (largest first)", "degrees in descending order"},
        {"dist_a", "", "dist a"},
    };
    for (const auto& r : rows) EXPECT_EQ(output_words(SampleValue{r.name, "", r.label, js("1")}), r.words) << r.name;
    // Only 1 takes the singular; 0 and 21 take the plural.
    EXPECT_EQ(counted(1, "edge", "edges"), "1 edge");
    EXPECT_EQ(counted(0, "edge", "edges"), "0 edges");
    EXPECT_EQ(counted(21, "edge", "edges"), "21 edges");
}

TEST(FigureValues, Numbers) {
    // One entry that isn't a number refuses the whole list, even the text "2". An empty list is
    // still a list and gives an empty vector, while 1e999 is beyond the range of a double and is
    // refused, not read as infinity.
    EXPECT_FALSE(json_numbers(js(R"([1, "2"])").as_array()));
    EXPECT_EQ(json_numbers(js("[]").as_array())->size(), 0u);
    EXPECT_FALSE(json_numbers(js("[1e999]").as_array()));
    const std::vector<SampleValue> values = {{"a", "", "", js("[1, 2.5]")}, {"b", "", "", js("true")}};
    // The entry counts from 0, so 2 is already past the end of [1, 2.5]. A list asked for without
    // an entry has no single number, and a boolean isn't read as 0 or 1.
    EXPECT_EQ(answer_number(values, {"a", 1}), 2.5);
    EXPECT_FALSE(answer_number(values, {"a", 2}));
    EXPECT_FALSE(answer_number(values, {"a", std::nullopt}));
    EXPECT_FALSE(answer_number(values, {"b", std::nullopt}));

    // An empty x marks a text that must be refused, and its unit isn't compared. The first row
    // splits its literal after the UTF-8 bytes of "−" because a hex escape takes every hex digit
    // that follows, and would swallow the 3. In "2em" the "e" has no digits after it, so it starts
    // the unit and not an exponent.
    struct Row {
        const char* text;
        std::optional<double> x;
        const char* unit;
    } rows[] = {
        {"\xE2\x88\x92" "3.5 kg", -3.5, "kg"}, {"2e3", 2000.0, ""}, {" +4 m/s ", 4.0, "m/s"}, {"2em", 2.0, "em"},
        {"3 + x", std::nullopt, ""},          {"x + 1", std::nullopt, ""}, {"1e999", std::nullopt, ""},
        {"5 (x)", std::nullopt, ""},
    };
    for (const Row& r : rows) {
        const auto got = number_and_unit(r.text);
        if (!r.x) {
            EXPECT_FALSE(got) << r.text;
            continue;
        }
        // Stops the test here on failure, since the next lines dereference the result.
        ASSERT_TRUE(got) << r.text;
        EXPECT_EQ(got->first, *r.x) << r.text;
        EXPECT_EQ(got->second, r.unit) << r.text;
    }
}

TEST(FigureValues, InputTexts) {
    EXPECT_EQ(input_text(InputValue::text("a b")), "a b");
    EXPECT_EQ(input_text(InputValue::integer(-7)), "-7");
    // A whole floating value keeps its ".0", which sets it apart from the integer 2.
    EXPECT_EQ(input_text(InputValue::floating(2.0)), "2.0");
    EXPECT_EQ(input_text(InputValue::boolean(true)), "true");
    EXPECT_FALSE(input_text(InputValue::null()));
    EXPECT_FALSE(input_text(InputValue::json_container(js("[1]"))));
    const RequestInputs inputs = {{"a", InputValue::integer(1)}, {"b", InputValue::text("x")}};
    const RequestInputs changed = inputs_with_text(inputs, "b", "y");
    EXPECT_EQ(changed[0].second.as_int(), 1);
    EXPECT_EQ(changed[1].second.as_text(), "y");
}

// Vector and matrix texts read back through the solver's coercion to the
// same numbers.
TEST(FigureValues, KnobInputsReadBack) {
    InputSpec vector_spec;
    vector_spec.symbol = "v";
    vector_spec.type = "vector";
    InputSpec matrix_spec;
    matrix_spec.symbol = "m";
    matrix_spec.type = "matrix";

    // A knob on one entry of a vector: entry 1, counted from 0, is the 0.1 that gives way to 1/3.
    // The other entries come from the knob's own list and are written anew, so 1 becomes "1.0" and
    // -3e-7 becomes "-3e-07".
    SweepKnob v;
    v.kind = 1;
    v.input = "v";
    v.entries = {1, 0.1, -3e-7, 2.5e20};
    v.entry = 1;
    const RequestInputs base = {{"v", InputValue::text("1, 0.1, -3e-7, 2.5e20")}, {"m", InputValue::text("1 2; 3 4")}};
    const RequestInputs with_v = inputs_with_knob(base, v, 1.0 / 3);
    EXPECT_EQ(with_v[0].second.as_text(), "1.0, 0.3333333333333333, -3e-07, 2.5e+20");
    const CoerceAnswer read_v = coerce_input(vector_spec, with_v[0].second);
    ASSERT_EQ(read_v.kind, CoerceAnswer::Kind::Value) << read_v.message;
    EXPECT_EQ(read_v.value->as_vector(), (std::vector<double>{1, 1.0 / 3, -3e-7, 2.5e20}));

    // Matrix entries lie row by row, so with 3 columns entry 4 is row 4 / 3 = 1, column 4 % 3 = 1:
    // the 5. The base text of m is 2 by 2 but the result is 2 by 3, which shows that the shape
    // comes from the knob and not from the old text.
    SweepKnob m;
    m.kind = 1;
    m.matrix = true;
    m.columns = 3;
    m.input = "m";
    m.entries = {1, 2, 3, 4, 5, 6};
    m.entry = 4;
    const RequestInputs with_m = inputs_with_knob(base, m, -0.1);
    EXPECT_EQ(with_m[1].second.as_text(), "1.0 2.0 3.0; 4.0 -0.1 6.0");
    const CoerceAnswer read_m = coerce_input(matrix_spec, with_m[1].second);
    ASSERT_EQ(read_m.kind, CoerceAnswer::Kind::Value) << read_m.message;
    EXPECT_EQ(read_m.value->as_matrix(), (CoercedInput::Matrix{{1, 2, 3}, {4, -0.1, 6}}));

    SweepKnob n;
    n.input = "v";
    n.integer = true;
    // An integer knob rounds, with 2.5 going up to 3, and a value too large for 64 bits stops at
    // the largest signed one, 2^63 - 1.
    EXPECT_EQ(inputs_with_knob(base, n, 2.5)[0].second.as_text(), "3");
    EXPECT_EQ(inputs_with_knob(base, n, 1e300)[0].second.as_text(), "9223372036854775807");
    SweepKnob x;
    x.input = "v";
    x.unit = "kg";
    EXPECT_EQ(inputs_with_knob(base, x, 0.5)[0].second.as_text(), "0.5 kg");
    SweepKnob t;
    t.input = "v";
    t.integer = true;
    // The place runs from offset 5 up to but not including 7, the "12" after "send ". Only that
    // part is replaced, by 7.4 rounded to 7, and the text around it stays even though the number
    // gets shorter.
    t.place = TextPlace{"send 12 apples", 5, 7};
    EXPECT_EQ(inputs_with_knob(base, t, 7.4)[0].second.as_text(), "send 7 apples");
}

TEST(FigureValues, KnobNotVertex) {
    std::vector<FigureField> fields(2);
    fields[0].name = "n";
    fields[0].type = "number";
    fields[1].name = "k";
    fields[1].type = "integer";
    SweepKnob knob;
    knob.input = "n";
    knob.value = 3;
    // The knob passes when its field is of type "number" and its value, 3, is among the names "1"
    // and "3". The value 4 isn't a name there, and the "integer" field k fails even with 3.
    EXPECT_FALSE(knob_not_vertex({"1", "3"}, fields, knob));
    knob.value = 4;
    EXPECT_TRUE(knob_not_vertex({"1", "3"}, fields, knob));
    knob.input = "k";
    knob.value = 3;
    EXPECT_TRUE(knob_not_vertex({"1", "3"}, fields, knob));
}

// An axis names the quantity of a value in a few words of its meaning.
TEST(FigureValues, QuantityLabel) {
    struct Row {
        std::string name, meaning, unit, out;
    } rows[] = {
        {"colouring", "an optimal colouring: each vertex with its colour 1 to χ", "", "Colour"},
        {"distances", "number of edges from the source to each reached vertex", "", "Number of edges from the source"},
        {"degrees", "degree of each vertex", "", "Degree"},
        {"letter_counts", "how often each letter occurs", "", "How often each letter occurs"},
        {"counterexample", "the first assignment on which they differ, over the variables of both, or none", "",
         "The first assignment on which they differ"},
        {"mass", "mass of the body (kg)", "kg", "Mass of the body (kg)"},
        {"x_min", "", "", "x_min"},  // a symbol keeps its case
    };
    // A meaning that already ends in "(kg)" must not get the unit a second time.
    for (const Row& r : rows) {
        SampleValue v;
        v.name = r.name;
        v.label = r.meaning;
        v.unit = r.unit;
        EXPECT_EQ(quantity_label(v), r.out) << r.meaning;
    }
}

// An output as a title names it: a few words of its meaning, never a
// bracket left open nor a "..." that reads as a cut.
TEST(FigureValues, OutputShortLabels) {
    const struct {
        const char* meaning;
        const char* label;
    } rows[] = {
        {"the minimal sum of products over A, B, C, ...: terms joined by |, literals by &, ~ for a negated variable",
         "the minimal sum of products"},
        {"the smallest prime factor of n ≥ 2 (n itself when prime); none for n = 0 and n = 1",
         "the smallest prime factor of n ≥ 2"},
        {"m − n + c: the number of independent cycles", "the number of independent cycles"},
        {"⌈n / k⌉: the largest load every placement must reach in some box",
         "the largest load every placement must reach in some box"},
        {"Lcm of the moduli: the solution is unique modulo it", "Lcm of the moduli"},
        {"the first assignment on which they differ, over the variables of both, or none",
         "the first assignment on which they differ, over the variables of both"},
        {"the partial quotients [a0, a1, ..., an]", "the partial quotients [a0, a1, ..., an]"},
        {"n! / (n1! n2! ...) over the letter multiplicities", "n! / (n1! n2! ...) over the letter multiplicities"},
        {"the number of assignments that make the formula false", "the number of assignments that make the formula false"},
    };
    // The part before a colon is kept when it is words ("Lcm of the moduli"), but when it is a
    // formula such as "m − n + c" the label is what follows. Unlike quantity_label, this one keeps
    // ", over the variables of both" and drops just ", or none".
    for (const auto& r : rows) EXPECT_EQ(output_short_label(r.meaning), r.label) << r.meaning;

    // A short label of an input or a quantity never cuts inside brackets.
    FigureField terms;
    // The commas inside the brackets don't end the label; the colon after the closing bracket
    // does.
    terms.name = "terms";
    terms.label = "the terms [a0, a1, ..., an]: the partial quotients";
    EXPECT_EQ(field_short_label(terms), "the terms [a0, a1, ..., an]");
    EXPECT_EQ(quantity_label({"terms", "", "the partial quotients [a0, a1, ..., an]", json::Value()}),
              "The partial quotients [a0, a1, ..., an]");
}

}  // namespace
}  // namespace ze
