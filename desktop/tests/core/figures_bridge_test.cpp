/*
 * Checks how a JSON solve request becomes drawn figures, and when an earlier solve is reused on
 * the way. A solve leaves its outcome in a slot that belongs to the thread; figure_request copies
 * a matching outcome out of it, while figures_for_request takes it and leaves the slot empty. The
 * order of calls inside a test therefore matters, since each solve or drawing changes what the
 * next call finds. A small counting model makes reuse measurable, and the carried model supplies
 * real lists, worked examples and both colour themes.
 */
#include <libxml/parser.h>

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <stdexcept>

#include <fmt/format.h>

#include "core/compute.h"
#include "core/form.h"
#include "same_result.h"

namespace velmora {
namespace {

using ze::json::Value;

// A one-procedure model that counts its solves.
constexpr std::string_view kCountingPack = R"pack({
 "model": "counting", "relations": [], "kinds": {"number": {"unit": "1"}},
 "procedures": [
  {"key": "twice", "name": "Twice", "primary": "y", "native": true,
   "inputs": [{"symbol": "n", "kind": "number", "meaning": "a count", "type": "integer"}],
   "outputs": [{"symbol": "y", "kind": "number", "meaning": "twice the count"}]}
 ]})pack";

// Raised by the counting model's native callback and never reset, so the tests take a reading
// before a call and compare differences. Absolute values would depend on which tests ran earlier.
std::atomic<size_t> counted_solves{0};

// The model is built once, on the first call, and the same object is returned from then on. Tests
// rely on that when they compare its address.
const ze::Model& counting_model() {
    static const ze::Model model = [] {
        ze::TextResult<ze::Model> loaded = ze::load_pack(kCountingPack);
        ze::Model m = std::move(loaded.value());
        // The pack only declares the procedure as native; the computation itself is attached here,
        // after loading and before the model is first handed out.
        m.native = [](std::string_view key, const ze::CoercedInputs& in) {
            // Counted before any check, so a refused input such as n = -1 raises the counter as
            // well.
            ++counted_solves;
            if (key != "twice") return ze::ProcedureResult::none();
            const int64_t n = in.at("n").as_integer();
            // Gives the tests a request that is well formed but not solved, which they use to see
            // what a failed solve does to the slot.
            if (n < 0) return ze::ProcedureResult::error("n: must be at least 0");
            ze::ProcedureRows rows;
            // For n = 4 the single output row is y = 8.
            rows.rows.emplace_back("y", Value::from_int(2 * n));
            return ze::ProcedureResult::ok(std::move(rows));
        };
        return m;
    }();
    return model;
}

const ModelEntry kCounting{"counting", &counting_model, ""};

Value parsed(std::string_view text) { return ze::json::parse(text).value; }

TEST(FiguresBridge, BudgetAndDuration) {
    struct Row {
        const char* request;
        std::optional<uint64_t> budget;
        std::optional<double> ms;
    };
    // A budget must be a plain JSON integer from 0 to 2^64 - 1: 18446744073709551615 is taken and
    // one more is not, and 1e2 is refused although it equals 100. A duration must be a finite
    // number above zero, so 1e-3 counts while 0, -5 and 1e400 do not. Zero is thus a real budget
    // but no duration. Numbers written as strings and null count as absent.
    const Row rows[] = {
        {R"({"budget": 25, "ms": 12.5})", 25, 12.5},
        {R"({"budget": 0, "ms": 1e-3})", 0, 1e-3},
        {R"({"budget": 18446744073709551615})", UINT64_MAX, std::nullopt},
        {R"({"budget": 18446744073709551616})", std::nullopt, std::nullopt},
        {R"({"budget": 2.5, "ms": 0})", std::nullopt, std::nullopt},
        {R"({"budget": -3, "ms": -5})", std::nullopt, std::nullopt},
        {R"({"budget": "25", "ms": "5"})", std::nullopt, std::nullopt},
        {R"({"budget": 1e2, "ms": 1e400})", std::nullopt, std::nullopt},
        {R"({"budget": null})", std::nullopt, std::nullopt},
    };
    for (const Row& row : rows) {
        const Value request = parsed(row.request);
        EXPECT_EQ(figure_budget(request), row.budget) << row.request;
        EXPECT_EQ(figure_duration_ms(request), row.ms) << row.request;
    }
}

