#include "ask/tokens.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <unordered_set>

#include "base/numtext.h"
#include "base/typed_chars.h"
#include "base/utf8.h"
#include "solver/coerce.h"
#include "symparse/text_chars.h"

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

// Alphabetic or numeric: "x²" is one word.
bool is_alphanumeric(char32_t c) { return is_alphabetic_char(c) || is_numeral_char(c); }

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

namespace {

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
        const std::optional<std::vector<std::string>> pieces =
            number_tuple(std::u32string_view(s_).substr(k + 1, close - k - 1));
        if (!pieces) return 0;
        QuestionToken t;
        t.text = "(";
        for (size_t i = 0; i < pieces->size(); ++i) t.text += (i == 0 ? "" : ", ") + (*pieces)[i];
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

bool is_symbol(const QuestionToken& t, std::string_view text) { return t.kind == TokenKind::Symbol && t.text == text; }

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

// The tokens as the pieces of a sentence the solver's number reader reads.
std::vector<WrittenPiece> pieces_of(const std::vector<QuestionToken>& tokens) {
    std::vector<WrittenPiece> out;
    out.reserve(tokens.size());
    for (const QuestionToken& t : tokens)
        out.push_back({t.text, t.gap, t.after_space, static_cast<PieceKind>(static_cast<uint8_t>(t.kind)),
                       t.retyped ? std::string_view(t.typed) : std::string_view()});
    return out;
}

// Reads the number written from t[i] on into `out`; returns the index of
// the token after it. A token that starts no number is copied (the tokens
// before it are looked at again). A number after `prefix`, a Refused
// character ("\u202e" that shows it reversed, a control glued before it),
// is not read: it becomes an unread Word that starts with the prefix.
size_t read_number_into(const std::vector<QuestionToken>& t, std::span<const WrittenPiece> pieces, size_t i,
                        std::string_view prefix, std::vector<QuestionToken>& out) {
    NumberAt number = read_number_at(pieces, i, NumberReading::Strict);
    if (number.outcome == NumberAt::Outcome::NoNumber) {
        out.push_back(t[i]);
        return i + 1;
    }
    const QuestionToken& first = t[i];
    QuestionToken read;
    if (!prefix.empty() || number.outcome == NumberAt::Outcome::Unread) {
        read = unread_word(std::string(prefix) + number.written, first);
    } else if (number.outcome == NumberAt::Outcome::AsWritten) {
        read = first;
    } else {
        read.text = std::move(number.text);
        read.lower = std::move(number.lower);
        read.value = number.value;
        read.comma_groups = number.comma_groups;
        read.gap = first.gap;
        read.after_space = first.after_space;
        read.kind = TokenKind::Number;
    }
    // The characters it was read from, where they are not its text: a slot's
    // text is compared with its value as written ("19\u00b2" is read as 361,
    // "1,000" as 1000, "-\n1" as -1).
    std::string written = std::string(prefix) + (first.written.empty() ? first.text : first.written);
    for (size_t k = i + 1; k < number.end; ++k) written += t[k].gap + (t[k].written.empty() ? t[k].text : t[k].written);
    read.written = written != read.text ? std::move(written) : std::string();
    // The characters typed for it, where they are not its text: a slot
    // hands its field what was typed, so "2\u20600" joined with the number
    // before it keeps its joiner. A prefix is a token of its own before the
    // word, so the word as typed is its number alone: "5\u007f\u007f6" is
    // typed with two DELs, never three.
    bool retyped = !prefix.empty();
    if (number.outcome != NumberAt::Outcome::AsWritten)
        for (size_t k = i; k < number.end; ++k) retyped = retyped || t[k].retyped;
    if (retyped) {
        read.retyped = true;
        read.typed = tokens_as_typed(std::span(t), {i, number.end - i});
        read.typed_gap = first.retyped ? first.typed_gap : first.gap;
    }
    out.push_back(std::move(read));
    return number.end;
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
           (t.text[0] == '_' && t.text.find_first_not_of("_0123456789") == std::string::npos);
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

// A dash or plus of another form (any dash punctuation but "-", the
// fullwidth "\uff0d", the small "\ufe63", the figure dash "\u2012", the heavy
// minus "\u2796", the fullwidth plus) where a sign stands, before a number:
// the number, glued or after a blank, is not read without its sign, nor with
// one the field does not write: "\uff0d17" and "\ufe63 5" are unread Words.
void mark_other_signs(std::vector<QuestionToken>& tokens) {
    std::vector<QuestionToken> out;
    out.reserve(tokens.size());
    for (size_t i = 0; i < tokens.size(); ++i) {
        const QuestionToken& t = tokens[i];
        const std::u32string c = t.kind == TokenKind::Symbol ? decode_utf8(t.text) : std::u32string();
        const bool sign_place = out.empty() || t.after_space || out.back().kind == TokenKind::Symbol;
        if (c.size() == 1 && is_other_sign_char(c[0]) && sign_place && i + 1 < tokens.size() && tokens[i + 1].kind == TokenKind::Number) {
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
        if (t.kind != TokenKind::Number || !has_two_values(t.text)) continue;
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
        // The brackets are typed too, where the question was read otherwise
        // than typed ("(\u2212253)").
        if (number.retyped) {
            number.typed = (t[i].retyped ? t[i].typed : t[i].text) + number.typed_gap + number.typed +
                           (t[i + 2].retyped ? t[i + 2].typed_gap + t[i + 2].typed : t[i + 2].text);
            number.typed_gap = t[i].retyped ? t[i].typed_gap : t[i].gap;
        }
        out.push_back(std::move(number));
        i += 2;
    }
    t = std::move(out);
}

}  // namespace

bool is_unread_number(const QuestionToken& token) { return token.kind == TokenKind::Word && token.unread; }

std::string not_a_number_doubt(const QuestionToken& token) {
    // A number after a right-to-left override is read with the override
    // before it, which the student typed elsewhere: the note quotes the
    // number as typed and names the override.
    static constexpr std::string_view kOverride = "\u202E";
    if (token.retyped && token.text.starts_with(kOverride) && !token.typed.starts_with(kOverride))
        return "'" + shown_in_message(token.typed) + "' is not read: it stands after " + refused_char_text(0x202E);
    return number_doubt(token.text);
}

std::string unread_number_doubt(std::span<const QuestionToken> tokens) {
    const auto draws_nothing = [](std::string_view text) {
        for (size_t b = 0; b < text.size();)
            if (char_kind(next_utf8_char(text, b)) == CharKind::Shown) return false;
        return true;
    };
    for (size_t k = 0; k < tokens.size(); ++k) {
        const QuestionToken& t = tokens[k];
        if (!is_unread_number(t)) continue;
        // A group of digits parted from the number before it by blanks only
        // is a piece of one run of digits ("10\u00a0000-element", which the
        // hyphen keeps from being read as 10000): the note names the run as
        // typed, never the piece ("'000' has a leading zero").
        // The piece may start with a character that draws nothing or a
        // control ("32\u2006\u007f33"): it is digits as shown.
        bool digits = false, others = false;
        for (size_t b = 0; b < t.text.size();) {
            const char32_t c = next_utf8_char(t.text, b);
            if (c >= '0' && c <= '9') digits = true;
            else if (char_kind(c) == CharKind::Shown || char_kind(c) == CharKind::Blank) others = true;
        }
        digits = digits && !others;
        // Back over marks that draw nothing or are refused ("32\u2006\u007f33"
        // holds the DEL as a token of its own), to the number before them.
        size_t before = k;
        bool apart = !t.gap.empty(), parted = !has_line_break(t.gap);
        while (before > 0 && tokens[before - 1].kind == TokenKind::Symbol && draws_nothing(tokens[before - 1].text)) {
            --before;
            apart = true;
            parted = parted && !has_line_break(tokens[before].gap);
        }
        if (apart && parted && before > 0 && tokens[before - 1].kind == TokenKind::Number && digits)
            return "could not read '" + shown_in_message(tokens_as_typed(tokens, {before - 1, k - before + 2})) +
                   "' as one number in this wording";
        return not_a_number_doubt(t);
    }
    return {};
}

std::string comma_groups_doubt(const QuestionToken& token) { return comma_groups_doubt(std::string_view(token.text)); }

void read_written_numbers(std::vector<QuestionToken>& tokens) {
    std::vector<QuestionToken> out;
    out.reserve(tokens.size());
    const std::vector<WrittenPiece> pieces = pieces_of(tokens);
    bool reversed = false;
    for (size_t i = 0; i < tokens.size();) {
        const QuestionToken& t = tokens[i];
        const std::u32string c = t.kind == TokenKind::Symbol ? decode_utf8(t.text) : std::u32string();
        if (c.size() == 1 && is_refused_char(c[0])) {
            if (c[0] == 0x202E || c[0] == 0x202C) reversed = c[0] == 0x202E;
            out.push_back(t);
            // A number glued right after it is not read, and named with it.
            if (i + 1 < tokens.size() && !tokens[i + 1].after_space && tokens[i + 1].kind == TokenKind::Number) {
                i = read_number_into(tokens, pieces, i + 1, t.text, out);
                continue;
            }
            ++i;
            continue;
        }
        i = read_number_into(tokens, pieces, i, reversed ? "\u202E" : "", out);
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

}  // namespace ze
