/*
 * Turns decoded figure images into OpenGL textures and hands them out as ImGui texture ids. The id
 * is the texture's own name cast to a pointer, so no table is kept and release only casts it back.
 */
#include "window/gl_textures.h"

#include <cstdint>

#include <GLFW/glfw3.h>  // brings the system's OpenGL header

#ifndef GL_CLAMP_TO_EDGE
// OpenGL 1.1 headers, such as the one Windows ships, lack this constant.
#define GL_CLAMP_TO_EDGE 0x812F
#endif

namespace velmora {

namespace {

class GlTextures final : public TextureBackend {
public:
    ImTextureID upload(const FigureImage& image) override {
        if (!image_is_whole(image) || image.width > INT32_MAX || image.height > INT32_MAX) return nullptr;
        GLuint texture = 0;
        glGenTextures(1, &texture);
        if (texture == 0) return nullptr;
        glBindTexture(GL_TEXTURE_2D, texture);
        // The default minifying filter expects mipmaps; with level 0 alone the texture would be
        // incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        // Drains older errors, so that the check below judges this upload alone.
        while (glGetError() != GL_NO_ERROR) {
        }
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, static_cast<GLsizei>(image.width),
                     static_cast<GLsizei>(image.height), 0, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
        if (glGetError() != GL_NO_ERROR) {  // too large for this driver, or out of memory
            glDeleteTextures(1, &texture);
            return nullptr;
        }
        return reinterpret_cast<ImTextureID>(static_cast<uintptr_t>(texture));
    }

    void release(ImTextureID id) override {
        const auto texture = static_cast<GLuint>(reinterpret_cast<uintptr_t>(id));
        // OpenGL ignores the name 0, so a null id from a failed upload does nothing here.
        glDeleteTextures(1, &texture);
    }
};

}  // namespace

std::shared_ptr<TextureBackend> make_gl_texture_backend() { return std::make_shared<GlTextures>(); }

}  // namespace velmora
