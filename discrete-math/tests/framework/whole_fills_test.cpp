// A withheld question opens its form filled only with what each field's own
// slot writes, whole, and its message states no relation between values the
// question did not write.
//
//   - a control character, a line end or a wide blank inside a number,
//     between a sign and its number or inside a word leaves pieces: the
//     slot it breaks fills its field with its whole text as typed, which
//     the field reads or refuses with its own message, the other slots
//     hold their reading, and a value the documented question works out
//     from the text is worked out ("polygo\u0085n with 8 sides" is n = 6,
//     never 8);
//   - a second question, joined by a comma, "and", "also" or a line, keeps
//     its numbers to its own form;
//   - a note in brackets, a sign-off and a line before the question fill
//     nothing, and nor does a range phrase "from a to b" put in the
//     wording of a question that reads no range.
//
// FillRows holds the reproducers and the guard rows; the generators put
// each breaking character at every gap of every documented question, and a
// second question, a note, a sign-off or a line beside each one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "framework/reading_rows.h"
#include "framework/slot_questions.h"
#include "framework/watchdog.h"
#include "ask/asides.h"
#include "ask/tokens.h"
#include "ask/values.h"
#include "json/json.h"

namespace {

using dm::kWithheld;
using ze::json::Value;

using Row = dm::ReadingRow;

// clang-format off
const Row kRows[] = {
    // ---- A breaking character in a slot: the slot fills its field with its
    // whole text as typed, which the field refuses with its own message;
    // the message names where the character breaks the question. Before:
    // a = 17 (for -17), b = 5 (for -5), numerator = 4 and 41, c = 0, and
    // length = 1 read from the walk's source.
    {"Find the remainder when \u001f-17 is divided by 5.", kWithheld, "mod_reduce", R"({"a":"\u001f-17","m":5})",
     "the question holds \\u001f, a control character, before '-17'; a: '\\u001f-17' is not a number"},
    {"Solve the Diophantine equation 3x -\u001c 5y = 7.", kWithheld, "linear_diophantine",
     R"({"a":3,"b":"-\u001c 5","c":7})", "the question holds \\u001c, a control character, after '-'; b: "},
    {"Find the continued fraction of 4\u200315/93.", kWithheld, "cf_rational",
     "{\"numerator\":\"4\u200315\",\"denominator\":93}",
     "the question holds \\u2003 (em space) inside '4\u200315'; numerator: cannot read '4\u200315'"},
    // U+0085 is a line end: it ends the clause "Find the continued fraction
    // of 41", which reads the capability alone, so nothing of "41\u00855/93"
    // (a run across two clauses) fills a field.
    {"Find the continued fraction of 41\u00855/93.", kWithheld, "cf_rational", "{}",
     "the question holds \\u0085, a line end, inside '41\\u00855'"},
    {"Decrypt c = 279\u001e\u20000 with the RSA private key d = 2753, n = 3233.", kWithheld, "rsa_decrypt",
     "{\"c\":\"279\\u001e\u20000\",\"d\":2753,\"n\":3233}",
     "the question holds \\u001e, a control character, and \\u2000 (en quad) inside '279\\u001e\u20000'; c: "},
    {"How many walks of length 2\u001efrom 1 to 3 are there in the directed graph with edges 1->2, 2->3, 1->3?",
     kWithheld, "walks_count",
     R"({"edges":[["1","2"],["2","3"],["1","3"]],"source":"1","target":"3","length":"2\u001e","directed":true})",
     "the question holds \\u001e, a control character, inside '2\\u001efrom'; length: '2\\u001e' is not a number"},
    // ---- A breaking character in a word: a value the documented question
    // works out is never the number as typed. Before: n = 8 (the sides),
    // variables = 5.
    {"How many triangulations of a convex polygo\u0085n with 8 sides are there?", kWithheld, "catalan", R"({"n":6})",
     "the question holds \\u0085, a line end, inside 'polygo\\u0085n'"},
    {"How many positive integer solutions doe\u2007s x + y + z + w = 12 have?", kWithheld, "stars_and_bars",
     R"({"total":12,"variables":4,"lower":1})", "the question holds \\u2007 (figure space) inside 'doe\u2007s'"},
    // ---- A second question keeps its numbers. Before: Stirling numbers
    // with k = 100; the RSA key with p = 467; square roots mod p with a =
    // 1000 and p = 3120; the totient with n = 1; partitions with n = 1.
    {"In how many ways can we partition a set of 4 elements, compute the number of integer partitions of 100.",
     kWithheld, "", "", "may change the question"},
    // The reader reads the ElGamal clause whole, with its own values: its
    // form opens, and the message names the other clause.
    {"Find the RSA private key d for p = 61, q = 53 and e = 17, encrypt m = 100 with ElGamal for p = 467, g = 2, "
     "x = 127, k = 214.", kWithheld, "elgamal_encrypt", R"({"p":467,"g":2,"x":127,"k":214,"m":100})",
     "the sentence 'Find the RSA private key d for p = 61, q = 53 and e = 17' may change the question"},
    {"What is 17^-1 mod 3120, and also give the integer square root of 1000?", kWithheld, "", "!3120", ""},
    {"How many integers from 1 to 1000 are divisible by 3, 5 or 7, compute phi(100).", kWithheld, "", "!:1}", ""},
    {"Compute C(52, 11) and how many integers from 1 to 1000 are even.", kWithheld, "", "!:1}", ""},
    // ---- Notes, sign-offs, labels and lines fill nothing. Before: k = 3;
    // n = 3 and "k must not exceed n"; n = 3; lower = 11 and "the upper
    // bound must be at least the lower bound".
    {"In how many ways can 42 people be arranged in a row \u2014 Student 3?", kWithheld, "permutations", "!:3",
     "Student 3"},
    {"In how many ways can 5 people be arranged in a row (n = 3)?", kWithheld, "permutations", R"({"k":5,"n":5})",
     "!must not exceed"},
    {"(X n = 3  How many derangements of 5 objects are there?", kWithheld, "derangements", R"({"n":5})", "(X n = 3"},
    {"11\nHow many non-negative integer solutions does x1 + x2 + x3 = 3 have with each variable at most 4?", kWithheld,
     "stars_and_bars", "!11", "!at least the lower bound"},
    // A range phrase put in the wording writes a range: its end is not the
    // number before "Bell". Before: n = 917.
    {"What is the 129th from 1 to 917 Bell number?", kWithheld, "bell", "{}",
     "the range 'from 1 to 917' is no part of a question of Bell numbers"},

    // ---- Guard rows: documented questions answered as today, and the
    // readings the rules keep.
    {"Find the remainder when -17 is divided by 5.", "SOLVED", "mod_reduce", R"({"a":-17,"m":5})", ""},
    {"How many triangulations of a convex polygon with 8 sides are there?", "SOLVED", "catalan", R"({"n":6})", ""},
    {"How many positive integer solutions does x + y + z + w = 12 have?", "SOLVED", "stars_and_bars",
     R"({"lower":1,"total":12,"variables":4})", ""},
    {"In how many ways can 5 people be arranged in a row?", "SOLVED", "permutations", R"({"k":5,"n":5})", ""},
    {"What is the largest prime less than or equal to 97?", "NEEDS_INPUT", "previous_prime", R"({"n":98})", ""},
    // Two questions joined by "and": the form of the one the reader reads,
    // filled from its own clause, the other named.
    {"Compute the Legendre symbol (-1/13) and how many integers from 1 to 100 are divisible by 2 or 3?", kWithheld,
     "legendre_symbol", R"({"a":-1,"p":13})", "the sentence 'how many integers from 1 to 100 are divisible by 2 or 3?'"},
    {"How many integers from 1 to 100 are divisible by 2 or 3 and compute the Legendre symbol (-1/13).", kWithheld,
     "legendre_symbol", R"({"a":-1,"p":13})", "the sentence 'How many integers from 1 to 100 are divisible by 2 or 3'"},
    // A sentence that asks one question after a comma keeps its values.
    {"Given a set of 10 elements, how many subsets of size 3 are there?", kWithheld, "", "!{}", ""},

    // ---- Unknowns that differ only in what draws nothing are refused,
    // naming both (before: one name written twice, the equation quoted);
    // the equation's own minus glued to the slot's number is that minus
    // (before: d = -61), and a negative number written there stays one.
    // Look-alike unknowns (a Cyrillic "\u0445", a Greek alpha), refused
    // naming both. Before: answered 66 with 3 unknowns, and 2001.
    {"How many non-negative integer solutions does x1 + \u04451 + x2 = 10 have?", kWithheld, "stars_and_bars",
     R"({"lower":0,"total":10})", "variables: the unknowns 'x1' and '\u04451' look alike"},
    {"How many non-negative integer solutions does a + \u03b1 = 2000 have?", kWithheld, "stars_and_bars",
     R"({"lower":0,"total":2000})", "variables: the unknowns 'a' and '\u03b1' look alike"},
    {"How many non-negative integer solutions does x1 + x\u200b1 + x2 = 10 have?", kWithheld, "stars_and_bars",
     R"({"lower":0,"total":10})", "variables: the unknowns 'x1' and 'x\\u200b1' differ only in '\\u200b'"},
    {"Find the fundamental solution of x^2 -61y^2 = 1.", "SOLVED", "pell_equation", R"({"d":61})", ""},
    {"Find the fundamental solution of x^2 - -61y^2 = 1.", kWithheld, "pell_equation", R"({"d":-61})", ""},
};
// clang-format on

TEST(WholeFills, FillRows) {
    for (const Row& r : kRows) dm::expect_reading(r.question, r.outcome, r.capability, r.inputs, r.says);
}

// The characters that break the text they stand in: control characters,
// line ends, blanks other than the space, and joiners (which draw nothing
// and so break nothing: they must change no value either).
const std::vector<std::string>& breaking_chars() {
    static const std::vector<std::string> chars{
        "\u0001", "\u001c", "\u001e", "\u001f", "\u007f", "\u0085", "\n",     "\r",     "\r\n",   "\u000b",
        "\u000c", "\u2028", "\u2029", "\t",     "\u2000", "\u2002", "\u2003", "\u2007", "\u200a", "\u205f",
        "\u3000", "\u1680", "\u200d", "\u200c", "\u2060", "\u00a0", "\u202f"};
    return chars;
}

// A text with its blanks, line ends, controls and JSON escapes of them
// taken out: two writings of one value compare equal ("p -> q" and
// "p\n-> q").
std::string without_breaks(const std::string& json) {
    std::string out;
    for (size_t i = 0; i < json.size();) {
        if (json.compare(i, 2, "\\u") == 0 && i + 6 <= json.size()) {
            i += 6;
            continue;
        }
        if (json.compare(i, 2, "\\n") == 0 || json.compare(i, 2, "\\r") == 0 || json.compare(i, 2, "\\t") == 0 ||
            json.compare(i, 2, "\\f") == 0 || json.compare(i, 2, "\\b") == 0) {
            i += 2;
            continue;
        }
        const unsigned char b = static_cast<unsigned char>(json[i]);
        if (b <= 0x20 || b == 0x7f) {
            ++i;
            continue;
        }
        if (b >= 0x80) {
            size_t len = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
            const std::string c = json.substr(i, len);
            const auto& chars = breaking_chars();
            if (std::find(chars.begin(), chars.end(), c) != chars.end() || c == "\u2028" || c == "\u2029") {
                i += len;
                continue;
            }
            out += c;
            i += len;
            continue;
        }
        out += json[i++];
    }
    return out;
}

// Whether two values are one: equal numbers (4 and 4.0), texts equal but
// for their breaking characters, lists of such values.
bool same_value(const Value& a, const Value& b) {
    if (a.is_number() && b.is_number()) return a.as_double() == b.as_double();
    if (a.is_string() && b.is_string()) return without_breaks(a.as_string()) == without_breaks(b.as_string());
    if (a.is_array() && b.is_array()) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!same_value(a.as_array()[i], b.as_array()[i])) return false;
        return true;
    }
    return ze::same_json_value(a, b);
}

