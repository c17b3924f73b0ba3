// Text boxes on std::string. Debian's libimgui carries ImGui's
// misc/cpp/imgui_stdlib functions compiled in, without their header; these
// declarations match the 1.86 ones.
#pragma once

#include <string>

#include <imgui.h>

namespace ImGui {

IMGUI_API bool InputText(const char* label, std::string* str, ImGuiInputTextFlags flags = 0,
                         ImGuiInputTextCallback callback = nullptr, void* user_data = nullptr);
IMGUI_API bool InputTextWithHint(const char* label, const char* hint, std::string* str,
                                 ImGuiInputTextFlags flags = 0, ImGuiInputTextCallback callback = nullptr,
                                 void* user_data = nullptr);

}  // namespace ImGui
