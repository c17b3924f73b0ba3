// The text elements of a figure's SVG as a reader sees them: the markup
// inside each element dropped, the escapes read back, a raised span (an
// exponent) in its superscript form and a lowered one (an index) in its
// subscript form.
//     <text class="tick">1 &lt; 2</text>   ->   {"tick", "1 < 2"}
//     <text class="tick">10<tspan baseline-shift="5.6">15</tspan></text>   ->   {"tick", "10¹⁵"}
//     <text class="zep-l">B<tspan baseline-shift="-3.0">n</tspan></text>   ->   {"zep-l", "Bₙ"}
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "figures/texts.h"

namespace velmora::test {

// Each text element as (its class, its text).
inline std::vector<std::pair<std::string, std::string>> classed_svg_texts(const std::string& svg) {
    std::vector<std::pair<std::string, std::string>> out;
    for (size_t at = svg.find("<text"); at != std::string::npos; at = svg.find("<text", at + 1)) {
        const size_t open = svg.find('>', at), close = svg.find("</text>", at);
        if (open == std::string::npos || close == std::string::npos) break;
        const std::string head = svg.substr(at, open - at);
        const size_t c = head.find("class=\"");
        std::string cls = c == std::string::npos ? "" : head.substr(c + 7, head.find('"', c + 7) - c - 7);
        std::string text, raised;
        bool in_tag = false, in_span = false, lowered = false;
        const auto lift = [&] {
            for (const char32_t ch : ze::utf8_chars(raised)) {
                const char32_t up = lowered ? ze::subscript_form(ch) : ze::superscript_form(ch == U'\u2212' ? U'-' : ch);
                text += ze::char_display(up != 0 ? up : ch);
            }
            raised.clear();
        };
        for (size_t k = open + 1; k < close; ++k) {
            if (svg[k] == '<') {
                in_tag = true;
                const bool opens = svg.compare(k, 6, "<tspan") == 0;
                if (!opens) lift();
                const size_t shift = svg.find("baseline-shift=", k);
                in_span = opens && shift < svg.find('>', k);
                lowered = in_span && svg.compare(shift + 16, 1, "-") == 0;
            } else if (svg[k] == '>') {
                in_tag = false;
            } else if (!in_tag) {
                (in_span ? raised : text) += svg[k];
            }
        }
        lift();
        for (const auto& [escaped, plain] : {std::pair<std::string, std::string>{"&lt;", "<"}, {"&gt;", ">"},
                                             {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}})
            for (size_t k = text.find(escaped); k != std::string::npos; k = text.find(escaped, k + 1))
                text.replace(k, escaped.size(), plain);
        out.emplace_back(std::move(cls), std::move(text));
    }
    return out;
}

// The texts alone, in document order.
inline std::vector<std::string> svg_texts(const std::string& svg) {
    std::vector<std::string> out;
    for (auto& [cls, text] : classed_svg_texts(svg)) out.push_back(std::move(text));
    return out;
}

}  // namespace velmora::test
