#include "handwritten/mirelda.h"

#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/numtext.h"
#include "handwritten/handwritten.h"

namespace ze {

namespace {

constexpr double kNineR = 74.83016356337916;
constexpr double kThreeR = 24.94338785445972;
// theta_D/T beyond these: the low-temperature T^3 law, or the high-temperature
// limit 3R, is the answer; the rule below is not used there.
constexpr double kLargestRatio = 300.0;
constexpr double kSmallestRatio = 3.371339845587423e-05;
constexpr int kRulePoints = 20;

constexpr const char* kPositiveMessage = "the Debye temperature and the temperature must be a positive number";

// A temperature as a double: ints and floats by float(), a bool as 0 or 1,
// anything else as NaN (which the positivity test then refuses).
PyResultOf<double> temperature(const PyValue& v) {
    if (v.is_bool()) return v.as_bool() ? 1.0 : 0.0;
    if (v.is_int() || v.is_float()) return py_to_float(v);
    return std::nan("");
}

struct GaussRule {
    std::array<double, kRulePoints> nodes{};
    std::array<double, kRulePoints> weights{};
};

// The 20-point Gauss-Legendre rule on [-1, 1]: each positive node by Newton's
// method on P_20 from its Chebyshev-like start, its mirror image beside it.
GaussRule gauss_legendre_20() {
    GaussRule rule;
    const double pi = 3.141592653589793;
    for (int i = 0; i < kRulePoints / 2; ++i) {
        double z = std::cos(pi * (i + 0.75) / (kRulePoints + 0.5));
        double derivative = 0.0;
        for (int step = 0; step < 100; ++step) {
            double p0 = 1.0;
            double p1 = z;
            for (int k = 2; k <= kRulePoints; ++k) {
                const double p2 = ((2.0 * k - 1.0) * z * p1 - (k - 1.0) * p0) / k;
                p0 = p1;
                p1 = p2;
            }
            derivative = kRulePoints * (z * p1 - p0) / (z * z - 1.0);
            const double delta = p1 / derivative;
            z -= delta;
            if (std::fabs(delta) <= 1e-16) break;
        }
        const double w = 2.0 / ((1.0 - z * z) * derivative * derivative);
        rule.nodes[i] = z;
        rule.weights[i] = w;
        rule.nodes[kRulePoints - 1 - i] = -z;
        rule.weights[kRulePoints - 1 - i] = w;
    }
    return rule;
}

// t^4 e^t / (e^t - 1)^2, written with e^-t so that it never overflows.
double debye_integrand(double t) {
    const double m = std::expm1(-t);
    return std::pow(t, 4.0) * std::exp(-t) / (m * m);
}

// The integral from 0 to x, in ceil(x) panels summed from the top down.
double debye_integral(double x) {
    const GaussRule rule = gauss_legendre_20();
    const double ceiling = std::ceil(x);
    const int panels = ceiling < 1.0 ? 1 : static_cast<int>(ceiling);
    const double h = x / panels;
    double total = 0.0;
    for (int k = panels; k >= 1; --k) {
        const double upper = k == panels ? x : k * h;
        const double lower = (k - 1) * h;
        const double half = (upper - lower) / 2.0;
        const double mid = (lower + upper) / 2.0;
        double inner = -0.0;
        for (int i = 0; i < kRulePoints; ++i) inner += rule.weights[i] * debye_integrand(half * rule.nodes[i] + mid);
        total += half * inner;
    }
    return total;
}

PyValue two_entry_dict(double cv, double ratio) {
    std::vector<std::pair<PyValue, PyValue>> pairs;
    pairs.emplace_back(py_str_from("Cv"), PyValue(cv));
    pairs.emplace_back(py_str_from("Cv_over_3R"), PyValue(ratio));
    return py_dict_from_vec(std::move(pairs));
}

}  // namespace

double round_12_digits(double v) {
    if (v == 0) return 0.0;
    if (!std::isfinite(v)) return v;
    const std::optional<double> back = parse_float_text(format_general(v, 12));
    return back ? *back + 0.0 : v;
}

PyResult sorrelin(std::span<const PyValue> args) {
    const PyValue none;
    const double theta = PY_TRY(temperature(PY_TRY(arg_at(args, 0, "theta_D", "sorrelin"))));
    if (!std::isfinite(theta) || !(theta > 0)) return value_error(kPositiveMessage);
    const double temp = PY_TRY(temperature(args.size() > 1 ? args[1] : none));
    if (!std::isfinite(temp) || !(temp > 0)) return value_error(kPositiveMessage);
    const double x = theta / temp;
    if (x > kLargestRatio) return value_error("T is below theta_D/300: use the low-temperature T^3 law");
    // So far above theta_D the answer is the high-temperature limit; the
    // caller is told so instead of getting a rule's result there.
    if (x < kSmallestRatio)
        return value_error("T is above about 29662 times theta_D: use the high-temperature limit Cv = 3R");
    const double integral = debye_integral(x);
    const double cv = integral * (std::pow(temp / theta, 3.0) * kNineR);
    return two_entry_dict(round_12_digits(cv), round_12_digits(cv / kThreeR));
}

std::optional<PyResult> call_mirelda(std::string_view function, std::span<const PyValue> args) {
    if (function == "sorrelin") return sorrelin(args);
    return std::nullopt;
}

}  // namespace ze
