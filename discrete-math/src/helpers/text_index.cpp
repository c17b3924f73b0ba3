/*
 * Insertion and lookup share one linear probe, and the slots hold item numbers instead of texts,
 * so growing the table rewrites only numbers and leaves the items in place.
 */
#include "helpers/text_index.h"

namespace dm {

std::pair<const TextIndex::Item*, bool> TextIndex::emplace(std::string_view text, uint32_t value) {
    // Runs before the probe because growing moves slots: with 16 slots, a ninth item gives 18 > 16
    // and doubles them.
    if (2 * (items_.size() + 1) > slots_.size()) grow();
    const std::size_t at = slot_of(text);
    if (slots_[at] != 0) return {&items_[slots_[at] - 1], false};
    items_.push_back({std::string(text), value});
    slots_[at] = static_cast<uint32_t>(items_.size());
    return {&items_.back(), true};
}

const uint32_t* TextIndex::find(std::string_view text) const {
    if (slots_.empty()) return nullptr;
    const std::size_t at = slot_of(text);
    return slots_[at] != 0 ? &items_[slots_[at] - 1].second : nullptr;
}

std::size_t TextIndex::slot_of(std::string_view text) const {
    uint64_t h = 14695981039346656037ull;  // FNV-1a, then mixed so the low bits spread
    for (const char c : text) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 32;
    const std::size_t mask = slots_.size() - 1;
    // Ends because emplace keeps at least half the slots free; the mask needs a power-of-two size.
    for (auto i = static_cast<std::size_t>(h) & mask;; i = (i + 1) & mask) {
        if (slots_[i] == 0 || items_[slots_[i] - 1].first == text) return i;
    }
}

void TextIndex::grow() {
    slots_.assign(slots_.empty() ? 16 : 2 * slots_.size(), 0);
    // Stored texts are distinct, so each stops at a free slot.
    for (std::size_t k = 0; k < items_.size(); ++k) slots_[slot_of(items_[k].first)] = static_cast<uint32_t>(k + 1);
}

}  // namespace dm
