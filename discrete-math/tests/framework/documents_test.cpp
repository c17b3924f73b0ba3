// The embedded data documents: they parse, agree with each other, load into
// the engine's Model, and never exceed what the finished model holds. The
// assembler that builds them is run on altered copies of the sources to show
// that it refuses each kind of fault with a message naming file and key.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "framework/documents.h"
#include "json/json.h"
#include "solver/pack.h"

namespace {

namespace fs = std::filesystem;
using ze::json::Value;

// Uses EXPECT because the ASSERT macros return void and cannot stand in a function that returns a
// value. A parse error is therefore recorded but does not stop the test: the caller goes on with
// whatever r.value holds and has to check the shape itself before relying on it.
Value parse_or_fail(std::string_view text, const char* what) {
    ze::json::Result r = ze::json::parse(text);
    EXPECT_TRUE(r.ok()) << what << ": " << (r.ok() ? "" : r.error->message);
    return r.value;
}

// An absent member and one that is not a string both read as the empty string, so a caller cannot
// tell them from a member that is really empty. The result refers either into obj or to the
// static, so obj has to outlive it.
const std::string& text_of(const Value& obj, std::string_view key) {
    static const std::string empty;
    const Value* v = obj.find(key);
    return v != nullptr && v->is_string() ? v->as_string() : empty;
}

// The static null value stands in for an absent member, which lets lookups be chained without a
// pointer test at each step. As with text_of, the reference points into obj when the member
// exists, so obj must stay alive while it is used.
const Value& member(const Value& obj, std::string_view key) {
    static const Value null;
    const Value* v = obj.find(key);
    return v != nullptr ? *v : null;
}

// The entry of this model in the catalogue.
const Value* our_catalogue_entry(const Value& catalogue) {
    // The first entry with the id wins. The pointer leads into the catalogue passed in, so the
    // caller keeps that Value alive as long as it uses the entry.
    for (const Value& entry : catalogue.as_array()) {
        if (text_of(entry, "id") == "discrete_math") return &entry;
    }
    return nullptr;
}

TEST(Documents, HeadersCarryTheModelIdentity) {
    const Value pack = parse_or_fail(dm::model_pack_json(), "model pack");
    const Value data = parse_or_fail(dm::capability_data_json(), "capability data");
    const Value catalogue = parse_or_fail(dm::catalogue_json(), "catalogue");
    // parse_or_fail does not stop the test, so the shapes are settled here before as_object() and
    // the lookups below go into the documents.
    ASSERT_TRUE(pack.is_object() && data.is_object() && catalogue.is_array());

    // Comparing the keys as a vector checks their order as well as their set. The expected order
    // is not alphabetical, so this also relies on as_object() yielding the members in the order in
    // which the document writes them.
    std::vector<std::string> pack_keys;
    for (const auto& [k, v] : pack.as_object()) pack_keys.push_back(k);
    EXPECT_EQ(pack_keys, (std::vector<std::string>{"distribution", "model", "version", "procedures", "forms", "kinds",
                                                   "labels", "relations", "skipped", "terms"}));
    EXPECT_EQ(text_of(pack, "distribution"), "discrete-math-velmora");
    EXPECT_EQ(text_of(pack, "model"), "discrete_math");
    EXPECT_EQ(text_of(pack, "version"), "1.0.3");
    // The member has to be there and be an empty array; if it were missing, member() would give
    // null, which is a different value.
    EXPECT_EQ(member(pack, "skipped"), Value::array());

    EXPECT_EQ(text_of(data, "id"), "discrete_math");
    EXPECT_EQ(text_of(data, "dist"), "discrete-math-velmora");
    EXPECT_EQ(text_of(data, "display"), "Discrete Math");
    EXPECT_EQ(text_of(data, "version"), "1.0.3");
    EXPECT_EQ(text_of(data, "summary"),
              "number theory, modular arithmetic, combinatorics, graph theory and network algorithms, logic and the "
              "mathematics of cryptography");

    const Value* ours = our_catalogue_entry(catalogue);
    ASSERT_NE(ours, nullptr);
    // Here the catalogue is held to the capability data, not to literals. The value of "field" has
    // no literal in this test, so for that one just the agreement of the two documents is checked.
    for (const char* k : {"display", "field", "summary", "version"}) {
        EXPECT_EQ(text_of(*ours, k), text_of(data, k)) << k;
    }
}

// What the finished model holds; until every topic has landed each count
// stays at or below its total, and once all 99 procedures are there every
// count must be exact.
TEST(Documents, TotalsStayWithinTheFinishedModel) {
    const Value pack = parse_or_fail(dm::model_pack_json(), "model pack");
    const Value data = parse_or_fail(dm::capability_data_json(), "capability data");
    const Value catalogue = parse_or_fail(dm::catalogue_json(), "catalogue");
    const Value* ours = our_catalogue_entry(catalogue);
    ASSERT_NE(ours, nullptr);

    // Counts are filed under the same wording that the rows below use, so the strings built here
    // must match Row::what letter for letter. A name that was never counted reads as 0, which
    // passes while the model is incomplete and fails once exact totals are required.
    std::map<std::string, size_t> count;
    for (const Value& p : member(pack, "procedures").as_array()) {
        ++count["procedures"];
        for (const Value& in : member(p, "inputs").as_array()) {
            ++count["inputs"];
            ++count["inputs of type " + text_of(in, "type")];
        }
        count["outputs"] += member(p, "outputs").size();
    }
    for (const Value& f : member(pack, "forms").as_array()) {
        ++count["forms"];
        const std::string& code = text_of(f, "outcome");
        // A SOLVED form is counted whether or not it has a key, any other form just when it has
        // none. A refusal that carries a key lands in neither group, and the sum of the groups
        // then falls short of "forms" further down.
        if (code == "SOLVED") ++count["SOLVED forms"];
        else if (f.find("key") == nullptr) ++count["key-less " + code + " forms"];
    }
    count["explanation entries"] = member(data, "explain").size();
    count["caps entries"] = member(data, "caps").size();
    for (const Value& t : member(*ours, "topics").as_array()) {
        // Each catalogue topic gets a count of its own, the number of capabilities it lists.
        count["catalogue topic " + text_of(t, "name")] = member(t, "caps").size();
    }

    struct Row {
        const char* what;
        size_t total;
    };
    // The totals are tied to one another, so a change to one usually needs a change to others. The
    // input types add up to the inputs (116 + 23 + 20 + 9 + 3 + 3 = 174), the form groups to the
    // forms (220 + 41 + 3 + 1 + 1 = 266), and the topics to the procedures (25 + 9 + 25 + 9 + 8 +
    // 2 + 21 = 99).
    const Row rows[] = {
        {"procedures", 99},
        {"caps entries", 99},
        {"inputs", 174},
        {"inputs of type integer", 116},
        {"inputs of type edges", 23},
        {"inputs of type text", 20},
        {"inputs of type vector", 9},
        {"inputs of type choice", 3},
        {"inputs of type boolean", 3},
        {"outputs", 204},
        {"forms", 266},
        {"SOLVED forms", 220},
        {"key-less INVALID_INPUT forms", 41},
        {"key-less NEEDS_INPUT forms", 3},
        {"key-less OUT_OF_SCOPE forms", 1},
        {"key-less UNRECOGNIZED_FORMAT forms", 1},
        {"explanation entries", 97},
        {"catalogue topic Combinatorics", 25},
        {"catalogue topic Cryptography", 9},
        {"catalogue topic Graph theory", 25},
        {"catalogue topic Logic", 9},
        {"catalogue topic Modular arithmetic", 8},
        {"catalogue topic Number representations", 2},
        {"catalogue topic Number theory", 21},
    };
    // Exactly 99 procedures switches all rows to exact comparison. With more than 99 this is
    // false, but the "procedures" row then fails its upper bound, so an overfull pack does not
    // slip through.
    const bool complete = count["procedures"] == 99;
    size_t input_types = 0;
    for (const Row& row : rows) {
        const size_t n = count[row.what];
        if (complete) {
            EXPECT_EQ(n, row.total) << row.what;
        } else {
            EXPECT_LE(n, row.total) << row.what;
        }
        // Sums the types that have a row. An input of some other type raises count["inputs"] but
        // no row, so the two numbers differ in the check after the loop.
        if (std::string_view(row.what).starts_with("inputs of type ")) input_types += n;
    }
    // No input of a type outside the six that the finished model declares,
    // and every form either solved or one of the four key-less refusals.
    EXPECT_EQ(input_types, count["inputs"]);
    EXPECT_EQ(count["SOLVED forms"] + count["key-less INVALID_INPUT forms"] + count["key-less NEEDS_INPUT forms"] +
                  count["key-less OUT_OF_SCOPE forms"] + count["key-less UNRECOGNIZED_FORMAT forms"],
              count["forms"]);
    // Unlike the rows above, the number of topics is exact from the start, even while the topics
    // are still being filled.
    EXPECT_EQ(member(*ours, "topics").size(), 7u);
}

// Every capability stands in the pack, the capability data and exactly one
// catalogue topic, under the same name; topics list their capabilities in
// order of display name; the capability data's topics match the catalogue's.
TEST(Documents, EntriesAgreeAcrossTheDocuments) {
    const Value pack = parse_or_fail(dm::model_pack_json(), "model pack");
    const Value data = parse_or_fail(dm::capability_data_json(), "capability data");
    const Value catalogue = parse_or_fail(dm::catalogue_json(), "catalogue");
    const Value* ours = our_catalogue_entry(catalogue);
    ASSERT_NE(ours, nullptr);

    std::map<std::string, std::string> pack_names;
    for (const Value& p : member(pack, "procedures").as_array()) {
        // emplace() leaves the map alone and returns false in .second when the key is already
        // there, so two procedures with one key are reported here.
        EXPECT_TRUE(pack_names.emplace(text_of(p, "key"), text_of(p, "name")).second) << text_of(p, "key");
    }
    ASSERT_FALSE(pack_names.empty());
    const Value& caps = member(data, "caps");
    // Equal sizes together with the lookup of every pack key below mean that both documents hold
    // the same set of keys: an extra entry in the capability data would upset the size, a missing
    // one the lookup.
    EXPECT_EQ(caps.size(), pack_names.size());
    for (const auto& [key, name] : pack_names) {
        const Value* entry = caps.find(key);
        ASSERT_NE(entry, nullptr) << key;
        EXPECT_EQ(text_of(*entry, "name"), name) << key;
    }
    // This goes one way on purpose of the totals: an explanation needs a procedure, but a
    // procedure may lack an explanation, as 97 explanations for 99 procedures show.
    for (const auto& [key, value] : member(data, "explain").as_object()) {
        EXPECT_EQ(pack_names.count(key), 1u) << "explanation without a procedure: " << key;
    }
    for (const Value& f : member(pack, "forms").as_array()) {
        if (text_of(f, "outcome") == "SOLVED") {
            EXPECT_EQ(pack_names.count(text_of(f, "key")), 1u) << text_of(f, "q");
        }
    }

    const Value& data_topics = member(data, "topics");
    const Value& index_topics = member(*ours, "topics");
    // Has to be an ASSERT, because the loop uses one index for both topic lists and would
    // otherwise read past the end of the shorter one.
    ASSERT_EQ(data_topics.size(), index_topics.size());
    std::set<std::string> listed;
    std::string previous_topic;
    for (size_t t = 0; t < index_topics.size(); ++t) {
        const Value& topic = index_topics.as_array()[t];
        const std::string& topic_name = text_of(topic, "name");
        // The comparison is strict and starts from the empty string, so it also refuses an empty
        // name and a topic listed twice in a row.
        EXPECT_LT(previous_topic, topic_name) << "topics in alphabetical order";
        previous_topic = topic_name;
        EXPECT_EQ(text_of(data_topics.as_array()[t], "name"), topic_name);
        // The two documents list a topic's capabilities in different forms: the capability data
        // gives plain keys, the catalogue gives triples of key, display name and the word
        // "procedure". They are compared position by position, so the order has to agree too.
        const Value& keys = member(data_topics.as_array()[t], "caps");
        const Value& triples = member(topic, "caps");
        ASSERT_EQ(keys.size(), triples.size()) << topic_name;
        std::string previous_name;
        for (size_t i = 0; i < triples.size(); ++i) {
            const Value& triple = triples.as_array()[i];
            // Guards the three fixed indexes used below.
            ASSERT_EQ(triple.size(), 3u);
            const std::string& key = triple.as_array()[0].as_string();
            const std::string& name = triple.as_array()[1].as_string();
            EXPECT_EQ(keys.as_array()[i].as_string(), key);
            EXPECT_EQ(triple.as_array()[2].as_string(), "procedure");
            // For a key that the pack does not know, operator[] adds an empty name, which then
            // differs from the display name in the triple.
            EXPECT_EQ(pack_names[key], name) << key;
            // The order is that of std::string, byte by byte: capitals come before small letters,
            // and a letter such as "ö", whose UTF-8 bytes lie above ASCII, comes after all
            // unaccented ones. previous_name starts afresh for each topic, so order is not
            // compared across topics.
            EXPECT_LT(previous_name, name) << topic_name << ": display-name order at " << key;
            previous_name = name;
            EXPECT_TRUE(listed.insert(key).second) << key << " stands in two topics";
        }
    }
    // No key was listed twice and each listed key has its pack name, so equal sizes mean that no
    // procedure is left out of the topics.
    EXPECT_EQ(listed.size(), pack_names.size());
}

// The reading recorded for a documented question teaches the reader where an
// edge list ends. A vertex name that runs on into the question's words
// ("C have a Hamiltonian cycle") would teach it to swallow them, and the
// question would be answered for another graph. Every vertex name of a
// recorded reading is one word that the question itself holds.
TEST(Documents, RecordedEdgeListsEndWhereTheirQuestionsSayTheyDo) {
    const Value pack = parse_or_fail(dm::model_pack_json(), "model pack");
    // Maps a procedure's key to the symbols of its inputs of type "edges". Procedures without such
    // an input get no entry, which is how the forms loop below knows to pass over their forms.
    std::map<std::string, std::set<std::string>> edge_inputs;
    for (const Value& p : member(pack, "procedures").as_array()) {
        for (const Value& in : member(p, "inputs").as_array()) {
            if (text_of(in, "type") == "edges") edge_inputs[text_of(p, "key")].insert(text_of(in, "symbol"));
        }
    }
    ASSERT_FALSE(edge_inputs.empty());
    size_t names = 0;
    // Shared by a form and its checks. The inputs and the question must come from the same object,
    // since the vertex names are looked for in exactly that question.
    const auto check = [&](const Value& inputs, const std::string& question, const std::set<std::string>& symbols) {
        for (const std::string& symbol : symbols) {
            const Value* edges = inputs.find(symbol);
            // A reading may leave out an edge input or record it as something other than an array;
            // there are no vertex names to check in that case.
            if (edges == nullptr || !edges->is_array()) continue;
            for (const Value& edge : edges->as_array()) {
                for (const Value& end : edge.as_array()) {
                    // Parts of an edge that are not strings are passed over and do not add to the
                    // count of names.
                    if (!end.is_string()) continue;
                    const std::string& name = end.as_string();
                    ++names;
                    EXPECT_FALSE(name.empty()) << question;
                    // This is the line that catches a name that runs on: "C have a Hamiltonian
                    // cycle" also occurs in its question, so the search below would accept it, but
                    // it contains blanks.
                    EXPECT_EQ(name.find_first_of(" \t\n"), std::string::npos)
                        << question << ": the vertex '" << name << "' holds the question's words";
                    // A plain substring search, so a one-letter name is also satisfied by that
                    // letter inside some word of the question. It catches names that the question
                    // does not contain at all.
                    EXPECT_NE(question.find(name), std::string::npos) << question << ": " << name;
                }
            }
        }
    };
    for (const Value& f : member(pack, "forms").as_array()) {
        const auto found = edge_inputs.find(text_of(f, "key"));
        if (found == edge_inputs.end()) continue;
        check(member(f, "inputs"), text_of(f, "q"), found->second);
        // A check has its own question and its own inputs, so it is tested against its own wording
        // and not against that of the form it belongs to.
        for (const Value& c : member(f, "checks").as_array()) {
            check(member(c, "inputs"), text_of(c, "q"), found->second);
        }
    }
    // Keeps the test from passing on nothing: if the member names changed and the lookups came
    // back empty, no expectation inside check() would ever run.
    EXPECT_GT(names, 100u);
}

// The integer square root's formula, r = ⌊√n⌋ ⇔ r² ≤ n < (r+1)², as its tree
// and as its equation runs.
TEST(Documents, IntegerSqrtCarriesItsFormula) {
    const Value data = parse_or_fail(dm::capability_data_json(), "capability data");
    const Value* cap = member(data, "caps").find("integer_sqrt");
    ASSERT_NE(cap, nullptr);
    // The raw string needs a delimiter of its own, because the tree contains a closing parenthesis
    // followed by a quote (in [\"r\", \")\"]), which would end a plain raw string early. The runs
    // below have the same in "(r + 1)".
    const Value expected = parse_or_fail(
        R"tree(["g", [["i", "r"], ["o", "="], ["d", "⌊", "⌋", ["q", ["g", [["i", "n"]]]]], ["o", "⇔"],
                  ["^", ["i", "r"], ["g", [["n", "2"]]]], ["o", "≤"], ["i", "n"], ["o", "<"], ["r", "("],
                  ["i", "r"], ["o", "+"], ["n", "1"], ["^", ["r", ")"], ["g", [["n", "2"]]]]]])tree",
        "the integer square root's tree");
    // The tree is compared as parsed values, so the line breaks and blanks of the literal above do
    // not matter. The equation runs are compared as written text, where each blank inside a run
    // counts; the two runs marked 1 are the two exponents.
    EXPECT_EQ(member(*cap, "math"), expected) << ze::json::write(member(*cap, "math"));
    EXPECT_EQ(ze::json::write(member(*cap, "eq")),
              R"runs([["r = ⌊√n⌋ ⇔ r",0],["2",1],[" ≤ n < (r + 1)",0],["2",1]])runs");
}

