// The reader's third pass: the question read as a documented question.
// The question whole, or else one run of its sentences, is matched against
// the pack's documented forms (with their value slots) and then their checks
// word for word. Every sentence beside the one read is named and the answer
// withheld; the form is filled from the question sentence alone. An answer
// read by a keyed form or a check carries its account.
//
//     "Is 7919 prime? Sorry, 91."
//         -> is_prime, n = 7919, NEEDS_INPUT: "... (the sentence 'Sorry, 91.'
//            may change the question, ...)"
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ask/account.h"
#include "ask/ask.h"
#include "ask/index.h"
#include "json/json.h"
#include "solver/pack.h"

namespace ze {

// The outcome of the first documented form or check that reads the question
// (or a run of its sentences), or none when none does. `held` names what
// the earlier passes could not take out.
std::optional<json::Value> read_by_form(const Model& model, const ReadingIndex& index, const TracedTokens& t,
                                        Account& account, const ReaderServices& services,
                                        const std::vector<std::string>& held);

// A question that no documented form reads, but that one reads with a few
// of its tokens left out, one token written as the form writes it, or the
// marks no documented question writes taken out. It is never answered.
// Where only marks or a token written over the form's own stand between
// them ("Compute C\u2074(52, 5).", "6 and-letter strings"), the form opens
// with what it reads and the message names them ("'\u2074' (superscript
// four) is not in its documented wording 'Compute C(52, 5).'"). Words left
// out may change what is asked, so there the form's values would be a
// guess: no outcome, and for a joiner, a sign or marks that change a number
// ("561 and is prime", "945 -") the note that names them, for the general
// pass to give beside what it reads. Nothing when no form is that near, or
// forms of several capabilities are.
// `named` names the piece and the capability without quoting a wording,
// for a form of another capability, or where the wording would leave out
// an entry the student wrote ("or 3").
struct NearReading {
    std::optional<json::Value> outcome;
    std::string note;
    std::string key;  // with a note: the capability of the documented question
    std::string named;
    // What the question writes that the documented question does not, read
    // as a question of its own: another capability's values come from it
    // alone, the rest being the documented question's.
    std::vector<QuestionToken> piece;
    // The values the documented question's own slots hold: its capability's
    // form keeps no other.
    RequestInputs values;
};
NearReading read_near_form(const Model& model, const ReadingIndex& index, const TracedTokens& t,
                           const ReaderServices& services, const std::vector<std::string>& held);

}  // namespace ze
