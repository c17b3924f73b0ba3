/*
 * Exercises the helpers that turn question text into values and compare them: units after a
 * number, bracketed lists, tolerant and exact JSON comparison, JSON output, token lists and
 * dimensions. Small wrappers flatten each result to a string, with "none" for an empty optional,
 * so one table row covers both the value and its absence. The tests share no state and can run in
 * any order.
 */
#include "ask/values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace ze {
namespace {

// A parse failure is recorded with the offending text but does not stop the test, so the caller
// still gets a value to compare.
json::Value js(std::string_view text) {
    json::Result r = json::parse(text);
    EXPECT_TRUE(r.ok()) << text;
    return r.value;
}

// Here p is the index of the number token, not of the unit. The figure after the last slash is how
// many tokens the unit takes: "m/s^2" gives m, /, s, ^ and 2, hence 5.
std::string unit_after(std::string_view question, size_t p) {
    const std::vector<QuestionToken> tokens = tokenize_question(question);
    const std::optional<UnitReading> u = read_unit_after(tokens, p);
    return u ? u->text + "/" + std::to_string(u->token_count) : "none";
}

TEST(ReadUnitAfter, EdgeTable) {
    EXPECT_EQ(unit_after("9.8 m/s^2", 0), "m/s^2/5");
    EXPECT_EQ(unit_after("5 m/s", 0), "m/s/3");
    // Without an operator between them, a second unit is not joined to the first, so reading stops
    // after kg.
    EXPECT_EQ(unit_after("5 kg m", 0), "kg/1");
    EXPECT_EQ(unit_after("3 \u00B0C", 0), "\u00B0C/2");
    // A unit cannot begin with an operator, even when a valid unit follows it.
    EXPECT_EQ(unit_after("3 / s", 0), "none");
    EXPECT_EQ(unit_after("25 %", 0), "%/1");
    EXPECT_EQ(unit_after("5 apples", 0), "none");
    EXPECT_EQ(unit_after("5 [1]", 0), "none");
    EXPECT_EQ(unit_after("5 2", 0), "none");
    EXPECT_EQ(unit_after("5", 0), "none");
    // A word followed by "=" names the next value; it is no unit.
    EXPECT_EQ(unit_after("p=47 g=5", 2), "none");
    // The tokens are n, = and 3233, so the value sits at index 2. The m after it would otherwise
    // read as a unit; the next row shows that spaces around "=" change nothing.
    EXPECT_EQ(unit_after("n=3233 m=42", 2), "none");
    EXPECT_EQ(unit_after("n=3233 m = 42", 2), "none");
    EXPECT_EQ(unit_after("47 g, 5", 0), "g/1");
    const std::vector<QuestionToken> t = tokenize_question("2 km");
    const std::optional<UnitReading> km = read_unit_after(t, 0);
    // Stops the test here if nothing was read, because the next line dereferences the optional.
    ASSERT_TRUE(km);
    EXPECT_EQ(km->unit.scale, 1000.0);
}

// Writing the list back as JSON shows that round brackets become square ones, spaces vanish and
// number spellings such as -3e2 survive.
std::string bracket(std::string_view text) {
    const std::optional<json::Value> v = list_numbers(text);
    return v ? json::write(*v) : "none";
}

TEST(ListNumbers, EdgeTable) {
    EXPECT_EQ(bracket("(5, 5)"), "[5,5]");
    EXPECT_EQ(bracket(" [1, 2.5, -3e2] "), "[1,2.5,-3e2]");
    EXPECT_EQ(bracket("5"), "[5]");
    // An entry is never empty: a separator before the closing bracket, at
    // the start or doubled leaves none.
    EXPECT_EQ(bracket("[[1,2],[3,4],]"), "none");
    EXPECT_EQ(bracket("[[1,2],[3,4]]"), "[[1,2],[3,4]]");
    EXPECT_EQ(bracket("[, 2, 1]"), "none");
    EXPECT_EQ(bracket("[2, , 1]"), "none");
    EXPECT_EQ(bracket("(2,\u3000, 1)"), "none");
    EXPECT_EQ(bracket("[1 2]"), "none");
    EXPECT_EQ(bracket(R"(["a", "b"])"), "none");
    // Three levels of nesting are accepted and a fourth is refused.
    EXPECT_EQ(bracket("[[[1]]]"), "[[[1]]]");
    EXPECT_EQ(bracket("[[[[1]]]]"), "none");
    EXPECT_EQ(bracket("[1e999]"), "[1e999]");  // a number, though not finite: the field refuses it
    EXPECT_EQ(bracket("[1e999,]"), "none");
    EXPECT_EQ(bracket("[]"), "[]");
    EXPECT_EQ(bracket("()"), "[]");
    EXPECT_EQ(bracket("[1,"), "none");
    EXPECT_EQ(bracket(""), "[]");  // as a list field reads an empty text
    // A joiner left in the text makes no list: "or" may mean a choice.
    EXPECT_EQ(bracket("[2 or 3]"), "none");
    EXPECT_EQ(bracket("[2, 3 AND 5]"), "none");
    EXPECT_EQ(bracket("[2, 3, 5]"), "[2,3,5]");
    std::string many = "[";
    for (int i = 0; i < 2001; ++i) many += i ? ", 1" : "1";
    // Two brackets, 2001 digits and 2000 commas make 4003 characters, so a list this long is
    // neither cut nor refused.
    EXPECT_EQ(bracket(many + "]").size(), 2 + 2001 * 2 - 1);
}

TEST(ValuesClose, NumbersAndLists) {
    // A gap of 1e-10 passes and one of 1e-5 fails, so the tolerance lies between them.
    EXPECT_TRUE(values_close(js("1"), js("1.0000000001")));
    EXPECT_FALSE(values_close(js("1"), js("1.00001")));
    EXPECT_FALSE(values_close(js("[1, 2]"), js("[1, 2, 3]")));
    EXPECT_TRUE(values_close(js("[[1, 2]]"), js("[[1.0, 2.0]]")));
    // The literal overflows a double, and a value that is not finite is close to nothing, not even
    // to itself.
    EXPECT_FALSE(values_close(js("1e999"), js("1e999")));
    EXPECT_FALSE(values_close(js("\"1\""), js("1")));
    EXPECT_TRUE(values_close(js("0"), js("1e-310")));  // the floor
}

TEST(ValuesAgree, EdgeTable) {
    // This tolerance is looser than that of values_close: a gap of 1e-6 on 3 passes, while 1e-4
    // fails.
    EXPECT_TRUE(values_agree(js("3"), js("3.000001"), false));
    EXPECT_FALSE(values_agree(js("3"), js("3.0001"), false));
    // Text that reads as a list is compared as one, with or without brackets and on either side.
    EXPECT_TRUE(values_agree(js("\"[1, 2]\""), js("\"1, 2\""), false));
    EXPECT_TRUE(values_agree(js("\"1, 2\""), js("[1, 2]"), false));
    EXPECT_TRUE(values_agree(js("[1, 2]"), js("\"(1, 2)\""), false));
    // Runs of spaces in plain text count as one, but letter case still matters.
    EXPECT_TRUE(values_agree(js("\"AFFINE CIPHER\""), js("\"AFFINE  CIPHER\""), false));
    EXPECT_FALSE(values_agree(js("\"AFFINE CIPHER\""), js("\"affine cipher\""), false));
    EXPECT_FALSE(values_agree(js("\"abc\""), js("[1]"), false));
    EXPECT_TRUE(values_agree(js("true"), js("true"), false));
    EXPECT_FALSE(values_agree(js("5"), js("\"5\""), false));
    // With the last argument true the "si" members are compared and the extra "x" is ignored. Bare
    // numbers have no such member, so the next row disagrees although both are 2.
    EXPECT_TRUE(values_agree(js(R"({"si": 2})"), js(R"({"si": 2.0000001, "x": 1})"), true));
    EXPECT_FALSE(values_agree(js("2"), js("2"), true));
}

TEST(SameJsonValue, ExactEquality) {
    EXPECT_TRUE(same_json_value(js(R"({"a": 1, "b": 2})"), js(R"({"b": 2, "a": 1})")));
    // Equal numeric value is not enough here: 5 and 5.0 are different, unlike in values_close.
    // Member order in an object, however, does not count.
    EXPECT_FALSE(same_json_value(js("5"), js("5.0")));
    EXPECT_FALSE(same_json_value(js("[1]"), js("[1, 1]")));
    EXPECT_TRUE(same_json_value(js("null"), js("null")));
    EXPECT_FALSE(same_json_value(js(R"({"a": 1})"), js(R"({"a": 1, "b": 1})")));
}

TEST(InputValueJson, EachKind) {
    EXPECT_EQ(json::write(input_value_json(InputValue::floating(0.1))), "0.1");
    // JSON has no spelling for infinity, so it is written as null.
    EXPECT_EQ(json::write(input_value_json(InputValue::floating(std::numeric_limits<double>::infinity()))), "null");
    EXPECT_EQ(json::write(input_value_json(InputValue::integer(-42))), "-42");
    EXPECT_EQ(json::write(input_value_json(InputValue::text("5 kg"))), "\"5 kg\"");
    EXPECT_EQ(json::write(input_value_json(InputValue::json_container(js("[1, [2]]")))), "[1,[2]]");
    EXPECT_EQ(json::write(input_value_json(InputValue::boolean(true))), "true");
}

TEST(TokensDiffer, NumbersByValue) {
    const std::vector<QuestionToken> a = tokenize_question("x 1.0 y"), b = tokenize_question("x 1 y"),
                                     c = tokenize_question("x 1 Y");
    EXPECT_FALSE(tokens_differ(a, b, 0));
    // The lists differ only at index 2, y against Y. A last argument of 0 sees that difference; 3,
    // the token count, does not.
    EXPECT_TRUE(tokens_differ(b, c, 0));
    EXPECT_FALSE(tokens_differ(b, c, 3));
}

TEST(Dimensions, SameAndDimensionless) {
    Dims a{};
    EXPECT_TRUE(is_dimensionless(a));
    Dims b{};
    // One entry that is not zero is enough to give the value a dimension.
    b[1] = {1, 2};
    EXPECT_FALSE(is_dimensionless(b));
    EXPECT_FALSE(same_dimensions(a, b));
    EXPECT_TRUE(same_dimensions(b, b));
}

}  // namespace
}  // namespace ze
