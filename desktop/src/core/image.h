#pragma once

#include <optional>
#include <vector>

#include "core/resources.h"

namespace velmora {

// 8-bit RGBA pixels, rows top to bottom, 4 * width * height bytes.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;
};

// Decodes a PNG (or any format stb_image reads) into RGBA; nullopt if the
// bytes are not a readable image.
std::optional<RgbaImage> decode_rgba(Bytes encoded);

}  // namespace velmora
