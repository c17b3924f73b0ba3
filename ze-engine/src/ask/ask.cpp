#include "ask/ask.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "ask/account.h"
#include "ask/asides.h"
#include "ask/asked.h"
#include "ask/form_pass.h"
#include "ask/general_pass.h"
#include "ask/letters.h"
#include "ask/reading.h"
#include "ask/taking_out.h"
#include "ask/typed_fill.h"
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
// each run of them written as one space: the characters of `text`, the
// bytes of the question each was read from, and the runs of breaking
// characters.
struct BreakRun {
    size_t at = 0;     // before the character at this place, or the space written for it
    size_t from = 0;   // its bytes in the question
    size_t to = 0;
};
struct MendedText {
    std::u32string chars;
    std::vector<std::pair<size_t, size_t>> origin;  // per character, its bytes in the question
    std::vector<BreakRun> breaks;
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
            out.origin.emplace_back(from, at);
            in_run = false;
            continue;
        }
        if (in_run) {
            out.breaks.back().to = at;
            if (blank) out.origin.back().second = at;
            continue;
        }
        in_run = true;
        out.breaks.push_back({out.chars.size(), from, at});
        if (blank) {
            out.chars += U' ';
            out.origin.emplace_back(from, at);
        }
    }
    return out;
}

using TokenSpans = std::optional<std::vector<std::pair<size_t, size_t>>>;

// Each token's characters in the mended text, [first, last); none where
// the tokens cannot be laid over the characters.
TokenSpans token_spans(const MendedText& mended, const std::vector<QuestionToken>& tokens) {
    std::string text;
    for (const char32_t c : mended.chars) append_utf8(text, c);
    const NormalisedText normal = normalised_with_origins(text);
    // Each token's characters in the normalised text: its gap, then what
    // it was read from.
    std::vector<std::pair<size_t, size_t>> spans;
    std::u32string laid;
    for (const QuestionToken& token : tokens) {
        for (size_t at = 0; at < token.gap.size();) laid += next_utf8_char(token.gap, at);
        const size_t from = laid.size();
        const std::string& written = token.written.empty() ? token.text : token.written;
        for (size_t at = 0; at < written.size();) laid += next_utf8_char(written, at);
        spans.emplace_back(from, laid.size());
    }
    if (laid != normal.chars || normal.typed != mended.chars) return std::nullopt;
    for (auto& [first, last] : spans) {
        if (last <= first) return std::nullopt;
        first = normal.typed_at[first];
        last = normal.typed_at[last - 1] + 1;
    }
    return spans;
}

// Whether a run of breaking characters stands inside the characters
// [first, last) of the mended text or right beside them.
bool run_touches(const BreakRun& run, size_t first, size_t last, bool blank) {
    return blank ? run.at + 1 >= first && run.at <= last : run.at >= first && run.at <= last;
}

// A slot that the breaking characters break, and its whole text as typed:
// every character from its first to its last, and a run of breaking
// characters right beside it ("\u001f-17", "2\u001e" of "2\u001efrom").
struct BrokenSlot {
    std::string name;
    std::string typed;
};

