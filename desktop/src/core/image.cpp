#include "core/image.h"

#include <climits>
#include <memory>

#include <stb_image.h>

namespace velmora {

std::optional<RgbaImage> decode_rgba(Bytes encoded) {
    if (encoded.empty() || encoded.size() > INT_MAX) return std::nullopt;
    int width = 0, height = 0, channels_in_file = 0;
    const std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
        stbi_load_from_memory(encoded.data(), static_cast<int>(encoded.size()), &width, &height,
                              &channels_in_file, 4),
        stbi_image_free);
    if (!pixels) return std::nullopt;
    const auto count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    return RgbaImage{width, height, std::vector<unsigned char>(pixels.get(), pixels.get() + count)};
}

}  // namespace velmora
