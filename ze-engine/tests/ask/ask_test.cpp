/*
 * Checks the JSON reply of ask() to typed questions, mostly as exact text, so wording and member
 * order count too. Early tests put documented questions to a demo model and a small inline pack,
 * where the form that matches decides outcome and inputs. The AskGeneralPass tests use thirteen
 * procedures that tie on one word and swap the value reader for a scripted one, so the read scores
 * alone settle which capability wins. The models are built once and shared. The debug test changes
 * an environment variable of the whole process and clears it again before the next question.
 */
#include "ask/ask.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>

#include <fmt/format.h>

#include "ask/words.h"
#include "ask_model.h"

namespace ze {
namespace {

// The member must be there: find gives null for a missing one, which other tests rely on when they
// check that "answer" is absent.
std::string code_of(const json::Value& v) { return v.find("outcome")->as_string(); }
std::string message_of(const json::Value& v) { return v.find("message")->as_string(); }

// Expected whenever no word of the question scores. Below it also proves that a question passed
// the length limits, since one over a limit gets a different message.
constexpr std::string_view kNoScore =
    "No capability of this model matches these words. Search the capabilities or use one of the documented examples.";

TEST(Ask, BadInputGetsExactOutcomes) {
    const Model& m = demo_model();
    EXPECT_EQ(json::write(ask(m, "")),
              R"({"outcome":"UNRECOGNIZED_FORMAT","capability":null,"inputs":{},"target":null,)"
              R"("message":"Type a question, e.g. one of the documented examples."})");
    // U+3000 is the ideographic space: it counts as blank like the tab, so this question gets the
    // same message as an empty one.
    EXPECT_EQ(message_of(ask(m, " \t\u3000 ")), "Type a question, e.g. one of the documented examples.");

    // 102400 characters in a single word, so the character limit is what refuses it, not the limit
    // on the number of words tested further down.
    const json::Value huge = ask(m, std::string(100 * 1024, 'x'));
    EXPECT_EQ(code_of(huge), "INVALID_INPUT");
    EXPECT_EQ(message_of(huge), "The question is longer than 2000 characters.");
    // Each accented letter takes two bytes in UTF-8, so 2000 of them make 4000 bytes and still
    // pass. One more "e" makes 2001 characters and is refused.
    std::string accents;
    for (int i = 0; i < 2000; ++i) accents += "\u00E9";
    EXPECT_EQ(message_of(ask(m, accents)), kNoScore);  // characters, not bytes
    EXPECT_EQ(code_of(ask(m, accents + "e")), "INVALID_INPUT");

    // 399 short words are only 1197 characters, well under 2000, and are read. The 400th brings
    // the text to 1199 characters, so the refusal comes from a separate limit on the count of
    // words.
    std::string tokens;
    for (int i = 0; i < 399; ++i) tokens += "zz ";
    EXPECT_EQ(message_of(ask(m, tokens)), kNoScore);
    EXPECT_EQ(json::write(ask(m, tokens + "zz")),
              R"({"outcome":"INVALID_INPUT","capability":null,"inputs":{},"target":null,)"
              R"("message":"The question is too long to read."})");

    // Control characters, bytes that are not valid UTF-8, bare numbers, and words too common to
    // score. None may fail in a way of its own: they share one outcome and one message.
    for (std::string_view q : {std::string_view("\x01\x02"), std::string_view("\xFF\xFE\xC3"),
                               std::string_view("12 34 56"), std::string_view("what is the")}) {
        const json::Value out = ask(m, q);
        EXPECT_EQ(code_of(out), "UNRECOGNIZED_FORMAT") << q;
        EXPECT_EQ(message_of(out), kNoScore) << q;
        // Written and parsed again, because a reply to broken UTF-8 must still be valid JSON.
        EXPECT_TRUE(json::parse(json::write(out)).ok());
    }
    // A NUL does not end the question: the word after it is read.
    EXPECT_EQ(code_of(ask(m, std::string_view("\0 primality", 11), ReaderServices{})), "OUT_OF_SCOPE");
    // The length 11 (one NUL, one space, nine letters) has to be given, for a view made from the
    // bare pointer would end at the NUL and be empty. With no reader the word scores but nothing
    // reads it, hence OUT_OF_SCOPE above; the default services go on to choose a capability.
    const json::Value nul = ask(m, std::string_view("\0 primality", 11));
    EXPECT_EQ(nul.find("capability")->as_string(), "is_prime") << json::write(nul);
}

TEST(Ask, DocumentedFormsAreReadWithTheirValues) {
    const Model& m = demo_model();
    const json::Value seven = ask(m, "Is 7919 prime?");
    const std::string text = json::write(seven);
    // Cut just before the answer, so the test fixes how the question was read and leaves the
    // solver's result out of the comparison.
    EXPECT_EQ(text.substr(0, text.find(",\"answer\"")),
              R"({"capability":"is_prime","name":"Primality test","kind":"procedure","inputs":{"n":7919},)"
              R"("target":null,"request":{"key":"is_prime","inputs":{"n":7919},"target":null},"reading":"form",)"
              R"("outcome":"SOLVED","message":"Primality test.")");

    // The quoted message keeps its space and capitals and loses only its quotes.
    const json::Value affine = ask(m, "Please encrypt \"AFFINE CIPHER\" with the affine cipher a = 7, b = 8");
    EXPECT_EQ(json::write(*affine.find("inputs")), R"({"message":"AFFINE CIPHER","a":7,"b":8,"mode":"encrypt"})");

    // The asked output comes from the injected reader.
    ReaderServices services;
    // Four tokens are "Is", "7919", "prime" and the question mark, so the closing mark reaches the
    // reader too. The lambda returns the last output because the same question has a null target
    // without it; "factor" can then only come from here. No value reader is set, and the
    // documented form is read all the same.
    services.asked_output = [](const Procedure& p, std::span<const QuestionToken> tokens) -> std::optional<std::string> {
        EXPECT_EQ(tokens.size(), 4u);  // all tokens, not the trimmed ones
        return p.outputs.back().symbol;
    };
    EXPECT_EQ(json::write(*ask(m, "Is 7919 prime?", services).find("target")), "\"factor\"");
}

TEST(Ask, DocumentedFormsThatDisagree) {
    const Model& m = demo_model();
    // A documented refusal outranks the keyed form whose slot takes -7.
    EXPECT_EQ(json::write(ask(m, "Is -7 prime?")),
              R"({"outcome":"INVALID_INPUT","capability":null,"inputs":{},"target":null,"message":"This )"
              R"(documented question is not answered by the package: see the capability's guide for what it )"
              R"(computes.","reading":"form"})");
    const json::Value two = ask(m, "What is phi of 36 or 97?");
    EXPECT_EQ(code_of(two), "AMBIGUOUS");
    EXPECT_EQ(json::write(*two.find("alternatives")),
              R"([{"capability":"euler_phi","name":"Euler's totient"},{"capability":"is_prime","name":"Primality test"}])");
    // The reply keeps its members in order, and "reading" has to come last here, as it does in the
    // full reply compared above.
    EXPECT_EQ(two.as_object().back().first, "reading");
    const json::Value values = ask(m, "Count 12 twice");
    EXPECT_EQ(message_of(values),
              "This question matches documented questions of different capabilities, or reads its values "
              "differently: choose one.");
    EXPECT_EQ(json::write(*values.find("alternatives")), R"([{"capability":"euler_phi","name":"Euler's totient"}])");
    // AMBIGUOUS does not promise a choice of two: the question about phi lists two alternatives,
    // "Count 12 twice" one and this one none. Code that shows the list must cope with an empty
    // one.
    const json::Value codes = ask(m, "Tell me about twin primes.");
    EXPECT_EQ(code_of(codes), "AMBIGUOUS");
    EXPECT_EQ(json::write(*codes.find("alternatives")), "[]");
}

// The marks that close a documented question's sentence are no part of the
// slot that ends it, whatever is glued after them: the edges of "... 2-3?;
// is 89 prime?" are [1, 2] and [2, 3], not [2, "3?"]. A question followed
// by another is withheld; one that stands alone is answered.
TEST(Ask, ASlotEndsBeforeTheMarksThatCloseItsSentence) {
    // In "bridges" and "model_of" the slot is the last thing before the closing marks, so a mark
    // read too far would spoil the value. In "is_prime" the word "prime" stands between, which
    // lets the rows try the same marks after a word.
    static const Model model = model_from_pack(R"pack({
     "model": "marks", "version": "1.0", "relations": [],
     "kinds": {"number": {"unit": "1"}, "text": {"unit": "1"}},
     "procedures": [
      {"key": "bridges", "name": "Bridges", "topic": "graph_theory", "native": true, "method": "Tarjan",
       "primary": "result",
       "inputs": [{"symbol": "edges", "kind": "text", "type": "edges", "meaning": "the edges of the graph"}],
       "outputs": [{"symbol": "result", "kind": "number", "meaning": "number of bridges"}]},
      {"key": "model_of", "name": "Model of a formula", "topic": "logic", "native": true, "method": "truth table",
       "primary": "result",
       "inputs": [{"symbol": "formula", "kind": "text", "type": "text", "meaning": "the propositional formula"}],
       "outputs": [{"symbol": "result", "kind": "text", "meaning": "a model"}]},
      {"key": "is_prime", "name": "Primality test", "topic": "number theory", "native": true, "method": "trial division",
       "primary": "result",
       "inputs": [{"symbol": "n", "kind": "number", "type": "integer", "meaning": "the whole number to test"}],
       "outputs": [{"symbol": "result", "kind": "number", "meaning": "true when n is prime"}]}
     ],
     "forms": [
      {"q": "How many bridges has the graph with edges A-B, B-C, C-A, C-D?", "key": "bridges",
       "inputs": {"edges": [["A", "B"], ["B", "C"], ["C", "A"], ["C", "D"]]}, "outcome": "SOLVED"},
      {"q": "Find a model of p | q.", "key": "model_of", "inputs": {"formula": "p | q"},
       "checks": [{"q": "Find a model of ~p.", "inputs": {"formula": "~p"}}], "outcome": "SOLVED"},
      {"q": "Is 97 prime?", "key": "is_prime", "inputs": {"n": 97},
       "checks": [{"q": "Is 99 prime?", "inputs": {"n": 99}}], "outcome": "SOLVED"}
     ],
     "terms": {}
    })pack");
    // Left without a closing mark, so that each row can glue on its own.
    const std::string bridges = "How many bridges has the graph with edges 1-2, 2-3";
    // Vertices are names, so 1 and 2 are expected as strings and not as numbers.
    const std::string edges = R"({"edges":[["1","2"],["2","3"]]})";
    const struct Row {
        std::string question;
        const char* outcome;
        // Empty means that only the outcome is checked: in the "?," row no form reads the
        // question, so there are no form inputs to compare.
        std::string inputs;
    } rows[] = {
        {bridges + "?; is 89 prime?", "NEEDS_INPUT", edges},
        {bridges + "?, is 89 prime?", "NEEDS_INPUT", ""},  // one sentence: no form reads it
        {bridges + "?) Is 89 prime?", "NEEDS_INPUT", edges},
        {bridges + ".; is 89 prime?", "NEEDS_INPUT", edges},
        {bridges + "?! Is 89 prime?", "NEEDS_INPUT", edges},
        {bridges + "?!; is 89 prime?", "NEEDS_INPUT", edges},
        {bridges + "?;", "SOLVED", edges},
        {bridges + "?,", "SOLVED", edges},
        {bridges + "?)", "SOLVED", edges},
        {bridges + ".;", "SOLVED", edges},
        // After a number a glued "!" is a factorial ("2-3!" is no edge 2-3);
        // after a word it is the final mark.
        {"Is 97 prime!;", "SOLVED", R"({"n":97})"},
        {bridges + "?", "SOLVED", edges},
        {"Find a model of p & ~q.; is 89 prime?", "NEEDS_INPUT", R"({"formula":"p & ~q"})"},
        {"Find a model of p & ~q?; is 89 prime?", "NEEDS_INPUT", R"({"formula":"p & ~q"})"},
        {"Find a model of p & ~q.;", "SOLVED", R"({"formula":"p & ~q"})"},
        {"Find a model of (p & ~q).)", "SOLVED", R"J({"formula":"(p & ~q)"})J"},
        // The first question is read, the second named.
        {"Is 97 prime?; is 89 prime?", "NEEDS_INPUT", R"({"n":97})"},
        {"Is 97 prime?;", "SOLVED", R"({"n":97})"},
    };
    for (const Row& r : rows) {
        const json::Value out = ask(model, r.question);
        EXPECT_EQ(code_of(out), r.outcome) << r.question;
        if (r.inputs.empty()) continue;
        EXPECT_EQ(json::write(*out.find("inputs")), r.inputs) << r.question;
        // Checked for withheld questions as well: NEEDS_INPUT in these rows comes from the second
        // question that follows, while the first was still read by its documented form.
        EXPECT_EQ(out.find("reading")->as_string(), "form") << r.question;
    }
}

// 13 procedures that the word "widget" scores alike.
const Model& widget_model() {
    // Built on the first call and kept for the whole run, so widget_score measures the very model
    // that the tests question.
    static const Model model = [] {
        std::string procs;
        // Each name adds one word of its own, so the names weigh alike.
        const char* trees[] = {"Ash", "Birch", "Cedar", "Date", "Elm", "Fir", "Gum",
                               "Hazel", "Ivy", "Juniper", "Kauri", "Larch", "Maple"};
        // 'a' to 'm' is 13 letters for 13 trees, and c - 'a' is the index, so the two must change
        // together: 'c' gives widget_c, "Widget Cedar". Thirteen is one more than the general pass
        // reads. The doubled braces are fmt's escape for single ones.
        for (char c = 'a'; c <= 'm'; ++c)
            procs += fmt::format(R"({}{{"key": "widget_{}", "name": "Widget {}", "native": true, "inputs": [],
                "outputs": [{{"symbol": "count", "kind": "number", "meaning": "number of widgets"}}]}})",
                                 c == 'a' ? "" : ",", c, trees[c - 'a']);
        return model_from_pack(R"({"model": "w", "relations": [], "kinds": {"number": {"unit": "1"}}, "procedures": [)" +
                               procs + "]}");
    }();
    return model;
}

