#include "ask/form_pass.h"

#include <algorithm>
#include <cctype>
#include <span>
#include <tuple>
#include <unordered_map>
#include <utility>

#include <fmt/format.h>
#include <unicode/uchar.h>

#include "ask/asides.h"
#include "ask/checks.h"
#include "ask/forms.h"
#include "ask/reading.h"
#include "ask/slot_writing.h"
#include "ask/taking_out.h"
#include "ask/value_reader.h"
#include "ask/value_roles.h"
#include "ask/values.h"
#include "base/utf8.h"
#include "solver/coerce.h"

namespace ze {
namespace {

constexpr size_t kFormMatchLimit = 17;
// The sentences of a question that runs of them are read from, at most.
constexpr size_t kSentenceRunLimit = 8;

// Near documented questions: the tokens left out at the place where the
// question leaves a form, at most, and the forms tried there.
constexpr size_t kNearEditLimit = 3;
constexpr size_t kNearFormLimit = 64;
// The readings of edited questions one question may cost, at most, in
// tokens read: a long formula is read many ways by each formula form.
constexpr size_t kNearReadLimit = 20000;
// A question sentence longer than this many tokens is not tried against the
// documented questions near it: a read of a long one may cost milliseconds.
// The longest documented question has 33 tokens, so a documented question
// with one of its slots written twice ("edges ... or ...") is within it.
constexpr size_t kNearTokenLimit = 72;
// What stands between the place and the form's next word is left out
// whole up to this many tokens: "or A->B, B->C, C->A".
constexpr size_t kNearSkipLimit = 40;

constexpr std::string_view kNotInWording = "{} is not in its documented wording '{}'";
constexpr std::string_view kNotInNearest = "{} is not in the nearest documented wording of {}";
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
    // Refused edge slots whose text is the whole list, as typed: the
    // form's field opens with it.
    RequestInputs typed;
};

// A withheld reading opens the form with each refused edge list that the
// question writes whole in its field, as typed: the inputs hold it, and the
// note does not say it is missing.
void fill_typed_lists(Reading& reading, const FormMatch& match) {
    for (const auto& [name, text] : match.typed) {
        reading.inputs.emplace_back(name, text);
        reading.written.push_back(name);
    }
}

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
    return FormMatch{&form, std::move(*values), std::move(unread), {}, {}};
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
        matches.push_back({&form, std::move(*values), {}, {}, {}});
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
            FormMatch match{&form, std::move(read->values), {}, {}, {}};
            // Slots refused for one reason (two formulas the question
            // splits two ways) give it once.
            for (SlotRefusal& r : read->refused) {
                match.unread.push_back(r.name);
                if (r.typed) match.typed.emplace_back(r.name, InputValue::text(std::move(*r.typed)));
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
        fill_typed_lists(reading, *refused);
        reading.doubts = joined_refusals(refused->refusals);
        reading.doubts.insert(reading.doubts.begin(), held.begin(), held.end());
        reading.target = services.asked_output ? services.asked_output(*p, all) : std::nullopt;
        return reading_outcome(model, reading, "form", json::Value::array());
    }

