// Small word readers over a question's tokens.
//
//     token_words("non-negative Carmichael's")  -> non, negative, carmichaels
//     query_words(...)                           -> distinct normalised content words, at most 60
//     question_span("... ; what is the least number?") -> from "what" to the final "?"
//     noun_phrase("number of edges from the source")   -> head [number], of-words [edges]
//     asked_words("What is the chromatic number of the graph ...?") -> chromatic, number
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ask/search.h"
#include "ask/tokens.h"

namespace ze {

inline constexpr size_t kQueryWordLimit = 60;

// Each Word token's lower text cut at its hyphens, empty pieces dropped,
// apostrophes removed; repeats kept.
std::vector<std::string> token_words(std::span<const QuestionToken> tokens);
// token_words of a short pack phrase with "-" and "_" read as blanks.
std::vector<std::string> phrase_words(std::string_view text);
// Whether `phrase` stands in `words` as consecutive words; an empty phrase
// never does.
bool holds_phrase(const std::vector<std::string>& words, const std::vector<std::string>& phrase);

// Whether the tokens write a propositional formula: one of its operator
// signs or words, or "->" written as "-" and ">" side by side.
// Whether the token at i is a connective of a logic formula: "&", "|",
// "~", "¬", "∧", "∨", "→", "↔", "xor", "implies", "iff", or either mark of
// a glued "->".
bool logic_connective_at(std::span<const QuestionToken> tokens, size_t i);
bool holds_logic_formula(std::span<const QuestionToken> tokens);

// The reader's query: each distinct normalised word that is not a stop word,
// as one exact variant, in question order.
Query query_words(std::span<const QuestionToken> tokens);

struct NounPhrase {
    std::vector<std::string> head;      // at most 8
    std::vector<std::string> of_words;  // at most 6
};

std::pair<size_t, size_t> question_span(std::span<const QuestionToken> tokens);
NounPhrase noun_phrase(std::span<const QuestionToken> tokens, size_t count, size_t start, size_t end);
std::vector<std::string> asked_words(std::span<const QuestionToken> tokens, size_t count);
// The token positions of the words asked_words gives, in order.
std::vector<size_t> asked_word_positions(std::span<const QuestionToken> tokens);
// Whether the question clause opens with "how many": it asks for a count.
bool asks_how_many(std::span<const QuestionToken> tokens);

}  // namespace ze
