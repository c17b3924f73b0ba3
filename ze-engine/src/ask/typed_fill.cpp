#include "ask/typed_fill.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>
#include <optional>
#include <unordered_set>

#include <fmt/format.h>
#include <unicode/uchar.h>

#include "ask/index.h"
#include "ask/reading.h"
#include "ask/taking_out.h"
#include "ask/value_roles.h"
#include "ask/values.h"
#include "base/typed_chars.h"
#include "base/utf8.h"
#include "solver/coerce.h"
#include "solver/list_text.h"

namespace ze {

namespace {

struct TypedChar {
    char32_t c = 0;
    size_t from = 0;  // its bytes in the text
    size_t to = 0;
};

std::vector<TypedChar> typed_chars(std::string_view text) {
    std::vector<TypedChar> out;
    for (size_t at = 0; at < text.size();) {
        const size_t from = at;
        const char32_t c = next_utf8_char(text, at);
        if (at == from) ++at;
        out.push_back({c, from, at});
    }
    return out;
}

bool is_digit(char32_t c) { return digit_zero(c).has_value(); }

bool is_mark(char32_t c) {
    const int8_t type = c <= 0x10FFFF ? u_charType(static_cast<UChar32>(c)) : static_cast<int8_t>(U_UNASSIGNED);
    return type == U_NON_SPACING_MARK || type == U_ENCLOSING_MARK || type == U_COMBINING_SPACING_MARK;
}

bool is_blank(char32_t c) { return char_kind(c) == CharKind::Blank; }

// A character that parts nothing a student reads as two writings: a blank
// or a line end, a control or another character the readers refuse, one
// that draws nothing, a combining mark, or U+FFFD for a byte that was no
// character.
bool is_loose(char32_t c) { return char_kind(c) != CharKind::Shown || is_mark(c) || c == 0xFFFD; }

// A comma, dot or apostrophe glued to the digit before it, with no blank
// after it: it joins digits ("12,34", "100.000,5", "1'000"). An underscore
// writes a base ("255_10"), and joins nothing.
bool is_glue(const std::vector<TypedChar>& chars, size_t k, bool commas = true) {
    const char32_t c = chars[k].c;
    if ((c != U',' || !commas) && c != U'.' && c != U'\'' && c != U'\u2019') return false;
    return k > 0 && is_digit(chars[k - 1].c) && k + 1 < chars.size() && !is_blank(chars[k + 1].c);
}

bool is_sign(char32_t c) { return c == U'-' || c == U'+' || c == U'\u2212'; }

// The dashes that join two clauses when blanks stand on both sides ("— is
// 97 a prime number?"). The hyphen-minus and the minus sign are left out:
// between blanks they subtract ("1 - 235x").
bool is_clause_dash(char32_t c) {
    return (c >= 0x2012 && c <= 0x2015) || c == 0x2E3A || c == 0x2E3B || c == 0xFE58 || c == 0xFE31 || c == 0xFE32;
}

std::string lower_ascii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// The words that open a statement of one letter's value.
bool opens_statement(std::string_view word) {
    static const std::vector<std::string_view> words = {"given", "let", "suppose", "assume", "if",
                                                         "where", "with", "say",   "take",    "set"};
    return std::find(words.begin(), words.end(), word) != words.end();
}

// The end of the word of letters that starts at chars[i].
size_t word_end(const std::vector<TypedChar>& chars, size_t i) {
    while (i < chars.size() && is_alphabetic_char(chars[i].c)) ++i;
    return i;
}

bool has_letter_or_digit(const std::vector<TypedChar>& chars, size_t first, size_t last) {
    for (size_t i = first; i < last; ++i)
        if (is_letter_or_digit_char(chars[i].c)) return true;
    return false;
}

// The whole runs of digits among chars[first, last), as character indices.
// Without `commas`, a glued comma parts two runs: the entries of a list
// ("5,2,2").
std::vector<std::pair<size_t, size_t>> digit_runs(const std::vector<TypedChar>& chars, size_t first, size_t last,
                                                  bool commas = true) {
    std::vector<std::pair<size_t, size_t>> out;
    for (size_t i = first; i < last;) {
        if (!is_digit(chars[i].c)) {
            ++i;
            continue;
        }
        size_t end = i + 1;
        for (size_t k = end; k < last;) {
            if (is_digit(chars[k].c)) {
                end = ++k;
                continue;
            }
            if (is_loose(chars[k].c) || is_glue(chars, k, commas)) {
                ++k;
                continue;
            }
            break;
        }
        out.emplace_back(i, end);
        i = end;
    }
    return out;
}

// A statement "<word> <name> = <number>" at chars[i] (blanks skipped), or a
// note "(<name> = <number>)": the clause it makes, none when there is none.
// `lead` asks for the opening word; without it the name stands in brackets.
std::optional<QuestionClause> statement_at(const std::vector<TypedChar>& chars, std::string_view text, size_t i,
                                           size_t last, bool in_brackets) {
    const auto skip_blanks = [&](size_t k) {
        while (k < last && is_blank(chars[k].c)) ++k;
        return k;
    };
    QuestionClause out;
    out.from = chars[i].from;
    size_t k = i;
    if (in_brackets) {
        if (chars[k].c != U'(') return std::nullopt;
        k = skip_blanks(k + 1);
    } else {
        k = skip_blanks(k);
        const size_t end = word_end(chars, k);
        if (end == k || !opens_statement(lower_ascii(text.substr(chars[k].from, chars[end - 1].to - chars[k].from))))
            return std::nullopt;
        k = skip_blanks(end);
    }
    // The name: a letter, then letters and digits.
    if (k >= last || !is_alphabetic_char(chars[k].c)) return std::nullopt;
    size_t name_end = k;
    while (name_end < last && is_letter_or_digit_char(chars[name_end].c)) ++name_end;
    if (name_end - k > 8) return std::nullopt;
    out.name = std::string(text.substr(chars[k].from, chars[name_end - 1].to - chars[k].from));
    k = skip_blanks(name_end);
    if (k >= last || chars[k].c != U'=') return std::nullopt;
    k = skip_blanks(k + 1);
    const size_t value_first = k;
    if (k < last && is_sign(chars[k].c)) ++k;
    if (k >= last || !is_digit(chars[k].c)) return std::nullopt;
    const std::vector<std::pair<size_t, size_t>> runs = digit_runs(chars, k, last);
    if (runs.empty() || runs.front().first != k) return std::nullopt;
    const size_t value_last = runs.front().second;
    out.value_from = chars[value_first].from;
    out.value_to = chars[value_last - 1].to;
    k = skip_blanks(value_last);
    if (in_brackets) {
        if (k >= last || chars[k].c != U')') return std::nullopt;
        ++k;
    } else if (k < last && chars[k].c != U',' && chars[k].c != U'.' && chars[k].c != U';') {
        return std::nullopt;
    } else if (k < last) {
        ++k;
    }
    out.to = k < chars.size() ? chars[k].from : text.size();
    out.statement = true;
    out.note = in_brackets;
    return out;
}

// Whether a statement's letter is used in the question's text ("Let a =
// 4. ... (x - 2a)^3", "Let n = 2. ... 4n-bit"): it defines a letter of the
// question, and says nothing of the field of that name.
bool letter_used(std::string_view q, const QuestionClause& statement) {
    const std::string& name = statement.name;
    // One letter, with digits after it at most ("n", "x1"); a word ("up")
    // is no letter of a formula.
    if (name.empty() || !std::isalpha(static_cast<unsigned char>(name[0])) ||
        name.find_first_not_of("0123456789", 1) != std::string::npos)
        return false;
    for (size_t at = q.find(name); at != std::string_view::npos; at = q.find(name, at + 1)) {
        if (at >= statement.from && at < statement.to) continue;
        const bool before_ok = at == 0 || !std::isalpha(static_cast<unsigned char>(q[at - 1]));
        const size_t after = at + name.size();
        const bool after_ok = after >= q.size() || !std::isalnum(static_cast<unsigned char>(q[after]));
        if (before_ok && after_ok) return true;
    }
    return false;
}

// Whether a clause is one letter and one number ("k | 4", "n = 10") and
// the letter is used elsewhere in the question: a definition.
bool defines_used_letter(std::string_view q, const QuestionClause& clause) {
    const std::vector<TypedChar> chars = typed_chars(q.substr(clause.from, clause.to - clause.from));
    size_t letters = 0, numbers = 0;
    QuestionClause named = clause;
    for (size_t k = 0; k < chars.size();) {
        if (is_alphabetic_char(chars[k].c)) {
            const size_t end = word_end(chars, k);
            ++letters;
            named.name = std::string(q.substr(clause.from + chars[k].from, chars[end - 1].to - chars[k].from));
            k = end;
        } else if (is_digit(chars[k].c)) {
            ++numbers;
            while (k < chars.size() && is_digit(chars[k].c)) ++k;
        } else {
            ++k;
        }
    }
    return letters == 1 && numbers == 1 && letter_used(q, named);
}

// One piece between two joiners, with its statements and notes cut out.
// A piece that reads as a question of its own (`asks`: it borders a joiner
// that parts two such questions) is no label, short as it is ("Is 97
// prime").
void add_piece(const std::vector<TypedChar>& chars, std::string_view text, size_t first, size_t last,
               std::vector<QuestionClause>& out, bool asks = false) {
    size_t start = first;
    // A clause without the blanks and the commas at its ends.
    const auto close = [&](size_t end) {
        if (!has_letter_or_digit(chars, start, end)) return;
        size_t a = start, b = end;
        while (a < b && (is_blank(chars[a].c) || chars[a].c == U',')) ++a;
        while (b > a && (is_blank(chars[b - 1].c) || chars[b - 1].c == U',')) --b;
        // A label and a number alone ("PS: 99", "Page 124", "11") is a note
        // of its own: it fills nothing.
        size_t words = 0, numbers = 0;
        bool other = false;
        for (size_t k = a; k < b;) {
            if (is_alphabetic_char(chars[k].c)) {
                ++words;
                k = word_end(chars, k);
            } else if (is_digit(chars[k].c)) {
                ++numbers;
                while (k < b && is_digit(chars[k].c)) ++k;
            } else {
                other = other || (chars[k].c != U':' && chars[k].c != U'.' && !is_blank(chars[k].c));
                ++k;
            }
        }
        const bool label = words <= 2 && numbers == 1 && !other && !asks;
        out.push_back({chars[a].from, chars[b - 1].to, label, label, {}, 0, 0});
    };
    // A statement opens the piece.
    size_t i = first;
    while (i < last && is_blank(chars[i].c)) ++i;
    if (i < last) {
        if (std::optional<QuestionClause> s = statement_at(chars, text, i, last, false)) {
            out.push_back(*s);
            while (start < last && chars[start].from < s->to) ++start;
        }
    }
    for (size_t k = start; k < last; ++k) {
        if (chars[k].c != U'(') continue;
        std::optional<QuestionClause> note = statement_at(chars, text, k, last, true);
        // A note that gives a letter the question uses defines it ("choose
        // n books from 10 (n = 3)"): it stays in its clause.
        if (!note || letter_used(text, *note)) continue;
        close(k);
        out.push_back(*note);
        start = k;
        while (start < last && chars[start].from < note->to) ++start;
        k = start == 0 ? 0 : start - 1;
    }
    close(last);
}

}  // namespace

std::vector<std::pair<size_t, size_t>> whole_digit_runs(std::string_view text, size_t from, size_t to) {
    const std::vector<TypedChar> chars = typed_chars(text);
    size_t first = 0, last = chars.size();
    while (first < chars.size() && chars[first].from < from) ++first;
    while (last > first && chars[last - 1].to > to) --last;
    std::vector<std::pair<size_t, size_t>> out;
    for (const auto& [a, b] : digit_runs(chars, first, last)) out.emplace_back(chars[a].from, chars[b - 1].to);
    return out;
}

namespace {

// A joiner between two clauses: its bytes [from, to), which neither clause
// holds. `always` joiners part every question: ";", a line end, a dash
// between blanks, "also", "then". The others, a comma before a blank and
// "and", join the parts of one documented wording as well ("Is 12
// squarefree, and what is its Möbius value?"): they part two clauses only
// where each reads a question of its own. A sentence's end parts nothing
// here: the reader reads the sentences of a question apart itself.
struct Joiner {
    size_t from = 0;
    size_t to = 0;
    bool always = false;
};

// Whether a word of two letters or more follows chars[i] after blanks, or
// a number and such a word: a clause that asks opens so ("what", "is",
// "compute", "100 letters are put ..."), where an entry of a list, an edge
// or a congruence does not ("36 and 24", "6 or 7", "2-4", "x ≡ 3").
bool word_follows(std::string_view text, const std::vector<TypedChar>& chars, size_t i) {
    while (i < chars.size() && is_blank(chars[i].c)) ++i;
    if (word_end(chars, i) >= i + 2) return true;
    if (i >= chars.size() || !is_digit(chars[i].c)) return false;
    while (i < chars.size() && is_digit(chars[i].c)) ++i;
    if (i >= chars.size() || !is_blank(chars[i].c)) return false;
    while (i < chars.size() && is_blank(chars[i].c)) ++i;
    const size_t end = word_end(chars, i);
    if (end < i + 2) return false;
    const std::string word = lower_ascii(text.substr(chars[i].from, chars[end - 1].to - chars[i].from));
    return word != "and" && word != "or";
}

// The joiners of a question, in order. A comma or "and" inside brackets or
// quotation marks ("C(52, 5)", "\"HELLO, WORLD\"") joins nothing; nor does
// one that no word follows ("gcd of 84, 36 and 24", "edges 1-2, 2-3"), nor
// a comma glued between digits ("1,000").
std::vector<Joiner> question_joiners(std::string_view question, const std::vector<TypedChar>& chars) {
    std::vector<Joiner> out;
    size_t depth = 0;
    bool quoted = false;
    for (size_t i = 0; i < chars.size(); ++i) {
        const char32_t c = chars[i].c;
        const bool next_blank = i + 1 >= chars.size() || is_blank(chars[i + 1].c);
        const bool prev_blank = i == 0 || is_blank(chars[i - 1].c);
        if (c == U'(' || c == U'[' || c == U'{') ++depth;
        if ((c == U')' || c == U']' || c == U'}') && depth > 0) --depth;
        if (c == U'"' || c == U'\u201c' || c == U'\u201d') quoted = !quoted;
        // A comma joins only where a word follows it.
        const auto open = [&] { return depth == 0 && !quoted && word_follows(question, chars, i + 1); };
        if (is_line_break(c) || c == U';' || c == U'\uff1b' || c == U'\u061b') {
            out.push_back({chars[i].from, chars[i].to, true});
            continue;
        }
        if (is_clause_dash(c) && prev_blank && next_blank) {
            out.push_back({chars[i].from, chars[i].to, true});
            continue;
        }
        if ((c == U',' || c == U'\uff0c') && i + 1 < chars.size() && is_blank(chars[i + 1].c) && open()) {
            out.push_back({chars[i].from, chars[i].to, false});
            continue;
        }
        if (!is_alphabetic_char(c) || (i > 0 && is_letter_or_digit_char(chars[i - 1].c))) continue;
        const size_t end = word_end(chars, i);
        if (end < chars.size() && is_digit(chars[end].c)) {
            i = end - 1;
            continue;
        }
        const std::string word = lower_ascii(question.substr(chars[i].from, chars[end - 1].to - chars[i].from));
        if (word == "also" || word == "then")
            out.push_back({chars[i].from, chars[end - 1].to, true});
        else if (word == "and" && depth == 0 && !quoted && word_follows(question, chars, end) && prev_blank &&
                 end < chars.size() && is_blank(chars[end].c))
            out.push_back({chars[i].from, chars[end - 1].to, false});
        i = end - 1;
    }
    return out;
}

}  // namespace

std::vector<QuestionClause> question_clauses(std::string_view question, std::span<const std::pair<size_t, size_t>> apart) {
    const std::vector<TypedChar> chars = typed_chars(question);
    std::vector<QuestionClause> out;
    size_t start = 0;
    bool asks = false;  // the piece follows a joiner of `apart`
    for (const Joiner& j : question_joiners(question, chars)) {
        const bool between = std::any_of(apart.begin(), apart.end(), [&](const std::pair<size_t, size_t>& a) {
            return a.first == j.from && a.second == j.to;
        });
        if (!j.always && !between) continue;
        size_t end = start;
        while (end < chars.size() && chars[end].from < j.from) ++end;
        size_t next = end;
        while (next < chars.size() && chars[next].from < j.to) ++next;
        add_piece(chars, question, start, end, out, asks || between);
        start = next;
        asks = between;
    }
    add_piece(chars, question, start, chars.size(), out, asks);
    // A question of labels and numbers alone has no note: it is its own.
    if (std::none_of(out.begin(), out.end(), [](const QuestionClause& c) { return !c.statement; }))
        for (QuestionClause& c : out)
            if (c.note && c.name.empty()) c.statement = c.note = false;
    return out;
}

namespace {

// A question is read apart at most over this many pieces between joiners,
// and a clause spans at most this many of them.
constexpr size_t kApartPieces = 24;
constexpr size_t kClausePieces = 8;

std::string capability_of(const json::Value& read) {
    const json::Value* key = read.find("capability");
    return key != nullptr && key->is_string() ? key->as_string() : std::string();
}

bool answered(const json::Value& read) {
    const json::Value* code = read.find("outcome");
    return code != nullptr && code->is_string() && code->as_string() == "SOLVED";
}

// Whether a clause read alone asks a question of a capability with values
// of its own, and needs inputs it does not give, and no more: its
// message's one note names them.
bool asks_for_more(const json::Value& read) {
    const json::Value* code = read.find("outcome");
    const json::Value* needs = read.find("needs");
    const json::Value* inputs = read.find("inputs");
    const json::Value* message = read.find("message");
    if (code == nullptr || !code->is_string() || code->as_string() != "NEEDS_INPUT" || capability_of(read).empty() ||
        needs == nullptr || !needs->is_array() || needs->as_array().empty() || inputs == nullptr ||
        !inputs->is_object() || inputs->as_object().empty() || message == nullptr || !message->is_string())
        return false;
    const std::string& text = message->as_string();
    const size_t open = text.find("(it needs: ");
    const size_t close = open == std::string::npos ? open : text.find(')', open);
    return close != std::string::npos && text.substr(open, close - open).find(';') == std::string::npos;
}

// Whether the joiner is a line end.
bool line_joined(std::string_view question, const Joiner& j) {
    return has_line_break(question.substr(j.from, j.to - j.from));
}

// The words that open the pack's documented questions and checks, in
// lower case ("what", "how", "compute", "in"), and "0" where one opens
// with a number ("100 letters are put into 9 mailboxes; ..."). Made once
// per model.
const std::unordered_set<std::string>& question_openers(const Model& model) {
    static std::mutex lock;
    static std::map<const Model*, std::unordered_set<std::string>> made;
    const std::lock_guard<std::mutex> hold(lock);
    auto it = made.find(&model);
    if (it != made.end()) return it->second;
    std::unordered_set<std::string> words;
    const auto add = [&](std::string_view q) {
        const std::vector<TypedChar> cs = typed_chars(q);
        size_t i = 0;
        while (i < cs.size() && !is_letter_or_digit_char(cs[i].c)) ++i;
        if (i < cs.size() && is_digit(cs[i].c)) {
            words.insert("0");
            return;
        }
        const size_t end = word_end(cs, i);
        if (end > i) words.insert(lower_ascii(q.substr(cs[i].from, cs[end - 1].to - cs[i].from)));
    };
    for (const json::Value& entry : form_entries(model)) {
        if (const json::Value* q = entry.find("q"); q != nullptr && q->is_string()) add(q->as_string());
        if (const json::Value* checks = entry.find("checks"); checks != nullptr && checks->is_array())
            for (const json::Value& check : checks->as_array())
                if (const json::Value* q = check.find("q"); q != nullptr && q->is_string()) add(q->as_string());
    }
    for (const Procedure& p : model.procedures) {
        for (const std::string& q : p.templates) add(q);
        for (const std::string& q : p.questions) add(q);
    }
    return made.emplace(&model, std::move(words)).first->second;
}

// The bytes of chars[first, last) without the blanks and commas at its ends
// and the joining words that open or close it ("and", "also", "then", "and
// also").
std::pair<size_t, size_t> trimmed_clause(std::string_view q, const std::vector<TypedChar>& chars, size_t first,
                                         size_t last) {
    for (bool again = true; again;) {
        again = false;
        while (first < last && (is_blank(chars[first].c) || chars[first].c == U',' || chars[first].c == U'\uff0c'))
            ++first;
        const size_t end = word_end(chars, first);
        if (end > first && end < last && is_blank(chars[end].c)) {
            const std::string word = lower_ascii(q.substr(chars[first].from, chars[end - 1].to - chars[first].from));
            if (word == "and" || word == "also" || word == "then") {
                first = end;
                again = true;
            }
        }
    }
    // The same at its end: "Compute P(11, 3). Also" reads as "Compute P(11, 3).".
    for (bool again = true; again;) {
        again = false;
        while (last > first &&
               (is_blank(chars[last - 1].c) || chars[last - 1].c == U',' || chars[last - 1].c == U'\uff0c'))
            --last;
        size_t start = last;
        while (start > first && is_alphabetic_char(chars[start - 1].c)) --start;
        if (start < last && start > first && !is_letter_or_digit_char(chars[start - 1].c)) {
            const std::string word = lower_ascii(q.substr(chars[start].from, chars[last - 1].to - chars[start].from));
            if (word == "and" || word == "also" || word == "then") {
                last = start;
                again = true;
            }
        }
    }
    if (first >= last) return {0, 0};
    return {chars[first].from, chars[last - 1].to};
}

}  // namespace

std::optional<QuestionsApart> questions_apart(const Model& model, std::string_view question, const ClauseReader& read) {
    const std::vector<TypedChar> chars = typed_chars(question);
    std::vector<Joiner> joiners = question_joiners(question, chars);
    // A comma, "and", "also" or "then" parts two questions only where the
    // clause after it opens as a documented question does ("what", "compute",
    // "100 letters ..."); the others are not read apart ("Can you also
    // explain why?" asks nothing of its own). A mark or a line always parts.
    const std::unordered_set<std::string>& openers = question_openers(model);
    std::erase_if(joiners, [&](const Joiner& j) {
        const std::string_view joined = question.substr(j.from, j.to - j.from);
        const bool word = std::any_of(joined.begin(), joined.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        });
        if (j.always && !word) return false;
        // After a sentence's end ("... (mod 7). Also, what ...", "...
        // number? And is 91 prime?") the reader reads the sentences apart
        // itself.
        size_t before = 0;
        while (before < chars.size() && chars[before].to <= j.from) ++before;
        while (before > 0 && is_blank(chars[before - 1].c)) --before;
        if (word && before > 0 && (chars[before - 1].c == U'.' || chars[before - 1].c == U'?' || chars[before - 1].c == U'!'))
            return true;
        size_t i = 0;
        while (i < chars.size() && chars[i].from < j.to) ++i;
        for (bool again = true; again;) {
            again = false;
            while (i < chars.size() && (is_blank(chars[i].c) || chars[i].c == U',')) ++i;
            const size_t end = word_end(chars, i);
            if (end == i) break;
            const std::string word = lower_ascii(question.substr(chars[i].from, chars[end - 1].to - chars[i].from));
            if (word == "and" || word == "also" || word == "then") {
                i = end;
                again = true;
                continue;
            }
            return !openers.contains(word);
        }
        return !(i < chars.size() && is_digit(chars[i].c) && openers.contains("0"));
    });
    if (joiners.empty() || joiners.size() + 1 > kApartPieces) return std::nullopt;
    // The pieces between the joiners, as character indices.
    std::vector<std::pair<size_t, size_t>> pieces;
    size_t start = 0;
    for (const Joiner& j : joiners) {
        size_t end = start;
        while (end < chars.size() && chars[end].from < j.from) ++end;
        size_t next = end;
        while (next < chars.size() && chars[next].from < j.to) ++next;
        pieces.emplace_back(start, std::max(start, end));
        start = next;
    }
    pieces.emplace_back(start, chars.size());
    const size_t n = pieces.size();
    // The last clause is one of the runs that end the question: where none
    // of them reads alone, answered, the question is not read apart, and
    // the clauses before it need no reading ("..., what is 17 + 25?").
    bool last_reads = false;
    for (size_t i = n - 1; i >= 1 && n - i <= kClausePieces && !last_reads; --i) {
        const auto [from, to] = trimmed_clause(question, chars, pieces[i].first, pieces[n - 1].second);
        last_reads = to > from && answered(read(question.substr(from, to - from)));
    }
    if (!last_reads) return std::nullopt;
    // Which runs of pieces read alone, answered: reach[j] holds the start
    // of the longest such run that ends at piece j and is reached itself.
    constexpr size_t kNone = static_cast<size_t>(-1);
    std::vector<size_t> reach(n + 1, kNone);
    std::vector<json::Value> read_at(n + 1);
    reach[0] = 0;
    std::map<std::pair<size_t, size_t>, bool> tried;  // texts read already and found no question
    for (size_t i = 0; i < n; ++i) {
        if (reach[i] == kNone) continue;
        for (size_t j = i + 1; j <= n && j - i <= kClausePieces; ++j) {
            if (reach[j] != kNone || (i == 0 && j == n)) continue;
            const auto [from, to] = trimmed_clause(question, chars, pieces[i].first, pieces[j - 1].second);
            if (to <= from || tried.contains({from, to})) continue;
            json::Value r = read(question.substr(from, to - from));
            // A clause on a line of its own may ask a question that needs
            // more than it gives ("Find the Diffie-Hellman shared secret for
            // p = 23 and g = 5", then a line that asks another): it is read
            // apart too, where a question after it reads answered.
            const bool own_line = j < n && line_joined(question, joiners[j - 1]) &&
                                  (i == 0 || line_joined(question, joiners[i - 1]));
            if (!answered(r) && !(own_line && asks_for_more(r))) {
                tried.emplace(std::pair<size_t, size_t>{from, to}, false);
                continue;
            }
            reach[j] = i;
            read_at[j] = std::move(r);
        }
    }
    if (reach[n] == kNone) return std::nullopt;
    QuestionsApart out;
    std::vector<size_t> ends;
    for (size_t j = n; j > 0; j = reach[j]) ends.push_back(j);
    std::reverse(ends.begin(), ends.end());
    size_t first = 0;
    for (const size_t end : ends) {
        out.clauses.push_back(trimmed_clause(question, chars, pieces[first].first, pieces[end - 1].second));
        out.readings.push_back(std::move(read_at[end]));
        if (end < n) out.apart.emplace_back(joiners[end - 1].from, joiners[end - 1].to);
        first = end;
    }
    return out;
}

