#include "ask/tokens.h"

#include <unicode/uchar.h>

#include <algorithm>

#include "base/numtext.h"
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
    return std::find(STOP_WORDS.begin(), STOP_WORDS.end(), word) != STOP_WORDS.end();
}

bool is_reader_space(char32_t c) {
    if (c < 0x80) return c == ' ' || (c >= '\t' && c <= '\r');
    return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_WHITE_SPACE);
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

// The characters of the text after the typographic normalisation, at most
// the first kQuestionCharLimit characters of the text read. A byte that is
// no valid UTF-8 reads as U+FFFD.
std::u32string normalised_chars(std::string_view text) {
    std::u32string s;
    size_t read = 0;
    for (size_t i = 0; i < text.size() && read < kQuestionCharLimit; ++read) {
        const char32_t c = next_utf8_char(text, i);
        switch (c) {
        case 0x00A0: s += U' '; break;
        case 0x00B7:
        case 0x00D7:
        case 0x22C5: s += U'*'; break;
        case 0x2212:
        case 0x2013:
        case 0x2014: s += U'-'; break;
        case 0x2018:
        case 0x2019: s += U'\''; break;
        case 0x201C:
        case 0x201D: s += U'"'; break;
        case 0x2264: s += U"<="; break;
        case 0x2265: s += U">="; break;
        default: s += c;
        }
    }
    return s;
}

std::string utf8_of(const std::u32string& s, size_t from, size_t to) {
    std::string out;
    for (size_t i = from; i < to; ++i) append_utf8(out, static_cast<uint32_t>(s[i]));
    return out;
}

}  // namespace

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

class Tokenizer {
public:
    explicit Tokenizer(std::string_view text) : s_(normalised_chars(text)) {}

    std::vector<QuestionToken> run() {
        const size_t n = s_.size();
        size_t k = 0;
        while (k < n && out_.size() < kQuestionTokenLimit) {
            if (is_reader_space(s_[k])) {
                ++k;
                continue;
            }
            const bool after_space = k == 0 || is_reader_space(s_[k - 1]);
            k = one_token(k, after_space);
        }
        return std::move(out_);
    }

private:
    char32_t at(size_t i) const { return i < s_.size() ? s_[i] : 0; }

    void emit(TokenKind kind, size_t from, size_t to, bool after_space) {
        QuestionToken t;
        t.text = utf8_of(s_, from, to);
        t.lower = lower_text(t.text);
        t.after_space = after_space;
        t.kind = kind;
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
        std::vector<std::string> pieces;
        size_t from = k + 1;
        for (size_t j = k + 1; j <= close; ++j) {
            if (j != close && s_[j] != ',') continue;
            if (pieces.size() == 2000) return 0;
            const std::string piece = utf8_of(s_, from, j);
            const std::string_view trimmed = trim_reader_space(piece);
            if (!is_decimal_text(trimmed)) return 0;
            pieces.emplace_back(trimmed);
            from = j + 1;
        }
        if (pieces.size() < 2) return 0;
        QuestionToken t;
        t.text = "(";
        for (size_t i = 0; i < pieces.size(); ++i) t.text += (i == 0 ? "" : ", ") + pieces[i];
        t.text += ")";
        t.lower = t.text;
        t.after_space = after_space;
        t.kind = TokenKind::Group;
        out_.push_back(std::move(t));
        return close + 1;
    }

    std::u32string s_;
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

bool only_chars(std::string_view s, std::string_view allowed) {
    return std::all_of(s.begin(), s.end(), [&](char c) { return allowed.find(c) != std::string_view::npos; });
}

// Whether the Word `w`, written right after the whole number `digits`,
// belongs to the number as the student typed it: digit groups ("_61"), a
// radix form ("0" then "x561") or letters that stand for digits ("l",
// "O0"). A variable's name ("x", "y²", "n") does not.
bool part_of_number(std::string_view digits, std::string_view w) {
    if (w.empty()) return false;
    if (w[0] == '_') return only_chars(w, "0123456789_");
    if (digits == "0" && w.size() >= 2 && std::string_view("xXoObB").find(w[0]) != std::string_view::npos)
        return only_chars(w.substr(1), "0123456789abcdefABCDEF");
    return only_chars(w, "0123456789lIOo");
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

bool is_unread_number(const QuestionToken& token) {
    return token.kind == TokenKind::Word && !token.text.empty() && token.text[0] >= '0' && token.text[0] <= '9';
}

void read_written_numbers(std::vector<QuestionToken>& tokens) {
    std::vector<QuestionToken> out;
    out.reserve(tokens.size());
    for (size_t i = 0; i < tokens.size(); ++i) {
        const QuestionToken& t = tokens[i];
        const std::string_view digits =
            !t.text.empty() && (t.text[0] == '+' || t.text[0] == '-') ? std::string_view(t.text).substr(1) : t.text;
        // The number ends where white space or a sign follows the glued word.
        const bool glued = t.kind == TokenKind::Number && ascii_digits(digits) && i + 1 < tokens.size() &&
                           tokens[i + 1].kind == TokenKind::Word && !tokens[i + 1].after_space &&
                           part_of_number(digits, tokens[i + 1].text) &&
                           (i + 2 == tokens.size() || tokens[i + 2].after_space ||
                            tokens[i + 2].kind == TokenKind::Symbol);
        if (!glued) {
            out.push_back(std::move(tokens[i]));
            continue;
        }
        QuestionToken whole;
        whole.text = t.text + tokens[i + 1].text;
        whole.lower = lower_text(whole.text);
        whole.after_space = t.after_space;
        if (const std::optional<std::pair<double, std::string>> read = field_number(whole.text)) {
            // A documented number matches the same number written in groups.
            whole.kind = TokenKind::Number;
            whole.value = read->first;
            whole.lower = read->second;
        } else {
            whole.kind = TokenKind::Word;
        }
        out.push_back(std::move(whole));
        ++i;
    }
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

}  // namespace ze
