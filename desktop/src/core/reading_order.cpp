#include "core/reading_order.h"

#include <algorithm>
#include <climits>

#include <unicode/ubidi.h>
#include <unicode/uchar.h>
#include <unicode/ushape.h>
#include <unicode/utf16.h>

#include "base/font_chars.h"
#include "base/utf8.h"

namespace velmora {

namespace {

// Whether a character may start a right-to-left run in a left-to-right
// paragraph: a right-to-left letter or mark, an Arabic digit (the blank
// between two runs right to left), or a control that opens such a run.
// Without one every level is even, and every line reads as stored.
bool turns_right_to_left(char32_t c) {
    switch (u_charDirection(static_cast<UChar32>(c))) {
        case U_RIGHT_TO_LEFT: case U_RIGHT_TO_LEFT_ARABIC: case U_ARABIC_NUMBER:
        case U_RIGHT_TO_LEFT_EMBEDDING: case U_RIGHT_TO_LEFT_OVERRIDE: case U_RIGHT_TO_LEFT_ISOLATE:
        case U_FIRST_STRONG_ISOLATE:
            return true;
        default:
            return false;
    }
}

// A mark drawn over the letter before it: a Hebrew point, an Arabic vowel.
bool is_mark(UChar32 c) {
    return (U_GET_GC_MASK(c) & (U_GC_MN_MASK | U_GC_ME_MASK)) != 0;
}

bool is_alef(char16_t c) {
    return c == 0x0622 || c == 0x0623 || c == 0x0625 || c == 0x0627;
}

// Arabic letters in the joined forms DejaVu Sans draws (initial, medial,
// final, isolated), a lam and the alef after it as their ligature; a letter
// the font has no such form for stays as typed, and so does a mark (ICU
// would write it as a form of its own on a joining stroke). ICU writes the
// marks between a lam and its alef after the ligature: "لَا" (lam, fatha,
// alef) as "ﻻ" and the fatha. Should ICU fail, or write what matches no
// such reading of the text, the letters stay as typed.
void join_arabic(std::u16string& units) {
    if (std::none_of(units.begin(), units.end(),
                     [](char16_t u) { return u_charDirection(u) == U_RIGHT_TO_LEFT_ARABIC; }))
        return;
    const auto size = static_cast<int32_t>(units.size());
    std::u16string joined(units.size(), u'\0');
    UErrorCode error = U_ZERO_ERROR;
    // Letters only; a ligature makes the text shorter; presentation forms
    // typed are kept as they are.
    const int32_t length =
        u_shapeArabic(units.data(), size, joined.data(), size,
                      U_SHAPE_LETTERS_SHAPE | U_SHAPE_TEXT_DIRECTION_LOGICAL | U_SHAPE_LAMALEF_RESIZE |
                          U_SHAPE_PRESERVE_PRESENTATION,
                      &error);
    if (U_FAILURE(error) || length < 0 || length > size) return;
    joined.resize(static_cast<size_t>(length));
    std::u16string out;
    out.reserve(units.size());
    size_t i = 0, j = 0;
    while (i < units.size() && j < joined.size()) {
        const char16_t typed = units[i], shaped = joined[j];
        if (shaped >= 0xFEF5 && shaped <= 0xFEFC && typed == 0x0644) {
            size_t alef = i + 1;
            while (alef < units.size() && is_mark(units[alef])) ++alef;
            const size_t marks = alef - i - 1;
            if (alef == units.size() || !is_alef(units[alef]) || j + 1 + marks > joined.size()) return;
            if (ze::font_draws_char(shaped)) {
                out += shaped;
                out.append(units, i + 1, marks);
            } else {
                out.append(units, i, marks + 2);
            }
            i = alef + 1;
            j += 1 + marks;
            continue;
        }
        out += shaped == typed || is_mark(typed) || !ze::font_draws_char(shaped) ? typed : shaped;
        ++i;
        ++j;
    }
    if (i == units.size() && j == joined.size()) units = std::move(out);
}

}  // namespace

void ReadingOrder::CloseBidi::operator()(UBiDi* bidi) const {
    ubidi_close(bidi);
}

ReadingOrder::ReadingOrder(std::string_view paragraph) : given_(paragraph) {
    // Most texts are plain ASCII: nothing in them runs right to left.
    const size_t ascii = ze::ascii_prefix_length(paragraph);
    if (ascii == paragraph.size()) return;
    bool right_to_left = false;
    for (size_t i = ascii; i < paragraph.size() && !right_to_left;)
        right_to_left = turns_right_to_left(ze::next_utf8_char(paragraph, i));
    // ICU counts a paragraph's characters in 32 bits; a longer one is drawn
    // as stored.
    if (!right_to_left || paragraph.size() > static_cast<size_t>(INT32_MAX)) return;
    units_.reserve(paragraph.size());
    for (size_t i = 0; i < paragraph.size();) {
        const char32_t c = ze::next_utf8_char(paragraph, i);
        if (c <= 0xFFFF) {
            units_ += static_cast<char16_t>(c);
        } else {
            units_ += static_cast<char16_t>(U16_LEAD(c));
            units_ += static_cast<char16_t>(U16_TRAIL(c));
        }
    }
    join_arabic(units_);
    paragraph_.reset(ubidi_open());
    line_.reset(ubidi_open());
    if (!paragraph_ || !line_) return;
    const auto size = static_cast<int32_t>(units_.size());
    UErrorCode error = U_ZERO_ERROR;
    ubidi_setPara(paragraph_.get(), units_.data(), size, UBIDI_LTR, nullptr, &error);
    // Should ICU fail (it could not allocate), the text is drawn as stored.
    if (U_FAILURE(error) || ubidi_getDirection(paragraph_.get()) == UBIDI_LTR) return;
    mixed_ = true;
    shaped_.reserve(paragraph.size());
    starts_.reserve(units_.size() + 1);
    unit_starts_.reserve(units_.size() + 1);
    for (int32_t k = 0; k < size;) {
        starts_.push_back(shaped_.size());
        unit_starts_.push_back(k);
        UChar32 c = 0;
        U16_NEXT(units_.data(), k, size, c);
        ze::append_utf8(shaped_, static_cast<uint32_t>(c));
    }
    starts_.push_back(shaped_.size());
    unit_starts_.push_back(size);
}

std::string ReadingOrder::line(size_t begin, size_t end) {
    const std::string_view all = text();
    end = std::min(end, all.size());
    begin = std::min(begin, end);
    if (!mixed_) return std::string(all.substr(begin, end - begin));
    const auto unit_at = [&](size_t byte) {
        return unit_starts_[static_cast<size_t>(std::lower_bound(starts_.begin(), starts_.end(), byte) - starts_.begin())];
    };
    const int32_t first = unit_at(begin), last = unit_at(end);
    std::string out;
    out.reserve(end - begin);
    // A paragraph separator inside the text starts a paragraph of ICU's own:
    // each part of the line is reordered within its paragraph.
    for (int32_t at = first; at < last;) {
        int32_t start = 0, limit = last;
        UErrorCode error = U_ZERO_ERROR;
        ubidi_getParagraph(paragraph_.get(), at, &start, &limit, nullptr, &error);
        const int32_t stop = U_SUCCESS(error) && limit > at ? std::min(limit, last) : last;
        append_visual(at, stop, out);
        at = stop;
    }
    return out;
}

// The units [begin, end) of one of ICU's paragraphs, in visual order: each
// run left to right as stored, each run right to left from its end, a
// letter followed by its marks (drawn over it) and mirrored where the font
// draws the mirror image.
void ReadingOrder::append_visual(int32_t begin, int32_t end, std::string& out) {
    const char16_t* units = units_.data();
    const auto append_stored = [&](int32_t from, int32_t to) {
        for (int32_t k = from; k < to;) {
            UChar32 c = 0;
            U16_NEXT(units, k, to, c);
            ze::append_utf8(out, static_cast<uint32_t>(c));
        }
    };
    UErrorCode error = U_ZERO_ERROR;
    ubidi_setLine(paragraph_.get(), begin, end, line_.get(), &error);
    const int32_t runs = U_SUCCESS(error) ? ubidi_countRuns(line_.get(), &error) : 0;
    if (U_FAILURE(error)) {
        append_stored(begin, end);
        return;
    }
    for (int32_t r = 0; r < runs; ++r) {
        int32_t start = 0, length = 0;
        const UBiDiDirection direction = ubidi_getVisualRun(line_.get(), r, &start, &length);
        start += begin;
        if (direction != UBIDI_RTL) {
            append_stored(start, start + length);
            continue;
        }
        for (int32_t stop = start + length; stop > start;) {
            int32_t at = stop;
            UChar32 c = 0;
            do {
                U16_PREV(units, start, at, c);
            } while (at > start && is_mark(c));
            const UChar32 mirror = u_charMirror(c);
            ze::append_utf8(out, static_cast<uint32_t>(
                                     mirror != c && ze::font_draws_char(static_cast<char32_t>(mirror)) ? mirror : c));
            int32_t after = at;
            U16_FWD_1(units, after, stop);
            append_stored(after, stop);
            stop = at;
        }
    }
}

std::string reading_order(std::string_view line) {
    ReadingOrder order(line);
    return order.line(0, order.text().size());
}

}  // namespace velmora
