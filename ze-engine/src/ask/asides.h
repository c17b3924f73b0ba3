// Numbers that say where a question comes from, not what it asks: a page,
// an exercise, a chapter, an exam's year. They fill no field and choose no
// capability, so the reader takes them out before it reads the question:
//
//     "How many partitions of 11 are there? (see page 219)"
//         -> "How many partitions of 11 are there?"
//     "Question 39: What is the inverse of 3 modulo 35?"
//         -> "What is the inverse of 3 modulo 35?"
//     "Write -52 in eight bits. (from the 2025 exam)"   -> "Write -52 in eight bits."
//     "Is 2027 prime? (2019)"                            -> "Is 2027 prime?"
//
// A number is context when a word such as page, p., exercise, ex.,
// question, Q, problem, example, chapter, section, exam, homework or year
// leads it, when it is a year that names an exam ("the 2025 exam"), or when
// it is a year alone in brackets. A bracketed aside whose numbers are all
// context goes whole. A number glued to a variable or an operator ("problem
// 3x = 5") is no context.
#pragma once

#include <vector>

#include "ask/tokens.h"

namespace ze {

void drop_context_numbers(std::vector<QuestionToken>& tokens);

}  // namespace ze