// What a formula shows as text: the text argument of every text node.
void tree_texts(const Value& node, std::vector<std::string>& out) {
    // Ends the recursion. Strings, numbers and null add nothing, so an absent formula gives an
    // empty list, and the bracket characters of a "d" node, being bare strings and not nodes, are
    // not collected.
    if (!node.is_array() || node.size() == 0) return;
    const auto& items = node.as_array();
    // find() looks for a substring, so the empty string and a longer tag such as "no" would be
    // found in the list as well; the size test limits the match to a single letter.
    if (items[0].is_string() && std::string_view("iknoprt").find(items[0].as_string()) != std::string_view::npos &&
        items[0].as_string().size() == 1) {
        if (items.size() > 1 && items[1].is_string()) out.push_back(items[1].as_string());
        return;
    }
    // Any other node is searched item by item, its tag included, which the first line of the
    // function discards. For ["g", [["i", "r"], ["o", "="]]] this collects "r" and "=".
    for (const Value& item : items) tree_texts(item, out);
}

// No condition or formula of any capability shows programming notation as
// text: a condition that holds mathematics has its formula tree (a condition
// without one is shown as its text), and a tree's texts are words.
TEST(Documents, NoNotationReachesTheScreenAsText) {
    const Value data = parse_or_fail(dm::capability_data_json(), "capability data");
    // Pieces are looked for anywhere in a text, so "sqrt(" with its parenthesis is refused while
    // the bare word would pass. One "_" or "*" is enough to fail a text.
    const std::string_view notation[] = {"^", "<=", ">=", "!=", "*", "sqrt(", "floor(", "_"};
    const auto holds_notation = [&](std::string_view text) {
        for (const std::string_view piece : notation)
            if (text.find(piece) != std::string_view::npos) return true;
        return false;
    };
    size_t capabilities = 0, formulas = 0;
    for (const auto& [key, cap] : member(data, "caps").as_object()) {
        ++capabilities;
        const Value& conditions = member(cap, "conditions");
        // cond_math runs parallel to conditions: the tree at index i belongs to the condition at
        // index i.
        const Value* trees = cap.find("cond_math");
        for (size_t i = 0; i < conditions.size(); ++i) {
            // A condition counts as having no tree in three cases: the capability has no
            // cond_math, the list is shorter than the conditions, or the entry is null. Its plain
            // text is then what gets checked.
            const bool has_tree = trees != nullptr && i < trees->size() && !trees->as_array()[i].is_null();
            if (!has_tree) {
                EXPECT_FALSE(holds_notation(conditions.as_array()[i].as_string()))
                    << key << ": condition shown as text: " << conditions.as_array()[i].as_string();
                continue;
            }
            ++formulas;
            // When there is a tree, the condition's own text is left unchecked, so it may hold
            // notation such as "1 <= n <= 10^15"; just the texts of the tree have to be free of
            // it.
            std::vector<std::string> texts;
            tree_texts(trees->as_array()[i], texts);
            for (const std::string& t : texts) EXPECT_FALSE(holds_notation(t)) << key << ": condition " << i << ": " << t;
        }
        std::vector<std::string> texts;
        tree_texts(member(cap, "math"), texts);
        // Adds one for each capability, whether or not tree_texts found anything in its formula.
        ++formulas;
        for (const std::string& t : texts) EXPECT_FALSE(holds_notation(t)) << key << ": formula: " << t;
    }
    EXPECT_EQ(capabilities, 99u);
    // With 99 capabilities adding one each, more than 150 takes at least 52 condition trees, so
    // the test cannot pass if cond_math is no longer found.
    EXPECT_GT(formulas, 150u);
}

