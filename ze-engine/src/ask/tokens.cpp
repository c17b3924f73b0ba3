#include "ask/tokens.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <unordered_set>

#include "base/numtext.h"
#include "base/typed_chars.h"
#include "base/utf8.h"
#include "solver/coerce.h"

namespace ze {

const std::array<std::string_view, 110> STOP_WORDS = {
    "a",       "an",     "the",      "of",      "in",    "on",      "at",    "to",       "for",    "and",
    "or",      "is",     "are",      "was",     "were",  "be",      "been",  "by",       "with",   "from",
    "as",      "that",   "this",     "these",   "those", "it",      "its",   "what",     "which",  "who",
    "whom",    "find",   "compute",  "calculate", "determine", "given", "give", "using",  "use",    "how",
    "does",    "do",     "if",       "when",    "where", "there",   "then",  "than",     "into",   "per",
    "has",     "have",   "had",      "will",    "would", "can",     "could", "should",   "must",   "we",
    "you",     "your",   "our",      "i",       "me",    "my",      "they",  "their",    "he",     "she",
    "his",     "her",    "them",     "so",      "such",  "each",    "any",   "all",      "some",   "about",
    "after",   "before", "over",     "under",   "between", "through", "during", "out",   "up",     "down",
    "off",     "not",    "no",       "only",    "also",  "very",    "just",  "please",   "evaluate", "obtain",
    "get",     "whats",  "what's",   "let",     "suppose", "assume", "consider", "value", "result", "answer",
};

bool is_stop_word(std::string_view word) {
    // Looked up by hash: the reader asks this of every word of every text
    // it compares, many times a question.
    static const std::unordered_set<std::string_view> stop_words(STOP_WORDS.begin(), STOP_WORDS.end());
    return stop_words.contains(word);
}

bool is_reader_space(char32_t c) {
    if (c < 0x80) return c == ' ' || (c >= '\t' && c <= '\r');
    return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_WHITE_SPACE);
}

std::string blanks_as_one(std::string_view text) {
    std::string out;
    bool blank = false;
    for (size_t i = 0; i < text.size();) {
        const size_t at = i;
        if (is_reader_space(next_utf8_char(text, i))) {
            blank = !out.empty();
            continue;
        }
        if (blank) out += ' ';
        blank = false;
        out.append(text.substr(at, i - at));
    }
    return out;
}

std::string_view trim_reader_space(std::string_view text) { return trim_chars(text, is_reader_space); }

size_t reader_char_count(std::string_view text) {
    size_t n = 0;
    for (size_t i = 0; i < text.size(); ++n) next_utf8_char(text, i);
    return n;
}

std::string without_apostrophes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != '\'') out += c;
    return out;
}

namespace {

bool is_digit(char32_t c) { return c >= '0' && c <= '9'; }

bool is_numeric_char(char32_t c) {
    if (c < 0x80) return is_digit(c);
    const int8_t t = u_charType(static_cast<UChar32>(c));
    return t == U_DECIMAL_DIGIT_NUMBER || t == U_LETTER_NUMBER || t == U_OTHER_NUMBER;
}

// Alphabetic or numeric: "x²" is one word.
bool is_alphanumeric(char32_t c) { return is_alphabetic_char(c) || is_numeric_char(c); }

// What the reader reads a typed character as: the typographic dashes and
// minus as "-", the curly quotation marks as straight ones, the dot and
// cross operators as "*", "≤" and "≥" as "<=" and ">="; any other
// character as itself.
void append_normalised(char32_t c, std::u32string& s) {
    switch (c) {
    case 0x00B7:
    case 0x00D7:
    case 0x22C5: s += U'*'; break;
    case 0x2010:
    case 0x2011:
    case 0x2012:
    case 0x2212:
    case 0x2013:
    case 0x2014:
    case 0xFE63:
    case 0xFF0D: s += U'-'; break;
    case 0x2018:
    case 0x2019: s += U'\''; break;
    case 0x201C:
    case 0x201D: s += U'"'; break;
    case 0x2264: s += U"<="; break;
    case 0x2265: s += U">="; break;
    default: s += c;
    }
}

std::string utf8_of(const std::u32string& s, size_t from, size_t to) {
    std::string out;
    for (size_t i = from; i < to; ++i) append_utf8(out, static_cast<uint32_t>(s[i]));
    return out;
}

}  // namespace

// The characters that draw nothing (the Silent ones of typed_chars) are
// left out, so that none splits a number or a word: "1\u2063000" is 1000,
// "pri\u00adme" prime, "le\u200bast" least. A Refused character stays, so
// that the number it touches is named and not read: "1\u00000", "\u202e79".
NormalisedText normalised_with_origins(std::string_view text) {
    NormalisedText out;
    size_t read = 0;
    for (size_t i = 0; i < text.size() && read < kQuestionCharLimit; ++read) {
        const char32_t c = next_utf8_char(text, i);
        out.typed += c;
        if (is_silent_char(c)) continue;
        const size_t before = out.chars.size();
        append_normalised(c, out.chars);
        out.typed_at.resize(out.chars.size(), out.typed.size() - 1);
        out.changed = out.changed || out.chars.size() != before + 1 || out.chars.back() != c;
    }
    out.changed = out.changed || out.chars.size() != out.typed.size();
    return out;
}

bool is_decimal_text(std::string_view t) {
    size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    size_t digits = 0;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++digits;
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        size_t exp_digits = 0;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++exp_digits;
        if (exp_digits == 0) return false;
    }
    return i == t.size();
}

namespace {

// "1\u2009000" -> "1000": digits in groups of three after a first group of
// one to three, separated all alike by a no-break, thin or narrow no-break
// space, "_" or an apostrophe ("1_000", "1'000"). Any other text is
// returned as it is.
std::string joined_digit_groups(const std::string& entry) {
    for (const std::string_view blank : {"\u00A0", "\u2009", "\u202F", "_", "'"}) {
        if (entry.find(blank) == std::string::npos) continue;
        std::string digits;
        size_t from = 0, groups = 0;
        bool regular = true;
        while (regular) {
            const size_t at = entry.find(blank, from);
            const std::string_view group = std::string_view(entry).substr(from, at == std::string::npos ? std::string::npos : at - from);
            regular = !group.empty() && group.size() <= 3 && (groups == 0 || group.size() == 3) &&
                      std::all_of(group.begin(), group.end(), [](char c) { return c >= '0' && c <= '9'; });
            digits += group;
            ++groups;
            if (at == std::string::npos) break;
            from = at + blank.size();
        }
        return regular && groups >= 2 ? digits : entry;
    }
    return entry;
}

class Tokenizer {
public:
    explicit Tokenizer(std::string_view text) {
        NormalisedText n = normalised_with_origins(text);
        s_ = std::move(n.chars);
        if (n.changed) {
            dash_.assign(s_.size(), false);
            for (size_t i = 0; i < s_.size(); ++i) dash_[i] = s_[i] == '-' && n.typed[n.typed_at[i]] != '-';
            typed_ = std::move(n.typed);
            typed_at_ = std::move(n.typed_at);
        }
    }

