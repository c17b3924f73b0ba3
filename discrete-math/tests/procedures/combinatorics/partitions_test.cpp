// Partitions into exactly k parts, into distinct parts and of any kind:
// the small tables, where the counts leave 64 bits, the largest inputs,
// refusals, and the checks (conjugate counts, odd parts, coin change) on
// wrong outputs.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "combinatorics_support.h"
#include "exact/num.h"
#include "procedures/combinatorics/partition_table.h"

namespace dm {
namespace {

using ze::PyValue;

// The run's own value for n, to tell an int from a big int.
PyValue run_value(std::string_view key, int64_t n) {
    const PyValue args[] = {i(n)};
    const ze::PyResult r = find_procedure_spec(key)->run(std::span<const PyValue>(args, 1));
    if (!r.ok()) return PyValue::none();
    const ze::PyResult v = item(r.value(), "partitions");
    return v.ok() ? v.value() : PyValue::none();
}

TEST(PartitionsK, CountsPartitionsIntoKParts) {
    const struct {
        int64_t n, k;
        const char* count;
    } rows[] = {
        {10, 3, "8"}, {8, 4, "5"},   {0, 0, "1"},   {7, 0, "0"},   {0, 3, "0"},
        {3, 5, "0"},  {300, 300, "1"}, {300, 1, "1"}, {300, 37, "295234932551509"}, {300, 2, "150"},
    };
    for (const auto& row : rows) {
        const ze::ProcedureResult r = hook("partitions_k", {{"n", row.n}, {"k", row.k}});
        EXPECT_EQ(rows_text(r), std::string("partitions=") + row.count) << row.n << ", " << row.k;
        EXPECT_EQ(r.rows.residual, 0.0) << row.n << ", " << row.k;
    }
    EXPECT_EQ(solved("partitions_k", R"({"n": 10, "k": 3})"), "SOLVED partitions=8");
}

TEST(PartitionsDistinct, CountsPartitionsIntoDistinctParts) {
    const struct {
        int64_t n;
        const char* count;
    } rows[] = {{0, "1"}, {1, "1"}, {2, "1"}, {3, "2"}, {10, "10"}, {15, "27"}, {1000, "8635565795744155161506"}};
    for (const auto& row : rows) {
        const ze::ProcedureResult r = hook("partitions_distinct", row.n);
        EXPECT_EQ(rows_text(r), std::string("partitions=") + row.count) << row.n;
        EXPECT_EQ(r.rows.residual, 0.0) << row.n;
    }
    EXPECT_TRUE(run_value("partitions_distinct", 769).is_small_int());
    EXPECT_FALSE(run_value("partitions_distinct", 770).is_small_int());
    EXPECT_EQ(rows_text(hook("partitions_distinct", ze::CoercedInput::from_float(12.0))), "partitions=15");
}

TEST(IntegerPartitions, CountsAllPartitions) {
    const char* const first[] = {"1", "1", "2", "3", "5", "7", "11", "15", "22", "30", "42", "56", "77"};
    for (int64_t n = 0; n < 13; ++n) EXPECT_EQ(rows_text(hook("integer_partitions", n)), std::string("partitions=") + first[n]);
    const struct {
        int64_t n;
        const char* count;
    } rows[] = {
        {100, "190569292"},
        {405, "9147679068859117602"},
        {406, "9725512513742021729"},
        {2000, "4720819175619413888601432406799959512200344166"},
    };
    for (const auto& row : rows) {
        const ze::ProcedureResult r = hook("integer_partitions", row.n);
        EXPECT_EQ(rows_text(r), std::string("partitions=") + row.count) << row.n;
        EXPECT_EQ(r.rows.residual, 0.0) << row.n;
    }
    EXPECT_TRUE(run_value("integer_partitions", 405).is_small_int());
    EXPECT_FALSE(run_value("integer_partitions", 406).is_small_int());
    EXPECT_EQ(rows_text(hook("integer_partitions", ze::CoercedInput::from_float(10.0))), "partitions=42");
    EXPECT_EQ(solved("integer_partitions", R"({"n": 10})"), "SOLVED partitions=42");
}

// The counting tables add in machine code but charge the work budget one
// step per addition, as the runtime's + would: Σ_{part=1..10} (11 − part) =
// 55 for all parts, 10 + 8 + 6 + 4 + 2 = 30 for the odd ones.
TEST(Partitions, TablesChargeOneStepPerAddition) {
    const auto steps_of = [](std::string_view key, const PyValue& in, const PyValue& out) {
        const uint64_t before = ze::work_budget().steps;
        EXPECT_EQ(judged(key, in, out), 0.0) << key;
        return ze::work_budget().steps - before;
    };
    const PyValue n10 = outputs_dict({{"n", i(10)}});
    EXPECT_EQ(steps_of("integer_partitions", n10, outputs_dict({{"partitions", i(42)}})), 55u);
    EXPECT_EQ(steps_of("partitions_distinct", n10, outputs_dict({{"partitions", i(10)}})), 30u);
    const uint64_t before = ze::work_budget().steps;
    const PyValue args[] = {i(10)};
    ASSERT_TRUE(find_procedure_spec("partitions_distinct")->run(std::span<const PyValue>(args, 1)).ok());
    EXPECT_EQ(ze::work_budget().steps - before, 2u + 55u);  // the input's two bound comparisons, then the table
}

// The table's words carry late and its passes leave behind the totals no
// later part reaches; ways[n] must still be exact. Held to plain GMP coin
// change at sizes around each change in the number of lanes and in the
// digit width (n = 1, 2, 3, 4, 63, 64, 65, …), for every part both ways.
TEST(Partitions, TableMatchesPlainCoinChange) {
    for (const int64_t n : {0, 1, 2, 3, 4, 5, 31, 32, 33, 63, 64, 65, 117, 118, 255, 256, 491, 492, 1023, 1024,
                            1118, 1119, 2000}) {
        for (const bool once : {false, true}) {
            for (const int64_t stride : {1, 2}) {  // all parts, or the odd ones
                std::vector<ze::BigInt> plain(static_cast<std::size_t>(n) + 1);
                plain[0] = 1;
                counting::PartitionTable table(n);
                for (int64_t part = 1; part <= n; part += stride) {
                    ASSERT_TRUE(once ? table.add_part_once(part).ok() : table.add_part_repeatable(part).ok());
                    const auto p = static_cast<std::size_t>(part);
                    if (once) {
                        for (std::size_t t = plain.size() - 1; t >= p; --t) plain[t] += plain[t - p];
                    } else {
                        for (std::size_t t = p; t < plain.size(); ++t) plain[t] += plain[t - p];
                    }
                }
                const ze::PyResult got = table.at(i(n));
                ASSERT_TRUE(got.ok()) << n;
                EXPECT_EQ(ze::py_repr(got.value()), plain.back().get_str()) << "n = " << n << (once ? " once" : "")
                                                                             << " stride " << stride;
            }
        }
    }
}

// integer_partitions' check runs only the passes of the parts up to √n and
// reads ways[n] off Durfee squares. Held to plain GMP coin change for every
// n up to 2000: it accepts that count, at the full step charge of the
// table, and nothing 1, 2^64 or 2^128 away from it (a word dropped from its
// 192-bit sums would still agree at some of those).
TEST(IntegerPartitions, CheckAgreesWithPlainCoinChange) {
    constexpr int64_t top = 2000;
    std::vector<ze::BigInt> plain(top + 1);
    plain[0] = 1;
    for (std::size_t part = 1; part <= top; ++part)
        for (std::size_t t = part; t <= top; ++t) plain[t] += plain[t - part];
    const auto with = [](const ze::BigInt& v) { return outputs_dict({{"partitions", big(v.get_str())}}); };
    for (int64_t n = 1; n <= top; n = n < 200 ? n + 1 : n == top ? top + 1 : std::min(top, n + 13)) {
        const PyValue in = outputs_dict({{"n", i(n)}});
        const ze::BigInt& count = plain[static_cast<std::size_t>(n)];
        const uint64_t before = ze::work_budget().steps;
        EXPECT_EQ(judged("integer_partitions", in, with(count)), 0.0) << n;
        EXPECT_EQ(ze::work_budget().steps - before, static_cast<uint64_t>(n * (n + 1) / 2)) << n;
        EXPECT_EQ(judged("integer_partitions", in, with(count + 1)), 1.0) << n;
        EXPECT_EQ(judged("integer_partitions", in, with(count - 1)), 1.0) << n;
        EXPECT_EQ(judged("integer_partitions", in, with(count + (ze::BigInt(1) << 64))), 1.0) << n;
        EXPECT_EQ(judged("integer_partitions", in, with(count + (ze::BigInt(1) << 128))), 1.0) << n;
    }
}

TEST(Partitions, TableRefusesPartsOutOfOrderAndTotalsLeftBehind) {
    counting::PartitionTable table(10);
    ASSERT_TRUE(table.add_part_repeatable(3).ok());
    EXPECT_FALSE(table.add_part_repeatable(2).ok());
    EXPECT_FALSE(table.add_part_once(3).ok());
    EXPECT_EQ(ze::py_repr(table.at(i(6)).value()), "1");  // 3 + 3, below n − 3: still exact
    EXPECT_FALSE(table.at(i(7)).ok());                     // left behind
    EXPECT_FALSE(table.at(i(9)).ok());
    EXPECT_EQ(ze::py_repr(table.at(i(10)).value()), "0");  // no sum of threes
    EXPECT_EQ(ze::py_repr(table.at(i(-1)).value()), "0");  // the last entry by a negative index
}

TEST(Partitions, RefuseOutsideTheirBounds) {
    EXPECT_EQ(rows_text(hook("partitions_k", {{"n", 301}, {"k", 3}})), "error: n must be at most 300 in size");
    EXPECT_EQ(rows_text(hook("partitions_k", {{"n", -1}, {"k", 3}})), "error: n must be at least 0");
    EXPECT_EQ(rows_text(hook("partitions_k", {{"n", 400}, {"k", -1}})), "error: n must be at most 300 in size");
    EXPECT_EQ(rows_text(run_procedure("partitions_k", {{"n", ze::CoercedInput::from_integer(10)},
                                                       {"k", ze::CoercedInput::from_float(2.5)}})),
              "error: k must be a whole number");
    EXPECT_EQ(rows_text(hook("partitions_distinct", 1001)), "error: n must be at most 1000 in size");
    EXPECT_EQ(rows_text(hook("partitions_distinct", -3)), "error: n must be at least 0");
    EXPECT_EQ(rows_text(hook("partitions_distinct", ze::CoercedInput::from_float(7.5))), "error: n must be a whole number");
    EXPECT_EQ(rows_text(hook("integer_partitions", 2001)), "error: n must be at most 2000 in size");
    EXPECT_EQ(rows_text(hook("integer_partitions", -1)), "error: n must be at least 0");
    EXPECT_EQ(rows_text(hook("integer_partitions", ze::CoercedInput::from_float(3.5))), "error: n must be a whole number");
    EXPECT_EQ(solved("integer_partitions", R"({"n": 2001})"), "INVALID_INPUT: n: must be at most 2000, got 2001.");
}

TEST(Partitions, ChecksJudgeOutputs) {
    const PyValue n10k3 = outputs_dict({{"n", i(10)}, {"k", i(3)}});
    const PyValue n3k3 = outputs_dict({{"n", i(3)}, {"k", i(3)}});
    const PyValue n0k0 = outputs_dict({{"n", i(0)}, {"k", i(0)}});
    const PyValue n10 = outputs_dict({{"n", i(10)}});
    const PyValue n1 = outputs_dict({{"n", i(1)}});
    const auto count = [](const PyValue& v) { return outputs_dict({{"partitions", v}}); };
    const struct {
        const char* what;
        const char* key;
        PyValue in, out;
        double residual;
    } rows[] = {
        {"p(10, 3) right", "partitions_k", n10k3, count(i(8)), 0.0},
        {"p(10, 3) off by one", "partitions_k", n10k3, count(i(9)), 1.0},
        {"p(10, 3) as a float", "partitions_k", n10k3, count(PyValue(8.0)), 1.0},
        {"p(3, 3) as True", "partitions_k", n3k3, count(PyValue::boolean(true)), 1.0},
        {"p(3, 3) right", "partitions_k", n3k3, count(i(1)), 0.0},
        {"p(0, 0) right", "partitions_k", n0k0, count(i(1)), 0.0},
        {"p(0, 0) as 0", "partitions_k", n0k0, count(i(0)), 1.0},
        {"q(10) right", "partitions_distinct", n10, count(i(10)), 0.0},
        {"q(10) off by one", "partitions_distinct", n10, count(i(11)), 1.0},
        {"q(10) as a float", "partitions_distinct", n10, count(PyValue(10.0)), 1.0},
        {"q(1) as True", "partitions_distinct", n1, count(PyValue::boolean(true)), 1.0},
        {"p(10) right", "integer_partitions", n10, count(i(42)), 0.0},
        {"p(10) off by one", "integer_partitions", n10, count(i(41)), 1.0},
        {"p(10) as a float", "integer_partitions", n10, count(PyValue(42.0)), 1.0},
        {"p(1) as True", "integer_partitions", n1, count(PyValue::boolean(true)), 1.0},
        {"missing", "integer_partitions", n10, outputs_dict({}), 1.0},
    };
    for (const auto& row : rows) EXPECT_EQ(judged(row.key, row.in, row.out), row.residual) << row.what;
}

}  // namespace
}  // namespace dm
