// Asking in words: the question reader's entry.
//
// A question is read in two passes. First the pack's documented questions:
// a question worded like one of them, with its own values in the places of
// the documented values, is read as that form ("reading": "form"). Else the
// general pass: the capabilities are scored by the question's words, the
// best of them each read the question for its stated values, and one
// reading is chosen, or the question is reported as ambiguous, incomplete,
// out of scope or not recognised. Every problem is an outcome with a code
// and one sentence; ask() never fails.
//
//     ask(model, "Is 7919 prime?")
//         -> {"capability":"is_prime", ..., "reading":"form","outcome":"SOLVED", ...}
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
