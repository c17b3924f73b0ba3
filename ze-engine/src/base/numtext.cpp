#include "base/numtext.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cmath>
#include <system_error>

namespace ze {

namespace {

// Unicode White_Space code points.
bool is_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

// Decodes the UTF-8 character starting at byte i (lenient: a stray byte is
// taken as itself). Sets len to its byte count.
char32_t decode_at(std::string_view s, std::size_t i, std::size_t& len) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    int extra = b0 >= 0xF0 ? 3 : b0 >= 0xE0 ? 2 : b0 >= 0xC0 ? 1 : 0;
    if (i + static_cast<std::size_t>(extra) >= s.size()) {
        len = 1;
        return b0;
    }
    char32_t c = extra == 0 ? b0 : extra == 1 ? (b0 & 0x1F) : extra == 2 ? (b0 & 0x0F) : (b0 & 0x07);
    for (int k = 1; k <= extra; ++k) {
        const auto b = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
        if ((b & 0xC0) != 0x80) {
            len = 1;
            return b0;
        }
        c = (c << 6) | (b & 0x3F);
    }
    len = static_cast<std::size_t>(extra) + 1;
    return c;
}


bool ascii_digit(char c) { return c >= '0' && c <= '9'; }

bool equals_lower(std::string_view s, std::string_view lower) {
    if (s.size() != lower.size()) return false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != lower[i]) return false;
    }
    return true;
}

// For a well-formed decimal literal whose value lies outside the range of
// doubles: whether its magnitude is huge (true) or tiny (false). The decimal
// exponent of the first nonzero digit decides; it is far from zero in both
// cases, so saturating arithmetic is exact enough.
bool literal_is_huge(std::string_view lit) {
    const std::size_t e_pos = lit.find_first_of("eE");
    const std::string_view mant = lit.substr(0, e_pos);
    int64_t exp10 = 0;
    if (e_pos != std::string_view::npos) {
        std::string_view ex = lit.substr(e_pos + 1);
        bool neg = false;
        if (!ex.empty() && (ex[0] == '+' || ex[0] == '-')) {
            neg = ex[0] == '-';
            ex.remove_prefix(1);
        }
        for (char c : ex) {
            exp10 = exp10 * 10 + (c - '0');
            if (exp10 > (int64_t{1} << 40)) break;  // saturate
        }
        if (neg) exp10 = -exp10;
    }
    // Position of the first nonzero digit relative to the point.
    const std::size_t point = std::min(mant.find('.'), mant.size());
    const std::size_t first = mant.find_first_of("123456789");
    if (first == std::string_view::npos) return false;  // all zeros: never out of range
    const int64_t lead = first < point ? static_cast<int64_t>(point - first) - 1
                                       : -static_cast<int64_t>(first - point);
    return lead + exp10 >= 0;
}

// Writes x with to_chars in the given form and precision into a string.
std::string to_chars_text(double x, std::chars_format form, uint64_t decimals) {
    // Fixed needs up to 309 integer digits; scientific a few characters of exponent.
    std::string buf(static_cast<std::size_t>(decimals) + 330, '\0');
    const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), x, form, static_cast<int>(decimals));
    assert(r.ec == std::errc());
    buf.resize(static_cast<std::size_t>(r.ptr - buf.data()));
    return buf;
}

}  // namespace

std::string_view strip_white_space(std::string_view s) {
    // Most texts start and end with a visible ASCII character, which is no
    // white space: nothing to decode.
    const auto visible = [](char c) { return c > ' ' && c < '\x7f'; };
    if (!s.empty() && visible(s.front()) && visible(s.back())) return s;
    // Front: decode forwards.
    std::size_t start = 0;
    while (start < s.size()) {
        std::size_t len = 1;
        if (!is_white_space(decode_at(s, start, len))) break;
        start += len;
    }
    s.remove_prefix(start);
    // Back: find the start byte of the last character, decode it.
    while (!s.empty()) {
        std::size_t begin = s.size() - 1;
        while (begin > 0 && (static_cast<unsigned char>(s[begin]) & 0xC0) == 0x80 && s.size() - begin < 4)
            --begin;
        std::size_t len = 1;
        const char32_t c = decode_at(s, begin, len);
        if (begin + len != s.size() || !is_white_space(c)) break;
        s.remove_suffix(len);
    }
    return s;
}

std::optional<double> parse_float_text(std::string_view text) {
    std::string_view s = strip_white_space(text);
    bool negative = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    if (equals_lower(s, "infinity") || equals_lower(s, "inf"))
        return negative ? -HUGE_VAL : HUGE_VAL;
    if (equals_lower(s, "nan")) return negative ? -std::nan("") : std::nan("");
    // A second sign ("+-5") is not a literal; from_chars would take it.
    if (s.empty() || !(ascii_digit(s[0]) || s[0] == '.')) return std::nullopt;

    std::string lit;
    lit.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '_') {
            if (i == 0 || i + 1 >= s.size() || !ascii_digit(s[i - 1]) || !ascii_digit(s[i + 1]))
                return std::nullopt;
            continue;
        }
        if (!(ascii_digit(c) || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-')) return std::nullopt;
        lit += c;
    }

    double value = 0.0;
    const auto r = std::from_chars(lit.data(), lit.data() + lit.size(), value, std::chars_format::general);
    if (r.ptr != lit.data() + lit.size()) return std::nullopt;
    if (r.ec == std::errc::result_out_of_range) value = literal_is_huge(lit) ? HUGE_VAL : 0.0;
    else if (r.ec != std::errc()) return std::nullopt;
    return negative ? -value : value;
}

