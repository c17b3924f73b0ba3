// The keyboard alone through the window, every key queued as the window's
// callbacks queue it: a question, then Tab through the form to Compute and
// Return; Ctrl+K over a search box that already has the focus; text typed
// right after Ctrl+K.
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
constexpr int key_tab = 258, key_enter = 257, key_escape_code = 256, key_space = 32, key_left_shift = 340,
              key_left_control = 341, key_backspace = 259;

struct KeyboardPathsTest : ::testing::Test {
    HeadlessUi ui;
    ManualThreads threads;
    std::unique_ptr<App> app;
    size_t ran = 0;

    void SetUp() override {
        app = ui.create({}, test::real_engine_shell(threads));
        frames(3);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) ui.frame(*app);
    }
    void run_jobs() {
        while (ran < threads.started()) threads.run(ran++);
    }
    // Frames until every queued event is taken, then a few more, as the
    // window's loop draws them until the layout settles.
    void drain() {
        for (int i = 0; i < 200 && !ui.input.empty(); ++i) ui.frame(*app);
        ASSERT_TRUE(ui.input.empty()) << "the queue drains";
        frames(4);
    }
    void tap(int key) {
        ui.input.key(key, true);
        ui.input.key(key, false);
    }
    void with(int modifier, int key) {
        ui.input.key(modifier, true);
        tap(key);
        ui.input.key(modifier, false);
    }
    void type(const std::string& text) {
        for (const char c : text) {
            const int code = c >= 'a' && c <= 'z' ? c - 32 : c;
            ui.input.key(code, true);
            ui.input.character(static_cast<unsigned char>(c));
            ui.input.key(code, false);
        }
    }
    // Ctrl+K and the text right after it, all before the next frame: the
    // keys of a fast typist, a few milliseconds apart.
    void ctrl_k() { with(key_left_control, 'K'); }
    CapabilityPage* page() { return capability_page(*app); }
    // The text boxes of the open form that Tab walks through (value and
    // unit boxes), in order.
    size_t form_text_boxes() {
        size_t n = 0;
        for (const FormField& field : page()->form.fields) {
            if (page()->form.target && field.symbol == *page()->form.target) continue;
            if (field.input_type == "choice" || field.input_type == "boolean") continue;
            n += !field.base_unit.empty() && field.base_unit != "1" ? 2 : 1;
        }
        return n;
    }
    // Clicks into the question box, replaces its text by the question and
    // presses Return: the reader reads the question alone, not run into the
    // one asked before.
    void ask(const std::string& question) {
        const ImRect bar = HeadlessUi::window_rect("##top_bar");
        ui.click(*app, bar.Min.x + bar.GetWidth() / 2.0f, bar.GetCenter().y);
        ui.move_mouse(-100.0f, -100.0f);
        with(key_left_control, 'A');
        tap(key_backspace);
        type(question);
        tap(key_enter);
        drain();
        run_jobs();
        frames(4);
    }
};

// A question whose values all find their fields but which is not computed
// at once: Tab leaves the question box for the form, walks its boxes and
// reaches Compute, and Return there computes. No mouse after the question.
TEST_F(KeyboardPathsTest, QuestionThenTabReachesCompute) {
    struct Row {
        const char* question;
        const char* key;
    };
    const Row rows[] = {
        {"factor 360", nullptr},
        {"Diffie-Hellman with p = 23, g = 5, a = 6, b = 15", nullptr},
        {"How many derangements of 7 red pens are there?", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.question);
        ask(row.question);
        ASSERT_NE(page(), nullptr);
        ASSERT_FALSE(page()->result.has_value()) << page()->key << " was computed at once";
        const std::string asked = app->question_text;
        const size_t boxes = form_text_boxes();
        for (size_t i = 0; i < boxes + 1; ++i) {
            tap(key_tab);
            drain();
        }
        EXPECT_TRUE(page()->compute_has_focus) << boxes << " boxes, then Compute";
        EXPECT_EQ(GImGui->ActiveId, 0u) << "no text box holds the keys";
        const uint64_t jobs = threads.started();
        tap(key_enter);
        drain();
        EXPECT_EQ(threads.started(), jobs + 1) << "Return on Compute computes once";
        run_jobs();
        frames(4);
        ASSERT_TRUE(page()->result.has_value());
        EXPECT_TRUE(page()->result->solved) << page()->result->message;
        EXPECT_EQ(app->question_text, asked);
    }
}

