// The constructs of formula layout: scripts and primes, fractions, roots,
// big operators, accents, delimiters and matrices. Each lays its parts out
// with layout_math, moves them into its own box at computed offsets and
// adds its own strokes. F is the current size throughout.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "formula/layout.h"

namespace velmora {

namespace {

using ze::json::Array;
using ze::json::Value;

// The larger of the values: std::max over a list, for readability of the
// formulas below.
float largest(std::initializer_list<float> values) { return std::max(values); }

// A JSON null counts as absent, so after this call a plain pointer test tells whether there is a
// script or limit to lay out.
const Value* present(const Value* v) { return v != nullptr && !v->is_null() ? v : nullptr; }

// Scripts, limits, fraction parts in text style and root indices.
MathStyle script_style(const MathStyle& style) { return MathStyle{script_size(style), style.base_size, false}; }

// Matches exactly one prime character, be it single, double or triple; a string of two single
// primes does not match.
bool is_prime_text(std::string_view text) { return text == "′" || text == "″" || text == "‴"; }

// The prime text of an "r" node of primes, or nothing.
std::optional<std::string_view> primes_of(const Value& node) {
    if (!node.is_array() || node.size() < 2) return std::nullopt;
    const Array& a = node.as_array();
    if (!a[0].is_string() || a[0].as_string() != "r" || !a[1].is_string()) return std::nullopt;
    if (!is_prime_text(a[1].as_string())) return std::nullopt;
    return std::string_view(a[1].as_string());
}

bool is_integral(std::string_view op) { return op == "∫" || op == "∬" || op == "∭" || op == "∮" || op == "∯"; }

PolylineItem polyline(std::vector<Point> points, float stroke) { return PolylineItem{std::move(points), stroke}; }

// A box with nothing in it but its width.
MathBox space_box(float width) {
    MathBox box;
    box.width = width;
    return box;
}

// Appends `part` after the receiver's current width and advances it.
void append_after(MathBox& receiver, MathBox&& part) {
    // append_box leaves the receiver's width alone, so the advance has to be made here. The part
    // lands at the old width with its baseline on the receiver's.
    const float width = part.width;
    append_box(receiver, std::move(part), receiver.width, 0.0f);
    receiver.width += width;
}

}  // namespace

// ---------------------------------------------------------------------------
// Scripts

MathBox layout_scripts(const MathContext& ctx, const Value& base, const Value* subscript, const Value* superscript,
                       const MathStyle& style) {
    subscript = present(subscript);
    superscript = present(superscript);
    const float F = style.size;

    // A big operator takes its scripts as limits; its own are ignored.
    if (base.is_array() && base.size() >= 1 && base.as_array()[0].is_string() && base.as_array()[0].as_string() == "L") {
        const Array& node = base.as_array();
        // An operator node without a string in second place gives an empty name, which
        // layout_big_operator sets like a single symbol, as an empty text run.
        const std::string_view op =
            node.size() >= 2 && node[1].is_string() ? std::string_view(node[1].as_string()) : std::string_view();
        return layout_big_operator(ctx, op, subscript, superscript, style);
    }

    MathBox box = layout_math(ctx, base, style);
    // The flag is remembered here and cleared on the box, because with scripts attached the result
    // is no longer a bare letter and an outer accent must not shift for the slant.
    bool italic = box.single_italic_letter;
    box.single_italic_letter = false;

    // Primes: f′ sets the mark close to the letter; what follows it in a
    // group superscript is set as an ordinary superscript after the marks.
    std::optional<std::string_view> primes;
    // Lives at function scope because `sup` may point at it until the superscript has been laid
    // out.
    Value rest;
    bool has_rest = false;
    if (superscript != nullptr) {
        // Each test assigns `primes` as it runs. A bare prime node leaves no rest; a group that
        // starts with primes is split into the marks and the remaining elements; anything else is
        // an ordinary superscript and leaves `primes` empty. For example, a group of ′ and 2 gives
        // the mark ′ and a rest holding the 2.
        if ((primes = primes_of(*superscript))) {
            // nothing remains
        } else if (superscript->is_array() && superscript->size() >= 2 && superscript->as_array()[0].is_string() &&
                   superscript->as_array()[0].as_string() == "g" && superscript->as_array()[1].is_array() &&
                   !superscript->as_array()[1].as_array().empty() &&
                   (primes = primes_of(superscript->as_array()[1].as_array()[0]))) {
            const Array& elements = superscript->as_array()[1].as_array();
            // A group holding nothing but the primes leaves has_rest false, so no empty
            // superscript is laid out for it.
            if (elements.size() > 1) {
                rest = group_node(Array(elements.begin() + 1, elements.end()));
                has_rest = true;
            }
        } else {
            has_rest = true;
        }
    }
    if (primes) {
        MathBox marks = layout_text_run(ctx.fonts, *primes, FormulaFont::math, 0.92f * F, ctx.colour);
        // The marks clear an italic letter's slant by a wider gap: at F = 20 they start 3.4 to the
        // right of the letter, against 0.8 for any other base.
        const float k = italic ? 0.17f : 0.04f;
        const float marks_width = marks.width;
        append_box(box, std::move(marks), box.width + k * F, -0.06f * F);
        box.width += k * F + marks_width;
        // Whatever comes next now follows the upright marks and not the slanted letter, so the
        // extra italic offset no longer applies.
        italic = false;
        if (!has_rest && subscript == nullptr) return box;
    }
    // Three cases: nothing left to raise, the elements after the primes, or the whole superscript
    // when there were no primes.
    const Value* sup = !has_rest ? nullptr : primes ? &rest : superscript;

    const MathStyle small = script_style(style);
    std::optional<MathBox> p;
    std::optional<MathBox> s;
    if (sup != nullptr) p = layout_math(ctx, *sup, small);
    if (subscript != nullptr) s = layout_math(ctx, *subscript, small);

    // The rise is the largest of a fixed minimum, a height that follows a tall base, and the
    // height that keeps the superscript's bottom 0.25 F above the baseline. With F = 20, a base
    // ascent of 10.8 and a superscript descent of 0.28, the candidates are 8.4, 4.8 and 5.28, so
    // it rises 8.4.
    float rise = p ? largest({0.42f * F, box.ascent - 0.3f * F, p->descent + 0.25f * F}) : 0.0f;
    // The drop mirrors this: a minimum, a depth that follows a deep base, and a limit that keeps
    // the subscript's top no higher than 0.55 F above the baseline.
    float drop = s ? largest({0.18f * F, box.descent + 0.06f * F, s->ascent - 0.55f * F}) : 0.0f;
    if (p && s) {
        // Keep at least 0.12 F between the superscript's bottom and the subscript's top.
        const float v = std::max(drop, 0.25f * F);
        // Both terms are heights above the baseline: the superscript's bottom less the subscript's
        // top. When the gap is short, only the subscript moves, by exactly the shortage: at F = 20
        // a gap of 1 misses the wanted 2.4, so the drop grows by 1.4.
        const float gap = (rise - p->descent) - (s->ascent - v);
        drop = gap < 0.12f * F ? v + 0.12f * F - gap : v;
    }
    // Any primes are already part of this width, so both scripts start to the right of the marks.
    const float base_width = box.width;
    float extra = 0.0f;
    if (p) {
        const float dx = italic ? 0.06f * F : 0.02f * F;
        // The scripts stand one above the other from the same edge, so the box grows by the wider
        // of the two and not by their sum.
        extra = std::max(extra, dx + p->width);
        append_box(box, std::move(*p), base_width + dx, -rise);
    }
    if (s) {
        extra = std::max(extra, 0.02f * F + s->width);
        append_box(box, std::move(*s), base_width + 0.02f * F, drop);
    }
    box.width = base_width + extra + 0.04f * F;
    return box;
}

// ---------------------------------------------------------------------------
// Fractions

MathBox layout_fraction(const MathContext& ctx, const Value& numerator, const Value& denominator, bool bar,
                        const MathStyle& style) {
    const float F = style.size;
    // In display style the parts keep the full size but lose the display flag, so a fraction
    // nested inside them gets the smaller script size.
    const MathStyle part{style.display ? F : script_size(style), style.base_size, false};
    MathBox num = layout_math(ctx, numerator, part);
    MathBox den = layout_math(ctx, denominator, part);

    const float t = std::max(0.055f * F, 1.0f);  // bar thickness
    const float gap = style.display ? 0.16f * F : 0.1f * F;
    const float pad = 0.12f * F;
    // Height of the axis above the baseline; the bar is centred on it, and big operators and
    // matrices use the same 0.3 F so that they line up with it.
    const float axis = 0.3f * F;
    // The wider part sets the width, with padding on both sides. At F = 20, parts 30 and 40 wide
    // give W = 44.8, and the centring below starts them at 7.4 and 2.4.
    const float W = 2.0f * pad + (std::isnan(den.width) ? num.width : std::max(num.width, den.width));

    MathBox box;
    // The numerator's lowest extent sits one gap above the bar's top edge, and the denominator's
    // highest extent one gap below its bottom edge. In display style at F = 20 the bar is 1.1
    // thick and the gap 3.2, so a numerator of descent 0.4 moves up by 6 + 0.55 + 3.2 + 0.4 =
    // 10.15.
    const float num_dx = (W - num.width) / 2.0f, num_dy = -(axis + t / 2.0f + gap + num.descent);
    const float den_dx = (W - den.width) / 2.0f, den_dy = -axis + t / 2.0f + gap + den.ascent;
    append_box(box, std::move(num), num_dx, num_dy);
    append_box(box, std::move(den), den_dx, den_dy);
    // The offsets above allow for the bar's thickness in either case, so leaving the bar out does
    // not move the parts.
    if (bar) box.items.emplace_back(RectItem{{0.06f * F, -axis - t / 2.0f}, {W - 0.06f * F, -axis + t / 2.0f}});
    box.width = W;
    return box;
}

// ---------------------------------------------------------------------------
// Square roots

MathBox layout_root(const MathContext& ctx, const Value& radicand, const Value* index, const MathStyle& style) {
    const float F = style.size;
    MathBox r = layout_math(ctx, radicand, style);
    const float E = r.ascent + 0.16f * F;   // the overbar's height
    const float G = r.descent + 0.04f * F;  // the sign's lowest point
    const float V = 0.62f * F;              // the sign's width

    MathBox box;
    float H = 0.0f;
    if (index != nullptr) {
        const MathStyle small = script_style(style);
        // The index is set two script levels down: from a size and base size of 20 it comes out at
        // about 10.08.
        MathBox i = layout_math(ctx, *index, script_style(small));
        const float i_width = i.width;
        const float dy = -(0.1f * F + 0.15f * E + i.descent);
        append_box(box, std::move(i), 0.0f, dy);
        // The index may overlap the first 35% of the sign's width, and only what exceeds that
        // pushes the sign right. At F = 20 the overlap is 4.34, so an index 10 wide gives H = 5.66
        // and one 4 wide gives 0.
        H = std::max(i_width - 0.35f * V, 0.0f);
    }
    const float stroke = std::max(0.06f * F, 1.0f);
    const float r_width = r.width;
    // One continuous stroke: the short lead-in, down to the lowest point, up to the overbar's
    // height, then along the bar. The radicand starts 0.05 F after the sign, and the bar runs 0.05
    // F past its right end.
    box.items.emplace_back(polyline({{H, -0.3f * E},
                                     {H + 0.18f * V, -0.4f * E},
                                     {H + 0.48f * V, G},
                                     {H + V, -E},
                                     {H + V + r_width + 0.1f * F, -E}},
                                    stroke));
    append_box(box, std::move(r), H + V + 0.05f * F, 0.0f);
    // Items added directly do not widen the extents as append_box does, so the sign's reach is
    // entered by hand.
    box.ascent = std::max(box.ascent, E + stroke);
    box.descent = std::max(box.descent, G);
    box.width = H + V + r_width + 0.16f * F;
    return box;
}

// ---------------------------------------------------------------------------
// Big operators

MathBox layout_big_operator(const MathContext& ctx, std::string_view op, const Value* lower, const Value* upper,
                            const MathStyle& style) {
    lower = present(lower);
    upper = present(upper);
    const float F = style.size;
    const MathStyle small = script_style(style);
    std::optional<MathBox> l;
    std::optional<MathBox> u;
    if (lower != nullptr) l = layout_math(ctx, *lower, small);
    if (upper != nullptr) u = layout_math(ctx, *upper, small);

    MathBox o;
    bool beside = false;
    const bool integral = is_integral(op);
    // An operator of several characters, such as a word, is set as plain text at size F, and its
    // limits go above and below in any style because `beside` stays false.
    if (code_points(op).size() > 1) {
        o = layout_text_run(ctx.fonts, op, FormulaFont::math, F, ctx.colour);
    } else {
        const float scale = integral ? (style.display ? 1.75f : 1.25f) : (style.display ? 1.45f : 1.1f);
        MathBox glyph = layout_text_run(ctx.fonts, op, FormulaFont::math, F * scale, ctx.colour);
        const float d = (integral ? 0.93f : 0.77f) * F * scale;  // nominal height
        const float c = (integral ? 0.26f : 0.25f) * F * scale;  // nominal depth
        // A positive value moves the glyph down. For a sum sign in display style at F = 20, d is
        // 22.33 and c is 7.25, so b = 1.54; the extents become 20.79 up and 8.79 down, whose
        // midpoint lies 6 above the baseline, which is 0.3 F.
        const float b = -0.3f * F + (d - c) / 2.0f;                // centres the glyph on the axis
        const float glyph_width = glyph.width;
        append_box(o, std::move(glyph), 0.0f, b);
        o.width = glyph_width;
        // These replace the extents that append_box took from the text run, since the limits are
        // placed against the nominal height and depth of the symbol.
        o.ascent = d - b;
        o.descent = c + b;
        // Integrals keep their limits at the side even in display style; other single symbols do
        // so only outside it.
        beside = integral || !style.display;
    }

    MathBox box;
    const float o_width = o.width, o_ascent = o.ascent, o_descent = o.descent;
    if (beside) {
        append_box(box, std::move(o), 0.0f, 0.0f);
        float limits = 0.0f;
        if (u) {
            limits = std::max(limits, u->width);
            // The upper limit's baseline lies 0.35 F below the operator's top, raised by the
            // limit's own descent but by no more than 0.1 F, so a deep limit is not pushed far up.
            const float dy = -(o_ascent - 0.35f * F + std::min(u->descent, 0.1f * F));
            append_box(box, std::move(*u), o_width + (integral ? 0.0f : 0.04f * F), dy);
        }
        if (l) {
            limits = std::max(limits, l->width);
            const float dy = o_descent - 0.1f * F + 0.5f * l->ascent;
            // An integral's lower limit is tucked 0.18 F back to the left of the sign's right
            // edge, while its upper limit starts right at that edge.
            append_box(box, std::move(*l), o_width - (integral ? 0.18f * F : 0.0f), dy);
        }
        box.width = o_width + limits + 0.12f * F;
        return box;
    }
    // The widest of operator and limits sets the column, and the others are centred in it: an
    // operator 20 wide with limits 8 and 30 wide gives M = 30 and offsets of 5, 11 and 0.
    const float M = largest({o_width, u ? u->width : 0.0f, l ? l->width : 0.0f});
    append_box(box, std::move(o), (M - o_width) / 2.0f, 0.0f);
    if (u) {
        // Measured from extent to extent, this leaves 0.12 F between the operator's top and the
        // limit's bottom; the lower limit is placed the same way below.
        const float dx = (M - u->width) / 2.0f, dy = -(o_ascent + 0.12f * F + u->descent);
        append_box(box, std::move(*u), dx, dy);
    }
    if (l) {
        const float dx = (M - l->width) / 2.0f, dy = o_descent + 0.12f * F + l->ascent;
        append_box(box, std::move(*l), dx, dy);
    }
    box.width = M + 0.1f * F;
    return box;
}

// ---------------------------------------------------------------------------
// Accents

MathBox layout_accent(const MathContext& ctx, std::string_view name, const Value& base, const MathStyle& style) {
    const float F = style.size;
    MathBox box = layout_math(ctx, base, style);
    const float o = box.ascent + 0.1f * F;  // the accent's bottom line above the baseline
    const float r = std::max(0.05f * F, 1.0f);
    const float t = 0.08f * F;
    const float cx = box.width / 2.0f + (box.single_italic_letter ? 0.08f * F : 0.0f);
    // Half the accent's width follows the base within bounds, so narrow letters still get a
    // visible mark and wide bases no endless one. At F = 20 the bounds are 3.6 and 40: a base 10
    // wide gives 4.5, and one 4 wide gives 3.6 instead of 1.8.
    const float hw = std::clamp(0.45f * box.width, 0.18f * F, 2.0f * F);

    // An overline over a group (the period of a continued fraction) spans
    // the whole group, however wide; over one symbol it is centred on it.
    const bool group = base.is_array() && base.size() >= 1 && base.as_array()[0].is_string() &&
                       base.as_array()[0].as_string() == "g";
    if (name == "hat") {
        box.items.emplace_back(polyline({{cx - hw, -o}, {cx, -o - 0.16f * F}, {cx + hw, -o}}, r));
    } else if (name == "bar" && group) {
        box.items.emplace_back(RectItem{{0.0f, -o - r}, {box.width, -o}});
    } else if (name == "bar") {
        box.items.emplace_back(RectItem{{cx - hw, -o - r}, {cx + hw, -o}});
    } else if (name == "vec") {
        box.items.emplace_back(polyline({{cx - hw, -o - t}, {cx + hw, -o - t}}, r));
        // The arrowhead is a second stroke that bends at the shaft's right end, its two ends lying
        // the same distance `t` above and below the shaft.
        box.items.emplace_back(
            polyline({{cx + hw - 0.12f * F, -o - 2.0f * t}, {cx + hw, -o - t}, {cx + hw - 0.12f * F, -o}}, r));
    } else if (name == "dot") {
        box.items.emplace_back(DiscItem{{cx, -o - 0.06f * F}, 0.055f * F});
    } else if (name == "ddot") {
        box.items.emplace_back(DiscItem{{cx - 0.12f * F, -o - 0.06f * F}, 0.055f * F});
        box.items.emplace_back(DiscItem{{cx + 0.12f * F, -o - 0.06f * F}, 0.055f * F});
    } else if (name == "ring") {
        box.items.emplace_back(RingItem{{cx, -o - 0.09f * F}, t, 0.8f * r});
    } else {
        // A wave: one full sine period across the base, rising first.
        std::vector<Point> points;
        // Thirteen points in steps of 30 degrees make up the period, and any name not matched
        // above ends up here. The crest is at k = 3 and the trough at k = 9, which still lies 0.02
        // F above the accent's bottom line.
        points.reserve(13);
        for (int k = 0; k <= 12; ++k) {
            const double angle = std::numbers::pi / 6.0 * k;
            points.push_back({cx - hw + 2.0f * hw * static_cast<float>(k) / 12.0f,
                              -o - t - 0.06f * F * static_cast<float>(std::sin(angle))});
        }
        box.items.emplace_back(polyline(std::move(points), r));
    }
    // Every accent reserves the same 0.22 F above its bottom line, whatever its shape, so a
    // further accent on this box stacks above it. The width stays that of the base.
    box.ascent = std::max(box.ascent, o + 0.22f * F);
    box.single_italic_letter = false;
    return box;
}

// ---------------------------------------------------------------------------
// Delimiters

MathBox layout_delimited(const MathContext& ctx, std::string_view left, std::string_view right, MathBox&& content,
                         float size) {
    const float F = size;
    // A glyph reaches 0.74 em up: content that rises past it (a root's bar,
    // a fraction, limits) or is taller than 1.15 em gets delimiters drawn at
    // its own height.
    const bool tall = content.ascent + content.descent > 1.15f * F || content.ascent > 0.75f * F;
    // Drawn delimiters reach 0.08 F past the content but are never shorter than a glyph's nominal
    // extents. At F = 20, content of 25 up and 12 down gives A = 26.6 and D = 13.6. The plain text
    // path does not use these values.
    const float A = 0.08f * F + std::max(content.ascent, 0.74f * F);
    const float D = 0.08f * F + std::max(content.descent, 0.22f * F);
    const auto side = [&](std::string_view text) {
        // A side without a delimiter still leaves a sliver of space, so the content does not touch
        // its neighbour.
        if (text.empty()) return space_box(0.05f * F);
        if (tall) return draw_delimiter(ctx, text, A, D, F);
        return layout_text_run(ctx.fonts, text, FormulaFont::math, F, ctx.colour);
    };
    const float space = tall ? 0.1f * F : 0.04f * F;
    MathBox box;
    append_after(box, side(left));
    box.width += space;
    content.single_italic_letter = false;
    append_after(box, std::move(content));
    box.width += space;
    append_after(box, side(right));
    return box;
}

// Draws a delimiter from A above the baseline to D below it, in a cell 0.45 of the size wide.
// Shapes are given as fractions of that width across and as real heights down, so stretching a
// delimiter changes neither its width nor its stroke.
MathBox draw_delimiter(const MathContext& ctx, std::string_view text, float A, float D, float size) {
    const float F = size;
    const float wd = 0.45f * F;
    const float stroke = std::max(0.075f * F, 1.3f);
    const float top = -A, bottom = D;
    // The y of the delimiter's middle, negative when it lies above the baseline: A = 26.6 and D =
    // 13.6 give mid = -6.5 and half = 20.1.
    const float mid = (D - A) / 2.0f;
    const float half = (A + D) / 2.0f;
    const auto at = [&](float fx, float y) { return Point{fx * wd, y}; };

    MathBox box;
    box.width = wd;
    box.ascent = A;
    box.descent = D;
    const auto add = [&](std::vector<Point> points) { box.items.emplace_back(polyline(std::move(points), stroke)); };

    if (text == "(" || text == ")") {
        std::vector<Point> points;
        for (int i = 0; i <= 16; ++i) {
            const double s = i / 16.0;
            // The bulge is 0 at both tips and 0.45 in the middle, so an opening parenthesis runs
            // from 0.7 of the width to 0.25 and back; the closing one is its mirror image.
            const float bulge = 0.45f * static_cast<float>(std::sin(std::numbers::pi * s));
            points.push_back(at(text == "(" ? 0.7f - bulge : 0.3f + bulge, -A + static_cast<float>(s) * (A + D)));
        }
        add(std::move(points));
    } else if (text == "[") {
        add({at(0.8f, top), at(0.35f, top), at(0.35f, bottom), at(0.8f, bottom)});
    } else if (text == "⌈") {
        add({at(0.8f, top), at(0.35f, top), at(0.35f, bottom)});
    } else if (text == "⌊") {
        add({at(0.35f, top), at(0.35f, bottom), at(0.8f, bottom)});
    } else if (text == "]") {
        add({at(0.2f, top), at(0.65f, top), at(0.65f, bottom), at(0.2f, bottom)});
    } else if (text == "⌉") {
        add({at(0.2f, top), at(0.65f, top), at(0.65f, bottom)});
    } else if (text == "⌋") {
        add({at(0.65f, top), at(0.65f, bottom), at(0.2f, bottom)});
    } else if (text == "|") {
        add({at(0.5f, top), at(0.5f, bottom)});
    } else if (text == "‖") {
        add({at(0.35f, top), at(0.35f, bottom)});
        add({at(0.65f, top), at(0.65f, bottom)});
    } else if (text == "⟨") {
        add({at(0.8f, top), at(0.25f, mid), at(0.8f, bottom)});
    } else if (text == "⟩") {
        add({at(0.2f, top), at(0.75f, mid), at(0.2f, bottom)});
    } else if (text == "{" || text == "}") {
        // Straight arms, eased into the tips and into the point at the middle.
        const auto ease = [](float z) { return z * z * (3.0f - 2.0f * z); };
        std::vector<Point> points;
        for (int i = 0; i <= 48; ++i) {
            const float y = -A + static_cast<float>(i) / 48.0f * (A + D);
            // Distance from the middle as a share of half the height: 0 at the point, 1 at the
            // tips. The cap keeps rounding from taking it past 1.
            const float u = std::min(std::fabs(y - mid) / half, 1.0f);
            float x = 0.45f;
            // The outer 18% curves from 0.45 out to 0.82 at the tip and the inner 18% back to 0.08
            // at the point; in between the arm stays at 0.45. Step 24 of 48 falls on the middle,
            // so the point itself is drawn. The closing brace mirrors x.
            if (u > 0.82f) x = 0.45f + 0.37f * ease((u - 0.82f) / 0.18f);
            else if (u < 0.18f) x = 0.45f - 0.37f * ease((0.18f - u) / 0.18f);
            points.push_back(at(text == "{" ? x : 1.0f - x, y));
        }
        add(std::move(points));
    } else {
        // Any other text is set as an ordinary run at size F, with that run's own width and
        // extents in place of A and D.
        return layout_text_run(ctx.fonts, text, FormulaFont::math, F, ctx.colour);
    }
    return box;
}

// ---------------------------------------------------------------------------
// Matrices and case lists

MathBox layout_matrix(const MathContext& ctx, const Value& rows_value, std::string_view left, std::string_view right,
                      std::string_view alignment, const MathStyle& style) {
    const float F = style.size;
    const MathStyle cell_style{F, style.base_size, false};
    const Array no_rows;
    // A value that is not an array counts as a matrix without rows.
    const Array& rows = rows_value.is_array() ? rows_value.as_array() : no_rows;

    // The laid-out cells of one row, held back until all column widths are known, with the extents
    // that the row's cells share.
    struct Row {
        std::vector<MathBox> cells;
        float ascent = 0.0f, descent = 0.0f;
    };
    std::vector<Row> grid(rows.size());
    std::vector<float> column_widths;
    for (size_t k = 0; k < rows.size(); ++k) {
        Row& row = grid[k];
        // The minimum height keeps a row without cells, or with only small ones, from collapsing.
        row.ascent = 0.7f * F;
        row.descent = 0.2f * F;
        if (!rows[k].is_array()) continue;  // no cells
        for (const Value& cell : rows[k].as_array()) {
            MathBox box = layout_math(ctx, cell, cell_style);
            const size_t j = row.cells.size();
            // Rows may differ in length. A new column is added the first time a row reaches it,
            // and shorter rows simply leave their last columns blank.
            if (column_widths.size() <= j) column_widths.push_back(0.0f);
            column_widths[j] = std::max(column_widths[j], box.width);
            row.ascent = std::max(row.ascent, box.ascent);
            row.descent = std::max(row.descent, box.descent);
            row.cells.push_back(std::move(box));
        }
    }
    const bool left_aligned = alignment == "l";
    const bool right_left = alignment == "rl";
    const auto gap_after = [&](size_t j) {
        if (left_aligned) return F;
        if (right_left) return j % 2 == 0 ? F : 0.0f;
        return 0.8f * F;
    };
    std::vector<float> column_x(column_widths.size(), 0.0f);
    float grid_width = 0.0f;
    for (size_t j = 0; j < column_widths.size(); ++j) {
        column_x[j] = grid_width;
        grid_width += column_widths[j];
        if (j + 1 < column_widths.size()) grid_width += gap_after(j);
    }

    float Q = 0.0f;
    for (size_t k = 0; k < grid.size(); ++k) Q += grid[k].ascent + grid[k].descent + (k > 0 ? 0.28f * F : 0.0f);
    // Two rows of minimum height at F = 20 give Q = 18 + 5.6 + 18 = 41.6 and top = 26.8; 14.8 is
    // left below the baseline, so the middle lies 6 above it. The row baselines fall at -12.8 and
    // 10.8.
    const float top = Q / 2.0f + 0.3f * F;  // the grid is centred on the axis

    MathBox box;
    float y = -top;
    for (Row& row : grid) {
        const float baseline = y + row.ascent;
        for (size_t j = 0; j < row.cells.size(); ++j) {
            const float slack = column_widths[j] - row.cells[j].width;
            // The slack left in the column goes after the cell for "l", is split evenly by
            // default, and for "rl" goes before the cell in even columns and after it in odd ones,
            // counting from 0.
            const float offset = left_aligned ? 0.0f : right_left ? (j % 2 == 0 ? slack : 0.0f) : slack / 2.0f;
            append_box(box, std::move(row.cells[j]), column_x[j] + offset, baseline);
        }
        y += row.ascent + row.descent + 0.28f * F;
    }
    box.width = grid_width;
    // append_box covered just the cells it was given; this extends the box to the whole grid,
    // including rows without cells.
    box.ascent = std::max(box.ascent, top);
    box.descent = std::max(box.descent, Q - top);
    if (left.empty() && right.empty()) return box;

    // Delimiters span the grid, however small, with a little to spare.
    const float Ad = box.ascent + 0.06f * F;
    const float Dd = box.descent + 0.06f * F;
    MathBox framed;
    if (!left.empty()) append_after(framed, draw_delimiter(ctx, left, Ad, Dd, F));
    // The padding is added on both sides even when one delimiter is absent, as in a list with a
    // brace on the left alone.
    framed.width += 0.18f * F;
    append_after(framed, std::move(box));
    framed.width += 0.18f * F;
    if (!right.empty()) append_after(framed, draw_delimiter(ctx, right, Ad, Dd, F));
    return framed;
}

}  // namespace velmora
