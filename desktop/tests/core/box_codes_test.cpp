// What a text box holds for each character, over every code point: what the
// toolkit keeps as it is stays, everything else gets a stand-in the toolkit
// keeps, and reading the box gives back exactly the characters put in.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "utf8_support.h"
#include "base/utf8.h"
#include "core/box_codes.h"

namespace velmora {
namespace {

// What Dear ImGui 1.86 with 16-bit characters keeps in a one-line box, from
// the keyboard and from the clipboard alike: no control character, no
// private-use character (dropped when typed), nothing beyond U+FFFF, no
// surrogate.
bool toolkit_keeps(char32_t c) {
    return c >= 0x20 && c != 0x7F && c <= 0xFFFF && !(c >= 0xD800 && c <= 0xDFFF) && !(c >= 0xE000 && c <= 0xF8FF);
}

using velmora::test::chars_of;
using velmora::test::utf8_of;

// Puts `chars` into one window's boxes, as typed one by one and as one
// paste, and checks the box holds only what the toolkit keeps and reads
// back as the same characters.
void expect_round_trip(BoxCodes& codes, const std::vector<char32_t>& chars) {
    const std::string text = utf8_of(chars);
    std::string refusal;
    const std::optional<std::string> box = codes.to_box(text, BoxInput::Pasted, &refusal);
    ASSERT_TRUE(box.has_value()) << refusal;
    const std::vector<char32_t> held = chars_of(*box);
    ASSERT_EQ(held.size(), chars.size());
    for (size_t i = 0; i < held.size(); ++i) {
        ASSERT_TRUE(toolkit_keeps(held[i])) << std::hex << "U+" << static_cast<uint32_t>(chars[i]) << " held as U+"
                                            << static_cast<uint32_t>(held[i]);
        ASSERT_EQ(codes.hold(chars[i]), held[i]) << "typed and pasted agree";
    }
    ASSERT_EQ(codes.to_real(*box), text);
}

TEST(BoxCodes, EveryCodePointOfEverySupplementaryPlaneRoundTrips) {
    // The stand-ins of one window run out after box_stand_in_count new
    // characters: a fresh window for each run of that many.
    size_t runs = 0;
    for (char32_t first = 0x10000; first <= 0x10FFFF; first += box_stand_in_count, ++runs) {
        BoxCodes codes;
        std::vector<char32_t> chars;
        for (char32_t c = first; c <= 0x10FFFF && c < first + box_stand_in_count; ++c) chars.push_back(c);
        expect_round_trip(codes, chars);
        // Every stand-in distinct: two characters never become one.
        std::set<char32_t> stand_ins;
        for (const char32_t c : chars) stand_ins.insert(*codes.hold(c));
        ASSERT_EQ(stand_ins.size(), chars.size());
    }
    EXPECT_EQ(runs, (0x100000 + box_stand_in_count - 1) / box_stand_in_count);
}

TEST(BoxCodes, EveryCharacterOfTheBasicPlaneRoundTrips) {
    // Private use, the stand-ins' own block, the controls and the line ends
    // U+0085, U+2028 and U+2029 take stand-ins; the rest is kept as it is.
    std::vector<char32_t> as_is, stood;
    for (char32_t c = 1; c <= 0xFFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        (box_keeps_as_is(c) ? as_is : stood).push_back(c);
    }
    EXPECT_EQ(stood.size(), 0x1F + 1 + 3 + (0xF8FF - 0xE000 + 1) + box_stand_in_count);
    BoxCodes codes;
    expect_round_trip(codes, as_is);
    for (const char32_t c : as_is) ASSERT_EQ(codes.hold(c), c);
    for (size_t start = 0; start < stood.size(); start += box_stand_in_count) {
        BoxCodes fresh;
        const size_t end = std::min(stood.size(), start + box_stand_in_count);
        expect_round_trip(fresh, std::vector<char32_t>(stood.begin() + static_cast<std::ptrdiff_t>(start),
                                                       stood.begin() + static_cast<std::ptrdiff_t>(end)));
    }
}

TEST(BoxCodes, PrivateUseAndStandInCharactersTypedForRealNeverReadAsAnother) {
    // Each row: what the user puts in, in order, into one window's boxes.
    const std::vector<std::vector<char32_t>> rows = {
        {0x1F642, 0x3400},                  // an emoji takes U+3400, then U+3400 itself is typed
        {0x3400, 0x1F642, 0x3401},          // the other way round
        {0xE000, 0x1F642, 0xE000, 0xF8FF},  // private use beside an emoji, twice
        {0x2000B, 0x1D7D3, 0x4DBF, 0x3400, 0xE000, 0x0A, 0x09, 0x7F},
    };
    for (const std::vector<char32_t>& row : rows) {
        BoxCodes codes;
        for (const char32_t c : row) expect_round_trip(codes, {c});
        expect_round_trip(codes, row);
        // A stand-in given out is read as its character and no other.
        for (const char32_t c : row) EXPECT_EQ(codes.real(*codes.hold(c)), c);
    }
}

TEST(BoxCodes, TheSameCharacterKeepsItsStandInForTheLifeOfTheWindow) {
    BoxCodes codes;
    const std::string first = *codes.to_box("\U0001F642-A, \U0001F40D-B", BoxInput::Pasted);
    const std::string again = *codes.to_box("\U0001F40D-B, \U0001F642-A", BoxInput::Typed);
    EXPECT_EQ(codes.to_real(first), "\U0001F642-A, \U0001F40D-B");
    EXPECT_EQ(codes.to_real(again), "\U0001F40D-B, \U0001F642-A");
    EXPECT_EQ(first.substr(0, 3), again.substr(7, 3));
    EXPECT_NE(first.substr(0, 3), again.substr(0, 3));
    EXPECT_EQ(codes.stood_for(), (std::vector<char32_t>{0x1F642, 0x1F40D}));
}

TEST(BoxCodes, WhatNoBoxCanHoldIsRefusedAndNamedAsItsEscape) {
    struct Row {
        char32_t c;
        const char* typed;
        const char* pasted;
    };
    const Row rows[] = {
        {0xD800, "This box cannot hold the character \\ud800, so it was not typed in.",
         "This box cannot hold the character \\ud800, so the paste was refused: paste the text without it."},
        {0xDFFF, "This box cannot hold the character \\udfff, so it was not typed in.",
         "This box cannot hold the character \\udfff, so the paste was refused: paste the text without it."},
        {0x110000, "This box cannot hold the character \\U00110000, so it was not typed in.",
         "This box cannot hold the character \\U00110000, so the paste was refused: paste the text without it."},
        {0, "This box cannot hold the character \\u0000, so it was not typed in.",
         "This box cannot hold the character \\u0000, so the paste was refused: paste the text without it."},
    };
    for (const Row& row : rows) {
        BoxCodes codes;
        EXPECT_EQ(codes.hold(row.c), std::nullopt);
        EXPECT_EQ(box_refusal(row.c, BoxInput::Typed), row.typed);
        EXPECT_EQ(box_refusal(row.c, BoxInput::Pasted), row.pasted);
    }
    // Bytes that are not UTF-8 (a lone continuation byte, Latin-1, an
    // encoded surrogate, a cut sequence): the first is named.
    const struct {
        const char* text;
        const char* refusal;
    } bytes[] = {
        {"A-B, \x80-C", "The pasted text is not UTF-8 (byte 0x80), so the paste was refused: paste UTF-8 text."},
        {"caf\xE9", "The pasted text is not UTF-8 (byte 0xe9), so the paste was refused: paste UTF-8 text."},
        {"\xED\xA0\x80", "The pasted text is not UTF-8 (byte 0xed), so the paste was refused: paste UTF-8 text."},
        {"x\xF0\x9F\x99", "The pasted text is not UTF-8 (byte 0xf0), so the paste was refused: paste UTF-8 text."},
    };
    for (const auto& row : bytes) {
        BoxCodes codes;
        std::string refusal;
        EXPECT_EQ(codes.to_box(row.text, BoxInput::Pasted, &refusal), std::nullopt) << row.text;
        EXPECT_EQ(refusal, row.refusal);
    }
    // A real U+FFFD is the user's own: kept as it is.
    BoxCodes codes;
    EXPECT_EQ(codes.to_box("a\xEF\xBF\xBD" "b", BoxInput::Pasted), "a\xEF\xBF\xBD" "b");
}

TEST(BoxCodes, OnceEveryStandInIsGivenOutANewCharacterIsRefused) {
    BoxCodes codes;
    for (char32_t c = 0x20000; c < 0x20000 + box_stand_in_count; ++c) ASSERT_TRUE(codes.hold(c).has_value());
    EXPECT_EQ(codes.hold(0x1F642), std::nullopt);
    // The refusal says the room is full, and what works instead.
    EXPECT_EQ(codes.refusal(0x1F642, BoxInput::Typed),
              "This window can show at most 6,592 different rare characters and holds them all, so the new one "
              "\\U0001f642 was not typed in: restart the program to type it.");
    std::string refusal;
    EXPECT_EQ(codes.to_box("A-\U0001F642", BoxInput::Pasted, &refusal), std::nullopt);
    EXPECT_EQ(refusal,
              "This window can show at most 6,592 different rare characters and holds them all, so the paste with the "
              "new one \\U0001f642 was refused: paste text without new ones, or restart the program.");
    // What no text holds is refused for that reason, full room or not.
    EXPECT_EQ(codes.refusal(0xD800, BoxInput::Typed), box_refusal(0xD800, BoxInput::Typed));
    // Those given out still hold, and what the toolkit keeps needs none.
    EXPECT_EQ(codes.to_real(*codes.to_box("\U0002000B z \u00e9", BoxInput::Typed)), "\U0002000B z \u00e9");
}

// `count` different characters from `first` on, written one after another.
std::string run_of(char32_t first, size_t count) {
    std::vector<char32_t> chars;
    for (size_t i = 0; i < count; ++i) chars.push_back(first + static_cast<char32_t>(i));
    return utf8_of(chars);
}

// A window whose boxes already hold `count` rare characters of plane 15's
// private use (U+F0000 on), which no paste below holds.
void give_out(BoxCodes& codes, size_t count) {
    ASSERT_TRUE(codes.to_box(run_of(0xF0000, count), BoxInput::Pasted).has_value());
    ASSERT_EQ(codes.stood_for().size(), count);
}

// A refused paste gives out no stand-in: the window is as it was before,
// and the next paste of ordinary text, or of as many new rare characters as
// there is room for, is taken. The refusal names what would work.
TEST(BoxCodes, ARefusedPasteLeavesTheStandInsAsTheyWere) {
    const size_t all = box_stand_in_count;
    struct Row {
        const char* what;
        size_t held_before;
        std::string pasted;
        std::string refusal;
    };
    const Row rows[] = {
        {"10,000 new in a fresh window", 0, run_of(0x20000, 10000),
         "The paste has 10,000 different rare characters new to this window, which has room for only 6,592 more, "
         "so the paste was refused: paste at most 6,592 of them."},
        {"one more than the room", 6000, run_of(0x20000, 593),
         "The paste has 593 different rare characters new to this window, which has room for only 592 more, so "
         "the paste was refused: paste at most 592 of them."},
        {"two new, room for one", all - 1, "\U0001F642-A\nB",
         "The paste has 2 different rare characters new to this window, which has room for only 1 more, so the "
         "paste was refused: paste at most 1 of them."},
        // Counted once each, however often they come.
        {"each new one twice", 10, run_of(0x20000, all - 9) + run_of(0x20000, all - 9),
         "The paste has 6,583 different rare characters new to this window, which has room for only 6,582 more, "
         "so the paste was refused: paste at most 6,582 of them."},
        {"an emoji into a full window", all, "A-\U0001F642",
         "This window can show at most 6,592 different rare characters and holds them all, so the paste with the "
         "new one \\U0001f642 was refused: paste text without new ones, or restart the program."},
        {"a line break into a full window", all, "12\n18\n30",
         "This window can show at most 6,592 different rare characters and holds them all, so the paste with the "
         "new one \\u000a was refused: paste text without new ones, or restart the program."},
        {"new ones before a byte that is not UTF-8", 0, run_of(0x20000, 100) + "\x80",
         "The pasted text is not UTF-8 (byte 0x80), so the paste was refused: paste UTF-8 text."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        BoxCodes codes;
        give_out(codes, row.held_before);
        const std::vector<char32_t> before = codes.stood_for();
        std::string refusal;
        EXPECT_EQ(codes.to_box(row.pasted, BoxInput::Pasted, &refusal), std::nullopt);
        EXPECT_EQ(refusal, row.refusal);
        EXPECT_EQ(codes.stood_for(), before) << "no stand-in given out";
        // Ordinary text, and what the window already holds, still go in.
        const std::string held = run_of(0xF0000, row.held_before) + " 12, 18, 30";
        EXPECT_EQ(codes.to_real(codes.to_box(held, BoxInput::Pasted).value_or("")), held);
        const size_t room = all - row.held_before;
        // As many new ones as there is room for go in, and not one more.
        if (room >= 2) {
            for (const std::string& next : {std::string("12\n18\n30"), std::string("\U0001F642-A")}) {
                const std::optional<std::string> box = codes.to_box(next, BoxInput::Pasted, &refusal);
                ASSERT_TRUE(box.has_value()) << refusal;
                EXPECT_EQ(codes.to_real(*box), next);
            }
            EXPECT_EQ(codes.stood_for().size(), row.held_before + 2);
        } else if (room == 1) {
            EXPECT_EQ(codes.to_real(codes.to_box("\U0001F642-A", BoxInput::Pasted).value_or("")), "\U0001F642-A");
        }
    }
}

// Over every room left (none, one, some, all) and every number of new rare
// characters around it, mixed with ordinary ones and ones already held: a
// paste goes in exactly when its new characters fit, giving out one
// stand-in for each; otherwise nothing changes.
TEST(BoxCodes, APasteGoesInExactlyWhenItsNewCharactersFit) {
    const size_t all = box_stand_in_count;
    for (const size_t held : {size_t{0}, size_t{1}, size_t{3000}, all - 2, all - 1, all}) {
        const size_t room = all - held;
        for (const size_t fresh : {size_t{0}, size_t{1}, room - std::min(room, size_t{1}), room, room + 1, room + 2,
                                   size_t{10000}}) {
            SCOPED_TRACE(::testing::Message() << held << " held, " << fresh << " new");
            BoxCodes codes;
            give_out(codes, held);
            const std::vector<char32_t> before = codes.stood_for();
            // New ones from U+20000, each after an ordinary letter and
            // before one already held, when there is one.
            std::string text;
            for (size_t i = 0; i < fresh; ++i) {
                text += "x";
                ze::append_utf8(text, static_cast<char32_t>(0x20000 + i));
                if (held > 0) ze::append_utf8(text, static_cast<char32_t>(0xF0000 + i % held));
            }
            std::string refusal;
            const std::optional<std::string> box = codes.to_box(text, BoxInput::Pasted, &refusal);
            if (fresh <= room) {
                ASSERT_TRUE(box.has_value()) << refusal;
                EXPECT_EQ(codes.to_real(*box), text);
                EXPECT_EQ(codes.stood_for().size(), held + fresh);
            } else {
                EXPECT_EQ(box, std::nullopt);
                EXPECT_EQ(codes.stood_for(), before);
                EXPECT_NE(refusal.find(room == 0 ? "holds them all" : "paste at most"), std::string::npos) << refusal;
            }
        }
    }
}

TEST(BoxCodes, ReadingABoxChangesNothingButItsStandIns) {
    BoxCodes codes;
    const std::string box = *codes.to_box("\U0001D7D3", BoxInput::Typed);
    // Bytes that are not UTF-8 and stand-ins never given out stay as they are.
    EXPECT_EQ(codes.to_real("a\xE9" + box + "\xE3\x90\x81"), "a\xE9\U0001D7D3\xE3\x90\x81");
    EXPECT_EQ(char_escape(0x1F642), "\\U0001f642");
    EXPECT_EQ(char_escape(0xE000), "\\ue000");
    EXPECT_EQ(char_escape(0x0A), "\\u000a");
}

}  // namespace
}  // namespace velmora