    const bool all_agree = std::all_of(matches.begin(), matches.end(),
                                       [&](const FormMatch& m) { return agrees(matches.front(), m); });
    // Forms of one capability that each refuse a slot: the answer is
    // withheld whichever reads, and the first names what it refuses.
    if (keys.size() == 1 && (all_agree || !matches.front().refusals.empty())) {
        const FormMatch& first = matches.front();
        read_by = first.form;
        Reading reading;
        reading.key = first.form->key;
        reading.inputs = first.values;
        reading.needs = first.unread;
        fill_typed_lists(reading, first);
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
    // Where every form refuses a slot, the message says what they refuse.
    std::string disagree(kFormsDisagree);
    if (std::all_of(matches.begin(), matches.end(), [](const FormMatch& m) { return !m.refusals.empty(); })) {
        std::vector<std::string> refusals;
        for (const FormMatch& m : matches)
            for (const std::string& r : m.refusals)
                if (std::find(refusals.begin(), refusals.end(), r) == refusals.end()) refusals.push_back(r);
        disagree += fmt::format(" Each refuses a value: {}.", fmt::join(joined_refusals(refusals), "; "));
    }
    json::Value out = error_outcome("AMBIGUOUS", disagree);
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

// The documented question nearest to a question that none reads: the
// question with a few of its tokens left out, or one of them written as
// the form writes it, or without the marks no documented question writes,
// that a keyed form reads. "Test whether 561 and is prime." is "Test
// whether 561 is prime." with "and" put in; "Compute C\u2074(52, 5)." is
// "Compute C(52, 5)." with the superscript four put in.
struct NearMatch {
    const DocumentedForm* form = nullptr;
    FormReading read;
    std::string piece;    // what the question writes that the form does not
    std::string wording;  // the question as the form reads it
    size_t cost = 0;      // the tokens left out or written otherwise
    // Whether the form reads the question's numbers as written, none left
    // out or joined to a sign: only then may its values fill the form.
    bool keeps_numbers = false;
    bool marks = false;  // the piece is characters no documented question writes
    bool glued = false;  // the piece is a token written over the form's own
};

bool numeric_char(char32_t c) { return u_getNumericValue(static_cast<UChar32>(c)) != U_NO_NUMERIC_VALUE; }

// The runs of digits (of any script) the tokens write, each token as it
// was written: "52" and "5" of "C(52, 5)", "\uff152" of "C(\uff152, 5)".
void add_number_runs(std::span<const QuestionToken> tokens, std::vector<std::string>& out) {
    for (const QuestionToken& t : tokens) {
        const std::string& text = t.written.empty() ? t.text : t.written;
        std::string run;
        for (size_t at = 0; at <= text.size();) {
            const size_t from = at;
            const char32_t c = at < text.size() ? next_utf8_char(text, at) : U' ';
            if (at == from) ++at;
            if (numeric_char(c)) {
                run.append(text, from, at - from);
                continue;
            }
            if (!run.empty() && std::find(out.begin(), out.end(), run) == out.end()) out.push_back(run);
            run.clear();
        }
    }
}

// Whether every number the edited question writes is one the question
// writes or one of the form's own: an edit never joins two numbers nor
// takes a digit out of one ("1 009" is never "1" or "009").
bool writes_no_new_number(std::span<const QuestionToken> edited, std::span<const QuestionToken> question,
                          const DocumentedForm& form) {
    std::vector<std::string> written, now;
    add_number_runs(question, written);
    add_number_runs(form.tokens, written);
    add_number_runs(edited, now);
    return std::all_of(now.begin(), now.end(),
                       [&](const std::string& n) { return std::find(written.begin(), written.end(), n) != written.end(); });
}

// The numbers and bracketed groups of the tokens, as read.
std::vector<std::string> number_texts(std::span<const QuestionToken> tokens) {
    std::vector<std::string> out;
    for (const QuestionToken& t : tokens)
        if (t.kind == TokenKind::Number || t.kind == TokenKind::Group) out.push_back(t.text);
    return out;
}

// Whether the first (or last) character of the text is a letter or digit.
bool starts_alphanumeric(std::string_view text) {
    size_t at = 0;
    return !text.empty() && u_isalnum(static_cast<UChar32>(next_utf8_char(text, at)));
}
bool ends_alphanumeric(std::string_view text) {
    char32_t last = 0;
    for (size_t at = 0; at < text.size();) last = next_utf8_char(text, at);
    return !text.empty() && u_isalnum(static_cast<UChar32>(last));
}

// Whether the question's token is the form's with a word glued to it across
// a mark that the form itself writes there ("and-letter" for "-letter"), or
// the congruence sign written as "=": a token the form's may stand in for.
// A word glued to the form's word across a mark of the question's own
// changes the word ("non-hexadecimal" is no "hexadecimal"). Another word
// ("and" for "multichoose"), a word that merely begins with the form's
// ("phi" for "P", "modulo" for "mod") and a token glued to a number before
// it ("4n-bit" for "-bit", where "4n" is the number) are no such token.
bool written_over(std::span<const QuestionToken> tokens, size_t j, std::string_view form_lower) {
    const QuestionToken& q = tokens[j];
    if (form_lower.empty() || q.lower.size() <= form_lower.size()) return q.text == "=" && form_lower == "\u2261";
    if (j > 0 && !q.after_space && tokens[j - 1].kind == TokenKind::Number) return false;
    const std::string_view lower = q.lower;
    if (lower.ends_with(form_lower) && !starts_alphanumeric(form_lower)) return true;
    return lower.starts_with(form_lower) && !ends_alphanumeric(form_lower);
}

// The tokens of an edited question, its signs and numbers read as the
// reader reads a question asked.
std::vector<QuestionToken> tokens_read_as_asked(std::string_view text) {
    std::vector<QuestionToken> tokens = tokenize_question(text);
    join_signs(tokens);
    read_written_numbers(tokens);
    return tokens;
}

// The characters the tokens were read from, with the blanks between them.
std::string written_text(std::span<const QuestionToken> tokens) {
    std::string out;
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (i > 0) out += tokens[i].gap.empty() && tokens[i].after_space ? std::string(" ") : tokens[i].gap;
        out += tokens[i].written.empty() ? tokens[i].text : tokens[i].written;
    }
    return out;
}

// The blank before the first of the tokens, as written.
std::string leading_gap(std::span<const QuestionToken> tokens) {
    if (tokens.empty()) return {};
    return tokens.front().gap.empty() && tokens.front().after_space ? std::string(" ") : tokens.front().gap;
}

// The lower-case text of the form's tokens [p, p + m), glued together.
std::string form_tokens_text(const DocumentedForm& form, size_t p, size_t m) {
    std::string out;
    for (size_t i = p; i < p + m; ++i) out += form.tokens[i].lower;
    return out;
}

// The question as `form` reads it after one small edit at a place where it
// leaves the form, the edits tried in this order at each place, furthest
// first: one token left out; the token written as the form writes it
// there; a sign taken off a number; two or three tokens left out; what
// stands up to the form's next word left out. Last, the token just before
// the furthest place left out. Each edited question costs `reads` its
// length; none is read once they are spent. `read_again` keeps the tokens
// of each edited text read so far: the forms that leave the question at one
// place try the same edits there, and each text is read once.
using ReadTexts = std::unordered_map<std::string, std::vector<QuestionToken>>;
std::optional<NearMatch> repaired(const DocumentedForm& form, std::span<const QuestionToken> trimmed,
                                  const FormDeparture& d, size_t& reads, ReadTexts& read_again) {
    const auto attempt = [&](const std::vector<QuestionToken>& edited, std::string piece,
                             size_t cost) -> std::optional<NearMatch> {
        // Each read costs as many steps as the question has tokens.
        if (reads < trimmed.size()) return std::nullopt;
        reads -= trimmed.size();
        // Read again from its characters, as the question was: a sign that
        // stood after a word left out is an operator again ("1 or - 2x").
        std::string text = written_text(edited);
        auto known = read_again.find(text);
        if (known == read_again.end()) {
            std::vector<QuestionToken> read = tokens_read_as_asked(text);
            known = read_again.emplace(std::move(text), std::move(read)).first;
        }
        const std::vector<QuestionToken>& tokens = known->second;
        if (tokens.empty()) return std::nullopt;
        // A slot the form's field refuses would be a second difference.
        std::optional<FormReading> read = read_documented_form(form, tokens);
        if (!read || !read->refused.empty() || !writes_no_new_number(tokens, trimmed, form)) return std::nullopt;
        // The wording keeps the blank before its first token: the words the
        // question leads with go before it ("What is" of "What is\u0304 ...").
        NearMatch m{&form, std::move(*read), std::move(piece), leading_gap(edited) + tokens_text(tokens, 0, tokens.size() - 1)};
        m.cost = cost;
        m.keeps_numbers = number_texts(tokens) == number_texts(trimmed);
        return m;
    };
    const auto without = [&](size_t from, size_t count) -> std::optional<NearMatch> {
        if (count == 0 || from + count > trimmed.size() || count == trimmed.size()) return std::nullopt;
        // Two numbers with only a blank between may be one in digit groups
        // ("1 009"): neither is left out without the other.
        const auto number_like = [&](size_t k) { return trimmed[k].kind == TokenKind::Number || is_unread_number(trimmed[k]); };
        if ((from > 0 && number_like(from - 1) && number_like(from)) ||
            (from + count < trimmed.size() && number_like(from + count - 1) && number_like(from + count)))
            return std::nullopt;
        std::vector<QuestionToken> tokens(trimmed.begin(), trimmed.end());
        tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(from),
                     tokens.begin() + static_cast<std::ptrdiff_t>(from + count));
        std::optional<NearMatch> m = attempt(std::move(tokens), written_text(trimmed.subspan(from, count)), count);
        // Tokens left out from inside one slot's text change its value ("p
        // is true and q is false"): that is no near reading.
        const std::vector<std::string>* roles = m ? &m->read.roles : nullptr;
        if (roles != nullptr && from > 0 && from < roles->size() && !(*roles)[from].empty() &&
            (*roles)[from] == (*roles)[from - 1])
            return std::nullopt;
        return m;
    };
    for (const DeparturePlace& place : d.places) {
        const size_t j = place.token;
        if (std::optional<NearMatch> m = without(j, 1)) return m;
        // The token written as the form writes it there, over one or a few
        // of the form's glued tokens ("and-letter" for "-" "letter").
        for (size_t p = place.form_token.value_or(form.tokens.size()), m = 1; p + m <= form.tokens.size() && m <= 3;
             ++m) {
            if (m > 1 && form.tokens[p + m - 1].after_space) break;
            if (!written_over(trimmed, j, form_tokens_text(form, p, m))) continue;
            std::vector<QuestionToken> tokens(trimmed.begin(), trimmed.end());
            tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(j));
            tokens.insert(tokens.begin() + static_cast<std::ptrdiff_t>(j), form.tokens.begin() + static_cast<std::ptrdiff_t>(p),
                          form.tokens.begin() + static_cast<std::ptrdiff_t>(p + m));
            if (std::optional<NearMatch> near = attempt(std::move(tokens), written_text(trimmed.subspan(j, 1)), 1)) {
                near->glued = true;
                return near;
            }
        }
        // A sign joined to a number where the form writes none ("-\n3^x").
        if (trimmed[j].kind == TokenKind::Number) {
            const std::string& w = trimmed[j].written.empty() ? trimmed[j].text : trimmed[j].written;
            if (!w.empty() && (w[0] == '-' || w[0] == '+')) {
                std::vector<QuestionToken> tokens(trimmed.begin(), trimmed.end());
                tokens[j].written = w.substr(1);
                if (std::optional<NearMatch> m = attempt(tokens, w.substr(0, 1), 1)) return m;
            }
        }
        for (size_t count = 2; count <= kNearEditLimit; ++count)
            if (std::optional<NearMatch> m = without(j, count)) return m;
        // What stands between the place and the form's next word ("or
        // A->B, B->C" before "have"), or, where the form ends there, the
        // rest of the question.
        size_t next = trimmed.size();
        if (place.form_token && *place.form_token < form.tokens.size()) {
            const std::string& word = form.tokens[*place.form_token].lower;
            next = j + 1;
            while (next < trimmed.size() && trimmed[next].lower != word) ++next;
        }
        if (next > j + kNearEditLimit && next - j <= kNearSkipLimit)
            if (std::optional<NearMatch> m = without(j, next - j)) return m;
    }
    // A token put in just before the furthest place, which a slot took.
    if (d.places.front().token > 0)
        if (std::optional<NearMatch> m = without(d.places.front().token - 1, 1)) return m;
    return std::nullopt;
}

