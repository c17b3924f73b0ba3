#include "ask/forms.h"

#include <gtest/gtest.h>

#include "ask/index.h"
#include "ask/values.h"
#include "ask_model.h"
#include "form_reading_support.h"

namespace ze {
namespace {

json::Value js(std::string_view text) {
    json::Result r = json::parse(text);
    EXPECT_TRUE(r.ok()) << text;
    return r.value;
}

std::optional<DocumentedForm> form_of(std::string_view entry) { return index_documented_forms(demo_model(), js(entry)); }

// The inputs of a form: "a=Number(int)@5 b=8 ..." (a slot by its type and
// position, a fixed value by its JSON).
std::string inputs_text(const DocumentedForm& f) {
    static const char* const names[] = {"Number",   "Percent",  "QuantityText", "Measured", "ListElement",
                                        "List",     "BracketText", "ListSpan",  "EdgeSpan", "Equation",
                                        "TextSpan", "Word",     "Congruence",   "Subscript"};
    std::string out;
    for (const FormInput& in : f.inputs) {
        out += (out.empty() ? "" : " ") + in.name + "=";
        if (!in.value.slot) {
            out += json::write(in.value.fixed);
            continue;
        }
        const SlotKind& k = in.value.slot->kind;
        out += names[static_cast<int>(k.type)];
        if (k.type == SlotType::NumberSlot || k.type == SlotType::ListElementSlot) out += k.integer ? "(int)" : "(float)";
        if (k.type == SlotType::ListElementSlot || k.type == SlotType::CongruenceSlot)
            out += "[" + std::to_string(k.index) + "]";
        if (!k.unit.empty()) out += "(" + k.unit + (k.negate ? ",neg" : "") + ")";
        if (k.type == SlotType::BracketTextSlot) out += k.bracketed ? "(bracketed)" : "(bare)";
        out += "@" + std::to_string(in.value.slot->position);
        if (in.value.slot->length > 1) out += "+" + std::to_string(in.value.slot->length);
        for (const size_t also : in.value.slot->also) out += "," + std::to_string(also);
    }
    return out;
}

std::string read_text(const DocumentedForm& f, std::string_view question) {
    const std::vector<QuestionToken> all = tokenize_question(question);
    const auto [start, end] = trim_question(all);
    const std::optional<RequestInputs> read = match_question_templates(f, std::span(all).subspan(start, end - start));
    if (!read) return "none";
    std::string out;
    for (const auto& [name, v] : *read) {
        const char* kind = v.kind() == InputValue::Kind::Int     ? "i:"
                           : v.kind() == InputValue::Kind::Float ? "f:"
                           : v.kind() == InputValue::Kind::Text  ? "t:"
                                                                 : "j:";
        out += (out.empty() ? "" : " ") + name + "=" + kind + json::write(input_value_json(v));
    }
    return out;
}

constexpr std::string_view kAffine =
    R"({"q": "Encrypt \"AFFINE CIPHER\" with the affine cipher a = 5, b = 8.", "key": "affine_cipher",
        "inputs": {"a": 5, "b": 8, "message": "AFFINE CIPHER", "mode": "encrypt"},
        "checks": [{"q": "Encrypt \"AFFINE CIPHER\" with the affine cipher a = 6, b = 8.",
                    "inputs": {"a": 6, "b": 8, "message": "AFFINE CIPHER", "mode": "encrypt"}}],
        "outcome": "SOLVED"})";

TEST(DocumentedForms, RecordsAndRefusals) {
    const std::optional<DocumentedForm> refused =
        form_of(R"({"q": "Is -7 prime?", "key": "is_prime", "inputs": {"n": -7}, "outcome": "INVALID_INPUT"})");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->outcome, "INVALID_INPUT");
    EXPECT_EQ(refused->key, "");
    EXPECT_TRUE(refused->inputs.empty());
    EXPECT_EQ(refused->tokens.size(), 3u);  // "?" trimmed
    const std::optional<DocumentedForm> bare = form_of(R"({"q": "Is -7 prime?"})");
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->outcome, "");

    EXPECT_FALSE(form_of(R"({"q": "Is 7 prime?", "inputs": {"n": 7}, "outcome": "SOLVED"})"));
    EXPECT_FALSE(form_of(R"({"q": "Is 7 prime?", "key": "is_prime", "inputs": [7], "outcome": "SOLVED"})"));
    EXPECT_FALSE(form_of(R"({"q": 7, "key": "is_prime", "inputs": {"n": 7}, "outcome": "SOLVED"})"));
    EXPECT_FALSE(form_of(R"({"key": "is_prime", "inputs": {"n": 7}, "outcome": "SOLVED"})"));
}

