#include "figures/texts.h"

#include <unicode/ucasemap.h>
#include <unicode/uchar.h>

#include <cmath>

#include "base/numtext.h"
#include "base/utf8.h"
#include "solver/coerce.h"

namespace ze {

namespace {

bool xml_allowed(char32_t c) {
    if (c < 0x20) return c == '\t' || c == '\n' || c == '\r';
    return c != 0xFFFE && c != 0xFFFF;
}

enum class Case { Upper, Lower };

// The full case mapping of one character, which may be several characters.
std::string map_case(char32_t c, Case which) {
    std::string one;
    append_utf8(one, c);
    if (c < 0x80) {
        if (which == Case::Upper && c >= 'a' && c <= 'z') one[0] = static_cast<char>(c - 32);
        if (which == Case::Lower && c >= 'A' && c <= 'Z') one[0] = static_cast<char>(c + 32);
        return one;
    }
    UErrorCode err = U_ZERO_ERROR;
    UCaseMap* map = ucasemap_open("", 0, &err);
    if (U_FAILURE(err)) return one;
    char out[32];
    err = U_ZERO_ERROR;
    const int32_t n = which == Case::Upper
                          ? ucasemap_utf8ToUpper(map, out, sizeof out, one.data(), static_cast<int32_t>(one.size()), &err)
                          : ucasemap_utf8ToLower(map, out, sizeof out, one.data(), static_cast<int32_t>(one.size()), &err);
    ucasemap_close(map);
    if (U_FAILURE(err) || n < 0 || n > static_cast<int32_t>(sizeof out)) return one;
    return std::string(out, static_cast<size_t>(n));
}

std::string with_first_mapped(std::string_view text, Case which) {
    if (text.empty()) return std::string();
    size_t i = 0;
    const char32_t c = next_utf8_char(text, i);
    return map_case(c, which) + std::string(text.substr(i));
}

}  // namespace

std::u32string utf8_chars(std::string_view text) {
    std::u32string out;
    for (size_t i = 0; i < text.size();) out.push_back(next_utf8_char(text, i));
    return out;
}

std::string utf8_text(std::u32string_view chars) {
    std::string out;
    for (char32_t c : chars) append_utf8(out, c);
    return out;
}

std::string xml_escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const char32_t c = next_utf8_char(text, i);
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default:
                if (xml_allowed(c)) append_utf8(out, c);
        }
    }
    return out;
}

std::string cut_text(std::string_view text, size_t n) {
    const std::u32string chars = utf8_chars(text);
    if (chars.size() <= n) return std::string(text);
    const size_t keep = n >= 3 ? n - 3 : 0;
    return utf8_text(std::u32string_view(chars).substr(0, keep)) + "...";
}

std::string shorten_text(std::string_view text, size_t n) {
    const std::u32string chars = utf8_chars(text);
    if (chars.size() <= n) return std::string(text);
    size_t keep = n >= 3 ? n - 3 : 0;
    while (keep > 0 && is_white_space_char(chars[keep - 1])) --keep;
    return utf8_text(std::u32string_view(chars).substr(0, keep)) + "...";
}

std::string keep_tail(std::string_view text, size_t n) {
    const std::u32string chars = utf8_chars(text);
    if (chars.size() <= n) return std::string(text);
    const size_t keep = n >= 2 ? n - 2 : 0;
    return ".." + utf8_text(std::u32string_view(chars).substr(chars.size() - keep));
}

std::string first_upper(std::string_view text) { return with_first_mapped(text, Case::Upper); }

std::string lowercase_first(std::string_view text) { return with_first_mapped(text, Case::Lower); }

std::string lower_first(std::string_view text) {
    int upper = 0;
    for (size_t i = 0; i < text.size();) {
        const char32_t c = next_utf8_char(text, i);
        if (is_white_space_char(c)) break;
        if (u_isupper(static_cast<UChar32>(c))) ++upper;
    }
    if (upper >= 2) return std::string(text);
    return lowercase_first(text);
}

std::string decapitalize(std::string_view text) {
    size_t i = 0;
    size_t count = 0;
    bool ordinary = true;
    while (i < text.size()) {
        const char32_t c = next_utf8_char(text, i);
        if (is_white_space_char(c)) break;
        const bool fits = count == 0 ? u_isupper(static_cast<UChar32>(c)) : u_islower(static_cast<UChar32>(c));
        ordinary = ordinary && fits;
        ++count;
    }
    if (!ordinary || count < 2) return std::string(text);
    return lowercase_first(text);
}

std::string label_stem(std::string_view label) {
    const size_t at = label.rfind(" (");
    return std::string(at == std::string_view::npos ? label : label.substr(0, at));
}

std::string char_display(char32_t c) {
    std::string out;
    append_utf8(out, c);
    return out;
}

std::optional<double> finite_number(const json::Value& v) {
    if (!v.is_number()) return std::nullopt;
    const double x = v.as_double();
    if (!std::isfinite(x)) return std::nullopt;
    return x;
}

std::string number_text(double x) { return format_general(x, 4); }

std::vector<std::string> number_texts(const std::vector<double>& xs) {
    std::vector<std::string> out;
    out.reserve(xs.size());
    for (double x : xs) out.push_back(number_text(x));
    return out;
}

std::optional<std::pair<double, double>> complex_from_json(const json::Value& v) {
    if (v.is_number()) {
        if (const auto re = finite_number(v)) return std::make_pair(*re, 0.0);
        return std::nullopt;
    }
    if (!v.is_object()) return std::nullopt;
    const json::Value* re = v.find("re");
    const json::Value* im = v.find("im");
    if (re == nullptr || im == nullptr) return std::nullopt;
    const auto r = finite_number(*re);
    const auto i = finite_number(*im);
    if (!r || !i) return std::nullopt;
    return std::make_pair(*r, *i);
}

std::string complex_text(double re, double im) {
    if (im == 0.0) return number_text(re);
    return number_text(re) + (im < 0 ? " - " : " + ") + number_text(std::fabs(im)) + "i";
}

std::vector<std::string> split_items(std::string_view text, char32_t a, char32_t b, char32_t c) {
    std::vector<std::string> out;
    size_t start = 0;
    auto piece = [&](size_t end) {
        const std::string_view p = trim_white_space(text.substr(start, end - start));
        if (!p.empty()) out.emplace_back(p);
    };
    for (size_t i = 0; i < text.size();) {
        const size_t at = i;
        const char32_t ch = next_utf8_char(text, i);
        if (ch == a || ch == b || ch == c) {
            piece(at);
            start = i;
        }
    }
    piece(text.size());
    return out;
}

}  // namespace ze
