// The working state of one read_values call and its steps, shared by the
// value steps and the asked-quantity checks.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ask/index.h"
#include "ask/reading.h"
#include "ask/tokens.h"
#include "ask/word_sets.h"
#include "solver/pack.h"

namespace ze {

struct ValueReaderState {
    const ReadingIndex& index;
    const Procedure& procedure;
    std::span<const QuestionToken> tokens;
    Reading& reading;
    std::vector<bool> used;
    FilledMap filled;
    // The input that each token's value went into ("" for none): the
    // accounting of the question reads it after the steps.
    std::vector<std::string> field_of;
    // Inputs filled only by the order of the values, no word tying them.
    std::vector<std::string> by_order;

    void doubt(std::string text) { reading.doubts.push_back(std::move(text)); }
    // Records that the token at p holds the value of `symbol`.
    void place(size_t p, const std::string& symbol) {
        if (field_of.size() < tokens.size()) field_of.resize(tokens.size());
        if (p < field_of.size()) field_of[p] = symbol;
    }
    // The model's kind of that name, or nullptr (an unknown kind, no model).
    const Kind* kind_of(const std::string& name) const;
    // Whether the kind is missing or has no dimension.
    bool dimensionless_kind(const std::string& name) const;
};

// A range phrase "from a to b" of two numbers, where the capability reads no
// range (no input is a range's end or a vertex, and no documented question
// of it writes such a phrase), stands inserted in the wording: "What is the
// 12th from 1 to 917 Bell number?". Its numbers are set aside and fill no
// field, and a note names the phrase.
void set_aside_range_phrases(ValueReaderState& s);
void read_named_values(ValueReaderState& s);
// A one-letter name that writes an input's letter in the other case ("A =
// 6" beside the input a) is another name: its value is set aside, fills
// nothing, and a note says so. Whether the name was such a letter.
bool set_aside_other_case(ValueReaderState& s, size_t name, size_t value);
void read_list_values(ValueReaderState& s);
void read_number_values(ValueReaderState& s);
// Inputs that the question states without a number: the number of
// variables of its equation, and a value that the input's meaning codes by a
// word ("0 = non-negative, 1 = positive").
void read_worded_values(ValueReaderState& s);
void read_choice_values(ValueReaderState& s);
// The accounting of the question: every number and every word or mark that
// changes a number must be placed whole, or be context or notation; a value
// that is not is taken out of its field and named (accounting.cpp).
void account_for_values(ValueReaderState& s);
void assemble_inputs(ValueReaderState& s);

void check_target(ValueReaderState& s);
void check_other_capabilities(ValueReaderState& s);
void check_same_inputs(ValueReaderState& s);
void check_asked_phrase(ValueReaderState& s);

// Per token: whether it stands in a sentence that holds no word of the
// capability (its name, keywords, documented questions) while another
// sentence of the question does: "Bob is 19 years old. How many partitions
// of 10 are there?" A number there is no value of this capability.
std::vector<bool> aside_sentences(const ValueReaderState& s);

// The factor of a scale word that multiplies the number before it:
// "hundred", "thousand", "million", "dozen" and their plurals, also leading
// a hyphenated word ("hundred-letter"), and "k" glued to its digits ("1k").
std::optional<int64_t> scale_factor(const QuestionToken& t);

// Whether the number at p is the exponent of a power: after "^", "**" or
// "^{".
bool is_exponent(std::span<const QuestionToken> tokens, size_t p);

// The question's token_words, each normalised.
WordSet question_word_set(std::span<const QuestionToken> tokens);

}  // namespace ze
