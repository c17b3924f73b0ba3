// A model's home page: the header card (field, name, summary, counts) and a
// card per topic with a link per capability.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/data.h"
#include "window/app.h"
#include "window/theme.h"

namespace velmora {

// The number of capabilities over all topics of a model.
size_t capability_count(const IndexModel& model);

// Topic cards per row for a width in points: floor(width / 360), 1..3.
int topic_columns(float width_points);

void model_home_header_ui(const IndexModel& model, const Palette& palette);
// The key clicked, if any.
std::optional<std::string> topic_card_ui(const IndexTopic& topic, const Palette& palette);

// The whole page for `model_id`, nothing when the catalogue lacks it; a
// click on a capability opens it with its worked example computed.
void model_home_ui(App& app, const Palette& palette, std::string_view model_id, float width);

}  // namespace velmora
