// The fonts figures are drawn with. librsvg finds fonts only through
// fontconfig, so our three embedded faces (DejaVu Sans, Sans Bold, Sans
// Mono) are written once to the program's font cache directory and a
// fontconfig configuration holding only them becomes current before the
// first figure. Its families:
//     "sans-serif", "system-ui", "serif", any unknown family -> DejaVu Sans
//     "monospace", "ui-monospace", "Menlo", "Consolas"       -> DejaVu Sans Mono
//     weight 600 (semibold) and above on DejaVu Sans          -> DejaVu Sans Bold
// System fonts never take part, so a figure draws the same on every machine.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/resources.h"

namespace velmora {

// Installs the configuration once per process (thread-safe); later calls
// return at once. True when the three fonts are in place.
bool install_figure_fonts();

// The directory the font files go to: $XDG_CACHE_HOME or ~/.cache, then
// "velmora-discrete-math/fonts", created private (0700) and owned by us;
// when neither can be had, a fresh private directory under the temporary
// directory. None when even that fails.
std::optional<std::string> figure_font_directory();

// Writes `bytes` to `directory`/`name` unless a regular file there already
// holds exactly them; written to a temporary file and renamed, so a reader
// never sees half a font. False when the file cannot be put in place.
bool put_font_file(const std::string& directory, std::string_view name, Bytes bytes);

// The fontconfig configuration text: the families above and nothing else.
std::string figure_fontconfig_text();

}  // namespace velmora