// The runs of digits of a number of the forms' text, in order: "52", "5"
// of "C(52, 5)".
std::vector<std::string> form_numbers(const DocumentedForm& form) {
    std::vector<std::string> out;
    for (const QuestionToken& t : form.tokens) {
        std::string run;
        for (size_t i = 0; i <= t.text.size(); ++i) {
            if (i < t.text.size() && t.text[i] >= '0' && t.text[i] <= '9') {
                run += t.text[i];
                continue;
            }
            if (!run.empty() && std::find(out.begin(), out.end(), run) == out.end()) out.push_back(run);
            run.clear();
        }
    }
    return out;
}

// The question without the characters that no documented question writes
// (superscripts, modifier letters, combining marks, digits of other scripts,
// full-width and mathematical forms), read by the keyed forms: the near
// match when forms of one capability read it, with those characters as
// what the question writes that they do not.
//
// A mark in a number (a digit of another script among ASCII digits, a mark
// glued to a digit: "\uff152", "5\u0304") is part of the number: taking it
// out would quote another number ("Compute C(2, 5)." for "C(\uff152, 5)").
// There the number is no value the form may read; a form is near when it
// reads the question with one of the form's own numbers in its place, and
// the wording quoted is the documented question as the form writes it.
std::optional<NearMatch> without_foreign_chars(const ReadingIndex& index, std::span<const QuestionToken> trimmed) {
    std::string text, removed;
    // A number with a mark in it, written as one hole in `text`.
    constexpr std::string_view kHole = "\x01";
    size_t holes = 0;
    bool numeric = false;  // a digit of another script taken out: a value
    for (size_t i = 0; i < trimmed.size(); ++i) {
        if (i > 0) text += trimmed[i].gap.empty() && trimmed[i].after_space ? " " : trimmed[i].gap;
        const std::string& t = trimmed[i].written.empty() || trimmed[i].kind != TokenKind::Word ? trimmed[i].text
                                                                                              : trimmed[i].written;
        std::vector<char32_t> chars;
        for (size_t at = 0; at < t.size();) chars.push_back(next_utf8_char(t, at));
        for (size_t k = 0; k < chars.size();) {
            // A run of digits and marks glued to them: a number.
            size_t end = k;
            bool marked = false, digits = false;
            while (end < chars.size() && (numeric_char(chars[end]) || (is_written_mark(chars[end]) && end > k))) {
                digits = digits || numeric_char(chars[end]);
                marked = marked || is_written_mark(chars[end]);
                ++end;
            }
            if (end > k + 1 && marked && digits) {
                for (size_t m = k; m < end; ++m) {
                    if (!is_written_mark(chars[m])) continue;
                    std::string c;
                    append_utf8(c, chars[m]);
                    if (removed.find(c) == std::string::npos) removed += c;
                }
                text += kHole;
                ++holes;
                k = end;
                continue;
            }
            const char32_t c = chars[k];
            std::string written;
            append_utf8(written, c);
            if (is_written_mark(c)) {
                if (removed.find(written) == std::string::npos) removed += written;
                // A digit of another script standing alone ("Is \uff17
                // prime?", "C(\uff15, 2)") is a number too; glued after a
                // letter or a mark it is a mark on it ("C\u2074", "4,\u00b3").
                const bool alone = k == 0 ? i == 0 || trimmed[i].after_space || symbol_is(trimmed[i - 1], "(") ||
                                                symbol_is(trimmed[i - 1], "[")
                                          : chars[k - 1] == U'(' || chars[k - 1] == U'[' || chars[k - 1] == U' ';
                if (numeric_char(c) && alone) {
                    text += kHole;
                    ++holes;
                } else if (numeric_char(c)) {
                    numeric = true;
                }
                ++k;
                continue;
            }
            text += written;
            ++k;
        }
    }
    if (removed.empty() || holes > 1) return std::nullopt;
    // The question with `number` in the hole, read as asked and trimmed:
    // its tokens, and where the trimmed question starts and ends.
    struct Edited {
        std::vector<QuestionToken> tokens;
        size_t start = 0, end = 0;
    };
    const auto edited = [&](std::string_view number) {
        Edited e;
        std::string filled = text;
        if (const size_t at = filled.find(kHole); at != std::string::npos) filled.replace(at, kHole.size(), number);
        e.tokens = tokens_read_as_asked(filled);
        std::tie(e.start, e.end) = trim_question(e.tokens);
        return e;
    };
    const Edited plain = edited("");
    std::optional<NearMatch> found;
    for (const DocumentedForm& form : index.documented_forms) {
        if (form.key.empty()) continue;
        const std::vector<std::string> numbers = holes == 0 ? std::vector<std::string>{""} : form_numbers(form);
        for (const std::string& number : numbers) {
            const Edited e = holes == 0 ? plain : edited(number);
            if (e.end <= e.start) continue;
            const std::span<const QuestionToken> again =
                std::span<const QuestionToken>(e.tokens).subspan(e.start, e.end - e.start);
            std::optional<FormReading> read = read_documented_form(form, again);
            if (!read || !read->refused.empty() || !writes_no_new_number(again, trimmed, form)) continue;
            if (found && found->form->key != form.key) return std::nullopt;
            if (found) break;
            // The wording is the question as the form reads it, with the
            // words it leads with ("Find the" of "Fin\U0001d427d the
            // ..."); with a marked number, the documented question itself.
            std::string wording = leading_gap(e.tokens) + tokens_text(e.tokens, 0, e.end - 1);
            if (holes > 0)
                wording = (e.start > 0 ? tokens_text(e.tokens, 0, e.start - 1) + e.tokens[e.start].gap : std::string()) +
                          tokens_text(form.tokens, 0, form.tokens.size() - 1);
            found = NearMatch{&form, std::move(*read), removed, std::move(wording)};
            found->cost = 1;
            found->keeps_numbers = holes == 0 && (!numeric || number_texts(again) == number_texts(trimmed));
            found->marks = true;
            break;
        }
    }
    return found;
}

