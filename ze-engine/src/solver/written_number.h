// A number as running text writes it: the one reader of a number that
// stands in a sentence, which the question reader asks for every number it
// meets. Digit groups, and what is run into the digits, are read by the
// number field's own grammar (number_as_entry, coerce_input); what this
// file adds is where the number ends in a sentence, and which writings it
// holds back as having two readings.
//
// The sentence comes as pieces, each a run of characters the question
// reader cut it into (a number, a word, a mark, a bracketed group), with the
// white space written before it:
//     "n = 1 000 003."   -> n | = | 1 | 000 | 003 | .
//     read_number_at(pieces, 2) -> the Number 1000003, up to the "."
//
// Digits in groups of three read as one number, the groups separated all
// alike by commas, blanks (a space, a no-break, thin or narrow no-break
// space) or apostrophes: "1,000", "1 000 000", "1\u2009000", "1'000" are
// 1000 (the text of the number is its digits), "1.000.000" is 1000000 (two
// dots or more; "1.000" could be 1 or 1000). A text the field refuses is
// unread, so that no part of it is placed: irregular groups ("1,00", "1 2",
// "1\t000", "1.2.3"), the radix forms ("0x561", "0b101"), digits run into
// the letters that look like digits ("9l", "13195O"), into an exponent that
// is not one ("5e2x"), into digits of other scripts, fractions and other
// numerals ("1\uff10\uff10\uff10", "6\u00bd"), a sign run into a comma
// ("-,17"). Digits run into a variable's name stay apart: "12x", "61y\u00b2".
// "_" stands only between groups of three ("1_000"). A power in superscript
// digits is its value ("3\u2076" is 729) while a double holds it exactly.
//
// The question reader reads with two rules more than the field (Strict),
// since a question that could mean two things is withheld rather than
// answered:
//     "3 000"    Plain -> 3000; Strict -> unread: "'3 000' could be one
//                number or two" (one plain space may be a slip between two)
//     "12,34"    Plain -> unread (the field refuses it); Strict -> no number
//                here: the commas separate a list of 12 and 34
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ze {

// What a piece of a sentence is, as the question reader cut it.
enum class PieceKind : uint8_t { Word = 0, Number = 1, Group = 2, Symbol = 3 };

// One piece of a sentence: its characters and the white space before it.
struct WrittenPiece {
    std::string_view text;
    std::string_view gap;      // the white space written right before it
    bool after_space = false;  // white space or nothing right before it
    PieceKind kind = PieceKind::Symbol;
    // The characters typed for it, where the reader reads them otherwise
    // (a typographic apostrophe as "'"); else empty. A number's marks are
    // read as typed: "1’000" is 1000, "1'000’000" no number.
    std::string_view typed;
};

enum class NumberReading : uint8_t { Plain, Strict };

// What read_number_at found at a piece.
struct NumberAt {
    enum class Outcome : uint8_t {
        NoNumber,   // no number starts at the piece
        AsWritten,  // the piece is the number, as it stands
        Read,       // pieces [at, end) make the number `text`
        Unread,     // pieces [at, end) are a number the field refuses
    };
    Outcome outcome = Outcome::NoNumber;
    size_t end = 0;       // the piece after the number
    std::string written;  // the pieces' characters and the gaps between them ("1 000")
    // Read only: the number's text ("1000", "3547th", "1_000" kept as written),
    // the form a documented number is compared in ("1000", "3547th", "1000"),
    // its value, and whether commas grouped it ("1,000": in a list it could as
    // well be two entries).
    std::string text, lower;
    double value = 0;
    bool comma_groups = false;
};

// The number written from pieces[at] on.
NumberAt read_number_at(std::span<const WrittenPiece> pieces, size_t at, NumberReading reading = NumberReading::Strict);

// The entries of a tuple of numbers, the characters between its round
// brackets, each read as the field reads a list entry ("1,2.5 ,3" -> "1",
// "2.5", "3"; "2, - 7" -> "2", "-7"; "1\u2009000, 3" -> "1000", "3"; "1_000"
// -> "1000"), or none when it is no such tuple: an entry that is no decimal
// number, digits parted by a blank other than a no-break, thin or narrow
// no-break space ("1 000, 3": one number or two), fewer than two entries or
// more than 2000, or a comma glued before three digits beside a comma with
// a blank after it ("5,006, 12"), which may group the digits of one number.
std::optional<std::vector<std::string>> number_tuple(std::u32string_view inside);

// Whether a number text could mean two values: whole-number digits led by a
// zero ("012", "0010", "05th", which may be meant in binary or octal), or one
// to three digits with a point and three more ("1.000", "2.500": 1 or 1000).
bool has_two_values(std::string_view text);

// The note that names a number text the reader does not read, and why:
//     "3 000"  -> "'3 000' could be one number or two"
//     "36 7"   -> "'36 7' could be one number or several"
//     "5_61"   -> "'5_61' is not a number: '_' stands only between groups of
//                 three digits, as in '1_000', and a base written after a
//                 number is not read here"
//     "012"    -> "'012' has a leading zero: write the number in decimal, without it"
//     "1.000"  -> "'1.000' could be 1 or 1000: write which"
//     "2\u00b9\u2070\u2070" -> "'2\u00b9\u2070\u2070' is too large a number to read here"
//     "9l"     -> "'9l' is not a number"
std::string number_doubt(std::string_view text);
// The note on a number written in comma groups where a list could be read:
// "1000" -> "'1,000' could be one number or a list".
std::string comma_groups_doubt(std::string_view number);

// The question reader's doubt on the digits of a number written in a base
// ("1011", "FF", "1_011", with an optional sign), taken as typed: the text
// the base-conversion field is given, and reads by its own rule. The reader
// is stricter, since a question that could mean two things is withheld:
//     "1011", "-ff", "1_011"  -> none
//     "255_10" -> "'255_10' holds '_' where it groups no three digits; '_'
//                 stands only between groups of three, and a base is written
//                 in words ('from base 2')"
//     "1\u00a0011" -> "'1\u00a0011' holds a blank between its digits; write
//                 them together, as in '1011'"
//     "\u22121011" -> "'\u22121011' writes its sign as '\u2212' (minus sign);
//                 write it as '-' before the digits"
//     "10.11"  -> "'10.11' holds '.', which no digit of a base writes; write
//                 digits and letters only, as in '1011' or 'FF'"
std::optional<std::string> digit_text_doubt(std::string_view text);

// An optional sign, digits with an optional point and at least one digit,
// an optional exponent: "5.", ".5", "-2e3" yes; "1e", ".", "1_0" no.
bool is_decimal_text(std::string_view text);
// The value of a superscript digit ("\u00b2" is 2), or -1.
int superscript_digit(char32_t c);
// A list's text with each power written in superscript digits after a
// whole number's digits written as its value, where a double holds it
// exactly, as the question reader reads a power in every number place:
//     "84 and 3\u2076" -> "84 and 729"     "10\u2076, 5" -> "1000000, 5"
// Digits glued to a letter, a mark or a group mark before them ("x2\u00b2",
// "1,000\u00b2", "-3\u00b2") or to a character after the superscript
// digits ("3\u00b2x") are left as typed, for the field to read or refuse.
std::string with_superscript_powers(std::string_view text);
// A digit of any script, a letter number or another numeral ("\u00bd").
bool is_numeral_char(char32_t c);
// A dash or plus of another form than the keyboard's "-" and "+" (any dash
// punctuation, the fullwidth and small forms, the heavy minus): before a
// number, the number is not read without that sign, nor with one the field
// does not write.
bool is_other_sign_char(char32_t c);

}  // namespace ze
