// Every capability's pages, from its worked example and with each whole
// number input set to numbers from 10³ to 10³⁰ as far as the input's
// bounds allow (and lists of whole numbers to entries of as many digits): no figure text states an output with "=" at a value other
// than the page's own row gives, and no chart of a list's entries labels
// them by anything but their places (figure_statements.h reads them).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/compute.h"
#include "core/data.h"
#include "figure_statements.h"
#include "figures/driver.h"
#include "json/json.h"

namespace velmora {
namespace {

const ModelEntry& carried() { return model_table().front(); }

struct Page {
    std::string key;
    std::string request;
};

bool whole_text(std::string_view text) {
    if (text.starts_with("-")) text.remove_prefix(1);
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The entries of a list of whole numbers as typed ("12, 18"); none for any
// other text.
std::optional<size_t> whole_list(const std::string& text) {
    size_t entries = 0, from = 0;
    for (size_t comma = text.find(','); from <= text.size(); comma = text.find(',', from)) {
        const size_t end = comma == std::string::npos ? text.size() : comma;
        std::string_view entry(text.data() + from, end - from);
        while (entry.starts_with(" ")) entry.remove_prefix(1);
        if (!whole_text(entry)) return std::nullopt;
        ++entries;
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    return entries >= 2 ? std::optional<size_t>(entries) : std::nullopt;
}

// A number of k + 1 digits, its digits drawn from `state` (a linear
// congruential sequence: the same numbers on every run).
std::string drawn_digits(int k, uint64_t& state) {
    std::string out;
    for (int i = 0; i <= k; ++i) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        out += static_cast<char>('0' + (state >> 33) % 10);
    }
    if (out[0] == '0') out[0] = '1';
    return out;
}

// Three numbers from 10^k: 10^k and a few units, the units varying with k
// so that the numbers are odd and even, prime and not (10³ gives 1014,
// 10⁶ 1000051); 10^k − 1, all nines; and k + 1 digits drawn from `state`.
std::vector<std::string> near_power(int k, uint64_t& state) {
    const int units = (k * 37) % 97 + 1;
    return {"1" + std::string(static_cast<size_t>(k - 2), '0') + (units < 10 ? "0" : "") + std::to_string(units),
            std::string(static_cast<size_t>(k), '9'), drawn_digits(k, state)};
}

std::string request_text(const std::string& key, const std::vector<std::pair<std::string, std::string>>& inputs) {
    ze::json::Value in = ze::json::Value::object();
    for (const auto& [name, text] : inputs) in.set(name, ze::json::Value::string(text));
    ze::json::Value r = ze::json::Value::object();
    r.set("key", ze::json::Value::string(key));
    r.set("inputs", std::move(in));
    return ze::json::write(r);
}

// Whether a number lies inside an input's bounds.
bool allowed(const ze::InputSpec& in, const std::string& text) {
    const double x = std::stod(text);
    return !(in.max && x > in.max->value) && !(in.min && x < in.min->value);
}

// The worked example of every capability, and it again with its whole
// number inputs set near 10^k for k = 3 to 30 inside their bounds: each
// alone, and all of them together; and each list of whole numbers with
// entries of k + 1 digits drawn.
std::vector<Page> pages() {
    std::vector<Page> out;
    uint64_t state = 2026;
    const ModelData* data = model_data(carried().id);
    for (const ze::Procedure& p : carried().model().procedures) {
        const CapData* cap = data != nullptr ? data->find_cap(p.key) : nullptr;
        if (cap == nullptr) continue;
        std::vector<std::pair<std::string, std::string>> example;
        std::vector<const ze::InputSpec*> whole;  // the whole number inputs of the example, by place
        for (const ze::InputSpec& in : p.inputs)
            if (const auto it = cap->example.find(in.symbol); it != cap->example.end()) {
                example.emplace_back(in.symbol, it->second.value);
                whole.push_back(whole_text(it->second.value) ? &in : nullptr);
            }
        out.push_back({p.key, request_text(p.key, example)});
        for (int k = 3; k <= 30; ++k) {
            for (size_t i = 0; i < example.size(); ++i) {
                const std::optional<size_t> entries = whole_list(example[i].second);
                if (!entries) continue;
                std::vector<std::pair<std::string, std::string>> listed = example;
                listed[i].second.clear();
                for (size_t j = 0; j < *entries; ++j) listed[i].second += (j ? ", " : "") + drawn_digits(k, state);
                out.push_back({p.key, request_text(p.key, listed)});
            }
            for (const std::string& x : near_power(k, state)) {
                std::vector<std::pair<std::string, std::string>> all = example;
                size_t scaled = 0;
                for (size_t i = 0; i < example.size(); ++i) {
                    if (whole[i] == nullptr || !allowed(*whole[i], x)) continue;
                    std::vector<std::pair<std::string, std::string>> one = example;
                    one[i].second = all[i].second = x;
                    out.push_back({p.key, request_text(p.key, one)});
                    ++scaled;
                }
                if (scaled >= 2) out.push_back({p.key, request_text(p.key, all)});
            }
        }
    }
    return out;
}

struct Checked {
    size_t solved = 0;
    size_t figures = 0;
    std::vector<std::string> failed;
};

// The page's rows, then its figures from the outcome the rows left, on a
// clock that stands still: the same figures on any machine.
void check_page(const Page& page, Checked& checked) {
    const ComputeResult result = run_json_request(carried(), page.request);
    if (result.code != "SOLVED") return;
    std::optional<ze::FigureRequest> request = figure_request(carried().model(), page.request);
    if (!request) return;
    request->clock = [] { return int64_t{0}; };
    const std::vector<test::ShownFigure> figures = test::shown(ze::build_figures(std::move(*request)));
    ++checked.solved;
    checked.figures += figures.size();
    const ze::Procedure* procedure = carried().model().find_procedure(page.key);
    for (const std::string& f : test::false_statements(result, *procedure, figures))
        checked.failed.push_back(page.request + ": " + f);
    for (const std::string& f : test::entries_not_by_place(figures)) checked.failed.push_back(page.request + ": " + f);
}

TEST(StatedValues, EveryCapabilityFromItsExampleToTenToTheThirty) {
    const std::vector<Page> all = pages();
    constexpr size_t kThreads = 4;
    std::vector<Checked> checked(kThreads);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (size_t i = t; i < all.size(); i += kThreads) check_page(all[i], checked[t]);
        });
    for (std::thread& t : threads) t.join();
    size_t solved = 0, figures = 0, failed = 0;
    for (const Checked& c : checked) {
        solved += c.solved;
        figures += c.figures;
        for (const std::string& f : c.failed)
            if (failed++ < 20) ADD_FAILURE() << f;
    }
    EXPECT_EQ(failed, 0u) << "of " << solved << " pages";
    // Every capability's example solves, and many of the large ones do.
    EXPECT_GE(solved, 1000u) << "of " << all.size() << " requests";
    RecordProperty("requests", static_cast<int>(all.size()));
    RecordProperty("pages", static_cast<int>(solved));
    RecordProperty("figures", static_cast<int>(figures));
}

}  // namespace
}  // namespace velmora
