// Every frame left on screen is a finished page. After a change (a page
// opened, a job's answer) the window draws frames with no input until one
// equals the frame before it; that frame must show the whole page: every
// card holding its contents, the answer's value tiles their texts, and the
// next frame the same again. The wheel moves the page by a steady step to
// its end and back.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/data.h"
#include "headless_ui.h"
#include "job_fakes.h"
#include "window/answer_view.h"
#include "window/settle.h"

namespace velmora {
namespace {

using test::HeadlessUi;
using test::ManualThreads;

std::vector<std::string> capability_keys() {
    std::vector<std::string> keys;
    for (const IndexTopic& topic : find_index_model(catalogue_index(), "discrete_math")->topics)
        for (const IndexCap& cap : topic.caps) keys.push_back(cap.key);
    return keys;
}

// The real job bodies, started only when the test runs them.
AppShell real_shell(ManualThreads& threads) {
    AppShell shell;
    shell.warm_up = false;
    shell.textures = std::make_shared<test::CountingTextures>();
    shell.services.start_thread = threads.starter();
    return shell;
}

bool is_inside(const ImGuiWindow* window, const ImGuiWindow* ancestor) {
    for (const ImGuiWindow* w = window; w != nullptr; w = w->ParentWindow)
        if (w == ancestor) return true;
    return false;
}

// The framed boxes (cards, tiles, the formula box) drawn in the page area
// in the last frame; begin_frame names each after its id.
std::vector<const ImGuiWindow*> boxes(const char* id = "") {
    std::vector<const ImGuiWindow*> found;
    const ImGuiWindow* page = ImGui::FindWindowByName("##page_area");
    for (const ImGuiWindow* window : GImGui->Windows)
        if (window->Active && window != page && is_inside(window, page) &&
            std::string_view(window->Name).find(std::string("/##") + id) != std::string_view::npos)
            found.push_back(window);
    return found;
}

// What of a box's contents lies outside it, in pixels (0 when they fit):
// the furthest item edge against the inner edge of its margin.
float overflow(const ImGuiWindow& box) {
    const float right = box.Pos.x + box.Size.x - box.WindowPadding.x;
    const float bottom = box.Pos.y + box.Size.y - box.WindowPadding.y;
    return std::max({0.0f, box.DC.CursorMaxPos.x - right, box.DC.CursorMaxPos.y - bottom});
}

// Every box holds its contents, and the cards of the page's column end
// where the column ends (the first card's right edge).
void expect_boxes_fit(const std::string& where) {
    const ImGuiWindow* page = ImGui::FindWindowByName("##page_area");
    float column_right = -1.0f;
    for (const ImGuiWindow* box : boxes()) {
        if (box->ParentWindow != page) continue;
        if (column_right < 0.0f) column_right = box->Pos.x + box->Size.x;
        EXPECT_LE(box->Pos.x + box->Size.x, column_right + 0.5f) << where << ": " << box->Name << " sticks out";
    }
    for (const ImGuiWindow* box : boxes())
        EXPECT_LE(overflow(*box), 0.5f) << where << ": " << box->Name << " is " << box->Size.x << " x "
                                        << box->Size.y << ", its contents reach "
                                        << box->DC.CursorMaxPos.x - box->Pos.x << " x "
                                        << box->DC.CursorMaxPos.y - box->Pos.y;
}

struct Settle : ::testing::Test {
    HeadlessUi ui;
    ManualThreads threads;
    std::unique_ptr<App> app = ui.create({}, real_shell(threads));
    size_t ran = 0;

