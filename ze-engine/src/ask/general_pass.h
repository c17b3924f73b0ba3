// The reader's last pass: a question that no documented form reads is read
// by its words. The capabilities are scored by the question's words, the
// best of them each read the question for its stated values, and one
// reading is chosen. It is never answered: a wording that no documented
// question has may mean another thing ("the number of functions from a
// 4-element set to a 3-element set" is no Stirling number). The chosen
// capability's form opens with the values read, and the message shows the
// documented question that those values answer:
//
//     "What is the greatest common divisor of 18893511 and 1154300, please?"
//         -> NEEDS_INPUT, "This looks like Greatest common divisor and least
//            common multiple, but this wording is not one it reads; it
//            answers 'What is the gcd of 18893511 and 1154300?': check the
//            inputs and solve it from the form."
//
// A question that no capability reads, or that several read alike, is
// reported as before: out of scope, ambiguous, or unrecognised.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ask/ask.h"
#include "ask/index.h"
#include "json/json.h"
#include "solver/pack.h"

namespace ze {

// `question` is the question, the harmless shapes and used definitions
// taken out; `held` names what the earlier passes could not take out. Of
// several sentences, the one with most words of the capabilities is read
// and the others named.
// `near_key` is the capability of a documented question that the question
// is with a joiner, a sign or marks put in (read_near_form): its documented
// wording says what is asked, so a reading of it names no word or result
// as unsaid. `near_note` names what was put in and quotes that wording: it
// is said only where the form of `near_key` opens, or is among the choices.
// `near_named` names what was put in and the capability, quoting no
// wording: it is said where another form opens, and where `near_note` is
// empty. `near_piece` is what was put in: the rest of the question is the
// documented question of `near_key`, so where the piece says words of the
// capabilities, a question of its own, another capability's form takes
// its values from the piece alone ("How many integers from 1 to 100 are
// divisible by 2 or 3 and compute the Legendre symbol (-1/13)." gives the
// Legendre symbol no 1). `near_values` are the values of the documented
// question's own slots: the form of `near_key` keeps only those, as the
// piece may be another question ("Compute the Legendre symbol (-1/13) and
// how many integers from 1 to 100 ...": a is -1, never 1).
json::Value read_by_words(const Model& model, const ReadingIndex& index, std::span<const QuestionToken> question,
                          const ReaderServices& services, const std::vector<std::string>& held,
                          std::string_view near_key = {}, const std::string& near_note = {},
                          const std::string& near_named = {}, std::span<const QuestionToken> near_piece = {},
                          const RequestInputs& near_values = {});

// The first documented question of `key` that, with `inputs` in its slots,
// reads back as exactly those inputs; none when no documented question
// writes them all.
std::optional<std::string> documented_wording(const Model& model, std::string_view key, const RequestInputs& inputs);

}  // namespace ze
