#include "window/selftest_services.h"

#include <imgui.h>

#include "formula/typeset_check.h"
#include "window/fonts.h"

namespace velmora {

namespace {

// One headless context for the span of a scope: made current on creation,
// its frame ended and the context destroyed on the way out, however the
// scope is left.
class HeadlessContext {
public:
    HeadlessContext() : previous_(ImGui::GetCurrentContext()), context_(ImGui::CreateContext()) {
        ImGui::SetCurrentContext(context_);
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.LogFilename = nullptr;
        io.DisplaySize = ImVec2(1320.0f, 860.0f);
        install_fonts(io);
        build_font_atlas(io);
        ImGui::NewFrame();
    }
    ~HeadlessContext() {
        ImGui::EndFrame();
        ImGui::DestroyContext(context_);
        ImGui::SetCurrentContext(previous_);
    }
    HeadlessContext(const HeadlessContext&) = delete;
    HeadlessContext& operator=(const HeadlessContext&) = delete;

private:
    ImGuiContext* previous_;
    ImGuiContext* context_;
};

}  // namespace

void with_headless_typesetter(const std::function<void(const TypesetCheck&)>& body) {
    const HeadlessContext context;
    const ImGuiFonts fonts;
    const TypesetCheck check = [&fonts](const ze::json::Value& node, float size) {
        return selftest_typeset_check(fonts, node, size);
    };
    body(check);
}

SelftestServices desktop_selftest_services() {
    SelftestServices services = available_services();
    services.with_typesetter = with_headless_typesetter;
    return services;
}

}  // namespace velmora