    std::vector<QuestionToken> run() {
        const size_t n = s_.size();
        size_t k = 0;
        size_t gap_from = 0;
        while (k < n && out_.size() < kQuestionTokenLimit) {
            if (is_reader_space(s_[k])) {
                ++k;
                continue;
            }
            const bool after_space = k == 0 || is_reader_space(s_[k - 1]);
            gap_ = utf8_of(s_, gap_from, k);
            gap_from_ = gap_from;
            k = one_token(k, after_space);
            gap_from = k;
        }
        return std::move(out_);
    }

private:
    char32_t at(size_t i) const { return i < s_.size() ? s_[i] : 0; }

    // Where the read character i was typed; the typed text's end past the
    // last. What draws nothing belongs to the read character before it.
    size_t typed_start(size_t i) const { return i < typed_at_.size() ? typed_at_[i] : typed_.size(); }
    std::string typed_text(size_t from, size_t to) const {
        std::string out;
        for (size_t i = typed_start(from); i < typed_start(to); ++i) append_utf8(out, static_cast<uint32_t>(typed_[i]));
        return out;
    }
    // The typed characters of a token read from [from, to), where the
    // question was read otherwise than typed.
    void set_typed(QuestionToken& t, size_t from, size_t to) const {
        if (typed_at_.empty()) return;
        t.retyped = true;
        t.typed = typed_text(from, to);
        t.typed_gap = typed_text(gap_from_, from);
    }

    void emit(TokenKind kind, size_t from, size_t to, bool after_space) {
        QuestionToken t;
        t.text = utf8_of(s_, from, to);
        t.lower = lower_text(t.text);
        t.gap = gap_;
        t.after_space = after_space;
        t.kind = kind;
        t.typographic = kind == TokenKind::Symbol && to == from + 1 && from < dash_.size() && dash_[from];
        set_typed(t, from, to);
        out_.push_back(std::move(t));
    }

    // Makes the token that starts at k; returns the position after it.
    size_t one_token(size_t k, bool after_space) {
        const char32_t c = s_[k];
        if (c == '(') {
            const size_t end = numeric_tuple(k, after_space);
            if (end != 0) return end;
        } else if (c == '[') {
            const size_t end = bracket_group(k, after_space);
            if (end != 0) return end;
        } else if (starts_number(k)) {
            return number(k, after_space);
        } else if (is_alphabetic_char(c) || c == '_') {
            return word(k, after_space);
        }
        emit(TokenKind::Symbol, k, k + 1, after_space);
        return k + 1;
    }

    bool starts_number(size_t k) const {
        const char32_t c = s_[k];
        if (is_digit(c)) return true;
        if (c == '.') return is_digit(at(k + 1));
        if (c != '+' && c != '-') return false;
        const bool digit_follows = is_digit(at(k + 1)) || (at(k + 1) == '.' && is_digit(at(k + 2)));
        if (!digit_follows) return false;
        if (k == 0) return true;
        const char32_t before = s_[k - 1];
        return is_reader_space(before) || std::u32string_view(U"([{,=:;<>").find(before) != std::u32string_view::npos;
    }

    size_t number(size_t k, bool after_space) {
        size_t j = k;
        if (s_[j] == '+' || s_[j] == '-') ++j;
        while (is_digit(at(j))) ++j;
        if (const size_t end = ordinal_end(k, j); end != 0) {
            // «31st» is the number 31: the token keeps its text, the value
            // is that of its digits.
            emit(TokenKind::Number, k, end, after_space);
            const std::optional<double> v = parse_float_text(utf8_of(s_, k, j));
            if (v) out_.back().value = *v;
            return end;
        }
        if (at(j) == '.' && is_digit(at(j + 1))) {
            ++j;
            while (is_digit(at(j))) ++j;
        }
        if (at(j) == 'e' || at(j) == 'E') {
            size_t m = j + 1;
            if (at(m) == '+' || at(m) == '-') ++m;
            if (is_digit(at(m))) {
                size_t m2 = m;
                while (is_digit(at(m2))) ++m2;
                // «2e5x» is the number 2 and the word «e5x».
                if (m2 == s_.size() || !is_alphabetic_char(s_[m2])) j = m2;
            }
        }
        emit(TokenKind::Number, k, j, after_space);
        const std::optional<double> v = parse_float_text(out_.back().text);
        if (v) out_.back().value = *v;
        return j;
    }

