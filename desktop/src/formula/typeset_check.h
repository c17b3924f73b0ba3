// The self-test's check of one formula: accepted by the tree check, and
// laid out to a box of finite, positive size.
#pragma once

#include "core/selftest.h"
#include "formula/box.h"
#include "json/json.h"

namespace velmora {

// Checks the tree, lays it out in display style at `size` (white for
// formula and prose) and reports its width, ascent and descent, or the
// tree check's fault, or "empty or not finite: {w} x {a}+{d}".
TypesetResult selftest_typeset_check(const TextMeasure& fonts, const ze::json::Value& node, float size);

}  // namespace velmora
