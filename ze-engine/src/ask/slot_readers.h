// Readers of a slot's text: what a question writes in one value place of a
// documented form, read whole.
//
// read_documented_form (forms.h) matches the question against the form and
// gives each slot the run of question tokens that stands in its place, as
// (first token, count). The readers here turn that run into the input's
// value with the field's own reader (the number field, the list grammar,
// the edge list), or into the field's refusal of the whole text; a value is
// never read from a part of the run:
//
//     "What is the gcd of 4, 6 and 10?", the list slot written "84 and 36"
//         -> read_list_span reads "4, 6 and 10" as numbers = [4, 6, 10]
//     "Is 6! prime?", the number slot written 97
//         -> read_value_slot takes the number with the mark glued to it and
//            refuses it whole, "n: '6!' is not a number", where a reading of
//            the 6 alone would answer another question
//     "Solve x ≡ 2 (mod 3), x ≡ 3 (mod 5)", the congruence slots
//         -> read_congruences reads the residues [2, 3] (index 0) and the
//            moduli [3, 5] (index 1)
//     "the tree with edges 1-4, 2-4, 3-4"
//         -> read_edge_span reads [["1", "4"], ["2", "4"], ["3", "4"]]
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <variant>

#include "ask/forms.h"
#include "ask/slot_writing.h"
#include "ask/tokens.h"
#include "solver/coerce.h"

namespace ze {

// The value a slot's text gives its input, or the field's refusal of that
// text: a sentence that names the input.
using SlotValue = std::variant<InputValue, std::string>;

// The word before a list's last entry, "and" or "or": "84 and 36", "3, 5
// or 7".
bool is_joiner(const QuestionToken& t);

// The words and marks that say a list goes on, where one starts at token k:
// "...", "\u2026", "\u22ef", "etc", "etc.", "and so on", "and so forth":
// how many tokens they take, or 0. A list or an edge list that says it goes
// on is not the question's whole list.
size_t ellipsis_at(std::span<const QuestionToken> tokens, size_t k);

// One congruence of a system, "x ≡ 2 (mod 3)".
struct Congruence {
    std::string variable;
    size_t residue = 0;  // token positions
    size_t modulus = 0;
    size_t end = 0;      // past the ")"
};
// The congruence written from token s on, if one is.
std::optional<Congruence> congruence_at(std::span<const QuestionToken> tokens, size_t s);

// Numbers written entry by entry, "84 and 36", "3, 5 or 7", "2, 3, 5": the
// slot's text as typed, read by the field (its refusal is the reply) and by
// the same list grammar strictly (ListReading::Strict); the documented
// joiner before the last entry is a separator, the other joiner refused.
SlotValue read_list_span(const FormInput& input, const SlotKind& kind, std::span<const QuestionToken> tokens,
                         std::pair<size_t, size_t> range);

// An edge list, "A-B, B-C" or "1->2, 2->3", read by the edge list reader:
// the edges as JSON, [["A", "B"], ["B", "C"]]. The slot takes only what the
// documented questions write, where the field takes more: every edge is
// written with the documented mark ("A-B" where the question writes dashes,
// "1->2" where it writes arrows), and every vertex name is letters and
// digits of one script, and "_" ("x4", "Cairo", "a_1"). Anything else is
// refused, naming it:
//     "..., many thanks"  -> "edges: 'many thanks' is not an edge ..."
//     "Z->Q" in an undirected question -> "... written with an arrow ..."
//     "Y-E:2"             -> "edges: the vertex 'E:2' holds ':' ..."
SlotValue read_edge_span(const FormInput& input, const SlotKind& kind, std::span<const QuestionToken> tokens,
                         std::pair<size_t, size_t> range, SlotKept* kept = nullptr);

// The text of an edge slot that its reader refuses, as the question writes
// it, for the form's field to open with, so that the student sees what they
// wrote and solves it from the form: where the text is the whole list and
// the refusal is of what it holds, not of two readings or of where the list
// ends. So when it stands in one pair of brackets, "[('A','B'), ('B','C')]",
// or it or each of its edges stands in quotation marks, "'A-B', 'B-C'"; or
// when the reader read every edge and refuses a character of a name that
// the field reads with one reading (`kept.names_refused`), "A'-B, B-C,
// C-A'". None for a list of numbers: a list withheld for two readings or
// a mark beside a number fills nothing.
std::optional<std::string> refused_edges_text(const FormInput& input, const SlotKept& kept,
                                              std::span<const QuestionToken> tokens, std::pair<size_t, size_t> range);

// The place of one vertex ("starting at carol"): the name as written, if it
// is a vertex name an edge slot takes.
SlotValue read_vertex_span(const FormInput& input, std::span<const QuestionToken> tokens,
                           std::pair<size_t, size_t> range);

// "x1 + x2 + x3": three distinct names joined by "+". A name twice, or
// another sign, is no equation of this form; two names that look alike
// ("x1" and the Cyrillic "\u04451") are refused, naming both.
// The names are kept in `kept`, as written, for the value to be written back.
SlotValue read_equation_span(const FormInput& input, std::span<const QuestionToken> tokens,
                             std::pair<size_t, size_t> range, SlotKept* kept = nullptr);

// A text, between quotation marks or not, or a formula "(p -> q) & ~r": the
// text as written, if the field takes it. A word that mixes the letters of
// several alphabets is refused.
SlotValue read_text_span(const FormInput& input, std::span<const QuestionToken> tokens,
                         std::pair<size_t, size_t> range);

// A text written as one word (the key LEMON, the vertex A, the digits FF):
// the word as written, or in lower case where the documented text is. The
// digits of a number in some base are letters and digits only, in groups
// as the field reads them: "1C", "0101" and "1_011" are read, "1011^2" is
// refused whole.
SlotValue read_word_slot(const FormInput& input, const SlotKind& kind, std::span<const QuestionToken> tokens,
                         std::pair<size_t, size_t> range);

// A propositional formula, "rain | ~rain", "S iff P": the text as written,
// read by the field as read_text_span reads it, unless its words, beside
// those of the question's other formulas over `others`, may say something
// else than the formula (formula_wording_doubt): "Is p or q or both a
// tautology?" is refused, never read with a variable "both".
SlotValue read_formula_span(const FormInput& input, std::span<const QuestionToken> tokens,
                            std::pair<size_t, size_t> range, std::span<const std::pair<size_t, size_t>> others);

// "x ≡ 2 (mod 3), x ≡ 3 (mod 5)": the residues (kind.index 0) or the moduli
// (kind.index 1), as a list. Each congruence names the same unknown alone
// on the left; anything else is no system this form reads.
// The unknown, as written, and both lists are kept in `kept`: the system is
// written back whole.
SlotValue read_congruences(const FormInput& input, const SlotKind& kind, std::span<const QuestionToken> tokens,
                           std::pair<size_t, size_t> range, SlotKept* kept = nullptr);

// "B_10" with the prefix "B_": 10.
SlotValue read_subscript(const FormInput& input, const SlotKind& kind, const QuestionToken& t);

// A one-token value slot read from the question: a number (with the marks
// glued to it, which the field reads whole) or a group, in the place of the
// form's token at `position`. None when the question is not the form there:
// "10 prime" where the form writes "10th prime".
std::optional<SlotValue> read_value_slot(const DocumentedForm& form, const FormInput& input, const ValueSlot& slot,
                                         size_t position, std::span<const QuestionToken> tokens,
                                         std::pair<size_t, size_t> range);

}  // namespace ze