// Ctrl+K selects the whole search text, whether the box has the focus or
// not, so that the next word replaces it; and the first character typed
// right after Ctrl+K, in the frame the box takes the focus, is kept.
TEST_F(KeyboardPathsTest, CtrlKSelectsTheSearchTextAndKeepsWhatFollows) {
    struct Row {
        const char* what;
        const char* before;  // typed into the search box first
        bool leave_box;      // then the focus goes elsewhere (a click on the page)
        const char* after;   // typed right after Ctrl+K
        const char* search;
    };
    const Row rows[] = {
        {"empty box, a word right after", "", true, "prime", "prime"},
        {"focus already in the box", "gcd", false, "bell", "bell"},
        {"focus elsewhere, text in the box", "gcd", true, "bell", "bell"},
        {"focus in the box, one letter", "totient", false, "x", "x"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        app->search_text.clear();
        ImGui::ClearActiveID();
        frames(2);
        if (*row.before != '\0') {
            ctrl_k();
            drain();
            type(row.before);
            drain();
            ASSERT_EQ(app->search_text, row.before);
        }
        if (row.leave_box) {
            ImGui::ClearActiveID();
            frames(2);
        }
        ctrl_k();
        type(row.after);
        drain();
        EXPECT_EQ(app->search_text, row.search);
    }
}

// Text right after Ctrl+K with no frame, or one to three frames, between
// them; each time over a search the box holds with the focus ("ab").
TEST_F(KeyboardPathsTest, CtrlKAtAnySpeed) {
    for (int gap = 0; gap < 4; ++gap) {
        SCOPED_TRACE(gap);
        app->search_text = "gcd";
        ctrl_k();
        drain();
        type("ab");
        drain();
        ASSERT_EQ(app->search_text, "ab");
        ctrl_k();
        for (int i = 0; i < gap; ++i) ui.frame(*app);
        type("prime");
        drain();
        EXPECT_EQ(app->search_text, "prime");
    }
}

// The walk back: Shift+Tab from Compute to the last box, from box to box,
// from the first box to the question box, and on to Compute again.
TEST_F(KeyboardPathsTest, ShiftTabWalksBack) {
    ask("Diffie-Hellman with p = 23, g = 5, a = 6, b = 15");
    ASSERT_NE(page(), nullptr);
    ASSERT_EQ(page()->text_boxes.size(), 4u) << page()->key;
    tap(key_tab);
    drain();
    EXPECT_EQ(GImGui->ActiveId, page()->text_boxes.front()) << "Tab from the question: the first box";
    for (int i = 0; i < 4; ++i) {
        tap(key_tab);
        drain();
    }
    ASSERT_TRUE(page()->compute_has_focus);
    for (size_t i = page()->text_boxes.size(); i-- > 0;) {
        with(key_left_shift, key_tab);
        drain();
        EXPECT_FALSE(page()->compute_has_focus);
        EXPECT_EQ(GImGui->ActiveId, page()->text_boxes[i]) << "Shift+Tab to box " << i;
    }
    with(key_left_shift, key_tab);
    drain();
    EXPECT_EQ(GImGui->ActiveId, app->question_box) << "Shift+Tab from the first box: the question box";
    with(key_left_shift, key_tab);
    drain();
    EXPECT_TRUE(page()->compute_has_focus) << "Shift+Tab from the question box: Compute";
    EXPECT_EQ(GImGui->ActiveId, 0u);
    tap(key_tab);
    drain();
    EXPECT_FALSE(page()->compute_has_focus);
    EXPECT_EQ(GImGui->ActiveId, app->question_box) << "Tab from Compute: the question box";
    EXPECT_EQ(threads.started(), 0u) << "walking computes nothing";
}

// From the question box with the focus (the question not asked), Tab goes
// into the open page's form; Space on Compute computes, Escape leaves it,
// and a click anywhere takes the keyboard's place away from it.
TEST_F(KeyboardPathsTest, TabFromTheQuestionBoxIntoTheOpenPage) {
    ASSERT_TRUE(open_capability(*app, "discrete_math", "gcd_lcm", false));
    frames(3);
    const ImRect bar = HeadlessUi::window_rect("##top_bar");
    ui.click(*app, bar.Min.x + bar.GetWidth() / 2.0f, bar.GetCenter().y);
    ui.move_mouse(-100.0f, -100.0f);
    type("what");
    drain();
    ASSERT_EQ(GImGui->ActiveId, app->question_box);
    tap(key_tab);
    drain();
    ASSERT_FALSE(page()->text_boxes.empty());
    EXPECT_EQ(GImGui->ActiveId, page()->text_boxes.front());
    EXPECT_EQ(app->question_text, "what") << "Tab asks nothing";
    EXPECT_EQ(threads.started(), 0u);
    for (size_t i = 0; i < page()->text_boxes.size(); ++i) {
        tap(key_tab);
        drain();
    }
    ASSERT_TRUE(page()->compute_has_focus);
    tap(key_space);
    drain();
    EXPECT_EQ(threads.started(), 1u) << "Space on Compute computes";
    run_jobs();
    frames(4);
    ASSERT_TRUE(page()->result && page()->result->solved);
    EXPECT_TRUE(page()->compute_has_focus) << "Compute keeps the keyboard after computing";
    tap(key_escape_code);
    drain();
    EXPECT_FALSE(page()->compute_has_focus);

    with(key_left_shift, key_tab);  // from the page's last box? No box has the focus: nothing
    drain();
    EXPECT_FALSE(page()->compute_has_focus);
    app->tab_into_page = false;
    page()->compute_has_focus = true;
    ui.click(*app, bar.Min.x + 4.0f, bar.Max.y + 200.0f);
    EXPECT_FALSE(page()->compute_has_focus) << "a click leaves Compute";
}

// Return in a box of the form computes too: the question, Tab into its
// only box, a new value, Return.
TEST_F(KeyboardPathsTest, ReturnInABoxAfterTheQuestionComputes) {
    ask("factor 360");
    ASSERT_NE(page(), nullptr);
    ASSERT_FALSE(page()->result.has_value());
    tap(key_tab);
    drain();
    ASSERT_EQ(page()->text_boxes.size(), 1u);
    EXPECT_EQ(GImGui->ActiveId, page()->text_boxes.front());
    type("84");  // Tab selected "360": the digits replace it
    tap(key_enter);
    drain();
    EXPECT_EQ(threads.started(), 1u);
    run_jobs();
    frames(4);
    ASSERT_TRUE(page()->result && page()->result->solved);
    EXPECT_NE(page()->request_text->find("\"84\""), std::string::npos) << *page()->request_text;
}

// Digits typed right after Tab, before the next box has drawn with the
// focus, land in that box.
TEST_F(KeyboardPathsTest, TextRightAfterTabReachesTheNextBox) {
    ask("Diffie-Hellman with p = 23, g = 5, a = 6, b = 15");
    ASSERT_NE(page(), nullptr);
    tap(key_tab);  // into p
    tap(key_tab);  // on to g
    type("7");
    drain();
    ASSERT_EQ(page()->text_boxes.size(), 4u);
    EXPECT_EQ(GImGui->ActiveId, page()->text_boxes[1]);
    std::vector<std::string> values;
    for (const FormField& field : page()->form.fields) values.push_back(field.value);
    EXPECT_EQ(values, (std::vector<std::string>{"23", "7", "6", "15"}));
}

}  // namespace
}  // namespace velmora
