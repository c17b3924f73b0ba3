// The module korvath against stored fixtures from sympy and mpmath (see
// fixtures/korvath_fixtures.py): inverse Laplace transforms, roots of
// square-free polynomials, and linear systems.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "handwritten/handwritten.h"
#include "handwritten/handwritten_support.h"
#include "handwritten/korvath/laplace.h"
#include "handwritten/korvath/polyroots.h"
#include "mp/precision.h"
#include "runtime/pyfmt.h"
#include "runtime/pyiter.h"
#include "runtime/pympf.h"
#include "runtime/pyops.h"
#include "runtime_values.h"
#include "symbolic/exprbuild.h"
#include "symparse/normalise.h"

namespace ze {
namespace {

struct LaplaceCase {
    const char* text;
    std::vector<const char*> num;  // ascending degree
    std::vector<const char*> den;
    double t;
    const char* want;
};

const LaplaceCase kLaplaceCases[] = {
#include "fixtures/korvath_laplace.inc"
};

TEST(KorvathFixtures, InverseLaplaceOfRandomRationalFunctions) {
    ASSERT_GE(std::size(kLaplaceCases), 300u);
    std::size_t read_count = 0;
    for (const LaplaceCase& c : kLaplaceCases) {
        const Expr fs = expr_div2(poly_in_s(c.num), poly_in_s(c.den));
        EXPECT_EQ(text_of(inverse_laplace(fs, c.t)), c.want) << c.text << " at t = " << c.t;
        // The same through the module entry, reading the typed text; a text
        // beyond the reader's size limit gets the reader's message.
        const std::vector<PyValue> args = {S(c.text), F(c.t)};
        const std::string variables[] = {"s"};
        const ExprRead read = parse_text_expr(c.text, variables);
        const std::string want = read.ok() ? c.want : "Value: " + read.message();
        read_count += read.ok() ? 1 : 0;
        EXPECT_EQ(text_of(call_handwritten("korvath:inverse_laplace", args)), want) << c.text << " at t = " << c.t;
        ASSERT_EQ(working_precision(), 53u);
    }
    EXPECT_GE(read_count, 300u);
}

// Poles crowded at gaps 1e-3 to 1e-12 (fixtures/korvath_clusters_gen.py,
// exact residues at 400 digits): each answer is f to 12 digits or the
// cancellation message, never a wrong value.
struct ClusterCase {
    const char* label;
    std::vector<const char*> num;  // ascending degree, integers
    std::vector<const char*> den;
    double t;
    const char* want;  // repr of f, or the error
};

const ClusterCase kClusterCases[] = {
#include "fixtures/korvath_clusters.inc"
};

// The repr of the "f" entry of an answer, or the error's text.
std::string f_of(const PyResult& r) {
    if (!r.ok()) return text_of(r);
    return py_repr(py_getitem(r.value(), S("f")).value());
}

TEST(KorvathFixtures, InverseLaplaceWithClusteredPoles) {
    ASSERT_GE(std::size(kClusterCases), 200u);
    std::size_t values = 0;
    for (const ClusterCase& c : kClusterCases) {
        const Expr fs = expr_div2(poly_in_s(c.num), poly_in_s(c.den));
        EXPECT_EQ(f_of(inverse_laplace(fs, c.t)), c.want) << c.label << " at t = " << c.t;
        values += std::string_view(c.want).starts_with("Value") ? 0 : 1;
        ASSERT_EQ(working_precision(), 53u);
    }
    EXPECT_GE(values, 100u);
}

struct RootsCase {
    std::vector<int64_t> coeffs;  // highest degree first
    std::vector<std::pair<const char*, const char*>> roots;
};

const RootsCase kRootsCases[] = {
#include "fixtures/korvath_roots.inc"
};

TEST(KorvathFixtures, RootsOfSquareFreePolynomialsInMpmathOrder) {
    ASSERT_GE(std::size(kRootsCases), 200u);
    PrecisionBlock block(136);
    for (const RootsCase& c : kRootsCases) {
        Coeffs ascending;
        for (auto it = c.coeffs.rbegin(); it != c.coeffs.rend(); ++it) ascending.push_back(Rational(*it));
        const PyResultOf<std::vector<Pole>> r = mp_polyroots(poly_new(ascending, "s"));
        ASSERT_TRUE(r.ok()) << r.error().diagnostic();
        const std::vector<Pole>& poles = r.value();
        ASSERT_EQ(poles.size(), c.roots.size());
        for (std::size_t i = 0; i < poles.size(); ++i) {
            EXPECT_EQ(poles[i].multiplicity, 1u);
            const PyValue re = make_mpf(S(c.roots[i].first)).value();
            const PyValue im = make_mpf(S(c.roots[i].second)).value();
            const double dre = py_to_float(py_sub(poles[i].root.re, re).value()).value();
            const double dim = py_to_float(py_sub(poles[i].root.im, im).value()).value();
            EXPECT_LE(std::hypot(dre, dim), 1e-30) << "root " << i << " of degree " << c.coeffs.size() - 1
                                                   << " polynomial starting " << c.coeffs[0] << ", " << c.coeffs[1];
        }
    }
}

struct LinsysCase {
    std::vector<std::vector<int64_t>> a;
    std::vector<int64_t> x0;
    double t;
    const char* want;
};

const LinsysCase kLinsysCases[] = {
#include "fixtures/korvath_linsys.inc"
};

TEST(KorvathFixtures, LinearSystemsAgainstMpmathExpm) {
    ASSERT_GE(std::size(kLinsysCases), 300u);
    for (const LinsysCase& c : kLinsysCases) {
        std::vector<PyValue> rows;
        for (const auto& row : c.a) {
            std::vector<PyValue> r;
            for (int64_t v : row) r.push_back(I(v));
            rows.push_back(L(std::move(r)));
        }
        std::vector<PyValue> x0;
        for (int64_t v : c.x0) x0.push_back(I(v));
        const std::vector<PyValue> args = {L(std::move(rows)), L(std::move(x0)), F(c.t)};
        EXPECT_EQ(text_of(call_handwritten("korvath:linear_system", args)), c.want) << "t = " << c.t;
    }
}

}  // namespace
}  // namespace ze
