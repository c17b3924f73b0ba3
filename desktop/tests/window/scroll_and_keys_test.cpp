// Where the page area stands after a page change or a question, and the
// keyboard's ways through the window: the real engine answers on threads
// the test runs when it chooses, the mouse wheel scrolls as a person turns
// it, and keys go through ImGuiIO.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

#include "headless_ui.h"
#include "job_fakes.h"

namespace velmora {
namespace {

using test::HeadlessUi;
using test::ManualThreads;

constexpr int key_tab = 258;

struct ScrollTest : ::testing::Test {
    HeadlessUi ui;
    ManualThreads threads;
    std::unique_ptr<App> app;
    size_t ran = 0;

    void SetUp() override {
        // A short window, so that every page scrolls.
        ImGui::GetIO().DisplaySize = ImVec2(1100, 560);
        AppShell shell;
        shell.warm_up = false;
        shell.textures = std::make_shared<test::CountingTextures>();
        shell.services.start_thread = threads.starter();
        app = ui.create({}, std::move(shell));
    }

    std::string frames(int n = 4) {
        std::string text;
        for (int i = 0; i < n; ++i) text = ui.frame(*app);
        return text;
    }
    void run_jobs() {
        while (ran < threads.started()) threads.run(ran++);
    }
    static ImGuiWindow* page_area() { return ImGui::FindWindowByName("##page_area"); }
    static float page_scroll() { return page_area()->Scroll.y; }

    // Turns the wheel over the page area until it is scrolled well down.
    void scroll_page_down() {
        const ImRect r = HeadlessUi::window_rect("##page_area");
        ui.move_mouse(r.GetCenter().x, r.GetCenter().y);
        for (int i = 0; i < 8; ++i) {
            ImGui::GetIO().MouseWheel = -5.0f;
            ui.frame(*app);
            ImGui::GetIO().MouseWheel = 0.0f;
            ui.frame(*app);
        }
        ui.move_mouse(-100.0f, -100.0f);
        frames();
        ASSERT_GT(page_scroll(), 200.0f) << "the page scrolled";
    }

    // Hovers a window's items until `id_of` names the one under the mouse,
    // then clicks it.
    bool click_item(const char* window, const std::function<ImGuiID(const ImGuiWindow&)>& id_of) {
        const ImRect r = HeadlessUi::window_rect(window);
        for (float y = r.Min.y + 2.0f; y < r.Max.y - 1.0f; y += 3.0f)
            for (float x = r.Min.x + 4.0f; x < r.Max.x - 4.0f; x += 6.0f) {
                ui.move_mouse(x, y);
                ui.frame(*app);
                if (GImGui->HoveredId != 0 && GImGui->HoveredWindow != nullptr &&
                    GImGui->HoveredId == id_of(*GImGui->HoveredWindow)) {
                    ui.click(*app, x, y);
                    ui.move_mouse(-100.0f, -100.0f);
                    return true;
                }
            }
        return false;
    }

    // The rectangle of the page-area card drawn under `id`, in the last frame.
    static ImRect card(const char* id) {
        for (const ImGuiWindow* w : GImGui->Windows)
            if (w->ParentWindow == page_area() && w->WasActive &&
                std::string_view(w->Name).find(std::string("/") + id + "_") != std::string_view::npos)
                return w->Rect();
        return ImRect();
    }
    static bool in_view(const ImRect& r) {
        const ImRect area = page_area()->InnerRect;
        return r.GetHeight() > 0.0f && r.Min.y >= area.Min.y - 0.5f && r.Min.y < area.Max.y;
    }