// The inputs whose slot in the mended question holds or touches a run of
// breaking characters: the slot's text as typed is not the value the
// mended question reads there. An input read from several tokens takes
// them all. Where the tokens cannot be laid over the characters, every
// input read from a slot counts, with no text; so does one whose value
// (`inputs`, the mended question's reading) is worked out from the slot.
std::vector<BrokenSlot> broken_slots(std::string_view question, const MendedText& mended, bool blank,
                                     const Account& account, const json::Value& inputs, const TokenSpans& spans) {
    std::vector<std::string> names;
    std::vector<std::pair<size_t, size_t>> slot_spans;
    std::vector<bool> grouped;  // whether a token of the slot is a group of several values, "(6, 59)"
    for (size_t i = 0; i < account.roles.size(); ++i) {
        if (account.roles[i].role != TokenRole::Slot) continue;
        std::pair<size_t, size_t> span = spans && i < spans->size() ? (*spans)[i] : std::pair<size_t, size_t>{0, 0};
        // A sign that the wording writes before a number is the number's
        // sign: "3x - 5y" writes b = -5, so "-\u001c 5" is b's text.
        const QuestionToken& token = account.question[i];
        if (spans && i > 0 && token.kind == TokenKind::Number && account.roles[i - 1].role == TokenRole::Text &&
            (account.question[i - 1].text == "-" || account.question[i - 1].text == "+"))
            span.first = (*spans)[i - 1].first;
        const std::string& name = account.roles[i].detail;
        const size_t k = static_cast<size_t>(std::find(names.begin(), names.end(), name) - names.begin());
        if (k == names.size()) {
            names.push_back(name);
            slot_spans.push_back(span);
            grouped.push_back(false);
        }
        slot_spans[k].first = std::min(slot_spans[k].first, span.first);
        slot_spans[k].second = std::max(slot_spans[k].second, span.second);
        if (token.kind == TokenKind::Group) grouped[k] = true;
    }
    std::vector<BrokenSlot> out;
    bool group_broken = false;
    for (size_t k = 0; k < names.size(); ++k) {
        const auto [first, last] = slot_spans[k];
        if (!spans || last <= first) {
            out.push_back({names[k], {}});
            continue;
        }
        size_t from = mended.origin[first].first, to = mended.origin[last - 1].second;
        bool broken = false;
        for (const BreakRun& run : mended.breaks) {
            if (!run_touches(run, first, last, blank)) continue;
            broken = true;
            from = std::min(from, run.from);
            to = std::max(to, run.to);
        }
        if (!broken) continue;
        // A group holds the values of several inputs, "(6, 5\u16809)" n and
        // k: no text of it is one field's, and its other inputs have no
        // slot of their own. None of them fills its field.
        if (grouped[k]) {
            group_broken = true;
            out.push_back({names[k], {}});
            continue;
        }
        // A value the documented question works out from the slot's number
        // ("8 sides" for n = 6) is no text of the field's: the slot fills
        // nothing.
        const json::Value* value = inputs.find(names[k]);
        bool worked_out = false;
        for (size_t i = 0; i < account.roles.size() && value != nullptr && value->is_number(); ++i)
            if (account.roles[i].role == TokenRole::Slot && account.roles[i].detail == names[k] &&
                account.question[i].kind == TokenKind::Number)
                worked_out = std::abs(account.question[i].value) != std::abs(value->as_double());
        out.push_back({names[k], worked_out ? std::string() : std::string(question.substr(from, to - from))});
    }
    if (group_broken && inputs.is_object())
        for (const auto& [name, value] : inputs.as_object())
            if (std::find(names.begin(), names.end(), name) == names.end()) out.push_back({name, {}});
    return out;
}

// A breaking character as a message names it, in the manner of the
// reader's other refusals: "\u001e, a control character,", "\u000a, a line
// end,", "\u2003 (em space)". A name that ends in its own comma closes
// the clause it stands in.
std::string breaking_char_text(char32_t c) {
    const std::string escape = refused_char_text(c);
    const std::string code = escape.substr(0, escape.find(','));
    if (is_line_break(c)) return code + ", a line end,";
    if (char_kind(c) == CharKind::Refused) return escape + ",";
    return code + " (" + char_name(c) + ")";
}

