#include "base/written_whole.h"

#include <algorithm>
#include <cstdint>

#include "base/numtext.h"

namespace ze {

namespace {

bool ascii_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool written_number_is_whole(std::string_view text) {
    std::string_view s = strip_white_space(text);
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) s.remove_prefix(1);
    // The digits of the mantissa, point removed: the value is whole when no
    // digit other than 0 stands at or after the place where the exponent
    // puts the point ("12.5e1": digits 125, point after 2 + 1 of them).
    int64_t digits = 0, before_point = -1, last_nonzero = -1;
    size_t i = 0;
    for (; i < s.size() && s[i] != 'e' && s[i] != 'E'; ++i) {
        const char c = s[i];
        if (ascii_digit(c)) {
            if (c != '0') last_nonzero = digits;
            ++digits;
        } else if (c == '.' && before_point < 0) {
            before_point = digits;
        } else if (c != '_' && c != ',') {
            return true;
        }
    }
    if (last_nonzero < 0) return true;  // no digits, or zeros only
    if (before_point < 0) before_point = digits;
    // The exponent, held within a bound past any text's length: a larger one
    // moves the point beyond every digit either way.
    constexpr int64_t kExponentBound = int64_t{1} << 40;
    int64_t exponent = 0;
    if (i < s.size()) {
        ++i;
        bool negative = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
        if (i == s.size()) return true;
        for (; i < s.size(); ++i) {
            if (s[i] == '_') continue;
            if (!ascii_digit(s[i])) return true;
            exponent = std::min(exponent * 10 + (s[i] - '0'), kExponentBound);
        }
        if (negative) exponent = -exponent;
    }
    return last_nonzero < before_point + exponent;
}

}  // namespace ze
