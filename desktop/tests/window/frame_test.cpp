// The per-frame update driven through ImGuiIO as the window drives it:
// shortcuts, the About window, the side panel's width, frames while a job
// runs, and bad input computed on real job threads.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "job_fakes.h"
#include "headless_ui.h"
#include "window/app.h"

namespace velmora {
namespace {

using test::HeadlessUi;
using test::ManualThreads;
using test::manual_shell;
using Clock = std::chrono::steady_clock;

// Member order matters here: app is built from ui and threads, so both are declared before it, and
// since members are destroyed in reverse, the app goes before the ImGui context. ManualThreads
// only records the jobs asked for, and no test in this fixture runs one, so started() counts
// starts and a page that began a job stays busy.
struct FrameTest : ::testing::Test {
    HeadlessUi ui;
    ManualThreads threads;
    std::unique_ptr<App> app = ui.create({}, manual_shell(threads));

    // window_rect gives an empty rectangle for a window that was never drawn, so the helpers below
    // can only aim once frames have run.
    void SetUp() override {
        for (int i = 0; i < 3; ++i) ui.frame(*app);  // settle the layout
    }
    // A point inside the question box (the top bar's wide text box) and
    // inside the search box (the first widget of the side panel).
    ImVec2 question_box() {
        const ImRect bar = HeadlessUi::window_rect("##top_bar");
        return ImVec2(bar.Min.x + bar.GetWidth() / 2.0f, bar.GetCenter().y);
    }
    ImVec2 search_box() {
        const ImRect side = HeadlessUi::window_rect("##side_panel");
        // Half a frame height below the panel's inner top is the middle of the first widget. The
        // 12 pixels are fixed here, so a change to the spacing above that widget must be made here
        // too.
        return ImVec2(side.GetCenter().x, side.Min.y + 12.0f + ImGui::GetFrameHeight() / 2.0f);
    }
    void click(ImVec2 at) { ui.click(*app, at.x, at.y); }
    // press draws two frames, key down and then key up. Ctrl is held through both, so the frame
    // that sees the key also sees the modifier.
    void ctrl_press(int key) {
        ui.ctrl(true);
        ui.press(*app, key);
        ui.ctrl(false);
    }
    // The characters wait in ImGuiIO until the next frame and are discarded at its end, so a box
    // must already have the focus when this is called.
    void type(const char* text) {
        ui.type(text);
        ui.frame(*app);
        ui.frame(*app);
    }
};

TEST_F(FrameTest, CtrlKMovesTheFocusToTheSearchBox) {
    click(question_box());
    type("ab");
    // Shows that the question box really had the focus, so the later checks prove that the
    // shortcut moved it.
    EXPECT_EQ(app->question_text, "ab");
    ctrl_press(test::key_k);
    EXPECT_FALSE(app->focus_search) << "the search panel takes the request";
    type("cd");
    EXPECT_EQ(app->search_text, "cd");
    EXPECT_EQ(app->question_text, "ab");
}

TEST_F(FrameTest, EnterOnTheHomePageStartsNothing) {
    ui.press(*app, test::key_enter);
    ctrl_press(test::key_enter);
    EXPECT_EQ(app->job_number, 0u);
    EXPECT_EQ(threads.started(), 0u);
}

TEST_F(FrameTest, EnterWithNothingFocusedComputesThePage) {
    // The last argument opens the page without starting a job, so the counts below start from
    // zero.
    open_capability(*app, "discrete_math", "mobius", false);
    ui.frame(*app);
    ui.press(*app, test::key_enter);
    EXPECT_EQ(threads.started(), 1u);
    // The first job has not been run, so the page is still busy; a second Enter starts another job
    // all the same.
    ui.press(*app, test::key_keypad_enter);
    EXPECT_EQ(threads.started(), 2u);
    EXPECT_TRUE(capability_page(*app)->busy);
}

TEST_F(FrameTest, EnterInAFocusedBoxIsTheBoxs) {
    open_capability(*app, "discrete_math", "mobius", false);
    ui.frame(*app);
    click(question_box());
    ui.press(*app, test::key_enter);  // the question box takes it (and lets go of the focus)
    EXPECT_EQ(threads.started(), 0u);

    click(search_box());
    ctrl_press(test::key_enter);  // Ctrl+Enter computes whatever has the focus
    EXPECT_EQ(threads.started(), 1u);
    type("x");
    EXPECT_EQ(app->search_text, "x") << "the box kept its focus";
}

TEST_F(FrameTest, AboutWindowClosesWithItsButton) {
    app->about_open = true;
    const std::string text = ui.frame(*app);
    ui.frame(*app);
    EXPECT_NE(text.find("About Velmora Discrete Math"), std::string::npos) << text;
    EXPECT_NE(text.find("Keyboard: Ctrl+K search"), std::string::npos);
    // ImGui hashes a window's name from the ### on, so this lookup works whatever title is shown
    // before it.
    ImGuiWindow* about = ImGui::FindWindowByName("###about");
    ASSERT_NE(about, nullptr);
    // The middle of the 1320 pixel display is 660; at 420 wide the window spans 450 to 870.
    EXPECT_NEAR(about->Rect().GetCenter().x, 660.0f, 1.0f);
    EXPECT_NEAR(about->Size.x, 420.0f, 0.5f);
    // Find the close button along the title bar, then click it.
    const ImGuiID close = about->GetID("#CLOSE");
    const float y = about->Pos.y + about->TitleBarHeight() / 2.0f;
    bool found = false;
    // Steps left from the right edge, here from 869 down to 791, drawing a frame at each stop
    // because ImGui works out the hovered item only during a frame. Once found, x steps on but the
    // mouse does not, so the click below lands on the button.
    for (float x = about->Pos.x + about->Size.x - 1.0f; x > about->Pos.x + about->Size.x - 80.0f && !found; x -= 2.0f) {
        ui.move_mouse(x, y);
        ui.frame(*app);
        found = GImGui->HoveredId == close;
    }
    ASSERT_TRUE(found);
    ui.mouse_button(true);
    ui.frame(*app);
    ui.mouse_button(false);
    ui.frame(*app);
    EXPECT_FALSE(app->about_open);
    // The frame that took the release may already have drawn the window, so its absence is checked
    // in the text of one more frame.
    const std::string after = ui.frame(*app);
    EXPECT_FALSE(app->about_open);
    EXPECT_EQ(after.find("About Velmora"), std::string::npos);
}

TEST_F(FrameTest, SidePanelWidthStaysWithin250And560) {
    EXPECT_NEAR(HeadlessUi::window_rect("##side_panel").GetWidth(), 330.0f, 0.5f);
    const ImRect edge = HeadlessUi::window_rect("##side_panel_edge");
    const ImVec2 grip = edge.GetCenter();
    struct Row {
        float dx;
        float width;
    };
    // Each drag starts from the width the last one left, so the order counts: 330 + 1000 is held
    // at 560, 560 - 1000 is held at 250, and 250 + 50 gives 300, which lies within the limits.
    for (const Row row : {Row{+1000.0f, 560.0f}, Row{-1000.0f, 250.0f}, Row{+50.0f, 300.0f}}) {
        // The edge moves with the panel, so its place is read again for each drag.
        const ImRect now = HeadlessUi::window_rect("##side_panel_edge");
        ui.move_mouse(now.GetCenter().x, grip.y);
        ui.frame(*app);
        ui.mouse_button(true);
        ui.frame(*app);
        ui.move_mouse(now.GetCenter().x + row.dx, grip.y);
        ui.frame(*app);
        ui.mouse_button(false);
        ui.frame(*app);
        ui.frame(*app);
        EXPECT_NEAR(app->side_panel_width, row.width, 0.5f) << row.dx;
        EXPECT_NEAR(HeadlessUi::window_rect("##side_panel").GetWidth(), row.width, 0.5f);
        // The side panel starts at x = 0, so its width is also where the page area begins.
        EXPECT_NEAR(HeadlessUi::window_rect("##page_area").Min.x, row.width, 0.5f);
    }
}

TEST_F(FrameTest, PanelsTileTheWindow) {
    for (const ImVec2 size : {ImVec2(1320, 860), ImVec2(760, 520)}) {
        ImGui::GetIO().DisplaySize = size;
        // A new DisplaySize takes effect at the next NewFrame; the second frame lets the panels
        // follow it before they are measured.
        ui.frame(*app);
        ui.frame(*app);
        const ImRect top = HeadlessUi::window_rect("##top_bar");
        const ImRect side = HeadlessUi::window_rect("##side_panel");
        const ImRect page = HeadlessUi::window_rect("##page_area");
        // Neighbours must share the same coordinate exactly, so even a gap or overlap of a
        // fraction of a pixel fails.
        EXPECT_EQ(top.Min.x, 0.0f);
        EXPECT_EQ(top.Min.y, 0.0f);
        EXPECT_EQ(top.Max.x, size.x);
        EXPECT_GE(top.GetHeight(), 20.0f);
        EXPECT_EQ(side.Min.y, top.Max.y);
        EXPECT_EQ(side.Max.y, size.y);
        EXPECT_EQ(page.Min.x, side.Max.x);
        EXPECT_EQ(page.Max.x, size.x);
        EXPECT_EQ(page.Max.y, size.y);
    }
}

// A job that waits until the test lets it finish.
struct Latch {
    std::mutex lock;
    std::condition_variable changed;
    bool open = false;
    void release() {
        const std::lock_guard<std::mutex> guard(lock);
        open = true;
        changed.notify_all();
    }
    void wait() {
        std::unique_lock<std::mutex> guard(lock);
        // The flag is tested under the lock before and after sleeping, so a release that comes
        // before the wait is not lost and a spurious wake-up does not let the job through.
        changed.wait(guard, [&] { return open; });
    }
};

TEST(Frames, FlowWhileAJobRuns) {
    HeadlessUi ui;
    // Shared with the compute function, so the latch lives as long as a job thread may still be
    // waiting on it.
    auto latch = std::make_shared<Latch>();
    AppShell shell;
    shell.warm_up = false;
    shell.services.compute = [latch](const ModelEntry& entry, const CapabilityForm& form, bool dark, float scale) {
        latch->wait();
        return test::quick_compute(entry, form, dark, scale);
    };
    const auto app = ui.create({.open = std::string("discrete_math/mobius")}, std::move(shell));
    ASSERT_TRUE(capability_page(*app)->busy);
    for (int i = 0; i < 30; ++i) {
        const auto start = Clock::now();
        const std::string text = ui.frame(*app);
        // Far above a frame's cost: only a frame that waited on the job
        // would come near it.
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
        EXPECT_NE(text.find("Runs on this computer, offline."), std::string::npos) << "the page is drawn";
    }
    // The latch is still closed, so all 30 frames were drawn with the job unfinished.
    EXPECT_TRUE(capability_page(*app)->busy);
    latch->release();
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    // Nothing here calls job_intake, so the frames themselves must take in the answer. The
    // deadline turns a job that never ends into a failed check.
    while (capability_page(*app)->busy && Clock::now() < deadline) {
        ui.frame(*app);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_FALSE(capability_page(*app)->busy);
    EXPECT_EQ(capability_page(*app)->result->message, "answer for mobius");
}

// Bad values typed into a real capability's form reach the solver on a real
// job thread and come back as its message; nothing crashes or hangs.
TEST(Frames, BadInputGetsTheSolversMessage) {
    HeadlessUi ui;
    AppShell shell;
    shell.warm_up = false;
    const auto app = ui.create({}, std::move(shell));
    ASSERT_TRUE(open_capability(*app, "discrete_math", "mobius", false));
    const std::string values[] = {
        std::string(1 << 20, '7'),             // 1 MB
        std::string(100000, '9'),              // 100,000 digits
        "\x01\x02\x1b[31m\x7f",                // control characters
        "\xEF\xBF\xBD",                        // U+FFFD
        "   \t ",                              // blanks
        "",                                    // nothing
    };
    for (const std::string& value : values) {
        CapabilityPage* page = capability_page(*app);
        ASSERT_EQ(page->form.fields.size(), 1u);
        // Written straight into the form, so the value skips ImGui's text input and reaches the
        // job unaltered.
        page->form.fields[0].value = value;
        start_compute_job(*app);
        const auto deadline = Clock::now() + std::chrono::seconds(60);
        while (page->busy && Clock::now() < deadline) {
            job_intake(*app);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // Stops the test here, because the next round would change the form and start another job
        // while this one runs. Messages quote only 20 characters, as a value can be a megabyte
        // long.
        ASSERT_FALSE(page->busy) << value.substr(0, 20);
        ASSERT_TRUE(page->result);
        EXPECT_FALSE(page->result->solved) << value.substr(0, 20);
        // A job that fails to start also ends with a message, under this code; the solver's own
        // refusal must carry a different one.
        EXPECT_NE(page->result->code, "INTERNAL_ERROR") << page->result->message;
        EXPECT_FALSE(page->result->message.empty());
        ui.frame(*app);  // and the page draws it
    }
}

}  // namespace
}  // namespace velmora