    // Frames after a change until the loop would wait: within the bound,
    // and the frame after it the same again.
    std::string settled(const std::string& where) {
        const HeadlessUi::Settled s = ui.settle(*app);
        EXPECT_LE(s.frames, 1 + max_settle_frames) << where << ": the layout did not settle in time";
        ui.frame(*app);
        EXPECT_TRUE(ui.settler.settled()) << where << ": the frame after the idle one differs";
        expect_boxes_fit(where);
        return s.text;
    }
    void run_jobs() {
        while (ran < threads.started()) threads.run(ran++);
    }
};

struct SettleEveryPage : Settle, ::testing::WithParamInterface<std::string> {};

TEST_P(SettleEveryPage, WorkedExampleAnswered) {
    const std::string& key = GetParam();
    ui.move_mouse(-100.0f, -100.0f);
    settled("home");
    ASSERT_TRUE(open_capability(*app, "discrete_math", key, true));
    ui.settle(*app);  // the spinner turns while the job runs
    run_jobs();  // the answer waits in the channel, as after the job's wake-up
    const std::string text = settled(key + " answered");
    const CapabilityPage& page = *capability_page(*app);
    ASSERT_TRUE(page.result && page.result->solved) << key;
    const std::vector<const ImGuiWindow*> tiles = boxes("tile");
    EXPECT_EQ(tiles.size(), page.result->rows.size()) << key;
    for (const ResultRow& row : page.result->rows) {
        EXPECT_NE(text.find(row.symbol), std::string::npos) << key << ": " << row.symbol;
        EXPECT_NE(text.find(shown_value(row.value_text)), std::string::npos) << key << ": " << row.symbol;
    }
    // A tile is at least as tall as its value's line, which is what a tile
    // one frame late was not.
    for (const ImGuiWindow* tile : tiles) EXPECT_GE(tile->Size.y, 2.0f * 8.0f + 19.0f) << key << ": " << tile->Name;
    EXPECT_NE(text.find("Computed in "), std::string::npos) << key;
}

INSTANTIATE_TEST_SUITE_P(AllCapabilities, SettleEveryPage, ::testing::ValuesIn(capability_keys()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

TEST_F(Settle, HomeAndAbout) {
    ui.move_mouse(-100.0f, -100.0f);
    const std::string home = settled("home");
    EXPECT_NE(home.find("Discrete Math"), std::string::npos);
    EXPECT_EQ(boxes("topic").size(), 7u);
    app->about_open = true;
    const std::string about = settled("About");
    EXPECT_NE(about.find("Keyboard: Ctrl+K search"), std::string::npos);
    const ImGuiWindow* window = ImGui::FindWindowByName("###about");
    ASSERT_NE(window, nullptr);
    EXPECT_LE(window->DC.CursorMaxPos.y, window->Pos.y + window->Size.y - window->WindowPadding.y + 0.5f)
        << "the About window holds its text";
    app->about_open = false;
    settled("About closed");
}

// A page opened while the mouse rests over the page area, as when the
// search list opens it from the keyboard: the item under the mouse changes
// with the page, and the idle frame shows that too.
TEST_F(Settle, MouseRestingOverTheOpenedPage) {
    ui.move_mouse(900.0f, 420.0f);
    settled("home");
    ASSERT_TRUE(open_capability(*app, "discrete_math", "gcd_lcm", true));
    ui.settle(*app);  // the spinner turns while the job runs
    run_jobs();
    settled("gcd_lcm answered");
    EXPECT_EQ(boxes("tile").size(), capability_page(*app)->result->rows.size());
}

// The loop's pacing while a job runs: each wake-up (the busy timeout) gets
// its frames while the spinner turns, then the loop waits again. An answer
// taken in the last of those frames gets frames of its own, and the loop
// waits only on the settled, whole page.
TEST_F(Settle, AnswerTakenLateAmongAWakeUpsFramesStillSettles) {
    ui.move_mouse(-100.0f, -100.0f);
    ui.settle(*app);
    ASSERT_TRUE(open_capability(*app, "discrete_math", "gcd_lcm", true));
    ui.settler.woke();
    int frames = 0;
    do {
        ui.frame(*app);
        ++frames;
    } while (!ui.settler.idle() && frames < 50);
    EXPECT_FALSE(ui.settler.settled()) << "the spinner turns";
    EXPECT_EQ(frames, 1 + max_settle_frames);

    ui.settler.woke();
    for (int i = 0; i < max_settle_frames; ++i) ui.frame(*app);
    run_jobs();
    ui.frame(*app);  // the wake-up's last frame takes the answer
    ASSERT_FALSE(capability_page(*app)->busy);
    frames = 0;
    while (!ui.settler.idle() && frames < 50) {
        ui.frame(*app);
        ++frames;
    }
    EXPECT_TRUE(ui.settler.settled()) << "the loop would wait on an unsettled page";
    EXPECT_LE(frames, max_settle_frames);
    expect_boxes_fit("gcd_lcm answered late");
}

// Wheel notches over the page area: the view moves by the same step each
// time until the page's end shows, stays there, and comes back the same way.
void scroll_through(HeadlessUi& ui, App& app, const std::string& where) {
    ui.settle(app);
    const ImRect area = HeadlessUi::window_rect("##page_area");
    ui.move_mouse(area.GetCenter().x, area.GetCenter().y);
    ui.settle(app);
    const ImGuiWindow* page = ImGui::FindWindowByName("##page_area");
    const float length = page->ContentSize.y;
    ASSERT_GT(page->ScrollMax.y, 0.0f) << where << ": the page is longer than the window";
    for (const float notch : {-1.0f, +1.0f}) {
        std::vector<float> positions{page->Scroll.y};
        for (int i = 0; i < 200; ++i) {
            ImGui::GetIO().MouseWheel = notch;
            ui.frame(app);
            ImGui::GetIO().MouseWheel = 0.0f;
            ui.settle(app);
            positions.push_back(page->Scroll.y);
            EXPECT_EQ(page->ContentSize.y, length) << where << ": the page changed length while scrolling";
            const float end = notch < 0.0f ? page->ScrollMax.y : 0.0f;
            if (positions.back() == end && positions[positions.size() - 2] == end) break;
        }
        const float end = notch < 0.0f ? page->ScrollMax.y : 0.0f;
        ASSERT_EQ(positions.back(), end) << where << ": the wheel never reached the end";
        // Steady steps; the last one is what was left.
        const float step = std::abs(positions[1] - positions[0]);
        EXPECT_GT(step, 0.0f);
        for (size_t i = 1; i + 2 < positions.size(); ++i)
            EXPECT_EQ(std::abs(positions[i] - positions[i - 1]), step) << where << ": step " << i;
        for (size_t i = 1; i < positions.size(); ++i)
            EXPECT_TRUE(notch < 0.0f ? positions[i] >= positions[i - 1] : positions[i] <= positions[i - 1])
                << where << ": step " << i << " went back";
        // At the end, the page's last box shows whole above the window's bottom.
        if (notch < 0.0f) {
            float last_bottom = 0.0f;
            for (const ImGuiWindow* box : boxes()) last_bottom = std::max(last_bottom, box->Pos.y + box->Size.y);
            EXPECT_LE(last_bottom, area.Max.y) << where << ": the end of the page cannot be reached";
        }
    }
}

TEST_F(Settle, WheelScrollsTheHomePageToItsEndAndBack) {
    scroll_through(ui, *app, "home");
}

TEST_F(Settle, WheelScrollsALongPageToItsEndAndBack) {
    ASSERT_TRUE(open_capability(*app, "discrete_math", "caesar_cipher", true));
    ui.settle(*app);
    run_jobs();
    ui.settle(*app);
    ASSERT_FALSE(capability_page(*app)->figures.empty()) << "a page with figures is a long one";
    scroll_through(ui, *app, "caesar_cipher");
}

TEST_F(Settle, PageAreaShowsItsScrollbar) {
    ui.settle(*app);
    const ImGuiWindow* page = ImGui::FindWindowByName("##page_area");
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->ScrollbarY);
    EXPECT_FALSE(page->Flags & ImGuiWindowFlags_NoScrollbar);
}

}  // namespace
}  // namespace velmora
