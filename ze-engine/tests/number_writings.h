// Test support: writings of whole numbers in digit groups, as a question or
// a field may hold them: every Unicode White_Space character and every
// digit-group mark between groups of every size, signs glued and set apart.
#pragma once

#include <unicode/uchar.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/utf8.h"
#include "solver/coerce.h"
#include "solver/list_text.h"

namespace ze {

// The whole-number field's number for a text, or none where it refuses it.
inline std::optional<int64_t> whole_field_number(const std::string& text) {
    InputSpec field;
    field.symbol = "n";
    field.type = "integer";
    const CoerceAnswer a = coerce_input(field, InputValue::text(text));
    if (!a.value) return std::nullopt;
    return a.value->as_integer();
}

// The value the form reads for a number: the whole-number field's, else
// the number the list fields read for it as an entry; none when both
// refuse the text.
inline std::optional<double> field_number_value(const std::string& text) {
    if (const std::optional<int64_t> whole = whole_field_number(text)) return static_cast<double>(*whole);
    return number_written(text);
}

// Every Unicode White_Space character, and the marks a number field may
// take between digit groups.
inline std::vector<std::string> number_marks() {
    std::vector<std::string> out;
    for (char32_t c = 0; c <= 0x10ffff; ++c)
        if (u_isUWhiteSpace(static_cast<UChar32>(c))) {
            out.emplace_back();
            append_utf8(out.back(), c);
        }
    for (const char* m : {",", "_", "'", "\u2019", "."}) out.emplace_back(m);
    return out;
}

// The writings: a head of one to four digits, then groups of one to four
// digits after one mark, or two marks alike or mixed; each with no sign, a
// sign glued, and a sign set apart by each blank.
inline std::vector<std::string> number_writings() {
    const std::vector<std::string> m = number_marks();
    const char* heads[] = {"1", "12", "123", "1234"};
    const char* groups[] = {"5", "50", "506", "5067"};
    const char* signs[] = {"", "-", "+", "\u2212"};
    std::vector<std::string> out;
    for (const char* sign : signs)
        for (const char* head : heads)
            for (const std::string& a : m)
                for (const char* g1 : groups) {
                    out.push_back(std::string(sign) + head + a + g1);
                    for (const char* g2 : groups) out.push_back(std::string(sign) + head + a + g1 + a + g2);
                }
    // Two marks of other kinds, between groups of three.
    for (const char* sign : {"", "-"})
        for (const char* head : {"1", "123"})
            for (const std::string& a : m)
                for (const std::string& b : m)
                    if (a != b) out.push_back(std::string(sign) + head + a + "506" + b + "067");
    // A sign set apart from its number by each blank.
    for (const char* sign : {"-", "+", "\u2212"})
        for (const std::string& blank : m)
            for (const char* number : {"7", "1 000", "1,000", "1\u00a0000", "12 5"}) {
                out.push_back(std::string(sign) + blank + number);
                out.push_back(std::string(sign) + blank + blank + number);
            }
    return out;
}

}  // namespace ze
