/*
 * Reads the text of a unit into a scale, an offset and eight dimension exponents held as exact
 * fractions. UnitReader normalises the characters, cuts them into tokens and walks those by
 * recursive descent: a product asks for factors, and a factor looks its word up, whole or behind a
 * prefix, and then applies a power. Exponents are combined through one reduction in 128 bits,
 * which refuses a result that leaves 64 bits instead of wrapping, so equal dimensions end as equal
 * fractions. The first refusal ends the reading and travels up as its text.
 */
#include "solver/units.h"

#include <cmath>
#include <numeric>
#include <vector>

#include "solver/coerce.h"

namespace ze {

namespace {

// Reads a signed 64-bit integer: an optional sign and one or more digits.
std::optional<int64_t> read_i64(std::string_view s) {
    if (s.empty()) return std::nullopt;
    bool negative = false;
    size_t i = 0;
    if (s[0] == '+' || s[0] == '-') {
        negative = s[0] == '-';
        i = 1;
    }
    if (i == s.size()) return std::nullopt;
    // Accumulate negatively so INT64_MIN reads.
    int64_t v = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return std::nullopt;
        // The digit is subtracted because v runs negative: "42" goes 0, -4, -42 and is negated at
        // the end. An overflow in either step refuses the text.
        if (__builtin_mul_overflow(v, 10, &v) || __builtin_sub_overflow(v, s[i] - '0', &v)) return std::nullopt;
    }
    if (!negative) {
        // 9223372036854775808 arrives here as INT64_MIN, whose negation does not fit in 64 bits;
        // with a minus sign in front the same value is returned.
        if (v == INT64_MIN) return std::nullopt;
        v = -v;
    }
    return v;
}

// n/d reduced with d > 0, worked in 128 bits so that negating INT64_MIN is
// harmless; none when d is 0 or the result leaves 64 bits.
std::optional<DimExponent> reduced128(__int128 n, __int128 d) {
    if (d == 0) return std::nullopt;
    if (d < 0) {
        n = -n;
        d = -d;
    }
    // Euclid's algorithm on the size of n: 6/-4 has become -6/4, x and y go 6,4 then 4,2 then 2,0,
    // and dividing by 2 gives -3/2. A zero numerator leaves x = d, so 0/d becomes 0/1.
    __int128 x = n < 0 ? -n : n, y = d;
    while (y != 0) {
        const __int128 t = x % y;
        x = y;
        y = t;
    }
    if (x > 1) {
        n /= x;
        d /= x;
    }
    // Tested after the division, so a large product that shrinks when reduced still passes. d is
    // positive by now and needs no lower test.
    if (n < INT64_MIN || n > INT64_MAX || d > INT64_MAX) return std::nullopt;
    return DimExponent{static_cast<int64_t>(n), static_cast<int64_t>(d)};
}

std::optional<DimExponent> reduced(int64_t n, int64_t d) { return reduced128(n, d); }

}  // namespace

