// The math module's one-argument functions, math.isqrt and heapq.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "runtime/pymath.h"
#include "runtime_values.h"

namespace ze {
namespace {

// "int:2", "big:<digits>", "float:<hex>", "bool:1", or "Kind message".
std::string show(const PyResult& r) {
    // An error becomes text just as a value does, so one string column can hold both outcomes and
    // no row needs a separate branch for failure.
    if (!r.ok()) return error_text(r.error());
    const PyValue& v = r.value();
    if (v.is_small_int()) return "int:" + std::to_string(v.as_small_int());
    // A big int that would fit 64 bits gets a prefix of its own, so a result left unreduced fails
    // its row: 2 held as a big int shows as unnormalised:2, not int:2.
    if (v.is_big_int()) return (fits_i64(v.as_big()) ? "unnormalised:" : "big:") + v.as_big().get_str();
    if (v.is_bool()) return std::string("bool:") + (v.as_bool() ? "1" : "0");
    // Hex digits give the exact double, so a row fails on a difference in the last bit, and 0.0
    // and -0.0 show differently. NaN becomes text too, which lets rows compare it although NaN
    // never equals itself.
    if (v.is_float()) {
        char buf[64];
        // to_chars writes no terminating zero, so the string is cut at the end pointer it returns.
        // 64 chars are ample for a double in hex, so the error code is not looked at.
        return "float:" + std::string(buf, std::to_chars(buf, buf + sizeof buf, v.as_float(), std::chars_format::hex).ptr);
    }
    if (v.is_none()) return "None";
    return std::string("other:") + py_type_name(v);
}

// Expected floats go through the same formatter as actual results, so neither side depends on how
// a literal was typed.
std::string hex(double d) { return show(PyResult(PyValue(d))); }

const std::string kDomain = "Value math domain error";

// Many rows sit where the kind of the result changes. The double 2^63 is one past INT64_MAX, so
// its floor is a big int, while -2^63 still fits a small one. floor rounds down and trunc toward
// zero: -7/2 gives -4 and -3. (10^30 + 1) / 3 leaves a remainder of 2, so its floor is thirty
// threes, more digits than a double can hold exactly.
TEST(PyMath, CallByName) {
    struct Row {
        const char* name;
        PyValue x;
        // This is a string object and not a literal pointer, since some rows compute their text
        // with hex or show.
        std::string expected;
    } rows[] = {
        {"floor", F(2.7), "int:2"},
        {"floor", F(-2.5), "int:-3"},
        {"trunc", F(-2.5), "int:-2"},
        {"floor", F(1e20), "big:100000000000000000000"},
        {"floor", F(-9223372036854775808.0), "int:-9223372036854775808"},
        {"floor", F(9223372036854775808.0), "big:9223372036854775808"},
        {"floor", I(INT64_MAX), "int:9223372036854775807"},  // an int is taken as it is, not through a double
        {"floor", PyValue(true), "int:1"},
        {"floor", F(kNaN), "Value cannot convert float NaN to integer"},
        {"trunc", F(-kInf), "Overflow"},
        {"floor", big(pow_of(10, 400)), show(PyResult(big(pow_of(10, 400))))},
        {"floor", py_fraction_from(Rational(-7, 2)), "int:-4"},
        {"trunc", py_fraction_from(Rational(-7, 2)), "int:-3"},
        {"floor", py_fraction_from(make_rational(pow_of(10, 30) + 1, 3)), "big:333333333333333333333333333333"},
        {"log10", I(0), kDomain},
        {"log10", I(-1), kDomain},
        {"log10", F(kNaN), hex(kNaN)},
        {"log10", big(pow_of(10, 400)), hex(0x1.9p+8)},                  // 400.0 without a double in between
        {"log10", big(pow_of(3, 700)), hex(0x1.4dfc20fc09348p+8)},
        {"log10", big((BigInt(1) << 1024) - 1), hex(0x1.34413509f79ffp+8)},  // v / 2^t rounds to 1.0
        {"log10", big(-pow_of(10, 400)), kDomain},
        {"log10", big(pow_of(10, 300)), hex(300.0)},                     // fits a double: the float way
        {"log10", py_fraction_from(Rational(1, 100)), hex(-2.0)},
        {"log1p", F(-1.0), kDomain},
        {"log1p", F(-0.5), hex(-0x1.62e42fefa39efp-1)},
        {"expm1", F(1e-10), hex(0x1.b7cdfd9dda4e3p-34)},
        {"expm1", F(1000.0), "Overflow"},
        {"expm1", F(-kInf), hex(-1.0)},
        {"expm1", F(kInf), hex(kInf)},
        {"asinh", F(-1e308), hex(-0x1.62f1d6695e8ecp+9)},
        {"acosh", F(0.5), kDomain},
        {"acosh", F(1e300), hex(0x1.59bbfd8b83e43p+9)},
        {"atanh", I(1), kDomain},
        {"atanh", F(0.5), hex(0x1.193ea7aad030ap-1)},
        {"atanh", F(kNaN), hex(kNaN)},
        {"radians", I(180), hex(3.141592653589793)},
        {"degrees", I(1), hex(0x1.ca5dc1a63c1f8p+5)},
        {"isnan", F(kNaN), "bool:1"},
        {"isfinite", F(kNaN), "bool:0"},
        {"isinf", F(-kInf), "bool:1"},
        {"isinf", F(kNaN), "bool:0"},
        {"isinf", big(pow_of(10, 400)), "Overflow"},  // only floor, trunc and log10 take huge ints
        {"isfinite", I(3), "bool:1"},
        {"gamma", I(5), hex(24.0)},
        {"sqrt", I(4), "Unsupported math.sqrt"},
        {"Floor", F(1.5), "Unsupported math.Floor"},
        {"floor", py_str_from("1"), "Type a number is required"},
        {"sqrt", py_str_from("1"), "Type a number is required"},  // the conversion comes first
    };
    // The argument is printed with show as well, so a failing float row names its exact input in
    // hex.
    for (const Row& r : rows) EXPECT_EQ(show(math_call(r.name, r.x)), r.expected) << r.name << "(" << show(r.x) << ")";
}

// Expected values from CPython 3.11's math.gamma and math.lgamma on this
// machine's libm; they agree to the last bit.
TEST(PyMath, GammaAndLgamma) {
    // gamma leaves the range of a double long before lgamma does: at 171.7 the first overflows
    // while the second is still about 710, and at 1e308 both overflow.
    const std::string kOverflow = "Overflow";
    struct Row {
        double x;
        // Both functions get the same x because they part in sign and range. lgamma is the log of
        // the absolute value, so at -0.5 gamma is about -3.54 and lgamma about 1.27. At minus
        // infinity gamma is a domain error while lgamma is plus infinity.
        std::string gamma, lgamma;
    } rows[] = {
        {0.5, hex(0x1.c5bf891b4ef6ap+0), hex(0x1.250d048e7a1c0p-1)},
        {1.5, hex(0x1.c5bf891b4ef6bp-1), hex(-0x1.eeb95b094c1a0p-4)},
        {-0.5, hex(-0x1.c5bf891b4ef6bp+1), hex(0x1.43f89a3f0edd4p+0)},
        {-1.5, hex(0x1.2e7fb0bcdf4f1p+1), hex(0x1.b858151820f88p-1)},
        {-2.5, hex(-0x1.e3ff812e32181p-1), hex(-0x1.ccbf9f5ed0f60p-5)},
        {3.7, hex(0x1.0aebf5759a453p+2), hex(0x1.6d9625e359b88p+0)},
        {4.999, hex(0x1.7f6c109e0bb95p+4), hex(0x1.96991e7bbb73ap+1)},  // Horner in x
        {5.0, hex(24.0), hex(0x1.96ca77c922cf7p+1)},
        {5.001, hex(0x1.80942e09d09b7p+4), hex(0x1.96fbd2f1d3c0ap+1)},  // Horner in 1/x
        {5.5246800407767296, hex(0x1.b3c109083b519p+5), hex(0x1.ffb28ce1e005dp+1)},
        {10.1, hex(0x1.bc1a30179e72ep+18), hex(0x1.a0e17fc1463fep+3)},
        {23.5, hex(0x1.22a3089777c42p+72), hex(0x1.9044988ead541p+5)},
        {24.0, hex(0x1.5e5c335f8a4ccp+74), hex(0x1.9cda78b856a45p+5)},  // past the table of factorials
        {139.9, hex(0x1.2066162e9fa7cp+793), hex(0x1.12e476fa34012p+9)},
        {140.0, hex(0x1.d88957d1c3027p+793), hex(0x1.1323aadc1563fp+9)},  // the split power
        {171.6, hex(0x1.c3adadc5107b0p+1023), hex(0x1.62d42454fa888p+9)},
        {171.7, kOverflow, hex(0x1.6315f769af3d8p+9)},
        {200.5, kOverflow, hex(0x1.ae4a85a50510fp+9)},
        {-150.3, hex(-0x1.e6d0a9ed79e9fp-874), hex(-0x1.2e957eb19f099p+9)},
        {-170.5, hex(-0x1.7d2374dfcda79p-1022), hex(-0x1.61ffcca844ad9p+9)},
        {-180.7, hex(-0.0), hex(-0x1.7c43d1019c0b1p+9)},
        {-199.5, hex(0.0), hex(-0x1.adb7ff22bdd3fp+9)},
        {-200.5, hex(-0.0), hex(-0x1.b05e803789cd3p+9)},  // 0.0 / sin_pi(x): a signed zero
        {1e-21, hex(0x1.b1ae4d6e2ef51p+69), hex(0x1.82d59465dffacp+5)},
        {-1e-21, hex(-0x1.b1ae4d6e2ef51p+69), hex(0x1.82d59465dffacp+5)},
        {1e-5, hex(0x1.869f6c3c3e0bap+16), hex(0x1.7069d68f4ec82p+3)},
        {-1e-5, hex(-0x1.86a093c50dd39p+16), hex(0x1.7069eec51d1eep+3)},
        {1e-320, kOverflow, hex(0x1.7069e3078e52dp+9)},  // 1 / x is infinite
        {1e308, kOverflow, kOverflow},
        {1.0, hex(1.0), hex(0.0)},
        {2.0, hex(1.0), hex(0.0)},
        {0.0, kDomain, kDomain},
        {-0.0, kDomain, kDomain},
        {-2.0, kDomain, kDomain},
        {kInf, hex(kInf), hex(kInf)},
        {-kInf, kDomain, hex(kInf)},
        {kNaN, hex(kNaN), hex(kNaN)},
    };
    for (const Row& r : rows) {
        // The texts are compared in full, so the sign of a zero counts: gamma(-180.7) must be -0.0
        // and gamma(-199.5) must be 0.0.
        EXPECT_EQ(show(math_call("gamma", F(r.x))), r.gamma) << "gamma(" << hex(r.x) << ")";
        EXPECT_EQ(show(math_call("lgamma", F(r.x))), r.lgamma) << "lgamma(" << hex(r.x) << ")";
    }
}

// A double carries 53 bits, so a root taken in floating point can come out one too high just below
// a perfect square: 3037000499^2 - 1 must give 3037000498. 3037000499 is also the largest root an
// int64 can have, since 3037000500^2 passes INT64_MAX. 10^40 - 1 has the root 10^20 - 1, itself
// past 64 bits. A float or a fraction is refused even when it is whole, as 4.0 is.
TEST(PyMath, IntegerSquareRoot) {
    struct Row {
        PyValue n;
        std::string expected;
    } rows[] = {
        {I(10), "int:3"},
        {I(0), "int:0"},
        {PyValue(true), "int:1"},
        {I(INT64_MAX), "int:3037000499"},
        {I(3037000499LL * 3037000499LL), "int:3037000499"},
        {I(3037000499LL * 3037000499LL - 1), "int:3037000498"},
        {I((int64_t{1} << 52) + 1), "int:67108864"},  // 2^52 + 1: the double estimate alone is exact here
        {I(4503599761588224), "int:67108864"},        // (2^26 + 1)^2 - 1: the estimate rounds up
        {big(pow_of(10, 100)), show(PyResult(big(pow_of(10, 50))))},
        {big(pow_of(10, 40) - 1), "big:99999999999999999999"},
        {I(-1), "Value isqrt() argument must be nonnegative"},
        {big(-pow_of(10, 40)), "Value isqrt() argument must be nonnegative"},
        {F(4.0), "Type an integer is required"},
        {py_fraction_from(Rational(4)), "Type an integer is required"},
    };
    for (const Row& r : rows) EXPECT_EQ(show(math_isqrt(r.n)), r.expected) << show(r.n);
}

std::vector<PyValue> ints(std::initializer_list<int64_t> xs) {
    std::vector<PyValue> v;
    for (int64_t x : xs) v.push_back(I(x));
    return v;
}

std::string list_text(const PyValue& list) {
    std::string s;
    // substr(4) drops the "int:" prefix, so this helper suits lists of ints; a float or a bool has
    // a longer prefix and would keep part of it.
    for (const PyValue& v : list.as_list().items) s += (s.empty() ? "" : ",") + show(PyResult(v)).substr(4);
    return s;
}

// The vector holds a copy of the list value, yet the tests see each change through their own
// variable, because copies of a list value share one list.
PyResult heap(const char* name, std::vector<PyValue> args) { return heapq_call(name, args); }

TEST(PyHeapq, HeapifyPushAndPopLayOutTheListAsPython) {
    PyValue h = py_list_from_vec(ints({5, 3, 8, 1}));
    EXPECT_EQ(show(heap("heapify", {h})), "None");
    // Python's heapify works from the last parent back to the root: 3 changes places with its
    // child 1, giving 5,1,8,3, and then 5 sinks past 1 and 3, giving 1,3,8,5.
    EXPECT_EQ(list_text(h), "1,3,8,5");
    std::string popped;
    for (int i = 0; i < 4; ++i) popped += show(heap("heappop", {h})) + " ";
    EXPECT_EQ(popped, "int:1 int:3 int:5 int:8 ");
    EXPECT_EQ(show(heap("heappop", {h})), "Other IndexError: index out of range");

    // Layouts from CPython's heapq on the same input (duplicates included).
    const auto input = {9, 4, 7, 1, 8, 2, 2, 6, 3, 5, 0, 7, 1, 9, 4, 3, 8, 6, 0, 5};
    PyValue a = py_list_from_vec({});
    for (int x : input) a.as_list().items.push_back(I(x));
    ASSERT_TRUE(heap("heapify", {a}).ok());
    EXPECT_EQ(list_text(a), "0,0,1,1,4,2,2,3,3,5,8,7,7,9,4,6,8,6,9,5");

    // Pushing the same input one by one gives a different valid heap from heapify's, so the two
    // layouts pin down each algorithm and not merely the heap order.
    PyValue b = py_list_from_vec({});
    for (int x : input) ASSERT_TRUE(heap("heappush", {b, I(x)}).ok());
    EXPECT_EQ(list_text(b), "0,0,1,1,3,2,2,4,3,5,5,7,7,9,4,9,8,6,6,8");
    EXPECT_EQ(show(heap("heappop", {b})), "int:0");
    // The last item, 8, has to find a new place from the root down. The smaller child moves up at
    // indexes 1, 3, 8 and 18, and 8 lands at index 18. The two 6s at 17 and 18 tie, and the right
    // one moves, as in Python; taking the left one would end the list in 8,6.
    EXPECT_EQ(list_text(b), "0,1,1,3,3,2,2,4,6,5,5,7,7,9,4,9,8,6,8");
}

TEST(PyHeapq, TuplesCompareItemByItem) {
    PyValue h = py_list_from_vec({});
    ASSERT_TRUE(heap("heappush", {h, py_tuple_from_vec({I(2), py_str_from("b")})}).ok());
    ASSERT_TRUE(heap("heappush", {h, py_tuple_from_vec({I(2), py_str_from("a")})}).ok());
    // The first items tie at 2, so the strings decide, and the tuple pushed second comes out
    // first.
    const PyResult first = heap("heappop", {h});
    ASSERT_TRUE(first.ok());
    EXPECT_EQ(first.value().as_tuple().items[1].str_view(), "a");
}

TEST(PyHeapq, Errors) {
    EXPECT_EQ(show(heap("heappush", {py_tuple_from_vec({}), I(1)})), "Type heap argument must be a list");
    EXPECT_EQ(show(heap("nosuch", {I(1)})), "Type heap argument must be a list");  // the list test comes first
    PyValue h = py_list_from_vec({});
    // Once the first argument has passed as a list, a known name with the wrong number of
    // arguments gives the same kind of text as an unknown name.
    EXPECT_EQ(show(heap("heappush", {h})), "Unsupported heapq.heappush");
    EXPECT_EQ(show(heap("heapify", {h, I(1)})), "Unsupported heapq.heapify");
    EXPECT_EQ(show(heap("heapreplace", {h, I(1)})), "Unsupported heapq.heapreplace");

    // A failing comparison is returned, and the list keeps every item once.
    ASSERT_TRUE(heap("heappush", {h, I(1)}).ok());
    // An int and a str have no order, so the push fails, but the new item has already joined the
    // list and stays at its end.
    const PyResult r = heap("heappush", {h, py_str_from("a")});
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().kind, PyErrorKind::Type);
    ASSERT_EQ(h.as_list().items.size(), 2u);
    EXPECT_TRUE(h.as_list().items[0].is_small_int());
    EXPECT_TRUE(h.as_list().items[1].is_str());

