/*
 * Checks how model data and the catalogue are read from JSON: which documents are accepted, what a
 * refusal says and what the parsed records hold. read_model_data and read_catalogue report failure
 * through a DocumentRead with an error text. capability_data_from and catalogue_from hand back
 * bare data instead, so a failure shows as an empty record in the first and ends the process in
 * the second. model_data, model_table and catalogue_index serve the embedded documents, and the
 * last test joins catalogue and capability data by key, so those two have to change together.
 */
#include "core/data.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace velmora {
namespace {

// A capability data document around one capability entry.
std::string document_with_cap(const std::string& cap) {
    // The argument is pasted in as raw JSON, so a caller can put an array, a string or a broken
    // object where the record belongs. With "[]" the result is
    // {"id":"m","display":"M","caps":{"k":[]}}; the two closing braces end the caps map and the
    // document.
    return R"({"id":"m","display":"M","caps":{"k":)" + cap + "}}";
}

// One row of a table test. The error is matched by a part only, so the wording around it, such as
// a position, can change without breaking a row; accepted rows leave that part empty and it is not
// looked at.
struct ReadCase {
    const char* what;
    std::string text;
    bool ok;
    const char* error_part;  // a part of the error description when !ok
};

// Null is accepted for the optional text but refused for a required text and for a list. Numbers
// are not converted: 255 passes, while 256, -1, 1.0, 1e0 and "1" all fail with the same range
// message.
TEST(ReadModelData, AcceptsAndRefusesByTheReadingRules) {
    const std::string name_only = document_with_cap(R"({"name":"N"})");
    // A record may also be written as an array of its fields in order. ["N"] passes because the
    // fields after the name may be left out, [] fails because the name is needed, and twelve
    // elements exceed the eleven fields. The 600 brackets are balanced, so depth is their only
    // fault, which shows that skipped members count towards the nesting limit too. A form feed is
    // refused after the document because JSON blanks are only space, tab, line feed and carriage
    // return.
    const std::vector<ReadCase> cases = {
        {"undeclared member skipped whatever its value",
         document_with_cap(R"({"summary":{"deep":[1,{"x":null}]},"name":"N"})"), true, ""},
        {"undeclared top-level members skipped",
         R"({"field":"Maths","summary":"s","topics":[{"name":"T","caps":["k"]}],"id":"m","display":"M","caps":{}})",
         true, ""},
        {"field named twice, equal values", document_with_cap(R"({"name":"N","name":"N"})"), false,
         "duplicate field `name`"},
        {"text given a number", document_with_cap(R"({"name":5})"), false, "expected a string"},
        {"text given null", document_with_cap(R"({"name":null})"), false, "expected a string"},
        {"list given null", document_with_cap(R"({"name":"N","eq":null})"), false, "expected a sequence"},
        {"optional text given null", document_with_cap(R"({"name":"N","target":null})"), true, ""},
        {"small integer 255", document_with_cap(R"({"name":"N","eq":[["a",255]]})"), true, ""},
        {"small integer as a string", document_with_cap(R"({"name":"N","eq":[["a","1"]]})"), false, "0 to 255"},
        {"small integer 256", document_with_cap(R"({"name":"N","eq":[["a",256]]})"), false, "0 to 255"},
        {"small integer -1", document_with_cap(R"({"name":"N","eq":[["a",-1]]})"), false, "0 to 255"},
        {"small integer 1.0", document_with_cap(R"({"name":"N","eq":[["a",1.0]]})"), false, "0 to 255"},
        {"small integer 1e0", document_with_cap(R"({"name":"N","eq":[["a",1e0]]})"), false, "0 to 255"},
        {"tuple too short", document_with_cap(R"({"name":"N","example":{"n":["5"]}})"), false, "invalid length 1"},
        {"tuple too long", document_with_cap(R"({"name":"N","example":{"n":["5","","x"]}})"), false,
         "invalid length 3"},
        {"array form with the name only", document_with_cap(R"(["N"])"), true, ""},
        {"empty array form", document_with_cap("[]"), false, "invalid length 0, expected struct CapData with 11 elements"},
        {"array form with twelve elements",
         document_with_cap(R"(["N","","",[],null,[],[],[],"",null,{},"extra"])"), false, "struct CapData with 11 elements"},
        {"record given a string", document_with_cap(R"("N")"), false, "expected struct CapData"},
        {"map given an array", R"({"id":"m","display":"M","caps":[]})", false, "expected a map"},
        {"missing required caps", R"({"id":"m","display":"M"})", false, "missing field `caps`"},
        {"newline and blanks after the document", name_only + "\n  \t\r\n", true, ""},
        {"a second value after the document", name_only + " {}", false, "trailing characters"},
        {"a form feed after the document", name_only + "\f", false, "trailing characters"},
        {"malformed JSON", R"({"id":"m",})", false, "line 1 column"},
        {"raw control character in a string", "{\"id\":\"a\tb\",\"display\":\"M\",\"caps\":{}}", false, "control"},
        {"invalid UTF-8 in a string", "{\"id\":\"\xC3\",\"display\":\"M\",\"caps\":{}}", false, "UTF-8"},
        {"nesting beyond the limit inside a skipped member",
         R"({"id":"m","display":"M","caps":{},"deep":)" + std::string(600, '[') + std::string(600, ']') + "}", false,
         "recursion limit"},
    };
    for (const ReadCase& c : cases) {
        const DocumentRead<ModelData> read = read_model_data(c.text);
        // The error is printed with the row's name, so an unexpected refusal explains itself. A
        // non-fatal check lets the remaining rows still run.
        EXPECT_EQ(read.ok(), c.ok) << c.what << ": " << read.error;
        if (!c.ok) {
            EXPECT_NE(read.error.find(c.error_part), std::string::npos) << c.what << ": " << read.error;
        }
    }
}

TEST(ReadModelData, ReadsEveryFieldOfACapabilityAndItsExplanation) {
    // The document mixes the forms a reader has to cope with: an output as an object and one as an
    // array, a null among the formulas, a key repeated inside the example map, and a second
    // capability with nothing but its name.
    const std::string text = R"({
      "id": "discrete_math", "dist": "discrete-math-velmora", "display": "Discrete Math", "version": "1.0.3",
      "caps": {
        "mod_pow": {
          "name": "Modular exponentiation", "kind": "procedure",
          "purpose": "a^e mod m by repeated squaring.",
          "eq": [["a", 0], ["e", 1], [" mod m", 0], ["k", 2]],
          "math": {"op": "pow", "args": [{"v": "a"}, {"v": "e"}]},
          "conditions": ["e >= 0", "m >= 1"],
          "cond_math": [{"op": "ge"}, null],
          "outputs": [{"symbol": "result", "meaning": "a^e mod m", "unit": ""}, ["r2"]],
          "question": "What is 3^200 mod 13?",
          "example": {"base": ["3", ""], "exponent": ["200", ""], "base": ["4", "kg"]}
        },
        "bare": {"name": "Only a name"}
      },
      "explain": {"mod_pow": {"short": "The result is {out:result}.", "standard": "Long {val:base}."},
                  "bare": {"short": null}}
    })";
    const DocumentRead<ModelData> read = read_model_data(text);
    ASSERT_TRUE(read.ok()) << read.error;
    // This refers into the read result, so that result has to stay alive for the rest of the test.
    // The value may be dereferenced only after the fatal check above.
    const ModelData& data = *read.value;
    EXPECT_EQ(data.id, "discrete_math");
    EXPECT_EQ(data.dist, "discrete-math-velmora");
    EXPECT_EQ(data.version, "1.0.3");

    const CapData* cap = data.find_cap("mod_pow");
    ASSERT_NE(cap, nullptr);
    EXPECT_EQ(cap->name, "Modular exponentiation");
    // Sizes are checked fatally before indexing, so a short list fails the test instead of being
    // read past its end.
    ASSERT_EQ(cap->eq.size(), 4u);
    EXPECT_EQ(cap->eq[1].text, "e");
    EXPECT_EQ(cap->eq[1].style, 1);
    EXPECT_EQ(cap->eq[3].style, 2);
    ASSERT_TRUE(cap->math.has_value());
    // The formula is kept as a JSON value. Writing it back drops the blanks of the source but
    // keeps the member order: "op" stays before "args", which sorting would reverse.
    EXPECT_EQ(ze::json::write(*cap->math), R"({"op":"pow","args":[{"v":"a"},{"v":"e"}]})");
    ASSERT_EQ(cap->conditions.size(), 2u);
    EXPECT_EQ(cap->conditions[1].as_string(), "m >= 1");
    // The null still takes up a place, so the list keeps the length of the conditions and index 1
    // here goes with condition 1.
    ASSERT_EQ(cap->cond_math.size(), 2u);
    EXPECT_TRUE(cap->cond_math[0].has_value());
    EXPECT_FALSE(cap->cond_math[1].has_value());  // null: the condition has no formula
    ASSERT_EQ(cap->outputs.size(), 2u);
    EXPECT_EQ(cap->outputs[0].meaning, "a^e mod m");
    EXPECT_EQ(cap->outputs[1].symbol, "r2");  // array form of an Output
    EXPECT_EQ(cap->question, "What is 3^200 mod 13?");
    // The document leaves this member out, which gives an empty optional and not an error.
    EXPECT_FALSE(cap->target.has_value());
    // Three members are written but "base" occurs twice, so two keys remain.
    ASSERT_EQ(cap->example.size(), 2u);
    EXPECT_EQ(cap->example.at("base").value, "4");  // a repeated map key keeps the later value
    EXPECT_EQ(cap->example.at("base").unit, "kg");

    const CapData* bare = data.find_cap("bare");
    ASSERT_NE(bare, nullptr);
    // Members left out of the document read as empty values; the name alone makes a valid
    // capability.
    EXPECT_TRUE(bare->kind.empty() && bare->purpose.empty() && bare->question.empty());
    EXPECT_TRUE(bare->eq.empty() && bare->conditions.empty() && bare->cond_math.empty() && bare->outputs.empty());
    EXPECT_TRUE(bare->example.empty());
    EXPECT_FALSE(bare->math.has_value() || bare->target.has_value());

    const Explain* ex = data.find_explain("mod_pow");
    ASSERT_NE(ex, nullptr);
    // Placeholders in braces come through reading unchanged; nothing is filled in at this stage.
    EXPECT_EQ(ex->short_text, "The result is {out:result}.");
    EXPECT_EQ(ex->standard, "Long {val:base}.");
    // A null short text leaves the explanation itself in place, so the lookup succeeds and only
    // the optional is empty.
    ASSERT_NE(data.find_explain("bare"), nullptr);
    EXPECT_FALSE(data.find_explain("bare")->short_text.has_value());
    EXPECT_EQ(data.find_cap("nothing"), nullptr);
}

