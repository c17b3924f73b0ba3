// A sign written apart from its number: part of the number, or an operator.
#pragma once

#include <vector>

#include "ask/tokens.h"

namespace ze {

// A sign written apart from its number by a blank ("- 5", "\u2212 6", "+ 5")
// is part of it: the two tokens become those of "-5" as typed. Where a term
// stands before the sign (a number, a closing bracket, a letter or a word
// with digits: "12 - 5", "(x - 4)^3") it stays an operator.
void join_signs(std::vector<QuestionToken>& tokens);

}  // namespace ze
