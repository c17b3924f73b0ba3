// The window's input, queued as it arrives and handed to ImGui a frame's
// worth at a time.
//
// ImGui 1.86 reads keys and mouse buttons as states: a key pressed and let
// go between two frames never reads as pressed, and two presses in one
// frame read as one. So every event waits in this queue, and each frame
// takes the events in order up to the first that would undo or blur one
// already taken in the same frame; that event and all after it wait for
// the next frame. No press is lost at any typing speed, and nothing is
// reordered:
//
//   arrived between two frames            frame 1          frame 2       frame 3
//   '6' '5' Enter↓ Enter↑                 '6' '5' Enter↓   Enter↑
//   Backspace↓ Backspace↑ Backspace↓ …    Backspace↓       Backspace↑    Backspace↓ …
//   End↓ End↑ '7'                         End↓             End↑ '7'
//   move(10, 20) click↓ click↑ move(…)    move, click↓     click↑, move
//
// The rules, for an event in a frame that already took others:
// - a key or mouse button that already changed in the frame waits;
// - a modifier (Shift, Ctrl, Alt, Super) waits after another key or typed
//   text: the frame reads one state of the modifiers for all its keys, so
//   Ctrl let go just after A was pressed still makes Ctrl+A;
// - an editing key's press (a key that moves the cursor, deletes, submits
//   or moves the focus, or any key with Ctrl, Alt or Super held) waits after typed
//   text or a mouse button change, and typed text waits after an editing
//   key or a mouse button change: a text box takes a frame's text before
//   its keys, and a click can move the focus;
// - a mouse button waits after typed text or an editing key;
// - a mouse move waits after a button change or the wheel (a click lands
//   where it was made), and the wheel after a button change or a move.
// A frame's first event is always taken, so the queue always drains.
//
// ImGui moves the keyboard focus (Tab, Ctrl+K, a box the program focuses)
// at the start of the frame after the one that asked for it, and the box
// that takes it reads no keys or text in that frame. So a frame that
// begins with the focus on its way takes no event: "prime" typed right
// after Ctrl+K stays "prime", and a second Tab goes on from the box the
// first one reached. The next frame takes events again, whatever ImGui
// asks for, so nothing waits long.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>

#include <imgui.h>

namespace velmora {

class InputQueue {
public:
    // Key codes are those the window's ImGuiIO.KeyMap uses (GLFW's).
    void key(int code, bool down) { events_.push_back({Event::Kind::Key, code, down, 0, 0.0, 0.0}); }
    void character(unsigned int c) { events_.push_back({Event::Kind::Char, 0, false, c, 0.0, 0.0}); }
    void mouse_button(int button, bool down) { events_.push_back({Event::Kind::Button, button, down, 0, 0.0, 0.0}); }
    void mouse_move(double x, double y) { events_.push_back({Event::Kind::Move, 0, false, 0, x, y}); }
    void wheel(double dx, double dy) { events_.push_back({Event::Kind::Wheel, 0, false, 0, dx, dy}); }

    bool empty() const { return events_.empty(); }

    // Hands this frame's events to `io`: call before ImGui::NewFrame() and
    // after the platform backend's new frame (which reads the mouse buttons
    // and position from the system: they are set again from the events
    // taken so far). True when it took any event. Keys, buttons and the
    // pointer that no event has named are left as `io` holds them.
    bool apply(ImGuiIO& io);

private:
    // Takes the frame's events (keys, text, wheel into `io`, the mouse
    // into button_down_ and pointer_).
    bool take(ImGuiIO& io);
    // True when this frame waits for the focus to land (see above).
    bool wait_for_focus();

    struct Event {
        enum class Kind : uint8_t { Key, Char, Button, Move, Wheel };
        Kind kind;
        int code;  // key code or mouse button
        bool down;
        unsigned int c;
        double x, y;  // pointer position or wheel offsets
    };
    std::deque<Event> events_;
    bool waited_ = false;  // the last frame waited for the focus
    // The mouse as the events taken so far left it; a button or the
    // pointer no event has named yet is left to the backend.
    bool button_down_[ImGuiMouseButton_COUNT] = {};
    bool button_known_[ImGuiMouseButton_COUNT] = {};
    std::optional<ImVec2> pointer_;
};

}  // namespace velmora
