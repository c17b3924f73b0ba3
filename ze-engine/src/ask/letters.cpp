#include "ask/letters.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace ze {
namespace {

bool symbol_is(const QuestionToken& t, std::string_view text) {
    return t.kind == TokenKind::Symbol && t.text == text;
}
bool word_is(const QuestionToken& t, std::initializer_list<std::string_view> list) {
    return t.kind == TokenKind::Word && std::find(list.begin(), list.end(), t.lower) != list.end();
}

bool final_mark(const QuestionToken& t) {
    return t.kind == TokenKind::Symbol && (t.text == "." || t.text == "?" || t.text == "!" || t.text == ";");
}

// A single letter that can name a value: not the pronoun "I", not a mark.
bool letter(const QuestionToken& t) {
    if (t.kind != TokenKind::Word || t.unread || reader_char_count(t.text) != 1 || t.text == "I") return false;
    return t.text != "_";
}

struct Definition {
    size_t letter = 0;  // the token of the letter
    size_t value = 0;   // the token of its value
};

// A run of definitions from `i` to exactly `end`: "m = 5 and a = 11",
// "n is 3", "k = 7, n = 3", "x := 2"; none when anything else stands there.
std::optional<std::vector<Definition>> definitions(std::span<const QuestionToken> t, size_t i, size_t end) {
    std::vector<Definition> out;
    while (i < end) {
        if (!letter(t[i])) return std::nullopt;
        size_t v = i + 1;
        if (v + 1 < end && symbol_is(t[v], ":") && symbol_is(t[v + 1], "=") && !t[v + 1].after_space) ++v;
        if (v >= end || !(symbol_is(t[v], "=") || word_is(t[v], {"be", "is"}))) return std::nullopt;
        ++v;
        if (v >= end || (t[v].kind != TokenKind::Number && t[v].kind != TokenKind::Group)) return std::nullopt;
        out.push_back({i, v});
        i = v + 1;
        if (i == end) break;
        if (symbol_is(t[i], ",") || symbol_is(t[i], ";")) ++i;
        if (i < end && word_is(t[i], {"and"})) ++i;
        if (i == v + 1) return std::nullopt;  // no separator
    }
    if (out.empty()) return std::nullopt;
    return out;
}

// The place of the definitions: a whole sentence [from, to), or a clause
// from its comma to its last definition, the sentence's final marks left.
struct Unit {
    size_t from = 0, to = 0;
    bool sentence = false;
    std::string lead;  // the lead word as written ("Let"), or empty
    std::vector<Definition> definitions;
};

std::vector<std::pair<size_t, size_t>> sentences_of(std::span<const QuestionToken> t) {
    std::vector<std::pair<size_t, size_t>> out;
    size_t start = 0;
    bool quoted = false;
    for (size_t i = 0; i < t.size(); ++i) {
        if (symbol_is(t[i], "\"")) quoted = !quoted;
        if (quoted || !final_mark(t[i])) continue;
        size_t end = i + 1;
        while (end < t.size() && final_mark(t[end]) && !t[end].after_space) ++end;
        if (end < t.size() && !t[end].after_space) continue;
        out.emplace_back(start, end);
        start = end;
        i = end - 1;
    }
    if (start < t.size()) out.emplace_back(start, t.size());
    return out;
}

std::vector<Unit> definition_units(std::span<const QuestionToken> t) {
    std::vector<Unit> units;
    for (const auto& [from, to] : sentences_of(t)) {
        size_t end = to;
        while (end > from && final_mark(t[end - 1])) --end;
        if (end == from) continue;
        // A sentence of definitions, with or without a lead word.
        size_t first = from;
        std::string lead;
        if (word_is(t[first], {"let", "suppose", "assume", "given", "take", "set", "if", "where", "here", "now"})) {
            lead = t[first].text;
            ++first;
        }
        if (std::optional<std::vector<Definition>> d = definitions(t, first, end)) {
            units.push_back({from, to, true, lead, std::move(*d)});
            continue;
        }
        // A clause of them at the end: ", where k = 10 and n = 3?".
        for (size_t c = end; c-- > from + 1;) {
            if (!symbol_is(t[c], ",") || c + 1 >= end || !word_is(t[c + 1], {"where", "if", "given", "when"})) continue;
            if (std::optional<std::vector<Definition>> d = definitions(t, c + 2, end))
                units.push_back({c, end, false, t[c + 1].text, std::move(*d)});
            break;
        }
    }
    return units;
}

// Whether the word at i is the letter `name` standing for a value: the word
// itself, or the first piece of a hyphenated word of letters ("n-bit").
// Returns the rest of the word after the letter ("" or "-bit"), or none.
std::optional<std::string> letter_use(std::span<const QuestionToken> t, size_t i, const std::string& name) {
    const QuestionToken& w = t[i];
    if (w.kind != TokenKind::Word || w.unread) return std::nullopt;
    if (w.text == name) {
        // "a number", "A graph": an article, not the letter.
        if ((name == "a" || name == "A") && i + 1 < t.size() && t[i + 1].kind == TokenKind::Word) return std::nullopt;
        return std::string();
    }
    if (w.text.size() < name.size() + 3 || !w.text.starts_with(name) || w.text[name.size()] != '-') return std::nullopt;
    const std::string_view rest = std::string_view(w.text).substr(name.size() + 1);
    const size_t piece = std::min(rest.find('-'), rest.size());
    if (piece < 2) return std::nullopt;
    for (size_t k = 0; k < piece; ++k)
        if (!((rest[k] >= 'a' && rest[k] <= 'z') || (rest[k] >= 'A' && rest[k] <= 'Z'))) return std::nullopt;
    return w.text.substr(name.size());
}

}  // namespace

