// What a text box of the window holds for each character, and back.
//
// The window's toolkit (Debian's Dear ImGui 1.86) keeps a box's text as
// 16-bit characters: a character beyond U+FFFF would become U+FFFD. It also
// drops a typed character of the private-use area U+E000..U+F8FF, and a
// pasted control character (a line break, a tab); a line end beyond ASCII
// (U+0085, U+2028, U+2029) it keeps, but draws as nothing, so that the
// lines of a question run together in a one-line box. So a box holds each such
// character as a stand-in: a code point of the CJK Extension A block
// U+3400..U+4DBF, which the toolkit keeps as it is, given out on first use
// and kept for the life of the window. A character of that block typed for
// real gets a stand-in of its own too, so no stand-in is ever read as a
// character the user typed. Reading a box turns every stand-in back into
// its character: what the engine, the search and the question reader get is
// exactly what was typed or pasted.
//
// A box cannot hold NUL, a surrogate code point or a number beyond
// U+10FFFF (none of them is a character of UTF-8 text), nor a new character
// once the 6,592 stand-ins are used up: such a paste or key is refused, and
// the refusal names the character as its escape. A paste takes its
// stand-ins all at once or not at all: one whose new characters outnumber
// the stand-ins left is refused whole, says how many it has and how many
// fit, and leaves the window's stand-ins as they were, so that the next
// paste finds the same room.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace velmora {

inline constexpr char32_t box_stand_in_first = 0x3400;
inline constexpr char32_t box_stand_in_last = 0x4DBF;
inline constexpr size_t box_stand_in_count = box_stand_in_last - box_stand_in_first + 1;

// True when the toolkit keeps `c` in a box as it is, typed or pasted.
bool box_keeps_as_is(char32_t c);

// How a character reached the box, for the refusal's wording.
enum class BoxInput { Typed, Pasted };

// The sentence a box shows when it refuses a character (or, when the text
// is not UTF-8, the first byte that breaks it).
std::string box_refusal(char32_t c, BoxInput how);
std::string box_refusal_of_byte(unsigned char byte);

// The sentence for a new character `c` once every stand-in is given out.
std::string box_full_refusal(char32_t c, BoxInput how);

// The sentence for a paste with `fresh` different characters that need a
// stand-in of their own, of which only `room` (> 0) are left.
std::string box_room_refusal(size_t fresh, size_t room);

// "\u0009", "\ue000", "\U0001f642": how messages write a character.
std::string char_escape(char32_t c);

// One window's stand-ins.
class BoxCodes {
public:
    // The code point the box holds for `c`: c itself when the toolkit keeps
    // it, else its stand-in (given out now on first use). None when the box
    // cannot hold it.
    std::optional<char32_t> hold(char32_t c);

    // The character a held code point stands for (itself when it is no
    // stand-in given out).
    char32_t real(char32_t held) const;

    // Why hold(c) gave none: the window's room is full, or no box holds c.
    std::string refusal(char32_t c, BoxInput how) const;

    // UTF-8 text as a box holds it. When the text has a character no box
    // can hold, bytes that are not UTF-8 (the first is named), or more new
    // characters than stand-ins left, none, with the sentence that says so
    // in `refusal`, and no stand-in is given out.
    std::optional<std::string> to_box(std::string_view text, BoxInput how, std::string* refusal = nullptr);

    // A box's text with every stand-in turned back into its character.
    // Bytes that are not UTF-8 are kept as they are.
    std::string to_real(std::string_view box) const;

    // The characters of the stand-ins given out, the first stand-in's first.
    const std::vector<char32_t>& stood_for() const { return real_of_; }

private:
    std::vector<char32_t> real_of_;                     // by stand-in - box_stand_in_first
    std::unordered_map<char32_t, char32_t> stand_in_;  // character -> its stand-in
};

}  // namespace velmora