TEST(DocumentedForms, SlotsTable) {
    struct Row {
        std::string_view entry;
        const char* inputs;
    } rows[] = {
        // b is a slot although no check varies it: its number holds b's value
        // and no other input's.
        // The text between the quotation marks is the message's slot; the
        // mode is a choice, written by the form's own verb.
        {kAffine, R"(a=Number(int)@11 b=Number(int)@15 message=TextSpan@2+2 mode="encrypt")"},
        // With checks, without or with an empty list, every unique candidate stays.
        {R"({"q": "Is 97 prime?", "key": "is_prime", "inputs": {"n": 97}, "outcome": "SOLVED"})", "n=Number(int)@1"},
        {R"({"q": "Is 97 prime?", "key": "is_prime", "inputs": {"n": 97}, "checks": [], "outcome": "SOLVED"})",
         "n=Number(int)@1"},
        {R"({"q": "Is 97.0 prime?", "key": "is_prime", "inputs": {"n": 97.0}, "outcome": "SOLVED"})",
         "n=Number(float)@1"},
        // One input written at two places: both are its places, and must
        // read the same value.
        {R"({"q": "Add 5 and 5", "key": "x", "inputs": {"n": 5}, "outcome": "SOLVED"})", "n=Number(int)@1,3"},
        // An exponent is a slot like any other number ...
        {R"({"q": "Take 2^10", "key": "x", "inputs": {"e": 10}, "outcome": "SOLVED"})", "e=Number(int)@3"},
        {R"({"q": "Take 3^200 mod 13", "key": "x", "inputs": {"b": 3, "e": 200, "m": 13}, "outcome": "SOLVED"})",
         "b=Number(int)@1 e=Number(int)@3 m=Number(int)@5"},
        // ... and a place of the input whose value it writes.
        {R"({"q": "Take 2^2 mod 5", "key": "x", "inputs": {"b": 2, "m": 5}, "outcome": "SOLVED"})",
         "b=Number(int)@1,3 m=Number(int)@5"},
        {R"({"q": "Take a = 4, b = 4", "key": "x", "inputs": {"a": 4, "b": 4}, "outcome": "SOLVED"})", "a=4 b=4"},
        // A text that is the number as written is read as the number's text.
        {R"({"q": "Take 1011", "key": "x", "inputs": {"s": "1011"}, "outcome": "SOLVED"})", "s=QuantityText@1"},
        {R"({"q": "Take 1.5", "key": "x", "inputs": {"s": "1.50"}, "outcome": "SOLVED"})", R"(s="1.50")"},
        {R"({"q": "Lift 5 kg now", "key": "x", "inputs": {"m": "5 kg"}, "outcome": "SOLVED"})",
         "m=QuantityText(kg)@1"},
        {R"({"q": "Walk 5 km now", "key": "x", "inputs": {"d": 5000}, "outcome": "SOLVED"})", "d=Measured(km)@1"},
        {R"({"q": "Take 25 % off", "key": "x", "inputs": {"p": 0.25}, "outcome": "SOLVED"})", "p=Percent@1"},
        {R"({"q": "Take 25 off", "key": "x", "inputs": {"p": 0.25}, "outcome": "SOLVED"})", "p=0.25"},
        {R"({"q": "Take (5, 5) now", "key": "x", "inputs": {"v": [5, 5]}, "outcome": "SOLVED"})", "v=List@1"},
        {R"({"q": "Take (5, 7) now", "key": "x", "inputs": {"v": 7}, "outcome": "SOLVED"})",
         "v=ListElement(int)[1]@1"},
        {R"({"q": "Take (5, 7) now", "key": "x", "inputs": {"v": 5, "w": 7}, "outcome": "SOLVED"})",
         "v=ListElement(int)[0]@1 w=ListElement(int)[1]@1"},
        {R"({"q": "Take (5, 5) now", "key": "x", "inputs": {"v": 5}, "outcome": "SOLVED"})", "v=5"},
        {R"({"q": "Take [1, 2] now", "key": "x", "inputs": {"v": "[1, 2]"}, "outcome": "SOLVED"})",
         "v=BracketText(bracketed)@1"},
        {R"({"q": "Take [1, 2] now", "key": "x", "inputs": {"v": "1, 2"}, "outcome": "SOLVED"})",
         "v=BracketText(bare)@1"},
    };
    for (const Row& r : rows) {
        const std::optional<DocumentedForm> f = form_of(r.entry);
        ASSERT_TRUE(f) << r.entry;
        EXPECT_EQ(inputs_text(*f), r.inputs) << r.entry;
    }
    const std::optional<DocumentedForm> kg =
        form_of(R"({"q": "Lift 5 kg now", "key": "x", "inputs": {"m": "5 kg"}, "outcome": "SOLVED"})");
    EXPECT_EQ(kg->unit_mask, (std::vector<uint8_t>{0, 0, 1, 0}));
    const DocumentedForm digits = *form_of(R"({"q": "Take 1011", "key": "x", "inputs": {"s": "1011"}, "outcome": "SOLVED"})");
    EXPECT_EQ(read_text(digits, "Take 0110"), R"(s=t:"0110")");
}

