#pragma once

#include <string>
#include <string_view>

// Names and numbers that identify the program to the user and the desktop.
namespace velmora {

inline constexpr std::string_view app_version = VELMORA_VERSION;  // the CMake project version
inline constexpr std::string_view model_id = "discrete_math";

inline constexpr int window_width = 1320;  // inner size at launch, in points
inline constexpr int window_height = 860;
inline constexpr int min_window_width = 760;
inline constexpr int min_window_height = 520;

// "Velmora " and the catalogue's display name of the carried model
// ("Velmora Discrete Math"); "Velmora" alone when the catalogue lacks it.
// The window title, the version line, the About window and the self-test
// header all use it.
std::string window_title();

// "velmora-discrete-math": the name typed in a shell, the usage line's, and
// the application id the desktop groups the window by (X11 class).
std::string program_name();

}  // namespace velmora
