// Lists and edge lists hold only their entries (issue 121), and the question
// reader answers a list only with the form's reading of the same text.
//
//   Reproducers   each request and question of the issue, which gave a
//                 wrong answer, a false message or a withheld answer before,
//                 with what it gets now, and the guard rows that were read
//                 and stay read.
//   Words after   words after the edges, in fourteen languages, after every
//                 separator, in the blank, dash and spaced-dash forms, for
//                 number, letter, two-letter and word names, and glued to
//                 the last name: the form never reads such a list, the
//                 reader never answers it.
//   Differential  lists of numbers with every separator, the joiner beside
//                 every blank, every digit-group mark, what draws nothing at
//                 every gap and every wrapping, and edge lists with what
//                 draws nothing at every gap: wherever the reader answers,
//                 the form reads the same values from the same text.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <unordered_map>
#include <string>
#include <utility>
#include <vector>

#include "fixture_cases.h"
#include "framework/question_rows.h"
#include "framework/reading_rows.h"
#include "framework/watchdog.h"
#include "solver/coerce.h"

namespace {

using namespace dm::rows;

// A path 1-2, 2-3, ... over `vertices` vertices, written with blanks.
std::string blank_path(int vertices) {
    std::string out;
    for (int k = 1; k < vertices; ++k) out += (k > 1 ? ", " : "") + std::to_string(k) + " " + std::to_string(k + 1);
    return out;
}

// The JSON string of a text, as a request writes it.
std::string json_text(const std::string& text) { return ze::json::write(ze::json::Value::string(text)); }

std::string edges_request(const std::string& text) { return "{\"edges\":" + json_text(text) + "}"; }

TEST(ListsHoldEntries, Reproducers) {
    std::vector<RequestRow> rows = {
        // 1. Words after a blank-written edge list, in other languages.
        // Before: not a tree (an edge y-más); 2 components.
        {"is_tree", R"({"edges":"1 2, 2 3, 3 4, y más"})", "INVALID_INPUT", "'y más' is not an edge", ""},
        {"connected_components", R"({"edges":"1 2, 2 3, 3 1, 3 4, и др."})", "INVALID_INPUT", "'и др.' is not an edge",
         ""},
        {"connected_components", R"({"edges":"1 2, 2 3, 3 1, 3 4, и пр."})", "INVALID_INPUT", "'и пр.'", ""},
        {"connected_components", R"({"edges":"1 2; 2 3; 3 1; 3 4; y otros"})", "INVALID_INPUT", "'y otros'", ""},
        {"connected_components", R"({"edges":"1 2\n2 3\n3 1\n3 4\ne altri"})", "INVALID_INPUT", "'e altri'", ""},
        {"connected_components", R"({"edges":"1 2, 2 3, 3 1, 3 4, y así"})", "INVALID_INPUT", "'y así'", ""},
        // In the dash form, with names of two letters or words. Before: a
        // component {et, cetera}.
        {"connected_components", R"({"edges":"A-B, B-AB, AB-A, et-cetera"})", "INVALID_INPUT", "'et-cetera'", ""},
        {"connected_components", R"({"edges":"Alice-Bob, Bob-Carol, et-cetera"})", "INVALID_INPUT", "'et-cetera'", ""},
        {"connected_components", R"({"edges":"A-B, B-AB, AB-A, et al."})", "INVALID_INPUT", "'et al.'", ""},
        {"connected_components", R"({"edges":"A-B, B-AB, AB-A, and more"})", "INVALID_INPUT", "'and more'", ""},
        {"connected_components", R"({"edges":"A-B, B-AB, AB-A, many thanks"})", "INVALID_INPUT", "'many thanks'", ""},
        {"connected_components", R"({"edges":"A-B, B-AB, AB-A, many-thanks"})", "INVALID_INPUT", "'many-thanks'", ""},
        // 2. A mark glued to the last name, and names of two scripts.
        // Before: chromatic number 2; read as names.
        // (A message writes a character the window's font cannot draw as
        // its escape.)
        {"chromatic_number", R"({"edges":"1-2, 2-3, 3-4, 4-5, 5-1等"})", "INVALID_INPUT",
         "cannot read the name '1\\u7b49': '\\u7b49' says the list goes on", ""},
        {"chromatic_number", R"({"edges":"A-B, B-C, C-D等"})", "INVALID_INPUT", "'D\\u7b49'", ""},
        {"connected_components", R"({"edges":"A-B, B-C, C-Dα"})", "INVALID_INPUT", "'Dα'", ""},
        {"connected_components", R"({"edges":"A-B, B-C, C-Dж"})", "INVALID_INPUT", "'Dж'", ""},
        // 3. A stop that groups digits after a sign set apart. Before: "is a
        // decimal point in '+ 1.500'", which it is not.
        {"gcd_lcm", R"({"numbers":"2.000.000, + 1.500"})", "SOLVED", "", "gcd=500"},
        // 4. The joiner between blanks of any kind. Before: "'and' is not a number".
        {"gcd_lcm", R"({"numbers":"84\u00a0and\u00a036"})", "SOLVED", "", "gcd=12"},
        {"gcd_lcm", R"({"numbers":"84 and\u200336"})", "SOLVED", "", "gcd=12"},
        // 6. A JSON text entry is read by the text list's grammar. Before:
        // "'3’479' is not a number".
        {"gcd_lcm", R"({"numbers":["3’479", "12"]})", "SOLVED", "", "lcm=41748"},
        {"gcd_lcm", R"({"numbers":["1 000", "12"]})", "SOLVED", "", "lcm=3000"},
        {"gcd_lcm", R"({"numbers":["1,234", "18"]})", "SOLVED", "", "gcd=2"},
        {"gcd_lcm", R"({"numbers":["12, 18", "30"]})", "INVALID_INPUT", "'12, 18' is not a number", ""},
        // Guard rows: read as before.
        {"connected_components", R"({"edges":"1 2, 2 3, 3 1, 3 4"})", "SOLVED", "", ""},
        {"connected_components", R"({"edges":"Alice-Bob, Bob-Carol, Dave-Eve"})", "SOLVED", "", ""},
        {"connected_components", R"({"edges":"A-B, B-AB, AB-A, C-D"})", "SOLVED", "", ""},
        {"chromatic_number", R"({"edges":"1-2, 2-3, 3-4, 4-5, 5-1"})", "SOLVED", "", "=3"},
        {"gcd_lcm", R"({"numbers":"12, 18, 30"})", "SOLVED", "", "gcd=6"},
        {"gcd_lcm", R"({"numbers":"1,000, 2,000"})", "SOLVED", "", "gcd=1000"},
        {"gcd_lcm", R"({"numbers":"84 and 36"})", "SOLVED", "", "gcd=12"},
        {"gcd_lcm", R"({"numbers":["84", "36"]})", "SOLVED", "", "gcd=12"},
    };
    // 6. A limit message counts only what it limits. Before: "at most 400
    // vertices; got more than 400".
    for (const int vertices : {399, 400})
        for (const char* words : {"+ more", "и др."}) {
            const std::string text = blank_path(vertices) + ", " + words;
            const ze::Outcome out = dm::solve_json("connected_components", edges_request(text));
            EXPECT_EQ(out.outcome, "INVALID_INPUT") << vertices << " " << words;
            EXPECT_EQ(out.message.find("400"), std::string::npos) << vertices << " " << words << ": " << out.message;
            EXPECT_NE(out.message.find(std::string("'") + words + "'"), std::string::npos) << out.message;
        }
    expect_requests(rows);
}

TEST(ListsHoldEntries, ReaderReproducers) {
    using dm::kWithheld;
    const dm::ReadingRow rows[] = {
        // 1. The reader passed words after the edges on. Before: the form
        // opened filled with the list, and Compute answered.
        {"Is the graph with edges [1 2, 2 3, 3 4, y más] a tree?", kWithheld, "is_tree", "", "'y más'"},
        {"How many connected components does the graph with edges A-B, B-AB, AB-A, et-cetera have?", kWithheld, "",
         "", "'et-cetera'"},
        // 3. The reader answered what the form refuses. Before: the vertex
        // "2\u20600" read as "20"; answered.
        {"Is the graph with edges 1 - 20\n2\u20600 - 3\n3 - 1\n3 - 4 bipartite?", kWithheld, "bipartite", "",
         "differ only in"},
        {"Is the graph with edges 1 - 2\u20600\n20 - 3\n3 - 1\n3 - 4 bipartite?", kWithheld, "bipartite", "",
         "differ only in"},
        {"Is the graph with edges 1 \u2013 4\u200d0\n4\u200d0 \u2013 3\n3 \u2013 1 bipartite?", kWithheld, "bipartite",
         "!\"40\"", "the vertex '4\u200d0' holds"},
        // The box was filled without the zero-width non-joiner, and solved.
        {"Is the graph with edges \u201c1 2, 1 30, 30 4, 3\u200c0 5\u201d a tree?", kWithheld, "is_tree", "",
         "differ only in"},
        // 4. The joiner between blanks of any kind, and what draws nothing
        // beside a separator. Before: "'and' is not a number"; "a comma with
        // no blank after it"; "'3⁶' is not a number".
        {"What is the gcd of 84\u00a0and\u00a036?", "SOLVED", "gcd_lcm", R"({"numbers":[84,36]})", ""},
        {"Find the LCM of 12\u00a0and 18.", "SOLVED", "gcd_lcm", R"({"numbers":[12,18]})", ""},
        {"What is the gcd of 84 and\u200336?", "SOLVED", "gcd_lcm", R"({"numbers":[84,36]})", ""},
        {"Find the LCM of 1,000 and 3,000.", "SOLVED", "gcd_lcm", R"({"numbers":[1000,3000]})", ""},
        {"What is the gcd of 1,000, 2,000 and 3,000?", "SOLVED", "gcd_lcm", R"({"numbers":[1000,2000,3000]})", ""},
        {"Is [3, 2, 2,\u200b1] the degree sequence of a simple graph?", "SOLVED", "graphical_sequence",
         R"({"degrees":[3,2,2,1]})", ""},
        {"Is [4,\u180e4, 1, 1] the degree sequence of a simple graph?", "SOLVED", "graphical_sequence",
         R"({"degrees":[4,4,1,1]})", ""},
        {"What is the gcd of 84 and 3\u2076?", "SOLVED", "gcd_lcm", R"({"numbers":[84,729]})", ""},
        // 5. The reader's own strictness. Before: "'1_234' is not a number".
        {"What is the gcd of 1_234 and 36?", "SOLVED", "gcd_lcm", R"({"numbers":[1234,36]})", ""},
        {"How many integers from 1 to 1000 are divisible by 3, 2_520 or 7?", "SOLVED", "inclusion_exclusion",
         R"({"divisors":[3,2520,7],"n":1000})", ""},
        // Guard rows.
        {"What is the gcd of 2.000.000, + 1.500?", "SOLVED", "gcd_lcm", R"({"numbers":[2000000,1500]})", ""},
        {"Find the LCM of 12, 18, 30.", "SOLVED", "gcd_lcm", R"({"numbers":[12,18,30]})", ""},
        {"What is the gcd of 1,000, 2,000?", "SOLVED", "gcd_lcm", R"({"numbers":[1000,2000]})", ""},
        {"Is the graph with edges 1-2, 2-3, 3-1, 3-4 a tree?", "SOLVED", "is_tree", "", ""},
        {"What is the chromatic number of the graph with edges 1-2, 2-3, 3-4, 4-5, 5-1?", "SOLVED", "chromatic_number",
         "", ""},
        {"How many connected components does the graph with edges Alice-Bob, Bob-Carol, Dave-Eve have?", "SOLVED", "",
         "", ""},
    };
    for (const dm::ReadingRow& r : rows) dm::expect_reading(r.question, r.outcome, r.capability, r.inputs, r.says);
    // A withheld list opens the form with its text as typed, every
    // character. Before: "\u201c1 2, 1 30, 30 4, 30 5\u201d", which solves.
    for (const std::string typed : {"\u201c1 2, 1 30, 30 4, 3\u200c0 5\u201d", "1 \u2013 4\u200d0\n4\u200d0 \u2013 3\n3 \u2013 1"}) {
        const ze::json::Value out = ze::ask(dm::get_model(), "Is the graph with edges " + typed + " a tree?");
        const ze::json::Value* inputs = out.find("inputs");
        const ze::json::Value* edges = inputs != nullptr ? inputs->find("edges") : nullptr;
        ASSERT_TRUE(edges != nullptr && edges->is_string()) << ze::json::write(out);
        EXPECT_EQ(edges->as_string(), typed);
    }
}

// ---------------------------------------------------------------------------
// Words after the edges

// Phrases that say a list goes on, in fourteen languages.
constexpr const char* kMorePhrases[] = {
    "et cetera", "and so on", "and more", "+ more", "et al.",                       // English, Latin
    "usw.", "u. a.", "und so weiter",                                               // German
    "\u0438 \u0442.\u0434.", "\u0438 \u0434\u0440.", "\u0438 \u043f\u0440.",         // Russian
    "y m\u00e1s", "y otros", "y as\u00ed",                                          // Spanish
    "e altri", "ecc.", "e cos\u00ec via",                                           // Italian
    "et ainsi de suite",                                                            // French
    "e outros",                                                                     // Portuguese
    "enz.",                                                                         // Dutch
    "itd.",                                                                         // Polish
    "osv.",                                                                         // Swedish
    "vb.",                                                                          // Turkish
    "\u7b49",                                                                       // Chinese
    "\u306a\u3069",                                                                 // Japanese
    "\u03ba\u03bb\u03c0.",                                                          // Greek
};

// The names of a list of four edges, of one kind.
struct NameKind {
    const char* what;
    const char* names[4];
};
constexpr NameKind kNameKinds[] = {
    {"numbers", {"1", "2", "3", "4"}},
    {"letters", {"A", "B", "C", "D"}},
    {"two letters", {"A", "AB", "B", "BC"}},
    {"words", {"Alice", "Bob", "Carol", "Dave"}},
};

// How an edge is written: "u v", "u-v", "u - v".
constexpr const char* kEdgeMarks[] = {" ", "-", " - "};

// The separators between edges.
constexpr const char* kSeparators[] = {", ", ",", "; ", ";", "\n", "\r\n", ",\n"};

TEST(ListsHoldEntries, NoListWithWordsAfterItsEdgesIsRead) {
    ze::InputSpec spec;
    spec.symbol = "edges";
    spec.type = "edges";
    std::vector<std::string> questions;
    size_t lists = 0;
    for (const NameKind& kind : kNameKinds)
        for (const char* mark : kEdgeMarks)
            for (const char* sep : kSeparators)
                for (const char* phrase : kMorePhrases)
                    for (const bool glued : {false, true}) {
                        const auto& n = kind.names;
                        std::string list;
                        const std::pair<int, int> edges[] = {{0, 1}, {1, 2}, {2, 0}, {2, 3}};
                        for (const auto& [u, v] : edges)
                            list += (list.empty() ? "" : sep) + std::string(n[u]) + mark + n[v];
                        // Glued: the phrase runs into the last name, as a
                        // Chinese or Japanese mark does, or after a blank.
                        const std::string_view p = phrase;
                        const bool cjk = p == "\u7b49" || p == "\u306a\u3069";
                        if (glued && !cjk) continue;
                        const std::string text = list + (glued ? "" : sep) + phrase;
                        ASSERT_TRUE(ze::coerce_input(spec, ze::InputValue::text(list)).value) << list;
                        const ze::CoerceAnswer form = ze::coerce_input(spec, ze::InputValue::text(text));
                        ++lists;
                        EXPECT_FALSE(form.value.has_value()) << kind.what << ": " << text;
                        EXPECT_NE(form.message.find(ze::visible_controls(phrase)), std::string::npos)
                            << text << " -> " << form.message;
                        questions.push_back("Is the graph with edges " + text + " a tree?");
                        questions.push_back("Is the graph with edges [" + text + "] a tree?");
                    }
    const dm::WatchResult r =
        dm::ask_each_within(questions, 2.0, [](const std::string& q, std::vector<std::string>& faults) {
            const ze::json::Value out = ze::ask(dm::get_model(), q);
            const ze::json::Value* outcome = out.find("outcome");
            if (outcome == nullptr || outcome->as_string() == "SOLVED")
                faults.push_back("answered: " + q + " -> " + ze::json::write(out));
        });
    dm::end_after_hang(r);
    EXPECT_EQ(r.asked, questions.size());
    for (size_t k = 0; k < r.faults.size() && k < 10; ++k) ADD_FAILURE() << r.faults[k];
    EXPECT_EQ(r.faults.size(), 0u);
    std::printf("  %zu lists with words after their edges refused by the form, %zu questions withheld\n", lists,
                r.asked - r.faults.size());
}

// ---------------------------------------------------------------------------
// Differential

// Every White_Space character but the line ends, which separate entries.
constexpr const char* kBlanks[] = {" ",      "\t",     "\u00a0", "\u1680", "\u2000", "\u2001", "\u2002", "\u2003",
                                   "\u2004", "\u2005", "\u2006", "\u2007", "\u2008", "\u2009", "\u200a", "\u202f",
                                   "\u205f", "\u3000"};
// Characters that draw nothing.
constexpr const char* kSilent[] = {"\u200b", "\u200c", "\u200d", "\u2060", "\u2063", "\u00ad", "\ufeff", "\u180e"};
// The numbers of a list, written plainly and in digit groups of every mark.
constexpr const char* kEntries[] = {"84",     "36",     "12",     "18",        "30",        "1,000",     "2,000",
                                    "1 000",  "2\u00a0520", "3\u2009150", "4\u202f000", "1'000", "1\u2019000",
                                    "1_000",  "-5",     "+7",     "5",         "1,234,567", "10",        "2_520"};
// The separators between entries.
constexpr const char* kListSeparators[] = {", ", ",", "; ", ";", " ", "\n", ",\n", " , "};

template <size_t N>
const char* pick(dm::SplitMix64& rng, const char* const (&pool)[N]) {
    return pool[rng.next() % N];
}

// What draws nothing, put before or after a separator at random.
std::string with_silent(dm::SplitMix64& rng, const std::string& sep) {
    switch (rng.next() % 4) {
        case 0: return pick(rng, kSilent) + sep;
        case 1: return sep + pick(rng, kSilent);
        default: return sep;
    }
}

// A list of numbers: two to four entries, one separator, perhaps a joiner
// before the last entry between blanks of any kind, what draws nothing
// beside the separators, in one pair of brackets or none.
std::string number_list(dm::SplitMix64& rng) {
    const size_t count = 2 + rng.next() % 3;
    const std::string sep = pick(rng, kListSeparators);
    const bool joiner = rng.next() % 2 == 0;
    std::string out;
    for (size_t k = 0; k < count; ++k) {
        if (k > 0) {
            if (joiner && k + 1 == count)
                out += (rng.next() % 3 == 0 ? "," : "") + std::string(pick(rng, kBlanks)) +
                       (rng.next() % 4 == 0 ? pick(rng, kSilent) : "") + "and" + pick(rng, kBlanks);
            else
                out += with_silent(rng, sep);
        }
        out += pick(rng, kEntries);
    }
    switch (rng.next() % 4) {
        case 0: return "[" + out + "]";
        case 1: return "(" + out + ")";
        default: return out;
    }
}

// An edge list over numbers or letters, with what draws nothing at a gap,
// inside a name or beside a mark, and the edges written with blanks,
// dashes or spaced dashes, one per line or after commas.
std::string edge_list(dm::SplitMix64& rng) {
    const bool letters = rng.next() % 2 == 0;
    const char* const numbers[] = {"1", "2", "3", "20", "30"};
    const char* const names[] = {"A", "B", "C", "AB", "BC"};
    const char* mark = pick(rng, kEdgeMarks);
    const char* sep = rng.next() % 2 == 0 ? ", " : "\n";
    const std::pair<int, int> edges[] = {{0, 1}, {1, 2}, {2, 3}, {3, 4}};
    std::string out;
    for (const auto& [u, v] : edges) {
        if (!out.empty()) out += sep;
        std::string a = letters ? names[u] : numbers[u], b = letters ? names[v] : numbers[v];
        // What draws nothing inside a name of two characters, or at its end.
        if (rng.next() % 5 == 0) (b.size() > 1 ? b.insert(1, pick(rng, kSilent)) : b.append(pick(rng, kSilent)));
        out += a + mark + b;
    }
    return rng.next() % 3 == 0 ? "[" + out + "]" : out;
}

TEST(ListsHoldEntries, WhereTheReaderAnswersTheFormReadsTheSameValues) {
    dm::SplitMix64 rng{121};
    std::vector<std::string> questions, writings;
    for (int round = 0; round < 3000; ++round) {
        const std::string w = number_list(rng);
        writings.push_back(w);
        questions.push_back((round % 2 == 0 ? "Find the LCM of " + w + "." : "What is the gcd of " + w + "?"));
    }
    for (int round = 0; round < 1500; ++round) {
        const std::string w = edge_list(rng);
        writings.push_back(w);
        questions.push_back("Is the graph with edges " + w + " a tree?");
    }
    std::atomic<size_t> answered_lists{0}, answered_edges{0};
    // The writing of each question, found by the question.
    std::unordered_map<std::string, std::string> writing_of;
    for (size_t k = 0; k < questions.size(); ++k) writing_of.emplace(questions[k], writings[k]);
    const dm::WatchResult r = dm::ask_each_within(questions, 2.0, [&](const std::string& q, std::vector<std::string>& faults) {
        const ze::json::Value read = ze::ask(dm::get_model(), q);
        const ze::json::Value* outcome = read.find("outcome");
        if (outcome == nullptr || outcome->as_string() != "SOLVED") return;
        const std::string& w = writing_of.at(q);
        const bool edges = q.starts_with("Is the graph");
        const std::string input = edges ? "edges" : "numbers";
        ze::InputSpec spec;
        spec.symbol = input;
        spec.type = edges ? "edges" : "vector";
        const ze::json::Value* inputs = read.find("inputs");
        const ze::json::Value* value = inputs != nullptr ? inputs->find(input) : nullptr;
        const ze::CoerceAnswer by_form = ze::coerce_input(spec, ze::InputValue::text(w));
        if (value == nullptr || !by_form.value) {
            faults.push_back("answered where the form refuses: " + q + " -> " + ze::json::write(read) +
                             " | form: " + by_form.message);
            return;
        }
        const ze::CoerceAnswer by_reader = ze::coerce_input(spec, ze::input_value_from_json(*value));
        if (!by_reader.value || !(*by_reader.value == *by_form.value))
            faults.push_back("read otherwise than the form: " + q + " -> " + ze::json::write(read));
        ++(edges ? answered_edges : answered_lists);
    });
    dm::end_after_hang(r);
    EXPECT_EQ(r.asked, questions.size());
    for (size_t k = 0; k < r.faults.size() && k < 10; ++k) ADD_FAILURE() << r.faults[k];
    EXPECT_EQ(r.faults.size(), 0u);
    std::printf("  %zu lists and %zu edge lists answered by the reader, each read alike by the form\n",
                answered_lists.load(), answered_edges.load());
    EXPECT_GT(answered_lists.load(), 300u);
    EXPECT_GT(answered_edges.load(), 100u);
}

}  // namespace