TEST(FiguresBridge, AtMostSixtyFourInputs) {
    std::string inputs;
    // Writes "x0":"0","x1":"1" and so on, with a comma before every entry but the first. Seventy
    // entries go past the limit of 64, so six must be dropped.
    for (int i = 0; i < 70; ++i) inputs += fmt::format("{}\"x{}\":\"{}\"", i ? "," : "", i, i);
    const std::optional<ze::FigureRequest> object =
        figure_request(counting_model(), "{\"key\":\"twice\",\"inputs\":{" + inputs + "}}");
    ASSERT_TRUE(object);
    ASSERT_EQ(object->inputs.size(), 64u);
    // The surplus is cut from the end and the order of the text is kept: x0 to x63 stay, x64 to
    // x69 go.
    EXPECT_EQ(object->inputs.back().first, "x63");

    std::string pairs;
    // The same seventy inputs as an array of pairs, ["x0","0"],["x1","1"] and so on. Both
    // spellings of the inputs obey the same limit.
    for (int i = 0; i < 70; ++i) pairs += fmt::format("{}[\"x{}\",\"{}\"]", i ? "," : "", i, i);
    const std::optional<ze::FigureRequest> array =
        figure_request(counting_model(), "{\"key\":\"twice\",\"inputs\":[" + pairs + "]}");
    ASSERT_TRUE(array);
    EXPECT_EQ(array->inputs.size(), 64u);
}

TEST(FiguresBridge, ReadsKeyTargetAndRefusesNonObjects) {
    const std::optional<ze::FigureRequest> r =
        figure_request(counting_model(), R"({"key":"twice","inputs":{"n":"4"},"target":"y"})");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->key, "twice");
    EXPECT_EQ(r->target, "y");
    // Compares addresses: the request points at the caller's model and holds no copy, so the model
    // has to outlive the request.
    EXPECT_EQ(r->model, &counting_model());
    // Members of the wrong type do not refuse the request. A numeric key reads as an empty key, a
    // null target as no target, and missing inputs are accepted.
    const std::optional<ze::FigureRequest> bare = figure_request(counting_model(), R"({"key":5,"target":null})");
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->key, "");
    EXPECT_FALSE(bare->target);
    // Empty text, an array, a bare string and an object that breaks off. None is a JSON object, so
    // there is no request and, below, an empty list of figures instead of an error.
    for (const char* text : {"", "[1]", "\"key\"", "{\"key\":"}) {
        EXPECT_FALSE(figure_request(counting_model(), text)) << text;
        EXPECT_TRUE(figures_for_request(&counting_model, text, false, 1.0f).empty()) << text;
    }
}

TEST(FiguresBridge, ReusesTheOutcomeOfTheSameRequestOnThisThread) {
    const std::string text = R"({"key":"twice","inputs":{"n":"4"},"target":null})";
    // This solve fills the slot of the current thread. Everything up to the refused request below
    // is measured against it.
    ASSERT_TRUE(run_json_request(kCounting, text).solved);
    const std::optional<ze::FigureRequest> same = figure_request(counting_model(), text);
    ASSERT_TRUE(same && same->outcome);
    EXPECT_EQ(same->outcome->outcome, "SOLVED");
    // The same request with "budget" and "ms" added still matches.
    const std::optional<ze::FigureRequest> with_budget =
        figure_request(counting_model(), R"({"key":"twice","inputs":{"n":"4"},"target":null,"budget":5,"ms":2})");
    ASSERT_TRUE(with_budget);
    EXPECT_TRUE(with_budget->outcome);
    // Any change of key, inputs or target: no outcome.
    for (const char* other : {R"({"key":"twice","inputs":{"n":"5"},"target":null})",
                              R"({"key":"twice","inputs":{"n":"4"},"target":"y"})",
                              R"({"key":"other","inputs":{"n":"4"},"target":null})"}) {
        const std::optional<ze::FigureRequest> r = figure_request(counting_model(), other);
        ASSERT_TRUE(r);
        EXPECT_FALSE(r->outcome) << other;
    }
    // Another thread does not see this thread's slot.
    std::optional<ze::FigureRequest> elsewhere;
    // The new thread has solved nothing, so its slot is empty even though the text matches.
    // Joining before the result is read keeps the two threads from touching it at the same time.
    std::thread([&] { elsewhere = figure_request(counting_model(), text); }).join();
    ASSERT_TRUE(elsewhere);
    EXPECT_FALSE(elsewhere->outcome);
    // A request that is not solved empties the slot.
    const std::string refused = R"({"key":"twice","inputs":{"n":"-1"},"target":null})";
    EXPECT_FALSE(run_json_request(kCounting, refused).solved);
    const std::optional<ze::FigureRequest> after = figure_request(counting_model(), refused);
    ASSERT_TRUE(after);
    EXPECT_FALSE(after->outcome);
    // The earlier request, which matched before, now finds nothing either: the failed solve
    // cleared the slot and did not leave the older outcome in place.
    EXPECT_FALSE(figure_request(counting_model(), text)->outcome);
}

