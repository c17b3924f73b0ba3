#include "window/app.h"

#include <utility>

#include <imgui.h>

namespace velmora {

std::unique_ptr<App> create_app(LaunchOptions launch) {
    return std::make_unique<App>(App{std::move(launch)});
}

// One undecorated panel covering the whole window: the surface the user
// interface will be laid out on.
void App::draw() {
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(viewport->WorkPos);
    ImGui::SetNextWindowSize(viewport->WorkSize);
    constexpr ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                       ImGuiWindowFlags_NoSavedSettings |
                                       ImGuiWindowFlags_NoBringToFrontOnFocus;
    ImGui::Begin("##velmora", nullptr, flags);
    ImGui::End();
}

}  // namespace velmora
