// A question is read as if it were typed alone: every documented question
// and check reads the same under a greeting, a note, a story with numbers
// of its own or quotation marks. The rows of single questions read alone
// are in the table of every_token_test.cpp.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/question_rows.h"

namespace {

using namespace dm::rows;

// The wrappings of the documented questions: a greeting, a note, a mark
// count, a story with a number and quotation marks, before or after.
const std::vector<std::pair<std::string, std::string>>& wrappings() {
    static const std::vector<std::pair<std::string, std::string>> all = {
        {"", " Thanks!"},          {"Thanks! ", ""},          {"", " Please help."},        {"Please help. ", ""},
        {"", " Hi!"},              {"Hi! ", ""},              {"", " (2 points)"},          {"(2 points) ", ""},
        {"", " Tom ran 5 km today."}, {"Tom ran 5 km today. ", ""}, {"\"", "\""},          {"\u201C", "\u201D"},
    };
    return all;
}

// Every documented question, and every check of one, that reads alone
// reads the same wrapped: the same outcome object, member for member.
TEST(ReadAlone, WrappedDocumentedQuestionsReadTheSame) {
    const ze::Model& model = dm::get_model();
    std::vector<std::string> questions;
    for (const Value& f : model.forms) {
        questions.push_back(f.find("q")->as_string());
        if (const Value* checks = f.find("checks"))
            for (const Value& c : checks->as_array()) questions.push_back(c.find("q")->as_string());
    }
    size_t asked = 0, differ = 0;
    for (const std::string& q : questions) {
        const std::string alone = ze::json::write(ze::ask(model, q));
        for (const auto& [before, after] : wrappings()) {
            const std::string wrapped = before + q + after;
            const std::string out = ze::json::write(ze::ask(model, wrapped));
            ++asked;
            if (out == alone) continue;
            if (++differ <= 10) ADD_FAILURE() << wrapped << "\n  reads " << out << "\n  alone " << alone;
        }
    }
    EXPECT_GT(asked, 4000u);
    EXPECT_EQ(differ, 0u) << "of " << asked << " wrapped questions";
}

}  // namespace