// Tries a fraction, then a decimal, then a whole number. The slash is looked for first, so "1.5/2"
// counts as a fraction and is refused, since read_i64 knows no point.
std::optional<DimExponent> parse_exponent(std::string_view raw) {
    const std::string_view text = trim_white_space(raw);
    if (text.empty()) return std::nullopt;
    if (const size_t slash = text.find('/'); slash != std::string_view::npos) {
        const std::optional<int64_t> n = read_i64(trim_white_space(text.substr(0, slash)));
        const std::optional<int64_t> d = read_i64(trim_white_space(text.substr(slash + 1)));
        if (!n || !d || *d == 0) return std::nullopt;
        return reduced(*n, *d);
    }
    if (const size_t point = text.find('.'); point != std::string_view::npos) {
        const bool negative = text[0] == '-';
        // The sign is set aside because the digits on both sides of the point are joined into one
        // integer: "-0.25" gives "025" over 100, and the sign returns with the result, -1/4.
        const size_t start = (text[0] == '-' || text[0] == '+') ? 1 : 0;
        if (point < start) return std::nullopt;
        const std::string_view whole = text.substr(start, point - start);
        const std::string_view frac = text.substr(point + 1);
        // 10^18 is the largest power of ten in 64 bits, so den cannot overflow below.
        if (frac.size() > 18) return std::nullopt;
        const std::string digits = std::string(whole) + std::string(frac);
        if (digits.empty()) return std::nullopt;
        // read_i64 would take a sign, so the digits are checked first: "+-1.5" leaves "-15" here
        // and is refused.
        for (char c : digits)
            if (c < '0' || c > '9') return std::nullopt;
        const std::optional<int64_t> n = read_i64(digits);
        if (!n) return std::nullopt;
        int64_t den = 1;
        for (size_t i = 0; i < frac.size(); ++i) den *= 10;
        return reduced(negative ? -*n : *n, den);
    }
    const std::optional<int64_t> n = read_i64(text);
    if (!n) return std::nullopt;
    return DimExponent{*n, 1};
}

