#include "figures/frame.h"

#include <fmt/format.h>

#include "figures/texts.h"

namespace ze {

namespace {

// Four series colours in one order: accent #e0306f, #18a874, #7a5cf0, grey
// #8a8794. Lines (c), dots (d), bars (b, alpha 99 / 73) and bands (s, alpha
// 40) use them in that order; the rest are text styles and the two fills of
// signed cells (hp, hn). Every text is in the figure's sans face: numbers
// too, whose digits that face draws at one width, and whose 0 stays open at
// the window's smallest scale (a monospace 0 has a dot inside, and closes
// into an 8 there). The last two are texts written on fills, dark
// enough for 4.5:1 against them: node names (nt) on the accent and grey
// dots, in both themes alike, and the values in truth-table cells (ct) on
// the translucent bars, whose colour the dark theme turns light because
// those bars show the dark card through them.
constexpr std::string_view kStyleSheet =
    ".zep-g{stroke:#8a879455;stroke-width:1}"
    ".zep-f{fill:none;stroke:#8a8794}"
    ".zep-t{fill:#85828f;font-size:14px}"
    ".zep-l{fill:#7f7c8a;font-size:15px;font-weight:600}"
    ".zep-c{fill:none;stroke:#e0306f;stroke-width:2.6;stroke-linejoin:round;stroke-linecap:round}"
    ".zep-c2,.zep-c3,.zep-c4{fill:none;stroke-width:2.4;stroke-linejoin:round;stroke-linecap:round}"
    ".zep-c2{stroke:#18a874}"
    ".zep-c3{stroke:#7a5cf0}"
    ".zep-c4{stroke:#8a8794;stroke-width:1.8}"
    ".zep-m{fill:#18a874;stroke:#8a8794;stroke-width:1}"
    ".zep-mt{fill:#18a874;font-size:15px;font-weight:600}"
    ".zep-d{fill:#e0306f}"
    ".zep-d2{fill:#18a874}"
    ".zep-d3{fill:#7a5cf0}"
    ".zep-d4{fill:#8a8794}"
    ".zep-b{fill:#e0306f99}"
    ".zep-b2{fill:#18a87499}"
    ".zep-b3{fill:#7a5cf099}"
    ".zep-b4{fill:#8a879473}"
    ".zep-s{fill:#e0306f40}"
    ".zep-s2{fill:#18a87440}"
    ".zep-s3{fill:#7a5cf040}"
    ".zep-s4{fill:#8a879440}"
    ".zep-bt{fill:#7f7c8a;font-size:13px;font-weight:600}"
    ".zep-lt{fill:#7f7c8a;font-size:13px}"
    ".zep-k{fill:none;stroke:#8a8794;stroke-width:2}"
    ".zep-vt{fill:#18a874;font-size:13px}"
    ".zep-hp{fill:#e0306f}"
    ".zep-hn{fill:#7a5cf0}"
    ".zep-ht{fill:#7f7c8a}"
    ".zep-nt{fill:#000000;font-size:13px;font-weight:600}"
    ".zep-ct{fill:#1d1b26;font-size:13px;font-weight:600}"
    ".zep-lg{fill:#ffffff;fill-opacity:0.9}";

void replace_all(std::string& text, std::string_view from, std::string_view to) {
    std::string out;
    size_t start = 0;
    for (size_t at; (at = text.find(from, start)) != std::string::npos; start = at + from.size()) {
        out.append(text, start, at - start);
        out += to;
    }
    if (start == 0) return;
    out.append(text, start, std::string::npos);
    text = std::move(out);
}

}  // namespace

std::string_view figure_style_sheet() { return kStyleSheet; }

void svg_frame(std::string_view input_note, std::string_view figure_key, std::vector<Figure>& figures,
               std::optional<FigureContent> content) {
    if (!content || figures.size() >= kMaxFigures) return;
    const size_t k = figures.size() + 1;
    const std::string id = fmt::format("zer-{}-{}", figure_key, k);
    std::string caption = fmt::format("{}{}", content->caption, input_note);

    // Only the builders' own clip-path markup names the placeholder: a user
    // text holding "CLIPID" has been escaped and has no double quote, so it
    // never matches these two attribute forms and stays as typed.
    std::string body = std::move(content->body);
    replace_all(body, "id=\"CLIPID\"", fmt::format("id=\"{}-k\"", id));
    replace_all(body, "clip-path=\"url(#CLIPID)\"", fmt::format("clip-path=\"url(#{}-k)\"", id));

    std::string svg = fmt::format(
        "<svg class=\"zep\" viewBox=\"0 0 520 340\" role=\"img\" aria-labelledby=\"{0}-t\" aria-describedby=\"{0}-d\" "
        "xmlns=\"http://www.w3.org/2000/svg\" font-family=\"system-ui, sans-serif\" font-size=\"12\" width=\"520\" "
        "height=\"340\"><style>{1}</style><title id=\"{0}-t\">{2}</title><desc id=\"{0}-d\">{3}</desc>{4}</svg>",
        id, kStyleSheet, xml_escape(content->title), xml_escape(caption), body);
    figures.push_back(Figure{fmt::format("{}-live-{}", figure_key, k), std::move(content->title), std::move(svg),
                             std::move(caption)});
}

}  // namespace ze
