#include "ask/ask.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <fmt/format.h>

#include "ask/asides.h"
#include "ask/asked.h"
#include "ask/forms.h"
#include "ask/letters.h"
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
constexpr size_t kReadCapabilityLimit = 12;
constexpr size_t kAlternativeLimit = 4;
constexpr size_t kDebugReadingLimit = 8;
constexpr float kReadThreshold = 0.3f;
constexpr float kLeadFactor = 1.5f;

constexpr std::string_view kLongQuestion = "The question is longer than {} characters.";
constexpr std::string_view kTooManyTokens = "The question is too long to read.";
constexpr std::string_view kNoToken = "Type a question, e.g. one of the documented examples.";
constexpr std::string_view kFormUnanswered =
    "This documented question is not answered by the package: see the capability's guide for what it computes.";
constexpr std::string_view kFormsDisagree =
    "This question matches documented questions of different capabilities, or reads its values differently: "
    "choose one.";
constexpr std::string_view kNoScore =
    "No capability of this model matches these words. Search the capabilities or use one of the documented examples.";
constexpr std::string_view kNoReading =
    "No capability of this model reads this question{}. Search the capabilities, or use a documented example.";
constexpr std::string_view kSeveralReadings = "This question can be read by several capabilities ({}): choose one.";
constexpr std::string_view kEitherOr = "This could be {} or {}: choose one.";
constexpr std::string_view kNegationDoubt = "the word '{}' changes the meaning in a way this reader does not read";