namespace {

// One named unit: scale is its size in base units, dims its whole exponents; fractions arise
// later, through powers. prefixable lets word_unit read a prefix in front of the name. Apart from
// %, which has its own branch in the tokenizer, a name must consist of characters that word_char
// accepts, or it never arrives as one word.
struct UnitRow {
    std::string_view name;
    double scale;
    std::array<int8_t, 8> dims;
    bool prefixable;
};

// Mass, length, time, current, temperature, amount, luminous intensity, angle.
constexpr UnitRow kUnitTable[] = {
    {"m", 1, {0, 1, 0, 0, 0, 0, 0, 0}, true},
    {"s", 1, {0, 0, 1, 0, 0, 0, 0, 0}, true},
    {"g", 0.001, {1, 0, 0, 0, 0, 0, 0, 0}, true},
    {"kg", 1, {1, 0, 0, 0, 0, 0, 0, 0}, false},
    {"t", 1000, {1, 0, 0, 0, 0, 0, 0, 0}, false},
    {"A", 1, {0, 0, 0, 1, 0, 0, 0, 0}, true},
    {"K", 1, {0, 0, 0, 0, 1, 0, 0, 0}, true},
    {"mol", 1, {0, 0, 0, 0, 0, 1, 0, 0}, true},
    {"cd", 1, {0, 0, 0, 0, 0, 0, 1, 0}, false},
    {"rad", 1, {0, 0, 0, 0, 0, 0, 0, 1}, true},
    {"%", 0.01, {0, 0, 0, 0, 0, 0, 0, 0}, false},
    {"L", 0.001, {0, 3, 0, 0, 0, 0, 0, 0}, true},
    {"h", 3600, {0, 0, 1, 0, 0, 0, 0, 0}, false},
    {"hr", 3600, {0, 0, 1, 0, 0, 0, 0, 0}, false},
    {"min", 60, {0, 0, 1, 0, 0, 0, 0, 0}, false},
    {"day", 86400, {0, 0, 1, 0, 0, 0, 0, 0}, false},
    {"yr", 31557600, {0, 0, 1, 0, 0, 0, 0, 0}, false},
    {"Hz", 1, {0, 0, -1, 0, 0, 0, 0, 0}, true},
    {"rpm", 0.10471975511965977, {0, 0, -1, 0, 0, 0, 0, 1}, false},
    {"ft", 0.3048, {0, 1, 0, 0, 0, 0, 0, 0}, false},
    {"yd", 0.9144, {0, 1, 0, 0, 0, 0, 0, 0}, false},
    {"mi", 1609.344, {0, 1, 0, 0, 0, 0, 0, 0}, false},
    {"mph", 0.44704, {0, 1, -1, 0, 0, 0, 0, 0}, false},
    {"N", 1, {1, 1, -2, 0, 0, 0, 0, 0}, true},
    {"Pa", 1, {1, -1, -2, 0, 0, 0, 0, 0}, true},
    {"bar", 100000, {1, -1, -2, 0, 0, 0, 0, 0}, true},
    {"atm", 101325, {1, -1, -2, 0, 0, 0, 0, 0}, false},
    {"mmHg", 133.322387415, {1, -1, -2, 0, 0, 0, 0, 0}, false},
    {"J", 1, {1, 2, -2, 0, 0, 0, 0, 0}, true},
    {"Nm", 1, {1, 2, -2, 0, 0, 0, 0, 0}, false},
    {"Wh", 3600, {1, 2, -2, 0, 0, 0, 0, 0}, true},
    {"eV", 1.602176634e-19, {1, 2, -2, 0, 0, 0, 0, 0}, true},
    {"cal", 4.184, {1, 2, -2, 0, 0, 0, 0, 0}, true},
    {"Cal", 4184, {1, 2, -2, 0, 0, 0, 0, 0}, false},
    {"W", 1, {1, 2, -3, 0, 0, 0, 0, 0}, true},
    {"VA", 1, {1, 2, -3, 0, 0, 0, 0, 0}, true},
    {"VAr", 1, {1, 2, -3, 0, 0, 0, 0, 0}, true},
    {"var", 1, {1, 2, -3, 0, 0, 0, 0, 0}, true},
    {"hp", 745.6998715822702, {1, 2, -3, 0, 0, 0, 0, 0}, false},
    {"C", 1, {0, 0, 1, 1, 0, 0, 0, 0}, true},
    {"V", 1, {1, 2, -3, -1, 0, 0, 0, 0}, true},
    {"\u03A9", 1, {1, 2, -3, -2, 0, 0, 0, 0}, true},
    {"ohm", 1, {1, 2, -3, -2, 0, 0, 0, 0}, true},
    {"S", 1, {-1, -2, 3, 2, 0, 0, 0, 0}, true},
    {"mho", 1, {-1, -2, 3, 2, 0, 0, 0, 0}, false},
    {"F", 1, {-1, -2, 4, 2, 0, 0, 0, 0}, true},
    {"H", 1, {1, 2, -2, -2, 0, 0, 0, 0}, true},
    {"T", 1, {1, 0, -2, -1, 0, 0, 0, 0}, true},
    {"Wb", 1, {1, 2, -2, -1, 0, 0, 0, 0}, true},
};

// The match is exact and case counts: "cal" is 4.184 J but "Cal" is 4184 J, and "h" is a time
// while "H" is an inductance. The pointer goes into the static table; null means no such name.
const UnitRow* unit_table(std::string_view name) {
    for (const UnitRow& row : kUnitTable)
        if (row.name == name) return &row;
    return nullptr;
}

Unit unit_of_row(const UnitRow& row) {
    Unit u;
    u.scale = row.scale;
    for (size_t i = 0; i < 8; ++i) u.dims[i] = DimExponent{row.dims[i], 1};
    return u;
}

Unit angle_unit(double scale) {
    Unit u;
    u.scale = scale;
    // Index 7 is the angle, so 180 deg come out as about 3.14159 with the dimension angle, not as
    // a bare number.
    u.dims[7] = {1, 1};
    return u;
}

// These names stand outside the table, and word_unit tries a prefix on table rows alone, so "mdeg"
// is an unknown unit.
std::optional<Unit> special_name(std::string_view word) {
    if (word == "\u00B0" || word == "deg") return angle_unit(0.017453292519943295);
    if (word == "rev") return angle_unit(6.283185307179586);
    if (word == "\u00B0C" || word == "degC") {
        Unit u;
        u.dims[4] = {1, 1};
        // The one place in the reader that sets an offset other than 0; parse_product and
        // parse_factor test for it to refuse texts such as "degC/m".
        u.offset = 273.15;
        return u;
    }
    return std::nullopt;
}

std::optional<double> prefix_scale(char32_t c) {
    switch (c) {
        case 'G': return 1e9;
        case 'M': return 1e6;
        case 'k': return 1e3;
        case 'c': return 1e-2;
        case 'm': return 1e-3;
        case 'u':
        case 0x00B5:
        case 0x03BC: return 1e-6;
        case 'n': return 1e-9;
        case 'p': return 1e-12;
        case 'f': return 1e-15;
        default: return std::nullopt;
    }
}

bool word_char(char32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == 0x00B0 || c == 0x00B5 || c == 0x03A9 ||
           c == 0x03BC;
}

bool ascii_digit(char32_t c) { return c >= '0' && c <= '9'; }

enum class TokKind { Open, Close, Times, Divide, One, Power, Word };

struct Token {
    TokKind kind;
    std::string text;
};

// Maps typographic signs onto the plain notation before tokenizing, so that one grammar serves
// both; a superscript two becomes "^2" and a middle dot "*".
std::string unit_char_text(char32_t c) {
    switch (c) {
        case 0x00B2: return "^2";
        case 0x00B3: return "^3";
        case 0x00B7:
        case 0x22C5: return "*";
        case 0x2212: return "-";
        default: {
            std::string s;
            append_utf8(s, static_cast<uint32_t>(c));
            return s;
        }
    }
}

// Holds a view of the caller's text, which must outlive the reader. One reader serves one read()
// call, since tokens_ is filled there without being emptied first.
class UnitReader {
public:
    explicit UnitReader(std::string_view original) : original_(original) {}

