/*
 * Ranks the candidate readings of a question, decides which of them rival the best one, and turns
 * a chosen reading into the JSON outcome. The outcome takes one of two paths: a complete reading
 * is passed to the solver and carries its answer, while an incomplete one becomes NEEDS_INPUT with
 * notes on what is missing. Labels drive that step, since a key found among the relations is a
 * "formula" and only a formula passes its target on to the solver. The functions share no state;
 * each works from the model and the readings it is given.
 */
#include "ask/reading.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "ask/values.h"
#include "ask/words.h"
#include "solver/outcome.h"

namespace ze {

// Higher scores come first and equal scores fall back to the smaller key, so the order does not
// depend on how the readings arrived. A NaN score goes after every number, and two NaNs are
// ordered by key; compared directly, NaN would break the strict weak ordering that a sort needs.
bool reading_before(const Reading& a, const Reading& b) {
    const bool a_nan = std::isnan(a.score), b_nan = std::isnan(b.score);
    if (a_nan != b_nan) return b_nan;
    if (!a_nan && a.score != b.score) return a.score > b.score;
    return a.key < b.key;
}

// Relations are searched first, so a key present in both lists is labelled a formula.
CapabilityLabel capability_label(const Model& model, std::string_view key) {
    if (const Relation* r = find_procedure(model.relations, key)) return {r->name, "formula"};
    if (const Procedure* p = find_procedure(model.procedures, key)) return {p->name, "procedure"};
    return {};
}

json::Value alternative_entries(const Model& model, std::span<const std::string> keys) {
    json::Value out = json::Value::array();
    for (const std::string& key : keys) {
        json::Value entry = json::Value::object();
        entry.set("capability", json::Value::string(key));
        entry.set("name", json::Value::string(capability_label(model, key).name));
        out.push_back(std::move(entry));
    }
    return out;
}

// Takes the hits in the order given, so the caller must have ranked them. A capability index
// outside the index's list throws from at().
std::vector<std::string> alternative_keys(std::span<const CapabilityScore> hits, size_t limit,
                                          const ReadingIndex& index) {
    std::vector<std::string> out;
    for (size_t i = 0; i < hits.size() && out.size() < limit; ++i)
        out.push_back(index.capabilities.at(hits[i].capability).key);
    return out;
}

std::vector<std::string> reading_keys(std::span<const Reading> readings) {
    std::vector<std::string> out;
    for (const Reading& r : readings) out.push_back(r.key);
    return out;
}

// The head words of the phrase that describes the targeted output, normalized so that two
// procedures can be compared by what they answer. None when the key is no procedure, the target is
// unset or matches no output, or the meaning yields no head.
std::optional<std::vector<std::string>> answer_words(const Model& model, const Reading& reading) {
    const Procedure* p = find_procedure(model.procedures, reading.key);
    if (p == nullptr || p->outputs.empty() || !reading.target) return std::nullopt;
    const auto output = std::find_if(p->outputs.begin(), p->outputs.end(),
                                     [&](const OutputSpec& o) { return o.symbol == *reading.target; });
    if (output == p->outputs.end()) return std::nullopt;
    const std::vector<QuestionToken> tokens = tokenize_question(output->meaning);
    std::vector<std::string> words = noun_phrase(tokens, tokens.size(), 0, tokens.size()).head;
    if (words.empty()) return std::nullopt;
    for (std::string& w : words) w = normalize_word(w);
    return words;
}

bool is_competitor(const Reading& best, const Reading& other, const Model& model) {
    const float b = best.score;
    const float s = other.score;
    // With a best score of 12, an 11 competes outright (13.2 >= 12). A 7 does not (8.4), but
    // passes the looser factor of two below (14 >= 12) if it answers the same thing.
    if (s * 1.2f >= b) return true;
    if (best.target && other.target) {
        // Equal targets settle the matter here; different symbols may still mean the same answer,
        // so those go on to the word comparison.
        if (*best.target == *other.target) return s * 2.0f >= b;
    }
    const std::optional<std::vector<std::string>> mine = answer_words(model, best);
    if (!mine) return false;
    const std::optional<std::vector<std::string>> theirs = answer_words(model, other);
    return theirs && *mine == *theirs && s * 2.0f >= b;
}

// Drops readings whose key names no relation; the rest keep their order.
void keep_relation_readings(std::vector<Reading>& readings, const std::vector<Relation>& relations) {
    std::erase_if(readings, [&](const Reading& r) { return find_procedure(relations, r.key) == nullptr; });
}

std::optional<json::Value> remove_answer_member(json::Value& outcome) {
    if (!outcome.is_object()) return std::nullopt;
    json::Object& members = outcome.as_object();
    const auto it = std::find_if(members.begin(), members.end(), [](const json::Member& m) { return m.first == "answer"; });
    if (it == members.end()) return std::nullopt;
    json::Value removed = std::move(it->second);
    // The last member fills the gap, so member order can change: [a, answer, b, c] becomes [a, c,
    // b]. The test avoids moving the last member onto itself.
    if (it + 1 != members.end()) *it = std::move(members.back());
    members.pop_back();
    return removed;
}

// Needs already in `written` are left out, and none is returned when nothing remains. Without a
// procedure, or without a matching input, the bare symbol is used.
std::optional<std::string> needs_note(const Procedure* p, std::span<const std::string> needs,
                                      std::span<const std::string> written) {
    // The needs are symbols, which the form focuses by; the note names them
    // as messages name inputs.
    std::vector<std::string> names;
    for (const std::string& need : needs) {
        if (std::find(written.begin(), written.end(), need) != written.end()) continue;
        const InputSpec* in = nullptr;
        for (size_t i = 0; p != nullptr && in == nullptr && i < p->inputs.size(); ++i)
            if (p->inputs[i].symbol == need) in = &p->inputs[i];
        names.push_back(in != nullptr ? input_name(*in) : need);
    }
    if (names.empty()) return std::nullopt;
    return fmt::format("it needs: {}", fmt::join(names, ", "));
}

std::string partly_read_message(std::string_view label, std::span<const std::string> notes) {
    return fmt::format("This looks like {}, but the question could not be read completely ({}). Check the inputs and "
                       "solve it from the form.",
                       label, fmt::join(notes, "; "));
}

json::Value reading_outcome(const Model& model, const Reading& reading, std::string_view stage,
                            json::Value alternatives) {
    const CapabilityLabel label = capability_label(model, reading.key);
    const bool relation = label.kind == "formula";

    json::Value inputs = json::Value::object();
    for (const auto& [name, value] : reading.inputs) inputs.set(name, input_value_json(value));
    const json::Value target = reading.target ? json::Value::string(*reading.target) : json::Value::null();

    json::Value request = json::Value::object();
    request.set("key", json::Value::string(reading.key));
    // The request takes a copy, because `inputs` is moved into the outcome further down; the two
    // steps cannot be swapped.
    request.set("inputs", inputs);
    // A procedure's request has a null target, although the outcome itself still reports the one
    // that was read.
    request.set("target", relation ? target : json::Value::null());

    json::Value out = json::Value::object();
    out.set("capability", json::Value::string(reading.key));
    out.set("name", json::Value::string(label.name));
    out.set("kind", json::Value::string(label.kind));
    out.set("inputs", std::move(inputs));
    out.set("target", target);
    out.set("request", std::move(request));
    out.set("reading", json::Value::string(std::string(stage)));
    if (alternatives.is_array() && alternatives.size() > 0) out.set("alternatives", std::move(alternatives));

    // Returns before the solver runs, so a NEEDS_INPUT outcome has no "answer" member.
    if (!reading.complete()) {
        std::vector<std::string> notes;
        if (std::optional<std::string> note = needs_note(model.find_procedure(reading.key), reading.needs, reading.written))
            notes.push_back(std::move(*note));
        if (reading.unread > 0) notes.push_back(fmt::format("{} stated value(s) could not be placed", reading.unread));
        notes.insert(notes.end(), reading.doubts.begin(), reading.doubts.end());
        json::Value needs = json::Value::array();
        // Lists each need, including those the note leaves out as written.
        for (const std::string& n : reading.needs) needs.push_back(json::Value::string(n));
        out.set("outcome", json::Value::string("NEEDS_INPUT"));
        out.set("needs", std::move(needs));
        out.set("message", json::Value::string(partly_read_message(label.name, notes)));
        return out;
    }

    Outcome solved;
    solve_request(solved, model, reading.key, reading.inputs,
                  relation ? reading.target : std::optional<std::string>());
    out.set("outcome", json::Value::string(solved.outcome));
    out.set("message", json::Value::string(solved.outcome == "SOLVED" ? label.name + "." : solved.message));
    out.set("answer", outcome_to_json(solved));
    return out;
}

}  // namespace ze
