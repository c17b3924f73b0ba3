// Documented questions as templates with typed value slots.
//
// The pack documents questions in words ("forms"): the question, the
// capability that answers it, the inputs it states and variants of it with
// other values ("checks"). index_documented_forms turns one such entry into
// a DocumentedForm: its tokens, some of which become slots. Every place where
// the question writes an input's value is a slot: a number, a list written
// entry by entry, an edge list, a text, a formula, the unknowns of an
// equation, a system of congruences:
//
//     "Is 97 prime?"  inputs {n: 97}
//         -> tokens Is, 97, prime; n = NumberSlot(integer) at token 1
//     "What is the gcd of 84 and 36?"  inputs {numbers: [84, 36]}
//         -> numbers = ListSpanSlot over "84 and 36" (joiner "and")
//     "What is the coefficient of x^3 in (2x + 3)^5?"  {a: 2, b: 3, k: 3, n: 5}
//         -> b and k both write 3; the check "(2x + 4)^5", which changes b,
//            puts b at the 3 in the brackets, so k is the 3 of x^3
//
// A place that two inputs claim and nothing tells apart stays fixed text;
// a check that changes a place but states another value for an input shows
// that the input is not written there.
//
// read_documented_form then reads "Is 7919 prime" as n = 7919, "What is the
// gcd of 4, 6 and 10?" as numbers = [4, 6, 10], and nothing from a question
// worded otherwise. Each slot's text is read whole by its field's own reader
// (the list grammar, the number field, the edge list): "84th", "6!" or
// "n, 4, 4, 5" in a slot is refused, never read in part.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "ask/tokens.h"
#include "json/json.h"
#include "solver/engine.h"
#include "solver/pack.h"

