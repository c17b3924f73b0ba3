// The account an answer of the question reader carries, checked: a SOLVED
// answer was read by a documented question, and every character of the
// question is the documented question's own text, a slot's value, a
// definition or a shape taken out around the question.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "json/json.h"

namespace dm {

// What a SOLVED answer's account must show: it was read by a documented
// question, and every character of the question that is no white space is
// the documented question's text, a slot's value, a definition or a shape
// taken out. "" when it does.
inline std::string account_fault(std::string_view question, const ze::json::Value& out) {
    using ze::json::Value;
    if (out.find("outcome")->as_string() != "SOLVED") return "";
    const Value* reading = out.find("reading");
    if (reading == nullptr || reading->as_string() != "form") return "answered by no documented question";
    const Value* account = out.find("account");
    if (account == nullptr) return "no account";
    const std::string& text = account->find("text")->as_string();
    std::vector<bool> covered(text.size(), false);
    for (const Value& part : account->find("parts")->as_array()) {
        const std::string& role = part.find("role")->as_string();
        if (role == "unread") return "a part no pass read";
        const int64_t from = *part.find("from")->as_int64(), to = *part.find("to")->as_int64();
        if (from < 0 || to < from || static_cast<size_t>(to) > text.size()) return "a part outside the text";
        for (int64_t i = from; i < to; ++i) covered[static_cast<size_t>(i)] = true;
    }
    // A blank of another width (no-break, thin, ideographic space: Unicode's
    // space separators beyond ASCII) is white space too: the reader keeps it
    // as typed, since it may group digits.
    const auto wide_blank = [&](size_t i) -> size_t {
        const auto at = [&](size_t k) { return k < text.size() ? static_cast<unsigned char>(text[k]) : 0u; };
        if (at(i) == 0xC2 && at(i + 1) == 0xA0) return 2;
        if (at(i) == 0xE2 && at(i + 1) == 0x80 && ((at(i + 2) >= 0x80 && at(i + 2) <= 0x8A) || at(i + 2) == 0xAF)) return 3;
        if (at(i) == 0xE2 && at(i + 1) == 0x81 && at(i + 2) == 0x9F) return 3;
        if (at(i) == 0xE3 && at(i + 1) == 0x80 && at(i + 2) == 0x80) return 3;
        if (at(i) == 0xE1 && at(i + 1) == 0x9A && at(i + 2) == 0x80) return 3;
        return 0;
    };
    for (size_t i = 0; i < text.size(); ++i) {
        if (covered[i] || text[i] == ' ' || text[i] == '\t' || text[i] == '\n') continue;
        if (const size_t blank = wide_blank(i); blank > 0) {
            i += blank - 1;
            continue;
        }
        return "character " + std::to_string(i);
    }
    // The account's text is the question's, white space aside, where the
    // question is plain ASCII (other characters may be normalised).
    const auto squeeze = [](std::string_view s) {
        std::string out;
        for (const char c : s)
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r') out += c;
        return out;
    };
    const bool ascii = std::all_of(question.begin(), question.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii && squeeze(text) != squeeze(question)) return "the account's text is not the question";
    return "";
}

}  // namespace dm
