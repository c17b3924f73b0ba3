// Every bound a refusal enforces is stated on the page. The bounds are found
// by probing each capability's worked example: a whole-number input at its
// declared least and greatest value and one past, a list or text at its
// declared longest length and one past, the vertex count of a graph input and
// the size of a list's numbers (each at a power of ten and one past). Where
// the value one past is refused while the bound itself is taken (or refused
// for another reason), the page's assumptions or "Holds when" list must
// state that number.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "framework/documents.h"
#include "json/json.h"
#include "solver/pack.h"
#include "test_support.h"

namespace dm {
namespace {

using ze::json::Value;

bool digit(char c) { return c >= '0' && c <= '9'; }

// The superscript digit at `at` (UTF-8), or -1; `len` is its byte length.
int superscript(const std::string& s, size_t at, size_t& len) {
    static const char* const kDigits[] = {"⁰", "¹", "²", "³", "⁴", "⁵", "⁶", "⁷", "⁸", "⁹"};
    for (int d = 0; d < 10; ++d) {
        const std::string_view sup(kDigits[d]);
        if (s.compare(at, sup.size(), sup) == 0) {
            len = sup.size();
            return d;
        }
    }
    return -1;
}

// The numbers a text states, with their signs: "1,000", "10¹⁵", "10^15",
// "10^(15)", "−10⁶" and "±10⁶" (both signs). A power whose exponent holds a
// letter states no number.
std::vector<double> numbers_in(const std::string& text) {
    std::vector<double> found;
    for (size_t i = 0; i < text.size();) {
        if (!digit(text[i]) || (i > 0 && (std::isalnum(static_cast<unsigned char>(text[i - 1])) != 0 ||
                                          text[i - 1] == '_' || text[i - 1] == '.'))) {
            ++i;
            continue;
        }
        bool minus = false, both = false;
        if (i >= 1 && text[i - 1] == '-' &&
            (i == 1 || (std::isalnum(static_cast<unsigned char>(text[i - 2])) == 0 && text[i - 2] != ')')))
            minus = true;
        if (i >= 3 && text.compare(i - 3, 3, "−") == 0) minus = true;
        if (i >= 2 && text.compare(i - 2, 2, "±") == 0) both = true;
        std::string digits;
        while (i < text.size() && (digit(text[i]) || (text[i] == ',' && i + 1 < text.size() && digit(text[i + 1]))))
            if (text[i++] != ',') digits += text[i - 1];
        double value = std::stod(digits);
        std::string exponent;
        bool power = false;
        size_t len = 0;
        if (i < text.size() && text[i] == '^') {
            power = true;
            ++i;
            if (i < text.size() && text[i] == '(') {
                const size_t close = text.find(')', i);
                exponent = text.substr(i + 1, close == std::string::npos ? std::string::npos : close - i - 1);
                i = close == std::string::npos ? text.size() : close + 1;
            } else {
                while (i < text.size() && std::isalnum(static_cast<unsigned char>(text[i])) != 0) exponent += text[i++];
            }
        } else {
            for (int d; i < text.size() && (d = superscript(text, i, len)) >= 0; i += len) {
                power = true;
                exponent += static_cast<char>('0' + d);
            }
        }
        if (power) {
            bool numeric = !exponent.empty();
            for (char c : exponent) numeric = numeric && digit(c);
            if (!numeric) continue;
            value = std::pow(value, std::stod(exponent));
        }
        found.push_back(minus ? -value : value);
        if (both) found.push_back(-value);
    }
    return found;
}

TEST(StatedBounds, NumbersAreReadAsTheyAreWritten) {
    EXPECT_EQ(numbers_in("0 ≤ n ≤ 10¹⁵"), (std::vector<double>{0, 1e15}));
    EXPECT_EQ(numbers_in("−10⁶ ≤ a, b ≤ 10⁶; at most 1,000 and 2^(64)"), (std::vector<double>{-1e6, 1e6, 1000, 0x1p64}));
    EXPECT_EQ(numbers_in("±10⁶, n-1, x_1, 2^(b-1), 10^12"), (std::vector<double>{1e6, -1e6, 1, 1e12}));
}

// The request inputs of a worked example, each as the form sends its text.
Value example_inputs(const Value& cap) {
    Value inputs = Value::object({});
    for (const auto& [name, pair] : cap.find("example")->as_object()) inputs.set(name, pair.as_array()[0]);
    return inputs;
}

struct Probe {
    std::string code;
    std::string message;
};

Probe solve(const std::string& key, const Value& inputs) {
    const ze::Outcome o = solve_json(key, ze::json::write(inputs));
    return {o.outcome, o.message};
}

Value with(Value inputs, const std::string& name, const std::string& text) {
    inputs.set(name, Value::string(text));
    return inputs;
}

// The refusal of `past` is a bound's when `at` is taken, or refused with
// another message.
bool bound_between(const Probe& at, const Probe& past) {
    return past.code != "SOLVED" && (at.code == "SOLVED" || at.message != past.message);
}

// A list of `n` items made by repeating the example's items.
std::string repeated_items(const std::string& example, size_t n) {
    std::vector<std::string> items;
    std::string item;
    for (char c : example + ",") {
        if (c == ',') {
            while (!item.empty() && item.front() == ' ') item.erase(0, 1);
            if (!item.empty()) items.push_back(item);
            item.clear();
        } else {
            item += c;
        }
    }
    std::string out;
    for (size_t i = 0; i < n; ++i) out += (i ? ", " : "") + items[i % items.size()];
    return out;
}

// The path A-B-3-4-...-n (A and B, the sources and targets the examples
// name), written with the example's separator between a pair.
std::string path_graph(const std::string& example, int n) {
    const std::string joint = example.find('-') != std::string::npos ? "-" : " ";
    auto name = [](int v) { return v == 1 ? std::string("A") : v == 2 ? std::string("B") : std::to_string(v); };
    std::string out;
    for (int v = 1; v < n; ++v) out += (v > 1 ? ", " : "") + name(v) + joint + name(v + 1);
    return out;
}

struct Bound {
    std::string what;
    double value;
};

// The bounds a capability's refusals enforce, found by probing.
std::vector<Bound> enforced_bounds(const ze::Procedure& p, const Value& cap) {
    std::vector<Bound> bounds;
    const Value base = example_inputs(cap);
    auto probe = [&](const std::string& what, double value, const Value& at, const Value& past) {
        if (bound_between(solve(p.key, at), solve(p.key, past))) bounds.push_back({what, value});
    };
    for (const ze::InputSpec& in : p.inputs) {
        const std::string name = in.symbol;
        const Value* given = base.find(name);
        const std::string example = given != nullptr && given->is_string() ? given->as_string() : "";
        if (in.type == "integer") {
            if (in.max) {
                const int64_t m = static_cast<int64_t>(in.max->value);
                probe(name + " ≤ " + in.max->text, in.max->value, with(base, name, std::to_string(m)),
                      with(base, name, std::to_string(m + 1)));
            }
            if (in.min) {
                const int64_t m = static_cast<int64_t>(in.min->value);
                probe(name + " ≥ " + in.min->text, in.min->value, with(base, name, std::to_string(m)),
                      with(base, name, std::to_string(m - 1)));
            }
        }
        if ((in.type == "text" || in.type == "vector") && in.max_length) {
            const size_t m = *in.max_length;
            const bool list = in.type == "vector";
            const std::string filler = example.empty() ? "A" : example.substr(0, 1);
            std::string at = list ? repeated_items(example, m) : std::string(m, filler[0]);
            std::string past = list ? repeated_items(example, m + 1) : std::string(m + 1, filler[0]);
            // A declared length behind a tighter count of the procedure's own
            // ("allows at most 64 entries") is no bound a reader meets.
            const Probe at_probe = solve(p.key, with(base, name, at));
            if (at_probe.message.find("allows at most") == std::string::npos &&
                bound_between(at_probe, solve(p.key, with(base, name, past))))
                bounds.push_back({name + " length ≤ " + std::to_string(m), static_cast<double>(m)});
        }
        if (in.type == "vector" && !example.empty() && digit(example[0])) {
            // The size of each number: the first item at 10^k and one past.
            const std::string rest = example.substr(std::min(example.find(','), example.size()));
            const Probe far = solve(p.key, with(base, name, "1000000000000000000" + rest));
            for (int k = 1; k <= 17 && far.code != "SOLVED"; ++k) {
                const std::string power = "1" + std::string(static_cast<size_t>(k), '0');
                const Probe at = solve(p.key, with(base, name, power + rest));
                const Probe past = solve(p.key, with(base, name, power.substr(0, power.size() - 1) + "1" + rest));
                if (at.code == "SOLVED" && past.code != "SOLVED" && past.message == far.message)
                    bounds.push_back({"each of " + name + " ≤ 10^" + std::to_string(k), std::pow(10.0, k)});
            }
        }
        if (in.type == "edges" && !example.empty()) {
            // The vertex count: the least path refused, searched between 2 and 2000 vertices.
            const Probe far = solve(p.key, with(base, name, path_graph(example, 2000)));
            if (far.code == "SOLVED" || solve(p.key, with(base, name, path_graph(example, 2))).code != "SOLVED")
                continue;
            int lo = 2, hi = 2000;  // lo is taken, hi refused
            while (hi - lo > 1) {
                const int mid = lo + (hi - lo) / 2;
                (solve(p.key, with(base, name, path_graph(example, mid))).code == "SOLVED" ? lo : hi) = mid;
            }
            if (solve(p.key, with(base, name, path_graph(example, hi))).message == far.message)
                bounds.push_back({"vertices of " + name + " ≤ " + std::to_string(lo), static_cast<double>(lo)});
        }
    }
    return bounds;
}

TEST(StatedBounds, EveryEnforcedBoundIsStatedOnThePage) {
    auto loaded = ze::load_pack(model_pack_json());
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    const ze::json::Result data = ze::json::parse(capability_data_json());
    ASSERT_TRUE(data.ok());
    const Value* caps = data.value.find("caps");
    ASSERT_NE(caps, nullptr);

    size_t probed = 0, found = 0, with_bounds = 0;
    for (const ze::Procedure& p : loaded.value().procedures) {
        const Value* cap = caps->find(p.key);
        ASSERT_NE(cap, nullptr) << p.key;
        // What the page shows: the assumptions, the conditions and their formulas.
        std::vector<double> stated;
        for (const std::string& a : p.assumptions)
            for (double v : numbers_in(a)) stated.push_back(v);
        if (const Value* trees = cap->find("cond_math"))
            for (const Value& tree : trees->as_array()) {
                std::string text;
                append_condition_text(tree, text);
                for (double v : numbers_in(text)) stated.push_back(v);
            }
        ++probed;
        const std::vector<Bound> bounds = enforced_bounds(p, *cap);
        with_bounds += bounds.empty() ? 0 : 1;
        for (const Bound& b : bounds) {
            ++found;
            bool shown = false;
            for (double v : stated) shown = shown || std::fabs(v - b.value) <= 1e-9 * std::fmax(1.0, std::fabs(b.value));
            EXPECT_TRUE(shown) << p.key << ": refuses beyond " << b.what << " but its page does not state it";
        }
    }
    EXPECT_EQ(probed, 99u);
    EXPECT_GE(found, 150u);
    RecordProperty("capabilities_with_bounds", static_cast<int>(with_bounds));
    RecordProperty("bounds", static_cast<int>(found));
}

}  // namespace
}  // namespace dm
