/*
 * Exercises the steps that reduce a tokenized question to words: plain word splitting, the
 * distinct content words of a search query, the noun phrase at a position, and the words naming
 * what is asked. Every case starts from tokenize_question or raw text, and the expected lists fix
 * the order of the words as well as their content. The tables attach the input text to each
 * failure, since several rows share one assertion.
 */
#include "ask/words.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

namespace ze {
namespace {

using Words = std::vector<std::string>;

// Reads from token 0 with both the token count and the end set to the whole text, so that only the
// words themselves can stop the phrase.
NounPhrase phrase_of(std::string_view text) {
    const std::vector<QuestionToken> t = tokenize_question(text);
    return noun_phrase(t, t.size(), 0, t.size());
}

Words asked(std::string_view text) {
    const std::vector<QuestionToken> t = tokenize_question(text);
    return asked_words(t, t.size());
}

TEST(TokenWords, HyphensAndApostrophes) {
    // Hyphens split a word, an apostrophe is dropped without splitting, letters are lowered and
    // numbers are left out. Repeats stay, as the next row shows; removing them is left to
    // query_words.
    EXPECT_EQ(token_words(tokenize_question("non-negative Carmichael's 12 x")),
              (Words{"non", "negative", "carmichaels", "x"}));
    EXPECT_EQ(token_words(tokenize_question("anti-clockwise a a")), (Words{"anti", "clockwise", "a", "a"}));
    EXPECT_EQ(phrase_words("B_n"), (Words{"b", "n"}));
    EXPECT_TRUE(phrase_words("12 + 3").empty());
}

TEST(QueryWords, DistinctNormalisedContentWords) {
    // "Graphs" and "graph" fall together as "graph", while "the", "What's", "values" and the
    // number yield nothing.
    const Query q = query_words(tokenize_question("Graphs graph the What's values colour-graph 7 graph"));
    Words words;
    for (const std::vector<WordVariant>& list : q) {
        // Each query word is a list of variants. Here it holds just the word itself at full
        // weight, and the size check must pass before list[0] is read.
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].weight, 1.0f);
        words.push_back(list[0].word);
    }
    // A hyphenated word comes whole and then in its parts, as in the search
    // box; a part already yielded is not repeated.
    EXPECT_EQ(words, (Words{"graph", "colour-graph", "colour"}));
    words.clear();
    for (const std::vector<WordVariant>& list : query_words(tokenize_question("RSA-encrypt m-of-n x-y")))
        words.push_back(list[0].word);
    // Parts are added only when they would count as words alone: "rsa" and "encrypt" do, but the
    // single letters and "of" do not, so "m-of-n" and "x-y" stay whole.
    EXPECT_EQ(words, (Words{"rsa-encrypt", "rsa", "encrypt", "m-of-n", "x-y"}));
    std::string hundred;
    for (int i = 0; i < 100; ++i) hundred += fmt::format("w{} ", i);
    const Query many = query_words(tokenize_question(hundred));
    // The limit keeps the first words and drops the rest: of w0 to w99 the last one left is w59,
    // which makes the limit 60.
    ASSERT_EQ(many.size(), kQueryWordLimit);
    EXPECT_EQ(many.back()[0].word, "w59");
}

// A formula's one-letter variables are no query words; a power written
// with "^" after a number asks about a power.
TEST(QueryWords, FormulaVariablesAndPowers) {
    // In "p & q when p is true" the second p goes too, though no operator touches it. "power"
    // takes the place of the expression, ahead of "modulo", and a bracketed base such as (-2)
    // counts as a number. In "x^2 - y" the base is a letter, so no power is added and both letters
    // stay.
    struct Row {
        const char* question;
        Words words;
    } rows[] = {
        {"Is p -> q equivalent to ~p | q?", {"equivalent"}},
        {"Is \u00ACp \u2228 q equivalent to p \u2192 q?", {"equivalent"}},
        {"Is p xor q equivalent to q xor p?", {"xor", "equivalent"}},
        {"evaluate p & q when p is true", {"true"}},
        {"What is 5^3 modulo 7?", {"power", "modulo"}},
        {"what is (-2)^5 mod 7", {"power", "mod"}},
        // Guard rows: named values of p and q, and "^" without a base.
        {"Make an RSA key with p = 61, q = 53", {"make", "rsa", "key", "p", "q"}},
        {"What is x^2 - y?", {"x", "y"}},
    };
    for (const Row& r : rows) {
        Words words;
        for (const std::vector<WordVariant>& list : query_words(tokenize_question(r.question)))
            words.push_back(list[0].word);
        EXPECT_EQ(words, r.words) << r.question;
    }
}

