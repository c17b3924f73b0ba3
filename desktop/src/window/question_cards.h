// The two cards a typed question leaves on the page area: the reading card
// on the capability page the question opened, and the unread-question card
// when no model read it. Each returns the capability the user picked.
#pragma once

#include <optional>
#include <string_view>

#include "window/app.h"
#include "window/theme.h"

namespace velmora {

// "n = 97", "m = 5 kg", joined by ", ": the inputs read from the question.
// An input the reading still needs (its box holds the question's text that
// its field refuses) is not among them.
std::string read_inputs_text(const QuestionReading& reading);

std::optional<ModelCapability> unread_question_ui(std::string_view question, const QuestionNotice& notice,
                                                  const Palette& palette);

std::optional<ModelCapability> question_reading_ui(std::string_view page_model_id, std::string_view page_key,
                                                   std::string_view page_name, const QuestionReading& reading,
                                                   bool own_reading, std::string_view question,
                                                   const Palette& palette);

}  // namespace velmora
