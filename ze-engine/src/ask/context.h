// Which stated value goes where: the words around a value, how well they
// fit an input's words, and a decision that refuses to guess.
//
// In "How many bracelets with 6 beads can be made using 2 colours?" the
// context of 6 is bracelet (1.0), many (0.8), then bead (1.5): "with" is a
// stop word but counts as a word token.
//
// assign_by_margin accepts a (value, input) pair only when its score beats
// every rival of its row and of its column by the ratio:
//     rows (3, 1), (1, 3), ratio 1.5      -> pairs (0, 0), (1, 1)
//     row (2, 2), ratio 1.25              -> row 0 blocked, no pair
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ask/tokens.h"
#include "ask/word_sets.h"

namespace ze {

struct ContextWord {
    std::string word;  // normalised
    float weight = 0.0f;
};
using ValueContext = std::vector<ContextWord>;

// The words before the value (nearest first, at most six word tokens: the
// first two weigh 1.0, the others 0.8), then after it (at most three: 1.5,
// then 0.5). `span` tokens after the value belong to it (a unit, a "%").
ValueContext value_context(std::span<const QuestionToken> tokens, size_t count, size_t index, size_t span);
// Sum over the context words the set holds, each counted once at its first
// place: max(index weight, 0.5) (1.0 when unindexed) x context weight, in
// 32-bit floats and context order.
float context_score(const ValueContext& context, const WordSet& words,
                    const std::unordered_map<std::string, float>& weights);

struct MarginAssignment {
    std::vector<std::pair<size_t, size_t>> pairs;  // (row, column), in order of acceptance
    std::vector<size_t> unmatched_rows;            // ascending
    std::vector<size_t> unmatched_columns;         // ascending
};
// Rows are stated values, columns candidate inputs; a score above 0 is a
// candidate. A row shorter than the first counts its missing cells as 0.
MarginAssignment assign_by_margin(const std::vector<std::vector<float>>& scores, float ratio);

}  // namespace ze
