#include "core/search_order.h"

#include <utility>

namespace velmora {

bool search_result_before(const SearchResult& a, const SearchResult& b) {
    if (a.score > b.score) return true;
    if (a.score < b.score) return false;
    // std::string compares its chars as unsigned bytes, the shorter of a
    // text and its prefix first.
    if (a.model_id != b.model_id) return a.model_id < b.model_id;
    return a.key < b.key;
}

void sort_search_results(std::vector<SearchResult>& results) {
    for (size_t i = 1; i < results.size(); ++i) {
        SearchResult moving = std::move(results[i]);
        size_t j = i;
        while (j > 0 && search_result_before(moving, results[j - 1])) {
            results[j] = std::move(results[j - 1]);
            --j;
        }
        results[j] = std::move(moving);
    }
}

}  // namespace velmora
