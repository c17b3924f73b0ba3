#include "ask/value_roles.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "ask/value_steps.h"
#include "ask/values.h"
#include "ask/words.h"
#include "base/utf8.h"

namespace ze {
namespace {

constexpr std::array<std::string_view, 20> NUMBER_WORDS = {
    "one",    "two",    "three",    "four",     "five",    "six",     "seven",     "eight",    "nine",     "ten",
    "eleven", "twelve", "thirteen", "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen", "twenty",
};

bool clause_end(const QuestionToken& t) {
    return t.kind == TokenKind::Symbol &&
           (t.text == "." || t.text == "?" || t.text == "!" || t.text == ";" || t.text == ",");
}

// Whether the "=" at `at` ends the left side of an equation ("x + y = 9",
// "x^2 - 2y^2 = 1") rather than naming a value ("d = 13").
bool equation_sign(std::span<const QuestionToken> tokens, size_t at) {
    for (size_t i = at; i > 0; --i) {
        const QuestionToken& t = tokens[i - 1];
        if (clause_end(t)) return false;
        if (t.kind == TokenKind::Symbol &&
            (t.text == "+" || t.text == "-" || t.text == "\u2212" || t.text == "^" || t.text == "*"))
            return true;
    }
    return false;
}

// The word before a function-word lead, or a number there: "partitions" in
// "partitions of 10", any number in "1 to 250".
bool same_before(const QuestionToken& a, const QuestionToken& b) {
    if (a.kind == TokenKind::Number && b.kind == TokenKind::Number) return true;
    if (a.kind != TokenKind::Word || b.kind != TokenKind::Word) return false;
    return normalize_word(without_apostrophes(a.lower)) == normalize_word(without_apostrophes(b.lower));
}

bool power_base(std::span<const QuestionToken> tokens, size_t p) {
    return p + 1 < tokens.size() && tokens[p + 1].kind == TokenKind::Symbol && tokens[p + 1].text == "^";
}

// A variable's name: a letter, then at most two digits or subscript digits
// ("x", "x1", "x₂", "A").
bool variable_name(const QuestionToken& t) {
    if (t.kind != TokenKind::Word || t.text.empty()) return false;
    const char first = t.text[0];
    if (!((first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z'))) return false;
    size_t i = 1, chars = 1;
    while (i < t.text.size()) {
        const char32_t c = next_utf8_char(t.text, i);
        if (!((c >= '0' && c <= '9') || (c >= 0x2080 && c <= 0x2089))) return false;
        ++chars;
    }
    return chars <= 3;
}

// The distinct variables on the left side of the question's first equation:
// x, y, z in "does x + y + z = 16 have", A, B, C in "F(A, B, C) = Σm(2, 3)"
// (F names the function); any other word ends the side. A side with a
// coefficient, a minus or a product ("12x - 18y = 30") is no sum of the
// unknowns, and writes no count of them: 0.
size_t equation_variables(std::span<const QuestionToken> tokens) {
    for (size_t e = 0; e < tokens.size(); ++e) {
        if (tokens[e].kind != TokenKind::Symbol || tokens[e].text != "=") continue;
        std::vector<std::string> names;
        for (size_t i = e; i > 0; --i) {
            const QuestionToken& t = tokens[i - 1];
            if (t.kind == TokenKind::Number) return 0;
            if (t.kind == TokenKind::Symbol) {
                static constexpr std::string_view passed[] = {"+", "(", ")", ","};
                if (std::find(std::begin(passed), std::end(passed), t.text) == std::end(passed)) {
                    if (t.text == "-" || t.text == "\u2212" || t.text == "*") return 0;
                    break;
                }
                continue;
            }
            if (!variable_name(t)) break;
            if (i < tokens.size() && tokens[i].kind == TokenKind::Symbol && tokens[i].text == "(") continue;
            if (std::find(names.begin(), names.end(), t.text) == names.end()) names.push_back(t.text);
        }
        return names.size();
    }
    return 0;
}

// The values that a meaning codes by words: "lower bound (0 = non-negative,
// 1 = positive)" gives (0, "non-negative") and (1, "positive").
std::vector<std::pair<int64_t, std::string>> coded_values(std::string_view meaning) {
    std::vector<std::pair<int64_t, std::string>> out;
    for (size_t i = 0; i < meaning.size(); ++i) {
        if (meaning[i] < '0' || meaning[i] > '9' || (i > 0 && meaning[i - 1] >= '0' && meaning[i - 1] <= '9')) continue;
        size_t j = i;
        int64_t value = 0;
        while (j < meaning.size() && meaning[j] >= '0' && meaning[j] <= '9' && value < 1000000)
            value = value * 10 + (meaning[j++] - '0');
        if (meaning.substr(j, 3) != " = ") continue;
        j += 3;
        const size_t end = meaning.find_first_of(",)", j);
        std::string words(meaning.substr(j, end == std::string_view::npos ? std::string_view::npos : end - j));
        if (!words.empty()) out.emplace_back(value, std::move(words));
    }
    return out;
}


bool comparison(const QuestionToken& t) {
    return symbol_is(t, "<") || symbol_is(t, ">") || symbol_is(t, "=");
}

// The bound that a comparison in a meaning puts on `symbol`: "p <= x" on x,
// "p < n"; a chained one ("0 <= r < m") bounds its middle term, not m.
BoundKind compared_bound(std::string_view meaning, const std::string& symbol) {
    const std::vector<QuestionToken> t = tokenize_question(meaning);
    for (size_t i = 2; i < t.size(); ++i) {
        if (t[i].kind != TokenKind::Word || t[i].text != symbol) continue;
        size_t op = i - 1;
        bool equal = false;
        if (symbol_is(t[op], "=") && (symbol_is(t[op - 1], "<") || symbol_is(t[op - 1], ">"))) {
            equal = true;
            --op;
        }
        if (!symbol_is(t[op], "<") && !symbol_is(t[op], ">")) continue;
        if (op == 0 || t[op - 1].kind != TokenKind::Word) continue;
        if (op >= 2 && comparison(t[op - 2])) continue;
        if (t[op].text == "<") return equal ? BoundKind::AtMost : BoundKind::Below;
        return equal ? BoundKind::AtLeast : BoundKind::Above;
    }
    return BoundKind::None;
}

BoundKind opposite(BoundKind b) {
    switch (b) {
    case BoundKind::Below: return BoundKind::AtLeast;
    case BoundKind::AtMost: return BoundKind::Above;
    case BoundKind::Above: return BoundKind::AtMost;
    case BoundKind::AtLeast: return BoundKind::Below;
    case BoundKind::None: break;
    }
    return BoundKind::None;
}

bool upper(BoundKind b) { return b == BoundKind::Below || b == BoundKind::AtMost; }
bool lower(BoundKind b) { return b == BoundKind::Above || b == BoundKind::AtLeast; }

// The variable glued after a number, its coefficient: "y" after 124 in
// "124y^2"; empty when none.
std::string_view glued_variable(std::span<const QuestionToken> tokens, size_t p) {
    if (p + 1 >= tokens.size()) return {};
    const QuestionToken& next = tokens[p + 1];
    if (next.after_space || !variable_name(next)) return {};
    return next.text;
}

// '-' or '+' when that sign is written right before the number, else 0.
char sign_before(std::span<const QuestionToken> tokens, size_t p) {
    if (p == 0 || tokens[p - 1].kind != TokenKind::Symbol) return 0;
    const std::string& s = tokens[p - 1].text;
    if (s == "-" || s == "\u2212") return '-';
    return s == "+" ? '+' : 0;
}

// A letter that stands as a term of an expression or as a defined name:
// one letter, then at most three digits, subscript or superscript digits or
// underscores ("x", "x1", "x_1", "k\u2081", "m\u00b2"). "I" is the pronoun.
bool letter_word(const QuestionToken& t) {
    if (t.kind != TokenKind::Word || t.unread || t.text.empty() || t.text == "I") return false;
    const char first = t.text[0];
    if (!((first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z'))) return false;
    size_t i = 1, more = 0;
    while (i < t.text.size()) {
        const char32_t c = next_utf8_char(t.text, i);
        const bool index = (c >= '0' && c <= '9') || c == '_' || (c >= 0x2080 && c <= 0x2089) ||
                           (c >= 0x2070 && c <= 0x2079) || c == 0x00B2 || c == 0x00B3 || c == 0x00B9;
        if (!index || ++more > 3) return false;
    }
    return true;
}

// One letter alone, no article: "n" in "2 n" (a coefficient with a blank).
bool one_letter(const QuestionToken& t) {
    return t.kind == TokenKind::Word && t.text.size() == 1 && t.text != "a" && t.text != "A" && t.text != "I";
}

// Whether a letter written after a number with a blank ends there, as a
// coefficient's does ("2 n are", "2 n?"), rather than naming the value
// after it ("b 16", "g=5"): `next` is the token after the letter.
bool letter_ends_term(std::span<const QuestionToken> t, size_t next) {
    if (next >= t.size()) return true;
    if (t[next].kind == TokenKind::Word) return true;
    return t[next].kind == TokenKind::Symbol && in_list(t[next].text, {".", ",", ";", "?", "!", ")"});
}

// A letter term at i: "a" and "A" before a word are the article ("a
// number"), not a letter.
bool letter_term(std::span<const QuestionToken> t, size_t i) {
    if (i >= t.size() || !letter_word(t[i])) return false;
    return !((t[i].text == "a" || t[i].text == "A") && i + 1 < t.size() && t[i + 1].kind == TokenKind::Word);
}

// The operator that the Symbol token writes: "+", "-", "*", "/" or "^"; ""
// for another mark. The tokens write "\u00d7", "\u00b7", "\u2212" and "\u2013" as
// "*" and "-" already; the others are listed for a token made by hand.
std::string_view operator_of(const QuestionToken& t) {
    if (t.kind != TokenKind::Symbol) return {};
    static constexpr std::pair<std::string_view, std::string_view> marks[] = {
        {"+", "+"}, {"-", "-"}, {"*", "*"}, {"/", "/"}, {"^", "^"}, {"\u00d7", "*"}, {"\u00b7", "*"},
        {"\u22c5", "*"}, {"\u2217", "*"}, {"\u00f7", "/"}, {"\u2212", "-"}, {"\u2013", "-"}, {"\u2014", "-"},
    };
    for (const auto& [mark, op] : marks)
        if (t.text == mark) return op;
    return {};
}

// The operator a word writes between two terms: "plus", "minus", "times".
std::string_view word_operator(const QuestionToken& t) {
    if (t.kind != TokenKind::Word) return {};
    if (t.lower == "plus") return "+";
    if (t.lower == "minus") return "-";
    if (t.lower == "times") return "*";
    return {};
}

// The bracket that matches the one at i, scanning at most a few dozen
// tokens in the direction `step` (+1 after an opening one, -1 before a
// closing one); i itself when none does.
size_t matching_bracket(std::span<const QuestionToken> t, size_t i, int step) {
    int depth = 0;
    for (size_t k = i, seen = 0; k < t.size() && seen < 40; k += static_cast<size_t>(step), ++seen) {
        if (symbol_is(t[k], "(") || symbol_is(t[k], "[")) depth += step;
        if (symbol_is(t[k], ")") || symbol_is(t[k], "]")) depth -= step;
        if (depth == 0) return k;
        if (k == 0 && step < 0) break;
    }
    return i;
}

// The kind of term at i, on the `left` or the right of an operator, and
// the farthest token it takes: a coefficient's number with its letter
// ("2x"), a bracket with its contents.
std::pair<TermKind, size_t> term_at(std::span<const QuestionToken> t, size_t i, bool left) {
    if (i >= t.size()) return {TermKind::None, i};
    const QuestionToken& x = t[i];
    if (x.kind == TokenKind::Number) {
        if (!left && i + 1 < t.size() && !t[i + 1].after_space && letter_term(t, i + 1)) return {TermKind::Number, i + 1};
        // An exponent on the left is written with its base: "124y^2 + 1".
        if (left && i >= 2 && symbol_is(t[i - 1], "^")) {
            const auto [kind, far] = term_at(t, i - 2, true);
            if (kind != TermKind::None) return {TermKind::Number, far};
        }
        return {TermKind::Number, i};
    }
    if (letter_term(t, i)) {
        if (left && i > 0 && !x.after_space && t[i - 1].kind == TokenKind::Number) return {TermKind::Letter, i - 1};
        return {TermKind::Letter, i};
    }
    if (left && (symbol_is(x, ")") || symbol_is(x, "]"))) return {TermKind::Bracket, matching_bracket(t, i, -1)};
    if (!left && (symbol_is(x, "(") || symbol_is(x, "["))) return {TermKind::Bracket, matching_bracket(t, i, 1)};
    return {TermKind::None, i};
}

// A dash or slash with no blank between two numbers: an edge, a date, a
// range or a fraction ("1-2", "1/2"), which the reader reads, or names,
// elsewhere.
bool joins_two_numbers(std::span<const QuestionToken> t, size_t mark, std::string_view op) {
    if (op != "-" && op != "/") return false;
    if (mark == 0 || mark + 1 >= t.size() || t[mark].after_space || t[mark + 1].after_space) return false;
    return t[mark - 1].kind == TokenKind::Number && t[mark + 1].kind == TokenKind::Number;
}

// A dash between two numbers after "from", "range" or "between" writes a
// range, "from 1 - 1000", whose end is a whole value; `first` is the
// number before the dash.
bool range_dash(std::span<const QuestionToken> t, size_t first) {
    if (first == 0 || first + 2 >= t.size() || t[first].kind != TokenKind::Number) return false;
    return t[first - 1].kind == TokenKind::Word && in_list(t[first - 1].lower, {"from", "range", "between"}) &&
           operator_of(t[first + 1]) == "-" && t[first + 2].kind == TokenKind::Number;
}

// "a + 5-element set": the article and a sign, the number whole.
bool article_sign(std::span<const QuestionToken> t, size_t article, std::string_view op) {
    return op == "+" && (t[article].text == "a" || t[article].text == "A") && article > 0 &&
           t[article - 1].kind == TokenKind::Word;
}

// A word that joins a letter to the number after it as its definition.
bool defining_word(std::span<const QuestionToken> t, size_t i) {
    if (t[i].kind != TokenKind::Word) return false;
    return in_list(t[i].lower, {"is", "be", "being", "equals", "becomes"});
}

}  // namespace

std::optional<size_t> letter_named_input(std::span<const QuestionToken> tokens, size_t position,
                                         std::span<const InputSpec* const> inputs) {
    if (position == 0 || position >= tokens.size()) return std::nullopt;
    const QuestionToken& letter = tokens[position - 1];
    if (letter.kind != TokenKind::Word || reader_char_count(letter.text) > 2) return std::nullopt;
    for (size_t c = 0; c < inputs.size(); ++c)
        if (inputs[c]->symbol == letter.text) return c;
    return std::nullopt;
}

NumberJoints number_joints(std::span<const QuestionToken> t, size_t p, bool units) {
    NumberJoints out;
    const size_t n = t.size();
    if (p >= n || t[p].kind != TokenKind::Number) return out;
    // A sign that the tokens joined to the number after a term and a blank
    // is an operator: "n\u00b2 +7", "49 +4" ("a -5-element" keeps its sign).
    const auto signed_after_term = [&](size_t i) {
        if (i == 0 || i >= n || t[i].kind != TokenKind::Number || !t[i].after_space) return false;
        if (!t[i].text.starts_with('+') && !t[i].text.starts_with('-')) return false;
        return term_at(t, i - 1, true).first != TermKind::None && t[i - 1].text != "a" && t[i - 1].text != "A";
    };
    if (signed_after_term(p)) {
        const auto [kind, far] = term_at(t, p - 1, true);
        out.left = {t[p].text.substr(0, 1), kind, far};
    }
    if (p + 1 < n && signed_after_term(p + 1)) out.right = {t[p + 1].text.substr(0, 1), TermKind::Number, p + 1};
    // Before it: an operator and the term it joins.
    if (p >= 2 && out.left.term == TermKind::None) {
        std::string_view op = operator_of(t[p - 1]);
        size_t term = p - 2;
        if (op == "*" && symbol_is(t[p - 2], "*") && !t[p - 1].after_space) {
            op = "^";  // "2**5"
            term = p >= 3 ? p - 3 : n;
        }
        if (op.empty()) op = word_operator(t[p - 1]);
        if (!op.empty() && !joins_two_numbers(t, p - 1, op) && !(op == "-" && range_dash(t, p - 2)) &&
            !(term < n && article_sign(t, term, op))) {
            const auto [kind, far] = term_at(t, term, true);
            if (kind != TermKind::None) out.left = {std::string(op), kind, far};
        }
    }
    // After it: an operator and its term, a power word, or a glued letter.
    if (p + 1 < n && out.right.term == TermKind::None) {
        std::string_view op = operator_of(t[p + 1]);
        size_t term = p + 2;
        if (op == "*" && p + 2 < n && symbol_is(t[p + 2], "*") && !t[p + 2].after_space) {
            op = "^";
            term = p + 3;
        }
        if (op.empty()) op = word_operator(t[p + 1]);
        const QuestionToken& next = t[p + 1];
        if (!op.empty() && !joins_two_numbers(t, p + 1, op) && !(op == "-" && range_dash(t, p))) {
            const auto [kind, far] = term_at(t, term, false);
            if (kind != TermKind::None) out.right = {std::string(op), kind, far};
        } else if (next.kind == TokenKind::Word && (next.lower == "squared" || next.lower == "cubed")) {
            out.right = {next.lower, TermKind::None, p + 1};
        } else if (letter_term(t, p + 1) && next.lower != "k" &&
                   (!next.after_space || (one_letter(next) && letter_ends_term(t, p + 2)))) {
            // "2x", "3n", "2 n": a coefficient. "1k" is a scale, "5 m" a unit
            // where the capability takes units, and "a 17 b 16" and "p=47
            // g=5" name the next value by its letter.
            const std::optional<UnitReading> unit = units ? read_unit_after(t, p) : std::nullopt;
            if (!unit || is_dimensionless(unit->unit.dims)) out.right = {"", TermKind::Letter, p + 1};
        }
    }
    return out;
}

bool equation_side(std::span<const QuestionToken> t, size_t from, size_t to) {
    const auto relation = [](const QuestionToken& x) { return symbol_is(x, "=") || symbol_is(x, "\u2261"); };
    if (to + 1 < t.size() && relation(t[to + 1])) return true;
    return from > 0 && (symbol_is(t[from - 1], "\u2261") || (symbol_is(t[from - 1], "=") && equation_sign(t, from - 1)));
}

bool joined_as_documented(std::span<const QuestionToken> tokens, size_t position, const DocumentedLead& lead,
                          bool units) {
    const NumberJoints asked = number_joints(tokens, position, units);
    const NumberJoints documented = number_joints(lead.form->tokens, lead.position, units);
    return asked.left == documented.left && asked.right == documented.right;
}

std::optional<size_t> defined_letter_before(std::span<const QuestionToken> t, size_t p) {
    if (p < 2 || p >= t.size() || t[p].kind != TokenKind::Number) return std::nullopt;
    size_t letter = t.size();
    bool mark = false;  // "=", ":" or "|" rather than a word
    if (symbol_is(t[p - 1], "=")) {
        if (equation_sign(t, p - 1)) return std::nullopt;
        letter = p - 2;
        // "x := 2"
        if (symbol_is(t[letter], ":") && !t[p - 1].after_space && letter > 0) --letter;
        mark = true;
    } else if (symbol_is(t[p - 1], ":") || symbol_is(t[p - 1], "|")) {
        letter = p - 2;
        mark = true;
    } else if (defining_word(t, p - 1)) {
        letter = p - 2;
    } else if (t[p - 1].kind == TokenKind::Word && t[p - 1].lower == "to" && p >= 3) {
        // "k equal to 10", "r set to 12", "set K to 4".
        if (t[p - 2].kind == TokenKind::Word && in_list(t[p - 2].lower, {"equal", "set"}))
            letter = p - 3;
        else if (t[p - 3].kind == TokenKind::Word && t[p - 3].lower == "set")
            letter = p - 2;
    }
    if (letter >= t.size()) return std::nullopt;
    const QuestionToken& name = t[letter];
    // "I = 10" names a value; "I is" is the pronoun.
    if (!letter_word(name) && !(mark && name.kind == TokenKind::Word && name.text == "I")) return std::nullopt;
    // "2n = 10", "x + n = 5": the letter is a term of an expression.
    if (letter > 0 && ((!name.after_space && t[letter - 1].kind == TokenKind::Number) ||
                       !operator_of(t[letter - 1]).empty()))
        return std::nullopt;
    return letter;
}

size_t defined_expression_end(std::span<const QuestionToken> t, size_t p) {
    const size_t n = t.size();
    // "52 mod 7", "10 choose 3": a word that joins two numbers, which the
    // operators of an expression do not name.
    if (p + 2 >= n || t[p + 1].kind != TokenKind::Word || !in_list(t[p + 1].lower, {"mod", "modulo", "choose"}) ||
        t[p + 2].kind != TokenKind::Number)
        return p + 1;
    // The expression goes on to the end of its clause: a mark before a
    // blank, or "and" joining another definition.
    const auto ends_clause = [&](size_t e) {
        if (t[e].kind == TokenKind::Word) return t[e].lower == "and";
        return t[e].kind == TokenKind::Symbol && in_list(t[e].text, {".", ",", ";", "?", ":"}) &&
               (e + 1 == n || t[e + 1].after_space);
    };
    size_t e = p + 3;
    while (e < n && !ends_clause(e)) ++e;
    return e;
}

std::vector<size_t> letter_uses(std::span<const QuestionToken> t, size_t letter) {
    std::vector<size_t> out;
    if (letter >= t.size()) return out;
    const std::string& name = t[letter].text;
    for (size_t j = 0; j < t.size(); ++j) {
        if (j == letter || t[j].kind != TokenKind::Word || t[j].unread) continue;
        const std::string& w = t[j].text;
        bool use = w == name;
        // "n-bit": the letter leading a hyphenated word of letters.
        if (!use && w.size() > name.size() + 2 && w.starts_with(name) && w[name.size()] == '-') {
            const std::string_view rest = std::string_view(w).substr(name.size() + 1);
            use = std::all_of(rest.begin(), rest.end(), [](char c) { return (c >= 'a' && c <= 'z') || c == '-'; });
        }
        if (!use) continue;
        // "a" and "A" before a word are the article ("as a sum", "is 50 a
        // sum") except after a mark, where they are the letter ("= a mod 6").
        if ((name == "a" || name == "A") && j + 1 < t.size() && t[j + 1].kind == TokenKind::Word &&
            (j == 0 || t[j - 1].kind != TokenKind::Symbol))
            continue;
        // Another definition of the same letter.
        bool defines = false;
        for (size_t v = j + 2; v <= j + 3 && v < t.size() && !defines; ++v)
            defines = defined_letter_before(t, v) == j;
        if (!defines) out.push_back(j);
    }
    return out;
}

bool vertex_place(const Procedure& procedure, std::span<const QuestionToken> tokens, size_t position) {
    const bool names_vertices = std::any_of(procedure.inputs.begin(), procedure.inputs.end(), [](const InputSpec& in) {
        return in.type == "text" && lower_text(in.meaning).find("vertex") != std::string::npos;
    });
    if (!names_vertices || position == 0 || position >= tokens.size()) return false;
    const auto word = [&](size_t back) -> std::string_view {
        if (back > position || tokens[position - back].kind != TokenKind::Word) return {};
        return tokens[position - back].lower;
    };
    if (word(1) == "from" || word(1) == "to" || word(1) == "vertex" || word(1) == "node") return true;
    static constexpr std::string_view ends[] = {"start", "starts", "starting", "begin", "begins", "beginning",
                                                "end",   "ends",   "ending",   "finish", "finishes", "finishing"};
    return word(1) == "at" && std::find(std::begin(ends), std::end(ends), word(2)) != std::end(ends);
}

BoundKind bound_sense(const Procedure& procedure, const InputSpec& input) {
    if (input.type != "integer") return BoundKind::None;
    const std::string own = lower_text(input.meaning);
    if (own.find("upper bound") != std::string::npos || own.find("upper end") != std::string::npos ||
        own.find("range 1 to") != std::string::npos)
        return BoundKind::AtMost;
    if (own.find("lower bound") != std::string::npos) return BoundKind::AtLeast;
    for (const OutputSpec& out : procedure.outputs)
        if (const BoundKind b = compared_bound(out.meaning, input.symbol); b != BoundKind::None) return b;
    return BoundKind::None;
}

WrittenBound written_bound(std::span<const QuestionToken> tokens, size_t position) {
    if (position == 0 || position > tokens.size()) return {};
    const auto word = [&](size_t back) -> std::string_view {
        if (back > position) return {};
        const QuestionToken& t = tokens[position - back];
        return t.kind == TokenKind::Word ? std::string_view(t.lower) : std::string_view();
    };
    const auto negated = [&](size_t back) { return in_list(word(back), {"not", "no", "never"}); };
    // "≤ 13" is read as "<" and a glued "=".
    const QuestionToken& before = tokens[position - 1];
    if (symbol_is(before, "=") && position >= 2 && !before.after_space) {
        if (symbol_is(tokens[position - 2], "<")) return {BoundKind::AtMost, 2};
        if (symbol_is(tokens[position - 2], ">")) return {BoundKind::AtLeast, 2};
    }
    if (symbol_is(before, "<")) return {BoundKind::Below, 1};
    if (symbol_is(before, ">")) return {BoundKind::Above, 1};
    const auto than = [&](std::string_view w) {
        if (in_list(w, {"less", "smaller", "fewer", "lower"})) return BoundKind::Below;
        if (in_list(w, {"more", "greater", "larger", "bigger", "higher"})) return BoundKind::Above;
        return BoundKind::None;
    };
    // "less than 13", "not more than 13", "less than or equal to 13".
    if (word(1) == "than") {
        const BoundKind b = than(word(2));
        if (b == BoundKind::None) return {};
        return negated(3) ? WrittenBound{opposite(b), 3} : WrittenBound{b, 2};
    }
    if (word(1) == "to" && word(2) == "equal" && word(3) == "or" && word(4) == "than") {
        const BoundKind b = than(word(5));
        if (b == BoundKind::Below) return {BoundKind::AtMost, 5};
        if (b == BoundKind::Above) return {BoundKind::AtLeast, 5};
        return {};
    }
    if (word(2) == "at" && word(1) == "most") return {BoundKind::AtMost, 2};
    if (word(2) == "at" && word(1) == "least") return {BoundKind::AtLeast, 2};
    if (word(2) == "up" && word(1) == "to") return {BoundKind::AtMost, 2};
    const std::string_view w = word(1);
    BoundKind b = BoundKind::None;
    if (in_list(w, {"below", "under", "beneath", "before"})) b = BoundKind::Below;
    if (in_list(w, {"above", "over", "after", "exceeding", "exceeds", "exceed", "beyond"})) b = BoundKind::Above;
    if (b == BoundKind::None) return {};
    if (negated(2) || in_list(word(2), {"dont", "doesnt", "cannot"})) return {opposite(b), 2};
    return {b, 1};
}

std::optional<int> bound_shift(BoundKind sense, BoundKind written) {
    if (sense == BoundKind::None || written == BoundKind::None) return 0;
    if (upper(sense) != upper(written) || lower(sense) != lower(written)) return std::nullopt;
    if (sense == written) return 0;
    // An inclusive input with a strict bound, or the reverse: "less than 13"
    // is "at most 12", "more than 13" is "at least 14".
    if (sense == BoundKind::AtMost) return -1;
    if (sense == BoundKind::Below) return 1;
    if (sense == BoundKind::AtLeast) return 1;
    return -1;
}

std::optional<InputValue> bound_value(const Procedure& procedure, const InputSpec& input,
                                      std::span<const QuestionToken> tokens, size_t position, InputValue stated,
                                      std::string& doubt) {
    const BoundKind sense = bound_sense(procedure, input);
    if (sense == BoundKind::None) return stated;
    const WrittenBound written = written_bound(tokens, position);
    const std::optional<int> shift = bound_shift(sense, written.bound);
    std::string phrase;
    for (size_t i = position - written.tokens; i <= position && i < tokens.size(); ++i)
        phrase += (phrase.empty() || !tokens[i].after_space ? "" : " ") + tokens[i].text;
    if (!shift) {
        doubt = fmt::format("'{}' bounds {} from the other side", cut_for_message(phrase), input_name(input));
        return std::nullopt;
    }
    if (*shift == 0) return stated;
    // A number that is no whole number of 64 bits is left as stated: the
    // field refuses it ("2.5"), or it is far beyond any range.
    if (stated.kind() != InputValue::Kind::Int) return stated;
    int64_t moved = 0;
    if (__builtin_add_overflow(stated.as_int(), static_cast<int64_t>(*shift), &moved)) return stated;
    const double x = static_cast<double>(moved);
    if ((input.min && x < input.min->value) || (input.max && x > input.max->value)) {
        doubt = fmt::format("'{}' makes {} = {}, out of its range", cut_for_message(phrase), input_name(input), moved);
        return std::nullopt;
    }
    return InputValue::integer(moved);
}

namespace {

// The start of a range phrase "from a to b" at i: two numbers, or, with
// `loose_end`, a second one that may be several ("from 1 to 917 6").
bool range_phrase_at(std::span<const QuestionToken> t, size_t i, bool loose_end = true) {
    const auto word = [&](size_t at, std::string_view w) {
        return at < t.size() && t[at].kind == TokenKind::Word && t[at].lower == w;
    };
    const auto number = [&](size_t at) {
        return at < t.size() &&
               (t[at].kind == TokenKind::Number ||
                (loose_end && at == i + 3 && (t[at].kind == TokenKind::Group || is_unread_number(t[at]))));
    };
    return word(i, "from") && number(i + 1) && word(i + 2, "to") && number(i + 3);
}

}  // namespace

void set_aside_range_phrases(ValueReaderState& s) {
    const std::span<const QuestionToken> t = s.tokens;
    if (t.size() < 4) return;
    bool asked = false;
    for (size_t i = 0; i + 3 < t.size() && !asked; ++i) asked = range_phrase_at(t, i);
    if (!asked) return;
    // A capability that reads a walk's vertices, or that a documented
    // question asks with a range, reads the phrase.
    for (const InputSpec& in : s.procedure.inputs)
        if (in.type == "text" && lower_text(in.meaning).find("vertex") != std::string::npos) return;
    for (const DocumentedForm& form : s.index.documented_forms) {
        if (form.key != s.procedure.key) continue;
        for (size_t i = 0; i + 3 < form.tokens.size(); ++i)
            if (range_phrase_at(form.tokens, i)) return;
    }
    // So does one with an input that its own meaning calls a bound or a
    // range's end: a bound for every variable only where the range follows
    // "each", "every" or "all" ("with each variable from 1 to 5"). A bound
    // that a result compares with ("the smallest prime greater than n") is
    // no range.
    const auto bounds = [&](size_t from) {
        bool every = false;
        for (size_t k = from; k-- > 0 && k + 4 >= from && !every;)
            every = t[k].kind == TokenKind::Word && in_list(t[k].lower, {"each", "every", "all"});
        return std::any_of(s.procedure.inputs.begin(), s.procedure.inputs.end(), [&](const InputSpec& in) {
            const std::string own = lower_text(in.meaning);
            const bool bound = own.find("upper bound") != std::string::npos ||
                               own.find("upper end") != std::string::npos ||
                               own.find("range 1 to") != std::string::npos ||
                               own.find("lower bound") != std::string::npos;
            return bound && (every || own.find("every variable") == std::string::npos);
        });
    };
    for (size_t i = 0; i + 3 < t.size(); ++i) {
        if (!range_phrase_at(t, i) || s.used[i + 1] || s.used[i + 3] || bounds(i)) continue;
        s.used[i + 1] = s.used[i + 3] = true;
        ++s.reading.unread;
        s.doubt(fmt::format("the range '{}' is no part of a question of {}, and its numbers fill no field",
                            cut_for_message(tokens_as_typed(t, {i, 4})), s.procedure.name));
        i += 3;
    }
}

void read_worded_values(ValueReaderState& s) {
    const std::vector<const InputSpec*> inputs = unfilled_number_inputs(s.procedure.inputs, s.filled);
    if (inputs.empty()) return;
    const std::vector<std::string> words = token_words(s.tokens);
    const auto written = [&](const std::vector<std::string>& phrase) { return holds_phrase(words, phrase); };
    const size_t variables = equation_variables(s.tokens);
    for (const InputSpec* in : inputs) {
        if (in->type != "integer") continue;
        // An input that counts variables, where the question writes them.
        if (variables >= 2 && lower_text(in->meaning).find("number of variables") != std::string::npos) {
            s.filled.insert_or_assign(in->symbol, InputValue::integer(static_cast<int64_t>(variables)));
            continue;
        }
        // A bound that the question writes with a number on every variable
        // for the input's side: "non-negative ... with each variable at
        // least 2" codes no lower bound of 0 ("with x1 > 2" bounds one).
        const BoundKind sense = bound_sense(s.procedure, *in);
        bool bounded = false;
        for (size_t p = 0; p < s.tokens.size() && sense != BoundKind::None && !bounded; ++p) {
            if (s.tokens[p].kind != TokenKind::Number) continue;
            const WrittenBound b = written_bound(s.tokens, p);
            if (!((lower(sense) && lower(b.bound)) || (upper(sense) && upper(b.bound)))) continue;
            for (size_t k = p - b.tokens; k-- > 0 && k + 4 >= p - b.tokens && !bounded;)
                bounded = in_list(s.tokens[k].lower, {"each", "every", "all"});
        }
        if (bounded) continue;
        // A coded value whose word, and no other code's, the question writes.
        std::optional<int64_t> chosen;
        size_t count = 0;
        for (const auto& [value, text] : coded_values(in->meaning))
            if (written(phrase_words(text)) && count++ == 0) chosen = value;
        if (count == 1) s.filled.insert_or_assign(in->symbol, InputValue::integer(*chosen));
    }
}

std::optional<double> number_word_value(std::string_view lower) {
    for (size_t i = 0; i < NUMBER_WORDS.size(); ++i)
        if (NUMBER_WORDS[i] == lower) return static_cast<double>(i + 1);
    return std::nullopt;
}

std::vector<std::vector<DocumentedLead>> documented_leads(const ReadingIndex& index, const Procedure& procedure) {
    std::vector<std::vector<DocumentedLead>> out(procedure.inputs.size());
    for (const DocumentedForm& form : index.documented_forms) {
        if (form.key != procedure.key) continue;
        for (const FormInput& fi : form.inputs) {
            // A slot that reads the number negated, or computes the input
            // from it ("8 sides" for n = 6), gives no place to the stated
            // number as it stands.
            if (!fi.value.slot || fi.value.slot->kind.type != SlotType::NumberSlot || fi.value.slot->kind.negate ||
                fi.value.slot->kind.computed || fi.value.slot->kind.power_of_ten)
                continue;
            for (size_t i = 0; i < procedure.inputs.size(); ++i)
                if (procedure.inputs[i].symbol == fi.name) out[i].push_back({&form, fi.value.slot->position});
        }
    }
    return out;
}

bool same_lead(std::span<const QuestionToken> tokens, size_t position, const DocumentedLead& lead) {
    const std::span<const QuestionToken> form = lead.form->tokens;
    if (position == 0 || lead.position == 0 || position >= tokens.size() || lead.position >= form.size()) return false;
    // The base of a power is a value only where the documented one is a
    // base too: "the remainder of 2^10" does not state 2.
    if (power_base(tokens, position) != power_base(form, lead.position)) return false;
    // A coefficient's place is its variable's: 124 in "x^2 = 124y^2 + 1"
    // stands where 61 stands in "x^2 - 61y^2 = 1".
    // A minus sign before it is the coefficient's own, which the documented
    // place does not read: "(1 - 5x)^6" has a = -5, not 5. Across the "="
    // of an equation the sign turns, so a term there takes the place of a
    // subtracted one.
    if (const std::string_view v = glued_variable(form, lead.position); !v.empty()) {
        const char asked_sign = sign_before(tokens, position), documented_sign = sign_before(form, lead.position);
        if (asked_sign == '-' && documented_sign != '-') return false;
        if (asked_sign == '+' && documented_sign == '-') return false;
        return glued_variable(tokens, position) == v;
    }
    // Bounds of the same side are one role: "each variable less than 5"
    // bounds what "each variable at most 5" bounds, one less.
    const BoundKind asked = written_bound(tokens, position).bound;
    const BoundKind documented = written_bound(form, lead.position).bound;
    if (asked != BoundKind::None && documented != BoundKind::None) return upper(asked) == upper(documented);
    const QuestionToken& q = tokens[position - 1];
    const QuestionToken& d = form[lead.position - 1];
    if (q.kind != d.kind) return false;
    if (q.kind == TokenKind::Symbol) {
        if (q.text != d.text) return false;
        if (q.text == "\u2261") return true;  // "≡ 9"
        return q.text == "=" && equation_sign(tokens, position - 1) && equation_sign(form, lead.position - 1);
    }
    if (q.kind != TokenKind::Word || q.lower != d.lower) return false;
    if (!is_stop_word(q.lower) || q.lower == "from") return true;
    return position >= 2 && lead.position >= 2 && same_before(tokens[position - 2], form[lead.position - 2]);
}

namespace {

// Whether the number at p is an end of a range phrase "from a to b": the
// phrase writes a range, so the word after its end follows the range, not
// the number ("the 12th from 1 to 917 Bell number" does not count 917
// Bell numbers).
bool range_end(std::span<const QuestionToken> t, size_t p) {
    return (p >= 1 && range_phrase_at(t, p - 1, false)) || (p >= 3 && range_phrase_at(t, p - 3, false));
}

}  // namespace

bool same_noun_after(std::span<const QuestionToken> tokens, size_t position, const DocumentedLead& lead) {
    const std::span<const QuestionToken> form = lead.form->tokens;
    if (position + 1 >= tokens.size() || lead.position + 1 >= form.size()) return false;
    if (range_end(tokens, position) && !range_end(form, lead.position)) return false;
    const QuestionToken& q = tokens[position + 1];
    const QuestionToken& d = form[lead.position + 1];
    if (q.kind != TokenKind::Word || d.kind != TokenKind::Word || !q.after_space || !d.after_space) return false;
    if (is_stop_word(q.lower) || number_word_value(q.lower)) return false;
    return normalize_word(without_apostrophes(q.lower)) == normalize_word(without_apostrophes(d.lower));
}

namespace {

// The word and the function word after the number at p ("divided", "by"),
// one stop word before them passed over; none when they are not there.
std::optional<std::pair<std::string, std::string>> words_after(std::span<const QuestionToken> t, size_t p) {
    size_t w = p + 1;
    if (w < t.size() && t[w].kind == TokenKind::Word && is_stop_word(t[w].lower)) ++w;
    if (w + 1 >= t.size() || t[w].kind != TokenKind::Word || is_stop_word(t[w].lower)) return std::nullopt;
    const QuestionToken& f = t[w + 1];
    if (f.kind != TokenKind::Word || !is_stop_word(f.lower)) return std::nullopt;
    return std::pair{normalize_word(without_apostrophes(t[w].lower)), f.lower};
}

}  // namespace

bool same_words_after(std::span<const QuestionToken> tokens, size_t position, const DocumentedLead& lead) {
    const std::span<const QuestionToken> form = lead.form->tokens;
    if (position >= tokens.size() || lead.position >= form.size()) return false;
    if (power_base(tokens, position) != power_base(form, lead.position)) return false;
    if (is_exponent(tokens, position) != is_exponent(form, lead.position)) return false;
    if (range_end(tokens, position) && !range_end(form, lead.position)) return false;
    const auto asked = words_after(tokens, position);
    return asked && asked == words_after(form, lead.position);
}

}  // namespace ze