// Where the breaking characters break the question: each run that stands
// between two characters of the text, named with the tokens on each side
// of it as typed ("the question holds \u2003 (em space) inside '4\u200315'").
// A few runs and characters are named at most.
constexpr size_t kNamedRuns = 3;
constexpr size_t kNamedRunChars = 3;
std::vector<std::string> break_notes(std::string_view question, const MendedText& mended, bool blank,
                                     const TokenSpans& spans) {
    std::vector<std::string> out;
    for (const BreakRun& run : mended.breaks) {
        if (out.size() == kNamedRuns) break;
        // The characters before and after the run in the mended text.
        const size_t after = blank ? run.at + 1 : run.at;
        if (run.at == 0 || after >= mended.chars.size()) continue;
        const size_t before = run.at - 1;
        const bool joins_before = mended.chars[before] != U' ', joins_after = mended.chars[after] != U' ';
        if (!joins_before && !joins_after) continue;
        std::vector<std::string> named;
        size_t count = 0;
        for (size_t at = run.from; at < run.to;) {
            const size_t from = at;
            const char32_t c = next_utf8_char(question, at);
            if (at == from) ++at;
            if (++count <= kNamedRunChars) named.push_back(breaking_char_text(c));
        }
        // "\u001e, a control character, and \u2000 (en quad)".
        if (count > kNamedRunChars) named.push_back(fmt::format("{} more", count - kNamedRunChars));
        std::string chars = named.front();
        for (size_t k = 1; k < named.size(); ++k) {
            if (!chars.ends_with(',')) chars += k + 1 == named.size() ? "" : ",";
            chars += (k + 1 == named.size() ? " and " : " ") + named[k];
        }
        // The token or tokens the run stands in or beside, as typed.
        size_t from = joins_before ? mended.origin[before].first : run.to;
        size_t to = joins_after ? mended.origin[after].second : run.from;
        if (spans)
            for (const auto& [first, last] : *spans) {
                if (joins_before && first <= before && before < last) from = std::min(from, mended.origin[first].first);
                if (joins_after && first <= after && after < last) to = std::max(to, mended.origin[last - 1].second);
            }
        const std::string_view place = joins_before && joins_after ? "inside" : joins_after ? "before" : "after";
        out.push_back(fmt::format("the question holds {} {} '{}'", chars, place,
                                  visible_controls(cut_for_message(question.substr(from, to - from)))));
    }
    return out;
}

// A question that no documented question reads as typed, but one reads once
// its breaking characters are taken out, or each run of them is written as
// a space: that documented question's capability, the values of its slots
// that the characters did not break, and the slots they broke with their
// whole text as typed. A slot they broke holds no value the question
// writes whole (a piece of "279\u001e0", "17" of "\u001f-17"), and a value
// the documented question works out from the text is worked out
// ("polygo\u0085n with 8 sides" is n = 6, never 8).
struct MendedReading {
    std::string key;
    RequestInputs values;
    std::vector<BrokenSlot> broken;
    std::vector<std::string> notes;  // where the characters break the question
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
        const TokenSpans spans = token_spans(mended, account.question);
        MendedReading reading{key->as_string(), {}, broken_slots(question, mended, blank, account, *inputs, spans),
                              break_notes(question, mended, blank, spans)};
        for (const InputSpec& in : p->inputs) {
            const json::Value* v = inputs->find(in.symbol);
            const bool broken = std::any_of(reading.broken.begin(), reading.broken.end(),
                                            [&](const BrokenSlot& b) { return b.name == in.symbol; });
            if (v != nullptr && !broken) reading.values.emplace_back(in.symbol, input_value_from_json(*v));
        }
        return reading;
    }
    return std::nullopt;
}