TEST(DocumentedForms, ChecksRefute) {
    const std::string base = R"({"q": "Is 97 prime?", "key": "is_prime", "inputs": {"n": 97}, "outcome": "SOLVED", "checks": )";
    struct Row {
        const char* checks;
        const char* inputs;
    } rows[] = {
        {R"([{"q": "Is 2 prime?", "inputs": {"n": 2}}])", "n=Number(int)@1"},
        {R"([{"q": "Is 2 prime now?", "inputs": {"n": 2}}])", "n=Number(int)@1"},  // one token more: not used
        {R"([{"q": "Was 2 prime?", "inputs": {"n": 2}}])", "n=Number(int)@1"},     // two tokens changed: not used
        {R"([{"q": "Is 2 prime?", "inputs": {"n": 3}}])", "n=97"},                 // a wrong value refutes
        {R"([{"q": "Is 2 prime?", "inputs": {"n": 2}}, {"q": "Is 3 prime?", "inputs": {"n": 4}}])", "n=97"},
        {R"([{"q": "Is 2 prime?", "inputs": {"n": 2, "m": 1}}])", "n=97"},      // two inputs change
        {R"([{"q": "Is 2 prime?"}, {"inputs": {"n": 2}}, 5])", "n=Number(int)@1"},  // unusable checks
    };
    for (const Row& r : rows) {
        const std::optional<DocumentedForm> f = form_of(base + r.checks + "}");
        ASSERT_TRUE(f) << r.checks;
        EXPECT_EQ(inputs_text(*f), r.inputs) << r.checks;
    }
    // Only the first 32 checks are looked at: a 33rd that refutes is not.
    std::string checks = "[";
    for (int i = 0; i < 32; ++i) checks += R"({"q": "x"},)";
    EXPECT_EQ(inputs_text(*form_of(base + checks + R"({"q": "Is 2 prime?", "inputs": {"n": 3}}]})")),
              "n=Number(int)@1");
}

