// Edge lists read by one grammar: the field, a JSON list entry by entry and
// the question reader's edge slot all call the edge list reader of the
// solver, the slot with its text as typed.
//
//   (The reproducers of edge lists stand with those of number lists in
//   one table, OneListGrammar.Reproducers.)
//   Wrappings     every edge writing of a seeded generator, bare, in ( )
//                 and in [ ]: the form reads the wrapped writing as the
//                 bare one, or refuses both; the reader answers both alike
//                 or withholds both.
//   Words         words with stops after every writing of a list are
//                 refused by the form and withheld by the reader.
//   Strict rules  each rule of the reader's strict reading withholds a
//                 question whose list the form reads.
//   Differential  every edge-list slot text of the shared corpora, read by
//                 the reader and typed into the field: where the reader
//                 answers, the field reads the same edges; where the field
//                 refuses, the reader withholds with the field's message.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ask/typed_quotes.h"
#include "fixture_cases.h"
#include "framework/slot_questions.h"
#include "solver/coerce.h"
#include "solver/edge_list.h"

namespace {

using ze::json::Value;

// ---------------------------------------------------------------------------
// Wrappings

ze::InputSpec edges_spec() {
    ze::InputSpec spec;
    spec.symbol = "edges";
    spec.type = "edges";
    return spec;
}

// An edge list as students type one: names of letters, numbers and words,
// their look-alikes, stops, primes, what draws nothing; dashes, arrows and
// blanks between names; separators of each kind; words or marks after the
// last edge.
std::string edge_writing(dm::SplitMix64& rng) {
    static constexpr std::array<const char*, 24> kNames = {
        "A", "B", "C", "D", "1", "2", "3", "4", "01", "\u22121", "A.", "St.", "A'", "A\u2019", "x1", "v(1)",
        "\u0391", "Cairo", "A\u200b", "\u2060B", "A\u200dB", "AB", "e\u0301", "\u00e9"};
    static constexpr std::array<const char*, 8> kMarks = {"-", "-", "-", " - ", " ", "->", "\u2013", "\u2212"};
    static constexpr std::array<const char*, 6> kSeparators = {", ", ", ", ",", "; ", "\n", ", "};
    static constexpr std::array<const char*, 12> kTails = {"", "", "", "", "", ", et cetera", ", and more",
                                                           ", no more", ", \u0438 \u0442.\u0434.", ", z. B.",
                                                           ", et-cetera", "."};
    const size_t n = 2 + rng.next() % 4;
    std::string out;
    // Half the writings are plain ones, a path over distinct names, which
    // the reader answers.
    if (rng.next() % 2 == 0) {
        static constexpr std::array<const char*, 12> kPlain = {"A", "B", "C", "D", "E", "F",
                                                               "1", "2", "3", "4", "5", "6"};
        const size_t base = rng.next() % 2 == 0 ? 0 : 6, shift = rng.next() % 6;
        for (size_t k = 0; k < n; ++k)
            out += std::string(k > 0 ? ", " : "") + kPlain[base + (k + shift) % 6] + "-" +
                   kPlain[base + (k + shift + 1) % 6];
        return out + (rng.next() % 4 == 0 ? kTails[5 + rng.next() % 6] : "");
    }
    const std::string sep = kSeparators[rng.next() % kSeparators.size()];
    for (size_t k = 0; k < n; ++k) {
        if (k > 0) out += sep;
        out += std::string(kNames[rng.next() % kNames.size()]) + kMarks[rng.next() % kMarks.size()] +
               kNames[rng.next() % kNames.size()];
    }
    return out + kTails[rng.next() % kTails.size()];
}

// The edges a value reads to, as the field reads them, or none.
std::optional<ze::CoercedInput> field_edges(const ze::InputValue& v) {
    const ze::CoerceAnswer a = ze::coerce_input(edges_spec(), v);
    if (!a.value) return std::nullopt;
    return *a.value;
}

// What the reader gives a question: the edges it answers with, or none
// when it withholds.
std::optional<ze::CoercedInput> reader_edges(const Value& read) {
    const Value* outcome = read.find("outcome");
    if (outcome == nullptr || !outcome->is_string() || outcome->as_string() != "SOLVED") return std::nullopt;
    const Value* inputs = read.find("inputs");
    const Value* edges = inputs != nullptr ? inputs->find("edges") : nullptr;
    if (edges == nullptr) return std::nullopt;
    return field_edges(ze::input_value_from_json(*edges));
}

TEST(EdgeLists, WrappedWritingsReadAsBare) {
    dm::SplitMix64 rng{112};
    size_t read = 0, refused = 0, answered = 0;
    for (int round = 0; round < 400; ++round) {
        const std::string bare = edge_writing(rng);
        const std::optional<ze::CoercedInput> form = field_edges(ze::InputValue::text(bare));
        const Value asked = ze::ask(dm::get_model(), "Is the graph with edges " + bare + " a tree?");
        const std::optional<ze::CoercedInput> by_reader = reader_edges(asked);
        (form ? read : refused) += 1;
        answered += by_reader ? 1 : 0;
        for (const auto& [open, close] : {std::pair{"(", ")"}, std::pair{"[", "]"}}) {
            const std::string wrapped = open + bare + close;
            const std::optional<ze::CoercedInput> again = field_edges(ze::InputValue::text(wrapped));
            EXPECT_EQ(form.has_value(), again.has_value()) << bare << " | " << wrapped;
            if (form && again) {
                EXPECT_TRUE(*form == *again) << bare << " | " << wrapped;
            }
            const Value asked_again = ze::ask(dm::get_model(), "Is the graph with edges " + wrapped + " a tree?");
            const std::optional<ze::CoercedInput> reader_again = reader_edges(asked_again);
            EXPECT_EQ(by_reader.has_value(), reader_again.has_value())
                << ze::json::write(asked) << "\n" << ze::json::write(asked_again);
            if (by_reader && reader_again) {
                EXPECT_TRUE(*by_reader == *reader_again) << wrapped;
            }
        }
    }
    std::printf("  %zu writings read by the form, %zu refused; %zu answered by the reader\n", read, refused, answered);
    EXPECT_GT(read, 100u);
    EXPECT_GT(refused, 100u);
    EXPECT_GT(answered, 100u);
}

// ---------------------------------------------------------------------------
// Words after the edges

// Words whose names carry a stop after the last edge, in every writing of a
// list: names that are letters, numbers or words; a blank, a dash or a
// spaced dash between them; each separator; bare and in brackets. The list
// without them reads as its four edges; with them the form refuses it as
// words after the list, naming them as typed, and the reader withholds. ("et al." after a list of
// words is left out: there it writes an edge and the list's final stop.)
// One test per kind of name, so that the three run side by side.
class WordsWithStopsAfterEveryList : public ::testing::TestWithParam<std::array<const char*, 4>> {};

TEST_P(WordsWithStopsAfterEveryList, AreRefused) {
    const std::vector<std::vector<std::string>> names = {{GetParam().begin(), GetParam().end()}};
    const char* const marks[] = {" ", "-", " - "};
    const char* const separators[] = {", ", ",", "; ", ";", "\n", ",\n"};
    const std::pair<const char*, const char*> wraps[] = {{"", ""}, {"[", "]"}, {"(", ")"}};
    const char* const tails[] = {"z. B.", "\u0438 \u0442.\u0434.", "u. a.", "d. h.", "i.e. more", "\u0442. \u0435.",
                                 "e.g. so", "u.a. more"};
    size_t lists = 0;
    for (const std::vector<std::string>& n : names)
        for (const char* mark : marks)
            for (const char* sep : separators)
                for (const auto& [open, close] : wraps) {
                    const std::string edges = n[0] + mark + n[1] + sep + n[1] + mark + n[2] + sep + n[2] + mark +
                                              n[0] + sep + n[2] + mark + n[3];
                    const std::optional<ze::CoercedInput> bare = field_edges(ze::InputValue::text(open + edges + close));
                    ASSERT_TRUE(bare.has_value()) << edges;
                    EXPECT_EQ(bare->as_edges().size(), 4u) << edges;
                    for (const char* tail : tails) {
                        ++lists;
                        const std::string text = open + edges + sep + tail + close;
                        const ze::CoerceAnswer form = ze::coerce_input(edges_spec(), ze::InputValue::text(text));
                        EXPECT_FALSE(form.value.has_value()) << text;
                        EXPECT_NE(form.message.find("'" + std::string(tail) +
                                                    "' is not an edge: an edge list holds only edges"),
                                  std::string::npos)
                            << text << " -> " << form.message;
                        const Value asked = ze::ask(dm::get_model(), "Is the graph with edges " + text + " a tree?");
                        EXPECT_FALSE(reader_edges(asked).has_value()) << text << " -> " << ze::json::write(asked);
                    }
                }
    EXPECT_EQ(lists, 3u * 6 * 3 * 8);
}

INSTANTIATE_TEST_SUITE_P(EdgeLists, WordsWithStopsAfterEveryList,
                         ::testing::Values(std::array<const char*, 4>{"A", "B", "C", "D"},
                                           std::array<const char*, 4>{"1", "2", "3", "4"},
                                           std::array<const char*, 4>{"Alice", "Bob", "Carol", "Dave"}));

// ---------------------------------------------------------------------------
// Strict rules

// Each rule of the reader's strict edge reading, asked in a question: the
// reader withholds with the rule's message, while the form reads the same
// text as typed; a typographic dash, blanks on both sides of the mark and
// brackets around the list read alike in both.
TEST(EdgeLists, TheStrictRulesWithholdOnlyWhatTheFormReads) {
    const struct {
        const char* edges;
        const char* says;  // the reader's message; "" when it answers with the form's edges
    } rows[] = {
        {"A-B; B-C; C-A", "edges: the edges 'A-B' and 'B-C' are separated by ';', where this question separates edges by ','"},
        {"A B, B C, C A", "edges: 'A B' is not an edge: this question writes each edge as 'A-B'"},
        {"A -B, B-C, C-A", "edges: 'A -B' has a blank before the '-' and none after it"},
        {"A-B, B- C, C-A", "edges: 'B- C' has a blank after the '-' and none before it"},
        {"A->B, B->C, C->A", "edges: 'A->B' is written with an arrow, where this question reads undirected edges"},
        {"A'-B, B-C, C-A'", "edges: the vertex 'A'' holds '''; a vertex name here is letters, digits and '_'"},
        {"A-B, B-C, C-\u3042\u5b57", "mixes letters of several alphabets; write it in one"},
        {"1-2, 2-3, 3-1, 1-A", "edges: '1-A' names its vertices unlike '1-2', so it may be no edge"},
        {"'A-B', 'B-C', 'C-A'", "holds ''', which the value read there does not write"},
        {"A-B, B-C, C-A", ""},
        {"A\u2013B, B\u2013C, C\u2013A", ""},
        {"A - B, B - C, C - A", ""},
        {"[A-B, B-C, C-A]", ""},
    };
    for (const auto& r : rows) {
        const std::optional<ze::CoercedInput> form = field_edges(ze::InputValue::text(r.edges));
        ASSERT_TRUE(form.has_value()) << r.edges;
        const std::string q = std::string("Is the graph with edges ") + r.edges + " bipartite?";
        const Value asked = ze::ask(dm::get_model(), q);
        const std::optional<ze::CoercedInput> by_reader = reader_edges(asked);
        if (*r.says == 0) {
            ASSERT_TRUE(by_reader.has_value()) << q << " -> " << ze::json::write(asked);
            EXPECT_TRUE(*by_reader == *form) << q;
            continue;
        }
        EXPECT_FALSE(by_reader.has_value()) << q;
        const std::string message = dm::member_text(asked, "message");
        EXPECT_NE(message.find(r.says), std::string::npos) << q << " -> " << message;
    }
    // Where the question writes arrows, a dash is the other mark.
    const std::string directed = "Run BFS starting at 1 on the directed graph with edges 1->2, 2-3, 1->3.";
    const Value asked = ze::ask(dm::get_model(), directed);
    EXPECT_FALSE(reader_edges(asked).has_value()) << directed;
    EXPECT_NE(dm::member_text(asked, "message").find("'2-3' is written with a dash, where this question reads directed edges"),
              std::string::npos)
        << ze::json::write(asked);
}

// ---------------------------------------------------------------------------
// Differential

// The rows of a shared file beside the checkout (../shared/<path>), none
// when it is not there.
std::vector<Value> shared_rows(const char* path) {
    std::vector<Value> out;
    const std::filesystem::path root =
        dm::fixture_path("x").parent_path().parent_path().parent_path().parent_path();
    for (const char* up : {"..", "../.."}) {
        std::ifstream in(root / up / "shared" / path);
        if (!in) continue;
        for (std::string line; std::getline(in, line);) {
            ze::json::Result row = ze::json::parse(line);
            if (row.ok()) out.push_back(std::move(row.value));
        }
        break;
    }
    return out;
}

struct Differences {
    size_t compared = 0, answered = 0, withheld = 0, before_slot = 0, failures = 0;
};

// The text the reader's account marks as the edges slot, as typed; none
// when the reader read no edges slot.
std::optional<std::string> edges_slot(const Value& asked, const std::string& q = {}) {
    const Value* account = asked.find("account");
    if (account == nullptr || account->find("parts") == nullptr || account->find("text") == nullptr)
        return std::nullopt;
    const std::string& text = account->find("text")->as_string();
    for (const Value& part : account->find("parts")->as_array()) {
        const Value* input = part.find("input");
        if (input == nullptr || !input->is_string() || input->as_string() != "edges") continue;
        const size_t from = static_cast<size_t>(part.find("from")->as_int64().value_or(0));
        const size_t to = static_cast<size_t>(part.find("to")->as_int64().value_or(0));
        if (from > to || to > text.size()) return std::nullopt;
        return q.empty() ? text.substr(from, to - from) : ze::text_as_typed(text.substr(from, to - from), q);
    }
    return std::nullopt;
}

// The edges input of a capability, as its field reads it.
ze::InputSpec edges_spec_of(const std::string& key) {
    if (const ze::Procedure* p = dm::get_model().find_procedure(key))
        for (const ze::InputSpec& spec : p->inputs)
            if (spec.symbol == "edges") return spec;
    return edges_spec();
}

// One edge-list slot text `typed` of question `q` about capability `key`:
// where the reader answers, the field reads the text to the same edges;
// where the field refuses it, the reader withholds with the field's message
// (written for a directed graph where the question writes arrows).
void compare_slot(const std::string& key, const std::string& q, const Value& asked, const std::string& typed,
                  Differences& d) {
    ++d.compared;
    const ze::InputSpec spec = edges_spec_of(key);
    const ze::CoerceAnswer field = ze::coerce_edges(spec, ze::InputValue::text(typed));
    const std::optional<ze::CoercedInput> by_reader = reader_edges(asked);
    const std::string context = q + " | slot '" + typed + "' | field: " + (field.value ? "reads" : field.message) +
                                " | reader: " + ze::json::write(asked);
    if (by_reader) {
        ++d.answered;
        const bool same = field.value && *field.value == *by_reader;
        EXPECT_TRUE(same) << context;
        d.failures += same ? 0 : 1;
        return;
    }
    if (field.value) return;
    ++d.withheld;
    // A question withheld before its list is read whole (a sentence that
    // ends inside it, a word of it the reader cannot place) says why.
    if (edges_slot(asked, q) != typed) {
        ++d.before_slot;
        return;
    }
    const Value* message = asked.find("message");
    const auto holds = [&](const std::string& piece) {
        return message != nullptr && message->is_string() && message->as_string().find(piece) != std::string::npos;
    };
    const bool named =
        holds(field.message) || holds(ze::coerce_edges(spec, ze::InputValue::text(typed), true).message);
    EXPECT_TRUE(named) << context;
    d.failures += named ? 0 : 1;
}

// The form-and-reader cases: each gives its edge-list text.
TEST(EdgeLists, FormAndReaderCasesReadAlike) {
    const std::vector<Value> rows = shared_rows("form-and-reader/cases.jsonl");
    if (rows.empty()) GTEST_SKIP() << "no shared form-and-reader cases beside the checkout";
    Differences d;
    for (const Value& row : rows) {
        if (row.find("field")->as_string() != "edges") continue;
        const std::string q = row.find("q")->as_string();
        compare_slot(row.find("key")->as_string(), q, ze::ask(dm::get_model(), q), row.find("text")->as_string(), d);
    }
    std::printf("  %zu edge-list texts: %zu answered alike, %zu withheld with the field's message, %zu before "
                "the list was read; %zu differ\n",
                d.compared, d.answered, d.withheld - d.before_slot, d.before_slot, d.failures);
    EXPECT_GT(d.compared, 1000u);
    EXPECT_EQ(d.failures, 0u);
}

// The questions of a shared corpus whose edge-list slot the reader finds:
// the slot's text is the one the reader's account marks as the edges,
// as typed.
void compare_corpus(const char* path) {
    std::vector<Value> rows = shared_rows(path);
    if (rows.empty()) GTEST_SKIP() << "no shared " << path << " beside the checkout";
    std::vector<std::string> questions;
    for (const Value& row : rows)
        if (const Value* q = row.find("q"); q != nullptr && q->is_string() && q->as_string().find("edges") != std::string::npos)
            questions.push_back(q->as_string());
    if (!dm::whole_shared_corpus()) questions = dm::seeded_sample(questions, 4000);
    Differences d;
    for (const std::string& q : questions) {
        const Value asked = ze::ask(dm::get_model(), q);
        const Value* capability = asked.find("capability");
        if (capability == nullptr || !capability->is_string()) continue;
        if (const std::optional<std::string> typed = edges_slot(asked, q))
            compare_slot(capability->as_string(), q, asked, *typed, d);
    }
    std::printf("  %zu edge-list slots: %zu answered alike, %zu withheld with the field's message; %zu differ\n",
                d.compared, d.answered, d.withheld, d.failures);
    EXPECT_GT(d.compared, 500u);
    EXPECT_EQ(d.failures, 0u);
}

TEST(EdgeLists, SharedReaderCheckSlotsReadAlike) { compare_corpus("reader-check/corpus.jsonl"); }
TEST(EdgeLists, SharedSlotCheckSlotsReadAlike) { compare_corpus("slot-check/corpus.jsonl"); }

}  // namespace
