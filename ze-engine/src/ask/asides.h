// A sign written apart from its number: part of the number, or an operator.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "ask/tokens.h"

namespace ze {

// A sign written apart from its number by a blank ("- 5", "\u2212 6", "+ 5")
// is part of it: the two tokens become those of "-5" as typed. Where a term
// stands before the sign (a number, a closing bracket, a letter or a word
// with digits: "12 - 5", "(x - 4)^3") it stays an operator.
// A dash that opens the question before a number that counts the word
// after it ("- 100 letters are put into ...") is no sign: a bullet is never
// one. It stays apart, and the question is withheld.
void join_signs(std::vector<QuestionToken>& tokens);

// Whether the number at `number` counts the word after it, as a sentence
// does ("100 letters are put into 9 mailboxes"): a word of two letters or
// more, no operator, joiner or verb that keeps the number a term ("5 mod
// 3", "7 is prime").
bool counts_word_after(std::span<const QuestionToken> tokens, size_t number);

}  // namespace ze
