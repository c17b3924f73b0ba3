#include "ask/terms.h"

#include <gtest/gtest.h>

#include "ask/ask.h"
#include "ask/values.h"
#include "ask_reader_models.h"

namespace ze {
namespace {

// Every relation scored 1.0, in pack order.
TermReadings terms_of(std::string_view question) {
    const std::shared_ptr<const ReadingIndex> index = reading_index(relation_model());
    std::vector<CapabilityScore> scores;
    for (size_t i = 0; i < index->capabilities.size(); ++i) scores.push_back({i, 1.0f});
    const std::vector<QuestionToken> t = tokenize_question(question);
    return read_terms(*index, t, scores);
}

std::string summary(const TermReadings& terms) {
    std::string out;
    for (const Reading& r : terms.readings) {
        out += r.key + ":";
        for (const auto& [symbol, value] : r.inputs) out += " " + symbol + "=" + json::write(input_value_json(value));
        out += " needs[";
        for (const std::string& n : r.needs) out += n + (n == r.needs.back() ? "" : ",");
        out += "] -> " + r.target.value_or("none");
        for (const std::string& d : r.doubts) out += " | " + d;
        out += "\n";
    }
    for (const std::string& n : terms.notes) out += "note: " + n + "\n";
    return out;
}

TEST(RelationReading, Table) {
    const struct {
        const char* question;
        const char* expected;
    } rows[] = {
        {"A 3 kg object moves at 4 m/s. What is its kinetic energy?",
         "kinetic_energy: m=\"3 kg\" v=\"4 m/s\" needs[] -> E\n"},
        // The asked word that the label leaves over.
        {"A 3 kg object moves at 4 m/s. What is its final kinetic energy?",
         "kinetic_energy: m=\"3 kg\" v=\"4 m/s\" needs[] -> E | the asked 'final' is not part of kinetic energy\n"},
        // Two labels of one length with different kinds name nothing.
        {"A 3 kg object moves at 4 m/s. What is its mass energy?", "note: the asked quantity is not named\n"},
        {"A 3 kg object moves at 4 m/s. What is it?", "note: the asked quantity is not named\n"},
        // An exponent after "^" is no stated quantity.
        {"A 3 kg object moves at 4 m/s, v^2. What is its kinetic energy?",
         "kinetic_energy: m=\"3 kg\" v=\"4 m/s\" needs[] -> E\n"},
        // A quantity that no symbol can take drops the reading.
        {"A 3 kg object moves at 4 m/s for 5 m. What is its kinetic energy?", ""},
        {"A 3 kg object moves. What is its kinetic energy?", "kinetic_energy: m=\"3 kg\" needs[v] -> E\n"},
        // Required situations: unstated gives a doubt; a length sets it by its kind.
        {"A 3 kg ball falls. What is its potential energy?",
         "potential_energy: m=\"3 kg\" needs[h] -> E | the situation 'near surface' is not stated\n"},
        {"A 3 kg ball is 5 m high. What is its potential energy?",
         "potential_energy: m=\"3 kg\" h=\"5 m\" needs[] -> E\n"},
        {"A 3 kg ball lies near the ground. What is its potential energy?",
         "potential_energy: m=\"3 kg\" needs[h] -> E\n"},
        // An excluded situation drops the reading; a default is lifted by its unless tag.
        {"A 3 kg ball is 5 m high in orbit. What is its potential energy?", ""},
        {"A 3 kg ball is 5 m high in space. What is its potential energy?",
         "potential_energy: m=\"3 kg\" h=\"5 m\" needs[g] -> E\n"},
        // Implied values; "value" that is no number gives "nan".
        {"A 3 kg ball is 5 m high on the moon. What is its potential energy?",
         "potential_energy: m=\"3 kg\" g=\"1.62 m/s^2\" h=\"5 m\" needs[] -> E\n"},
        {"A 3 kg ball is 5 m high on earth. What is its potential energy?",
         "potential_energy: m=\"3 kg\" g=\"nan m/s^2\" h=\"5 m\" needs[] -> E\n"},
        // Wordings this reader does not read, and a list of values.
        {"A relativistic 3 kg object moves at 4 m/s. What is its kinetic energy?",
         "kinetic_energy: m=\"3 kg\" v=\"4 m/s\" needs[] -> E | the wording 'relati' is not read by this reader\n"
         "note: the wording 'relati' is not read by this reader\n"},
        {"A heavyweight 3 kg object moves at 4 m/s. What is its kinetic energy?",
         "kinetic_energy: m=\"3 kg\" v=\"4 m/s\" needs[] -> E\n"},
        {"A heavy 3 kg object moves at 4 m/s in air-resistance. What is its kinetic energy?",
         "kinetic_energy: m=\"3 kg\" v=\"4 m/s\" needs[] -> E | the wording 'heavy' is not read by this reader | the "
         "wording 'air resistance' is not read by this reader\n"
         "note: the wording 'heavy' is not read by this reader\nnote: the wording 'air resistance' is not read by "
         "this reader\n"},
        {"At terminal velocity [3, 4] kg at first. What is its kinetic energy?",
         "kinetic_energy: needs[m,v] -> E | the wording 'terminal velocity' is not read by this reader | a list of "
         "values | the wording sets which state a stated quantity belongs to\n"
         "note: the wording 'terminal velocity' is not read by this reader\nnote: a list of values\nnote: the "
         "wording sets which state a stated quantity belongs to\n"},
    };
    for (const auto& row : rows) EXPECT_EQ(summary(terms_of(row.question)), row.expected) << row.question;
}

TEST(RelationReading, ThroughAsk) {
    const json::Value out = ask(relation_model(), "What is the kinetic energy of a 3 kg object moving at 4 m/s?");
    const std::string text = json::write(out);
    EXPECT_EQ(out.find("capability")->as_string(), "kinetic_energy") << text;
    EXPECT_EQ(out.find("kind")->as_string(), "formula") << text;
    EXPECT_EQ(json::write(*out.find("inputs")), R"({"m":"3 kg","v":"4 m/s"})");
    EXPECT_EQ(out.find("target")->as_string(), "E");
    EXPECT_EQ(json::write(*out.find("request")),
              R"({"key":"kinetic_energy","inputs":{"m":"3 kg","v":"4 m/s"},"target":"E"})");
    EXPECT_EQ(out.find("reading")->as_string(), "reader");
    // No documented question has this wording: never answered.
    EXPECT_NE(out.find("outcome")->as_string(), "SOLVED") << text;
    EXPECT_EQ(out.find("answer"), nullptr) << text;

    // Values stated in another sentence fill nothing; that sentence is named.
    const json::Value two = ask(relation_model(), "A 3 kg object moves at 4 m/s. What is its kinetic energy?");
    EXPECT_EQ(two.find("outcome")->as_string(), "NEEDS_INPUT") << json::write(two);
    EXPECT_NE(two.find("message")->as_string().find("the sentence 'A 3 kg object moves at 4 m/s.'"), std::string::npos)
        << json::write(two);

    // No label: no relation reading, and the note reaches the out-of-scope message.
    const json::Value none = ask(relation_model(), "A 3 kg object moves at 4 m/s. What is its mass energy?");
    EXPECT_EQ(none.find("capability")->is_null() ? "" : none.find("capability")->as_string(), "energy_cost")
        << json::write(none);
}

}  // namespace
}  // namespace ze