json::Value open_one_of(const Model& model, std::string_view question, json::Value out, const QuestionsApart& apart) {
    const std::string key = capability_of(out);
    // The reader read one clause's form with that clause's values already
    // ("Is 97 prime? Is 89 prime?" opens n = 97, the other named).
    const json::Value* out_inputs = out.find("inputs");
    for (const json::Value& read : apart.readings)
        if (const json::Value* inputs = read.find("inputs"); capability_of(read) == key && out_inputs != nullptr &&
                                                             inputs != nullptr && same_json_value(*out_inputs, *inputs))
            return out;
    size_t k = 0;
    for (size_t i = 0; i < apart.readings.size(); ++i)
        if (capability_of(apart.readings[i]) == key) {
            k = i;
            break;
        }
    const json::Value& own = apart.readings[k];
    const std::string own_key = capability_of(own);
    const auto clause_text = [&](size_t i) {
        return question.substr(apart.clauses[i].first, apart.clauses[i].second - apart.clauses[i].first);
    };
    // Two clauses or more that ask this capability, and the reader read
    // none of them: which one the form is for cannot be told, and it is
    // filled from neither.
    std::vector<size_t> same;
    for (size_t i = 0; i < apart.readings.size(); ++i)
        if (capability_of(apart.readings[i]) == own_key) same.push_back(i);
    const Procedure* p = model.find_procedure(own_key);
    json::Value opened = own;
    std::vector<std::string> notes;
    json::Value needs = json::Value::array();
    if (same.size() > 1) {
        std::string asked;
        for (size_t i = 0; i < same.size(); ++i)
            asked += fmt::format("{}'{}'", i == 0 ? "" : i + 1 == same.size() ? " and " : ", ",
                                 cut_for_message(clause_text(same[i])));
        notes.push_back(fmt::format("{} each ask a question of their own of this kind; ask them one at a time", asked));
        opened.set("inputs", json::Value::object());
        if (const json::Value* request = opened.find("request"); request != nullptr && request->is_object()) {
            json::Value with = *request;
            with.set("inputs", json::Value::object());
            opened.set("request", std::move(with));
        }
        if (p != nullptr)
            for (const InputSpec& in : p->inputs)
                if (in.required) needs.push_back(json::Value::string(in.symbol));
    }
    // A clause that needs more than it gives opens with what it needs named.
    if (const json::Value* own_needs = own.find("needs");
        same.size() <= 1 && own_needs != nullptr && own_needs->is_array() && !own_needs->as_array().empty()) {
        std::vector<std::string> names;
        for (const json::Value& need : own_needs->as_array())
            if (need.is_string()) names.push_back(need.as_string());
        needs = *own_needs;
        if (std::optional<std::string> note = needs_note(p, names, {})) notes.push_back(std::move(*note));
    }
    for (size_t i = 0; i < apart.clauses.size(); ++i)
        if (std::find(same.begin(), same.end(), i) == same.end() || (same.size() == 1 && i != k))
            notes.push_back(held_text_note(clause_text(i)));
    const json::Value* name = own.find("name");
    const std::string label = name != nullptr && name->is_string() ? name->as_string() : p != nullptr ? p->name : "";
    opened.set("outcome", json::Value::string("NEEDS_INPUT"));
    opened.set("needs", std::move(needs));
    if (opened.find("answer") != nullptr) opened.set("answer", json::Value::null());
    opened.set("message", json::Value::string(partly_read_message(label, notes)));
    return opened;
}

