// Character-level helpers of the readers: the texts they read count
// Unicode characters, not bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ze {

// The characters of UTF-8 text; a byte that starts no valid sequence
// decodes as U+FFFD, which no reader rule accepts.
std::u32string decode_utf8(std::string_view text);
std::string encode_utf8(std::u32string_view chars);
std::size_t utf8_length(std::string_view text);

// Unicode properties used by the tokenizer and the trimming of texts.
bool is_unicode_whitespace(char32_t c);
bool is_unicode_alphabetic(char32_t c);
// General category Nd, Nl or No.
bool is_unicode_numeric(char32_t c);

// The text without Unicode white space at either end.
std::string_view trim_unicode(std::string_view text);

// Every occurrence of `from` (not empty) replaced by `to`, left to right.
std::string replace_all(std::string_view text, std::string_view from, std::string_view to);

}  // namespace ze
