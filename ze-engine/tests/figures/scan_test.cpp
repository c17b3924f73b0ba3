/*
 * Pins down which texts count as logical formulas, which as parts of a comparison and which as
 * lists of truth values. The formula readers return the distinct variables, and each occurrence
 * carries its place in the text, while the assignment reader returns names with the places of
 * their values. A text that breaks the rules gives an empty optional rather than a partial result.
 */
#include "figures/scan.h"

#include <gtest/gtest.h>

namespace ze {
namespace {

// Variables are distinct and in order of first appearance, while occurrences count every use: "(p
// -> q) | (q -> p)" has 2 variables and 4 occurrences. Constants count as neither, and case
// matters, so "A & a" has two variables.
TEST(FormulaScan, Accepts) {
    struct Row {
        const char* text;
        std::vector<std::string> variables;
        size_t occurrences;
    } rows[] = {
        {"p -> q", {"p", "q"}, 2},
        {"(p -> q) | (q -> p)", {"p", "q"}, 4},
        {"p AND NOT q", {"p", "q"}, 2},
        {"IMP & x", {"IMP", "x"}, 2},
        {"p & true", {"p"}, 1},
        {"p | 0", {"p"}, 1},
        {"p1 & p2", {"p1", "p2"}, 2},
        {"A & a", {"A", "a"}, 2},
        {"Q ⇒ p", {"Q", "p"}, 2},
        {"¬p ∧ q ∨ r ⊕ s", {"p", "q", "r", "s"}, 4},
        {"p <-> q <=> r", {"p", "q", "r"}, 3},
        {"p && q || r", {"p", "q", "r"}, 3},
        {"a xor b nand c", {"a", "b", "c"}, 3},
    };
    for (const Row& r : rows) {
        const auto scan = scan_formula(r.text);
        ASSERT_TRUE(scan) << r.text;
        EXPECT_EQ(scan->variables, r.variables) << r.text;
        EXPECT_EQ(scan->occurrences.size(), r.occurrences) << r.text;
    }
    // Offsets are half open and count from 0: in "p -> q" the q is the character at 5, so its end
    // is 6.
    const auto scan = scan_formula("p -> q");
    EXPECT_EQ(scan->occurrences[1].start, 5u);
    EXPECT_EQ(scan->occurrences[1].end, 6u);
    EXPECT_EQ(scan->occurrences[1].name, "q");
}

TEST(FormulaScan, Rejects) {
    const std::string long_formula = "p & " + std::string(397, ' ');
    // A lone variable, a formula of constants alone and one with seven variables are refused here,
    // though scan_formula_part accepts all three kinds.
    for (const std::string& text :
         {std::string("p"), std::string("p & q & r & s & t & u & v"), std::string("2 & p"), std::string("p = > q"),
          std::string("p <= q"), std::string("0 & 1"), std::string("10 & p"), std::string("1p & q"),
          std::string("0.5 & p"), std::string("p + q"), std::string("p - q"), std::string("é & p"), long_formula,
          std::string("")})
        EXPECT_FALSE(scan_formula(text)) << text;
    EXPECT_EQ(long_formula.size(), 401u);
}

TEST(AssignmentReader, Entries) {
    const std::string text = "p = true, q = false, r = false";
    const auto entries = read_assignment(text);
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 3u);
    const char* values[] = {"true", "false", "false"};
    // Entries hold offsets into the text, not the values, so the end minus the start is the length
    // to cut out.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(text.substr((*entries)[i].value_start, (*entries)[i].value_end - (*entries)[i].value_start), values[i]);
    EXPECT_EQ((*entries)[2].name, "r");
    EXPECT_EQ(read_assignment("p:1;q:0")->size(), 2u);
    EXPECT_EQ(read_assignment("a=T b=f")->size(), 2u);
    // One bad entry refuses the whole list, as does a repeated name or a seventh entry; six are
    // still read below.
    for (const char* bad : {"p = yes", "p = ", "p = true, p = false", "1p = true", "",
                            "a=1,b=1,c=1,d=1,e=1,f=1,g=1", "p = true!", "p q = 1"})
        EXPECT_FALSE(read_assignment(bad)) << bad;
    EXPECT_TRUE(read_assignment("a=1,b=1,c=1,d=1,e=1,f=1"));
}

// A formula part: what may stand beside a formula as the other side of a
// comparison. Anything scan_formula reads, and a lone variable or constant.
TEST(FormulaScan, PartsBesideAFormula) {
    struct Row {
        const char* text;
        std::vector<std::string> variables;  // none expected: empty and `read` false
        bool read;
    } rows[] = {
        {"p", {"p"}, true},
        {"((((((((p))))))))", {"p"}, true},
        {"1", {}, true},
        {"true", {}, true},
        {" FALSE ", {}, true},
        {"p -> q", {"p", "q"}, true},
        {"0 & 1", {}, true},
        {"", {}, false},
        {"  ", {}, false},
        {"(())", {}, false},
        {"2", {}, false},
        {"p = q", {}, false},
        {"p & q & r & s & t & u & v", {"p", "q", "r", "s", "t", "u", "v"}, true},
    };
    for (const Row& r : rows) {
        // An accepted part may have no variables, as "1" shows, so has_value, not an empty list,
        // tells a constant from a refusal.
        const auto scan = scan_formula_part(r.text);
        EXPECT_EQ(scan.has_value(), r.read) << r.text;
        if (scan) {
            EXPECT_EQ(scan->variables, r.variables) << r.text;
        }
    }
}

}  // namespace
}  // namespace ze
