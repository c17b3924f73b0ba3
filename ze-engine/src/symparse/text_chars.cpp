/*
 * Steps through UTF-8 text one character at a time and classifies characters, with plain
 * comparisons for ASCII white space and ICU for the rest. The loops here have no increment of
 * their own for the position: next_utf8_char moves the index it is given past the character it
 * returns.
 */
#include "symparse/text_chars.h"

#include <unicode/uchar.h>

#include "base/utf8.h"

namespace ze {

std::u32string decode_utf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) out += next_utf8_char(text, i);
    return out;
}

std::string encode_utf8(std::u32string_view chars) {
    std::string out;
    out.reserve(chars.size());
    for (char32_t c : chars) append_utf8(out, static_cast<uint32_t>(c));
    return out;
}

std::size_t utf8_length(std::string_view text) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < text.size(); ++n) next_utf8_char(text, i);
    return n;
}

bool is_unicode_whitespace(char32_t c) {
    if (c < 0x80) return c == ' ' || (c >= '\t' && c <= '\r');
    return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_WHITE_SPACE);
}

bool is_unicode_alphabetic(char32_t c) { return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC); }

// Takes in more than decimal digits: the superscript two and the Roman numeral characters count as
// well.
bool is_unicode_numeric(char32_t c) {
    const int8_t t = u_charType(static_cast<UChar32>(c));
    return t == U_DECIMAL_DIGIT_NUMBER || t == U_LETTER_NUMBER || t == U_OTHER_NUMBER;
}

// Returns a view into the caller's text, which must outlive it. All-blank text leaves begin and
// end at the size, giving an empty view. "  x y " gives begin 2 and end 5, so the inner blank
// stays.
std::string_view trim_unicode(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t next = begin;
        if (!is_unicode_whitespace(next_utf8_char(text, next))) break;
        begin = next;
    }
    // Walk forward, remembering where the last non-blank character ended.
    std::size_t end = begin;
    for (std::size_t i = begin; i < text.size();) {
        if (!is_unicode_whitespace(next_utf8_char(text, i))) end = i;
    }
    return text.substr(begin, end - begin);
}

std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    // The search resumes after the match, so inserted text is not scanned again; an empty `from`
    // would never advance.
    for (std::size_t hit; (hit = text.find(from, at)) != std::string_view::npos; at = hit + from.size()) {
        out.append(text.substr(at, hit - at));
        out.append(to);
    }
    out.append(text.substr(at));
    return out;
}

}  // namespace ze