    // The end of an ordinal suffix written right after the digits k..j of a
    // whole number without sign, or 0: «1st», «22nd», «3rd», «11th», «100th».
    // The suffix must be the one the number takes and end the word, so
    // «5st» and «2nds» are no ordinals.
    size_t ordinal_end(size_t k, size_t j) const {
        if (j == k || s_[k] == '+' || s_[k] == '-' || j + 2 > s_.size()) return 0;
        const auto lower = [](char32_t c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
        const char32_t a = lower(s_[j]), b = lower(s_[j + 1]);
        const char32_t last = s_[j - 1];
        const bool teen = j - k >= 2 && s_[j - 2] == '1';
        std::u32string_view suffix = U"th";
        if (!teen && last == '1') suffix = U"st";
        if (!teen && last == '2') suffix = U"nd";
        if (!teen && last == '3') suffix = U"rd";
        if (a != suffix[0] || b != suffix[1]) return 0;
        if (j + 2 < s_.size() && (is_alphanumeric(s_[j + 2]) || s_[j + 2] == '_')) return 0;
        return j + 2;
    }

    size_t word(size_t k, bool after_space) {
        size_t j = k + 1;
        while (j < s_.size()) {
            const char32_t c = s_[j];
            if (is_alphanumeric(c) || c == '_') {
                ++j;
            } else if ((c == '-' || c == '\'') && j + 1 < s_.size() && is_alphabetic_char(s_[j + 1])) {
                j += 2;
            } else {
                break;
            }
        }
        emit(TokenKind::Word, k, j, after_space);
        return j;
    }

    // "[" to its matching "]" within 4000 characters; 0 when it has none.
    size_t bracket_group(size_t k, bool after_space) {
        int64_t depth = 0;
        const size_t last = std::min(s_.size() - 1, k + 4000);
        for (size_t j = k; j <= last; ++j) {
            if (s_[j] == '[') ++depth;
            if (s_[j] == ']' && --depth == 0) {
                emit(TokenKind::Group, k, j + 1, after_space);
                return j + 1;
            }
        }
        return 0;
    }

    // "(1,2.5 ,3)" becomes the Group "(1, 2.5, 3)"; 0 when no tuple starts at k.
    size_t numeric_tuple(size_t k, bool after_space) {
        const size_t last = std::min(s_.size() - 1, k + 4000);
        size_t close = 0;
        for (size_t j = k + 1; j <= last; ++j) {
            if (s_[j] == '(') return 0;
            if (s_[j] == ')') {
                close = j;
                break;
            }
        }
        if (close == 0) return 0;
        // A comma glued before three digits beside a comma with a blank
        // after it, "(5,006, 12)", may group the digits of one number: no
        // tuple, so the list reader weighs "5,006" as it does outside
        // brackets.
        bool glued_group = false, spaced = false;
        for (size_t j = k + 1; j < close; ++j) {
            if (s_[j] != ',') continue;
            if (is_reader_space(s_[j + 1])) spaced = true;
            const bool three = j + 4 <= close && is_digit(s_[j + 1]) && is_digit(s_[j + 2]) && is_digit(s_[j + 3]) &&
                               (s_[j + 4] == ',' || j + 4 == close || is_reader_space(s_[j + 4]));
            if (j > k + 1 && is_digit(s_[j - 1]) && three) glued_group = true;
        }
        if (glued_group && spaced) return 0;
        std::vector<std::string> pieces;
        size_t from = k + 1;
        for (size_t j = k + 1; j <= close; ++j) {
            if (j != close && s_[j] != ',') continue;
            if (pieces.size() == 2000) return 0;
            const std::string piece = utf8_of(s_, from, j);
            std::string entry(trim_reader_space(piece));
            // Digit groups of three joined by a blank written only between
            // digit groups ("1\u2009000", "1\u00a0000"): the number.
            entry = joined_digit_groups(entry);
            // A sign apart from its digits is theirs: "(2, - 7)" is (2, -7).
            if (!is_decimal_text(entry) && entry.size() > 1 && (entry[0] == '-' || entry[0] == '+')) {
                const std::string_view digits = trim_reader_space(std::string_view(entry).substr(1));
                if (!digits.empty() && digits[0] != '-' && digits[0] != '+')
                    entry = entry.substr(0, 1) + std::string(digits);
            }
            if (!is_decimal_text(entry)) return 0;
            pieces.push_back(std::move(entry));
            from = j + 1;
        }
        if (pieces.size() < 2) return 0;
        QuestionToken t;
        t.text = "(";
        for (size_t i = 0; i < pieces.size(); ++i) t.text += (i == 0 ? "" : ", ") + pieces[i];
        t.text += ")";
        t.lower = t.text;
        // The characters as written, where they are not the text: "(1_000, 3)".
        if (std::string raw = utf8_of(s_, k, close + 1); raw != t.text) t.written = std::move(raw);
        t.gap = gap_;
        t.after_space = after_space;
        t.kind = TokenKind::Group;
        set_typed(t, k, close + 1);
        out_.push_back(std::move(t));
        return close + 1;
    }

    std::u32string s_;
    std::vector<bool> dash_;  // the character at i is "-" typed as another dash
    std::string gap_;
    size_t gap_from_ = 0;
    // The question as typed and where each read character was typed, when
    // the two differ; else empty.
    std::u32string typed_;
    std::vector<size_t> typed_at_;
    std::vector<QuestionToken> out_;
};

// Each character counts one scalar value.
size_t char_length(std::string_view w) { return reader_char_count(w); }

bool ends_with(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

}  // namespace

std::vector<QuestionToken> tokenize_question(std::string_view text) { return Tokenizer(text).run(); }

namespace {

bool ascii_digits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::u32string chars_of(std::string_view text) {
    std::u32string out;
    for (size_t i = 0; i < text.size();) out += next_utf8_char(text, i);
    return out;
}

// A numeral beyond ASCII: a digit of another script, a superscript or
// subscript digit, a fraction, a circled or a Roman numeral.
bool other_numeral(char32_t c) { return c >= 0x80 && is_numeric_char(c); }

bool all_other_numerals(std::string_view text) {
    const std::u32string c = chars_of(text);
    return !c.empty() && std::all_of(c.begin(), c.end(), other_numeral);
}


bool is_superscript_digit(char32_t c) { return superscript_digit(c) >= 0; }

bool only_chars(std::string_view s, std::string_view allowed) {
    return std::all_of(s.begin(), s.end(), [&](char c) { return allowed.find(c) != std::string_view::npos; });
}

// Whether the Word `w`, written right after the whole number `digits`,
// belongs to the number as the student typed it: digit groups ("_61"), a
// radix form ("0" then "x561", "x1p4") or letters that stand for digits ("l",
// "O0"). A variable's name ("x", "y²", "n") does not.
bool part_of_number(std::string_view digits, std::string_view w) {
    if (w.empty()) return false;
    if (w[0] == '_' && only_chars(w, "0123456789_")) return true;
    // A radix form is read whole, the field refusing it: "0x561", "0x1p4".
    // "0x" or "0b" with no digits after it is no number either, never 0.
    if (digits == "0" && std::string_view("xXoObB").find(w[0]) != std::string_view::npos) return true;
    if (only_chars(w, "0123456789lIOo")) return true;
    // Letters of other alphabets and widths that look like l, I, O or o,
    // and numerals of other kinds ("\uff4c\u00bd").
    static constexpr std::u32string_view look_alikes =
        U"\uff4c\uff29\uff2f\uff4f\u2113\u01c0\u0131\u0406\u0456\u041e\u043e\u039f\u03bf\u0399";
    const std::u32string c = chars_of(w);
    // A letter of any script between digits: "1a0", "1\u4e2d0", "1\u02bc000".
    if (std::any_of(c.begin(), c.end(), is_digit)) return true;
    // A digit of another script, or a numeral that is no superscript digit,
    // never belongs to a variable's name ("x\uff14"; "y\u00b2" is one).
    const auto foreign_numeral = [](char32_t x) { return other_numeral(x) && !is_superscript_digit(x); };
    if (std::any_of(c.begin(), c.end(), foreign_numeral)) return true;
    return std::all_of(c.begin(), c.end(), [](char32_t x) {
        return (x < 0x80 && std::string_view("0123456789lIOo_").find(static_cast<char>(x)) != std::string_view::npos) ||
               look_alikes.find(x) != std::u32string_view::npos || (x >= 0x80 && is_numeric_char(x));
    }) && std::any_of(c.begin(), c.end(), [](char32_t x) { return x >= 0x80; });
}

// Whether "_" in `tail`, written right after the whole number `digits`,
// groups digits as "," and "'" do: one to three digits first, then groups
// of exactly three ("1_000", "12_345_678"). Anywhere else it is no group
// mark: "101_2" and "255_10" write a base, "5_61" is no grouping, and the
// number is not read ("read as more digits" would answer another question).
bool underscore_groups(std::string_view digits, std::string_view tail) {
    if (digits.empty() || digits.size() > 3 || tail.empty()) return false;
    if (tail.size() % 4 != 0) return false;
    for (size_t k = 0; k < tail.size(); k += 4)
        if (tail[k] != '_' || !ascii_digits(tail.substr(k + 1, 3))) return false;
    return true;
}

// The text as a whole-number field reads it: the number, and its digits as
// a documented question writes them ("5_61" -> 561, "561"); a number field
// reads it when the whole-number field refuses it for its size; none when
// both refuse it.
std::optional<std::pair<double, std::string>> field_number(const std::string& text) {
    InputSpec field;
    field.symbol = "n";
    field.type = "integer";
    const CoerceAnswer whole = coerce_input(field, InputValue::text(text));
    if (whole.value) {
        const int64_t n = whole.value->as_integer();
        return std::pair{static_cast<double>(n), std::to_string(n)};
    }
    const TextResult<double> number = input_to_number(InputValue::text(text), field.symbol);
    if (number.ok()) return std::pair{number.value(), lower_text(text)};
    return std::nullopt;
}

}  // namespace

namespace {

bool is_symbol(const QuestionToken& t, std::string_view text) { return t.kind == TokenKind::Symbol && t.text == text; }

bool is_sign(char c) { return c == '+' || c == '-'; }

std::string_view without_sign(std::string_view text) {
    return !text.empty() && is_sign(text[0]) ? text.substr(1) : text;
}

bool three_digits(std::string_view s) { return s.size() == 3 && ascii_digits(s); }

bool digit_first(const QuestionToken& t) {
    return t.kind == TokenKind::Number && !t.text.empty() && t.text[0] >= '0' && t.text[0] <= '9';
}

// A blank between digit groups: a space, a no-break space, a thin space or
// a narrow no-break space. Only the plain space is typed between two
// numbers too; the other three are written between digit groups.
bool group_blank(std::string_view gap) {
    return gap == " " || gap == "\u00A0" || gap == "\u2009" || gap == "\u202F";
}

// A token that binds the number glued to it into an expression or an edge:
// in "1-2 3-4" the 2 and the 3 are no digit groups of one number. Regular
// groups may stand in a product or a quotient: "(1 001/9907)".
bool binds(const QuestionToken& t, bool regular) {
    if (t.kind != TokenKind::Symbol) return true;
    static constexpr std::string_view edge_marks[] = {"-", "+", "<", ">", "~", "|", "&", "_"};
    static constexpr std::string_view operators[] = {"*", "/", "^"};
    return std::find(std::begin(edge_marks), std::end(edge_marks), t.text) != std::end(edge_marks) ||
           (!regular && std::find(std::begin(operators), std::end(operators), t.text) != std::end(operators));
}

// A mark glued right after a number that the number cannot take: a
// currency sign, a symbol that is neither an arrow nor a unit, a combining
// mark ("5\u20e3"), "#", "$", "@", "`", "\\", or "!" within the sentence
// ("5! objects" is a factorial). Sentence marks, operators, "%" and "\u00b0"
// are none.
bool foreign_mark(const std::vector<QuestionToken>& t, size_t k) {
    const QuestionToken& g = t[k];
    const std::u32string c = chars_of(g.text);
    if (g.kind != TokenKind::Symbol || c.size() != 1) return false;
    const char32_t x = c[0];
    if (x == '!') {
        if (k + 1 == t.size()) return false;
        const QuestionToken& next = t[k + 1];
        return next.kind == TokenKind::Number || (next.kind == TokenKind::Word && !next.text.empty() &&
                                                 next.text[0] >= 'a' && next.text[0] <= 'z');
    }
    // A control character, or a direction control that reorders the digits.
    if (is_refused_char(x)) return true;
    if (x < 0x80) return std::u32string_view(U"#$@`\\").find(x) != std::u32string_view::npos;
    const bool arrow = (x >= 0x2190 && x <= 0x21FF) || (x >= 0x27F0 && x <= 0x27FF) || (x >= 0x2900 && x <= 0x297F) ||
                       (x >= 0x2B00 && x <= 0x2BFF);
    const bool digits_after = k + 1 < t.size() && !t[k + 1].after_space && digit_first(t[k + 1]);
    // A unit sign ends a number ("5\u00b0"), but never stands inside one.
    const bool unit = (x == 0x00B0 || x == 0x2103 || x == 0x2109) && !digits_after;
    if (arrow || unit) return false;
    const int8_t type = u_charType(static_cast<UChar32>(x));
    switch (type) {
    case U_CURRENCY_SYMBOL:
    case U_MODIFIER_SYMBOL:
    case U_OTHER_SYMBOL:
    case U_NON_SPACING_MARK:
    case U_ENCLOSING_MARK: return true;
    default: break;
    }
    // Between digits ("1\u00a70", "1\u22000") only a dash, an arrow or an
    // operator the reader reads parts two numbers: the congruence sign, "and"
    // and "or" of logic, and those written in ASCII by now ("1\u00d70" is
    // 1*0). Any other mark is inside one number that the field refuses,
    // never the end of the first.
    const bool read_operator = x == 0x2261 || x == 0x2227 || x == 0x2228;
    return digits_after && type != U_DASH_PUNCTUATION && !read_operator;
}

// Number tokens from `from` to `end` read as one number text.
struct GroupRun {
    size_t end = 0;
    std::string written;  // as written, the separators included
    std::string number;   // the number a field reads; empty when the groups are irregular
    bool commas = false;
    std::string suffix;   // an ordinal's suffix after the last group: "3,547th"
};

// The ordinal suffix the whole number `digits` takes: "st" for 1 and 21,
// "th" for 11 and 547.
std::string_view ordinal_suffix_of(std::string_view digits) {
    const char last = digits.empty() ? '0' : digits.back();
    const bool teen = digits.size() >= 2 && digits[digits.size() - 2] == '1';
    if (!teen && last == '1') return "st";
    if (!teen && last == '2') return "nd";
    if (!teen && last == '3') return "rd";
    return "th";
}

// "_547th" after "3": the digit groups joined by "_" of an ordinal, and
// its suffix; none when the tail is no such groups.
std::optional<std::pair<std::string, std::string>> underscore_ordinal(std::string_view digits, std::string_view tail) {
    if (tail.size() < 2) return std::nullopt;
    std::string suffix = lower_text(tail.substr(tail.size() - 2));
    const std::string_view groups = tail.substr(0, tail.size() - 2);
    if (!underscore_groups(digits, groups)) return std::nullopt;
    std::string number(digits);
    for (const char c : groups)
        if (c != '_') number += c;
    if (suffix != ordinal_suffix_of(number)) return std::nullopt;
    return std::pair{number, suffix};
}

// Digit groups that start at the Number t[i]: "1,000", "1 000 000",
// "1'000", "1.000.000"; none when no group separator follows it, or when
// its commas separate a list ("5,2,2", "12,34").
std::optional<GroupRun> digit_groups(const std::vector<QuestionToken>& t, size_t i) {
    const size_t n = t.size();
    const QuestionToken& head = t[i];
    const std::string_view body = without_sign(head.text);
    const std::string sign(head.text.size() > body.size() ? head.text.substr(0, 1) : "");
    const auto glued = [&](size_t k) { return k < n && !t[k].after_space; };
    GroupRun run;
    run.written = head.text;
    if (const size_t dot = body.find('.'); dot != std::string_view::npos) {
        if (!glued(i + 1) || t[i + 1].kind != TokenKind::Number || !t[i + 1].text.starts_with('.')) return std::nullopt;
        bool regular = dot >= 1 && dot <= 3 && ascii_digits(body.substr(0, dot)) && three_digits(body.substr(dot + 1));
        std::string digits = sign + std::string(body.substr(0, dot)) + std::string(body.substr(dot + 1));
        size_t k = i + 1;
        for (; glued(k) && t[k].kind == TokenKind::Number && t[k].text.starts_with('.'); ++k) {
            const std::string_view group = std::string_view(t[k].text).substr(1);
            regular = regular && three_digits(group);
            digits += group;
            run.written += t[k].text;
        }
        run.end = k;
        if (regular) run.number = digits;
        return run;
    }
    if (!ascii_digits(body)) return std::nullopt;
    // The separator: a comma or an apostrophe glued on both sides, or white
    // space; every later group takes the same.
    std::string separator;
    bool blank = false;
    if (i + 2 < n && glued(i + 1) && glued(i + 2) && (is_symbol(t[i + 1], ",") || is_symbol(t[i + 1], "'")) &&
        digit_first(t[i + 2])) {
        separator = t[i + 1].text;
    } else if (i + 1 < n && t[i + 1].after_space && digit_first(t[i + 1])) {
        separator = t[i + 1].gap;
        blank = true;
    } else {
        return std::nullopt;
    }
    bool regular = body.size() <= 3 && (!blank || group_blank(separator));
    // A group with a leading zero ("1,00", "1,0000") or another separator
    // after the groups shows a mistyped number rather than a list.
    bool mistyped = false;
    std::string digits = sign + std::string(body);
    size_t k = i + 1;
    while (true) {
        size_t at = 0;
        if (blank && k < n && t[k].after_space && t[k].gap == separator && digit_first(t[k]))
            at = k;
        else if (!blank && k + 1 < n && glued(k) && glued(k + 1) && is_symbol(t[k], separator) && digit_first(t[k + 1]))
            at = k + 1;
        else
            break;
        const std::string& piece = t[at].text;
        const size_t whole = std::min(piece.find_first_not_of("0123456789"), piece.size());
        // A fraction may end the last group ("1,000.5"); anything else glued
        // to a group makes the groups irregular.
        const std::string_view rest = std::string_view(piece).substr(whole);
        const bool fraction = rest.size() >= 2 && rest[0] == '.' && ascii_digits(rest.substr(1));
        // An ordinal's suffix after the last group: "3,547th", "3'547th".
        const bool ordinal = t[at].kind == TokenKind::Number && rest.size() == 2 && whole == 3 &&
                             lower_text(rest) == ordinal_suffix_of(digits + piece.substr(0, whole));
        regular = regular && whole == 3 && (rest.empty() || fraction || ordinal);
        mistyped = mistyped || (whole >= 2 && piece[0] == '0');
        if (ordinal) {
            digits += piece.substr(0, whole);
            run.suffix = lower_text(rest);
        } else {
            digits += piece;
        }
        run.written += (blank ? t[at].gap : t[k].text) + piece;
        k = at + 1;
        if (!rest.empty()) break;
    }
    // Groups that go on with another separator ("1 000,000") are irregular.
    for (bool mixed = true; mixed;) {
        size_t at = 0;
        if (k + 1 < n && glued(k) && glued(k + 1) && (is_symbol(t[k], ",") || is_symbol(t[k], "'")))
            at = k + 1;
        else if (k < n && t[k].after_space && !t[k].gap.empty())
            at = k;
        mixed = at != 0 && digit_first(t[at]) && t[at].text.size() >= 3 && three_digits(t[at].text.substr(0, 3)) &&
                (t[at].text.size() == 3 || t[at].text[3] < '0' || t[at].text[3] > '9');
        if (!mixed) break;
        regular = false;
        mistyped = true;
        run.written += (at == k ? t[at].gap : t[k].text) + t[at].text;
        k = at + 1;
    }
    run.end = k;
    run.commas = separator == ",";
    // Two numbers with one plain space between them ("3 000", "3 120") may
    // as well be one number split by a slip of the keyboard: only a
    // typographic space, or three groups and more, makes them one number.
    if (blank && separator == " " && k == i + 2) regular = false;
    // Commas between numbers that are no groups of one are a list, as before.
    if (!regular && run.commas && !mistyped) return std::nullopt;
    // Numbers side by side in an expression or an edge are no groups.
    if (blank && ((!head.after_space && i > 0 && binds(t[i - 1], regular)) || (glued(k) && binds(t[k], regular))))
        return std::nullopt;
    if (regular) run.number = digits;
    return run;
}

// Whether the token at i stands on its own, not glued after a word, a
// number or a closing bracket: "(x + 1)\u00b2" is a power of the bracket.
bool stands_alone(const std::vector<QuestionToken>& t, size_t i) {
    if (i == 0 || t[i].after_space) return true;
    const QuestionToken& before = t[i - 1];
    return before.kind == TokenKind::Symbol && before.text != ")" && before.text != "]" && before.text != "}";
}

// base^exponent when it is a whole number a double holds exactly (at most
// 2^53).
std::optional<int64_t> exact_power(std::string_view base_digits, const std::u32string& exponent) {
    constexpr int64_t limit = int64_t{1} << 53;
    int64_t base = 0;
    for (const char c : base_digits)
        if (__builtin_mul_overflow(base, 10, &base) || __builtin_add_overflow(base, c - '0', &base) || base > limit)
            return std::nullopt;
    int64_t e = 0;
    for (const char32_t c : exponent)
        if (__builtin_mul_overflow(e, 10, &e) || __builtin_add_overflow(e, superscript_digit(c), &e) || e > 64)
            return std::nullopt;
    int64_t value = 1;
    for (int64_t k = 0; k < e; ++k)
        if (__builtin_mul_overflow(value, base, &value) || value > limit) return std::nullopt;
    return value;
}

QuestionToken unread_word(std::string text, const QuestionToken& first) {
    QuestionToken t;
    t.lower = lower_text(text);
    t.text = std::move(text);
    t.gap = first.gap;
    t.after_space = first.after_space;
    t.kind = TokenKind::Word;
    t.unread = true;
    return t;
}

QuestionToken number_token(std::string text, std::string lower, double value, const QuestionToken& first) {
    QuestionToken t;
    t.text = std::move(text);
    t.lower = std::move(lower);
    t.value = value;
    t.gap = first.gap;
    t.after_space = first.after_space;
    t.kind = TokenKind::Number;
    return t;
}

// Reads the number written from t[i] on into `out`; returns the index of
// the token after it. A token that starts no number is copied (the tokens
// before it are looked at again). A number after `prefix`, a Refused
// character ("\u202e" that shows it reversed, a control glued before it),
// is not read: it becomes an unread Word that starts with the prefix.
size_t read_number_at(const std::vector<QuestionToken>& t, size_t i, std::string_view prefix,
                      std::vector<QuestionToken>& out) {
    const size_t n = t.size();
    const auto glued = [&](size_t k) { return k < n && !t[k].after_space; };
    const QuestionToken& first = t[i];
    const bool numeral = first.kind != TokenKind::Group && all_other_numerals(first.text) && stands_alone(t, i);
    // "-,17": a sign run into a comma before the digits.
    const bool comma_sign = first.kind == TokenKind::Symbol && (first.text == "-" || first.text == "+") &&
                            stands_alone(t, i) && glued(i + 1) && is_symbol(t[i + 1], ",") && glued(i + 2) &&
                            digit_first(t[i + 2]);
    if (first.kind != TokenKind::Number && !numeral && !comma_sign) {
        out.push_back(t[i]);
        return i + 1;
    }
    std::string text = first.text;
    size_t end = i + 1;
    std::optional<GroupRun> groups;
    if (comma_sign) {
        text += "," + t[i + 2].text;
        end = i + 3;
    } else if (!numeral) {
        groups = digit_groups(t, i);
        if (groups) {
            text = groups->written;
            end = groups->end;
        }
    }
    // What is glued after it: numerals of other kinds, and the words that
    // belong to the number as the student typed it.
    const std::string_view digits = without_sign(first.text);
    const bool plain = first.kind == TokenKind::Number && !groups && !comma_sign && ascii_digits(digits);
    std::string tail;
    bool other = numeral;
    size_t k = end;
    for (; glued(k); ++k) {
        const QuestionToken& g = t[k];
        const bool ends_word = k + 1 == n || t[k + 1].after_space || t[k + 1].kind == TokenKind::Symbol;
        if (g.kind != TokenKind::Group && all_other_numerals(g.text)) {
            other = true;
        } else if (other && digit_first(g)) {
        } else if (k == end && first.kind == TokenKind::Number && foreign_mark(t, k)) {
            other = true;
        } else if (g.kind == TokenKind::Word && k == end && plain && ends_word &&
                   (part_of_number(digits, g.text) || (g.text.size() >= 2 && (g.text[0] == 'e' || g.text[0] == 'E') &&
                                                       g.text[1] >= '0' && g.text[1] <= '9'))) {
        } else {
            break;
        }
        tail += g.text;
    }
    // A word or a number still glued after such a tail belongs to it too:
    // "3\u2070_4" is no power of 3.
    if (!tail.empty())
        for (; glued(k) && t[k].kind != TokenKind::Symbol; ++k) {
            tail += t[k].text;
            other = true;
        }
    end = k;

    const std::u32string tail_chars = chars_of(tail);
    const bool power = !tail.empty() && first.kind == TokenKind::Number && plain && first.text[0] != '+' &&
                       first.text[0] != '-' &&
                       std::all_of(tail_chars.begin(), tail_chars.end(), is_superscript_digit);
    std::optional<QuestionToken> read;
    if (power) {
        // "3\u2076" is 729.
        if (const std::optional<int64_t> value = exact_power(digits, tail_chars))
            read = number_token(std::to_string(*value), std::to_string(*value), static_cast<double>(*value), first);
    } else if (numeral || comma_sign || other) {
    } else if (const auto ordinal = plain && !tail.empty() && tail[0] == '_' ? underscore_ordinal(digits, tail)
                                                                              : std::nullopt) {
        // "3_547th": the ordinal 3547th.
        if (const std::optional<double> value = parse_float_text(ordinal->first))
            read = number_token(ordinal->first + ordinal->second, ordinal->first + ordinal->second, *value, first);
    } else if (!tail.empty() && tail[0] == '_' && !underscore_groups(digits, tail)) {
    } else if (!tail.empty()) {
        if (const std::optional<std::pair<double, std::string>> field = field_number(text + tail))
            // A documented number matches the same number written in groups.
            read = number_token(text + tail, field->second, field->first, first);
    } else if (groups) {
        if (!groups->number.empty()) {
            const std::optional<double> value = parse_float_text(groups->number);
            if (value) {
                read = number_token(groups->number + groups->suffix, groups->number + groups->suffix, *value, first);
                read->comma_groups = groups->commas;
            }
        }
    } else {
        read = t[i];
    }
    if (read && !prefix.empty()) read.reset();
    if (!read) read = unread_word(std::string(prefix) + text + tail, first);
    // The characters it was read from, where they are not its text: a slot's
    // text is compared with its value as written ("19\u00b2" is read as 361,
    // "1,000" as 1000, "-\n1" as -1).
    std::string written = std::string(prefix) + (t[i].written.empty() ? t[i].text : t[i].written);
    for (size_t k = i + 1; k < end; ++k) written += t[k].gap + (t[k].written.empty() ? t[k].text : t[k].written);
    read->written = written != read->text ? std::move(written) : std::string();
    out.push_back(std::move(*read));
    return end;
}

bool numberish(const QuestionToken& t) { return t.kind == TokenKind::Number || is_unread_number(t); }

bool list_separator(const QuestionToken& t) {
    return is_symbol(t, ",") || (t.kind == TokenKind::Word && t.lower == "and");
}

// A letter or mark typed where a list of numbers has an entry: "I" or "l"
// for 1, "O", "NaN", "Infinity", "_4", a lone "_" or ".".
bool loose_entry(const QuestionToken& t) {
    if (t.kind == TokenKind::Symbol) return t.text == ".";
    if (t.kind != TokenKind::Word || t.unread) return false;
    static constexpr std::string_view letters[] = {"i", "l", "o", "nan", "infinity", "inf"};
    return std::find(std::begin(letters), std::end(letters), t.lower) != std::end(letters) ||
           (t.text[0] == '_' && only_chars(t.text, "_0123456789"));
}

// Marks the loose entries of lists of numbers as unread, so that no list is
// read without them.
void mark_list_entries(std::vector<QuestionToken>& t) {
    const size_t n = t.size();
    for (size_t k = 0; k < n; ++k) {
        if (!loose_entry(t[k])) continue;
        const bool after_list = k >= 2 && list_separator(t[k - 1]) && numberish(t[k - 2]);
        const bool before_list = k + 2 < n && is_symbol(t[k + 1], ",") && numberish(t[k + 2]);
        const bool list_goes_on = k + 1 < n && list_separator(t[k + 1]);
        const bool ends = k + 1 == n || list_goes_on ||
                          (t[k + 1].kind == TokenKind::Symbol &&
                           std::string_view(".?!;:)]").find(t[k + 1].text) != std::string_view::npos &&
                           t[k + 1].text.size() == 1);
        // A letter that stands for 1 may be a word ("5 and I think"): it is
        // an entry only where the list goes on or the sentence ends after
        // it. A point is one only on its own ("e.g., 4, 5" has none).
        const bool letter = t[k].kind == TokenKind::Word && t[k].lower.size() == 1 && t[k].lower != "_";
        const bool point = t[k].kind == TokenKind::Symbol;
        const bool entry = (after_list && (ends || !letter)) || (before_list && (!point || t[k].after_space));
        if (!entry) continue;
        t[k].kind = TokenKind::Word;
        t[k].unread = true;
    }
}

// The text of a number written in comma groups: "1000000" -> "1,000,000".
std::string in_comma_groups(std::string_view number) {
    const size_t sign = !number.empty() && is_sign(number[0]) ? 1 : 0;
    const size_t whole = std::min(number.find('.'), number.size());
    std::string out(number.substr(0, sign));
    for (size_t k = sign; k < whole; ++k) {
        if (k > sign && (whole - k) % 3 == 0) out += ',';
        out += number[k];
    }
    out += number.substr(whole);
    return out;
}

// The digits of a number as written, after an optional sign.
std::string_view unsigned_digits(std::string_view text) {
    for (std::string_view sign : {"+", "-", "\u2212"})
        if (text.starts_with(sign)) return text.substr(sign.size());
    return text;
}

// "012", "0010", "05th": whole-number digits led by a zero. Such a number
// may be meant in binary ("minterms 0010, 0011") or octal as well as in
// decimal.
bool led_by_zero(std::string_view text) {
    std::string_view d = unsigned_digits(text);
    // An ordinal too: "05th".
    for (std::string_view suffix : {"st", "nd", "rd", "th"})
        if (d.size() > suffix.size() && d.ends_with(suffix) && ascii_digits(d.substr(d.size() - suffix.size() - 1, 1)))
            d.remove_suffix(suffix.size());
    return d.size() > 1 && d[0] == '0' && ascii_digits(d);
}

// "1.000", "2.500": one to three digits, a point and three digits, which
// may be a decimal number or a whole number with a thousands point.
bool thousands_point(std::string_view text) {
    const std::string_view d = unsigned_digits(text);
    const size_t point = d.find('.');
    return point != std::string_view::npos && point >= 1 && point <= 3 && d[0] != '0' &&
           d.size() == point + 4 && ascii_digits(d.substr(0, point)) && ascii_digits(d.substr(point + 1));
}

// A dash or plus of another form (any dash punctuation but "-", the
// fullwidth "\uff0d", the small "\ufe63", the figure dash "\u2012", the heavy
// minus "\u2796", the fullwidth plus) where a sign stands, before a number:
// the number, glued or after a blank, is not read without its sign, nor with
// one the field does not write: "\uff0d17" and "\ufe63 5" are unread Words.
bool other_sign(char32_t c) {
    static constexpr char32_t plus_and_minus_forms[] = {0x02D6, 0x02D7, 0x2043, 0x207A, 0x207B, 0x208A, 0x208B,
                                                        0x2795, 0x2796, 0xFB29, 0xFE62, 0xFF0B};
    if (c == U'-') return false;
    return u_charType(static_cast<UChar32>(c)) == U_DASH_PUNCTUATION ||
           std::find(std::begin(plus_and_minus_forms), std::end(plus_and_minus_forms), c) != std::end(plus_and_minus_forms);
}

void mark_other_signs(std::vector<QuestionToken>& tokens) {
    std::vector<QuestionToken> out;
    out.reserve(tokens.size());
    for (size_t i = 0; i < tokens.size(); ++i) {
        const QuestionToken& t = tokens[i];
        const std::u32string c = t.kind == TokenKind::Symbol ? chars_of(t.text) : std::u32string();
        const bool sign_place = out.empty() || t.after_space || out.back().kind == TokenKind::Symbol;
        if (c.size() == 1 && other_sign(c[0]) && sign_place && i + 1 < tokens.size() && tokens[i + 1].kind == TokenKind::Number) {
            out.push_back(unread_word(t.text + tokens[i + 1].gap + tokens[i + 1].text, t));
            ++i;
            continue;
        }
        out.push_back(t);
    }
    tokens = std::move(out);
}

// A number written so that it could mean two values is no value: an
// unread Word that the reply names (see not_a_number_doubt). A part of a
// date of three numbers, a time or an edge ("12/03/2025", "10:05", "01-02")
// keeps its zero: those are read as a whole elsewhere. Two numbers joined
// by "/" are a fraction or a symbol ("(081/9209)"), whose zero is named.
void mark_two_way_numbers(std::vector<QuestionToken>& tokens) {
    const size_t n = tokens.size();
    const auto glued_mark = [&](size_t k, std::string_view mark) {
        return k < n && tokens[k].kind == TokenKind::Symbol && tokens[k].text == mark && !tokens[k].after_space;
    };
    const auto glued_number = [&](size_t k) {
        return k < n && tokens[k].kind == TokenKind::Number && !tokens[k].after_space;
    };
    // The numbers joined by `mark` around token i, i included: 3 for the
    // 03 of "12/03/2025".
    const auto run = [&](size_t i, std::string_view mark) {
        size_t first = i, last = i;
        while (first >= 2 && glued_mark(first - 1, mark) && tokens[first - 2].kind == TokenKind::Number &&
               !tokens[first - 1].after_space && !tokens[first].after_space)
            first -= 2;
        while (glued_mark(last + 1, mark) && glued_number(last + 2)) last += 2;
        return (last - first) / 2 + 1;
    };
    for (size_t i = 0; i < n; ++i) {
        QuestionToken& t = tokens[i];
        if (t.kind != TokenKind::Number || !(led_by_zero(t.text) || thousands_point(t.text))) continue;
        // A date of three numbers, a time, an edge or an ISO date.
        const bool kept = run(i, "/") == 3 || run(i, ":") >= 2 || run(i, "-") >= 2;
        if (!kept) t = unread_word(t.text, t);
    }
}

// One pair of brackets around a number that stands alone after a word ("Is
// (17) prime?") is the number: one Number token, written "(17)". A bracket
// glued to a name is a function's ("phi(36)"), and one followed by more
// than a blank or a sentence mark is part of an expression ("(6))^5").
void read_bracketed_numbers(std::vector<QuestionToken>& t) {
    std::vector<QuestionToken> out;
    out.reserve(t.size());
    const size_t n = t.size();
    for (size_t i = 0; i < n; ++i) {
        const bool shape = i + 2 < n && i > 0 && is_symbol(t[i], "(") && t[i].after_space &&
                           t[i - 1].kind == TokenKind::Word && !t[i - 1].unread && t[i + 1].kind == TokenKind::Number &&
                           !t[i + 1].after_space && is_symbol(t[i + 2], ")") && !t[i + 2].after_space;
        // The sentence goes on with a word after it: "phi (2019)." is a
        // function's bracket.
        const bool ends = shape && i + 3 < n && t[i + 3].after_space && t[i + 3].kind == TokenKind::Word;
        if (!ends) {
            out.push_back(t[i]);
            continue;
        }
        QuestionToken number = t[i + 1];
        number.gap = t[i].gap;
        number.after_space = true;
        number.written = "(" + (t[i + 1].written.empty() ? t[i + 1].text : t[i + 1].written) + ")";
        out.push_back(std::move(number));
        i += 2;
    }
    t = std::move(out);
}

}  // namespace

bool is_unread_number(const QuestionToken& token) { return token.kind == TokenKind::Word && token.unread; }

bool digits_parted_by_blanks(std::string_view text) {
    bool digit_seen = false, blank_seen = false, blank_last = false;
    for (size_t i = 0; i < text.size();) {
        const char32_t c = next_utf8_char(text, i);
        if (c >= '0' && c <= '9') {
            digit_seen = true;
            blank_last = false;
        } else if (is_reader_space(c) && digit_seen) {
            blank_seen = blank_last = true;
        } else {
            return false;
        }
    }
    return blank_seen && !blank_last;
}

std::string not_a_number_doubt(const QuestionToken& token) {
    // A power written with superscript digits whose value is too large.
    const std::u32string c = chars_of(token.text);
    const size_t digits = std::min(c.find_first_not_of(U"0123456789"), c.size());
    if (digits > 0 && digits < c.size() &&
        std::all_of(c.begin() + static_cast<ptrdiff_t>(digits), c.end(), is_superscript_digit))
        return "'" + shown_in_message(token.text) + "' is too large a number to read here";
    // Two digit groups with one plain space: "'3 000' could be one number or two".
    const size_t blank = token.text.find(' ');
    if (blank != std::string::npos && blank > 0 && blank + 4 == token.text.size() &&
        ascii_digits(std::string_view(token.text).substr(0, blank)) &&
        ascii_digits(std::string_view(token.text).substr(blank + 1)))
        return "'" + shown_in_message(token.text) + "' could be one number or two";
    // Digits with single blanks between them that are no digit groups: "36 7".
    if (const size_t gap = token.text.find(' ');
        gap != std::string::npos && token.text.find("  ") == std::string::npos && !token.text.ends_with(' ') &&
        std::all_of(token.text.begin(), token.text.end(), [](char c) { return c == ' ' || (c >= '0' && c <= '9'); }))
        return "'" + shown_in_message(token.text) + "' could be one number or several";
    // "_" that groups no digits by three: a base subscript ("101_2"), or
    // digits run together ("5_61").
    if (const size_t bar = token.text.find('_');
        bar != std::string::npos && bar > 0 && token.text[bar - 1] >= '0' && token.text[bar - 1] <= '9')
        return "'" + shown_in_message(token.text) +
               "' is not a number: '_' stands only between groups of three digits, as in '1_000', and a base "
               "written after a number is not read here";
    if (led_by_zero(token.text))
        return "'" + shown_in_message(token.text) + "' has a leading zero: write the number in decimal, without it";
    if (thousands_point(token.text)) {
        const std::string_view d = unsigned_digits(token.text);
        const size_t point = d.find('.');
        std::string decimal(d);
        while (decimal.ends_with('0')) decimal.pop_back();
        if (decimal.ends_with('.')) decimal.pop_back();
        return "'" + shown_in_message(token.text) + "' could be " + decimal + " or " + std::string(d.substr(0, point)) +
               std::string(d.substr(point + 1)) + ": write which";
    }
    return "'" + shown_in_message(token.text) + "' is not a number";
}

std::string comma_groups_doubt(const QuestionToken& token) {
    return "'" + shown_in_message(in_comma_groups(token.text)) + "' could be one number or a list";
}

void read_written_numbers(std::vector<QuestionToken>& tokens) {
    std::vector<QuestionToken> out;
    out.reserve(tokens.size());
    bool reversed = false;
    for (size_t i = 0; i < tokens.size();) {
        const QuestionToken& t = tokens[i];
        const std::u32string c = t.kind == TokenKind::Symbol ? chars_of(t.text) : std::u32string();
        if (c.size() == 1 && is_refused_char(c[0])) {
            if (c[0] == 0x202E || c[0] == 0x202C) reversed = c[0] == 0x202E;
            out.push_back(t);
            // A number glued right after it is not read, and named with it.
            if (i + 1 < tokens.size() && !tokens[i + 1].after_space && tokens[i + 1].kind == TokenKind::Number) {
                i = read_number_at(tokens, i + 1, t.text, out);
                continue;
            }
            ++i;
            continue;
        }
        i = read_number_at(tokens, i, reversed ? "\u202E" : "", out);
    }
    mark_other_signs(out);
    mark_two_way_numbers(out);
    read_bracketed_numbers(out);
    mark_list_entries(out);
    tokens = std::move(out);
}

std::string normalize_word(std::string_view word) {
    std::string w(word);
    static constexpr std::pair<std::string_view, std::string_view> greek[] = {
        {"\u03C3", "sigma"}, {"\u03BC", "mu"},    {"\u00B5", "mu"},    {"\u03BB", "lambda"},
        {"\u03B1", "alpha"}, {"\u03B2", "beta"},  {"\u03C1", "rho"},   {"\u03B8", "theta"},
        {"\u03C9", "omega"}, {"\u03B4", "delta"}, {"\u0394", "delta"}, {"\u03C0", "pi"},
    };
    for (const auto& [letter, name] : greek)
        if (w == letter) w = name;
    if (w == "times") return w;
    const size_t n = char_length(w);
    if (n > 4 && ends_with(w, "ies")) return w.substr(0, w.size() - 3) + "y";
    if (n >= 4 && ends_with(w, "s") && !ends_with(w, "ss") && !ends_with(w, "us") && !ends_with(w, "is"))
        return w.substr(0, w.size() - 1);
    return w;
}

std::vector<std::string> content_words(std::string_view text) {
    std::vector<std::string> out;
    for (const QuestionToken& t : tokenize_question(text)) {
        if (t.kind != TokenKind::Word) continue;
        const std::string w = without_apostrophes(t.lower);
        std::string normal = normalize_word(w);
        if (!is_stop_word(w) && !is_stop_word(normal)) out.push_back(std::move(normal));
        if (w.find('-') == std::string::npos) continue;
        size_t from = 0;
        while (from <= w.size()) {
            size_t dash = w.find('-', from);
            if (dash == std::string::npos) dash = w.size();
            const std::string_view part = std::string_view(w).substr(from, dash - from);
            if (!part.empty() && !is_stop_word(part)) out.push_back(normalize_word(part));
            from = dash + 1;
        }
    }
    return out;
}

std::string tokens_as_typed(std::span<const QuestionToken> tokens, std::pair<size_t, size_t> range) {
    std::string out;
    for (size_t i = range.first; i < range.first + range.second && i < tokens.size(); ++i) {
        const QuestionToken& t = tokens[i];
        if (t.retyped) {
            if (i > range.first) out += t.typed_gap;
            out += t.typed;
            continue;
        }
        if (i > range.first) out += t.gap;
        out += t.written.empty() ? t.text : t.written;
    }
    return out;
}

std::string tokens_text(std::span<const QuestionToken> tokens, size_t from, size_t to) {
    std::string out;
    for (size_t i = from; i <= to && i < tokens.size(); ++i) out += (i == from ? "" : tokens[i].gap) + tokens[i].text;
    return out;
}

bool symbol_is(const QuestionToken& t, std::string_view text) { return t.kind == TokenKind::Symbol && t.text == text; }

bool in_list(std::string_view word, std::span<const std::string_view> list) {
    return std::find(list.begin(), list.end(), word) != list.end();
}

bool in_list(std::string_view word, std::initializer_list<std::string_view> list) {
    return std::find(list.begin(), list.end(), word) != list.end();
}

int superscript_digit(char32_t c) {
    switch (c) {
    case 0x2070: return 0;
    case 0x00B9: return 1;
    case 0x00B2: return 2;
    case 0x00B3: return 3;
    default: return c >= 0x2074 && c <= 0x2079 ? static_cast<int>(c - 0x2070) : -1;
    }
}

}  // namespace ze