// The near match of the forms that the question leaves furthest in, when
// all the near matches found there are of one capability.
std::optional<NearMatch> near_match(const ReadingIndex& index, std::span<const QuestionToken> trimmed) {
    if (trimmed.size() > kNearTokenLimit) return std::nullopt;
    if (std::optional<NearMatch> m = without_foreign_chars(index, trimmed)) return m;
    std::vector<std::pair<FormDeparture, const DocumentedForm*>> departures;
    const QuestionWords words(trimmed);
    for (const DocumentedForm& form : index.documented_forms) {
        if (form.key.empty() || !writes_form_words(form, words)) continue;
        if (std::optional<FormDeparture> d = form_departure(form, trimmed)) departures.emplace_back(*d, &form);
    }
    std::stable_sort(departures.begin(), departures.end(),
                     [](const auto& a, const auto& b) { return a.first.places.front().token > b.first.places.front().token; });
    std::vector<NearMatch> found;
    size_t reads = kNearReadLimit;
    ReadTexts read_again;
    for (size_t i = 0; i < departures.size() && i < kNearFormLimit && reads >= trimmed.size(); ++i) {
        if (!found.empty() && departures[i].first.places.front().token < departures[i - 1].first.places.front().token)
            break;
        if (std::optional<NearMatch> m = repaired(*departures[i].second, trimmed, departures[i].first, reads, read_again))
            found.push_back(std::move(*m));
    }
    // Of the near matches, those with the fewest tokens changed.
    if (found.empty()) return std::nullopt;
    size_t least = found.front().cost;
    for (const NearMatch& m : found) least = std::min(least, m.cost);
    std::erase_if(found, [&](const NearMatch& m) { return m.cost > least; });
    if (std::any_of(found.begin(), found.end(), [&](const NearMatch& m) { return m.form->key != found.front().form->key; }))
        return std::nullopt;
    return std::move(found.front());
}