std::optional<std::string> place_defined_letters(std::span<const QuestionToken> t) {
    const size_t n = t.size();
    const std::vector<Unit> units = definition_units(t);
    if (units.empty()) return std::nullopt;
    std::vector<bool> in_unit(n, false);
    for (const Unit& u : units)
        for (size_t i = u.from; i < u.to; ++i) in_unit[i] = true;

    // Each letter once; one defined twice keeps every definition as it is.
    std::vector<std::pair<std::string, size_t>> values;  // letter -> value token
    for (const Unit& u : units)
        for (const Definition& d : u.definitions) {
            const std::string& name = t[d.letter].text;
            if (std::any_of(values.begin(), values.end(), [&](const auto& v) { return v.first == name; }))
                return std::nullopt;
            values.emplace_back(name, d.value);
        }

    // The uses of each letter outside the definitions and quotations.
    std::vector<std::optional<std::string>> rest_of(n);
    std::vector<size_t> value_of(n, 0);
    std::vector<std::string> used;
    bool quoted = false;
    for (size_t i = 0; i < n; ++i) {
        if (symbol_is(t[i], "\"")) quoted = !quoted;
        if (quoted || in_unit[i]) continue;
        for (const auto& [name, value] : values) {
            std::optional<std::string> rest = letter_use(t, i, name);
            if (!rest) continue;
            // "n = 5" written again is a second definition.
            if (i + 1 < n && (symbol_is(t[i + 1], "=") || symbol_is(t[i + 1], ":"))) return std::nullopt;
            rest_of[i] = std::move(rest);
            value_of[i] = value;
            if (std::find(used.begin(), used.end(), name) == used.end()) used.push_back(name);
            break;
        }
    }
    if (used.empty()) return std::nullopt;
    const auto is_used = [&](const Definition& d) {
        return std::find(used.begin(), used.end(), t[d.letter].text) != used.end();
    };

    std::string out;
    size_t i = 0;
    while (i < n) {
        const auto unit = std::find_if(units.begin(), units.end(), [&](const Unit& u) { return u.from == i; });
        if (unit != units.end()) {
            // The definitions of letters used nowhere stay, as values given
            // by name; the rest go.
            std::vector<std::string> kept;
            for (const Definition& d : unit->definitions)
                if (!is_used(d)) kept.push_back(t[d.letter].text + " = " + t[d.value].text);
            if (!kept.empty()) {
                std::string joined;
                for (size_t k = 0; k < kept.size(); ++k) joined += (k == 0 ? "" : " and ") + kept[k];
                if (unit->sentence) {
                    out += t[i].gap + (unit->lead.empty() ? "" : unit->lead + " ") + joined + ".";
                } else {
                    out += ", " + unit->lead + " " + joined;
                }
            }
            i = unit->to;
            continue;
        }
        if (rest_of[i])
            out += t[i].gap + t[value_of[i]].text + *rest_of[i];
        else
            out += t[i].gap + t[i].text;
        ++i;
    }
    return std::string(trim_reader_space(out));
}

}  // namespace ze
