#include "core/group_digits.h"

namespace velmora {

std::string group_digits(uint64_t n) {
    const std::string digits = std::to_string(n);
    std::string out;
    out.reserve(digits.size() + digits.size() / 3);
    for (size_t i = 0; i < digits.size(); ++i) {
        const size_t still_to_come = digits.size() - i;
        if (i > 0 && still_to_come % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

}  // namespace velmora
