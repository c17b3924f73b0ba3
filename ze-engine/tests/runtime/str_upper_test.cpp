// str.upper() against Python's own, character by character: every code
// point whose upper-case form differs from itself in Python 3 (1,525 of
// them, a hundred or so becoming two or three characters: ß -> SS,
// ﬃ -> FFI, ŉ -> ʼN, ΐ -> Ι with diaeresis and acute), and every other
// character of the Basic Multilingual Plane unchanged. The table comes from
// fixtures/python_upper.py.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

#include "base/utf8.h"
#include "runtime/pystrmethods.h"
#include "runtime_values.h"

namespace ze {
namespace {

struct UpperRow {
    uint32_t code_point;
    const char* upper;  // UTF-8
};

constexpr UpperRow kPythonUpper[] = {
#include "fixtures/python_upper.inc"
};

std::string utf8_of(uint32_t cp) {
    std::string out;
    append_utf8(out, cp);
    return out;
}

std::string upper_of(const std::string& text) {
    const PyResult r = call_str_method("upper", S(text.c_str()), {});
    return r.ok() && r.value().is_str() ? std::string(r.value().str_view()) : "<error>";
}

TEST(StrUpper, AgreesWithPythonCharacterByCharacter) {
    std::map<uint32_t, std::string> table;
    for (const UpperRow& row : kPythonUpper) table.emplace(row.code_point, row.upper);
    ASSERT_EQ(table.size(), 1525u);
    size_t longer = 0;
    for (const auto& [cp, upper] : table) {
        EXPECT_EQ(upper_of(utf8_of(cp)), upper) << "U+" << std::hex << cp;
        longer += upper.size() > utf8_of(cp).size();
    }
    EXPECT_GT(longer, 90u);
    for (uint32_t cp = 1; cp < 0x10000; ++cp) {
        if ((cp >= 0xD800 && cp <= 0xDFFF) || table.count(cp) != 0) continue;
        const std::string ch = utf8_of(cp);
        ASSERT_EQ(upper_of(ch), ch) << "U+" << std::hex << cp;
    }
}

TEST(StrUpper, WholeTextsKeepTheirOrder) {
    EXPECT_EQ(upper_of("straße ﬀ ı ſ ŉ"), "STRASSE FF I S ʼN");
    EXPECT_EQ(upper_of("\u1FB3 \u0390"), "\u0391\u0399 \u0399\u0308\u0301");  // ᾳ ΐ
}

}  // namespace
}  // namespace ze
