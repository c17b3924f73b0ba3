// The question reader's text layer: a text becomes tokens, a text gives its
// content words, and a word gets its normal form. The search, the index, the
// documented forms and the reader all go through these three, so an indexed
// word and a question word always meet in the same form.
//
//     tokenize_question("x ≤ 3")        -> Word x, Symbol <, Symbol = (glued), Number 3
//     tokenize_question("(1,2.5 ,3)")   -> Group "(1, 2.5, 3)"
//     content_words("What's the x-ray dose?") -> x-ray, x, ray, dose
//     normalize_word("cities")          -> city
//
// All of it is pure: safe on any thread.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "solver/written_number.h"

namespace ze {

enum class TokenKind : uint8_t { Word = 0, Number = 1, Group = 2, Symbol = 3 };

struct QuestionToken {
    std::string lower;  // Unicode full lower case (a numeric tuple keeps `text`)
    std::string text;   // as written, after the character normalisation
    double value = std::numeric_limits<double>::quiet_NaN();  // numbers only
    // The characters it was read from, where they are not `text`: "19\u00b2"
    // for the Number 361, "1,000" for 1000, "-\n1" for a sign joined to its
    // number. Empty when they are `text`.
    std::string written;
    std::string gap;           // the white space written right before it
    bool after_space = false;  // white space or nothing right before it
    // A Word that stands where a number is written but that the field
    // refuses ("9l", "3\u2076x", "\uff14"): see is_unread_number.
    bool unread = false;
    // A Number written in groups with commas ("1,000"): for a list input it
    // could as well be a list.
    bool comma_groups = false;
    // A Symbol "-" typed as another dash ("\u2013", "\u2014", "\u2212", ...):
    // a bullet before a number is only the keyboard's "-".
    bool typographic = false;
    TokenKind kind = TokenKind::Symbol;
    // The characters typed for the token and for the gap before it, where
    // the reader read the question otherwise (a dash as "-", a curly quote
    // as a straight one, what draws nothing left out): then `retyped`. A
    // number joined from several tokens, a sign joined to its number and a
    // number in brackets after a word keep those of all their tokens.
    bool retyped = false;
    std::string typed, typed_gap;
};

// Only this much of a text is read, and no more tokens than this are made;
// the reader refuses a question whose token list reaches the token limit.
inline constexpr size_t kQuestionCharLimit = 2000;
inline constexpr size_t kQuestionTokenLimit = 400;

std::vector<QuestionToken> tokenize_question(std::string_view text);

// The characters the tokens are made of (the typographic dashes, quotation
// marks and operators written as their ASCII forms, the characters that
// draw nothing left out), each with the place of the typed character it
// stands for: chars[i] comes from typed[typed_at[i]]. `changed` when the
// two differ at all.
struct NormalisedText {
    std::u32string chars;
    std::u32string typed;
    std::vector<size_t> typed_at;
    bool changed = false;
};
NormalisedText normalised_with_origins(std::string_view text);

// The characters typed for the tokens [first, first + count) and the gaps
// between them, every one: "C-A\u200b" where the tokens read "C-A",
// "1\u22122" where they read "1-2". A token joined from several gives
// the characters it was read from.
std::string tokens_as_typed(std::span<const QuestionToken> tokens, std::pair<size_t, size_t> range);

// The text of tokens from..to (inclusive) as written, with the gaps between
// them; "" for an empty span.
std::string tokens_text(std::span<const QuestionToken> tokens, size_t from, size_t to);

// Whether the token is the Symbol `text` ("=", ":", "(").
bool symbol_is(const QuestionToken& t, std::string_view text);
// Whether `word` is one of `list`.
bool in_list(std::string_view word, std::span<const std::string_view> list);
bool in_list(std::string_view word, std::initializer_list<std::string_view> list);

// The numbers of the tokens read as the number field reads them, by the
// solver's reader of a number in running text (solver/written_number.h):
// digit groups joined over several tokens become one Number ("1 000 000"
// is 1000000), and a number the field refuses, or that could mean two
// values, one unread Word, so that no step places a part of it ("0x561",
// "9l", "3 000", "012", "1.000"). Besides, a number written in other
// digits or as another numeral ("\uff14", "\u2460", "\u216b") standing on
// its own is an unread Word; so is a letter or mark that stands as an entry
// of a list of numbers ("I, 3, 5", "4, ., 10", "NaN", "_4"), so that the
// list is never read without it; so is a number after a right-to-left
// override, which shows it reversed, or after a sign of another form
// ("\uff0d17", "\ufe63 5"). Part of a date, a time or an edge keeps its
// leading zero ("12/03/2025", "10:05", "01-02").
void read_written_numbers(std::vector<QuestionToken>& tokens);
// A Word made of a number the field refuses ("0x561", "3l").
bool is_unread_number(const QuestionToken& token);
// The reply's note that names such a token: "'9l' is not a number" (see
// number_doubt).
std::string not_a_number_doubt(const QuestionToken& token);

// The doubt that names the question's first number the field refuses, or ""
// when every number is read.
std::string unread_number_doubt(std::span<const QuestionToken> tokens);
// The note on a number written in comma groups where a list could be read:
// "'1,000' could be one number or a list".
std::string comma_groups_doubt(const QuestionToken& token);

// The normalised words of the Word tokens, stop words left out; a hyphenated
// word comes whole and then in its parts.
std::vector<std::string> content_words(std::string_view text);

// Greek letters by name, then plural endings: "σ" -> "sigma", "graphs" ->
// "graph", "series" -> "sery", "class", "radius", "times" unchanged. Letter
// case is left as it is.
std::string normalize_word(std::string_view word);

// 110 words that carry no meaning for the reader, compared with a word that
// is already lower-case.
extern const std::array<std::string_view, 110> STOP_WORDS;
bool is_stop_word(std::string_view word);

// The reader's white space: the Unicode White_Space property exactly.
bool is_reader_space(char32_t c);
// The text with each run of the reader's white space (line breaks too) as
// one space and none at either end, as a wording is compared or shown.
std::string blanks_as_one(std::string_view text);
// The text without the reader's white space at either end.
std::string_view trim_reader_space(std::string_view text);
// Unicode scalar values; a byte that is no valid UTF-8 counts as one.
size_t reader_char_count(std::string_view text);
// `text` without its apostrophes (').
std::string without_apostrophes(std::string_view text);

}  // namespace ze
