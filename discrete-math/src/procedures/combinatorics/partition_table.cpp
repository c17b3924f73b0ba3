#include "procedures/combinatorics/partition_table.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <numbers>

#include "exact/num.h"
#include "helpers/work_steps.h"

namespace dm::counting {

namespace {

// Two words at a time, one SSE2 addition (GCC's vector extension): the
// build's -O2 does not vectorise these loops by itself.
using Words2 = uint64_t __attribute__((vector_size(16)));

Words2 load2(const uint64_t* p) {
    Words2 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
void store2(uint64_t* p, Words2 v) { std::memcpy(p, &v, sizeof v); }

// dst[i] += src[i] for i < count; the two ranges never overlap.
void add_words(uint64_t* dst, const uint64_t* src, std::size_t count) {
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        store2(dst + i, load2(dst + i) + load2(src + i));
        store2(dst + i + 2, load2(dst + i + 2) + load2(src + i + 2));
    }
    for (; i < count; ++i) dst[i] += src[i];
}

// The carries of one lane into the next: high[t] += low[t] >> bits, and low
// keeps its low bits.
void carry_words(uint64_t* low, uint64_t* high, std::size_t count, unsigned bits) {
    const uint64_t mask = (uint64_t{1} << bits) - 1;
    std::size_t t = 0;
    for (; t + 2 <= count; t += 2) {
        const Words2 w = load2(low + t);
        store2(high + t, load2(high + t) + (w >> bits));
        store2(low + t, w & mask);
    }
    for (; t < count; ++t) {
        high[t] += low[t] >> bits;
        low[t] &= mask;
    }
}

// An upper bound on the bits of p(n): p(n) < e^(π √(2n/3)), with two bits
// to spare for the rounding of the double.
unsigned partition_bits(std::size_t n) {
    const double exponent = std::numbers::pi * std::sqrt(2.0 * static_cast<double>(n) / 3.0);
    return static_cast<unsigned>(std::ceil(exponent / std::numbers::ln2)) + 2;
}

}  // namespace

PartitionTable::PartitionTable(int64_t n) : size_(static_cast<std::size_t>(std::max<int64_t>(n, 0)) + 1) {
    // One pass multiplies an entry by at most n / part + 1 <= n + 1, which a
    // word must hold above a full lane digit. With the fewest lanes that
    // allows, the digits are made as narrow as they can be, so that many
    // passes fit between two carries.
    const unsigned widest = std::min(63u, 64 - static_cast<unsigned>(std::bit_width(size_ - 1)));
    const unsigned bits = partition_bits(size_ - 1);
    lane_count_ = (bits + widest - 1) / widest;
    digit_bits_ = static_cast<unsigned>((bits + lane_count_ - 1) / lane_count_);
    lanes_.assign(lane_count_ * size_, 0);
    lanes_[0] = 1;
    // Lane l of ways[t] stays zero while p(t) < 2^(digit_bits · l): the
    // lanes of an entry are never negative, so none exceeds its value.
    lane_start_.assign(lane_count_, 0);
    std::size_t t = 0;
    for (std::size_t l = 1; l < lane_count_; ++l) {
        while (t < size_ && partition_bits(t) <= digit_bits_ * l) ++t;
        lane_start_[l] = t;
    }
}

void PartitionTable::make_room(unsigned growth_bits) {
    if (word_bits_ + growth_bits <= 64) {
        word_bits_ += growth_bits;
        return;
    }
    // Only the totals a later pass still reads: up to n − last part, and n.
    const std::size_t n = size_ - 1;
    const std::size_t live = n - std::min(n, static_cast<std::size_t>(last_part_));
    for (std::size_t l = 0; l + 1 < lane_count_; ++l) {
        if (lane_start_[l] <= live)
            carry_words(lane(l) + lane_start_[l], lane(l + 1) + lane_start_[l], live + 1 - lane_start_[l], digit_bits_);
        carry_words(lane(l) + n, lane(l + 1) + n, 1, digit_bits_);
    }
    // The top lane holds the rest of an entry below p(n) < 2^(digit_bits · lanes).
    word_bits_ = digit_bits_ + growth_bits;
}

// Parts come in ascending order, and every caller reads ways[n] in the end,
// so after the pass of part p a total t with n − p <= t < n is never read
// again: a later part q > p reaches n from n − q < n − p only. Each pass
// therefore updates the totals up to n − p (those below n − p, and n − p
// itself when ways[n] reads it in the same pass) and then ways[n]. The steps
// are those of the whole pass.
ze::PyStatus PartitionTable::begin_pass(int64_t part) {
    if (part <= last_part_) return ze::other_error("the parts of a partition table must ascend");
    last_part_ = part;
    return ze::py_ok();
}

ze::PyStatus PartitionTable::add_part_repeatable(int64_t part) {
    const auto size = static_cast<int64_t>(size_);
    if (part < 1 || part >= size) return ze::py_ok();
    PY_TRY(begin_pass(part));
    const auto step = static_cast<std::size_t>(part);
    const std::size_t n = size_ - 1;
    // ways[t] gains ways[t − part], ways[t − 2 part], …: at most n / part
    // more terms of the same bound.
    make_room(static_cast<unsigned>(std::bit_width(n / step)));
    const std::size_t end = n - step + 1;  // the totals step .. n − step, then n
    for (std::size_t l = 0; l < lane_count_; ++l) {
        uint64_t* w = lane(l);
        // Upwards a block of `part` totals at a time: each block reads the
        // block below it, already complete.
        for (std::size_t t = std::max(step, lane_start_[l]); t < end; t += step)
            add_words(w + t, w + t - step, std::min(step, end - t));
        w[n] += w[n - step];
    }
    return charge_steps(static_cast<uint64_t>(size - part));
}

ze::PyStatus PartitionTable::add_part_once(int64_t part) {
    const auto size = static_cast<int64_t>(size_);
    if (part < 1 || part >= size) return ze::py_ok();
    PY_TRY(begin_pass(part));
    const auto step = static_cast<std::size_t>(part);
    const std::size_t n = size_ - 1;
    make_room(1);  // ways[t] + ways[t − part]: at most twice the bound
    for (std::size_t l = 0; l < lane_count_; ++l) {
        uint64_t* w = lane(l);
        w[n] += w[n - step];  // first: ways[n − part] is not changed by this pass
        // Then the totals step .. n − step − 1, downwards a block at a time:
        // the block below is still unchanged.
        const std::size_t first = std::max(step, lane_start_[l]);
        for (std::size_t end = n - step; end > first;) {
            const std::size_t begin = std::max(first, end - step);
            add_words(w + begin, w + begin - step, end - begin);
            end = begin;
        }
    }
    return charge_steps(static_cast<uint64_t>(size - part));
}

ze::PyResult PartitionTable::at(const ze::PyValue& index) const {
    int64_t i = PY_TRY(ze::arg_int(index));
    const auto size = static_cast<int64_t>(size_);
    if (i < 0) i += size;
    if (i < 0 || i >= size) return ze::index_error();
    const auto t = static_cast<std::size_t>(i);
    // A total that the passes stopped updating (see begin_pass) is not read.
    if (t + 1 < size_ && t + static_cast<std::size_t>(last_part_) >= size_ - 1)
        return ze::other_error("a partition table answers ways[n] and the totals no part has passed");
    ze::BigInt value = 0;
    for (std::size_t l = lane_count_; l-- > 0;) {
        value <<= digit_bits_;
        value += ze::BigInt(static_cast<unsigned long>(lanes_[l * size_ + t]));
    }
    return ze::py_int_from_big(std::move(value));
}

}  // namespace dm::counting
