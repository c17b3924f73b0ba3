// A map from texts to numbers that is searched by view: the texts kept in
// order of insertion, found through a table of open addressing.
//     TextIndex index;  index.emplace("a", 7);  *index.find("a") == 7
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dm {

// A map from texts to numbers: the texts kept in order of insertion, found
// through a table of open addressing that a lookup by string_view searches
// without making a copy.
class TextIndex {
public:
    struct Item {
        std::string first;
        uint32_t second = 0;
    };
    // The item of the text, added with `value` when new, and whether it is
    // new. The pointer stays valid until the next emplace.
    std::pair<const Item*, bool> emplace(std::string_view text, uint32_t value);
    // The number of the text, or null when it is not in the map.
    const uint32_t* find(std::string_view text) const;
    std::size_t size() const { return items_.size(); }
    // The items in order of insertion.
    std::span<const Item> items() const { return items_; }

private:
    std::size_t slot_of(std::string_view text) const;  // where the text is, or the free slot it would take
    void grow();
    std::vector<Item> items_;
    std::vector<uint32_t> slots_;  // 0 free, else the item's place + 1
};

}  // namespace dm
