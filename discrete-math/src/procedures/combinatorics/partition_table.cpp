#include "procedures/combinatorics/partition_table.h"

#include <algorithm>

#include "helpers/work_steps.h"

namespace dm::counting {

PartitionTable::PartitionTable(int64_t n) : ways_(static_cast<std::size_t>(std::max<int64_t>(n, 0)) + 1) {
    ways_[0] = 1;
}

ze::PyStatus PartitionTable::add_part_repeatable(int64_t part) {
    const auto size = static_cast<int64_t>(ways_.size());
    if (part < 1 || part >= size) return ze::py_ok();
    for (auto t = static_cast<std::size_t>(part); t < ways_.size(); ++t) ways_[t] += ways_[t - static_cast<std::size_t>(part)];
    return charge_steps(static_cast<uint64_t>(size - part));
}

ze::PyStatus PartitionTable::add_part_once(int64_t part) {
    const auto size = static_cast<int64_t>(ways_.size());
    if (part < 1 || part >= size) return ze::py_ok();
    for (auto t = ways_.size() - 1; t >= static_cast<std::size_t>(part); --t) ways_[t] += ways_[t - static_cast<std::size_t>(part)];
    return charge_steps(static_cast<uint64_t>(size - part));
}

ze::PyResult PartitionTable::at(const ze::PyValue& index) const {
    int64_t i = PY_TRY(ze::arg_int(index));
    const auto size = static_cast<int64_t>(ways_.size());
    if (i < 0) i += size;
    if (i < 0 || i >= size) return ze::index_error();
    return ze::py_int_from_big(ways_[static_cast<std::size_t>(i)]);
}

}  // namespace dm::counting
