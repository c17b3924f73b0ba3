// Documented questions as templates with typed value slots.
//
// The pack documents questions in words ("forms"): the question, the
// capability that answers it, the inputs it states and variants of it with
// other values ("checks"). index_documented_forms turns one such entry into
// a DocumentedForm: its tokens, some of which become slots. With checks, a
// slot stays only when a check proves that changing that token changes
// exactly that input:
//
//     "Is 97 prime?"  inputs {n: 97}  checks ["Is 1 prime?" {n: 1}, ...]
//         -> tokens Is, 97, prime; n = NumberSlot(integer) at token 1
//
// match_question_templates then reads "Is 7919 prime" as n = 7919, and
// nothing from a question worded otherwise.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ask/tokens.h"
#include "json/json.h"
#include "solver/engine.h"
#include "solver/pack.h"

namespace ze {

enum class SlotType : uint8_t {
    NumberSlot,        // a Number token: its value
    PercentSlot,       // a Number followed by "%": value / 100
    QuantityTextSlot,  // a Number: the text "<number> <unit>"
    MeasuredSlot,      // a Number followed by a unit: the value in SI units
    ListElementSlot,   // one number element of a Group
    ListSlot,          // a whole Group as a JSON list
    BracketTextSlot,   // a Group as a list text, "[1, 2]" or "1, 2"
};

struct SlotKind {
    SlotType type = SlotType::NumberSlot;
    bool integer = false;    // NumberSlot, ListElementSlot
    std::string unit;        // QuantityTextSlot, MeasuredSlot
    bool negate = false;     // QuantityTextSlot; NumberSlot: the term after a minus sign
    size_t index = 0;        // ListElementSlot
    bool bracketed = false;  // BracketTextSlot
    // NumberSlot of a bound written the other way than the input reads it:
    // the documented "less than 100" of a count of the primes p <= x reads
    // x = 99, so "less than 13" reads 12. A value moved out of the input's
    // range is no reading of the form.
    int shift = 0;
    std::optional<double> min;
    std::optional<double> max;
};

struct ValueSlot {
    SlotKind kind;
    size_t position = 0;  // the token that holds the value
};

// A documented input: its value as documented (`fixed`), or a slot.
struct FormValue {
    std::optional<ValueSlot> slot;
    json::Value fixed;
};

struct FormInput {
    std::string name;
    FormValue value;
};

struct DocumentedForm {
    std::vector<QuestionToken> tokens;  // trimmed
    std::vector<uint8_t> unit_mask;     // 1: a unit token after a slot's number, matched by text
    // 1: a word that spells a documented text value (a cipher text, a vertex
    // name, a formula's variable), matched by text; other words match in any
    // letter case. Empty for a form made by hand: no such words.
    std::vector<uint8_t> value_words;
    std::string outcome;
    std::string key;                    // empty unless the outcome is "SOLVED"
    std::vector<FormInput> inputs;
    std::optional<std::string> target;
};

// One form entry of the pack; none for a malformed entry.
std::optional<DocumentedForm> index_documented_forms(const Model& model, const json::Value& entry);

// The stated values of `tokens` read as `form`, in the form's input order,
// or none when the question is not this form.
std::optional<RequestInputs> match_question_templates(const DocumentedForm& form,
                                                      std::span<const QuestionToken> tokens);

// A Word that must be written exactly as documented, a name: not a stop
// word, and one character or holding a digit or "_" (the vertex B, the
// notation C(52, 5), the variable x1). Any other word matches in any letter
// case: "GCD", "Gcd" and "gcd" are one word.
bool is_significant_word(const QuestionToken& token);
// The text without any Unicode White_Space character.
std::string without_white_space(std::string_view text);

}  // namespace ze
