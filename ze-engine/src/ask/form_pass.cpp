#include "ask/form_pass.h"

#include <algorithm>
#include <span>
#include <utility>

#include <fmt/format.h>

#include "ask/checks.h"
#include "ask/forms.h"
#include "ask/reading.h"
#include "ask/taking_out.h"
#include "ask/value_reader.h"
#include "ask/values.h"

namespace ze {
namespace {

constexpr size_t kFormMatchLimit = 17;
// The sentences of a question that runs of them are read from, at most.
constexpr size_t kSentenceRunLimit = 8;

constexpr std::string_view kFormUnanswered =
    "This documented question is not answered by the package: see the capability's guide for what it computes.";
constexpr std::string_view kFormsDisagree =
    "This question matches documented questions of different capabilities, or reads its values differently: "
    "choose one.";

struct FormMatch {
    const DocumentedForm* form;
    RequestInputs values;
    std::vector<std::string> unread;    // inputs whose number the field refuses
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

// Refusals that give one reason for several inputs, "moduli: 'x\u00b2 ...'
// holds ..." and "residues: 'x\u00b2 ...' holds ...", said once with the
// inputs' names together: "moduli, residues: 'x\u00b2 ...' holds ...".
std::vector<std::string> joined_refusals(const std::vector<std::string>& refusals) {
    std::vector<std::pair<std::string, std::string>> said;  // names, reason
    std::vector<std::string> whole;                        // refusals that name no input first
    for (const std::string& r : refusals) {
        const size_t colon = r.find(": ");
        if (colon == std::string::npos || colon == 0 || r.find(' ') < colon) {
            said.emplace_back(std::string(), r);
            continue;
        }
        const std::string name = r.substr(0, colon), reason = r.substr(colon + 2);
        const auto same = std::find_if(said.begin(), said.end(), [&](const auto& s) {
            return !s.first.empty() && s.second == reason;
        });
        if (same != said.end())
            same->first += ", " + name;
        else
            said.emplace_back(name, reason);
    }
    for (const auto& [names, reason] : said) whole.push_back(names.empty() ? reason : names + ": " + reason);
    return whole;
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
            // Slots refused for one reason (two formulas the question
            // splits two ways) give it once.
            for (SlotRefusal& r : read->refused) {
                match.unread.push_back(r.name);
                if (std::find(match.refusals.begin(), match.refusals.end(), r.message) == match.refusals.end())
                    match.refusals.push_back(std::move(r.message));
            }
            matches.push_back(std::move(match));
            if (matches.size() == kFormMatchLimit) break;
        }
    // Of the forms read with refused slots, those that read the most of the
    // question: "17^-1 mod 2y" is the inverse's form with one slot refused,
    // not the remainder's with two.
    if (!matches.empty() && !matches.front().refusals.empty()) {
        size_t fewest = matches.front().refusals.size();
        for (const FormMatch& m : matches) fewest = std::min(fewest, m.refusals.size());
        std::erase_if(matches, [&](const FormMatch& m) { return m.refusals.size() > fewest; });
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
    if (refused != nullptr && one_code && refused->form->opens.empty()) return refused_form_outcome(*refused->form);
    // A documented question that needs more inputs than it gives opens its
    // capability's form with the values it gives, and names those it needs.
    if (refused != nullptr && one_code) {
        const Procedure* p = find_procedure(model.procedures, refused->form->opens);
        if (p == nullptr) return refused_form_outcome(*refused->form);
        read_by = refused->form;
        Reading reading;
        reading.key = refused->form->opens;
        reading.inputs = refused->values;
        for (const InputSpec& in : p->inputs)
            if (in.required && std::none_of(reading.inputs.begin(), reading.inputs.end(),
                                            [&](const auto& v) { return v.first == in.symbol; }))
                reading.needs.push_back(in.symbol);
        reading.written = refused->unread;
        reading.doubts = joined_refusals(refused->refusals);
        reading.doubts.insert(reading.doubts.begin(), held.begin(), held.end());
        reading.target = services.asked_output ? services.asked_output(*p, all) : std::nullopt;
        return reading_outcome(model, reading, "form", json::Value::array());
    }

    const bool all_agree = std::all_of(matches.begin(), matches.end(),
                                       [&](const FormMatch& m) { return agrees(matches.front(), m); });
    if (keys.size() == 1 && all_agree) {
        const FormMatch& first = matches.front();
        read_by = first.form;
        Reading reading;
        reading.key = first.form->key;
        reading.inputs = first.values;
        reading.needs = first.unread;
        if (!first.refusals.empty()) {
            const std::vector<std::string> joined = joined_refusals(first.refusals);
            reading.doubts.insert(reading.doubts.end(), joined.begin(), joined.end());
        }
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

// Writes the roles of the question sentence [from, to) of `t` that `form`
// read: its trimmed tokens are the form's text and slots, the lead-in and
// final marks around them the variants the documented questions allow.
void account_form(Account& account, const TracedTokens& t, size_t from, size_t to, size_t start, size_t end,
                  const DocumentedForm& form) {
    const std::span<const QuestionToken> trimmed = std::span<const QuestionToken>(t.tokens).subspan(from + start, end - start);
    // A question the form reads with a number its field refuses has no
    // roles of its own: it is not answered, and its tokens count as text.
    const std::vector<std::string> inputs =
        form_token_roles(form, trimmed).value_or(std::vector<std::string>(end - start));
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

}  // namespace

std::optional<json::Value> read_by_form(const Model& model, const ReadingIndex& index, const TracedTokens& t,
                                        Account& account, const ReaderServices& services,
                                        const std::vector<std::string>& held) {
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
    // Last, what follows the words that lead a sentence up to a colon
    // ("Section on spanning trees: Count the triangles ..."): a documented
    // question there opens its own form, the words before it named.
    // Only a documented question read with every value it writes counts
    // there: the colon may as well define what follows ("Given a = 3: Solve
    // 4x = a mod 6.").
    const size_t after_colon = ranges.size();
    for (size_t k = 0; k < count; ++k)
        for (size_t i = sentences[k].first + 1; i + 1 < sentences[k].second; ++i)
            if ((symbol_is(all[i], ":") || symbol_is(all[i], "\uff1a")) && all[i + 1].after_space) {
                ranges.emplace_back(i + 1, sentences[k].second);
                break;
            }
    // The sentences beside [from, to) are named, each run of them as one:
    // "Ch. 6, Ex. 14." is one note.
    const auto others_held = [&](size_t from, size_t to) { return held_beside(all, from, to, held); };
    for (size_t r = 0; r < ranges.size(); ++r) {
        const auto [from, to] = ranges[r];
        const std::span<const QuestionToken> sentence = all.subspan(from, to - from);
        const auto [start, end] = trim_question(sentence);
        const DocumentedForm* form = nullptr;
        std::optional<json::Value> read = read_as_form(model, index, sentence.subspan(start, end - start), sentence,
                                                       services, others_held(from, to), form);
        if (read && r >= after_colon) {
            const json::Value* needs = read->find("needs");
            if (form == nullptr || (needs != nullptr && needs->is_array() && needs->size() > 0)) continue;
        }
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

    return std::nullopt;
}

}  // namespace ze
