// The window used as a person uses it: the mouse finds widgets by hovering
// until ImGui reports an item under it, keys and text go through ImGuiIO,
// the clipboard through ImGui's clipboard hooks, and answers come from the
// real engine on threads the test runs when it chooses.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>

#include "core/search.h"
#include "headless_ui.h"
#include "job_fakes.h"
#include "window/answer_view.h"
#include "window/figures_panel.h"

namespace velmora {
namespace {

using test::HeadlessUi;
using test::ManualThreads;

constexpr int key_a = 'A';
constexpr int key_v = 'V';

// A clipboard the tests can read and fill, installed through ImGuiIO.
std::string& clipboard() {
    static std::string text;
    return text;
}

void install_clipboard() {
    ImGuiIO& io = ImGui::GetIO();
    io.SetClipboardTextFn = [](void*, const char* text) { clipboard() = text; };
    io.GetClipboardTextFn = [](void*) -> const char* { return clipboard().c_str(); };
    clipboard().clear();
}

bool valid_utf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > text.size()) return false;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

const IndexCap* index_cap(std::string_view key, const IndexTopic** topic_out = nullptr) {
    const IndexModel* model = find_index_model(catalogue_index(), "discrete_math");
    for (const IndexTopic& topic : model->topics)
        for (const IndexCap& cap : topic.caps)
            if (cap.key == key) {
                if (topic_out != nullptr) *topic_out = &topic;
                return &cap;
            }
    return nullptr;
}

// The real job bodies, started only when the test runs them.
AppShell real_shell(ManualThreads& threads, std::shared_ptr<TextureBackend> textures = nullptr) {
    AppShell shell;
    shell.warm_up = false;
    shell.textures = std::move(textures);
    shell.services.start_thread = threads.starter();
    return shell;
}

struct WalkTest : ::testing::Test {
    HeadlessUi ui;
    ManualThreads threads;
    std::unique_ptr<App> app;
    size_t ran = 0;

    void SetUp() override {
        app = ui.create({}, real_shell(threads, std::make_shared<test::CountingTextures>()));
        install_clipboard();
    }

    std::string frames(int n = 3) {
        std::string text;
        for (int i = 0; i < n; ++i) text = ui.frame(*app);
        return text;
    }
    // Runs every job started since the last call, oldest first.
    void run_jobs() {
        while (ran < threads.started()) threads.run(ran++);
    }

    // Where the mouse finds distinct items in a rectangle, top to bottom,
    // left to right: one point per item.
    std::vector<std::pair<ImGuiID, ImVec2>> hot_spots(const ImRect& r, float x_step, float y_step) {
        std::vector<std::pair<ImGuiID, ImVec2>> spots;
        std::set<ImGuiID> seen;
        for (float y = r.Min.y + 2.0f; y < r.Max.y - 1.0f; y += y_step)
            for (float x = r.Min.x + 4.0f; x < r.Max.x - 4.0f; x += x_step) {
                ui.move_mouse(x, y);
                ui.frame(*app);
                const ImGuiID id = GImGui->HoveredId;
                if (id != 0 && seen.insert(id).second) spots.emplace_back(id, ImVec2(x, y));
            }
        ui.move_mouse(-100.0f, -100.0f);
        return spots;
    }
    // Clicks each item of a window once, looking again after every click
    // (a click can open or move things), until `done` holds.
    bool click_until(const char* window, float x_step, float y_step, const std::function<bool()>& done) {
        std::set<ImGuiID> clicked;
        for (;;) {
            bool any = false;
            for (const auto& [id, at] : hot_spots(HeadlessUi::window_rect(window), x_step, y_step)) {
                if (!clicked.insert(id).second) continue;
                ui.click(*app, at.x, at.y);
                if (done()) return true;
                any = true;
                break;
            }
            if (!any) return false;
        }
    }
    // The point where the mouse is over the item whose id `id_in` gives for
    // the window under the mouse; the window's list scrolls down (as a
    // person turns the wheel) until the item shows.
    std::optional<ImVec2> find_item(const char* window, const std::function<ImGuiID(const ImGuiWindow&)>& id_in) {
        for (int turn = 0; turn < 40; ++turn) {
            const ImRect r = HeadlessUi::window_rect(window);
            for (float y = r.Min.y + 2.0f; y < r.Max.y - 1.0f; y += 4.0f) {
                ui.move_mouse(r.Min.x + 40.0f, y);
                ui.frame(*app);
                if (GImGui->HoveredId != 0 && GImGui->HoveredWindow != nullptr &&
                    GImGui->HoveredId == id_in(*GImGui->HoveredWindow))
                    return ImVec2(r.Min.x + 40.0f, y);
            }
            ui.move_mouse(r.GetCenter().x, r.GetCenter().y);
            ImGui::GetIO().MouseWheel = -3.0f;
            ui.frame(*app);
            ImGui::GetIO().MouseWheel = 0.0f;
            ui.frame(*app);
        }
        return std::nullopt;
    }

