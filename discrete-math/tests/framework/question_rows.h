// Table rows over whole questions and whole requests, and the checks that
// run them: a question through the reader gives the capability, inputs,
// outcome and a piece of the message of its row; a request through the
// solver gives the outcome, message piece and values piece of its row.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ask/ask.h"
#include "test_support.h"

namespace dm::rows {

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

inline void expect_piece(const std::string& text, const std::string& piece, const std::string& context) {
    if (piece.starts_with("!"))
        EXPECT_EQ(text.find(piece.substr(1)), std::string::npos) << context;
    else
        EXPECT_NE(text.find(piece), std::string::npos) << context;
}

inline void expect_questions(const std::vector<QuestionRow>& rows) {
    for (const QuestionRow& r : rows) {
        const Value out = ze::ask(get_model(), r.question);
        const std::string text = std::string(r.question) + " -> " + ze::json::write(out);
        const Value* cap = out.find("capability");
        EXPECT_EQ(cap != nullptr && cap->is_string() ? cap->as_string() : "null", r.capability) << text;
        EXPECT_EQ(ze::json::write(*out.find("inputs")), r.inputs) << text;
        EXPECT_EQ(out.find("outcome")->as_string(), r.outcome) << text;
        expect_piece(out.find("message")->as_string(), r.message, text);
    }
}

inline void expect_requests(const std::vector<RequestRow>& rows) {
    for (const RequestRow& r : rows) {
        const ze::Outcome out = solve_json(r.key, r.inputs);
        const std::string context = std::string(r.key) + " " + r.inputs + " -> " + out.outcome + ": " + out.message +
                                    " | " + values_text(out);
        EXPECT_EQ(out.outcome, r.outcome) << context;
        expect_piece(out.message, r.message, context);
        expect_piece(values_text(out), r.values, context);
    }
}

}  // namespace dm::rows
