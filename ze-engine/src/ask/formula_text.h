// A propositional formula written in a question, as the formula inputs of
// the logic capabilities read it: identifiers (a letter or "_", then
// letters, digits and "_"), the operator signs ~ ¬ ! & && ∧ | || ∨ ^ ⊕ ->
// => → ⇒ <-> <=> ↔ ⇔, the operator words not, and, or, xor, implies, iff
// and the constants true, false, 1, 0 (words in any letter case), and
// parentheses.
//
// A documented question's formula slot takes every run of tokens that such
// a formula could be written with; where the question's own words could
// also stand inside the formula, the runs whose text reads as a formula
// tell which split is meant:
//
//     "Is rain | ~rain a tautology?"       -> formula "rain | ~rain"
//     "Are p and q and r equivalent?"      -> "p" and "q and r", or "p and q"
//                                             and "r": no answer
//
// and the words of a formula are checked against the ways the documented
// questions write one, so that a word of English around it is never read as
// one of its variables (formula_wording_doubt).
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ask/tokens.h"
#include "solver/pack.h"

namespace ze {

// Whether the question token may stand in a formula's place: an identifier
// or operator word of any length, and any sign or number, which the
// formula reader reads or refuses ("p # q" gets the reader's "cannot read
// the formula at '# q'"). A word of other letters ("café") is none.
bool formula_token(const QuestionToken& t);

// The distinct variables, in the order written, of `text` read as a formula
// by the formula grammar; none when the formula reader refuses the text
// (an unknown character, a missing operand, unbalanced parentheses, more
// than 400 characters). The limit on the number of variables is left to the
// reader's own refusal.
std::optional<std::vector<std::string>> formula_variables(std::string_view text);

// Whether the word at `p` is a variable of a formula that the question
// writes, for a capability whose input is a formula: a name beside one of
// the formula's signs or operator words ("rain" in "rain | ~rain", "x2" in
// "(¬x2 ∨ x3)"), in a question with at least one formula sign. Such a
// word is no word of the question that the capability fails to mention.
bool formula_variable_at(const Procedure& procedure, std::span<const QuestionToken> tokens, size_t p);

// Why the formula written over `range` of `tokens` may not say what it
// reads as, or none. The variables of the question's formulas (this one
// and those over `others`) must all have one shape of those the documented
// questions write them in, and words as variables go with operator signs
// only:
//     "p or q or both"    -> 'both' beside the letters p and q
//     "p -> q" and "itself" -> 'itself' beside p and q
//     "rain or snow"      -> word variables with word operators
//     "Is not p -> q ..." -> 'not' after 'Is' may negate the question
// Whether the formula reader reads the whole text is its own to say: a
// text with no such doubt is read, or refused, by the field.
std::optional<std::string> formula_wording_doubt(std::span<const QuestionToken> tokens,
                                                 std::pair<size_t, size_t> range,
                                                 std::span<const std::pair<size_t, size_t>> others = {});

}  // namespace ze
