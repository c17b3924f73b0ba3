// Every text box of the window (the question box, the search box, the
// form's value and unit boxes) is drawn by text_box, which keeps the box's
// text exactly as typed or pasted, from every plane of Unicode.
//
// The program's strings hold the real characters. A box holds each
// character the toolkit would change or drop as a stand-in (BoxCodes, one
// table per window): text_box hands the toolkit the string as the box holds
// it and reads an edit back with the stand-ins turned into their
// characters; a typed character is turned into what the box holds before
// the toolkit sees it (box_character), and so is a paste, through the
// clipboard reader that install_box_clipboard wraps. A copy or cut out of a
// box puts the real characters on the clipboard. A stand-in is drawn as a
// small box around the character's code point in hex digits (the embedded
// faces draw no character beyond U+FFFF), made of art the font atlas holds
// once: however many stand-ins a window gives out, the atlas never grows.
//
// A character no box can hold (see BoxCodes) is refused: the paste inserts
// nothing, the key types nothing, and the box shows the refusal under it
// until its text next changes or it loses the keyboard.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <imgui.h>

namespace velmora {

// A one-line text box over `text` (the real characters), with a hint shown
// while it is empty (none when `hint` is null). True when the user changed
// the text in this frame. Draws no refusal: call box_refusal_ui where the
// message should stand.
bool text_box(const char* label, const char* hint, std::string* text, ImGuiInputTextFlags flags = 0);

// The refusal of the box with this label (in the current id scope), as a
// wrapped line in the error colour; nothing when there is none.
void box_refusal_ui(const char* label, ImVec4 colour);

// The refusal a box shows now (empty for none): for the tests.
std::string box_refusal_shown(ImGuiID box);

// Hands a typed character to the toolkit as the boxes hold it, or refuses
// it for the box that has the keyboard.
void box_character(ImGuiIO& io, char32_t c);

// Wraps the clipboard functions `io` holds: a paste into a box reaches it as
// the box holds it (or is refused), a copy or cut out of a box leaves with
// the real characters. Other readers and writers of the clipboard are
// passed through. A second call changes nothing.
void install_box_clipboard(ImGuiIO& io);

// The current context's stand-ins given out so far, each with the
// character it stands for, and a count that grows with them (the fonts
// give each a glyph).
std::vector<std::pair<ImWchar, char32_t>> box_stand_ins();
size_t box_stand_in_count_now();

// The text as a label draws it: a character beyond U+FFFF, which the
// toolkit would draw as "\xEF\xBF\xBD", is written as its escape
// ("\U0001f642"), as the engine's messages write a character the font lacks;
// every line end (CR LF, CR, VT, FF, U+0085, U+2028, U+2029) is the line
// break LF is, where the toolkit would draw nothing and run the lines
// together.
std::string label_text(std::string_view text);

}  // namespace velmora
