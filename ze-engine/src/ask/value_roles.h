// The roles that a question gives its stated numbers, learnt from the
// capability's documented questions.
//
// A documented question writes each value after a word that says what the
// value is: "choose 3 books from 10" puts k after "choose" and n after
// "from"; "partitions of 10 into exactly 3 parts" puts n after "partitions
// of" and k after "exactly"; "x1 + x2 + x3 = 10" puts the total after the
// "=" of an equation. A question that writes a number after the same lead
// gives it the same role:
//
//     "How many ways can you choose 2 items from 7?"   2 -> k, 7 -> n
//     "a sum of exactly 5 positive integers"            5 -> k
//     "How many integers in the range 1 to 250 ..."     250 -> n (after "1 to")
//
// A lead that is a function word ("of", "to", "into", "with") says little
// alone ("partitions of 10" against "a sum of 5"), so it counts only with
// the word before it ("partitions of"), or a number before it ("1 to
// 250"); "from" and the words that are no function words ("choose",
// "exactly", "length", "modulo") count alone.
//
// A number written as a word, "one" to "twenty", is read as that number.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ask/index.h"
#include "ask/tokens.h"
#include "solver/pack.h"

namespace ze {

// The value of "one" to "twenty" (lower case); none for any other word.
std::optional<double> number_word_value(std::string_view lower);

// The documented leads of the procedure's number inputs: for each input in
// declaration order, the positions of its number slots in the documented
// forms of the procedure.
struct DocumentedLead {
    const DocumentedForm* form = nullptr;
    size_t position = 0;  // the slot's token in form->tokens
};
std::vector<std::vector<DocumentedLead>> documented_leads(const ReadingIndex& index, const Procedure& procedure);

// Whether the number at `position` of `tokens` follows the same lead as the
// documented slot.
bool same_lead(std::span<const QuestionToken> tokens, size_t position, const DocumentedLead& lead);

}  // namespace ze
