// Characters to UTF-8 text and back, for tests that build texts from code
// points and compare what a box gives back character by character.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/utf8.h"

namespace velmora::test {

inline std::string utf8_of(const std::vector<char32_t>& chars) {
    std::string out;
    for (const char32_t c : chars) ze::append_utf8(out, c);
    return out;
}

inline std::vector<char32_t> chars_of(std::string_view text) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < text.size();) out.push_back(ze::next_utf8_char(text, i));
    return out;
}

}  // namespace velmora::test