// Whether a text is the slot's whole text as typed, which the field then
// reads or refuses: the question writes it, its breaking characters and
// blanks aside ("1-2\u000b, 2-4" for the edges "1-2, 2-4").
bool typed_slot_text(const Value& value, const std::string& question) {
    if (!value.is_string()) return false;
    const std::string text = without_breaks(value.as_string());
    return !text.empty() && without_breaks(question).find(text) != std::string::npos;
}

// Each input of `inputs` that the question alone (`alone`) does not fill
// with the same value.
std::vector<std::string> odd_inputs(const Value* inputs, const Value* alone, const std::string& question) {
    std::vector<std::string> out;
    if (inputs == nullptr || !inputs->is_object()) return out;
    for (const auto& [name, value] : inputs->as_object()) {
        const Value* same = alone != nullptr && alone->is_object() ? alone->find(name) : nullptr;
        if ((same == nullptr || !same_value(*same, value)) && !typed_slot_text(value, question))
            out.push_back(name + " = " + ze::json::write(value));
    }
    return out;
}

using Documented = dm::AnsweredDocumented;
using dm::answered_documented;

// One question built from a documented one, and the documented questions
// whose values its form may hold: the form of either holds only values
// that its question alone gives.
struct Built {
    std::string question;
    std::vector<const Documented*> own;
    // Whether another capability's form may hold a number the documented
    // question writes whole: a slot the field refuses opens the form that
    // reads the rest ("What is 17^\u00a0-1 mod 3121?" is a^b mod m, b = -1).
    bool written_numbers = false;
    // The text whose whole numbers those are, where it is not the question:
    // the documented question, where the built one puts numbers in.
    std::string written_in;
};

