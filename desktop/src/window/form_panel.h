// The form card of a capability page: one field per input, prefilled with
// the worked example, and the Compute and Reset buttons. The form never
// checks what is typed: the engine does.
#pragma once

#include <optional>
#include <string>

#include "window/app.h"
#include "window/theme.h"

namespace velmora {

struct FormRequests {
    bool compute = false;
    bool reset = false;
};

// Fields per row for a content width in points: floor(width / 330), 1..3.
int form_columns(float width_points);

// The hint of a value text box: examples for vectors and matrices, "leave
// empty for the default" for other optional inputs, none for required ones.
const char* value_hint(const FormField& field);

// The caption beside a field's symbol: its meaning, its notation written as
// mathematics, and " (optional)" for an optional input.
std::string field_caption(const FormField& field);

void capability_form_ui(CapabilityPage& page, const Palette& palette, const std::optional<std::string>& focus,
                        FormRequests& requests);

}  // namespace velmora