// The outcome of a question with breaking characters, withheld, opens the
// mended question's form (when the passes read that capability too) filled
// only as its slots write: each unbroken slot with its value, each broken
// slot with its whole text as typed, which the field reads or refuses with
// its own message; a refused text stays in its box and the form needs it.
// The message names where the characters break the question and what the
// fields refuse.
json::Value fill_mended_form(const Model& model, json::Value out, const MendedReading& mended) {
    const json::Value* code = out.find("outcome");
    const json::Value* key = out.find("capability");
    const json::Value* inputs = out.find("inputs");
    if (code == nullptr || !code->is_string() || code->as_string() == "SOLVED" || inputs == nullptr ||
        !inputs->is_object() || key == nullptr || !key->is_string())
        return out;
    const Procedure* p = find_procedure(model.procedures, key->as_string());
    if (p == nullptr) return out;
    const bool same_key = key->as_string() == mended.key;
    json::Value kept = json::Value::object();
    std::vector<std::string> needs, written, notes = mended.notes;
    for (const InputSpec& in : p->inputs) {
        if (!same_key) {
            if (in.required) needs.push_back(in.symbol);
            continue;
        }
        const auto value = std::find_if(mended.values.begin(), mended.values.end(),
                                        [&](const auto& v) { return v.first == in.symbol; });
        if (value != mended.values.end()) {
            kept.set(in.symbol, input_value_json(value->second));
            continue;
        }
        const auto broken = std::find_if(mended.broken.begin(), mended.broken.end(),
                                         [&](const BrokenSlot& b) { return b.name == in.symbol; });
        if (broken == mended.broken.end() || broken->typed.empty()) {
            if (in.required) needs.push_back(in.symbol);
            continue;
        }
        const CoerceAnswer answer = coerce_input(in, InputValue::text(broken->typed));
        // A number the field reads is that number; another value the field
        // reads (a list, a text) stays the text, which it reads again.
        if (answer.value && answer.value->kind() == CoercedKind::Integer) {
            kept.set(in.symbol, json::Value::from_int(answer.value->as_integer()));
            continue;
        }
        if (answer.value && answer.value->kind() == CoercedKind::Float) {
            kept.set(in.symbol, json::Value::from_double(answer.value->as_float()));
            continue;
        }
        kept.set(in.symbol, json::Value::string(broken->typed));
        if (answer.value) continue;
        // The box holds the text the field refuses: the form needs it, and
        // the field's refusal says why.
        needs.push_back(in.symbol);
        written.push_back(in.symbol);
        notes.push_back(answer.kind == CoerceAnswer::Kind::Message
                            ? answer.message
                            : fmt::format("{}: cannot read '{}' as this input's value", input_name(in),
                                          visible_controls(cut_for_message(broken->typed))));
    }
    if (std::optional<std::string> note = needs_note(p, needs, written))
        notes.insert(notes.begin() + static_cast<ptrdiff_t>(mended.notes.size()), std::move(*note));
    out.set("inputs", kept);
    if (const json::Value* request = out.find("request"); request != nullptr && request->is_object()) {
        json::Value with = *request;
        with.set("inputs", kept);
        out.set("request", std::move(with));
    }
    json::Value need_list = json::Value::array();
    for (const std::string& name : needs) need_list.push_back(json::Value::string(name));
    out.set("needs", std::move(need_list));
    out.set("outcome", json::Value::string("NEEDS_INPUT"));
    if (out.find("answer") != nullptr) out.set("answer", json::Value::null());
    if (!notes.empty()) {
        const json::Value* name = out.find("name");
        const std::string label = name != nullptr && name->is_string() ? name->as_string() : p->name;
        out.set("message", json::Value::string(partly_read_message(label, notes)));
    }
    return out;
}

json::Value as_typed(json::Value out, std::string_view question);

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
        return fill_mended_form(model, std::move(out), *mended);
    return out;
}

}  // namespace

json::Value ask(const Model& model, std::string_view question, const ReaderServices& services) {
    // A clause is read once: the clauses read apart and the clauses a
    // withheld form is filled from are often the same texts.
    std::map<std::string, json::Value, std::less<>> clauses_read;
    const ClauseReader read = [&](std::string_view clause) {
        if (const auto it = clauses_read.find(clause); it != clauses_read.end()) return it->second;
        json::Value r = read_question(model, clause, services);
        clauses_read.emplace(std::string(clause), r);
        return r;
    };
    json::Value out = read_question(model, question, services);
    // A question that asks several questions, however they are joined, opens
    // the form of one of them, filled from that one alone. A question the
    // reader refuses whole (too long to read) is not read in parts.
    std::optional<QuestionsApart> apart;
    const json::Value* code = out.find("outcome");
    const json::Value* key = out.find("capability");
    const bool refused = code != nullptr && code->is_string() && code->as_string() == "INVALID_INPUT" &&
                         (key == nullptr || key->is_null());
    if (code != nullptr && code->is_string() && code->as_string() != "SOLVED" && !refused)
        if ((apart = questions_apart(model, question, read))) out = open_one_of(model, question, std::move(out), *apart);
    out = as_typed(std::move(out), question);
    // The one place where a withheld form keeps or loses its values: each
    // one stays only where the question types it whole in its own clause.
    return typed_fill(model, question, std::move(out), read,
                      apart ? std::span<const std::pair<size_t, size_t>>(apart->apart)
                            : std::span<const std::pair<size_t, size_t>>());
}

namespace {

json::Value as_typed(json::Value out, std::string_view question) {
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

}  // namespace

}  // namespace ze
