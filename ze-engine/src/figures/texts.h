// Text routines of the figures: the markup escape, the two cut rules, case
// changes of a first character, complex values and list splitting. Texts are
// UTF-8 and every count is in characters (Unicode scalar values).
//
//     xml_escape("a<b & \"c\"")     "a&lt;b &amp; &quot;c&quot;"
//     cut_text("An optimal colouring: each vertex", 30)  "An optimal colouring: each..."
//     cut_text("abcdefghij", 8)      "abcde..."      (one word: cut inside it)
//     distinct_labels({"divisible_by_any", "divisible_by_none"}, 12)
//                                    both whole, not "divisible..." twice
//     keep_tail("abcdefgh", 6)       "..efgh"
//     lower_first("The answer")      "the answer";   lower_first("RSA modulus") unchanged
//     decapitalize("Number of parts") "number of parts"; decapitalize("C(n, k) = 3") unchanged
//     label_stem("mass of the body (kg)")  "mass of the body"
//     math_text("c = m^e mod n")     "c = mᵉ mod n"
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "json/json.h"

namespace ze {

// "&" -> "&amp;", "<" -> "&lt;", ">" -> "&gt;", '"' -> "&quot;"; apostrophes
// stay. Characters that XML 1.0 forbids (controls other than tab, line feed
// and carriage return, U+FFFE, U+FFFF) are dropped, and a byte that is not
// valid UTF-8 becomes U+FFFD, so the result is always well-formed text.
std::string xml_escape(std::string_view text);

// The text when it has at most n characters, else a head of at most n - 3
// characters followed by "...". The head ends where a word ends (blanks,
// punctuation, "_" and "-" part words) and never inside a number as
// number_text writes it: "x = 1 000 000 007 at n = 5" at 12 characters is
// "x =...", nor inside a bracket pair: "the terms [a0, a1, ..., an]" at 24
// is "the terms...". Blanks and joining marks before the "..." are dropped.
// Only a first word longer than n - 3 characters is cut inside.
std::string cut_text(std::string_view text, size_t n);
// The same cut, under the name the drawing routines use.
std::string shorten_text(std::string_view text, size_t n);
// The first place of `mark` at or after `from` that lies outside every
// bracket pair, or npos: a label shortened there never leaves a bracket
// open ("the partial quotients [a0, a1, ..., an]" has no ", " outside).
size_t find_outside_brackets(std::string_view text, std::string_view mark, size_t from = 0);
// The labels of a list of items, each cut to n characters, except that two
// different names never read the same: both then show more of themselves
// until they differ. Equal names keep equal labels.
std::vector<std::string> distinct_labels(const std::vector<std::string>& names, size_t n);
// The longest name a caption writes whole. A caption lists names so that a
// reader can tell which is which; the page's text of the inputs gives each
// one whole.
inline constexpr size_t kCaptionNameChars = 40;
// Names as a caption lists them, the way the network figures' captions cut
// them: a name longer than 40 characters keeps 39 of them around a "…", its
// first ones or, where that leaves two different names alike, its first
// ones and the fewest last ones that tell every two apart (one split for
// all); its first 39 where no split does.
//     63 characters, "v00_xxx…x", "v01_xxx…x"   "v00_" + 35 "x" + "…", "v01_" + 35 "x" + "…"
//     "Llanfair" + 60 "x" + "00", "Llanfair" + 60 "x" + "01"
//         -> "Llanfair" + 30 "x" + "…0", "Llanfair" + 30 "x" + "…1"
std::vector<std::string> names_for_caption(const std::vector<std::string>& names);
// The text when it has at most n characters, else ".." and its last n - 2.
std::string keep_tail(std::string_view text, size_t n);

// The faces the style sheet draws figure texts in: the DejaVu Sans of
// legends, node names, tick numbers and values, and its bold (axis titles,
// value labels, headers, the answer line). Numbers are in the sans face:
// its ten digits have one advance, so a column of them lines up.
enum class TextFace { Sans, Bold };
// How wide a text is drawn, in figure units, at a font size: the sum of the
// advances of its characters in the embedded face (ASCII, digits, the thin
// space, superscripts and the usual symbols exactly; other letters by an
// average a little above the face's own). A superscript or subscript
// character counts as text_markup draws it: its plain character at the
// exponent's size.
//     text_width("1 000", 14, Sans)   38.4 (4 digits of 0.636 em, a thin space of 0.2 em)
double text_width(std::string_view text, double size, TextFace face);
// The advance of one character, in the face's units (2048 to the em): a
// whole number, so that the advances of a text add up to its width in any
// order, exactly as text_width adds them.
double char_units(char32_t c, TextFace face);
// The text when it is at most `room` units wide at the size, else cut as
// cut_text cuts it, to the most characters whose cut text fits (the "..."
// counted); "..." alone when not even one character fits.
std::string fit_text(std::string_view text, double room, double size, TextFace face);
// distinct_labels with a room in units instead of a count: each name whole
// when it fits, else cut to the room; two different names never read the
// same (they then show more of themselves, past the room, until they differ).
std::vector<std::string> fit_labels(const std::vector<std::string>& names, double room, double size, TextFace face);

// The least size of any figure text: 8 px at the scale the window draws a
// figure. The window never shows a figure's 520 units across fewer than 340
// pixels (in a narrow card it reaches into the margin, or scrolls), so a
// text of 8 pixels there is 8 · 520 / 340 = 12.24 units, set at 12.3.
inline constexpr double kSmallestShownWidth = 340.0;
inline constexpr double kLeastTextSize = 12.3;
static_assert(kLeastTextSize * kSmallestShownWidth / 520.0 >= 8.0);

// The superscript form of a character ("2" gives "²", "-" and "−" give
// "⁻", "k" gives "ᵏ"), or 0 where Unicode has none; and back, the plain
// character a superscript character raises ("⁻" gives "−"), or 0.
char32_t superscript_form(char32_t c);
char32_t raised_plain(char32_t c);
// The plain character a subscript character lowers ("₁" gives "1", "ₙ"
// gives "n", "₋" gives "−"): its compatibility mapping; 0 for any other.
// And back, the subscript form of a character ("n" gives "ₙ"), or 0.
char32_t lowered_plain(char32_t c);
char32_t subscript_form(char32_t c);
// A superscript character of the fonts is a small glyph: DejaVu draws "²"
// at about 0.56 of the text's size, 4.6 pixels for a tick number at the
// window's smallest scale. A figure draws an exponent as its plain
// characters, raised, at the exponent size: 0.8 of the text's size and
// never under the least size. It stands the rise above the baseline.
//     exponent_size(14) 12.3    exponent_size(20) 16    exponent_rise(14) 5.6
double exponent_size(double size);
double exponent_rise(double size);
// A subscript (an index, "Bₙ", "x₁") is drawn the same way at the same
// size, lowered by the index drop below the baseline.
//     index_drop(14) 2.8    index_drop(15) 3.0
double index_drop(double size);
// How far a text set at `size` reaches above its baseline: 0.76 of the
// size, or to the top of its raised exponent where that is higher.
double text_ascent(std::string_view text, double size);
// How far it reaches below its baseline: 0.24 of the size, or to the
// bottom of its lowered index where that is lower.
double text_descent(std::string_view text, double size);
// The family of a raised span: the figure's sans face, whose 0 has no dot
// inside, whatever family a viewer gives the text (its weight is the text's).
inline constexpr std::string_view kRaisedFamily = "system-ui,sans-serif";
// A figure text as the content of an SVG text element set at `size`:
// escaped as xml_escape escapes it, and each run of superscript characters
// written as its plain characters in a raised span at the exponent size in
// the sans face, each run of subscript characters so in a lowered span:
//     text_markup("1 × 10¹⁵ − 10", 14)
//         "1 × 10<tspan baseline-shift=\"5.6\" style=\"font-family:system-ui,sans-serif;font-size:12.3px\">15</tspan> − 10"
//     text_markup("Bₙ", 15)
//         "B<tspan baseline-shift=\"-3.0\" style=\"font-size:12.3px\">n</tspan>"
std::string text_markup(std::string_view text, double size);

// The first character by its full upper-case mapping ("ß" gives "SS"),
// unless the text opens with a mathematical symbol, a one-letter word
// ("a⁻¹ mod m", "c = mᵉ mod n", "p(n)"), whose case is its meaning; the
// article "a" before a word ("a prime") is no symbol.
std::string first_upper(std::string_view text);
// The first character lower-cased, unless the first word (up to the first
// white space) holds two or more upper-case letters.
std::string lower_first(std::string_view text);
// The first character lower-cased when the first word (up to the first
// white space) is an ordinary capitalised word: an upper-case letter and at
// least one more character, all lower-case. "GCD of a", "C(n, k)" and "X"
// stay as they are.
std::string decapitalize(std::string_view text);
// The first character lower-cased, always.
std::string lowercase_first(std::string_view text);
// The text before the last " (" when that parenthesis closes the text (a
// note such as a unit), or the whole text: "k (r − 1) + 1" stays whole.
std::string label_stem(std::string_view label);

// A meaning as a figure shows it: the programming notation of a data text
// written as mathematics, so that a title, an axis or a caption reads
//     "e^(-1) mod phi(n)"    "e⁻¹ mod φ(n)"
//     "floor(sqrt(d))"       "⌊√d⌋"
//     "0 <= r < m", "a*b"    "0 ≤ r < m", "a·b"
//     "n - isqrt^2"          "n − isqrt²"
// An exponent is written in superscript characters (a group in
// parentheses or braces loses them); one with a character that has no
// superscript form reads "x to the power q". Hyphens of words
// ("non-negative", "A-Z") stay; a minus between blanks or before a number
// becomes "−".
std::string math_text(std::string_view text);

// One character as UTF-8 text.
std::string char_display(char32_t c);

// The value of a JSON number whose text reads as a finite float.
std::optional<double> finite_number(const json::Value& v);
// A number as figure texts write it. A whole number is written exactly up
// to 15 digits, in groups of three parted by thin spaces once it has more
// than 4 digits; a larger one as a mantissa of 6 significant digits (fewer
// when its trailing digits are zeros) times a power of ten. Any other
// number keeps `digits` significant digits, positional from 10⁻⁴ up to
// 10^digits and as a mantissa times a power of ten beyond. No text holds
// "e+" or "e-":
//     1000000007      "1 000 000 007"       (U+2009 between the groups)
//     2.62144e23      "2.62144 × 10²³"
//     3.14159         "3.142"               0.00001234   "1.234 × 10⁻⁵"
std::string number_text(double x, int digits = 4);
// A whole number from 10⁴ up as its exact mantissa and power of ten, for
// labels short of room: 200000000000000 gives "2 × 10¹⁴", 1000000010 gives
// "1.00000001 × 10⁹"; anything else as number_text writes it.
std::string power_of_ten_text(double x);
// "10" and the exponent in superscript digits: 10⁻⁵, 10²³.
std::string power_of_ten(int64_t e);
// A number given exactly as its decimal digits (no leading zeros) times a
// power of ten, written as number_text writes numbers but with every digit
// it has, so that it reads as its value exactly: whole below 10¹⁵ in groups
// of three, positional from 10⁻⁴ up, a mantissa and a power of ten beyond.
//     "10605", 6      "1.0605 × 10¹⁰"         "878995865", 14   "8.78995865 × 10²²"
//     "25", -2        "0.25"                  "1000000007", 0   "1 000 000 007"
std::string exact_number_text(bool negative, std::string_view digits, int64_t exponent);
// The same number, when whole and from 10⁴ up, as its mantissa and power of
// ten as power_of_ten_text writes it ("2 × 10¹⁴"); else as exact_number_text.
std::string exact_power_text(bool negative, std::string_view digits, int64_t exponent);
// Decimal digits parted in groups of three by thin spaces once there are
// more than 4, as tick numbers and whole numbers are written everywhere in
// the figures: "12345" gives "12 345", "1234" stays.
std::string grouped_digits(std::string_view digits);

// A number a figure states. `exact` is its exact value as the page's row
// gives it: a whole number with every digit (grouped_digits), any other
// number as the row writes it (6 significant digits, the whole part
// grouped); empty when no exact value is known. `rounded` is the value as
// number_text writes it.
struct NumberWords {
    std::string exact;
    std::string rounded;
};
// The words of a JSON number as the page's row shows it; none for any other
// value and for a number beyond the floats.
std::optional<NumberWords> number_words(const json::Value& v);
// The words of a computed float, which no row shows (a sample's value, an
// entry as the figures read it): exact when it is whole below 2⁵³ or its
// 6 significant digits read back as itself.
NumberWords number_words(double x);
// The one rule of every stated number: "=" only before the exact value, and
// only when it has at most `room` characters; else "≈" before the rounded
// value.
//     1000000000000037, room 40    "= 1 000 000 000 000 037"
//     1000000000000037, room 12    "≈ 1 × 10¹⁵"
//     6192.1231884 (row 6192.12)   "= 6192.12" at room 40, "≈ 6192" at room 5
std::string stated_number(const NumberWords& w, size_t room);
// The same for a label that is the value alone (a bar's): the exact value,
// or "≈" and the rounded value.
std::string number_label(const NumberWords& w, size_t room);
// The room of a number a sentence states (a caption, the answer line): a
// number of 30 digits written whole.
inline constexpr size_t kStatedNumberChars = 40;
// The room of one entry of a list a sentence states.
inline constexpr size_t kEntryNumberChars = 20;

// The texts of numbers shown side by side (the ticks of one axis, the ends
// of a range), each as number_text writes it, with more significant digits,
// up to 15, while two different values would read the same.
std::vector<std::string> number_texts(const std::vector<double>& xs, int digits = 4);

// (re, 0) of a finite number, (re, im) of an object whose "re" and "im" are
// finite numbers; anything else none.
std::optional<std::pair<double, double>> complex_from_json(const json::Value& v);
// "3", "1.5 - 0.25i", "0 + 1i".
std::string complex_text(double re, double im);

// The trimmed, non-empty pieces between any of three separator characters:
// " 1, 2;;3  4 " with ',', ';', ' ' gives "1", "2", "3", "4".
std::vector<std::string> split_items(std::string_view text, char32_t a, char32_t b, char32_t c);

// The characters of a text, decoded.
std::u32string utf8_chars(std::string_view text);
std::string utf8_text(std::u32string_view chars);

}  // namespace ze
