#include "core/line_breaks.h"

#include "base/utf8.h"

namespace velmora {

namespace {

bool is_digit(char32_t c) { return c >= '0' && c <= '9'; }

// The no-break blanks and the word joiner: a line never ends before one.
bool holds_together(char32_t c) { return c == 0x00A0 || c == 0x202F || c == 0x2007 || c == 0x2060 || c == 0xFEFF; }

// The character before byte `at` (at > 0), and where it starts.
char32_t char_before(std::string_view text, size_t at, size_t* start = nullptr) {
    size_t i = at - 1;
    while (i > 0 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) --i;
    if (start != nullptr) *start = i;
    size_t next = i;
    return ze::next_utf8_char(text, next);
}

char32_t char_at(std::string_view text, size_t at) {
    if (at >= text.size()) return 0;
    return ze::next_utf8_char(text, at);
}

// The number of digits from byte `at` on.
size_t digits_from(std::string_view text, size_t at) {
    size_t n = 0;
    while (at + n < text.size() && is_digit(static_cast<unsigned char>(text[at + n]))) ++n;
    return n;
}

// Whether the words before and after one blank at `at` belong to one
// number: digit groups "1 000" (three digits after the blank, and no more),
// a fraction "3 / 4" on either side of its "/", and the power of ten of
// "2.5 × 10¹⁵" on either side of its "×".
bool inside_number(std::string_view text, size_t at) {
    size_t before_start = 0;
    const char32_t before = char_before(text, at, &before_start);
    const size_t after_at = at + 1;
    const char32_t after = char_at(text, after_at);
    const auto sign = [](char32_t c) { return c == '-' || c == 0x2212; };
    // "1 000": a digit, the blank, a group of exactly three digits.
    if (is_digit(before) && digits_from(text, after_at) == 3) return true;
    // "3 / 4": the blank before the "/" (a digit before it, a blank and a
    // digit or sign after it) ...
    const auto slash_between = [&](size_t slash) {
        if (char_at(text, slash) != '/' || char_at(text, slash + 1) != ' ') return false;
        const char32_t next = char_at(text, slash + 2);
        return is_digit(next) || sign(next);
    };
    if (is_digit(before) && slash_between(after_at)) return true;
    // ... and the blank after it.
    if (before == '/' && before_start > 1 && text[before_start - 1] == ' ' && (is_digit(after) || sign(after)) &&
        is_digit(char_before(text, before_start - 1)))
        return true;
    // "2.5 × 10¹⁵": the blank before "×" and the one after it.
    constexpr std::string_view times = "\xC3\x97";  // ×
    const auto power_after = [&](size_t from) { return text.substr(from).starts_with("10"); };
    if (is_digit(before) && text.substr(after_at).starts_with(times) &&
        char_at(text, after_at + times.size()) == ' ' && power_after(after_at + times.size() + 1))
        return true;
    if (before == 0xD7 && before_start > 1 && text[before_start - 1] == ' ' &&
        is_digit(char_before(text, before_start - 1)) && power_after(after_at))
        return true;
    return false;
}

}  // namespace

bool is_wrap_blank(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }

bool may_break_before(std::string_view text, size_t at) {
    if (at == 0 || at >= text.size()) return false;
    const char32_t before = char_before(text, at);
    const char32_t here = char_at(text, at);
    if (is_wrap_blank(here)) {
        if (is_wrap_blank(before)) return false;  // inside a run of blanks
        // One plain space inside a number holds; a run of blanks never does.
        return !(here == ' ' && !is_wrap_blank(char_at(text, at + 1)) && inside_number(text, at));
    }
    // After a punctuation mark, as the toolkit wraps "a,b" and "end.Next",
    // unless a digit or a no-break blank follows it.
    const bool mark = before == '.' || before == ',' || before == ';' || before == '!' || before == '?' || before == '"';
    return mark && !is_digit(here) && !holds_together(here);
}

}  // namespace velmora
