/*
 * Fixes the order in which sort_search_results leaves its records: higher score first, then model
 * id, then key by its bytes, with full ties left in input order. Each row is sorted and flattened
 * to strings, so a failure prints readable keys.
 */
#include "core/search_order.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace velmora {
namespace {

SearchResult hit(std::string key, float score, std::string model = "discrete_math", std::string name = "") {
    SearchResult r;
    r.key = std::move(key);
    r.score = score;
    r.model_id = std::move(model);
    r.name = std::move(name);
    return r;
}

// Takes a copy, because the sort works in place and the rows are const. The name is added only
// when set; it tells apart two records with the same key.
std::vector<std::string> order(std::vector<SearchResult> results) {
    sort_search_results(results);
    std::vector<std::string> keys;
    for (const SearchResult& r : results) keys.push_back(r.key + (r.name.empty() ? "" : "/" + r.name));
    return keys;
}

TEST(SortSearchResults, Table) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Row {
        const char* what;
        std::vector<SearchResult> in;
        std::vector<std::string> want;
    };
    // In the first row crt leads with 0.95, and the tie at 0.9 falls to the keys, bell before
    // gcd_lcm. The UTF-8 row needs bytes compared as unsigned: 0xC3 is above z (0x7A), but as a
    // signed char it would be negative and come first.
    const Row rows[] = {
        {"score, then key", {hit("gcd_lcm", 0.9f), hit("crt", 0.95f), hit("bell", 0.9f)}, {"crt", "bell", "gcd_lcm"}},
        {"equal records keep their order",
         {hit("crt", 0.5f, "discrete_math", "first"), hit("crt", 0.5f, "discrete_math", "second")},
         {"crt/first", "crt/second"}},
        {"a prefix first", {hit("rsa_decrypt_pq", 1.0f), hit("rsa_decrypt", 1.0f)}, {"rsa_decrypt", "rsa_decrypt_pq"}},
        {"bytes: Z before a", {hit("a", 1.0f), hit("Z", 1.0f)}, {"Z", "a"}},
        {"model id before key", {hit("a", 1.0f, "m2"), hit("b", 1.0f, "m1")}, {"b", "a"}},
        {"UTF-8 bytes above ASCII", {hit("\xC3\xA9", 1.0f), hit("z", 1.0f)}, {"z", "\xC3\xA9"}},
        // A NaN score ties with each neighbour, so only the keys decide
        // around it; the sort still ends and keeps every record.
        {"a NaN score", {hit("c", 0.5f), hit("n", nan), hit("a", 0.9f)}, {"a", "c", "n"}},
        {"empty", {}, {}},
    };
    for (const Row& row : rows) EXPECT_EQ(order(row.in), row.want) << row.what;
}

}  // namespace
}  // namespace velmora
