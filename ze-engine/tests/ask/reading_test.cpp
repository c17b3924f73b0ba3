/*
 * Checks how a reading of a question becomes a JSON outcome and how readings are ranked against
 * each other. The tests build readings by hand and pass them, with the shared demo model, to the
 * functions under test, so no question text is parsed here. Incomplete readings must stop at
 * NEEDS_INPUT with the gaps named in the message, while complete ones are solved and carry the
 * solver's answer. The later tests cover the score and answer-word rules, the sort order and small
 * JSON helpers.
 */
#include "ask/reading.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ask_model.h"

namespace ze {
namespace {

Reading reading(std::string key, float score = 1.0f) {
    Reading r;
    r.key = std::move(key);
    r.score = score;
    return r;
}

TEST(ReadingOutcome, IncompleteReadings) {
    const Model& m = demo_model();
    Reading r = reading("is_prime");
    r.inputs = {{"n", InputValue::integer(5)}, {"n", InputValue::integer(7)}};  // named twice: first place, last value
    r.needs = {"a", "b"};
    r.unread = 2;
    // The whole text is compared, so member order counts too. The message lists the needs first
    // and then the unread count, and the empty alternatives array leaves no member behind.
    EXPECT_EQ(json::write(reading_outcome(m, r, "reader", json::Value::array())),
              R"({"capability":"is_prime","name":"Primality test","kind":"procedure","inputs":{"n":7},"target":null,)"
              R"("request":{"key":"is_prime","inputs":{"n":7},"target":null},"reading":"reader",)"
              R"("outcome":"NEEDS_INPUT","needs":["a","b"],"message":"This looks like Primality test, but the )"
              R"(question could not be read completely (it needs: a, b; 2 stated value(s) could not be placed). )"
              R"(Check the inputs and solve it from the form."})");

    // Doubts alone also hold a reading back. They are joined by "; " in the message, and needs is
    // still written, as an empty array.
    Reading doubtful = reading("is_prime");
    doubtful.doubts = {"n is given twice", "the word 'not' changes the meaning in a way this reader does not read"};
    const json::Value out = reading_outcome(m, doubtful, "form", alternative_entries(m, std::vector<std::string>{"bell"}));
    EXPECT_EQ(json::write(*out.find("alternatives")), R"([{"capability":"bell","name":"Bell number"}])");
    EXPECT_EQ(json::write(*out.find("needs")), "[]");
    EXPECT_EQ(out.find("message")->as_string(),
              "This looks like Primality test, but the question could not be read completely (n is given twice; the "
              "word 'not' changes the meaning in a way this reader does not read). Check the inputs and solve it from "
              "the form.");
}

TEST(ReadingOutcome, CompleteReadingsAreSolved) {
    const Model& m = demo_model();
    Reading r = reading("is_prime");
    r.inputs = {{"n", InputValue::integer(11)}};
    r.target = "factor";
    const json::Value out = reading_outcome(m, r, "form", json::Value::array());
    // The request carries a null target for this procedure, although the outcome itself keeps
    // "factor".
    EXPECT_EQ(json::write(*out.find("request")), R"({"key":"is_prime","inputs":{"n":11},"target":null})");
    EXPECT_EQ(json::write(*out.find("target")), "\"factor\"");
    EXPECT_EQ(out.find("outcome")->as_string(), "SOLVED");
    EXPECT_EQ(out.find("message")->as_string(), "Primality test.");
    EXPECT_EQ(out.find("answer")->find("outcome")->as_string(), "SOLVED");
    EXPECT_EQ(out.find("alternatives"), nullptr);
    EXPECT_EQ(out.as_object().back().first, "answer");

    // A complete reading still goes to the solver, which may refuse the value. Its outcome and
    // message are then repeated at the top level.
    Reading refused = reading("is_prime");
    refused.inputs = {{"n", InputValue::integer(-1)}};
    const json::Value no = reading_outcome(m, refused, "reader", json::Value::array());
    EXPECT_EQ(no.find("outcome")->as_string(), "INVALID_INPUT");
    EXPECT_EQ(no.find("message")->as_string(), no.find("answer")->find("message")->as_string());

    // A key the model does not know gives empty labels instead of a failure.
    const json::Value unknown = reading_outcome(m, reading("nothing"), "reader", json::Value::array());
    EXPECT_EQ(unknown.find("name")->as_string(), "");
    EXPECT_EQ(unknown.find("kind")->as_string(), "");
    EXPECT_NE(unknown.find("outcome")->as_string(), "SOLVED");
}

