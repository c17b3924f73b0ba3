#pragma once

#include <memory>

#include "core/cli.h"

namespace velmora {

// Everything the window shows. The window owns one and calls draw() once a
// frame between ImGui::NewFrame() and ImGui::Render().
struct App {
    LaunchOptions launch;  // what the command line asked to open, theme, ask

    void draw();
};

std::unique_ptr<App> create_app(LaunchOptions launch);

}  // namespace velmora