namespace {

// At most this many clauses are read one by one; a longer question is read
// as one clause.
constexpr size_t kReadClauses = 6;

using Span = std::pair<size_t, size_t>;

// Where a withheld form may take its values from: the bytes of the clauses
// its capability reads, less the statements and notes among them.
struct FillPlace {
    std::vector<Span> clauses;
    std::vector<QuestionClause> statements;
};

bool inside(const std::vector<Span>& spans, size_t from, size_t to) {
    return std::any_of(spans.begin(), spans.end(), [&](const Span& s) { return s.first <= from && to <= s.second; });
}

bool same_number(double a, double b) { return a == b; }

// Whether the number `v` is the number fields' reading of one whole run of
// digits that lies in `spans`, with the sign the wording writes before it:
// a sign glued to the digits is theirs ("-7", "x^-2"); a minus set apart
// by blanks is the wording's subtraction ("1 - 235x" writes -235 or 235).
bool number_typed(std::string_view q, const std::vector<TypedChar>& chars,
                  const std::vector<std::pair<size_t, size_t>>& runs, const std::vector<Span>& spans, double v) {
    for (const auto& [a, b] : runs) {
        if (!inside(spans, chars[a].from, chars[b - 1].to)) continue;
        const std::optional<double> read = number_written(q.substr(chars[a].from, chars[b - 1].to - chars[a].from));
        if (!read) continue;
        // Any mark glued before the digits that the number fields read as
        // a sign ("\u201152", "\uff0d52") is the number's.
        if (a > 0 && !is_letter_or_digit_char(chars[a - 1].c) && !is_blank(chars[a - 1].c) &&
            !(a > 1 && is_letter_or_digit_char(chars[a - 2].c)))
            if (const std::optional<double> signed_read =
                    number_written(q.substr(chars[a - 1].from, chars[b - 1].to - chars[a - 1].from));
                signed_read && same_number(v, *signed_read))
                return true;
        const bool glued_sign =
            a > 0 && is_sign(chars[a - 1].c) && !(a > 1 && is_letter_or_digit_char(chars[a - 2].c));
        if (glued_sign) {
            if (same_number(v, chars[a - 1].c == U'+' ? *read : -*read)) return true;
            continue;
        }
        if (same_number(v, *read)) return true;
        size_t k = a;
        while (k > 0 && is_blank(chars[k - 1].c)) --k;
        if (k < a && k > 0 && (is_sign(chars[k - 1].c) || chars[k - 1].c == U'\u2013') && same_number(v, -*read))
            return true;
    }
    return false;
}

// Whether the text `s` is typed whole inside `spans`, or is the field's
// reading of one whole word there ("Encrypt" for the mode "encrypt",
// "STAT\u00adISTICS" for STATISTICS).
bool text_typed(std::string_view q, const std::vector<TypedChar>& chars, const std::vector<Span>& spans,
                const InputSpec& in, const std::string& s) {
    if (s.empty()) return true;
    const auto whole_at = [&](size_t from, size_t to) {
        size_t i = 0;
        while (i < chars.size() && chars[i].from < from) ++i;
        size_t j = i;
        while (j < chars.size() && chars[j].from < to) ++j;
        // Two digits, or two letters, of one writing meet at the edge.
        const auto same_writing = [&](char32_t a, char32_t b) {
            return (is_digit(a) && is_digit(b)) || (is_alphabetic_char(a) && is_alphabetic_char(b));
        };
        const bool before = i > 0 && i < chars.size() && same_writing(chars[i - 1].c, chars[i].c);
        const bool after = j < chars.size() && j > 0 && same_writing(chars[j].c, chars[j - 1].c);
        return !before && !after;
    };
    for (size_t at = q.find(s); at != std::string_view::npos; at = q.find(s, at + 1))
        if (inside(spans, at, at + s.size()) && whole_at(at, at + s.size())) return true;
    // The field's reading in another case ("FF" read as the digits "ff").
    const std::string lower_q = lower_ascii(q), lower_s = lower_ascii(s);
    if (lower_q.size() == q.size())
        for (size_t at = lower_q.find(lower_s); at != std::string::npos; at = lower_q.find(lower_s, at + 1))
            if (inside(spans, at, at + s.size()) && whole_at(at, at + s.size())) return true;
    for (size_t i = 0; i < chars.size();) {
        if (!is_letter_or_digit_char(chars[i].c)) {
            ++i;
            continue;
        }
        size_t j = i;
        while (j < chars.size() && (is_letter_or_digit_char(chars[j].c) || char_kind(chars[j].c) == CharKind::Silent ||
                                    is_mark(chars[j].c)))
            ++j;
        const size_t from = chars[i].from, to = chars[j - 1].to;
        i = j;
        if (!inside(spans, from, to)) continue;
        const std::string word(q.substr(from, to - from));
        if (without_silent_chars(word) == s) return true;
        const CoerceAnswer answer = coerce_input(in, InputValue::text(word));
        if (answer.value && answer.value->kind() == CoercedKind::Text && answer.value->as_text() == s) return true;
    }
    return false;
}

// Whether every number inside a list or object value is typed whole.
// A list's entries are runs parted by commas ("5,2,2") or runs whose
// commas group digits ("3,003"): a number of either kind is typed.
bool leaves_typed(std::string_view q, const std::vector<TypedChar>& chars,
                  const std::vector<std::pair<size_t, size_t>>& runs,
                  const std::vector<std::pair<size_t, size_t>>& entries, const std::vector<Span>& spans,
                  const json::Value& v) {
    if (v.is_number())
        return number_typed(q, chars, entries, spans, v.as_double()) ||
               number_typed(q, chars, runs, spans, v.as_double());
    if (v.is_array()) {
        for (const json::Value& e : v.as_array())
            if (!leaves_typed(q, chars, runs, entries, spans, e)) return false;
        return true;
    }
    if (v.is_object()) {
        for (const auto& [name, e] : v.as_object())
            if (!leaves_typed(q, chars, runs, entries, spans, e)) return false;
    }
    return true;
}

// The digits of a whole number, "-127" -> "127"; none for a fraction.
std::optional<std::string> digits_of(double v) {
    if (!(v == v) || v != static_cast<double>(static_cast<int64_t>(v)) || v > 9e15 || v < -9e15) return std::nullopt;
    const int64_t n = static_cast<int64_t>(v);
    return std::to_string(n < 0 ? -n : n);
}

// The ASCII digits of a run, in their order: "12\u2029\u007f7" -> "127".
std::string run_digits(const std::vector<TypedChar>& chars, size_t a, size_t b) {
    std::string out;
    for (size_t i = a; i < b; ++i)
        if (const std::optional<char32_t> zero = digit_zero(chars[i].c))
            out += static_cast<char>('0' + (chars[i].c - *zero));
    return out;
}

// Whether `digits` are some of the digit groups of the run chars[a, b),
// one after another, and not the whole run: "32" of "32\u2006\u007f33",
// "127" of "12\u2029\u007f7", "10" of "10\u00a0000"; never the "5" of
// "4'005", which no group writes.
bool is_piece(const std::vector<TypedChar>& chars, size_t a, size_t b, const std::string& digits) {
    std::vector<std::string> groups;
    for (size_t k = a; k < b; ++k) {
        if (!is_digit(chars[k].c)) continue;
        if (k == a || !is_digit(chars[k - 1].c)) groups.emplace_back();
        groups.back() += static_cast<char>('0' + (chars[k].c - *digit_zero(chars[k].c)));
    }
    for (size_t i = 0; i < groups.size(); ++i) {
        std::string joined;
        for (size_t j = i; j < groups.size() && joined.size() < digits.size(); ++j) {
            joined += groups[j];
            if (joined == digits && !(i == 0 && j + 1 == groups.size())) return true;
        }
    }
    return false;
}

// The pack's documented questions as form entries, made once per model.
const std::vector<json::Value>& entries_of(const Model& model) {
    static std::mutex lock;
    static std::map<const Model*, std::vector<json::Value>> made;
    const std::lock_guard<std::mutex> hold(lock);
    auto it = made.find(&model);
    if (it == made.end()) it = made.emplace(&model, form_entries(model)).first;
    return it->second;
}

// Whether a documented question of the capability types `digits` alone as
// the field's value ("5 people" for n = 5).
bool documented_value(const Model& model, const std::string& key, const std::string& name,
                      const std::string& digits) {
    for (const json::Value& entry : entries_of(model)) {
        const json::Value* k = entry.find("key");
        const json::Value* inputs = entry.find("inputs");
        const json::Value* q = entry.find("q");
        if (k == nullptr || !k->is_string() || k->as_string() != key || inputs == nullptr || q == nullptr ||
            !q->is_string())
            continue;
        const json::Value* documented = inputs->find(name);
        if (documented == nullptr || !documented->is_number()) continue;
        const std::optional<std::string> its = digits_of(documented->as_double());
        if (!its || *its != digits) continue;
        const std::vector<TypedChar> cs = typed_chars(q->as_string());
        for (const auto& [a, b] : digit_runs(cs, 0, cs.size()))
            if (run_digits(cs, a, b) == digits && !(a > 0 && is_alphabetic_char(cs[a - 1].c))) return true;
    }
    return false;
}

// Whether a number that the clauses do not type whole is still the
// wording's own working-out ("a convex polygon with 8 sides" is n = 6,
// "x + y + z + w" four unknowns): no digits of it stand anywhere in the
// question, whole or as a piece ("32" of "32\\u2006\\u007f33", "127" of
// "12\\u2029\\u007f7"; the index of "x1" is no value), and, where a run
// of digits is left unread ("1 1 people", "12\\n7 people"), it is no value
// that a documented question types in that field's slot (the 5 of "5
// people"): the unread run is the slot, and the value is the example's.
bool worked_out(const Model& model, const std::string& key, const std::string& name, std::string_view q,
                const std::vector<TypedChar>& chars, const std::vector<std::pair<size_t, size_t>>& runs,
                const std::vector<Span>& spans, double v) {
    const std::optional<std::string> digits = digits_of(v);
    if (!digits) return false;
    bool unread = false;
    for (const auto& [a, b] : runs)
        if (is_piece(chars, a, b, *digits)) return false;
    // A number word says it: in the clauses it is typed ("walks of length
    // three"), in another clause it is that clause's ("a sum of two squares
    // — find the continued fraction of sqrt(24)" writes no d = 2).
    for (size_t i = 0; i < chars.size();) {
        const size_t end = word_end(chars, i);
        if (end == i) {
            ++i;
            continue;
        }
        const size_t from = chars[i].from, to = chars[end - 1].to;
        const std::optional<double> said = number_word_value(lower_ascii(q.substr(from, to - from)));
        if (said && *said == v) return inside(spans, from, to);
        i = end;
    }
    for (const auto& [a, b] : runs) {
        const std::string run = run_digits(chars, a, b);
        const bool compound = run.size() != b - a;
        const bool index = a > 0 && is_alphabetic_char(chars[a - 1].c);
        if (!compound && run == *digits && !index) return false;
        // An unread run's digits run together are no reading of it
        // ("12\u2029\u007f7" writes no 127).
        if (compound && run == *digits && !number_written(q.substr(chars[a].from, chars[b - 1].to - chars[a].from)))
            return false;
        if (compound && !number_written(q.substr(chars[a].from, chars[b - 1].to - chars[a].from))) unread = true;
    }
    return !unread || !documented_value(model, key, name, *digits);
}

// The bytes of "<name> <number>" or "<name> = <number>" in `spans`, where
// the number is a whole run that reads `v`: the field's name labels it.
std::optional<Span> labelled_run(std::string_view q, const std::vector<TypedChar>& chars,
                                 const std::vector<std::pair<size_t, size_t>>& runs, const std::vector<Span>& spans,
                                 const std::string& name, double v) {
    for (const auto& [a, b] : runs) {
        const size_t from = chars[a].from, to = chars[b - 1].to;
        if (!inside(spans, from, to)) continue;
        const std::optional<double> read = number_written(q.substr(from, to - from));
        if (!read || *read != v) continue;
        size_t k = a;
        while (k > 0 && (is_blank(chars[k - 1].c) || chars[k - 1].c == U'=')) --k;
        size_t start = k;
        while (start > 0 && (is_letter_or_digit_char(chars[start - 1].c) || chars[start - 1].c == U'_')) --start;
        // The name (letters, digits and "_": "at_least = 9917") stands
        // after a blank or an opening mark ("(m 9917)"), never glued to a
        // sign or a power ("x^n 5").
        const auto opens = [](char32_t c) { return is_blank(c) || c == U'(' || c == U'[' || c == U',' || c == U';'; };
        if (start == k || (start > 0 && !opens(chars[start - 1].c))) continue;
        if (lower_ascii(q.substr(chars[start].from, chars[k - 1].to - chars[start].from)) != lower_ascii(name))
            continue;
        return Span{chars[start].from, to};
    }
    return std::nullopt;
}

// The label `label` ("n 9917") with what leads it into the question: a
// bracket around it ("(n 9917)"), or the words "in", "with", "for",
// "where" or "and" and a comma before it (", with n = 9917"), so that the
// question without it reads as the question around it.
Span label_with_lead(std::string_view q, const std::vector<TypedChar>& chars, Span label) {
    size_t first = 0;
    while (first < chars.size() && chars[first].from < label.first) ++first;
    size_t last = first;
    while (last < chars.size() && chars[last].from < label.second) ++last;
    const auto back_blanks = [&](size_t k) {
        while (k > 0 && is_blank(chars[k - 1].c)) --k;
        return k;
    };
    size_t after = last;
    while (after < chars.size() && is_blank(chars[after].c)) ++after;
    if (first > 0 && chars[first - 1].c == U'(' && after < chars.size() && chars[after].c == U')') {
        first = back_blanks(first - 1);
        last = after + 1;
    } else {
        size_t k = back_blanks(first);
        size_t word = k;
        while (word > 0 && is_alphabetic_char(chars[word - 1].c)) --word;
        static const std::vector<std::string_view> leads = {"in", "with", "for", "where", "and"};
        if (word < k && std::find(leads.begin(), leads.end(),
                                  lower_ascii(q.substr(chars[word].from, chars[k - 1].to - chars[word].from))) !=
                            leads.end())
            k = back_blanks(word);
        if (k > 0 && chars[k - 1].c == U',') k = back_blanks(k - 1);
        if (k < first) first = k;
    }
    return {first < chars.size() ? chars[first].from : q.size(), last < chars.size() ? chars[last].from : q.size()};
}

// Whether a documented question of the capability (or one of its checks)
// labels the field with its own name where it types the field's value
// ("Decrypt c = 2790 ..." labels c; no wording of mod_pow labels its base,
// which it writes as "3^200").
bool wording_labels(const Model& model, const std::string& key, const std::string& name) {
    for (const json::Value& entry : entries_of(model)) {
        const json::Value* k = entry.find("key");
        if (k == nullptr || !k->is_string() || k->as_string() != key) continue;
        std::vector<const json::Value*> questions{&entry};
        if (const json::Value* checks = entry.find("checks"); checks != nullptr && checks->is_array())
            for (const json::Value& check : checks->as_array()) questions.push_back(&check);
        for (const json::Value* documented : questions) {
            const json::Value* q = documented->find("q");
            const json::Value* inputs = documented->find("inputs");
            const json::Value* value = inputs != nullptr ? inputs->find(name) : nullptr;
            if (q == nullptr || !q->is_string() || value == nullptr || !value->is_number()) continue;
            const std::string& text = q->as_string();
            const std::vector<TypedChar> cs = typed_chars(text);
            const std::vector<Span> whole{{0, text.size()}};
            if (labelled_run(text, cs, digit_runs(cs, 0, cs.size()), whole, name, value->as_double())) return true;
        }
    }
    return false;
}

bool value_typed(std::string_view q, const std::vector<TypedChar>& chars,
                 const std::vector<std::pair<size_t, size_t>>& runs, const std::vector<Span>& spans,
                 const InputSpec& in, const json::Value& v) {
    if (v.is_null() || v.is_bool()) return true;
    if (v.is_number()) return number_typed(q, chars, runs, spans, v.as_double());
    if (v.is_string()) return text_typed(q, chars, spans, in, v.as_string());
    return leaves_typed(q, chars, runs, digit_runs(chars, 0, chars.size(), false), spans, v);
}

// The clauses of a list or an edge list typed as text: a list runs on over
// the cuts its own grammar reads as separators, a line end, a ";" or a dash
// ("1 - 2\n2 - 3\n3 - 1 a tree?" is one list over three lines), so each
// span goes on over every following clause that a cut of no letters parts
// from it.
std::vector<Span> list_spans(std::string_view q, const std::vector<QuestionClause>& clauses, std::vector<Span> spans) {
    for (Span& span : spans)
        for (const QuestionClause& next : clauses) {
            if (next.from < span.second) continue;
            const std::string_view cut = q.substr(span.second, next.from - span.second);
            const std::vector<TypedChar> cut_chars = typed_chars(cut);
            if (std::any_of(cut_chars.begin(), cut_chars.end(), [](const TypedChar& t) { return is_alphabetic_char(t.c); }))
                break;
            span.second = next.to;
        }
    return spans;
}

bool filled(const json::Value* v) {
    return v != nullptr && !v->is_null() && !(v->is_string() && v->as_string().empty()) &&
           !(v->is_array() && v->size() == 0);
}

}  // namespace