// Keys of a map follow another rule than fields of a record: a repeated capability key is accepted
// and the later value replaces the first, while a record naming a field twice is refused.
TEST(ReadModelData, ARepeatedCapabilityKeepsItsSecondValue) {
    const DocumentRead<ModelData> read =
        read_model_data(R"({"id":"m","display":"M","caps":{"k":{"name":"first"},"k":{"name":"second"}}})");
    ASSERT_TRUE(read.ok()) << read.error;
    ASSERT_EQ(read.value->caps.size(), 1u);
    EXPECT_EQ(read.value->find_cap("k")->name, "second");
}

TEST(ReadModelData, EscapesAreDecoded) {
    // The raw literal passes the backslashes on to the JSON reader, which has to decode them
    // itself.
    const DocumentRead<ModelData> read = read_model_data(
        R"({"id":"m","display":"a\"b\\c\/d\n\u00e9\ud83d\ude00","caps":{}})");
    ASSERT_TRUE(read.ok()) << read.error;
    EXPECT_EQ(read.value->display, "a\"b\\c/d\n\xC3\xA9\xF0\x9F\x98\x80");
    EXPECT_FALSE(read_model_data(R"({"id":"\ud83d","display":"M","caps":{}})").ok());  // unpaired surrogate
}

TEST(CapabilityDataFrom, AnyFailureGivesTheEmptyRecordNotAPartialOne) {
    // Only "bad" is at fault, as it lacks its name, yet the id read before it and the valid "good"
    // are dropped as well. Callers can therefore take an empty id as the sign of a failed read.
    const ModelData data = capability_data_from(
        R"({"id":"m","display":"M","version":"1","caps":{"good":{"name":"Good"},"bad":{"purpose":"no name"}},
            "explain":{"good":{"short":"s"}}})");
    EXPECT_TRUE(data.id.empty() && data.display.empty() && data.version.empty());
    EXPECT_TRUE(data.caps.empty());
    EXPECT_TRUE(data.explain.empty());

    // The explanations may be missing altogether; the rest is kept and a lookup among them gives
    // null.
    const ModelData without_explain = capability_data_from(R"({"id":"m","display":"M","caps":{"k":{"name":"K"}}})");
    EXPECT_EQ(without_explain.caps.size(), 1u);
    EXPECT_EQ(without_explain.find_explain("k"), nullptr);
}

