// The reader's first pass: around the question, only the shapes known to be
// harmless are taken out. Each is a small closed grammar:
//
//     label      a label word and its designator leading the question:
//                "Question 3:", "Q4)", "Problem 1.6.3.", "Part 2(a):",
//                "Exercise 4.2.", "HW3 #5:", "Q3 -", "#3)", "1)", "(a)",
//                "a)", and before a capital "[3]" and a label word with its
//                designator and no mark ("Ex. 7 Find ...", "Problem 2.1
//                How ..."); a number and a dash are none: "3 - 17 mod 5"
//                subtracts;
//     bullet     "\u2022", and "-" or "*" before a capital: "- How many ...",
//                and "*" before a number that counts the word after it;
//     frame      words of a frame leading the question up to a colon or an
//                opening quotation: "Can you help me with this:", "My teacher
//                asked: \"...\"", "The book says \"...\"";
//     quotation  the quotation marks around the whole question;
//     greeting   a sentence of greeting, thanks, sign-off or plea words and a
//                name, with no digit and no number word: "Hi!", "Thanks in
//                advance.", "Cheers, Sam", "Please help.", "I'm stuck.";
//                and such words up to a comma before the question:
//                "Please, how many ...";
//     marks      a note of marks or points in brackets: "(2 points)", "[3
//                marks]", "(4 Punkte)", "(3 marks, 5 minutes)".
//
// Nothing else goes, and nothing that holds a number, a number word or a
// change word: a frame before a number ("With 9:"), a label's dash before
// an operand ("Q4 - 3 - Find ..."), a greeting with a number, a story with
// a number, a date, a reference, a correction, a condition or a second
// question stays, and the reader then names it and withholds the answer.
// A label's numbers never fill a field.
#pragma once

#include <span>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "ask/account.h"
#include "ask/tokens.h"

namespace ze {

// Takes the harmless shapes out of `t` and writes their account. A sentence
// goes only while a sentence with a word of `capability_words` (normalised,
// see ReadingIndex) is left.
void take_out_harmless(TracedTokens& t, Account& account, const std::unordered_set<std::string>& capability_words);

// The sentences of the tokens as [first, end) ranges, each with its final
// marks and the closing quotation marks or brackets glued after them. A
// sentence ends at ".", "?", "!" or ";" followed by a blank or the end;
// inside a quotation only where the quotation closes right after it: "\"Is
// 97 prime?\" Thanks!", not "Encrypt \"HI. BYE\" with ...". Two shapes
// are sentences of their own without a mark, so that their numbers are
// never the question's: a greeting or sign-off signed with a name and a
// number that runs into the question ("Regards, Team 4 | How many ...?",
// "Thanks!! - Student 42 | How ..."), words that lead a sentence up to a
// colon and hold a number or a number word ("With 9: | How many ...?"),
// and a note in brackets with a number that closes a sentence ("How many
// ... have | (answer < 10)?", "Compute phi(100) | (< 5).").
std::vector<std::pair<size_t, size_t>> sentences_of(std::span<const QuestionToken> t);

// The note that withholds an answer beside a sentence the reader does not
// read, and names it.
std::string held_sentence_note(std::span<const QuestionToken> sentence);
// The same note for a sentence given as the text typed.
std::string held_text_note(std::string_view typed);
// `held` and the notes on the tokens of `t` before `from` and from `to` on,
// each run of sentences as one note: "Ch. 6, Ex. 14." is one. A sentence
// made only of definitions of letters that a note of `held` names is not
// named again ("Let m = 4." beside "the letter 'm' in 'm+1' is not read").
std::vector<std::string> held_beside(std::span<const QuestionToken> t, size_t from, size_t to,
                                     const std::vector<std::string>& held);

}  // namespace ze
