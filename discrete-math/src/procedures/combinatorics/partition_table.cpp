#include "procedures/combinatorics/partition_table.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

#include "exact/num.h"
#include "helpers/work_steps.h"

namespace dm::counting {

namespace {

// dst[i] += src[i] for i < count; the two ranges never overlap, so the
// compiler may add several words at once.
void add_words(uint64_t* __restrict dst, const uint64_t* __restrict src, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) dst[i] += src[i];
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
    // word must hold above a full lane digit.
    digit_bits_ = std::min(63u, 64 - static_cast<unsigned>(std::bit_width(size_ - 1)));
    lane_count_ = (partition_bits(size_ - 1) + digit_bits_ - 1) / digit_bits_;
    lanes_.assign(lane_count_ * size_, 0);
    lanes_[0] = 1;
}

void PartitionTable::make_room(unsigned growth_bits) {
    if (word_bits_ + growth_bits <= 64) {
        word_bits_ += growth_bits;
        return;
    }
    const uint64_t mask = (uint64_t{1} << digit_bits_) - 1;
    for (std::size_t l = 0; l + 1 < lane_count_; ++l) {
        uint64_t* low = lane(l);
        uint64_t* high = lane(l + 1);
        for (std::size_t t = 0; t < size_; ++t) {
            high[t] += low[t] >> digit_bits_;
            low[t] &= mask;
        }
    }
    // The top lane holds the rest of an entry below p(n) < 2^(digit_bits · lanes).
    word_bits_ = digit_bits_ + growth_bits;
}

ze::PyStatus PartitionTable::add_part_repeatable(int64_t part) {
    const auto size = static_cast<int64_t>(size_);
    if (part < 1 || part >= size) return ze::py_ok();
    const auto step = static_cast<std::size_t>(part);
    // ways[t] gains ways[t − part], ways[t − 2 part], …: at most n / part
    // more terms of the same bound.
    make_room(static_cast<unsigned>(std::bit_width((size_ - 1) / step)));
    for (std::size_t l = 0; l < lane_count_; ++l) {
        uint64_t* w = lane(l);
        // Upwards a block of `part` totals at a time: each block reads the
        // block below it, already complete.
        for (std::size_t t = step; t < size_; t += step) add_words(w + t, w + t - step, std::min(step, size_ - t));
    }
    return charge_steps(static_cast<uint64_t>(size - part));
}

ze::PyStatus PartitionTable::add_part_once(int64_t part) {
    const auto size = static_cast<int64_t>(size_);
    if (part < 1 || part >= size) return ze::py_ok();
    const auto step = static_cast<std::size_t>(part);
    make_room(1);  // ways[t] + ways[t − part]: at most twice the bound
    for (std::size_t l = 0; l < lane_count_; ++l) {
        uint64_t* w = lane(l);
        // Downwards a block at a time: the block below is still unchanged.
        for (std::size_t end = size_; end > step;) {
            const std::size_t begin = std::max(step, end - step);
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
    ze::BigInt value = 0;
    for (std::size_t l = lane_count_; l-- > 0;) {
        value <<= digit_bits_;
        value += ze::BigInt(static_cast<unsigned long>(lanes_[l * size_ + t]));
    }
    return ze::py_int_from_big(std::move(value));
}

}  // namespace dm::counting
