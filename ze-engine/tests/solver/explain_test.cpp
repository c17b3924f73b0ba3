/*
 * Table-driven tests for filling an explanation template from JSON data, for recognising one
 * placeholder and for turning JSON values into display text. A row's JSON text goes through doc,
 * then the function under test, and shown turns the optional result into a plain string that can
 * be compared with the row's expected text. The rows are independent of each other. The test that
 * rewrites a template in place is different: its steps share one string buffer and depend on their
 * order.
 */
#include "solver/explain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace ze {
namespace {

// A parse failure is recorded with the offending text but does not stop the test, because
// ASSERT_TRUE cannot be used in a function that returns a value. The caller then goes on with
// whatever value the result holds.
json::Value doc(std::string_view text) {
    const json::Result r = json::parse(text);
    EXPECT_TRUE(r.ok()) << text;
    return r.value;
}

// Stands for an empty optional in the expected columns, so no row can use this very text as a real
// result.
constexpr const char* kNone = "<none>";

std::string shown(const std::optional<std::string>& s) { return s ? *s : kNone; }

// Needs one input and one output. The rows using it keep n at 5 and vary only the outputs, so a
// missing text there comes from the output side.
constexpr const char* kBell = "The Bell number for a set of size {in:n} is calculated as {out:bell}.";

TEST(Explain, FillsTemplates) {
    struct Row {
        const char* tmpl;
        const char* data;
        const char* expected;  // kNone: no text
    } rows[] = {
        {kBell, R"({"inputs": {"n": {"value": 5}}, "outputs": {"bell": {"value": 52}}})",
         "The Bell number for a set of size 5 is calculated as 52."},
        {kBell, R"({"inputs": {"n": {"value": 5}}, "outputs": {}})", kNone},
        {kBell, R"({"inputs": {"n": {"value": 5}}, "outputs": {"bell": 52}})", kNone},  // entry not an object
        {kBell, R"({"inputs": {"n": {"value": 5}}, "outputs": {"bell": {"unit": "m"}}})", kNone},  // no value
        {kBell, R"({"inputs": {"n": {"value": 5}}, "outputs": {"bell": {"value": null}}})", kNone},
        {kBell, R"({"inputs": {"n": {"value": 5}}, "outputs": [1]})", kNone},  // outputs not an object
        // val: the output wins over an input of the same name; else the input.
        {"{val:x} {val:y}", R"({"inputs": {"x": {"value": 1}, "y": {"value": 2}}, "outputs": {"x": {"value": 9}}})",
         "9 2"},
        // in and out look only in their own table.
        {"{in:x}", R"({"outputs": {"x": {"value": 9}}})", kNone},
        {"{out:x}", R"({"inputs": {"x": {"value": 9}}})", kNone},
        // Units: after the value with one blank; "1", null, missing and
        // (as the desktop sends for plain numbers) "" are no unit.
        {"{in:d} long", R"({"inputs": {"d": {"value": 2.5, "unit": "km"}}})", "2.5 km long"},
        {"{out:k}!", R"({"outputs": {"k": {"value": 3, "unit": "1"}}})", "3!"},
        {"{in:n} items", R"({"inputs": {"n": {"value": 4, "unit": ""}}})", "4 items"},
        {"{in:n}", R"({"inputs": {"n": {"value": 4, "unit": null}}})", "4"},
        {"{in:n}", R"({"inputs": {"n": {"value": 4, "unit": 7}}})", "4 7"},  // non-text unit: its JSON
        {"in {unit:d}", R"({"inputs": {"d": {"value": 2, "unit": "m/s"}}})", "in m/s"},
        {"in {unit:d}", R"({"outputs": {"d": {"unit": "m/s"}}})", "in m/s"},  // unit needs no value
        {"in {unit:d}", R"({"inputs": {"d": {"value": 2, "unit": "1"}}})", kNone},
        {"in {unit:d}", R"({"inputs": {"d": {"value": 2, "unit": null}}})", kNone},
        {"in {unit:d}", R"({"inputs": {"d": {"value": 2}}})", kNone},
        // Braces that open no placeholder are copied and scanning goes on.
        {"{x} and {in:n}", R"({"inputs": {"n": {"value": 1}}})", "{x} and 1"},
        {"{IN:n} {in:n}", R"({"inputs": {"n": {"value": 1}}})", "{IN:n} 1"},
        {"{in:1n} {in: n} {in:} {in:n", R"({"inputs": {"n": {"value": 1}}})", "{in:1n} {in: n} {in:} {in:n"},
        {"{{in:n}}", R"({"inputs": {"n": {"value": 1}}})", "{1}"},
        {"{in:_a1}", R"({"inputs": {"_a1": {"value": "word"}}})", "word"},
        // One unfillable placeholder spoils the whole text.
        {"{in:n} {in:m} {in:n}", R"({"inputs": {"n": {"value": 1}}})", kNone},
        {"No placeholders here.", "null", "No placeholders here."},
        {"", "{}", ""},
        {"size {in:n}", R"("not an object")", kNone},
        {"é {in:n} ü", R"({"inputs": {"n": {"value": "ß"}}})", "é ß ü"},
    };
    for (const Row& r : rows) EXPECT_EQ(shown(explain(r.tmpl, doc(r.data))), r.expected) << r.tmpl << " | " << r.data;
}

// Templates are cut into pieces once per thread and place; a template
// whose text changes where it lies, or another template at the same place,
// is read as it now stands.
TEST(Explain, TemplateRewrittenInPlaceReadsAsItNowStands) {
    // The two values differ, so the result shows which placeholder was filled.
    const json::Value data = doc(R"({"inputs": {"n": {"value": 5}, "m": {"value": 7}}})");
    std::string tmpl = "n is {in:n}, m is {in:m}.";
    // Room for every text assigned below, the longest being 25 characters, so the later edits do
    // not move the buffer. Without a fixed address the test would not exercise a changed template
    // at the same place.
    tmpl.reserve(64);
    EXPECT_EQ(shown(explain(tmpl, data)), "n is 5, m is 7.");
    const char* place = tmpl.data();
    // Swaps 6 characters for 6, so address and length (25) both stay the same and only the content
    // tells the two templates apart.
    tmpl.replace(tmpl.find("{in:m}"), 6, "{in:n}");
    // Fatal on purpose: if the buffer had moved, the next check would prove nothing about
    // rewriting in place.
    ASSERT_EQ(tmpl.data(), place);
    EXPECT_EQ(shown(explain(tmpl, data)), "n is 5, m is 5.");
    tmpl = "{n} and {in:m}";  // same length class, same storage
    ASSERT_EQ(tmpl.data(), place);
    EXPECT_EQ(shown(explain(tmpl, data)), "{n} and 7");
    // Returns to the first text after two others have stood at this address.
    tmpl = "n is {in:n}, m is {in:m}.";
    EXPECT_EQ(shown(explain(tmpl, data)), "n is 5, m is 7.");
    // Same address and same leading characters, but a length of 11, which ends just after the
    // first placeholder. The length must count as well as the address.
    EXPECT_EQ(shown(explain(std::string_view(tmpl).substr(0, 11), data)), "n is 5");
}

// The argument starts just after the opening brace. In "x} {in:n}" the text before the first colon
// is "x} {in", which is no kind, so the later placeholder is not picked up from here.
TEST(Explain, Placeholder) {
    struct Row {
        const char* after_brace;
        bool is_placeholder;
        ExplainKind kind;
        const char* name;
        // Counts from after the opening brace through the closing one: "out:bell}" is 4 + 4 + 1 =
        // 9, and " more" after "in:n}" is left out of its 5.
        size_t length;
    } rows[] = {
        {"in:n} more", true, ExplainKind::In, "n", 5},
        {"out:bell}", true, ExplainKind::Out, "bell", 9},
        {"val:A_9}x", true, ExplainKind::Val, "A_9", 8},
        {"unit:d}", true, ExplainKind::Unit, "d", 7},
        {"In:n}", false, {}, "", 0},
        {"x} {in:n}", false, {}, "", 0},  // the first colon decides
        {"in:n", false, {}, "", 0},
        {"in:}", false, {}, "", 0},
        {"in:9}", false, {}, "", 0},
        {"in:a b}", false, {}, "", 0},
        {"in:né}", false, {}, "", 0},
        {"", false, {}, "", 0},
    };
    for (const Row& r : rows) {
        const std::optional<ExplainPlaceholder> p = explain_placeholder(r.after_brace);
        // Must be fatal, since the checks below dereference p whenever the row expects a
        // placeholder.
        ASSERT_EQ(p.has_value(), r.is_placeholder) << r.after_brace;
        // For rejected rows the kind, name and length columns are only fillers and are not
        // compared.
        if (!p) continue;
        EXPECT_EQ(p->kind, r.kind) << r.after_brace;
        EXPECT_EQ(p->name, r.name) << r.after_brace;
        EXPECT_EQ(p->length, r.length) << r.after_brace;
    }
}

// How a number is written in the JSON matters: integers keep all their digits, while 1234567.0 is
// cut to six significant digits and gets a power of ten. An object reads as a complex number when
// it holds exactly re and im, in either order, and both are numbers; a third key makes it a plain
// object. A null at any depth leaves the whole value without text.
TEST(Explain, FormatsValues) {
    struct Row {
        const char* value;     // JSON text
        const char* expected;  // kNone: nothing
    } rows[] = {
        {"12345678901234567890", "12345678901234567890"},
        {"-12345678901234567890123", "-12345678901234567890123"},
        {"-0", "0"},
        {"2.5", "2.5"},
        {"0.30000000000000004", "0.3"},
        {"1234567.0", "1.23457 × 10⁶"},
        {"1e5", "100000"},
        {"1E-7", "1 × 10⁻⁷"},
        {"-3.647077264519136e+215", "−3.64708 × 10²¹⁵"},
        {"-0.0", "-0"},
        {"1e400", "inf"},
        {"true", "yes"},
        {"false", "no"},
        {R"("text \"quoted\"")", "text \"quoted\""},
        {"[1, 2.5]", "[1, 2.5]"},
        {"[]", "[]"},
        {"[[1], [true, \"a\"]]", "[[1], [yes, a]]"},
        {"[1, null]", kNone},
        {"null", kNone},
        {R"({"re": 1, "im": -2})", "1 - 2i"},
        {R"({"im": 0, "re": 1})", "1 + 0i"},
        {R"({"re": 1, "im": -0.0})", "1 - 0i"},
        {R"({"re": 0.1, "im": 1234567.5})", "0.1 + 1.23457 × 10⁶i"},
        {R"({"re": 1, "im": "2"})", kNone},
        {R"({"re": 1, "im": 2, "k": 3})", "{re: 1, im: 2, k: 3}"},
        {R"({"re": 1})", "{re: 1}"},
        {R"({"a": 1})", "{a: 1}"},
        {R"({"a": [1, {"b": false}]})", "{a: [1, {b: no}]}"},
        {R"({"a": {"b": null}})", kNone},
        {"{}", "{}"},
    };
    for (const Row& r : rows) EXPECT_EQ(shown(format_explain_value(doc(r.value))), r.expected) << r.value;
}

// The comparisons are exact, with no tolerance.
TEST(Explain, NumberValue) {
    EXPECT_EQ(json_number_value(doc("0.1")), 0.1);
    EXPECT_EQ(json_number_value(doc("-7")), -7.0);
    // Too large for a double, so it becomes infinity instead of being refused.
    EXPECT_EQ(json_number_value(doc("1e400")), INFINITY);
    // Too small for a double, so it becomes zero. Since -0.0 == 0.0, a zero of either sign
    // matches.
    EXPECT_EQ(json_number_value(doc("-1e-400")), -0.0);
    // Quoted digits are text and are not converted to 1.
    EXPECT_FALSE(json_number_value(doc("\"1\"")));
    EXPECT_FALSE(json_number_value(doc("null")));
}

}  // namespace
}  // namespace ze
