// The counting table that the partition procedures and their checks fill:
// ways[0..n], one part size at a time,
//     ways[t] += ways[t − part]
// for every total t the part fits in. Walking the totals upwards lets the
// part be used any number of times (coin change); walking them downwards
// uses it at most once (0/1 knapsack). Each addition is charged to the work
// budget as the runtime's + would be, so a work limit stops these loops as
// it stops runtime arithmetic.
//
// The sums grow to 45 digits at n = 2000 and a pass makes n additions, so
// the entries are kept as machine words that carry late: entry t is
//     Σ_l lane_l[t] · 2^(digit_bits · l)
// over a few 64-bit lanes, each lane an array over t. A pass adds lane to
// lane, word by word, without carrying; the carries are pushed up only when
// the next pass could overflow a word. Every entry counts partitions of a
// total up to n, so it is below p(n) < e^(π √(2n/3)), which fixes the
// number of lanes. The callers add their parts in ascending order and read
// ways[n], so a pass leaves behind the totals no larger part can carry to n.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/py.h"

namespace dm::counting {

class PartitionTable {
public:
    // [1] + [0] * n; a negative n leaves the single entry 1.
    explicit PartitionTable(int64_t n);

    // Adds the part `part` to every total from part to n, upwards. The
    // parts must come in ascending order: totals that no later part can
    // carry to n are left behind (see the source).
    ze::PyStatus add_part_repeatable(int64_t part);
    // The same, downwards from n to part.
    ze::PyStatus add_part_once(int64_t part);

    // ways[index] as a runtime int, read as a list subscript reads it; the
    // totals n − p .. n − 1 after a part p are left behind and refused.
    ze::PyResult at(const ze::PyValue& index) const;

private:
    // Carries every lane's overflow into the lane above when a pass that
    // may multiply the entries by up to 2^growth_bits could overflow a word.
    void make_room(unsigned growth_bits);
    // Notes the part of a new pass; an error unless the parts ascend.
    ze::PyStatus begin_pass(int64_t part);
    uint64_t* lane(std::size_t l) { return lanes_.data() + l * size_; }

    std::size_t size_;         // n + 1 entries
    unsigned digit_bits_;      // the weight of one lane over the one below
    std::size_t lane_count_;
    unsigned word_bits_ = 1;   // every word is below 2^word_bits_
    int64_t last_part_ = 0;    // the part of the latest pass
    std::vector<std::size_t> lane_start_;  // the first total whose lane l may be non-zero
    std::vector<uint64_t> lanes_;
};

}  // namespace dm::counting
