// Fuzz input as the readers receive it: runtime texts are valid UTF-8, so
// the bytes are decoded leniently and encoded again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "symparse/text_chars.h"

namespace ze {

inline std::string fuzz_text(const uint8_t* data, std::size_t size) {
    return encode_utf8(decode_utf8(std::string_view(reinterpret_cast<const char*>(data), size)));
}

}  // namespace ze
