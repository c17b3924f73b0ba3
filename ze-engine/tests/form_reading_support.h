// Test support: a question read by one documented form, written as one
// line: its values ("n=5 k=2"), then the refusals of what a slot holds
// ("refused …"); "none" when the question is not the form.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ask/forms.h"
#include "ask/values.h"
#include "json/json.h"

namespace ze {

inline std::string read_or_refuse(const DocumentedForm& f, std::string_view question) {
    const std::vector<QuestionToken> all = tokenize_question(question);
    const auto [start, end] = trim_question(all);
    const std::optional<FormReading> read = read_documented_form(f, std::span(all).subspan(start, end - start));
    if (!read) return "none";
    std::string out;
    for (const auto& [name, v] : read->values)
        out += (out.empty() ? "" : " ") + name + "=" + json::write(input_value_json(v));
    for (const SlotRefusal& r : read->refused) out += (out.empty() ? "" : " ") + std::string("refused ") + r.message;
    return out;
}

}  // namespace ze
