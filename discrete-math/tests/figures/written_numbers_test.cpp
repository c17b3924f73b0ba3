// A figure states what the request's values give, however a number was
// typed: "1000", "1,000", "1_000" and "1e3" are one value, so they draw one
// figure set (the same titles, captions and pictures). Every capability
// whose inputs take whole numbers is drawn with its worked example's numbers
// written each way, and with larger numbers where the grouped forms apply.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "figures/driver.h"
#include "framework/lib.h"
#include "solver/coerce.h"
#include "solver/engine.h"
#include "worked_examples.h"

namespace dm {
namespace {

// The figures of a request on a clock that stands still, or none when it
// does not solve.
std::optional<std::vector<ze::Figure>> figures_of(const std::string& key, const ze::RequestInputs& inputs) {
    ze::Outcome outcome;
    const uint64_t s0 = ze::work_budget().steps;
    ze::solve_request(outcome, get_model(), key, inputs, std::nullopt);
    if (outcome.outcome != "SOLVED") return std::nullopt;
    ze::FigureRequest request;
    request.model = &get_model();
    request.key = key;
    request.inputs = inputs;
    request.clock = [] { return int64_t{0}; };
    request.outcome = std::move(outcome);
    request.outcome_steps = ze::work_budget().steps - s0;
    return ze::build_figures(request);
}

// The ways of writing a whole number that the inputs read as that number.
enum class Form { Commas, Underscores, Exponent };

// Digits parted in groups of three by `mark`: 1234567 -> "1,234,567".
std::string grouped(const std::string& digits, char mark) {
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += mark;
        out += digits[i];
    }
    return out;
}

// The number written in the form, or none where the form has nothing to
// add: a number below 1000 has no group to part, and one whose exponent
// form would need more than its own digits is left as it is.
//     1000 -> "1,000", "1_000", "1e3";   36 -> "3.6e1";   7 -> "7e0"
std::optional<std::string> written(int64_t n, Form form) {
    const bool negative = n < 0;
    const std::string digits = std::to_string(n).substr(negative ? 1 : 0);
    const std::string sign = negative ? "-" : "";
    switch (form) {
        case Form::Commas:
            if (digits.size() < 4) return std::nullopt;
            return sign + grouped(digits, ',');
        case Form::Underscores:
            if (digits.size() < 4) return std::nullopt;
            return sign + grouped(digits, '_');
        case Form::Exponent: {
            std::string mantissa = digits;
            while (mantissa.size() > 1 && mantissa.back() == '0') mantissa.pop_back();
            const std::string point = mantissa.size() > 1 ? mantissa.substr(0, 1) + "." + mantissa.substr(1) : mantissa;
            return sign + point + "e" + std::to_string(digits.size() - 1);
        }
    }
    return std::nullopt;
}

// The request with every whole number of its integer inputs and of its
// lists written in the form; whether any was rewritten.
bool rewrite(const ze::Procedure& p, ze::RequestInputs& inputs, Form form) {
    bool any = false;
    for (auto& [name, value] : inputs) {
        const ze::InputSpec* spec = nullptr;
        for (const ze::InputSpec& in : p.inputs)
            if (in.symbol == name) spec = &in;
        if (spec == nullptr) continue;
        const ze::CoerceAnswer read = ze::coerce_input(*spec, value);
        if (read.kind != ze::CoerceAnswer::Kind::Value) continue;
        if (read.value->kind() == ze::CoercedKind::Integer) {
            if (const std::optional<std::string> w = written(read.value->as_integer(), form)) {
                value = ze::InputValue::text(*w);
                any = true;
            }
        } else if (read.value->kind() == ze::CoercedKind::Vector && form == Form::Exponent &&
                   std::all_of(read.value->as_vector().begin(), read.value->as_vector().end(),
                               [](double x) { return std::trunc(x) == x && std::fabs(x) < 1e15; })) {
            // A list parts its entries with commas: its entries take the
            // exponent form only.
            std::string list;
            for (const double x : read.value->as_vector()) {
                const std::optional<std::string> w = written(static_cast<int64_t>(x), form);
                list += (list.empty() ? "" : ", ") + w.value_or(std::to_string(static_cast<int64_t>(x)));
            }
            value = ze::InputValue::text(list);
            any = true;
        }
    }
    return any;
}

ze::RequestInputs texts(std::initializer_list<std::pair<const char*, const char*>> pairs) {
    ze::RequestInputs out;
    for (const auto& [name, text] : pairs) out.emplace_back(name, ze::InputValue::text(text));
    return out;
}

TEST(WrittenNumbers, EqualValuesDrawTheSameFigures) {
    std::vector<WorkedExample> requests = worked_examples();
    // Numbers of four digits and more, where commas and underscores part
    // groups: the fibonacci sweep was lost to "1,000".
    for (const auto& [key, inputs] : std::vector<std::pair<std::string, ze::RequestInputs>>{
             {"fibonacci", texts({{"n", "1000"}})},
             {"euler_phi", texts({{"n", "1000"}})},
             {"next_prime", texts({{"n", "10000"}})},
             {"is_prime", texts({{"n", "1009"}})},
             {"prime_factorization", texts({{"n", "123456"}})},
             {"gcd_lcm", texts({{"numbers", "1000, 360"}})},
             {"mod_pow", texts({{"base", "1234"}, {"exponent", "1000"}, {"modulus", "9973"}})},
             {"linear_congruence", texts({{"a", "1000"}, {"b", "2000"}, {"m", "3000"}})}})
        requests.push_back({key, inputs});
    size_t compared = 0, differing = 0;
    for (const WorkedExample& w : requests) {
        const ze::Procedure* p = get_model().find_procedure(w.key);
        ASSERT_NE(p, nullptr) << w.key;
        std::optional<std::vector<ze::Figure>> plain;
        for (const Form form : {Form::Commas, Form::Underscores, Form::Exponent}) {
            ze::RequestInputs other = w.inputs;
            if (!rewrite(*p, other, form)) continue;
            std::string where = w.key;
            for (const auto& [name, value] : other) where += " " + name + "='" + value.as_text() + "'";
            if (!plain) plain = figures_of(w.key, w.inputs);
            ASSERT_TRUE(plain) << w.key << ": not solved";
            const std::optional<std::vector<ze::Figure>> figures = figures_of(w.key, other);
            ASSERT_TRUE(figures) << where << ": not solved";
            ++compared;
            // The first difference: a figure missing or added, or one drawn
            // otherwise.
            std::string difference;
            for (size_t i = 0; i < std::max(figures->size(), plain->size()) && difference.empty(); ++i) {
                if (i >= figures->size()) difference = "\"" + (*plain)[i].title + "\" is missing";
                else if (i >= plain->size()) difference = "\"" + (*figures)[i].title + "\" is added";
                else if ((*figures)[i].title != (*plain)[i].title)
                    difference = "\"" + (*figures)[i].title + "\" in place of \"" + (*plain)[i].title + "\"";
                else if ((*figures)[i].caption != (*plain)[i].caption)
                    difference = "caption \"" + (*figures)[i].caption + "\" in place of \"" + (*plain)[i].caption + "\"";
                else if ((*figures)[i].svg != (*plain)[i].svg) difference = "\"" + (*plain)[i].title + "\" is drawn otherwise";
            }
            if (!difference.empty() && differing++ < 12) ADD_FAILURE() << where << ": " << difference;
        }
    }
    EXPECT_EQ(differing, 0u) << "of " << compared << " requests";
    EXPECT_GE(compared, 60u);
}

}  // namespace
}  // namespace dm
