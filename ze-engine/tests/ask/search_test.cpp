/*
 * Tests the capability search from single words up to the JSON text it returns. A typed word is
 * expanded into weighted vocabulary words, those variants score the capabilities, and the search
 * adds bonuses, sorts, cuts to the limit and picks snippets. A trailing blank in the text matters
 * throughout: it marks the last word as finished, while without it that word counts as still being
 * typed and is expanded more freely. Small packs built in place cover ties and long summaries.
 */
#include "ask/search.h"

#include <gtest/gtest.h>

#include <cmath>

#include <fmt/format.h>

#include "ask_fixtures.h"
#include "ask_model.h"

namespace ze {
namespace {

// Joins the variants as "word=weight" in the order returned, so one string comparison checks
// words, weights and order together.
std::string variants_text(const std::vector<WordVariant>& variants) {
    std::string out;
    for (const WordVariant& v : variants) out += (out.empty() ? "" : " ") + v.word + "=" + fmt::format("{}", v.weight);
    return out;
}

TEST(ExpandWord, WeightsByRule) {
    const std::vector<std::string> vocabulary = {"ab",        "abc",         "abcd",         "grape", "graph",
                                                 "graphic",   "permutation", "permutations", "x",     "xy"};
    // Exact matches weigh 1, prefixes 0.85 while typed and 0.7 otherwise, one edit 0.65 and two
    // edits 0.5. Short words get no edits: "abc" does not find "ab", one edit away. "grah" finds
    // "graph" with one insertion, but "grape" is two edits away and out of bound at that length.
    struct Row {
        const char* word;
        bool typing;
        const char* variants;
    } rows[] = {
        {"x", true, "x=1"},  // a one-character word matches only itself
        {"xy", false, "xy=1"},
        {"ab", false, "ab=1"},  // two characters: a prefix only while typed
        {"ab", true, "ab=1 abc=0.85 abcd=0.85"},
        {"abc", false, "abc=1 abcd=0.7"},
        {"grap", false, "grape=0.7 graph=0.7 graphic=0.7"},  // a prefix never takes the edit weight
        {"grah", false, "graph=0.65"},
        {"grapf", false, "grape=0.65 graph=0.65"},  // 5 characters: bound 1, ties by word
        {"permutaton", false, "permutation=0.65 permutations=0.5"},
        {"permutatoin", false, "permutation=0.5"},  // a swap is two edits
        {"zzzz", true, ""},
        {"", false, ""},
    };
    for (const Row& r : rows) EXPECT_EQ(variants_text(expand_word(vocabulary, r.word, r.typing)), r.variants) << r.word;
    // A word is not its own variant unless the vocabulary holds it.
    EXPECT_TRUE(expand_word({}, "ab", true).empty());
}

TEST(ExpandWord, KeepsTheBest40) {
    std::vector<std::string> vocabulary;
    for (int i = 0; i < 60; ++i) vocabulary.push_back(fmt::format("word{:02}", i));
    // All 60 words share the prefix and thus the weight 0.7, so the cut falls in word order. The
    // zero padding makes that order the numeric one.
    const std::vector<WordVariant> v = expand_word(vocabulary, "word", false);
    ASSERT_EQ(v.size(), 40u);
    EXPECT_EQ(v.front().word, "word00");
    EXPECT_EQ(v.back().word, "word39");
}

TEST(EditDistance, AgreesWithPythonLevenshtein) {
    size_t rows = 0;
    for (const std::vector<std::string>& f : read_fixture("edit.txt")) {
        std::u32string a, b;
        const std::string sa = from_hex(f[0]), sb = from_hex(f[1]);
        // Distances count code points, not bytes, so both strings are decoded first.
        // next_utf8_char moves i forward, which is why the loops have no step of their own.
        for (size_t i = 0; i < sa.size();) a += next_utf8_char(sa, i);
        for (size_t i = 0; i < sb.size();) b += next_utf8_char(sb, i);
        const size_t d = std::stoul(f[2]);
        EXPECT_EQ(bounded_edit_distance(a, b, 100), d) << f[0] << " " << f[1];
        // Past the bound the result is bound + 1, not the true distance: a distance of 5 with
        // bound 2 gives 3.
        for (size_t bound : {1u, 2u}) EXPECT_EQ(bounded_edit_distance(a, b, bound), std::min(d, bound + 1));
        ++rows;
    }
    // Keeps an empty or shortened fixture from passing unnoticed.
    EXPECT_GE(rows, 200u);
}

// Parses the returned text so that tests can look at single members. The value is returned by copy
// or move, and callers must keep it in a variable while they hold references into it.
json::Value search(const Model& m, std::string_view text, size_t limit = 60) {
    const json::Result r = json::parse(search_capabilities(m, text, limit));
    EXPECT_TRUE(r.ok());
    return r.value;
}

TEST(Search, EmptyAnswers) {
    const Model& m = demo_model();
    // The trailing blanks are needed: they finish "the", which is then dropped as a stop word, and
    // "zzzz".
    for (const char* text : {"", "   ", "what is the ", "zzzz ", "\x01\x02", "12 34"})
        EXPECT_EQ(search_capabilities(m, text, 60), "[]") << text;
    EXPECT_EQ(search_capabilities(m, "prime", 0), "[]");
    // "the" while typed is expanded, stop word or not: "theory" begins with it.
    EXPECT_NE(search_capabilities(m, "the", 60), "[]");
}

TEST(Search, KeyAndNameBonuses) {
    const Model& m = demo_model();
    const json::Value hits = search(m, "is prime");
    ASSERT_GE(hits.size(), 1u);
    const json::Value& top = hits.as_array()[0];
    // The score is copied from the answer itself, so this checks the other members and their order
    // without fixing a number. The score has its own check below.
    EXPECT_EQ(json::write(top),
              R"({"key":"is_prime","name":"Primality test","kind":"procedure","topic":"number theory / primes",)"
              R"("score":)" + top.find("score")->number_text() + R"(,"snippet":"Is 97 prime?"})");
    EXPECT_GE(top.find("score")->as_double(), 10.0);

    // "primality": the name holds the text (3.0), and covers half the name's words.
    const std::shared_ptr<const ReadingIndex> index = reading_index(m);
    // Rebuilds the score by hand. The text has no trailing blank, so the word is expanded as still
    // being typed, just as the search does.
    const Query query = {expand_word(index->vocabulary, "primality", true)};
    float expected = 0.0f;
    for (const CapabilityScore& s : score_capabilities(*index, query))
        if (index->capabilities[s.capability].key == "is_prime") expected = s.score;
    ASSERT_GT(expected, 0.0f);
    // One of the two words in "Primality test" is covered: 3 x 1 / 2 = 1.5. The additions stay in
    // float and in this order, since the comparison below is exact.
    expected += (3.0f * 1.0f) / 2.0f;
    expected += 3.0f;
    const json::Value prim = search(m, "primality");
    EXPECT_EQ(prim.as_array()[0].find("key")->as_string(), "is_prime");
    // The float is widened to double before it is rounded to three decimals. Rounding in float
    // could give another last digit.
    EXPECT_EQ(prim.as_array()[0].find("score")->as_double(),
              std::round(static_cast<double>(expected) * 1000.0) / 1000.0);

    const json::Value affine = search(m, "affine cipher");
    EXPECT_EQ(affine.as_array()[0].find("key")->as_string(), "affine_cipher");
    EXPECT_GE(affine.as_array()[0].find("score")->as_double(), 10.0);
}

TEST(Search, SnippetsAndOrder) {
    const Model& m = demo_model();
    // The template does not hold the word, the second question does.
    const json::Value decrypt = search(m, "ihhwvc ");
    ASSERT_GE(decrypt.size(), 1u);
    EXPECT_EQ(decrypt.as_array()[0].find("snippet")->as_string(),
              "Decrypt \"IHHWVC\" with the affine cipher a = 5, b = 8.");
    // Equal scores come in key order; the limit cuts the list.
    static const Model same = model_from_pack(R"({"model": "same", "relations": [], "kinds": {}, "procedures": [
        {"key": "zeta", "name": "Widget", "inputs": [], "outputs": []},
        {"key": "alpha", "name": "Widget", "inputs": [], "outputs": []},
        {"key": "mid", "name": "Widget", "inputs": [], "outputs": []}]})");
    // The pack lists zeta first, so a cut made before sorting would have kept it in place of mid.
    const json::Value tied = search(same, "widget", 2);
    ASSERT_EQ(tied.size(), 2u);
    EXPECT_EQ(tied.as_array()[0].find("key")->as_string(), "alpha");
    EXPECT_EQ(tied.as_array()[1].find("key")->as_string(), "mid");
    // The pack gives no topic, and "other" stands in.
    EXPECT_EQ(tied.as_array()[0].find("topic")->as_string(), "other");
}

