// The formula reader and truth tables: the messages in their order, the
// trees' shapes through their tables, variable order, row numbering, the
// deepest texts and the work charged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "procedures/logic/formula.h"
#include "runtime/pyfmt.h"
#include "test_support.h"

namespace dm::logic {
namespace {

using ze::PyValue;

// Boils parser results and truth tables down to short strings, so that each case is one text and
// one expected answer. A parsed formula becomes its variable list in brackets, a table becomes one
// digit per row, and a failure becomes its diagnostic with the error kind in front. The tests use
// these strings to pin the order of the messages, the grouping of operators and the length limits.
// The work test also reads and limits the shared work budget, which it has to put back.
std::string read(const std::string& text) {
    auto r = parse_formula(ze::py_str_from(text));
    if (!r.ok()) return r.error().diagnostic();
    std::string s;
    for (const auto& v : r.value().variables) s += (s.empty() ? "" : ",") + v;
    return "[" + s + "]";
}

// Without cols the table runs over the formula's own sorted variables; with cols it runs over the
// given names. The first name changes slowest, so p -> q over the rows 00, 01, 10, 11 gives
// "1101".
std::string table_text(const std::string& text, const std::vector<std::string>* cols = nullptr) {
    auto r = formula_table(ze::py_str_from(text), cols);
    if (!r.ok()) return r.error().diagnostic();
    std::string s;
    for (const uint8_t v : r.value().values) s += v ? '1' : '0';
    return s;
}

// Length is judged before emptiness: 400 blanks are an empty formula, 401 are too long. In "10"
// the 1 is a whole formula and the 0 is left over, hence the message about the end. Inside an open
// parenthesis the same kind of leftover, as in "(p q)", counts as unbalanced.
TEST(FormulaReader, RefusesWithTheFirstFailingMessage) {
    // The expected quote holds fewer dollar signs than this text, so the row shows that the
    // message quotes only a limited piece, without the blanks before it.
    const std::string dollars = "p &   $$$$$$$$$";
    const struct {
        std::string text;
        const char* want;
    } rows[] = {
        {"", R"(Value("the formula is empty"))"},
        {std::string(400, ' '), R"(Value("the formula is empty"))"},
        {std::string(401, ' '), "Value(\"the formula is too long (at most 400 characters)\")"},
        {"p &&& q", R"(Value("the formula is incomplete or malformed"))"},
        {"10", R"(Value("unexpected symbols at the end of the formula"))"},
        {"2", R"(Value("cannot read the formula at '2'"))"},
        {"p # q", R"(Value("cannot read the formula at '# q'"))"},
        {"p --> q", R"(Value("cannot read the formula at '--> q'"))"},
        {"p <- q", R"(Value("cannot read the formula at '<- q'"))"},
        {dollars, R"(Value("cannot read the formula at '$$$$$$$'"))"},
        {"p &", R"(Value("the formula is incomplete or malformed"))"},
        {"~", R"(Value("the formula is incomplete or malformed"))"},
        {"()", R"(Value("the formula is incomplete or malformed"))"},
        {"(", R"(Value("the formula is incomplete or malformed"))"},
        {"p q", R"(Value("unexpected symbols at the end of the formula"))"},
        {"p)", R"(Value("unexpected symbols at the end of the formula"))"},
        {"(p", R"(Value("unbalanced parentheses in the formula"))"},
        {"((p)", R"(Value("unbalanced parentheses in the formula"))"},
        {"(p q)", R"(Value("unbalanced parentheses in the formula"))"},
        {"(p))", R"(Value("unexpected symbols at the end of the formula"))"},
        {"p \u00E9", "Value(\"cannot read the formula at '\u00E9'\")"},
        {"a&b&c&d&e&f&g&h&i&j&k&l&m", R"(Value("at most 12 variables"))"},
        {"a&b&c&d&e&f&g&h&i&j&k&l&a", "[a,b,c,d,e,f,g,h,i,j,k,l]"},
        // the variable count only after the end check
        {"a b c d e f g h i j k l m", R"(Value("unexpected symbols at the end of the formula"))"},
        {"P | p", "[P,p]"},
        {"b & a & _c & B", "[B,_c,a,b]"},
        {"p10", "[p10]"},
        {"T | F | v", "[F,T,v]"},
        {"1", "[]"},
    };
    // Names are sorted with capitals first, then the underscore, then small letters, and a
    // repeated name counts once, so thirteen operands with a second "a" still pass. T and F alone
    // are ordinary variables, not truth values.
    for (const auto& row : rows) EXPECT_EQ(read(row.text), row.want) << row.text;
}

// Each three-variable text is chosen so that the other grouping would change a digit. For p ^ q |
// r, the row p=1 q=0 r=1 is true as (p ^ q) | r but would be false as p ^ (q | r).
TEST(FormulaReader, SpellingsPrecedenceAndGrouping) {
    // Tables over the sorted variables tell the trees apart.
    const struct {
        const char* text;
        const char* values;
    } rows[] = {
        {"p -> q", "1101"},
        {"p&q", "0001"}, {"p && q", "0001"}, {"p \u2227 q", "0001"}, {"p and q", "0001"}, {"p AND q", "0001"},
        {"p || q", "0111"}, {"p \u2228 q", "0111"}, {"p Or q", "0111"},
        {"p ^ q", "0110"}, {"p \u2295 q", "0110"}, {"p xor q", "0110"},
        {"p <-> q", "1001"}, {"p <=> q", "1001"}, {"p \u2194 q", "1001"}, {"p \u21D4 q", "1001"}, {"p iff q", "1001"},
        {"p => q", "1101"}, {"p \u2192 q", "1101"}, {"p \u21D2 q", "1101"}, {"p IMPLIES q", "1101"},
        {"~p", "10"}, {"\u00ACp", "10"}, {"!!!p", "10"}, {"~ ~ p", "01"}, {"not not p", "01"}, {"Not p", "10"},
        {"p -> q -> r", "11111101"},          // p -> (q -> r)
        {"(p -> q) -> r", "01011101"},
        {"p <-> q <-> r", "01101001"},        // (p <-> q) <-> r
        {"p | q & r", "00011111"},
        {"p ^ q | r", "01111101"},            // (p ^ q) | r
        {"p <-> q -> r", "00101101"},          // p <-> (q -> r)
        {"not (p and q)", "1110"},
        {"1 xor FALSE", "1"}, {"true & FALSE", "0"}, {"0", "0"},
        {"(p -> q) & (q -> r)", "11010001"},
        {"A & ~B | C", "01011101"},
    };
    for (const auto& row : rows) EXPECT_EQ(table_text(row.text), row.values) << row.text;
}

TEST(FormulaTable, GivenColumnsAndRowAssignments) {
    const std::vector<std::string> pq{"p", "q"}, q{"q"}, none{};
    // A given column may be absent from the formula. Here p only repeats the pattern of q.
    EXPECT_EQ(table_text("q", &pq), "0101");
    // A variable without a column is a Key error, unlike the Value errors of the reader.
    EXPECT_EQ(table_text("p", &q), R"(Key("'p'"))");
    // An empty list acts as if no list were given; otherwise p would have no column and this would
    // fail like the line above.
    EXPECT_EQ(table_text("p -> q", &none), "1101");

    const std::vector<std::string> abc{"a", "b", "c"}, ab{"a", "b"};
    // The first name takes the highest bit: 5 is 101, so a is true, b false and c true.
    EXPECT_EQ(ze::py_repr(row_assignment(5, abc).value()), "{'a': True, 'b': False, 'c': True}");
    // Two names take only the two lowest bits. 4 is 100, so its top bit is dropped and both are
    // false.
    EXPECT_EQ(ze::py_repr(row_assignment(4, ab).value()), "{'a': False, 'b': False}");
    EXPECT_EQ(ze::py_repr(row_assignment(0, none).value()), "{}");
}

TEST(FormulaTable, ChargesTwoStepsPerVariableAndRow) {
    // Twelve variables: 2 * 12 * 4096 steps for the rows, on top of the reader's.
    const std::string text = "a&b&c&d&e&f&g&h&i&j&k&l";
    ze::WorkBudget& b = ze::work_budget();
    // Only differences are compared, because the counter may already hold steps from earlier work.
    const uint64_t before = b.steps;
    ASSERT_TRUE(parse_formula(ze::py_str_from(text)).ok());
    const uint64_t reader = b.steps - before;
    const uint64_t mid = b.steps;
    auto t = formula_table(ze::py_str_from(text));
    ASSERT_TRUE(t.ok());
    // formula_table reads the text again itself, so the cost of one parse is taken off to leave
    // the rows alone.
    EXPECT_EQ(b.steps - mid - reader, 98304u);
    EXPECT_EQ(t.value().values.size(), 4096u);

    // 1000 steps are far fewer than the 98304 the rows need, so the table must stop partway.
    b.limit = b.steps + 1000;
    auto limited = formula_table(ze::py_str_from(text));
    // The limit is restored before the first ASSERT below. A failed ASSERT leaves the test at
    // once, and the low limit would then stay in force for later tests.
    b.limit = std::numeric_limits<uint64_t>::max();
    ze::work_take_exhausted();
    ASSERT_FALSE(limited.ok());
    EXPECT_EQ(limited.error().diagnostic(), R"(Unsupported("work limit"))");
}

TEST(FormulaReader, DeepestTextsParse) {
    // 200 nested parentheses and 399 NOT prefixes fit the 400 characters.
    const std::string parens = std::string(199, '(') + "p" + std::string(199, ')');
    EXPECT_EQ(table_text(parens), "01");
    // An odd number of NOTs negates p and an even number cancels out, so 399 give "10" and 398
    // give "01".
    EXPECT_EQ(table_text(std::string(399, '~') + "p"), "10");
    EXPECT_EQ(table_text(std::string(398, '!') + "p"), "01");
    // A 400-character formula of 12 variables reads; 401 characters do not.
    std::string wide = "a|b|c|d|e|f|g|h|i|j|k|l";
    while (wide.size() < 398) wide += "|a";
    // The text starts at 23 characters and grows by two, so the loop stops at 399 and one blank
    // fills it to 400. The added "|a" brings in no new variable.
    wide += std::string(400 - wide.size(), ' ');
    ASSERT_EQ(wide.size(), 400u);
    EXPECT_EQ(read(wide), "[a,b,c,d,e,f,g,h,i,j,k,l]");
    // The extra "a" would also be a leftover symbol at the end, but the length is refused first.
    EXPECT_EQ(read(wide + "a"), "Value(\"the formula is too long (at most 400 characters)\")");
}

}  // namespace
}  // namespace dm::logic
