/*
 * Turns names, symbols and declared meanings into word lists and sets, drops words too general to
 * tell one input from another, and counts how far two sets overlap. Words are compared as exact
 * strings, so two sets meet only where both sides were lower-cased and normalised alike. A second
 * group picks the declared inputs of one type class whose symbol has no filled value yet. The last
 * two functions hold a word's index weight against a threshold that grows with the number of
 * capabilities.
 */
#include "ask/word_sets.h"

#include <algorithm>
#include <cmath>

#include "ask/tokens.h"

namespace ze {

// The written size must match the entries: with fewer than 26 the array would end in empty views,
// and the empty word would count as generic.
const std::array<std::string_view, 26> GENERIC_NOUNS = {
    "set",    "data",   "list",    "item",      "value",      "given",       "score",      "point",   "these",
    "those",  "above",  "below",   "entry",     "group",      "sample",      "number",     "series",  "result",
    "figure", "record", "dataset", "reading",   "following",  "collection",  "observation", "measurement",
};

// The match is exact and case-sensitive: "set" is found, "Set" and "sets" are not.
bool is_generic_noun(std::string_view word) {
    return std::find(GENERIC_NOUNS.begin(), GENERIC_NOUNS.end(), word) != GENERIC_NOUNS.end();
}

// Letters keep the case they come in, so query_words passes lower-case text. "a--b" gives a and b:
// the empty piece between the hyphens fails dash > from.
std::vector<std::string> hyphen_pieces(std::string_view word) {
    std::vector<std::string> out;
    size_t from = 0;
    while (from <= word.size()) {
        size_t dash = word.find('-', from);
        if (dash == std::string_view::npos) dash = word.size();
        if (dash > from) out.emplace_back(word.substr(from, dash - from));
        from = dash + 1;
    }
    return out;
}

std::vector<std::string> symbol_pieces(std::string_view symbol, bool as_written) {
    const std::string lower = lower_text(symbol);
    std::vector<std::string> out;
    size_t from = 0;
    while (from <= lower.size()) {
        size_t cut = lower.find('_', from);
        if (cut == std::string::npos) cut = lower.size();
        const std::string_view piece = std::string_view(lower).substr(from, cut - from);
        if (cut > from) out.push_back(as_written ? std::string(piece) : normalize_word(piece));
        from = cut + 1;
    }
    return out;
}

WordSet content_word_set(std::string_view text) {
    const std::vector<std::string> words = content_words(text);
    return WordSet(words.begin(), words.end());
}

WordSet input_words(const InputSpec& input) {
    WordSet set = content_word_set(input.meaning);
    for (std::string& piece : symbol_pieces(input.symbol)) set.insert(std::move(piece));
    return set;
}

// A hyphenated word is dropped whole here, not cut into its parts.
WordSet focus_words(std::string_view text) {
    WordSet set;
    for (std::string& w : content_words(text))
        if (reader_char_count(w) >= 3 && w.find('-') == std::string::npos && !is_generic_noun(w))
            set.insert(std::move(w));
    return set;
}

// Both filters test the normalised form, and there is no minimum length, unlike in focus_words.
void add_focus_word(WordSet& set, std::string_view word) {
    std::string w = normalize_word(word);
    if (is_stop_word(w) || is_generic_noun(w)) return;
    set.insert(std::move(w));
}

// Takes its own copy of the list and thins it in place, so order and repeats survive.
std::vector<std::string> informative_words(std::vector<std::string> words, const WordSet& excluded) {
    std::erase_if(words, [&](const std::string& w) {
        return reader_char_count(w) < 3 || is_stop_word(w) || is_generic_noun(w) ||
               (!excluded.empty() && excluded.contains(w));
    });
    return words;
}

bool capability_has_word(std::span<const IndexedCapability> capabilities, size_t position, const std::string& word) {
    if (position >= capabilities.size()) return false;
    for (const WordField& f : capabilities[position].fields)
        if (!f.words.empty() && f.words.contains(word)) return true;
    return false;
}

size_t overlap_count(const WordSet& a, const WordSet& b) {
    if (b.empty()) return 0;
    size_t n = 0;
    for (const std::string& w : a)
        if (b.contains(w)) ++n;
    return n;
}

namespace {

// The pointers lead into `inputs`, in declaration order; they dangle once that vector is destroyed
// or reallocated.
template <class InClass>
std::vector<const InputSpec*> unfilled(const std::vector<InputSpec>& inputs, const FilledMap& filled, InClass in_class) {
    std::vector<const InputSpec*> out;
    for (const InputSpec& in : inputs)
        if (in_class(in.type) && !filled.contains(in.symbol)) out.push_back(&in);
    return out;
}

}  // namespace

std::vector<const InputSpec*> unfilled_list_inputs(const std::vector<InputSpec>& inputs, const FilledMap& filled) {
    return unfilled(inputs, filled,
                    [](const std::string& t) { return t == "edges" || t == "vector" || t == "matrix"; });
}

// An input declared without a type counts as a number.
std::vector<const InputSpec*> unfilled_number_inputs(const std::vector<InputSpec>& inputs, const FilledMap& filled) {
    return unfilled(inputs, filled,
                    [](const std::string& t) { return t.empty() || t == "number" || t == "integer"; });
}

std::vector<const InputSpec*> unfilled_choice_inputs(const std::vector<InputSpec>& inputs, const FilledMap& filled) {
    return unfilled(inputs, filled, [](const std::string& t) { return t == "choice"; });
}

// For N = 99 the quotient is 6.6 and the sum 7.6, whose logarithm is 2.0281482. With N = 0 the
// threshold is 0.
float rarity_threshold(size_t capability_count) {
    const float q = static_cast<float>(capability_count) / 15.0f;
    const float s = q + 1.0f;
    return static_cast<float>(std::log(static_cast<double>(s)));
}

// A word the index does not hold is not rare, and a weight equal to the threshold is.
bool is_rare_word(const ReadingIndex& index, const std::string& word) {
    const auto it = index.idf.find(word);
    return it != index.idf.end() && it->second >= rarity_threshold(index.capabilities.size());
}

}  // namespace ze
