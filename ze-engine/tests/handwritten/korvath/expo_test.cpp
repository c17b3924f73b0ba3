// Exponential terms: the term algebra on hand-made terms, and f(t) read into
// (C, n, lambda) tuples from expressions built directly.
#include "handwritten/korvath/expo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "exprtree.h"
#include "handwritten/handwritten.h"
#include "handwritten/handwritten_support.h"
#include "symparse/normalise.h"
#include "runtime/pyfmt.h"
#include "runtime_values.h"

namespace ze {
namespace {

using namespace exprtest;

const Expr t_sym = sym("t");

// Starting from the unit term leaves the exponent and the constant factor neutral, so a test sets
// only what it is about. With quarter as the power of i, term(3, 1, 1) stands for 3·i·t.
ExpoTerm term(int64_t c, uint32_t n = 0, uint8_t quarter = 0) {
    ExpoTerm x = expo_unit();
    x.c = Rational(c);
    x.n = n;
    x.quarter = quarter;
    return x;
}

// "c=-1 q=0 n=0 b0=0"
std::string shape(const ExpoTerm& x) {
    // A term stands for c · i^quarter · factor · t^n · exp((a + i·b)·t + a0 + i·b0). The
    // coefficient comes first and is followed by a space because reference_mul cuts the text there
    // to compare the rest.
    return "c=" + x.c.get_str() + " q=" + std::to_string(x.quarter) + " n=" + std::to_string(x.n) +
           " f=" + tree(x.factor) + " a=" + tree(x.a) + " b=" + tree(x.b) + " a0=" + tree(x.a0) + " b0=" + tree(x.b0);
}

// A phase of pi is a factor -1, so c = 2 becomes -2. A phase of 3·pi/2 is -i, which is written as
// c = -2 with quarter 1: quarter stays 0 or 1 and the sign goes into c. Only multiples of pi/2 are
// folded, so pi/3 stays in b0, and x + pi loses just its pi.
TEST(ExpoNormalize, FoldsHalfPiPhasesIntoPowersOfI) {
    const Expr x = sym("x");
    const struct {
        Expr b0;
        const char* expected;
    } rows[] = {
        {Expr::pi(), "c=-2 q=0 n=0 f=1 a=0 b=0 a0=0 b0=0"},
        {mul(frac(1, 2), Expr::pi()), "c=2 q=1 n=0 f=1 a=0 b=0 a0=0 b0=0"},
        {mul(frac(3, 2), Expr::pi()), "c=-2 q=1 n=0 f=1 a=0 b=0 a0=0 b0=0"},
        {mul(frac(1, 3), Expr::pi()), "c=2 q=0 n=0 f=1 a=0 b=0 a0=0 b0=Mul(1/3, pi)"},
        {add(x, Expr::pi()), "c=-2 q=0 n=0 f=1 a=0 b=0 a0=0 b0=x"},
        {mul(num(2), Expr::pi()), "c=2 q=0 n=0 f=1 a=0 b=0 a0=0 b0=0"},
    };
    for (const auto& row : rows) {
        ExpoTerm x0 = term(2);
        x0.b0 = row.b0;
        EXPECT_EQ(shape(expo_normalize(x0)), row.expected) << tree(row.b0);
    }
    // A rational factor is moved into c, 2 · 3 = 6, and leaves 1 behind. Otherwise equal terms
    // could differ in form and fail to merge.
    ExpoTerm with_factor = term(2);
    with_factor.factor = num(3);
    EXPECT_EQ(shape(expo_normalize(with_factor)), "c=6 q=0 n=0 f=1 a=0 b=0 a0=0 b0=0");
}

// The terms 1·t and 3·t merge into 4·t in the place of the first. The constants 2 and -2 cancel
// and are dropped, while 4·i remains, since terms with different powers of i are not alike.
TEST(ExpoCombine, MergesLikeTermsInFirstOccurrenceOrder) {
    EXPECT_TRUE(expo_combine({term(1, 1), term(-1, 1)}).empty());
    const ExpoList merged = expo_combine({term(1, 1), term(2, 0), term(3, 1), term(4, 0, 1), term(-2, 0)});
    ASSERT_EQ(merged.size(), 2u);
    EXPECT_EQ(shape(merged[0]), "c=4 q=0 n=1 f=1 a=0 b=0 a0=0 b0=0");
    EXPECT_EQ(shape(merged[1]), "c=4 q=1 n=0 f=1 a=0 b=0 a0=0 b0=0");
}

// The limit applies to the number of pairs and not to the size of the result: all these terms are
// alike and would merge into one. 200 · 81 = 16200 pairs are refused, and 200 · 80 = 16000 are
// multiplied, which gives the single coefficient 16000.
TEST(ExpoMul, BoundsThePairsBeforeMultiplying) {
    const ExpoList two_hundred(200, term(1, 0));
    const ExpoList eighty_one(81, term(1, 0));
    const ExpoList eighty(80, term(1, 0));
    const PyResultOf<ExpoList> refused = expo_mul(two_hundred, eighty_one);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().message, FORM_MESSAGE);
    const PyResultOf<ExpoList> attempted = expo_mul(two_hundred, eighty);
    ASSERT_TRUE(attempted.ok());
    ASSERT_EQ(attempted.value().size(), 1u);
    EXPECT_EQ(attempted.value()[0].c, 16000);
    EXPECT_TRUE(expo_mul({}, eighty).value().empty());
}

// An exponent may have degree 1 in t at most. Its real multiple of t goes to a and its imaginary
// one to b, while t^2 is refused with the exponent message. An empty list is the sum zero, so its
// exponential is the unit term.
TEST(ExpoExp, TakesConstantsAndMultiplesOfT) {
    ExpoTerm minus_two_t = term(-2, 1);
    EXPECT_EQ(tree(expo_exp({minus_two_t}).value().a), "-2");
    EXPECT_EQ(tree(expo_exp({term(3, 1, 1)}).value().b), "3");
    const PyResultOf<ExpoTerm> squared = expo_exp({term(1, 2)});
    ASSERT_FALSE(squared.ok());
    EXPECT_EQ(squared.error().message, EXPONENT_MESSAGE);
    EXPECT_EQ(shape(expo_exp({}).value()), shape(expo_unit()));
}

// 1/(2i) is -i/2, so the reciprocal keeps quarter 1 and takes the sign into c.
TEST(ExpoRecip, InvertsThePowerOfI) {
    const ExpoTerm r = expo_recip(term(2, 0, 1));
    EXPECT_EQ(r.c, Rational(-1, 2));
    EXPECT_EQ(r.quarter, 1);
}

// The power 0 gives one term whatever the number of terms in the base, so it cannot come from a
// product over the base's terms.
TEST(ExpoPow, ZerothPowerIsTheUnitTerm) {
    const ExpoList p = expo_pow({term(5, 3), term(2, 1)}, 0).value();
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(shape(p[0]), shape(expo_unit()));
}

// The product as the algebra states it: every pair formed with the builders
// and normalised, then like terms merged by a scan of the kept ones.
ExpoList reference_mul(const ExpoList& x, const ExpoList& y) {
    // The kept terms stay in the order in which the pairs first make them, x outermost. The test
    // below compares order as well, so swapping the two loops would change what it expects.
    ExpoList kept;
    for (const ExpoTerm& p : x) {
        for (const ExpoTerm& r : y) {
            ExpoTerm t;
            t.c = p.c * r.c;
            t.factor = expr_product({p.factor, r.factor});
            t.a = expr_sum({p.a, r.a});
            t.b = expr_sum({p.b, r.b});
            t.a0 = expr_sum({p.a0, r.a0});
            t.b0 = expr_sum({p.b0, r.b0});
            t.n = p.n + r.n;
            // The sum can reach 2, which is i² = -1. The normalisation below turns that into a
            // sign before terms are compared; without it, like terms could look different.
            t.quarter = static_cast<uint8_t>(p.quarter + r.quarter);
            t = expo_normalize(t);
            bool merged = false;
            for (ExpoTerm& k : kept) {
                // Cutting both texts at the first space drops "c=..." and compares everything
                // else, so terms that differ only in their coefficient are merged.
                if (shape(k).substr(shape(k).find(' ')) == shape(t).substr(shape(t).find(' '))) {
                    k.c += t.c;
                    merged = true;
                    break;
                }
            }
            if (!merged) kept.push_back(t);
        }
    }
    // Zero coefficients are removed only after the last pair. A sum that passes through zero may
    // grow again, and removing it early would lose its place in the order.
    std::erase_if(kept, [](const ExpoTerm& k) { return sgn(k.c) == 0; });
    return kept;
}

std::string shapes(const ExpoList& list) {
    std::string s;
    for (const ExpoTerm& t : list) s += shape(t) + "\n";
    return s;
}

// The hashed merge and the integer route for plain powers give what the
// plain statement of the algebra gives, terms and order alike.
TEST(ExpoPow, AgreesWithTheScanningProduct) {
    auto with = [](int64_t c, uint32_t n, uint8_t q, Expr a, Expr b, Expr b0, Expr factor) {
        ExpoTerm x = term(c, n, q);
        x.a = a;
        x.b = b;
        x.b0 = b0;
        x.factor = factor;
        return expo_normalize(x);
    };
    const Expr one = num(1), zero = num(0);
    // The first list has only rational rates. The second brings in a symbol, a factor pi and a
    // phase of pi/4, which folds into i only once it is squared. The third has a factor sqrt(2),
    // whose even powers are rational and so can merge with terms that had no factor.
    const ExpoList lists[] = {
        {with(1, 0, 0, zero, num(1), zero, one), with(1, 0, 0, zero, num(-1), zero, one),
         with(3, 0, 1, zero, frac(2, 3), zero, one), with(-1, 1, 0, num(-1), zero, zero, one)},
        {with(1, 0, 0, zero, num(1), num(1), one), with(2, 0, 1, zero, num(-1), mul(frac(1, 4), Expr::pi()), one),
         with(1, 1, 0, sym("k"), zero, zero, one), with(5, 0, 0, zero, zero, zero, Expr::pi())},
        {with(1, 0, 0, zero, num(1), zero, one), with(1, 0, 0, zero, zero, zero, expr_sqrt(num(2))),
         with(-1, 0, 1, zero, num(2), zero, expr_sqrt(num(2)))},
    };
    for (const ExpoList& list : lists) {
        // The expected list begins as the unit term and is multiplied by the base once per round,
        // so it is the k-th power when it is compared. The power under test is made afresh from
        // the base for each k.
        ExpoList expected{expo_unit()};
        for (int k = 1; k <= 5; ++k) {
            expected = reference_mul(expected, list);
            EXPECT_EQ(shapes(expo_pow(list, k).value()), shapes(expected)) << "k = " << k;
        }
    }
}

// --- f(t) read into tuples ---------------------------------------------------

std::string terms_text(const Expr& f) {
    // The colon is added even when the message is empty, which differs from text_of.
    const PyResult r = expo_terms(f);
    if (!r.ok()) return std::string(py_error_kind_name(r.error().kind)) + ": " + r.error().message;
    return py_repr(r.value());
}

Expr T() { return t_sym; }
Expr Fn(FuncKind k, Expr a) { return fn(k, std::move(a)); }

// Each tuple (C, n, lambda) stands for C·t^n·exp(lambda·t). For example, sin t = (e^(it) -
// e^(-it))/(2i) gives C = -0.5j at lambda 1j, and 2^t gives lambda = ln 2. The limit on powers of
// t applies to the product: t^6 · t^6 passes at 12, while t^7 · t^6 is refused. A negative power
// is allowed for a single exponential but not for t.
TEST(ExpoTerms, ReadsTheWorkedFunctions) {
    const std::string form = std::string("Value: ") + FORM_MESSAGE;
    const std::string exponent = std::string("Value: ") + EXPONENT_MESSAGE;
    const std::string powers = "Value: powers of t up to 12 are supported";
    const struct {
        Expr f;
        std::string expected;
    } rows[] = {
        {Fn(FuncKind::Cos, T()), "[((0.5+0j), 0, 1j), ((0.5+0j), 0, -1j)]"},
        {Fn(FuncKind::Sin, T()), "[(-0.5j, 0, 1j), (0.5j, 0, -1j)]"},
        {mul(T(), Fn(FuncKind::Exp, mul(num(-2), T()))), "[((1+0j), 1, (-2+0j))]"},
        {Fn(FuncKind::Cosh, T()), "[((0.5+0j), 0, (1+0j)), ((0.5+0j), 0, (-1+0j))]"},
        {pw(Fn(FuncKind::Sin, T()), num(2)), "[((-0.25+0j), 0, 2j), ((0.5+0j), 0, 0j), ((-0.25+0j), 0, -2j)]"},
        {pw(num(2), T()), "[((1+0j), 0, (0.6931471805599453+0j))]"},
        {pw(num(-2), T()), form},
        {num(0), "Value: the function is identically zero"},
        {pw(T(), num(13)), powers},  // t**8*t**5 once built
        {mul(pw(T(), num(6)), pw(T(), num(6))), "[((1+0j), 12, 0j)]"},
        {mul(add(pw(T(), num(7)), num(1)), add(pw(T(), num(6)), num(1))), powers},
        {pw(T(), num(-1)), form},
        {pw(Fn(FuncKind::Exp, T()), num(-1)), "[((1+0j), 0, (-1+0j))]"},
        {Fn(FuncKind::Exp, pw(T(), num(2))), exponent},
        {Fn(FuncKind::Sin, pw(T(), num(2))), exponent},
        {Fn(FuncKind::Exp, Fn(FuncKind::Exp, T())), exponent},
        {Fn(FuncKind::Tan, T()), form},
        {mul(expr_sqrt(num(2)), Fn(FuncKind::Exp, T())), "[((1.4142135623730951+0j), 0, (1+0j))]"},
        {Fn(FuncKind::Exp, add(T(), num(1))), "[((2.718281828459045+0j), 0, (1+0j))]"},
        {Fn(FuncKind::Cos, add(T(), mul(frac(1, 2), Expr::pi()))), "[(0.5j, 0, 1j), (-0.5j, 0, -1j)]"},
        {Expr::complex_infinity(), form},
        {mul(sym("k"), T()), "Type: can't convert expression to complex"},
        {mul(Fn(FuncKind::Tan, num(1)), T()), "[((1.5574077246549023+0j), 1, 0j)]"},
    };
    for (const auto& row : rows) EXPECT_EQ(terms_text(row.f), row.expected) << tree(row.f);
}

// An exponential inside an exponential normally gives the exponent message, as in the table above.
// Getting the form message here shows that the depth check stops the reading before the innermost
// exponent is looked at.
TEST(ExpoTerms, RefusesDeepNesting) {
    Expr f = T();
    for (int i = 0; i < 70; ++i) f = Fn(FuncKind::Exp, mul(frac(1, 2), f));  // depth is checked on the way down
    EXPECT_EQ(terms_text(f), std::string("Value: ") + FORM_MESSAGE);
    Expr g = T();
    // Each round adds two functions, so this nest has 140 levels.
    for (int i = 0; i < 70; ++i) g = Fn(FuncKind::Cos, Fn(FuncKind::Tan, g));
    EXPECT_EQ(terms_text(g), std::string("Value: ") + FORM_MESSAGE);
}

// (((cos t + cos 2t + cos 3t)^8)^8)^6 is one power 384 of a six-term sum:
// 384 products of up to 2,305 x 6 terms. Only a hang is caught here; the
// speed is a bench figure.
TEST(ExpoTerms, LongPowerFinishes) {
    const Expr sum = expr_sum({Fn(FuncKind::Cos, T()), Fn(FuncKind::Cos, mul(num(2), T())),
                               Fn(FuncKind::Cos, mul(num(3), T()))});
    const auto start = std::chrono::steady_clock::now();
    const PyResult r = expo_terms(pw(sum, num(384)));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_TRUE(r.ok()) << r.error().message;
    // The sum has the frequencies ±1, ±2 and ±3. Its 384th power holds each whole frequency from
    // -1152 to 1152, as 3 · 384 = 1152, and that makes 2 · 1152 + 1 = 2305 terms.
    EXPECT_EQ(r.value().as_list().items.size(), 2305u);
    EXPECT_LT(seconds, 60.0);
}

// Inside this namespace the overload hides the two-argument call_text from ordinary lookup. The
// inner call still finds that one through the namespace of PyValue in its argument type.
std::string call_text(std::vector<PyValue> args) { return call_text("korvath:_expo_terms", std::move(args)); }

// The same reader is reached from text, so the results match the table of built expressions. The
// second argument is accepted when it is False and gives an Unsupported error when it is True. A
// call without arguments is a Value error here, not the Type error that the discrete_math
// functions give.
TEST(ExpoTerms, ReachedThroughTheDispatcher) {
    EXPECT_EQ(call_text({S("sin(t)**2")}), "[((-0.25+0j), 0, 2j), ((0.5+0j), 0, 0j), ((-0.25+0j), 0, -2j)]");
    EXPECT_EQ(call_text({S("t**8*t**5")}), "Value: powers of t up to 12 are supported");
    EXPECT_EQ(call_text({S("(t**7 + 1)*(t**6 + 1)")}), "Value: powers of t up to 12 are supported");
    EXPECT_EQ(call_text({S("2**t")}), "[((1+0j), 0, (0.6931471805599453+0j))]");
    EXPECT_EQ(call_text({S("sin(t)-sin(t)")}), "Value: the function is identically zero");
    EXPECT_EQ(call_text({S("1/t")}), std::string("Value: ") + FORM_MESSAGE);
    EXPECT_EQ(call_text({S("exp(t^2)")}), std::string("Value: ") + EXPONENT_MESSAGE);
    EXPECT_EQ(call_text({S("cosh(t)")}), "[((0.5+0j), 0, (1+0j)), ((0.5+0j), 0, (-1+0j))]");
    EXPECT_EQ(call_text({S("cos(t)"), B(false)}), "[((0.5+0j), 0, 1j), ((0.5+0j), 0, -1j)]");
    EXPECT_EQ(call_text({S("cos(t)"), B(true)}), "Unsupported: _expo_terms(exact=True)");
    EXPECT_EQ(call_text({}), "Value: the expression is missing");
    // The nested powers multiply to 8 · 8 · 6 = 384, so the text must lead to the same 2305 terms
    // as the power built directly.
    const PyResult r = call_handwritten("korvath:_expo_terms",
                                        std::vector<PyValue>{S("(((cos(t)+cos(2*t)+cos(3*t))**8)**8)**6")});
    ASSERT_TRUE(r.ok()) << r.error().message;
    EXPECT_EQ(r.value().as_list().items.size(), 2305u);
}

// One (C, n, lambda) tuple as plain numbers.
struct TermValue {
    double c_re, c_im;
    int64_t n;
    double l_re, l_im;
};

// The tolerance is relative to y above 1 and absolute below it: 1e-13 at y = 100, but 1e-15 at y =
// 0.25. As y sets the scale, the expected value is passed second.
bool close(double x, double y) { return std::fabs(x - y) <= 1e-15 * std::max(1.0, std::fabs(y)); }
bool close(const TermValue& x, const TermValue& y) {
    return x.n == y.n && close(x.c_re, y.c_re) && close(x.c_im, y.c_im) && close(x.l_re, y.l_re) &&
           close(x.l_im, y.l_im);
}

// The tuples with their coefficients summed per (n, lambda): terms that
// differ only in a power of i or a constant factor stay apart in the term
// list, where sympy's sum has collected them.
std::vector<TermValue> values_of(const PyValue& list) {
    std::vector<TermValue> out;
    for (const PyValue& item : list.as_list().items) {
        const auto& f = item.as_tuple().items;
        const TermValue v{f[0].as_complex().re, f[0].as_complex().im, f[1].as_small_int(), f[2].as_complex().re,
                          f[2].as_complex().im};
        // Rates are compared exactly, without a tolerance, so two that differ in the last bit stay
        // apart. Coefficients that sum to zero are not removed and still count in the size
        // compared below.
        const auto same = std::find_if(out.begin(), out.end(), [&](const TermValue& o) {
            return o.n == v.n && o.l_re == v.l_re && o.l_im == v.l_im;
        });
        if (same == out.end()) {
            out.push_back(v);
        } else {
            same->c_re += v.c_re;
            same->c_im += v.c_im;
        }
    }
    return out;
}

// Random sums of products of powers of t, exponentials, sines, cosines and
// hyperbolic functions, each against sympy's expand(f.rewrite(exp))
// (fixtures/expo_terms_gen.py). The collected terms match as a multiset.
TEST(ExpoTerms, AgreesWithSympyRewriteToExp) {
    // The fixture is found relative to this source file, so the test needs the source tree but can
    // run from any working directory.
    const std::string here(__FILE__);
    std::ifstream in(here.substr(0, here.rfind('/')) + "/../fixtures/expo_terms.txt");
    ASSERT_TRUE(in) << "fixture missing";
    const std::vector<std::string> t_only{"t"};
    std::string line;
    int cases = 0;
    while (std::getline(in, line)) {
        // A line holds the expression, a tab, and then the terms separated by semicolons, each
        // with five numbers in the order in which they are read below.
        const std::size_t tab = line.find('\t');
        const std::string text = line.substr(0, tab);
        std::vector<TermValue> expected;
        std::istringstream terms(line.substr(tab + 1));
        for (std::string one; std::getline(terms, one, ';');) {
            std::istringstream f(one);
            TermValue v{};
            f >> v.c_re >> v.c_im >> v.n >> v.l_re >> v.l_im;
            expected.push_back(v);
        }
        const ExprRead read = parse_text_expr(text, t_only);
        ASSERT_TRUE(read.ok()) << text << ": " << read.message();
        const PyResult r = expo_terms(read.expr());
        ASSERT_TRUE(r.ok()) << text << ": " << r.error().message;
        std::vector<TermValue> got = values_of(r.value());
        // Equal sizes together with a separate match for each expected term make the two lists
        // equal as multisets.
        EXPECT_EQ(got.size(), expected.size()) << text;
        for (const TermValue& want : expected) {
            const auto hit = std::find_if(got.begin(), got.end(), [&](const TermValue& g) { return close(g, want); });
            if (hit == got.end()) {
                ADD_FAILURE() << text << ": no term C = " << want.c_re << "+" << want.c_im << "i, n = " << want.n
                              << ", lambda = " << want.l_re << "+" << want.l_im << "i";
                // One missing term is reported per expression, and the loop then goes on with the
                // next line.
                break;
            }
            // A matched term is removed so that it cannot answer for a second expected one.
            got.erase(hit);
        }
        ++cases;
    }
    // An empty or shortened fixture would otherwise pass, because the loop above would have little
    // or nothing to check.
    EXPECT_GE(cases, 200);
}

}  // namespace
}  // namespace ze
