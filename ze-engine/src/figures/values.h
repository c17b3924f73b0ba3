// Value texts, numbers read from values, and the input lists of samples.
//
//     short_value_text(true)                     "yes"
//     value_line({x, [1,2,3,4,5,6], unit "m"})   "x = [1, 2, 3, 4, ...] m"
//     number_and_unit("−3.5 kg")                 (-3.5, "kg");  ("3 + x") none
//     inputs_with_knob(inputs, knob of v, 2.5)   v = "1.0, 2.5, 3.0"
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "figures/context.h"
#include "figures/sampler.h"
#include "figures/texts.h"
#include "json/json.h"
#include "solver/coerce.h"
#include "solver/engine.h"

namespace ze {

inline constexpr size_t kShortTextChars = 48;
// A length for the labels of titles, which the window wraps rather than cuts.
inline constexpr size_t kWholeText = static_cast<size_t>(-1);

// "yes", "no", or a string of at most 48 characters.
std::optional<std::string> short_value_text(const json::Value& v);
// An input's plain text: a text, an integer, a float by float_repr, "true"
// or "false"; none for null, arrays and objects.
std::optional<std::string> input_text(const InputValue& v);
// "name = value unit" in the value's short form, or none.
std::optional<std::string> value_line(const SampleValue& v);

// The label of the value a reference names, first letter upper-cased, cut
// to `most` characters, then ", entry {}" and " ({unit})" as they apply.
std::string answer_label(const AnswerRef& ref, const std::vector<SampleValue>& values,
                         size_t most = kShortTextChars);
// The axis text of one output: its meaning (its name when the meaning is
// empty), first letter upper-cased, cut to `most` characters, then
// " ({unit})" unless the unit is empty or "1".
std::string value_label(const SampleValue& v, size_t most = kShortTextChars);
// The quantity an axis of one output's values measures, in a few words of
// its meaning, first letter upper-cased, then " ({unit})" as value_label
// adds it. A meaning that tells what it holds for each of several things
// is named by what it holds:
//     "an optimal colouring: each vertex with its colour 1 to χ"   "Colour"
//     "number of edges from the source to each reached vertex"
//                                         "Number of edges from the source"
//     "degree of each vertex"   "Degree";   "how often each letter occurs" whole
std::string quantity_label(const SampleValue& v);
// "name" or "name[index]" (0-based index).
std::string answer_ref_label(const AnswerRef& ref);

// A count and its noun as a sentence writes them: (1, "edge", "edges") gives
// "1 edge", (5, ...) "5 edges".
std::string counted(size_t n, std::string_view one, std::string_view many);
// An output as a sentence names it. A name without an underscore is a
// symbol and stays ("gcd", "counterexample"); one with an underscore reads
// as program text, so the output is named by its meaning before a closing
// parenthesis, without the ", or none" that tells what shows when there is
// no value (a figure names a value that exists):
//     first_model, "the satisfying assignment with the smallest row number, or none"
//         -> "the satisfying assignment with the smallest row number"
std::string output_words(const SampleValue& v);
// An output as a title names it, in a few words of its meaning: without
// what follows a semicolon (the exceptions), the note in closing
// parentheses, ", or none" and what follows a colon ("Lcm of the moduli:
// the solution is unique modulo it" gives "Lcm of the moduli"), unless the
// words before the colon are its formula ("m − n + c: the number of
// independent cycles" gives "the number of independent cycles"), and an
// open list at its end with the preposition before it:
//     "the minimal sum of products over A, B, C, ...: terms joined by |"
//                                  -> "the minimal sum of products"
std::string output_short_label(std::string_view meaning);
// An output as a short label in a figure names it (a bar, a legend entry,
// the answer line): its symbol, with blanks for underscores, since a name
// like "largest_prime_factor" reads as program text. Keeps the label's
// length, so the label fits where the symbol fitted.
std::string output_short_name(std::string_view name);
// An input as a sentence names it: as a message does (input_name), its
// symbol or, for a symbol with an underscore, its label's stem.
std::string field_words(const FigureField& field);
// An input as a title names it, in a few words: its label without the note
// in closing parentheses and without what follows a colon ("the
// propositional formula: variables, 0/1, ..." gives "the propositional
// formula"), or a comma ("the second prime q, different from p" gives
// "the second prime q"); field_words when that is still longer than
// kShortLabelChars.
inline constexpr size_t kShortLabelChars = 40;
std::string field_short_label(const FigureField& field);
// "{x}: {y}" per point of [first, last), "no answer" for a missing result.
std::vector<std::string> point_labels(const std::vector<std::string>& x_texts,
                                      const std::vector<std::optional<double>>& results, size_t first, size_t last);

// The floats of a list whose every element is a finite JSON number.
std::optional<std::vector<double>> json_numbers(const json::Array& items);
// The number an answer reference names in a value list.
std::optional<double> answer_number(const std::vector<SampleValue>& values, const AnswerRef& ref);
// Its words, as the page's row gives the value (number_words).
std::optional<NumberWords> answer_words(const std::vector<SampleValue>& values, const AnswerRef& ref);
// The first value of a name, or none.
const SampleValue* find_value(const std::vector<SampleValue>& values, std::string_view name);

// False when the knob's value is a whole number that names a vertex of the
// graph input and its input is declared "number" or "vector".
bool knob_not_vertex(const std::vector<std::string>& vertex_names, const std::vector<FigureField>& fields,
                     const SweepKnob& knob);
// A leading number and the unit text after it: "2e3" -> (2000, ""); a
// number followed by an operator ("3 + x") or no number gives none.
std::optional<std::pair<double, std::string>> number_and_unit(std::string_view text);

// A copy of the inputs with one input's value replaced by a text.
RequestInputs inputs_with_text(const RequestInputs& inputs, std::string_view name, std::string_view text);
// A copy of the inputs with the knob's number set to x.
RequestInputs inputs_with_knob(const RequestInputs& inputs, const SweepKnob& knob, double x);

// x rounded half away from zero, saturating at the int64 range; NaN gives 0.
int64_t round_saturating(double x);

}  // namespace ze