// The explanation templates write their mathematics as a reader reads it
// ("2⁶⁴", "x ≤ y", "Fₙ₋₁", "⌊n / lcm⌋"), never in programming notation.
// Their placeholders ("{out:smallest_prime_factor}") are names, not text:
// what fills them (a formula typed as "p -> q") stays as typed.
TEST(Documents, ExplanationTemplatesHoldNoNotation) {
    const Value data = parse_or_fail(dm::capability_data_json(), "capability data");
    const std::string_view notation[] = {"^", "<=", ">=", "!=", "*", "sqrt(", "floor(", "ceil(", "phi(", "_"};
    size_t templates = 0;
    for (const auto& [key, explain] : member(data, "explain").as_object()) {
        for (const char* which : {"short", "standard"}) {
            const std::string& text = member(explain, which).as_string();
            ++templates;
            // The template with each placeholder replaced by "@". Searching this copy keeps the
            // underscores of names such as "smallest_prime_factor" from being taken for notation.
            std::string words;
            for (size_t i = 0; i < text.size(); ++i) {
                const size_t close = text.find('}', i);
                // A brace opens a placeholder when a colon comes before the next closing brace.
                // "{out:mu}" becomes "@", while "{1, 2}" has no colon inside and is copied and
                // checked like other text. If no colon follows at all, find() gives npos, which is
                // not below close.
                if (text[i] == '{' && close != std::string::npos && text.find(':', i) < close) {
                    words += "@";
                    // Moves to the closing brace; the loop's own step then goes past it.
                    i = close;
                    continue;
                }
                words += text[i];
            }
            for (const std::string_view piece : notation)
                EXPECT_EQ(words.find(piece), std::string::npos) << key << " " << which << ": \"" << piece << "\" in " << text;
        }
    }
    // Two templates for each explanation: the full 97 explanations give 194, and 95 are enough to
    // reach the bound.
    EXPECT_GE(templates, 190u);
}

