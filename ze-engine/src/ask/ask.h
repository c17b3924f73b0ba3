// Asking in words: the question reader's entry.
//
// A question is answered only when it is a documented question read whole.
// The reader's passes, in order (see account.h):
//   1. taking out: only the known harmless shapes around the question go
//      (a leading label or frame, quotation marks, greetings and thanks, a
//      note of marks);
//   2. definitions: letters defined as one plain number and used standing
//      alone become that number;
//   3. the form: the question, or one run of its sentences, read as one of
//      the pack's documented questions with its own values in their slots
//      ("reading": "form"); any other sentence is named and the answer
//      withheld, the form filled from the question sentence alone;
//   4. the general pass: a question no documented question reads is read by
//      its words, never answered: the capability's form opens with what was
//      read ("reading": "reader", NEEDS_INPUT), or the question is reported
//      as ambiguous, out of scope or not recognised.
// An answer read by a documented question carries its account: which
// characters are the documented text, which fill which input, which were
// taken out under which shape. Every problem is an outcome with a code and
// one sentence; ask() never fails.
//
//     ask(model, "Q4: Is 7919 prime? Thanks!")
//         -> {"capability":"is_prime", ..., "reading":"form","outcome":"SOLVED", ..., "account":{...}}
//     ask(model, "")  -> {"outcome":"UNRECOGNIZED_FORMAT","capability":null,"inputs":{},"target":null,
//                         "message":"Type a question, e.g. one of the documented examples."}
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ask/index.h"
#include "ask/reading.h"
#include "ask/search.h"
#include "ask/terms.h"
#include "json/json.h"
#include "solver/pack.h"

namespace ze {

// The readers of stated values, relation terms and the asked output. Each
// one left empty reads nothing: no reading per capability, no relation
// readings, no asked output. The defaults are read_values, read_terms and
// asked_output; tests inject their own.
struct ReaderServices {
    std::function<Reading(const ReadingIndex&, const Procedure&, std::span<const QuestionToken>)> read_values;
    std::function<TermReadings(const ReadingIndex&, std::span<const QuestionToken>, std::span<const CapabilityScore>)>
        read_terms;
    std::function<std::optional<std::string>(const Procedure&, std::span<const QuestionToken>)> asked_output;
};

// The services ask() uses when none are given.
const ReaderServices& default_reader_services();

json::Value ask(const Model& model, std::string_view question);
json::Value ask(const Model& model, std::string_view question, const ReaderServices& services);

// {"outcome": code, "capability": null, "inputs": {}, "target": null, "message": message}
json::Value error_outcome(std::string_view code, std::string_view message);

// Words whose presence makes every reading of the general pass doubtful.
extern const std::vector<std::string_view> NEGATION_WORDS;

// One ZE_ASK_DEBUG line of a reading (without the line break).
std::string reading_debug_line(const Reading& reading);

}  // namespace ze