TEST(MatchQuestionTemplates, AffineForm) {
    const DocumentedForm f = *form_of(kAffine);
    EXPECT_EQ(read_text(f, "encrypt \"AFFINE CIPHER\" with the affine cipher a = 7, b = 8."),
              R"(a=i:7 b=i:8 message=t:"AFFINE CIPHER" mode=t:"encrypt")");
    EXPECT_EQ(read_text(f, "Encrypt \"AFFINE CIPHER\" with the affine cipher a = 7.5, b = 8."), "none");
    EXPECT_EQ(read_text(f, "Encrypt \"AFFINE CIPHER\" with the affine cipher a = 5, b = 9."),
              R"(a=i:5 b=i:9 message=t:"AFFINE CIPHER" mode=t:"encrypt")");
    // The message is a slot: any text between the quotation marks.
    EXPECT_EQ(read_text(f, "Encrypt \"AFFINE CYPHER\" with the affine cipher a = 5, b = 8."),
              R"(a=i:5 b=i:8 message=t:"AFFINE CYPHER" mode=t:"encrypt")");
    EXPECT_EQ(read_text(f, "Encrypt \"AFFINE CIPHER\" with the affine cipher a = 1000.0, b = 8."),
              R"(a=i:1000 b=i:8 message=t:"AFFINE CIPHER" mode=t:"encrypt")");
    // A whole number beyond the exact range of doubles is read from its
    // digits, for the solver to answer with the input's bound; beyond 64
    // bits it stays a float that keeps the digits typed.
    EXPECT_EQ(read_text(f, "Encrypt \"AFFINE CIPHER\" with the affine cipher a = 10000000000000001, b = 8."),
              R"(a=i:10000000000000001 b=i:8 message=t:"AFFINE CIPHER" mode=t:"encrypt")");
    EXPECT_EQ(read_text(f, "Encrypt \"AFFINE CIPHER\" with the affine cipher a = 100000000000000000000, b = 8."),
              R"(a=f:100000000000000000000 b=i:8 message=t:"AFFINE CIPHER" mode=t:"encrypt")");
    EXPECT_EQ(read_text(f, "Encrypt \"AFFINE CIPHER\" with the affine cipher a = 1e20, b = 8."),
              R"(a=f:1e+20 b=i:8 message=t:"AFFINE CIPHER" mode=t:"encrypt")");
    // The message keeps its letter case, while the question's other words
    // match in any case.
    EXPECT_EQ(read_text(f, "Encrypt \"AFFINE Cipher\" with the affine cipher a = 5, b = 8."),
              R"(a=i:5 b=i:8 message=t:"AFFINE Cipher" mode=t:"encrypt")");
    EXPECT_EQ(read_text(f, "Encrypt \"affine cipher\" with the affine cipher a = 5, b = 8."),
              R"(a=i:5 b=i:8 message=t:"affine cipher" mode=t:"encrypt")");
    EXPECT_EQ(read_text(f, "Encrypt \"AFFINE CIPHER\" With The Affine cipher a = 5, b = 8."),
              R"(a=i:5 b=i:8 message=t:"AFFINE CIPHER" mode=t:"encrypt")");
    EXPECT_EQ(read_text(f, "ENCRYPT \"AFFINE CIPHER\" WITH THE AFFINE CIPHER a = 5, b = 8."),
              R"(a=i:5 b=i:8 message=t:"AFFINE CIPHER" mode=t:"encrypt")");
    // A letter given a value keeps its case: A is another name than the key
    // a, in a question in capitals too.
    EXPECT_EQ(read_text(f, "Encrypt \"AFFINE CIPHER\" With The Affine cipher A = 5, b = 8."), "none");
    EXPECT_EQ(read_text(f, "ENCRYPT \"AFFINE CIPHER\" WITH THE AFFINE CIPHER A = 5, b = 8."), "none");
    EXPECT_EQ(read_text(f, "ENCRYPT \"AFFINE CIPHER\" WITH THE AFFINE CIPHER A = 5, B = 8."), "none");
}

DocumentedForm hand_form(std::string_view question, std::vector<FormInput> inputs) {
    DocumentedForm f;
    f.tokens = tokenize_question(question);
    f.unit_mask.assign(f.tokens.size(), 0);
    f.outcome = "SOLVED";
    f.key = "x";
    f.inputs = std::move(inputs);
    return f;
}

FormInput slot_input(const char* name, SlotType type, size_t position, std::string unit = {}, bool negate = false,
                     size_t index = 0, bool integer = false) {
    SlotKind k;
    k.type = type;
    k.unit = std::move(unit);
    k.negate = negate;
    k.index = index;
    k.integer = integer;
    return FormInput{name, FormValue{ValueSlot{k, position, 1, {}}, {}}, std::nullopt};
}

