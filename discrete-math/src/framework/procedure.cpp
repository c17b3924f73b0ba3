#include "framework/procedure.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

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

// The names made on this thread, in a table of power-of-two size probed in
// turn: a name is found by one short hash and one compare, without the
// division of a bucket index.
class NameTable {
public:
    // The text of `name`, null when it was never made here.
    const ze::PyValue* find(std::string_view name) const {
        if (slots_.empty()) return nullptr;
        for (std::size_t i = hash(name) & mask();; i = (i + 1) & mask()) {
            const Slot& slot = slots_[i];
            if (slot.text.is_none()) return nullptr;
            if (ze::same_text(slot.name, name)) return &slot.text;
        }
    }
    std::size_t size() const { return used_; }
    void add(std::string_view name, ze::PyValue text) {
        if (2 * (used_ + 1) > slots_.size()) grow();
        std::size_t i = hash(name) & mask();
        while (!slots_[i].text.is_none()) i = (i + 1) & mask();
        slots_[i] = Slot{std::string(name), std::move(text)};
        ++used_;
    }

private:
    struct Slot {
        std::string name;
        ze::PyValue text;  // None marks a free slot
    };

    // FNV-1a over the name's bytes.
    static std::size_t hash(std::string_view name) {
        std::uint64_t h = 14695981039346656037ull;
        for (const char c : name) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        return static_cast<std::size_t>(h ^ (h >> 29));
    }
    std::size_t mask() const { return slots_.size() - 1; }
    void grow() {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(old.empty() ? 256 : 2 * old.size(), Slot{});
        used_ = 0;
        for (Slot& slot : old)
            if (!slot.text.is_none()) add(slot.name, std::move(slot.text));
    }

    std::vector<Slot> slots_;
    std::size_t used_ = 0;
};

// One outputs dict kept for reuse on this thread (see outputs_dict).
thread_local ze::PyValue spare_outputs;

}  // namespace

ze::PyValue name_text(std::string_view name) {
    // Runtime values are counted without atomics: each thread keeps its own.
    thread_local NameTable made;
    if (const ze::PyValue* found = made.find(name)) return *found;
    ze::PyValue text = ze::py_str_from(name);
    // The model has a few hundred names; anything past that is not kept.
    constexpr std::size_t kept_names = 4096;
    if (made.size() < kept_names) made.add(name, text);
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
