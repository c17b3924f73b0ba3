// The desktop's side of the capability search and of questions typed in
// words: the question reader's JSON answers become plain records for the
// panels.
//
//     search_model("prime", 60)        -> ranked SearchResult list (one cached entry)
//     ask_question("Is 97 prime?")     -> QuestionReading{head is_prime, inputs n = 97, ...}
//     ask_question("hello there")      -> QuestionNotice{"No capability of this model matches these words. ...", suggestions}
//
// Both run on any thread; the model and the reader's index are built once,
// on first use.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "json/json.h"

namespace velmora {

struct SearchResult {
    std::string key;
    std::string name;
    std::string topic;
    std::string model_display;
    std::string model_id;
    float score = 0.0f;
};

struct QuestionInput {
    std::string name;
    std::string value;
    std::string unit;  // empty unless the question gave one
};

struct QuestionReading {
    SearchResult head;
    std::vector<QuestionInput> inputs;
    std::vector<SearchResult> alternatives;  // at most 6, without the head, no repeats
    std::string outcome;
    std::string message;
    std::vector<std::string> needs;
    std::optional<std::string> target;
    bool has_answer = false;  // a non-null "answer" and not AMBIGUOUS
};

struct QuestionNotice {
    std::string message;
    std::vector<SearchResult> suggestions;  // at most 6
};

using QuestionAnswer = std::variant<QuestionReading, QuestionNotice>;

inline constexpr size_t kSearchPanelLimit = 60;
inline constexpr size_t kSuggestionLimit = 6;
inline constexpr size_t kReadingScoreLimit = 20;

std::vector<SearchResult> search_model(std::string_view text, size_t limit);
SearchResult make_search_result(std::string_view model_id, std::string_view key, std::string_view name,
                                std::string_view topic, float score);
QuestionAnswer ask_question(std::string_view question);
// The same, from the reader's answer (a JSON object) to a question.
QuestionAnswer question_answer_from(const ze::json::Value& answer, std::string_view question);

// "12 kg" -> ("12", "kg"); "12kg", "1e x", ". x" stay whole.
std::pair<std::string, std::string> split_value_unit(std::string_view text);

// The warm-up search that builds the model and the reader's index while
// the window opens.
void warm_up_engine();

}  // namespace velmora