TEST(MatchQuestionTemplates, SlotReadingTable) {
    const DocumentedForm neg = hand_form("Lift 5 kg", {slot_input("m", SlotType::QuantityTextSlot, 1, "kg", true)});
    EXPECT_EQ(read_text(neg, "Lift +5 kg"), R"(m=t:"-5 kg")");
    EXPECT_EQ(read_text(neg, "Lift -5 kg"), R"(m=t:"5 kg")");
    DocumentedForm plain = hand_form("Lift 5 kg", {slot_input("m", SlotType::QuantityTextSlot, 1, "kg")});
    EXPECT_EQ(read_text(plain, "Lift -5 kg"), R"(m=t:"-5 kg")");
    plain.unit_mask[2] = 1;
    EXPECT_EQ(read_text(plain, "Lift 6 KG"), "none");
    EXPECT_EQ(read_text(plain, "lift 6 kg"), R"(m=t:"6 kg")");

    const DocumentedForm measured = hand_form("Lift 5 km", {slot_input("d", SlotType::MeasuredSlot, 1, "km")});
    EXPECT_EQ(read_text(measured, "Lift 2 km"), "d=f:2000.0");
    const DocumentedForm percent = hand_form("Take 25 %", {slot_input("p", SlotType::PercentSlot, 1)});
    EXPECT_EQ(read_text(percent, "Take 50 %"), "p=f:0.5");

    const DocumentedForm list = hand_form("Sum [[1, 2], [3, 4]]", {slot_input("v", SlotType::ListSlot, 1)});
    EXPECT_EQ(read_text(list, "Sum [[5, 6]]"), "v=j:[[5,6]]");
    EXPECT_EQ(read_text(list, "Sum [5, 6]"), "none");
    const DocumentedForm bare = hand_form("Sum [1, 2]", {slot_input("v", SlotType::BracketTextSlot, 1)});
    EXPECT_EQ(read_text(bare, "Sum [3,4 ]"), R"(v=t:"3,4 ")");

    const DocumentedForm element =
        hand_form("Pair (5, 7)", {slot_input("w", SlotType::ListElementSlot, 1, {}, false, 1, true)});
    EXPECT_EQ(read_text(element, "Pair (5, 9)"), "w=i:9");
    EXPECT_EQ(read_text(element, "Pair (4, 9)"), "none");
    EXPECT_EQ(read_text(element, "Pair (5, 9, 1)"), "none");
    EXPECT_EQ(read_text(element, "Pair (5, 9.5)"), "none");
}

TEST(MatchQuestionTemplates, WordsAndGroupsWithoutSlots) {
    const DocumentedForm f = hand_form("GCD of B and the Vertices [1,2] A x1", {});
    // Words match in any letter case; names (one letter, or with a digit)
    // as written.
    struct Row {
        const char* question;
        const char* read;
    };
    const Row rows[] = {
        {"GCD of B and the vertices [1, 2] a x1", ""},
        {"Gcd of B and the vertices [1, 2] a x1", ""},
        {"gcd OF B AND THE VERTICES [1, 2] A x1", ""},
        {"GCD of b and the vertices [1, 2] a x1", "none"},
        {"GCD of B and the vertices [1, 2] a X1", "none"},
        {"GCD of B and the vertices (1, 2) a x1", "none"},
        {"GCD of B and the vertices [1, 2] a x1 extra", "none"},
    };
    for (const Row& r : rows) EXPECT_EQ(read_text(f, r.question), r.read) << r.question;
    EXPECT_FALSE(is_significant_word(tokenize_question("pi")[0]));
    EXPECT_FALSE(is_significant_word(tokenize_question("GCD")[0]));
    EXPECT_FALSE(is_significant_word(tokenize_question("Encrypt")[0]));
    EXPECT_FALSE(is_significant_word(tokenize_question("A")[0]));  // a stop word
    EXPECT_TRUE(is_significant_word(tokenize_question("B")[0]));
    EXPECT_TRUE(is_significant_word(tokenize_question("\u00C9")[0]));
    EXPECT_TRUE(is_significant_word(tokenize_question("B_10")[0]));
    // Blanks at the ends and beside a mark part nothing; between two
    // letters or digits they part them.
    EXPECT_EQ(without_loose_blanks(" [a,\u00A0b]\u3000\t"), "[a,b]");
    EXPECT_EQ(without_loose_blanks("[1\u00A0000 ,\t2]"), "[1 000,2]");
    EXPECT_EQ(without_loose_blanks("a\u3000\tb"), "a b");
}