json::Value typed_fill(const Model& model, std::string_view question, json::Value out, const ClauseReader& read,
                       std::span<const std::pair<size_t, size_t>> apart) {
    const json::Value* code = out.find("outcome");
    const json::Value* inputs = out.find("inputs");
    std::string key = capability_of(out);
    if (code == nullptr || !code->is_string() || code->as_string() == "SOLVED" || inputs == nullptr ||
        !inputs->is_object() || key.empty())
        return out;
    const Procedure* p = model.find_procedure(key);
    if (p == nullptr) return out;

    const std::vector<QuestionClause> clauses = question_clauses(question, apart);
    FillPlace place;
    std::vector<size_t> plain;  // the clauses that are no statement
    for (size_t k = 0; k < clauses.size(); ++k) {
        if (clauses[k].statement)
            place.statements.push_back(clauses[k]);
        else
            plain.push_back(k);
    }
    // The clauses the capability reads: one clause alone, or the shortest
    // run of clauses next to each other that reads it (the first one). A
    // question of one clause and no statement is that clause.
    std::optional<std::pair<size_t, size_t>> chosen;  // [first, last] of `plain`
    if (plain.size() == 1 && place.statements.empty()) {
        chosen = std::pair<size_t, size_t>{0, 0};
    } else if (!plain.empty() && plain.size() <= kReadClauses) {
        for (size_t width = 1; width <= plain.size() && !chosen; ++width)
            for (size_t first = 0; first + width <= plain.size() && !chosen; ++first) {
                if (width == plain.size() && place.statements.empty()) {
                    chosen = std::pair<size_t, size_t>{first, first + width - 1};
                    break;
                }
                const size_t from = clauses[plain[first]].from, to = clauses[plain[first + width - 1]].to;
                const json::Value r = read(question.substr(from, to - from));
                // A clause reads the form when it reads its capability and
                // fills some of its fields: "what is the least number some
                // mailbox must contain?" alone writes none of the form's.
                const json::Value* r_inputs = r.find("inputs");
                if (capability_of(r) == key && !chosen && r_inputs != nullptr && r_inputs->is_object() &&
                    !r_inputs->as_object().empty())
                    chosen = std::pair<size_t, size_t>{first, first + width - 1};
            }

    }
    inputs = out.find("inputs");
    if (inputs == nullptr || !inputs->is_object() || inputs->as_object().empty()) return out;
    std::optional<json::Value> own;  // how the chosen clauses read without the statements
    if (chosen) {
        const auto [chosen_first, chosen_last] = chosen.value();
        for (size_t k = chosen_first; k <= chosen_last; ++k)
            place.clauses.emplace_back(clauses[plain[k]].from, clauses[plain[k]].to);
        // A clause that defines a letter the question uses ("k | 4" on a
        // line before "... (2x + k)^5?") fills the letter's place.
        for (size_t k = 0; k < plain.size(); ++k)
            if ((k < chosen_first || k > chosen_last) && defines_used_letter(question, clauses[plain[k]]))
                place.clauses.emplace_back(clauses[plain[k]].from, clauses[plain[k]].to);
        if (!place.statements.empty()) {
            const size_t from = place.clauses.front().first, to = place.clauses.back().second;
            own = read(question.substr(from, to - from));
        }
    }

    const std::vector<TypedChar> chars = typed_chars(question);
    const std::vector<std::pair<size_t, size_t>> runs = digit_runs(chars, 0, chars.size());
    json::Value kept = json::Value::object();
    std::vector<std::string> dropped, notes;
    const json::Value* message_now = out.find("message");
    const bool unplaced = message_now != nullptr && message_now->is_string() &&
                          (message_now->as_string().find("could not be placed") != std::string::npos ||
                           message_now->as_string().find("could not tell what") != std::string::npos);
    for (const auto& [name, value] : inputs->as_object()) {
        const InputSpec* in = nullptr;
        for (const InputSpec& spec : p->inputs)
            if (spec.symbol == name) in = &spec;
        if (in == nullptr || !filled(&value)) {
            kept.set(name, value);
            continue;
        }
        // A statement of this field's letter, and whether the question's own
        // slot writes the field too.
        const QuestionClause* stated = nullptr;
        for (const QuestionClause& s : place.statements)
            if (!s.note && s.name == name && !letter_used(question, s)) stated = &s;
        // The question's own slot writes the field where the clauses read
        // alone fill it; where they read another capability or nothing,
        // what they write there cannot be told, and the statement fills
        // nothing either ("Suppose a = 11, solve 0x = 3 mod 6.").
        const json::Value* own_inputs = own ? own->find("inputs") : nullptr;
        const bool own_reads = own && capability_of(*own) == key;
        const bool own_writes = own_reads && own_inputs != nullptr && filled(own_inputs->find(name));
        bool keep = false;
        if (stated != nullptr && own_writes) {
            notes.push_back(fmt::format("{}: both the statement '{}' and the question's own wording give it; keep one",
                                        input_name(*in),
                                        cut_for_message(question.substr(stated->from, stated->value_to - stated->from))));
        } else if (value_typed(question, chars, runs, place.clauses, *in, value)) {
            keep = true;
        } else if (value.is_string() && (in->type == "edges" || in->type == "vector") &&
                   value_typed(question, chars, runs, list_spans(question, clauses, place.clauses), *in, value)) {
            keep = true;
        } else if (value.is_number() && stated == nullptr &&
                   worked_out(model, key, name, question, chars, runs, place.clauses, value.as_double())) {
            keep = true;
        } else if (stated != nullptr && own_reads) {
            const std::vector<Span> statement{{stated->value_from, stated->value_to}};
            keep = value_typed(question, chars, runs, statement, *in, value);
        }
        // A value the question labels with the field's own name ("in base
        // 917", "(m 9917)", "with n = 9917"). A label that no documented
        // wording of the capability puts there is no slot of the wording:
        // where the wording writes the field elsewhere in the question (the
        // question without the label fills the field, or the reader left
        // typed values unplaced, "835859569474495^7"), or the question
        // without it is a whole question of its own, the label fills
        // nothing. A label the wording puts there gives way only where the
        // reader left values unplaced and the question without it fills the
        // field with another value: then neither fills.
        if (keep && value.is_number()) {
            const std::optional<Span> label =
                labelled_run(question, chars, runs, place.clauses, name, value.as_double());
            const bool own_label = label && wording_labels(model, key, name);
            // A label of a letter the question uses ("ORD_N(A) FOR A = 3")
            // defines that letter: its value is the slot's.
            QuestionClause labelled_letter;
            if (label) {
                labelled_letter.from = label->first;
                labelled_letter.to = label->second;
                labelled_letter.name = std::string(question.substr(label->first, name.size()));
            }
            if (label && (unplaced || !own_label) && !letter_used(question, labelled_letter)) {
                const Span cut = label_with_lead(question, chars, *label);
                const std::string rest =
                    std::string(question.substr(0, cut.first)) + std::string(question.substr(cut.second));
                const json::Value other = read(rest);
                const json::Value* other_inputs = other.find("inputs");
                const json::Value* written = other_inputs != nullptr ? other_inputs->find(name) : nullptr;
                const bool rest_writes = capability_of(other) == key && filled(written);
                const json::Value* rest_code = other.find("outcome");
                const bool rest_answers =
                    rest_code != nullptr && rest_code->is_string() && rest_code->as_string() == "SOLVED";
                const std::string labelled =
                    cut_for_message(question.substr(label->first, label->second - label->first));
                if (!own_label && (unplaced || rest_writes || rest_answers)) {
                    keep = false;
                    notes.push_back(fmt::format(
                        "{}: '{}' labels it where its documented wording does not; write it as the wording does",
                        input_name(*in), labelled));
                } else if (own_label && rest_writes &&
                           !(written->is_number() && written->as_double() == value.as_double())) {
                    keep = false;
                    notes.push_back(fmt::format("{}: both '{}' and the question's own wording give it; keep one",
                                                input_name(*in), labelled));
                }
            }
        }
        if (keep)
            kept.set(name, value);
        else
            dropped.push_back(name);
    }
    if (dropped.empty()) return out;
    out.set("inputs", kept);
    if (const json::Value* request = out.find("request"); request != nullptr && request->is_object()) {
        json::Value with = *request;
        with.set("inputs", kept);
        out.set("request", std::move(with));
    }
    json::Value needs = json::Value::array();
    std::vector<std::string> need_names;
    if (const json::Value* old = out.find("needs"); old != nullptr && old->is_array())
        for (const json::Value& n : old->as_array())
            if (n.is_string()) need_names.push_back(n.as_string());
    std::vector<std::string> newly_needed;
    for (const InputSpec& in : p->inputs)
        if (in.required && std::find(dropped.begin(), dropped.end(), in.symbol) != dropped.end() &&
            std::find(need_names.begin(), need_names.end(), in.symbol) == need_names.end()) {
            need_names.push_back(in.symbol);
            newly_needed.push_back(in.symbol);
        }
    for (const std::string& n : need_names) needs.push_back(json::Value::string(n));
    out.set("needs", std::move(needs));
    if (notes.empty() && newly_needed.empty()) return out;
    const json::Value* message = out.find("message");
    std::string text = message != nullptr && message->is_string() ? message->as_string() : std::string();
    const json::Value* label = out.find("name");
    const std::string name = label != nullptr && label->is_string() ? label->as_string() : p->name;
    const std::string open = partly_read_message(name, {});
    const std::string head = open.substr(0, open.find("()") + 1);
    // A message of another shape (a refusal of the whole request) keeps its
    // sentence; the notes, if any, make the partly-read message instead.
    if (!text.starts_with(head)) {
        if (notes.empty()) return out;
        text = open;
    }
    // The message names what the form needs: a field emptied here is named
    // beside those the reading named already ("it needs: exponent" becomes
    // "it needs: exponent, base"), or in a note of its own, first.
    if (const std::optional<std::string> more = needs_note(p, newly_needed, {})) {
        const std::string lead = "it needs: ";
        const size_t tail = open.size() - head.size();  // ")" and the closing sentence
        size_t at = text.compare(head.size(), lead.size(), lead) == 0 ? head.size() : text.find("; " + lead);
        if (at != std::string::npos && at > text.size() - tail) at = std::string::npos;
        if (at != std::string::npos) {
            size_t end = text.find("; ", at + 2);
            if (end == std::string::npos || end > text.size() - tail) end = text.size() - tail;
            text.insert(end, ", " + more->substr(lead.size()));
        } else {
            notes.insert(notes.begin(), *more);
        }
    }
    // The notes go first among the message's own, in its one sentence.
    if (!notes.empty()) {
        std::string joined = notes.front();
        for (size_t k = 1; k < notes.size(); ++k) joined += "; " + notes[k];
        const bool alone = text == open;
        text.insert(head.size(), alone ? joined : joined + "; ");
    }
    out.set("message", json::Value::string(text));
    return out;
}

}  // namespace ze