TEST(Documents, PackLoadsIntoTheModel) {
    auto loaded = ze::load_pack(dm::model_pack_json());
    // Stops here on failure, with the loader's message, since value() is read on the next line.
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    const ze::Model& model = loaded.value();
    EXPECT_EQ(model.model, "discrete_math");
    EXPECT_EQ(model.distribution, "discrete-math-velmora");
    EXPECT_EQ(model.version, "1.0.3");
    EXPECT_TRUE(model.relations.empty());
    EXPECT_TRUE(model.labels.empty());
    ASSERT_EQ(model.kinds.size(), 1u);
    const ze::Kind& number = model.kinds.at("number");
    EXPECT_EQ(number.unit, "1");
    EXPECT_FALSE(number.difference);
    // Holds for the whole pack: a procedure is marked native and brings no conditions, equations
    // or output expressions. The conditions a reader sees are in the capability data, not in the
    // loaded model.
    for (const ze::Procedure& p : model.procedures) {
        EXPECT_TRUE(p.native) << p.key;
        EXPECT_TRUE(p.conditions.empty() && p.equations.empty()) << p.key;
        for (const ze::OutputSpec& o : p.outputs) EXPECT_FALSE(o.expr.has_value()) << p.key << "." << o.symbol;
    }

    // The two capabilities whose runs sit in the dispatcher, with the bounds
    // their runs rely on.
    const ze::Procedure* mobius = model.find_procedure("mobius");
    // The ASSERTs from here on protect the line that follows them: the pointer before it is
    // followed, the sizes before an index is used, and the presence of min and max before their
    // text is read.
    ASSERT_NE(mobius, nullptr);
    ASSERT_EQ(mobius->inputs.size(), 1u);
    EXPECT_EQ(mobius->inputs[0].type, "integer");
    ASSERT_TRUE(mobius->inputs[0].min && mobius->inputs[0].max);
    EXPECT_EQ(mobius->inputs[0].min->text, "1");
    // Bounds are compared as the digits the model keeps. This is 10^15, the same limit as in the
    // condition "1 <= n <= 10^15" of the Möbius source.
    EXPECT_EQ(mobius->inputs[0].max->text, "1000000000000000");
    ASSERT_EQ(mobius->outputs.size(), 2u);
    EXPECT_EQ(mobius->outputs[0].symbol, "mu");
    EXPECT_EQ(mobius->outputs[1].symbol, "squarefree");
    EXPECT_EQ(mobius->primary, "mu");

    const ze::Procedure* graphical = model.find_procedure("graphical_sequence");
    ASSERT_NE(graphical, nullptr);
    ASSERT_EQ(graphical->inputs.size(), 1u);
    EXPECT_EQ(graphical->inputs[0].symbol, "degrees");
    EXPECT_EQ(graphical->inputs[0].type, "vector");
    // For a vector input the limits apply to the number of entries: 1 to 2000 degrees, so an empty
    // sequence is outside them.
    EXPECT_EQ(graphical->inputs[0].min_length, 1u);
    EXPECT_EQ(graphical->inputs[0].max_length, 2000u);
    ASSERT_EQ(graphical->outputs.size(), 1u);
    EXPECT_EQ(graphical->outputs[0].symbol, "is_graphical");
}

