#pragma once

#include <vector>

#include "core/search.h"

namespace velmora {

// The order of search results: score descending, then model id, then key,
// the texts compared byte by byte; records equal under all three keep their
// order. A score that is not a number ties with every score, so the order
// is no strict weak order there: the sort is a plain stable insertion sort,
// which stays well defined (the list holds at most one record per
// capability).
//   scores 0.9 gcd_lcm, 0.95 crt, 0.9 bell   ->  crt, bell, gcd_lcm
void sort_search_results(std::vector<SearchResult>& results);

// True when a goes before b by the rules above.
bool search_result_before(const SearchResult& a, const SearchResult& b);

}  // namespace velmora
