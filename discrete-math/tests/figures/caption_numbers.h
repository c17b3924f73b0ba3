// Reading back the numbers a figure's caption writes, for the tests that
// recompute what a figure claims.
#pragma once

#include <cmath>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace dm {

// A number as a figure's caption writes a range end: grouped whole numbers
// (thin spaces), plain decimals, a minus sign, or a mantissa and a power of
// ten ("1 × 10¹⁵"); none for another form.
inline std::optional<double> caption_number(const std::string& text) {
    std::string plain;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 3, "\u2009") == 0) {
            i += 2;
            continue;
        }
        if (text.compare(i, 3, "\u2212") == 0) {
            plain += '-';
            i += 2;
            continue;
        }
        plain += text[i];
    }
    static const std::regex number(R"(-?\d{1,16}(\.\d+)?)");
    if (std::regex_match(plain, number)) return std::stod(plain);
    // "1 × 10¹⁵", "-2.5 × 10⁹": a mantissa and a power of ten.
    static const std::regex scaled(R"((-?\d{1,16}(\.\d+)?) × 10((?:⁰|¹|²|³|⁴|⁵|⁶|⁷|⁸|⁹)+))");
    std::smatch m;
    if (!std::regex_match(plain, m, scaled)) return std::nullopt;
    static const std::vector<std::string> digits = {"⁰", "¹", "²", "³", "⁴", "⁵", "⁶", "⁷", "⁸", "⁹"};
    const std::string power = m[3].str();
    int e = 0;
    for (size_t i = 0; i < power.size();)
        for (size_t d = 0; d < digits.size(); ++d)
            if (power.compare(i, digits[d].size(), digits[d]) == 0) {
                e = 10 * e + static_cast<int>(d);
                i += digits[d].size();
                break;
            }
    return std::stod(m[1].str()) * std::pow(10.0, e);
}

}  // namespace dm
