// The truth-table figure of every logic capability tells what the tiles
// tell: each row of each drawn column (a formula's column, the answer's
// column, a Karnaugh map's cells) holds the value that the formula takes
// on that row by the truth_table capability, and the caption's count of
// true rows is the one the tiles give (for an equivalence, 2^v minus the
// differing rows). Over the worked examples and over formulas made here:
// constants, contradictions, tautologies, formulas of different variables,
// deep parentheses and 1 to 8 variables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "figures/driver.h"
#include "figures/sampler.h"
#include "figures/scan.h"
#include "framework/lib.h"
#include "json/json.h"
#include "solver/engine.h"
#include "solved_figures.h"
#include "worked_examples.h"

namespace dm {
namespace {

const ze::json::Value* tile(const Solved& s, const std::string& name) {
    for (const ze::SampleValue& v : s.tiles)
        if (v.name == name) return &v.value;
    return nullptr;
}

// A formula's truth table by the truth_table capability: its variables in
// ascending order and its value on each row.
struct FormulaTable {
    std::vector<std::string> variables;
    std::string values;
};

std::optional<FormulaTable> formula_table(const std::string& formula) {
    ze::Outcome outcome;
    ze::solve_request(outcome, get_model(), "truth_table", {{"formula", ze::InputValue::text(formula)}}, std::nullopt);
    if (outcome.outcome != "SOLVED") return std::nullopt;
    FormulaTable t;
    for (const ze::SampleValue& v : ze::outcome_values(get_model(), "truth_table", outcome)) {
        if (v.name == "variables")
            for (const ze::json::Value& name : v.value.as_array()) t.variables.push_back(name.as_string());
        if (v.name == "values") t.values = v.value.as_string();
    }
    return t;
}

// The formula's value on row r of a table over `variables` (the first the
// most significant bit).
int value_on(const FormulaTable& t, const std::vector<std::string>& variables, size_t r) {
    size_t own = 0;
    for (const std::string& name : t.variables) {
        size_t bit = 0;
        for (size_t i = 0; i < variables.size(); ++i)
            if (variables[i] == name) bit = (r >> (variables.size() - 1 - i)) & 1;
        own = own * 2 + bit;
    }
    return t.values.at(own) == '1' ? 1 : 0;
}

// One text element of a figure: its class, place, anchor and text.
struct SvgText {
    std::string cls, anchor, text;
    double x = 0, y = 0;
};

std::string attribute(const std::string& head, const std::string& name) {
    const size_t at = head.find(" " + name + "=\"");
    if (at == std::string::npos) return "";
    const size_t start = at + name.size() + 3;
    return head.substr(start, head.find('"', start) - start);
}

std::vector<SvgText> svg_text_elements(const std::string& svg) {
    std::vector<SvgText> out;
    for (size_t at = svg.find("<text"); at != std::string::npos; at = svg.find("<text", at + 1)) {
        const size_t open = svg.find('>', at), close = svg.find("</text>", at);
        if (open == std::string::npos || close == std::string::npos) break;
        const std::string head = svg.substr(at, open - at);
        SvgText t{attribute(head, "class"), attribute(head, "text-anchor"), svg.substr(open + 1, close - open - 1)};
        const std::string x = attribute(head, "x"), y = attribute(head, "y");
        if (x.empty() || y.empty()) continue;
        t.x = std::stod(x);
        t.y = std::stod(y);
        out.push_back(std::move(t));
    }
    return out;
}

// The drawn columns of a truth-table figure by header, each with its value
// per row number ('-' where nothing is drawn); a Karnaugh map gives one
// column, "cells". The row of a table is read from its variable digits,
// the row of a cell from its row and column labels (Gray code), never from
// the drawing order.
std::map<std::string, std::map<size_t, std::string>> drawn_columns(const std::string& svg, size_t n) {
    std::map<std::string, std::map<size_t, std::string>> out;
    const std::vector<SvgText> texts = svg_text_elements(svg);
    if (n <= 4) {
        std::vector<const SvgText*> headers;
        for (const SvgText& t : texts)
            if (t.cls == "zep-bt") headers.push_back(&t);
        if (headers.empty()) return out;
        std::map<double, std::vector<const SvgText*>> rows;
        for (const SvgText& t : texts)
            if ((t.cls == "zep-t" || t.cls == "zep-ct") && t.y > headers[0]->y) rows[t.y].push_back(&t);
        const auto column_of = [&](const SvgText& t) {
            size_t best = 0;
            for (size_t c = 1; c < headers.size(); ++c)
                if (std::abs(headers[c]->x - t.x) < std::abs(headers[best]->x - t.x)) best = c;
            return best;
        };
        for (const auto& [y, cells] : rows) {
            size_t r = 0;
            std::map<size_t, std::string> by_column;
            for (const SvgText* t : cells) by_column[column_of(*t)] = t->text;
            for (size_t j = 0; j < n; ++j) r = r * 2 + (by_column[j] == "1" ? 1 : 0);
            for (size_t c = n; c < headers.size(); ++c)
                out[headers[c]->text][r] = by_column.count(c) ? by_column[c] : "?";
        }
        return out;
    }
    std::vector<const SvgText*> column_labels, row_labels;
    for (const SvgText& t : texts)
        if (t.cls == "zep-lt") (t.anchor == "end" ? row_labels : column_labels).push_back(&t);
    const size_t q = n - n / 2;
    for (const SvgText& t : texts) {
        if (t.cls != "zep-ct") continue;
        const SvgText* col = nullptr;
        const SvgText* row = nullptr;
        for (const SvgText* c : column_labels)
            if (col == nullptr || std::abs(c->x - t.x) < std::abs(col->x - t.x)) col = c;
        for (const SvgText* c : row_labels)
            if (row == nullptr || std::abs(c->y - t.y) < std::abs(row->y - t.y)) row = c;
        if (col == nullptr || row == nullptr) continue;
        out["cells"][(std::stoul(row->text, nullptr, 2) << q) | std::stoul(col->text, nullptr, 2)] = t.text;
    }
    return out;
}

const ze::Figure* truth_table_of(const Solved& s) {
    for (const ze::Figure& f : s.figures)
        if (f.title.starts_with("Truth table")) return &f;
    return nullptr;
}

// The variables a title "Truth table of ... over p, q" or "Truth table:
// value for every value of p, q" names.
std::vector<std::string> title_variables(const std::string& title) {
    const size_t over = title.rfind(title.starts_with("Truth table:") ? " of " : " over ");
    std::vector<std::string> out;
    std::string rest = title.substr(over + (title.starts_with("Truth table:") ? 4 : 6));
    for (size_t at = 0; at <= rest.size();) {
        const size_t comma = std::min(rest.find(", ", at), rest.size());
        out.push_back(rest.substr(at, comma - at));
        at = comma + 2;
    }
    return out;
}

// The caption's count of true rows and its number of rows.
std::optional<std::pair<size_t, size_t>> caption_count(const std::string& caption) {
    static const std::regex count(R"(([0-9]+) of ([0-9]+) (rows make it true|rows give true|give a nonzero value))");
    std::smatch m;
    if (!std::regex_search(caption, m, count)) return std::nullopt;
    return std::make_pair(std::stoul(m[1].str()), std::stoul(m[2].str()));
}

struct Case {
    std::string key;
    ze::RequestInputs inputs;
};

ze::RequestInputs texts(std::initializer_list<std::pair<const char*, std::string>> pairs) {
    ze::RequestInputs out;
    for (const auto& [name, text] : pairs) out.emplace_back(name, ze::InputValue::text(text));
    return out;
}

// A formula over x1 .. xk, made of every operator, constants and
// parentheses to some depth, each variable occurring at least once.
std::string made_formula(std::mt19937& rng, size_t k) {
    static const char* const kOperators[] = {" & ", " | ", " ^ ", " -> ", " <-> ", " and ", " or "};
    std::string f = "x1";
    for (size_t i = 2; i <= k; ++i) {
        const std::string v = "x" + std::to_string(i);
        const std::string op = kOperators[rng() % 7];
        f = rng() % 2 ? "(" + f + op + v + ")" : "(" + v + op + "~" + f + ")";
    }
    switch (rng() % 4) {
        case 0: return f + " | 0";
        case 1: return "~(" + f + ") & true";
        case 2: return "((" + f + "))";
        default: return f;
    }
}

std::vector<Case> cases() {
    std::vector<Case> out;
    for (const WorkedExample& w : worked_examples())
        if (w.key.starts_with("logic_") || w.key.starts_with("minimal_") || w.key == "truth_table")
            out.push_back({w.key, w.inputs});
    const std::vector<std::string> one = {
        "p & ~p", "p | ~p", "p -> p", "1 & p", "p | 0", "true & p", "((((((((p)))))))) & q", "~~~~~~~~p | q",
        "(p -> q) & (q -> r) -> (p -> r)", "a & b & c & d", "a ^ b ^ c ^ d ^ e", "a & b & c & d & e & f",
        "(rain & sunny) | (x1 -> x2) | (x3 & ~x1)", "a | b | c | d | e | f | g", "a & b & c & d & e & f & g & h"};
    std::mt19937 rng(73);
    std::vector<std::string> made;
    for (size_t k = 1; k <= 8; ++k) made.push_back(made_formula(rng, k));
    for (const char* key : {"logic_tautology", "logic_contradiction", "logic_satisfiable", "truth_table", "minimal_dnf",
                            "minimal_cnf"}) {
        for (const std::string& f : one) out.push_back({key, texts({{"formula", f}})});
        for (const std::string& f : made) out.push_back({key, texts({{"formula", f}})});
    }
    const std::vector<std::pair<std::string, std::string>> pairs = {
        {"p", "p | (q & ~q)"}, {"p & ~p", "q"},          {"p & q", "p"},      {"((((((((p))))))))", "~~~~~~~~p"},
        {"1", "p | ~p"},       {"p -> q", "~q -> ~p"},   {"p & q", "r | s"},  {"a & b & c", "d | e | f"},
        {"true", "q"},         {"a ^ b", "c & d & e"},   {"p", "q"}};
    for (const auto& [f1, f2] : pairs) out.push_back({"logic_equivalence", texts({{"formula1", f1}, {"formula2", f2}})});
    for (size_t k = 1; k < made.size(); ++k)
        out.push_back({"logic_equivalence", texts({{"formula1", made[k - 1]}, {"formula2", made[k]}})});
    for (size_t k = 1; k <= 7; ++k) {
        std::string assignment;
        for (size_t i = 1; i <= k; ++i)
            assignment += (i > 1 ? ", x" : "x") + std::to_string(i) + " = " + (rng() % 2 ? "true" : "0");
        out.push_back({"logic_evaluate", texts({{"formula", made[k - 1]}, {"assignment", assignment}})});
    }
    return out;
}

std::string text_of(const ze::RequestInputs& inputs, const std::string& name) {
    for (const auto& [n, v] : inputs)
        if (n == name) return v.as_text();
    return "";
}

// What the check of one request's truth table found: whether a table was
// drawn, and each way it disagrees with the formula or the tiles.
struct TableCheck {
    bool drawn = false;
    std::vector<std::string> problems;
};

// Checks the truth-table figure of one solved request against the
// formula's values and the tiles: every drawn cell holds the value its row
// must hold, and the caption counts the true rows the tiles count. With
// `must_draw`, a table the tiles judge must be there.
TableCheck check_truth_table(const Case& c, const Solved& s, bool must_draw) {
    TableCheck out;
    std::string where = c.key;
    for (const auto& [n, v] : c.inputs) where += " " + n + "='" + v.as_text() + "'";
    const auto problem = [&](const std::string& what) { out.problems.push_back(where + ": " + what); };
    if (s.tiles.empty()) {
        // The minimal forms take at most six variables.
        if (!c.key.starts_with("minimal_")) problem("not solved");
        return out;
    }
    const ze::Figure* figure = truth_table_of(s);
    const bool equivalence = c.key == "logic_equivalence", evaluate = c.key == "logic_evaluate";
    if (text_of(c.inputs, equivalence ? "formula1" : "formula").empty()) {
        // minimal_sop_minterms: rows by number, no formula to tabulate.
        if (figure != nullptr) problem("a truth table without a formula");
        return out;
    }
    const std::optional<FormulaTable> t1 = formula_table(text_of(c.inputs, equivalence ? "formula1" : "formula"));
    const std::optional<FormulaTable> t2 = equivalence ? formula_table(text_of(c.inputs, "formula2")) : std::nullopt;
    if (!t1) {
        problem("the truth_table capability does not read the formula");
        return out;
    }
    // The tables over at most six variables that the tiles judge are
    // drawn; a lone variable on both sides of an equivalence is no
    // formula to draw.
    std::set<std::string> names(t1->variables.begin(), t1->variables.end());
    if (t2) names.insert(t2->variables.begin(), t2->variables.end());
    const std::vector<std::string> union_vars(names.begin(), names.end());
    // A text without an operator is a formula only beside one that has
    // one ("p" against "p | (q & ~q)").
    const bool formula = ze::scan_formula(text_of(c.inputs, equivalence ? "formula1" : "formula")) ||
                         (equivalence && ze::scan_formula(text_of(c.inputs, "formula2")));
    const bool drawable = formula && !union_vars.empty() && union_vars.size() <= 6 &&
                          (c.key.starts_with("logic_") || c.key == "truth_table");
    if (drawable && must_draw && figure == nullptr) problem("no truth table");
    if (figure == nullptr) return out;
    out.drawn = true;

    const std::vector<std::string> variables = title_variables(figure->title);
    const size_t n = variables.size(), rows = size_t{1} << n;
    if (!evaluate && variables != union_vars) problem("variables of the title: " + figure->title);
    if (n > 6) return out;
    // The value the answer column must hold on each row.
    std::vector<int> answer(rows);
    for (size_t r = 0; r < rows; ++r) {
        const int v1 = value_on(*t1, variables, r);
        answer[r] = equivalence ? (v1 == value_on(*t2, variables, r) ? 1 : 0) : v1;
    }
    const auto columns = drawn_columns(figure->svg, n);
    if (columns.empty()) problem("nothing drawn");
    for (const auto& [header, values] : columns) {
        if (values.size() != rows)
            problem("column " + header + " has " + std::to_string(values.size()) + " of " + std::to_string(rows) + " rows");
        size_t wrong = 0;
        std::string first;
        for (const auto& [r, text] : values) {
            int expected = answer[r];
            if (header == "formula1") expected = value_on(*t1, variables, r);
            if (header == "formula2") expected = value_on(*t2, variables, r);
            if (text != std::to_string(expected) && wrong++ == 0)
                first = "row " + std::to_string(r) + " shows " + text + " for " + std::to_string(expected);
        }
        if (wrong != 0)
            problem("column " + header + ": " + std::to_string(wrong) + " of " + std::to_string(values.size()) +
                    " cells wrong, first " + first);
    }
    if (equivalence && n <= 4 && (!columns.count("formula1") || !columns.count("formula2")))
        problem("a formula's column missing");

    // The caption's count is the tiles'.
    const std::optional<std::pair<size_t, size_t>> count = caption_count(figure->caption);
    if (!count) {
        problem("no count in the caption: " + figure->caption);
        return out;
    }
    if (count->second != rows) problem("the caption counts " + std::to_string(count->second) + " rows");
    size_t expected = 0;
    for (const int v : answer) expected += static_cast<size_t>(v);
    const auto whole = [&](const char* name) -> size_t {
        const ze::json::Value* v = tile(s, name);
        if (v == nullptr || !v->is_number()) {
            problem(std::string("no tile ") + name);
            return 0;
        }
        return static_cast<size_t>(v->as_double());
    };
    if (c.key == "logic_tautology") expected = rows - whole("false_rows");
    if (c.key == "logic_contradiction") expected = whole("true_rows");
    if (c.key == "logic_satisfiable") expected = whole("models");
    if (c.key == "truth_table") expected = whole("true_rows");
    if (equivalence) expected = rows - whole("differing_rows");
    if (count->first != expected)
        problem("the caption counts " + std::to_string(count->first) + " true rows, the tiles " +
                std::to_string(expected) + ": " + figure->caption);
    if (equivalence && tile(s, "equivalent")->as_bool() != (count->first == rows))
        problem("the caption's count disagrees with the equivalent tile");
    return out;
}

// Counts the tables drawn and the tables that disagree, and reports the
// first few disagreements.
struct Tally {
    size_t drawn = 0, left_out = 0, wrong = 0;
    void add(const TableCheck& check) {
        (check.drawn ? drawn : left_out) += 1;
        if (check.problems.empty()) return;
        if (wrong++ < 5)
            for (const std::string& p : check.problems) ADD_FAILURE() << p;
    }
};

TEST(TruthTables, ColumnsAndCountsAgreeWithTheTiles) {
    Tally tally;
    for (const Case& c : cases()) tally.add(check_truth_table(c, solve_with_figures(c.key, c.inputs), true));
    EXPECT_EQ(tally.wrong, 0u);
    EXPECT_GE(tally.drawn, 60u);
}

// The worked example of every logic capability, and requests of five and
// six variables where the capability takes them: the requests whose tables
// take the most samples.
std::vector<Case> logic_requests() {
    std::vector<Case> out;
    for (const WorkedExample& w : worked_examples())
        if (w.key.starts_with("logic_") || w.key.starts_with("minimal_") || w.key == "truth_table")
            out.push_back({w.key, w.inputs});
    for (const char* key : {"logic_tautology", "logic_contradiction", "logic_satisfiable", "truth_table", "minimal_dnf"})
        for (const char* f : {"(x1 | x2 | x3) & ~(x4 & x5 & x6)", "x1 -> x2 -> x3 -> x4 -> x5 -> x6"})
            out.push_back({key, texts({{"formula", f}})});
    out.push_back({"logic_contradiction", texts({{"formula", "(a & b) | (c ^ d) | ~e"}})});
    out.push_back({"logic_equivalence", texts({{"formula1", "(x1 | x2) & x3"}, {"formula2", "x1 & x3 | x2 & x3 | x4 & ~x4"}})});
    out.push_back({"logic_equivalence", texts({{"formula1", "x1 -> x2 -> x3"}, {"formula2", "x4 | x5 | x6"}})});
    out.push_back({"logic_evaluate",
                   texts({{"formula", "(x1 -> x2) & (x3 | x4) & ~x5"}, {"assignment", "x1 = 1, x2 = 0, x3 = 1, x4 = 0, x5 = 1"}})});
    return out;
}

// Under a time limit a truth table may be left out, never drawn from
// another quantity: the sampler's time runs out at every clock reading in
// turn (the clock stands still until then, then reads a second later), and
// also creeps on by a fixed step at each reading, so that the sampler's
// estimate of the samples that still fit shrinks as it would on a loaded
// machine. Every table drawn holds the formula's values.
TEST(TruthTables, EveryStopOfTheClockDrawsTheFormulaOrNothing) {
    Tally tally;
    for (const Case& c : logic_requests()) {
        // The readings of a whole figure set.
        size_t readings = 0;
        solve_with_figures(c.key, c.inputs, [&readings] {
            ++readings;
            return int64_t{0};
        });
        ASSERT_GT(readings, 0u) << c.key;
        for (size_t stop = 0; stop <= readings; ++stop) {
            size_t read = 0;
            const Solved s = solve_with_figures(c.key, c.inputs, [&read, stop] {
                return read++ < stop ? int64_t{0} : int64_t{1'000'000'000};
            });
            tally.add(check_truth_table(c, s, stop == readings));
        }
        for (const int64_t step_ms : {1, 3, 10, 30, 100}) {
            int64_t now = 0;
            const Solved s = solve_with_figures(c.key, c.inputs, [&now, step_ms] { return now += step_ms * 1'000'000; });
            tally.add(check_truth_table(c, s, false));
        }
    }
    EXPECT_EQ(tally.wrong, 0u) << "of " << tally.drawn << " tables drawn";
    // Both kinds of outcome are seen.
    EXPECT_GT(tally.drawn, 0u);
    EXPECT_GT(tally.left_out, 0u);
}

// Many figure sets at once, on the steady clock, from several threads: the
// load that makes a figure run short of time. Each table drawn holds the
// formula's values and counts its rows as the tiles do.
TEST(TruthTables, ManyThreadsAtOnceDrawTheFormula) {
    const std::vector<Case> requests = logic_requests();
    constexpr size_t kThreads = 6, kRounds = 8;
    // Each thread starts at another request, so that different
    // capabilities are drawn at the same moment.
    const auto request_of = [&requests](size_t thread, size_t k) -> const Case& {
        return requests[(k + thread * 3) % requests.size()];
    };
    std::vector<std::vector<Solved>> results(kThreads);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (size_t k = 0; k < kRounds * requests.size(); ++k) {
                const Case& c = request_of(t, k);
                results[t].push_back(solve_with_figures(c.key, c.inputs, ze::steady_clock_ns));
            }
        });
    for (std::thread& thread : threads) thread.join();
    Tally tally;
    for (size_t t = 0; t < kThreads; ++t)
        for (size_t k = 0; k < results[t].size(); ++k) tally.add(check_truth_table(request_of(t, k), results[t][k], false));
    EXPECT_EQ(tally.wrong, 0u) << "of " << tally.drawn << " tables drawn";
    EXPECT_GT(tally.drawn, 0u);
}

}  // namespace
}  // namespace dm
