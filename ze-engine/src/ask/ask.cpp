#include "ask/ask.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <fmt/format.h>

#include "ask/account.h"
#include "ask/asides.h"
#include "ask/asked.h"
#include "ask/checks.h"
#include "ask/form_roles.h"
#include "ask/forms.h"
#include "ask/general_pass.h"
#include "ask/letters.h"
#include "ask/taking_out.h"
#include "ask/value_reader.h"
#include "ask/values.h"
#include "ask/words.h"

namespace ze {

const std::vector<std::string_view> NEGATION_WORDS = {
    "no",       "not",      "nor",       "cant",      "dont",       "isnt",          "wont",
    "omit",     "never",    "arent",     "except",    "ignore",     "rather",        "cannot",
    "doesnt",   "without",  "neither",   "instead",   "neglect",    "ignoring",      "shouldnt",
    "omitting", "excluding", "clockwise", "neglecting", "anticlockwise", "counterclockwise",
};

namespace {

constexpr size_t kFormMatchLimit = 17;
// The sentences of a question that runs of them are read from, at most.
constexpr size_t kSentenceRunLimit = 8;

constexpr std::string_view kLongQuestion = "The question is longer than {} characters.";
constexpr std::string_view kTooManyTokens = "The question is too long to read.";
constexpr std::string_view kNoToken = "Type a question, e.g. one of the documented examples.";
constexpr std::string_view kFormUnanswered =
    "This documented question is not answered by the package: see the capability's guide for what it computes.";
constexpr std::string_view kFormsDisagree =
    "This question matches documented questions of different capabilities, or reads its values differently: "
    "choose one.";

struct FormMatch {
    const DocumentedForm* form;
    RequestInputs values;
    std::vector<std::string> unread;  // inputs whose number the field refuses
};

// The documented form that `trimmed` is with a number the field refuses
// ("Is 9l prime?") in place of a documented number: the form's own value
// stands in while matching, and that input is left out of the values.
std::optional<FormMatch> match_with_unread_numbers(const DocumentedForm& form,
                                                   std::span<const QuestionToken> trimmed) {
    if (form.tokens.size() != trimmed.size()) return std::nullopt;
    std::vector<QuestionToken> tokens(trimmed.begin(), trimmed.end());
    std::vector<std::string> unread;
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (!is_unread_number(tokens[i])) continue;
        const auto slot = std::find_if(form.inputs.begin(), form.inputs.end(), [&](const FormInput& in) {
            return in.value.slot && in.value.slot->position == i && in.value.slot->kind.type == SlotType::NumberSlot;
        });
        if (slot == form.inputs.end()) return std::nullopt;
        tokens[i] = form.tokens[i];
        unread.push_back(slot->name);
    }
    if (unread.empty()) return std::nullopt;
    std::optional<RequestInputs> values = match_question_templates(form, tokens);
    if (!values) return std::nullopt;
    std::erase_if(*values,
                  [&](const auto& v) { return std::find(unread.begin(), unread.end(), v.first) != unread.end(); });
    return FormMatch{&form, std::move(*values), std::move(unread)};
}

// The doubt that names the question's first number the field refuses.
std::string unread_number_doubt(std::span<const QuestionToken> tokens) {
    for (const QuestionToken& t : tokens)
        if (is_unread_number(t)) return not_a_number_doubt(t);
    return {};
}

bool same_values(const RequestInputs& a, const RequestInputs& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].first != b[i].first || !same_json_value(input_value_json(a[i].second), input_value_json(b[i].second)))
            return false;
    return true;
}

bool agrees(const FormMatch& first, const FormMatch& other) {
    return first.form->target == other.form->target && same_values(first.values, other.values) &&
           first.unread == other.unread;
}

json::Value refused_form_outcome(const DocumentedForm& form) {
    json::Value out = error_outcome(form.outcome.empty() ? "UNRECOGNIZED_FORMAT" : form.outcome, kFormUnanswered);
    out.set("reading", json::Value::string("form"));
    return out;
}

