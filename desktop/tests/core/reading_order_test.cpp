// Each line of a paragraph in reading order holds exactly the characters of
// its slice of text(): reordered, a bracket at a right-to-left level mirrored,
// nothing lost, doubled or changed; and text() is the paragraph given with
// its Arabic letters in their joined forms, no other character changed.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <unicode/normalizer2.h>
#include <unicode/ubidi.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "base/font_chars.h"
#include "base/utf8.h"
#include "core/line_breaks.h"
#include "core/reading_order.h"

namespace velmora {
namespace {

std::u32string chars_of(std::string_view text) {
    std::u32string out;
    for (size_t i = 0; i < text.size();) out.push_back(ze::next_utf8_char(text, i));
    return out;
}

std::map<char32_t, size_t> counted(std::u32string_view text) {
    std::map<char32_t, size_t> out;
    for (const char32_t c : text) ++out[c];
    return out;
}

// Each character of `text` as a line draws it: a character that ICU's
// bidirectional algorithm puts at a right-to-left level (an odd one, the
// paragraph left to right) as its mirror image, where the font draws that.
std::u32string as_drawn(const std::string& text) {
    const icu::UnicodeString units = icu::UnicodeString::fromUTF8(text);
    UBiDi* bidi = ubidi_open();
    UErrorCode error = U_ZERO_ERROR;
    ubidi_setPara(bidi, units.getBuffer(), units.length(), UBIDI_LTR, nullptr, &error);
    EXPECT_TRUE(U_SUCCESS(error));
    std::u32string out;
    for (int32_t i = 0; i < units.length(); i = units.moveIndex32(i, 1)) {
        const UChar32 c = units.char32At(i), mirror = u_charMirror(c);
        const bool right_to_left = U_SUCCESS(error) && ubidi_getLevelAt(bidi, i) % 2 == 1;
        out.push_back(static_cast<char32_t>(right_to_left && ze::font_draws_char(static_cast<char32_t>(mirror)) ? mirror : c));
    }
    ubidi_close(bidi);
    return out;
}

bool is_mark(char32_t c) {
    return (U_GET_GC_MASK(static_cast<UChar32>(c)) & (U_GC_MN_MASK | U_GC_ME_MASK)) != 0;
}

// The text with each Arabic presentation form (a joined form, the lam-alef
// ligature) written as the letters it stands for, by Unicode's compatibility
// decomposition: "ﻻ" (U+FEFB) as "لا". The marks between a lam and its alef
// are put after the alef, where they follow the ligature: "لَا" (lam,
// fatha, alef) reads as lam, alef, fatha.
std::u32string letters_of(std::u32string_view text) {
    UErrorCode error = U_ZERO_ERROR;
    const icu::Normalizer2* nfkc = icu::Normalizer2::getNFKCInstance(error);
    EXPECT_TRUE(U_SUCCESS(error));
    std::u32string out;
    for (const char32_t c : text) {
        const bool presentation = (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
        if (!presentation || nfkc == nullptr) {
            out.push_back(c);
            continue;
        }
        const icu::UnicodeString one(static_cast<UChar32>(c));
        const icu::UnicodeString decomposed = nfkc->normalize(one, error);
        for (int32_t i = 0; i < decomposed.length(); i = decomposed.moveIndex32(i, 1))
            out.push_back(static_cast<char32_t>(decomposed.char32At(i)));
    }
    for (size_t k = 0; k < out.size(); ++k) {
        if (out[k] != 0x0644) continue;
        size_t alef = k + 1;
        while (alef < out.size() && is_mark(out[alef])) ++alef;
        const bool is_alef = alef < out.size() && (out[alef] == 0x0622 || out[alef] == 0x0623 ||
                                                    out[alef] == 0x0625 || out[alef] == 0x0627);
        if (is_alef && alef > k + 1) std::rotate(out.begin() + static_cast<std::ptrdiff_t>(k) + 1,
                                                 out.begin() + static_cast<std::ptrdiff_t>(alef),
                                                 out.begin() + static_cast<std::ptrdiff_t>(alef) + 1);
    }
    return out;
}

// Where a line of `width` characters or fewer ends: after the last place the
// line-end rule allows, else after `width` characters (one at least). The
// ends of the lines, as byte offsets of `text`.
std::vector<size_t> line_ends(std::string_view text, size_t width) {
    std::vector<size_t> starts;
    for (size_t i = 0; i < text.size(); ze::next_utf8_char(text, i)) starts.push_back(i);
    starts.push_back(text.size());
    std::vector<size_t> ends;
    for (size_t first = 0; first + 1 < starts.size();) {
        size_t last = std::min(first + width, starts.size() - 1);
        if (last < starts.size() - 1) {
            size_t allowed = last;
            while (allowed > first && !may_break_before(text, starts[allowed])) --allowed;
            if (allowed > first) last = allowed;
        }
        ends.push_back(starts[last]);
        first = last;
    }
    return ends;
}

// Runs the paragraph through ReadingOrder wrapped `width` characters wide,
// and checks every line against its slice. Returns the lines checked.
size_t check_paragraph(const std::string& given, size_t width, const std::string& label) {
    ReadingOrder order(given);
    const std::string text(order.text());
    // text() is the paragraph given, Arabic letters joined: the same
    // letters, the same other characters.
    EXPECT_EQ(letters_of(chars_of(text)), letters_of(chars_of(given))) << label;
    if (!order.mixed()) {
        EXPECT_EQ(text, given) << label;
    }
    const std::u32string drawn = order.mixed() ? as_drawn(text) : std::u32string();
    size_t begin = 0, lines = 0, first = 0;
    for (const size_t end : line_ends(text, width)) {
        const std::string slice = text.substr(begin, end - begin);
        const std::string line = order.line(begin, end);
        const size_t chars = chars_of(slice).size();
        ++lines;
        if (!order.mixed()) {
            EXPECT_EQ(line, slice) << label << ", line " << lines;
        } else if (counted(chars_of(line)) != counted(std::u32string_view(drawn).substr(first, chars))) {
            ADD_FAILURE() << label << ", line " << lines << " [" << begin << ", " << end << "): \"" << line
                          << "\" is not a reordering of \"" << slice << "\"";
            return lines;
        }
        first += chars;
        begin = end;
    }
    EXPECT_EQ(begin, text.size()) << label;
    return lines;
}

std::string fixture(const std::string& name) {
    const std::string here(__FILE__);
    std::ifstream in(here.substr(0, here.rfind('/')) + "/fixtures/" + name, std::ios::binary);
    EXPECT_TRUE(in.good()) << name;
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

TEST(ReadingOrderLines, TextsAndTheirReadingOrder) {
    const std::string haifa = "\u05D7\u05D9\u05E4\u05D4";  // חיפה
    struct Row {
        std::string label;
        std::string given;
        std::string text;   // text(), when given: joined Arabic letters
        std::string drawn;  // the whole paragraph as one line, when given
    } rows[] = {
        // Hebrew and Latin words between deeply nested embeddings,
        // overrides and isolates, some unpaired.
        {"nested controls, 353 characters", fixture("nested_controls_353.txt"), "", ""},
        {"nested controls, 5,102 characters", fixture("nested_controls_5102.txt"), "", ""},
        // The name "la" drawn as the lam-alef ligature, as the figures draw it.
        {"lam alef", "\u0644\u0627", "\uFEFB", "\uFEFB"},
        {"lam alef among words", "name \u0644\u0627 and " + haifa, "name \uFEFB and " + haifa,
         "name \uFEFB and \u05D4\u05E4\u05D9\u05D7"},
        // سلام: seen initial, the final lam-alef, meem isolated; drawn
        // right to left.
        {"salam", "\u0633\u0644\u0627\u0645", "\uFEB3\uFEFC\uFEE1", "\uFEE1\uFEFC\uFEB3"},
        // A mark between lam and alef follows the ligature, and stays as
        // typed.
        {"lam, fatha, alef", "\u0644\u064E\u0627", "\uFEFB\u064E", "\uFEFB\u064E"},
        // A presentation form typed stays as typed.
        {"typed ligature", "\uFEFB \uFE8F", "\uFEFB \uFE8F", "\uFE8F \uFEFB"},
        // A bracket of a right-to-left run mirrored; digits left to right.
        {"brackets", "is " + haifa + " (12)", "", "is (12) \u05D4\u05E4\u05D9\u05D7"},
        // A Hebrew point stays after its letter, drawn over it.
        {"shin dot", "\u05E9\u05C1\u05DC\u05D5\u05DD", "", "\u05DD\u05D5\u05DC\u05E9\u05C1"},
        // A paragraph separator inside: each side reordered on its own.
        {"paragraph separator", "a \u05D0\u05D1\u2029\u05D2\u05D3 b", "", "a \u05D1\u05D0\u2029\u05D3\u05D2 b"},
        // A character beyond U+FFFF in a right-to-left run stays whole.
        {"beyond U+FFFF", "\u202E\U0001D465x\u202C", "", ""},
        {"plain", "plain text", "plain text", "plain text"},
        {"empty", "", "", ""},
    };
    for (const Row& row : rows) {
        ASSERT_FALSE(row.given.empty() && row.label != "empty") << row.label;
        ReadingOrder order(row.given);
        if (!row.text.empty()) {
            EXPECT_EQ(order.text(), row.text) << row.label;
        }
        if (!row.drawn.empty()) {
            EXPECT_EQ(order.line(0, order.text().size()), row.drawn) << row.label;
        }
        for (const size_t width : {1, 2, 7, 40, 200, 100000}) check_paragraph(row.given, width, row.label);
    }
}

// Paragraphs of Hebrew, Arabic, Latin, digits, brackets and every bidi
// control, nested 1 to 10,000 deep, their closing controls left out, doubled
// or of the wrong kind, wrapped at widths from 1 character to the whole
// paragraph: every line holds exactly its slice's characters.
TEST(ReadingOrderLines, NestedControlsKeepEveryCharacter) {
    std::mt19937 random(127);
    const auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
    const std::vector<std::string> words = {
        "\u05D7\u05D9\u05E4\u05D4", "\u05E9\u05C1\u05DC\u05D5\u05DD", "\u05EA\u05DC_\u05D0\u05D1\u05D9\u05D1",
        "\u0644\u0627", "\u0633\u0644\u0627\u0645", "\u0644\u064E\u0627", "\u0628\u064B\u0628",
        "\u0645\u062D\u0645\u062F", "\u0661\u0662\u0663", "\u06CC\u06A9", "graph", "x", "edge", "12", "3.25",
        "1 000", "-7", "(a)", "[b]", "{c}", "<d>", "\u00AB\u05D0\u00BB", "\u2264", "\u2329", "\U0001D465",
        "\u2029", ",", ".", "!", "?", "\"", "\uFEFB", "\u0644", "\u0627"};
    const std::vector<std::string> opening = {"\u202A", "\u202B", "\u202D", "\u202E", "\u2066", "\u2067", "\u2068"};
    const std::vector<std::string> closing = {"\u202C", "\u2069"};
    const std::vector<std::string> marks = {"\u200E", "\u200F", "\u061C"};
    const size_t depths[] = {1, 2, 3, 10, 61, 124, 125, 126, 127, 500, 1000, 4000, 10000};
    size_t paragraphs = 0, lines = 0, longest = 0;
    for (int round = 0; round < 40; ++round) {
        for (const size_t depth : depths) {
            std::string text;
            const auto word = [&] {
                if (pick(3) == 0) text += marks[pick(marks.size())];
                text += words[pick(words.size())];
                text += pick(4) == 0 ? "" : " ";
            };
            // Opened `depth` deep, a word now and then between the
            // controls; closed by some, all, more than all or none.
            const size_t spacing = 1 + pick(depth < 50 ? 2 : 40);
            for (size_t k = 0; k < depth; ++k) {
                text += opening[pick(opening.size())];
                if (k % spacing == 0) word();
            }
            const size_t closed = round % 4 == 0 ? 0 : round % 4 == 1 ? depth : round % 4 == 2 ? depth / 2 : depth + 5;
            for (size_t k = 0; k < closed; ++k) {
                text += closing[pick(closing.size())];
                if (k % spacing == 0) word();
            }
            const size_t width = round % 3 == 0 ? 1 + pick(5) : round % 3 == 1 ? 10 + pick(70) : text.size();
            lines += check_paragraph(text, width, "depth " + std::to_string(depth) + ", round " + std::to_string(round));
            ++paragraphs;
            longest = std::max(longest, text.size());
            if (HasFailure()) return;
        }
    }
    std::printf("%zu paragraphs (up to %zu bytes), %zu lines\n", paragraphs, longest, lines);
}

}  // namespace
}  // namespace velmora
