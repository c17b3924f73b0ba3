/*
 * Recognises a question that repeats one of the model's stated checks and returns the key, inputs
 * and target recorded for it. The checks are tokenised and trimmed once per model and kept in a
 * shared cache; read_as_check then compares the question with each in turn, token by token. The
 * question must arrive trimmed as well, since the token counts have to be equal before any words
 * are compared.
 */
#include "ask/checks.h"

#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "ask/forms.h"
#include "ask/index.h"
#include "ask/values.h"

namespace ze {
namespace {

struct IndexedCheck {
    std::vector<QuestionToken> tokens;  // trimmed
    std::string key;
    json::Value inputs;
    std::optional<std::string> target;
};

// Flattens the checks of the forms whose outcome is SOLVED into one list. An entry or check with a
// missing or wrongly typed field is skipped, not reported; only the target may be absent.
std::vector<IndexedCheck> index_checks(const Model& model) {
    std::vector<IndexedCheck> out;
    for (const json::Value& entry : model.forms) {
        const json::Value* key = entry.find("key");
        const json::Value* outcome = entry.find("outcome");
        const json::Value* checks = entry.find("checks");
        if (key == nullptr || !key->is_string() || outcome == nullptr || !outcome->is_string() ||
            outcome->as_string() != "SOLVED" || checks == nullptr || !checks->is_array())
            continue;
        const json::Value* target = entry.find("target");
        for (const json::Value& c : checks->as_array()) {
            const json::Value* q = c.find("q");
            const json::Value* inputs = c.find("inputs");
            if (q == nullptr || !q->is_string() || inputs == nullptr || !inputs->is_object()) continue;
            std::vector<QuestionToken> tokens = tokenize_question(q->as_string());
            read_written_numbers(tokens);
            const auto [start, end] = trim_question(tokens);
            IndexedCheck check;
            check.tokens.assign(tokens.begin() + static_cast<ptrdiff_t>(start),
                                tokens.begin() + static_cast<ptrdiff_t>(end));
            check.key = key->as_string();
            check.inputs = *inputs;
            if (target != nullptr && target->is_string()) check.target = target->as_string();
            out.push_back(std::move(check));
        }
    }
    return out;
}

// The checks of a model, indexed once per model (by its fingerprint).
std::shared_ptr<const std::vector<IndexedCheck>> checks_of(const Model& model) {
    static std::mutex mutex;
    static std::map<std::pair<const Model*, uint64_t>, std::shared_ptr<const std::vector<IndexedCheck>>> cache;
    const std::pair<const Model*, uint64_t> id{&model, model_fingerprint(model)};
    // The lock is held while the list is built, so threads asking for the same model at once build
    // it a single time. If building throws, the entry stays null and the next call builds again.
    const std::lock_guard<std::mutex> lock(mutex);
    std::shared_ptr<const std::vector<IndexedCheck>>& entry = cache[id];
    if (!entry) entry = std::make_shared<const std::vector<IndexedCheck>>(index_checks(model));
    return entry;
}

// Words as the documented forms compare them: a name exactly (a letter
// given a value by name too, "a = 5"), any other word in any letter case;
// numbers and marks as written.
bool same_token(std::span<const QuestionToken> question, std::span<const QuestionToken> check, size_t i) {
    const QuestionToken& a = question[i];
    const QuestionToken& b = check[i];
    if (a.kind != b.kind) return false;
    // The check's token, not the question's, decides whether letter case matters. Both spans must
    // hold position i, which the length comparison in read_as_check ensures.
    if (a.kind == TokenKind::Word && !is_significant_word(b) && !is_given_name(check, i))
        return same_spelling(a.lower, b.lower);
    return a.text == b.text;
}

}  // namespace

std::optional<CheckReading> read_as_check(const Model& model, std::span<const QuestionToken> trimmed) {
    // Holding the shared pointer keeps the list alive while `found` points into it.
    const std::shared_ptr<const std::vector<IndexedCheck>> checks = checks_of(model);
    const IndexedCheck* found = nullptr;
    for (const IndexedCheck& c : *checks) {
        if (c.tokens.size() != trimmed.size()) continue;
        bool same = true;
        for (size_t i = 0; i < trimmed.size() && same; ++i) same = same_token(trimmed, c.tokens, i);
        if (!same) continue;
        // Several checks may have the same text as long as key and inputs agree; the first
        // disagreement withdraws the reading.
        if (found != nullptr && (found->key != c.key || !same_json_value(found->inputs, c.inputs))) return std::nullopt;
        found = &c;
    }
    if (found == nullptr) return std::nullopt;
    CheckReading out{found->key, {}, found->target};
    // as_object is valid here because index_checks kept only checks whose inputs are an object.
    for (const json::Member& m : found->inputs.as_object()) out.inputs.emplace_back(m.first, input_value_from_json(m.second));
    return out;
}

}  // namespace ze
