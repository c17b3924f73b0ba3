/*
 * Turns a question about physical quantities into one reading per fitting relation, each with a
 * target symbol, inputs, missing symbols and doubts. The work runs in two stages. The first looks
 * at the question alone and gathers notes, situation tags, stated quantities and the one label
 * that names what is asked. The second goes through the scored capabilities in their order and
 * tries to fit those findings to the symbols of each relation; a relation that does not fit is
 * dropped without a note. The first stage must be complete before the second starts, because the
 * tags decide which relations and defaults hold, and the notes are copied into the doubts of each
 * reading.
 */
#include "ask/terms.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include <fmt/format.h>

#include "ask/context.h"
#include "ask/values.h"
#include "ask/word_sets.h"
#include "ask/words.h"
#include "base/numtext.h"

namespace ze {
namespace {

// A number as the question states it, with its unit in `text` when one follows. Without a unit
// `dims` keeps its initial value, and the number can then go only to symbols whose kind has equal
// dimensions.
struct StatedQuantity {
    std::string text;
    ValueContext context;
    Dims dims{};
};

// The texts of an array member of "terms"; another type counts as empty.
// Entries of another type are skipped, or read as "" with `keep_others`.
std::vector<std::string> term_texts(const json::Value& terms, std::string_view name, bool keep_others = false) {
    std::vector<std::string> out;
    const json::Value* v = terms.is_object() ? terms.find(name) : nullptr;
    if (v == nullptr || !v->is_array()) return out;
    for (const json::Value& e : v->as_array()) {
        if (e.is_string())
            out.push_back(e.as_string());
        else if (keep_others)
            out.emplace_back();
    }
    return out;
}

// The pointers lead into `terms`, so they hold only as long as the model does. Entries that are no
// objects are skipped, which lets callers use text_member on each result without a check.
std::vector<const json::Value*> term_objects(const json::Value& terms, std::string_view name) {
    std::vector<const json::Value*> out;
    const json::Value* v = terms.is_object() ? terms.find(name) : nullptr;
    if (v == nullptr || !v->is_array()) return out;
    for (const json::Value& e : v->as_array())
        if (e.is_object()) out.push_back(&e);
    return out;
}

// A member that is absent and one of another type both give the fallback. `object` must be a JSON
// object.
std::string text_member(const json::Value& object, std::string_view name, std::string fallback = {}) {
    const json::Value* v = object.find(name);
    return v != nullptr && v->is_string() ? v->as_string() : fallback;
}

// True when the phrase stands in `words` as one unbroken run: "kinetic energy" is found in "its
// kinetic energy" at i = 1, but not in "kinetic or potential energy". An empty phrase is found
// nowhere.
bool run_of(const std::vector<std::string>& phrase, const std::vector<std::string>& words) {
    if (phrase.empty() || phrase.size() > words.size()) return false;
    for (size_t i = 0; i + phrase.size() <= words.size(); ++i)
        if (std::equal(phrase.begin(), phrase.end(), words.begin() + static_cast<ptrdiff_t>(i))) return true;
    return false;
}

std::string with_blanks(std::string tag) {
    std::replace(tag.begin(), tag.end(), '_', ' ');
    return tag;
}

// The label phrase that won, with the kind and role it stands for. Its words are kept so that the
// asked words it does not cover can be told apart later.
struct Label {
    std::string kind;
    std::string role;
    std::vector<std::string> words;
};

}  // namespace

TermReadings read_terms(const ReadingIndex& index, std::span<const QuestionToken> tokens,
                        std::span<const CapabilityScore> scores) {
    TermReadings result;
    // Without a model there is nothing to read against, and the result has neither readings nor
    // notes.
    if (index.model == nullptr) return result;
    const Model& model = *index.model;
    const json::Value& terms = model.terms;
    const std::vector<std::string> words = token_words(tokens);
    const auto occurs = [&](std::string_view phrase) { return run_of(phrase_words(phrase), words); };
    std::vector<std::string> notes;

    // Wordings this reader does not read.
    for (const std::string_view member : {"unsupported", "sign", "refine"}) {
        // An "unsupported" entry must occur as a whole phrase. A "sign" or "refine" entry of a
        // single word longer than five bytes also counts when a word of the question merely starts
        // with it, so an entry "downward" is found in "downwards"; the length limit keeps short
        // entries from matching unrelated words.
        for (const std::string& text : term_texts(terms, member)) {
            bool found = occurs(text);
            if (!found && member != "unsupported") {
                const std::vector<std::string> own = phrase_words(text);
                if (own.size() == 1 && own[0].size() > 5)
                    found = std::any_of(words.begin(), words.end(),
                                        [&](const std::string& w) { return w.starts_with(own[0]); });
            }
            if (found) notes.push_back(fmt::format("the wording '{}' is not read by this reader", text));
        }
    }

    // Situations set by phrases.
    std::set<std::string> situations;
    // Tags are a set, so several phrases may set the same situation.
    for (const json::Value* c : term_objects(terms, "context"))
        if (occurs(text_member(*c, "phrase"))) situations.insert(text_member(*c, "tag"));

    // Stated quantities: numbers and the units after them.
    std::vector<StatedQuantity> quantities;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const QuestionToken& t = tokens[i];
        // A list is never made into a quantity; it only leaves a note, which later becomes a doubt
        // of each reading.
        if (t.kind == TokenKind::Group) {
            notes.emplace_back("a list of values");
            continue;
        }
        if (t.kind != TokenKind::Number) continue;
        // A number right after "^" is an exponent and no quantity of its own.
        if (i > 0 && tokens[i - 1].text == "^") continue;
        const std::optional<UnitReading> unit = read_unit_after(tokens, i);
        StatedQuantity q;
        q.text = unit ? fmt::format("{} {}", t.text, unit->text) : t.text;
        q.context = value_context(tokens, tokens.size(), i, unit ? unit->token_count : 0);
        if (unit) q.dims = unit->unit.dims;
        quantities.push_back(std::move(q));
        // Steps over the tokens of the unit, so that a number inside it is not taken for a further
        // quantity. With the number at i = 1 and a unit of three tokens, i becomes 4 and the loop
        // goes on at 5.
        if (unit) i += unit->token_count;
    }

