// The roles that a question gives its stated numbers, learnt from the
// capability's documented questions.
//
// A documented question writes each value after a word that says what the
// value is: "choose 3 books from 10" puts k after "choose" and n after
// "from"; "partitions of 10 into exactly 3 parts" puts n after "partitions
// of" and k after "exactly"; "x1 + x2 + x3 = 10" puts the total after the
// "=" of an equation. A question that writes a number after the same lead
// gives it the same role:
//
//     "How many ways can you choose 2 items from 7?"   2 -> k, 7 -> n
//     "a sum of exactly 5 positive integers"            5 -> k
//     "How many integers in the range 1 to 250 ..."     250 -> n (after "1 to")
//
// A lead that is a function word ("of", "to", "into", "with") says little
// alone ("partitions of 10" against "a sum of 5"), so it counts only with
// the word before it ("partitions of"), or a number before it ("1 to
// 250"); "from" and the words that are no function words ("choose",
// "exactly", "length", "modulo") count alone.
//
// A number written as a word, "one" to "twenty", is read as that number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ask/index.h"
#include "ask/tokens.h"
#include "solver/coerce.h"
#include "solver/pack.h"

namespace ze {

// The value of "one" to "twenty" (lower case); none for any other word.
std::optional<double> number_word_value(std::string_view lower);

// The documented leads of the procedure's number inputs: for each input in
// declaration order, the positions of its number slots in the documented
// forms of the procedure.
struct DocumentedLead {
    const DocumentedForm* form = nullptr;
    size_t position = 0;  // the slot's token in form->tokens
};
std::vector<std::vector<DocumentedLead>> documented_leads(const ReadingIndex& index, const Procedure& procedure);

// Whether the number at `position` of `tokens` follows the same lead as the
// documented slot.
bool same_lead(std::span<const QuestionToken> tokens, size_t position, const DocumentedLead& lead);

// Whether the number at `position` is followed by the noun that follows the
// documented slot: "8 objects" where the documented question writes "5
// objects". An end of a range phrase "from a to b" is followed by a noun
// only where the documented slot ends a range too: the noun follows the
// range.
bool same_noun_after(std::span<const QuestionToken> tokens, size_t position, const DocumentedLead& lead);

// Whether the number at `position` is followed by the words that follow the
// documented slot: a word and a function word after it ("2694 divided by
// 81" where the documented question writes "-17 is divided by 5"), one
// stop word before them passed over on either side; a range's end as above.
bool same_words_after(std::span<const QuestionToken> tokens, size_t position, const DocumentedLead& lead);

// The input that a letter written right before the number names: in
// "affine a 17 b 16" the a names a and the b names b. Only an input's own
// symbol names it, in its own letter case.
std::optional<size_t> letter_named_input(std::span<const QuestionToken> tokens, size_t position,
                                         std::span<const InputSpec* const> inputs);

// Written expressions. A number is a value as it stands only where it
// stands whole; a number joined by an operator to a letter or another
// number is a part of an expression, whatever its value:
//
//     "m+1", "n - 2", "N/2", "9.1 \u00d7 10\u00b9", "2^8 - 1", "y + 2-bit", "28 squared",
//     "3 times n", "2n", "a - 5" (a letter, or an article, before a sign and a blank)
//
// The operators are + - * / ^ (also "**", and "\u00d7", "\u00b7", "\u2212", "\u2013" as the
// tokens write them), the words "plus", "minus" and "times" between two
// terms, "squared" and "cubed" after one, and a letter after the number (a
// coefficient: "2x", or "2 n" with a blank where no number follows the
// letter). A term is a number, a letter with at most a few
// digits or indices ("x", "x1", "k\u2081", "m\u00b2"; "a" and "A" where no word
// follows, never "I"), or a bracket. What the reader reads elsewhere is no
// joint here: "1-2", "2025-03-12" and "1/2" (a dash or slash with no blank
// between two numbers: an edge, a date, a range or a fraction), "5-element"
// (a word after the dash), "1k" (a scale).
//
// How the number at `position` is joined on each side: the operator ("+",
// "-", "*", "/", "^", "squared", "" for a letter after it) and the kind of
// term it joins; an empty operator and TermKind::None where it is not
// joined on that side. With `units` (the capability takes quantities with
// units) a letter that writes a unit after the number ("5 m") is none.
enum class TermKind : uint8_t { None, Number, Letter, Bracket };
struct Joint {
    std::string op;
    TermKind term = TermKind::None;
    size_t far = 0;  // the farthest token of the operator and its term
    bool operator==(const Joint& o) const { return op == o.op && term == o.term; }
};
struct NumberJoints {
    Joint left, right;
    bool joined() const { return left.term != TermKind::None || right.term != TermKind::None || !right.op.empty(); }
};
NumberJoints number_joints(std::span<const QuestionToken> tokens, size_t position, bool units = true);

// Whether the tokens from..to (inclusive) are a side of an equation or a
// congruence: "=" or "\u2261" right after them, or before them where the
// "=" ends an equation's left side ("x^2 = 124y^2 + 1"; not "q = m + 1").
bool equation_side(std::span<const QuestionToken> tokens, size_t from, size_t to);

// Whether the number at `position` is joined as the documented slot is: the
// same operators and the same kinds of term on both sides. "(2x + 4)^5"
// writes b where "(2x + 3)^5" does, and "3^x" a base where "3^x \u2261 13 (mod
// 17)" does; "(2x + n/2)^5" writes no slot in "n/2".
bool joined_as_documented(std::span<const QuestionToken> tokens, size_t position, const DocumentedLead& lead,
                          bool units = true);

// The letter that a definition written right before the number at
// `position` gives it the value of: "n = 3", "k\u2081 = 12", "k: 4", "k | 4"
// (a table's row), "n is 3", "K be 10", "k equals 10", "k equal to 10", "r
// set to 12". The position of the letter, or none. The "=" of an equation
// ("x + y = 9") defines no letter.
std::optional<size_t> defined_letter_before(std::span<const QuestionToken> tokens, size_t position);

// Where the value of a letter's definition at `position` ends: right after
// the number when it stands whole ("n = 52."), or at the end of its clause
// when a word joins another number to it ("n = 52 mod 7.", "n = 10 choose
// 3"): then its first number is no value of the letter.
size_t defined_expression_end(std::span<const QuestionToken> tokens, size_t position);

// The places where the question uses the letter at `letter` (a definition
// of it, see defined_letter_before) elsewhere as a value: the letter as a
// word of its own, or leading a hyphenated word ("n-bit"). Another
// definition of the same letter is no use; "a" or "A" before a word is the
// article ("as a sum") except after a mark ("= a mod 6").
std::vector<size_t> letter_uses(std::span<const QuestionToken> tokens, size_t letter);

// Whether the number at `position` names a vertex of a capability whose
// inputs name vertices by text: "from 4 to 2", "start at 4", "end at 1".
// Such a number is no count, length or size.
bool vertex_place(const Procedure& procedure, std::span<const QuestionToken> tokens, size_t position);

// Bounds. An input that bounds what the capability counts or finds says in
// its meanings which bound it is: "number of primes p <= x" makes x an
// inclusive upper bound, "the largest prime p < n" a strict one, "the
// smallest prime p > n" a strict lower bound; "upper bound" or "the upper
// end of the range 1 to n" in the input's own meaning is inclusive. A
// question writes its bound with words before the number:
//     "less than 13", "below 13", "under 13", "< 13"        Below
//     "at most 13", "up to 13", "not exceeding 13", "≤ 13"   AtMost
//     "more than 13", "above 13", "after 13", "> 13"        Above
//     "at least 13", "no less than 13", "≥ 13"              AtLeast
// so "How many primes are there less than 13?" gives x = 12, and "the
// largest prime at most 100" gives n = 101.
enum class BoundKind : uint8_t { None, Below, AtMost, Above, AtLeast };

// The bound that the input's meanings make it; None for an input that is
// no bound or takes no whole number.
BoundKind bound_sense(const Procedure& procedure, const InputSpec& input);
// The bound that the words right before the number at `position` write,
// and how many tokens they take.
struct WrittenBound {
    BoundKind bound = BoundKind::None;
    size_t tokens = 0;
};
WrittenBound written_bound(std::span<const QuestionToken> tokens, size_t position);

// What a written bound does to the number stated for an input of that
// sense: -1 or +1 for a strict bound read into an inclusive input and the
// reverse, 0 for the same kind of bound or none; none when the two bound
// opposite sides ("more than 100" for the bound of a count of the primes
// up to x).
std::optional<int> bound_shift(BoundKind sense, BoundKind written);

// A stated number read into an input at `position` of the tokens, moved by
// the bound its words write: the value, or none with the reason in `doubt`
// (a bound of the other side, a value out of the input's range).
std::optional<InputValue> bound_value(const Procedure& procedure, const InputSpec& input,
                                      std::span<const QuestionToken> tokens, size_t position, InputValue stated,
                                      std::string& doubt);

}  // namespace ze
