// Input faster than the frames: every event of a row arrives before one
// frame, as keys typed a few milliseconds apart do, and each press still
// counts once and in its place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "headless_ui.h"
#include "job_fakes.h"
#include "window/input_queue.h"

namespace velmora {
namespace {

using test::HeadlessUi;
using test::ManualThreads;

// GLFW's key codes.
constexpr int key_enter = 257, key_backspace = 259, key_delete = 261, key_right = 262, key_left = 263,
              key_home = 268, key_end = 269, key_left_control = 341;

// One thing a person does: a key tapped n times, text typed, a click.
struct Stroke {
    enum class Kind { Tap, Type, Hold, Let, Click, Pause } kind;
    int key = 0;
    int times = 1;
    std::string text;
};
Stroke tap(int key, int times = 1) { return {Stroke::Kind::Tap, key, times, {}}; }
Stroke typed(std::string text) { return {Stroke::Kind::Type, 0, 1, std::move(text)}; }
Stroke hold(int key) { return {Stroke::Kind::Hold, key, 1, {}}; }
Stroke let_go(int key) { return {Stroke::Kind::Let, key, 1, {}}; }
Stroke click(int times = 1) { return {Stroke::Kind::Click, 0, times, {}}; }
// The frames take everything queued before the next stroke comes.
Stroke pause() { return {Stroke::Kind::Pause, 0, 1, {}}; }

// Queues the strokes as the window's callbacks would (a character comes
// between its key's press and release), up to the first pause after
// `from`; returns where the next part starts.
size_t queue(InputQueue& input, const std::vector<Stroke>& strokes, size_t from = 0) {
    for (size_t i = from; i < strokes.size(); ++i) {
        const Stroke& s = strokes[i];
        switch (s.kind) {
            case Stroke::Kind::Pause: return i + 1;
            case Stroke::Kind::Tap:
                for (int i = 0; i < s.times; ++i) {
                    input.key(s.key, true);
                    input.key(s.key, false);
                }
                break;
            case Stroke::Kind::Type:
                for (const char c : s.text) {
                    const int code = c >= 'a' && c <= 'z' ? c - 32 : c;
                    input.key(code, true);
                    input.character(static_cast<unsigned char>(c));
                    input.key(code, false);
                }
                break;
            case Stroke::Kind::Hold: input.key(s.key, true); break;
            case Stroke::Kind::Let: input.key(s.key, false); break;
            case Stroke::Kind::Click:
                for (int i = 0; i < s.times; ++i) {
                    input.mouse_button(0, true);
                    input.mouse_button(0, false);
                }
                break;
        }
    }
    return strokes.size();
}

struct FastInputTest : ::testing::Test {
    HeadlessUi ui;
    ManualThreads threads;
    std::unique_ptr<App> app;
    size_t ran = 0;

    void SetUp() override {
        app = ui.create({}, test::real_engine_shell(threads));
    }
    CapabilityPage& page() { return *capability_page(*app); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) ui.frame(*app);
    }
    void run_jobs() {
        while (ran < threads.started()) threads.run(ran++);
    }
    // Frames until the queue is empty and the jobs have answered.
    void drain() {
        for (int i = 0; i < 200 && !ui.input.empty(); ++i) {
            ui.frame(*app);
            run_jobs();
        }
        ASSERT_TRUE(ui.input.empty()) << "the queue drains";
        run_jobs();
        frames(4);
    }
    // The page of `key` with its worked example answered and its first
    // value box holding `value`, with the keyboard focus.
    void open_with_focus(const char* key, const std::string& value) {
        open_capability(*app, "discrete_math", key, true);
        run_jobs();
        frames(3);
        page().form.fields.at(0).value = value;
        app->focus_input = page().form.fields.at(0).symbol;
        frames(3);
        ASSERT_NE(GImGui->ActiveId, 0u) << "the value box has the focus";
    }
};

// Editing keys and text within one frame: each press counts once, in the
// order pressed, and the box ends holding what a slow typist would get.
TEST_F(FastInputTest, EditingKeysWithinOneFrameEachCount) {
    struct Row {
        const char* what;
        const char* start;
        std::vector<Stroke> strokes;
        const char* value;
    };
    const Row rows[] = {
        {"BackSpace x3", "123456", {tap(key_end), tap(key_backspace, 3)}, "123"},
        {"BackSpace x10", "123456789012", {tap(key_end), tap(key_backspace, 10)}, "12"},
        {"Delete x2 from the start", "6300", {tap(key_home), tap(key_delete, 2)}, "00"},
        {"Left x2, then a digit", "631", {tap(key_end), tap(key_left, 2), typed("9")}, "6931"},
        {"Right x2 after Home, then a digit", "645", {tap(key_home), tap(key_right, 2), typed("1")}, "6415"},
        {"BackSpace, then a digit", "63", {tap(key_end), tap(key_backspace), typed("7")}, "67"},
        {"digits, BackSpace, a digit", "", {tap(key_end), typed("12"), tap(key_backspace), typed("3")}, "13"},
        {"Ctrl+A, then digits", "58", {hold(key_left_control), tap('A'), let_go(key_left_control), typed("50")}, "50"},
        {"Ctrl held, then A with Ctrl let go before it, then digits",
         "59",
         {hold(key_left_control), pause(), hold('A'), let_go(key_left_control), let_go('A'), typed("51")},
         "51"},
    };
    // A box focused again keeps its cursor: each row places it itself.
    open_with_focus("mobius", "");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        page().form.fields.at(0).value = row.start;
        app->focus_input.reset();
        ImGui::ClearActiveID();
        frames(2);
        app->focus_input = page().form.fields.at(0).symbol;
        frames(3);
        ASSERT_NE(GImGui->ActiveId, 0u);
        for (size_t at = 0; at < row.strokes.size();) {
            at = queue(ui.input, row.strokes, at);
            drain();
        }
        EXPECT_EQ(page().form.fields.at(0).value, row.value);
    }
}

