// Which output of a procedure a question asks for.
//
// The head of the asked phrase picks the outputs whose meaning ends in it
// or whose symbol has it as a piece; the one whose words hold most asked
// words wins. Without a head the question clause's words decide. None
// whenever the words do not single out one output:
//     "What is the number of bridges in ..."  -> result ("number of bridges")
//     "... the bridges, ascending?"           -> list
#pragma once

#include <optional>
#include <span>
#include <string>

#include "ask/tokens.h"
#include "ask/word_sets.h"
#include "solver/pack.h"

namespace ze {

std::optional<std::string> asked_output(const Procedure& procedure, std::span<const QuestionToken> tokens);

// The head of the asked phrase: the last asked word of two characters or
// more (the only one when there is one), normalised, stop words and generic
// nouns passed over. "How many primitive roots are there" -> root.
std::optional<std::string> asked_head(std::span<const QuestionToken> tokens);

// The normalised last head word of the noun phrase of a text (an output's
// meaning, a procedure's name); empty when the phrase has no head.
std::string last_head_word(std::string_view text);

}  // namespace ze