TEST(Search, LongSummaryIsCut) {
    const std::string method(200, 'y');
    static const Model m = model_from_pack(R"({"model": "long", "relations": [], "kinds": {}, "procedures": [
        {"key": "longer", "name": "Long one", "method": ")" + method + R"(", "inputs": [], "outputs": []}]})");
    const json::Value hits = search(m, "long ");
    ASSERT_EQ(hits.size(), 1u);
    // With no documented question, the snippet comes from the method text. The ellipsis is added
    // after the 160 kept characters, not counted among them.
    EXPECT_EQ(hits.as_array()[0].find("snippet")->as_string(), std::string(160, 'y') + "\u2026");
}

TEST(Search, TwelveWordsAreRead) {
    const Model& m = demo_model();
    std::string text;
    for (int i = 0; i < 11; ++i) text += "zzzz ";
    // "zzzz" matches nothing, so any hit must come from "primality". After eleven fillers it is
    // the twelfth word and is read; after twelve it is the thirteenth and is ignored.
    EXPECT_NE(search_capabilities(m, text + "primality", 60), "[]");
    EXPECT_EQ(search_capabilities(m, text + "zzzz primality", 60), "[]");
    // Hyphen parts of two bytes or more are searched on top.
    EXPECT_NE(search_capabilities(m, "zzzz-primality ", 60), "[]");
}

TEST(ScoreCapabilities, NothingForAnEmptyQuery) {
    const std::shared_ptr<const ReadingIndex> index = reading_index(demo_model());
    EXPECT_TRUE(score_capabilities(*index, {}).empty());
    // One word without variants, unlike the query above, which has no words at all.
    EXPECT_TRUE(score_capabilities(*index, {{}}).empty());
    const std::vector<CapabilityScore> s = score_capabilities(*index, {{WordVariant{"number", 1.0f}}});
    // At least two hits are needed, or the loop below would compare nothing.
    ASSERT_GE(s.size(), 2u);
    for (size_t i = 1; i < s.size(); ++i) EXPECT_GE(s[i - 1].score, s[i].score);
}

}  // namespace
}  // namespace ze
