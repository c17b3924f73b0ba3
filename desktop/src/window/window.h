#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/cli.h"
#include "window/app.h"
#include "window/input_queue.h"
#include "window/settle.h"

struct GLFWwindow;

namespace velmora {

// The native window with its OpenGL context, ImGui and the App it draws.
// The event loop waits for events instead of spinning: input, a job's
// repaint request (an empty event posted from the job's thread) or, while a
// job runs or a text box blinks, a short timeout. After each wake-up it
// draws frames until the layout has settled (FrameSettler), so the frame
// left on screen while it waits is a finished one.
class MainWindow {
public:
    // Opens the window (inner size 1320 x 860 points, at least 760 x 520)
    // and creates the App. Nullptr with `error` set when no window or
    // OpenGL 3 context could be had.
    static std::unique_ptr<MainWindow> open(LaunchOptions launch, std::string& error);
    ~MainWindow();
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    App& app() { return *app_; }
    bool should_close() const;
    // Waits until there is something to draw; returns at once while frames
    // are still settling after the last event.
    void wait_for_events();
    // True when the next wait_for_events would wait: no input waits for a
    // frame, and the last frame equals the one before it or the settling
    // frames are used up.
    bool idle() const;
    // True when the last frame equals the one before it.
    bool layout_settled() const { return settler_.settled(); }
    // One frame: the input it takes (InputQueue), app_update, render, swap.
    void draw_frame();
    // The last rendered frame's pixels (RGBA, rows top to bottom), read
    // before the swap; for the smoke test.
    struct Pixels {
        int width = 0;
        int height = 0;
        std::vector<unsigned char> rgba;
    };
    const Pixels& last_frame() const { return last_frame_; }
    void keep_frames(bool keep) { keep_frames_ = keep; }

    // What the window's event callbacks leave for the loop.
    struct Input {
        bool seen = false;  // an event of any kind came since the loop last looked
        InputQueue queue;   // keys, text and the mouse, taken by the frames in order
    };

private:
    MainWindow() = default;
    GLFWwindow* window_ = nullptr;
    std::unique_ptr<App> app_;
    std::shared_ptr<RepaintWaker> waker_;
    FrameSettler settler_;
    Input input_;
    bool keep_frames_ = false;
    Pixels last_frame_;
};

// Opens the main window and runs the event loop until it is closed.
// Returns the exit code: 0 after a normal close, 1 (with a message on
// stderr) when no window or OpenGL 3 context could be had.
int run_window(const LaunchOptions& launch);

}  // namespace velmora