struct FormMatch {
    const DocumentedForm* form;
    RequestInputs values;
    std::vector<std::string> unread;  // inputs whose number the field refuses
    std::vector<std::string> refusals;  // the fields' refusals of what their slots hold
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
    return FormMatch{&form, std::move(*values), std::move(unread), {}};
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
                                        const ReaderServices& services, const std::vector<std::string>& held) {
    std::vector<FormMatch> matches;
    for (const DocumentedForm& form : index.documented_forms) {
        std::optional<RequestInputs> values = match_question_templates(form, trimmed);
        if (!values) continue;
        matches.push_back({&form, std::move(*values), {}, {}});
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
    // A slot whose text its field refuses, whole ("84th", "6\u203c", "n, 4,
    // 4, 5"): the form opens with what reads, and the field's refusal.
    if (matches.empty())
        for (const DocumentedForm& form : index.documented_forms) {
            if (form.key.empty()) continue;
            std::optional<FormReading> read = read_documented_form(form, trimmed);
            if (!read || read->refused.empty()) continue;
            FormMatch match{&form, std::move(read->values), {}, {}};
            for (SlotRefusal& r : read->refused) {
                match.unread.push_back(r.name);
                match.refusals.push_back(std::move(r.message));
            }
            matches.push_back(std::move(match));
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
        Reading reading;
        reading.key = first.form->key;
        reading.inputs = first.values;
        reading.needs = first.unread;
        if (!first.refusals.empty())
            reading.doubts.insert(reading.doubts.end(), first.refusals.begin(), first.refusals.end());
        else if (!first.unread.empty())
            reading.doubts.push_back(unread_number_doubt(all));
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
// joined to it, and the numbers that only say where the question comes
// from taken out.
void read_numbers_and_asides(std::vector<QuestionToken>& tokens) {
    join_signs(tokens);
    read_written_numbers(tokens);
    drop_context_numbers(tokens);
}

bool ask_debug_on() {
    const char* value = std::getenv("ZE_ASK_DEBUG");
    return value != nullptr && std::string_view(value) == "1";
}

void print_debug(const std::vector<Reading>& readings) {
    for (size_t i = 0; i < readings.size() && i < kDebugReadingLimit; ++i) {
        const std::string line = reading_debug_line(readings[i]) + "\n";
        std::fwrite(line.data(), 1, line.size(), stderr);
    }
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
    read_numbers_and_asides(tokens);
    if (tokens.empty()) return error_outcome("UNRECOGNIZED_FORMAT", kNoToken);
    const std::shared_ptr<const ReadingIndex> index = reading_index(model);
    // Context goes before anything is read, documented forms included: the
    // rest is read as if it were typed alone.
    // A sentence that may correct or add to the question stays, and is
    // named: the answer is withheld.
    std::vector<std::string> held = drop_context_sentences(tokens, index->capability_words);
    if (std::string letters = defined_letter_doubt(tokens); !letters.empty()) held.push_back(std::move(letters));
    // A question that the values make longer than the reader reads keeps
    // its letters: no part of it is read without the rest.
    if (std::optional<std::string> placed = place_defined_letters(tokens);
        placed && reader_char_count(*placed) <= kQuestionCharLimit) {
        std::vector<QuestionToken> again = tokenize_question(*placed);
        read_numbers_and_asides(again);
        if (!again.empty() && again.size() < kQuestionTokenLimit) tokens = std::move(again);
    }
    const auto [start, end] = trim_question(tokens);
    const std::span<const QuestionToken> all(tokens);
    const std::span<const QuestionToken> trimmed = all.subspan(start, end - start);

    if (std::optional<json::Value> form = read_as_form(model, *index, trimmed, all, services, held)) return *form;

    // Scoring capabilities. A question of words alone, none of which a
    // capability's texts use ("Hello!": the "HELLO" of a documented
    // question is a value there), names no capability.
    const Query query = query_words(trimmed);
    const bool words_alone = std::all_of(trimmed.begin(), trimmed.end(), [](const QuestionToken& t) {
        return t.kind == TokenKind::Word ||
               (t.kind == TokenKind::Symbol && (t.text == "!" || t.text == "?" || t.text == "." || t.text == ","));
    });
    const bool names_one = !words_alone || std::any_of(query.begin(), query.end(), [&](const auto& variants) {
        return !variants.empty() && index->capability_words.contains(variants.front().word);
    });
    const std::vector<CapabilityScore> scores = score_capabilities(*index, query);
    if (scores.empty() || !names_one) return error_outcome("UNRECOGNIZED_FORMAT", kNoScore);

    std::vector<Reading> readings;
    std::vector<std::string> notes;
    if (!model.relations.empty() && services.read_terms) {
        TermReadings terms = services.read_terms(*index, all, scores);
        readings = std::move(terms.readings);
        notes = std::move(terms.notes);
    }
    const float threshold = kReadThreshold * scores.front().score;
    for (size_t i = 0; i < scores.size() && i < kReadCapabilityLimit; ++i) {
        if (scores[i].score < threshold) break;
        const Procedure* p = find_procedure(model.procedures, index->capabilities[scores[i].capability].key);
        if (p == nullptr || !services.read_values) continue;
        Reading r = services.read_values(*index, *p, all);
        r.score = scores[i].score + r.read_score;
        for (const std::string& note : notes)
            if (note.starts_with("the wording")) r.doubts.push_back(note);
        readings.push_back(std::move(r));
    }
    std::stable_sort(readings.begin(), readings.end(), reading_before);

    // Negation.
    for (const std::string& w : token_words(all)) {
        if (std::find(NEGATION_WORDS.begin(), NEGATION_WORDS.end(), w) == NEGATION_WORDS.end()) continue;
        const std::string doubt = fmt::format(fmt::runtime(kNegationDoubt), w);
        for (Reading& r : readings) r.doubts.push_back(doubt);
        break;
    }
    // A number the form's field would refuse places nothing; the reply
    // names it, as the field's refusal does.
    if (const std::string doubt = unread_number_doubt(all); !doubt.empty())
        for (Reading& r : readings) r.doubts.push_back(doubt);
    for (Reading& r : readings) r.doubts.insert(r.doubts.begin(), held.begin(), held.end());
    if (!model.relations.empty() &&
        std::any_of(readings.begin(), readings.end(), [&](const Reading& r) {
            return r.complete() && find_procedure(model.relations, r.key) != nullptr;
        }))
        keep_relation_readings(readings, model.relations);

    if (ask_debug_on()) print_debug(readings);

    // Choice of the reading.
    if (readings.empty()) {
        const std::string detail = notes.empty() ? std::string() : fmt::format(" ({})", fmt::join(notes, "; "));
        json::Value out = error_outcome("OUT_OF_SCOPE", fmt::format(fmt::runtime(kNoReading), detail));
        out.set("alternatives", alternative_entries(model, alternative_keys(scores, kAlternativeLimit, *index)));
        return out;
    }
    const Reading& first = readings.front();
    const auto best = std::find_if(readings.begin(), readings.end(), [](const Reading& r) { return r.complete(); });
    if (best == readings.end()) {
        std::vector<std::string> others;
        for (const Reading& r : readings)
            if (r.key != first.key && others.size() < kAlternativeLimit) others.push_back(r.key);
        return reading_outcome(model, first, "reader", alternative_entries(model, others));
    }
    std::vector<std::string> competitors;
    for (auto r = best + 1; r != readings.end(); ++r)
        if (r->complete() && is_competitor(*best, *r, model)) competitors.push_back(r->key);
    if (!competitors.empty()) {
        json::Value out = reading_outcome(model, *best, "reader", alternative_entries(model, competitors));
        out.set("outcome", json::Value::string("AMBIGUOUS"));
        remove_answer_member(out);
        out.set("message", json::Value::string(fmt::format(fmt::runtime(kSeveralReadings),
                                                           fmt::format("{}, {}", best->key, fmt::join(competitors, ", ")))));
        return out;
    }
    if (first.key == best->key || first.score < kLeadFactor * best->score)
        return reading_outcome(model, *best, "reader", json::Value::array());
    json::Value out = reading_outcome(model, first, "reader", alternative_entries(model, std::vector{best->key}));
    out.set("outcome", json::Value::string("AMBIGUOUS"));
    remove_answer_member(out);
    out.set("message", json::Value::string(fmt::format(fmt::runtime(kEitherOr), capability_label(model, first.key).name,
                                                       capability_label(model, best->key).name)));
    return out;
}

}  // namespace ze
