// Helpers of the edge-list tests: the input an edge list fills, and a text
// that the edge patterns read where the byte reader would read it.
#pragma once

#include <string>
#include <string_view>

#include "solver/coerce.h"

namespace ze {

// An input of edges, as a graph capability declares one.
inline InputSpec edge_input_spec() {
    InputSpec s;
    s.symbol = "edges";
    s.type = "edges";
    return s;
}

// The text with a no-break space after its first separator that stands
// inside it, where it reads as a blank before the next edge: a text that is
// not plain ASCII, read by the edge patterns rather than byte by byte. A
// text of one piece stays as it is.
inline std::string through_patterns(const std::string& text) {
    const size_t a = text.find_first_not_of(" \t\n\v\f\r"), b = text.find_last_not_of(" \t\n\v\f\r");
    if (a == std::string::npos) return text;
    for (size_t i = a; i < b; ++i)
        if (std::string_view(",;\n").find(text[i]) != std::string_view::npos)
            return text.substr(0, i + 1) + "\u00a0" + text.substr(i + 1);
    return text;
}

}  // namespace ze
