// What a text box hands on is exactly what was typed or pasted, from every
// plane: characters beyond U+FFFF (an emoji, 𝟓 U+1D7D3, 𠀋 U+2000B),
// private-use characters and the stand-ins' own block, in the form's value
// boxes, the question box and the search box; a copy out of a box gives
// the same characters back, and a character no box can hold is refused
// with a sentence that names it.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "utf8_support.h"
#include "core/compute.h"
#include "core/data.h"
#include "core/search.h"
#include "headless_ui.h"
#include "job_fakes.h"
#include "json/json.h"
#include "window/text_box.h"

namespace velmora {
namespace {

using test::HeadlessUi;
using test::ManualThreads;

// GLFW's key codes.
constexpr int key_left_control = 341;

enum class Box { Value, Question, Search };

const char* box_name(Box box) {
    switch (box) {
        case Box::Value: return "the edges box";
        case Box::Question: return "the question box";
        case Box::Search: return "the search box";
    }
    return "";
}

struct TextBoxChars : ::testing::Test {
    HeadlessUi ui;
    ManualThreads threads;
    std::unique_ptr<App> app;
    size_t ran = 0;

    void SetUp() override {
        app = ui.create({}, test::real_engine_shell(threads));
        open_capability(*app, "discrete_math", "connected_components", false);
        frames(3);
    }
    CapabilityPage& page() { return *capability_page(*app); }
    std::string frames(int n) {
        std::string text;
        for (int i = 0; i < n; ++i) text = ui.frame(*app);
        return text;
    }
    std::string& text_of(Box box) {
        switch (box) {
            case Box::Value: return page().form.fields.at(0).value;
            case Box::Question: return app->question_text;
            case Box::Search: return app->search_text;
        }
        return app->search_text;
    }
    // Empties the box and gives it the keyboard, as a click into it does.
    void focus(Box box) {
        // The box that had the keyboard lets it go first, as a click
        // elsewhere makes it: a box keeps its own copy while it is active.
        ImGui::ClearActiveID();
        frames(1);
        text_of(box).clear();
        switch (box) {
            case Box::Value: app->focus_input = page().form.fields.at(0).symbol; break;
            case Box::Question: app->focus_question = true; break;
            case Box::Search: app->focus_search = true; break;
        }
        frames(3);
        ASSERT_NE(GImGui->ActiveId, 0u) << box_name(box) << " has the keyboard";
    }
    // Characters as the window's character callback gives them.
    void type(const std::vector<char32_t>& chars) {
        for (const char32_t c : chars) ui.input.character(c);
        frames(4);
    }
    // Ctrl and a letter key, pressed and let go.
    void ctrl(char letter) {
        ui.input.key(key_left_control, true);
        ui.input.key(letter, true);
        ui.input.key(letter, false);
        ui.input.key(key_left_control, false);
        frames(4);
    }
    // The clipboard as another program leaves it.
    void clipboard(const std::string& text) { ImGui::SetClipboardText(text.c_str()); }
    std::string clipboard() {
        const char* text = ImGui::GetClipboardText();
        return text != nullptr ? text : "";
    }
};

using velmora::test::chars_of;
using velmora::test::utf8_of;

// Rows of what is typed or pasted: beyond the Basic Multilingual Plane,
// private use (which the toolkit drops when typed), the block the
// stand-ins come from, and all of them together.
const std::vector<std::vector<char32_t>> kRows = {
    {0x1F642},
    {0x1D7D3},
    {0x2000B},
    {0x1F642, '-', 'A', ',', ' ', 0x1F40D, '-', 'B'},
    {0xE000, 0xF8FF, 'x'},
    {0x3400, 0x4DBF},
    {0x10FFFD, 0x10000, 0x1F642, 0x3400, 0xE000, 0x1D7D3, 0x2000B},
};

TEST_F(TextBoxChars, TypedCharactersOfEveryPlaneReachTheProgramAsTyped) {
    for (const Box box : {Box::Value, Box::Question, Box::Search})
        for (const std::vector<char32_t>& row : kRows) {
            SCOPED_TRACE(box_name(box));
            focus(box);
            type(row);
            EXPECT_EQ(text_of(box), utf8_of(row));
        }
}

TEST_F(TextBoxChars, APasteOfEveryPlaneReachesTheProgramAsPastedAndACopyGivesItBack) {
    for (const Box box : {Box::Value, Box::Question, Box::Search})
        for (const std::vector<char32_t>& row : kRows) {
            SCOPED_TRACE(box_name(box));
            focus(box);
            type({'<'});
            clipboard(utf8_of(row));
            ctrl('V');
            type({'>'});
            EXPECT_EQ(text_of(box), "<" + utf8_of(row) + ">");
            // The whole box copied out: the real characters, for any program.
            clipboard("");
            ctrl('A');
            ctrl('C');
            EXPECT_EQ(clipboard(), "<" + utf8_of(row) + ">");
            // Cut, then pasted back where it was.
            ctrl('X');
            EXPECT_EQ(text_of(box), "");
            ctrl('V');
            EXPECT_EQ(text_of(box), "<" + utf8_of(row) + ">");
        }
}

// Connected components of "🙂-A, 🐍-B", pasted: two components, as the
// engine answers for that text; not one with a vertex "�".
TEST_F(TextBoxChars, TheEngineReceivesThePastedEdgesAndItsAnswerIsShown) {
    const std::string edges = "\U0001F642-A, \U0001F40D-B";
    focus(Box::Value);
    clipboard(edges);
    ctrl('V');
    ASSERT_EQ(text_of(Box::Value), edges);
    start_user_compute_job(*app);
    while (ran < threads.started()) threads.run(ran++);
    const std::string shown = frames(4);
    ASSERT_TRUE(page().result && page().request_text);
    const ze::json::Result request = ze::json::parse(*page().request_text);
    ASSERT_TRUE(request.ok());
    const ze::json::Value* inputs = request.value.find("inputs");
    ASSERT_NE(inputs, nullptr);
    ASSERT_NE(inputs->find("edges"), nullptr);
    EXPECT_EQ(inputs->find("edges")->as_string(), edges);
    const ComputeResult engine = run_json_request(
        *find_model_entry("discrete_math"),
        R"({"key":"connected_components","inputs":{"edges":")" + edges + R"("}})");
    ASSERT_TRUE(engine.solved) << engine.message;
    ASSERT_EQ(page().result->rows.size(), engine.rows.size());
    for (size_t i = 0; i < engine.rows.size(); ++i)
        EXPECT_EQ(page().result->rows[i].value_text, engine.rows[i].value_text);
    EXPECT_EQ(page().result->rows.at(0).value_text, "2");
    EXPECT_EQ(page().result->rows.at(3).value_text, "[[A, \U0001F642], [B, \U0001F40D]]");
    // Every text the page hands the toolkit holds nothing it would draw as
    // U+FFFD: the members are written as escapes.
    EXPECT_NE(shown.find("[[A, \\U0001f642], [B, \\U0001f40d]]"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("\xEF\xBF\xBD"), std::string::npos);
    EXPECT_EQ(shown.find_first_of("\xF0\xF1\xF2\xF3\xF4"), std::string::npos) << shown;
}

TEST_F(TextBoxChars, WhatNoBoxCanHoldIsRefusedAndTheBoxSaysSo) {
    struct Row {
        const char* pasted;
        const char* refusal;
    };
    const Row rows[] = {
        {"A-B, \x80-C", "The pasted text is not UTF-8 (byte 0x80), so the paste was refused: paste UTF-8 text."},
        {"caf\xE9", "The pasted text is not UTF-8 (byte 0xe9), so the paste was refused: paste UTF-8 text."},
    };
    for (const Box box : {Box::Value, Box::Question, Box::Search})
        for (const Row& row : rows) {
            SCOPED_TRACE(box_name(box));
            focus(box);
            type({'A'});
            clipboard(row.pasted);
            ctrl('V');
            EXPECT_EQ(text_of(box), "A") << "nothing of the paste goes in";
            const std::string shown = frames(2);
            EXPECT_NE(shown.find(row.refusal), std::string::npos) << shown;
            // The next change to the box takes the refusal away.
            type({'B'});
            EXPECT_EQ(text_of(box), "AB");
            EXPECT_EQ(frames(2).find(row.refusal), std::string::npos);
        }
    // A lone surrogate from the keyboard: nothing typed, and the box says so.
    focus(Box::Value);
    type({0xD83D, 'z'});
    EXPECT_EQ(text_of(Box::Value), "z");
    EXPECT_EQ(box_refusal_shown(GImGui->ActiveId), "");  // the 'z' after it changed the box
    type({0xDE42});
    EXPECT_EQ(text_of(Box::Value), "z");
    EXPECT_EQ(box_refusal_shown(GImGui->ActiveId),
              "This box cannot hold the character \\ude42, so it was not typed in.");
}

// What the page draws of the user's text: a character beyond U+FFFF as its
// escape (the font has none of them), in the box a stand-in glyph of its
// own for each character, never U+FFFD.
TEST_F(TextBoxChars, ThePageShowsEachCharacterAndNeverTheReplacementMark) {
    // Typed into the question box: the question reader gets it whole, and
    // the page shows its reading of exactly that text.
    const std::string question =
        "How many connected components does the graph with edges \U0002000B-A, \U0001D7D3-B have?";
    focus(Box::Question);
    type(chars_of(question));
    ASSERT_EQ(app->question_text, question);
    submit_question(*app);
    while (ran < threads.started()) threads.run(ran++);
    const std::string shown = frames(4);
    EXPECT_EQ(app->asked_question, question);
    const QuestionAnswer engine = ask_question(question);
    ASSERT_TRUE(std::holds_alternative<QuestionReading>(engine) && app->question_reading);
    EXPECT_EQ(app->question_reading->message, std::get<QuestionReading>(engine).message);
    // The reply may quote the typed characters; the page writes them as escapes.
    EXPECT_NE(shown.find(label_text(std::get<QuestionReading>(engine).message)), std::string::npos) << shown;
    EXPECT_NE(shown.find("Your question: How many connected components does the graph with edges \\U0002000b-A, "
                         "\\U0001d7d3-B have?"),
              std::string::npos)
        << shown;
    EXPECT_EQ(shown.find("\xEF\xBF\xBD"), std::string::npos);
    EXPECT_EQ(shown.find_first_of("\xF0\xF1\xF2\xF3\xF4"), std::string::npos) << shown;

    // Pasted into the edges box.
    ASSERT_NE(capability_page(*app), nullptr);
    focus(Box::Value);
    clipboard("\U0001F642-A, \U0001F40D-B");
    ctrl('V');
    ASSERT_EQ(page().form.fields.at(0).value, "\U0001F642-A, \U0001F40D-B");
    // The edges box shows the two stand-ins, each its own glyph, drawn.
    const std::vector<std::pair<ImWchar, char32_t>> stand_ins = box_stand_ins();
    ASSERT_EQ(stand_ins.size(), 4u);
    EXPECT_EQ(stand_ins[2].second, U'\U0001F642');
    EXPECT_EQ(stand_ins[3].second, U'\U0001F40D');
    frames(2);
    const ImFont& sans = *family_font("sans");
    const ImFontGlyph* first = sans.FindGlyphNoFallback(stand_ins[2].first);
    const ImFontGlyph* second = sans.FindGlyphNoFallback(stand_ins[3].first);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first->U0, second->U0);
    int drawn = 0;
    const ImDrawData& data = *ImGui::GetDrawData();
    for (int i = 0; i < data.CmdListsCount; ++i)
        for (const ImDrawVert& v : data.CmdLists[i]->VtxBuffer)
            if (v.uv.x == first->U0 && v.uv.y == first->V0) ++drawn;
    EXPECT_GT(drawn, 0) << "the emoji's stand-in is drawn in the edges box";
}

}  // namespace
}  // namespace velmora
