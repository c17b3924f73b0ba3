// Two's complement: patterns of 2 to 64 bits, the range of each width,
// refusals in their order, the check on wrong outputs, the work limit, and
// 2,000 random cases against Python's n mod 2^bits (fixture).
#include <gtest/gtest.h>

#include <string>

#include "euclid_support.h"

namespace dm {
namespace {

using ze::PyValue;

// Tests twos_complement, which writes n in a given number of bits and also gives that pattern's
// unsigned reading: n itself, or n + 2^bits when n is negative. Tables go through hook, one
// refusal goes through JSON, and hand-made pairs go to the check, which has to match width,
// digits, unsigned value and signed reading. The random test has just the unsigned value from the
// fixture and builds the expected bits with pattern, separately from the procedure.
TEST(TwosComplement, KnownValuesAndRefusals) {
    const std::string ones(64, '1');
    // -5 in 8 bits is 256 - 5 = 251, and in 9 bits 512 - 5 = 507. 10^15 lies between 2^49 and
    // 2^50, so 50 bits are too few, as they end at 2^49 - 1, and 51 are enough. The size of n is
    // reported before a bad width, and a bad width before a value that does not fit: 5 in 1 bit
    // gets the message about bits.
    const struct {
        int64_t n, bits;
        // A std::string and not a pointer, because one row is joined at run time and has to own
        // its text.
        std::string rows;
    } rows[] = {
        {-5, 8, R"(bits_text="11111011" unsigned=251)"},
        {-128, 8, R"(bits_text="10000000" unsigned=128)"},
        {127, 8, R"(bits_text="01111111" unsigned=127)"},
        {0, 8, R"(bits_text="00000000" unsigned=0)"},
        {-5, 9, R"(bits_text="111111011" unsigned=507)"},
        {-2, 2, R"(bits_text="10" unsigned=2)"},
        {-1, 2, R"(bits_text="11" unsigned=3)"},
        {0, 2, R"(bits_text="00" unsigned=0)"},
        {1, 2, R"(bits_text="01" unsigned=1)"},
        {-1, 64, "bits_text=\"" + ones + "\" unsigned=18446744073709551615"},
        {-kLimit, 64, R"(bits_text="1111111111111100011100101000000101011011001110011000000000000000" unsigned=18445744073709551616)"},
        {kLimit, 51, R"(bits_text="011100011010111111010100100110001101000000000000000" unsigned=1000000000000000)"},
        {-kLimit, 51, R"(bits_text="100011100101000000101011011001110011000000000000000" unsigned=1251799813685248)"},
        {128, 8, "error: 128 does not fit in 8-bit two's complement (range -128 to 127)"},
        {-129, 8, "error: -129 does not fit in 8-bit two's complement (range -128 to 127)"},
        {-200, 8, "error: -200 does not fit in 8-bit two's complement (range -128 to 127)"},
        {2, 2, "error: 2 does not fit in 2-bit two's complement (range -2 to 1)"},
        {-3, 2, "error: -3 does not fit in 2-bit two's complement (range -2 to 1)"},
        {kLimit, 50, "error: 1000000000000000 does not fit in 50-bit two's complement (range -562949953421312 to 562949953421311)"},
        {5, 1, "error: bits must be at least 2"},
        {5, 65, "error: bits must be at most 64 in size"},
        {kLimit + 1, 1, "error: n must be at most 1000000000000000 in size"},
        {-kLimit - 1, 65, "error: n must be at most 1000000000000000 in size"},
    };
    for (const auto& row : rows) {
        const ze::ProcedureResult r = hook("twos_complement", {{"n", row.n}, {"bits", row.bits}});
        EXPECT_EQ(rows_text(r), row.rows) << row.n << " in " << row.bits << " bits";
        if (r.kind == ze::ProcedureResult::Kind::Rows) { EXPECT_EQ(r.rows.residual, 0.0); }
    }
    const ze::Outcome o = solve_json("twos_complement", R"({"n": -200, "bits": 8})");
    EXPECT_EQ(o.outcome, "INVALID_INPUT");
    // -200 is a valid integer and 8 a valid width, so the refusal concerns the two together; it
    // reads the same as through hook.
    EXPECT_NE(o.message.find("-200 does not fit in 8-bit two's complement (range -128 to 127)"), std::string::npos)
        << o.message;
}

TEST(TwosComplement, CheckJudgesOutputs) {
    const PyValue in = outputs_dict({{"n", i(-5)}, {"bits", i(8)}});
    // 1111011 and 123 agree with each other but are seven bits wide. 011111011 has the right value
    // in nine characters. 00000101 and 01111011 have the right width and matching unsigned values,
    // but their signed readings are 5 and 123 where -5 was given.
    const struct {
        PyValue bits_text, unsigned_value;
        double residual;
    } rows[] = {
        {ze::py_str_from("11111011"), i(251), 0.0},
        {ze::py_str_from("1111011"), i(123), 1.0},     // a pattern of the wrong length
        {ze::py_str_from("011111011"), i(251), 1.0},
        {ze::py_str_from("1111101x"), i(251), 1.0},
        {ze::py_str_from("11111011"), i(250), 1.0},
        {ze::py_str_from("11111011"), PyValue::boolean(true), 1.0},
        {ze::py_str_from("00000101"), i(5), 1.0},      // the signed reading is 5, not -5
        {i(251), i(251), 1.0},
        {ze::py_str_from("1111101é"), i(251), 1.0},    // eight characters, one of them no bit
        {ze::py_str_from("01111011"), i(123), 1.0},    // top bit clear: the signed reading is 123
    };
    for (const auto& row : rows)
        EXPECT_EQ(residual_of("twos_complement", in,
                              outputs_dict({{"bits_text", row.bits_text}, {"unsigned", row.unsigned_value}})),
                  row.residual)
            << ze::py_repr(row.bits_text);
}

// At 64 bits the unsigned reading passes 2^63 and the signed one needs the
// full 2^64 subtracted.
TEST(TwosComplement, CheckJudgesSixtyFourBitOutputs) {
    // 64 ones read as 2^64 - 1 unsigned, and taking away 2^64 gives -1, so the same pair is right
    // for -1 and wrong for -2. The last row has 63 characters: its value is right and its width is
    // not.
    const struct {
        int64_t n;
        PyValue bits_text, unsigned_value;
        double residual;
    } rows[] = {
        {-1, ze::py_str_from(std::string(64, '1')), big("18446744073709551615"), 0.0},
        {-1, ze::py_str_from(std::string(64, '1')), big("18446744073709551614"), 1.0},
        {-2, ze::py_str_from(std::string(64, '1')), big("18446744073709551615"), 1.0},
        {-1, ze::py_str_from(std::string(64, '1')), i(-1), 1.0},  // the signed reading is not the unsigned one
        {1, ze::py_str_from(std::string(63, '0') + "1"), i(1), 0.0},
        {1, ze::py_str_from(std::string(62, '0') + "1"), i(1), 1.0},
    };
    for (const auto& row : rows)
        EXPECT_EQ(residual_of("twos_complement", outputs_dict({{"n", i(row.n)}, {"bits", i(64)}}),
                              outputs_dict({{"bits_text", row.bits_text}, {"unsigned", row.unsigned_value}})),
                  row.residual)
            << row.n << " " << ze::py_repr(row.bits_text);
}

TEST(TwosComplement, UnderAWorkLimit) {
    const LimitedSolve s = solve_json_with_work_limit("twos_complement", R"({"n": -5, "bits": 8})", 3);
    EXPECT_EQ(s.outcome.outcome, "INTERNAL_ERROR");
    EXPECT_EQ(s.stderr_text, "internal error: Unsupported(\"work limit\")\n");
    // The check needs steps as well and gives NaN once they are spent.
    EXPECT_TRUE(std::isnan(finish_under_work_limit("twos_complement", {{"n", num(-5)}, {"bits", num(8)}}).residual));
}

// The pattern of an unsigned value: its binary digits, bits wide.
std::string pattern(const std::string& unsigned_text, int64_t bits) {
    // The text can be as large as 18446744073709551615, the unsigned reading of -1 in 64 bits; 128
    // bits hold it with room to spare.
    unsigned __int128 u = 0;
    // Expects decimal digits alone; a sign or a refusal mark would be added in as if it were a
    // digit.
    for (char c : unsigned_text) u = u * 10 + static_cast<unsigned>(c - '0');
    std::string s(static_cast<std::size_t>(bits), '0');
    // Fills from the right, lowest bit first, so the leading places keep their zeros: 5 in 8 bits
    // sets the last and the third from last and gives 00000101. Bits of the value beyond the width
    // would be dropped.
    for (int64_t k = bits - 1; k >= 0; --k, u >>= 1) s[static_cast<std::size_t>(k)] = (u & 1) != 0 ? '1' : '0';
    return s;
}

TEST(TwosComplement, AgreesWithPythonOnRandomCases) {
    const EuclidFixture f = read_euclid_fixture("twos_complement");
    RandomCases rng(f.seed);
    for (std::size_t k = 0; k < f.answers.size(); ++k) {
        const auto [n, bits] = draw_twos_complement(rng);
        const std::string& answer = f.answers[k];
        // The condition keeps refused cases away from pattern, which could not handle a '!' entry
        // and would turn a negative width into a huge string size.
        const std::string expected = answer[0] == '!' ? expected_text(answer)
                                                      : "bits_text=\"" + pattern(answer, bits) + "\" unsigned=" + answer;
        const ze::ProcedureResult r = hook("twos_complement", {{"n", n}, {"bits", bits}});
        ASSERT_EQ(rows_text(r), expected) << "case " << k << ": " << n << " in " << bits << " bits";
        // A solved case also has to satisfy the procedure's own check, so a wrong check shows up
        // even when the rows are right.
        if (r.kind == ze::ProcedureResult::Kind::Rows) { ASSERT_EQ(r.rows.residual, 0.0) << "case " << k; }
    }
}

}  // namespace
}  // namespace dm
