#pragma once

#include <optional>
#include <span>
#include <string_view>

// Files linked into the program by ze_embed (see cmake/embed.cmake).
namespace velmora {

using Bytes = std::span<const unsigned char>;

struct EmbeddedFont {
    std::string_view family;     // the name the UI asks for: "sans", "serif-it", ...
    std::string_view file_name;  // the DejaVu file it came from
    Bytes data;                  // TrueType, alive for the whole run
};

// sans, bold, mono, serif, serif-it, serif-bf, in that order.
std::span<const EmbeddedFont> embedded_fonts();
std::optional<Bytes> find_font(std::string_view family);

// The DejaVu copyright and licence, as Debian ships it. The byte after the
// span is a 0, so .data() is also a C string.
Bytes font_licence();

// The window icon: a 256 x 256 RGBA PNG.
Bytes icon_png();

}  // namespace velmora
