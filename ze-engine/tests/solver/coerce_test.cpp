#include "solver/coerce.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ze {
namespace {

InputValue json_input(std::string_view text) {
    const json::Result r = json::parse(text);
    EXPECT_TRUE(r.ok()) << text;
    return input_value_from_json(r.value);
}

InputSpec spec_of(std::string type, std::string symbol = "x") {
    InputSpec s;
    s.symbol = std::move(symbol);
    s.type = std::move(type);
    return s;
}

// The coerced value, or "!" + message, or "wrong form".
std::string describe(const CoerceAnswer& a) {
    if (a.kind == CoerceAnswer::Kind::Message) return "!" + a.message;
    if (a.kind == CoerceAnswer::Kind::WrongForm) return "wrong form";
    const CoercedInput& v = *a.value;
    auto num = [](double d) { return json::write(json::Value::from_double(d)); };
    switch (v.kind()) {
        case CoercedKind::Float: return num(v.as_float());
        case CoercedKind::Integer: return std::to_string(v.as_integer());
        case CoercedKind::Text: return "text:" + v.as_text();
        case CoercedKind::Bool: return v.as_bool() ? "true" : "false";
        case CoercedKind::Vector: {
            std::string s = "[";
            for (double d : v.as_vector()) s += (s.size() > 1 ? "," : "") + num(d);
            return s + "]";
        }
        case CoercedKind::Matrix: {
            std::string s = "[";
            for (const auto& row : v.as_matrix()) {
                s += s.size() > 1 ? ",[" : "[";
                for (size_t i = 0; i < row.size(); ++i) s += (i ? "," : "") + num(row[i]);
                s += "]";
            }
            return s + "]";
        }
        case CoercedKind::Edges: {
            std::string s;
            for (const Edge& e : v.as_edges()) {
                s += (s.empty() ? "" : " ") + e.first + ">" + e.second;
                if (e.weight) s += ":" + num(*e.weight);
            }
            return s;
        }
    }
    return "?";
}

struct Row {
    const char* type;
    const char* input;  // JSON text of the request value
    const char* expected;
};

void run_rows(const Row* rows, size_t n, const InputSpec& base) {
    for (size_t i = 0; i < n; ++i) {
        InputSpec spec = base;
        spec.type = rows[i].type;
        EXPECT_EQ(describe(coerce_input(spec, json_input(rows[i].input))), rows[i].expected)
            << "type " << rows[i].type << " input " << rows[i].input;
    }
}

TEST(CoerceInteger, ReadsWholeNumbersAndRefusesTheRest) {
    const Row rows[] = {
        {"integer", R"("1,000")", "1000"},
        {"integer", R"("1_000")", "1000"},
        {"integer", R"(" 7 ")", "7"},
        {"integer", R"("−5")", "-5"},
        {"integer", R"("2.0")", "2"},
        {"integer", R"("2e3")", "2000"},
        {"integer", "2.0", "2"},
        {"integer", "9007199254740992.0", "9007199254740992"},
        {"integer", "9007199254740994.0", "!x: expected a whole number written exactly, got 9007199254740994.0"},
        {"integer", "2.5", "!x: expected a whole number written exactly, got 2.5"},
        {"integer", R"("2.5")", "!x: expected a whole number written exactly, got '2.5'"},
        {"integer", R"("9223372036854775808")",
         "!x: expected a whole number written exactly, got '9223372036854775808'"},
        {"integer", R"("-9223372036854775808")", "-9223372036854775808"},
        {"integer", "true", "!x: expected a whole number, got True"},
        {"integer", R"("abc")", "!x: 'abc' is not a number"},
        {"integer", R"("inf")", "!x: 'inf' is not a finite number"},
        {"integer", "null", "!x: None is not a number"},
        {"integer", "1e400", "!x: nan is not a finite number"},
        // Commas are thousands separators only; "1,2" must never read as 12.
        {"integer", R"("1,234,567")", "1234567"},
        {"integer", R"("1,234")", "1234"},
        {"integer", R"("-1,000")", "-1000"},
        {"integer", R"("1,2")", "!x: expected a whole number written exactly, got '1,2'"},
        {"integer", R"("12,34")", "!x: expected a whole number written exactly, got '12,34'"},
        {"integer", R"("1234,567")", "!x: expected a whole number written exactly, got '1234,567'"},
        {"integer", R"("1,000,0")", "!x: expected a whole number written exactly, got '1,000,0'"},
        {"integer", R"(",100")", "!x: expected a whole number written exactly, got ',100'"},
        {"integer", R"("1,2e3")", "!x: expected a whole number written exactly, got '1,2e3'"},
        {"integer", R"("1,000.0")", "1000"},
    };
    run_rows(rows, std::size(rows), spec_of("integer"));
}

// The bound as the pack writes it, the value with every digit: a value just
// past a bound of 10^15 must not read as 1e+15.
TEST(CoerceInteger, BoundsUseThePackTextAndTheExactValue) {
    InputSpec s = spec_of("integer", "n");
    s.min = Bound{-1000000000000000.0, "-1000000000000000"};
    s.max = Bound{1000000000000000.0, "1000000000000000"};
    const Row rows[] = {
        {"integer", "1000000000000001", "!n: must be at most 1000000000000000, got 1000000000000001"},
        {"integer", R"("1,000,000,000,000,001")", "!n: must be at most 1000000000000000, got 1000000000000001"},
        {"integer", "1000000000000001.0", "!n: must be at most 1000000000000000, got 1000000000000001"},
        {"integer", "9223372036854775807", "!n: must be at most 1000000000000000, got 9223372036854775807"},
        {"integer", "-1000000000000001", "!n: must be at least -1000000000000000, got -1000000000000001"},
        {"integer", "-9223372036854775808", "!n: must be at least -1000000000000000, got -9223372036854775808"},
        {"integer", "1000000000000000", "1000000000000000"},
        {"integer", "-1000000000000000", "-1000000000000000"},
    };
    run_rows(rows, std::size(rows), s);
    s.min = Bound{2.0, "2"};
    s.max = Bound{1000000.0, "1000000"};
    EXPECT_EQ(describe(coerce_input(s, json_input("2000000"))), "!n: must be at most 1000000, got 2000000");
    EXPECT_EQ(describe(coerce_input(s, json_input("1"))), "!n: must be at least 2, got 1");
    EXPECT_EQ(describe(coerce_input(s, json_input("1000000"))), "1000000");
}

TEST(CoerceText, CountsCharactersNotBytes) {
    InputSpec s = spec_of("text", "message");
    s.max_length = 3;
    EXPECT_EQ(describe(coerce_input(s, json_input(R"("éé ")"))), "text:éé ");
    EXPECT_EQ(describe(coerce_input(s, json_input(R"("abcd")"))), "!message: allows at most 3 entries, got 4");
    s.min_length = 2;
    EXPECT_EQ(describe(coerce_input(s, json_input(R"("a")"))), "!message: needs at least 2 entries, got 1");
    EXPECT_EQ(describe(coerce_input(s, json_input("5"))), "!message: expected text, got 5");
}

TEST(CoerceChoiceAndBoolean, MatchCaseInsensitively) {
    InputSpec s = spec_of("choice", "mode");
    s.choices = {"encrypt", "decrypt"};
    EXPECT_EQ(describe(coerce_input(s, json_input(R"("  Encrypt ")"))), "text:encrypt");
    EXPECT_EQ(describe(coerce_input(s, json_input(R"("x")"))), "!mode: one of encrypt, decrypt; got 'x'");
    const Row rows[] = {
        {"boolean", R"("YES")", "true"},   {"boolean", "true", "true"},  {"boolean", "1", "true"},
        {"boolean", R"("no")", "false"},   {"boolean", R"("0")", "false"}, {"boolean", "0", "false"},
        {"boolean", "2", "!x: expected true or false, got 2"},
        {"boolean", "1.0", "!x: expected true or false, got 1.0"},
    };
    run_rows(rows, std::size(rows), spec_of("boolean"));
}

TEST(CoerceVectorAndMatrix, ReadTextsAndLists) {
    const Row rows[] = {
        {"vector", R"("[1, 2.5, −3]")", "[1.0,2.5,-3.0]"},
        {"vector", R"("1;2 3")", "[1.0,2.0,3.0]"},
        {"vector", R"("   ")", "[]"},
        {"vector", R"([1, "2", true])", "!x: expected a number, got True"},
        {"vector", "5", "wrong form"},
        {"vector", R"(["1,2"])", "!x: '1,2' is not a number"},
        {"matrix", R"("1 2; 3 4")", "[[1.0,2.0],[3.0,4.0]]"},
        {"matrix", R"("[[1, 2], [3, 4]]")", "[[1.0,2.0],[3.0,4.0]]"},
        {"matrix", R"([[1, 2], [3, 4]])", "[[1.0,2.0],[3.0,4.0]]"},
        {"matrix", R"(["12", "34"])", "[[1.0,2.0],[3.0,4.0]]"},
        {"matrix", R"("1 2; 3")", "!x: expected a rectangular matrix (rows of equal length)"},
        {"matrix", R"("")", "!x: expected a rectangular matrix (rows of equal length)"},
        {"matrix", "[1, 2]", "wrong form"},
    };
    run_rows(rows, std::size(rows), spec_of("vector"));
}

TEST(CoerceEdges, ReadsTextForms) {
    const Row rows[] = {
        {"edges", R"("A-B 4, B-C 2")", "A>B:4.0 B>C:2.0"},
        {"edges", R"("A B; B C")", "A>B B>C"},
        {"edges", R"("A–B")", "A>B"},
        {"edges", R"("A-B 4, B-C")", "!x: give a weight for every edge or for none"},
        {"edges", R"("A-B-C")", "!x: cannot read the edge 'A-B-C'; write 'A-B 4' or 'A B 4'"},
        {"edges", R"("1 2 3")", "1>2:3.0"},
        {"edges", R"("A B x")", "!x: cannot read the edge 'A B x'; write 'A-B 4' or 'A B 4'"},
        {"edges", R"("A-B 1.2.3")", "!x: '1.2.3' is not a number"},
        {"edges", R"("A-B 1,000")", "!x: cannot read the edge '000'; write 'A-B 4' or 'A B 4'"},
        {"edges", R"("A-B −2.5")", "A>B:-2.5"},
        // Directed edges are typed u->v: the arrow separates the names.
        {"edges", R"("A->B")", "A>B"},
        {"edges", R"("A->B, B->C")", "A>B B>C"},
        {"edges", R"("u -> v 3")", "u>v:3.0"},
        {"edges", R"("A->")", "!x: cannot read the edge 'A->'; write 'A-B 4' or 'A B 4'"},
        {"edges", R"("A->>B")", "!x: cannot read the edge 'A->>B'; write 'A-B 4' or 'A B 4'"},
        {"edges", R"(["AB", "BC"])", "A>B B>C"},
        {"edges", R"([["A", "B"], ["B", "C", 2]])", "!x: give a weight for every edge or for none"},
        {"edges", R"([["A"]])", "!x: each edge is (u, v) or (u, v, weight); got ['A']"},
        {"edges", R"([[" ", "B"]])", "!x: an edge needs two node names; got [' ', 'B']"},
        {"edges", R"([[1, 2, 3.5]])", "1>2:3.5"},
        {"edges", R"([[1.0, 2]])", "1.0>2"},
        {"edges", "7", "wrong form"},
    };
    run_rows(rows, std::size(rows), spec_of("edges"));
}

TEST(CoerceEdges, LongTextIsBoundedAndCounted) {
    InputSpec s = spec_of("edges", "g");
    s.max_length = 2;
    EXPECT_EQ(describe(coerce_input(s, json_input(R"("a-b, b-c, c-d")"))), "!g: allows at most 2 entries, got 3");
    // A piece far longer than any edge is refused without running the
    // patterns on it; a long list of short pieces still reads.
    const std::string long_piece = std::string(5000, 'A') + " " + std::string(5000, ' ') + "B!";
    const CoerceAnswer a = coerce_input(spec_of("edges"), InputValue::text(long_piece));
    EXPECT_EQ(a.kind, CoerceAnswer::Kind::Message);
    EXPECT_TRUE(a.message.starts_with("x: cannot read the edge 'AAAA"));
    std::string many;
    for (int i = 0; i < 2000; ++i) many += "a" + std::to_string(i) + "-b" + std::to_string(i) + ", ";
    const CoerceAnswer b = coerce_input(spec_of("edges"), InputValue::text(many));
    ASSERT_EQ(b.kind, CoerceAnswer::Kind::Value);
    EXPECT_EQ(b.value->as_edges().size(), 2000u);
}

TEST(CoerceInput, UnknownTypeAndTexts) {
    EXPECT_EQ(describe(coerce_input(spec_of("Integer"), json_input("1"))), "!x: unknown input type 'Integer'");
    EXPECT_EQ(input_value_text(json::parse(R"({"a": [1, 2.5, null, true]})").value), "{'a': [1, 2.5, None, True]}");
    EXPECT_EQ(input_value_repr(json_input(R"("it's")")), "\"it's\"");
    EXPECT_EQ(input_value_repr(json_input("1e400")), "nan");
    EXPECT_EQ(input_value_repr(json_input("5.0")), "5.0");
    EXPECT_EQ(input_value_repr(json_input("99999999999999999999")), "1e+20");
}

TEST(CoerceInput, SplitsListAndBracketTexts) {
    EXPECT_EQ(split_list_text("[[1, 2]]"), (std::vector<std::string>{"[1", "2]"}));
    EXPECT_EQ(split_list_text("[1, 2; 3]"), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(split_bracket_rows("1, 2], [3, 4"), (std::vector<std::string>{"1, 2", "3, 4"}));
    EXPECT_EQ(split_bracket_rows("1]x, [2"), (std::vector<std::string>{"1]x, [2"}));
}

}  // namespace
}  // namespace ze
