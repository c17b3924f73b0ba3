/*
 * Splits expression text into tokens and, as a separate step, gives number tokens their values.
 * tokenize_py_expr decodes the text and runs a Tokenizer over it, which yields either the whole
 * token list closed by an End token or nothing at all. The scanner takes number text greedily
 * without judging it; number_literal_value later decides whether it is a literal, and makes it an
 * integer, a double or an imaginary marker.
 */
#include "symparse/tokenizer.h"

#include <array>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <locale.h>

#include "symparse/text_chars.h"

namespace ze {

namespace {

bool ascii_digit(char32_t c) { return c >= '0' && c <= '9'; }
bool ascii_letter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool hex_digit_char(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

bool name_start(char32_t c) { return ascii_letter(c) || c == '_' || (c > 0xA9 && is_unicode_alphabetic(c)); }
bool name_continue(char32_t c) {
    if (ascii_letter(c) || ascii_digit(c) || c == '_') return true;
    if (c >= 0xAA && is_unicode_alphabetic(c)) return true;
    // Numeric characters may continue a name but not start one: x followed by a superscript two is
    // one name, not a power.
    return c >= 0xB2 && is_unicode_numeric(c);
}

// Tells whether a name standing directly before a quote belongs to the string, as in rb"...";
// letters are checked one by one, not as combinations.
bool string_prefix(std::u32string_view name) {
    if (name.size() > 2) return false;
    for (char32_t c : name)
        if (std::u32string_view(U"rRbBuUfF").find(c) == std::u32string_view::npos) return false;
    return true;
}

// The three tables are tried from longest to shortest, so that ** is not read as two
// multiplications.
constexpr std::array<std::u32string_view, 5> kThreeCharOps = {U"**=", U"//=", U">>=", U"<<=", U"..."};
constexpr std::array<std::u32string_view, 19> kTwoCharOps = {U"**", U"//", U"<<", U">>", U"<=", U">=", U"==",
                                                             U"!=", U"->", U":=", U"+=", U"-=", U"*=", U"/=",
                                                             U"%=", U"&=", U"|=", U"^=", U"@="};
constexpr std::u32string_view kOneCharOps = U"+-*/%@&|^~<>()[]{},:.;=";

// One pass over the decoded characters. p_ is the next unread character, and each scan step leaves
// it just past what it took. An object serves one run, since run moves the token list out.
class Tokenizer {
public:
    explicit Tokenizer(std::u32string chars) : s_(std::move(chars)) {}

    std::optional<std::vector<ExprToken>> run() {
        while (p_ < s_.size()) {
            const char32_t c = s_[p_];
            if (c == ' ' || c == '\t' || c == '\f') {
                ++p_;
            } else if (c == '\n' || c == '\r') {
                // Inside brackets a line break is mere white space; outside it ends the
                // expression, and only blank or comment lines may follow.
                if (depth_ > 0) {
                    ++p_;
                    continue;
                }
                if (!only_comments_follow()) return std::nullopt;
                break;
            } else if (c == '#') {
                while (p_ < s_.size() && s_[p_] != '\n') ++p_;
            } else if (c == '\\') {
                // Outside strings and comments, a backslash is accepted only directly before a
                // line break.
                if (p_ + 1 >= s_.size() || (s_[p_ + 1] != '\n' && s_[p_ + 1] != '\r')) return std::nullopt;
                p_ += 2;
            } else if (ascii_digit(c) || (c == '.' && p_ + 1 < s_.size() && ascii_digit(s_[p_ + 1]))) {
                // Tested before operators, so .5 is a number while a dot without a digit after it
                // is left to scan_operator.
                scan_number();
            } else if (name_start(c)) {
                if (!scan_name()) return std::nullopt;
            } else if (c == '\'' || c == '"') {
                if (!scan_string(p_)) return std::nullopt;
            } else if (!scan_operator()) {
                return std::nullopt;
            }
        }
        // A bracket still open at the end means an incomplete expression.
        if (depth_ != 0) return std::nullopt;
        tokens_.push_back({ExprTokenKind::End, {}});
        return std::move(tokens_);
    }

private:
    // The logical line ends at p_: what follows may hold only blank lines and
    // comment lines.
    bool only_comments_follow() const {
        const std::string rest = encode_utf8(std::u32string_view(s_).substr(p_));
        std::size_t at = 0;
        // The text starts with the line break itself, so the first line is empty. On the last line
        // nl is the size, which puts at one past it and ends the loop.
        while (at <= rest.size()) {
            std::size_t nl = rest.find('\n', at);
            if (nl == std::string::npos) nl = rest.size();
            std::string_view line(rest.data() + at, nl - at);
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            const std::string_view trimmed = trim_unicode(line);
            if (!trimmed.empty() && trimmed.front() != '#') return false;
            at = nl + 1;
        }
        return true;
    }

    // Takes the characters from `from` up to p_, so p_ must already be past the token.
    void push(ExprTokenKind kind, std::size_t from) {
        tokens_.push_back({kind, encode_utf8(std::u32string_view(s_).substr(from, p_ - from))});
    }

    // Takes every letter, digit, dot and underscore in reach, so 2x becomes one Number token,
    // which number_literal_value then refuses.
    void scan_number() {
        const std::size_t from = p_;
        auto hex_prefixed = [&] { return p_ - from >= 2 && s_[from] == '0' && (s_[from + 1] == 'x' || s_[from + 1] == 'X'); };
        while (p_ < s_.size()) {
            const char32_t c = s_[p_];
            // A sign belongs to the number only after an exponent's e: 1e-5 is one token. In 0xe+1
            // the e is a hex digit, so the result is 0xe, + and 1.
            const bool sign_after_e = (c == '+' || c == '-') && p_ > from &&
                                      (s_[p_ - 1] == 'e' || s_[p_ - 1] == 'E') && !hex_prefixed();
            if (!(ascii_letter(c) || ascii_digit(c) || c == '.' || c == '_' || sign_after_e)) break;
            ++p_;
        }
        push(ExprTokenKind::Number, from);
    }

    bool scan_name() {
        const std::size_t from = p_;
        while (p_ < s_.size() && name_continue(s_[p_])) ++p_;
        // A prefix counts only when the quote follows at once; the string token then covers the
        // prefix too.
        if (p_ < s_.size() && (s_[p_] == '\'' || s_[p_] == '"') &&
            string_prefix(std::u32string_view(s_).substr(from, p_ - from)))
            return scan_string(p_);
        push(ExprTokenKind::Name, from);
        return true;
    }

    // A string literal whose quote is at s; escapes are skipped, not read.
    bool scan_string(std::size_t s) {
        const char32_t q = s_[s];
        const std::size_t n = s_.size();
        // Three quotes in a row open a long string; an empty '' fails this test and closes at once
        // in the other branch.
        if (s + 2 < n && s_[s + 1] == q && s_[s + 2] == q) {
            std::size_t i = s + 3;
            while (true) {
                if (i + 2 >= n) return false;
                if (s_[i] == q && s_[i + 1] == q && s_[i + 2] == q) {
                    p_ = i + 3;
                    break;
                }
                // A backslash takes the next character with it, so an escaped quote does not close
                // the string. The index may pass the end, which the bounds test at the top of the
                // loop catches.
                i += s_[i] == '\\' ? 2 : 1;
            }
        } else {
            std::size_t i = s + 1;
            while (true) {
                // A bare line break ends a short string in failure; one after a backslash has been
                // skipped already.
                if (i >= n || s_[i] == '\n') return false;
                if (s_[i] == q) {
                    p_ = i + 1;
                    break;
                }
                i += s_[i] == '\\' ? 2 : 1;
            }
        }
        tokens_.push_back({ExprTokenKind::String, {}});
        return true;
    }

    bool scan_operator() {
        const std::u32string_view rest = std::u32string_view(s_).substr(p_);
        for (std::u32string_view op : kThreeCharOps)
            if (rest.starts_with(op)) return take_operator(op.size());
        for (std::u32string_view op : kTwoCharOps)
            if (rest.starts_with(op)) return take_operator(op.size());
        const char32_t c = s_[p_];
        if (kOneCharOps.find(c) == std::u32string_view::npos) return false;
        if (c == '(' || c == '[' || c == '{') ++depth_;
        // All bracket kinds share one count. A closer with nothing open is refused at once, so
        // depth_ is never negative while scanning goes on.
        if (c == ')' || c == ']' || c == '}') {
            if (--depth_ < 0) return false;
        }
        return take_operator(1);
    }

    bool take_operator(std::size_t len) {
        const std::size_t from = p_;
        p_ += len;
        push(ExprTokenKind::Operator, from);
        return true;
    }

    std::u32string s_;
    std::size_t p_ = 0;
    int64_t depth_ = 0;
    std::vector<ExprToken> tokens_;
};

// Expects lower case, and is true for empty text, so callers test for emptiness themselves. With
// radix 2, the digit 2 fails because it is not below the radix.
bool all_digits(std::string_view s, int radix) {
    for (char c : s) {
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (c >= 'a' && c <= 'z') d = c - 'a' + 10;
        else return false;
        if (d >= radix) return false;
    }
    return true;
}

// The result of mpz_set_str is not looked at: callers must have passed the digits through
// all_digits with the same radix.
BigInt read_integer(const std::string& digits, int radix) {
    BigInt v;
    mpz_set_str(v.get_mpz_t(), digits.c_str(), radix);
    return v;
}

// Correctly rounded decimal to binary64 in the C locale, whatever the
// process locale; overflow gives an infinity and underflow zero or a
// subnormal, as Python's float() does.
double read_decimal_double(const std::string& text) {
    // Made once, on first use, and kept for the life of the process.
    static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return strtod_l(text.c_str(), nullptr, c_locale);
}

}  // namespace

// Removes underscores that stand singly between digits: 1_000 becomes 1000, while 1__0 and 1_ give
// nothing. The test at the start also keeps text[i - 1] in range. Hex letters count as digits
// because prefixed literals come through here too.
std::optional<std::string> strip_digit_separators(std::string_view text) {
    if (!text.empty() && text.front() == '_') return std::nullopt;
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '_') {
            out += text[i];
            continue;
        }
        if (i + 1 >= text.size() || !hex_digit_char(text[i - 1]) || !hex_digit_char(text[i + 1])) return std::nullopt;
    }
    return out;
}

