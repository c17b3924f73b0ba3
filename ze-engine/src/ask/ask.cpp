#include "ask/ask.h"

#include <algorithm>

#include <fmt/format.h>
#include <fmt/ranges.h>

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
#include "base/typed_chars.h"
#include "base/utf8.h"
#include "solver/coerce.h"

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

// Steps 1 to 3 of the reader over `tokens` (numbers read): the harmless
// shapes taken out, the definitions placed, and the question read as a
// documented question. `t`, `account` and `held` are what the passes leave
// for the later ones; no outcome when no documented question reads it.
std::optional<json::Value> read_documented(const Model& model, const ReadingIndex& index,
                                           const std::vector<QuestionToken>& tokens, const ReaderServices& services,
                                           TracedTokens& t, Account& account, std::vector<std::string>& held) {
    account = empty_account(tokens);
    t = traced(tokens);
    // 1. Taking out: the harmless shapes around the question.
    take_out_harmless(t, account, index.capability_words);
    // 2. Definitions: letters defined and used standing alone.
    if (std::string doubt = place_letters(t, account); !doubt.empty()) held.push_back(std::move(doubt));
    if (t.tokens.empty()) return error_outcome("UNRECOGNIZED_FORMAT", kNoToken);
    // 3. The form: a documented question read whole.
    return read_by_form(model, index, t, account, services, held);
}

// Whether a character breaks the text it stands in: a control character
// or another character the reader refuses, a line end, or a blank other
// than the space (a wide blank, a tab). Inside a number, between a sign and
// its number or inside a word it leaves pieces, and no piece is a value.
bool breaks_text(char32_t c) {
    const CharKind kind = char_kind(c);
    return kind == CharKind::Refused || (kind == CharKind::Blank && c != U' ');
}

// The question with its breaking characters taken out (`blank` false) or
// each run of them written as one space: the characters of `text`, and the
// places in them where a run stood (before the character at that place,
// or at the space written for it).
struct MendedText {
    std::u32string chars;
    std::vector<size_t> breaks;
};
MendedText mended_text(std::string_view question, bool blank) {
    MendedText out;
    bool in_run = false;
    for (size_t at = 0; at < question.size();) {
        const size_t from = at;
        const char32_t c = next_utf8_char(question, at);
        if (at == from) ++at;
        if (!breaks_text(c)) {
            out.chars += c;
            in_run = false;
            continue;
        }
        if (in_run) continue;
        in_run = true;
        out.breaks.push_back(out.chars.size());
        if (blank) out.chars += U' ';
    }
    return out;
}

// The inputs whose slot in the mended question touches a place where a
// breaking character stood: the slot's text as typed is not the value the
// mended question reads there. Where the tokens cannot be laid over the
// characters, every input read from a slot counts.
std::vector<std::string> broken_slots(const MendedText& mended, const Account& account) {
    std::vector<std::string> out;
    const auto add = [&](const std::string& name) {
        if (std::find(out.begin(), out.end(), name) == out.end()) out.push_back(name);
    };
    std::string text;
    for (const char32_t c : mended.chars) append_utf8(text, c);
    const NormalisedText normal = normalised_with_origins(text);
    // Each token's characters in the normalised text: its gap, then what
    // it was read from.
    std::vector<std::pair<size_t, size_t>> spans;
    std::u32string laid;
    for (const QuestionToken& token : account.question) {
        for (size_t at = 0; at < token.gap.size();) laid += next_utf8_char(token.gap, at);
        const size_t from = laid.size();
        const std::string& written = token.written.empty() ? token.text : token.written;
        for (size_t at = 0; at < written.size();) laid += next_utf8_char(written, at);
        spans.emplace_back(from, laid.size());
    }
    const bool laid_over = laid == normal.chars && normal.typed == mended.chars;
    for (size_t i = 0; i < account.roles.size() && i < spans.size(); ++i) {
        if (account.roles[i].role != TokenRole::Slot) continue;
        if (!laid_over || spans[i].second <= spans[i].first) {
            add(account.roles[i].detail);
            continue;
        }
        const size_t first = normal.typed_at[spans[i].first], last = normal.typed_at[spans[i].second - 1] + 1;
        for (const size_t b : mended.breaks)
            if (b + 1 >= first && b <= last) add(account.roles[i].detail);
    }
    return out;
}

