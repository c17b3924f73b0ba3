#pragma once

#include <memory>

#include "window/textures.h"

namespace velmora {

// Figure textures in the window's OpenGL context. Upload and release run on
// the user-interface thread with that context current.
std::shared_ptr<TextureBackend> make_gl_texture_backend();

}  // namespace velmora
