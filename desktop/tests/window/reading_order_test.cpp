// What a label draws, read back from the frame's draw list (drawn_text):
// right-to-left runs in reading order line by line, and no line ending
// inside a number or a bound.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <imgui.h>
#include <imgui_internal.h>
#include <unicode/uchar.h>

#include "base/utf8.h"
#include "core/line_breaks.h"
#include "core/reading_order.h"
#include "window/answer_view.h"
#include "window/cards.h"
#include "window/drawn_text.h"
#include "window/fonts.h"
#include "window/headless_fonts.h"

namespace velmora {
namespace {

// The text's characters in the opposite order: a right-to-left word as it
// is drawn left to right.
std::string backwards(std::string_view text) {
    std::vector<char32_t> chars;
    for (size_t i = 0; i < text.size();) chars.push_back(ze::next_utf8_char(text, i));
    std::string out;
    for (auto c = chars.rbegin(); c != chars.rend(); ++c) ze::append_utf8(out, *c);
    return out;
}

// Draws `text` as a label wrapped `width` pixels wide in a frame of its
// own, and reads back the lines it drew.
std::vector<std::string> label_as_drawn(std::string_view text, float width) {
    ImGuiIO& io = ImGui::GetIO();
    need_glyphs(text);
    build_font_atlas(io);
    io.DisplaySize = ImVec2(1320, 860);
    io.DeltaTime = 1.0f / 60.0f;
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(1320, 860));
    ImGui::Begin("label", nullptr, ImGuiWindowFlags_NoDecoration);
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + width);
    draw_label(text);
    ImGui::PopTextWrapPos();
    const std::vector<std::string> lines =
        drawn_lines(*ImGui::GetWindowDrawList(), *io.Fonts, ImRect(0, 0, 1320, 860));
    ImGui::End();
    ImGui::Render();
    return lines;
}

// The width of `text` in the default font, and `extra` pixels more.
float width_of(std::string_view text, float extra) {
    ImGui::NewFrame();
    const float w = ImGui::CalcTextSize(text.data(), text.data() + text.size()).x;
    ImGui::EndFrame();
    return w + extra;
}

TEST(LabelAsDrawn, ReadingOrderAndNumbersWhole) {
    test::HeadlessFonts fonts;
    const std::string haifa = "\u05D7\u05D9\u05E4\u05D4";                          // חיפה
    const std::string tel_aviv = "\u05EA\u05DC_\u05D0\u05D1\u05D9\u05D1";          // תל_אביב
    const std::string akko = "\u05E2\u05DB\u05D5";                                 // עכו
    struct Row {
        std::string text;
        std::string fits;  // the wrap width: this text's width and 3 pixels
        std::vector<std::string> lines;  // as read, blanks left out
    } rows[] = {
        // The names of a question in their reading order.
        {"Your question: Is " + haifa + " next to " + tel_aviv + "?", "W",
         {}},
        // Each line of a wrapped right-to-left run reads on its own: the
        // first words on the first line.
        {"edges " + haifa + " " + akko + " " + tel_aviv, "edges " + haifa + " " + akko, {}},
        // A fraction, digit groups, a power of ten and a decimal point
        // stay whole; the line breaks before them.
        {"x = -166666 / 666665", "-166666 / 666665", {"x=", "-166666/666665"}},
        {"a = 1 000 000 000 000", "1 000 000 000 000", {"a=", "1000000000000"}},
        {"about 2.5 \u00D7 10\u00B9\u2075", "about 2.5 \u00D7", {"about", "2.5\u00D710\u00B9\u2075"}},
        {"the mean 3.25", "the mean 3.", {"themean", "3.25"}},
        // A bound held by no-break spaces never ends a line after its comma.
        {bounds_held("Assumes: 1 \u2264 a, b, c \u2264 10\u00B9\u2075"), "Assumes: 1 \u2264 a, b,",
         {"Assumes:", "1\u2264a,b,c\u226410\u00B9\u2075"}},
        // A bound wider than a whole line (the side panel dragged widest)
        // breaks at its last no-break space that fits, not inside 10¹⁵.
        {bounds_held("inputs accepted: \u221210\u00B9\u2075 \u2264 a, b, c \u2264 10\u00B9\u2075"),
         "\u221210\u00B9\u2075 \u2264 a, b, c \u2264 1",
         {"inputsaccepted:", "\u221210\u00B9\u2075\u2264a,b,c\u2264", "10\u00B9\u2075"}},
        // Prose breaks between words; a number wider than a line breaks at
        // its last blank that fits.
        {"the graph is connected", "the graph is", {"thegraphis", "connected"}},
        {"-166666 / 666665", "-166666 /", {"-166666/", "666665"}},
    };
    rows[0].lines = {"Yourquestion:Is" + backwards(haifa) + "nextto" + backwards(tel_aviv) + "?"};
    rows[0].fits = rows[0].text;
    rows[1].lines = {"edges" + backwards(akko) + backwards(haifa), backwards(tel_aviv)};
    for (const Row& row : rows) {
        const float width = width_of(row.fits, 3.0f);
        EXPECT_EQ(label_as_drawn(row.text, width), row.lines) << row.text << " at " << width << " px";
    }
}