TEST(FiguresBridge, ReusedOutcomeSparesOneSolve) {
    const std::string text = R"({"key":"twice","inputs":{"n":"4"},"target":null})";
    ASSERT_TRUE(run_json_request(kCounting, text).solved);
    size_t before = counted_solves;
    const std::vector<RenderedFigure> reused = figures_for_request(&counting_model, text, false, 1.0f);
    // Drawing may run solves of its own, so this count need not be zero. Only the difference
    // between the two runs says whether the outcome was reused.
    const size_t with_reuse = counted_solves - before;
    // Empty the slot with another request, then ask again.
    ASSERT_TRUE(run_json_request(kCounting, R"({"key":"twice","inputs":{"n":"9"},"target":null})").solved);
    // Read again after the solve for n = 9, which would otherwise be counted as part of the second
    // drawing.
    before = counted_solves;
    const std::vector<RenderedFigure> fresh = figures_for_request(&counting_model, text, false, 1.0f);
    const size_t without_reuse = counted_solves - before;
    // Without a matching outcome the request has to be solved once before drawing; the solves made
    // by the drawing itself appear in both counts and cancel out.
    EXPECT_EQ(without_reuse, with_reuse + 1);
    ASSERT_EQ(reused.size(), fresh.size());
    for (size_t i = 0; i < reused.size(); ++i) EXPECT_EQ(reused[i].svg, fresh[i].svg);
}

// The figures take the slot's outcome instead of copying it (a period of
// millions of terms is not held twice): the slot is empty after them, and
// the next figures of the request solve it again, drawing the same.
// figure_request alone copies and leaves the slot as it was.
TEST(FiguresBridge, FiguresTakeTheSlotsOutcome) {
    const std::string text = R"({"key":"twice","inputs":{"n":"4"},"target":null})";
    ASSERT_TRUE(run_json_request(kCounting, text).solved);
    ASSERT_TRUE(figure_request(counting_model(), text)->outcome);
    ASSERT_TRUE(ze::last_solved_slot().has_value());
    size_t before = counted_solves;
    const std::vector<RenderedFigure> first = figures_for_request(&counting_model, text, false, 1.0f);
    const size_t taking = counted_solves - before;
    // Shows that the outcome was moved out, in contrast to the figure_request call above, after
    // which the slot was still full.
    EXPECT_FALSE(ze::last_solved_slot().has_value());
    before = counted_solves;
    const std::vector<RenderedFigure> again = figures_for_request(&counting_model, text, false, 1.0f);
    // The first run found its outcome ready and the second has to solve n = 4 again, so it costs
    // exactly one solve more.
    EXPECT_EQ(counted_solves - before, taking + 1);
    ASSERT_EQ(first.size(), again.size());
    for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i].svg, again[i].svg);
}

