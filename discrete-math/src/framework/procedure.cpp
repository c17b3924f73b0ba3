#include "framework/procedure.h"

#include <functional>
#include <string>
#include <unordered_map>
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

namespace {

struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};

}  // namespace

ze::PyValue name_text(std::string_view name) {
    // Runtime values are counted without atomics: each thread keeps its own.
    thread_local std::unordered_map<std::string, ze::PyValue, NameHash, std::equal_to<>> made;
    const auto found = made.find(name);
    if (found != made.end()) return found->second;
    ze::PyValue text = ze::py_str_from(name);
    // The model has a few hundred names; anything past that is not kept.
    constexpr std::size_t kept_names = 4096;
    if (made.size() < kept_names) made.emplace(std::string(name), text);
    return text;
}

ze::PyValue outputs_dict(std::initializer_list<std::pair<std::string_view, ze::PyValue>> pairs) {
    std::vector<std::pair<ze::PyValue, ze::PyValue>> items;
    items.reserve(pairs.size());
    for (const auto& [symbol, value] : pairs) items.emplace_back(name_text(symbol), value);
    return ze::py_dict_from_vec(std::move(items));
}

}  // namespace dm
