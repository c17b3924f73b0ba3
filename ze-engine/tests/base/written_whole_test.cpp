#include "base/written_whole.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using ze::written_number_is_whole;

// Whole as the digits are written, not as their double rounds them.
TEST(WrittenWhole, DecidedByTheDigitsAndTheExponent) {
    const struct {
        std::string text;
        bool whole;
    } rows[] = {
        {"97", true},
        {"97.0", true},
        {"97.000000000000000000", true},
        {" -9.7e1 ", true},
        {"9700e-2", true},
        {"0.97e2", true},
        {"5.", true},
        {"1_000", true},
        {"1,000.00", true},
        {"0e-999999999999999999999", true},
        {"-0.0", true},
        {"1e99999999999999999999", true},
        {"5.00000000000000000001", false},
        {"999999999999989.01", false},
        {"9007199254740993.000000000000000000001", false},  // reads as 9007199254740994.0
        {"97.00000000000001", false},
        {".5", false},
        {"9701e-2", false},
        {"1e-400", false},
        {"1" + std::string(400, '0') + "e-401", false},
        {"1" + std::string(400, '0') + "e-400", true},
        {"1e-99999999999999999999", false},
        // Not a decimal number: left to the reader of the text.
        {"inf", true},
        {"0x1.8", true},
        {"1.5e", true},
        {"", true},
    };
    for (const auto& row : rows) EXPECT_EQ(written_number_is_whole(row.text), row.whole) << row.text;
}

}  // namespace