// Steps of the documented forms; none when no form matches.
std::optional<json::Value> read_as_form(const Model& model, const ReadingIndex& index,
                                        std::span<const QuestionToken> trimmed, std::span<const QuestionToken> all,
                                        const ReaderServices& services, const std::vector<std::string>& held,
                                        const DocumentedForm*& read_by) {
    std::vector<FormMatch> matches;
    for (const DocumentedForm& form : index.documented_forms) {
        std::optional<RequestInputs> values = match_question_templates(form, trimmed);
        if (!values) continue;
        matches.push_back({&form, std::move(*values), {}});
        if (matches.size() == kFormMatchLimit) break;
    }
    if (matches.empty() && std::any_of(trimmed.begin(), trimmed.end(), is_unread_number))
        for (const DocumentedForm& form : index.documented_forms) {
            if (form.key.empty()) continue;
            std::optional<FormMatch> match = match_with_unread_numbers(form, trimmed);
            if (!match) continue;
            matches.push_back(std::move(*match));
            if (matches.size() == kFormMatchLimit) break;
        }
    if (matches.empty()) return std::nullopt;

    std::vector<std::string> keys;
    for (const FormMatch& m : matches) keys.push_back(m.form->key.empty() ? "!" + m.form->outcome : m.form->key);
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());

    // A documented refusal wins over a keyed form whose slot the same
    // question fills ("Is -7 prime?" also reads as "Is 97 prime?" with n =
    // -7): the pack says what that question gets.
    const FormMatch* refused = nullptr;
    bool one_code = true;
    for (const FormMatch& m : matches) {
        if (!m.form->key.empty()) continue;
        if (refused == nullptr)
            refused = &m;
        else if (refused->form->outcome != m.form->outcome)
            one_code = false;
    }
    if (refused != nullptr && one_code) return refused_form_outcome(*refused->form);

    const bool all_agree = std::all_of(matches.begin(), matches.end(),
                                       [&](const FormMatch& m) { return agrees(matches.front(), m); });
    if (keys.size() == 1 && all_agree) {
        const FormMatch& first = matches.front();
        read_by = first.form;
        Reading reading;
        reading.key = first.form->key;
        reading.inputs = first.values;
        reading.needs = first.unread;
        if (!first.unread.empty()) reading.doubts.push_back(unread_number_doubt(all));
        reading.doubts.insert(reading.doubts.begin(), held.begin(), held.end());
        reading.target = first.form->target;
        if (const Procedure* p = find_procedure(model.procedures, reading.key))
            reading.target = services.asked_output ? services.asked_output(*p, all) : std::nullopt;
        return reading_outcome(model, reading, "form", json::Value::array());
    }

    std::erase_if(keys, [](const std::string& k) { return !k.empty() && k[0] == '!'; });
    json::Value out = error_outcome("AMBIGUOUS", kFormsDisagree);
    out.set("alternatives", alternative_entries(model, keys));
    out.set("reading", json::Value::string("form"));
    return out;
}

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

// Writes the roles of the question sentence [from, to) of `t` that `form`
// read: its trimmed tokens are the form's text and slots, the lead-in and
// final marks around them the variants the documented questions allow.
void account_form(Account& account, const TracedTokens& t, size_t from, size_t to, size_t start, size_t end,
                  const DocumentedForm& form) {
    const std::vector<std::string> inputs = form_token_inputs(form, end - start);
    for (size_t i = from; i < to; ++i) {
        const bool in_form = i >= from + start && i < from + end;
        const std::string& input = in_form ? inputs[i - from - start] : std::string();
        const auto [first, last] = t.origins(i);
        for (size_t origin = first; origin <= last; ++origin) {
            const TokenRole role = account.roles[origin].role;
            if (role == TokenRole::TakenOut || role == TokenRole::Definition) continue;
            if (!input.empty())
                account.set(origin, TokenRole::Slot, input);
            else if (account.roles[origin].role != TokenRole::Slot)
                account.set(origin, TokenRole::Text, {});
        }
    }
}

