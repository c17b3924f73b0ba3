/*
 * Validates one formula tree, then typesets it and judges only the resulting box's measurements.
 */
#include "formula/typeset_check.h"

#include "formula/display.h"
#include "mathnode/math_node.h"

namespace velmora {

TypesetResult selftest_typeset_check(const TextMeasure& fonts, const ze::json::Value& node, float size) {
    // Layout expects an accepted tree and reports no fault itself, so this must come first.
    if (std::optional<std::string> fault = ze::check_math_node(node)) return TypesetResult{std::move(fault)};
    const MathBox box = typeset_formula(fonts, node, size, Rgba8{255, 255, 255, 255});
    return typeset_box_check(box.width, box.ascent, box.descent);
}

}  // namespace velmora
