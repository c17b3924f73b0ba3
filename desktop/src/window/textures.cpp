/*
 * Uploads each figure's pixels through the backend and pairs the figure with a shared handle that
 * releases the texture when its last owner goes.
 */
#include "window/textures.h"

#include <utility>

namespace velmora {

FigureTexture::FigureTexture(std::shared_ptr<TextureBackend> backend, ImTextureID id, uint32_t width,
                             uint32_t height)
    : backend_(std::move(backend)), id_(id), width_(width), height_(height) {}

// The handle shares ownership of the backend, and members outlive the destructor's body, so the
// backend still exists for this call.
FigureTexture::~FigureTexture() {
    if (backend_ && id_ != nullptr) backend_->release(id_);
}

bool image_is_whole(const FigureImage& image) {
    if (image.width == 0 || image.height == 0) return false;
    // Both sides are below 2^32, so the product fits 64 bits; dividing the
    // byte count avoids the overflow of multiplying by 4.
    const uint64_t pixels = uint64_t{image.width} * image.height;
    // The remainder is tested because the division truncates: 17 bytes for a 2 x 2 image give 17 /
    // 4 = 4 pixels and would otherwise pass.
    return image.rgba.size() % 4 == 0 && image.rgba.size() / 4 == pixels;
}

std::vector<ShownFigure> load_figure_textures(const std::shared_ptr<TextureBackend>& backend,
                                              std::vector<RenderedFigure> figures) {
    std::vector<ShownFigure> shown;
    shown.reserve(figures.size());
    for (RenderedFigure& figure : figures) {
        ShownFigure entry;
        if (backend && figure.image && image_is_whole(*figure.image)) {
            const ImTextureID id = backend->upload(*figure.image);
            // A failed upload leaves the texture empty; the figure still keeps its place in the
            // result.
            if (id != nullptr)
                entry.texture =
                    std::make_shared<FigureTexture>(backend, id, figure.image->width, figure.image->height);
        }
        // Moved last, as the upload and the handle's sizes read the image from `figure`.
        entry.figure = std::move(figure);
        shown.push_back(std::move(entry));
    }
    return shown;
}

}  // namespace velmora