    TextResult<Unit> read() {
        std::string normal;
        for (size_t i = 0; i < original_.size();) normal += unit_char_text(next_utf8_char(original_, i));
        std::string collapsed;
        for (size_t i = 0; i < normal.size(); ++i) {
            if (normal[i] == '*' && i + 1 < normal.size() && normal[i + 1] == '*') {
                collapsed += '^';
                ++i;
            } else {
                collapsed += normal[i];
            }
        }
        const std::string_view text = trim_white_space(collapsed);
        const size_t chars = char_count(text);
        // The length is taken after normalising, so a superscript two counts as two characters.
        // The cap also bounds how deep parentheses can nest in the recursion of parse_product and
        // parse_factor.
        if (chars == 0 || chars > 60) return text_error("empty or oversized unit");
        chars_.clear();
        for (size_t i = 0; i < text.size();) chars_.push_back(next_utf8_char(text, i));
        if (!tokenize()) return not_a_unit();
        pos_ = 0;
        TextResult<Unit> u = parse_product();
        if (!u.ok()) return u;
        // Tokens are left over when the text goes on where nothing may follow: "m s" without an
        // operator, a stray ")" or a second power as in "m^2^3".
        if (pos_ != tokens_.size()) return not_a_unit();
        return u;
    }

private:
    TextError not_a_unit() const { return text_error("not a unit: " + std::string(original_)); }

