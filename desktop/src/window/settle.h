// When the window's loop may wait. ImGui 1.86 sizes cards, scroll ranges,
// tooltips and the hovered item from what the previous frame measured, so a
// change (an event, a job's answer, a page opened) takes a few frames to
// show completely. The loop draws on after it until a frame lays out and
// shows exactly what the frame before it did, at most max_settle_frames
// frames more, and only then waits for the next event.
#pragma once

#include <cstdint>

#include <imgui.h>

#include "window/app.h"

namespace velmora {

// Frames the loop draws after the one that follows a wake-up while the
// layout is still changing. Cards inside cards (the answer's value tiles,
// the formula box) take one frame per level, the page's scroll range one
// more.
inline constexpr int max_settle_frames = 6;

// A hash of everything a frame shows: the display size and every draw
// list's vertices, indices and commands.
uint64_t draw_fingerprint(const ImDrawData& draw_data);

// A hash of the layout of the current ImGui context: each window drawn in
// the frame with its place, size, content extent and scroll, and the
// hovered, active and focused items.
uint64_t layout_fingerprint();

class FrameSettler {
public:
    // Call after ImGui::Render(). True when the frame equals the one before
    // it and neither the App nor ImGui holds a request for the next frame
    // (scroll to the top, a keyboard focus): the next frame would be the
    // same again. A
    // frame that took a job's message counts as the first after a wake-up.
    bool observe(const App& app, const ImDrawData& draw_data);
    bool settled() const { return settled_; }
    // The loop was woken: by input, a timeout or a job's repaint request.
    void woke() { frames_ = 0; }
    // The loop may wait: the last frame settled, or the frames allowed
    // after the last wake-up are drawn (a spinner turns for as long as its
    // job runs).
    bool idle() const { return settled_ || frames_ > max_settle_frames; }

private:
    uint64_t last_draw_ = 0;
    uint64_t last_layout_ = 0;
    uint64_t messages_ = 0;
    int frames_ = 0;  // frames drawn since the last wake-up
    bool settled_ = false;
};

}  // namespace velmora
