// Methods of Expr and Poly values and the sympy-style functions, called the
// way procedures call them: through the runtime's method call.
#include "symcalc/methods.h"

#include <gtest/gtest.h>

#include <chrono>

#include "runtime/pymethods.h"
#include "runtime_values.h"
#include "sym/pysym.h"
#include "sym/sym_support.h"
#include "symbolic/exprdisplay.h"

namespace ze {
namespace {

using symtest::ex;
using symtest::exv;

// The text is read by ex() and then converted with g as the generator; a failed conversion reports
// the text that caused it.
PyValue polyv(std::string_view text, const char* g = "x") {
    PolyOrFailure p = expr_to_poly(ex(text), g);
    EXPECT_TRUE(p.ok()) << text;
    return make_poly_value(*p.poly);
}

// A compact text of a result: Expr and Poly by their display text, other
// values by repr, errors by kind and message.
std::string show_value(const PyValue& v) {
    // The type prefix is part of every comparison: an exact 5 shows as "Expr 5" and an inexact one
    // as "float 5.0", so a row also pins which kind of value a method returns.
    if (v.is_expr()) return "Expr " + expr_str(v.as_expr());
    if (v.is_poly()) return "Poly " + expr_str(poly_value_expr(v.as_poly()));
    // Containers recurse item by item, so nested results keep the type of each part, and the
    // brackets tell a list from a tuple.
    if (v.is_list() || v.is_tuple()) {
        const std::vector<PyValue>& items = v.is_list() ? v.as_list().items : v.as_tuple().items;
        std::string s = v.is_list() ? "[" : "(";
        for (std::size_t i = 0; i < items.size(); ++i) s += (i ? ", " : "") + show_value(items[i]);
        return s + (v.is_list() ? "]" : ")");
    }
    return std::string(py_type_name(v)) + " " + py_repr(v);
}
// Errors become text just as values do, so one table can hold successes and failures side by side.
std::string show(const PyResult& r) { return r.ok() ? show_value(r.value()) : error_text(r.error()); }

std::string call(const PyValue& self, std::string_view name, std::vector<PyValue> args = {}) {
    return show(call_method(self, name, args));
}
std::string fn(std::string_view name, std::vector<PyValue> args) { return show(sympy_call(name, args)); }

TEST(ExprMethods, Table) {
    const PyValue x = exv("x"), y = exv("y");
    const PyValue e = exv("x**2 + y");
    struct Row {
        PyValue self;
        const char* name;
        std::vector<PyValue> args;
        const char* want;
    };
    // has() needs only one match, so z and y together give True, yet the text "x" does not match
    // there while subs() accepts it as a variable. subs() ignores what follows its first pair: x =
    // 2 leaves y + 4. In diff() a count belongs to the variable before it: x twice and then y once
    // takes x**2*y**3 to 2*y**3 and then to 6*y**2. A count of 2.7 is cut to 2, and 0 or -1 leaves
    // the expression as it was.
    const Row rows[] = {
        {e, "has", {}, "bool False"},
        {e, "has", {S("x")}, "bool False"},
        {e, "has", {I(1)}, "bool False"},
        {e, "has", {exv("z"), y}, "bool True"},
        {e, "subs", {}, "Type .subs() missing an argument"},
        {e, "subs", {I(5)}, "Type subs() arguments"},
        {e, "subs", {x, I(2), I(99)}, "Expr y + 4"},
        {e, "subs", {S("x"), I(2), S("y")}, "Expr y + 4"},
        {e, "subs", {D({{x, I(1)}, {S("y"), I(2)}})}, "Expr 3"},
        {e, "subs", {D({{I(3), I(1)}})}, "Type a variable is expected"},
        {e, "subs", {D({{S("x"), I(1)}, {S("y"), S("z")}})}, "Type cannot use str as an expression"},
        {e, "diff", {x}, "Expr 2*x"},
        {e, "diff", {x, I(2)}, "Expr 2"},
        {e, "diff", {x, I(0)}, "Expr x**2 + y"},
        {e, "diff", {x, F(2.7)}, "Expr 2"},
        {e, "diff", {x, I(-1)}, "Expr x**2 + y"},
        {exv("x**2*y**3"), "diff", {x, I(2), y}, "Expr 6*y**2"},
        {e, "diff", {}, "Type diff() needs a variable"},
        {e, "diff", {x, B(true)}, "Type a variable is expected"},
        {exv("pi"), "evalf", {}, "float 3.141592653589793"},
        {exv("pi"), "evalf", {I(50)}, "float 3.141592653589793"},
        {x, "evalf", {}, "float nan"},
        {exv("sqrt(-1)"), "evalf", {}, "complex (nan+nanj)"},
        {exv("(x + 1)**2"), "expand", {}, "Expr x**2 + 2*x + 1"},
        {e, "as_expr", {}, "Expr x**2 + y"},
        {exv("3*cos(2*x + 1)"), "integrate", {x}, "Expr 3*sin(2*x + 1)/2"},
        {e, "integrate", {}, "Unsupported integrate without a variable"},
        {e, "factor", {}, "Unsupported expression method .factor"},
    };
    // The label gives the receiver and the method but not the arguments, so where rows repeat
    // both, search the table for the expected text.
    for (const Row& r : rows) EXPECT_EQ(call(r.self, r.name, r.args), r.want) << show_value(r.self) << "." << r.name;
}

TEST(PolyMethods, Table) {
    const PyValue p = polyv("x**2 + 1");
    // The zero polynomial has no leading term: its degree is the float -inf, not an int as for the
    // constant 7, while all_coeffs still gives one entry, 0.
    const PyValue zero = polyv("0");
    struct Row {
        PyValue self;
        const char* name;
        std::vector<PyValue> args;
        const char* want;
    };
    // The kind of point decides the kind of result of eval: 2 and 1/2 stay exact (5 and 5/4),
    // while 2.0 and pi give floats. all_coeffs runs from the highest power down and fills gaps
    // with 0, so x**3/2 - x has four entries. The square-free rows rest on x**3 - x**2 - x + 1 =
    // (x + 1)*(x - 1)**2: sqf_part keeps each factor once, giving x**2 - 1, and sqf_list splits
    // off the constant 2 and pairs each factor with its multiplicity.
    const Row rows[] = {
        {p, "eval", {I(2)}, "Expr 5"},
        {p, "eval", {F(2.0)}, "float 5.0"},
        {p, "eval", {Q(1, 2)}, "Expr 5/4"},
        {p, "eval", {exv("3")}, "Expr 10"},
        {p, "eval", {exv("pi")}, "float 10.869604401089358"},
        {p, "eval", {S("a")}, "Type a number is required"},
        {p, "eval", {exv("y")}, "Type Cannot convert expression to float"},
        {p, "eval", {}, "Type eval() needs a point"},
        {zero, "eval", {F(3.0)}, "float 0.0"},
        {zero, "degree", {}, "float -inf"},
        {polyv("7"), "degree", {}, "int 0"},
        {p, "degree", {I(1), I(2)}, "int 2"},
        {zero, "all_coeffs", {}, "[Expr 0]"},
        {polyv("x**3/2 - x"), "all_coeffs", {}, "[Expr 1/2, Expr 0, Expr -1, Expr 0]"},
        {p, "diff", {}, "Poly 2*x"},
        {p, "integrate", {}, "Poly x**3/3 + x"},
        {polyv("2*x + 4"), "monic", {}, "Poly x + 2"},
        {polyv("x**3 - x**2 - x + 1"), "sqf_part", {}, "Poly x**2 - 1"},
        {polyv("2*x**3 - 2*x**2 - 2*x + 2"), "sqf_list", {}, "(Expr 2, [(Poly x + 1, int 1), (Poly x - 1, int 2)])"},
        {p, "as_expr", {}, "Expr x**2 + 1"},
        {p, "sort", {}, "Unsupported polynomial method .sort"},
    };
    for (const Row& r : rows) EXPECT_EQ(call(r.self, r.name, r.args), r.want) << show_value(r.self) << "." << r.name;
}

// With x as the generator, y*x + 1 has the symbol y as a coefficient. Degree, coefficients and
// conversion back still work, but methods that calculate with the coefficients are refused.
TEST(PolyMethods, SymbolicCoefficients) {
    const PyResult made = sympy_call("Poly", std::vector<PyValue>{exv("y*x + 1"), exv("x")});
    // ASSERT ends the test here on failure, because value() below needs a successful result.
    ASSERT_TRUE(made.ok());
    const PyValue p = made.value();
    EXPECT_EQ(call(p, "degree"), "int 1");
    EXPECT_EQ(call(p, "all_coeffs"), "[Expr y, Expr 1]");
    EXPECT_EQ(call(p, "as_expr"), "Expr x*y + 1");
    EXPECT_EQ(call(p, "monic"), "Unsupported method .monic of a polynomial with irrational coefficients");
    EXPECT_EQ(call(p, "eval", {I(1)}), "Unsupported method .eval of a polynomial with irrational coefficients");
    // Relabelled, it keeps its coefficients.
    const PyResult t = sympy_call("Poly", std::vector<PyValue>{p, S("t")});
    ASSERT_TRUE(t.ok());
    EXPECT_EQ(call(t.value(), "as_expr"), "Expr t*y + 1");
}

TEST(SympyCall, Table) {
    const PyValue x = exv("x");
    struct Row {
        const char* name;
        std::vector<PyValue> args;
        const char* want;
    };
    // Poly needs a generator, and given a Poly it renames the generator instead. sign() must be
    // able to decide: pi gives 1, a bare x is Unsupported, and text is a Type error. prod() of an
    // empty list is 1. S() leaves a Poly alone but turns the int 3 into an Expr. Function names
    // are case-sensitive, so "Sin" is not found although "sin" is.
    const Row rows[] = {
        {"Poly", {exv("sin(x)"), x}, "Other PolynomialError"},
        {"Poly", {exv("x")}, "Unsupported Poly without a generator"},
        {"Poly", {polyv("x**2 + 1"), S("t")}, "Poly t**2 + 1"},
        {"Poly", {I(3), S("x")}, "Poly 3"},
        {"sign", {Q(-3, 4)}, "Expr -1"},
        {"sign", {exv("pi")}, "Expr 1"},
        {"sign", {I(0)}, "Expr 0"},
        {"sign", {x}, "Unsupported sign"},
        {"sign", {S("a")}, "Type sign() of this value"},
        {"prod", {L({I(2), I(3)})}, "Expr 6"},
        {"prod", {L({})}, "Expr 1"},
        {"prod", {L({x, S("a")})}, "Type unsupported operand for *"},
        {"prod", {I(3)}, "Type object is not iterable"},
        {"sqrt", {I(8)}, "Expr 2*sqrt(2)"},
        {"sin", {exv("pi/6")}, "Expr 1/2"},
        {"log", {I(1)}, "Expr 0"},
        {"exp", {x}, "Expr exp(x)"},
        {"N", {I(2)}, "float 2.0"},
        {"N", {exv("1/3")}, "float 0.3333333333333333"},
        {"S", {polyv("x")}, "Poly x"},
        {"S", {I(3)}, "Expr 3"},
        {"cos", {}, "Type sympy.cos() missing an argument"},
        {"gamma", {x}, "Unsupported sympy.gamma"},
        {"Sin", {x}, "Unsupported sympy.Sin"},
    };
    for (const Row& r : rows) EXPECT_EQ(fn(r.name, r.args), r.want) << r.name;
}

TEST(SympyCall, SReadsMathText) {
    // The reader takes an implied product and a caret for powers; the display text writes both
    // out, as * and **.
    EXPECT_EQ(fn("S", {S("2x^2 + 1")}), "Expr 2*x**2 + 1");
    const PyResult bad = sympy_call("S", std::vector<PyValue>{S("")});
    ASSERT_FALSE(bad.ok());
    // Only the kind is pinned here, so the wording of the message is free to change.
    EXPECT_EQ(bad.error().kind, PyErrorKind::Value);
}

// Counts this large cannot be worked off one derivative at a time. Each case must end early
// because the derivative vanishes, repeats or is refused.
TEST(SympyCall, HugeDerivativeCounts) {
    const PyValue x = exv("x");
    const auto start = std::chrono::steady_clock::now();
    // The fourth derivative is already 0 (3*x**2, 6*x, 6, 0), and it stays 0 for the rest of the
    // count.
    EXPECT_EQ(fn("diff", {exv("x**3 + y"), x, big("1000000000000000000")}), "Expr 0");
    EXPECT_EQ(fn("diff", {exv("exp(2*x)"), x, I(3)}), "Expr 8*exp(2*x)");
    EXPECT_EQ(fn("diff", {exv("exp(x)"), x, big("1000000000000000000")}), "Expr exp(x)");
    // The count goes through a float: 10**18 + 1 is read as 10**18.
    EXPECT_EQ(fn("diff", {exv("sin(x)"), x, big("1000000000000000001")}), "Expr sin(x)");
    // The derivatives of sin repeat every four steps, and 1001 = 4*250 + 1 leaves one step, cos.
    EXPECT_EQ(fn("diff", {exv("sin(x)"), x, I(1001)}), "Expr cos(x)");
    // 1e300 is far beyond 64 bits and must act like 2**64 - 1, the largest unsigned 64-bit count.
    // Comparing two calls pins that without naming the result.
    EXPECT_EQ(fn("diff", {exv("sin(x)"), x, F(1e300)}), fn("diff", {exv("sin(x)"), x, big("18446744073709551615")}));
    // sinh and cosh alternate, so an odd count ends on cosh.
    EXPECT_EQ(fn("diff", {exv("sinh(x)"), x, I(1001)}), "Expr cosh(x)");
    // The derivatives of 1/x neither vanish nor repeat, so only the limit on the order stops this
    // one.
    EXPECT_EQ(fn("diff", {exv("1/x"), x, big("1000000000000000000")}), "Unsupported diff of order above 10000");
    // An order of 40 is far below the limit of 10000, so the refusal must come from elsewhere: the
    // chain rule on three nested tangents makes the derivatives grow very quickly.
    const PyResult tan3 = sympy_call("diff", std::vector<PyValue>{exv("tan(tan(tan(x)))"), x, I(40)});
    ASSERT_FALSE(tan3.ok());
    EXPECT_EQ(tan3.error().kind, PyErrorKind::Unsupported);
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Sanitizer builds run several times slower.
#if defined(__SANITIZE_ADDRESS__)
    EXPECT_LT(secs, 120.0);
#else
    // The bound covers all the calls above together, since the clock starts once at the top of the
    // test.
    EXPECT_LT(secs, 20.0);
#endif
}

TEST(ShowExpr, CaretForPowers) {
    // show_expr writes powers with a caret, unlike the ** of expr_str used by the tables above; a
    // fractional exponent keeps its parentheses.
    EXPECT_EQ(show_expr(ex("x**2 + 1")), "x^2 + 1");
    EXPECT_EQ(show_expr(ex("2*x*y**(1/3)")), "2*x*y^(1/3)");
}

}  // namespace
}  // namespace ze
