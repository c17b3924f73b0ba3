#include "framework/procedure.h"

#include <vector>

#include "runtime/pydict.h"
#include "runtime/pyiter.h"

namespace dm {

ze::PyResult item(const ze::PyValue& dict, std::string_view key) {
    // Only a str equals a str key, so the few named entries of an inputs or
    // outputs dict are compared as text, without making the key a value;
    // a missing key takes the runtime's lookup and its KeyError.
    if (dict.is_dict())
        for (const ze::PyPair& pair : dict.as_dict().items())
            if (pair.first.is_str() && pair.first.str_view() == key) return pair.second;
    return ze::py_getitem(dict, ze::py_str_from(key));
}

ze::PyValue outputs_dict(std::initializer_list<std::pair<std::string_view, ze::PyValue>> pairs) {
    std::vector<std::pair<ze::PyValue, ze::PyValue>> items;
    items.reserve(pairs.size());
    for (const auto& [symbol, value] : pairs) items.emplace_back(ze::py_str_from(symbol), value);
    return ze::py_dict_from_vec(std::move(items));
}

}  // namespace dm