// ---------------------------------------------------------------------------
// The assembler on altered copies of the sources

struct RunResult {
    // Holds the raw result of std::system, not a decoded exit code. The tests compare it with 0
    // and nothing else, and the initial -1 cannot be mistaken for success.
    int status = -1;
    std::string errors;
};

// Reads in binary, so the comparisons with the embedded documents are byte for byte. A file that
// does not exist gives an empty string and no error.
std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Owns a temporary folder with a private copy of the sources, so that a test can alter them
// without touching the real ones. The expected order is construct, alter, run, then look at the
// outputs. Hand it on by reference, as expect_refusal does: the destructor deletes the folder, and
// a copy would delete it under the original.
class AssemblerRun {
public:
    AssemblerRun() {
        static int counter = 0;
        // The process id keeps test processes that run side by side apart, the counter keeps
        // objects within one process apart; one test below holds two of them at once.
        dir_ = fs::temp_directory_path() /
               ("dm_assemble_test_" + std::to_string(getpid()) + "_" + std::to_string(counter++));
        // Process ids are reused, so a folder left by an earlier process that ended early could
        // have this name. Old outputs in it would upset the check that a refused run writes
        // nothing.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // The sources go into a subfolder, so the outputs and the log, which are written beside
        // it, do not land among the files that the assembler reads.
        fs::copy(DM_DATA_DIR, dir_ / "data", fs::copy_options::recursive);
    }
    ~AssemblerRun() {
        std::error_code ignored;
        // The overload with an error code reports a failed removal through its argument; an
        // exception leaving a destructor would end the whole test program.
        fs::remove_all(dir_, ignored);
    }
    fs::path data() const { return dir_ / "data"; }
    fs::path out(const char* name) const { return dir_ / name; }

    // Replaces the first occurrence of `from` in a source file.
    bool replace(const std::string& file, const std::string& from, const std::string& to) {
        const fs::path p = data() / file;
        std::string text = read_file(p);
        // Because just the first occurrence is altered, the rows below include neighbouring text
        // where a line stands more than once. For example "name" followed by "kind" picks out a
        // different place than "key" followed by "name".
        const size_t at = text.find(from);
        if (at == std::string::npos) return false;
        text.replace(at, from.size(), to);
        // The stream is a temporary, closed at the end of this statement, so the new text is on
        // disk before the assembler starts.
        std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
        return true;
    }

    // Replaces the text of the first member `name` ("name": "text") of a
    // source file; the text must hold no escaped quote.
    bool replace_text_member(const std::string& file, const std::string& name, const std::string& to) {
        const fs::path p = data() / file;
        std::string text = read_file(p);
        // The spacing is part of the search: one blank after the colon, as the sources are
        // written. With the name "short" it looks for "short": and the quote that opens the text.
        const std::string opening = "\"" + name + "\": \"";
        const size_t start = text.find(opening);
        if (start == std::string::npos) return false;
        const size_t from = start + opening.size();
        // Takes the next quote as the end of the text, which is why an escaped quote inside would
        // cut it short.
        const size_t end = text.find('"', from);
        if (end == std::string::npos) return false;
        text.replace(from, end - from, to);
        std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
        return true;
    }

