/*
 * Checks the conversions between doubles and decimal text against results taken from CPython. A
 * seeded generator produces doubles with a precision, four formatters turn each pair into text,
 * and the texts are compared in two ways: word for word for the rows listed in a fixture, and by a
 * running hash for the whole stream. The generator has to draw its numbers in the same order as
 * the script that wrote the fixture, or the hashes lose their meaning. Hand-written tables then
 * cover rounding, exponent limits, very large digit counts and the texts that parsing accepts or
 * refuses.
 */
#include "base/numtext.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/pyfmt.h"

namespace ze {
namespace {

// ---------------------------------------------------------------------------
// A stream of doubles compared with CPython's texts of the same stream
// (fixtures/float_text.txt, written by fixtures/float_text_gen.py, which
// mirrors SplitMix64 and next_case below step by step).

struct SplitMix64 {
    // This is the whole state of the generator. Arithmetic on it is meant to wrap at 64 bits,
    // which unsigned integers guarantee.
    uint64_t s;
    uint64_t next() {
        s += 0x9E3779B97F4A7C15ULL;
        uint64_t z = s;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
};

struct Case {
    double x;
    uint64_t precision;
};

// The number of draws depends on the mode: three in mode 0, four in the others, counting the first
// and the one for the precision. The generator is taken by reference so that the next case goes on
// where this one stopped. An added, dropped or reordered draw shifts all later cases.
Case next_case(SplitMix64& g) {
    const uint64_t r = g.next();
    // The two low bits choose the mode and the next bit the sign: a draw ending in binary 110
    // gives mode 2 and a negative value.
    const uint64_t mode = r & 3;
    const bool negative = (r >> 2) & 1;
    double x = 0.0;
    if (mode == 0) {
        uint64_t b = g.next();
        // An exponent field of all ones would be an infinity or a NaN. Clearing bit 62, its top
        // bit, turns 0x7FF into 0x3FF, so the value becomes a finite one with magnitude from 1 to
        // below 2.
        if (((b >> 52) & 0x7FF) == 0x7FF) b &= ~(uint64_t{1} << 62);
        x = std::bit_cast<double>(b);
    } else {
        if (mode == 1) {
            const uint64_t a = g.next();
            // The shift of 0 to 63 spreads the integers over all lengths, from 64 bits down to a
            // single bit.
            x = static_cast<double>(a >> (g.next() % 64));
        } else if (mode == 2) {
            // Powers of ten up to 1e22 are exact doubles, and so is the numerator below 10^7. The
            // division therefore rounds just once: 1234567 with index 3 gives the double nearest
            // to 1234.567.
            static const double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                            1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
            const uint64_t a = g.next() % 10000000;
            x = static_cast<double>(a) / kPow10[g.next() % 23];
        } else {
            // The exponent field runs from 993 to 1082, so the magnitudes run from 2^-30 to just
            // below 2^60.
            const uint64_t e = 1023 - 30 + g.next() % 90;
            const uint64_t m = g.next() & ((uint64_t{1} << 52) - 1);
            x = std::bit_cast<double>((e << 52) | m);
        }
        // Mode 0 is left out because its random bits already hold a sign. A zero from modes 1 and
        // 2 can become -0.0 here.
        if (negative) x = -x;
    }
    return {x, g.next() % 20};
}

struct Texts {
    std::string repr, e, f, g;
};

Texts texts_of(const Case& c) {
    // From 1e22 upwards the fixed text is replaced by "-". The mark keeps the column filled, which
    // the fixture needs because its fields are read with >> and an empty one would shift the rest.
    return {float_repr(c.x), scientific_text(c.x, c.precision),
            std::fabs(c.x) < 1e22 ? fixed_text(c.x, c.precision) : "-", format_general(c.x, c.precision)};
}

// The newline marks the end of each text, so "1" then "23" hashes differently from "12" then "3".
// The hash passed in is the one returned for the text before, which makes the final value depend
// on the order too.
uint64_t fnv1a(uint64_t h, const std::string& s) {
    for (const char c : s + "\n") {
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001B3ULL;
    }
    return h;
}

struct Fixture {
    uint64_t seed = 0;
    uint64_t count = 0;
    uint64_t digest[4] = {};
    struct Row {
        uint64_t bits;
        uint64_t precision;
        Texts texts;
    };
    // The first 300 rows must be the start of the generated stream; rows after them are compared
    // just by their own bits.
    std::vector<Row> rows;
};

// The path comes from __FILE__, so the source tree has to be readable when the test runs. If the
// file does not open, the result has no rows and a count of 0, and both tests stop at their first
// ASSERT.
Fixture read_fixture() {
    const std::string path = std::string(__FILE__).substr(0, std::string(__FILE__).rfind('/')) + "/fixtures/float_text.txt";
    std::ifstream in(path);
    EXPECT_TRUE(in.good()) << "cannot open " << path;
    Fixture f;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream ls(line);
        std::string tag;
        ls >> tag;
        // The hex setting lasts for this line alone, since a new stream is made for each line; the
        // count is thus read as decimal.
        if (tag == "seed") ls >> std::hex >> f.seed;
        else if (tag == "count") ls >> f.count;
        else if (tag == "digest") {
            std::string name;
            uint64_t h = 0;
            ls >> name >> std::hex >> h;
            const int i = name == "repr" ? 0 : name == "e" ? 1 : name == "f" ? 2 : 3;
            f.digest[i] = h;
        } else if (tag == "row") {
            Fixture::Row r;
            // The switch back to decimal is needed: without it a precision of 10 would be read as
            // 16.
            ls >> std::hex >> r.bits >> std::dec >> r.precision >> r.texts.repr >> r.texts.e >> r.texts.f >> r.texts.g;
            f.rows.push_back(r);
        }
    }
    return f;
}

TEST(NumTextDifferential, ExplicitRowsMatchCPython) {
    const Fixture f = read_fixture();
    ASSERT_GT(f.rows.size(), 300u);
    for (const auto& row : f.rows) {
        const Case c{std::bit_cast<double>(row.bits), row.precision};
        const Texts t = texts_of(c);
        SCOPED_TRACE(testing::Message() << "bits " << std::hex << row.bits << std::dec << " precision " << row.precision);
        EXPECT_EQ(t.repr, row.texts.repr);
        EXPECT_EQ(t.e, row.texts.e);
        EXPECT_EQ(t.f, row.texts.f);
        EXPECT_EQ(t.g, row.texts.g);
    }
}

TEST(NumTextDifferential, StreamDigestsMatchCPython) {
    const Fixture f = read_fixture();
    ASSERT_GE(f.count, 100000u);
    SplitMix64 g{f.seed};
    uint64_t h[4] = {0xCBF29CE484222325ULL, 0xCBF29CE484222325ULL, 0xCBF29CE484222325ULL, 0xCBF29CE484222325ULL};
    std::size_t first_rows_checked = 0;
    for (uint64_t i = 0; i < f.count; ++i) {
        const Case c = next_case(g);
        const Texts t = texts_of(c);
        h[0] = fnv1a(h[0], t.repr);
        h[1] = fnv1a(h[1], t.e);
        h[2] = fnv1a(h[2], t.f);
        h[3] = fnv1a(h[3], t.g);
        // The first rows of the fixture are the start of this stream: a
        // generator that drifted from the script fails here, not in a digest.
        if (i < f.rows.size() && i < 300) {
            // Bits are compared because 0.0 == -0.0 would hide a lost sign.
            ASSERT_EQ(std::bit_cast<uint64_t>(c.x), f.rows[i].bits) << "stream differs at " << i;
            ++first_rows_checked;
        }
    }
    EXPECT_EQ(first_rows_checked, 300u);
    EXPECT_EQ(h[0], f.digest[0]) << "float_repr";
    EXPECT_EQ(h[1], f.digest[1]) << "scientific_text";
    EXPECT_EQ(h[2], f.digest[2]) << "fixed_text";
    EXPECT_EQ(h[3], f.digest[3]) << "format_general";
}

// ---------------------------------------------------------------------------

TEST(NumTextFormatGeneral, Table) {
    struct Row {
        double x;
        uint64_t n;
        const char* want;
    };
    // Scientific form is used when the exponent, after rounding, is below -4 or not below the
    // digit count. With 6 digits 123456 has exponent 5 and stays plain, while 1234567 has exponent
    // 6 and does not. 9.99 at 2 digits rounds to 10, whose exponent 1 is below 2.
    const Row rows[] = {
        {0.1, 6, "0.1"},
        {1e-5, 6, "1e-05"},
        {0.0001, 6, "0.0001"},
        {123456, 6, "123456"},
        {1234567, 6, "1.23457e+06"},
        {1e16, 6, "1e+16"},
        {-2.5, 6, "-2.5"},
        {1234, 0, "1e+03"},  // 0 counts as 1
        {0.5, 0, "0.5"},
        {99999, 4, "1e+05"},  // the rounding carries into the exponent
        {9.99, 2, "10"},
        {2.675, 4, "2.675"},
        {-0.0, 6, "-0"},
        {0.0, 6, "0"},
        {1e300, 6, "1e+300"},
        {5e-324, 6, "4.94066e-324"},
        {0.00012345, 3, "0.000123"},
        {100, 6, "100"},
        {123.456, 17, "123.456"},
        {1.4142135623730951, 40, "1.414213562373095145474621858738828450441"},
        {NAN, 6, "nan"},
        {INFINITY, 6, "inf"},
        {-INFINITY, 3, "-inf"},
    };
    for (const Row& r : rows) EXPECT_EQ(format_general(r.x, r.n), r.want) << r.x << " n=" << r.n;
}

TEST(NumTextFormatGeneral, HugeCountsStayBounded) {
    // 65,536 significant digits of 0.1: the exact binary value has 55
    // significant digits, the rest are zeros and are dropped.
    EXPECT_EQ(format_general(0.1, 65536), "0.1000000000000000055511151231257827021181583404541015625");
    // Counts beyond the limit are clamped rather than allocating without end.
    EXPECT_EQ(format_general(0.1, UINT64_MAX), format_general(0.1, 65536));
}

TEST(NumTextFixedScientific, CorrectlyRoundedTiesToEven) {
    struct Row {
        double x;
        uint64_t decimals;
        const char* fixed;
        const char* sci;
    };
    // Expected texts from CPython's format(x, '.{d}f') and '.{d}e'.
    const Row rows[] = {
        {2.5, 0, "2", "2e+00"},
        {0.125, 2, "0.12", "1.25e-01"},
        {0.375, 2, "0.38", "3.75e-01"},
        {1234.5, 2, "1234.50", "1.23e+03"},
        {-0.001, 2, "-0.00", "-1.00e-03"},
        {-0.0, 1, "-0.0", "-0.0e+00"},
        {0.1, 60, "0.100000000000000005551115123125782702118158340454101562500000",
         "1.000000000000000055511151231257827021181583404541015625000000e-01"},
        {5e-324, 30, "0.000000000000000000000000000000", "4.940656458412465441765687928682e-324"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(fixed_text(r.x, r.decimals), r.fixed) << r.x;
        EXPECT_EQ(scientific_text(r.x, r.decimals), r.sci) << r.x;
    }
    // 1e300 has 301 digits before the point; the point and 3 decimals make 305.
    EXPECT_EQ(fixed_text(1e300, 3).size(), 305u);
}

TEST(NumTextParseFloat, AcceptsWhatFloatAccepts) {
    struct Row {
        const char* text;
        double want;
    };
    // Expected values from CPython's float(text).
    const Row rows[] = {
        {" 2.5 ", 2.5},
        {"\u00a02.5\u3000", 2.5},  // Unicode white space at both ends
        {"\t-7\n", -7.0},
        {"+Infinity", INFINITY},
        {"-inf", -INFINITY},
        {"iNF", INFINITY},
        {"1_000.5", 1000.5},
        {"1_2_3.4_5e1_0", 1234500000000.0},
        {"1e400", INFINITY},
        {"-1e400", -INFINITY},
        {"1e-400", 0.0},
        {"5e-324", 5e-324},
        {"3e-324", 5e-324},
        {"1.e5", 100000.0},
        {".5", 0.5},
        {"5.", 5.0},
        {"1E-5", 1e-05},
        {"9007199254740993", 9007199254740992.0},  // a tie, to even
        {"9007199254740993.000000000000000000001", 9007199254740994.0},
        {"99999999999999999999", 1e20},
    };
    for (const Row& r : rows) {
        const std::optional<double> got = parse_float_text(r.text);
        ASSERT_TRUE(got.has_value()) << r.text;
        // Equal bits also tell 0.0 from -0.0. NaN is tested apart below, as it does not equal
        // itself.
        EXPECT_EQ(std::bit_cast<uint64_t>(*got), std::bit_cast<uint64_t>(r.want)) << r.text << " gave " << *got;
    }
    const std::optional<double> nan = parse_float_text("-NaN");
    ASSERT_TRUE(nan.has_value());
    EXPECT_TRUE(std::isnan(*nan));
    // 400 zeros after the point: far below the smallest double, and a
    // 400-digit integer: far above the largest.
    EXPECT_EQ(parse_float_text("0." + std::string(400, '0') + "1"), 0.0);
    EXPECT_EQ(parse_float_text("1" + std::string(400, '0')), INFINITY);
}

TEST(NumTextParseFloat, RejectsWhatFloatRejects) {
    const char* rows[] = {"", "  ", "0x10", "1e", "_1", "1_", "1__0", "1_.5", "1._5", "+-1", "--1", "++1",
                          "infinity1", "in f", "1.5.2", "e5", ".", "1 2", "nan0", "1e5.0", "\xd9\xa1"};
    for (const char* text : rows) EXPECT_FALSE(parse_float_text(text).has_value()) << "'" << text << "'";
}

}  // namespace
}  // namespace ze
