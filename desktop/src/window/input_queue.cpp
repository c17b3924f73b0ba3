#include "window/input_queue.h"

#include <bitset>

#include <imgui_internal.h>

#include "window/text_box.h"

namespace velmora {

namespace {

constexpr int key_count = IM_ARRAYSIZE(ImGuiIO{}.KeysDown);

// GLFW's codes of the modifier keys, left and right.
constexpr int key_left_shift = 340, key_left_control = 341, key_left_alt = 342, key_left_super = 343;
constexpr int key_right_shift = 344, key_right_control = 345, key_right_alt = 346, key_right_super = 347;

// A key whose press a widget acts on rather than typing a character: the
// cursor keys, Delete, Backspace, Enter, Tab, Escape, or any key while
// Ctrl, Alt or Super is held (a shortcut).
bool is_editing_key(const ImGuiIO& io, int code) {
    if (io.KeyCtrl || io.KeyAlt || io.KeySuper) return true;
    constexpr ImGuiKey_ editing[] = {ImGuiKey_Tab,      ImGuiKey_LeftArrow, ImGuiKey_RightArrow, ImGuiKey_UpArrow,
                                     ImGuiKey_DownArrow, ImGuiKey_PageUp,   ImGuiKey_PageDown,   ImGuiKey_Home,
                                     ImGuiKey_End,       ImGuiKey_Insert,   ImGuiKey_Delete,     ImGuiKey_Backspace,
                                     ImGuiKey_Enter,     ImGuiKey_Escape,   ImGuiKey_KeyPadEnter};
    for (const ImGuiKey_ k : editing)
        if (io.KeyMap[k] == code) return true;
    return false;
}

bool is_modifier_key(int code) { return code >= key_left_shift && code <= key_right_super; }

// As the GLFW backend does: the modifiers follow the keys.
void update_modifiers(ImGuiIO& io) {
    io.KeyCtrl = io.KeysDown[key_left_control] || io.KeysDown[key_right_control];
    io.KeyShift = io.KeysDown[key_left_shift] || io.KeysDown[key_right_shift];
    io.KeyAlt = io.KeysDown[key_left_alt] || io.KeysDown[key_right_alt];
    io.KeySuper = io.KeysDown[key_left_super] || io.KeysDown[key_right_super];
}

}  // namespace

bool InputQueue::apply(ImGuiIO& io) {
    const bool took = !wait_for_focus() && take(io);
    for (int b = 0; b < ImGuiMouseButton_COUNT; ++b)
        if (button_known_[b]) io.MouseDown[b] = button_down_[b];
    // The backend marks the pointer as away (far off screen) when it is
    // outside an unfocused window; it stays so.
    constexpr float away = -256000.0f;
    if (pointer_ && io.MousePos.x > away && io.MousePos.y > away) io.MousePos = *pointer_;
    return took;
}

bool InputQueue::wait_for_focus() {
    const ImGuiContext* g = ImGui::GetCurrentContext();
    // A focus request of the last frame is carried out as the next begins.
    const bool moving = g != nullptr && g->NavMoveSubmitted;
    waited_ = moving && !waited_ && !events_.empty();
    return waited_;
}

bool InputQueue::take(ImGuiIO& io) {
    // What this frame has taken so far.
    std::bitset<key_count> keys_changed;
    std::bitset<ImGuiMouseButton_COUNT> buttons_changed;
    bool text = false, editing = false, moved = false, wheeled = false, other_keys = false;
    bool took = false;
    while (!events_.empty()) {
        const Event& e = events_.front();
        switch (e.kind) {
            case Event::Kind::Key: {
                if (e.code < 0 || e.code >= key_count) break;  // a key ImGui has no slot for
                if (io.KeysDown[e.code] == e.down) break;      // no change (a repeat, a key taken away)
                // Only a press acts; a release may go with anything.
                const bool edits = e.down && is_editing_key(io, e.code);
                // The frame reads one state of the modifiers for all its keys.
                const bool modifier = is_modifier_key(e.code);
                if (keys_changed[static_cast<size_t>(e.code)] || (edits && (text || buttons_changed.any())) ||
                    (modifier && (other_keys || text)))
                    return took;
                io.KeysDown[e.code] = e.down;
                update_modifiers(io);
                keys_changed.set(static_cast<size_t>(e.code));
                editing = editing || edits;
                other_keys = other_keys || !modifier;
                break;
            }
            case Event::Kind::Char:
                if (editing || buttons_changed.any()) return took;
                box_character(io, e.c);  // as the text boxes hold it
                text = true;
                break;
            case Event::Kind::Button: {
                if (e.code < 0 || e.code >= ImGuiMouseButton_COUNT) break;
                const auto b = static_cast<size_t>(e.code);
                if (button_known_[b] && button_down_[b] == e.down) break;
                if (buttons_changed[b] || text || editing) return took;
                button_down_[b] = e.down;
                button_known_[b] = true;
                buttons_changed.set(b);
                break;
            }
            case Event::Kind::Move:
                if (buttons_changed.any() || wheeled) return took;
                pointer_ = ImVec2(static_cast<float>(e.x), static_cast<float>(e.y));
                moved = true;
                break;
            case Event::Kind::Wheel:
                if (buttons_changed.any() || moved) return took;
                io.MouseWheelH += static_cast<float>(e.x);
                io.MouseWheel += static_cast<float>(e.y);
                wheeled = true;
                break;
        }
        events_.pop_front();
        took = true;
    }
    return took;
}

}  // namespace velmora