    RunResult run() const {
        const fs::path log = dir_ / "stderr.txt";
        // The arguments are the source folder, then the pack, the capability data and the
        // catalogue to be written. The single quotes keep a path with blanks in one piece, and
        // standard error goes to the log so that the messages can be searched.
        const std::string command = std::string("'") + DM_ASSEMBLER + "' '" + data().string() + "' '" +
                                    out("pack.json").string() + "' '" + out("data.json").string() + "' '" +
                                    out("catalogue.json").string() + "' 2>'" + log.string() + "'";
        RunResult r;
        // system() waits for the command to end, so the log is complete when the next line reads
        // it.
        r.status = std::system(command.c_str());
        r.errors = read_file(log);
        return r;
    }

private:
    fs::path dir_;
};

TEST(Assembler, UnalteredSourcesGiveTheEmbeddedDocuments) {
    AssemblerRun run;
    const RunResult r = run.run();
    ASSERT_EQ(r.status, 0) << r.errors;
    // If a source was edited but the embedded documents were not rebuilt, the difference shows up
    // here and in the two lines below.
    EXPECT_EQ(read_file(run.out("pack.json")), dm::model_pack_json());
    EXPECT_EQ(read_file(run.out("data.json")), dm::capability_data_json());
    EXPECT_EQ(read_file(run.out("catalogue.json")), dm::catalogue_json());
}

// The assembler refuses the edited sources: it exits non-zero, names the
// fault, and writes no document.
void expect_refusal(AssemblerRun& run, const std::string& expected) {
    const RunResult r = run.run();
    EXPECT_NE(r.status, 0) << expected;
    // The expected text may be just a part of the message, which lets a row stop early, as
    // "caps.math: i: depth" does, and leave the rest of the wording open.
    EXPECT_NE(r.errors.find(expected), std::string::npos) << "expected: " << expected << "\ngot:\n" << r.errors;
    // The folder is new for each AssemblerRun, so a pack.json found here could have come from no
    // run but this one.
    EXPECT_FALSE(fs::exists(run.out("pack.json"))) << "nothing is written on a fault: " << expected;
}

// `levels` groups around the letter μ. In place of the first element of the
// Möbius formula's top group (level 2), 63 groups put the letter at level 65.
std::string nested_groups(int levels) {
    std::string s;
    // Each group opens two brackets, one for the node and one for its list, and the second loop
    // closes them in pairs. nested_groups(1) gives ["g", [["i", "μ"]]]. With 63 groups in place of
    // an element at level 2, the groups fill levels 2 to 64.
    for (int i = 0; i < levels; ++i) s += "[\"g\", [";
    s += "[\"i\", \"μ\"]";
    for (int i = 0; i < levels; ++i) s += "]]";
    return s;
}

TEST(Assembler, RefusesFaultySourcesNamingFileAndKey) {
    const std::string mobius = "number_theory/mobius.json";
    const std::string graphical = "graph_theory/graphical_sequence.json";
    struct Row {
        std::string file, from, to, expected;
    };
    // Each row makes one alteration and names the message it has to cause. The alterations keep
    // the JSON well formed, so what is refused is the content and not the syntax.
    const Row rows[] = {
        {mobius, "\"key\": \"mobius\",\n    \"name\": \"Möbius function\",",
         "\"name\": \"Möbius function\",\n    \"key\": \"mobius\",",
         "data/number_theory/mobius.json: procedure.key: out of order: it belongs before \"name\""},
        {mobius, "\"native\": true,", "\"native\": true,\n    \"native\": true,",
         "data/number_theory/mobius.json: line 9: key \"native\" appears twice in one object"},
        {mobius, "\"primary\": \"mu\"", "\"primary\": \"nu\"",
         "data/number_theory/mobius.json: procedure.primary: nu is not an output"},
        {graphical, "\"method\": \"Havel-Hakimi reduction\"", "\"method\": \"" + std::string(180, 'x') + "\"",
         "data/graph_theory/graphical_sequence.json: procedure.method: text of 180 characters; at most 179"},
        {mobius, "solve('mobius', n=30)", "solve('mobius')",
         "data/number_theory/mobius.json: procedure.structured_example: lacks the required input n"},
        {mobius, "{\"n\": 42}", "{\"n\": 42, \"m\": 1}",
         "data/number_theory/mobius.json: forms[0].checks[0].inputs.m: keys of \"inputs\" go in alphabetical order"},
        {graphical, "\"checks\": [],\n", "",
         "data/graph_theory/graphical_sequence.json: forms[0].checks: missing"},
        {mobius, "\"q\": \"What is the Möbius function of 30?\",\n      \"key\"",
         "\"q\": \"What is the Möbius function of 31?\",\n      \"key\"",
         "data/number_theory/mobius.json: forms[0].q: a solved form's question must be one of"},
        {mobius, "\"name\": \"Möbius function\",\n    \"kind\"", "\"name\": \"Mobius function\",\n    \"kind\"",
         "data/number_theory/mobius.json: caps.name: must equal procedure.name"},
        {mobius, "\"conditions\": [\"1 <= n <= 10^15\"]", "\"conditions\": [\"1 <= n\"]",
         "data/number_theory/mobius.json: caps.conditions: must equal procedure.assumptions"},
        {mobius, "\"meaning\": \"the Möbius function μ(n): 1, −1 or 0\", \"unit\": \"\"",
         "\"meaning\": \"the Möbius function μ(n): 1, −1 or 0\", \"unit\": \"1\"",
         "data/number_theory/mobius.json: caps.outputs: must list procedure.outputs"},
        {mobius, "\"question\": \"What is the Möbius function of 30?\"",
         "\"question\": \"Is 12 squarefree, and what is its Möbius value?\"",
         "data/number_theory/mobius.json: caps.question: must equal the first of procedure.templates"},
        {graphical, "\"example\": {\"degrees\": [\"3, 3, 2, 2, 2\", \"\"]}",
         "\"example\": {\"degrees\": [\"[3, 3, 2, 2, 2]\", \"\"]}",
         "caps.example: must give the structured example's values as text: {\"degrees\":[\"3, 3, 2, 2, 2\",\"\"]}"},
        {mobius, "\"{\", \"\", \"l\"]", "\"{\"]",
         "data/number_theory/mobius.json: caps.math: unknown node m with 2 arguments"},
        {mobius, "[\"i\", \"μ\"]", "[\"s\", 1e400]", "data/number_theory/mobius.json: caps.math: s: em"},
        {mobius, "[\"i\", \"μ\"]", "\"μ\"", "data/number_theory/mobius.json: caps.math: not a node: \"μ\""},
        {mobius, "[\"i\", \"μ\"]", nested_groups(63), "data/number_theory/mobius.json: caps.math: i: depth"},
        {mobius, "[\"n\", \"1\"], [\"o\", \"≤\"]", "[\"n\"], [\"o\", \"≤\"]",
         "data/number_theory/mobius.json: caps.cond_math[0]: n: text"},
        {mobius, "{out:squarefree}.\"", "{out:square}.\"",
         "data/number_theory/mobius.json: explain.short: {out:square} names no output of mobius"},
        {mobius, "{out:squarefree}.\"", "{val:square}.\"",
         "data/number_theory/mobius.json: explain.short: {val:square} names no input or output of mobius"},
        {mobius, "\"templates\": [", "\"templates\": [\"Is 12 squarefree?\", \"Is 12 squarefree?\", ",
         "data/number_theory/mobius.json: procedure.templates: repeats \"Is 12 squarefree?\""},
        {"pack.json", "\"version\": \"1.0.3\"", "\"version\": \"1.0.4\"",
         "data/capability_data.json: version: must equal pack.json's version"},
    };
    for (const Row& row : rows) {
        AssemblerRun run;
        // Without this check, a source whose wording has changed would be run unaltered and
        // accepted, and the failure would seem to be the assembler's. An ASSERT also ends the
        // test, so the rows after a stale one are not tried.
        ASSERT_TRUE(run.replace(row.file, row.from, row.to)) << "no text to alter for: " << row.expected;
        expect_refusal(run, row.expected);
    }
}