// The lines' text as a reader of the log reads it is the text itself when
// nothing runs right to left; reordered lines read as drawn.
TEST(LabelAsDrawn, ReadTextKeepsLeftToRightTexts) {
    test::HeadlessFonts fonts;
    ImGui::NewFrame();
    for (const std::string text : {"the graph is connected and has 3 components", "one\ntwo  three", "",
                                   "a = 1 000 000 000 000 at x = -166666 / 666665"}) {
        for (const float width : {0.0f, 40.0f, 120.0f})
            EXPECT_EQ(label_lines(text, width).read, text) << text << " at " << width;
    }
    EXPECT_EQ(label_lines("\u05D0\u05D1 c", 0.0f).read, "\u05D1\u05D0 c");
    ImGui::EndFrame();
}

// The lines of a value tile `width` pixels wide that hold a digit, read
// back from what it drew.
std::vector<std::string> value_lines_as_drawn(const std::string& value, float width) {
    ImGuiIO& io = ImGui::GetIO();
    build_font_atlas(io);
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(width + 2.0f * ImGui::GetStyle().WindowPadding.x, 600));
    ImGui::Begin("tile", nullptr, ImGuiWindowFlags_NoDecoration);
    ResultRow row;
    row.symbol = "value";
    row.value_text = row.raw_text = value;
    result_row_ui(row, palette_for(false));
    std::vector<std::string> lines;
    for (const std::string& line : drawn_lines(*ImGui::GetWindowDrawList(), *io.Fonts, ImRect(0, 0, 1320, 860)))
        if (line.find_first_of("0123456789") != std::string::npos) lines.push_back(line);
    ImGui::End();
    ImGui::Render();
    return lines;
}

// A value wider than a narrow tile (the side panel dragged wide at 760 x
// 520) is shrunk to keep it on one line, and where even 70 % is too wide it
// breaks at its blank, never between its digits.
TEST(LabelAsDrawn, NarrowTileKeepsANumberWhole) {
    test::HeadlessFonts fonts;
    struct Row {
        std::string value;
        float share;  // the tile's width over the value's at full size
        std::vector<std::string> lines;
    } rows[] = {
        {"0.0757576", 0.82f, {"0.0757576"}},
        {"1 000 000 000 000", 0.76f, {"1000000000000"}},
        {"-166666 / 666665", 0.6f, {"-166666/", "666665"}},
    };
    for (const Row& row : rows) {
        ImGui::NewFrame();
        float full = 0.0f;
        {
            const FontScope bold("bold", 19.0f);
            full = ImGui::CalcTextSize(row.value.c_str()).x;
        }
        ImGui::EndFrame();
        const float width = std::max(full * row.share, 90.0f);
        EXPECT_EQ(value_lines_as_drawn(row.value, width), row.lines) << row.value << " in " << width << " px";
    }
}

