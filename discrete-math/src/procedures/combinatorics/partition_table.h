// The counting table that the partition procedures and their checks fill:
// ways[0..n], one part size at a time,
//     ways[t] += ways[t − part]
// for every total t the part fits in. Walking the totals upwards lets the
// part be used any number of times (coin change); walking them downwards
// uses it at most once (0/1 knapsack). The sums grow to 45 digits, so the
// entries are GMP integers added in place, and each addition is charged to
// the work budget as the runtime's + would be, so a work limit stops these
// loops as it stops runtime arithmetic.
#pragma once

#include <cstdint>
#include <vector>

#include "exact/num.h"
#include "runtime/py.h"

namespace dm::counting {

class PartitionTable {
public:
    // [1] + [0] * n; a negative n leaves the single entry 1.
    explicit PartitionTable(int64_t n);

    // Adds the part `part` to every total from part to n, upwards.
    ze::PyStatus add_part_repeatable(int64_t part);
    // The same, downwards from n to part.
    ze::PyStatus add_part_once(int64_t part);

    // ways[index] as a runtime int, read as a list subscript reads it.
    ze::PyResult at(const ze::PyValue& index) const;

private:
    std::vector<ze::BigInt> ways_;
};

}  // namespace dm::counting