namespace ze {

enum class SlotType : uint8_t {
    NumberSlot,        // a Number token: its value
    PercentSlot,       // a Number followed by "%": value / 100
    QuantityTextSlot,  // a Number: the text "<number> <unit>"
    MeasuredSlot,      // a Number followed by a unit: the value in SI units
    ListElementSlot,   // one number element of a Group
    ListSlot,          // a whole Group as a JSON list
    BracketTextSlot,   // a Group as a list text, "[1, 2]" or "1, 2"
    // Slots written over several tokens, each read whole by its field's own
    // reader; the question may write another number of tokens there.
    ListSpanSlot,      // numbers with separators, "84 and 36", "3, 5 or 7": a JSON list
    EdgeSpanSlot,      // an edge list, "A-B, B-C" or "1->2, 2->3": the edges as JSON
    EquationSlot,      // distinct names joined by "+", "x1 + x2 + x3": how many names
    TextSpanSlot,      // a text: between quotation marks ("AFFINE CIPHER"), or a formula, "p -> q"
    WordSlot,          // a text written as one word or number: the key LEMON, the vertex A
    CongruenceSlot,    // "x ≡ 2 (mod 3), x ≡ 3 (mod 5)": the residues (index 0) or the moduli (index 1)
    SubscriptSlot,     // the number after "_" of a word, "B_10": prefix "B_"
    // One entry of a Group less one entry of an earlier Group: the steps
    // right of "from (2, 1) to (7, 4)" are 7 - 2.
    DifferenceSlot,
};

struct SlotKind {
    SlotType type = SlotType::NumberSlot;
    bool integer = false;    // NumberSlot, ListElementSlot
    std::string unit;        // QuantityTextSlot, MeasuredSlot
    bool negate = false;     // QuantityTextSlot; NumberSlot: the term after a minus sign
    size_t index = 0;        // ListElementSlot
    bool bracketed = false;  // BracketTextSlot
    // ListSpanSlot: the word the documented question writes before the last
    // entry ("and" in "84 and 36", "or" in "3, 5 or 7"); empty when it
    // writes commas only.
    std::string joiner;
    bool quoted = false;  // TextSpanSlot: the text stands between quotation marks
    // TextSpanSlot of a propositional formula (the documented text reads as
    // one): the span takes every token a formula is written with, and a
    // split of the question that the formula reader could not read is no
    // reading of it (formula_text.h).
    bool formula = false;
    std::string prefix;   // SubscriptSlot: the word before the number, "B_"
    // WordSlot: the documented text is the word in lower case ("ff" for the
    // digits FF), and the word is read so, in any letter case.
    bool lower_case = false;
    // WordSlot of a text the documented question writes as digits (1011):
    // the question's word there is letters and digits only ("1C", "FF"),
    // never a number with marks ("1011^2", "1011%").
    bool digits = false;
    // EdgeSpanSlot: the documented question writes its edges with arrows,
    // "1->2", so every edge of the slot is written so; otherwise with a
    // dash, "A-B".
    bool arrows = false;
    // WordSlot: the place of a vertex of the form's edge list ("from A",
    // "starting at 1"), read as any vertex name an edge slot takes.
    bool vertex = false;
    // NumberSlot of a bound written the other way than the input reads it:
    // the documented "less than 100" of a count of the primes p <= x reads
    // x = 99, so "less than 13" reads 12. A value moved out of the input's
    // range is no reading of the form.
    int shift = 0;
    std::optional<double> min;
    std::optional<double> max;
    // A place whose input the documented question computes from the number
    // written there, as its checks show; a number outside the range the
    // input's bounds allow there is refused, naming that range.
    //   shift (computed): "a convex polygon with 8 sides" reads n = 8 - 2;
    //   power_of_ten: "the last 3 digits" read modulus = 10^3.
    bool computed = false;
    bool power_of_ten = false;
    // DifferenceSlot: the Group token subtracted and its entry; `index` is
    // the entry of the Group at the slot's position.
    size_t start = 0;
    size_t start_index = 0;
};

struct ValueSlot {
    SlotKind kind;
    size_t position = 0;  // the token that holds the value (the first one of a span)
    size_t length = 1;    // the form's tokens that a span slot covers
    // Other tokens that write the same input, and must read the same value:
    // the two 36 of "less than 36 are coprime to 36".
    std::vector<size_t> also;
};

// A documented input: its value as documented (`fixed`), or a slot.
struct FormValue {
    std::optional<ValueSlot> slot;
    json::Value fixed;
};

struct FormInput {
    std::string name;
    FormValue value;
    // The capability's declaration of the input, for a slot: its field's
    // reader reads what the question writes there. None for a form made by
    // hand, or an input the procedure does not declare.
    std::optional<InputSpec> spec;
};

struct DocumentedForm {
    std::vector<QuestionToken> tokens;  // trimmed
    std::vector<uint8_t> unit_mask;     // 1: a unit token after a slot's number, matched by text
    // 1: a word that spells a documented text value (a cipher text, a vertex
    // name, a formula's variable), matched by text; other words match in any
    // letter case. Empty for a form made by hand: no such words.
    std::vector<uint8_t> value_words;
    std::string outcome;
    std::string key;                    // empty unless the outcome is "SOLVED"
    // A documented question that needs more inputs than it gives
    // (NEEDS_INPUT): the capability whose form it opens, filled with the
    // values its slots read.
    std::string opens;
    std::vector<FormInput> inputs;
    std::optional<std::string> target;
};

// One form entry of the pack; none for a malformed entry.
std::optional<DocumentedForm> index_documented_forms(const Model& model, const json::Value& entry);

// The stated values of `tokens` read as `form`, in the form's input order,
// or none when the question is not this form, or when a slot holds text its
// field does not read (see read_documented_form).
std::optional<RequestInputs> match_question_templates(const DocumentedForm& form,
                                                      std::span<const QuestionToken> tokens);

// A slot whose text the field's own reader refuses, whole: "84th" in a
// number's place, "6\u203c" (a mark glued to the number), "n, 4, 4, 5" in a
// list's place, "x1 + x1 + x2" in an equation's. The value is not read from
// a part of it.
struct SlotRefusal {
    std::string name;     // the input
    std::string message;  // the field's refusal: "n: expected a whole number ..., got '84th'"
    // An edge slot's text as the question writes it, where it is the whole
    // list (refused_edges_text): the form's field opens with it.
    std::optional<std::string> typed;
};

// The question read as the documented form: its fixed text matched word for
// word, each slot's text (one token, or the run of tokens between the fixed
// words around a span slot, or a number with marks glued to it) read whole.
struct FormReading {
    RequestInputs values;  // in the form's input order; a refused slot's input is left out
    std::vector<SlotRefusal> refused;
    // Per token of the question: the name of the input its text fills, or ""
    // for the form's own text. A token that fills several inputs at once
    // (the 5 of "5 people be arranged", both n and k) gives their names
    // joined by ",", in the form's input order.
    std::vector<std::string> roles;
};
// None when the question is not this form.
std::optional<FormReading> read_documented_form(const DocumentedForm& form, std::span<const QuestionToken> tokens);

// Where a question that the form does not read leaves it: the tokens that
// the ways of matching the form's text and slots do not get past, and the
// form's own token met there when it is fixed text. "Test whether 561 and
// is prime." leaves "Test whether 561 is prime." at "and" (where the form
// writes "is"). None when the form reads the question, or when the
// question stops short of the form.
struct DeparturePlace {
    size_t token = 0;
    std::optional<size_t> form_token;
};
// The places where alignments stop, furthest first: with spans, the
// furthest may be where a span took too much ("x1 + x2 + x3 = 10 -").
struct FormDeparture {
    std::vector<DeparturePlace> places;  // never empty
};
std::optional<FormDeparture> form_departure(const DocumentedForm& form, std::span<const QuestionToken> tokens);

// The words of a question, in lower case and one spelling ("color"), to
// tell at once which forms it may be near.
class QuestionWords {
public:
    explicit QuestionWords(std::span<const QuestionToken> tokens);
    bool has(std::string_view lower) const;

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_set<std::string, Hash, std::equal_to<>> words_;
};
// Whether the question writes every word of the form's own text, but for
// those one token could write over (at most three of the form's tokens
// glued together, "-letter" of "and-letter"). The near pass leaves tokens
// out of the question or writes one of them as the form's, so a question
// that lacks more of the form's words is never near it: a story, a date or
// a second question is passed over without aligning the form.
bool writes_form_words(const DocumentedForm& form, const QuestionWords& words);

// Which tokens of `tokens` (the trimmed question, as the forms are matched)
// are the form's own text and which fill which slot: per token the input
// name, or "" for the form's own text (FormReading::roles). None when the
// question is not this form. A refused slot's tokens still carry its name.
std::optional<std::vector<std::string>> form_token_roles(const DocumentedForm& form,
                                                         std::span<const QuestionToken> tokens);

// A Word that must be written exactly as documented, a name: not a stop
// word, and one character or holding a digit or "_" (the vertex B, the
// notation C(52, 5), the variable x1). Any other word matches in any letter
// case: "GCD", "Gcd" and "gcd" are one word.
bool is_significant_word(const QuestionToken& token);
// Whether tokens[at] is a one-letter name given a value ("a = 5").
bool is_given_name(std::span<const QuestionToken> tokens, size_t at);
// Two words in lower case that are one word as the documented forms read
// words: the same, or spelt "colour" in one and "color" in the other.
bool same_spelling(std::string_view a, std::string_view b);
// The characters of a text that part something, each as its bytes: the
// Unicode White_Space characters at either end or beside a mark are left
// out, and a run of them between two letters or digits stands as its first
// blank ("x + y" gives x, +, y; "1 000" keeps one blank between 1 and 000).
std::vector<std::string_view> parting_chars(std::string_view text);
// The same characters as one text, each kept run of blanks as one space:
// "[1, 2]" is "[1,2]"; "[1 000]" is no "[1000]".
std::string without_loose_blanks(std::string_view text);

}  // namespace ze