TEST(ModelData, TheCarriedModelIsReadOnceAndOthersAreUnknown) {
    const ModelData* first = model_data("discrete_math");
    ASSERT_NE(first, nullptr);
    // Comparing addresses, not contents, shows that the second call returns the same object and
    // does not parse the document again.
    EXPECT_EQ(first, model_data("discrete_math"));
    // The embedded document reads: a failed read would leave the id empty.
    EXPECT_EQ(first->id, "discrete_math");
    EXPECT_EQ(first->display, "Discrete Math");
    // Ids are matched exactly, including case.
    EXPECT_EQ(model_data("Discrete_Math"), nullptr);
    EXPECT_EQ(model_data(""), nullptr);
    ASSERT_EQ(model_table().size(), 1u);
    EXPECT_EQ(model_table()[0].id, "discrete_math");
}

// ---------------------------------------------------------------------------
// The catalogue.

std::string index_entry(const std::string& id, const std::string& extra = "") {
    // The id is used twice, so "other" gets the display text "D other", which lets a test tell
    // which entry it holds. The extra text goes in before the topics and has to end with its own
    // comma when it is not empty.
    return R"({"id":")" + id + R"(","display":"D )" + id +
           R"(","field":"F","summary":"S","version":"1",)" + extra +
           R"("topics":[{"name":"Logic","caps":[["and","And","procedure"]]}]})";
}

