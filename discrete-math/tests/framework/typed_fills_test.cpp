// A withheld question's form holds only what the student typed in each
// field's own slot: a value stays only where the question types it whole,
// in the clause whose wording the form's capability reads, or in a
// statement of the field's letter that no slot of the question contradicts.
//
//   - a number parted by breaks, blanks, marks or a glued comma or dot
//     ("32\u2006\u007f33", "12,34", "10\u00a0000") fills nothing with a piece;
//   - a documented question's value the student did not type ("1 1 people")
//     fills nothing;
//   - another clause's number, joined by a line or paragraph separator, a
//     dash between blanks, "then", a comma or "and", fills nothing, and a
//     question of several opens the form of one of them;
//   - a value labelled by the field's name where no documented wording
//     labels it ("in base 917") fills nothing where the wording writes the
//     field elsewhere;
//   - a statement fills only where the question's own wording does not write
//     the field; where both do, neither fills and the message names the
//     statement; a note in brackets or a line before the question fills
//     nothing, and a statement is never put into a formula.
//
// TypedFills.Rows holds the reproducers (each filled a value before) and
// guard rows that read as they did. The generators build questions from
// every documented question and check (breaks of every class and every pair
// of classes at its gaps, a second documented question joined by every
// joiner, chains of up to five clauses, statements and notes) and hold each
// withheld form to the rule itself: every value is empty, the reading of a
// whole run of digits typed in its own question's text, or a number whose
// digits stand nowhere in the question (the wording's working-out); every
// text is typed as it stands.
#include <gtest/gtest.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "framework/quoted_pieces.h"
#include "framework/reading_rows.h"
#include "framework/slot_questions.h"
#include "framework/watchdog.h"
#include "ask/value_roles.h"
#include "base/typed_chars.h"
#include "base/utf8.h"
#include "solver/list_text.h"