    bool tokenize() {
        const size_t n = chars_.size();
        size_t i = 0;
        // Past the end this gives 0, which matches none of the characters tested below, so looking
        // ahead needs no bounds check.
        auto at = [&](size_t k) -> char32_t { return k < n ? chars_[k] : 0; };
        auto skip_blanks = [&](size_t& k) {
            while (k < n && is_white_space_char(chars_[k])) ++k;
        };
        while (true) {
            skip_blanks(i);
            if (i >= n) return true;
            const char32_t c = chars_[i];
            if (c == '(' || c == ')' || c == '*' || c == '/') {
                const TokKind k = c == '(' ? TokKind::Open : c == ')' ? TokKind::Close
                                  : c == '*'               ? TokKind::Times
                                                           : TokKind::Divide;
                tokens_.push_back({k, std::string(1, static_cast<char>(c))});
                ++i;
            } else if (c == '1' && !(i + 1 < n && (is_letter_or_digit_char(at(i + 1)) || at(i + 1) == '.' ||
                                                   at(i + 1) == '_'))) {
                // A lone 1 allows "1/s". Followed by a letter, a digit, a point or an underscore
                // it is no token, so "10/s" and "1m" are refused.
                tokens_.push_back({TokKind::One, "1"});
                ++i;
            } else if (c == '^') {
                size_t k = i + 1;
                // In parentheses a power may be a fraction with blanks, as in "^( -1 / 2 )", but
                // not a decimal.
                if (at(k) == '(') {
                    ++k;
                    skip_blanks(k);
                    if (at(k) == '-') ++k;
                    if (!ascii_digit(at(k))) return false;
                    while (ascii_digit(at(k))) ++k;
                    skip_blanks(k);
                    if (at(k) == '/') {
                        ++k;
                        skip_blanks(k);
                        if (!ascii_digit(at(k))) return false;
                        while (ascii_digit(at(k))) ++k;
                        skip_blanks(k);
                    }
                    if (at(k) != ')') return false;
                    ++k;
                } else {
                    // Without parentheses the slash stays an operator: "m^1/s" is m^1 divided by
                    // s, and a square root is written "m^(1/2)" or "m^0.5".
                    if (at(k) == '-') ++k;
                    if (!ascii_digit(at(k))) return false;
                    while (ascii_digit(at(k))) ++k;
                    if (at(k) == '.' && ascii_digit(at(k + 1))) {
                        ++k;
                        while (ascii_digit(at(k))) ++k;
                    }
                }
                // Just the form has been checked here; "^(1/0)" gets this far and is refused later
                // by parse_exponent.
                tokens_.push_back({TokKind::Power, text_of(i, k)});
                i = k;
            } else if (c == '%') {
                tokens_.push_back({TokKind::Word, "%"});
                ++i;
            } else if (word_char(c)) {
                size_t k = i;
                while (k < n && word_char(chars_[k])) ++k;
                tokens_.push_back({TokKind::Word, text_of(i, k)});
                i = k;
            } else {
                return false;
            }
        }
    }

    std::string text_of(size_t from, size_t to) const {
        std::string s;
        for (size_t k = from; k < to; ++k) append_utf8(s, static_cast<uint32_t>(chars_[k]));
        return s;
    }

    // Both operators have equal rank and group from the left: "J/kg*K" is (J/kg)*K, so a divisor
    // of several units needs parentheses, "J/(kg*K)".
    TextResult<Unit> parse_product() {
        TextResult<Unit> acc = parse_factor();
        if (!acc.ok()) return acc;
        while (pos_ < tokens_.size() &&
               (tokens_[pos_].kind == TokKind::Times || tokens_[pos_].kind == TokKind::Divide)) {
            const bool divide = tokens_[pos_].kind == TokKind::Divide;
            ++pos_;
            TextResult<Unit> next = parse_factor();
            if (!next.ok()) return next;
            const Unit& a = acc.value();
            const Unit& b = next.value();
            // An offset has no meaning inside a product or quotient, so even "1/degC" is refused.
            // "degC" alone meets no operator and keeps its offset.
            if (a.offset != 0.0 || b.offset != 0.0)
                return text_error("an offset unit cannot be combined with another unit");
            // a and b refer into acc and next, so the result is built apart and assigned last. For
            // km/h the scale is 1000/3600 = 0.2778 and the time exponent 0/1 - 1/1 = -1/1.
            Unit out;
            out.scale = divide ? a.scale / b.scale : a.scale * b.scale;
            for (size_t i = 0; i < 8; ++i) {
                // a/b +- c/d = (a d +- c b) / (b d), all in 128 bits.
                const __int128 l = static_cast<__int128>(a.dims[i].num) * b.dims[i].den;
                const __int128 r = static_cast<__int128>(b.dims[i].num) * a.dims[i].den;
                const __int128 d = static_cast<__int128>(a.dims[i].den) * b.dims[i].den;
                const std::optional<DimExponent> e = reduced128(divide ? l - r : l + r, d);
                if (!e) return not_a_unit();
                out.dims[i] = *e;
            }
            acc = out;
        }
        return acc;
    }