// A model with one relation: its inputs are quantities in SI units.
const Model& relation_model() {
    static const Model model = model_from_pack(R"({"model": "rel", "relations": [
        {"key": "walk", "name": "Walking", "order": ["d", "n", "t"], "forms": {}, "residual_terms": [],
         "residual_bounded": [],
         "symbols": {"d": {"kind": "length", "desc": "distance"}, "n": {"kind": "number", "desc": "steps"},
                     "t": {"kind": "time", "desc": "duration"}}}],
        "kinds": {"number": {"unit": "1"}, "length": {"dim": ["0", "1"], "unit": "m"},
                  "time": {"dim": ["0", "0", "1"], "unit": "s"}}})");
    return model;
}

// Values written over several tokens, or inside a word, are slots too.
TEST(DocumentedForms, SpanSlotsTable) {
    struct Row {
        std::string_view entry;
        const char* inputs;
    } rows[] = {
        // A list written entry by entry, with the joiner before the last.
        {R"({"q": "What is the gcd of 84 and 36?", "key": "x", "inputs": {"v": [84, 36]}, "outcome": "SOLVED"})",
         "v=ListSpan@2+3"},
        {R"({"q": "Take 3, 5 or 7 now", "key": "x", "inputs": {"v": [3, 5, 7]}, "outcome": "SOLVED"})",
         "v=ListSpan@1+5"},
        // Only the whole run: a run longer or shorter than the list, or in
        // another order, writes something else.
        {R"({"q": "Take 3, 5, 7 now", "key": "x", "inputs": {"v": [3, 5]}, "outcome": "SOLVED"})", "v=[3,5]"},
        {R"({"q": "Take 5, 3 now", "key": "x", "inputs": {"v": [3, 5]}, "outcome": "SOLVED"})", "v=[3,5]"},
        // Two lists apart, the joiner between them belongs to neither.
        {R"({"q": "Use residues 1, 2 and moduli 4, 9", "key": "x", "inputs": {"r": [1, 2], "m": [4, 9]},
            "outcome": "SOLVED"})",
         "r=ListSpan@2+3 m=ListSpan@7+3"},
        // The unknowns of an equation, counted.
        {R"({"q": "Solve x1 + x2 + x3 = 10 now", "key": "x", "inputs": {"k": 3, "t": 10}, "outcome": "SOLVED"})",
         "k=Equation@1+5 t=Number(int)@7"},
        // An edge list, read by the edge reader.
        {R"({"q": "Find the bridges of the graph with edges A-B, B-C, C-A, C-D", "key": "bridges",
            "inputs": {"edges": [["A", "B"], ["B", "C"], ["C", "A"], ["C", "D"]]}, "outcome": "SOLVED"})",
         "edges=EdgeSpan@6+7"},
        // A system of congruences gives the residues and the moduli.
        {R"J({"q": "Solve x \u2261 2 (mod 3), x \u2261 3 (mod 5)", "key": "x",
            "inputs": {"r": [2, 3], "m": [3, 5]}, "outcome": "SOLVED"})J",
         "r=Congruence[0]@1+15 m=Congruence[1]@1+15"},
        // The number after "_" of a word.
        {R"({"q": "What is the Bernoulli number B_10?", "key": "x", "inputs": {"n": 10}, "outcome": "SOLVED"})",
         "n=Subscript@2"},
        // Two inputs of one value: a check that changes one place tells them
        // apart, and the other takes the other place.
        {R"({"q": "Expand (2x + 3)^3 now", "key": "x", "inputs": {"a": 2, "b": 3, "n": 3},
            "checks": [{"q": "Expand (2x + 4)^3 now", "inputs": {"a": 2, "b": 4, "n": 3}}], "outcome": "SOLVED"})",
         "a=Number(int)@2 b=Number(int)@5 n=Number(int)@8"},
        // Without a check nothing tells them apart: both stay fixed text.
        {R"({"q": "Expand (2x + 3)^3 now", "key": "x", "inputs": {"a": 2, "b": 3, "n": 3}, "outcome": "SOLVED"})",
         "a=Number(int)@2 b=3 n=3"},
        // A check that changes one place and both inputs: both are there.
        {R"({"q": "Seat 5 people in a row", "key": "x", "inputs": {"k": 5, "n": 5},
            "checks": [{"q": "Seat 6 people in a row", "inputs": {"k": 6, "n": 6}}], "outcome": "SOLVED"})",
         "k=Number(int)@1 n=Number(int)@1"},
    };
    for (const Row& r : rows) {
        const std::optional<DocumentedForm> f = form_of(r.entry);
        ASSERT_TRUE(f) << r.entry;
        EXPECT_EQ(inputs_text(*f), r.inputs) << r.entry;
    }
}

