// The hand-written natives: routing by qualified name, and the functions of
// the module discrete_math. Prime counts from sympy.primepi and sympy.prime.
#include "handwritten/handwritten.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "handwritten/discrete_math.h"
#include "handwritten/handwritten_support.h"
#include "handwritten/odd_sieve.h"
#include "runtime/pydict.h"
#include "runtime/pyfmt.h"
#include "runtime_values.h"

namespace ze {
namespace {

// The name is split at its first colon, so "discrete_math:_dfs:x" asks discrete_math for a
// function called "_dfs:x". Both halves are matched exactly, case included. A name without a colon
// gets the same "helper" refusal as an unknown pontrel function, while an unknown module and an
// unknown function in a known module share the other wording.
TEST(CallHandwritten, RoutesByModuleAndFunction) {
    const struct {
        const char* name;
        const char* expected;
    } rows[] = {
        {"discrete_math:prime_counting", "{'count': 4}"},
        {"prime_counting", "Unsupported: helper prime_counting"},  // no colon: a pontrel function
        {"pontrel:no_such_function", "Unsupported: helper no_such_function"},
        {"discrete_math:prime", "Unsupported: no hand-written discrete_math.prime"},
        {"Discrete_Math:prime_counting", "Unsupported: no hand-written Discrete_Math.prime_counting"},
        {"discrete_math:_dfs:x", "Unsupported: no hand-written discrete_math._dfs:x"},
        {"discrete_math:Prime_counting", "Unsupported: no hand-written discrete_math.Prime_counting"},
        {"nowhere:f", "Unsupported: no hand-written nowhere.f"},
        {":prime_counting", "Unsupported: no hand-written .prime_counting"},
        {"korvath:no_such_function", "Unsupported: no hand-written korvath.no_such_function"},
    };
    // Each name gets the same argument, 10, so the one row that reaches a function counts 2, 3, 5
    // and 7.
    for (const auto& row : rows) EXPECT_EQ(call_text(row.name, {I(10)}), row.expected) << row.name;
}

// An empty argument list must give a Type error that names the parameter, which is x or n
// depending on the function. A value that is present but unusable gives a Value error instead, as
// the tables below show.
TEST(CallHandwritten, MissingArgumentsAreTypeErrors) {
    EXPECT_EQ(call_text("discrete_math:prime_counting", {}), "Type: prime_counting() missing argument x");
    EXPECT_EQ(call_text("discrete_math:nth_prime", {}), "Type: nth_prime() missing argument n");
    EXPECT_EQ(call_text("discrete_math:_odd_sieve_count", {}), "Type: _odd_sieve_count() missing argument x");
}

// A bound may be an int, a float with a whole value, or a text with an optional sign, surrounding
// blanks and single underscores between digits; True is refused although Python counts it as an
// int. The limit of 5000000 is inclusive. Size is reported ahead of sign for huge negatives: -1e19
// is "at most 5000000 in size", while -1 is "at least 0".
TEST(PrimeCounting, CountsAndReadsItsBound) {
    const struct {
        PyValue x;
        const char* expected;
    } rows[] = {
        {I(10), "{'count': 4}"},
        {I(0), "{'count': 0}"},
        {I(1), "{'count': 0}"},
        {I(2), "{'count': 1}"},
        {I(5000000), "{'count': 348513}"},
        {PyValue(7.0), "{'count': 4}"},
        {S("1_000"), "{'count': 168}"},
        {S(" +97\t"), "{'count': 25}"},
        {S("-0"), "{'count': 0}"},
        {I(5000001), "Value: x must be at most 5000000 in size"},
        {I(-1), "Value: x must be at least 0"},
        {S("-5"), "Value: x must be at least 0"},
        {PyValue(2.5), "Value: x must be a whole number"},
        {PyValue(true), "Value: x must be a whole number"},
        {PyValue(std::nan("")), "Value: x must be a whole number"},
        {PyValue(1e19), "Value: x must be at most 5000000 in size"},
        {PyValue(-1e19), "Value: x must be at most 5000000 in size"},
        {big("1180591620717411303424"), "Value: x must be at most 5000000 in size"},
        {big("-1180591620717411303424"), "Value: x must be at most 5000000 in size"},
        {S("99999999999999999999"), "Value: x must be at most 5000000 in size"},
        {S("1__0"), "Value: x must be a whole number"},
        {S("_1"), "Value: x must be a whole number"},
        {S("1_"), "Value: x must be a whole number"},
        {S("+"), "Value: x must be a whole number"},
        {S(""), "Value: x must be a whole number"},
        {S("1e3"), "Value: x must be a whole number"},
        {S("+-5"), "Value: x must be a whole number"},
        {PyValue::none(), "Value: x must be a whole number"},
    };
    // The repr in the failure text keeps apart rows that print alike, such as a number and a text
    // of the same digits.
    for (const auto& row : rows)
        EXPECT_EQ(call_text("discrete_math:prime_counting", {row.x}), row.expected) << py_repr(row.x);
}

// The rows 5 and 6 sit on both sides of a change of bound. The usual estimate n(ln n + ln ln n)
// gives about 10.4 for n = 5, below the prime 11, but about 14.3 for n = 6, above the prime 13. A
// sieve sized by it for n = 5 would miss the answer.
TEST(NthPrime, FindsThePrimeWithinItsSieveBound) {
    const struct {
        PyValue n;
        const char* expected;
    } rows[] = {
        {I(1), "{'prime': 2}"},
        {I(5), "{'prime': 11}"},
        {I(6), "{'prime': 13}"},  // the first n with the logarithmic bound
        {I(300000), "{'prime': 4256233}"},
        {I(0), "Value: n must be at least 1"},
        {I(300001), "Value: n must be at most 300000 in size"},
    };
    for (const auto& row : rows) EXPECT_EQ(call_text("discrete_math:nth_prime", {row.n}), row.expected) << py_repr(row.n);
    // Every n from 1 to 2000 agrees with a plain count over one large sieve.
    const std::vector<uint8_t> sieve = prime_sieve(20000);
    // This is the rank of the prime last met. The 2000th prime is 17389, so the loop ends through
    // this count and not through the end of the sieve.
    int64_t seen = 0;
    for (int64_t k = 0; k < 20000 && seen < 2000; ++k) {
        if (sieve[static_cast<std::size_t>(k)] == 0) continue;
        ++seen;
        EXPECT_EQ(call_text("discrete_math:nth_prime", {I(seen)}), "{'prime': " + std::to_string(k) + "}") << seen;
    }
}

// Unlike prime_counting, this function cuts a fraction off instead of refusing it: 10.9 becomes
// 10, which has 4 primes. Negative numbers and NaN count as 0, but the upper limit still gives an
// error.
TEST(OddSieveCount, CountsUpToATruncatedBound) {
    const struct {
        PyValue x;
        const char* expected;
    } rows[] = {
        {I(13), "6"},
        {I(1), "0"},
        {PyValue(10.9), "4"},
        {PyValue(-3.5), "0"},
        {PyValue(std::nan("")), "0"},
        {I(1000000), "78498"},
        // Refused rather than sieved: no caller passes more than 5,000,000.
        {I(5000001), "Value: x must be at most 5000000 in size"},
        {PyValue(1e300), "Value: x must be at most 5000000 in size"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(call_text("discrete_math:_odd_sieve_count", {row.x}), row.expected) << py_repr(row.x);
}

// The bit sieve against the byte sieve, at every bound up to 3000 and
// around the edges of its segments (every 524,288 numbers) and of its
// presieved pattern (every 147,840 numbers) up to 5,000,000: the count of
// primes, and the n-th prime found exactly when the bound reaches it.
TEST(OddSieve, AgreesWithTheByteSieve) {
    // The top equals the largest bound that the natives accept, so the last segment they can reach
    // is covered too.
    constexpr uint64_t kTop = 5000000;
    const std::vector<uint8_t> sieve = prime_sieve(kTop);
    std::vector<uint32_t> count_upto(sieve.size());
    uint32_t seen = 0;
    // The running total is raised first and then stored, so count_upto[k] includes k itself:
    // count_upto[10] is 4 and count_upto[11] is 5. This needs sieve entries of exactly 0 or 1.
    for (std::size_t k = 0; k < sieve.size(); ++k) count_upto[k] = seen += sieve[k];
    std::vector<uint64_t> bounds;
    for (uint64_t x = 0; x <= 3000; ++x) bounds.push_back(x);
    // Seven bounds are taken around each multiple, for example 524285 to 524291, so that an error
    // of one on either side of an edge shows. The test against kTop keeps the later lookups inside
    // the two vectors.
    for (const uint64_t span : {uint64_t{524288}, uint64_t{147840}})
        for (uint64_t edge = span; edge <= kTop; edge += span)
            for (uint64_t x = edge - 3; x <= edge + 3 && x <= kTop; ++x) bounds.push_back(x);
    bounds.push_back(kTop - 1);
    bounds.push_back(kTop);
    for (const uint64_t x : bounds) {
        ASSERT_EQ(count_primes_upto(x), count_upto[x]) << "x = " << x;
        // Only a prime x is the answer for its own rank count_upto[x]. Skipping the others also
        // keeps x - 1 below from wrapping round at x = 0.
        if (sieve[x] == 0) continue;
        EXPECT_EQ(nth_prime_upto(count_upto[x], x), std::optional<uint64_t>(x)) << "x = " << x;
        EXPECT_FALSE(nth_prime_upto(count_upto[x], x - 1).has_value()) << "x = " << x;
    }
    // Ranks start at 1, so rank 0 has no prime, and no prime lies at or below 1. There are 348513
    // primes up to kTop, the last being 4999999, so the next rank must come back empty.
    EXPECT_FALSE(nth_prime_upto(0, 100).has_value());
    EXPECT_FALSE(nth_prime_upto(1, 1).has_value());
    EXPECT_EQ(nth_prime_upto(348513, kTop), std::optional<uint64_t>(4999999));
    EXPECT_FALSE(nth_prime_upto(348514, kTop).has_value());
}

// Builds a dict of dicts in which the neighbours are the keys of the inner dict, in the order
// given. The value 1 stored under each is only a filler, as no expected result depends on it.
PyValue graph(std::vector<std::pair<const char*, std::vector<const char*>>> adjacency) {
    std::vector<std::pair<PyValue, PyValue>> pairs;
    for (const auto& [v, ns] : adjacency) {
        std::vector<std::pair<PyValue, PyValue>> inner;
        for (const char* w : ns) inner.emplace_back(S(w), I(1));
        pairs.emplace_back(S(v), py_dict_from_vec(std::move(inner)));
    }
    return py_dict_from_vec(std::move(pairs));
}

// Vertices are listed when first reached, and neighbours are taken in natural order, so "9" comes
// before "10" although it sorts after it as plain text. A cycle ends because a visited vertex is
// not entered again, and vertices out of reach are left out. A vertex that is reached but has no
// entry of its own gives a Key error with its repr.
TEST(Dfs, VisitsNeighboursInNaturalOrder) {
    const struct {
        PyValue graph;
        PyValue start;
        const char* expected;
    } rows[] = {
        {graph({{"a", {"b", "c"}}, {"b", {"a"}}, {"c", {"a"}}}), S("a"), "['a', 'b', 'c']"},
        {graph({{"s", {"10", "9"}}, {"10", {"s"}}, {"9", {"s"}}}), S("s"), "['s', '9', '10']"},
        {graph({{"1", {"2"}}, {"2", {"3"}}, {"3", {"1"}}, {"4", {}}}), S("1"), "['1', '2', '3']"},
        {graph({{"a", {"b"}}}), S("a"), "Key: 'b'"},
        {graph({{"a", {}}}), S("z"), "Key: 'z'"},
        // A name with a non-ASCII numeral is a text, ordered after "b".
        {graph({{"a", {"x\u00b2", "b"}}, {"b", {}}, {"x\u00b2", {}}}), S("a"), "['a', 'b', 'x\u00b2']"},
        // Neighbours from any iterable: a text gives its characters.
        {py_dict_from_vec({{S("a"), S("cb")}, {S("b"), S("")}, {S("c"), S("a")}}), S("a"),
         "['a', 'b', 'c']"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(call_text("discrete_math:_dfs", {row.graph, row.start}), row.expected) << py_repr(row.graph);
    }
    EXPECT_EQ(call_text("discrete_math:_dfs", {graph({{"a", {}}})}), "Key: None");  // start defaults to None
    // A path of 100000 vertices runs on the explicit stack.
    std::vector<std::pair<PyValue, PyValue>> path;
    // Here the vertices are integers and the neighbours plain lists. The last vertex gets an empty
    // list, because without an entry of its own the walk would end in a Key error.
    for (int v = 0; v < 100000; ++v) {
        std::vector<PyValue> next;
        if (v + 1 < 100000) next.push_back(I(v + 1));
        path.emplace_back(I(v), py_list_from_vec(std::move(next)));
    }
    const PyResult r = call_handwritten("discrete_math:_dfs", std::vector<PyValue>{py_dict_from_vec(path), I(0)});
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.value().as_list().items.size(), 100000u);
}

}  // namespace
}  // namespace ze