    // Situations set by the kinds of stated quantities.
    if (const json::Value* kind_tags = terms.is_object() ? terms.find("kind_tags") : nullptr;
        kind_tags != nullptr && kind_tags->is_object()) {
        for (const json::Member& m : kind_tags->as_object()) {
            const auto kind = model.kinds.find(m.first);
            // A dimensionless kind sets no situation, since otherwise any number without
            // dimensions would set its tag.
            if (kind == model.kinds.end() || is_dimensionless(kind->second.dim)) continue;
            if (std::any_of(quantities.begin(), quantities.end(),
                            [&](const StatedQuantity& q) { return same_dimensions(q.dims, kind->second.dim); }))
                situations.insert(m.second.is_string() ? m.second.as_string() : std::string());
        }
    }
    for (const std::string& tag : term_texts(terms, "role_default_tags", true))
        if (situations.contains(tag)) notes.emplace_back("the wording sets which state a stated quantity belongs to");

    // The asked words and the label that names them.
    const auto [start, end] = question_span(tokens);
    std::vector<std::string> asked;
    // Label phrases are matched as runs of the asked words, so a leading "how" has to be among
    // them for a phrase that begins with it to be found.
    if (start < tokens.size() && tokens[start].lower == "how") asked.emplace_back("how");
    for (const std::string& w : asked_words(tokens, tokens.size()))
        for (std::string& piece : hyphen_pieces(w)) asked.push_back(std::move(piece));
    // Stop words stay in `asked`, where runs need them, but are left out of this set, which serves
    // to compare meanings by normalised words.
    WordSet asked_set;
    for (const std::string& w : asked)
        if (!is_stop_word(w)) asked_set.insert(normalize_word(w));

