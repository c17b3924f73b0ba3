// A message quotes the question as it was typed. The reader reads the
// typographic dashes, quotation marks and operators as their ASCII forms
// ("36×" as "36*", "‘D’" as "'D'"), so a piece it quotes from what it read
// would name characters the student never typed; each such piece is
// written back as typed, and a character's name after it names the typed
// character.
//
//     quoted_as_typed("… '36*' is not a number …", "What is the gcd of 84 and 36×?")
//         -> "… '36×' is not a number …"
#pragma once

#include <string>
#include <string_view>

namespace ze {

// The message with every quoted piece that the reader took from the
// question written as the question types it. A piece the question writes
// as it stands, or that is no piece of what the reader read, stays; so does
// the advice after "write it as", which names the value meant.
std::string quoted_as_typed(std::string_view message, std::string_view question);

// A piece of what the reader read of the question, as the question types
// it, with the characters that draw nothing in and beside it: "'A-B',
// 'B-C'" read from "\u2018A-B\u2019, \u2018B-C\u2019" is written back so,
// "C-A" read from "C-A\u2063" too. Where the read text holds the piece
// more than once, its first place is taken. The piece itself where the
// question does not hold it.
std::string text_as_typed(std::string_view piece, std::string_view question);

}  // namespace ze
