// The boxes of the texts of a figure's SVG, as the renderer draws them: the
// face and size of each text from the style sheet (a style attribute wins
// over the class, the class over a font-size attribute, which wins over
// the document's 12), its anchor, its transform (translate and rotate) and
// its width by text_width, each raised span (an exponent) or lowered span
// (an index) at its own size and height. Shared by the figure geometry tests.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <numbers>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "figures/axes.h"
#include "figures/frame.h"
#include "figures/texts.h"

namespace ze::testing {

struct TextBox {
    std::string text;     // the drawn text, escapes read back
    std::string markup;   // the element, for messages
    double size = 12.0;
    // The least size a glyph of it is drawn at: a superscript character's
    // or a raised span's where smaller than the text's.
    double least = 12.0;
    ze::TextFace face = ze::TextFace::Sans;
    // Corners in figure units: top left, top right, bottom right, bottom left
    // of the text's own frame.
    std::array<std::pair<double, double>, 4> corners{};
    // The box of each run of it: the text on its baseline, a raised span
    // (an exponent) higher and at its own size.
    std::vector<std::array<std::pair<double, double>, 4>> pieces;
};

struct ClassFont {
    std::optional<double> size;
    ze::TextFace face = ze::TextFace::Sans;
    bool bold = false;
};

// The font of every class of the style sheet: ".zep-t{...font-size:14px}".
inline std::map<std::string, ClassFont> class_fonts() {
    std::map<std::string, ClassFont> out;
    const std::string sheet(ze::figure_style_sheet());
    for (size_t at = sheet.find('.'); at != std::string::npos; at = sheet.find('.', at + 1)) {
        const size_t open = sheet.find('{', at), close = sheet.find('}', at);
        if (open == std::string::npos || close == std::string::npos) break;
        const std::string rule = sheet.substr(open + 1, close - open - 1);
        ClassFont font;
        if (const size_t fs = rule.find("font-size:"); fs != std::string::npos) font.size = std::atof(rule.c_str() + fs + 10);
        const bool bold = rule.find("font-weight:600") != std::string::npos || rule.find("font-weight:bold") != std::string::npos;
        font.face = bold ? ze::TextFace::Bold : ze::TextFace::Sans;
        font.bold = bold;
        // ".zep-c2,.zep-c3{...}" names several classes.
        std::string names = sheet.substr(at, open - at);
        for (size_t p = 0; p < names.size();) {
            const size_t comma = names.find(',', p);
            std::string name = names.substr(p + 1, (comma == std::string::npos ? names.size() : comma) - p - 1);
            out[name] = font;
            if (comma == std::string::npos) break;
            p = comma + 1;
        }
        at = close;
    }
    return out;
}

inline std::optional<std::string> attribute(const std::string& head, const std::string& name) {
    const std::string key = " " + name + "=\"";
    const size_t at = head.find(key);
    if (at == std::string::npos) return std::nullopt;
    const size_t end = head.find('"', at + key.size());
    return head.substr(at + key.size(), end - at - key.size());
}

inline std::string unescaped(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            out += text[i];
            continue;
        }
        static const std::pair<std::string_view, char> kEntities[] = {
            {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
        bool done = false;
        for (const auto& [entity, c] : kEntities)
            if (text.compare(i, entity.size(), entity) == 0) {
                out += c;
                i += entity.size() - 1;
                done = true;
                break;
            }
        if (!done) out += '&';
    }
    return out;
}

// DejaVu draws a superscript character ("²", "⁻", "ᵏ") as a small glyph:
// "²" stands 835 units high where "2" stands 1493, so it reads at about
// 0.56 of its text's size; a subscript character ("₁", "ₙ") the same.
inline constexpr double kSuperscriptGlyphScale = 835.0 / 1493.0;

// A run of a text element's content as the renderer sets it: the text
// outside spans at the element's size on its baseline, a tspan at its own
// size (its style's font-size, else its font-size attribute) and raised by
// its baseline-shift (lowered by a negative one).
struct TextSpan {
    std::string text;  // escapes read back
    double size = 12.0;
    double rise = 0.0;
    std::optional<std::string> family;  // the span's own font-family, where its style gives one
};
inline std::vector<TextSpan> text_spans(const std::string& content, double size) {
    std::vector<TextSpan> out;
    for (size_t at = 0; at < content.size();) {
        const size_t tag = content.find("<tspan", at);
        if (tag != at) out.push_back({unescaped(content.substr(at, tag - at)), size, 0.0, std::nullopt});
        if (tag == std::string::npos) break;
        const size_t open = content.find('>', tag), close = content.find("</tspan>", tag);
        if (open == std::string::npos || close == std::string::npos || close < open) break;
        const std::string head = content.substr(tag, open - tag);
        TextSpan span{unescaped(content.substr(open + 1, close - open - 1)), size, 0.0, std::nullopt};
        if (const auto fs = attribute(head, "font-size")) span.size = std::atof(fs->c_str());
        if (const auto style = attribute(head, "style"))
            if (const size_t fs = style->find("font-size:"); fs != std::string::npos)
                span.size = std::atof(style->c_str() + fs + 10);
        if (const auto style = attribute(head, "style"))
            if (const size_t ff = style->find("font-family:"); ff != std::string::npos)
                span.family = style->substr(ff + 12, style->find(';', ff) - ff - 12);
        if (const auto shift = attribute(head, "baseline-shift")) span.rise = std::atof(shift->c_str());
        out.push_back(std::move(span));
        at = close + 8;
    }
    return out;
}

// The text as a reader reads it: a raised span's characters in their
// superscript form, "1 × 10¹⁵" for 1 × 10 and a raised 15, a lowered
// span's in their subscript form, "Bₙ" for B and a lowered n.
inline std::string spans_text(const std::vector<TextSpan>& spans) {
    std::string out;
    for (const TextSpan& span : spans) {
        if (span.rise == 0) {
            out += span.text;
            continue;
        }
        for (const char32_t c : ze::utf8_chars(span.text)) {
            const char32_t shifted =
                span.rise > 0 ? ze::superscript_form(c == U'\u2212' ? U'-' : c) : ze::subscript_form(c);
            out += ze::char_display(shifted != 0 ? shifted : c);
        }
    }
    return out;
}

// The content of a text element as a reader reads it: "1 × 10¹⁵ − 10" of
// "1 × 10<tspan baseline-shift=…>15</tspan> − 10".
inline std::string text_as_read(const std::string& content) { return spans_text(text_spans(content, 12.0)); }

// The least size a glyph of the spans is drawn at: a superscript or
// subscript character at kSuperscriptGlyphScale of its span's size.
inline double least_glyph_size(const std::vector<TextSpan>& spans) {
    double least = INFINITY;
    for (const TextSpan& span : spans)
        for (const char32_t c : ze::utf8_chars(span.text))
            least = std::min(least, ze::raised_plain(c) != 0 || ze::lowered_plain(c) != 0
                                       ? kSuperscriptGlyphScale * span.size
                                       : span.size);
    return least;
}

// The box of a text of `width` at baseline (0, 0) of its own frame, moved
// by the anchor, then rotated by `degrees` and moved to (x, y) (after the
// translation tx, ty of a transform). The box reaches `ascent` above the
// baseline (0.76 of the size where none is given) and `descent` below it
// (0.24); `from` and `to` cut it to the part of the text between those
// advances, as a raised span's own box.
struct BoxCut {
    double ascent = -1, descent = -1, from = 0, to = -1;
};
inline std::array<std::pair<double, double>, 4> place_box(double width, double size, const std::string& anchor,
                                                          double x, double y, double tx, double ty, double degrees,
                                                          BoxCut cut = {}) {
    const double start = x - (anchor == "middle" ? width / 2 : anchor == "end" ? width : 0.0);
    const double left = start + cut.from, right = start + (cut.to < 0 ? width : cut.to);
    const double top = y - (cut.ascent < 0 ? 0.76 * size : cut.ascent);
    const double bottom = y + (cut.descent < 0 ? 0.24 * size : cut.descent);
    const std::array<std::pair<double, double>, 4> own = {
        std::make_pair(left, top), std::make_pair(right, top), std::make_pair(right, bottom), std::make_pair(left, bottom)};
    const double a = degrees * std::numbers::pi / 180.0;
    std::array<std::pair<double, double>, 4> out{};
    for (size_t i = 0; i < 4; ++i) {
        const auto [px, py] = own[i];
        out[i] = {tx + px * std::cos(a) - py * std::sin(a), ty + px * std::sin(a) + py * std::cos(a)};
    }
    return out;
}

inline std::vector<TextBox> svg_text_boxes(const std::string& svg) {
    static const std::map<std::string, ClassFont> fonts = class_fonts();
    std::vector<TextBox> out;
    for (size_t at = svg.find("<text "); at != std::string::npos; at = svg.find("<text ", at + 1)) {
        const size_t open = svg.find('>', at), close = svg.find("</text>", at);
        if (open == std::string::npos || close == std::string::npos) break;
        const std::string head = svg.substr(at, open - at);
        TextBox box;
        box.markup = svg.substr(at, close + 7 - at);
        const auto cls = attribute(head, "class");
        std::optional<double> size;
        bool bold = false;
        if (cls && fonts.count(*cls)) {
            size = fonts.at(*cls).size;
            box.face = fonts.at(*cls).face;
            bold = fonts.at(*cls).bold;
        }
        if (!size)
            if (const auto fs = attribute(head, "font-size")) size = std::atof(fs->c_str());
        if (const auto style = attribute(head, "style"))
            if (const size_t fs = style->find("font-size:"); fs != std::string::npos)
                size = std::atof(style->c_str() + fs + 10);
        box.size = size.value_or(12.0);
        const std::vector<TextSpan> spans = text_spans(svg.substr(open + 1, close - open - 1), box.size);
        box.text = spans_text(spans);
        box.least = least_glyph_size(spans);
        double tx = 0, ty = 0, degrees = 0;
        if (const auto transform = attribute(head, "transform")) {
            if (const size_t t = transform->find("translate("); t != std::string::npos) {
                tx = std::atof(transform->c_str() + t + 10);
                ty = std::atof(transform->c_str() + transform->find(',', t) + 1);
            }
            if (const size_t r = transform->find("rotate("); r != std::string::npos)
                degrees = std::atof(transform->c_str() + r + 7);
        }
        const double x = std::atof(attribute(head, "x").value_or("0").c_str());
        const double y = std::atof(attribute(head, "y").value_or("0").c_str());
        // A span in a family of its own (an exponent in the sans face) is
        // measured in that face, bold where the text is.
        const auto face_of = [&](const TextSpan& span) {
            if (!span.family || span.family->find("monospace") != std::string::npos) return box.face;
            return bold ? ze::TextFace::Bold : ze::TextFace::Sans;
        };
        double width = 0, ascent = 0.76 * box.size, descent = 0.24 * box.size;
        for (const TextSpan& span : spans) {
            width += ze::text_width(span.text, span.size, face_of(span));
            ascent = std::max(ascent, span.rise + 0.76 * span.size);
            descent = std::max(descent, 0.24 * span.size - span.rise);
        }
        const std::string anchor = attribute(head, "text-anchor").value_or("start");
        box.corners = place_box(width, box.size, anchor, x, y, tx, ty, degrees, {ascent, descent, 0, -1});
        double from = 0;
        for (const TextSpan& span : spans) {
            const double to = from + ze::text_width(span.text, span.size, face_of(span));
            box.pieces.push_back(place_box(width, box.size, anchor, x, y, tx, ty, degrees,
                                           {span.rise + 0.76 * span.size, 0.24 * span.size - span.rise, from, to}));
            from = to;
        }
        out.push_back(std::move(box));
    }
    return out;
}

// Whether two boxes share more than `slack` units across every separating
// direction (their edges' normals): touching boxes do not overlap.
inline bool boxes_overlap(const std::array<std::pair<double, double>, 4>& a,
                          const std::array<std::pair<double, double>, 4>& b, double slack = 0.5) {
    for (const auto* poly : {&a, &b})
        for (size_t i = 0; i < 2; ++i) {
            const double nx = -((*poly)[i + 1].second - (*poly)[i].second);
            const double ny = (*poly)[i + 1].first - (*poly)[i].first;
            const double length = std::hypot(nx, ny);
            if (length == 0) continue;
            double a_lo = INFINITY, a_hi = -INFINITY, b_lo = INFINITY, b_hi = -INFINITY;
            for (const auto& [x, y] : a) {
                const double p = (x * nx + y * ny) / length;
                a_lo = std::min(a_lo, p);
                a_hi = std::max(a_hi, p);
            }
            for (const auto& [x, y] : b) {
                const double p = (x * nx + y * ny) / length;
                b_lo = std::min(b_lo, p);
                b_hi = std::max(b_hi, p);
            }
            if (std::min(a_hi, b_hi) - std::max(a_lo, b_lo) <= slack) return false;
        }
    return true;
}

// The upright rectangle around a box's corners.
struct Bounds {
    double left = INFINITY, right = -INFINITY, top = INFINITY, bottom = -INFINITY;
};
inline Bounds bounds_of(const std::array<std::pair<double, double>, 4>& box) {
    Bounds b;
    for (const auto& [x, y] : box) {
        b.left = std::min(b.left, x);
        b.right = std::max(b.right, x);
        b.top = std::min(b.top, y);
        b.bottom = std::max(b.bottom, y);
    }
    return b;
}

// Whether a run of one text overlaps a run of the other.
inline bool pieces_overlap(const TextBox& a, const TextBox& b, double slack = 0.5) {
    for (const auto& p : a.pieces)
        for (const auto& q : b.pieces)
            if (boxes_overlap(p, q, slack)) return true;
    return false;
}

// Whether the box lies inside the 520 x 340 figure.
inline bool inside_canvas(const std::array<std::pair<double, double>, 4>& box, double slack = 0.5) {
    for (const auto& [x, y] : box)
        if (x < -slack || x > 520 + slack || y < -slack || y > 340 + slack) return false;
    return true;
}

// The faults of a figure's texts as drawn, one line each: a text with a
// glyph under the least size (a superscript or subscript character included), one reaching past the 520 x 340 canvas, two over each
// other.
inline std::vector<std::string> text_faults(const std::string& svg) {
    std::vector<std::string> out;
    const std::vector<TextBox> boxes = svg_text_boxes(svg);
    for (size_t i = 0; i < boxes.size(); ++i) {
        if (boxes[i].least < ze::kLeastTextSize - 1e-9)
            out.push_back("at " + std::to_string(boxes[i].least) + " units: " + boxes[i].markup);
        if (!inside_canvas(boxes[i].corners)) out.push_back("off the canvas: " + boxes[i].markup);
        for (size_t j = i + 1; j < boxes.size(); ++j)
            if (pieces_overlap(boxes[i], boxes[j]))
                out.push_back("over each other: " + boxes[i].markup + " / " + boxes[j].markup);
    }
    return out;
}

// Whether a text element's head stands on the row of x tick numbers (and
// a single row of category labels): on the baseline 298, or down to 309
// where the row keeps clear of the y tick numbers beside its first
// number (a second row of labels stands at 311).
inline bool on_x_tick_row(const std::string& head) {
    const std::optional<std::string> y = attribute(head, "y");
    if (!y || head.find(" transform=") != std::string::npos) return false;
    const double at = std::atof(y->c_str());
    return at >= 298 && at < 310;
}

// The rules a text keeps clear of: each grid line (class zep-g) and each
// edge of a frame (class zep-f), as segments in figure units.
struct Rule {
    std::array<std::pair<double, double>, 4> box{};  // a segment as a flat box: a, b, b, a
    std::string markup;
};
inline std::vector<Rule> svg_rules(const std::string& svg) {
    std::vector<Rule> out;
    const auto number = [](const std::string& head, const char* name) {
        return std::atof(attribute(head, name).value_or("0").c_str());
    };
    const auto segment = [&](double x1, double y1, double x2, double y2, const std::string& markup) {
        out.push_back({{std::make_pair(x1, y1), std::make_pair(x2, y2), std::make_pair(x2, y2), std::make_pair(x1, y1)},
                       markup});
    };
    for (const char* tag : {"<line ", "<rect "})
        for (size_t at = svg.find(tag); at != std::string::npos; at = svg.find(tag, at + 1)) {
            const size_t end = svg.find('>', at);
            if (end == std::string::npos) break;
            const std::string head = svg.substr(at, end - at);
            const std::string cls = attribute(head, "class").value_or("");
            if (tag[1] == 'l' && cls == "zep-g") {
                segment(number(head, "x1"), number(head, "y1"), number(head, "x2"), number(head, "y2"), head + ">");
            } else if (tag[1] == 'r' && cls == "zep-f") {
                const double x = number(head, "x"), y = number(head, "y");
                const double w = number(head, "width"), h = number(head, "height");
                segment(x, y, x + w, y, head + "> (top)");
                segment(x + w, y, x + w, y + h, head + "> (right)");
                segment(x, y + h, x + w, y + h, head + "> (bottom)");
                segment(x, y, x, y + h, head + "> (left)");
            }
        }
    return out;
}

// The texts of a figure that stand closer than `gap` units to another
// text, to a grid line or to the frame, one line each. Each run of a text
// (a raised exponent at its own height) is measured as drawn.
inline std::vector<std::string> clearance_faults(const std::string& svg, double gap = 2.0) {
    std::vector<std::string> out;
    const std::vector<TextBox> boxes = svg_text_boxes(svg);
    const std::vector<Rule> rules = svg_rules(svg);
    const auto near = [&](const std::array<std::pair<double, double>, 4>& a,
                          const std::array<std::pair<double, double>, 4>& b) { return boxes_overlap(a, b, -gap); };
    for (size_t i = 0; i < boxes.size(); ++i) {
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            bool close = false;
            for (const auto& p : boxes[i].pieces)
                for (const auto& q : boxes[j].pieces) close = close || near(p, q);
            if (close) out.push_back("texts closer than " + std::to_string(gap) + ": " + boxes[i].markup + " / " + boxes[j].markup);
        }
        for (const Rule& rule : rules) {
            bool close = false;
            for (const auto& p : boxes[i].pieces) close = close || near(p, rule.box);
            if (close) out.push_back("text on a line: " + boxes[i].markup + " / " + rule.markup);
        }
    }
    return out;
}

}  // namespace ze::testing
