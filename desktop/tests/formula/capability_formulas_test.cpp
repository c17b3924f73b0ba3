// The formulas of the capability data as a student sees them, laid out with
// the fixed-advance stub: the capability page sets the main formula at 21
// points in display style and each condition at 15.5 points in text style.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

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

}  // namespace
}  // namespace velmora