// Programming notation never reaches a reader as text: a condition that
// holds mathematics needs its formula, and no text of a formula holds it.
TEST(Assembler, RefusesNotationShownAsText) {
    const std::string twos = "number_representations/twos_complement.json";
    const std::string mobius = "number_theory/mobius.json";
    struct Row {
        std::string file, from, to, expected;
    };
    // The expected messages name the offending piece of notation, and for a text inside a tree
    // also the whole text, so a row fails if the right place is refused for another reason.
    const Row rows[] = {
        // The first condition loses its formula (the second keeps its own).
        {twos, "\"cond_math\": [[\"g\", [\n      [\"o\", \"−\"], [\"^\", [\"n\", \"2\"], [\"g\", [[\"i\", \"b\"], [\"o\", \"−\"], "
               "[\"n\", \"1\"]]]], [\"o\", \"≤\"], [\"i\", \"n\"], [\"o\", \"<\"],\n      [\"^\", [\"n\", \"2\"], [\"g\", [[\"i\", "
               "\"b\"], [\"o\", \"−\"], [\"n\", \"1\"]]]]]],",
         "\"cond_math\": [null,",
         "data/number_representations/twos_complement.json: caps.conditions[0]: shows \"^\" as text; give it a formula "
         "in cond_math"},
        {mobius, "[\"n\", \"1\"], [\"o\", \"≤\"]", "[\"t\", \"n*n\"], [\"o\", \"≤\"]",
         "data/number_theory/mobius.json: caps.cond_math[0]: shows \"*\" as text in \"n*n\""},
        {mobius, "[\"i\", \"μ\"]", "[\"r\", \"sqrt(n)\"]",
         "data/number_theory/mobius.json: caps.math: shows \"sqrt(\" as text in \"sqrt(n)\""},
        // An assumption the answer shows ("Assumes: ...") is held to the same rule.
        {"number_theory/sqrt_mod.json", "\"assumptions\": [\"p prime\",",
         "\"assumptions\": [\"p prime and phi(p) = p - 1\",",
         "data/number_theory/sqrt_mod.json: caps.conditions[0]: shows \"phi(\" as text; give it a formula in "
         "cond_math"},
    };
    for (const Row& row : rows) {
        // A new copy for each row keeps the alterations from adding up; otherwise the fault of an
        // earlier row could be the one reported.
        AssemblerRun run;
        ASSERT_TRUE(run.replace(row.file, row.from, row.to)) << "no text to alter for: " << row.expected;
        expect_refusal(run, row.expected);
    }
}

// The sizes that the capability data keeps to: 1 to 14 equation runs, 1 to 5
// example inputs, short templates of 41 to 162 characters and standard ones
// of 301 to 703. Each bound is tried on both sides; characters are counted,
// not bytes.
const std::string kMobiusLastRun = "[\" ∣ n\", 0]]";

// times counts pieces, not bytes: repeated("é", 163) is 163 characters but 326 bytes in UTF-8.
std::string repeated(std::string_view piece, size_t times) {
    std::string out;
    for (size_t i = 0; i < times; ++i) out += piece;
    return out;
}


