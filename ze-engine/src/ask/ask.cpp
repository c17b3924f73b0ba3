#include "ask/ask.h"

#include <fmt/format.h>

#include "ask/account.h"
#include "ask/asides.h"
#include "ask/asked.h"
#include "ask/form_pass.h"
#include "ask/general_pass.h"
#include "ask/letters.h"
#include "ask/taking_out.h"
#include "ask/typed_quotes.h"
#include "ask/values.h"
#include "ask/value_reader.h"

namespace ze {

const std::vector<std::string_view> NEGATION_WORDS = {
    "no",       "not",      "nor",       "cant",      "dont",       "isnt",          "wont",
    "omit",     "never",    "arent",     "except",    "ignore",     "rather",        "cannot",
    "doesnt",   "without",  "neither",   "instead",   "neglect",    "ignoring",      "shouldnt",
    "omitting", "excluding", "clockwise", "neglecting", "anticlockwise", "counterclockwise",
};

namespace {

constexpr std::string_view kLongQuestion = "The question is longer than {} characters.";
constexpr std::string_view kTooManyTokens = "The question is too long to read.";
constexpr std::string_view kNoToken = "Type a question, e.g. one of the documented examples.";

std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string quoted_list(const std::vector<std::string>& items) {
    std::string out = "[";
    for (size_t i = 0; i < items.size(); ++i) out += (i == 0 ? "" : ", ") + quoted(items[i]);
    return out + "]";
}

// The numbers of the tokens as written, a sign apart from its number
// joined to it.
void read_numbers(std::vector<QuestionToken>& tokens) {
    join_signs(tokens);
    read_written_numbers(tokens);
}

}  // namespace

std::string reading_debug_line(const Reading& r) {
    const std::string target = r.target ? "Some(" + quoted(*r.target) + ")" : "None";
    return fmt::format("{:<40} score {:>7.3f} complete {} needs {} unread {} doubt {} target {}", r.key, r.score,
                       r.complete() ? "true" : "false", quoted_list(r.needs), r.unread, quoted_list(r.doubts), target);
}

json::Value error_outcome(std::string_view code, std::string_view message) {
    json::Value out = json::Value::object();
    out.set("outcome", json::Value::string(std::string(code)));
    out.set("capability", json::Value::null());
    out.set("inputs", json::Value::object());
    out.set("target", json::Value::null());
    out.set("message", json::Value::string(std::string(message)));
    return out;
}

const ReaderServices& default_reader_services() {
    static const ReaderServices services{read_values, read_terms, asked_output};
    return services;
}

json::Value ask(const Model& model, std::string_view question) {
    return ask(model, question, default_reader_services());
}

namespace {

json::Value read_question(const Model& model, std::string_view question, const ReaderServices& services) {
    // Limits and tokens.
    if (reader_char_count(question) > kQuestionCharLimit)
        return error_outcome("INVALID_INPUT", fmt::format(fmt::runtime(kLongQuestion), kQuestionCharLimit));
    std::vector<QuestionToken> tokens = tokenize_question(question);
    if (tokens.size() >= kQuestionTokenLimit) return error_outcome("INVALID_INPUT", kTooManyTokens);
    if (tokens.empty()) return error_outcome("UNRECOGNIZED_FORMAT", kNoToken);
    read_numbers(tokens);
    if (tokens.empty()) return error_outcome("UNRECOGNIZED_FORMAT", kNoToken);
    const std::shared_ptr<const ReadingIndex> index = reading_index(model);
    Account account = empty_account(tokens);
    TracedTokens t = traced(tokens);

    // 1. Taking out: the harmless shapes around the question.
    take_out_harmless(t, account, index->capability_words);
    // 2. Definitions: letters defined and used standing alone.
    std::vector<std::string> held;
    if (std::string doubt = place_letters(t, account); !doubt.empty()) held.push_back(std::move(doubt));
    if (t.tokens.empty()) return error_outcome("UNRECOGNIZED_FORMAT", kNoToken);
    // 3. The form: a documented question read whole.
    if (std::optional<json::Value> read = read_by_form(model, *index, t, account, services, held)) return *read;
    // 4. A documented question with a few tokens put in or changed: its
    // form opens, and the message names them.
    NearReading near = read_near_form(model, *index, t, services, held);
    if (near.outcome) return std::move(*near.outcome);
    // 5. The general pass: the form opens with what the words say, and the
    // near pass's note is said beside its own capability's form.
    return read_by_words(model, *index, t.tokens, services, held, near.key, near.note, near.named, near.piece,
                         near.values);
}

}  // namespace

json::Value ask(const Model& model, std::string_view question, const ReaderServices& services) {
    json::Value out = read_question(model, question, services);
    // The reader read "–", "×", "‘" and their kind as ASCII; what its
    // message quotes of the question is written back as typed.
    if (const json::Value* message = out.find("message"); message != nullptr && message->is_string())
        out.set("message", json::Value::string(quoted_as_typed(message->as_string(), question)));
    // A list that the reader withholds, and that the form opens with as the
    // question writes it (an input it still needs), is the typed text.
    const json::Value* needs = out.find("needs");
    const json::Value* inputs = out.find("inputs");
    if (needs == nullptr || !needs->is_array() || inputs == nullptr || !inputs->is_object()) return out;
    json::Value typed = *inputs;
    for (const json::Value& need : needs->as_array())
        if (const json::Value* text = need.is_string() ? typed.find(need.as_string()) : nullptr;
            text != nullptr && text->is_string())
            typed.set(need.as_string(), json::Value::string(text_as_typed(text->as_string(), question)));
    if (same_json_value(typed, *inputs)) return out;
    out.set("inputs", typed);
    if (const json::Value* request = out.find("request"); request != nullptr && request->is_object()) {
        json::Value with = *request;
        with.set("inputs", std::move(typed));
        out.set("request", std::move(with));
    }
    return out;
}

}  // namespace ze
