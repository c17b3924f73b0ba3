// A slot's text is a writing of its value: after a slot's reader has read a
// value, the value is written back in the field's own way and compared with
// the slot's characters as the question writes them. (A list of numbers is
// read whole by its field's list grammar, which reads or refuses every
// character: nothing is compared.) They may differ only in what the field
// allows:
//   - blanks;
//   - one pair of brackets around an edge list, and one around each edge
//     ("(A-B), (B-C)");
//   - a number's digit-group marks and a sign set apart, as the number
//     fields read them ("1,000", "1'000", "- 5": number_written in
//     solver/list_text.h);
//   - a list's separators, and the joiner the documented question writes
//     between entries ("and" where it writes "and", "or" where it writes
//     "or", with a comma before it or not);
//   - the case of words;
//   - quotation marks around a text.
// Any other character is no part of the value, and the slot is refused with
// a message that names it:
//     "Convert 19\u00b2 from base 16 ..."     the digits 361 read from "19\u00b2"
//         -> "digits: '19\u00b2' holds '\u00b2' (a superscript), which the value read there does not write; ..."
//     "divisible by 2 or ."                  [2] read from "2 or ."
//         -> "divisors: 'or' in '2 or .' has no number after it; ..."
//     "x \u2261 2 (mod 3) or x \u2261 3 (mod 5)"  a system read from a choice
//         -> "residues: ... joins its congruences with 'or', where this question joins them with ','; ..."
// A character counts as read only where the value, written back, gives it
// again: a mark the reader skipped or joined to a number is refused.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ask/forms.h"
#include "ask/tokens.h"
#include "json/json.h"
#include "solver/coerce.h"

namespace ze {

// What a reader keeps beside a slot's value that the value alone does not
// write: the unknowns of an equation ("x1 + x2 + x3" is the count 3), the
// unknown and both lists of a congruence system (the residues slot writes
// its moduli too).
struct SlotKept {
    std::vector<std::string> names;  // EquationSlot
    std::string unknown;             // CongruenceSlot
    json::Value residues;            // CongruenceSlot
    json::Value moduli;
    // EdgeSpanSlot, when the reader refuses the text: every edge is read
    // and a name holds what the slot does not take (`names_refused`).
    bool names_refused = false;
};

// The characters no value writes, whatever the field: a character with a
// compatibility form (a superscript, a full-width or mathematical letter or
// digit, a fraction), a modifier letter, a combining mark, a digit of another
// script, another numeral, a format or control character, each with what it
// is ("a superscript"). None for a character a value may write: ASCII, white
// space, letters, punctuation and signs as they are.
std::optional<std::string_view> foreign_char_kind(char32_t c);
// Whether the character is one of those a user writes as a mark on a
// character or in another form of it: a superscript or subscript, a modifier
// letter, a combining mark, a digit of another script, a full-width,
// mathematical or other compatibility form, a numeral. Control, format and
// unassigned characters are not: the question's character rule names them.
bool is_written_mark(char32_t c);

// The slot's characters as the question writes them: the tokens [first,
// first + count) with the blanks between them, each token as it was written
// ("19\u00b2", not the 361 it was read as).
std::string slot_written_text(std::span<const QuestionToken> tokens, std::pair<size_t, size_t> range);

// The refusal of a slot whose text is not a writing of `value`, naming the
// first character the value does not write; none when it is one. `form_token`
// is the form's token at the slot's place (an ordinal's suffix is the form's).
std::optional<std::string> slot_writing_refusal(const std::string& input, const SlotKind& kind,
                                                const QuestionToken& form_token, const InputValue& value,
                                                const SlotKept& kept, std::span<const QuestionToken> tokens,
                                                std::pair<size_t, size_t> range);

}  // namespace ze