    TextResult<Unit> parse_factor() {
        if (pos_ >= tokens_.size()) return not_a_unit();
        const Token& t = tokens_[pos_];
        Unit u;
        switch (t.kind) {
            case TokKind::One: ++pos_; break;
            case TokKind::Open: {
                ++pos_;
                TextResult<Unit> inner = parse_product();
                if (!inner.ok()) return inner;
                // "(m/s" ends without its closing token and gets this message; "()" has already
                // failed in the inner parse_factor as not a unit.
                if (pos_ >= tokens_.size() || tokens_[pos_].kind != TokKind::Close)
                    return text_error("unbalanced parenthesis");
                ++pos_;
                u = inner.value();
                break;
            }
            case TokKind::Word: {
                TextResult<Unit> w = word_unit(t.text);
                if (!w.ok()) return w;
                u = w.value();
                ++pos_;
                break;
            }
            default: return not_a_unit();
        }
        // The power covers the whole factor, prefix and parentheses included: "cm^2" is 0.01^2 =
        // 1e-4 m^2, and "(m/s)^2" doubles both exponents.
        if (pos_ < tokens_.size() && tokens_[pos_].kind == TokKind::Power) {
            std::string_view body = std::string_view(tokens_[pos_].text).substr(1);
            while (!body.empty() && (body.front() == ' ' || body.front() == '(' || body.front() == ')'))
                body.remove_prefix(1);
            while (!body.empty() && (body.back() == ' ' || body.back() == '(' || body.back() == ')'))
                body.remove_suffix(1);
            std::string squeezed;
            for (char c : body)
                if (c != ' ') squeezed += c;
            // The tokenizer also lets other blanks through; they read as blanks.
            const std::optional<DimExponent> p = parse_exponent(squeezed);
            ++pos_;
            if (!p) return not_a_unit();
            if (u.offset != 0.0) return text_error("an offset unit cannot be raised to a power");
            // The scale is raised in doubles while the exponents stay exact: "Hz^(1/2)" gets the
            // time exponent -1/2. A power of 0 gives scale 1 and exponents 0/1, a plain number.
            u.scale = std::pow(u.scale, static_cast<double>(p->num) / static_cast<double>(p->den));
            for (DimExponent& d : u.dims) {
                const std::optional<DimExponent> e =
                    reduced128(static_cast<__int128>(d.num) * p->num, static_cast<__int128>(d.den) * p->den);
                if (!e) return not_a_unit();
                d = *e;
            }
        }
        return u;
    }

    // The whole word is tried before a prefix is split off, so "kg" is found as its own row. One
    // prefix at most is taken: "mkg" fails because kg is not prefixable, "kmm" because "mm" is no
    // row. "kWh" is 1e3 * 3600 = 3.6e6 J.
    TextResult<Unit> word_unit(const std::string& word) const {
        if (const UnitRow* row = unit_table(word)) return unit_of_row(*row);
        if (std::optional<Unit> s = special_name(word)) return *s;
        size_t i = 0;
        const char32_t first = next_utf8_char(word, i);
        if (i < word.size()) {
            if (const std::optional<double> p = prefix_scale(first)) {
                if (const UnitRow* row = unit_table(std::string_view(word).substr(i)); row && row->prefixable) {
                    Unit u = unit_of_row(*row);
                    u.scale *= *p;
                    return u;
                }
            }
        }
        return text_error("unknown unit: " + word);
    }

    // Kept as given, so that refusals quote the caller's text and not its normalised form.
    std::string_view original_;
    std::vector<char32_t> chars_;
    std::vector<Token> tokens_;
    size_t pos_ = 0;
};

}  // namespace

TextResult<Unit> unit_from_text(std::string_view text) { return UnitReader(text).read(); }

}  // namespace ze
