// The two bodies of a truth-table figure: a table with one row per
// assignment (up to four variables) and a Karnaugh map whose rows and
// columns follow the Gray code (five and six variables). Row r gives
// variable j the bit n - 1 - j of r, so the first variable is the most
// significant bit. A value counts as true when it is not zero (NaN too).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ze {

struct ValueColumn {
    std::string name;
    std::vector<std::optional<double>> values;  // one per row; missing rows show "-"
};

void truth_table_svg(std::string& body, const std::vector<std::string>& variables,
                     const std::vector<ValueColumn>& columns, bool highlight, size_t highlighted_row,
                     std::string_view note);

void karnaugh_map_svg(std::string& body, const std::vector<std::string>& variables,
                      const std::vector<std::optional<double>>& values, bool highlight, size_t highlighted_row,
                      std::string_view note);

}  // namespace ze