// The score that the word "widget" alone earns. The procedures tie, so the first result stands for
// any of them. Tests use it as the unit k and give read scores as multiples of it.
float widget_score() {
    const std::shared_ptr<const ReadingIndex> index = reading_index(widget_model());
    return score_capabilities(*index, query_words(tokenize_question("widget"))).front().score;
}

// A reader whose readings are complete unless the key is listed, with the
// read score given per key.
ReaderServices scripted(std::map<std::string, float> read_scores, std::set<std::string> incomplete,
                        size_t* calls = nullptr) {
    // The lambda copies the map and the set, so a test may change its own afterwards. The counter
    // is copied only as a pointer and must outlive the services. A key without a listed score
    // reads as 0, which leaves its word score as the total, and a non-empty needs list is all that
    // marks a reading as incomplete.
    ReaderServices s;
    s.read_values = [=](const ReadingIndex&, const Procedure& p, std::span<const QuestionToken>) {
        if (calls != nullptr) ++*calls;
        Reading r;
        r.key = p.key;
        const auto it = read_scores.find(p.key);
        r.read_score = it == read_scores.end() ? 0.0f : it->second;
        if (incomplete.contains(p.key)) r.needs = {"x"};
        return r;
    };
    return s;
}

TEST(AskGeneralPass, ReadsAtMost12InKeyOrder) {
    const Model& m = widget_model();
    size_t calls = 0;
    const json::Value out = ask(m, "widget", scripted({}, {}, &calls));
    EXPECT_EQ(calls, 12u);
    // Twelve complete readings of equal score: the first by key, the others compete.
    EXPECT_EQ(code_of(out), "AMBIGUOUS");
    EXPECT_EQ(out.find("capability")->as_string(), "widget_a");
    EXPECT_EQ(message_of(out),
              "This question can be read by several capabilities (widget_a, widget_b, widget_c, widget_d, widget_e, "
              "widget_f, widget_g, widget_h, widget_i, widget_j, widget_k, widget_l): choose one.");
    EXPECT_EQ(out.find("answer"), nullptr);
    // Twelve readings less the chosen widget_a; widget_m, thirteenth by key, is never read and so
    // is not offered.
    EXPECT_EQ(out.find("alternatives")->size(), 11u);

    // Without a value reader nothing reads the question.
    const json::Value none = ask(m, "widget", ReaderServices{});
    EXPECT_EQ(code_of(none), "OUT_OF_SCOPE");
    EXPECT_EQ(message_of(none),
              "No capability of this model reads this question. Search the capabilities, or use a documented example.");
    // The list stops at four here, though thirteen procedures match the word.
    EXPECT_EQ(json::write(*none.find("alternatives")),
              R"([{"capability":"widget_a","name":"Widget Ash"},{"capability":"widget_b","name":"Widget Birch"},)"
              R"({"capability":"widget_c","name":"Widget Cedar"},{"capability":"widget_d","name":"Widget Date"}])");
}