    void select_all() {
        ui.ctrl(true);
        ui.press(*app, key_a);
        ui.ctrl(false);
    }

    // The cards of the page area, top to bottom.
    static std::vector<ImRect> page_cards() {
        const ImGuiWindow* page = ImGui::FindWindowByName("##page_area");
        std::vector<ImRect> cards;
        for (const ImGuiWindow* w : GImGui->Windows)
            if (w->ParentWindow == page && w->WasActive) cards.push_back(w->Rect());
        std::stable_sort(cards.begin(), cards.end(), [](const ImRect& a, const ImRect& b) { return a.Min.y < b.Min.y; });
        return cards;
    }
};

// Browse to a capability, change an input, press Enter, copy the answer,
// switch the theme and open About, each through the mouse and keyboard.
TEST_F(WalkTest, NewUserWalkthrough) {
    const IndexTopic* topic = nullptr;
    const IndexCap* mobius = index_cap("mobius", &topic);
    ASSERT_NE(mobius, nullptr);
    frames();

    // The browse list: open the topic, then pick the capability.
    const std::string header = topic->name + "##discrete_math/" + topic->name;
    const std::optional<ImVec2> at_topic =
        find_item("##side_panel", [&](const ImGuiWindow& w) { return ImHashStr(header.c_str(), 0, w.ID); });
    ASSERT_TRUE(at_topic) << topic->name;
    ui.click(*app, at_topic->x, at_topic->y);
    const std::optional<ImVec2> at_cap = find_item("##side_panel", [&](const ImGuiWindow& w) {
        // An entry's identity is "###entry" under its key, whether or not its
        // name was cut to fit.
        return ImHashStr("###entry", 0, ImHashStr(mobius->key.c_str(), 0, w.ID));
    });
    ASSERT_TRUE(at_cap) << mobius->display;
    ui.click(*app, at_cap->x, at_cap->y);
    ASSERT_NE(capability_page(*app), nullptr);
    EXPECT_EQ(capability_page(*app)->key, "mobius");
    run_jobs();
    std::string text = frames();
    EXPECT_NE(text.find("Answer"), std::string::npos) << text;

    // The value box: a click, select all, type, Enter.
    const std::vector<ImRect> cards = page_cards();
    ASSERT_GE(cards.size(), 3u);
    const size_t started = threads.started();
    bool typed = false;
    for (const auto& [id, at] : hot_spots(cards[1], 12.0f, 6.0f)) {
        ui.click(*app, at.x, at.y);
        if (GImGui->InputTextState.ID == 0 || GImGui->ActiveId != GImGui->InputTextState.ID) continue;
        select_all();
        ui.type("30");
        frames(1);
        ui.press(*app, test::key_enter);
        typed = true;
        break;
    }
    ASSERT_TRUE(typed) << "a value box takes the focus on a click";
    EXPECT_EQ(capability_page(*app)->form.fields.at(0).value, "30");
    EXPECT_EQ(threads.started(), started + 1) << "Enter computes";
    run_jobs();
    text = frames();
    ASSERT_TRUE(capability_page(*app)->result);
    const ComputeResult& result = *capability_page(*app)->result;
    ASSERT_TRUE(result.solved) << result.message;
    ASSERT_FALSE(result.rows.empty());
    EXPECT_EQ(result.rows[0].raw_text, "-1") << "mu(30) = -1";

    // Copy: the answer card's button puts the value on the clipboard.
    const std::vector<ImRect> now = page_cards();
    ASSERT_GE(now.size(), 3u);
    bool copied = false;
    for (const auto& [id, at] : hot_spots(now[2], 10.0f, 5.0f)) {
        ui.click(*app, at.x, at.y);
        if (clipboard() == copy_text(result.rows[0])) {
            copied = true;
            break;
        }
    }
    EXPECT_TRUE(copied) << "clipboard: " << clipboard();

    // The top bar's theme switch, then About.
    const bool was_dark = app->dark;
    EXPECT_TRUE(click_until("##top_bar", 8.0f, 8.0f, [&] { return app->dark != was_dark; }));
    EXPECT_TRUE(click_until("##top_bar", 8.0f, 8.0f, [&] { return app->about_open; }));
    text = frames();
    EXPECT_NE(text.find("About Velmora Discrete Math"), std::string::npos) << text;
}

// The browse list's overview link opens the model overview.
TEST_F(WalkTest, OverviewLink) {
    frames();
    EXPECT_TRUE(click_until("##side_panel", 40.0f, 4.0f,
                            [&] { return app->page.kind == AppPage::Kind::ModelOverview; }));
}

// Opening a capability from outside the list (search, a question) opens
// its topic in the browse list.
TEST_F(WalkTest, OpenedCapabilityIsRevealedInTheBrowseList) {
    const IndexTopic* first_topic = nullptr;
    const IndexTopic* second_topic = nullptr;
    const IndexModel* model = find_index_model(catalogue_index(), "discrete_math");
    ASSERT_GE(model->topics.size(), 2u);
    first_topic = &model->topics[0];
    second_topic = &model->topics[1];
    ASSERT_GE(second_topic->caps.size(), 2u);
    const IndexCap& target = second_topic->caps[0];
    const IndexCap& sibling = second_topic->caps[1];

    open_capability(*app, "discrete_math", first_topic->caps[0].key, false);
    std::string text = frames();
    EXPECT_EQ(text.find(sibling.display), std::string::npos) << "its topic is closed";
    open_capability(*app, "discrete_math", target.key, false);
    text = frames();
    EXPECT_NE(text.find(sibling.display), std::string::npos) << "its topic opened with it";
}

// Bad text typed into every kind of value box, then Enter: the real engine
// answers with a message, nothing crashes, and the engine gets valid UTF-8.
TEST_F(WalkTest, BadInputTypedIntoEveryKindOfBox) {
    const std::set<std::string> typed_kinds = {"integer", "edges", "text", "vector"};
    std::map<std::string, std::pair<std::string, std::string>> box_of_kind;  // kind -> (capability, symbol)
    for (const IndexTopic& topic : find_index_model(catalogue_index(), "discrete_math")->topics)
        for (const IndexCap& cap : topic.caps) {
            open_capability(*app, "discrete_math", cap.key, false);
            for (const FormField& field : capability_page(*app)->form.fields)
                if (typed_kinds.count(field.input_type) && !box_of_kind.count(field.input_type))
                    box_of_kind[field.input_type] = {cap.key, field.symbol};
        }
    ASSERT_EQ(box_of_kind.size(), typed_kinds.size());

    const char* bad[] = {"abc", "1e999999", "[[[[", "\xEF\xBC\x99\xEF\xBC\x97", "-", "1/0", "'; rm -rf /", "nan",
                         "\xE2\x88\x9E", "99999999999999999999999999999999999999999"};
    for (const auto& [kind, box] : box_of_kind)
        for (const char* input : bad) {
            open_capability(*app, "discrete_math", box.first, false);
            frames(1);
            app->focus_input = box.second;  // what a click on the box does
            frames(2);
            select_all();
            ui.type(input);
            frames(1);
            ui.press(*app, test::key_enter);
            run_jobs();
            const std::string text = frames();
            const CapabilityPage& page = *capability_page(*app);
            ASSERT_TRUE(page.result) << kind << " " << input;
            if (!page.result->solved) {
                EXPECT_FALSE(page.result->message.empty()) << kind << " " << input; }
            EXPECT_NE(text.find(answer_heading(page.result->code, page.result->message)), std::string::npos) << kind << " " << input;
        }
}

// Paste through the clipboard hook: broken UTF-8 and a megabyte of digits.
TEST_F(WalkTest, PasteThroughTheClipboard) {
    const std::string pastes[] = {"9\xFF" "7", std::string(1 << 20, '9'), "97"};
    for (const std::string& paste : pastes) {
        open_capability(*app, "discrete_math", "mobius", false);
        frames(1);
        app->focus_input = "n";
        frames(2);
        clipboard() = paste;
        select_all();
        ui.ctrl(true);
        ui.press(*app, key_v);
        ui.ctrl(false);
        frames(1);
        const std::string& value = capability_page(*app)->form.fields.at(0).value;
        if (paste == "97") { EXPECT_EQ(value, "97"); }
        EXPECT_TRUE(valid_utf8(value));
        EXPECT_GE(value.size(), std::min<size_t>(paste.size(), 2u));
        ui.press(*app, test::key_enter);
        run_jobs();
        frames();
        ASSERT_TRUE(capability_page(*app)->result);
        EXPECT_LT(ImGui::GetDrawData()->TotalVtxCount, 65536 * 4);
    }
    const ComputeResult& last = *capability_page(*app)->result;
    ASSERT_TRUE(last.solved) << last.message;
    EXPECT_EQ(last.rows.at(0).raw_text, "-1") << "mu(97) = -1";
}

// Two figure cards side by side from 900 points of width, one per row below.
TEST(FiguresRows, TwoPerRowFrom900Points) {
    HeadlessUi ui;
    auto textures = std::make_shared<test::CountingTextures>();
    std::vector<RenderedFigure> figures(2);
    for (size_t i = 0; i < figures.size(); ++i) {
        figures[i].title = "Figure " + std::to_string(i);
        figures[i].image = std::make_shared<const FigureImage>(
            FigureImage{1040, 680, std::vector<uint8_t>(1040u * 680u * 4u, 200)});
    }
    CapabilityPage page;
    page.figures = load_figure_textures(textures, figures);
    ASSERT_EQ(textures->uploads, 2);

    for (const float width : {899.0f, 900.0f, 1400.0f})
    for (int frame = 0; frame < 3; ++frame) {  // cards take their height from the frame before
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(width + 100.0f, 3000.0f));
        ImGui::Begin("probe", nullptr, ImGuiWindowFlags_NoDecoration);
        ImGui::BeginChild("column", ImVec2(width, 2800.0f), false, ImGuiWindowFlags_NoScrollbar);
        ASSERT_EQ(ImGui::GetContentRegionAvail().x, width);
        figure_section_ui(page, palette_for(false), width);
        ImGui::EndChild();
        ImGui::End();
        ImGui::Render();
        if (frame < 2) continue;

        // Where each texture's image quad starts.
        std::map<uintptr_t, ImVec2> top_left;
        const ImDrawData* data = ImGui::GetDrawData();
        for (int l = 0; l < data->CmdListsCount; ++l) {
            const ImDrawList* list = data->CmdLists[l];
            for (const ImDrawCmd& cmd : list->CmdBuffer) {
                const auto id = reinterpret_cast<uintptr_t>(cmd.TextureId);
                if (!textures->live.count(id)) continue;
                ImVec2 least(1e9f, 1e9f);
                for (unsigned e = 0; e < cmd.ElemCount; ++e) {
                    const ImVec2 p = list->VtxBuffer[list->IdxBuffer[cmd.IdxOffset + e] + cmd.VtxOffset].pos;
                    least = ImVec2(std::min(least.x, p.x), std::min(least.y, p.y));
                }
                top_left[id] = least;
            }
        }
        ASSERT_EQ(top_left.size(), 2u) << width;
        const ImVec2 a = top_left.begin()->second;
        const ImVec2 b = std::next(top_left.begin())->second;
        if (width >= 900.0f) {
            EXPECT_EQ(a.y, b.y) << width << ": side by side";
            EXPECT_GT(b.x, a.x + width / 2.0f - 40.0f) << width;
        } else {
            EXPECT_GT(b.y, a.y) << width << ": one below the other";
            EXPECT_EQ(a.x, b.x) << width;
        }
    }
}