TEST(MatchQuestionTemplates, SpanSlotsAreReadWhole) {
    const DocumentedForm gcd =
        *form_of(R"({"q": "What is the gcd of 84 and 36?", "key": "x", "inputs": {"v": [84, 36]}, "outcome": "SOLVED"})");
    const DocumentedForm sum =
        *form_of(R"({"q": "Solve x1 + x2 + x3 = 10 now", "key": "x", "inputs": {"k": 3, "t": 10}, "outcome": "SOLVED"})");
    const DocumentedForm graph = *form_of(
        R"({"q": "Find the bridges of the graph with edges A-B, B-C, C-A, C-D", "key": "bridges",
            "inputs": {"edges": [["A", "B"], ["B", "C"], ["C", "A"], ["C", "D"]]}, "outcome": "SOLVED"})");
    const DocumentedForm prime = *form_of(R"({"q": "Is 97 prime?", "key": "is_prime", "inputs": {"n": 97}, "outcome": "SOLVED"})");
    const DocumentedForm system = *form_of(R"J({"q": "Solve x \u2261 2 (mod 3), x \u2261 3 (mod 5)", "key": "x",
            "inputs": {"r": [2, 3], "m": [3, 5]}, "outcome": "SOLVED"})J");
    struct Row {
        const DocumentedForm* form;
        const char* question;
        const char* read;
    } rows[] = {
        {&gcd, "What is the gcd of 86 and 38?", "v=[86,38]"},
        {&gcd, "What is the gcd of 4, 6 and 10?", "v=[4,6,10]"},
        // Nothing of a slot is left over: an ordinal suffix, a letter, a
        // glued letter, a mark.
        {&gcd, "What is the gcd of 84th and 36?", "refused v: '84th' is not a number"},
        {&gcd, "What is the gcd of n and 36?", "refused v: 'n' is not a number"},
        {&gcd, "What is the gcd of 2a and 36?", "refused v: '2a' is not a number"},
        {&gcd, "What is the gcd of 84 and 36%?", "refused v: '36%' is not a number"},
        // Words that are no entries end the span: not this form.
        {&gcd, "What is the gcd of the numbers 84 and 36?", "none"},
        {&sum, "Solve x + y = 7 now", "k=2 t=7"},
        {&sum, "Solve a + b + c + d + e = 12 now",  "k=5 t=12"},
        {&sum, "Solve x1 + x1 + x2 = 12 now",
         "t=12 refused k: the equation's unknowns are distinct names joined by '+', as in 'x1 + x2 + x3'; got 'x1 + x1 + x2'"},
        {&sum, "Solve x1 + x2 - x3 + x4 = 12 now",
         "t=12 refused k: the equation's unknowns are distinct names joined by '+', as in 'x1 + x2 + x3'; got 'x1 + x2 - x3 + x4'"},
        {&graph, "Find the bridges of the graph with edges 1-2, 2-3", R"(edges=[["1","2"],["2","3"]])"},
        {&graph, "Find the bridges of the graph with edges P-Q, Q-R, R-S", R"(edges=[["P","Q"],["Q","R"],["R","S"]])"},
        // A number with a mark glued to it is read whole, and refused.
        {&prime, "Is 6\u203c prime?", "refused n: '6\u203c' is not a number"},
        {&prime, "Is 6! prime?", "refused n: '6!' is not a number"},
        {&prime, "Is 7.5 prime?", "refused n: expected a whole number written exactly, got '7.5'"},
        {&prime, "Is 101 prime?", "n=101"},
        {&system, "Solve x \u2261 1 (mod 4), x \u2261 2 (mod 9), x \u2261 3 (mod 5)", "r=[1,2,3] m=[4,9,5]"},
        {&system, "Solve x \u2261 1 (mod 4), y \u2261 2 (mod 9)",
         "refused r: write each congruence as 'x \u2261 r (mod m)', one unknown alone on the left; got 'x \u2261 1 (mod 4), y "
         "\u2261 2 (mod 9)' refused m: write each congruence as 'x \u2261 r (mod m)', one unknown alone on the left; got 'x "
         "\u2261 1 (mod 4), y \u2261 2 (mod 9)'"},
    };
    for (const Row& r : rows) EXPECT_EQ(read_or_refuse(*r.form, r.question), r.read) << r.question;
}