// Texts of words and numbers of every shape the rule holds (digit groups,
// a sign, a decimal point or comma, a fraction, a power of ten), wrapped at
// every width from 1 to 400 pixels: the lines read back as the text, no
// line is wider than its width unless it holds one piece that nothing may
// part, and a number breaks only where it alone is wider than a line, and
// then at a blank inside it when one fits.
TEST(LabelLines, NumbersBreakOnlyWhenWiderThanALine) {
    test::HeadlessFonts fonts;
    std::mt19937 random(122);
    const auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
    const auto digits = [&](size_t n) {
        std::string out(1, static_cast<char>('1' + pick(9)));
        while (out.size() < n) out += static_cast<char>('0' + pick(10));
        return out;
    };
    const auto number = [&]() -> std::string {
        std::string head = pick(3) == 0 ? "-" : "";
        switch (pick(5)) {
            case 0: {  // digit groups
                std::string out = head + digits(1 + pick(3));
                for (size_t k = 1 + pick(4); k > 0; --k) out += " " + digits(3).substr(0, 3);
                return out;
            }
            case 1: return head + digits(1 + pick(4)) + (pick(2) ? "." : ",") + digits(1 + pick(5));
            case 2: return head + digits(1 + pick(7)) + " / " + digits(1 + pick(7));
            case 3: return head + digits(1) + "." + digits(2) + " \u00D7 10\u00B9\u2075";
            default: return head + digits(1 + pick(12));
        }
    };
    const char* words[] = {"the", "graph", "is", "connected,", "and", "x", "=", "at", "a", "of", "mean;", "(n)"};
    ImGui::NewFrame();
    size_t texts = 0, lines_seen = 0;
    for (int round = 0; round < 300; ++round) {
        std::string text;
        std::vector<std::string> numbers;
        // Two numbers are parted by a word: "7 197" side by side would be
        // one number in digit groups.
        bool after_number = false;
        for (size_t k = 2 + pick(8); k > 0; --k) {
            if (!text.empty()) text += ' ';
            after_number = !after_number && pick(2) == 0;
            if (after_number) {
                numbers.push_back(number());
                text += numbers.back();
            } else {
                text += words[pick(std::size(words))];
            }
        }
        for (float width = 1.0f; width <= 400.0f; width += 1.0f + static_cast<float>(pick(9))) {
            ++texts;
            const LabelLines shown = label_lines(text, width);
            ASSERT_EQ(shown.read, text) << "at " << width;
            lines_seen += shown.lines.size();
            for (const std::string& line : shown.lines) {
                const float w = ImGui::CalcTextSize(line.c_str()).x;
                if (w <= width + 0.01f) continue;
                // Wider than its line: a piece no line end may part, or
                // its first character alone.
                bool parts = false;
                for (size_t i = 1; i < line.size(); ++i)
                    parts = parts || ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80 && may_break_before(line, i));
                size_t first = 0;
                ze::next_utf8_char(line, first);
                EXPECT_TRUE(!parts || first == line.size())
                    << "\"" << line << "\" of \"" << text << "\" at " << width;
            }
            // A number fits a line whole: then it is on one line.
            for (const std::string& n : numbers) {
                if (ImGui::CalcTextSize(n.c_str()).x > width) continue;
                bool whole = false;
                for (const std::string& line : shown.lines) whole = whole || line.find(n) != std::string::npos;
                EXPECT_TRUE(whole) << "\"" << n << "\" is broken in \"" << text << "\" at " << width;
            }
        }
    }
    ImGui::EndFrame();
    std::printf("%zu wrapped texts, %zu lines\n", texts, lines_seen);
}

// How often each character of `text` occurs, a bracket and its mirror
// image counted as one.
std::map<char32_t, size_t> counted(std::string_view text) {
    std::map<char32_t, size_t> out;
    for (size_t i = 0; i < text.size();) {
        const char32_t c = ze::next_utf8_char(text, i);
        ++out[std::min(c, static_cast<char32_t>(u_charMirror(static_cast<UChar32>(c))))];
    }
    return out;
}

// Hebrew and Latin words between deeply nested embeddings, overrides and
// isolates, wrapped by the window's own rule at widths from a few characters
// to the 760 x 520 window's: each line drawn holds the characters of the
// next slice of the paragraph, after the blanks a line end dropped.
TEST(LabelLines, NestedControlsKeepEveryCharacter) {
    test::HeadlessFonts fonts;
    ImGui::NewFrame();
    for (const char* name : {"nested_controls_353.txt", "nested_controls_5102.txt"}) {
        std::ifstream in(std::string(VELMORA_TEST_FIXTURES) + "/" + name, std::ios::binary);
        ASSERT_TRUE(in.good()) << name;
        std::stringstream all;
        all << in.rdbuf();
        const std::string paragraph = all.str();
        const std::string text(ReadingOrder(paragraph).text());
        for (const float width : {8.0f, 60.0f, 300.0f, 700.0f}) {
            const LabelLines shown = label_lines(paragraph, width);
            size_t at = 0;
            for (const std::string& line : shown.lines) {
                size_t chars = 0;
                for (size_t i = 0; i < line.size(); ze::next_utf8_char(line, i)) ++chars;
                // The slice of as many characters after `skip` blanks.
                bool found = false;
                for (size_t skip = at; !found && skip <= text.size();) {
                    size_t end = skip;
                    for (size_t k = 0; k < chars && end < text.size(); ++k) ze::next_utf8_char(text, end);
                    if (counted(text.substr(skip, end - skip)) == counted(line)) {
                        found = true;
                        at = end;
                    } else if (skip < text.size() && is_wrap_blank(ze::next_utf8_char(text, skip))) {
                        continue;
                    } else {
                        break;
                    }
                }
                ASSERT_TRUE(found) << name << " at " << width << " px: \"" << line << "\" after byte " << at;
            }
            EXPECT_EQ(at, text.size()) << name << " at " << width << " px";
        }
    }
    ImGui::EndFrame();
}

TEST(ReadingOrder, BracketsMirrorAndNumbersKeepTheirOrder) {
    // חיפה (12) in a left-to-right text: the run and its bracketed number
    // reversed as a whole, the brackets mirrored, the digits left to right.
    EXPECT_EQ(reading_order("is \u05D7\u05D9\u05E4\u05D4 (12)"), "is (12) \u05D4\u05E4\u05D9\u05D7");
    EXPECT_EQ(reading_order("plain text"), "plain text");
}

}  // namespace
}  // namespace velmora