// Whether the piece is a joiner put in before what follows ("or 3"): a
// choice between values, which the form's values would not show.
bool joiner_piece(std::string_view piece) {
    const std::vector<QuestionToken> tokens = tokenize_question(piece);
    return !tokens.empty() && (tokens.front().lower == "or" || tokens.front().lower == "and");
}

// Whether the piece is a sign alone, "-" or "+" ("-\n3^x").
bool sign_piece(std::string_view piece) {
    const std::vector<QuestionToken> tokens = tokenize_question(piece);
    return tokens.size() == 1 && tokens.front().kind == TokenKind::Symbol &&
           in_list(tokens.front().text, {"-", "+", "\u2212", "\u2013"});
}

// Whether the piece is one mark of punctuation or a symbol ("!", "#", "\u00a7"):
// put after a value or a bracket it may be the mathematics ("C(5, 2)!"),
// so it is named, never read past.
bool mark_piece(std::string_view piece) {
    const std::vector<QuestionToken> tokens = tokenize_question(piece);
    if (tokens.size() != 1 || tokens.front().kind != TokenKind::Symbol || tokens.front().text.empty()) return false;
    const std::string& text = tokens.front().text;
    for (size_t at = 0; at < text.size();)
        if ((U_GET_GC_MASK(static_cast<UChar32>(next_utf8_char(text, at))) & (U_GC_P_MASK | U_GC_S_MASK)) == 0)
            return false;
    return true;
}

