// The formulas of the capability data as a student sees them, laid out with
// the fixed-advance stub: the capability page sets the main formula at 21
// points in display style and each condition at 15.5 points in text style.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <variant>
#include <vector>

#include "framework/documents.h"
#include "mathnode/math_node.h"
#include "stub_fonts.h"

namespace velmora {
namespace {

using test::items_of;
using test::stub_baseline;
using test::stub_width;
using test::texts;

constexpr float tol = 1e-3f;

const ze::json::Value& capability(std::string_view key) {
    static const ze::json::Value data = ze::json::parse(dm::capability_data_json()).value;
    const ze::json::Value* cap = data.find("caps")->find(key);
    if (cap == nullptr) throw std::runtime_error("no capability " + std::string(key));
    return *cap;
}

MathBox lay_node(const ze::json::Value& node, float size, bool display) {
    static const test::StubFonts fonts;
    EXPECT_FALSE(ze::check_math_node(node));
    return layout_math(MathContext{fonts, test::white, test::grey}, node, MathStyle{size, size, display});
}

MathBox main_formula(std::string_view key) { return lay_node(*capability(key).find("math"), 21.0f, true); }

MathBox condition(std::string_view key, size_t i) {
    return lay_node(capability(key).find("cond_math")->as_array().at(i), 15.5f, false);
}

float baseline_of(const TextItem& t) { return t.top_left.y + stub_baseline * t.size; }

// -2^(b-1) <= n < 2^(b-1): the minus inside each exponent is drawn at the
// condition's script size, as a rule at least a pixel thick between b and
// 1, raised with them; so is the leading minus, on the axis.
TEST(CapabilityFormulas, TwosComplementConditionDrawsEveryMinus) {
    const MathBox box = condition("twos_complement", 0);
    const std::vector<RectItem> rules = items_of<RectItem>(box);
    ASSERT_EQ(rules.size(), 3u);
    std::vector<TextItem> bs, ones;
    for (const TextItem& t : texts(box)) {
        if (t.text == "b") bs.push_back(t);
        if (t.text == "1") ones.push_back(t);
    }
    ASSERT_EQ(bs.size(), 2u);
    ASSERT_EQ(ones.size(), 2u);
    EXPECT_LT(rules[0].max.x, texts(box).at(0).top_left.x);  // the leading minus, before the first 2
    for (size_t k = 0; k < 2; ++k) {
        const RectItem& rule = rules[k + 1];
        EXPECT_GE(rule.max.y - rule.min.y, 1.0f - tol);
        EXPECT_GT(rule.min.x, bs[k].top_left.x + stub_width("b", bs[k].size));
        EXPECT_LT(rule.max.x, ones[k].top_left.x);
        // On the exponent's axis: above the exponent's baseline, below its top.
        const float script_baseline = baseline_of(ones[k]);
        EXPECT_LT(rule.max.y, script_baseline);
        EXPECT_GT(rule.min.y, script_baseline - 0.74f * ones[k].size);
    }
}

// √d = [a0; overline(a1, …, a(k-1), 2a0)]: the overline runs from the left
// edge of a1 to the right edge of the last a0, the whole accented group.
TEST(CapabilityFormulas, ContinuedFractionPeriodOverlineSpansTheGroup) {
    const MathBox box = main_formula("cf_sqrt");
    const std::vector<RectItem> rules = items_of<RectItem>(box);
    ASSERT_FALSE(rules.empty());
    const RectItem bar = *std::max_element(rules.begin(), rules.end(), [](const RectItem& a, const RectItem& b) {
        return a.max.x - a.min.x < b.max.x - b.min.x;
    });
    std::vector<TextItem> letters;
    for (const TextItem& t : texts(box))
        if (t.text == "a") letters.push_back(t);
    ASSERT_EQ(letters.size(), 4u);  // a0; a1, a(k-1), 2a0
    const TextItem last_zero = texts(box).at(texts(box).size() - 2);  // the subscript 0 before "]"
    ASSERT_EQ(last_zero.text, "0");
    EXPECT_LE(bar.min.x, letters[1].top_left.x + tol);
    EXPECT_GE(bar.max.x, last_zero.top_left.x + stub_width("0", last_zero.size) - tol);
    // Above every letter of the group.
    EXPECT_LT(bar.max.y, baseline_of(letters[1]) - 0.74f * letters[1].size + tol);
}

// det L′: the prime is the mark the formulas define, close to L at 0.92 of
// the size and 0.06 em up, not an operator set as a superscript.
TEST(CapabilityFormulas, SpanningTreeCountPrimeSitsOnL) {
    const float F = 21.0f;
    const MathBox box = main_formula("spanning_tree_count");
    const std::vector<TextItem> all = texts(box);
    const auto prime = std::find_if(all.begin(), all.end(), [](const TextItem& t) { return t.text == "′"; });
    ASSERT_NE(prime, all.end());
    const TextItem& l = *(prime - 1);
    ASSERT_EQ(l.text, "L");
    EXPECT_NEAR(prime->size, 0.92f * F, tol);
    EXPECT_NEAR(prime->top_left.x, l.top_left.x + stub_width("L", F) + 0.17f * F, tol);
    EXPECT_NEAR(baseline_of(*prime), -0.06f * F, tol);
}

// p(n - k(3k-1)/2): the parentheses around the fraction are drawn at its
// height, reaching above its numerator and below its denominator.
TEST(CapabilityFormulas, PartitionParenthesesGrowAroundTheFraction) {
    const MathBox box = main_formula("integer_partitions");
    std::vector<PolylineItem> arcs;
    for (const PolylineItem& p : items_of<PolylineItem>(box))
        if (p.points.size() == 17) arcs.push_back(p);
    ASSERT_EQ(arcs.size(), 2u);
    const std::vector<TextItem> all = texts(box);
    const TextItem& denominator = all.back();
    ASSERT_EQ(denominator.text, "2");
    const auto three = std::find_if(all.begin(), all.end(), [](const TextItem& t) { return t.text == "3"; });
    ASSERT_NE(three, all.end());
    for (const PolylineItem& arc : arcs) {
        float top = arc.points.front().y, bottom = arc.points.front().y;
        for (const Point& p : arc.points) {
            top = std::min(top, p.y);
            bottom = std::max(bottom, p.y);
        }
        EXPECT_LE(top, baseline_of(*three) - 0.74f * three->size);
        EXPECT_GE(bottom, baseline_of(denominator) + 0.02f * denominator.size);
        EXPECT_GT(bottom - top, 1.15f * 21.0f);
    }
    EXPECT_LT(arcs[0].points[0].x, three->top_left.x);
    EXPECT_GT(arcs[1].points[0].x, denominator.top_left.x);
}

// The delimiter texts: those that open a pair, those that close one, and
// those that do either.
bool opens(std::string_view t) { return t == "(" || t == "[" || t == "{" || t == "⌊" || t == "⌈" || t == "⟨"; }
bool closes(std::string_view t) { return t == ")" || t == "]" || t == "}" || t == "⌋" || t == "⌉" || t == "⟩"; }
bool either_way(std::string_view t) { return t == "|" || t == "‖"; }

// The delimiter an element of a row draws as a glyph: a plain "r" text, or
// the base of a script on one ("(−1)^k" closes on ")").
std::string_view glyph_delimiter(const ze::json::Value& e) {
    if (!e.is_array() || e.size() < 2 || !e.as_array()[0].is_string()) return {};
    const std::string& tag = e.as_array()[0].as_string();
    if (tag == "^" || tag == "_" || tag == "^_") return glyph_delimiter(e.as_array()[1]);
    if (tag != "r" || !e.as_array()[1].is_string()) return {};
    const std::string_view t = e.as_array()[1].as_string();
    return opens(t) || closes(t) || either_way(t) ? t : std::string_view();
}

// Whether a node holds a fraction, a root, a big operator or a matrix.
bool holds_tall_construct(const ze::json::Value& e) {
    if (!e.is_array() || e.size() == 0) return false;
    const ze::json::Array& a = e.as_array();
    if (a[0].is_string()) {
        const std::string& tag = a[0].as_string();
        if (tag == "f" || tag == "q" || tag == "L" || tag == "m") return true;
    }
    for (const ze::json::Value& part : a)
        if (holds_tall_construct(part)) return true;
    return false;
}

struct Extent {
    float top = 0.0f, bottom = 0.0f;  // y of the highest and lowest point, y down
};

// How far up and down the delimiter items of a laid-out "d" node reach:
// a glyph's box, or the points of a drawn stroke.
Extent delimiter_extent(const std::vector<MathItem>& items, const test::StubFonts& fonts) {
    Extent e{INFINITY, -INFINITY};
    for (const MathItem& item : items) {
        if (const auto* t = std::get_if<TextItem>(&item)) {
            const MathBox glyph = layout_text_run(fonts, t->text, t->font, t->size, test::white);
            const float baseline = t->top_left.y + stub_baseline * t->size;
            e.top = std::min(e.top, baseline - glyph.ascent);
            e.bottom = std::max(e.bottom, baseline + glyph.descent);
        } else if (const auto* p = std::get_if<PolylineItem>(&item)) {
            for (const Point& q : p->points) {
                e.top = std::min(e.top, q.y);
                e.bottom = std::max(e.bottom, q.y);
            }
        }
    }
    return e;
}

// Every delimiter in `node` and below: a pair of plain glyphs must enclose
// nothing taller than the glyphs; a "d" node's delimiters must span its
// content. Faults are named "where: left…right".
void check_delimiters(const ze::json::Value& node, const MathContext& ctx, const MathStyle& style,
                      const std::string& where, std::vector<std::string>& faults) {
    if (!node.is_array() || node.size() == 0 || !node.as_array()[0].is_string()) return;
    const ze::json::Array& a = node.as_array();
    const std::string& tag = a[0].as_string();
    const float F = style.size;
    const float tol = 0.03f * F;
    if (tag == "g" && a.size() > 1 && a[1].is_array()) {
        const ze::json::Array& row = a[1].as_array();
        std::vector<size_t> open;
        for (size_t i = 0; i < row.size(); ++i) {
            const std::string_view d = glyph_delimiter(row[i]);
            if (d.empty()) continue;
            const bool closing = closes(d) || (either_way(d) && !open.empty() &&
                                               glyph_delimiter(row[open.back()]) == d);
            if (!closing) {
                open.push_back(i);
                continue;
            }
            if (open.empty()) continue;
            const size_t from = open.back();
            open.pop_back();
            const ze::json::Array inside(row.begin() + static_cast<std::ptrdiff_t>(from) + 1,
                                         row.begin() + static_cast<std::ptrdiff_t>(i));
            // Scripts may reach past a glyph (p^e in parentheses is set so
            // everywhere); a fraction, a root, limits or a matrix may not.
            bool tall = false;
            for (const ze::json::Value& e : inside) tall = tall || holds_tall_construct(e);
            if (tall)
                faults.push_back(where + ": " + std::string(glyph_delimiter(row[from])) + "…" + std::string(d));
        }
    }
    if (tag == "d" && a.size() > 3) {
        const MathBox content = layout_math(ctx, a[3], style);
        MathBox whole = layout_math(ctx, node, style);
        const size_t sides = whole.items.size() - content.items.size();
        std::vector<MathItem> left(whole.items.begin(), whole.items.begin() + static_cast<std::ptrdiff_t>(sides / 2));
        std::vector<MathItem> right(whole.items.end() - static_cast<std::ptrdiff_t>(sides - sides / 2),
                                    whole.items.end());
        for (const std::vector<MathItem>* side : {&left, &right}) {
            if (side->empty()) continue;
            const Extent e = delimiter_extent(*side, static_cast<const test::StubFonts&>(ctx.fonts));
            if (e.top > -content.ascent + tol || e.bottom < content.descent - tol)
                faults.push_back(where + ": " + a[1].as_string() + "…" + a[2].as_string());
        }
    }
    for (size_t i = 1; i < a.size(); ++i) {
        if (a[i].is_array() && a[i].size() > 0 && !a[i].as_array()[0].is_string()) {
            for (const ze::json::Value& e : a[i].as_array()) check_delimiters(e, ctx, style, where, faults);
        } else {
            check_delimiters(a[i], ctx, style, where, faults);
        }
    }
}

// Brackets, bars and braces around a fraction or a tall argument are
// sized to it in every capability formula and every condition and
// assumption: ⌊n / lcm(S)⌋ and |⋃ Aᵢ| in inclusion–exclusion, ⌈n / k⌉ in
// pigeonhole, ⌊√n⌋ and ⌈√m⌉, the set braces of stars and bars.
TEST(CapabilityFormulas, DelimitersSpanWhatTheyEnclose) {
    static const test::StubFonts fonts;
    const MathContext ctx{fonts, test::white, test::grey};
    const ze::json::Value data = ze::json::parse(dm::capability_data_json()).value;
    std::vector<std::string> faults;
    size_t formulas = 0;
    for (const auto& [key, cap] : data.find("caps")->as_object()) {
        if (const ze::json::Value* math = cap.find("math"); math != nullptr && !math->is_null()) {
            check_delimiters(*math, ctx, MathStyle{21.0f, 21.0f, true}, key, faults);
            ++formulas;
        }
        if (const ze::json::Value* conditions = cap.find("cond_math"); conditions != nullptr && conditions->is_array())
            for (size_t i = 0; i < conditions->size(); ++i)
                check_delimiters(conditions->as_array()[i], ctx, MathStyle{15.5f, 15.5f, false},
                                 key + " condition " + std::to_string(i + 1), faults);
    }
    EXPECT_GE(formulas, 99u);
    EXPECT_EQ(faults, std::vector<std::string>{});
}

// ⌊n / lcm(S)⌋: the floor brackets reach above the numerator and below the
// denominator.
TEST(CapabilityFormulas, InclusionExclusionFloorGrowsAroundTheFraction) {
    const MathBox box = main_formula("inclusion_exclusion");
    const std::vector<TextItem> all = texts(box);
    const auto n = std::find_if(all.rbegin(), all.rend(), [](const TextItem& t) { return t.text == "n"; });
    ASSERT_NE(n, all.rend());
    const TextItem& close = all.back();
    ASSERT_EQ(close.text, ")");  // lcm(S) closes the denominator
    float top = INFINITY, bottom = -INFINITY;
    size_t strokes = 0;
    for (const PolylineItem& p : items_of<PolylineItem>(box)) {
        if (p.points.size() != 3) continue;  // ⌊ and ⌋ are the formula's only strokes of 3 points
        ++strokes;
        for (const Point& q : p.points) {
            top = std::min(top, q.y);
            bottom = std::max(bottom, q.y);
        }
    }
    EXPECT_EQ(strokes, 2u);
    EXPECT_LE(top, baseline_of(*n) - 0.54f * n->size);
    EXPECT_GE(bottom, baseline_of(close) + 0.22f * close.size);
}

}  // namespace
}  // namespace velmora
