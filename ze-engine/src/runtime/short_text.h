// Equality of short texts (input and output names, capability keys) in line,
// eight or four bytes at a time. The solver and the dispatcher compare such
// names many times a request; most pairs differ in length, and the rest are
// a few bytes long, where a call into the library's memcmp costs more than
// the compare.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace ze {

namespace short_text_detail {
inline uint64_t load8(const char* p) {
    uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline uint32_t load4(const char* p) {
    uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
}  // namespace short_text_detail

inline bool same_text(std::string_view a, std::string_view b) {
    using short_text_detail::load4;
    using short_text_detail::load8;
    const std::size_t n = a.size();
    if (n != b.size()) return false;
    const char* p = a.data();
    const char* q = b.data();
    if (n >= 8) {
        // Whole words, then the last eight bytes (which may overlap the words).
        for (std::size_t i = 0; i + 8 <= n; i += 8)
            if (load8(p + i) != load8(q + i)) return false;
        return load8(p + n - 8) == load8(q + n - 8);
    }
    if (n >= 4) return load4(p) == load4(q) && load4(p + n - 4) == load4(q + n - 4);
    for (std::size_t i = 0; i < n; ++i)
        if (p[i] != q[i]) return false;
    return true;
}

}  // namespace ze
