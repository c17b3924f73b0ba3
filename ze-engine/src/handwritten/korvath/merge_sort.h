// A stable merge sort under a caller's "comes before" test.
//
// The orders of this module put a NaN key never before anything, which is
// not a strict weak order, so std::sort and std::stable_sort may not be used
// on them. A merge takes from the right run only when its head comes before
// the left run's head; that is stable and well defined for any test.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace ze {

template <class T, class Before>
void stable_merge_sort(std::vector<T>& items, Before before) {
    const std::size_t n = items.size();
    if (n < 2) return;
    std::vector<T> buffer(items);
    std::vector<T>* from = &items;
    std::vector<T>* to = &buffer;
    for (std::size_t width = 1; width < n; width *= 2) {
        for (std::size_t lo = 0; lo < n; lo += 2 * width) {
            const std::size_t mid = lo + width < n ? lo + width : n;
            const std::size_t hi = lo + 2 * width < n ? lo + 2 * width : n;
            std::size_t i = lo, j = mid, k = lo;
            while (i < mid && j < hi) {
                if (before((*from)[j], (*from)[i])) (*to)[k++] = (*from)[j++];
                else (*to)[k++] = (*from)[i++];
            }
            while (i < mid) (*to)[k++] = (*from)[i++];
            while (j < hi) (*to)[k++] = (*from)[j++];
        }
        std::swap(from, to);
    }
    if (from != &items) items = std::move(*from);
}

}  // namespace ze
