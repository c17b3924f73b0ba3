#include "ask/letters.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "ask/asides.h"
#include "ask/words.h"

namespace ze {
namespace {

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
struct DefinitionUnit {
    size_t from = 0, to = 0;
    bool sentence = false;
    std::string lead;  // the lead word as written ("Let"), or empty
    std::vector<Definition> definitions;
    std::string tail;  // a clause that leads its sentence: its mark (":", ",")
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

std::vector<DefinitionUnit> definition_units(std::span<const QuestionToken> t) {
    std::vector<DefinitionUnit> units;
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
            units.push_back({from, to, true, lead, std::move(*d), {}});
            continue;
        }
        // A clause of them that leads the sentence: "Given n = 1000: how
        // many primes are <= n?", "For n = 5, is n prime?". The longest run of
        // definitions before a colon or comma.
        bool leading = false;
        if (word_is(t[from], {"for"}) && lead.empty()) {
            lead = t[from].text;
            first = from + 1;
        }
        for (size_t c = end; c-- > first + 2 && !leading;) {
            if (!(symbol_is(t[c], ":") || symbol_is(t[c], ",")) || c + 1 >= end || !t[c + 1].after_space) continue;
            if (std::optional<std::vector<Definition>> d = definitions(t, first, c)) {
                units.push_back({from, c + 1, false, lead, std::move(*d), t[c].text});
                leading = true;
            }
        }
        if (leading) continue;
        // A clause of them at the end: ", where k = 10 and n = 3?".
        for (size_t c = end; c-- > from + 1;) {
            if (!symbol_is(t[c], ",") || c + 1 >= end || !word_is(t[c + 1], {"where", "if", "given", "when"})) continue;
            if (std::optional<std::vector<Definition>> d = definitions(t, c + 2, end))
                units.push_back({c, end, false, t[c + 1].text, std::move(*d), {}});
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
        // "S(7, 3)", "c(n, 3)": the name of a function, not the letter.
        if (i + 1 < t.size() && !t[i + 1].after_space && t[i + 1].text.starts_with("(") &&
            (t[i + 1].kind == TokenKind::Group || t[i + 1].kind == TokenKind::Symbol))
            return std::nullopt;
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

// A mark that joins the letter to a term beside it: "n + 3", "2*n", "n^2",
// "n!", "-n", and the arrows of an edge, where the letter is a vertex's
// name: "C->D".
bool operator_mark(const QuestionToken& t) {
    if (t.kind != TokenKind::Symbol) return false;
    static constexpr std::string_view marks[] = {"+", "-",        "*",        "/",        "^",        "!",        "%",
                                                 "\u00b2", "\u00b3", "\u2192", "\u2190", "\u2194", "\u2013", "\u2014"};
    return std::find(std::begin(marks), std::end(marks), t.text) != std::end(marks);
}

// A word that is the letter with digits or a power glued after it: "n2",
// "n\u00b2", "x\u2083".
bool letter_with_digits(const QuestionToken& w, const std::string& name) {
    if (w.kind != TokenKind::Word || w.text.size() <= name.size() || !w.text.starts_with(name)) return false;
    const unsigned char c = static_cast<unsigned char>(w.text[name.size()]);
    // ASCII digits, or the lead byte of a superscript or subscript digit.
    return (c >= '0' && c <= '9') || c == 0xC2 || c == 0xE2;
}

// Where the letter at i does not stand alone: the text that glues it to a
// number, a coefficient or an operator ("2n", "3 n", "n+1", "(x - 2a)", "n^2"),
// or empty when it stands alone.
std::string glued_use(std::span<const QuestionToken> t, size_t i, bool whole_word) {
    const size_t n = t.size();
    size_t from = i, to = i;
    if (i > 0) {
        const QuestionToken& before = t[i - 1];
        // The head of an arrow written "->" or "=>": the letter is a vertex.
        const bool arrow_head = before.kind == TokenKind::Symbol && before.text == ">" && i >= 2 &&
                                (symbol_is(t[i - 2], "-") || symbol_is(t[i - 2], "="));
        if (before.kind == TokenKind::Number || operator_mark(before) || arrow_head ||
            (!t[i].after_space && (before.kind != TokenKind::Symbol || before.text == ")" || before.text == "]")))
            from = i - 1;
        // "2 * n", "7**n": the term before the operator is written with it.
        if (from < i && operator_mark(before)) {
            size_t mark = i - 1;
            while (mark > 0 && operator_mark(t[mark - 1]) && !t[mark].after_space) --mark;
            from = mark > 0 && t[mark - 1].kind != TokenKind::Symbol ? mark - 1 : mark;
        }
        // "C->D": the edge is written whole.
        if (arrow_head) from = i >= 3 && t[i - 3].kind != TokenKind::Symbol ? i - 3 : i - 2;
    }
    if (whole_word && i + 1 < n) {
        const QuestionToken& after = t[i + 1];
        if (after.kind == TokenKind::Number || operator_mark(after) || (!after.after_space && after.text == "("))
            to = i + 1;
        if (to > i && operator_mark(after) && i + 2 < n && t[i + 2].kind != TokenKind::Symbol) to = i + 2;
        // "D->B": the edge is written whole.
        if ((symbol_is(after, "-") || symbol_is(after, "=")) && i + 2 < n && symbol_is(t[i + 2], ">"))
            to = i + 3 < n && t[i + 3].kind != TokenKind::Symbol ? i + 3 : i + 2;
    }
    if (from == i && to == i) return {};
    return tokens_text(t, from, to);
}

// Whether the letter at i is a variable of a logic formula or the unknown
// of a congruence: a connective stands beside it past brackets, or "≡"
// after it, with a blank between ("~(s | t) & ~p", "x ≡ 3 (mod 5)"; the
// letters of "7x ≡ m (mod b)" after "≡" stand for values). A definition
// gives no such letter a value: a formula or a congruence is never
// rewritten. A letter glued to a sign ("C->D", "(p&q)") is a use the
// letter's note names.
bool formula_variable(std::span<const QuestionToken> t, size_t i) {
    size_t before = i;
    while (before > 0 && symbol_is(t[before - 1], "(")) --before;
    size_t after = i + 1;
    while (after < t.size() && symbol_is(t[after], ")")) ++after;
    const auto beside = [&](size_t k) { return logic_connective_at(t, k) || (k > i && symbol_is(t[k], "\u2261")); };
    const auto blank = [&](size_t from, size_t to) {
        for (size_t k = from; k <= to; ++k)
            if (t[k].after_space) return true;
        return false;
    };
    return (before > 0 && beside(before - 1) && blank(before, i)) ||
           (after < t.size() && beside(after) && blank(i + 1, after));
}

constexpr std::string_view kGluedLetter = "the letter '{}' in '{}' is not read: write the number it stands for";
constexpr std::string_view kTwoValues = "the letter '{}' is given two values";

}  // namespace

std::string defined_letter_doubt(std::span<const QuestionToken> t) {
    const size_t n = t.size();
    const std::vector<DefinitionUnit> units = definition_units(t);
    if (units.empty()) return {};
    std::vector<bool> in_unit(n, false);
    for (const DefinitionUnit& u : units)
        for (size_t i = u.from; i < u.to; ++i) in_unit[i] = true;
    std::vector<std::string> names;
    std::string twice;
    for (const DefinitionUnit& u : units)
        for (const Definition& d : u.definitions) {
            const std::string& name = t[d.letter].text;
            if (std::find(names.begin(), names.end(), name) != names.end()) {
                if (twice.empty()) twice = name;
                continue;
            }
            names.push_back(name);
        }
    bool quoted = false;
    bool used = false;
    for (size_t i = 0; i < n; ++i) {
        if (symbol_is(t[i], "\"")) quoted = !quoted;
        if (quoted || in_unit[i]) continue;
        for (const std::string& name : names) {
            if (letter_with_digits(t[i], name)) {
                const std::string whole = glued_use(t, i, false);
                return fmt::format(fmt::runtime(kGluedLetter), name, whole.empty() ? t[i].text : whole);
            }
            const std::optional<std::string> rest = letter_use(t, i, name);
            if (!rest || formula_variable(t, i)) continue;
            // "n = 5" written again gives the letter a second value.
            if (i + 1 < n && (symbol_is(t[i + 1], "=") || symbol_is(t[i + 1], ":"))) {
                if (twice.empty()) twice = name;
                break;
            }
            used = true;
            if (const std::string glued = glued_use(t, i, rest->empty()); !glued.empty())
                return fmt::format(fmt::runtime(kGluedLetter), name, glued);
            break;
        }
    }
    if (!twice.empty() && used) return fmt::format(fmt::runtime(kTwoValues), twice);
    return {};
}

std::optional<LetterNote> letter_note(std::string_view note) {
    constexpr std::string_view head = "the letter '";
    if (!note.starts_with(head)) return std::nullopt;
    const size_t end = note.find('\'', head.size());
    if (end == std::string_view::npos) return std::nullopt;
    LetterNote out{std::string(note.substr(head.size(), end - head.size())), {}};
    if (note.substr(end).starts_with("' in '")) {
        const size_t from = end + 6, to = note.find("' is not read", from);
        if (to != std::string_view::npos) out.use = std::string(note.substr(from, to - from));
    }
    return out;
}

std::vector<std::string> defined_letters(std::span<const QuestionToken> sentence) {
    std::vector<std::string> out;
    for (const DefinitionUnit& u : definition_units(sentence)) {
        if (!u.sentence || u.from != 0 || u.to != sentence.size()) continue;
        for (const Definition& d : u.definitions) out.push_back(sentence[d.letter].text);
    }
    return out;
}

namespace {

// The text without blanks: a list's text is written with its own.
std::string without_blanks(std::string_view text) {
    std::string out;
    for (const char c : text)
        if (c != ' ' && c != '\t') out += c;
    return out;
}

// The placed tokens read again as one text, as the question would be read
// with the numbers written in it: "S(7, 3)" is one list, "- 5" one
// number. Each token is traced to the tokens its characters come from.
TracedTokens retokenized(const TracedTokens& placed) {
    std::string text;
    std::string chars;               // the characters that are no white space
    std::vector<size_t> char_origin;  // the token of each
    for (size_t i = 0; i < placed.tokens.size(); ++i) {
        const QuestionToken& t = placed.tokens[i];
        text += (i == 0 ? "" : t.gap) + t.text;
        for (const char c : without_blanks(t.text)) {
            chars += c;
            char_origin.push_back(placed.origin[i]);
        }
    }
    TracedTokens out;
    out.tokens = tokenize_question(text);
    join_signs(out.tokens);
    read_written_numbers(out.tokens);
    size_t at = 0;
    for (const QuestionToken& t : out.tokens) {
        const std::string own = without_blanks(t.text);
        // A token whose characters the reading changed is traced to what
        // is left.
        if (chars.compare(at, own.size(), own) != 0) return placed;
        const size_t first = char_origin[std::min(at, char_origin.size() - 1)];
        out.origin.push_back(first);
        size_t last = first;
        for (size_t k = at; k < at + own.size(); ++k) last = std::max(last, char_origin[k]);
        out.origin_last.push_back(last);
        at += own.size();
    }
    if (at != chars.size() || out.tokens.empty()) return placed;
    return out;
}

}  // namespace

std::string place_letters(TracedTokens& traced, Account& account) {
    const std::span<const QuestionToken> t(traced.tokens);
    if (std::string doubt = defined_letter_doubt(t); !doubt.empty()) return doubt;
    const size_t n = t.size();
    const std::vector<DefinitionUnit> units = definition_units(t);
    if (units.empty()) return {};
    std::vector<bool> in_unit(n, false);
    for (const DefinitionUnit& u : units) {
        for (size_t i = u.from; i < u.to; ++i) in_unit[i] = true;
        for (const Definition& d : u.definitions) {
            // One plain number: no list, no number the field refuses.
            const QuestionToken& v = t[d.value];
            if (v.kind != TokenKind::Number || v.unread) return {};
            // "Let n = 4!." is a factorial, "Let n = 5?" no statement; the
            // mark after a clause at the end is the question's own.
            if (u.sentence && d.value + 1 < n && !t[d.value + 1].after_space &&
                (symbol_is(t[d.value + 1], "!") || symbol_is(t[d.value + 1], "?")))
                return {};
        }
    }
    std::vector<std::pair<std::string, size_t>> values;  // letter -> value token
    for (const DefinitionUnit& u : units)
        for (const Definition& d : u.definitions) {
            const std::string& name = t[d.letter].text;
            if (std::any_of(values.begin(), values.end(), [&](const auto& v) { return v.first == name; })) return {};
            values.emplace_back(name, d.value);
        }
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
            if (i + 1 < n && (symbol_is(t[i + 1], "=") || symbol_is(t[i + 1], ":"))) return {};
            if (formula_variable(t, i)) return {};
            rest_of[i] = std::move(rest);
            value_of[i] = value;
            if (std::find(used.begin(), used.end(), name) == used.end()) used.push_back(name);
            break;
        }
    }
    // A definition of a letter that stands nowhere is no harmless shape.
    if (used.size() != values.size()) return {};

    TracedTokens out;
    for (size_t i = 0; i < n; ++i) {
        if (in_unit[i]) {
            account.set(traced.origin[i], TokenRole::Definition, "definition");
            continue;
        }
        if (!rest_of[i]) {
            out.tokens.push_back(t[i]);
            out.origin.push_back(traced.origin[i]);
            continue;
        }
        // "n-bit" with n = 8 is read as "8-bit" is.
        std::vector<QuestionToken> placed{t[value_of[i]]};
        if (!rest_of[i]->empty()) {
            placed = tokenize_question(t[value_of[i]].text + *rest_of[i]);
            read_written_numbers(placed);
        }
        if (placed.empty()) return {};
        placed.front().gap = t[i].gap;
        placed.front().after_space = t[i].after_space;
        for (QuestionToken& p : placed) {
            out.tokens.push_back(std::move(p));
            out.origin.push_back(traced.origin[i]);
        }
    }
    if (out.tokens.empty()) return {};
    out.tokens.front().gap.clear();
    out.tokens.front().after_space = true;
    traced = retokenized(out);
    return {};
}

}  // namespace ze