    // The order after a failed heapify is left open, so the checks look at the contents: one str,
    // and ints that sum to 3 + 2 + 1 = 6. An item lost or written twice while being moved would
    // change one of these.
    PyValue mixed = py_list_from_vec({I(3), I(2), py_str_from("x"), I(1)});
    EXPECT_FALSE(heap("heapify", {mixed}).ok());
    int strs = 0, int_sum = 0;
    for (const PyValue& v : mixed.as_list().items) {
        if (v.is_str()) ++strs;
        else int_sum += static_cast<int>(v.as_small_int());
    }
    EXPECT_EQ(strs, 1);
    EXPECT_EQ(int_sum, 6);
}

TEST(PyHeapq, PopsComeOutSortedOverRandomPushes) {
    uint64_t state = 12345;
    PyValue h = py_list_from_vec({});
    for (int i = 0; i < 500; ++i) {
        // The fixed seed makes each run push the same values. Unsigned arithmetic wraps modulo
        // 2^64 by definition, and the shift by 54 keeps the top ten bits, so the values lie in 0
        // to 1023.
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        ASSERT_TRUE(heap("heappush", {h, I(static_cast<int64_t>(state >> 54))}).ok());
    }
    // -1 lies below every pushed value, so the first pop passes. The check is less-or-equal
    // because pushes may repeat a value.
    int64_t last = -1;
    for (int i = 0; i < 500; ++i) {
        const PyResult r = heap("heappop", {h});
        ASSERT_TRUE(r.ok());
        EXPECT_LE(last, r.value().as_small_int()) << "pop " << i;
        last = r.value().as_small_int();
    }
    EXPECT_TRUE(h.as_list().items.empty());
}

}  // namespace
}  // namespace ze