// A Compute keeps a list of machine integers as the runtime's list; the
// figures read every value as JSON, so the outcome they are handed holds
// the list as its JSON value, copied or taken from the slot alike.
TEST(FiguresBridge, FiguresReadRuntimeListsAsJson) {
    const ModelEntry& entry = model_table().front();
    const std::string text = R"({"key":"cf_sqrt","inputs":{"d":"61"},"target":null})";
    ASSERT_TRUE(run_json_request(entry, text).solved);
    ASSERT_TRUE(ze::last_solved_slot().has_value());
    // Returns a pointer into the outcome it is given, or null when there is no such row. The
    // pointer is good only while that outcome stays in place, so the slot must not be refilled
    // while it is in use.
    const auto period_of = [](const ze::Outcome& outcome) -> const ze::OutputRow* {
        for (const ze::OutputRow& row : outcome.values)
            if (row.symbol == "period") return &row;
        return nullptr;
    };
    const ze::OutputRow* kept = period_of(ze::last_solved_slot()->outcome);
    ASSERT_NE(kept, nullptr);
    EXPECT_TRUE(kept->holds_list());

    // Making the copy is what turns the list into JSON. The solve above left it in the slot in the
    // runtime's form, as the check before this one confirms.
    const std::optional<ze::FigureRequest> copied = figure_request(entry.model(), text);
    ASSERT_TRUE(copied && copied->outcome);
    const ze::OutputRow* period = period_of(*copied->outcome);
    ASSERT_NE(period, nullptr);
    EXPECT_FALSE(period->holds_list());
    // The square root of 61 has the whole part 7 and then repeats these eleven terms, the last of
    // which is 2 * 7 = 14.
    EXPECT_EQ(ze::json::write(period->value), "[1,4,3,1,2,2,1,3,4,1,14]");
    // The slot itself still holds its list for the next reader.
    EXPECT_TRUE(period_of(ze::last_solved_slot()->outcome)->holds_list());
}

// A list of more than 401 entries reaches the figures as its first 401
// (a period of millions is not written out as millions of JSON values), and
// the figures drawn from it are those of the whole list. A clock that stands
// still makes both figure sets take the same samples.
TEST(FiguresBridge, LongListsReachTheFiguresCutAndDrawAsWholeOnes) {
    const ModelEntry& entry = model_table().front();
    struct Row {
        const char* d;
        size_t period;  // its length
        size_t handed;  // the entries the figures are given
    };
    // One period below the limit, one a little above it and one far above it. The expected length
    // is the smaller of the period and 401, so 11 stays 11 while 458 and 103210 both become 401.
    const Row rows[] = {{"61", 11, 11}, {"1000003", 458, 401}, {"3000000019", 103210, 401}};
    for (const Row& row : rows) {
        // Doubled braces come out of fmt as single ones; only the pair around the value of d is a
        // placeholder.
        const std::string text = fmt::format(R"({{"key":"cf_sqrt","inputs":{{"d":"{}"}},"target":null}})", row.d);
        ASSERT_TRUE(run_json_request(entry, text).solved) << row.d;
        std::optional<ze::FigureRequest> cut = figure_request(entry.model(), text);
        ASSERT_TRUE(cut && cut->outcome) << row.d;
        // Copying the request keeps key, inputs and target the same on both sides, so the outcome
        // is the only thing that can make the drawings differ.
        ze::FigureRequest whole = *cut;
        // The slot still holds the full outcome because figure_request only copied from it.
        // Calling figures_for_request before this point would have emptied it.
        whole.outcome = ze::last_solved_slot()->outcome;
        // The slot keeps the list in the runtime's form, which the figures do not read, so it is
        // turned into JSON here, at full length.
        ze::settle_runtime_lists(*whole.outcome);
        for (const ze::OutputRow& r : cut->outcome->values) {
            if (r.symbol != "period") continue;
            EXPECT_EQ(r.value.size(), row.handed) << row.d;
        }
        for (const ze::OutputRow& r : whole.outcome->values) {
            if (r.symbol != "period") continue;
            EXPECT_EQ(r.value.size(), row.period) << row.d;
        }
        cut->clock = whole.clock = [] { return int64_t{0}; };
        const std::vector<ze::Figure> a = ze::build_figures(std::move(*cut));
        const std::vector<ze::Figure> b = ze::build_figures(std::move(whole));
        // Two empty sets would be equal as well, so there must be at least one figure for the
        // comparison to mean anything.
        EXPECT_FALSE(a.empty()) << row.d;
        ASSERT_EQ(a.size(), b.size()) << row.d;
        for (size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(a[i].title, b[i].title) << row.d;
            EXPECT_EQ(a[i].caption, b[i].caption) << row.d;
            EXPECT_EQ(a[i].svg, b[i].svg) << row.d;
        }
    }
}