TEST(CatalogueFrom, KeepsOnlyCarriedModelsInDocumentOrder) {
    // The carried model stands between two others, so the filter has to drop entries on both sides
    // of it.
    const std::vector<IndexModel> middle =
        catalogue_from("[" + index_entry("other") + "," + index_entry("discrete_math") + "," + index_entry("x") + "]");
    ASSERT_EQ(middle.size(), 1u);
    EXPECT_EQ(middle[0].id, "discrete_math");
    ASSERT_EQ(middle[0].topics.size(), 1u);
    EXPECT_EQ(middle[0].topics[0].caps[0].display, "And");
}

TEST(CatalogueFrom, TwoEntriesOfTheSameModelBothStayAndLookupTakesTheFirst) {
    // The unknown "note" member is skipped and an empty topic list is accepted, so this entry is
    // valid and differs from the first in its display text.
    const std::string second = R"({"id":"discrete_math","display":"Second","field":"F","summary":"S","version":"2",)"
                               R"("topics":[],"note":{"skipped":true}})";
    const std::vector<IndexModel> twice = catalogue_from("[" + index_entry("discrete_math") + "," + second + "]");
    ASSERT_EQ(twice.size(), 2u);
    EXPECT_EQ(twice[1].display, "Second");
    const IndexModel* found = find_index_model(twice, "discrete_math");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->display, "D discrete_math");
    EXPECT_EQ(find_index_model(twice, "other"), nullptr);

    // A catalogue with no carried model gives an empty list and is not an error, unlike one that
    // cannot be read.
    EXPECT_TRUE(catalogue_from("[" + index_entry("other") + "]").empty());
    EXPECT_TRUE(catalogue_from(" [] \n").empty());
}

