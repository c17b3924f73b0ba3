// Every place where a documented question writes an input's value is a slot,
// read whole by its field's own reader.
//
//   Reproducers  questions that the reader answered only by its general pass
//                (a list written entry by entry, two inputs of one value), or
//                answered with a value read from part of what a slot holds
//                ("84th", "6‼", "n, 4, 4, 5"), each with what it gets now.
//   Generator    every documented question and check of the pack, written
//                with other values in each slot, drawn (seeded) from the
//                input's declared type and bounds: numbers, lists, edge
//                lists, texts, formulas, equations, congruences. Each is read
//                as its documented question, by its capability, with exactly
//                the values written; a number outside its field's bounds gets
//                the field's own refusal.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "account_check.h"
#include "fixture_cases.h"
#include "slot_questions.h"
#include "ask/ask.h"
#include "ask/forms.h"
#include "ask/index.h"
#include "ask/tokens.h"
#include "ask/values.h"
#include "framework/lib.h"

namespace {

using ze::json::Value;
using dm::member_text;
using dm::Replacement;
using dm::rewritten;

// ---------------------------------------------------------------------------
// Reproducers

using Row = dm::ReplyRow;

TEST(FormSlots, Reproducers) {
    const Row rows[] = {
        // A list written entry by entry is its documented question's slot.
        // Before, the general pass answered these.
        {"What is the gcd of 86 and 38?", "gcd_lcm", R"({"numbers":[86,38]})", "SOLVED", "form", ""},
        {"Compute the multinomial coefficient for 4, 5, 5.", "multinomial", R"({"counts":[4,5,5]})", "SOLVED", "form", ""},
        {"Is the sequence 5, 5, 4, 4, 4 graphical?", "graphical_sequence", R"({"degrees":[5,5,4,4,4]})", "SOLVED",
         "form", ""},
        {"Find the LCM of 4, 6, 10 and 12.", "gcd_lcm", R"({"numbers":[4,6,10,12]})", "SOLVED", "form", ""},
        // Two inputs of one value: the check tells b's place from k's. Before,
        // withheld.
        {"What is the coefficient of x^3 in (2x + 5)^5?", "binomial_term", R"({"a":2,"b":5,"k":3,"n":5})", "SOLVED",
         "form", ""},
        {"In how many ways can 7 people be arranged in a row?", "permutations", R"({"k":7,"n":7})", "SOLVED", "form",
         ""},
        {"How many positive integers less than 40 are coprime to 40?", "euler_phi", R"({"n":40})", "SOLVED", "form",
         ""},
        // Edge lists, texts, formulas and equations are slots too.
        {"Is the graph with edges A-B, B-C, C-D, D-E bipartite?", "bipartite",
         R"({"edges":[["A","B"],["B","C"],["C","D"],["D","E"]]})", "SOLVED", "form", ""},
        {"Encrypt \"HELLO THERE\" with the affine cipher a = 5, b = 8.", "affine_cipher",
         R"({"a":5,"b":8,"message":"HELLO THERE","mode":"encrypt"})", "SOLVED", "form", ""},
        {"Is p & ~q a contradiction?", "logic_contradiction", R"({"formula":"p & ~q"})", "SOLVED", "form", ""},
        {"How many non-negative integer solutions does x1 + x2 + x3 + x4 + x5 = 12 have?", "stars_and_bars",
         R"({"lower":0,"total":12,"variables":5})", "SOLVED", "form", ""},
        // Nothing of a slot is left over: withheld, the form filled with what
        // reads, and the field's refusal named. Before, each was answered
        // with the number read from part of the slot.
        {"What is the gcd of 84th and 36?", "gcd_lcm", "{}", "NEEDS_INPUT", "form", "numbers: '84th' is not a number"},
        {"How many bracelets with 6\u203c beads can be made using 2 colours?", "bracelets", R"({"colours":2})",
         "NEEDS_INPUT", "form", "beads: '6\u203c' is not a number"},
        {"How many bracelets with 6\uff01 beads can be made using 2 colours?", "bracelets", R"({"colours":2})",
         "NEEDS_INPUT", "form", "beads: '6\\uff01' is not a number"},
        {"Which tree has the Pr\u00fcfer code n, 4, 4, 5?", "prufer_decode", "{}", "NEEDS_INPUT", "form",
         "sequence: 'n' is not a number"},
        {"Compute the multinomial coefficient for 2, 3, 5, n'.", "multinomial", "{}", "NEEDS_INPUT", "form",
         "counts: "},
        {"Compute the multinomial coefficient for 2, 3, 5, 2a.", "multinomial", "{}", "NEEDS_INPUT", "form",
         "counts: '2a' is not a number"},
        // A letter that is a stop word stands as an entry after a comma.
        {"Is the sequence 3, 3, 2, 2, 2, i graphical?", "graphical_sequence", "{}", "NEEDS_INPUT", "form",
         "degrees: 'i' is not a number"},
        // A stars-and-bars equation reads only as distinct names joined by
        // "+". Before: 13 and 455.
        {"How many non-negative integer solutions does x1 + x1 + x2 = 12 have?", "stars_and_bars",
         R"({"lower":0,"total":12})", "NEEDS_INPUT", "form", "got 'x1 + x1 + x2'"},
        {"How many non-negative integer solutions does x1 + x2 - x3 + x4 = 12 have?", "stars_and_bars",
         R"({"lower":0,"total":12})", "NEEDS_INPUT", "form", "got 'x1 + x2 - x3 + x4'"},
        // A look-alike letter in a text is no other text.
        {"Decrypt \"\u0399HHWVCSWFRCP\" with the affine cipher a = 7, b = 8.", "affine_cipher",
         R"({"a":7,"b":8,"mode":"decrypt"})", "NEEDS_INPUT", "form", "mixes letters of several alphabets"},
        // A documented refusal still wins over a slot that holds its value.
        {"What is the gcd of 0 and 12?", "null", "{}", "INVALID_INPUT", "form", ""},
        // A "!" glued to the last number is its factorial, never the final
        // mark. Before, each was answered with the number alone.
        {"Factorize 12!.", "prime_factorization", "{}", "NEEDS_INPUT", "form", "'12!' is not a number"},
        {"Find the next prime after 4!.", "next_prime", "{}", "NEEDS_INPUT", "form", "'4!' is not a number"},
        {"What is 1000 mod 5!?", "mod_reduce", R"({"a":1000})", "NEEDS_INPUT", "form", "'5!' is not a number"},
        // Entries of a list written without a comma between them may be one
        // number or two. Before: [84, 36, 7] and [4, 6, 10, 12].
        {"What is the gcd of 84 and 36 7?", "gcd_lcm", "{}", "NEEDS_INPUT", "form",
         "numbers: cannot tell whether '36 7' is one number or several"},
        {"Find the LCM of 4, 6 10 and 12.", "gcd_lcm", "{}", "NEEDS_INPUT", "form",
         "numbers: cannot tell whether '6 10' is one number or several"},
        // A number that could mean two values is no value: binary rows with
        // leading zeros (before: minterms [10, 11]), a thousands point
        // (before: n = 1).
        {"Minimise the function with minterms 0010, 0011 and don't-cares 0001 of 4 variables.",
         "minimal_sop_minterms", R"({"variables":4})", "NEEDS_INPUT", "form", "'0010' has a leading zero"},
        {"How many divisors does 012 have?", "divisor_functions", "{}", "NEEDS_INPUT", "form",
         "'012' has a leading zero: write the number in decimal, without it"},
        {"What is the Bernoulli number B_026?", "bernoulli", "{}", "NEEDS_INPUT", "form",
         "n: '026' has a leading zero"},
        {"What is the 05th Bell number?", "bell", "{}", "NEEDS_INPUT", "form", "'05th' has a leading zero"},
        {"Find the Legendre symbol (081/9209).", "legendre_symbol", R"({"p":9209})", "NEEDS_INPUT", "form",
         "'081' has a leading zero"},
        {"How many partitions of 1.000 are there?", "integer_partitions", "{}", "NEEDS_INPUT", "form",
         "'1.000' could be 1 or 1000: write which"},
        {"How many partitions of 2.500 are there?", "integer_partitions", "{}", "NEEDS_INPUT", "form",
         "'2.500' could be 2.5 or 2500: write which"},
        // A word's place holds one word. Before: the digits "12 4" answered.
        {"Convert 12 4 from hexadecimal to binary.", "base_convert", R"({"from_base":16,"to_base":2})", "NEEDS_INPUT", "form",
         "digits: '12 4' could be one number or several"},
        // The unknown of a congruence is a name, never a number the tokens
        // could not read. Before: INVALID_INPUT, "moduli: needs at least 2
        // entries, got 1", a system of one congruence in "0x".
        {"Solve 0x \u2261 4 (mod 7).", "crt", "{}", "NEEDS_INPUT", "form", "one unknown alone on the left"},
        // A template on the capability's page that no form writes is read as
        // a documented question. Before, each was withheld, the first under
        // another capability.
        {"What is the RSA ciphertext of 43 with e = 9 and n = 1430?", "rsa_encrypt", R"({"m":43,"e":9,"n":1430})",
         "SOLVED", "form", ""},
        {"What is the RSA plaintext of 82 with d = 103 and n = 143?", "rsa_decrypt", R"({"c":82,"d":103,"n":143})",
         "SOLVED", "form", ""},
        {"In a Diffie-Hellman exchange with p = 23 and g = 5, the secrets are a = 6 and b = 15. What is the shared "
         "key?",
         "diffie_hellman", R"({"p":23,"g":5,"a":6,"b":15})", "SOLVED", "form", ""},
    };
    const ze::Model& model = dm::get_model();
    for (const Row& r : rows) dm::expect_reply(model, r);
}

// ---------------------------------------------------------------------------
// Generator

const ze::InputSpec* spec_of(const ze::Procedure& p, const std::string& name) {
    for (const ze::InputSpec& in : p.inputs)
        if (in.symbol == name) return &in;
    return nullptr;
}

// A whole number for the input, near the documented one and inside the
// input's bounds (a bound far from it is not approached: "n <= 10^15").
int64_t number_near(dm::SlotDraws& d, const ze::InputSpec* spec, int64_t documented) {
    int64_t lo = std::max<int64_t>(documented / 2, documented - 20);
    int64_t hi = documented + 20;
    if (spec != nullptr && spec->min) lo = std::max(lo, static_cast<int64_t>(spec->min->value));
    if (spec != nullptr && spec->max) hi = std::min(hi, static_cast<int64_t>(spec->max->value));
    if (lo < 0 && documented >= 0) lo = 0;
    return hi <= lo ? lo : d.between(lo, hi);
}

// The entries of a list for the input: between its length bounds (at most
// 6), each from 1 to 30.
std::vector<int64_t> list_for(dm::SlotDraws& d, const ze::InputSpec* spec, size_t least) {
    size_t lo = std::max<size_t>(least, spec != nullptr && spec->min_length ? *spec->min_length : 1);
    size_t hi = std::min<size_t>(6, spec != nullptr && spec->max_length ? *spec->max_length : 6);
    if (hi < lo) hi = lo;
    const size_t n = static_cast<size_t>(d.between(static_cast<int64_t>(lo), static_cast<int64_t>(hi)));
    std::vector<int64_t> out;
    for (size_t i = 0; i < n; ++i) out.push_back(d.between(1, 30));
    return out;
}

std::string joined(const std::vector<int64_t>& v, const std::string& last_joiner) {
    std::string out;
    for (size_t i = 0; i < v.size(); ++i) {
        if (i > 0) out += (i + 1 == v.size() && !last_joiner.empty()) ? " " + last_joiner + " " : ", ";
        out += std::to_string(v[i]);
    }
    return out;
}

Value json_list(const std::vector<int64_t>& v) {
    Value out = Value::array();
    for (const int64_t x : v) out.as_array().push_back(Value::from_int(x));
    return out;
}

// A formula over p, q and r: "p & ~q", "(p -> q) | r".
std::string formula(dm::SlotDraws& d, int depth) {
    static const char* const atoms[] = {"p", "q", "r", "~p", "~q"};
    static const char* const ops[] = {" & ", " | ", " -> "};
    if (depth == 0 || d.between(0, 2) == 0) return atoms[d.between(0, 4)];
    const std::string left = formula(d, depth - 1), right = formula(d, depth - 1);
    const std::string op = ops[d.between(0, 2)];
    const bool wrap = depth < 2;
    return wrap ? "(" + left + op + right + ")" : left + op + right;
}

// One generated question: its text, and the inputs it states.
struct Variant {
    std::string question;
    Value inputs;
};

bool is_span_type(ze::SlotType t) {
    return t == ze::SlotType::ListSpanSlot || t == ze::SlotType::EdgeSpanSlot || t == ze::SlotType::EquationSlot ||
           t == ze::SlotType::TextSpanSlot || t == ze::SlotType::WordSlot || t == ze::SlotType::CongruenceSlot ||
           t == ze::SlotType::SubscriptSlot;
}

// The question of form `f` (documented question `q`, inputs `documented`)
// with a new value in the slot of input `which`.
std::optional<Variant> vary(dm::SlotDraws& d, const ze::Procedure& p, const ze::DocumentedForm& f, const std::string& q,
                            const Value& documented, const ze::FormInput& which) {
    const std::vector<ze::QuestionToken> all = ze::tokenize_question(q);
    const size_t start = ze::trim_question(all).first;
    const ze::ValueSlot& slot = *which.value.slot;
    const ze::SlotKind& k = slot.kind;
    const ze::InputSpec* spec = spec_of(p, which.name);
    Value inputs = documented;
    std::vector<Replacement> edits;
    const auto place = [&](size_t position, size_t count, const std::string& text) {
        edits.push_back({start + position, count, text});
    };
    const auto set = [&](const std::string& name, Value v) {
        for (ze::json::Member& m : inputs.as_object())
            if (m.first == name) m.second = std::move(v);
    };
    // Every input whose place is the same token takes the same value.
    const auto set_all_at = [&](size_t position, const Value& v) {
        for (const ze::FormInput& in : f.inputs)
            if (in.value.slot && in.value.slot->position == position && !is_span_type(in.value.slot->kind.type))
                set(in.name, v);
    };
    switch (k.type) {
    case ze::SlotType::NumberSlot: {
        const Value* doc = documented.find(which.name);
        if (!k.integer || k.shift != 0 || k.power_of_ten || doc == nullptr || !doc->as_int64()) return std::nullopt;
        const int64_t base = k.negate ? -*doc->as_int64() : *doc->as_int64();
        int64_t x = number_near(d, spec, k.negate ? -base : base);
        if (k.negate) x = std::max<int64_t>(1, -x);
        if (!k.negate && x < 0) return std::nullopt;  // a sign is another token
        // An ordinal stays an ordinal: "the 5th Bell number" -> "the 12th".
        const std::string& doc_text = f.tokens[slot.position].text;
        std::string written = std::to_string(x);
        if (!doc_text.empty() && doc_text.back() >= 'a' && doc_text.back() <= 'z') {
            const int64_t last = x % 10, tens = x % 100;
            written += (tens >= 11 && tens <= 13) ? "th" : last == 1 ? "st" : last == 2 ? "nd" : last == 3 ? "rd" : "th";
        }
        place(slot.position, 1, written);
        for (const size_t also : slot.also) place(also, 1, written);
        set_all_at(slot.position, Value::from_int(k.negate ? -x : x));
        break;
    }
    case ze::SlotType::QuantityTextSlot: {
        if (!k.unit.empty() || k.negate) return std::nullopt;
        // Digits in the number's own base: "1011" stays binary.
        const std::string& doc = f.tokens[slot.position].text;
        const bool binary = doc.find_first_not_of("01") == std::string::npos;
        std::string digits = std::to_string(d.between(1, binary ? 1 : 9));
        for (int64_t i = d.between(1, 5); i > 0; --i) digits += std::to_string(d.between(0, binary ? 1 : 9));
        place(slot.position, 1, digits);
        set_all_at(slot.position, Value::string(digits));
        break;
    }
    case ze::SlotType::ListSpanSlot: {
        const std::vector<int64_t> v = list_for(d, spec, k.joiner.empty() ? 1 : 2);
        place(slot.position, slot.length, joined(v, k.joiner));
        set(which.name, json_list(v));
        break;
    }
    case ze::SlotType::ListSlot: {
        const std::vector<int64_t> v = list_for(d, spec, 1);
        place(slot.position, 1, "[" + joined(v, "") + "]");
        set(which.name, json_list(v));
        break;
    }
    case ze::SlotType::EdgeSpanSlot: {
        const std::string& first = f.tokens[slot.position].text;
        const bool digits = !first.empty() && first[0] >= '0' && first[0] <= '9';
        bool arrows = false;
        for (size_t i = slot.position; i < slot.position + slot.length; ++i)
            arrows = arrows || f.tokens[i].text == ">";
        const int64_t vertices = d.between(3, 6);
        std::set<std::pair<int64_t, int64_t>> seen;
        Value edges = Value::array();
        std::string text;
        for (int64_t e = d.between(2, 5); e > 0; --e) {
            const int64_t u = d.between(0, vertices - 1), w = d.between(0, vertices - 1);
            if (u == w || seen.contains({u, w}) || seen.contains({w, u})) continue;
            seen.insert({u, w});
            const auto name = [&](int64_t i) {
                return digits ? std::to_string(i + 1) : std::string(1, static_cast<char>('A' + i));
            };
            text += (text.empty() ? "" : ", ") + name(u) + (arrows ? "->" : "-") + name(w);
            Value edge = Value::array();
            edge.as_array().push_back(Value::string(name(u)));
            edge.as_array().push_back(Value::string(name(w)));
            edges.as_array().push_back(std::move(edge));
        }
        if (text.empty()) return std::nullopt;
        place(slot.position, slot.length, text);
        set(which.name, std::move(edges));
        break;
    }
    case ze::SlotType::EquationSlot: {
        const int64_t n = d.between(2, 6);
        std::string text;
        for (int64_t i = 1; i <= n; ++i) text += (i == 1 ? "" : " + ") + std::string("y") + std::to_string(i);
        place(slot.position, slot.length, text);
        set(which.name, Value::from_int(n));
        break;
    }
    case ze::SlotType::TextSpanSlot: {
        std::string text;
        if (k.quoted) {
            for (int64_t w = d.between(1, 3); w > 0; --w) {
                text += text.empty() ? "" : " ";
                for (int64_t c = d.between(2, 7); c > 0; --c) text += static_cast<char>('A' + d.between(0, 25));
            }
        } else if (which.name == "assignment") {
            text = "p = " + std::to_string(d.between(0, 1)) + ", q = " + std::to_string(d.between(0, 1)) +
                   ", r = " + std::to_string(d.between(0, 1));
        } else {
            text = formula(d, 2);
        }
        place(slot.position, slot.length, text);
        set(which.name, Value::string(text));
        break;
    }
    case ze::SlotType::WordSlot: {
        const std::string& doc = f.tokens[slot.position].text;
        const bool hex = doc.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
        std::string text;
        const int64_t length = doc.size() == 1 ? 1 : d.between(2, 8);
        for (int64_t c = length; c > 0; --c)
            text += hex ? "0123456789ABCDEF"[d.between(0, 15)] : static_cast<char>('A' + d.between(0, 5));
        place(slot.position, slot.length, text);
        // A word documented in lower case ("ff" for FF) is read so.
        std::string stated = text;
        if (k.lower_case)
            for (char& c : stated) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        set(which.name, Value::string(stated));
        break;
    }
    case ze::SlotType::CongruenceSlot: {
        if (k.index != 0) return std::nullopt;  // the residues' variant writes the moduli too
        static const int64_t primes[] = {3, 5, 7, 11, 13, 17};
        std::vector<int64_t> residues, moduli;
        const int64_t n = d.between(2, 4);
        for (int64_t i = 0; i < n; ++i) {
            moduli.push_back(primes[i + d.between(0, 1)]);
            if (i > 0 && moduli[i] <= moduli[i - 1]) moduli[i] = moduli[i - 1] == 17 ? 19 : primes[std::min<int64_t>(i + 2, 5)];
            residues.push_back(d.between(0, moduli.back() - 1));
        }
        std::string text;
        for (int64_t i = 0; i < n; ++i)
            text += (i == 0 ? "" : ", ") + std::string("x \u2261 ") + std::to_string(residues[i]) + " (mod " +
                    std::to_string(moduli[i]) + ")";
        place(slot.position, slot.length, text);
        for (const ze::FormInput& in : f.inputs)
            if (in.value.slot && in.value.slot->kind.type == ze::SlotType::CongruenceSlot)
                set(in.name, json_list(in.value.slot->kind.index == 0 ? residues : moduli));
        break;
    }
    case ze::SlotType::SubscriptSlot: {
        const int64_t n = d.between(0, 40);
        place(slot.position, 1, k.prefix + std::to_string(n));
        set(which.name, Value::from_int(n));
        break;
    }
    default: return std::nullopt;
    }
    return Variant{rewritten(all, edits), std::move(inputs)};
}

// Whether a slot of the form covers its token k.
bool slot_at(const ze::DocumentedForm& f, size_t k) {
    return std::any_of(f.inputs.begin(), f.inputs.end(), [&](const ze::FormInput& in) {
        if (!in.value.slot) return false;
        const ze::ValueSlot& s = *in.value.slot;
        return (k >= s.position && k < s.position + s.length) ||
               std::find(s.also.begin(), s.also.end(), k) != s.also.end();
    });
}

// Whether the values read are those written: numbers by value, texts by
// their characters, edges and lists entry by entry.
bool same_value(const Value& read, const Value& written) {
    if (read.is_number() && written.is_number()) return ze::values_agree(read, written, false);
    return ze::json::write(read) == ze::json::write(written);
}

TEST(FormSlots, EveryDocumentedQuestionWithOtherValuesInEachSlot) {
    const ze::Model& model = dm::get_model();
    const std::shared_ptr<const ze::ReadingIndex> index = ze::reading_index(model);
    // The documented forms, then the templates that no form writes.
    const std::vector<Value> entries = ze::form_entries(model);
    ASSERT_EQ(index->documented_forms.size(), entries.size());
    std::set<std::string> documented_questions;
    for (const Value& f : entries) documented_questions.insert(f.find("q")->as_string());

    dm::SlotDraws d{{20261216}};
    constexpr int kDraws = 6;
    std::map<std::string, std::array<size_t, 3>> figures;  // slot kind -> made, solved, refused by the solver
    static const char* const kinds[] = {"number",  "percent", "text number", "measured", "list entry",
                                        "list",    "bracket", "list span",   "edges",    "equation",
                                        "text",    "word",    "congruences", "subscript", "difference"};
    for (size_t i = 0; i < entries.size(); ++i) {
        const ze::DocumentedForm& f = index->documented_forms[i];
        if (f.key.empty()) continue;
        const ze::Procedure* p = ze::find_procedure(model.procedures, f.key);
        ASSERT_NE(p, nullptr) << f.key;
        // The documented question, and each check of it with as many tokens
        // (the slots stand at the same places).
        const Value& entry = entries[i];
        std::vector<std::pair<std::string, const Value*>> bases{{entry.find("q")->as_string(), entry.find("inputs")}};
        if (const Value* checks = entry.find("checks"); checks != nullptr && checks->is_array())
            for (const Value& c : checks->as_array()) {
                std::vector<ze::QuestionToken> t = ze::tokenize_question(c.find("q")->as_string());
                const auto [from, to] = ze::trim_question(t);
                if (to - from != f.tokens.size()) continue;
                // A check that changes fixed text ("last 4 digits", a derived
                // modulus) is another question than the form.
                bool in_slots = true;
                for (size_t k = 0; k < f.tokens.size() && in_slots; ++k)
                    if (t[from + k].text != f.tokens[k].text) in_slots = slot_at(f, k);
                if (in_slots) bases.emplace_back(c.find("q")->as_string(), c.find("inputs"));
            }
        for (const auto& [base_q, base_inputs] : bases)
        for (const ze::FormInput& in : f.inputs) {
            if (!in.value.slot) continue;
            for (int n = 0; n < kDraws; ++n) {
                const std::optional<Variant> v = vary(d, *p, f, base_q, *base_inputs, in);
                if (!v || documented_questions.contains(v->question)) continue;
                std::array<size_t, 3>& fig = figures[kinds[static_cast<int>(in.value.slot->kind.type)]];
                ++fig[0];
                const Value out = ze::ask(model, v->question);
                const std::string text = v->question + " -> " + ze::json::write(out);
                EXPECT_EQ(member_text(out, "reading"), "form") << text;
                EXPECT_EQ(member_text(out, "capability"), f.key) << text;
                const std::string outcome = member_text(out, "outcome");
                // The solver may refuse a combination ("k <= n", a vertex the
                // edges lack): the question was still read as written.
                EXPECT_TRUE(outcome == "SOLVED" || outcome == "INVALID_INPUT") << text;
                fig[outcome == "SOLVED" ? 1 : 2] += 1;
                EXPECT_EQ(dm::account_fault(v->question, out), "") << text;
                const Value& read = *out.find("inputs");
                EXPECT_EQ(read.size(), v->inputs.size()) << text;
                for (const ze::json::Member& m : v->inputs.as_object()) {
                    const Value* got = read.find(m.first);
                    EXPECT_NE(got, nullptr) << m.first << " of " << text;
                    if (got == nullptr) continue;
                    EXPECT_TRUE(same_value(*got, m.second))
                        << m.first << " read " << ze::json::write(*got) << ", written " << ze::json::write(m.second)
                        << " in " << text;
                }
            }
        }
    }
    std::printf("  %-14s %8s %8s %8s\n", "slot", "made", "solved", "refused");
    size_t made = 0;
    for (const auto& [kind, fig] : figures) {
        std::printf("  %-14s %8zu %8zu %8zu\n", kind.c_str(), fig[0], fig[1], fig[2]);
        made += fig[0];
    }
    // Every kind of slot of the pack is written.
    for (const char* kind : {"number", "list span", "edges", "equation", "text", "word", "congruences", "subscript"})
        EXPECT_GT(figures[kind][0], 0u) << kind;
    EXPECT_GT(made, 1000u);
}

// A "!" glued to the number that ends a documented question is that
// number's factorial, never the question's final mark: every documented
// question and template that ends in a number, written with "N!" and each
// final mark (or none), is withheld, never answered with N.
TEST(FormSlots, AFactorialAtTheEndIsNeverTheFinalMark) {
    const ze::Model& model = dm::get_model();
    const std::vector<Value> entries = ze::form_entries(model);
    size_t written = 0;
    for (const Value& entry : entries) {
        const Value* key = entry.find("key");
        if (key == nullptr || !key->is_string()) continue;
        std::string q = entry.find("q")->as_string();
        while (!q.empty() && (q.back() == '.' || q.back() == '?' || q.back() == '!')) q.pop_back();
        if (q.empty() || !std::isdigit(static_cast<unsigned char>(q.back()))) continue;
        for (const char* mark : {".", "?", "!", ""}) {
            const std::string question = q + "!" + mark;
            const Value out = ze::ask(model, question);
            ++written;
            EXPECT_NE(member_text(out, "outcome"), "SOLVED") << question << " -> " << ze::json::write(out);
        }
    }
    EXPECT_GT(written, 100u);
}

// The question is read by the documented question of `key`, and its value
// gets the field's own refusal, which names the input.
void expect_field_refusal(const ze::Model& model, const std::string& question, const std::string& key,
                          const ze::InputSpec& spec) {
    const Value out = ze::ask(model, question);
    const std::string text = question + " -> " + ze::json::write(out);
    EXPECT_EQ(member_text(out, "reading"), "form") << text;
    EXPECT_EQ(member_text(out, "capability"), key) << text;
    EXPECT_EQ(member_text(out, "outcome"), "INVALID_INPUT") << text;
    EXPECT_TRUE(member_text(out, "message").starts_with(ze::input_name(spec) + ": ")) << text;
}

// A whole number outside its input's bounds, in a slot of its documented
// question, gets the field's own refusal: "n: must be at least 0, got -1.".
TEST(FormSlots, NumbersOutsideTheBoundsGetTheFieldsRefusal) {
    const ze::Model& model = dm::get_model();
    const std::shared_ptr<const ze::ReadingIndex> index = ze::reading_index(model);
    std::set<std::string> documented;
    for (const Value& f : model.forms) documented.insert(f.find("q")->as_string());
    size_t made = 0;
    for (size_t i = 0; i < model.forms.size(); ++i) {
        const ze::DocumentedForm& f = index->documented_forms[i];
        if (f.key.empty()) continue;
        const ze::Procedure* p = ze::find_procedure(model.procedures, f.key);
        const std::string q = model.forms[i].find("q")->as_string();
        const std::vector<ze::QuestionToken> all = ze::tokenize_question(q);
        const size_t start = ze::trim_question(all).first;
        for (const ze::FormInput& in : f.inputs) {
            if (!in.value.slot || in.value.slot->kind.type != ze::SlotType::NumberSlot) continue;
            const ze::SlotKind& k = in.value.slot->kind;
            const ze::InputSpec* spec = spec_of(*p, in.name);
            if (!k.integer || k.negate || k.shift != 0 || k.power_of_ten || spec == nullptr) continue;
            // Another input at the same token would be refused first.
            const size_t at = in.value.slot->position;
            const bool shared = std::any_of(f.inputs.begin(), f.inputs.end(), [&](const ze::FormInput& o) {
                return o.name != in.name && o.value.slot && o.value.slot->position == at;
            });
            if (shared) continue;
            std::vector<int64_t> outside;
            if (spec->min && spec->min->value >= 1) outside.push_back(static_cast<int64_t>(spec->min->value) - 1);
            if (spec->max && spec->max->value < 9e15) outside.push_back(static_cast<int64_t>(spec->max->value) + 1);
            const std::string& doc_text = f.tokens[at].text;
            if (!doc_text.empty() && doc_text.back() >= 'a' && doc_text.back() <= 'z') continue;  // an ordinal
            for (const int64_t x : outside) {
                std::vector<Replacement> edits{{start + at, 1, std::to_string(x)}};
                for (const size_t also : in.value.slot->also) edits.push_back({start + also, 1, std::to_string(x)});
                const std::string question = rewritten(all, edits);
                if (documented.contains(question)) continue;  // a documented refusal says what it gets
                ++made;
                expect_field_refusal(model, question, f.key, *spec);
            }
        }
    }
    EXPECT_GT(made, 50u);
}

// A list written entry by entry with more entries than its field takes gets
// the field's own refusal of the count.
TEST(FormSlots, ListsBeyondTheirLengthGetTheFieldsRefusal) {
    const ze::Model& model = dm::get_model();
    const std::shared_ptr<const ze::ReadingIndex> index = ze::reading_index(model);
    size_t made = 0;
    for (size_t i = 0; i < model.forms.size(); ++i) {
        const ze::DocumentedForm& f = index->documented_forms[i];
        if (f.key.empty()) continue;
        const ze::Procedure* p = ze::find_procedure(model.procedures, f.key);
        const std::string q = model.forms[i].find("q")->as_string();
        const std::vector<ze::QuestionToken> all = ze::tokenize_question(q);
        const size_t start = ze::trim_question(all).first;
        for (const ze::FormInput& in : f.inputs) {
            if (!in.value.slot || in.value.slot->kind.type != ze::SlotType::ListSpanSlot) continue;
            const ze::InputSpec* spec = spec_of(*p, in.name);
            if (spec == nullptr || !spec->max_length || *spec->max_length > 40) continue;
            std::vector<int64_t> entries;
            for (uint64_t e = 0; e <= *spec->max_length; ++e) entries.push_back(static_cast<int64_t>(e % 7) + 2);
            const std::string question =
                rewritten(all, {{start + in.value.slot->position, in.value.slot->length, joined(entries, in.value.slot->kind.joiner)}});
            ++made;
            expect_field_refusal(model, question, f.key, *spec);
        }
    }
    EXPECT_GT(made, 5u);
}

}  // namespace
