#include "framework/procedure.h"

#include <cstdint>
#include <string>
#include <vector>

#include "helpers/text_index.h"
#include "runtime/pydict.h"
#include "runtime/pyiter.h"
#include "runtime/short_text.h"

namespace dm {

ze::PyResult item(const ze::PyValue& dict, std::string_view key) {
    // The inputs and outputs dicts are small and keyed by strs: a str key
    // of that text is the one the lookup would find, so it is looked for
    // first without making the key.
    if (dict.is_dict() && dict.as_dict().size() <= 16) {
        for (const auto& [k, v] : dict.as_dict().items())
            if (k.is_str() && ze::same_text(k.str_view(), key)) return v;
    }
    return ze::py_getitem(dict, ze::py_str_from(key));
}

namespace {

// One outputs dict kept for reuse on this thread (see outputs_dict).
thread_local ze::PyValue spare_outputs;

}  // namespace

ze::PyValue name_text(std::string_view name) {
    // Runtime values are counted without atomics: each thread keeps its own.
    thread_local TextIndex places;  // name -> the place of its text in `texts`
    thread_local std::vector<ze::PyValue> texts;
    if (const uint32_t* at = places.find(name)) return texts[*at];
    ze::PyValue text = ze::py_str_from(name);
    // The model has a few hundred names; anything past that is not kept.
    constexpr std::size_t kept_names = 4096;
    if (places.size() < kept_names) {
        places.emplace(name, static_cast<uint32_t>(texts.size()));
        texts.push_back(text);
    }
    return text;
}

ze::PyValue outputs_dict(std::initializer_list<std::pair<std::string_view, ze::PyValue>> pairs) {
    // The dict that the finish gave back after the last request, when it has
    // the same keys in the same order (the same procedure again): only its
    // values change, and no dict is made.
    if (spare_outputs.is_dict() && dict_keys_are(spare_outputs, pairs)) {
        ze::PyValue dict = std::move(spare_outputs);
        spare_outputs = ze::PyValue();
        std::size_t i = 0;
        for (const auto& [symbol, value] : pairs) dict.as_dict().set_value_at(i++, value);
        return dict;
    }
    std::vector<std::pair<ze::PyValue, ze::PyValue>> items;
    items.reserve(pairs.size());
    for (const auto& [symbol, value] : pairs) items.emplace_back(name_text(symbol), value);
    return ze::py_dict_from_vec(std::move(items));
}

void give_back_dict(ze::PyValue& dict, ze::PyValue& spare) {
    // Only a dict that nothing else holds may be changed: values that hold
    // memory are let go at once (a list output may hold millions of
    // entries), the keys kept; the next use sets every value.
    if (!dict.is_dict() || dict.as_dict().rc_refs != 1) return;
    const std::span<const ze::PyPair> items = dict.as_dict().items();
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].second.is_shared()) dict.as_dict().set_value_at(i, ze::PyValue());
    spare = std::move(dict);
    dict = ze::PyValue();
}

void give_back_outputs(ze::PyValue& outputs) { give_back_dict(outputs, spare_outputs); }

}  // namespace dm