// Whether the question writes the number whole, as the reader reads its
// tokens: "-17" of "when -17 is", "-1" of "17^\u2003-1", never the "17" of
// "-17" nor the "0" of "279\u001e0" (a token glued to a control is no
// number).
bool writes_whole_number(const std::string& question, const Value& value) {
    if (!value.is_number()) return false;
    std::vector<ze::QuestionToken> tokens = ze::tokenize_question(question);
    ze::join_signs(tokens);
    ze::read_written_numbers(tokens);
    return std::any_of(tokens.begin(), tokens.end(), [&](const ze::QuestionToken& t) {
        return t.kind == ze::TokenKind::Number && t.value == value.as_double();
    });
}

void check_built(const Built& b, std::vector<std::string>& faults) {
    const Value out = ze::ask(dm::get_model(), b.question);
    const std::string text = dm::watch_detail::shown(b.question) + " -> " + ze::json::write(out);
    const std::string opened = dm::member_text(out, "capability");
    const Value* inputs = out.find("inputs");
    if (inputs == nullptr || !inputs->is_object() || inputs->as_object().empty()) return;
    for (const Documented* d : b.own) {
        if (d->key != opened) continue;
        const std::vector<std::string> odd = odd_inputs(inputs, &d->inputs, b.question);
        if (odd.empty()) return;
        faults.push_back(opened + "'s form holds " + odd.front() + ", which '" + d->question + "' does not: " + text);
        return;
    }
    // Another capability's form (a slot the field refuses opens the form
    // that reads the rest: "What is 17^-1\u001c mod 3120?" is a mod m) holds
    // only values that the questions' slots write whole.
    for (const auto& [name, value] : inputs->as_object()) {
        const bool written = std::any_of(b.own.begin(), b.own.end(), [&](const Documented* d) {
            return d->inputs.is_object() && std::any_of(d->inputs.as_object().begin(), d->inputs.as_object().end(),
                                                        [&](const auto& v) { return same_value(v.second, value); });
        });
        const bool whole =
            b.written_numbers && writes_whole_number(b.written_in.empty() ? b.question : b.written_in, value);
        if (!written && !whole && !typed_slot_text(value, b.question)) {
            faults.push_back(opened + "'s form holds " + name + " = " + ze::json::write(value) +
                             ", which no slot of the question writes: " + text);
            return;
        }
    }
}

