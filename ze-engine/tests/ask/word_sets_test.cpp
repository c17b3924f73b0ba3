#include "ask/word_sets.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "ask/context.h"
#include "ask_model.h"

namespace ze {
namespace {

std::vector<std::string> sorted(const WordSet& set) {
    std::vector<std::string> out(set.begin(), set.end());
    std::sort(out.begin(), out.end());
    return out;
}

using Words = std::vector<std::string>;

TEST(WordSets, InputAndFocusWords) {
    InputSpec from_base;
    from_base.symbol = "from_base";
    from_base.meaning = "the source base (2..36)";
    EXPECT_EQ(sorted(input_words(from_base)), (Words{"base", "from", "source"}));
    InputSpec odd;
    odd.symbol = "__";
    odd.meaning = "";
    EXPECT_TRUE(input_words(odd).empty());
    odd.symbol = "Min_Length";
    EXPECT_EQ(sorted(input_words(odd)), (Words{"length", "min"}));

    EXPECT_EQ(sorted(focus_words("Chinese remainder theorem")), (Words{"chinese", "remainder", "theorem"}));
    EXPECT_TRUE(focus_words("the number of the set").empty());
    EXPECT_TRUE(focus_words("n pi").empty());
    // The pieces of a hyphenated word enter, the whole word does not.
    EXPECT_EQ(sorted(focus_words("non-negative root")), (Words{"negative", "non", "root"}));

    WordSet set;
    add_focus_word(set, "n");
    add_focus_word(set, "the");
    add_focus_word(set, "number");
    add_focus_word(set, "graphs");
    EXPECT_EQ(sorted(set), (Words{"graph", "n"}));
}

TEST(WordSets, FiltersAndCounts) {
    EXPECT_EQ(informative_words({"ab", "the", "number", "smallest", "non", "negative"}, {}),
              (Words{"smallest", "non", "negative"}));
    EXPECT_EQ(informative_words({"smallest", "non", "negative"}, WordSet{"smallest"}), (Words{"non", "negative"}));
    EXPECT_EQ(overlap_count({"a", "b", "c"}, {"b", "c", "d"}), 2u);
    EXPECT_EQ(overlap_count({"a", "b"}, {}), 0u);

    std::vector<InputSpec> inputs(5);
    const char* types[] = {"vector", "", "choice", "integer", "edges"};
    for (size_t i = 0; i < inputs.size(); ++i) {
        inputs[i].symbol = "s" + std::to_string(i);
        inputs[i].type = types[i];
    }
    const auto symbols = [](const std::vector<const InputSpec*>& list) {
        Words out;
        for (const InputSpec* in : list) out.push_back(in->symbol);
        return out;
    };
    FilledMap filled;
    EXPECT_EQ(symbols(unfilled_list_inputs(inputs, filled)), (Words{"s0", "s4"}));
    EXPECT_EQ(symbols(unfilled_number_inputs(inputs, filled)), (Words{"s1", "s3"}));
    EXPECT_EQ(symbols(unfilled_choice_inputs(inputs, filled)), (Words{"s2"}));
    filled.insert_or_assign("s0", InputValue::integer(1));
    filled.insert_or_assign("s4", InputValue::integer(1));
    EXPECT_TRUE(unfilled_list_inputs(inputs, filled).empty());

    const std::shared_ptr<const ReadingIndex> index = reading_index(demo_model());
    EXPECT_TRUE(capability_has_word(index->capabilities, 1, "prime"));
    EXPECT_FALSE(capability_has_word(index->capabilities, 1, "bridge"));
    EXPECT_FALSE(capability_has_word(index->capabilities, index->capabilities.size(), "prime"));
}

TEST(WordSets, RarityThreshold) {
    EXPECT_EQ(rarity_threshold(99), 2.0281482f);
    EXPECT_EQ(rarity_threshold(15), 0.6931472f);
}

// What the context of the token at `index` holds, as "word:weight".
Words context_of(std::string_view question, size_t index, size_t span = 0) {
    const std::vector<QuestionToken> t = tokenize_question(question);
    Words out;
    for (const ContextWord& c : value_context(t, t.size(), index, span))
        out.push_back(c.word + ":" + std::to_string(c.weight).substr(0, 3));
    return out;
}

TEST(ValueContext, Walks) {
    // bracelets (second word token before 6), many (third), then beads.
    EXPECT_EQ(context_of("How many bracelets with 6 beads can be made using 2 colours?", 4),
              (Words{"bracelet:1.0", "many:0.8", "bead:1.5"}));
    EXPECT_EQ(context_of("7 apples", 0), (Words{"apple:1.5"}));
    EXPECT_EQ(context_of("apples 7", 1), (Words{"apple:1.0"}));
    // "and" and a comma end the walks; a colon, "=" and brackets are passed over.
    EXPECT_EQ(context_of("residues 1, 2 and moduli 4, 9", 3), (Words{}));
    EXPECT_EQ(context_of("the modulus: = 9 apples", 4), (Words{"modulus:1.0", "apple:1.5"}));
    // A hyphenated word gives each piece with its weight; it counts once.
    EXPECT_EQ(context_of("one two three four x-ray seven 5 a b c d", 6),
              (Words{"seven:1.0", "x:1.0", "ray:1.0", "four:0.8", "three:0.8", "two:0.8", "one:0.8",
                     "b:0.5", "c:0.5"}));
    // The span after the value is skipped: the unit is not a context word.
    EXPECT_EQ(context_of("mass 3 kg object", 1, 1), (Words{"mass:1.0", "object:1.5"}));
}

TEST(ValueContext, Score) {
    const std::vector<QuestionToken> t = tokenize_question("How many bracelets with 6 beads can be made?");
    const ValueContext c = value_context(t, t.size(), 4, 0);
    const std::unordered_map<std::string, float> weights = {{"bracelet", 2.0f}, {"bead", 0.25f}};
    // bracelet 2.0 x 1.0 + many 1.0 (unindexed) x 0.8 + bead max(0.25, 0.5) x 1.5
    EXPECT_EQ(context_score(c, {"bracelet", "many", "bead"}, weights), 2.0f + 0.8f + 0.75f);
    EXPECT_EQ(context_score(c, {}, weights), 0.0f);
    EXPECT_EQ(context_score({}, {"bead"}, weights), 0.0f);
    // A word before and after counts once, with its first (before) weight.
    const std::vector<QuestionToken> u = tokenize_question("bead 4 bead");
    EXPECT_EQ(context_score(value_context(u, u.size(), 1, 0), {"bead"}, {}), 1.0f);
}

std::string assignment(const std::vector<std::vector<float>>& m, float ratio) {
    const MarginAssignment a = assign_by_margin(m, ratio);
    std::string out;
    for (const auto& [r, c] : a.pairs) out += "(" + std::to_string(r) + "," + std::to_string(c) + ")";
    out += " rows";
    for (const size_t r : a.unmatched_rows) out += " " + std::to_string(r);
    out += " cols";
    for (const size_t c : a.unmatched_columns) out += " " + std::to_string(c);
    return out;
}

TEST(AssignByMargin, Matrices) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        std::vector<std::vector<float>> m;
        float ratio;
        std::string expected;
    } rows[] = {
        {{}, 1.25f, " rows cols"},
        {{{}, {}}, 1.25f, " rows 0 1 cols"},
        {{{0.0f, 0.0f}, {0.0f, 0.0f}}, 1.5f, " rows 0 1 cols 0 1"},
        {{{2.0f, 2.0f}}, 1.25f, " rows 0 cols 0 1"},
        {{{3.0f, 1.0f}, {1.0f, 3.0f}}, 1.5f, "(0,0)(1,1) rows cols"},
        // The matched row 0 still rivals in column 1: 2.0 x 1.25 > 2.2.
        {{{3.0f, 2.0f}, {0.0f, 2.2f}}, 1.25f, "(0,0) rows 1 cols 1"},
        // A rival of exactly S / q does not block.
        {{{3.0f, 2.0f}}, 1.5f, "(0,0) rows cols 1"},
        // A column rival blocks (1, 0); row 0's own rival then blocks (0, 1).
        {{{2.0f, 1.0f}, {2.4f, 0.0f}}, 1.25f, " rows 0 1 cols 0 1"},
        // Negative and NaN scores are never candidates nor rivals.
        {{{nan, -1.0f}, {1.0f, nan}}, 1.25f, "(1,0) rows 0 cols 1"},
    };
    for (const auto& row : rows) EXPECT_EQ(assignment(row.m, row.ratio), row.expected);
}

}  // namespace
}  // namespace ze