namespace {

using dm::kWithheld;
using Row = dm::ReadingRow;

// clang-format off
const Row kRows[] = {
    // Before: {"c":32,"d":2753,"n":3233}.
    {"Decrypt c = 32\u2006\u007f33 with the RSA private key d = 2753, n = 3233.", kWithheld, "rsa_decrypt", "{\"d\":2753,\"n\":3233}", ""},
    // Before: {"p":11,"g":5,"a":18,"b":22}.
    {"In a Diffie-Hellman exchange with p = 47\u001f\n11 and g = 5, the secrets are a = 18 and b = 22. What is the shared key?", kWithheld, "diffie_hellman", "{\"g\":5,\"a\":18,\"b\":22}", ""},
    // Before: {"n":0}.
    {"What is the 1\u1ab0\u202f0th Catalan number?", kWithheld, "catalan", "{}", ""},
    // Before: {"n":1,"k":3}.
    {"How many partitions of 1\n\u03010 into exactly 3 parts are there?", kWithheld, "partitions_k", "{\"k\":3}", ""},
    // Before: {"n":10,"k":3}.
    {"How many onto functions are there from a 10\u00a0000-element set to a 3-element set?", kWithheld, "stirling2", "{\"k\":3}", ""},
    // Before: {"n":12}.
    {"How many derangements of 12,34 objects are there?", kWithheld, "derangements", "{}", ""},
    // Before: {"n":67,"k":3}.
    {"How many permutations of 1,23,45,67 elements have exactly 3 cycles?", kWithheld, "stirling1", "{\"k\":3}", ""},
    // Before: {"beads":5,"colours":3}.
    {"How many distinct bracelets of 100.000,5 beads in 3 colours are there?", kWithheld, "bracelets", "{\"colours\":3}", ""},
    // Before: {"n":127,"k":127}.
    {"In how many ways can 12\u2029\u007f7 people be arranged in a row?", kWithheld, "permutations", "{}", ""},
    // Before: {"n":5}.
    {"In how many ways can 1 1 people be arranged in a row?", kWithheld, "permutations", "{}", ""},
    // Before: {"n":5}.
    {"In how many ways can 12\n7 people be arranged in a row?", kWithheld, "permutations", "{}", ""},
    // Before: {"n":5}.
    {"In how many ways can 1\u20031 people be arranged in a row?", kWithheld, "permutations", "{}", ""},
    // Before: {"directed":true,"source":"3","edges":"(\u001c\u001c3->4)"}, two U+001C where one was typed.
    {"Run BFS starting at 3 on the directed graph with edges (\u007f\u001c3->4).", kWithheld, "bfs_order", "{\"directed\":true,\"source\":\"3\",\"edges\":\"(\u007f\\u001c3->4)\"}", "'(\\u007f\\u001c3->4)'"},
    // Before: {"p":61,"g":5}; then {"g":5} with "p is given twice". Its own
    // line asks with p = 23 and needs a and b.
    {"Find the Diffie-Hellman shared secret for p = 23 and g = 5\u2028find the RSA private key d for p = 61, q = 53 and e = 17.", kWithheld, "diffie_hellman", "{\"p\":23,\"g\":5}", "(it needs: a, b; the sentence 'find the RSA private key d for p = 61, q = 53 and e = 17.' may change the question"},
    {"Find the Diffie-Hellman shared secret for p = 23 and g = 5\r\nfind the RSA private key d for p = 61, q = 53 and e = 17.", kWithheld, "diffie_hellman", "{\"p\":23,\"g\":5}", "(it needs: a, b; the sentence"},
    // Before: {"total":10,"variables":12,"lower":0}.
    {"Is 12 a perfect number\u2028how many non-negative integer solutions does x1 + x2 + x3 = 10 have?", kWithheld, "stars_and_bars", "{\"lower\":0,\"total\":10,\"variables\":3}", "the sentence 'Is 12 a perfect number'"},
    // Before: {"total":12,"variables":97,"lower":1}.
    {"How many positive integer solutions does x1 + x2 + x3 = 12 have \u2014 is 97 a prime number?", kWithheld, "stars_and_bars", "{\"lower\":1,\"total\":12,\"variables\":3}", "the sentence 'is 97 a prime number?'"},
    // Before: {"n":3233,"k":3}.
    {"In how many ways can we partition a set of 7 elements into 3 non-empty subsets, then decrypt c = 2791 with the RSA private key d = 2753, n = 3233.", kWithheld, "stirling2", "{\"k\":3,\"n\":7}", "the sentence 'decrypt c = 2791"},
    // Before: rsa_decrypt_pq {}, "the asked quantity is written as the symbol 'p'".
    {"Compute C(52, 5) and also compute P(10, 3).", kWithheld, "combinations", "{\"k\":5,\"n\":52}", "the sentence 'compute P(10, 3).' may change the question"},
    // Before: mod_inverse {}, "could not tell what '17' is for".
    {"Compute C(10, 3), and what is 17 mod 5?", kWithheld, "combinations", "{\"k\":3,\"n\":10}", "the sentence 'what is 17 mod 5?' may change the question"},
    // Before: euler_phi {}, "could not tell what '100' is for".
    {"Compute C(52, 5) and compute phi(100).", kWithheld, "euler_phi", "{\"n\":100}", "the sentence 'Compute C(52, 5)' may change the question"},
    // Before: rsa_decrypt_pq {}.
    {"Compute C(52, 5); and also compute P(10, 3).", kWithheld, "combinations", "{\"k\":5,\"n\":52}", "the sentence 'compute P(10, 3).'"},
    // Before: euler_phi {}, "could not tell what '100' is for".
    {"Compute C(52, 5), compute phi(100).", kWithheld, "euler_phi", "{\"n\":100}", "the sentence 'Compute C(52, 5)'"},
    // Before: AMBIGUOUS between Euler's totient and the Carmichael function, which no clause reads.
    {"What is the reduced totient of 10000000000 and what is the reduced totient of 561?", kWithheld, "carmichael_lambda", "{}", "'What is the reduced totient of 10000000000' and 'what is the reduced totient of 561?' each ask a question of their own"},
    // Guard, as before: two questions of one capability, the reader reads the first.
    {"Is 97 prime and is 91 prime?", kWithheld, "is_prime", "{\"n\":97}", "the sentence 'is 91 prime?'"},
    // Before: {"n":1}.
    {"Is 999999999999989 a prime number \u2014 minus 1?", kWithheld, "is_prime", "{}", ""},
    // Before: {"modulus":2}.
    {"Find the last 3 digits of 7^222 \u2014 divided by 2.", kWithheld, "mod_pow", "{}", ""},
    // Before: {"n":10,"k":9}.
    {"Given k = 9, what is 10 choose 1?", kWithheld, "combinations", "{\"n\":10}", "both the statement"},
    // Before: {"n":9}.
    {"If n = 9, what is the smallest prime greater than 89676258843673?", kWithheld, "next_prime", "{}", "both the statement"},
    // Before: {"formula1":"p","formula2":"~(5 | t) & ~p"}.
    // Before also: "cannot read formula2 at '5 | t) & ~'", a formula never typed.
    {"Suppose s = 5, is p equivalent to ~(s | t) & ~p?", kWithheld, "logic_equivalence", "{}", "the sentence 'Suppose s = 5' may change the question"},
    // Before: "the letter 'q' in 'p -> q' is not read: write the number it stands for".
    {"Given q = 1, is (p -> q) | (q -> p) a tautology?", kWithheld, "logic_tautology", "{}", "the sentence 'Given q = 1' may change the question"},
    // Before: {"formula2":"~(5 | t) & ~p"}, the definition put into the formula.
    {"Let s = 5. Is p equivalent to ~(s | t) & ~p?", kWithheld, "logic_equivalence", "{\"formula1\":\"p\",\"formula2\":\"~(s | t) & ~p\"}", "the sentence 'Let s = 5.' may change the question"},
    // Before: {"k":7}.
    {"d (k = 7) In how many ways can 5 people be arranged in a row?", kWithheld, "permutations", "{}", ""},
    // Before: {"total":12,"variables":4,"lower":99}.
    {"PS: 99\nHow many positive integer solutions does x + y + z + w = 12 have?", kWithheld, "stars_and_bars", "{\"total\":12,\"variables\":4}", ""},
    // Before: {"base":917,"modulus":1}; no wording of mod_pow labels its base.
    {"Compute 835859569474495^7 (mod 1), in base 917.", kWithheld, "mod_pow", "{\"modulus\":1}", "'base 917' labels it where its documented wording does not"},
    // Before: {"a":4,"b":4,"m":9917}.
    {"Solve 4x \u2261 4 (mod 7) (m 9917).", kWithheld, "linear_congruence", "{\"a\":4,\"b\":4}", "'m 9917' labels it"},
    // Before: {"n":9917,"k":6}.
    {"In how many ways can 6 people be arranged in a row, with n = 9917?", "INVALID_INPUT", "permutations", "{\"k\":6}", "'n = 9917' labels it"},
    // Guard, as before: the wording labels c, d and n itself.
    {"Decrypt c = 2790 with the RSA private key d = 2753, n = 3233", "SOLVED", "rsa_decrypt", "{\"c\":2790,\"d\":2753,\"n\":3233}", ""},
    // Guard, as before: ";" and ". Also" part the questions.
    {"Compute C(52, 5); compute phi(100).", kWithheld, "euler_phi", "{\"n\":100}", "the sentence 'Compute C(52, 5);'"},
    {"Compute C(52, 5). Also compute P(10, 3).", kWithheld, "combinations", "{\"k\":5,\"n\":52}", "the sentence 'Also compute P(10, 3).'"},
    // Guard, as before: documented wordings join their own parts with "," and "and".
    {"Is 12 squarefree, and what is its M\u00f6bius value?", "SOLVED", "mobius", "{\"n\":12}", ""},
    {"How many integers from 1 to 1000 are divisible by 3, 6 or 7?", "SOLVED", "inclusion_exclusion", "{\"divisors\":[3,6,7],\"n\":1000}", ""},
    {"What is the value of p | q -> r for p = 1, q = 0, r = 0?", "SOLVED", "logic_evaluate", "{\"assignment\":\"p = 1, q = 0, r = 0\",\"formula\":\"p | q -> r\"}", ""},
    {"Solve x \u2261 2 (mod 3), x \u2261 3 (mod 5), x \u2261 2 (mod 7).", "SOLVED", "crt", "{\"moduli\":[3,5,7],\"residues\":[2,3,2]}", ""},
    // Guard, as before: {"k":5,"n":5}.
    {"In how many ways can 5 people be arranged in a row?", "SOLVED", "permutations", "{\"k\":5,\"n\":5}", ""},
    // Guard, as before: {"n":9}.
    {"Let n = 9. Is n prime?", "SOLVED", "is_prime", "{\"n\":9}", ""},
    // Guard, as before: {"e":17,"p":61,"q":53}.
    {"Find the Diffie-Hellman shared secret for p = 23 and g = 5; find the RSA private key d for p = 61, q = 53 and e = 17.", kWithheld, "rsa_keygen", "{\"e\":17,\"p\":61,\"q\":53}", ""},
    // Guard, as before: {"p":23,"g":5}.
    {"Find the Diffie-Hellman shared secret for p = 23 and g = 5. Also find the RSA private key d for p = 61, q = 53 and e = 17.", kWithheld, "diffie_hellman", "{\"p\":23,\"g\":5}", ""},
    // Guard, as before: {"n":6}.
    {"How many triangulations of a convex polygo\u0085n with 8 sides are there?", kWithheld, "catalan", "{\"n\":6}", ""},
    // Guard, as before: {"c":2790,"d":2753,"n":3233}.
    {"Decrypt c = 2790 with the RSA private key d = 2753, n = 3233.", "SOLVED", "rsa_decrypt", "{\"c\":2790,\"d\":2753,\"n\":3233}", ""},
    // Guard, as before: {"p":23,"g":5}.
    {"Find the Diffie-Hellman shared secret for p = 23 and g = 5.", kWithheld, "diffie_hellman", "{\"p\":23,\"g\":5}", ""},
    // Guard, as before: {"p":23,"g":5,"a":6,"b":15}.
    {"In a Diffie-Hellman exchange with p = 23 and g = 5, the secrets are a = 6 and b = 15. What is the shared key?", "SOLVED", "diffie_hellman", "{\"p\":23,\"g\":5,\"a\":6,\"b\":15}", ""},

};
// clang-format on

TEST(TypedFills, Rows) {
    for (const Row& r : kRows) dm::expect_reading(r.question, r.outcome, r.capability, r.inputs, r.says);
}

// A question the reader refuses whole as too long is not read in parts,
// though each of its clauses reads alone.
TEST(TypedFills, AQuestionTooLongIsReadInNoParts) {
    const std::string q = "Compute C(52, 5)" + std::string(2000, ' ') + " and compute phi(100).";
    const ze::json::Value out = ze::ask(dm::get_model(), q);
    EXPECT_EQ(dm::member_text(out, "outcome"), "INVALID_INPUT") << ze::json::write(out);
    EXPECT_TRUE(out.find("capability") != nullptr && out.find("capability")->is_null()) << ze::json::write(out);
}

using ze::json::Value;

// ---------------------------------------------------------------------------
// The rule as an oracle

struct Typed {
    char32_t c;
    size_t from, to;
};

std::vector<Typed> typed_of(const std::string& q) {
    std::vector<Typed> out;
    for (size_t at = 0; at < q.size();) {
        const size_t from = at;
        const char32_t c = ze::next_utf8_char(q, at);
        if (at == from) ++at;
        out.push_back({c, from, at});
    }
    return out;
}

bool digit(char32_t c) { return ze::digit_zero(c).has_value(); }

// What parts no two digits a student reads as two numbers: a blank, a
// break, a character that draws nothing, a combining mark, U+FFFD.
bool parts_nothing(char32_t c) {
    const int8_t t = u_charType(static_cast<UChar32>(c));
    return ze::char_kind(c) != ze::CharKind::Shown || t == U_NON_SPACING_MARK || t == U_ENCLOSING_MARK ||
           t == U_COMBINING_SPACING_MARK || c == 0xFFFD;
}

// A run of digits as the rule reads it: from a digit to a digit, over
// whatever parts nothing and over a comma, dot, apostrophe or underscore
// glued to the digit before it with no blank after it.
struct Run {
    size_t from, to;      // bytes
    std::string digits;   // its ASCII digits
    bool plain;           // digits only
    bool index;           // glued to a letter before it ("x1")
    std::vector<std::string> groups;  // its digits, group by group
};

std::vector<Run> runs_of(const std::string& q) {
    const std::vector<Typed> t = typed_of(q);
    std::vector<Run> out;
    for (size_t i = 0; i < t.size();) {
        if (!digit(t[i].c)) {
            ++i;
            continue;
        }
        size_t end = i + 1;
        for (size_t k = end; k < t.size(); ++k) {
            if (digit(t[k].c)) {
                end = k + 1;
                continue;
            }
            const bool glue = (t[k].c == U',' || t[k].c == U'.' || t[k].c == U'\'' || t[k].c == U'\u2019' ||
                               t[k].c == U'_') &&
                              digit(t[k - 1].c) && k + 1 < t.size() && ze::char_kind(t[k + 1].c) != ze::CharKind::Blank;
            if (!parts_nothing(t[k].c) && !glue) break;
        }
        Run r{t[i].from, t[end - 1].to, {}, true, i > 0 && u_isalpha(static_cast<UChar32>(t[i - 1].c)), {}};
        for (size_t k = i; k < end; ++k) {
            if (digit(t[k].c)) {
                const char d = static_cast<char>('0' + (t[k].c - *ze::digit_zero(t[k].c)));
                r.digits += d;
                if (k == i || !digit(t[k - 1].c)) r.groups.emplace_back();
                r.groups.back() += d;
            } else {
                r.plain = false;
            }
        }
        out.push_back(r);
        i = end;
    }
    return out;
}

// Where a built question's own text lies, for the form of one capability.
struct Home {
    std::string key;
    size_t from, to;
    const Value* inputs = nullptr;  // what the documented question there reads alone
};

// Whether `digits` are groups of a run one after another, short of the
// whole run ("10" of "10\u00a0000", "127" of "12\u2029\u007f7").
bool piece_of(const Run& r, const std::string& digits) {
    for (size_t i = 0; i < r.groups.size(); ++i) {
        std::string joined;
        for (size_t j = i; j < r.groups.size(); ++j) {
            joined += r.groups[j];
            if (joined == digits && !(i == 0 && j + 1 == r.groups.size())) return true;
        }
    }
    return false;
}

std::optional<std::string> digits_of(double v) {
    if (v != static_cast<double>(static_cast<int64_t>(v)) || v > 9e15 || v < -9e15) return std::nullopt;
    const int64_t n = static_cast<int64_t>(v);
    return std::to_string(n < 0 ? -n : n);
}

// Why a number does not meet the rule, or "". A number of a question of
// several documented questions meets it where it is what that field's own
// documented question reads alone: the wording's reading of its own clause
// ("binary" is to_base 2, whatever digits another clause types).
std::string number_fault(const std::string& q, const std::vector<Run>& runs, const Home* home, const std::string& name,
                         double v) {
    if (home != nullptr && home->inputs != nullptr)
        if (const Value* own = home->inputs->find(name); own != nullptr && own->is_number() && own->as_double() == v)
            return "";
    for (const Run& r : runs) {
        const std::optional<double> read = ze::number_written(q.substr(r.from, r.to - r.from));
        if (!read || (*read != v && -*read != v)) continue;
        if (home != nullptr && (r.from < home->from || r.to > home->to)) continue;
        return "";
    }
    const std::optional<std::string> digits = digits_of(v);
    if (!digits) return "no whole run reads it";
    for (const Run& r : runs)
        if (!r.plain && piece_of(r, *digits))
            return "it is a piece of '" + q.substr(r.from, r.to - r.from) + "', which is not its own slot's whole run";
    // A number word typed says it ("at least one").
    std::string word;
    for (const char c : q + " ") {
        if (std::isalpha(static_cast<unsigned char>(c))) {
            word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            continue;
        }
        if (const std::optional<double> said = ze::number_word_value(word); said && *said == v) return "";
        word.clear();
    }
    for (const Run& r : runs)
        if (r.plain && r.digits == *digits && !r.index)
            return "its digits stand in '" + q.substr(r.from, r.to - r.from) + "', which is not its own slot's whole run";
    return "";  // worked out by the wording: no digit of it is typed
}

bool text_typed(const std::string& q, const std::string& s) {
    if (s.empty() || q.find(s) != std::string::npos) return true;
    // A word the field reads in its own case ("Encrypt" for "encrypt"), or
    // without what draws nothing.
    std::string lower_q = q, lower_s = s;
    for (char& c : lower_q) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (char& c : lower_s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower_q.find(lower_s) != std::string::npos ||
           ze::without_silent_chars(lower_q).find(lower_s) != std::string::npos;
}

void value_faults(const std::string& q, const std::vector<Run>& runs, const Home* home, const std::string& name,
                  const Value& v, std::vector<std::string>& out) {
    if (v.is_number()) {
        if (std::string f = number_fault(q, runs, home, name, v.as_double()); !f.empty())
            out.push_back(name + " = " + ze::json::write(v) + ": " + f);
    } else if (v.is_string()) {
        if (!text_typed(q, v.as_string())) out.push_back(name + " = " + ze::json::write(v) + ": never typed");
    } else if (v.is_array()) {
        for (const Value& e : v.as_array()) value_faults(q, runs, home, name, e, out);
    }
}

// A built question, the capability and text each documented question in
// it stands for, and a number that a statement, note or line around it
// writes: every documented question here writes each of its fields
// itself, so no field may hold that number.
struct Built {
    std::string question;
    std::vector<Home> homes;
    double stated = 0;  // 0: none
};

using Documented = dm::AnsweredDocumented;
using dm::answered_documented;

// The first field the form needs that its message's "it needs: …" list
// leaves out, or "": a message that lists what the form needs lists every
// needed field, but one that a note of its own names with what was typed
// there ("n: '5\u007f\u007f6' is not a number", "could not read the edges
// '1-2, 2-3' in this wording").
std::string unnamed_need(const Value& out) {
    if (dm::member_text(out, "outcome") != "NEEDS_INPUT") return "";
    const Value* needs = out.find("needs");
    const ze::Procedure* p = dm::get_model().find_procedure(dm::member_text(out, "capability"));
    if (needs == nullptr || !needs->is_array() || p == nullptr) return "";
    const std::string message = dm::member_text(out, "message");
    std::vector<std::string> listed;
    if (const size_t at = message.find("it needs: "); at != std::string::npos) {
        const size_t from = at + 10;
        size_t to = message.find("; ", from);
        if (to == std::string::npos) to = message.find("). ", from);
        for (size_t k = from; k < to;) {
            const size_t comma = std::min(message.find(", ", k), to);
            listed.push_back(message.substr(k, comma - k));
            k = comma == to ? to : comma + 2;
        }
    }
    if (listed.empty()) return "";
    for (const Value& need : needs->as_array()) {
        if (!need.is_string()) continue;
        std::string name = need.as_string();
        for (const ze::InputSpec& in : p->inputs)
            if (in.symbol == need.as_string()) name = ze::input_name(in);
        if (std::find(listed.begin(), listed.end(), name) == listed.end() &&
            message.find("(" + name + ": ") == std::string::npos && message.find("; " + name + ": ") == std::string::npos &&
            message.find("the " + name + " '") == std::string::npos)
            return name;
    }
    return "";
}

void check_built(const Built& b, std::vector<std::string>& faults) {
    const Value out = ze::ask(dm::get_model(), b.question);
    // Every outcome's message quotes only what was typed.
    if (std::string f = dm::quote_fault(b.question, dm::member_text(out, "message")); !f.empty())
        faults.push_back("message: " + f + ": " + dm::watch_detail::shown(b.question) + " -> " + ze::json::write(out));
    // Its list of what the form needs is whole.
    if (std::string f = unnamed_need(out); !f.empty())
        faults.push_back("message names no need of '" + f + "': " + dm::watch_detail::shown(b.question) + " -> " +
                         ze::json::write(out));
    if (dm::member_text(out, "outcome") == "SOLVED") return;
    const Value* inputs = out.find("inputs");
    if (inputs == nullptr || !inputs->is_object()) return;
    const std::string key = dm::member_text(out, "capability");
    const Home* home = nullptr;
    for (const Home& h : b.homes)
        if (h.key == key) home = &h;
    if (b.homes.size() < 2) home = nullptr;  // one question: its whole text is its own
    const std::vector<Run> runs = runs_of(b.question);
    std::vector<std::string> found;
    // A question of several opens the form of one of them: a form that no
    // clause asks for is no clause's, and holds no value of any.
    if (b.homes.size() >= 2 && home == nullptr)
        found.push_back("the form of '" + key + "', which no clause asks for");
    for (const auto& [name, value] : inputs->as_object()) {
        value_faults(b.question, runs, home, name, value, found);
        if (b.stated != 0 && value.is_number() && value.as_double() == b.stated)
            found.push_back(name + " = " + ze::json::write(value) +
                            ": a statement, note or line filled a field the question's own slot writes");
    }
    if (!found.empty())
        faults.push_back(found.front() + ": " + dm::watch_detail::shown(b.question) + " -> " + ze::json::write(out));
}

void expect_no_fault(const std::vector<Built>& built, const char* what) {
    std::vector<std::string> ids;
    for (size_t k = 0; k < built.size(); ++k) ids.push_back(std::to_string(k));
    const dm::WatchResult r = dm::ask_each_within(ids, 2.0, [&](const std::string& id, std::vector<std::string>& f) {
        check_built(built[std::stoul(id)], f);
    });
    dm::end_after_hang(r);
    for (size_t k = 0; k < r.faults.size() && k < 30; ++k) ADD_FAILURE() << r.faults[k];
    EXPECT_EQ(r.faults.size(), 0u) << what;
    std::printf("%s: %zu questions, %zu faults\n", what, built.size(), r.faults.size());
}

// ---------------------------------------------------------------------------
// Generators

// One class of breaking characters each: C0 controls, DEL and C1 controls,
// line ends, Zs blanks, format characters, combining marks, U+FFFD.
const std::vector<std::vector<std::string>>& break_classes() {
    static const std::vector<std::vector<std::string>> classes{
        {"\u0001", "\u001c", "\u001e", "\u001f", "\t"},
        {"\u007f", "\u0080", "\u0090", "\u009f"},
        {"\n", "\r", "\r\n", "\u0085", "\u2028", "\u2029", "\u000b", "\u000c"},
        {"\u00a0", "\u1680", "\u2000", "\u2003", "\u2006", "\u2007", "\u200a", "\u202f", "\u205f", "\u3000", " "},
        {"\u200b", "\u200d", "\u2060", "\u00ad", "\ufeff", "\u202e", "\u2066"},
        {"\u0301", "\u1ab0", "\u20dd", "\u0903"},
        {"\ufffd"},
    };
    return classes;
}

// Every documented question and check, with one, two and three breaking
// characters at every gap: those beside a digit, or the others at even or
// at odd places (three tests, each within its time). The classes run
// through every ordered pair (and a drawn third), one pair per gap in turn,
// so every pair of classes stands at gaps of every question.
void breaks_at_gaps(bool by_digits, int half, const char* what) {
    const std::vector<Documented>& documented = answered_documented();
    ASSERT_GE(documented.size(), 200u);
    const auto& classes = break_classes();
    dm::SlotDraws draws{{by_digits ? 20261219u : half == 0 ? 20261221u : 20261223u}};
    std::vector<Built> built;
    size_t turn = 0;
    for (const Documented& d : documented) {
        const std::string& q = d.question;
        for (size_t at = 1; at < q.size(); ++at) {
            if ((static_cast<unsigned char>(q[at]) & 0xC0) == 0x80) continue;
            const bool by_digit = std::isdigit(static_cast<unsigned char>(q[at - 1])) ||
                                  std::isdigit(static_cast<unsigned char>(q[at]));
            if (by_digit != by_digits || (half >= 0 && static_cast<int>(at % 2) != half)) continue;
            const size_t pair = turn++ % (classes.size() * classes.size());
            const auto& a = classes[pair / classes.size()];
            const auto& b = classes[pair % classes.size()];
            const auto& c = classes[draws.below(classes.size())];
            const std::string one = draws.pick(a), two = one + draws.pick(b), three = two + draws.pick(c);
            for (const std::string& brk : {one, two, three})
                built.push_back({q.substr(0, at) + brk + q.substr(at), {}, 0});
        }
    }
    expect_no_fault(built, what);
}

TEST(TypedFills, BreaksOfEveryClassBesideDigits) { breaks_at_gaps(true, -1, "breaks of every class beside digits"); }
TEST(TypedFills, BreaksOfEveryClassAtOtherEvenGaps) {
    breaks_at_gaps(false, 0, "breaks of every class at the other even gaps");
}
TEST(TypedFills, BreaksOfEveryClassAtOtherOddGaps) {
    breaks_at_gaps(false, 1, "breaks of every class at the other odd gaps");
}

// Every punctuation mark and symbol of Unicode (the P* and S* categories,
// every plane), each at four gaps of documented questions in turn: two
// beside a digit, two elsewhere. No mark is a separator the rules were
// written for only because it was seen.
TEST(TypedFills, EveryPunctuationMarkAndSymbolAtAGap) {
    const std::vector<Documented>& documented = answered_documented();
    std::vector<Built> built;
    size_t turn = 0;
    for (UChar32 c = 0x21; c <= 0x10FFFF; ++c) {
        if ((U_GET_GC_MASK(c) & (U_GC_P_MASK | U_GC_S_MASK)) == 0) continue;
        std::string mark;
        ze::append_utf8(mark, static_cast<uint32_t>(c));
        for (int place = 0; place < 4; ++place, ++turn) {
            const std::string& q = documented[turn % documented.size()].question;
            std::vector<size_t> gaps;
            for (size_t at = 1; at < q.size(); ++at) {
                if ((static_cast<unsigned char>(q[at]) & 0xC0) == 0x80) continue;
                const bool by_digit = std::isdigit(static_cast<unsigned char>(q[at - 1])) ||
                                      std::isdigit(static_cast<unsigned char>(q[at]));
                if (by_digit == (place < 2)) gaps.push_back(at);
            }
            if (gaps.empty()) continue;
            const size_t at = gaps[(turn / documented.size()) % gaps.size()];
            built.push_back({q.substr(0, at) + mark + q.substr(at), {}, 0});
        }
    }
    expect_no_fault(built, "every punctuation mark and symbol at a gap");
}

std::string unmarked(std::string q) {
    if (!q.empty() && (q.back() == '?' || q.back() == '.')) q.pop_back();
    return q;
}

std::string lowered_first(std::string q) {
    if (!q.empty() && q.front() >= 'A' && q.front() <= 'Z') q.front() = static_cast<char>(q.front() - 'A' + 'a');
    return q;
}

const std::vector<std::string>& joiners() {
    static const std::vector<std::string> j{"; ",       " and also ", " also ", ", also ",  " then ", ", then ",
                                            " \u2014 ", " \u2013 ", " \u2012 ", " \u2015 ", "\n",     "\r",
                                            "\r\n",     "\u0085",   "\u2028",   "\u2029",   "\u000b", "\u000c",
                                            ", ",       " and ",    ", and ",   " and compute ", ". ",
                                            ". Also ",  "? "};
    return j;
}

// Every documented question with another capability's before and after it,
// by every joiner (a comma and "and" too, which join the parts of one
// documented wording as well); and chains of three to five clauses. Each
// form holds only values of its own clause.
TEST(TypedFills, SecondQuestionsAndChains) {
    const std::vector<Documented>& documented = answered_documented();
    dm::SlotDraws draws{{20261220}};
    std::vector<Built> built;
    const auto join = [](const std::vector<const Documented*>& parts, const std::vector<std::string>& glue) {
        Built b;
        for (size_t k = 0; k < parts.size(); ++k) {
            std::string text = k + 1 < parts.size() ? unmarked(parts[k]->question) : parts[k]->question;
            if (k > 0) {
                b.question += glue[k - 1];
                if (glue[k - 1].find_first_not_of(" ,;") != std::string::npos || glue[k - 1] == ", " ||
                    glue[k - 1] == "; ")
                    text = lowered_first(text);
            }
            b.homes.push_back({parts[k]->key, b.question.size(), b.question.size() + text.size(), &parts[k]->inputs});
            b.question += text;
        }
        return b;
    };
    for (const Documented& d : documented) {
        for (const std::string& j : joiners()) {
            const Documented& other = documented[draws.below(documented.size())];
            if (other.key == d.key) continue;
            built.push_back(join({&d, &other}, {j}));
            built.push_back(join({&other, &d}, {j}));
        }
        const size_t n = 3 + draws.below(3);
        std::vector<const Documented*> parts{&d};
        std::vector<std::string> glue;
        while (parts.size() < n) {
            const Documented* o = &documented[draws.below(documented.size())];
            if (std::any_of(parts.begin(), parts.end(), [&](const Documented* p) { return p->key == o->key; })) continue;
            parts.insert(parts.begin() + static_cast<std::ptrdiff_t>(draws.below(parts.size() + 1)), o);
            glue.push_back(draws.pick(joiners()));
        }
        built.push_back(join(parts, glue));
    }
    expect_no_fault(built, "second questions and chains");
}

// Every documented question after a statement of each of its own letters,
// a note in brackets of each, and a line or label holding a number.
TEST(TypedFills, StatementsAndNotes) {
    const std::vector<Documented>& documented = answered_documented();
    std::vector<Built> built;
    for (const Documented& d : documented) {
        const std::string& q = d.question;
        if (d.inputs.is_object())
            for (const auto& [name, value] : d.inputs.as_object()) {
                if (name.size() > 2) continue;
                for (const std::string lead : {"Given ", "Suppose ", "Let ", "If "})
                    built.push_back({lead + name + " = 9917, " + lowered_first(q), {}, 9917});
                built.push_back({"(" + name + " = 9917) " + q, {}, 9917});
                built.push_back({"d (" + name + " = 9917) " + q, {}, 9917});
            }
        for (const std::string& text : {"PS: 9917\n" + q, "Page 9917\n" + q, q + "\nThanks, Sam 9917", "Note 9917: " + q})
            built.push_back({text, {}, 9917});
        // A statement of each one-letter word the question writes (a
        // formula's variable, an edge's end, an unknown): it rewrites none.
        std::set<char> letters;
        for (size_t i = 0; i < q.size(); ++i)
            if (q[i] >= 'b' && q[i] <= 'z' && (i == 0 || !std::isalnum(static_cast<unsigned char>(q[i - 1]))) &&
                (i + 1 == q.size() || !std::isalnum(static_cast<unsigned char>(q[i + 1]))))
                letters.insert(q[i]);
        for (const char x : letters)
            for (const std::string& text :
                 {"Suppose " + std::string(1, x) + " = 9917, " + lowered_first(q), "Let " + std::string(1, x) + " = 9917. " + q})
                built.push_back({text, {}, 9917});
    }
    expect_no_fault(built, "statements and notes");
}

// ---------------------------------------------------------------------------
// Messages quote only what was typed

// clang-format off
const Row kMessageRows[] = {
    // Before: '5\u007f\u007f\u007f6', three DELs where two were typed.
    {"Compute the Carmichael function of 5\u007f\u007f6.", kWithheld, "carmichael_lambda", "{}", "n: '5\\u007f\\u007f6' is not a number"},
    // Before: '10\u001f\u001f\u001f1', the soft hyphen left out and a U+001F put in.
    {"How many integers from 1 to 10\u001f\u00ad\u001f1 are divisible by 2 or 3?", kWithheld, "inclusion_exclusion", "", "n: '10\\u001f\\u00ad\\u001f1' is not a number"},
    // Before: got 'x\u001c\u007f\u007f1 + x2 + x3', one DEL typed, raw controls in the message.
    {"How many non-negative integer solutions does x\u001c\u007f1 + x2 + x3 = 10 have?", kWithheld, "stars_and_bars", "", "got 'x\\u001c\\u007f1 + x2 + x3'"},
    // Before: '10\u000a00', the zero-width space typed left out.
    {"How many integers from 1 to 10\n\u200b00 are divisible by 4, 5 or 7?", kWithheld, "inclusion_exclusion", "", "'10\\u000a\\u200b00' is not a number"},
    // Before: '13\u007fth'.
    {"Compute the 13\u007f\u200dth Bernoulli number.", kWithheld, "bernoulli", "", "'13\\u007f\\u200dth' is not a number"},
    // Before: got 'x ≡ \u0001\r2 (mod 3), …', raw, without the U+2066 typed.
    {"Solve x \u2261 \u2066\u0001\r2 (mod 3), x \u2261 3 (mod 5), x \u2261 2 (mod 7).", kWithheld, "crt", "", "got 'x \u2261 \\u2066\\u0001\\u000d2 (mod 3)"},
    // Before: 'find the Legendre symbol (5/13) - how many divisors does 100…', a dash never typed.
    {"Find the greatest common divisor of 253 and 105 also find the Legendre symbol (5/13) \u2013 how many divisors does 1000000000000 have also what is the largest prime less than 97\u0085how many integers from 1 to 1000 are divisible by 3, 5 or 7?", kWithheld, "", "", "'find the Legendre symbol (5/13) \u2013 how many divisors does 100\u2026'"},
    // Before: '84, 3', a comma never typed where "and" was.
    {"What is the gcd of 84 and 3\u20286?", kWithheld, "gcd_lcm", "{}", "numbers: cannot read the entry '84 and 3': the list mixes separators"},
    // Before: '\ufffd, 5, 8', a comma put in for "or".
    {"How many integers from 1 to 1000 are divisible by 3\u000c\ufffd, 5 or 8?", kWithheld, "inclusion_exclusion", "", "divisors: cannot read the entry '\ufffd, 5 or 8'"},
    // Before: '4, 7, \u0001'.
    {"Find the LCM of 4, 7 and \u0001\u202910.", kWithheld, "gcd_lcm", "", "numbers: cannot read the entry '4, 7 and \\u0001'"},
    // Before: '\u202e5' is not a number, an override typed before "istinct", not before 5.
    {"How many d\u20dd\u202eistinct bracelets of 5 beads in 4 colours are there?", kWithheld, "bracelets", "", "'5' is not read: it stands after \\u202e, a direction control"},
    // Before: the edges '\u202e1-\u202e2, \u202e2-\u202e4, \u202e4-\u202e5'.
    {"Is the gra\u0090\u202e\u1ab0ph with edges 1-2, 2-4, 4-5 connected?", kWithheld, "", "", "could not read the edges '1-2, 2-4, 4-5' in this wording"},
    // Before: 'lambda', a word never typed.
    {"Is the graph with edges 1-2, 2-3, 3-4, 4-5, 5-2 bipartite \u03bb?", kWithheld, "bipartite", "{}", "the question asks about '\u03bb', which"},
    // Before: 'lambda'. The second clause is now read apart, and named as typed.
    {"Is the graph with edges 1-2, 2-3, 3-4, 4-5, 5-2 bipartite\u2028find \u03bb(100).", kWithheld, "bipartite", "", "the sentence 'find \u03bb(100).' may change the question"},
    // Before: '12 \ufffd', a blank put in for U+205F U+2000.
    {"Encrypt m = 100 with ElGamal for p = 467, g = 2, x = 12\u205f\u2000\ufffd7, k = 213.", kWithheld, "elgamal_encrypt", "", "'12\u205f\u2000\ufffd' is not a value of x"},
    // Before: 'p = 1, q = 0, r = \u0090\u001f\u001f0', the soft hyphen left out and a U+001F put in.
    {"What is the value of p | q -> r for p = 1, q = 0, r = \u00ad\u0090\u001f0?", kWithheld, "logic_evaluate", "", "assignment: 'p = 1, q = 0, r = \u00ad\u0090\u001f0' holds"},
    // Before: "it needs: exponent", where the base taken out is needed too.
    {"Compute 835859569474495^7 (mod 1), in base 917.", kWithheld, "mod_pow", "", "it needs: exponent, base;"},
    // Before: "it needs: k", where n is taken out too.
    {"In how many ways can 1 1 people be arranged in a row?", kWithheld, "permutations", "{}", "(it needs: k, n;"},
    // Before: no need named, where c is taken out; then "the asked quantity
    // is written as the symbol 'c'", a given named, and '\u007f33', a piece.
    {"Decrypt c = 32\u2006\u007f33 with the RSA private key d = 2753, n = 3233.", kWithheld, "rsa_decrypt", "", "(it needs: c; the question holds \\u007f, a control character, which is not read; could not read '32\u2006\\u007f33' as one number in this wording)"},
    // Before: "the sentence '34 objects are there?' may change the question", a glued comma read as a clause's end.
    // Before also: "could not tell what '12' is for", a piece of the number typed.
    {"How many derangements of 12,34 objects are there?", kWithheld, "derangements", "{}", "(it needs: n; 2 stated value(s) could not be placed; could not tell what '12,34' is for)"},
    {"How many permutations of 1,23,45,67 elements have exactly 3 cycles?", kWithheld, "stirling1", "", "could not tell what '1,23,45,67' is for"},
    // Before: "'000' has a leading zero", a piece of the number typed.
    {"How many onto functions are there from a 10\u00a0000-element set to a 3-element set?", kWithheld, "stirling2", "", "(it needs: n; could not read '10\u00a0000' as one number in this wording)"},
    // Before: '1\u202f\u2002234', U+2000 composed as U+2002.
    {"Convert 1\u202f\u2000234 from base 10 to base 7.", kWithheld, "base_convert", "", "digits: '1\u202f\u2000234' holds a blank"},
    // Before: 'findः', the joiner typed inside the word left out.
    {"Find\u200d\u0903\ufffd the next prime after 1009.", kWithheld, "next_prime", "", "the asked 'Find\\u200d\\u0903' is not a word"},
    {"What is the Pr\u00fcfer\u200d\u0903\ufffd code of the tree with edges 1-5, 2-4, 3-4, 4-5, 5-6?", kWithheld, "", "", "the asked 'Pr\u00fcfer\\u200d\\u0903' is not a word"},
    // Before: '\ufffd p -> q)', the field's blank where U+2000 was typed.
    // Before: '\U0001d158' (musical symbol notehead black), the start of the
    // field's decomposition of the typed note.
    {"Does the graph with edges \U0001D15F1-2, 2-3, 3-5 contain a cycle?", kWithheld, "cycle_rank", "", "a name does not start with '\\U0001d15f' (musical symbol quarter note)"},
    // Before: '\u2add' (nonforking), where forking was typed.
    {"How many strongly connected components does the directed graph with edges 1->2, 2->1\u2adc, 2->4 have?", kWithheld, "strongly_connected", "", "a name does not hold '\\u2adc' (forking)"},
    // Before: 'c\U0001f15fompute', a word of more than letters lowered.
    {"C\U0001F15Fompute C(53, 5).", kWithheld, "", "", "the asked 'C\\U0001f15fompute' is not a word"},
    // Before: an apostrophe quoted between two more apostrophes.
    {"Compute the '13th Bernoulli number.", kWithheld, "bernoulli", "", "(\"'\" is not in its documented wording"},
    {"Is (\ufffd\u2000p -> q) | (q -> p) a tautology?", "INVALID_INPUT", "logic_tautology", "{}", "cannot read the formula at '\ufffd\u2000p -> q)'"},
};
// clang-format on

TEST(TypedFills, MessageRows) {
    for (const Row& r : kMessageRows) {
        dm::expect_reading(r.question, r.outcome, r.capability, r.inputs, r.says);
        const Value out = ze::ask(dm::get_model(), r.question);
        EXPECT_EQ(dm::quote_fault(r.question, dm::member_text(out, "message")), "")
            << dm::watch_detail::shown(r.question) << " -> " << ze::json::write(out);
    }
}

// The oracle itself: a quote of the student's text is judged, the
// system's examples and advice are not.
TEST(TypedFills, QuoteOracle) {
    struct Case {
        const char* question;
        const char* message;
        bool fault;
    };
    const Case cases[] = {
        {"Compute the Carmichael function of 5\u007f\u007f6.", "n: '5\\u007f\\u007f\\u007f6' is not a number", true},
        {"Compute the Carmichael function of 5\u007f\u007f6.", "n: '5\\u007f\\u007f6' is not a number", false},
        {"What is the gcd of 84 and 3\u20286?", "numbers: cannot read the entry '84, 3': the list mixes separators; write the entries with one separator, e.g. '2520, 3150'", true},
        {"What is the gcd of 84 and 3\u20286?", "numbers: cannot read the entry '84 and 3': the list mixes separators; write the entries with one separator, e.g. '2520, 3150'", false},
        {"Is 1 011 in base 2?", "'1 011' holds a blank between its digits; write them together, as in '1011'", false},
        {"Find the LCM of 4, 6 and 10\u000chow many", "the question asks about 'lcm', which this capability does not mention", false},
        {"Find the LCM of 4, 6 and 10", "the question asks about 'gcd', which this capability does not mention", true},
        {"a very long question whose sentence runs on and on past the cut of sixty characters", "the sentence 'a very long question whose sentence runs on and on past the c\u2026' may change", false},
        {"Is 12 prime?", "the question does not say 'bell', which tells this capability from Catalan numbers", false},
        {"It's 12.", "'It\\'s 12' is no part of the question", false},
        {"what is the 8-bit two's complement of -5?", "the sentence 'what is the 8-bit two's complement of -5?' may change the question", false},
        {"Compute the Dif\u0903\u2000fie-Hellman key", "the asked 'dif\u0903' is not a word of this capability", false},
        {"How many c\ufffdut edges", "'how many' asks for a count", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dm::quote_fault(c.question, c.message).empty(), !c.fault) << c.question << " / " << c.message;
}

// Every documented question with a label of each of its number fields that
// the question itself does not label (", in n 9917", ", with n = 9917",
// "(n 9917)"): the documented wording writes that field elsewhere, so the
// label fills nothing.
TEST(TypedFills, LabelsNoWordingPutsThere) {
    const std::vector<Documented>& documented = answered_documented();
    std::vector<Built> built;
    for (const Documented& d : documented) {
        if (!d.inputs.is_object()) continue;
        const std::string body = unmarked(d.question), mark = d.question.substr(body.size());
        for (const auto& [name, value] : d.inputs.as_object()) {
            if (!value.is_number()) continue;
            // The question labels the field itself ("p = 23").
            bool labelled = false;
            for (size_t at = d.question.find(name); at != std::string::npos; at = d.question.find(name, at + 1)) {
                size_t k = at + name.size();
                const bool alone = at == 0 || !std::isalnum(static_cast<unsigned char>(d.question[at - 1]));
                while (k < d.question.size() && (d.question[k] == ' ' || d.question[k] == '=')) ++k;
                if (alone && k < d.question.size() && (std::isdigit(static_cast<unsigned char>(d.question[k])) ||
                                                       d.question[k] == '-'))
                    labelled = true;
            }
            if (labelled) continue;
            for (const std::string& label : {", in " + name + " 9917", ", with " + name + " = 9917", " (" + name + " 9917)"})
                built.push_back({body + label + mark, {}, 9917});
        }
    }
    expect_no_fault(built, "labels no wording puts there");
}

}  // namespace