TEST(Competitors, FloatProductsAndTargets) {
    const Model& m = demo_model();
    // 0.875 x 1.2 in floats rounds up to 1.0500001; in doubles it stays below.
    EXPECT_TRUE(is_competitor(reading("a", 1.0500001f), reading("b", 0.875f), m));
    // This pins the arithmetic: in doubles the limit would fall below 1.0500001f and the check
    // above would turn false. The next float up, 1.0500002f, is past the limit either way.
    EXPECT_LT(0.875 * 1.2, static_cast<double>(1.0500001f));
    EXPECT_FALSE(is_competitor(reading("a", 1.0500002f), reading("b", 0.875f), m));
    // The limit is inclusive: 1.0 x 1.2 equals the leading score.
    EXPECT_TRUE(is_competitor(reading("a", 1.2f), reading("b", 1.0f), m));

    // The leader scores twice the other, far outside 1.2. Shared answer words widen the factor to
    // 2, again inclusive: 1.0 x 2 reaches 2.0, but 0.99 x 2 = 1.98 does not.
    Reading bridges = reading("bridges", 2.0f), points = reading("articulation_points", 1.0f);
    EXPECT_FALSE(is_competitor(bridges, points, m));  // no targets: 1.2 only
    bridges.target = "result";
    points.target = "result";
    EXPECT_TRUE(is_competitor(bridges, points, m));  // the same target
    points.score = 0.99f;
    EXPECT_FALSE(is_competitor(bridges, points, m));
    points.score = 1.0f;
    points.target = "list";  // "the articulation points, ascending" against "number of bridges"
    EXPECT_FALSE(is_competitor(bridges, points, m));
    Reading phi = reading("euler_phi", 1.0f);
    phi.target = "result";  // "number of integers coprime to n": the same head word as "number of bridges"
    EXPECT_TRUE(is_competitor(bridges, phi, m));
    // Without a head there are no answer words to share, so the narrow factor of 1.2 applies
    // again.
    Reading bang = reading("articulation_points", 1.0f);
    bang.target = "bang";  // "!n" has no head
    EXPECT_FALSE(is_competitor(bridges, bang, m));
}

// The result is optional and must be tested before it is dereferenced: a missing target, a target
// without a head and an unknown target name give no words. Where there is a head, the article is
// dropped, plurals become singular and the words after the head are left out.
TEST(AnswerWords, HeadOfTheTargetMeaning) {
    const Model& m = demo_model();
    Reading r = reading("articulation_points");
    EXPECT_FALSE(answer_words(m, r));
    r.target = "list";
    EXPECT_EQ(*answer_words(m, r), (std::vector<std::string>{"articulation", "point"}));
    r.target = "result";
    EXPECT_EQ(*answer_words(m, r), (std::vector<std::string>{"number"}));
    r.target = "bang";
    EXPECT_FALSE(answer_words(m, r));
    r.target = "missing";
    EXPECT_FALSE(answer_words(m, r));
    EXPECT_FALSE(answer_words(m, reading("bell")));
}

TEST(ReadingOrder, ScoreThenKeyNanLast) {
    std::vector<Reading> rs = {reading("bernoulli", 1.0f), reading("zz", std::numeric_limits<float>::quiet_NaN()),
                               reading("bell", 1.0f), reading("aa", 2.0f)};
    // NaN needs its own place in the comparison, because a plain "<" on it breaks the strict weak
    // ordering that the sort requires. The input has "bernoulli" before "bell", so a stable sort
    // on score alone would leave that tie in the wrong order.
    std::stable_sort(rs.begin(), rs.end(), reading_before);
    EXPECT_EQ(reading_keys(rs), (std::vector<std::string>{"aa", "bell", "bernoulli", "zz"}));
}

TEST(OutcomeHelpers, RemoveAnswerAndLabels) {
    json::Value o = json::Value::object();
    for (const char* k : {"m1", "m2", "answer", "m3", "m4"}) o.set(k, json::Value::string(k));
    const std::optional<json::Value> removed = remove_answer_member(o);
    ASSERT_TRUE(removed);
    EXPECT_EQ(removed->as_string(), "answer");
    // The last member takes the removed one's place, so m4 now stands before m3. When "answer" is
    // already last, as in a solved outcome, the other members keep their order.
    EXPECT_EQ(json::write(o), R"({"m1":"m1","m2":"m2","m4":"m4","m3":"m3"})");
    EXPECT_FALSE(remove_answer_member(o));

    const Model& m = demo_model();
    EXPECT_EQ(capability_label(m, "bell").name, "Bell number");
    EXPECT_EQ(capability_label(m, "bell").kind, "procedure");
    EXPECT_EQ(capability_label(m, "nope").kind, "");
    EXPECT_EQ(json::write(alternative_entries(m, std::vector<std::string>{"nope"})),
              R"([{"capability":"nope","name":""}])");
    const std::shared_ptr<const ReadingIndex> index = reading_index(m);
    // Each hit is a position in the index and a score. The keys come out in the order of the hits,
    // so position 1 (is_prime) precedes position 0.
    const std::vector<CapabilityScore> hits = {{1, 3.0f}, {0, 2.0f}};
    EXPECT_EQ(alternative_keys(hits, 4, *index), (std::vector<std::string>{"is_prime", "affine_cipher"}));
    EXPECT_EQ(alternative_keys(hits, 1, *index), (std::vector<std::string>{"is_prime"}));
    EXPECT_TRUE(alternative_keys({}, 4, *index).empty());

    std::vector<Reading> rs = {reading("bell"), reading("x")};
    // Filters the vector in place: neither a procedure's key nor an unknown key is a relation.
    keep_relation_readings(rs, m.relations);
    EXPECT_TRUE(rs.empty());
}

}  // namespace
}  // namespace ze
