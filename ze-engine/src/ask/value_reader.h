// The value reader: reads a question in words as one candidate procedure.
//
// Fixed steps on shared used-token marks: values given by name ("a = 5"),
// lists (bracketed, or runs of three or more numbers), free numbers matched
// to number inputs by the words around them, choice words, then the checks
// that the procedure gives what the question asks for. Every problem is a
// doubt, a need or an unread count; it never fails.
//
//     read_values(index, gcd, "What is the gcd of 84 and 36?")
//     read_values(index, graphical_sequence, "Is the sequence 3, 3, 2, 2, 2 graphical?")
//         -> inputs degrees = [3, 3, 2, 2, 2]
#pragma once

#include <span>

#include "ask/index.h"
#include "ask/reading.h"
#include "ask/tokens.h"
#include "solver/pack.h"

namespace ze {

// `index.model` gives the kinds of the model; `tokens` are the whole
// question's (fewer than 400).
Reading read_values(const ReadingIndex& index, const Procedure& procedure, std::span<const QuestionToken> tokens);

}  // namespace ze
