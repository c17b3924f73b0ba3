// The characters the program's text font draws. The window sets every
// text in DejaVu Sans or a face that falls back to it, and its toolkit holds
// no character beyond U+FFFF; a message writes any other character as its
// escape, so that it never shows as a replacement mark.
#pragma once

namespace ze {

// True when DejaVu Sans (2.37) maps `c` to a glyph and c is at most U+FFFF.
bool font_draws_char(char32_t c);

}  // namespace ze
