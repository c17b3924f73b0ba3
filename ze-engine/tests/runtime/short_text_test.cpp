#include "runtime/short_text.h"

#include <gtest/gtest.h>

#include <string>

namespace ze {
namespace {

// Every length through the word and half-word steps, with the one differing
// byte at each place: first, inside a word, in the overlapping tail, last.
TEST(ShortText, EqualOnlyWhenEveryByteIs) {
    for (std::size_t n = 0; n <= 33; ++n) {
        std::string a(n, 'k');
        for (std::size_t i = 0; i < n; ++i) a[i] = static_cast<char>('a' + i % 26);
        const std::string same = a;
        EXPECT_TRUE(same_text(a, same)) << n;
        for (std::size_t at = 0; at < n; ++at) {
            std::string b = a;
            b[at] = '\0';
            EXPECT_FALSE(same_text(a, b)) << n << " differs at " << at;
            EXPECT_FALSE(same_text(b, a)) << n << " differs at " << at;
        }
        EXPECT_FALSE(same_text(a, a + "x")) << n;
        EXPECT_FALSE(same_text(a + "x", a)) << n;
    }
    struct Row {
        std::string_view a, b;
        bool equal;
    } rows[] = {
        {"", "", true},
        {"n", "m", false},
        {"mod_pow", "mod_pow", true},
        {"mod_pow", "mod_Pow", false},
        {"pigeonhole_max", "pigeonhole_min", false},
        {"pigeonhole_max", "pigeonhole_max", true},
        {std::string_view("a\0b", 3), std::string_view("a\0c", 3), false},
        {"caf\xc3\xa9", "caf\xc3\xa9", true},
    };
    for (const Row& r : rows) EXPECT_EQ(same_text(r.a, r.b), r.equal) << r.a << " " << r.b;
}

}  // namespace
}  // namespace ze