    std::vector<std::string> phrases;
    for (const auto& entry : model.labels) phrases.push_back(entry.first);
    // Sorting makes the choice repeatable: among phrases of equal length with the same kind and
    // role the first one stays, and its words decide what is left over.
    std::sort(phrases.begin(), phrases.end());
    std::optional<Label> label;
    size_t best = 0;
    bool tie = false;
    for (const std::string& phrase : phrases) {
        const std::vector<std::string> own = phrase_words(phrase);
        const size_t n = own.size();
        // Only phrases at least as long as the best so far compete, so "kinetic energy" wins over
        // "energy". Since n is never 0 past this point, `label` is set whenever n equals `best`.
        if (n == 0 || n > asked.size() || n < best || !run_of(own, asked)) continue;
        const auto& [kind, role] = model.labels.at(phrase);
        if (n > best) {
            label = Label{kind, role, own};
            best = n;
            tie = false;
        } else if (kind != label->kind || role != label->role) {
            // Two phrases of the same length that name different kinds or roles leave the question
            // open. A longer phrase found later clears the tie; otherwise no label is kept and no
            // relation is read.
            tie = true;
        }
    }
    if (tie) label.reset();

    std::vector<std::string> leftover;
    if (label) {
        WordSet label_words;
        for (const std::string& w : label->words) label_words.insert(normalize_word(w));
        for (const std::string& w : asked_set)
            if (w != "how" && !label_words.contains(w)) leftover.push_back(w);
        // Only the first word that does not fit is reported below, so the order has to be fixed.
        std::sort(leftover.begin(), leftover.end());
    }

