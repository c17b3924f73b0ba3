// What a text box hands on is exactly what was typed or pasted, from every
// plane: characters beyond U+FFFF (an emoji, 𝟓 U+1D7D3, 𠀋 U+2000B),
// private-use characters and the stand-ins' own block, in the form's value
// boxes, the question box and the search box; a copy out of a box gives
// the same characters back, and a character no box can hold is refused
// with a sentence that names it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "utf8_support.h"
#include "core/box_codes.h"
#include "core/compute.h"
#include "core/data.h"
#include "core/search.h"
#include "headless_ui.h"
#include "job_fakes.h"
#include "json/json.h"
#include "window/fonts.h"
#include "window/text_box.h"
#include "window/theme.h"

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

// Connected components of "\U00010000-A, \U00010001-B" (two Linear B
// syllables, which the font lacks), pasted: two components, as the
// engine answers for that text; not one with a vertex "�".
TEST_F(TextBoxChars, TheEngineReceivesThePastedEdgesAndItsAnswerIsShown) {
    const std::string edges = "\U00010000-A, \U00010001-B";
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
    EXPECT_EQ(page().result->rows.at(3).value_text, "[[A, \U00010000], [B, \U00010001]]");
    // Every text the page hands the toolkit holds nothing it would draw as
    // U+FFFD: the members are written as escapes.
    EXPECT_NE(shown.find("[[A, \\U00010000], [B, \\U00010001]]"), std::string::npos) << shown;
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

// A paste of more new characters than the window has stand-ins left is
// refused whole and costs nothing: the next pastes, a list on three lines
// into the gcd box and an edge with an emoji into the edges box, are taken
// exactly as pasted, and each is computed and its answer shown.
TEST_F(TextBoxChars, ARefusedPasteCostsNothingAndTheNextPastesAreComputed) {
    focus(Box::Value);
    ASSERT_EQ(box_stand_in_count_now(), 0u) << "a window of its own";
    std::vector<char32_t> many;
    for (char32_t c = 0x20000; c < 0x20000 + 10000; ++c) many.push_back(c);
    clipboard(utf8_of(many));
    ctrl('V');
    EXPECT_EQ(text_of(Box::Value), "");
    const std::string refusal =
        "The paste has 10,000 different rare characters new to this window, which has room for only 6,592 more, so "
        "the paste was refused: paste at most 6,592 of them.";
    EXPECT_EQ(box_refusal_shown(GImGui->ActiveId), refusal);
    EXPECT_NE(frames(2).find(refusal), std::string::npos);
    EXPECT_EQ(box_stand_in_count_now(), 0u) << "the refused paste gave out no stand-in";

    struct Row {
        const char* key;
        std::string pasted;
        std::vector<std::string> values;  // the answer's first values, as the page writes them
        const char* shown;                // a text of the answer as the page draws it
    };
    const Row rows[] = {
        {"gcd_lcm", "12\n18\n30", {"6", "180"}, "180"},
        {"connected_components", "\U00010000-A", {"1"}, "[[A, \\U00010000]]"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        ASSERT_TRUE(open_capability(*app, "discrete_math", row.key, false));
        frames(3);
        focus(Box::Value);
        clipboard(row.pasted);
        ctrl('V');
        ASSERT_EQ(text_of(Box::Value), row.pasted);
        EXPECT_EQ(box_refusal_shown(GImGui->ActiveId), "");
        start_user_compute_job(*app);
        while (ran < threads.started()) threads.run(ran++);
        const std::string shown = frames(4);
        ASSERT_TRUE(page().result && page().request_text);
        const ze::json::Result request = ze::json::parse(*page().request_text);
        ASSERT_TRUE(request.ok());
        const ze::json::Value* inputs = request.value.find("inputs");
        ASSERT_TRUE(inputs != nullptr && inputs->find(page().form.fields.at(0).symbol) != nullptr);
        EXPECT_EQ(inputs->find(page().form.fields.at(0).symbol)->as_string(), row.pasted);
        ASSERT_TRUE(page().result->solved) << page().result->message;
        ASSERT_GE(page().result->rows.size(), row.values.size());
        for (size_t i = 0; i < row.values.size(); ++i) EXPECT_EQ(page().result->rows[i].value_text, row.values[i]);
        EXPECT_NE(shown.find(row.shown), std::string::npos) << shown;
    }
}

// The top and bottom of what the last frame drew in `colour`, or none.
std::optional<std::pair<float, float>> drawn_in(ImU32 colour) {
    std::optional<std::pair<float, float>> span;
    const ImDrawData& data = *ImGui::GetDrawData();
    for (int l = 0; l < data.CmdListsCount; ++l)
        for (const ImDrawVert& v : data.CmdLists[l]->VtxBuffer) {
            if (v.col != colour) continue;
            if (!span) span.emplace(v.pos.y, v.pos.y);
            span->first = std::min(span->first, v.pos.y);
            span->second = std::max(span->second, v.pos.y);
        }
    return span;
}

// At the smallest window size the edges box stands at the foot of the
// view: a refusal under it is scrolled into view whole, not left below the
// page's edge, and the page stays where it is once it shows.
TEST_F(TextBoxChars, ARefusalUnderABoxAtTheFootOfTheViewIsScrolledIntoView) {
    ImGui::GetIO().DisplaySize = ImVec2(760, 520);
    focus(Box::Value);
    ImGuiWindow* page_area = ImGui::FindWindowByName("##page_area");
    ASSERT_NE(page_area, nullptr);
    const float scroll_before = page_area->Scroll.y;
    std::vector<char32_t> many;
    for (char32_t c = 0x20000; c < 0x20000 + 10000; ++c) many.push_back(c);
    clipboard(utf8_of(many));
    ctrl('V');
    ASSERT_NE(box_refusal_shown(GImGui->ActiveId), "");
    frames(4);
    const ImU32 red = ImGui::ColorConvertFloat4ToU32(imgui_colour_vec(palette_for(app->dark).red));
    const std::optional<std::pair<float, float>> message = drawn_in(red);
    ASSERT_TRUE(message.has_value()) << "the refusal is drawn";
    EXPECT_GT(page_area->Scroll.y, scroll_before) << "the page scrolled down to it";
    EXPECT_GE(message->first, page_area->InnerRect.Min.y);
    EXPECT_LE(message->second, page_area->InnerRect.Max.y) << "the refusal's last line is in view";
    const float scroll_shown = page_area->Scroll.y;
    frames(4);
    EXPECT_EQ(page_area->Scroll.y, scroll_shown);
}

// A quad of the last frame: an axis-aligned rectangle and its texture
// corners, as ImGui writes a glyph or an image (top left, top right,
// bottom right, bottom left).
struct Quad {
    ImRect at;
    ImVec2 uv0, uv1;
};

std::vector<Quad> quads_drawn() {
    std::vector<Quad> quads;
    const ImDrawData& data = *ImGui::GetDrawData();
    for (int l = 0; l < data.CmdListsCount; ++l) {
        const ImVector<ImDrawVert>& v = data.CmdLists[l]->VtxBuffer;
        for (int i = 0; i + 3 < v.Size; ++i) {
            const ImDrawVert &a = v[i], &b = v[i + 1], &c = v[i + 2], &d = v[i + 3];
            if (a.pos.y != b.pos.y || b.pos.x != c.pos.x || c.pos.y != d.pos.y || d.pos.x != a.pos.x ||
                !(a.pos.x < c.pos.x && a.pos.y < c.pos.y))
                continue;
            if (a.uv.y != b.uv.y || b.uv.x != c.uv.x || c.uv.y != d.uv.y || d.uv.x != a.uv.x ||
                !(a.uv.x < c.uv.x && a.uv.y < c.uv.y))
                continue;
            quads.push_back({ImRect(a.pos, c.pos), a.uv, c.uv});
        }
    }
    return quads;
}

bool same(ImVec2 a, ImVec2 b) { return a.x == b.x && a.y == b.y; }

// Reads what the one box that holds stand-ins draws for the characters
// beyond the faces in `text` (its real text): each stand-in's glyph whole in view, left to
// right, must hold one smaller quad per hex digit of the character's code
// point, and one texture picture per digit throughout (`digits` collects
// them over calls). The glyphs in view are the text's first stand-ins, or
// with `at_end` its last. Returns how many were read.
size_t read_codes_drawn(const std::string& text, bool at_end, std::map<std::pair<float, float>, char>& digits) {
    std::vector<char32_t> stood;
    for (const char32_t c : chars_of(text))
        if (!box_keeps_as_is(c)) stood.push_back(c);
    // The texture corners of the stand-ins' glyphs, in every family.
    std::set<std::array<float, 4>> glyph_uvs;
    for (const std::string_view family : font_family_names)
        for (const auto& [stand_in, real] : box_stand_ins())
            if (const ImFontGlyph* g = family_font(family)->FindGlyphNoFallback(stand_in))
                glyph_uvs.insert({g->U0, g->V0, g->U1, g->V1});
    const std::vector<Quad> quads = quads_drawn();
    std::vector<const Quad*> boxes;
    for (const Quad& q : quads)
        if (glyph_uvs.count({q.uv0.x, q.uv0.y, q.uv1.x, q.uv1.y}) != 0) boxes.push_back(&q);
    const auto leftmost = [](const Quad* a, const Quad* b) { return a->at.Min.x < b->at.Min.x; };
    std::stable_sort(boxes.begin(), boxes.end(), leftmost);
    for (const Quad* box : boxes)
        if (box->at.Min.y != boxes.front()->at.Min.y) {
            ADD_FAILURE() << "stand-ins are drawn in more than one box";
            return 0;
        }
    if (boxes.size() > stood.size()) {
        ADD_FAILURE() << boxes.size() << " stand-in glyphs drawn for " << stood.size() << " characters";
        return 0;
    }
    std::map<char, std::pair<float, float>> pictures;
    for (const auto& [uv, digit] : digits) pictures.emplace(digit, uv);
    for (size_t k = 0; k < boxes.size(); ++k) {
        const char32_t real = at_end ? stood[stood.size() - boxes.size() + k] : stood[k];
        const std::string code = fmt::format("{:04X}", static_cast<uint32_t>(real));
        std::vector<const Quad*> inside;
        for (const Quad& q : quads)
            if (boxes[k]->at.Contains(q.at) && !same(q.at.Min, boxes[k]->at.Min)) inside.push_back(&q);
        std::stable_sort(inside.begin(), inside.end(), leftmost);
        if (inside.size() != code.size()) {
            ADD_FAILURE() << "U+" << code << " is drawn with " << inside.size() << " digits in its box";
            return k;
        }
        for (size_t i = 0; i < code.size(); ++i) {
            const std::pair<float, float> uv{inside[i]->uv0.x, inside[i]->uv0.y};
            const auto [by_uv, new_uv] = digits.emplace(uv, code[i]);
            const auto [by_digit, new_digit] = pictures.emplace(code[i], uv);
            if (by_uv->second != code[i] || by_digit->second != uv) {
                ADD_FAILURE() << "digit " << i + 1 << " of U+" << code << " is drawn as another's picture";
                return k;
            }
        }
    }
    return boxes.size();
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
    // The reply may quote the typed characters; the page writes them as
    // escapes. Read as the documented question with these edges, the page
    // names the capability it was read as.
    const QuestionReading& reading = std::get<QuestionReading>(engine);
    EXPECT_NE(shown.find(reading.outcome == "SOLVED" ? std::string("Read as: Connected components")
                                                     : label_text(reading.message)),
              std::string::npos)
        << shown;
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
    // The edges box shows the two stand-ins, each drawn as its own code
    // (the question box, emptied, shows none).
    app->question_text.clear();
    const std::vector<std::pair<ImWchar, char32_t>> stand_ins = box_stand_ins();
    ASSERT_EQ(stand_ins.size(), 4u);
    EXPECT_EQ(stand_ins[2].second, U'\U0001F642');
    EXPECT_EQ(stand_ins[3].second, U'\U0001F40D');
    frames(2);
    std::map<std::pair<float, float>, char> digits;
    EXPECT_EQ(read_codes_drawn(page().form.fields.at(0).value, true, digits), 2u)
        << "both stand-ins are drawn in the edges box";
}

// The faces have no glyph beyond U+FFFF, and a box may hold thousands of
// such characters: each is drawn as its code point from sixteen digits and
// a box of each width that the atlas holds once, so that no paste grows the
// texture. Once the stand-ins are used up a paste is refused and names the
// character; the box keeps its text and takes the next key.
TEST_F(TextBoxChars, ThousandsOfCharactersBeyondTheFacesAreDrawnAsTheirCodesWithoutGrowingTheAtlas) {
    const auto extension_b = [](size_t from, size_t count) {
        std::vector<char32_t> chars;
        for (size_t i = 0; i < count; ++i) {
            if (i > 0) chars.push_back(i % 2 == 1 ? '-' : ',');
            chars.push_back(static_cast<char32_t>(0x20000 + from + i));
        }
        return chars;
    };
    focus(Box::Value);
    const int atlas_width = ImGui::GetIO().Fonts->TexWidth, atlas_height = ImGui::GetIO().Fonts->TexHeight;
    // Every hex digit, codes of four, five and six digits, then 500 more.
    std::vector<char32_t> first = {0x10FFFD, '-', 0x1F642, ',', 0x2ABCD, '-', 0x3E789, ',', 0x0A, '-', 0xE005, ','};
    const std::vector<char32_t> bulk = extension_b(0, 500);
    first.insert(first.end(), bulk.begin(), bulk.end());
    clipboard(utf8_of(first));
    ctrl('V');
    ASSERT_EQ(text_of(Box::Value), utf8_of(first));
    std::map<std::pair<float, float>, char> digits;
    // Scrolled to its end while it has the keyboard, and from its start after.
    EXPECT_GE(read_codes_drawn(text_of(Box::Value), true, digits), 5u);
    ImGui::ClearActiveID();
    frames(2);
    EXPECT_GE(read_codes_drawn(text_of(Box::Value), false, digits), 6u);
    EXPECT_EQ(digits.size(), 16u) << "each hex digit has one picture";
    EXPECT_EQ(ImGui::GetIO().Fonts->TexWidth, atlas_width);
    EXPECT_EQ(ImGui::GetIO().Fonts->TexHeight, atlas_height);

    // The rest of the stand-ins in one paste.
    focus(Box::Value);
    const size_t left = box_stand_in_count - box_stand_in_count_now();
    const std::string rest = utf8_of(extension_b(500, left));
    clipboard(rest);
    ctrl('V');
    ASSERT_EQ(text_of(Box::Value), rest);
    EXPECT_EQ(box_stand_in_count_now(), box_stand_in_count);
    EXPECT_GE(read_codes_drawn(rest, true, digits), 5u);
    EXPECT_EQ(digits.size(), 16u);
    EXPECT_EQ(ImGui::GetIO().Fonts->TexWidth, atlas_width);
    EXPECT_EQ(ImGui::GetIO().Fonts->TexHeight, atlas_height);

    // No stand-in left: a paste of 10,000 new ones is refused, saying the
    // room is full and naming the first, and the box keeps its text and
    // takes the next key.
    clipboard(utf8_of(extension_b(500 + left, 10000)));
    ctrl('V');
    EXPECT_EQ(text_of(Box::Value), rest);
    const char32_t named = static_cast<char32_t>(0x20000 + 500 + left);
    EXPECT_EQ(box_refusal_shown(GImGui->ActiveId), box_full_refusal(named, BoxInput::Pasted));
    EXPECT_NE(frames(2).find(box_full_refusal(named, BoxInput::Pasted)), std::string::npos);
    type({'Z'});
    EXPECT_EQ(text_of(Box::Value), rest + "Z");
    EXPECT_EQ(ImGui::GetIO().Fonts->TexHeight, atlas_height);
}

}  // namespace
// A line end of any kind in a question is the line break it is: under
// "Your question" the clauses stand on two lines (U+2028 drew nothing, and
// "g = 5" ran into "find"), and the one-line question box draws it as its
// code, as it draws LF.
TEST_F(TextBoxChars, ALineEndInAQuestionBreaksTheLineItStandsIn) {
    for (const std::string end : {"\n", "\r", "\r\n", "\u000b", "\u000c", "\u0085", "\u2028", "\u2029"})
        EXPECT_EQ(label_text("g = 5" + end + "find d"), "g = 5\nfind d") << test::utf8_of(chars_of(end));
    EXPECT_EQ(label_text("5\r\n\r\nfind"), "5\n\nfind");
    for (const std::string end : {"\u0085", "\u2028", "\u2029"}) {
        const std::string question = "Find the Diffie-Hellman shared secret for p = 23 and g = 5" + end +
                                     "find the RSA private key d for p = 61, q = 53 and e = 17.";
        focus(Box::Question);
        clipboard(question);
        ctrl('V');
        ASSERT_EQ(app->question_text, question);
        std::map<std::pair<float, float>, char> digits;
        EXPECT_EQ(read_codes_drawn(question, false, digits), 1u) << "the question box draws the line end's code";
        submit_question(*app);
        while (ran < threads.started()) threads.run(ran++);
        const std::string shown = frames(4);
        EXPECT_NE(shown.find("Your question: Find the Diffie-Hellman shared secret for p = 23 and g = 5\n"
                             "find the RSA private key d for p = 61, q = 53 and e = 17."),
                  std::string::npos)
            << shown;
        EXPECT_EQ(shown.find(end), std::string::npos) << shown;
    }
}

}  // namespace velmora
