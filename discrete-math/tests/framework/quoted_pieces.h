// Test support: what a reader's message quotes of the question, judged
// against the question as typed, apart from the code under test.
//
//     quote_fault("What is the gcd of 84 and 3\u20286?",
//                 "… numbers: cannot read the entry '84, 3': the list mixes separators; …")
//         -> "'84, 3' was never typed"
//
// A message quotes two kinds of text. The student's: a run of the question,
// read back from the message's escapes (its end cut with "…" where it is
// long), which must stand in the question as typed, every character as
// many times as it was typed; a word of letters alone the reader names as
// it reads words, in lower case and without apostrophes. The system's own,
// which is not looked at:
//   - examples: after "e.g.", "as in", "such as", "for example";
//   - the form to write: after "… as" ("write each congruence as 'x ≡ r
//     (mod m)'"), "joined by", "a vertex name here is", and the advice of
//     a clause that starts with a verb after "; " ("; write …", "; use …");
//   - the capability's own words: "writes 'and'", "its documented wording
//     '…'", "it answers '…'", "reads directed edges written 'A->B'", "does
//     not say 'bell'", "the result is the 'fewest' one", "a negative vertex
//     takes the minus sign '−'".
#pragma once

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/utf8.h"

namespace dm {

struct QuotedPiece {
    std::string text;  // with the message's escapes read back
    bool cut = false;  // ended with "…": only its beginning is quoted
    bool own = false;  // the system's own example or advice
};

namespace quoted_detail {

inline bool ascii_word_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           static_cast<unsigned char>(c) >= 0x80;
}

inline int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The escape at `at` ("\u007f", "\U0001f642", "\x01", "\t", "\\", "\'"),
// read into `out`; the bytes it takes, or 0 when none stands there.
inline size_t read_escape(std::string_view s, size_t at, std::string& out) {
    if (at + 1 >= s.size() || s[at] != '\\') return 0;
    const char e = s[at + 1];
    const size_t digits = e == 'u' ? 4 : e == 'U' ? 8 : e == 'x' ? 2 : 0;
    if (digits != 0) {
        if (at + 2 + digits > s.size()) return 0;
        uint32_t c = 0;
        for (size_t k = 0; k < digits; ++k) {
            const int h = hex_digit(s[at + 2 + k]);
            if (h < 0) return 0;
            c = (c << 4) | static_cast<uint32_t>(h);
        }
        if (c > 0x10FFFF) return 0;
        ze::append_utf8(out, c);
        return 2 + digits;
    }
    switch (e) {
        case 't': out += '\t'; return 2;
        case 'n': out += '\n'; return 2;
        case 'r': out += '\r'; return 2;
        case '\\': case '\'': case '"': out += e; return 2;
        default: return 0;
    }
}

// The words before a quote that make it the system's own: an example, a
// form to write, or the documented wording.
inline bool own_by_words(std::string_view before) {
    // Only the clause the quote stands in: back to the last ";" or "(".
    const size_t clause = before.find_last_of(";(");
    const std::string_view c = clause == std::string_view::npos ? before : before.substr(clause + 1);
    for (const std::string_view marker :
         {"e.g.", "as in ", "such as ", "for example", "writes ", "documented wording", "does not say ",
          "the result is the ", "name here is ", "joined by ", "reads directed edges written ", "it answers ",
          "takes the minus sign "})
        if (c.find(marker) != std::string_view::npos) return true;
    // "write each congruence as 'x ≡ r (mod m)'": the form to write.
    if (c.ends_with(" as ")) return true;
    // Advice after "; ": "; write the entries with one separator, …".
    if (clause != std::string_view::npos && before[clause] == ';') {
        std::string_view rest = c;
        while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
        for (const std::string_view verb : {"write ", "use ", "type ", "put ", "keep ", "give ", "enter ", "ask ",
                                            "leave ", "remove ", "drop ", "separate ", "try "})
            if (rest.starts_with(verb)) return true;
    }
    return false;
}

// Words alone (letters, "_" and marks, a hyphen or a blank between two):
// words the reader names as it reads words, in lower case and without
// apostrophes ("'dont'" for "don't", "'lcm'" for "LCM", "'how many'").
inline bool is_word(std::string_view s) {
    bool letter = false;
    for (size_t i = 0; i < s.size();) {
        UChar32 c = 0;
        U8_NEXT(s.data(), i, s.size(), c);
        const int8_t t = c < 0 ? 0 : u_charType(c);
        if (c >= 0 && (u_isalpha(c) || c == '_' || t == U_NON_SPACING_MARK || t == U_COMBINING_SPACING_MARK)) {
            letter = true;
            continue;
        }
        if ((c != '-' && c != ' ') || !letter) return false;
        letter = false;
    }
    return letter;
}

inline std::string folded_word_text(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size();) {
        UChar32 c = 0;
        U8_NEXT(s.data(), i, s.size(), c);
        if (c == '\'' || c == 0x2019) continue;
        ze::append_utf8(out, static_cast<uint32_t>(c < 0 ? 0xFFFD : u_tolower(c)));
    }
    return out;
}

}  // namespace quoted_detail

// Every quoted piece of a message: a quote mark (' or ") after no letter
// or digit opens a piece, the next one of its kind that no backslash
// escapes and no letter or digit follows closes it.
inline std::vector<QuotedPiece> quoted_pieces(std::string_view message) {
    using namespace quoted_detail;
    std::vector<QuotedPiece> out;
    for (size_t i = 0; i < message.size(); ++i) {
        const char q = message[i];
        if ((q != '\'' && q != '"') || (i > 0 && ascii_word_char(message[i - 1]))) continue;
        QuotedPiece p;
        size_t j = i + 1;
        bool closed = false;
        for (; j < message.size(); ++j) {
            // A mark inside a word ("two's") closes nothing.
            if (message[j] == q && (j + 1 == message.size() || !ascii_word_char(message[j + 1]))) {
                closed = true;
                break;
            }
            if (const size_t n = read_escape(message, j, p.text); n != 0) {
                j += n - 1;
                continue;
            }
            p.text += message[j];
        }
        if (!closed || p.text.empty()) continue;
        static constexpr std::string_view kEllipsis = "\u2026";
        if (p.text.size() > kEllipsis.size() && std::string_view(p.text).ends_with(kEllipsis)) {
            p.text.resize(p.text.size() - kEllipsis.size());
            p.cut = true;
        }
        p.own = own_by_words(message.substr(0, i));
        out.push_back(std::move(p));
        i = j;
    }
    return out;
}

// Why a message quotes the question otherwise than typed, or "": each piece
// of the student's text must be a run of the question (its beginning, when
// the message cut it).
inline std::string quote_fault(std::string_view question, std::string_view message) {
    for (const QuotedPiece& p : quoted_pieces(message)) {
        if (p.own || question.find(p.text) != std::string_view::npos) continue;
        if (quoted_detail::is_word(p.text) &&
            quoted_detail::folded_word_text(question).find(quoted_detail::folded_word_text(p.text)) != std::string::npos)
            continue;
        return "'" + p.text + "' was never typed";
    }
    return "";
}

}  // namespace dm