// The window's answer (compute_answer) is the whole answer, but the outcome
// it leaves for the figures holds no more of a list than the figures read:
// a period of millions of terms is not held while its answer is shown. The
// figures drawn from that outcome are those of the whole list.
TEST(FiguresBridge, TheWindowsAnswerLeavesTheFiguresNoMoreOfAListThanTheyRead) {
    const ModelEntry& entry = model_table().front();
    struct Row {
        const char* d;
        size_t period;  // its length
        size_t kept;    // the entries the outcome keeps
    };
    const Row rows[] = {{"61", 11, 11}, {"1000003", 458, 401}, {"3000000019", 103210, 401}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.d);
        CapabilityForm form = *capability_form("cf_sqrt");
        // The form arrives filled with its worked example; only the field d is replaced by the
        // row's number.
        for (FormField& field : form.fields)
            if (field.symbol == "d") field.value = row.d;
        const ComputeResult whole = run_request(entry, form);
        ASSERT_TRUE(whole.solved);
        // Has to come before compute_answer, which leaves a shortened outcome in the same slot.
        // The full outcome is copied out while it is still there.
        ze::FigureRequest drawn_whole = *figure_request(entry.model(), whole.request_text);
        drawn_whole.outcome = ze::last_solved_slot()->outcome;
        ze::settle_runtime_lists(*drawn_whole.outcome);

        const ComputedJob answer = compute_answer(entry, form);
        expect_same_result(answer.result, whole);
        EXPECT_TRUE(answer.figures_follow);
        ASSERT_TRUE(ze::last_solved_slot().has_value());
        // Returns a reference, so a missing row cannot be reported as null. Throwing fails the
        // test at that point.
        const auto period_of = [](const ze::Outcome& outcome) -> const ze::OutputRow& {
            for (const ze::OutputRow& r : outcome.values)
                if (r.symbol == "period") return r;
            throw std::logic_error("no period");
        };
        // Refers into the slot itself, so it is valid only until the slot is refilled or reset.
        // The figure_request call below copies and leaves it alone.
        const ze::OutputRow& kept = period_of(ze::last_solved_slot()->outcome);
        const ze::OutputRow& all = period_of(*drawn_whole.outcome);
        EXPECT_FALSE(kept.holds_list());
        ASSERT_EQ(kept.value.size(), row.kept);
        ASSERT_EQ(all.value.size(), row.period);
        // The shortened list is a prefix of the full one: for a period of 458, entries 0 to 400
        // agree and the last 57 are gone.
        for (size_t i = 0; i < row.kept; ++i) EXPECT_EQ(kept.value.as_array()[i], all.value.as_array()[i]) << i;

        std::optional<ze::FigureRequest> cut = figure_request(entry.model(), answer.result.request_text);
        ASSERT_TRUE(cut && cut->outcome);
        cut->clock = drawn_whole.clock = [] { return int64_t{0}; };
        const std::vector<ze::Figure> a = ze::build_figures(std::move(*cut));
        const std::vector<ze::Figure> b = ze::build_figures(std::move(drawn_whole));
        EXPECT_FALSE(a.empty());
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(a[i].title, b[i].title);
            EXPECT_EQ(a[i].caption, b[i].caption);
            EXPECT_EQ(a[i].svg, b[i].svg);
        }
        // Empties the slot so that neither the next row nor a later test on this thread can find
        // this row's outcome.
        ze::last_solved_slot().reset();
    }
}

// ---------------------------------------------------------------------------
// Every capability of the carried model: its worked example's figures.

