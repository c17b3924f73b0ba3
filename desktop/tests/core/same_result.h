// One check shared by the bridge tests: two results that must read the same,
// field by field and row by row.
#pragma once

#include <cstddef>

#include <gtest/gtest.h>

#include "core/readback.h"

namespace velmora {

inline void expect_same_result(const ComputeResult& direct, const ComputeResult& text) {
    EXPECT_EQ(direct.code, text.code);
    EXPECT_EQ(direct.solved, text.solved);
    EXPECT_EQ(direct.message, text.message);
    EXPECT_EQ(direct.headline, text.headline);
    EXPECT_EQ(direct.assumptions, text.assumptions);
    EXPECT_EQ(direct.explanation, text.explanation);
    EXPECT_EQ(direct.request_text, text.request_text);
    ASSERT_EQ(direct.rows.size(), text.rows.size());
    for (std::size_t i = 0; i < direct.rows.size(); ++i) {
        EXPECT_EQ(direct.rows[i].symbol, text.rows[i].symbol) << i;
        EXPECT_EQ(direct.rows[i].meaning, text.rows[i].meaning) << i;
        EXPECT_EQ(direct.rows[i].value_text, text.rows[i].value_text) << i;
        EXPECT_EQ(direct.rows[i].raw_text, text.rows[i].raw_text) << i;
        EXPECT_EQ(direct.rows[i].unit, text.rows[i].unit) << i;
    }
}

}  // namespace velmora
