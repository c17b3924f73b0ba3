// What a line of a paragraph in reading order must hold, for the tests that
// draw paragraphs: exactly the characters of its slice of text(),
// reordered, a bracket at a right-to-left level mirrored, nothing lost,
// doubled or changed; and text() is the paragraph given with its Arabic
// letters in their joined forms, no other character changed.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <unicode/normalizer2.h>
#include <unicode/ubidi.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "base/font_chars.h"
#include "base/utf8.h"
#include "core/line_breaks.h"
#include "core/reading_order.h"

namespace velmora::test {

inline std::u32string chars_of(std::string_view text) {
    std::u32string out;
    for (size_t i = 0; i < text.size();) out.push_back(ze::next_utf8_char(text, i));
    return out;
}

inline std::map<char32_t, size_t> counted(std::u32string_view text) {
    std::map<char32_t, size_t> out;
    for (const char32_t c : text) ++out[c];
    return out;
}

// Each character of `text` as a line draws it: a character that ICU's
// bidirectional algorithm puts at a right-to-left level (an odd one, the
// paragraph left to right) as its mirror image, where the font draws that.
inline std::u32string as_drawn(const std::string& text) {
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

inline bool is_mark(char32_t c) {
    return (U_GET_GC_MASK(static_cast<UChar32>(c)) & (U_GC_MN_MASK | U_GC_ME_MASK)) != 0;
}

// The text with each Arabic presentation form (a joined form, the lam-alef
// ligature) written as the letters it stands for, by Unicode's compatibility
// decomposition: "ﻻ" (U+FEFB) as "لا". The marks between a lam and its alef
// are put after the alef, where they follow the ligature: "لَا" (lam,
// fatha, alef) reads as lam, alef, fatha.
inline std::u32string letters_of(std::u32string_view text) {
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
inline std::vector<size_t> line_ends(std::string_view text, size_t width) {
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
// and checks every line against its slice: the lines checked, and a
// sentence for each fault found (the first line found wrong ends the check).
struct ParagraphCheck {
    size_t lines = 0;
    std::vector<std::string> faults;
};

inline ParagraphCheck check_paragraph(const std::string& given, size_t width) {
    ParagraphCheck check;
    ReadingOrder order(given);
    const std::string text(order.text());
    // text() is the paragraph given, Arabic letters joined: the same
    // letters, the same other characters.
    if (letters_of(chars_of(text)) != letters_of(chars_of(given)))
        check.faults.push_back("text() holds other letters than the paragraph given");
    if (!order.mixed() && text != given) check.faults.push_back("text() changed a paragraph that is not mixed");
    const std::u32string drawn = order.mixed() ? as_drawn(text) : std::u32string();
    size_t begin = 0, first = 0;
    for (const size_t end : line_ends(text, width)) {
        const std::string slice = text.substr(begin, end - begin);
        const std::string line = order.line(begin, end);
        const size_t chars = chars_of(slice).size();
        ++check.lines;
        const bool kept = order.mixed() ? counted(chars_of(line)) == counted(std::u32string_view(drawn).substr(first, chars))
                                        : line == slice;
        if (!kept) {
            check.faults.push_back("line " + std::to_string(check.lines) + " [" + std::to_string(begin) + ", " +
                                   std::to_string(end) + "): \"" + line + "\" is not a reordering of \"" + slice +
                                   "\"");
            return check;
        }
        first += chars;
        begin = end;
    }
    if (begin != text.size()) check.faults.push_back("the lines end before the paragraph does");
    return check;
}

inline std::string fixture(const std::string& name) {
    const std::string here(__FILE__);
    std::ifstream in(here.substr(0, here.rfind('/')) + "/fixtures/" + name, std::ios::binary);
    EXPECT_TRUE(in.good()) << name;
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

}  // namespace velmora::test
