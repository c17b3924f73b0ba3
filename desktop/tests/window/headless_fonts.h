// A headless ImGui context with the program's fonts, for tests that draw
// frames: no window, no GPU, the atlas built in memory.
#pragma once

#include <imgui.h>

#include "window/fonts.h"

namespace velmora::test {

struct HeadlessFonts {
    HeadlessFonts() {
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(1320, 860);
        install_fonts(io);
        build_font_atlas(io);
    }
    ~HeadlessFonts() { ImGui::DestroyContext(); }
    HeadlessFonts(const HeadlessFonts&) = delete;
    HeadlessFonts& operator=(const HeadlessFonts&) = delete;
};

}  // namespace velmora::test
