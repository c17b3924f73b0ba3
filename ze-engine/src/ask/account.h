// What the reader did with each character of a question: its account.
//
// The reader's passes run in this order, one file each:
//
//     taking_out.cpp   the known harmless shapes around the question go:
//                      a leading label, a leading frame, quotation marks
//                      around the whole question, greetings and thanks, a
//                      note of marks in brackets;
//     letters.cpp      definitions of letters used standing alone go, and
//                      each use becomes the letter's number;
//     ask.cpp          the question sentence is read as a documented form;
//     general_pass.cpp a question no form reads is read by its words, and
//                      the capability's form opens with what it read.
//
// Every pass writes the role of the tokens it reads, so that an answer says
// which characters are the documented question's own text, which fill which
// input, and which were taken out under which shape:
//
//     "Q4: Is 97 prime? Thanks!"
//         -> {"text": "Q4: Is 97 prime? Thanks!",
//             "parts": [{"from": 0, "to": 3, "role": "taken_out", "shape": "label"},
//                       {"from": 4, "to": 6, "role": "text"},
//                       {"from": 7, "to": 9, "role": "slot", "input": "n"}, ...]}
//
// Offsets are bytes of "text", the question as the reader reads it (its
// characters normalised, each number as it was written, "19\u00b2" and not
// the 361 it reads, white space between tokens as written).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ask/tokens.h"
#include "json/json.h"

namespace ze {

enum class TokenRole : uint8_t {
    Unread,      // no pass has read it
    Text,        // the documented question's own text (or a lead-in it allows)
    Slot,        // fills the input `detail`
    TakenOut,    // taken out under the shape `detail`
    Definition,  // a definition of a letter that stands in the question
};

struct TokenAccount {
    TokenRole role = TokenRole::Unread;
    std::string detail;  // the input's name, or the shape's
};

// Tokens as a pass sees them, each with the question token it comes from:
// a placed letter's number comes from the letter.
struct TracedTokens {
    std::vector<QuestionToken> tokens;
    std::vector<size_t> origin;
    // The last question token each comes from, where one token is read from
    // several ("S(7, 3)" from "S(k, n)"); empty when each comes from one.
    std::vector<size_t> origin_last;

    // The question tokens the token at i comes from: [first, last].
    std::pair<size_t, size_t> origins(size_t i) const {
        return {origin[i], origin_last.empty() ? origin[i] : origin_last[i]};
    }

    // Keeps the tokens whose `keep` is true.
    void keep_if(const std::vector<bool>& keep);
};

struct Account {
    std::vector<QuestionToken> question;  // the question's tokens, numbers read
    std::vector<TokenAccount> roles;      // one per question token

    void set(size_t token, TokenRole role, std::string detail);
    // Whether every token has a role.
    bool whole() const;
};

// The question's tokens traced to themselves, and an account with no role yet.
TracedTokens traced(const std::vector<QuestionToken>& question);
Account empty_account(const std::vector<QuestionToken>& question);

// {"text": ..., "parts": [{"from", "to", "role", "shape" | "input"}, ...]}:
// runs of tokens with one role are one part; a part's white space inside
// is its own, the white space between parts belongs to none.
json::Value account_json(const Account& account);

}  // namespace ze
