/*
 * Checks how a model becomes a searchable index of word weights, weighted fields and input
 * signatures, and how a question is cut to its core before it is read. Models come from JSON
 * packs, either the shared demo pack or a generated one whose word counts are known exactly. The
 * index tests go through reading_index, which hands out shared pointers from a cache. Expected
 * values therefore depend on the packs: positions such as capabilities[2] or procedures[5] follow
 * the order of the demo procedures. The trimming tests pass tokens from tokenize_question to
 * trim_question and turn the kept range back into text.
 */
#include "ask/index.h"

#include <gtest/gtest.h>

#include <deque>
#include <fmt/format.h>

#include "ask_fixtures.h"
#include "ask_model.h"

namespace ze {
namespace {

// 99 procedures: "solo" is a word of one of them, "pair" of two, "tenth" of
// ten, "every" of all.
const Model& hundred_model() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and the 99 records are parsed once.
    static const Model model = [] {
        std::string procs;
        for (int i = 0; i < 99; ++i) {
            std::string words = "every";
            if (i == 0) words += " solo";
            if (i < 2) words += " pair";
            if (i < 10) words += " tenth";
            // In the format string, doubled braces give literal JSON braces. The first placeholder
            // takes the separating comma, which is empty for record 0, as a leading comma would
            // not be valid JSON.
            procs += fmt::format(R"({}{{"key": "k{}", "name": "{}", "inputs": [], "outputs": []}})", i ? "," : "", i,
                                 words);
        }
        return model_from_pack(R"({"model": "h", "relations": [], "kinds": {}, "procedures": [)" + procs + "]}");
    }();
    return model;
}

TEST(ReadingIndex, IdfIsComputedInFloatsBitForBit) {
    const std::shared_ptr<const ReadingIndex> index = reading_index(hundred_model());
    EXPECT_EQ(index->capabilities.size(), 99u);
    // The weights agree with ln(1 + 99 / n) for a word found in n procedures: n = 1 gives ln 100 =
    // 4.605, n = 2 gives ln 50.5 = 3.922 and n = 99 gives ln 2 = 0.693. EXPECT_EQ allows no
    // rounding tolerance, so computing in double or in another order can fail here.
    EXPECT_EQ(index->idf_of("solo"), 4.6051702f);
    EXPECT_EQ(index->idf_of("pair"), 3.9219732f);
    EXPECT_EQ(index->idf_of("tenth"), 2.3887627f);
    EXPECT_EQ(index->idf_of("every"), 0.6931472f);
    EXPECT_EQ(index->idf_of("absent"), 0.0f);
    // Name words: sorted, no repeats, their idf added in that order.
    EXPECT_EQ(index->name_words[0].words, (std::vector<std::string>{"every", "pair", "solo", "tenth"}));
    // Float addition is not associative, so the brackets repeat the sorted order of the words:
    // every, pair, solo, tenth.
    EXPECT_EQ(index->name_words[0].idf_sum, ((0.6931472f + 3.9219732f) + 4.6051702f) + 2.3887627f);
}

TEST(ReadingIndex, FieldsOfAProcedure) {
    const std::shared_ptr<const ReadingIndex> index = reading_index(demo_model());
    ASSERT_EQ(index->capabilities.size(), 7u);
    for (const IndexedCapability& c : index->capabilities) {
        // An assertion rather than an expectation, because the loop below indexes all seven
        // fields.
        ASSERT_EQ(c.fields.size(), 7u);
        const float weights[] = {4.0f, 3.5f, 3.0f, 2.0f, 1.5f, 1.0f, 0.7f};
        for (size_t i = 0; i < 7; ++i) EXPECT_EQ(c.fields[i].weight, weights[i]);
        EXPECT_TRUE(c.fields[2].words.empty());  // no keywords
        EXPECT_EQ(c.kind, "procedure");
    }
    const IndexedCapability& phi = index->capabilities[2];
    EXPECT_EQ(phi.key, "euler_phi");
    EXPECT_EQ(phi.fields[1].words, (std::unordered_set<std::string>{"euler", "phi"}));
    EXPECT_EQ(phi.topic, "number theory / arithmetic functions");
    // The plural "functions" is indexed as "function", and the slash between the topic's parts
    // gives no word.
    EXPECT_EQ(phi.fields[3].words, (std::unordered_set<std::string>{"number", "theory", "arithmetic", "function"}));
    const IndexedCapability& bell = index->capabilities[5];
    EXPECT_EQ(bell.topic, "other");
    // The topic "other" is kept as a label but adds no words to match on.
    EXPECT_TRUE(bell.fields[3].words.empty());
    EXPECT_EQ(index->capabilities[3].topic, "graph theory");
    const IndexedCapability& affine = index->capabilities[0];
    ASSERT_EQ(affine.questions.size(), 3u);
    // The summary also serves as the last of the example questions.
    EXPECT_EQ(affine.questions[2], affine.summary);
    EXPECT_EQ(affine.summary, "E(x) = a x + b modulo 26, letter by letter");

    EXPECT_TRUE(std::is_sorted(index->vocabulary.begin(), index->vocabulary.end()));
    EXPECT_EQ(index->vocabulary.size(), index->idf.size());
    EXPECT_TRUE(index->input_symbols.contains("scale"));
    // Input symbols keep their case, so a lookup with a capital letter misses.
    EXPECT_FALSE(index->input_symbols.contains("Scale"));
    // Every form entry of the demo pack gives a record.
    EXPECT_EQ(index->documented_forms.size(), 10u);
}

TEST(ReadingIndex, InputSignatures) {
    const Model& m = demo_model();
    const InputSignature affine = input_signature(m.procedures[0].inputs, true);
    // Repeats count: the two integer inputs stay two entries.
    EXPECT_EQ(affine, (InputSignature{{"choice", "text"}, {"integer", "number"}, {"integer", "number"}, {"text", "text"}}));
    const InputSignature bernoulli = input_signature(m.procedures[6].inputs, false);
    EXPECT_EQ(bernoulli, (InputSignature{{"integer", "number"}, {"number", "number"}}));
    // The flag changes what is counted: with true, the "number" input of this procedure drops out
    // and only the integer is left.
    EXPECT_EQ(input_signature(m.procedures[6].inputs, true), (InputSignature{{"integer", "number"}}));

    const std::shared_ptr<const ReadingIndex> index = reading_index(m);
    EXPECT_EQ(index->signatures.at(InputSignature{}), (std::vector<std::string>{"bell"}));
    // One procedure can be filed under several signatures: "bell" is found under the empty one and
    // under the "*" one.
    EXPECT_EQ(index->signatures.at(InputSignature{{"*", "all"}}), (std::vector<std::string>{"bell"}));
    EXPECT_EQ(index->signatures.at(InputSignature{{"integer", "number"}}),
              (std::vector<std::string>{"is_prime", "euler_phi", "bernoulli"}));
}

TEST(ReadingIndex, CacheSharesOneIndexAndDropsTheOldestOf64) {
    const Model& first = demo_model();
    // Holding this pointer keeps the first index alive after its eviction, so the rebuilt one
    // cannot reuse its address and the later pointer comparison means something.
    const std::shared_ptr<const ReadingIndex> a = reading_index(first);
    EXPECT_EQ(reading_index(first).get(), a.get());

    // A deque does not move its elements on push_back, so references to earlier models stay valid;
    // being static, the models also outlive the test.
    static std::deque<Model> others;
    // With the first model's entry, 64 more make 65, one above the capacity, so the oldest has to
    // go.
    for (int i = 0; i < 64; ++i) {
        others.push_back(model_from_pack(fmt::format(R"({{"model": "m{}", "relations": [], "kinds": {{}}}})", i)));
        reading_index(others.back());
    }
    const std::shared_ptr<const ReadingIndex> b = reading_index(first);
    EXPECT_NE(b.get(), a.get());  // rebuilt: its entry had gone
    EXPECT_EQ(b->capabilities.size(), 7u);
    EXPECT_TRUE(reading_index(others.front()).get() != nullptr);
}

TEST(ReadingIndex, FingerprintIsSipHash13OfKeysAndNames) {
    // Each row holds the input bytes in hex and the expected 64-bit hash in decimal.
    for (const std::vector<std::string>& row : read_fixture("siphash.txt"))
        EXPECT_EQ(siphash13(from_hex(row[0])), std::stoull(row[1])) << row[0];
    Model copy = model_from_pack(kDemoPack);
    const uint64_t base = model_fingerprint(copy);
    // Two separately built models agree, so the fingerprint rests on content and not on the
    // object's address.
    EXPECT_EQ(base, model_fingerprint(demo_model()));
    copy.procedures[1].name = "Prime test";
    EXPECT_NE(model_fingerprint(copy), base);
    // The name is put back first, so that the next comparison sees the change of method alone.
    copy.procedures[1].name = "Primality test";
    copy.procedures[1].method = "anything";  // not part of the fingerprint
    EXPECT_EQ(model_fingerprint(copy), base);
}

TEST(TrimQuestion, LeadPhrasesAndFinalMarks) {
    // Lead phrases are removed repeatedly and in any case, but the last word is kept: "the the"
    // leaves "the". A comma stops the removal, so only "Please" goes from "Please, can you factor
    // 12". Final marks have no such limit, and "?" leaves nothing.
    const std::pair<const char*, const char*> rows[] = {
        {"Please compute the gcd of 12 and 18?", "gcd of 12 and 18"},
        {"What is 5?", "5"},
        {"compute", "compute"},
        {"the the", "the"},
        {"Please, can you factor 12", ", can you factor 12"},
        {"PLEASE find x", "x"},
        {"Is it prime?!", "Is it prime"},
        {"What's the value", "value"},
        {"can you tell me the work out plan", "plan"},
        {"?", ""},
        {"", ""},
    };
    for (const auto& [question, kept] : rows) {
        const std::vector<QuestionToken> tokens = tokenize_question(question);
        const auto [start, end] = trim_question(tokens);
        std::string text;
        // Symbols are joined without a blank and other tokens with one, so this text need not
        // repeat the question's own spacing.
        for (size_t i = start; i < end; ++i) text += (i == start || tokens[i].kind == TokenKind::Symbol ? "" : " ") + tokens[i].text;
        EXPECT_EQ(text, kept) << question;
    }
}

// The marks glued after the final ".", "?" or "!" close the question with
// it: the ";" or "," that joins the next sentence, a ")" whose bracket
// opened before the question. Glued marks after no final mark, a bracket of
// the question's own and a mark after a blank stay.
TEST(TrimQuestion, MarksGluedAfterTheFinalOneCloseTheQuestion) {
    // Three dots shield a mark before them, so "?..." stays whole, while in "...?" just the last
    // mark goes. Two dots are ordinary final marks.
    const std::pair<const char*, const char*> rows[] = {
        {"Is it prime?;", "Is it prime"},
        {"Is it prime.;", "Is it prime"},
        {"Is it prime?,", "Is it prime"},
        {"Is it prime?)", "Is it prime"},
        {"Is it prime!;", "Is it prime"},
        {"Is it prime?!;", "Is it prime"},
        {"Is it prime?;)", "Is it prime"},
        {"Is it prime?;?", "Is it prime"},
        {"edges 1-2, 2-3?]", "edges 1-2, 2-3"},
        {"Is x \u2261 2 (mod 5)?;", "Is x \u2261 2 (mod 5)"},
        {"What is gcd(4!, 6!)", "gcd(4!, 6!)"},
        {"What is gcd(4!, 6!)?;", "gcd(4!, 6!)"},
        {"Is [1, 2, 3.]", "Is [1, 2, 3.]"},
        {"edges 1-2, 2-3;", "edges 1-2, 2-3;"},
        {"edges 1-2, 2-3,", "edges 1-2, 2-3,"},
        {"Is it prime? ;", "Is it prime? ;"},
        {"?;", ""},
        {";", ";"},
        // An ellipsis says the question goes on: no final mark.
        {"Is it prime...", "Is it prime..."},
        {"Is it prime...?", "Is it prime..."},
        {"Is it prime?...", "Is it prime?..."},
        {"edges 1-2, 2-3, ...?", "edges 1-2, 2-3, ..."},
        {"Is it prime..", "Is it prime"},
    };
    for (const auto& [question, kept] : rows) {
        const std::vector<QuestionToken> tokens = tokenize_question(question);
        const auto [start, end] = trim_question(tokens);
        // tokens_text takes the last token inclusively, whereas trim_question returns an exclusive
        // end. An empty range is handled first, since end - 1 would then lie before start.
        EXPECT_EQ(start == end ? std::string() : tokens_text(tokens, start, end - 1), kept) << question;
    }
    // Every run of up to four of these marks glued to the question, but
    // for an ellipsis ("..."): all of it goes from its first ".", "?" or
    // "!" on, and what comes before that stays.
    const std::string marks = ".?!;,)";
    for (size_t length = 1; length <= 4; ++length) {
        size_t combinations = 1;
        for (size_t i = 0; i < length; ++i) combinations *= marks.size();
        for (size_t code = 0; code < combinations; ++code) {
            std::string run;
            // Reads code as a base-6 number, lowest digit first: for length 2, code 8 gives digits
            // 2 and 1, hence "!?".
            for (size_t i = 0, c = code; i < length; ++i, c /= marks.size()) run += marks[c % marks.size()];
            if (run.find("...") != std::string::npos) continue;
            const std::string question = "Is it prime" + run;
            const std::vector<QuestionToken> tokens = tokenize_question(question);
            const auto [start, end] = trim_question(tokens);
            // Without a final mark find_first_of returns npos and substr keeps the whole run, so
            // ";," stays; for ";?," just ";" is kept.
            EXPECT_EQ(tokens_text(tokens, start, end - 1), "Is it prime" + run.substr(0, run.find_first_of(".?!")))
                << question;
        }
    }
}

TEST(FindProcedure, FirstRecordWithTheKey) {
    const Model& m = demo_model();
    // Comparing addresses shows that the result points into the given list and is not a copy. The
    // key must match in full: the prefix "bel" finds nothing.
    EXPECT_EQ(find_procedure(m.procedures, "bell"), &m.procedures[5]);
    EXPECT_EQ(find_procedure(m.procedures, "bel"), nullptr);
    EXPECT_EQ(find_procedure(m.relations, "bell"), nullptr);
}

}  // namespace
}  // namespace ze
