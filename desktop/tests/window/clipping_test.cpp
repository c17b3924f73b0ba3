// Nothing is cut at an edge without saying so: one-line texts that do not
// fit end in "…" and show themselves whole on hover, condition rows and long
// tooltips wrap, tooltips stay inside the window, and the two columns of a
// form start on one line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>

#include "core/data.h"
#include "window/headless_fonts.h"
#include "headless_ui.h"
#include "job_fakes.h"
#include "json/json.h"
#include "window/answer_view.h"
#include "window/cards.h"
#include "window/figures_panel.h"
#include "window/formula_view.h"
#include "window/theme.h"

namespace velmora {
namespace {

using test::HeadlessUi;
using test::ManualThreads;
using test::manual_shell;

const std::string ellipsis = "\xE2\x80\xA6";

bool ends_with(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Runs `body` inside a window of one frame.
void in_a_frame(const std::function<void()>& body) {
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(1000, 800));
    ImGui::Begin("probe", nullptr, ImGuiWindowFlags_NoDecoration);
    body();
    ImGui::End();
    ImGui::Render();
}

TEST(FitToWidth, CutsWithAnEllipsisWithinTheWidth) {
    test::HeadlessFonts imgui;
    in_a_frame([] {
        const std::string name = "Extended Euclidean algorithm (Bezout coefficients)";
        const float whole = ImGui::CalcTextSize(name.c_str()).x;
        EXPECT_EQ(fit_to_width(name, whole), name) << "a text that fits stays whole";
        EXPECT_EQ(fit_to_width("", 10.0f), "");
        struct Row {
            std::string text;
            float width;
        };
        const Row rows[] = {
            {name, whole - 1.0f},
            {name, 200.0f},
            {"The ciphertext c = m^e mod n as the message", 120.0f},
            {std::string(40, 'x'), 30.0f},
            {"\xCE\xBB\xCE\xBB\xCE\xBB\xCE\xBB\xCE\xBB\xCE\xBB\xCE\xBB\xCE\xBB", 40.0f},  // λ: two bytes each
            {"first line\nsecond line", 2000.0f},
        };
        for (const Row& row : rows) {
            const std::string fitted = fit_to_width(row.text, row.width);
            EXPECT_TRUE(ends_with(fitted, ellipsis)) << fitted;
            EXPECT_LE(ImGui::CalcTextSize(fitted.c_str()).x, row.width) << fitted;
            const std::string head = fitted.substr(0, fitted.size() - ellipsis.size());
            EXPECT_EQ(row.text.compare(0, head.size(), head), 0) << "a head of the text: " << fitted;
            EXPECT_NE(head.back(), ' ') << fitted;
            EXPECT_EQ(head.find('\n'), std::string::npos) << fitted;
        }
        EXPECT_EQ(fit_to_width("\xCE\xBB\xCE\xBB\xCE\xBB\xCE\xBB", 20.0f).size() % 2, 1u)
            << "cut between characters (two-byte λ, three-byte …)";
        EXPECT_EQ(fit_to_width(name, 1.0f), ellipsis) << "no room: the ellipsis alone";
    });
}

// Two figure titles of one page that differ only near their ends stay
// apart: a title too long for its card takes a second line, broken between
// words, before anything is cut.
TEST(WrapToLines, TitlesTakeASecondLineBeforeBeingCut) {
    test::HeadlessFonts imgui;
    in_a_frame([] {
        const std::string first = "Greatest common divisor of the positive integers as the first number varies";
        const std::string second = "Greatest common divisor of the positive integers as the second number varies";
        const float width = ImGui::CalcTextSize(first.c_str()).x * 0.6f;
        // One line cuts both to the same head: the fault this mends.
        EXPECT_EQ(fit_to_width(first, width), fit_to_width(second, width));
        for (const std::string& title : {first, second}) {
            const std::vector<std::string> lines = wrap_to_lines(title, width, 2);
            ASSERT_EQ(lines.size(), 2u) << title;
            EXPECT_EQ(lines[0] + " " + lines[1], title) << "whole, broken at a blank";
            for (const std::string& line : lines) EXPECT_LE(ImGui::CalcTextSize(line.c_str()).x, width) << line;
        }
        EXPECT_NE(wrap_to_lines(first, width, 2), wrap_to_lines(second, width, 2));
        // A text that fits keeps one line; one longer than two lines is cut
        // on its second with "…".
        EXPECT_EQ(wrap_to_lines("gcd", width, 2), std::vector<std::string>{"gcd"});
        const std::vector<std::string> cut = wrap_to_lines(first + " " + first + " " + first, width, 2);
        ASSERT_EQ(cut.size(), 2u);
        EXPECT_TRUE(ends_with(cut[1], ellipsis)) << cut[1];
        EXPECT_LE(ImGui::CalcTextSize(cut[1].c_str()).x, width) << cut[1];
        // One word longer than two lines: broken, then cut, every line within the width.
        const std::vector<std::string> word = wrap_to_lines(std::string(400, 'x'), width, 2);
        EXPECT_TRUE(ends_with(word.back(), ellipsis));
        for (const std::string& line : word) EXPECT_LE(ImGui::CalcTextSize(line.c_str()).x, width) << line;
    });
}

// A figure's title wraps onto as many lines as it takes; a word wider
// than the whole line is cut with "…" on whichever line it falls, and
// that line shows the whole title on hover. Only a cut on the last line
// had one. Each title puts one over-long word at each of its word places,
// among words that fit, in three column widths.
TEST(WrapToLines, EveryCutLineOfAFigureTitleShowsTheTitleOnHover) {
    test::HeadlessFonts imgui;
    in_a_frame([] {
        const std::vector<std::string> words = {"Greatest", "common", "divisor", "as", "the", "first", "number", "varies"};
        const std::string wide = "Pneumonoultramicroscopicsilicovolcanoconiosis_of_the_network";
        size_t middle_cuts = 0;
        for (const float share : {0.35f, 0.5f, 0.8f}) {
            const float width = ImGui::CalcTextSize(wide.c_str()).x * share;
            for (size_t place = 0; place <= words.size(); ++place) {
                std::string title;
                for (size_t k = 0; k <= words.size(); ++k) {
                    const std::string& word = k == place ? wide : words[k < place ? k : k - 1];
                    title += (title.empty() ? "" : " ") + word;
                }
                const std::vector<std::string> lines = wrap_to_lines(title, width, static_cast<size_t>(-1));
                size_t cut = 0;
                for (size_t i = 0; i < lines.size(); ++i) {
                    // The line that holds the wide word is cut there, and only it.
                    const bool holds_wide = lines[i].starts_with(wide.substr(0, 6));
                    EXPECT_EQ(title_line_cut(lines[i], title), holds_wide)
                        << "line " << i << " of " << lines.size() << ": \"" << lines[i] << "\" of \"" << title << "\"";
                    cut += holds_wide ? 1 : 0;
                    if (holds_wide && i + 1 < lines.size()) ++middle_cuts;
                }
                EXPECT_EQ(cut, 1u) << title;
            }
        }
        EXPECT_GT(middle_cuts, 10u);
        // A title that holds "…" itself is not cut where a line ends with it.
        EXPECT_FALSE(title_line_cut("gcd(a, …", "The gcd(a, …, z) as a varies"));
    });
}

// The words of a text, split at its blanks.
std::vector<std::string> words_of(const std::string& text) {
    std::vector<std::string> out;
    for (size_t at = text.find_first_not_of(' '); at != std::string::npos; at = text.find_first_not_of(' ', at)) {
        const size_t end = std::min(text.find(' ', at), text.size());
        out.push_back(text.substr(at, end - at));
        at = end;
    }
    return out;
}

// A page's title in a column of every width from 0 to 400 px (the side
// panel dragged widest leaves about 130 at 760 x 520): it breaks only
// between words, each line within the column; a word wider than the
// column stands alone on its line, cut, ending in "…". ImGui's own wrap
// broke "Diophantine" as "Diophan" over "tine".
TEST(WrapToLines, TitlesBreakOnlyBetweenWordsInEveryColumnWidth) {
    test::HeadlessFonts imgui;
    apply_theme(false, 1.0f);
    std::vector<std::string> titles = {"Linear Diophantine equation ax + by = c",
                                       "Chromatic polynomial of a graph", std::string(60, 'x'),
                                       "a  b   (two blanks) Supercalifragilisticexpialidocious"};
    for (const IndexTopic& topic : find_index_model(catalogue_index(), "discrete_math")->topics)
        for (const IndexCap& cap : topic.caps) titles.push_back(cap.display);
    in_a_frame([&] {
        const FontScope title_font("bold", 24.0f);
        const float least = ImGui::CalcTextSize(ellipsis.c_str()).x;
        size_t checked = 0;
        for (const std::string& title : titles) {
            const std::vector<std::string> words = words_of(title);
            for (int width = 0; width <= 400; ++width) {
                const std::vector<std::string> lines = wrap_to_lines(title, static_cast<float>(width), SIZE_MAX);
                // Read the lines back as the title's words, in order.
                size_t next = 0;
                std::string fault;
                for (const std::string& line : lines) {
                    if (static_cast<float>(width) >= least && ImGui::CalcTextSize(line.c_str()).x > static_cast<float>(width))
                        fault += " [" + line + "] is wider than the column;";
                    // Whole words of the title, or one word cut on a line of its own.
                    const std::vector<std::string> run = words_of(line);
                    if (next + run.size() <= words.size() &&
                        std::equal(run.begin(), run.end(), words.begin() + static_cast<std::ptrdiff_t>(next))) {
                        next += run.size();
                        continue;
                    }
                    const std::string head =
                        ends_with(line, ellipsis) ? line.substr(0, line.size() - ellipsis.size()) : line;
                    if (!ends_with(line, ellipsis) || next >= words.size() || head.find(' ') != std::string::npos ||
                        words[next].compare(0, head.size(), head) != 0) {
                        fault += " [" + line + "] breaks inside a word;";
                        break;
                    }
                    ++next;
                }
                if (next != words.size()) fault += " not every word is shown;";
                if (!fault.empty()) ADD_FAILURE() << "\"" << title << "\" at " << width << " px:" << fault;
                ++checked;
            }
        }
        EXPECT_GT(checked, 40000u);
    });
}

// The caption over a page's title ("DISCRETE MATH · NUMBER THEORY") and
// every section caption stays on its line inside a column of every width
// from 0 to 400 px; where it is cut it ends in "…". It ran past the column
// with no "…".
TEST(SectionCaption, CutWithAnEllipsisInEveryColumnWidth) {
    test::HeadlessFonts imgui;
    apply_theme(false, 1.0f);
    std::vector<std::string> captions = {"Holds when", "Discrete math \xC2\xB7 Straße"};
    for (const IndexTopic& topic : find_index_model(catalogue_index(), "discrete_math")->topics)
        captions.push_back("Discrete math \xC2\xB7 " + topic.name);
    for (int width = 0; width <= 400; ++width) {
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(static_cast<float>(width) + 2.0f * ImGui::GetStyle().WindowPadding.x, 800));
        ImGui::Begin("column", nullptr, ImGuiWindowFlags_NoDecoration);
        const float right = ImGui::GetCursorScreenPos().x + ImGui::GetContentRegionAvail().x;
        float least = 0.0f;
        {
            const FontScope caption("bold", 11.5f);
            least = ImGui::CalcTextSize(ellipsis.c_str()).x;
        }
        for (const std::string& text : captions) {
            const std::string shown = section_caption(palette_for(false).muted, text);
            const float drawn = ImGui::GetItemRectMax().x;
            if (width >= least) {
                EXPECT_LE(drawn, right + 0.5f) << "\"" << shown << "\" at " << width << " px";
            }
            const bool whole = shown.size() >= text.size() && shown.find(ellipsis) == std::string::npos;
            EXPECT_TRUE(whole || ends_with(shown, ellipsis)) << "\"" << shown << "\" at " << width << " px";
        }
        ImGui::End();
        ImGui::Render();
    }
}

// The tooltip of a long text (a period of a million terms) fits in the
// window: wrapped, cut after the lines the window holds.
TEST(TextTooltip, StaysInsideTheWindow) {
    test::HeadlessFonts imgui;
    ImGui::GetIO().DeltaTime = 1.0f / 60.0f;
    // A period's raw text: no blanks, breaks only after its commas.
    std::string period = "[";
    for (int i = 0; i < 4000; ++i) period += std::to_string(i * 7919 % 97 % 13 + 1) + ",";
    period += "1]";
    for (const std::string& text : {std::string("a short text"), period})
    for (const auto show : {text_tooltip, value_tooltip}) {
        for (int frame = 0; frame < 3; ++frame) in_a_frame([&] { show(text); });
        const ImGuiWindow* tooltip = ImGui::FindWindowByName("##Tooltip_00");
        ASSERT_NE(tooltip, nullptr);
        const ImVec2 display = ImGui::GetIO().DisplaySize;
        EXPECT_GE(tooltip->Pos.x, 0.0f);
        EXPECT_GE(tooltip->Pos.y, 0.0f);
        EXPECT_LE(tooltip->Pos.x + tooltip->Size.x, display.x);
        EXPECT_LE(tooltip->Pos.y + tooltip->Size.y, display.y) << tooltip->Pos.y << " + " << tooltip->Size.y;
        EXPECT_LE(tooltip->DC.CursorMaxPos.y, tooltip->Pos.y + tooltip->Size.y - tooltip->WindowPadding.y + 0.5f)
            << "the text ends inside the tooltip, not past its bottom";
        if (text == period) {
            EXPECT_GT(tooltip->Size.y, display.y / 2.0f) << "a long text uses the window's height";
            EXPECT_LE(tooltip->Size.x, ImGui::GetFontSize() * 35.0f + 2.0f * tooltip->WindowPadding.x + 1.0f);
        } else {
            EXPECT_LT(tooltip->Size.y, 60.0f);
        }
    }
}

// A condition row wraps its text at the row's end (a formula too wide for
// the row gives way to its text).
TEST(ConditionRows, Wrap) {
    test::HeadlessFonts imgui;
    const std::string condition =
        "among the vertices free at each step the smallest name comes first: the lexicographically smallest order";
    const ze::json::Value text = ze::json::Value::string(condition);
    ze::json::Result parsed = ze::json::parse(
        R"j(["g", [["i", "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijkl"], ["o", "≤"], ["n", "200"]]])j");
    ASSERT_TRUE(parsed.ok());
    const ze::json::Value wide = std::move(parsed.value);
    for (const ze::json::Value* node : {static_cast<const ze::json::Value*>(nullptr), &wide}) {
        float height = 0.0f;
        ImVec2 reach;
        float right = 0.0f;
        for (int frame = 0; frame < 2; ++frame)
            in_a_frame([&] {
                ImGui::BeginChild("row", ImVec2(260, 600));
                const float top = ImGui::GetCursorPosY();
                draw_condition_formula(Rgba8{0, 0, 0, 255}, Rgba8{0, 0, 0, 255}, node, text);
                height = ImGui::GetCursorPosY() - top;
                reach = ImGui::GetCurrentWindow()->DC.CursorMaxPos;
                right = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x;
                ImGui::EndChild();
            });
        EXPECT_GT(height, 3.0f * ImGui::GetTextLineHeight()) << "the text takes several lines";
        EXPECT_LE(reach.x, right + 0.5f) << "and ends inside the row";
    }
}

// Narrow side panel: search results and browse-list entries end in "…" and
// show the whole name while hovered.
TEST(SidePanel, LongNamesEndInAnEllipsisAndShowWholeOnHover) {
    HeadlessUi ui;
    ManualThreads threads;
    const auto app = ui.create({}, manual_shell(threads));
    app->side_panel_width = side_panel_min_width;
    const std::string extended = "Extended Euclidean algorithm (Bezout coefficients)";
    app->search_text = "extended euclidean bezout";
    std::string text;
    for (int i = 0; i < 3; ++i) text = ui.frame(*app);
    // The side panel's text: after the page area's, from its search box on.
    text = text.substr(text.find("{ " + app->search_text + " }"));
    EXPECT_EQ(text.find(extended), std::string::npos) << text;
    EXPECT_NE(text.find("Extended Euclidean"), std::string::npos) << text;
    EXPECT_NE(text.find(ellipsis), std::string::npos) << text;

    // Hover the first hit: a tooltip with the whole name.
    const ImRect side = HeadlessUi::window_rect("##side_panel");
    const float first_hit_y = side.Min.y + 12.0f + ImGui::GetFrameHeight() + 6.0f + 7.0f + 20.0f;
    ui.move_mouse(side.Min.x + 60.0f, first_hit_y);
    for (int i = 0; i < 3; ++i) ui.frame(*app);
    const ImGuiWindow* tooltip = ImGui::FindWindowByName("##Tooltip_00");
    ASSERT_TRUE(tooltip != nullptr && tooltip->Active) << "no tooltip over a cut name";
    EXPECT_GT(tooltip->Size.x, side.GetWidth() - 24.0f) << "it holds the whole name";

    // The browse list: the pigeonhole entry revealed in its topic.
    app->search_text.clear();
    app->opened_capability = ModelCapability{"discrete_math", "pigeonhole_needed"};
    ui.move_mouse(-100.0f, -100.0f);
    for (int i = 0; i < 3; ++i) text = ui.frame(*app);
    text = text.substr(text.find("Overview \xC2\xB7 99 capabilities"));
    EXPECT_EQ(text.find("Pigeonhole principle: objects needed for a guarantee"), std::string::npos) << text;
    EXPECT_NE(text.find("Pigeonhole principle: " ), std::string::npos) << text;
}

// Combinations has two fields side by side: their captions and value boxes
// start on the same line.
TEST(FormColumns, CaptionsAndBoxesLineUp) {
    HeadlessUi ui;
    ManualThreads threads;
    const auto app = ui.create({}, manual_shell(threads));
    ASSERT_TRUE(open_capability(*app, "discrete_math", "combinations", false));
    ASSERT_EQ(capability_page(*app)->form.fields.size(), 2u);
    for (int i = 0; i < 4; ++i) ui.frame(*app);
    const ImRect page = HeadlessUi::window_rect("##page_area");
    // Walk down each column until the mouse finds its value box.
    const auto top_of_box = [&](float x) {
        for (float y = page.Min.y; y < page.Max.y; y += 1.0f) {
            ui.move_mouse(x, y);
            ui.frame(*app);
            if (GImGui->HoveredId != 0 && GImGui->HoveredIdAllowOverlap == false &&
                GImGui->HoveredWindow != nullptr && std::string_view(GImGui->HoveredWindow->Name).find("##form") !=
                                                         std::string_view::npos)
                return y;
        }
        return -1.0f;
    };
    const ImGuiWindow* form = nullptr;
    for (const ImGuiWindow* window : GImGui->Windows)
        if (window->Active && std::string_view(window->Name).find("/##form") != std::string_view::npos) form = window;
    ASSERT_NE(form, nullptr);
    const float left = top_of_box(form->Pos.x + form->Size.x * 0.25f);
    const float right = top_of_box(form->Pos.x + form->Size.x * 0.75f);
    ASSERT_GT(left, 0.0f);
    EXPECT_EQ(left, right);
}

}  // namespace
}  // namespace velmora