std::string xml_problem(const std::string& svg) {
    // Without the recover option libxml2 returns null for text that is not well formed. NONET
    // forbids network access while parsing, and the other two flags keep messages off the error
    // stream, since the caller reports the problem itself.
    xmlDocPtr doc = xmlReadMemory(svg.data(), static_cast<int>(svg.size()), "figure.svg", "UTF-8",
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (doc == nullptr) return "not well-formed";
    const xmlNode* root = xmlDocGetRootElement(doc);
    // The name belongs to the document, so it is compared before the document is freed and only
    // the yes or no is kept.
    const bool svg_root = root != nullptr && std::string_view(reinterpret_cast<const char*>(root->name)) == "svg";
    xmlFreeDoc(doc);
    return svg_root ? std::string() : std::string("root is not svg");
}

// Counts distinct colours among fully opaque pixels and stops at 16, so the result means "at least
// 16" once it gets there. The three channels are packed into one number: 255, 128, 0 becomes
// 0xFF8000.
size_t opaque_colours(const FigureImage& image) {
    std::set<uint32_t> colours;
    // Testing i + 3 against the size keeps the read of the alpha byte inside the buffer and makes
    // an empty image give 0.
    for (size_t i = 0; i + 3 < image.rgba.size() && colours.size() < 16; i += 4)
        if (image.rgba[i + 3] == 255)
            colours.insert(uint32_t{image.rgba[i]} << 16 | uint32_t{image.rgba[i + 1]} << 8 | image.rgba[i + 2]);
    return colours.size();
}

TEST(FiguresBridge, EveryWorkedExampleDrawsItsFigures) {
    const ModelEntry& entry = model_table().front();
    const IndexModel* index = find_index_model(catalogue_index(), entry.id);
    ASSERT_NE(index, nullptr);
    size_t with_figures = 0;
    std::set<std::string> kinds;  // what the figures drew, by title
    for (const IndexTopic& topic : index->topics)
        for (const IndexCap& cap : topic.caps) {
            // Filled from the capability's worked example, so the run below needs no typed input.
            // Capabilities that have no form or are not solved are passed over.
            const std::optional<CapabilityForm> form = build_capability_form(entry.model(), model_data(entry.id), cap.key);
            if (!form) continue;
            const ComputeResult result = run_request(entry, *form);
            if (!result.solved) continue;
            const std::vector<RenderedFigure> figures = figures_for_request(entry.model, result.request_text, false, 2.0f);
            with_figures += !figures.empty();
            for (const RenderedFigure& figure : figures) {
                EXPECT_EQ(xml_problem(figure.svg), "") << cap.key << " " << figure.slug;
                // An assertion and not an expectation, because the lines below dereference the
                // image.
                ASSERT_TRUE(figure.image) << cap.key << " " << figure.slug;
                EXPECT_EQ(figure.image->width, 1040u) << figure.slug;
                EXPECT_EQ(figure.image->height, 680u) << figure.slug;
                // A blank picture has a single colour; three or more show that something was drawn
                // on the background.
                EXPECT_GE(opaque_colours(*figure.image), 3u) << cap.key << " " << figure.slug;
                // Needs both the line class and the title, since either one alone could belong to
                // another sort of figure.
                if (figure.svg.find("<line class=\"zep-k\"") != std::string::npos &&
                    figure.title.starts_with("The network of"))
                    kinds.insert("graph");
                // The quote is left open on purpose of the match: any class that starts with zep-b
                // counts, while zep-c on the next line has to be the whole class name.
                if (figure.svg.find("class=\"zep-b") != std::string::npos) kinds.insert("bars");
                if (figure.svg.find("class=\"zep-c\"") != std::string::npos) kinds.insert("line");
                if (figure.title.starts_with("Truth table")) kinds.insert("truth table");
            }
        }
    EXPECT_GT(with_figures, 0u);
    // Each kind has to come from at least one worked example, so a sort of figure that vanishes
    // from the whole model fails here even if the others still draw.
    for (const char* kind : {"graph", "bars", "line", "truth table"}) EXPECT_TRUE(kinds.count(kind)) << kind;
}

TEST(FiguresBridge, DarkThemeChangesImagesNotTexts) {
    const ModelEntry& entry = model_table().front();
    const std::optional<CapabilityForm> form = build_capability_form(entry.model(), model_data(entry.id), "bfs_order");
    ASSERT_TRUE(form);
    const ComputeResult result = run_request(entry, *form);
    ASSERT_TRUE(result.solved);
    const std::vector<RenderedFigure> light = figures_for_request(entry.model, result.request_text, false, 1.0f);
    // The light drawing has emptied the slot, so this call solves the request again. The texts
    // must agree across that second solve as well as across the themes.
    const std::vector<RenderedFigure> dark = figures_for_request(entry.model, result.request_text, true, 1.0f);
    ASSERT_FALSE(light.empty());
    ASSERT_EQ(light.size(), dark.size());
    for (size_t i = 0; i < light.size(); ++i) {
        EXPECT_EQ(light[i].svg, dark[i].svg);
        EXPECT_EQ(light[i].caption, dark[i].caption);
        ASSERT_TRUE(light[i].image && dark[i].image);
        // The theme acts only when the image is made: the pixels differ although the SVG text and
        // the caption are identical.
        EXPECT_NE(light[i].image->rgba, dark[i].image->rgba);
    }
}

}  // namespace
}  // namespace velmora