// Writes the tokens [from, to) of `t` as documented text.
void account_text(Account& account, const TracedTokens& t, size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) {
        const auto [first, last] = t.origins(i);
        for (size_t origin = first; origin <= last; ++origin) {
            const TokenRole role = account.roles[origin].role;
            if (role != TokenRole::TakenOut && role != TokenRole::Definition) account.set(origin, TokenRole::Text, {});
        }
    }
}

// The number of words of `sentence` that some capability uses.
size_t capability_word_count(std::span<const QuestionToken> sentence, const ReadingIndex& index) {
    return static_cast<size_t>(std::count_if(sentence.begin(), sentence.end(), [&](const QuestionToken& x) {
        return x.kind == TokenKind::Word && !x.unread &&
               index.capability_words.contains(normalize_word(without_apostrophes(x.lower)));
    }));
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

json::Value ask(const Model& model, std::string_view question, const ReaderServices& services) {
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

    // 3. The form: the question whole, or else one of its sentences alone,
    // every other sentence named and the answer withheld.
    const std::span<const QuestionToken> all(t.tokens);
    const std::vector<std::pair<size_t, size_t>> sentences = sentences_of(all);
    // The question whole, then each run of its sentences, longest first:
    // a documented question may itself be two ("100 letters are put into 9
    // mailboxes; what is ...?").
    std::vector<std::pair<size_t, size_t>> ranges{{0, all.size()}};
    const size_t count = std::min(sentences.size(), kSentenceRunLimit);
    for (size_t length = count; length-- > 1;)
        for (size_t first = 0; first + length <= count; ++first)
            ranges.emplace_back(sentences[first].first, sentences[first + length - 1].second);
    // The sentences beside [from, to) are named, each run of them as one:
    // "Ch. 6, Ex. 14." is one note.
    const auto others_held = [&](size_t from, size_t to) {
        std::vector<std::string> notes = held;
        const auto name = [&](size_t a, size_t b) {
            if (a < b) notes.push_back(held_sentence_note(all.subspan(a, b - a)));
        };
        name(0, std::min(from, all.size()));
        name(to, all.size());
        return notes;
    };
    for (const auto& [from, to] : ranges) {
        const std::span<const QuestionToken> sentence = all.subspan(from, to - from);
        const auto [start, end] = trim_question(sentence);
        const DocumentedForm* form = nullptr;
        std::optional<json::Value> read = read_as_form(model, *index, sentence.subspan(start, end - start), sentence,
                                                       services, others_held(from, to), form);
        if (!read) {
            // A check of a documented question, word for word: all of it is
            // the documented text.
            const std::optional<CheckReading> check = read_as_check(model, sentence.subspan(start, end - start));
            if (!check) continue;
            Reading reading;
            reading.key = check->key;
            reading.inputs = check->inputs;
            reading.doubts = others_held(from, to);
            reading.target = check->target;
            if (const Procedure* p = find_procedure(model.procedures, reading.key))
                reading.target = services.asked_output ? services.asked_output(*p, sentence) : std::nullopt;
            json::Value out = reading_outcome(model, reading, "form", json::Value::array());
            account_text(account, t, from, to);
            out.set("account", account_json(account));
            return out;
        }
        // A question read by a keyed form carries its account.
        if (form != nullptr) {
            account_form(account, t, from, to, start, end, *form);
            read->set("account", account_json(account));
        }
        return *read;
    }

    // 4. The general pass, over the sentence that holds most words of the
    // capabilities.
    size_t chosen = 0, most = 0;
    for (size_t k = 0; k < sentences.size(); ++k) {
        const size_t count = capability_word_count(all.subspan(sentences[k].first, sentences[k].second - sentences[k].first), *index);
        if (count > most) {
            most = count;
            chosen = k;
        }
    }
    const auto [from, to] = sentences.empty() ? std::pair<size_t, size_t>{0, all.size()} : sentences[chosen];
    return read_by_words(model, *index, all.subspan(from, to - from), services, others_held(from, to));
}

}  // namespace ze
