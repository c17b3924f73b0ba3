// The "Holds when" list of a page never promises more than the form takes:
// where a condition speaks of numbers beyond every input's bound (primality
// "−2^(b−1) ≤ n < 2^(b−1)" with b up to 64 while n stops at 10^15), the list
// also states that bound.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "framework/documents.h"
#include "json/json.h"
#include "solver/pack.h"
#include "test_support.h"

namespace {

using ze::json::Value;
using dm::append_condition_text;

bool digit(char c) { return c >= '0' && c <= '9'; }

// The largest number a shown condition speaks of, as log10: plain numbers
// ("300,000"), powers with a number as base ("2^64", "2^(64)"), and a power
// whose exponent holds a letter ("2^(b-1)") counts as unbounded.
double largest_log10(const std::string& text) {
    double largest = -INFINITY;
    for (size_t i = 0; i < text.size();) {
        if (!digit(text[i]) || (i > 0 && (std::isalpha(static_cast<unsigned char>(text[i - 1])) != 0))) {
            ++i;
            continue;
        }
        std::string digits;
        while (i < text.size() && (digit(text[i]) || (text[i] == ',' && i + 1 < text.size() && digit(text[i + 1]))))
            if (text[i++] != ',') digits += text[i - 1];
        const double value = std::log10(std::stod(digits));
        if (i < text.size() && text[i] == '^') {
            ++i;
            std::string exponent;
            if (i < text.size() && text[i] == '(') {
                const size_t close = text.find(')', i);
                exponent = text.substr(i + 1, close == std::string::npos ? std::string::npos : close - i - 1);
                i = close == std::string::npos ? text.size() : close + 1;
            } else {
                while (i < text.size() && digit(text[i])) exponent += text[i++];
            }
            bool numeric = !exponent.empty();
            for (char c : exponent) numeric = numeric && digit(c);
            largest = std::fmax(largest, numeric ? value * std::stod(exponent) : INFINITY);
        } else {
            largest = std::fmax(largest, value);
        }
    }
    return largest;
}

TEST(ShownBounds, ConditionsBeyondTheInputsAlsoStateTheirBound) {
    auto loaded = ze::load_pack(dm::model_pack_json());
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    const ze::json::Result data = ze::json::parse(dm::capability_data_json());
    ASSERT_TRUE(data.ok());
    const Value* caps = data.value.find("caps");
    ASSERT_NE(caps, nullptr);

    std::vector<std::string> promising;
    for (const ze::Procedure& p : loaded.value().procedures) {
        // The widest bound of the whole-number inputs, and how it is written.
        const ze::InputSpec* widest = nullptr;
        for (const ze::InputSpec& in : p.inputs)
            if (in.type == "integer" && in.max && (!widest || in.max->value > widest->max->value)) widest = &in;
        if (!widest) continue;
        const double bound = widest->max->value;

        const Value* cap = caps->find(p.key);
        ASSERT_NE(cap, nullptr) << p.key;
        const Value* conditions = cap->find("conditions");
        const Value* trees = cap->find("cond_math");
        std::vector<std::string> shown;
        for (size_t i = 0; conditions && i < conditions->size(); ++i) {
            std::string text;
            if (trees && i < trees->size() && !trees->as_array()[i].is_null()) append_condition_text(trees->as_array()[i], text);
            else text = conditions->as_array()[i].as_string();
            shown.push_back(text);
        }
        bool beyond = false;
        for (const std::string& s : shown)
            // A bound on the result ("result at most 10^300") is no promise about the inputs.
            if (s.find("result") == std::string::npos && largest_log10(s) > std::log10(bound) + 1e-9) beyond = true;
        if (!beyond) continue;
        promising.push_back(p.key);

        const double k = std::round(std::log10(bound));
        const std::string power = "10^(" + std::to_string(static_cast<int>(k)) + ")";
        bool stated = false;
        for (const std::string& s : shown) {
            std::string plain;
            for (char c : s)
                if (c != ',') plain += c;
            stated = stated || plain.find(widest->max->text) != std::string::npos ||
                     (std::pow(10.0, k) == bound && s.find(power) != std::string::npos);
        }
        EXPECT_TRUE(stated) << p.key << ": the conditions speak of numbers beyond " << widest->max->text
                            << " but do not state that " << widest->symbol << " stops there";
    }
    // The capabilities this concerns today; a new one is checked the same way.
    EXPECT_EQ(promising, (std::vector<std::string>{"binomial_term", "multisets", "stars_and_bars", "walks_count",
                                                   "minimal_sop_minterms", "base_convert", "twos_complement"}));
}

}  // namespace
