// The Debye heat capacity of the module mirelda, against worked values and a
// fixture of mpmath.quad references (fixtures/sorrelin_gen.py).
#include "handwritten/mirelda.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "handwritten/handwritten.h"
#include "handwritten/handwritten_support.h"
#include "runtime/pyfmt.h"
#include "runtime_values.h"

namespace ze {
namespace {

// Pins the heat capacity routine by its exact printed dict and its refusal texts, and checks the
// 12-digit rounding helper separately. The fixed rows go through the dispatcher by name, while the
// fixture loop calls sorrelin directly. The text below is shared by the rows with a zero,
// negative, absent, None, text, NaN or infinite argument.
const std::string kPositive = "Value: the Debye temperature and the temperature must be a positive number";

// The bounds apply to x = theta_D/T: 300/1 is still accepted, while 300/0.999 is about 300.3 and
// refused.
TEST(Sorrelin, WorkedValuesAndRefusals) {
    const struct {
        std::vector<PyValue> args;
        std::string expected;
    } rows[] = {
        {{I(428), I(300)}, "{'Cv': 22.5785007936, 'Cv_over_3R': 0.905189821262}"},
        {{I(300), I(1)}, "{'Cv': 7.19914885396e-05, 'Cv_over_3R': 2.8861952899e-06}"},  // x exactly 300
        {{I(300), F(0.999)}, "Value: T is below theta_D/300: use the low-temperature T^3 law"},
        {{I(1), I(100000)}, "Value: T is above about 29662 times theta_D: use the high-temperature limit Cv = 3R"},
        {{I(0), I(300)}, kPositive},
        {{I(-5), I(300)}, kPositive},
        {{I(300)}, kPositive},
        {{I(300), N()}, kPositive},
        {{I(300), S("300")}, kPositive},
        {{F(kNaN), I(300)}, kPositive},
        {{I(300), F(kInf)}, kPositive},
        {{}, "Type: sorrelin() missing argument theta_D"},
        {{B(true), B(true)}, "{'Cv': 23.7394237944, 'Cv_over_3R': 0.951732135703}"},  // True reads as 1.0
    };
    for (const auto& row : rows) EXPECT_EQ(call_text("mirelda:sorrelin", row.args), row.expected);
    EXPECT_EQ(call_text("mirelda:Sorrelin", {I(1), I(1)}), "Unsupported: no hand-written mirelda.Sorrelin");
}

TEST(Sorrelin, NearTheHighTemperatureLimit) {
    // Here x = 0.01, so the ratio is close to 1 - x^2/20 = 0.999995; the trailing 18 is the next
    // term, x^4/560.
    const PyResult r = call_handwritten("mirelda:sorrelin", std::vector<PyValue>{I(100), I(10000)});
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(py_repr(r.value()), "{'Cv': 24.943263138, 'Cv_over_3R': 0.999995000018}");
}

TEST(Round12Digits, RoundsThroughTheGeneralForm) {
    EXPECT_EQ(round_12_digits(0.1 + 0.2), 0.3);
    // Rounding must drop the sign of negative zero, which an equality check against 0.0 could not
    // detect.
    EXPECT_FALSE(std::signbit(round_12_digits(-0.0)));
    EXPECT_EQ(round_12_digits(kInf), kInf);
    EXPECT_EQ(round_12_digits(-123456789.123456789), -123456789.123);
}

TEST(Sorrelin, AgreesWithQuadratureReferences) {
    const std::string here(__FILE__);
    std::ifstream in(here.substr(0, here.rfind('/')) + "/fixtures/sorrelin.txt");
    ASSERT_TRUE(in) << "fixture missing";
    std::string line;
    int cases = 0;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        double theta = 0, temp = 0, cv = 0, ratio = 0;
        fields >> theta >> temp >> cv >> ratio;
        const PyResult r = sorrelin(std::vector<PyValue>{F(theta), F(temp)});
        ASSERT_TRUE(r.ok()) << line << ": " << r.error().message;
        // The reference doubles pass through the same repr, so the match is exact text with no
        // tolerance.
        EXPECT_EQ(py_repr(r.value()), "{'Cv': " + py_repr(F(cv)) + ", 'Cv_over_3R': " + py_repr(F(ratio)) + "}")
            << line;
        ++cases;
    }
    // Keeps an empty or truncated fixture from passing with few or no comparisons.
    EXPECT_GE(cases, 500);
}

}  // namespace
}  // namespace ze
