// Whole solves with their answers and the work steps they charge, recorded
// before walks_count, girth, discrete_log and cf_sqrt were made faster and
// before the per-request path of the one-line capabilities was trimmed: how
// the work is done may change, what a solve answers and charges may not.
// Long answers are kept as the FNV-1a hash of their values text. With
// RECORD_ROWS set, each row prints what it got (to record new rows).
#include <cstdint>
#include <cstdlib>
#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "test_support.h"

namespace dm {
namespace {

// The values text, or its hash when longer than 120 bytes.
std::string answer_text(const ze::Outcome& o) {
    // A refused solve is kept as its outcome and message in full, however long, so the tables
    // below pin the exact wording users see.
    if (o.outcome != "SOLVED") return o.outcome + ": " + o.message;
    const std::string v = values_text(o);
    // Exactly 120 bytes still stays plain. A hashed row shows that an answer changed but not
    // where, since only "#" and sixteen hex digits are kept.
    return v.size() > 120 ? fnv1a_digest(v) : v;
}

// The edges of K_n over the names 1..n, as the text a user types.
std::string complete_graph(int n) {
    std::string s;
    // For n = 3 this gives "1-2, 1-3, 2-3". The last a adds nothing, because b would start at n +
    // 1.
    for (int a = 1; a <= n; ++a)
        for (int b = a + 1; b <= n; ++b) s += fmt::format("{}{}-{}", s.empty() ? "" : ", ", a, b);
    return s;
}

// 1-2, 2-3, ..., (n-1)-n, and n-1 closing the cycle when asked.
std::string path_graph(int n, bool closed) {
    std::string s;
    for (int a = 1; a < n; ++a) s += fmt::format("{}{}-{}", s.empty() ? "" : ", ", a, a + 1);
    // The comma is written unconditionally, so a closed graph needs an earlier edge; use n of at
    // least 3, as n = 2 would give the edge 1-2 a second time as 2-1.
    if (closed) s += fmt::format(", {}-1", n);
    return s;
}

// Each pair a < b (a -> b and b -> a both drawn when directed) kept with
// probability percent/100 from the seeded stream.
std::string random_graph(int n, int percent, uint64_t seed, bool directed) {
    // The graph depends only on the arguments, and the recorded answers depend on the graph:
    // changing the order of the loops or the number of draws per pair invalidates every row built
    // from it.
    SplitMix64 rng{seed};
    std::string s;
    for (int a = 1; a <= n; ++a)
        for (int b = directed ? 1 : a + 1; b <= n; ++b) {
            // The test a == b comes first so that a self-pair uses up no draw. With percent 70,
            // the remainders 0 to 69 keep the edge and 70 to 99 drop it. A vertex that keeps no
            // edge does not appear in the text at all.
            if (a == b || rng.next() % 100 >= static_cast<uint64_t>(percent)) continue;
            s += fmt::format("{}{}{}{}", s.empty() ? "" : ", ", a, directed ? "->" : "-", b);
        }
    return s;
}

// Nothing is escaped, which is enough for edge lists made of names, digits, commas, "-" and ">"; a
// quote or backslash in the text would break the JSON.
std::string quoted(const std::string& s) { return "\"" + s + "\""; }

// One recorded solve: the inputs are JSON text, the answer has the form answer_text gives, and the
// steps are what this solve alone added to the counter. Refusals have a step count too, 0 when
// nothing was charged before the refusal.
struct Row {
    std::string key;
    std::string inputs;
    std::string answer;
    uint64_t steps;
};

void expect_rows(const std::vector<Row>& rows) {
    for (const Row& row : rows) {
        // The counter runs on from one solve to the next, so the cost is a difference, and only
        // the solve itself may stand between the two readings.
        const uint64_t before = ze::work_budget().steps;
        const ze::Outcome o = solve_json(row.key, row.inputs);
        const uint64_t steps = ze::work_budget().steps - before;
        // The edge text of complete_graph(400) holds 79,800 edges, so failure messages show only
        // its start.
        const std::string shown = row.inputs.size() > 100 ? row.inputs.substr(0, 100) + "..." : row.inputs;
        EXPECT_EQ(steps, row.steps) << row.key << " " << shown;
        // The comparisons still run while recording, so changed rows fail as well as print. The
        // line carries no key or inputs; match it to its row by order.
        if (std::getenv("RECORD_ROWS")) fmt::print(stderr, "ROW\t{}\t{}\n", answer_text(o), steps);
        EXPECT_EQ(answer_text(o), row.answer) << row.key << " " << shown;
    }
}

// The doubled braces are literal ones to fmt. Undirected requests leave "directed" out rather than
// sending false.
std::string walks(const std::string& edges, const char* s, const char* t, int k, bool directed = false) {
    return fmt::format(R"({{"edges": {}, "source": "{}", "target": "{}", "length": {}{}}})", quoted(edges), s, t, k,
                       directed ? R"(, "directed": true)" : "");
}

// Several answers can be checked by hand. On a triangle the walks of length k between two
// different vertices number (2^k - (-1)^k) / 3: 3 for k = 3, and for k = 70 a value too large for
// 64 bits. On the 400-cycle a closed walk of 200 steps cannot go round, so it takes 100 steps each
// way, C(200, 100) in all. Repeated edges and self-loops are refused at 0 steps.
TEST(RecordedSteps, WalksCount) {
    expect_rows({
        {"walks_count", walks("A-B, B-C, C-A", "A", "B", 3), "walks=3", 34},
        {"walks_count", walks("A-B, B-C, C-A", "A", "B", 70), "walks=393530540239137101141", 838},
        {"walks_count", walks("1->2, 2->3, 1->3", "1", "3", 2, true), "walks=1", 13},
        {"walks_count", walks("1->2, 2->3, 2->3", "1", "3", 2, true), "INVALID_INPUT: Number of walks of a given length: the edge 2-3 is given twice.", 0},
        {"walks_count", walks("2->2, 2->3, 1->3", "2", "3", 5, true), "INVALID_INPUT: Number of walks of a given length: self-loop at 2: simple graphs only.", 0},
        {"walks_count", walks("A-A, A-B", "A", "B", 5), "INVALID_INPUT: Number of walks of a given length: self-loop at A: simple graphs only.", 0},
        {"walks_count", walks("A-B, C-D", "A", "D", 4), "walks=0", 24},
        {"walks_count", walks("A-B, C-D", "A", "A", 0), "walks=1", 4},
        {"walks_count", walks(complete_graph(400), "1", "2", 200), "#98730e5b2b93639f", 63680404},
        {"walks_count", walks(complete_graph(30), "1", "1", 200), "#688cf107e012e23b", 347134},
        {"walks_count", walks(path_graph(400, false), "1", "201", 200), "walks=1", 179704},
        {"walks_count", walks(path_graph(400, true), "1", "1", 200), "walks=90548514656103281165404177077484163874504589675413336841320", 200204},
        {"walks_count", walks(random_graph(60, 70, 7, false), "1", "60", 50), "walks=7032422170548013624244123038657284271894974991539307248578759109784282576440504", 239789},
        {"walks_count", walks(random_graph(50, 60, 8, true), "3", "9", 40, true), "walks=625703262923682014729951900671151743829061942139921016857", 114322},
        {"walks_count", walks(random_graph(120, 5, 9, false), "1", "2", 120), "walks=2516070340224641248259984964075421037156898639713422811281974576458326124622798196042137763914419834793", 186777},
    });
}

// A graph without a cycle answers null, and the 400-vertex path costs nearly as much as the closed
// cycle. The chord 1-200 splits the 399-cycle into cycles of 200 and 201 edges, hence 200.
TEST(RecordedSteps, Girth) {
    const auto g = [](const std::string& edges) { return fmt::format(R"({{"edges": {}}})", quoted(edges)); };
    expect_rows({
        {"girth", g("A-B, B-C, C-D, D-A, A-E, E-F, F-A"), "girth=3", 118},
        {"girth", g("1-2, 2-3, 3-4, 4-5, 5-1"), "girth=5", 141},
        {"girth", g("A-B"), "girth=null", 2},
        {"girth", g(path_graph(400, false)), "girth=null", 64157204},
        {"girth", g(path_graph(400, true)), "girth=400", 64237806},
        {"girth", g(path_graph(399, true) + ", 1-200"), "girth=200", 20118514},
        {"girth", g("1-2, 2-3, 3-4, 4-5, 5-1, 1-6, 2-7, 3-8, 4-9, 5-10, 6-8, 8-10, 10-7, 7-9, 9-6"), "girth=5", 806},
        {"girth", g(complete_graph(30)), "girth=3", 73956},
        {"girth", g(random_graph(100, 3, 11, false)), "girth=3", 40826},
        {"girth", g(random_graph(40, 20, 12, false)), "girth=3", 34928},
    });
}

// The numbers go in unquoted and signed, so a negative base such as -7 is passed as it stands.
std::string dlog(int64_t base, int64_t target, int64_t modulus) {
    return fmt::format(R"({{"base": {}, "target": {}, "modulus": {}}})", base, target, modulus);
}

// 3^4 = 81 = 4 * 17 + 13 gives x = 4. The target 499999999995 is the inverse of 2 modulo
// 999999999989, so its exponent is the modulus minus 2, while target 1 gives x = 0. A shared
// factor is refused after 4 steps, but a missing exponent is reported only after the search has
// been charged.
TEST(RecordedSteps, DiscreteLog) {
    expect_rows({
        {"discrete_log", dlog(3, 13, 17), "x=4", 50},
        {"discrete_log", dlog(2, 3, 7), "INVALID_INPUT: Discrete logarithm: no exponent x satisfies 2ˣ ≡ 3 (mod 7).", 30},
        {"discrete_log", dlog(3, 13, 18), "INVALID_INPUT: Discrete logarithm: base and modulus must be coprime.", 4},
        {"discrete_log", dlog(2, 499999999995, 999999999989), "x=999999999987", 2001531},
        {"discrete_log", dlog(2, 1, 999999999989), "x=0", 1001532},
        {"discrete_log", dlog(-7, 123456789, 999999999989), "INVALID_INPUT: Discrete logarithm: no exponent x satisfies (-7)ˣ ≡ 123456789 (mod 999999999989).", 2000042},
        {"discrete_log", dlog(10, 7, 999999999999), "INVALID_INPUT: Discrete logarithm: no exponent x satisfies 10ˣ ≡ 7 (mod 999999999999).", 2000030},
        {"discrete_log", dlog(5, 3, 1000000000000), "INVALID_INPUT: Discrete logarithm: base and modulus must be coprime.", 4},
        {"discrete_log", dlog(6, 5, 100003), "INVALID_INPUT: Discrete logarithm: no exponent x satisfies 6ˣ ≡ 5 (mod 100003).", 658},
        {"discrete_log", dlog(4, 2, 65537), "INVALID_INPUT: Discrete logarithm: no exponent x satisfies 4ˣ ≡ 2 (mod 65537).", 538},
    });
}

// The period ends with 2 * a0, as 8 does for d = 23. 999998000002 is 999999^2 + 1, so its period
// is the single term 1999998 and it costs the same 15 steps as d = 2. Where the period is shown,
// the charge is 10 steps per term plus 5: 45 for four terms, 115 for eleven.
TEST(RecordedSteps, CfSqrt) {
    const auto d = [](int64_t v) { return fmt::format(R"({{"d": {}}})", v); };
    expect_rows({
        {"cf_sqrt", d(2), "a0=1 period=[2] period_length=1", 15},
        {"cf_sqrt", d(23), "a0=4 period=[1,3,1,8] period_length=4", 45},
        {"cf_sqrt", d(61), "a0=7 period=[1,4,3,1,2,2,1,3,4,1,14] period_length=11", 115},
        {"cf_sqrt", d(999998000002), "a0=999999 period=[1999998] period_length=1", 15},
        {"cf_sqrt", d(1000003), "#994f1da0fabed8d5", 4585},
        {"cf_sqrt", d(987654321), "#4b43b330a14d4ef9", 24605},
        {"cf_sqrt", d(999999989179), "#16b68a61dc334f69", 35602505},
        {"cf_sqrt", d(16), "INVALID_INPUT: Continued fraction of a square root: d must not be a perfect square (its square root is an integer).", 3},
    });
}

// Small inputs stand beside ones near the 10^15 bound. The quotient rounds down, so a negative a
// still leaves a remainder from 0 to m - 1. For pigeonhole_needed the answer is boxes * (at_least
// - 1) + 1: 4 * 2 + 1 = 9, and the largest case exceeds 64 bits. An n outside the input bound is
// refused at 0 steps, whereas 200 in 8 bits is refused after 7.
TEST(RecordedSteps, OneLineCapabilities) {
    expect_rows({
        {"mod_reduce", R"({"a": 17, "m": 5})", "remainder=2 quotient=3", 7},
        {"mod_reduce", R"({"a": -1000000000000000, "m": 999999999999989})", "remainder=999999999999978 quotient=-2", 7},
        {"mod_pow", R"({"base": 3, "exponent": 200, "modulus": 13})", "result=9", 16},
        {"mod_pow", R"({"base": -999999999999999, "exponent": 1000000000000000, "modulus": 999999999999989})", "result=1000000000000", 75},
        {"mod_inverse", R"({"a": 3, "m": 11})", "inverse=4", 30},
        {"mod_inverse", R"({"a": 4, "m": 10})", "INVALID_INPUT: Modular multiplicative inverse: 4 has no inverse modulo 10 (gcd is 2).", 21},
        {"mod_inverse", R"({"a": 123456789012345, "m": 999999999999989})", "inverse=456452878943421", 162},
        {"integer_sqrt", R"({"n": 1000})", "isqrt=31 remainder=39 is_square=false", 11},
        {"integer_sqrt", R"({"n": 999999999999999})", "isqrt=31622776 remainder=38053823 is_square=false", 11},
        {"pigeonhole_max", R"({"items": 25, "boxes": 7})", "guaranteed=4", 9},
        {"pigeonhole_max", R"({"items": 1000000000000000, "boxes": 999999999999999})", "guaranteed=2", 9},
        {"pigeonhole_needed", R"({"boxes": 4, "at_least": 3})", "needed=9", 10},
        {"pigeonhole_needed", R"({"boxes": 1000000000000000, "at_least": 1000000000000000})", "needed=999999999999999000000000000001", 10},
        {"twos_complement", R"({"n": -5, "bits": 8})", "bits_text=\"11111011\" unsigned=251", 9},
        {"twos_complement", R"({"n": -9223372036854775807, "bits": 64})", "INVALID_INPUT: n: must be at least -1000000000000000, got -9223372036854775807.", 0},
        {"twos_complement", R"({"n": 200, "bits": 8})", "INVALID_INPUT: Two's complement representation: 200 does not fit in 8-bit two's complement (range -128 to 127).", 7},
    });
}

}  // namespace
}  // namespace dm