TEST(Assembler, RefusesEntriesOutsideTheirRanges) {
    const std::string mobius = "number_theory/mobius.json";
    struct Row {
        std::string file, from, to, expected;
    };
    // The numbers lie one outside each bound: 40 and 163 for the short template, 300 and 704 for
    // the standard one, 0 and 6 example inputs. The Möbius equation has 9 runs, and the 6 empty
    // ones added here make 15.
    const Row rows[] = {
        {mobius, kMobiusLastRun, "[\" ∣ n\", 0]" + repeated(", [\"\", 0]", 6) + "]",
         "data/number_theory/mobius.json: caps.eq: 15 runs; an equation has 1 to 14 runs"},
        {mobius, "\"example\": {\"n\": [\"30\", \"\"]}", "\"example\": {}",
         "data/number_theory/mobius.json: caps.example: 0 inputs; a worked example has 1 to 5 inputs"},
        {mobius, "\"example\": {\"n\": [\"30\", \"\"]}",
         "\"example\": {\"n\": [\"30\", \"\"], \"a\": [\"1\", \"\"], \"b\": [\"1\", \"\"], \"c\": [\"1\", \"\"], "
         "\"d\": [\"1\", \"\"], \"e\": [\"1\", \"\"]}",
         "data/number_theory/mobius.json: caps.example: 6 inputs; a worked example has 1 to 5 inputs"},
        {mobius, "explain.short", repeated("x", 40),
         "data/number_theory/mobius.json: explain.short: text of 40 characters; a short template has 41 to 162 "
         "characters"},
        {mobius, "explain.short", repeated("é", 163),
         "data/number_theory/mobius.json: explain.short: text of 163 characters; a short template has 41 to 162 "
         "characters"},
        {mobius, "explain.standard", repeated("x", 300),
         "data/number_theory/mobius.json: explain.standard: text of 300 characters; a standard template has 301 to "
         "703 characters"},
        {mobius, "explain.standard", repeated("x", 704),
         "data/number_theory/mobius.json: explain.standard: text of 704 characters; a standard template has 301 to "
         "703 characters"},
    };
    for (const Row& row : rows) {
        AssemblerRun run;
        // A from that starts with "explain." is not text to search for but names a member whose
        // whole text is replaced. substr(8) drops that prefix, so "explain.short" becomes "short".
        const bool altered = row.from.starts_with("explain.")
                                 ? run.replace_text_member(row.file, row.from.substr(8), row.to)
                                 : run.replace(row.file, row.from, row.to);
        ASSERT_TRUE(altered) << "no text to alter for: " << row.expected;
        expect_refusal(run, row.expected);
    }
}

TEST(Assembler, AcceptsEntriesAtTheEdgesOfTheirRanges) {
    AssemblerRun run;
    const std::string mobius = "number_theory/mobius.json";
    // The original 9 runs and 5 empty ones make 14, the largest number allowed. The three
    // alterations are made to the same copy, so a single accepted run covers them together.
    ASSERT_TRUE(run.replace(mobius, kMobiusLastRun, "[\" ∣ n\", 0]" + repeated(", [\"\", 0]", 5) + "]"));
    // 100 characters of two bytes each: within 162 characters though 200 bytes.
    ASSERT_TRUE(run.replace_text_member(mobius, "short", repeated("é", 100)));
    ASSERT_TRUE(run.replace_text_member(mobius, "standard", repeated("x", 703)));
    RunResult r = run.run();
    EXPECT_EQ(r.status, 0) << r.errors;

    // A second copy, because one file cannot hold a template at both ends of its range. The values
    // 41 and 301 are the shortest allowed.
    AssemblerRun low;
    ASSERT_TRUE(low.replace_text_member(mobius, "short", repeated("x", 41)));
    ASSERT_TRUE(low.replace_text_member(mobius, "standard", repeated("x", 301)));
    r = low.run();
    EXPECT_EQ(r.status, 0) << r.errors;
}

// The question reader confirms a value of a documented question only from a
// check that changes that one number; a check that changes two never counts.
TEST(Assembler, RefusesACheckThatChangesMoreThanOneNumber) {
    struct Row {
        std::string file, from, to, expected;
    };
    // The first row adds a check whose question names 3001 twice, so one new value changes two
    // numbers of the question. The second alters a check that already changes one number: it keeps
    // 9907 as it stands in the source, and turning it into 9909 makes a second change.
    const Row rows[] = {
        {"number_theory/euler_phi.json", "\"checks\": []",
         "\"checks\": [{\"q\": \"How many positive integers less than 3001 are coprime to 3001?\", \"inputs\": "
         "{\"n\": 3001}}]",
         "data/number_theory/euler_phi.json: forms[2].checks[0].q: changes 2 numbers of the form's question"},
        {"number_theory/jacobi_symbol.json",
         "{\"q\": \"Compute the Jacobi symbol (1003/9907).\", \"inputs\": {\"a\": 1003, \"n\": 9907}}",
         "{\"q\": \"Compute the Jacobi symbol (1003/9909).\", \"inputs\": {\"a\": 1003, \"n\": 9909}}",
         "data/number_theory/jacobi_symbol.json: forms[0].checks[0].q: changes 2 numbers of the form's question"},
    };
    for (const Row& row : rows) {
        AssemblerRun run;
        ASSERT_TRUE(run.replace(row.file, row.from, row.to)) << "no text to alter for: " << row.expected;
        expect_refusal(run, row.expected);
    }
}

TEST(Assembler, RefusesAFolderThatIsNoTopic) {
    AssemblerRun run;
    // The folder is left empty, so it is its name that gets refused and not anything inside it.
    fs::create_directories(run.data() / "topology");
    const RunResult r = run.run();
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.errors.find("data/topology/: is no topic folder"), std::string::npos) << r.errors;
}

TEST(Assembler, RefusesAKeyUsedTwice) {
    AssemblerRun run;
    // The copy is not altered, so it is the same entry with the same key, which ends up under a
    // second topic folder. create_directories does not mind if that folder is already there.
    fs::copy_file(run.data() / "number_theory/mobius.json", run.data() / "combinatorics_copy.json");
    fs::create_directories(run.data() / "combinatorics");
    fs::rename(run.data() / "combinatorics_copy.json", run.data() / "combinatorics/mobius.json");
    const RunResult r = run.run();
    EXPECT_NE(r.status, 0);
    // The expected text stops before the name of the other file, so the test does not depend on
    // which of the two the assembler reads first.
    EXPECT_NE(r.errors.find("the key mobius is also used by"), std::string::npos) << r.errors;
}

}  // namespace
