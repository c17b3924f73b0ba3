// A reader of the numbers a figure writes on its axes, exact: a tick label
// or the number a title gives once, as a reader takes it. Blanks (the
// plain one, the no-break space, the thin space between digit groups) are
// read over; "−" and "-" are minus signs; "×" and a raised exponent write a
// power of ten. Read: "1 000 000 007", "-0.25", "1.0605", "8.78995865 ×
// 10²²", "1.5×10²³", "10¹⁵", and a round number and a distance from it,
// "1 × 10¹⁵ − 40", "10¹⁵ + 4". Anything else reads as nothing.
//
//     read_axis_number("8.78995865 × 10²²")   878995865 × 10¹⁴
//     axis_scale("nᵏ (× 10²³)")               10²³ (none for a title without one)
//     axis_base("(values above 2 147 483 580)") 2147483580
#pragma once

#include <gmpxx.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ze::testing {

inline mpq_class power_of_ten_q(int64_t e) {
    mpz_class p;
    mpz_ui_pow_ui(p.get_mpz_t(), 10, static_cast<unsigned long>(e < 0 ? -e : e));
    return e < 0 ? mpq_class(1, p) : mpq_class(p);
}

namespace tick_reader_detail {

// The text as plain ASCII: digits, '.', '-', '+', 'x' for "×", and 'a' to
// 'j' for the raised digits 0 to 9, 'm' for a raised minus; blanks
// dropped. None where any other character stands in it.
inline std::optional<std::string> plain(std::string_view text) {
    static const char* const kRaised[] = {"⁰", "¹", "²", "³", "⁴", "⁵", "⁶", "⁷", "⁸", "⁹"};
    std::string t;
    for (size_t i = 0; i < text.size();) {
        bool raised = false;
        for (int d = 0; d < 10 && !raised; ++d) {
            const std::string_view r = kRaised[d];
            if (text.substr(i, r.size()) == r) {
                t += static_cast<char>('a' + d);
                i += r.size();
                raised = true;
            }
        }
        if (raised) continue;
        if (text.substr(i, 3) == "\u207b") {
            t += 'm';
            i += 3;
        } else if (text.substr(i, 3) == "\u2212") {
            t += '-';
            i += 3;
        } else if (text.substr(i, 2) == "\u00d7") {
            t += 'x';
            i += 2;
        } else if (text.substr(i, 2) == "\u00a0") {
            i += 2;
        } else if (text.substr(i, 3) == "\u2009") {
            i += 3;
        } else if (text[i] == ' ') {
            ++i;
        } else if ((text[i] >= '0' && text[i] <= '9') || text[i] == '.' || text[i] == '-' || text[i] == '+') {
            t += text[i++];
        } else {
            return std::nullopt;
        }
    }
    return t;
}

// One unsigned term from `at`: digits with at most one point, then
// optionally "x10" or nothing, and a raised exponent ("10" directly
// before a raised exponent is a power of ten itself).
inline std::optional<mpq_class> term(const std::string& t, size_t& at) {
    std::string digits;
    int64_t places = -1;
    for (; at < t.size() && ((t[at] >= '0' && t[at] <= '9') || t[at] == '.'); ++at) {
        if (t[at] == '.') {
            if (places >= 0) return std::nullopt;
            places = 0;
            continue;
        }
        digits += t[at];
        if (places >= 0) ++places;
    }
    if (digits.empty() || places == 0) return std::nullopt;
    mpq_class value(mpz_class(digits, 10), 1);
    value /= power_of_ten_q(places < 0 ? 0 : places);
    const bool times = at < t.size() && t[at] == 'x';
    if (times) {
        if (t.compare(at, 3, "x10") != 0) return std::nullopt;
        at += 3;
    }
    const bool raised = at < t.size() && (t[at] == 'm' || (t[at] >= 'a' && t[at] <= 'j'));
    if (times && !raised) return std::nullopt;
    if (!raised) return value;
    // "10¹⁵" alone: the digits were the 10 itself.
    if (!times) {
        if (digits != "10" || places >= 0) return std::nullopt;
        value = 1;
    }
    const bool negative = t[at] == 'm';
    if (negative) ++at;
    int64_t e = 0;
    size_t n = 0;
    for (; at < t.size() && t[at] >= 'a' && t[at] <= 'j'; ++at, ++n) e = e * 10 + (t[at] - 'a');
    if (n == 0 || n > 4) return std::nullopt;
    return value * power_of_ten_q(negative ? -e : e);
}

}  // namespace tick_reader_detail

inline std::optional<mpq_class> read_axis_number(std::string_view text) {
    const std::optional<std::string> t = tick_reader_detail::plain(text);
    if (!t || t->empty()) return std::nullopt;
    size_t at = 0;
    const bool negative = (*t)[0] == '-';
    if (negative) ++at;
    std::optional<mpq_class> first = tick_reader_detail::term(*t, at);
    if (!first) return std::nullopt;
    mpq_class value = negative ? mpq_class(-*first) : *first;
    if (at == t->size()) return value;
    const char sign = (*t)[at++];
    if (sign != '-' && sign != '+') return std::nullopt;
    const std::optional<mpq_class> distance = tick_reader_detail::term(*t, at);
    if (!distance || at != t->size()) return std::nullopt;
    return sign == '+' ? mpq_class(value + *distance) : mpq_class(value - *distance);
}

// The power of ten a y title gives its ticks once: "label (× 10²³)" or
// "× 10²³" alone; none for a title without one.
inline std::optional<mpq_class> axis_scale(std::string_view title) {
    const size_t at = title.rfind("\u00d7");
    if (at == std::string_view::npos) return std::nullopt;
    std::string_view rest = title.substr(at);
    if (!rest.empty() && rest.back() == ')') rest.remove_suffix(1);
    // "× 10²³" read as "1 × 10²³".
    return read_axis_number("1" + std::string(rest));
}

// The round number a y title gives once: "(values above N)"; none for a
// title without it.
inline std::optional<mpq_class> axis_base(std::string_view title) {
    constexpr std::string_view kOpen = "(values above ";
    const size_t at = title.find(kOpen);
    if (at == std::string_view::npos) return std::nullopt;
    const size_t close = title.find(')', at);
    if (close == std::string_view::npos) return std::nullopt;
    return read_axis_number(title.substr(at + kOpen.size(), close - at - kOpen.size()));
}

}  // namespace ze::testing