TEST(ReadCatalogue, NamesTheRecordInItsErrors) {
    // The array forms here have to be complete: a model needs all six elements and a topic both of
    // its two, whereas a capability record may stop after its name.
    const std::vector<ReadCase> cases = {
        {"topic in array form without its caps", R"([{"id":"a","display":"","field":"","summary":"","version":"",
           "topics":[["Logic"]]}])", false, "struct IndexTopic with 2 elements"},
        {"model in array form too short", R"([["a","b"]])", false, "struct IndexModel with 6 elements"},
        {"model in array form", R"([["a","b","c","d","e",[]]])", true, ""},
        {"topic as a string", R"([{"id":"a","display":"","field":"","summary":"","version":"","topics":["x"]}])",
         false, "struct IndexTopic"},
    };
    for (const ReadCase& c : cases) {
        const DocumentRead<std::vector<IndexModel>> read = read_catalogue(c.text);
        EXPECT_EQ(read.ok(), c.ok) << c.what << ": " << read.error;
        if (!c.ok) {
            EXPECT_NE(read.error.find(c.error_part), std::string::npos) << c.what << ": " << read.error;
        }
    }
}

TEST(CatalogueFromDeathTest, AnUnreadableCatalogueStopsTheProgram) {
    // In this style the child process starts the test program afresh and runs this test up to the
    // death check, instead of carrying on from a fork, which is unreliable once other threads
    // exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // This model is not a carried one and would be filtered out, but its missing summary still
    // ends the program: the whole document has to read before entries are dropped.
    const std::string other_without_summary =
        R"({"id":"other","display":"O","field":"F","version":"1","topics":[]})";
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"another model lacks summary", "[" + index_entry("discrete_math") + "," + other_without_summary + "]"},
        {"capability tuple of two texts",
         R"([{"id":"discrete_math","display":"D","field":"F","summary":"S","version":"1",)"
         R"("topics":[{"name":"Logic","caps":[["and","And"]]}]}])"},
        {"capability kind given a number",
         R"([{"id":"discrete_math","display":"D","field":"F","summary":"S","version":"1",)"
         R"("topics":[{"name":"Logic","caps":[["and","And",1]]}]}])"},
        {"text after the closing bracket", "[]]"},
        {"not an array", "{}"},
    };
    // The pattern is searched for in what the child writes to standard error, so a crash for some
    // other reason does not pass.
    for (const auto& [what, text] : cases)
        EXPECT_DEATH(catalogue_from(text), "the bundled index is valid: ") << what;
}

// ---------------------------------------------------------------------------
// The embedded documents.

TEST(CatalogueIndex, TheCarriedCatalogueListsSevenTopicsInOrder) {
    const std::vector<IndexModel>& catalogue = catalogue_index();
    // Both calls have to give the same object, so the reference taken above is to shared data and
    // not to a copy.
    EXPECT_EQ(&catalogue, &catalogue_index());
    ASSERT_EQ(catalogue.size(), 1u);
    const IndexModel& model = catalogue[0];
    EXPECT_EQ(model.id, "discrete_math");
    EXPECT_EQ(model.display, "Discrete Math");
    EXPECT_EQ(model.version, "1.0.3");
    // The names are in alphabetical order, and the loop below compares them by position, so a new
    // topic has to be added at its sorted place.
    const std::vector<std::string> topics = {"Combinatorics",      "Cryptography", "Graph theory",
                                             "Logic",              "Modular arithmetic",
                                             "Number representations", "Number theory"};
    ASSERT_EQ(model.topics.size(), topics.size());
    const ModelData* data = model_data("discrete_math");
    ASSERT_NE(data, nullptr);
    for (size_t t = 0; t < topics.size(); ++t) {
        const IndexTopic& topic = model.topics[t];
        EXPECT_EQ(topic.name, topics[t]);
        for (size_t i = 0; i < topic.caps.size(); ++i) {
            const IndexCap& cap = topic.caps[i];
            // The first capability has no predecessor, and the unsigned index would wrap around at
            // i - 1. The strict comparison also refuses two equal display texts within a topic.
            if (i > 0) {
                EXPECT_LT(topic.caps[i - 1].display, cap.display) << topic.name << ": " << cap.key;
            }
            EXPECT_EQ(cap.kind, "procedure") << cap.key;
            const CapData* entry = data->find_cap(cap.key);
            // Fatal, because the entry is dereferenced next; the test ends at the first key
            // without data.
            ASSERT_NE(entry, nullptr) << cap.key << " has no capability data";
            // The display text is held in both embedded documents, so renaming a capability means
            // changing both.
            EXPECT_EQ(entry->name, cap.display) << cap.key;
        }
    }
}

}  // namespace
}  // namespace velmora