TEST(AskGeneralPass, ChoosesTheCompleteReading) {
    const Model& m = widget_model();
    // Totals are word score plus read score, so a read score of 2k makes widget_c 3k against k for
    // the others.
    const float k = widget_score();
    // One clear winner: its form opens with what was read, never answered,
    // for no documented question has this wording.
    const json::Value win = ask(m, "widget", scripted({{"widget_c", 2 * k}}, {}));
    EXPECT_EQ(code_of(win), "NEEDS_INPUT");
    EXPECT_EQ(win.find("capability")->as_string(), "widget_c");
    EXPECT_EQ(win.find("reading")->as_string(), "reader");
    EXPECT_EQ(win.find("answer"), nullptr);
    EXPECT_EQ(message_of(win),
              "This looks like Widget Cedar, but this wording is not one it reads: check the inputs and solve it from "
              "the form.");

    // An incomplete reading exactly 1.5 times the best complete one: ambiguous.
    std::map<std::string, float> scores;
    // Brings the other totals down to k/2, so that only widget_b and widget_l compete. Halving and
    // doubling a float are exact, so these scores add no rounding of their own to the test at the
    // 1.5 boundary.
    for (char c = 'a'; c <= 'm'; ++c) scores[fmt::format("widget_{}", c)] = -k / 2;
    scores["widget_b"] = k;      // B = 2k
    scores["widget_l"] = 2 * k;  // A = 3k = 1.5 x 2k (widget_m, the 13th, is not read)
    const json::Value lead = ask(m, "widget", scripted(scores, {"widget_l"}));
    EXPECT_EQ(code_of(lead), "AMBIGUOUS");
    EXPECT_EQ(message_of(lead), "This could be Widget Larch or Widget Birch: choose one.");
    EXPECT_EQ(json::write(*lead.find("alternatives")), R"([{"capability":"widget_b","name":"Widget Birch"}])");
    EXPECT_EQ(json::write(*lead.find("needs")), R"(["x"])");

    // The total is now 2.998k against 2k, a ratio of 1.499. Together with the case above this
    // shows that the boundary itself counts as ambiguous.
    scores["widget_l"] = 2 * k * 0.999f;  // just below 1.5: the complete reading's form opens
    const json::Value below = ask(m, "widget", scripted(scores, {"widget_l"}));
    EXPECT_EQ(code_of(below), "NEEDS_INPUT");
    EXPECT_EQ(below.find("capability")->as_string(), "widget_b");
}

