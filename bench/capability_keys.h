// The keys of every capability in the catalogue, sorted: the benches that
// walk all capabilities take them in this order.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "core/data.h"

inline std::vector<std::string> capability_keys() {
    std::vector<std::string> keys;
    for (const velmora::IndexModel& model : velmora::catalogue_index())
        for (const velmora::IndexTopic& topic : model.topics)
            for (const velmora::IndexCap& cap : topic.caps) keys.push_back(cap.key);
    std::sort(keys.begin(), keys.end());
    return keys;
}