TEST(NounPhrase, ExamplesFromOutputMeanings) {
    // The head runs up to a connective such as "from" or "when", and of_words collects what
    // follows "of", without its article. The head holds at most eight words: "a" is skipped, b to
    // i fill it, and "of k" is never reached. After "of" the cap is six, b to g. A number or comma
    // before the first such word leaves of_words empty.
    struct Row {
        const char* text;
        Words head;
        Words of_words;
    } rows[] = {
        {"number of edges from the source to each reached vertex", {"number"}, {"edges"}},
        {"lcm of the moduli: the solution is unique modulo it", {"lcm"}, {"moduli"}},
        {"the smallest non-negative solution", {"smallest", "non-negative", "solution"}, {}},
        {"Carmichael's lambda(n)", {"carmichaels", "lambda"}, {}},
        {"true when the graph is connected", {"true"}, {}},
        {"its value in base 10", {"in", "base"}, {}},
        {"[1, 2] items", {}, {}},
        {"!n", {}, {}},
        {"12 % of the values", {"of", "the", "values"}, {}},  // connectives count only after the first head word
        {"a b c d e f g h i j of k", {"b", "c", "d", "e", "f", "g", "h", "i"}, {}},
        {"sum of a b c d e f g h", {"sum"}, {"b", "c", "d", "e", "f", "g"}},
        {"sum of the 3 items", {"sum"}, {}},
        {"sum of each, items", {"sum"}, {}},
    };
    for (const Row& r : rows) {
        const NounPhrase np = phrase_of(r.text);
        EXPECT_EQ(np.head, r.head) << r.text;
        EXPECT_EQ(np.of_words, r.of_words) << r.text;
    }
    const std::vector<QuestionToken> t = tokenize_question("number of edges");
    // A start beyond the end gives an empty phrase.
    EXPECT_TRUE(noun_phrase(t, t.size(), 2, 1).head.empty());
    // The token count bounds the reading even when the end lies further on: with 1, only "number"
    // is seen and "of edges" is not.
    EXPECT_EQ(noun_phrase(t, 1, 0, 3).head, Words{"number"});
    EXPECT_TRUE(noun_phrase(t, 1, 0, 3).of_words.empty());
}

TEST(AskedWords, ExamplesFromQuestions) {
    // The asked words stop at "of", so the graph and its edges stay out of them.
    EXPECT_EQ(asked("What is the chromatic number of the graph with edges A-B, B-C, C-A, C-D?"),
              (Words{"chromatic", "number"}));
    EXPECT_EQ(asked("How many cut vertices does the graph with edges 1-2, 2-3, 3-4 have?"), (Words{"cut", "vertices"}));
    EXPECT_EQ(asked("In how many ways can we partition a set of 4 elements?"), (Words{"ways"}));
    // A yes-or-no question names nothing to find, and neither does the "Use" command below.
    EXPECT_TRUE(asked("Is 12 a perfect number?").empty());
    EXPECT_TRUE(asked("Use the Chinese remainder theorem with residues 1, 2 and moduli 4, 9.").empty());
    // A "Count" command does name something; its verb and article are kept in the result.
    EXPECT_EQ(asked("Count the triangles in the graph with edges 1-2, 1-3, 1-4, 2-3, 2-4, 3-4."),
              (Words{"count", "the", "triangles"}));
    EXPECT_TRUE(asked("").empty());
    const std::vector<QuestionToken> t =
        tokenize_question("100 letters are put into 9 mailboxes; what is the least number some mailbox must contain?");
    // The statement before the semicolon is skipped. The end is exclusive: it is the index of the
    // closing question mark.
    const auto [start, end] = question_span(t);
    EXPECT_EQ(t[start].text, "what");
    EXPECT_EQ(end, t.size() - 1);
    // With no tokens the span is empty at 0.
    EXPECT_EQ(question_span({}), (std::pair<size_t, size_t>{0, 0}));
}

}  // namespace
}  // namespace ze
