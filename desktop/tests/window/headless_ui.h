// Draws the real user interface without a window: an ImGui context with the
// program's fonts, input fed through ImGuiIO as the GLFW backend feeds it,
// and the frame's text read back through ImGui's log.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <imgui.h>
#include <imgui_internal.h>

#include "window/app.h"
#include "window/fonts.h"
#include "window/input_queue.h"
#include "window/settle.h"

namespace velmora::test {

// GLFW's key codes, which the window's backend writes into KeysDown.
inline constexpr int key_enter = 257;
inline constexpr int key_escape = 256;
inline constexpr int key_keypad_enter = 335;
inline constexpr int key_k = 'K';

class HeadlessUi {
public:
    HeadlessUi() {
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(1320, 860);
        io.DeltaTime = 1.0f / 60.0f;
        const int map[][2] = {{ImGuiKey_Tab, 258},       {ImGuiKey_LeftArrow, 263}, {ImGuiKey_RightArrow, 262},
                              {ImGuiKey_UpArrow, 265},   {ImGuiKey_DownArrow, 264}, {ImGuiKey_PageUp, 266},
                              {ImGuiKey_PageDown, 267},  {ImGuiKey_Home, 268},      {ImGuiKey_End, 269},
                              {ImGuiKey_Insert, 260},    {ImGuiKey_Delete, 261},    {ImGuiKey_Backspace, 259},
                              {ImGuiKey_Space, 32},      {ImGuiKey_Enter, key_enter}, {ImGuiKey_Escape, key_escape},
                              {ImGuiKey_KeyPadEnter, key_keypad_enter}, {ImGuiKey_A, 'A'}, {ImGuiKey_C, 'C'},
                              {ImGuiKey_V, 'V'},         {ImGuiKey_X, 'X'},         {ImGuiKey_Y, 'Y'},
                              {ImGuiKey_Z, 'Z'}};
        for (const auto& [imgui_key, code] : map) io.KeyMap[imgui_key] = code;
        install_fonts(io);
        build_font_atlas(io);
    }
    ~HeadlessUi() { ImGui::DestroyContext(); }
    HeadlessUi(const HeadlessUi&) = delete;
    HeadlessUi& operator=(const HeadlessUi&) = delete;

    // create_app reinstalls the fonts; the atlas is rebuilt before the next frame.
    std::unique_ptr<App> create(LaunchOptions launch, AppShell shell) {
        std::unique_ptr<App> app = create_app(std::move(launch), std::move(shell));
        build_font_atlas(ImGui::GetIO());
        return app;
    }

    // One frame of app_update; returns the text it drew. The frame takes
    // its share of `input` first, as the window's frames do.
    std::string frame(App& app) {
        ImGuiIO& io = ImGui::GetIO();
        input.apply(io);
        // The atlas grows between frames for what is typed and what texts
        // asked for, as the window's does.
        need_typed_glyphs(io);
        build_font_atlas(io);
        ImGui::NewFrame();
        std::string text;
        app.text_log = &text;
        app_update(app);
        app.text_log = nullptr;
        ImGui::Render();
        settler.observe(app, *ImGui::GetDrawData());
        return text;
    }

    // Frames with no input until one equals the frame before it, as the
    // window's loop draws them after a wake-up: the number of frames drawn
    // (more than 1 + max_settle_frames when the layout did not settle in
    // time), and the text of the last.
    struct Settled {
        int frames = 0;
        std::string text;
    };
    Settled settle(App& app, int limit = 20) {
        Settled result;
        do {
            result.text = frame(app);
            ++result.frames;
        } while (!settler.settled() && result.frames < limit);
        return result;
    }

    FrameSettler settler;
    // Events as the window's callbacks queue them; the ImGuiIO setters
    // below write ImGui's states directly instead.
    InputQueue input;

    void move_mouse(float x, float y) { ImGui::GetIO().MousePos = ImVec2(x, y); }
    void mouse_button(bool down) { ImGui::GetIO().MouseDown[0] = down; }
    void key(int code, bool down) { ImGui::GetIO().KeysDown[code] = down; }
    void ctrl(bool down) { ImGui::GetIO().KeyCtrl = down; }
    void type(std::string_view utf8) { ImGui::GetIO().AddInputCharactersUTF8(std::string(utf8).c_str()); }

    // A press in one frame and the release in the next.
    void click(App& app, float x, float y) {
        move_mouse(x, y);
        frame(app);
        mouse_button(true);
        frame(app);
        mouse_button(false);
        frame(app);
    }
    std::string press(App& app, int code) {
        key(code, true);
        std::string text = frame(app);
        key(code, false);
        frame(app);
        return text;
    }

    // The screen rectangle of an ImGui window drawn in the last frame.
    static ImRect window_rect(const char* name) {
        const ImGuiWindow* window = ImGui::FindWindowByName(name);
        return window != nullptr ? window->Rect() : ImRect();
    }
};

}  // namespace velmora::test