// Digits and Enter within one frame: the answer shown is that of the new
// input (√65 = [8; 16]), not of the value before it (d = 63 gives a0 = 7).
TEST_F(FastInputTest, DigitsAndEnterWithinOneFrameComputeTheNewInput) {
    struct Row {
        const char* what;
        std::vector<Stroke> strokes;
        const char* a0;
    };
    const Row rows[] = {
        {"65 Enter after clearing 63", {tap(key_end), tap(key_backspace, 2), typed("65"), tap(key_enter)}, "8"},
        {"0 Enter after 6 (60)", {tap(key_end), tap(key_backspace), typed("0"), tap(key_enter)}, "7"},
        {"BackSpace, 8, Enter (68)", {tap(key_end), tap(key_backspace), typed("8"), tap(key_enter)}, "8"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        open_with_focus("cf_sqrt", "63");
        const uint64_t jobs_before = app->job_number;
        queue(ui.input, row.strokes);
        drain();
        EXPECT_EQ(app->job_number, jobs_before + 1) << "Enter computed once";
        ASSERT_TRUE(page().result && page().request_text);
        const std::string value = page().form.fields.at(0).value;
        EXPECT_NE(page().request_text->find("\"" + value + "\""), std::string::npos)
            << *page().request_text << " holds the box's " << value;
        ASSERT_FALSE(page().result->rows.empty());
        EXPECT_EQ(page().result->rows[0].raw_text, row.a0) << page().result->rows[0].symbol;
    }
}

// The queue alone: how events that came between two frames are shared out
// over the frames, in order, none lost.
TEST(InputQueueFrames, EventsAreSharedOutInOrder) {
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.KeyMap[ImGuiKey_Enter] = key_enter;
    io.KeyMap[ImGuiKey_Backspace] = key_backspace;
    io.KeyMap[ImGuiKey_End] = key_end;
    // Per frame: the keys down and the text after it is taken.
    struct Frame {
        std::vector<int> down;
        std::string text;
        bool button = false;
    };
    struct Row {
        const char* what;
        std::vector<Stroke> strokes;
        std::vector<Frame> frames;
    };
    const Row rows[] = {
        {"digits, then Enter tapped", {typed("65"), tap(key_enter)}, {{{'6'}, "6"}, {{'5'}, "5"}, {{key_enter}, ""}, {{}, ""}}},
        {"BackSpace tapped twice",
         {tap(key_backspace, 2)},
         {{{key_backspace}, ""}, {{}, ""}, {{key_backspace}, ""}, {{}, ""}}},
        {"End tapped, then a digit", {tap(key_end), typed("7")}, {{{key_end}, ""}, {{'7'}, "7"}, {{}, ""}}},
        {"a click, then another", {click(2)}, {{{}, "", true}, {{}, "", false}, {{}, "", true}, {{}, "", false}}},
        {"Ctrl held, then let go just after A's press",
         {hold(key_left_control), pause(), hold('A'), let_go(key_left_control), let_go('A')},
         {{{'A', key_left_control}, ""}, {{}, ""}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        InputQueue input;
        // What comes before a pause is taken first.
        for (size_t at = queue(input, row.strokes); at < row.strokes.size(); at = queue(input, row.strokes, at))
            while (!input.empty()) input.apply(io);
        for (size_t f = 0; f < row.frames.size(); ++f) {
            SCOPED_TRACE(f);
            io.InputQueueCharacters.resize(0);
            ASSERT_TRUE(input.apply(io));
            std::vector<int> down;
            for (int k = 0; k < IM_ARRAYSIZE(io.KeysDown); ++k)
                if (io.KeysDown[k]) down.push_back(k);
            std::string text;
            for (const ImWchar c : io.InputQueueCharacters) text += static_cast<char>(c);
            EXPECT_EQ(down, row.frames[f].down);
            EXPECT_EQ(text, row.frames[f].text);
            EXPECT_EQ(io.MouseDown[0], row.frames[f].button);
        }
        EXPECT_TRUE(input.empty());
    }
    ImGui::DestroyContext();
}

// A frame that begins with a focus move of ImGui's under way (a Tab, a box
// the program focuses) takes nothing: the box that takes the focus in that
// frame would read none of it. The next frame takes the events, even with
// ImGui asking again, so the queue still drains.
TEST(InputQueueFrames, TheFrameTheFocusLandsInWaits) {
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    InputQueue input;
    queue(input, {typed("pr")});
    GImGui->NavMoveSubmitted = true;
    EXPECT_FALSE(input.apply(io)) << "the focus is moving";
    EXPECT_EQ(io.InputQueueCharacters.Size, 0);
    EXPECT_TRUE(input.apply(io)) << "one frame only";
    ASSERT_EQ(io.InputQueueCharacters.Size, 1);
    EXPECT_EQ(io.InputQueueCharacters[0], 'p');
    io.InputQueueCharacters.resize(0);
    GImGui->NavMoveSubmitted = false;
    while (!input.empty()) input.apply(io);
    ASSERT_EQ(io.InputQueueCharacters.Size, 1);
    EXPECT_EQ(io.InputQueueCharacters[0], 'r');
    ImGui::DestroyContext();
}

}  // namespace
}  // namespace velmora
