// Capability search: a free search text ranked against the reading index.
//
// Each query word expands into the vocabulary words it may mean (exact 1.0,
// prefix 0.85 while typed / 0.7, one edit 0.65, two edits 0.5 for words of
// 7 characters or more); capabilities score by field weight x variant
// weight x idf, then by how much of their name the exact words cover; the
// search adds its own bonuses (the text is the key: +10; the name contains
// the text: +3). All score arithmetic is in 32-bit floats.
//
//     search_capabilities(model, "is prime", 60)
//         -> [{"key":"is_prime","name":"Primality test","kind":"procedure",
//              "topic":"number theory / primes","score":...,"snippet":"Is 97 prime?"}, ...]
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ask/index.h"
#include "solver/pack.h"

namespace ze {

struct WordVariant {
    std::string word;
    float weight = 1.0f;
};

struct CapabilityScore {
    size_t capability = 0;  // position in ReadingIndex::capabilities
    float score = 0.0f;
};

using Query = std::vector<std::vector<WordVariant>>;

// The compact JSON array of at most `limit` hits, best first; "[]" when
// nothing matches. Never fails.
std::string search_capabilities(const Model& model, std::string_view text, size_t limit);

// Every capability with a positive keyword score, best first (ties by key).
std::vector<CapabilityScore> score_capabilities(const ReadingIndex& index, const Query& query);

// At most 40 variants of a normalised word, best first.
std::vector<WordVariant> expand_word(std::span<const std::string> vocabulary, std::string_view word, bool typing);

// Levenshtein distance over characters, or bound + 1 once it must exceed
// the bound.
size_t bounded_edit_distance(const std::u32string& a, const std::u32string& b, size_t bound);

// Higher score first, ties by key ascending; stable. NaN sorts last.
void sort_scores(std::vector<CapabilityScore>& scores, const ReadingIndex& index);

}  // namespace ze