    for (const CapabilityScore& score : scores) {
        if (!label) break;
        if (score.capability >= index.capabilities.size()) continue;
        const Relation* relation = model.find_relation(index.capabilities[score.capability].key);
        if (relation == nullptr) continue;
        const std::vector<RelationSymbol>& symbols = relation->symbols;

        // The target: the symbol of the label's kind and role; among
        // several, the one whose description holds most asked words.
        std::vector<std::pair<size_t, size_t>> candidates;  // (overlap, position)
        for (size_t i = 0; i < symbols.size(); ++i)
            if (symbols[i].kind == label->kind && (label->role == "plain" || symbols[i].role == label->role))
                candidates.emplace_back(overlap_count(content_word_set(symbols[i].desc), asked_set), i);
        if (candidates.empty()) continue;
        std::stable_sort(candidates.begin(), candidates.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
        // Among several candidates the first must share at least one asked word and strictly more
        // than the second: overlaps 2 and 1 settle the target, while 1 and 1 or 0 and 0 drop the
        // relation.
        if (candidates.size() > 1 && !(candidates[0].first > 0 && candidates[0].first > candidates[1].first)) continue;
        const RelationSymbol& target = symbols[candidates[0].second];

        Reading reading;
        reading.key = relation->key;
        // A required situation that is not stated only raises a doubt, whereas an excluded one
        // that is stated drops the relation.
        for (const std::string& tag : relation->requires_list)
            if (!situations.contains(tag))
                reading.doubts.push_back(fmt::format("the situation '{}' is not stated", with_blanks(tag)));
        if (std::any_of(relation->excludes.begin(), relation->excludes.end(),
                        [&](const std::string& tag) { return situations.contains(tag); }))
            continue;

        std::vector<const RelationSymbol*> others;
        std::vector<WordSet> other_words;
        for (const RelationSymbol& sym : symbols) {
            if (sym.name == target.name) continue;
            others.push_back(&sym);
            WordSet set = content_word_set(sym.desc);
            // The words of each label with the same kind and role are added to the description, so
            // that the text around a number can point to the symbol by its usual names too.
            for (const auto& [phrase, kr] : model.labels)
                if (kr.first == sym.kind && kr.second == sym.role)
                    for (std::string& w : content_words(phrase)) set.insert(std::move(w));
            other_words.push_back(std::move(set));
        }
        // Null for a kind the model does not know; such a symbol is given no score for any stated
        // quantity.
        const auto dims_of = [&](const RelationSymbol& sym) -> const Dims* {
            const auto it = model.kinds.find(sym.kind);
            return it == model.kinds.end() ? nullptr : &it->second.dim;
        };
        std::vector<std::vector<float>> cells(quantities.size(), std::vector<float>(others.size(), 0.0f));
        if (!quantities.empty() && !others.empty() && !model.kinds.empty()) {
            for (size_t r = 0; r < quantities.size(); ++r) {
                size_t same = 0;
                for (const RelationSymbol* sym : others)
                    if (const Dims* d = dims_of(*sym); d != nullptr && same_dimensions(*d, quantities[r].dims)) ++same;
                for (size_t c = 0; c < others.size(); ++c) {
                    const Dims* d = dims_of(*others[c]);
                    if (d == nullptr || !same_dimensions(*d, quantities[r].dims)) continue;
                    float cell = context_score(quantities[r].context, other_words[c], index.idf);
                    // When a single symbol has the dimensions of the quantity, that is strong
                    // evidence by itself. For "3 kg" with only one mass among the other symbols, a
                    // context score of 0.4 becomes 1.4; with two masses neither gets the extra 1
                    // and the words alone decide.
                    if (same == 1) cell = cell + 1.0f;
                    cells[r][c] = cell;
                }
            }
        }
        const MarginAssignment m = assign_by_margin(cells, 1.25f);
        // A stated quantity that finds no symbol rules the relation out, so no reading silently
        // ignores a number of the question.
        if (!m.unmatched_rows.empty()) continue;
        std::map<std::string, InputValue> filled;
        for (const auto& [r, c] : m.pairs) filled.insert_or_assign(others[c]->name, InputValue::text(quantities[r].text));

        // Values that a wording implies come after the stated ones and fill only symbols still
        // empty, so they never replace a stated value. Each entry fills at most one symbol, the
        // first free one of exactly its kind and role.
        for (const json::Value* implied : term_objects(terms, "implied")) {
            if (!occurs(text_member(*implied, "phrase"))) continue;
            const std::string kind = text_member(*implied, "kind");
            const std::string role = text_member(*implied, "role", "plain");
            for (const RelationSymbol* sym : others) {
                if (sym->kind != kind || sym->role != role || filled.contains(sym->name)) continue;
                const json::Value* value = implied->find("value");
                const std::string number =
                    value != nullptr && value->is_number() ? float_repr(value->as_double()) : std::string("nan");
                filled.insert_or_assign(sym->name,
                                        InputValue::text(fmt::format("{} {}", number, text_member(*implied, "unit"))));
                break;
            }
        }
        for (const RelationSymbol* sym : others) {
            if (filled.contains(sym->name)) continue;
            // A default no longer counts once a situation listed in its `unless` holds; the symbol
            // is then needed just like one without a default.
            const bool lifted = sym->default_value &&
                                std::any_of(sym->default_value->unless.begin(), sym->default_value->unless.end(),
                                            [&](const std::string& tag) { return situations.contains(tag); });
            if (!sym->default_value || lifted) reading.needs.push_back(sym->name);
        }

        for (const std::string& note : notes) reading.doubts.push_back(note);
        WordSet target_words = content_word_set(target.desc);
        // Kind and role count as words of the target, split at "_": "kinetic_energy" is cut at 7
        // and 14 and gives "kinetic" and "energy". Empty pieces are skipped.
        for (const std::string& text : {target.kind, target.role}) {
            size_t from = 0;
            while (from <= text.size()) {
                size_t cut = text.find('_', from);
                if (cut == std::string::npos) cut = text.size();
                if (cut > from) target_words.insert(normalize_word(std::string_view(text).substr(from, cut - from)));
                from = cut + 1;
            }
        }
        for (const std::string& w : leftover)
            if (!target_words.contains(w) && !is_generic_noun(w)) {
                reading.doubts.push_back(fmt::format("the asked '{}' is not part of {}", w, target.desc));
                break;
            }

        // Goes through the symbols again so that the inputs come in the order of the relation, not
        // in the name order of the map.
        for (const RelationSymbol& sym : symbols)
            if (const auto it = filled.find(sym.name); it != filled.end()) reading.inputs.emplace_back(sym.name, it->second);
        reading.target = target.name;
        reading.score = score.score;
        result.readings.push_back(std::move(reading));
    }
    // Added after the loop, as without a label there are no readings whose doubts could carry it.
    if (!label) notes.emplace_back("the asked quantity is not named");
    result.notes = std::move(notes);
    return result;
}

}  // namespace ze