// A question with more than one reading: the page of the reader's choice
// says so and links the others; the head's own page shows the message.
TEST_F(WalkTest, AmbiguousReadingsAndYourChoice) {
    QuestionReading reading;
    reading.head = make_search_result("discrete_math", "mobius", "", "", 0.0f);
    reading.alternatives.push_back(make_search_result("discrete_math", "euler_phi", "", "", 0.0f));
    reading.outcome = "AMBIGUOUS";
    reading.message = "the question fits more than one capability";
    reading.has_answer = false;
    app->question_text = "phi or mu of 12";

    app->question_reading = reading;
    open_capability_with_inputs(*app, "discrete_math", "euler_phi");
    std::string text = frames();
    const CapabilityPage& phi = *capability_page(*app);
    EXPECT_NE(text.find("Read as:"), std::string::npos) << text;
    EXPECT_NE(text.find(phi.title), std::string::npos);
    EXPECT_NE(text.find(" (your choice)"), std::string::npos);
    EXPECT_NE(text.find("Or read as:"), std::string::npos);
    EXPECT_NE(text.find(index_cap("mobius")->display), std::string::npos);
    EXPECT_EQ(text.find(reading.message), std::string::npos) << "the message belongs to the head's page";

    app->question_reading = reading;
    open_capability_with_inputs(*app, "discrete_math", "mobius");
    text = frames();
    EXPECT_EQ(text.find(" (your choice)"), std::string::npos);
    EXPECT_NE(text.find(reading.message), std::string::npos) << text;
    EXPECT_NE(text.find(index_cap("euler_phi")->display), std::string::npos);

    // A page the reading does not list shows no reading card.
    app->question_reading = reading;
    open_capability_with_inputs(*app, "discrete_math", "gcd_lcm");
    EXPECT_EQ(frames().find("Read as:"), std::string::npos);
}

}  // namespace
}  // namespace velmora
