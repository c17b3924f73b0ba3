#include "framework/procedure.h"

#include <vector>

#include "runtime/pydict.h"
#include "runtime/pyiter.h"

namespace dm {

ze::PyResult item(const ze::PyValue& dict, std::string_view key) {
    // The inputs and outputs dicts are small and keyed by strs: a str key
    // of that text is the one the lookup would find, so it is looked for
    // first without making the key.
    if (dict.is_dict() && dict.as_dict().size() <= 16) {
        for (const auto& [k, v] : dict.as_dict().items())
            if (k.is_str() && k.str_view() == key) return v;
    }
    return ze::py_getitem(dict, ze::py_str_from(key));
}

ze::PyValue outputs_dict(std::initializer_list<std::pair<std::string_view, ze::PyValue>> pairs) {
    std::vector<std::pair<ze::PyValue, ze::PyValue>> items;
    items.reserve(pairs.size());
    for (const auto& [symbol, value] : pairs) items.emplace_back(ze::py_str_from(symbol), value);
    return ze::py_dict_from_vec(std::move(items));
}

}  // namespace dm