// Whether the piece writes a value: a number, a digit, or a name (a letter
// alone, a letter with digits, the ends of an edge "D-E"). A wording
// without it would leave out an entry, an edge or a name the student wrote.
bool holds_value(std::string_view piece) {
    for (const QuestionToken& t : tokenize_question(piece)) {
        if (t.kind == TokenKind::Number || t.kind == TokenKind::Group) return true;
        if (t.kind != TokenKind::Word) continue;
        for (size_t at = 0; at < t.text.size();) {
            if (numeric_char(next_utf8_char(t.text, at))) return true;
        }
        // A number written as a word is an entry too: "or seven".
        if (number_word_value(t.lower).has_value()) return true;
        if (reader_char_count(t.text) == 1 && t.text != "a" && t.text != "A" && t.text != "I") return true;
        // A name joined to another by a dash or an arrow: "D-E", "1->2".
        std::vector<std::string_view> names;
        for (size_t from = 0; from <= t.text.size();) {
            const size_t end = std::min(t.text.find_first_of("->", from), t.text.size());
            if (end > from) names.push_back(std::string_view(t.text).substr(from, end - from));
            from = end + 1;
        }
        if (names.size() > 1 && std::any_of(names.begin(), names.end(), [](std::string_view n) {
                return reader_char_count(n) == 1;
            }))
            return true;
    }
    return false;
}