void expect_no_fault(const std::vector<Built>& built, const char* what) {
    std::vector<std::string> ids;
    for (size_t k = 0; k < built.size(); ++k) ids.push_back(std::to_string(k));
    size_t counted = 0;
    const std::vector<std::string> faults =
        dm::faults_over(ids, &counted, [&](const std::string& id, std::vector<std::string>& f, size_t& n) {
            check_built(built[std::stoul(id)], f);
            ++n;
        });
    for (size_t k = 0; k < faults.size() && k < 30; ++k) ADD_FAILURE() << faults[k];
    EXPECT_EQ(faults.size(), 0u) << what;
    std::printf("%s: %zu questions, %zu faults\n", what, counted, faults.size());
}

// Every gap of every documented question (before each character after
// the first), each with one breaking character drawn with a fixed seed:
// no field holds a value that the slot's whole text does not give.
TEST(WholeFills, BreakAtEveryGap) {
    const std::vector<Documented>& documented = answered_documented();
    ASSERT_GE(documented.size(), 200u);
    dm::SlotDraws draws{{20261217}};
    std::vector<Built> built;
    for (const Documented& d : documented) {
        const std::string& q = d.question;
        for (size_t at = 1; at < q.size(); ++at) {
            if ((static_cast<unsigned char>(q[at]) & 0xC0) == 0x80) continue;  // inside a character
            built.push_back({q.substr(0, at) + draws.pick(breaking_chars()) + q.substr(at), {&d}, true, {}});
        }
    }
    expect_no_fault(built, "a breaking character at a gap");
}

