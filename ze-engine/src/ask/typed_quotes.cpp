#include "ask/typed_quotes.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <optional>
#include <utility>
#include <vector>

#include "ask/tokens.h"
#include "base/typed_chars.h"
#include "base/utf8.h"
#include "solver/coerce.h"

namespace ze {
namespace {

// The read text as UTF-8, with the character each byte belongs to, as a
// message's piece is matched against it: each character decomposed (a
// field keeps "C\u0301" composed as "\u0106"), what draws nothing left out
// (the field's text may keep a joiner the reading dropped), every blank a
// space (a field keeps "\u2000" as "\u2002"). Lowered, each character is
// in lower case too, as the reader names a word ("findः" of "Find\u200dः").
struct ReadText {
    std::string bytes;
    std::vector<size_t> char_of_byte;
};

void append_matched(std::string& out, char32_t c, bool lowered) {
    if (is_silent_char(c)) return;
    UChar32 u = static_cast<UChar32>(c);
    if (u_charType(u) == U_SPACE_SEPARATOR) u = ' ';
    if (lowered) u = u_tolower(u);
    static const icu::Normalizer2* const nfd = [] {
        UErrorCode status = U_ZERO_ERROR;
        const icu::Normalizer2* n = icu::Normalizer2::getNFDInstance(status);
        return U_SUCCESS(status) ? n : nullptr;
    }();
    icu::UnicodeString parts;
    if (nfd == nullptr || !nfd->getDecomposition(u, parts)) {
        append_utf8(out, static_cast<uint32_t>(u));
        return;
    }
    for (int32_t k = 0; k < parts.length();) {
        const UChar32 part = parts.char32At(k);
        append_utf8(out, static_cast<uint32_t>(part));
        k += U16_LENGTH(part);
    }
}

ReadText read_text(const NormalisedText& n, bool lowered = false) {
    ReadText out;
    for (size_t i = 0; i < n.chars.size(); ++i) {
        append_matched(out.bytes, n.chars[i], lowered);
        out.char_of_byte.resize(out.bytes.size(), i);
    }
    return out;
}

// The text as the read text is matched.
std::string matched_text(std::string_view s, bool lowered = false) {
    std::string out;
    for (size_t i = 0; i < s.size();) append_matched(out, next_utf8_char(s, i), lowered);
    return out;
}

// The typed characters that the read characters from..to (exclusive) come
// from, each once ("≤" is read as two characters), with every character
// typed between them that the reading left out: "10\u200b00" is quoted so,
// never as "1000" nor with a character twice.
std::u32string typed_span(const NormalisedText& n, size_t from, size_t to) {
    return n.typed.substr(n.typed_at[from], n.typed_at[to - 1] + 1 - n.typed_at[from]);
}

// The piece as typed, and the read character it starts at. Where the read
// text holds it at places typed differently ("'" read from both "‘" and
// "’"), the first place at or after `after` is taken: a message names the
// pieces of the question in their order ("the name "‘D’": a name does not
// start with "‘""). None when the read text does not hold it.
std::optional<std::pair<std::u32string, size_t>> typed_piece(const NormalisedText& n, const ReadText& r,
                                                             std::string_view piece, size_t after) {
    std::optional<std::pair<std::u32string, size_t>> first, first_after;
    bool alike = true;
    for (size_t at = r.bytes.find(piece); at != std::string::npos; at = r.bytes.find(piece, at + 1)) {
        // Only whole characters: a piece that starts or ends inside one is
        // no piece of the text. The start of one character's decomposition
        // is that character: a field that decomposes "\u2adc" names the
        // "\u2add" it starts with.
        const size_t end = at + piece.size();
        const bool within_one = r.char_of_byte[end - 1] == r.char_of_byte[at];
        if ((at > 0 && r.char_of_byte[at - 1] == r.char_of_byte[at]) ||
            (end < r.bytes.size() && r.char_of_byte[end - 1] == r.char_of_byte[end] && !within_one))
            continue;
        const size_t from = r.char_of_byte[at];
        std::pair<std::u32string, size_t> typed{typed_span(n, from, r.char_of_byte[end - 1] + 1), from};
        if (first && first->first != typed.first) alike = false;
        if (!first) first = typed;
        if (!first_after && from >= after) first_after = typed;
    }
    if (!first || alike) return first;
    return first_after;
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A quoted piece with the characters a message writes escaped ("\u0009"
// for a tab) written as those characters, and the characters so escaped.
std::pair<std::string, std::u32string> unescaped(std::string_view piece) {
    std::pair<std::string, std::u32string> out;
    for (size_t i = 0; i < piece.size();) {
        const size_t digits = piece.substr(i, 2) == "\\u" ? 4 : piece.substr(i, 2) == "\\U" ? 8 : 0;
        char32_t c = 0;
        bool escape = digits != 0 && i + 2 + digits <= piece.size();
        for (size_t k = 0; escape && k < digits; ++k) {
            const int h = hex_value(piece[i + 2 + k]);
            escape = h >= 0;
            c = static_cast<char32_t>((c << 4) | static_cast<char32_t>(h < 0 ? 0 : h));
        }
        if (escape && c <= 0x10FFFF) {
            append_utf8(out.first, static_cast<uint32_t>(c));
            out.second += c;
            i += 2 + digits;
        } else {
            out.first += piece[i++];
        }
    }
    return out;
}

// The character escaped as the message escaped it.
std::string escaped(char32_t c) {
    static const char kHex[] = "0123456789abcdef";
    const int digits = c > 0xFFFF ? 8 : 4;
    std::string out = c > 0xFFFF ? "\\U" : "\\u";
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out += kHex[(c >> shift) & 0xF];
    return out;
}

// Whether a message writes the character as its escape ("\u200b").
bool shown_escaped(char32_t c) {
    std::string one;
    append_utf8(one, static_cast<uint32_t>(c));
    return visible_controls(one) != one;
}

bool opens_quote_after(char c) { return c == ' ' || c == '(' || c == ':' || c == ',' || c == ';'; }
bool closes_quote_before(char c) {
    return c == ' ' || c == ')' || c == ':' || c == ',' || c == ';' || c == '.';
}

}  // namespace

std::string quoted_as_typed(std::string_view message, std::string_view question) {
    // Every character the reader reads as another is beyond ASCII: a
    // question of ASCII alone is read as typed.
    if (ascii_prefix_length(question) == question.size()) return std::string(message);
    // The reading and its matched texts are made only for a piece that the
    // question does not type as quoted, which most messages have none of.
    std::optional<NormalisedText> n;
    std::optional<ReadText> r, lower;
    std::string out;
    size_t i = 0, after = 0;
    while (i < message.size()) {
        const char q = message[i];
        if ((q != '\'' && q != '"') || (i > 0 && !opens_quote_after(message[i - 1]))) {
            out += message[i++];
            continue;
        }
        // The closing mark: the next one of the same kind that ends a word.
        size_t close = std::string::npos;
        for (size_t j = message.find(q, i + 1); j != std::string::npos; j = message.find(q, j + 1))
            if (j + 1 == message.size() || closes_quote_before(message[j + 1])) {
                close = j;
                break;
            }
        if (close == std::string::npos || close == i + 1) {
            out += message[i++];
            continue;
        }
        // A long piece is cut, and its end marked with "…": its beginning
        // is what the question types.
        static constexpr std::string_view kCut = "\u2026";
        const std::string_view whole_piece = message.substr(i + 1, close - i - 1);
        const bool cut = whole_piece.size() > kCut.size() && whole_piece.ends_with(kCut);
        const std::string_view piece = cut ? whole_piece.substr(0, whole_piece.size() - kCut.size()) : whole_piece;
        const auto [read_piece_text, escapes] = unescaped(piece);
        std::optional<std::pair<std::u32string, size_t>> found;
        // Advice names the value meant, never the text typed: "write it as
        // \"A'\"" stays so where the question types "A\u2019".
        const bool advice = message.substr(0, i).ends_with("write it as ");
        if (!advice && question.find(read_piece_text) == std::string_view::npos) {
            if (!n) {
                n = normalised_with_origins(question);
                r = read_text(*n);
            }
            found = typed_piece(*n, *r, matched_text(read_piece_text), after);
            // A word the reader names in lower case is its typed text where
            // the reading left characters out of it ("Find\u200dः" for
            // "findः") or where it holds more than letters ("C\U0001f15fompute");
            // a word of letters alone keeps its lower-case name.
            if (!found) {
                if (!lower) lower = read_text(*n, true);
                found = typed_piece(*n, *lower, matched_text(read_piece_text, true), after);
                std::string typed_lower;
                bool letters = true;
                if (found)
                    for (const char32_t c : found->first) {
                        const UChar32 u = static_cast<UChar32>(c);
                        letters = letters && (u_isalpha(u) || (U_GET_GC_MASK(u) & U_GC_M_MASK) != 0 || u == '\'' ||
                                              u == '-');
                        append_utf8(typed_lower, static_cast<uint32_t>(u_tolower(u)));
                    }
                if (found && letters && typed_lower == read_piece_text) found.reset();
            }
        }
        if (!found) {
            out.append(message.substr(i, close + 1 - i));
            i = close + 1;
            continue;
        }
        const std::u32string& typed = found->first;
        after = found->second;
        std::string typed_text;
        for (const char32_t c : typed) {
            // What the message escaped, and what draws nothing, as a message
            // writes it.
            if (escapes.find(c) != std::u32string::npos || shown_escaped(c)) typed_text += escaped(c);
            else append_utf8(typed_text, static_cast<uint32_t>(c));
        }
        out += q;
        out += typed_text;
        if (cut) out += kCut;
        out += q;
        i = close + 1;
        // A single character's name after it: "'\'' (apostrophe)" names the
        // typed "‘" as "left single quotation mark".
        size_t k = 0;
        std::u32string read_piece;
        for (size_t b = 0; b < read_piece_text.size();) read_piece += next_utf8_char(read_piece_text, b);
        if (read_piece.size() == 1 && typed.size() == 1) {
            const std::string said = " (" + char_name(read_piece[0]) + ")";
            if (message.substr(i, said.size()) == said) {
                out += " (" + char_name(typed[0]) + ")";
                k = said.size();
            }
        }
        i += k;
    }
    return out;
}

std::string text_as_typed(std::string_view piece, std::string_view question) {
    if (piece.empty()) return {};
    const NormalisedText n = normalised_with_origins(question);
    const ReadText r = read_text(n);
    const std::string matched = matched_text(piece);
    for (size_t at = r.bytes.find(matched); at != std::string::npos; at = r.bytes.find(matched, at + 1)) {
        const size_t end = at + matched.size();
        if ((at > 0 && r.char_of_byte[at - 1] == r.char_of_byte[at]) ||
            (end < r.bytes.size() && r.char_of_byte[end - 1] == r.char_of_byte[end]))
            continue;
        // Every typed character from the first read one to the last, and
        // what draws nothing beside them: it is the names' that it touches.
        size_t first = n.typed_at[r.char_of_byte[at]], last = n.typed_at[r.char_of_byte[end - 1]];
        while (first > 0 && is_silent_char(n.typed[first - 1])) --first;
        while (last + 1 < n.typed.size() && is_silent_char(n.typed[last + 1])) ++last;
        std::string out;
        for (size_t i = first; i <= last; ++i) append_utf8(out, static_cast<uint32_t>(n.typed[i]));
        return out;
    }
    return std::string(piece);
}

}  // namespace ze
