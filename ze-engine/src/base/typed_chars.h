// How every reader of typed input takes one character: the question's
// tokens, number fields, list fields, vertex names and the pattern reading
// of edges all ask here, so one character is never a digit to one reader
// and a separator to another.
//
// Each character gets one kind, decided from its Unicode properties:
//     'A' '7' '中' '+' '\u0301'   Shown    draws something; the reader decides
//     ' ' '\t' '\u2009' '\u2028'  Blank    White_Space: separates
//     '\u200b' '\u2063' '\u3164'  Silent   default-ignorable: dropped by every reader
//     '\0' '\u202e' '\u0600'      Refused  refuses the number, entry or name
// A Silent character draws nothing and changes nothing shown, so a number
// or a name reads as if it were not there: "1\u20630" is 10, "A\u2060" is A.
// A Refused one is a control character, a direction control that reorders
// what is shown ("\u202e12" shows 21), a format character that draws a
// sign of its own (the Arabic number sign) or a code point with no
// character assigned: what it shows cannot be told, so nothing is read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ze {

enum class CharKind : uint8_t { Shown, Blank, Silent, Refused };

CharKind char_kind(char32_t c);

inline bool is_silent_char(char32_t c) { return char_kind(c) == CharKind::Silent; }
inline bool is_refused_char(char32_t c) { return char_kind(c) == CharKind::Refused; }

// The first Refused character of a text, if any.
std::optional<char32_t> first_refused_char(std::string_view text);
// The text without its Silent characters.
std::string without_silent_chars(std::string_view text);
// Whether the text holds a Silent character (plain ASCII never does).
bool has_silent_chars(std::string_view text);
// A text in Unicode normalisation form C: "e\u0301" -> "\u00e9". Names are
// compared in this form, so a name typed either way is one name.
std::string nfc_text(std::string_view text);
// A name as readers compare it: its Silent characters dropped, then in NFC.
std::string name_as_compared(std::string_view text);

// A Refused character as a message names it, escaped as messages write
// characters that draw nothing: "\u0000, a control character",
// "\u202e, a direction control".
std::string refused_char_text(char32_t c);

// The digits of one script run from its zero to its nine, so the zero names
// the script a decimal digit is written in: '7' -> '0', '\u0667' -> '\u0660',
// '\uff17' -> '\uff10', '\U0001d7d5' (mathematical bold 7) -> '\U0001d7ce'.
// None for a character that is no decimal digit ('\u00b2', '\u2460', 'x').
std::optional<char32_t> digit_zero(char32_t c);
// The blanks that locales write between digit groups: the space, the no-break
// space, the thin space and the narrow no-break space. No locale groups
// digits with a tab, a line break or any other blank.
bool is_digit_group_blank(char32_t c);
// The characters that end a line: LF, VT, FF, CR (so CR LF is two breaks
// around an empty piece), NEL and the line and paragraph separators. In a
// list, a line break always separates entries.
bool is_line_break(char32_t c);
// Whether the text holds a character that ends a line.
bool has_line_break(std::string_view text);
// The Unicode name of a character in lower case, as a message names it:
// "fullwidth comma", "mathematical left angle bracket"; "U+E000" for a
// character without a name.
std::string char_name(char32_t c);
// Punctuation of another script or width that ends or divides a sentence
// ("\u3002", "\uff0e", "\uff0c", "\u3001", "\uff1b", "\u061b", "\u0964"):
// the Terminal_Punctuation beyond ASCII. A list or edge reader reads only the
// ASCII stop, comma and semicolon.
bool is_foreign_terminal_punctuation(char32_t c);
// What such a character stands for, as its compatibility form or its name
// says: ',' for a comma, ';' for a semicolon, '.' for a full stop, else 0.
char32_t ascii_stand_in(char32_t c);
// The characters a minus sign is written with before a number: the
// hyphen-minus, the minus sign U+2212, the hyphens and dashes U+2010..U+2014
// and the full-width and small hyphen-minus. "–5" is -5 in every
// reader of numbers, as the question reader takes it.
bool is_minus_sign_char(char32_t c);
// The bytes of a sign at the start of a text: "+" or any minus sign above.
size_t sign_prefix_length(std::string_view text);
// Brackets beyond the ones a list encloses with, as a name's start or end
// holds them: the opening and closing punctuation of Unicode (Ps, Pe), the
// quotation marks (Pi, Pf) and the angle brackets '<' '>'.
bool opens_like_bracket(char32_t c);
bool closes_like_bracket(char32_t c);

}  // namespace ze
