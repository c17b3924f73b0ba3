// The central area: one page at a time (the model's home page, a model's
// overview, or a capability page) in a scrolling column at most 1180
// points wide, centred.
#pragma once

#include "window/app.h"
#include "window/form_panel.h"
#include "window/theme.h"

namespace velmora {

// The column for an available width A (pixels): W = min(A - 14, 1180),
// left margin M = max(0, (A - W) / 2), both at `scale` pixels per point.
struct PageColumn {
    float width;
    float margin;
};
PageColumn page_column(float available, float scale);

// The form's requests of a frame: a reset puts the worked example (values,
// units, target) back and computes; a compute request computes.
void act_on_form_requests(App& app, CapabilityPage& page, const FormRequests& requests);

void page_content_ui(App& app, const Palette& palette, float width);
void capability_header_ui(CapabilityPage& page, const Palette& palette);

}  // namespace velmora
