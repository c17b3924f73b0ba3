// The word sets the value reader and the relation reader compare: the words
// of an input, the focus words of a name, the filters of generic words, and
// the declared inputs of one type class that have no value yet.
//
//     input_words(from_base, "the source base (2..36)") -> {source, base, from}
//     focus_words("Chinese remainder theorem")           -> {chinese, remainder, theorem}
//     overlap_count({a, b, c}, {b, c, d})                -> 2
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "ask/index.h"
#include "solver/coerce.h"
#include "solver/pack.h"

namespace ze {

using WordSet = std::unordered_set<std::string>;
// The values the reader has filled so far, by input symbol.
using FilledMap = std::unordered_map<std::string, InputValue>;

// 26 words that never name an input or an output by themselves.
extern const std::array<std::string_view, 26> GENERIC_NOUNS;
bool is_generic_noun(std::string_view word);

// The content words of the meaning and the normalised pieces of the
// lower-cased symbol cut at "_" (stop words among the pieces kept).
WordSet input_words(const InputSpec& input);
// Content words of at least 3 characters, without hyphens and generic nouns.
WordSet focus_words(std::string_view text);
// Inserts the normalised word unless it is a stop word or a generic noun.
void add_focus_word(WordSet& set, std::string_view word);
// The words of at least 3 characters that are neither stop words nor
// generic nouns nor (when `excluded` is not empty) in `excluded`; compared
// as they come.
std::vector<std::string> informative_words(std::vector<std::string> words, const WordSet& excluded);
// Whether some word field of the capability at `position` holds the word;
// false for a position outside the list.
bool capability_has_word(std::span<const IndexedCapability> capabilities, size_t position, const std::string& word);
// The words of `a` that `b` holds.
size_t overlap_count(const WordSet& a, const WordSet& b);

std::vector<const InputSpec*> unfilled_list_inputs(const std::vector<InputSpec>& inputs, const FilledMap& filled);
std::vector<const InputSpec*> unfilled_number_inputs(const std::vector<InputSpec>& inputs, const FilledMap& filled);
std::vector<const InputSpec*> unfilled_choice_inputs(const std::vector<InputSpec>& inputs, const FilledMap& filled);

// The lower-cased text cut at "-", empty pieces dropped.
std::vector<std::string> hyphen_pieces(std::string_view word);
// The lower-cased text cut at "_", empty pieces dropped, each normalised
// unless `as_written`.
std::vector<std::string> symbol_pieces(std::string_view symbol, bool as_written = false);
WordSet content_word_set(std::string_view text);

// ln(1 + N / 15): a word whose index weight reaches it is rare among the N
// capabilities (2.0281482 for N = 99). The quotient and the sum in 32-bit
// floats, the logarithm in 64 bits rounded once.
float rarity_threshold(size_t capability_count);
bool is_rare_word(const ReadingIndex& index, const std::string& word);

}  // namespace ze