TEST(AskGeneralPass, IncompleteAndNegated) {
    const Model& m = widget_model();
    std::set<std::string> all;
    for (char c = 'a'; c <= 'm'; ++c) all.insert(fmt::format("widget_{}", c));
    // With no complete reading to prefer, the best incomplete one opens its form. The alternatives
    // are the next four by key, so widget_e follows widget_c because widget_d is the one chosen.
    const json::Value partial = ask(m, "widget", scripted({{"widget_d", 1.0f}}, all));
    EXPECT_EQ(code_of(partial), "NEEDS_INPUT");
    EXPECT_EQ(partial.find("capability")->as_string(), "widget_d");
    EXPECT_EQ(json::write(*partial.find("alternatives")),
              R"([{"capability":"widget_a","name":"Widget Ash"},{"capability":"widget_b","name":"Widget Birch"},)"
              R"({"capability":"widget_c","name":"Widget Cedar"},{"capability":"widget_e","name":"Widget Elm"}])");

    // The reading is complete and clearly ahead, yet the negation has to be reported. Of the words
    // concerned the message names the first, "clockwise"; without it, the last check below expects
    // 'not' rather than 'without'.
    const json::Value anti = ask(m, "anti-clockwise widget, not without", scripted({{"widget_d", 1.0f}}, {}));
    EXPECT_EQ(code_of(anti), "NEEDS_INPUT");
    EXPECT_EQ(message_of(anti),
              "This looks like Widget Date, but the question could not be read completely (the word 'clockwise' changes "
              "the meaning in a way this reader does not read). Check the inputs and solve it from the form.");
    EXPECT_NE(message_of(ask(m, "widget not without", scripted({}, {}))).find("'not'"), std::string::npos);
}