ShortestDigits shortest_digits(double x) {
    assert(std::isfinite(x) && x != 0.0);
    char buf[64];
    // Without a precision, scientific to_chars writes the shortest digits that
    // read back exactly, the nearest to x among those: "d[.ddd]e[+-]XX".
    const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific);
    assert(r.ec == std::errc());
    std::string_view sci(buf, static_cast<std::size_t>(r.ptr - buf));
    ShortestDigits out;
    if (sci.front() == '-') {
        out.negative = true;
        sci.remove_prefix(1);
    }
    const std::size_t e_pos = sci.find('e');
    for (char c : sci.substr(0, e_pos))
        if (c != '.') out.digits += c;
    std::string_view ex = sci.substr(e_pos + 1);
    const bool neg_exp = ex.front() == '-';
    ex.remove_prefix(1);
    int e = 0;
    std::from_chars(ex.data(), ex.data() + ex.size(), e);
    out.exponent = neg_exp ? -e : e;
    return out;
}

std::string fixed_text(double x, uint64_t decimals) {
    assert(std::isfinite(x));
    return to_chars_text(x, std::chars_format::fixed, std::min(decimals, kMaxFractionDigits));
}

std::string scientific_text(double x, uint64_t decimals) {
    assert(std::isfinite(x));
    return to_chars_text(x, std::chars_format::scientific, std::min(decimals, kMaxFractionDigits));
}

std::string format_general(double x, uint64_t n) {
    if (std::isnan(x)) return "nan";
    if (std::isinf(x)) return x > 0 ? "inf" : "-inf";
    std::string out = std::signbit(x) ? "-" : "";
    if (x == 0.0) return out + "0";

    const uint64_t p = std::clamp<uint64_t>(n, 1, kMaxSignificantDigits);
    // d.ddd...e[+-]XX with p - 1 decimals: the p significant digits D and the
    // exponent E of the rounded value (9.99 at p = 2 is 1.0e+01, so E = 1).
    const std::string sci = scientific_text(std::fabs(x), p - 1);
    const std::size_t e_pos = sci.find('e');
    std::string digits;
    digits.reserve(static_cast<std::size_t>(p));
    for (std::size_t i = 0; i < e_pos; ++i)
        if (sci[i] != '.') digits += sci[i];
    int64_t exp10 = 0;
    {
        std::string_view ex(sci.data() + e_pos + 2, sci.size() - e_pos - 2);
        int v = 0;
        std::from_chars(ex.data(), ex.data() + ex.size(), v);
        exp10 = sci[e_pos + 1] == '-' ? -v : v;
    }
    const auto strip_zeros = [](std::string s) {
        while (!s.empty() && s.back() == '0') s.pop_back();
        return s;
    };

    if (exp10 < -4 || exp10 >= static_cast<int64_t>(p)) {
        out += digits[0];
        const std::string rest = strip_zeros(digits.substr(1));
        if (!rest.empty()) {
            out += '.';
            out += rest;
        }
        out += exp10 < 0 ? "e-" : "e+";
        const int64_t mag = exp10 < 0 ? -exp10 : exp10;
        if (mag < 10) out += '0';
        out += std::to_string(mag);
    } else if (exp10 < 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-exp10 - 1), '0');
        out += strip_zeros(digits);
    } else {
        const std::size_t int_len = static_cast<std::size_t>(exp10) + 1;
        out.append(digits, 0, int_len);
        const std::string frac = strip_zeros(digits.substr(int_len));
        if (!frac.empty()) {
            out += '.';
            out += frac;
        }
    }
    return out;
}

// Python's repr of a double: the shortest digits that read back exactly,
// positional unless the decimal exponent is below -4 or above 15.
//     0.1 -> 0.1   5.0 -> 5.0   1e15 -> 1000000000000000.0   1e16 -> 1e+16   1e-5 -> 1e-05
std::string float_repr(double x) {
    if (std::isnan(x)) return "nan";
    if (std::isinf(x)) return x > 0 ? "inf" : "-inf";
    if (x == 0.0) return std::signbit(x) ? "-0.0" : "0.0";

    const ShortestDigits d = shortest_digits(x);
    const std::string& digits = d.digits;
    const int e = d.exponent;
    const int n = static_cast<int>(digits.size());
    std::string out = d.negative ? "-" : "";
    if (e < -4 || e > 15) {
        out += digits[0];
        if (n > 1) {
            out += '.';
            out.append(digits, 1);
        }
        out += e < 0 ? "e-" : "e+";
        const int mag = e < 0 ? -e : e;
        if (mag < 10) out += '0';
        out += std::to_string(mag);
    } else if (e < 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-e - 1), '0');
        out += digits;
    } else if (e + 1 < n) {
        out.append(digits, 0, static_cast<std::size_t>(e + 1));
        out += '.';
        out.append(digits, static_cast<std::size_t>(e + 1));
    } else {
        out += digits;
        out.append(static_cast<std::size_t>(e + 1 - n), '0');
        out += ".0";
    }
    return out;
}

}  // namespace ze
