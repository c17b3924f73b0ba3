#pragma once

#include <string_view>

// Names and numbers that identify the program to the user and the desktop.
namespace velmora {

inline constexpr std::string_view window_title = "Velmora Discrete Math";
inline constexpr std::string_view app_id = "velmora-discrete-math";        // X11 class, Wayland app id
inline constexpr std::string_view program_name = "velmora-discrete-math";  // as typed in a shell
inline constexpr std::string_view app_version = VELMORA_VERSION;           // the CMake project version
inline constexpr std::string_view model_id = "discrete_math";

inline constexpr int window_width = 1320;  // inner size at launch
inline constexpr int window_height = 860;
inline constexpr int min_window_width = 760;
inline constexpr int min_window_height = 520;

}  // namespace velmora
