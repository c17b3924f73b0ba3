// The answer card of a capability page: a heading by outcome, a tile per
// computed value with a Copy button, the headline, the assumptions and the
// time taken; and the explanation card under it.
#pragma once

#include <string>
#include <string_view>

#include "core/readback.h"
#include "window/theme.h"

namespace velmora {

// "Answer" for SOLVED, "An input cannot be used" for INVALID_INPUT, ...;
// "Not computed" for any code the table does not name.
std::string_view answer_heading(std::string_view code);

// "Computed in 0.50 ms on this computer." (two decimals below 1 ms, one
// below 100 ms, none from there).
std::string elapsed_line(double elapsed_ms);

// The value as a tile shows it: its first 1,500 characters and " …" when
// it is longer.
std::string shown_value(std::string_view value_text);

// The tooltip over a value: every digit up to 10,000 characters.
void value_tooltip(std::string_view raw_text);

// What Copy puts on the clipboard: every digit, and " unit" when there is one.
std::string copy_text(const ResultRow& row);

void answer_ui(const ComputeResult& result, const Palette& palette);
void result_row_ui(const ResultRow& row, const Palette& palette);
void explanation_ui(std::string_view explanation);

}  // namespace velmora
