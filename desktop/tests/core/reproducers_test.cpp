// The inputs that once made the program show something false or unsafe,
// each with what must hold of what it makes of them now. A row is a text
// the program is given and the check of it; a page's row is a request as
// the window sends it, and its check reads the page as a student does:
// every figure text that states an output with "=" gives the output's row
// exactly, a chart of a list's entries labels them by their places, and the
// texts the row names are on the page (a blank between two digits stands
// for the thin space that parts groups of digits); a paragraph's row names
// a text of the fixtures, and its check draws it in reading order, wrapped
// at several widths: every line holds exactly its slice's characters.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/compute.h"
#include "core/data.h"
#include "figure_statements.h"
#include "reading_order_lines.h"

namespace velmora {
namespace {

const ModelEntry& carried() { return model_table().front(); }

struct Row {
    std::string_view input;
    // What fails of the program's answer to the input, one sentence each.
    std::function<std::vector<std::string>(std::string_view input)> holds;
};

// The page of a request as the window draws it: its rows, then its figures
// (which take over the solved outcome); its figure texts state only what
// the rows give, and hold each of `shown` ("" for none) somewhere.
std::function<std::vector<std::string>(std::string_view)> page_holds(std::vector<std::string> shown = {}) {
    return [shown](std::string_view request) {
        const ComputeResult page = run_json_request(carried(), request);
        if (page.code != "SOLVED") return std::vector<std::string>{"not solved: " + page.message};
        const ze::json::Value parsed = ze::json::parse(request).value;
        const ze::Procedure* procedure = carried().model().find_procedure(parsed.find("key")->as_string());
        const std::vector<test::ShownFigure> figures =
            test::shown(figures_for_request(carried().model, request, false, 1.0f));
        std::vector<std::string> failed = test::false_statements(page, *procedure, figures);
        for (std::string& f : test::entries_not_by_place(figures)) failed.push_back(std::move(f));
        for (std::string text : shown) {
            // The blanks between digits are thin spaces, as the figures part groups.
            for (size_t at = text.find(' '); at != std::string::npos; at = text.find(' ', at + 1))
                if (at > 0 && at + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[at - 1])) &&
                    std::isdigit(static_cast<unsigned char>(text[at + 1])))
                    text.replace(at, 1, "\u2009");
            bool found = false;
            for (const auto& [where, t] : test::figure_texts(figures)) found = found || t.find(text) != std::string::npos;
            if (!found) failed.push_back("no figure text holds \"" + text + "\"");
        }
        return failed;
    };
}

// A paragraph of the fixtures drawn in reading order, wrapped from one
// character wide to the whole paragraph.
std::vector<std::string> paragraph_holds(std::string_view name) {
    const std::string given = test::fixture(std::string(name));
    if (given.empty()) return {"the fixture is empty or missing"};
    std::vector<std::string> failed;
    for (const size_t width : {1, 3, 40, 100000})
        for (std::string& fault : test::check_paragraph(given, width).faults)
            failed.push_back(std::to_string(width) + " wide: " + fault);
    return failed;
}

TEST(Reproducers, EachHolds) {
    const Row rows[] = {
        // Hebrew and Latin words between deeply nested embeddings,
        // overrides and isolates: a bidi library once read freed memory
        // there (valgrind sees it; ASan cannot, the library is not built
        // with it).
        {"nested_controls_353.txt", paragraph_holds},
        {"nested_controls_5102.txt", paragraph_holds},
        // 10¹⁵ is no prime: the answer is written whole.
        {R"({"key":"next_prime","inputs":{"n":"999999999999989"}})", page_holds({"= 1 000 000 000 000 037"})},
        {R"({"key":"pigeonhole_needed","inputs":{"boxes":"99999999","at_least":"9999999999984"}})",
         page_holds({"= 999 999 989 998 300 000 018"})},
        {R"({"key":"pigeonhole_needed","inputs":{"boxes":"999999999999997","at_least":"3"}})",
         page_holds({"= 1 999 999 999 999 995"})},
        // The row gives 6192.12, so does the figure.
        {R"({"key":"bernoulli","inputs":{"n":"22"}})", page_holds({"= 6192.12"})},
        // 83 digits: no label holds them, the value is rounded and says so.
        {R"({"key":"bell","inputs":{"n":"77"}})", page_holds({"\u2248 6.73794 × 10⁸²"})},
        // As many true rows as variables: the bars are the rows' places,
        // never the variables.
        {R"({"key":"truth_table","inputs":{"formula":"p <-> q"}})", page_holds({"Every entry of "})},
        {R"({"key":"truth_table","inputs":{"formula":"(a | b) & c"}})", page_holds({"Every entry of "})},
    };
    for (const Row& row : rows)
        for (const std::string& failed : row.holds(row.input)) ADD_FAILURE() << row.input << ": " << failed;
}

}  // namespace
}  // namespace velmora