TEST(FormTokenRoles, EachTokenIsTheFormsOwnTextOrFillsOneSlot) {
    const DocumentedForm gcd =
        *form_of(R"({"q": "What is the gcd of 84 and 36?", "key": "x", "inputs": {"v": [84, 36]}, "outcome": "SOLVED"})");
    const DocumentedForm seat = *form_of(R"({"q": "Seat 5 people in a row", "key": "x", "inputs": {"k": 5, "n": 5},
            "checks": [{"q": "Seat 6 people in a row", "inputs": {"k": 6, "n": 6}}], "outcome": "SOLVED"})");
    const auto roles = [](const DocumentedForm& f, std::string_view question) {
        const std::vector<QuestionToken> tokens = tokenize_question(question);
        const std::optional<std::vector<std::string>> r = form_token_roles(f, tokens);
        if (!r) return std::string("none");
        std::string out;
        for (size_t i = 0; i < tokens.size(); ++i)
            out += (i == 0 ? "" : " ") + tokens[i].text + (r->at(i).empty() ? "" : "/" + r->at(i));
        return out;
    };
    EXPECT_EQ(roles(gcd, "gcd of 4, 6 and 10"), "gcd of 4/v ,/v 6/v and/v 10/v");
    // A refused slot's tokens are still its own.
    EXPECT_EQ(roles(gcd, "gcd of 84th and 36"), "gcd of 84th/v and/v 36/v");
    EXPECT_EQ(roles(seat, "Seat 7 people in a row"), "Seat 7/k,n people in a row");
    EXPECT_EQ(roles(gcd, "lcm of 4 and 6"), "none");
}

TEST(DocumentedForms, RelationInputsAreQuantities) {
    const auto form = [](std::string_view entry) { return index_documented_forms(relation_model(), js(entry)); };
    const std::optional<DocumentedForm> walk = form(
        R"({"q": "Walk 2 km in 7 steps for 30 s", "key": "walk", "outcome": "SOLVED",
            "inputs": {"d": {"si": -2000}, "n": {"si": 7}, "t": {"si": 60}},
            "checks": [{"q": "Walk 3 km in 7 steps for 30 s", "inputs": {"d": {"si": -3000}, "n": {"si": 7}, "t": {"si": 60}}},
                       {"q": "Walk 2 km in 8 steps for 30 s", "inputs": {"d": {"si": -2000}, "n": {"si": 8}, "t": {"si": 60}}}]})");
    ASSERT_TRUE(walk);
    EXPECT_EQ(inputs_text(*walk), "d=QuantityText(km,neg)@1 n=QuantityText@4 t=60.0");
    EXPECT_EQ(walk->unit_mask[2], 1);
    EXPECT_EQ(read_text(*walk, "walk 5 km in 9 steps for 30 s"), R"(d=t:"-5 km" n=t:"9" t=f:60.0)");
    EXPECT_EQ(read_text(*walk, "walk 5 KM in 9 steps for 30 s"), "none");
    // A fixed input needs a finite "si".
    EXPECT_FALSE(form(R"({"q": "Walk 2 km", "key": "walk", "outcome": "SOLVED", "inputs": {"d": {"si": 2000}, "t": 5}})"));
}

}  // namespace
}  // namespace ze
