// Figures are a function of the request: the points and range of a sweep
// are planned from the request and the work its samples take, never from
// the clock. The clock only decides whether a planned figure is finished,
// and a figure it stops is either drawn as far as it got with a caption that
// says so, or left out and named in the note that closes the last caption.
//
// Every capability whose worked example draws a sweep is drawn unhurried
// (the clock stands still), then again with the clock running out at each
// of its readings in turn, and with requests of its own nearby values;
// every drawing must equal the unhurried one but for what its captions say
// the time left undrawn. The same requests drawn by six threads at once
// draw what one thread draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "figures/driver.h"
#include "figures/values.h"
#include "solved_figures.h"
#include "worked_examples.h"

namespace dm {
namespace {

constexpr std::string_view kCut = "the figure reached its limit of time or work.";

bool is_sweep(const ze::Figure& f) {
    return f.title.find(" as ") != std::string::npos && f.title.ends_with(" varies");
}

// The note on figures left out, which closes the last caption before the
// inputs: " 2 figures were left out as the figures reached their limit of
// time or work: …." (empty when there is none).
std::string left_out_note(const std::vector<ze::Figure>& figures) {
    static const std::regex note("(^| )(A figure was|[0-9]+ figures were) left out as the figures reached their limit of "
                                 "time or work: .*?\\.(?= Your inputs: |$)");
    std::smatch m;
    if (figures.empty() || !std::regex_search(figures.back().caption, m, note)) return std::string();
    return m[0].str();
}

std::string without(std::string text, const std::string& piece) {
    if (piece.empty()) return text;
    if (const size_t at = text.find(piece); at != std::string::npos) text.erase(at, piece.size());
    return text;
}

// The drawing of a figure: its SVG after the caption, with the figure's
// number taken out of its ids.
std::string drawing(const ze::Figure& f) {
    static const std::regex id("zer-[a-z0-9-]*?-[0-9]+-k");
    const size_t desc = f.svg.find("</desc>");
    return std::regex_replace(desc == std::string::npos ? f.svg : f.svg.substr(desc), id, "zer-N-k");
}

// The input a sweep's title names: "n" of "… as n varies".
std::string varied_part(const std::string& title) {
    const size_t as = title.rfind(" as ") + 4;
    std::string input = title.substr(as, title.size() - as - std::string_view(" varies").size());
    if (input.ends_with(',')) input.pop_back();  // "as q, different from p, varies"
    return input;
}

// What a drawing made under a limit changed of the unhurried one without
// saying so; empty when it says all. A figure must be there as it was, or
// have a caption that says the limit cut it, or be named in the note on
// figures left out; a figure the unhurried drawing lacks comes only with
// such a note, or says that the limit cut it (a sweep of fewer points may
// show a change the whole range hides).
std::string unsaid(const std::vector<ze::Figure>& whole, const std::vector<ze::Figure>& hurried) {
    const std::string note = left_out_note(hurried);
    for (const ze::Figure& w : whole) {
        const ze::Figure* h = nullptr;
        for (const ze::Figure& f : hurried)
            if (f.title == w.title) h = &f;
        if (h != nullptr) {
            if (without(h->caption, note) == w.caption && drawing(*h) == drawing(w)) continue;
            if (h->caption.find(kCut) != std::string::npos) continue;
            return "changed without a word: " + w.title + "\n  was: " + w.caption + "\n  now: " + h->caption;
        }
        // A sweep is named by the input it varies; the other kinds by their
        // kind. A sweep cut short may be titled by its text answer, which
        // its fewer points do not see change.
        if (is_sweep(w) ? note.find(varied_part(w.title)) != std::string::npos : !note.empty()) continue;
        bool cut_sweep = false;
        for (const ze::Figure& f : hurried)
            cut_sweep = cut_sweep || (is_sweep(w) && is_sweep(f) && varied_part(f.title) == varied_part(w.title) &&
                                      f.caption.find(kCut) != std::string::npos);
        if (cut_sweep) continue;
        return "left out without a word: " + w.title + (note.empty() ? "" : "\n  note: " + note);
    }
    for (const ze::Figure& h : hurried) {
        bool known = false;
        for (const ze::Figure& w : whole) known = known || w.title == h.title;
        if (!known && note.empty() && h.caption.find(kCut) == std::string::npos)
            return "a figure the unhurried drawing lacks, with no note: " + h.title;
    }
    return std::string();
}

const ze::FigureClock kStill = [] { return int64_t{0}; };

// A clock that reads `stop` times before the figures' time is spent.
ze::FigureClock running_out_after(size_t stop) {
    return [read = size_t{0}, stop]() mutable { return read++ < stop ? int64_t{0} : int64_t{1'000'000'000}; };
}

// A clock of a machine under load: each reading 3 ms after the one before,
// so that the figures' 250 ms pass after some 80 readings.
ze::FigureClock loaded() {
    return [now = int64_t{0}]() mutable { return now += 3'000'000; };
}

struct Request {
    std::string key;
    ze::RequestInputs inputs;
    std::string shown;  // for messages
};

std::string shown(const std::string& key, const ze::RequestInputs& inputs) {
    std::string s = key + " {";
    for (const auto& [name, value] : inputs) s += " " + name + " = " + ze::input_text(value).value_or("(list)");
    return s + " }";
}

Request request(std::string key, std::vector<std::pair<std::string, std::string>> inputs) {
    Request r{std::move(key), {}, {}};
    for (auto& [name, text] : inputs) r.inputs.emplace_back(std::move(name), ze::InputValue::text(std::move(text)));
    r.shown = shown(r.key, r.inputs);
    return r;
}

// The worked examples whose unhurried figures hold a sweep.
std::vector<Request> sweep_examples() {
    std::vector<Request> out;
    for (const WorkedExample& w : worked_examples()) {
        const Solved s = solve_with_figures(w.key, w.inputs, kStill);
        bool swept = false;
        for (const ze::Figure& f : s.figures) swept = swept || is_sweep(f);
        if (swept) out.push_back(Request{w.key, w.inputs, shown(w.key, w.inputs)});
    }
    return out;
}

bool word_char(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '.';
}

// The text with each whole number of at most 12 digits that stands alone
// ("240", "-3", the entries of "3, 3, 2") moved to a value drawn within half
// its size (at least 3) around it; parts of names and decimals stay.
std::string moved_numbers(const std::string& text, std::mt19937& random, bool& moved) {
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        const bool starts = text[i] >= '0' && text[i] <= '9' && (i == 0 || !word_char(text[i - 1]));
        size_t end = i;
        while (starts && end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
        if (!starts || end - i > 12 || (end < text.size() && word_char(text[end]))) {
            out += text[i++];
            while (starts && i < end) out += text[i++];
            continue;
        }
        const bool negative = !out.empty() && out.back() == '-' && (out.size() == 1 || !word_char(out[out.size() - 2]));
        if (negative) out.pop_back();
        const int64_t n = (negative ? -1 : 1) * std::stoll(text.substr(i, end - i));
        const int64_t reach = std::max<int64_t>(3, (n < 0 ? -n : n) / 2);
        out += std::to_string(n + std::uniform_int_distribution<int64_t>(-reach, reach)(random));
        moved = true;
        i = end;
    }
    return out;
}

// Requests near a worked example: the whole numbers of its inputs moved
// (moved_numbers); only requests that solve are kept.
std::vector<Request> nearby(const Request& example, size_t count, uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<Request> out;
    for (size_t attempt = 0; attempt < 8 * count && out.size() < count; ++attempt) {
        Request r{example.key, example.inputs, {}};
        bool moved = false;
        for (auto& [name, value] : r.inputs)
            if (const std::optional<std::string> text = ze::input_text(value))
                value = ze::InputValue::text(moved_numbers(*text, random, moved));
        if (!moved) break;
        ze::Outcome outcome;
        ze::solve_request(outcome, get_model(), r.key, r.inputs, std::nullopt);
        if (outcome.outcome != "SOLVED") continue;
        r.shown = shown(r.key, r.inputs);
        out.push_back(std::move(r));
    }
    return out;
}

// The clock readings of one unhurried drawing.
size_t readings_of(const Request& r) {
    size_t readings = 0;
    solve_with_figures(r.key, r.inputs, [&readings] {
        ++readings;
        return int64_t{0};
    });
    return readings;
}

// Requests last round drew differently under load: a sweep of fewer points
// with no word of it, or no sweep at all.
TEST(FiguresPlanned, LoadChangesNoFigureSilently) {
    const std::vector<Request> rows = {
        request("nth_prime", {{"n", "100000"}}),
        request("bernoulli", {{"n", "77"}}),
        request("bernoulli", {{"n", "87"}}),
        request("cf_sqrt", {{"d", "549755813888"}}),
    };
    for (const Request& r : rows) {
        const Solved whole = solve_with_figures(r.key, r.inputs, kStill);
        bool swept = false;
        for (const ze::Figure& f : whole.figures) swept = swept || is_sweep(f);
        EXPECT_TRUE(swept) << r.shown;
        const Solved hurried = solve_with_figures(r.key, r.inputs, loaded());
        EXPECT_EQ(unsaid(whole.figures, hurried.figures), "") << r.shown;
    }
}

// The planned work leaves the quiet drawing as it was: the first sweep of
// nth_prime n = 100 000 runs from 99 980 to 100 020 in 41 points.
TEST(FiguresPlanned, NthPrimeSweepKeepsItsPlan) {
    const Request r = request("nth_prime", {{"n", "100000"}});
    const Solved whole = solve_with_figures(r.key, r.inputs, kStill);
    ASSERT_FALSE(whole.figures.empty());
    const ze::Figure& sweep = whole.figures.front();
    ASSERT_TRUE(is_sweep(sweep)) << sweep.title;
    const std::string range = " runs from 99\xE2\x80\x89" "980 to 100\xE2\x80\x89" "020, every other input as you "
                              "entered it (41 points).";
    EXPECT_NE(sweep.caption.find(range), std::string::npos) << sweep.caption;
}

// A sweep whose line leaves the axis says where and by how much: the
// Extended Euclidean worked example's gcd reaches 46 and 23 off its axis.
TEST(FiguresPlanned, ValuesBeyondTheAxisAreNamed) {
    const Request r = request("extended_gcd", {{"a", "240"}, {"b", "46"}});
    const Solved s = solve_with_figures(r.key, r.inputs, kStill);
    const ze::Figure* gcd = nullptr;
    for (const ze::Figure& f : s.figures)
        if (f.title == "Gcd(a, b) as first positive integer varies") gcd = &f;
    ASSERT_NE(gcd, nullptr);
    EXPECT_NE(gcd->caption.find(" 2 values lie above the axis: 46 at a = 230, 23 at a = 253."), std::string::npos)
        << gcd->caption;
}

// A request whose only figures are sweeps, its time spent before they
// start: the note stands alone and names the sweep, so the page never reads
// as if the inputs had no figure.
TEST(FiguresPlanned, TheNoteStandsAloneWhenNothingIsDrawn) {
    const Request r = request("graphical_sequence", {{"degrees", "3, 3, 2, 2, 2"}});
    const Solved whole = solve_with_figures(r.key, r.inputs, kStill);
    ASSERT_FALSE(whole.figures.empty());
    const Solved hurried = solve_with_figures(r.key, r.inputs, running_out_after(1));
    ASSERT_EQ(hurried.figures.size(), 1u);
    const ze::Figure& alone = hurried.figures[0];
    EXPECT_EQ(alone.title, "Figures left out");
    EXPECT_NE(alone.caption.find(" left out as the figures reached their limit of time or work: "), std::string::npos)
        << alone.caption;
    for (const ze::Figure& f : whole.figures) {
        ASSERT_TRUE(is_sweep(f)) << f.title;
        EXPECT_NE(alone.caption.find(varied_part(f.title)), std::string::npos) << alone.caption;
    }
}

// The clock runs out at every reading of the unhurried drawing in turn, for
// every worked example with a sweep and 20 requests near each. The examples
// are cut into slices that CTest runs side by side, and each slice shares its
// requests out to the cores, each thread drawing its own in turn.
constexpr size_t kTimeOutSlices = 4;

class TimeRunningOut : public ::testing::TestWithParam<size_t> {};

TEST_P(TimeRunningOut, AtEveryReadingChangesNothingSilently) {
    const std::vector<Request> examples = sweep_examples();
    ASSERT_GT(examples.size(), 20u);
    std::vector<Request> requests;
    size_t sliced = 0;
    for (size_t k = GetParam(); k < examples.size(); k += kTimeOutSlices) {
        ++sliced;
        requests.push_back(examples[k]);
        for (Request& r : nearby(examples[k], 20, static_cast<uint32_t>(84 + k))) requests.push_back(std::move(r));
    }
    std::atomic<size_t> next{0}, drawings{0}, cut{0}, left{0}, failures{0};
    std::mutex report_lock;
    std::string report;
    auto draw_each = [&] {
        for (size_t i = next++; i < requests.size(); i = next++) {
            const Request& r = requests[i];
            const Solved whole = solve_with_figures(r.key, r.inputs, kStill);
            const size_t readings = readings_of(r);
            for (size_t stop = 0; stop <= readings; ++stop) {
                const Solved hurried = solve_with_figures(r.key, r.inputs, running_out_after(stop));
                ++drawings;
                for (const ze::Figure& f : hurried.figures) cut += f.caption.find(kCut) != std::string::npos;
                left += !left_out_note(hurried.figures).empty();
                const std::string wrong = unsaid(whole.figures, hurried.figures);
                if (wrong.empty() || failures++ >= 6) continue;
                const std::lock_guard<std::mutex> hold(report_lock);
                report += "\n" + r.shown + ", time out after " + std::to_string(stop) + " of " +
                          std::to_string(readings) + " readings: " + wrong;
            }
        }
    };
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < std::max(std::thread::hardware_concurrency(), 4u); ++t) threads.emplace_back(draw_each);
    for (std::thread& th : threads) th.join();
    RecordProperty("drawings", static_cast<int>(drawings.load()));
    EXPECT_GE(requests.size(), 15 * sliced);
    EXPECT_GT(cut.load(), 0u) << "no sweep was drawn cut short";
    EXPECT_GT(left.load(), 0u) << "no figure was left out";
    EXPECT_EQ(failures.load(), 0u) << drawings << " drawings" << report;
}

INSTANTIATE_TEST_SUITE_P(Slices, TimeRunningOut, ::testing::Range<size_t>(0, kTimeOutSlices));

// Six threads drawing the same requests at once draw what one thread draws:
// with the clock standing still exactly the same; on the real clock the
// same but for what a caption or note says the time left undrawn.
TEST(FiguresPlanned, SixThreadsDrawAsOne) {
    std::vector<Request> requests;
    uint32_t seed = 4;
    for (const Request& example : sweep_examples()) {
        requests.push_back(example);
        for (Request& r : nearby(example, 2, seed++)) requests.push_back(std::move(r));
    }
    std::vector<std::vector<ze::Figure>> alone;
    for (const Request& r : requests) alone.push_back(solve_with_figures(r.key, r.inputs, kStill).figures);

    for (const bool real_clock : {false, true}) {
        std::vector<std::vector<std::vector<ze::Figure>>> drawn(6, std::vector<std::vector<ze::Figure>>(requests.size()));
        std::vector<std::thread> threads;
        for (size_t t = 0; t < 6; ++t)
            threads.emplace_back([&, t] {
                // Each thread starts at its own place in the list, so
                // different requests run side by side.
                for (size_t k = 0; k < requests.size(); ++k) {
                    const size_t i = (k + t * requests.size() / 6) % requests.size();
                    const Request& r = requests[i];
                    drawn[t][i] = real_clock ? solve_with_figures(r.key, r.inputs, ze::steady_clock_ns).figures
                                             : solve_with_figures(r.key, r.inputs, kStill).figures;
                }
            });
        for (std::thread& th : threads) th.join();
        for (size_t t = 0; t < 6; ++t)
            for (size_t i = 0; i < requests.size(); ++i) {
                if (real_clock) {
                    EXPECT_EQ(unsaid(alone[i], drawn[t][i]), "") << requests[i].shown << " on thread " << t;
                    continue;
                }
                ASSERT_EQ(drawn[t][i].size(), alone[i].size()) << requests[i].shown << " on thread " << t;
                for (size_t f = 0; f < alone[i].size(); ++f) {
                    EXPECT_EQ(drawn[t][i][f].caption, alone[i][f].caption) << requests[i].shown;
                    EXPECT_EQ(drawn[t][i][f].svg, alone[i][f].svg) << requests[i].shown;
                }
            }
    }
}

}  // namespace
}  // namespace dm
