#include "window/app.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

namespace velmora {
namespace {

// Draws frames without a window: ImGui needs only a display size and a
// built font atlas.
struct HeadlessImGui {
    HeadlessImGui() {
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(1320, 860);
        unsigned char* pixels = nullptr;
        int width = 0, height = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    }
    ~HeadlessImGui() { ImGui::DestroyContext(); }
};

TEST(App, KeepsTheLaunchOptionsAndItsPanelFillsTheWindow) {
    HeadlessImGui imgui;
    const std::unique_ptr<App> app = create_app({.theme = std::string("light")});
    EXPECT_EQ(app->launch.theme, "light");
    EXPECT_FALSE(app->launch.open);

    for (const ImVec2 size : {ImVec2(1320, 860), ImVec2(760, 520)}) {
        ImGui::GetIO().DisplaySize = size;
        ImGui::NewFrame();
        app->draw();
        ImGui::Render();
        const ImGuiWindow* panel = ImGui::FindWindowByName("##velmora");
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->Pos.x, 0);
        EXPECT_EQ(panel->Pos.y, 0);
        EXPECT_EQ(panel->Size.x, size.x);
        EXPECT_EQ(panel->Size.y, size.y);
    }
}

TEST(App, AskOptionSubmitsTheQuestion) {
    const std::unique_ptr<App> app = create_app({.ask = std::string("Is 97 prime?")});
    EXPECT_EQ(app->question_text, "Is 97 prime?");
    ASSERT_TRUE(app->reading);
    EXPECT_EQ(app->reading->head.key, "is_prime");
    EXPECT_TRUE(app->reading->has_answer);
    EXPECT_FALSE(app->notice);

    app->question_text = "zzzz qqqq";
    submit_question(*app);
    EXPECT_FALSE(app->reading);
    ASSERT_TRUE(app->notice);
    app->question_text = "  ";
    submit_question(*app);  // a blank question changes nothing
    EXPECT_TRUE(app->notice);
}

}  // namespace
}  // namespace velmora