    void open_computed(const char* key) {
        ASSERT_TRUE(open_capability(*app, "discrete_math", key, true));
        run_jobs();
        frames(8);
    }
};

// A question that is not read, asked from far down a page, shows its card
// where the user looks: the page area goes to its top.
TEST_F(ScrollTest, ReplyToAQuestionIsInView) {
    struct Row {
        const char* question;
        const char* card;
    };
    const Row rows[] = {
        {"zzqx wibble", "##unread"},                    // not read
        {"Is 97 prime?", "##reading"},                  // read: its page opens with the card
        {"What is the gcd of 84 and 84.5?", "##reading"},  // read, not solved
    };
    for (const Row& row : rows) {
        open_computed("mobius");
        scroll_page_down();
        app->question_text = row.question;
        submit_question(*app);
        run_jobs();
        frames(8);
        EXPECT_EQ(page_scroll(), 0.0f) << row.question;
        EXPECT_TRUE(in_view(card(row.card))) << row.question << ": card at " << card(row.card).Min.y;
    }
    // From a scrolled home page too.
    app->page = AppPage{};
    frames();
    scroll_page_down();
    app->question_text = "zzqx wibble";
    submit_question(*app);
    frames();
    EXPECT_EQ(page_scroll(), 0.0f);
    EXPECT_TRUE(in_view(card("##unread")));
}

// Home (the brand), the overview link, About and another capability: each
// opens at the top, also when the same action led away from the page before.
TEST_F(ScrollTest, EveryPageChangeStartsAtTheTop) {
    const auto brand = [](const ImGuiWindow& w) {
        return ImHashStr("###link", 0, ImHashStr("Velmora##brand", 0, w.ID));
    };
    frames();
    scroll_page_down();  // the home page
    open_computed("gcd_lcm");
    EXPECT_EQ(page_scroll(), 0.0f) << "another capability";
    scroll_page_down();
    ASSERT_TRUE(click_item("##top_bar", brand));
    frames();
    EXPECT_EQ(app->page.kind, AppPage::Kind::Home);
    EXPECT_EQ(page_scroll(), 0.0f) << "Home after a scrolled page";

    scroll_page_down();
    ASSERT_TRUE(click_item("##top_bar", brand));  // Home again, from Home
    frames();
    EXPECT_EQ(page_scroll(), 0.0f) << "Home from a scrolled Home";

    open_computed("mobius");
    scroll_page_down();
    open_computed("mobius");
    EXPECT_EQ(page_scroll(), 0.0f) << "the same capability again";

    scroll_page_down();
    // The overview link is the first item of the browse list.
    bool overview = false;
    const ImRect side = HeadlessUi::window_rect("##side_panel");
    for (float y = side.Min.y + 30.0f; y < side.Min.y + 140.0f && !overview; y += 3.0f) {
        ui.click(*app, side.Min.x + 30.0f, y);
        overview = app->page.kind == AppPage::Kind::ModelOverview;
    }
    ui.move_mouse(-100.0f, -100.0f);
    ASSERT_TRUE(overview);
    frames();
    EXPECT_EQ(page_scroll(), 0.0f) << "the overview";

    // About opens over a scrolled page showing its own first line.
    open_computed("mobius");
    scroll_page_down();
    app->about_open = true;
    const std::string text = frames();
    const ImGuiWindow* about = ImGui::FindWindowByName("About Velmora Discrete Math###about");
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->Scroll.y, 0.0f);
    EXPECT_GE(about->Rect().Min.y, 0.0f);
    EXPECT_NE(text.find("About Velmora Discrete Math"), std::string::npos);
}

// Ctrl+K, a search, Enter: the page opens, and Tab goes on into its form's
// first value box, so typing changes that value and not the search.
TEST_F(ScrollTest, TabFromTheSearchReachesTheFirstValueBox) {
    frames();
    ui.ctrl(true);
    ui.press(*app, test::key_k);
    ui.ctrl(false);
    ui.type("mobius");
    frames(2);
    ui.press(*app, test::key_enter);
    ASSERT_NE(capability_page(*app), nullptr);
    EXPECT_EQ(capability_page(*app)->key, "mobius");
    run_jobs();
    frames();
    ui.press(*app, key_tab);
    frames(2);
    ASSERT_NE(GImGui->ActiveId, 0u) << "Tab focused a box";
    ui.type("30");
    frames(2);
    EXPECT_EQ(app->search_text, "mobius");
    EXPECT_EQ(capability_page(*app)->form.fields.at(0).value, "30");
    ui.press(*app, test::key_enter);
    run_jobs();
    frames();
    ASSERT_TRUE(capability_page(*app)->result);
    ASSERT_FALSE(capability_page(*app)->result->rows.empty());
    EXPECT_EQ(capability_page(*app)->result->rows[0].raw_text, "-1") << "mu(30) = -1";
}

// Esc closes the About window; the search keeps its text.
TEST_F(ScrollTest, EscapeClosesAbout) {
    app->search_text = "prime";
    frames();
    const auto about_button = [](const ImGuiWindow& w) { return ImHashStr("About", 0, w.ID); };
    ASSERT_TRUE(click_item("##top_bar", about_button));
    frames();
    ASSERT_TRUE(app->about_open);
    ui.press(*app, test::key_escape);
    frames();
    EXPECT_FALSE(app->about_open);
    EXPECT_EQ(app->search_text, "prime");
    EXPECT_EQ(frames().find("About Velmora Discrete Math"), std::string::npos);

    // Opened again, it closes again.
    app->about_open = true;
    frames();
    ui.press(*app, test::key_escape);
    EXPECT_FALSE(app->about_open);
}

// Whole numbers named in a question fill the integer boxes as whole numbers,
// and the reading card echoes them so.
TEST_F(ScrollTest, WholeNumbersOfAQuestionFillTheFormAsWritten) {
    app->question_text = "Make an RSA key with p = 61, q = 53 and e = 17";
    submit_question(*app);
    run_jobs();
    const std::string text = frames(8);
    ASSERT_NE(capability_page(*app), nullptr);
    EXPECT_EQ(capability_page(*app)->key, "rsa_keygen");
    std::map<std::string, std::string> values;
    for (const FormField& field : capability_page(*app)->form.fields) values[field.symbol] = field.value;
    EXPECT_EQ(values["p"], "61");
    EXPECT_EQ(values["q"], "53");
    EXPECT_EQ(values["e"], "17");
    EXPECT_NE(text.find("Read as:"), std::string::npos) << text;
    for (const char* decimal : {"61.0", "53.0", "17.0"}) EXPECT_EQ(text.find(decimal), std::string::npos) << text;
}

}  // namespace
}  // namespace velmora