TEST(AskGeneralPass, DebugLines) {
    const Model& m = widget_model();
    const auto lines_for = [&](const char* value) {
        // The variable belongs to the whole process, so it is set just before the question and
        // removed right after, or later tests would print these lines too.
        setenv("ZE_ASK_DEBUG", value, 1);
        testing::internal::CaptureStderr();
        ask(m, "widget", scripted({}, {"widget_a"}));
        const std::string err = testing::internal::GetCapturedStderr();
        unsetenv("ZE_ASK_DEBUG");
        return err;
    };
    const std::string on = lines_for("1");
    // Eight lines, although twelve capabilities are read for this question.
    EXPECT_EQ(std::count(on.begin(), on.end(), '\n'), 8);
    // The key is padded to 40 columns. widget_a has no scripted read score, so the printed score
    // is the word score alone.
    EXPECT_EQ(on.substr(0, on.find('\n')),
              fmt::format("{:<40} score {:>7.3f} complete false needs [\"x\"] unread 0 doubt [] target None", "widget_a",
                          widget_score()));
    // Only the exact text "1" turns the lines on: a trailing blank or "true" leaves them off.
    EXPECT_EQ(lines_for("1 "), "");
    EXPECT_EQ(lines_for("true"), "");
    Reading r;
    r.key = "k";
    r.target = "say \"hi\"";
    r.doubts = {"a", "b"};
    // Skipping 40 characters drops the padded key column. An untouched Reading prints as not
    // complete even with no needs, and quotes inside the target are escaped, where a missing
    // target prints None.
    EXPECT_EQ(reading_debug_line(r).substr(40), R"( score   0.000 complete false needs [] unread 0 doubt ["a", "b"] target Some("say \"hi\""))");
}

}  // namespace
}  // namespace ze