std::optional<NumberLiteral> number_literal_value(std::string_view token) {
    std::string t(token);
    // Lower case from here on, so 0X1F, 1E5 and 3J meet the same rules as their small-letter
    // forms.
    for (char& c : t)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);

    // Each value is made in the optional's own storage (make_optional), not
    // moved there from a temporary variant: GCC's flow analysis then sees
    // which alternative is set, and reads no other alternative's storage.
    //
    // A final "j" makes the literal imaginary when the rest is a literal by
    // these same rules; the rules are applied to each shorter text in turn.
    bool imaginary = false;
    while (true) {
        // A prefixed text is settled in this branch, as a value or as nothing, and never reaches
        // the decimal rules.
        if (t.size() >= 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'o' || t[1] == 'b')) {
            const int radix = t[1] == 'x' ? 16 : t[1] == 'o' ? 8 : 2;
            std::string_view r = std::string_view(t).substr(2);
            // One underscore may follow the prefix, and strip_digit_separators would refuse it at
            // the front: 0x_1F is read from 1f as 31, while 0x__1 still fails.
            if (!r.empty() && r.front() == '_') r.remove_prefix(1);
            const std::optional<std::string> digits = strip_digit_separators(r);
            if (!digits || digits->empty() || !all_digits(*digits, radix)) return std::nullopt;
            if (imaginary) return std::make_optional<NumberLiteral>(ImaginaryLiteral{});
            return std::make_optional<NumberLiteral>(read_integer(*digits, radix));
        }
        if (t.empty() || t.back() != 'j') break;
        t.pop_back();
        imaginary = true;
    }
    const std::optional<std::string> stripped = strip_digit_separators(t);
    if (!stripped || stripped->empty()) return std::nullopt;
    const std::string& s = *stripped;

    if (all_digits(s, 10)) {
        // Leading zeros are allowed only when the whole number is zero: 00 is 0, 007 is refused.
        // 007.5 is not all digits, so it goes on to the float rules.
        if (s.size() >= 2 && s[0] == '0' && s.find_first_not_of('0') != std::string::npos) return std::nullopt;
        if (imaginary) return std::make_optional<NumberLiteral>(ImaginaryLiteral{});
        return std::make_optional<NumberLiteral>(read_integer(s, 10));
    }
    // Without an e the mantissa is the whole text. 1.5e-3 splits into 1.5 and -3, and the
    // exponent's sign is dropped before its digits are checked.
    const std::size_t k = s.find('e');
    const std::string_view mantissa = std::string_view(s).substr(0, k);
    if (k != std::string::npos) {
        std::string_view exponent = std::string_view(s).substr(k + 1);
        if (!exponent.empty() && (exponent.front() == '+' || exponent.front() == '-')) exponent.remove_prefix(1);
        if (exponent.empty() || !all_digits(exponent, 10)) return std::nullopt;
    }
    if (mantissa.empty() || mantissa == ".") return std::nullopt;
    std::size_t dots = 0;
    for (char c : mantissa) {
        if (c == '.') ++dots;
        else if (c < '0' || c > '9') return std::nullopt;
    }
    if (dots > 1 || (dots == 0 && k == std::string::npos)) return std::nullopt;
    if (imaginary) return std::make_optional<NumberLiteral>(ImaginaryLiteral{});
    // The checks above leave only digits, at most one dot and a complete exponent, so the
    // conversion uses the whole text.
    return std::make_optional<NumberLiteral>(read_decimal_double(s));
}

// Decoding first lets the scanner index by character. A malformed byte becomes U+FFFD, which
// starts no token, so outside strings and comments it makes the read fail.
std::optional<std::vector<ExprToken>> tokenize_py_expr(std::string_view text) {
    return Tokenizer(decode_utf8(text)).run();
}

}  // namespace ze
