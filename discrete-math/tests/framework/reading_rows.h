// Test support: one row of a reading table checked against what the reader
// does with its question.
//
//     expect_reading(question, outcome, capability, inputs, says)
//
//   outcome     "SOLVED", another outcome code, or kWithheld for any outcome
//               but SOLVED
//   capability  "" for any, "null" for none, else the capability's key
//   inputs      "" for any, the inputs read as JSON, or "!" and a piece the
//               inputs must not hold
//   says        a piece of the message, or "!" and a piece it must not hold
// An answered question also accounts for every character it holds.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "account_check.h"
#include "ask/ask.h"
#include "framework/slot_questions.h"
#include "json/json.h"
#include "test_support.h"

namespace dm {

constexpr const char* kWithheld = "withheld";  // any outcome but SOLVED

// One row of a reading table, in the order expect_reading takes it.
struct ReadingRow {
    const char* question;
    const char* outcome;     // "SOLVED", an outcome code, or kWithheld
    const char* capability;  // "" for any, "null" for none
    const char* inputs;      // the "inputs" member as written; "!" before a piece it must not hold; "" for any
    const char* says;        // a piece of the message; "!" before a piece it must not hold; "" for any
};

inline void expect_reading(const std::string& question, const std::string& outcome, const std::string& capability,
                           const std::string& inputs, const std::string& says) {
    const ze::json::Value out = ze::ask(get_model(), question);
    const std::string text = question + " -> " + ze::json::write(out);
    const std::string got = member_text(out, "outcome");
    if (outcome == kWithheld) {
        EXPECT_NE(got, "SOLVED") << text;
    } else {
        EXPECT_EQ(got, outcome) << text;
    }
    if (!capability.empty()) {
        const ze::json::Value* cap = out.find("capability");
        EXPECT_EQ(cap != nullptr && cap->is_string() ? cap->as_string() : "null", capability) << text;
    }
    if (inputs.starts_with("!")) {
        EXPECT_EQ(member_text(out, "inputs").find(inputs.substr(1)), std::string::npos) << text;
    } else if (!inputs.empty()) {
        EXPECT_EQ(member_text(out, "inputs"), inputs) << text;
    }
    const std::string message = member_text(out, "message");
    if (says.starts_with("!")) {
        EXPECT_EQ(message.find(says.substr(1)), std::string::npos) << text;
    } else {
        EXPECT_NE(message.find(says), std::string::npos) << text;
    }
    EXPECT_EQ(account_fault(question, out), "") << text;
}

}  // namespace dm
