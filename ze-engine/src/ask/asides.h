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
//
// A number that counts the marks of an exercise, alone in its brackets or
// its clause, is context too: "(2 points)", "[5 marks]", "2 pts."
//
// Whole sentences are context as well (drop_context_sentences): a sentence
// that holds no word of any capability, when another one does, and the
// quotation marks around the whole question. What is left is read as if it
// were typed alone:
//
//     "Hi! Is 97 prime? Thanks!"                  -> "Is 97 prime?"
//     "Tom ran 5 km today. What is the 9th Bell number?"
//                                                 -> "What is the 9th Bell number?"
//     "\"Is 97 prime?\""                          -> "Is 97 prime?"
//
// A sentence that states values ("Degrees: 3, 2, 1.", "p = 23.") or holds
// only stop words and numbers ("3, 2, 2, 1.") stays. So does one that holds
// a number no word of its own owns, or a word that changes the request
// ("Sorry, 91.", "Also include 18."): the reader names it and withholds.
#pragma once

#include <string>
#include <unordered_set>
#include <vector>

#include "ask/tokens.h"

namespace ze {

void drop_context_numbers(std::vector<QuestionToken>& tokens);

// A sign written apart from its number by a blank ("- 5", "\u2212 6", "+ 5")
// is part of it: the two tokens become those of "-5" as typed. Where a term
// stands before the sign (a number, a closing bracket, a letter or a word
// with digits: "12 - 5", "(x - 4)^3") it stays an operator.
void join_signs(std::vector<QuestionToken>& tokens);

// Takes out a label or frame that leads the question ("Q4: ", "Part (b): ",
// "Homework question: ", "My teacher asked: "), the quotation marks around
// the whole question and the sentences that hold no word of
// `capability_words` (normalised, see ReadingIndex), as long as a sentence
// that holds one is left. A sentence ends at ".", "?", "!" or ";" followed by
// a blank or the end, outside quotation marks.
//
// Such a sentence goes only when it can carry no input: each of its numbers
// belongs to a word of its own ("Bob is 19 years old.", "I have 10 minutes
// left.") and none of its words corrects or adds to the question. Any other
// ("Sorry, 91.", "Actually, use 6 instead of 5.", "Also include 18.") stays,
// and its note, which names it, is returned: the answer is withheld.
std::vector<std::string> drop_context_sentences(std::vector<QuestionToken>& tokens,
                                                const std::unordered_set<std::string>& capability_words);

}  // namespace ze
