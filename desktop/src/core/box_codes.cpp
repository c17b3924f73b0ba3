#include "core/box_codes.h"

#include <unordered_set>

#include <fmt/format.h>

#include "base/typed_chars.h"
#include "base/utf8.h"
#include "core/group_digits.h"

namespace velmora {

namespace {

bool is_stand_in(char32_t c) { return c >= box_stand_in_first && c <= box_stand_in_last; }

// What no UTF-8 text holds, and so no box either.
bool unholdable(char32_t c) { return c == 0 || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF; }

// The character at byte i (advancing i), or none for a byte that does not
// start a well-formed sequence (i then steps over that byte alone).
std::optional<char32_t> next_char(std::string_view text, size_t& i) {
    const size_t start = i;
    const char32_t c = ze::next_utf8_char(text, i);
    if (c == 0xFFFD && !(i - start == 3 && text.substr(start, 3) == "\xEF\xBF\xBD")) return std::nullopt;
    return c;
}

}  // namespace

bool box_keeps_as_is(char32_t c) {
    if (c < 0x20 || c == 0x7F) return false;          // controls: dropped from a one-line box
    // A line end a one-line box cannot break at: shown as its code, as LF
    // is, where the toolkit would draw nothing and run the lines together.
    if (ze::is_line_break(c)) return false;
    if (c >= 0xE000 && c <= 0xF8FF) return false;     // private use: dropped when typed
    if (unholdable(c) || c > 0xFFFF) return false;    // beyond 16 bits
    return !is_stand_in(c);
}

std::string char_escape(char32_t c) {
    return c > 0xFFFF ? fmt::format("\\U{:08x}", static_cast<uint32_t>(c))
                      : fmt::format("\\u{:04x}", static_cast<uint32_t>(c));
}

std::string box_refusal(char32_t c, BoxInput how) {
    return how == BoxInput::Pasted
               ? fmt::format("This box cannot hold the character {}, so the paste was refused: paste the text "
                             "without it.",
                             char_escape(c))
               : fmt::format("This box cannot hold the character {}, so it was not typed in.", char_escape(c));
}

std::string box_full_refusal(char32_t c, BoxInput how) {
    // Advice that works: the stand-ins last as long as the window.
    const std::string full = fmt::format("This window can show at most {} different rare characters and holds them all",
                                         group_digits(box_stand_in_count));
    return how == BoxInput::Pasted
               ? fmt::format("{}, so the paste with the new one {} was refused: paste text without new ones, or "
                             "restart the program.",
                             full, char_escape(c))
               : fmt::format("{}, so the new one {} was not typed in: restart the program to type it.", full,
                             char_escape(c));
}

std::string box_room_refusal(size_t fresh, size_t room) {
    return fmt::format("The paste has {} different rare characters new to this window, which has room for only {} "
                       "more, so the paste was refused: paste at most {} of them.",
                       group_digits(fresh), group_digits(room), group_digits(room));
}

std::string box_refusal_of_byte(unsigned char byte) {
    return fmt::format("The pasted text is not UTF-8 (byte 0x{:02x}), so the paste was refused: paste UTF-8 text.",
                       byte);
}

std::optional<char32_t> BoxCodes::hold(char32_t c) {
    if (box_keeps_as_is(c)) return c;
    if (unholdable(c)) return std::nullopt;
    if (const auto found = stand_in_.find(c); found != stand_in_.end()) return found->second;
    if (real_of_.size() == box_stand_in_count) return std::nullopt;
    const char32_t stand_in = box_stand_in_first + static_cast<char32_t>(real_of_.size());
    real_of_.push_back(c);
    stand_in_.emplace(c, stand_in);
    return stand_in;
}

char32_t BoxCodes::real(char32_t held) const {
    if (!is_stand_in(held)) return held;
    const size_t slot = held - box_stand_in_first;
    return slot < real_of_.size() ? real_of_[slot] : held;
}

std::string BoxCodes::refusal(char32_t c, BoxInput how) const {
    return unholdable(c) ? box_refusal(c, how) : box_full_refusal(c, how);
}

std::optional<std::string> BoxCodes::to_box(std::string_view text, BoxInput how, std::string* refusal) {
    // The whole text is looked at before any stand-in is given out, so that
    // a refused paste leaves the window's room as it found it.
    std::unordered_set<char32_t> fresh;  // characters that need a stand-in not given out yet
    char32_t first_fresh = 0;
    for (size_t i = 0; i < text.size();) {
        const size_t start = i;
        const std::optional<char32_t> c = next_char(text, i);
        if (!c) {
            if (refusal != nullptr) *refusal = box_refusal_of_byte(static_cast<unsigned char>(text[start]));
            return std::nullopt;
        }
        if (unholdable(*c)) {
            if (refusal != nullptr) *refusal = box_refusal(*c, how);
            return std::nullopt;
        }
        if (box_keeps_as_is(*c) || stand_in_.count(*c) != 0) continue;
        if (fresh.empty()) first_fresh = *c;
        fresh.insert(*c);
    }
    const size_t room = box_stand_in_count - real_of_.size();
    if (fresh.size() > room) {
        if (refusal != nullptr)
            *refusal = room == 0 ? box_full_refusal(first_fresh, how) : box_room_refusal(fresh.size(), room);
        return std::nullopt;
    }
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const size_t start = i;
        const char32_t c = *next_char(text, i);
        const char32_t held = *hold(c);  // every character checked above
        if (held == c)
            out.append(text.substr(start, i - start));
        else
            ze::append_utf8(out, held);
    }
    return out;
}

std::string BoxCodes::to_real(std::string_view box) const {
    std::string out;
    out.reserve(box.size());
    for (size_t i = 0; i < box.size();) {
        const size_t start = i;
        const std::optional<char32_t> c = next_char(box, i);
        if (!c || !is_stand_in(*c)) {
            out.append(box.substr(start, i - start));
            continue;
        }
        ze::append_utf8(out, real(*c));
    }
    return out;
}

}  // namespace velmora
