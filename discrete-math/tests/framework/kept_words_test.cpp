// The reader keeps the word sets it makes from a capability's own texts
// (its page, its vocabulary, its name's focus words) in the model's index
// after their first use. What it answers must not depend on what was asked
// before: two copies of the model, each with its own index and kept sets,
// asked the same questions in opposite orders answer each alike.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fmt/format.h>

#include "ask/ask.h"
#include "framework/lib.h"
#include "json/json.h"

namespace {

// The documented questions and checks, as written and with what a student
// writes around them (a date, a second question, a phone number), and
// stories that ask after them.
std::vector<std::string> asked_questions(const ze::Model& model) {
    std::vector<std::string> documented;
    for (const ze::json::Value& form : model.forms) {
        if (const ze::json::Value* q = form.find("q"); q != nullptr && q->is_string()) documented.push_back(q->as_string());
        if (const ze::json::Value* checks = form.find("checks"); checks != nullptr && checks->is_array())
            for (const ze::json::Value& check : checks->as_array())
                if (const ze::json::Value* q = check.find("q"); q != nullptr && q->is_string())
                    documented.push_back(q->as_string());
    }
    std::vector<std::string> out;
    for (const std::string& q : documented) {
        out.push_back(q);
        out.push_back("Homework due 03/04/2024. " + q);
        out.push_back(q + " Also, what is 17 + 25?");
        out.push_back(q + " Call me at 555-0142 if it is unclear.");
    }
    for (const char* people : {"Seven friends", "A class of 30 pupils", "Our team of 9"})
        for (const char* plan : {"want to split up into teams", "share 20 identical sweets", "pick 4 books from a shelf of 10",
                                 "sit around a round table"})
            out.push_back(fmt::format("{} {} on 2024-05-06. How many ways?", people, plan));
    return out;
}

TEST(KeptWordSets, AnswersDoNotDependOnWhatWasAskedBefore) {
    // Each model lives as long as the process, as the index cache requires.
    static const ze::Model forward = dm::get_model();
    static const ze::Model backward = dm::get_model();
    const std::vector<std::string> questions = asked_questions(forward);
    ASSERT_GT(questions.size(), 2000u);
    std::vector<std::string> first(questions.size()), second(questions.size());
    for (size_t i = 0; i < questions.size(); ++i) first[i] = ze::json::write(ze::ask(forward, questions[i]));
    for (size_t i = questions.size(); i-- > 0;) second[i] = ze::json::write(ze::ask(backward, questions[i]));
    size_t differ = 0;
    for (size_t i = 0; i < questions.size(); ++i) {
        if (first[i] == second[i]) continue;
        if (++differ <= 5) ADD_FAILURE() << questions[i] << "\n  asked first:  " << first[i] << "\n  asked last:   " << second[i];
    }
    EXPECT_EQ(differ, 0u);
}

}  // namespace
