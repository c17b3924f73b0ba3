// Questions with the letter case of their words changed, for the tests
// that hold the question reader to reading them as written in lower case.
#pragma once

#include <algorithm>
#include <cctype>
#include <set>
#include <string>

#include "ask/tokens.h"
#include "json/json.h"

namespace dm {

// The words of the documented inputs' texts (cipher texts, keys, formulas,
// vertex names): they are values, and a question keeps their letter case.
inline void collect_value_words(const ze::json::Value& v, std::set<std::string>& out) {
    if (v.is_string()) {
        std::string word;
        for (char c : v.as_string() + " ") {
            if (std::isalnum(static_cast<unsigned char>(c)) != 0 || (c & 0x80) != 0 || c == '_') {
                word += c;
            } else if (!word.empty()) {
                out.insert(word);
                word.clear();
            }
        }
    } else if (v.is_array()) {
        for (const ze::json::Value& e : v.as_array()) collect_value_words(e, out);
    } else if (v.is_object()) {
        for (const ze::json::Member& m : v.as_object()) collect_value_words(m.second, out);
    }
}

// A letter's other case: ASCII and the Latin-1 letters (ü, ö, è) only.
inline void set_case(std::string& word, bool upper) {
    for (size_t i = 0; i < word.size(); ++i) {
        const auto c = static_cast<unsigned char>(word[i]);
        if (c < 0x80) {
            word[i] = static_cast<char>(upper ? std::toupper(c) : std::tolower(c));
        } else if (c == 0xC3 && i + 1 < word.size()) {
            const auto d = static_cast<unsigned char>(word[i + 1]);
            if (upper && d >= 0xA0 && d <= 0xBE && d != 0xB7) word[i + 1] = static_cast<char>(d - 0x20);
            if (!upper && d >= 0x80 && d <= 0x9E && d != 0x97) word[i + 1] = static_cast<char>(d + 0x20);
            ++i;
        }
    }
}

enum class CaseStyle { Upper, Alternating };

// The question with the letter case of its words changed, except the words
// that are values or names: words of the documented input texts, single
// letters that are not stop words ("C" of C(52, 5), the variable x), a
// single letter given a value by name (the key a of "a = 5": A would be
// another name) and words with a digit or "_" (x1, B_10).
inline std::string recased(const std::string& question, const std::set<std::string>& values, CaseStyle style) {
    std::string out, word;
    bool lower_next = true;
    const auto flush = [&](size_t next) {
        if (word.empty()) return;
        while (next < question.size() && question[next] == ' ') ++next;
        const bool given = next < question.size() && question[next] == '=';
        bool keep = false;
        std::string piece;
        for (char c : word + "-") {
            if (c == '-' || c == '\'') {
                keep = keep || values.count(piece) != 0;
                piece.clear();
            } else {
                piece += c;
            }
        }
        const size_t letters = static_cast<size_t>(std::count_if(word.begin(), word.end(), [](char c) {
            return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        }));
        std::string lower = word;
        set_case(lower, false);
        keep = keep || (letters == 1 && (given || !ze::is_stop_word(lower))) ||
               word.find_first_of("0123456789_") != std::string::npos;
        if (!keep && style == CaseStyle::Upper) set_case(word, true);
        if (!keep && style == CaseStyle::Alternating) {
            std::string mixed;
            for (size_t i = 0; i < word.size();) {
                size_t n = 1;
                while (i + n < word.size() && (static_cast<unsigned char>(word[i + n]) & 0xC0) == 0x80) ++n;
                std::string ch = word.substr(i, n);
                set_case(ch, !lower_next);
                lower_next = !lower_next;
                mixed += ch;
                i += n;
            }
            word = mixed;
        }
        out += word;
        word.clear();
    };
    for (size_t i = 0; i < question.size(); ++i) {
        const char c = question[i];
        const auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u) != 0 || (u & 0x80) != 0 || c == '_' || c == '-' || c == '\'') {
            word += c;
        } else {
            flush(i);
            out += c;
        }
    }
    flush(question.size());
    return out;
}

}  // namespace dm