// A question that no documented question reads as typed, but one reads once
// its breaking characters are taken out, or each run of them is written as
// a space: that documented question's capability, and the values of its
// slots that the characters did not break. A slot they broke holds no value
// the question writes whole (a piece of "279\u001e0", "17" of
// "\u001f-17"), and a value the documented question works out from the
// text is worked out ("polygo\u0085n with 8 sides" is n = 6, never 8).
struct MendedReading {
    std::string key;
    RequestInputs values;
};
std::optional<MendedReading> read_mended(const Model& model, const ReadingIndex& index, std::string_view question,
                                       const ReaderServices& services) {
    bool breaks = false;
    for (size_t at = 0; at < question.size() && !breaks;) {
        const size_t from = at;
        breaks = breaks_text(next_utf8_char(question, at));
        if (at == from) ++at;
    }
    if (!breaks) return std::nullopt;
    for (const bool blank : {false, true}) {
        const MendedText mended = mended_text(question, blank);
        std::string text;
        for (const char32_t c : mended.chars) append_utf8(text, c);
        std::vector<QuestionToken> tokens = tokenize_question(trim_reader_space(text));
        if (tokens.empty() || tokens.size() >= kQuestionTokenLimit) continue;
        if (trim_reader_space(text).size() != text.size()) {
            // The breaks are laid over the text as asked, blanks around it too.
            tokens = tokenize_question(text);
            if (tokens.empty()) continue;
        }
        read_numbers(tokens);
        if (tokens.empty()) continue;
        TracedTokens t;
        Account account;
        std::vector<std::string> held;
        const std::optional<json::Value> read = read_documented(model, index, tokens, services, t, account, held);
        if (!read) continue;
        const json::Value* outcome = read->find("outcome");
        const json::Value* key = read->find("capability");
        const json::Value* inputs = read->find("inputs");
        if (outcome == nullptr || !outcome->is_string() || outcome->as_string() != "SOLVED" || key == nullptr ||
            !key->is_string() || inputs == nullptr || !inputs->is_object())
            continue;
        const Procedure* p = find_procedure(model.procedures, key->as_string());
        if (p == nullptr) continue;
        const std::vector<std::string> broken = broken_slots(mended, account);
        MendedReading reading{key->as_string(), {}};
        for (const InputSpec& in : p->inputs) {
            const json::Value* v = inputs->find(in.symbol);
            if (v != nullptr && std::find(broken.begin(), broken.end(), in.symbol) == broken.end())
                reading.values.emplace_back(in.symbol, input_value_from_json(*v));
        }
        return reading;
    }
    return std::nullopt;
}

// The outcome of a question with breaking characters keeps only the values
// that the mended question's unbroken slots hold alike: a value read from a
// piece, or one typed where the documented question works the value out,
// fills nothing, and the form needs it. The message stays the pass's own.
json::Value keep_mended_values(const Model& model, json::Value out, const MendedReading& mended) {
    const json::Value* code = out.find("outcome");
    const json::Value* key = out.find("capability");
    const json::Value* inputs = out.find("inputs");
    if (code == nullptr || !code->is_string() || code->as_string() == "SOLVED" || inputs == nullptr ||
        !inputs->is_object())
        return out;
    const bool same_key = key != nullptr && key->is_string() && key->as_string() == mended.key;
    json::Value kept = json::Value::object();
    std::vector<std::string> dropped;
    for (const auto& [name, value] : inputs->as_object()) {
        const auto slot = std::find_if(mended.values.begin(), mended.values.end(),
                                       [&](const auto& v) { return v.first == name; });
        if (same_key && slot != mended.values.end() && same_json_value(input_value_json(slot->second), value))
            kept.set(name, value);
        else
            dropped.push_back(name);
    }
    if (dropped.empty()) return out;
    out.set("inputs", kept);
    if (const json::Value* request = out.find("request"); request != nullptr && request->is_object()) {
        json::Value with = *request;
        with.set("inputs", kept);
        out.set("request", std::move(with));
    }
    json::Value needs = json::Value::array();
    if (const json::Value* had = out.find("needs"); had != nullptr && had->is_array()) needs = *had;
    const Procedure* p = key != nullptr && key->is_string() ? find_procedure(model.procedures, key->as_string()) : nullptr;
    for (const std::string& name : dropped) {
        const bool required = p != nullptr && std::any_of(p->inputs.begin(), p->inputs.end(), [&](const InputSpec& in) {
                                  return in.symbol == name && in.required;
                              });
        if (required) needs.push_back(json::Value::string(name));
    }
    out.set("needs", std::move(needs));
    if (code->as_string() == "INVALID_INPUT") out.set("outcome", json::Value::string("NEEDS_INPUT"));
    return out;
}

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
    Account account;
    TracedTokens t;
    std::vector<std::string> held;
    // 1 to 3: taking out, definitions, the documented question.
    if (std::optional<json::Value> read = read_documented(model, *index, tokens, services, t, account, held))
        return *read;
    // 4. A documented question with a few tokens put in or changed: its
    // form opens, and the message names them.
    NearReading near = read_near_form(model, *index, t, services, held);
    // 5. The general pass: the form opens with what the words say, and the
    // near pass's note is said beside its own capability's form.
    json::Value out = near.outcome ? std::move(*near.outcome)
                                   : read_by_words(model, *index, t.tokens, services, held, near.key, near.note,
                                                   near.named, near.piece, near.values);
    // A documented question with characters put in that break its text
    // fills its form only with what its unbroken slots write.
    if (std::optional<MendedReading> mended = read_mended(model, *index, question, services))
        return keep_mended_values(model, std::move(out), *mended);
    return out;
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
