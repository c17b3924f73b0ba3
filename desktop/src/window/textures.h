// Figure images as toolkit textures. The window uploads through OpenGL;
// tests count uploads and releases through a fake of the same interface.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <imgui.h>

#include "core/compute.h"

namespace velmora {

class TextureBackend {
public:
    virtual ~TextureBackend() = default;
    // A texture of the image's straight RGBA pixels, unchanged (ImGui's
    // renderer blends straight alpha): linear filtering, clamped edges, no
    // mipmaps. Null when none could be made.
    virtual ImTextureID upload(const FigureImage& image) = 0;
    virtual void release(ImTextureID texture) = 0;
};

// One uploaded texture, freed when its last handle goes.
class FigureTexture {
public:
    FigureTexture(std::shared_ptr<TextureBackend> backend, ImTextureID id, uint32_t width, uint32_t height);
    ~FigureTexture();
    FigureTexture(const FigureTexture&) = delete;
    FigureTexture& operator=(const FigureTexture&) = delete;

    ImTextureID id() const { return id_; }
    uint32_t width() const { return width_; }
    uint32_t height() const { return height_; }

private:
    std::shared_ptr<TextureBackend> backend_;
    ImTextureID id_;
    uint32_t width_;
    uint32_t height_;
};

// A figure as the page keeps it: its texture (none when the figure has no
// image) beside the figure itself.
struct ShownFigure {
    std::shared_ptr<FigureTexture> texture;
    RenderedFigure figure;
};

// True when the image's byte count is width x height x 4 and neither side is 0.
bool image_is_whole(const FigureImage& image);

// The figures with their textures, in the same order; a figure without an
// image, with a malformed one, or without a backend gets no texture.
std::vector<ShownFigure> load_figure_textures(const std::shared_ptr<TextureBackend>& backend,
                                              std::vector<RenderedFigure> figures);

}  // namespace velmora
