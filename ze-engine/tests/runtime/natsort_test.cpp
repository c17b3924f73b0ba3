#include "runtime/natsort.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "runtime/pyfmt.h"
#include "runtime_values.h"

namespace ze {
namespace {

// The sorted values as their reprs joined by spaces, or the error.
std::string sorted_text(std::vector<PyValue> v) {
    std::optional<PyError> slot;
    natural_sort(v, slot);
    if (slot) return std::string(py_error_kind_name(slot->kind)) + ": " + slot->message;
    std::string out;
    for (const PyValue& x : v) out += (out.empty() ? "" : " ") + py_repr(x);
    return out;
}

TEST(NaturalSort, Orders) {
    struct Row {
        std::vector<PyValue> values;
        std::string expected;
    };
    const Row rows[] = {
        {{S("10"), S("9"), S("100"), S("2")}, "'2' '9' '10' '100'"},
        {{PyValue(10), PyValue(9), PyValue(100), PyValue(2)}, "2 9 10 100"},
        {{S("-3"), S("2"), S("-10"), S("0")}, "'-10' '-3' '0' '2'"},
        {{S("b"), S("a10"), S("a9"), S("10")}, "'10' 'a10' 'a9' 'b'"},
        // Only "-" is a sign.
        {{S("+5"), S("7"), S("-7"), S("+1")}, "'-7' '7' '+1' '+5'"},
        // "2" is a number, 2.5 and "2.5" are the same text and keep their order.
        {{PyValue(2.5), S("2.5"), S("2")}, "'2' 2.5 '2.5'"},
        {{S("2.5"), PyValue(2.5), S("2")}, "'2' '2.5' 2.5"},
        // Equal keys keep their order: 5 and "5", "05" and "5", "-0" and "0".
        {{S("5"), PyValue(5), S("05"), S("4")}, "'4' '5' 5 '05'"},
        {{S("0"), S("-0"), S("00"), S("-1")}, "'-1' '0' '-0' '00'"},
        // Other values compare by their texts: "(1, 2)" < "None" < "True".
        {{PyValue(true), PyValue::none(), py_tuple_from_vec({PyValue(1), PyValue(2)}), PyValue(3)},
         "3 (1, 2) None True"},
        // The empty text and "-" are texts: after the numbers, before the rest.
        {{S("a"), S(""), S("-"), S("12")}, "'12' '' '-' 'a'"},
        // Magnitudes longer than 64 bits compare digit by digit.
        {{S("100000000000000000000000"), S("99999999999999999999999"), S("-100000000000000000000000"),
          S("-99999999999999999999999")},
         "'-100000000000000000000000' '-99999999999999999999999' '99999999999999999999999' "
         "'100000000000000000000000'"},
        // Texts compare by code point: "é" (U+00E9) after "z"; not numeric.
        {{S("\xC3\xA9"), S("z"), S("1")}, "'1' 'z' '\xC3\xA9'"},
        {{}, ""},
    };
    for (const Row& row : rows) EXPECT_EQ(sorted_text(row.values), row.expected);
}

// Names with numeric characters outside ASCII are texts: they sort among the
// texts by code point, after every whole number, as the graph procedures'
// vertex order puts them.
TEST(NaturalSort, NonAsciiNumeralsSortAsTexts) {
    const struct {
        std::vector<PyValue> values;
        const char* expected;
    } rows[] = {
        {{S("x\xC2\xB2"), S("1"), S("b")}, "'1' 'b' 'x\xC2\xB2'"},                      // superscript two
        {{S("\xD9\xA3"), S("-\xD9\xA3"), S("2")}, "'2' '-\xD9\xA3' '\xD9\xA3'"},         // Arabic-Indic three
        {{S("\xC2\xBD"), S("a")}, "'a' '\xC2\xBD'"},                                      // one half
        {{S("\xE2\x85\xA1"), S("\xE2\x85\xA0")}, "'\xE2\x85\xA0' '\xE2\x85\xA1'"},      // Roman two, one
        {{S("v\xE2\x82\x82"), S("v\xE2\x82\x81"), S("10"), S("9")},                      // v₂ v₁ 10 9
         "'9' '10' 'v\xE2\x82\x81' 'v\xE2\x82\x82'"},
        {{S("\xEF\xBC\x92"), S("A")}, "'A' '\xEF\xBC\x92'"},                             // fullwidth two
    };
    for (const auto& row : rows) EXPECT_EQ(sorted_text(row.values), row.expected);
    EXPECT_EQ(sorted_text({S("\xC2\xB1"), S("1")}), "'1' '\xC2\xB1'");
}

TEST(NaturalSort, IsStableOverManyEqualKeys) {
    std::vector<PyValue> v;
    for (int i = 0; i < 50; ++i) v.push_back(i % 2 ? PyValue(i % 5) : py_str_take("0" + std::to_string(i % 5)));
    std::optional<PyError> slot;
    std::vector<PyValue> sorted = v;
    natural_sort(sorted, slot);
    ASSERT_FALSE(slot);
    // Within each key the original order holds.
    std::vector<PyValue> expected;
    for (int key = 0; key < 5; ++key)
        for (const PyValue& x : v)
            if (std::stoi(py_str(x)) == key) expected.push_back(x);
    for (std::size_t i = 0; i < v.size(); ++i) EXPECT_EQ(py_repr(sorted[i]), py_repr(expected[i])) << i;
}

}  // namespace
}  // namespace ze
