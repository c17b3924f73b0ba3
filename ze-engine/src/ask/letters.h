// Letters that a question defines and then uses. A letter's value is read
// where the letter stands, whatever its name:
//
//     "Let m = 5 and a = 11. Find the inverse of m modulo a."
//         -> "Find the inverse of 5 modulo 11."
//     "How many partitions of k into exactly n parts are there, where k = 10 and n = 3?"
//         -> "How many partitions of 10 into exactly 3 parts are there?"
//     "Let n = 8. What is the n-bit two's complement of -5?"
//         -> "What is the 8-bit two's complement of -5?"
//
// A definition is a sentence made only of definitions, "Let m = 5 and a =
// 11.", "Suppose n is 3.", "k = 7, n = 3.", or a clause of them at the end
// of a sentence after a comma and "where", "if", "given" or "when". Each
// definition is a single letter, then "=", "be" or "is", then a number or a
// list. A letter stands where it is written as a word of its own, or as
// the first piece of a hyphenated word ("n-bit"); "a" and "A" only where no
// word follows them, since "a number" is no letter, and "I" never; before a
// bracket it names a function ("S(7, 3)"), not the letter. A
// definition of a letter that stands nowhere else is no harmless shape: it
// stays, and the reader names it and withholds the answer.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ask/account.h"
#include "ask/tokens.h"

namespace ze {

// The note that withholds the answer when a defined letter is used where
// its value cannot simply stand: glued to a number, a coefficient or an
// operator ("2n", "3 n", "n+1", "(x - 2a)", "n^2", "n\u00b2"), or given two
// values and used ("Let b = 3. Let b = 2. ... b ..."). Digits are never
// pasted: "2n" with n = 6 is no 26. Empty when every use stands alone.
std::string defined_letter_doubt(std::span<const QuestionToken> tokens);

// The letters that `sentence` defines when it is made only of definitions
// ("Let m = 4.", "Suppose n is 3 and k is 2."), in order; none for any
// other sentence.
std::vector<std::string> defined_letters(std::span<const QuestionToken> sentence);

// What a note on a letter names: the letter, and the use it quotes ("m+1"
// of "the letter 'm' in 'm+1' is not read: write the number it stands
// for"; empty for "the letter 'a' is given two values" or "the letter 'n'
// is not read: write the number it stands for"). None for another note.
struct LetterNote {
    std::string letter;
    std::string use;
};
std::optional<LetterNote> letter_note(std::string_view note);

// The reader's second pass. Each definition whose letter stands alone in
// the question goes (its account: a definition), and each use of the letter
// becomes a copy of its number, traced to the letter. Only a definition of
// one plain number is read ("Let n = 7."): "Let n = 2·360.", "Let n = 360
// or 361.", "Let n = 4!." and "Let n ≠ 10." are none, and stay. Nothing is
// placed when a letter is defined but not used, defined twice, or used
// where it does not stand alone; the note for the last is returned.
std::string place_letters(TracedTokens& tokens, Account& account);

}  // namespace ze
