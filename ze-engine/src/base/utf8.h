// Small UTF-8 helpers shared by the readers of text.
#pragma once

#include <cstdint>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace ze {

// The length of the run of ASCII bytes at the start of `s`, looked at eight
// bytes at a time: most texts are plain ASCII throughout.
inline std::size_t ascii_prefix_length(std::string_view s) {
    std::size_t at = 0;
    for (; at + 8 <= s.size(); at += 8) {
        uint64_t word;
        std::memcpy(&word, s.data() + at, 8);
        if ((word & 0x8080808080808080u) != 0) break;
    }
    while (at < s.size() && static_cast<unsigned char>(s[at]) < 0x80) ++at;
    return at;
}

// Appends the UTF-8 encoding of a Unicode scalar value.
inline void append_utf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The UTF-8 text of one Unicode scalar value.
inline std::string utf8_char(char32_t cp) {
    std::string out;
    append_utf8(out, static_cast<uint32_t>(cp));
    return out;
}

// The character starting at byte i of s (i < s.size()), advancing i; U+FFFD
// for a malformed, overlong or surrogate sequence, which consumes one byte.
inline char32_t next_utf8_char(std::string_view s, std::size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    std::size_t len = 0;
    char32_t c = 0;
    if (b0 >= 0xC2 && b0 <= 0xDF) len = 2, c = b0 & 0x1F;
    else if (b0 >= 0xE0 && b0 <= 0xEF) len = 3, c = b0 & 0x0F;
    else if (b0 >= 0xF0 && b0 <= 0xF4) len = 4, c = b0 & 0x07;
    if (len == 0 || i + len > s.size()) {
        ++i;
        return 0xFFFD;
    }
    for (std::size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        c = (c << 6) | (b & 0x3F);
    }
    const bool overlong = (len == 3 && c < 0x800) || (len == 4 && c < 0x10000);
    if (overlong || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++i;
        return 0xFFFD;
    }
    i += len;
    return c;
}

}  // namespace ze