std::string lowered_first(std::string q) {
    if (!q.empty() && q.front() >= 'A' && q.front() <= 'Z') q.front() = static_cast<char>(q.front() - 'A' + 'a');
    return q;
}

std::string unmarked(std::string q) {
    if (!q.empty() && (q.back() == '?' || q.back() == '.')) q.pop_back();
    return q;
}

// Every documented question with another capability's documented question
// before and after it, joined by ", ", " and ", ", also " and a line (two
// drawn partners for each joint and order).
TEST(WholeFills, SecondQuestion) {
    const std::vector<Documented>& documented = answered_documented();
    dm::SlotDraws draws{{20261218}};
    std::vector<Built> built;
    for (const Documented& d : documented) {
        for (const std::string joint : {", ", " and ", ", also ", "\n"}) {
            for (int n = 0; n < 2; ++n) {
                const Documented& other = documented[draws.below(documented.size())];
                if (other.key == d.key) continue;
                const auto second = [&](const std::string& q) { return joint == "\n" ? q : lowered_first(q); };
                built.push_back({(joint == "\n" ? other.question : unmarked(other.question)) + joint + second(d.question),
                                 {&d, &other}, false, {}});
                built.push_back({(joint == "\n" ? d.question : unmarked(d.question)) + joint + second(other.question),
                                 {&d, &other}, false, {}});
            }
        }
    }
    expect_no_fault(built, "a second question");
}

// Every documented question with a note in brackets holding "n = 3", a
// sign-off holding a number, and a line holding a number before it.
TEST(WholeFills, NoteSignOffAndLine) {
    const std::vector<Documented>& documented = answered_documented();
    std::vector<Built> built;
    for (const Documented& d : documented) {
        const std::string& q = d.question;
        const std::string mark = q.empty() ? "" : q.substr(q.size() - 1);
        for (const std::string& text :
             {"(n = 3) " + q, unmarked(q) + " (n = 3)" + mark, q + " (n = 3)", unmarked(q) + " \u2014 Student 3" + mark,
              q + " Thanks, Sam 42", q + "\nBest, D 42", "11\n" + q, "Q 42\n" + q})
            built.push_back({text, {&d}, false, {}});
    }
    expect_no_fault(built, "a note, a sign-off or a line");
}

// Every documented question with a range phrase "from 1 to 917" put in
// before each of its words: the range's numbers stand in the range, so no
// field holds one that the documented question alone does not give ("What
// is the 129th from 1 to 917 Bell number?" opened Bell numbers with n =
// 917, the number before "Bell"). A phrase between a minus sign and its
// number ("3x - from 1 to 917 5y") is left out: any words there part the
// sign from its number, which is a fault of its own ("3x - the 5y" reads
// b = 5).
TEST(WholeFills, RangeInWording) {
    const std::vector<Documented>& documented = answered_documented();
    std::vector<Built> built;
    for (const Documented& d : documented) {
        const std::string& q = d.question;
        for (size_t at = 1; at < q.size(); ++at) {
            if (q[at - 1] != ' ' || (at >= 2 && q[at - 2] == '-')) continue;
            built.push_back({q.substr(0, at) + "from 1 to 917 " + q.substr(at), {&d}, true, q});
        }
    }
    expect_no_fault(built, "a range phrase in the wording");
}

}  // namespace