// Whether [from, to) holds, after its first sentence, a note in brackets
// with a number that sentences_of split from the sentence it closes ("p ^
// q | (not 3064).", "phi(100) | (< 5)."): a sentence that opens with a
// bracket right after one with no final mark, and writes a number other
// than a truth value, or a number word. Such a note may bound or change
// what is asked, so no slot reads it as part of its value; a bracket of
// names, truth values and operators may be the formula's own ("(Rain =>
// ~Snow)", "(x2 | 1)").
bool holds_closing_note(std::span<const QuestionToken> all, std::span<const std::pair<size_t, size_t>> sentences,
                        size_t from, size_t to) {
    const auto numbered = [](const QuestionToken& x) {
        if (x.kind == TokenKind::Number) return x.text != "0" && x.text != "1";
        if (x.kind == TokenKind::Group) return true;
        return x.kind == TokenKind::Word && number_word_value(x.lower).has_value();
    };
    return std::any_of(sentences.begin(), sentences.end(), [&](const std::pair<size_t, size_t>& s) {
        return s.first > from && s.first < to && symbol_is(all[s.first], "(") &&
               !(all[s.first - 1].kind == TokenKind::Symbol &&
                 (all[s.first - 1].text == "." || all[s.first - 1].text == "?" || all[s.first - 1].text == "!" ||
                  all[s.first - 1].text == ";")) &&
               std::any_of(all.begin() + static_cast<std::ptrdiff_t>(s.first),
                           all.begin() + static_cast<std::ptrdiff_t>(s.second), numbered);
    });
}

}  // namespace

