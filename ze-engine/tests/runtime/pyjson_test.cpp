#include "runtime/pyjson.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "symbolic/exprbuild.h"
#include "runtime/pyexpr.h"
#include "runtime/pydict.h"
#include "runtime/pyfmt.h"
#include "runtime/pyfunc.h"
#include "runtime/pympf.h"
#include "runtime_values.h"

namespace ze {
namespace {

std::string json_of(const PyValue& v) { return json::write(py_to_json(v)); }

TEST(PyToJson, ScalarsTable) {
    Mpf third(100);
    mpfr_set_ui(third.get(), 1, MPFR_RNDN);
    mpfr_div_ui(third.get(), third.get(), 3, MPFR_RNDN);
    struct Row {
        PyValue v;
        std::string want;
    };
    const Row rows[] = {
        {PyValue::none(), "null"},
        {PyValue::boolean(true), "true"},
        {I(-7), "-7"},
        {I(INT64_MIN), "-9223372036854775808"},
        {py_int_from_big(BigInt(1) << 70), "1180591620717411303424"},
        {py_int_from_big(pow10(4299)), "1" + std::string(4299, '0')},  // 4300 digits: all of them
        {py_int_from_big(pow10(4300)), "null"},                        // 4301 digits
        {py_int_from_big(-pow10(4300)), "null"},
        {PyValue(2.5), "2.5"},
        {PyValue(5.0), "5.0"},
        {PyValue(-0.0), "0.0"},
        {PyValue(1e16), "1e+16"},
        {PyValue(INFINITY), "null"},
        {PyValue(NAN), "null"},
        {PyValue::complex(-0.0, 1.5), "{\"re\":0.0,\"im\":1.5}"},
        {PyValue::complex(1.0, -INFINITY), "{\"re\":1.0,\"im\":null}"},
        {py_fraction_from(make_rational(1, 3)), "0.3333333333333333"},
        {py_fraction_from(Rational(pow10(400))), "null"},  // its double is infinite
        {S("\u00e9\"q\""), "\"\u00e9\\\"q\\\"\""},
        {make_mpf_value(third), "0.3333333333333333"},
        {make_expr_value(expr_sqrt(Expr::integer(2))), "1.4142135623730951"},
        {make_expr_value(expr_sum({Expr::symbol("x"), Expr::integer(1)})), "\"x + 1\""},
        {make_poly_value(Poly{{Rational(1), Rational(2)}, "x", std::nullopt}), "\"2*x + 1\""},
        {make_function_value([](std::span<const PyValue>) -> PyResult { return PyValue::none(); }), "null"},
    };
    for (const Row& r : rows) EXPECT_EQ(json_of(r.v), r.want) << py_repr(r.v).substr(0, 80);
}

TEST(PyToJson, ContainersTable) {
    struct Row {
        PyValue v;
        const char* want;
    };
    const Row rows[] = {
        {py_set_from_vec({I(3), I(1), I(2)}), "[3,1,2]"},  // insertion order
        {py_tuple_from_vec({I(1), S("a")}), "[1,\"a\"]"},
        {py_list_from_vec({}), "[]"},
        {py_new_dict(), "{}"},
        // Keys 1 and "1" give one member: where the first was, with the later value.
        {py_dict_from_vec({{I(1), S("int")}, {I(2), I(0)}, {S("1"), S("text")}}),
         "{\"1\":\"text\",\"2\":0}"},
        {py_dict_from_vec({{py_tuple_from_vec({I(1), I(2)}), PyValue::none()}, {PyValue(0.5), I(1)}}),
         "{\"(1, 2)\":null,\"0.5\":1}"},
    };
    for (const Row& r : rows) EXPECT_EQ(json_of(r.v), r.want) << py_repr(r.v);
}

TEST(PyToJson, ResultWithA45DigitIntegerStaysExact) {
    const BigInt big("123456789012345678901234567890123456789012345", 10);
    const PyValue result = py_dict_from_vec({
        {S("count"), py_int_from_big(big)},
        {S("rows"), py_list_from_vec({py_list_from_vec({I(1), PyValue(0.1)}),
                                        py_list_from_vec({py_int_from_big(-big), PyValue(-0.0)})})},
        {S("stats"), py_dict_from_vec({{S("mean"), PyValue(2.0 / 3.0)}, {I(7), PyValue(1e-7)}})},
        {S("ok"), PyValue::boolean(true)},
    });
    EXPECT_EQ(json_of(result),
              "{\"count\":123456789012345678901234567890123456789012345,"
              "\"rows\":[[1,0.1],[-123456789012345678901234567890123456789012345,0.0]],"
              "\"stats\":{\"mean\":0.6666666666666666,\"7\":1e-07},"
              "\"ok\":true}");
    // And it reads back with the integer's text unchanged.
    const json::Result back = json::parse(json_of(result));
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back.value.find("count")->number_text(), "123456789012345678901234567890123456789012345");
}

TEST(PyToJson, ContainerHoldingItselfBecomesNullWhereItRecurs) {
    PyValue list = py_list_from_vec({I(1)});
    list.as_list().items.push_back(list);
    EXPECT_EQ(json_of(list), "[1,null]");
    list.as_list().items.clear();  // break the cycle
}

// A row's list keeps its first row_list_entries() items; what is not a list,
// tuple or set at the top stays whole, and so do containers inside a kept item.
TEST(PyToRowJson, ListsKeepTheirFirstItemsTable) {
    const PyValue inner = py_list_from_vec({I(7), I(8), I(9)});
    struct Row {
        size_t most;
        PyValue v;
        const char* want;
    };
    const Row rows[] = {
        {2, py_list_from_vec({I(1), I(2), I(3), I(4)}), "[1,2]"},
        {2, py_tuple_from_vec({S("a"), S("b"), S("c")}), "[\"a\",\"b\"]"},
        {2, py_set_from_vec({I(3), I(1), I(2)}), "[3,1]"},  // insertion order
        {3, py_list_from_vec({I(1), I(2), I(3)}), "[1,2,3]"},  // exactly as long: all of it
        {5, py_list_from_vec({I(1)}), "[1]"},
        {0, py_list_from_vec({I(1), I(2)}), "[]"},
        {1, py_list_from_vec({inner, I(5)}), "[[7,8,9]]"},  // the kept item whole
        {1, py_dict_from_vec({{S("xs"), py_list_from_vec({I(1), I(2)})}}), "{\"xs\":[1,2]}"},
        {1, S("abc"), "\"abc\""},
        {1, I(42), "42"},
    };
    for (const Row& r : rows) {
        const size_t saved = row_list_entries();
        row_list_entries() = r.most;
        const std::string got = json::write(py_to_row_json(r.v));
        row_list_entries() = saved;
        EXPECT_EQ(got, r.want) << r.most << " " << py_repr(r.v);
    }
}

// Plain values become rows exactly as the writer writes them.
TEST(PyToRowJson, PlainValuesAsTheWriterWritesThem) {
    const PyValue values[] = {
        PyValue::boolean(true), PyValue::boolean(false), I(0), I(-7), I(INT64_MIN), I(INT64_MAX),
        PyValue(2.5), PyValue(-0.0), PyValue(1e300), PyValue(0.1), PyValue(NAN), PyValue(INFINITY),
        S(""), S("it's \"q\"\n\u00e9"), PyValue::none(),
        PyValue(std::numeric_limits<uint64_t>::max()),  // a big int
    };
    for (const PyValue& v : values)
        EXPECT_EQ(json::write(py_to_row_json(v)), json::write(py_to_json(v))) << py_repr(v);
}

// Unless lowered, a row keeps every item: the rows of a solve are py_to_json's.
TEST(PyToRowJson, WholeByDefault) {
    std::vector<PyValue> items;
    for (int64_t i = 0; i < 100000; ++i) items.push_back(I(i));
    const PyValue list = py_list_from_vec(std::move(items));
    EXPECT_EQ(row_list_entries(), std::numeric_limits<size_t>::max());
    EXPECT_EQ(json::write(py_to_row_json(list)), json::write(py_to_json(list)));
    PyValue holds_itself = py_list_from_vec({I(1)});
    holds_itself.as_list().items.push_back(holds_itself);
    EXPECT_EQ(json::write(py_to_row_json(holds_itself)), "[1,null]");
    holds_itself.as_list().items.clear();  // break the cycle
}

TEST(PyInputToPy, EveryVariant) {
    struct Row {
        CoercedInput in;
        const char* repr;
    };
    const Row rows[] = {
        {CoercedInput::from_float(2.5), "2.5"},
        {CoercedInput::from_float(-0.0), "-0.0"},
        {CoercedInput::from_integer(INT64_MIN), "-9223372036854775808"},
        {CoercedInput::from_text("it's"), "\"it's\""},
        {CoercedInput::from_bool(false), "False"},
        {CoercedInput::from_vector({}), "[]"},
        {CoercedInput::from_vector({1.0, 0.5}), "[1.0, 0.5]"},
        {CoercedInput::from_matrix({{1, 2}, {}, {3}}), "[[1.0, 2.0], [], [3.0]]"},
        {CoercedInput::from_edges({{"a", "b", std::nullopt}, {"b", "c", 2.5}}), "[('a', 'b'), ('b', 'c', 2.5)]"},
    };
    for (const Row& r : rows) EXPECT_EQ(py_repr(input_to_py(r.in)), r.repr);
    // Kinds are kept: an integer input is an int, a whole float stays a float.
    EXPECT_TRUE(input_to_py(CoercedInput::from_integer(3)).is_small_int());
    EXPECT_TRUE(input_to_py(CoercedInput::from_float(3.0)).is_float());
    EXPECT_TRUE(input_to_py(CoercedInput::from_bool(true)).is_bool());
}

// Edges over few and over many vertices, with names that differ only late
// or in length: each end keeps its own name, and a recurring name is one str.
TEST(PyJson, EdgeInputsKeepEachName) {
    for (const int vertices : {2, 15, 16, 17, 40}) {
        CoercedInput::Edges edges;
        std::string expected = "[";
        const auto name = [](int i) { return i % 3 == 0 ? "v" + std::to_string(i) : "vertex" + std::to_string(i); };
        for (int i = 0; i < vertices; ++i) {
            const std::string a = name(i), b = name((i + 1) % vertices);
            edges.push_back({a, b, i % 2 == 0 ? std::optional<double>(i) : std::nullopt});
            expected += (i ? ", ('" : "('") + a + "', '" + b + "'" + (i % 2 == 0 ? ", " + std::to_string(i) + ".0" : "") +
                        ")";
        }
        const PyValue list = input_to_py(CoercedInput::from_edges(edges));
        EXPECT_EQ(py_repr(list), expected + "]") << vertices;
        // The second end of edge i and the first of edge i + 1 are one str.
        const std::vector<PyValue>& items = list.as_list().items;
        for (size_t i = 0; i + 1 < items.size(); ++i)
            EXPECT_EQ(&items[i].as_tuple().items[1].as_str(), &items[i + 1].as_tuple().items[0].as_str())
                << vertices << " " << i;
    }
}

}  // namespace
}  // namespace ze
