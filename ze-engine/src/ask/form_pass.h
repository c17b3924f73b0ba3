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

}  // namespace ze