NearReading read_near_form(const Model& model, const ReadingIndex& index, const TracedTokens& t,
                           const ReaderServices& services, const std::vector<std::string>& held) {
    const std::span<const QuestionToken> all(t.tokens);
    const std::vector<std::pair<size_t, size_t>> sentences = sentences_of(all);
    std::vector<std::pair<size_t, size_t>> ranges{{0, all.size()}};
    if (sentences.size() > 1)
        for (size_t k = 0; k < sentences.size() && k < kSentenceRunLimit; ++k) ranges.push_back(sentences[k]);
    for (const auto& [from, to] : ranges) {
        const std::span<const QuestionToken> sentence = all.subspan(from, to - from);
        const auto [start, end] = trim_question(sentence);
        if (end <= start) continue;
        std::optional<NearMatch> near = near_match(index, sentence.subspan(start, end - start));
        if (!near) continue;
        // The wording shown is the whole sentence, its lead-in and final
        // mark around what the form reads.
        if (start > 0) near->wording = tokens_text(sentence, 0, start - 1) + sentence[start].gap + near->wording;
        if (end < sentence.size()) near->wording += sentence[end].gap + tokens_text(sentence, end, sentence.size() - 1);
        const Procedure* p = find_procedure(model.procedures, near->form->key);
        if (p == nullptr) continue;
        // Characters no documented question writes are named one by one:
        // "'\u0308' (combining diaeresis)".
        // A piece holding a quotation mark is quoted as a message quotes
        // any text: an apostrophe alone is "'", never three of them.
        std::string piece = quoted_for_message(near->piece);
        if (near->marks) {
            std::vector<std::string> named;
            for (size_t at = 0; at < near->piece.size();) named.push_back(named_char(next_utf8_char(near->piece, at)));
            piece = fmt::format("{}", fmt::join(named, " and "));
        }
        std::string note = fmt::format(fmt::runtime(kNotInWording), piece,
                                       visible_controls(blanks_as_one(near->wording)));
        // Only characters no documented question writes ("C\u2074"), or a
        // token written over the form's own ("and-letter"), leave what is
        // asked as the form reads it: then its values fill the form. Words
        // left out ("forty", "28 squared", "into even parts", "the") may
        // change what is asked, and the general pass reads the values; a
        // joiner or a sign put in is named beside them.
        // A joiner left hanging at the end ("Compute P(10, 4) or.") adds no
        // entry: the form reads the values before it as written, and the
        // joiner is named beside them.
        const std::vector<QuestionToken> piece_tokens = tokenize_question(near->piece);
        const bool hanging = piece_tokens.size() == 1 && joiner_piece(near->piece) && near->keeps_numbers &&
                             sentence[end - 1].kind == TokenKind::Word && sentence[end - 1].lower == piece_tokens[0].lower;
        // A unit or mark beside a number ("2790 \u2030") leaves no value to
        // fill (rule E): the general pass reads the question, and names it.
        bool beside_number = false;
        for (size_t k = start; k < end; ++k)
            if (unit_mark(sentence[k]) &&
                ((k > start && sentence[k - 1].kind == TokenKind::Number) ||
                 (k + 1 < end && sentence[k + 1].kind == TokenKind::Number)))
                beside_number = true;
        const bool fills = (((near->marks || near->glued) && near->keeps_numbers) || hanging) && !beside_number;
        if (!fills) {
            const bool named_piece =
                near->marks || joiner_piece(near->piece) || sign_piece(near->piece) || mark_piece(near->piece);
            if (!named_piece) return {};
            std::string named = fmt::format(fmt::runtime(kNotInNearest), piece, capability_label(model, p->key).name);
            // A joiner or a sign put in with an entry, an edge or a name
            // ("and D-E", "or 3"): the documented wording would leave out
            // what the student wrote, so none is quoted.
            std::vector<QuestionToken> piece_tokens = tokens_read_as_asked(near->piece);
            if (!near->marks && holds_value(near->piece))
                return {std::nullopt, {}, near->form->key, std::move(named), std::move(piece_tokens),
                        std::move(near->read.values)};
            return {std::nullopt, std::move(note), near->form->key, std::move(named), std::move(piece_tokens),
                    std::move(near->read.values)};
        }
        Reading reading;
        reading.key = near->form->key;
        reading.inputs = std::move(near->read.values);
        reading.doubts = held_beside(all, from, to, held);
        reading.doubts.push_back(std::move(note));
        reading.target = services.asked_output ? services.asked_output(*p, sentence) : std::nullopt;
        return {reading_outcome(model, reading, "reader", json::Value::array()), {}, {}, {}, {}, {}};
    }
    return {};
}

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
    // So does what follows a note in brackets with a number that runs into
    // a capitalised word ("(n = 3) How many integers from 1 to 1000 are
    // ...", "{c 42} Is 97 prime?"): the question starts there, and the note
    // is named, its numbers filling nothing.
    for (size_t k = 0; k < count; ++k) {
        bool number = false;
        const QuestionToken& lead = all[sentences[k].first];
        if (!(symbol_is(lead, "(") || symbol_is(lead, "[") || symbol_is(lead, "{"))) continue;
        for (size_t i = sentences[k].first; i + 1 < sentences[k].second; ++i) {
            const QuestionToken& w = all[i];
            if (number && i > sentences[k].first && w.kind == TokenKind::Word && !w.unread && w.text.size() >= 2 &&
                w.text[0] >= 'A' && w.text[0] <= 'Z' && w.text[1] >= 'a' && w.text[1] <= 'z') {
                ranges.emplace_back(i, sentences[k].second);
                break;
            }
            number = number || w.kind == TokenKind::Number || w.kind == TokenKind::Group || is_unread_number(w);
        }
    }
    // The sentences beside [from, to) are named, each run of them as one:
    // "Ch. 6, Ex. 14." is one note.
    const auto others_held = [&](size_t from, size_t to) { return held_beside(all, from, to, held); };
    for (size_t r = 0; r < ranges.size(); ++r) {
        const auto [from, to] = ranges[r];
        if (holds_closing_note(all, sentences, from, to)) continue;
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
