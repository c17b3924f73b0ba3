// A slightly mistyped input is refused, or asked about, and never answered
// as another request: questions through the reader and whole requests
// through the solver, each row with the reading or outcome it must give.
// Guard rows hold what reads right and must go on reading so.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ask/ask.h"
#include "test_support.h"

namespace {

using ze::json::Value;

struct QuestionRow {
    const char* question;
    const char* capability;  // "null" when no capability is chosen
    const char* inputs;      // the "inputs" member as written
    const char* outcome;
    const char* message;     // a piece of the message; with a leading "!" a piece it must not hold
};

struct RequestRow {
    const char* key;
    const char* inputs;   // the request's inputs as JSON
    const char* outcome;
    const char* message;  // a piece of the message ("" for any)
    const char* values;   // a piece of the values as "symbol=value ..." ("" for any)
};

void expect_piece(const std::string& text, const std::string& piece, const std::string& context) {
    if (piece.starts_with("!"))
        EXPECT_EQ(text.find(piece.substr(1)), std::string::npos) << context;
    else
        EXPECT_NE(text.find(piece), std::string::npos) << context;
}

void expect_questions(const std::vector<QuestionRow>& rows) {
    for (const QuestionRow& r : rows) {
        const Value out = ze::ask(dm::get_model(), r.question);
        const std::string text = ze::json::write(out);
        const Value* cap = out.find("capability");
        EXPECT_EQ(cap != nullptr && cap->is_string() ? cap->as_string() : "null", r.capability) << text;
        EXPECT_EQ(ze::json::write(*out.find("inputs")), r.inputs) << text;
        EXPECT_EQ(out.find("outcome")->as_string(), r.outcome) << text;
        expect_piece(out.find("message")->as_string(), r.message, text);
    }
}

void expect_requests(const std::vector<RequestRow>& rows) {
    for (const RequestRow& r : rows) {
        const ze::Outcome out = dm::solve_json(r.key, r.inputs);
        const std::string context = std::string(r.key) + " " + r.inputs + " -> " + out.outcome + ": " + out.message +
                                    " | " + dm::values_text(out);
        EXPECT_EQ(out.outcome, r.outcome) << context;
        expect_piece(out.message, r.message, context);
        expect_piece(dm::values_text(out), r.values, context);
    }
}

TEST(MistypedInput, QuestionsReadAsTypedRefusedOrAsked) {
    expect_questions({
        // A number token read as the form's field reads it, or not placed.

        // A stated number goes only into the field whose role it has.

        // Readings that hold words in their letter case.

        // Capabilities chosen by the question's words, not a one-letter name.

    });
}

TEST(MistypedInput, RequestsReadAsTypedOrRefused) {
    expect_requests({
        // Guard rows: what reads right today.
        {"is_tree", R"({"edges":"1-2, 2-3"})", "SOLVED", "", "is_tree=true"},
        {"is_prime", R"({"n":"5_61"})", "SOLVED", "", "is_prime=false"},
        {"is_prime", R"({"n":"97.0"})", "SOLVED", "", "is_prime=true"},

        // Edges with their separator left out.

        // Reversed and two-way arrows.

        // Wholeness decided from the written text.

    });
}

}  // namespace
