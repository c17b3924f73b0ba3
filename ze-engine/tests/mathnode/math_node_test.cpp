#include "mathnode/math_node.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

using ze::check_math_node;
using ze::json::Value;

Value tree(std::string_view text) {
    ze::json::Result r = ze::json::parse(text);
    EXPECT_TRUE(r.ok()) << text;
    return std::move(r.value);
}

// A chain of `levels` nested "g" nodes around one "i" node (which is one
// level more).
std::string nested_groups(int levels) {
    std::string s;
    for (int i = 0; i < levels; ++i) s += R"j(["g", [)j";
    s += R"j(["i", "x"])j";
    for (int i = 0; i < levels; ++i) s += "]]";
    return s;
}

TEST(MathNode, AcceptsOrNamesTheFirstFault) {
    struct Row {
        const char* node;
        const char* fault;  // nullptr: accepted
    };
    const Row rows[] = {
        // Text nodes: further arguments are ignored, a missing or non-text one fails.
        {R"j(["i", "x", 3])j", nullptr},
        {R"j(["i"])j", "i: text"},
        {R"j(["i", 3])j", "i: text"},
        {R"j(["t", ""])j", nullptr},
        // Fractions: the bar flag is optional.
        {R"j(["f", ["n", "1"], ["n", "2"], 0])j", nullptr},
        {R"j(["f", ["n", "1"], ["n", "2"]])j", nullptr},
        {R"j(["f", ["n", "1"]])j", "unknown node f with 1 arguments"},
        // Scripts take exactly their arguments.
        {R"j(["^", ["i", "x"]])j", "unknown node ^ with 1 arguments"},
        {R"j(["^", ["i", "x"], ["n", "2"], ["n", "3"]])j", "unknown node ^ with 3 arguments"},
        {R"j(["^_", ["i", "x"], ["n", "1"], ["n", "2"]])j", nullptr},
        {R"j(["_", ["i", "x"], "k"])j", R"j(not a node: "k")j"},
        // Big operators.
        {R"j(["L", "min", null, null])j", nullptr},
        {R"j(["L", "∑", null])j", "unknown node L with 2 arguments"},
        {R"j(["L", 5, null, null])j", "L: text"},
        {R"j(["L", "∑", ["i", "k"], 7])j", "not a node: 7"},
        // Spaces: a finite JSON number, not a text; 1e400 is no finite double.
        {R"j(["s", "1"])j", "s: em"},
        {R"j(["s", -0.5])j", nullptr},
        {R"j(["s", 1e400])j", "s: em"},
        {R"j(["s"])j", "s: em"},
        // Matrices.
        {R"j(["m", [], "", ""])j", nullptr},
        {R"j(["m", [[]], "", ""])j", nullptr},
        {R"j(["m", "rows", "", ""])j", "m: rows"},
        {R"j(["m", ["row"], "", ""])j", "m: row"},
        {R"j(["m", [], "{"])j", "unknown node m with 2 arguments"},
        {R"j(["m", [[["n", "1"]]], "{", 0])j", "m: text"},
        {R"j(["m", [[["n", "1"], 5]], "(", ")"])j", "not a node: 5"},
        // Delimiters, accents and roots.
        {R"j(["d", "(", ")", ["i", "x"]])j", nullptr},
        {R"j(["d", "(", 0, ["i", "x"]])j", "d: text"},
        {R"j(["a", "tilde", ["i", "x"]])j", nullptr},
        {R"j(["a", ["i", "x"]])j", "unknown node a with 1 arguments"},
        {R"j(["q", ["i", "x"], ["n", "3"], "ignored"])j", nullptr},
        {R"j(["q"])j", "unknown node q with 0 arguments"},
        // Tags and shapes.
        {R"j(["xy", 1])j", "unknown node xy with 1 arguments"},
        {R"j("x")j", R"j(not a node: "x")j"},
        {R"j([])j", "not a node: []"},
        {R"j([1, 2])j", "not a node: [1,2]"},
        {R"j(["g"])j", "g: row"},
        {R"j(["g", []])j", nullptr},
        // A fault deep in a group is reported, and nothing after it is checked.
        {R"j(["g", [["i", "a"], ["zz"], ["i"]]])j", "unknown node zz with 0 arguments"},
    };
    for (const Row& row : rows) {
        const std::optional<std::string> fault = check_math_node(tree(row.node));
        if (row.fault == nullptr) EXPECT_EQ(fault, std::nullopt) << row.node;
        else EXPECT_EQ(fault, std::optional<std::string>(row.fault)) << row.node;
    }
}

TEST(MathNode, RefusesNodesBeyondSixtyFourLevels) {
    // 63 groups around the letter: the letter is level 64.
    EXPECT_EQ(check_math_node(tree(nested_groups(63))), std::nullopt);
    EXPECT_EQ(check_math_node(tree(nested_groups(64))), std::optional<std::string>("i: depth"));
    // The depth counts node levels through every construct, not JSON arrays.
    std::string scripts = R"j(["i", "x"])j";
    for (int i = 0; i < 64; ++i) scripts = R"j(["^", )j" + scripts + R"j(, ["n", "2"]])j";
    EXPECT_EQ(check_math_node(tree(scripts)), std::optional<std::string>("i: depth"));
    std::string cells = R"j(["n", "1"])j";
    for (int i = 0; i < 63; ++i) cells = R"j(["m", [[)j" + cells + R"j(]], "", ""])j";
    EXPECT_EQ(check_math_node(tree(cells)), std::nullopt);
    cells = R"j(["m", [[)j" + cells + R"j(]], "", ""])j";
    EXPECT_EQ(check_math_node(tree(cells)), std::optional<std::string>("n: depth"));
}

TEST(MathNode, AcceptsAWideGroup) {
    Value row = Value::array();
    for (int i = 0; i < 10000; ++i) row.push_back(tree(R"j(["i", "x"])j"));
    Value group = Value::array();
    group.push_back(Value::string("g"));
    group.push_back(std::move(row));
    EXPECT_EQ(check_math_node(group), std::nullopt);
}

}  // namespace
