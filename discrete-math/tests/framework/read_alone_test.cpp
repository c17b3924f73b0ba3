// A question is read as if it were typed alone behind the harmless shapes:
// every documented question and check reads the same behind a label, a
// frame, a greeting, a note of marks or quotation marks. Any other sentence
// withholds the answer and is named. The rows of single questions read
// alone are in the table of every_token_test.cpp.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/question_rows.h"
#include "framework/slot_questions.h"

namespace {

using namespace dm::rows;

// The harmless shapes around a question: each label style, each frame,
// greeting, thanks, sign-off and plea, and each note of marks, before or
// after it, and quotation marks around it.
const std::vector<std::pair<std::string, std::string>>& wrappings() {
    static const std::vector<std::pair<std::string, std::string>> all = {
        {"Question 3: ", ""},
        {"Q4) ", ""},
        {"Problem 1.6.3. ", ""},
        {"Part 2(a): ", ""},
        {"Problem 12 (b): ", ""},
        {"Exercise 4.2. ", ""},
        {"HW3 #5: ", ""},
        {"#3) ", ""},
        {"1) ", ""},
        {"(a) ", ""},
        {"Q: ", ""},
        {"Can you help me with this: ", ""},
        {"My teacher asked: \"", "\""},
        {"The book says \"", "\""},
        {"\"", "\""},
        {"\u201C", "\u201D"},
        {"", " Thanks!"},
        {"Thanks! ", ""},
        {"", " Thanks in advance."},
        {"", " Cheers, Sam"},
        {"", " Please help."},
        {"Please help. ", ""},
        {"I'm stuck. ", ""},
        {"", " Show your work."},
        {"", " Hi!"},
        {"Hi! ", ""},
        {"", " (2 points)"},
        {"(2 points) ", ""},
        {"", " [3 marks]"},
        {"", " (4 Punkte)"},
        {"", " (3 marks, 5 minutes)"},
    };
    return all;
}

// The outcome object without its account, which says where the question's
// characters went and so differs by the shapes taken out.
std::string without_account(Value out) {
    if (out.is_object()) std::erase_if(out.as_object(), [](const ze::json::Member& m) { return m.first == "account"; });
    return ze::json::write(out);
}

// Every documented question, and every check of one, reads the same behind
// each harmless shape: the same outcome object, member for member.
TEST(ReadAlone, WrappedDocumentedQuestionsReadTheSame) {
    const ze::Model& model = dm::get_model();
    std::vector<std::string> questions;
    for (const Value& f : model.forms) {
        questions.push_back(f.find("q")->as_string());
        if (const Value* checks = f.find("checks"))
            for (const Value& c : checks->as_array()) questions.push_back(c.find("q")->as_string());
    }
    // Each question with all its wrappings on one thread, the questions
    // shared among the cores.
    size_t asked = 0;
    const std::vector<std::string> differ = dm::faults_over(
        questions, &asked, [&](const std::string& q, std::vector<std::string>& faults, size_t& n) {
            const std::string alone = without_account(ze::ask(model, q));
            for (const auto& [before, after] : wrappings()) {
                const std::string wrapped = before + q + after;
                const std::string out = without_account(ze::ask(model, wrapped));
                ++n;
                if (out != alone) faults.push_back(wrapped + "\n  reads " + out + "\n  alone " + alone);
            }
        });
    for (size_t i = 0; i < differ.size() && i < 10; ++i) ADD_FAILURE() << differ[i];
    EXPECT_GT(asked, 10000u);
    EXPECT_EQ(differ.size(), 0u) << "of " << asked << " wrapped questions";
}

// Any other sentence beside a documented question is no harmless shape: a
// story with a number, a reference, a correction, a condition, a second
// question. The answer is withheld, the sentence named, and the form opens
// with what the question sentence alone states.
TEST(ReadAlone, OtherSentencesWithholdAndAreNamed) {
    const ze::Model& model = dm::get_model();
    const char* const sentences[] = {
        "Tom ran 5 km today.", "I have 2 hours left.", "Ch. 6, Ex. 14.", "Sorry, twelve.", "Should be 9.",
        "Only count the odd ones.", "And how many partitions of 8?",
    };
    size_t asked = 0;
    for (const Value& f : model.forms) {
        const std::string q = f.find("q")->as_string();
        const Value alone = ze::ask(model, q);
        if (alone.find("outcome")->as_string() != "SOLVED") continue;
        for (const char* sentence : sentences)
            for (const bool first : {false, true}) {
                const std::string asked_text = first ? std::string(sentence) + " " + q : q + " " + sentence;
                const Value out = ze::ask(model, asked_text);
                ++asked;
                const std::string text = asked_text + " -> " + ze::json::write(out);
                EXPECT_NE(out.find("outcome")->as_string(), "SOLVED") << text;
                EXPECT_NE(out.find("message")->as_string().find(std::string("the sentence '") + sentence), std::string::npos)
                    << text;
                EXPECT_EQ(ze::json::write(*out.find("inputs")), ze::json::write(*alone.find("inputs"))) << text;
            }
    }
    EXPECT_GT(asked, 1000u);
}

}  // namespace
