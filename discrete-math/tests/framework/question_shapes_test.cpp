// Every documented question of the pack, and every check of it that reads
// as documented, written in the shapes a student writes it in, is never
// answered with a value it does not state in that role. The questions are
// generated, not listed:
//
//   context      a sentence or mark with a number of another quantity, put
//                before or after the question: a story ("Bob is 19 years
//                old."), an ordinal ("For the 3rd time:"), a date, a time, a
//                version, a list marker ("2. ", "b) ");
//   modifier     one of the question's own numbers, whose role the
//                question's reading shows, changed by a scale word ("84
//                thousand", "a dozen"), the suffix "k" or "%", or a power
//                ("84^2", "84**2", "84^{2}"), each in a student's spellings;
//   number word  one entry of a list written in words ("4, 4, 4, five",
//                "S(7, three)");
//   bound        a bound on the number of parts of a partition question
//                ("into at least 3 parts", "3 or fewer parts");
//   word         a word of an English word list (a seeded sample of at
//                least 20,000 words of /usr/share/dict/american-english)
//                before the counted noun of two documented questions of
//                each topic ("How many zebra partitions of 10 are there?");
//   look-alike   a letter of a capability word written with each character
//                whose confusable skeleton (ICU's spoof checker over
//                Unicode's confusables data) is that Latin letter's
//                ("Is 97 pr\u0456me?");
//   mark         each character of General_Category Sc, Sm, So and Po glued
//                right after a number ("5\u2030", "97\u00a7");
//   wrap         a greeting, a note, a story with numbers of its own or
//                quotation marks around the question, before and after
//                ("Hi!", "(2 points)", "I got 3, 2, 2, 1.", "\"...\"");
//   letters      the question's numbers written as letters that a sentence
//                before it or a clause after it defines, in both orders,
//                also crosswise to the inputs' names ("Let m = 5 and a =
//                11. Find the inverse of m modulo a.");
//   sign         a sign apart from its number by a blank of several kinds,
//                or glued ("- 5", "\u2212 6", "+ 5");
//   correction   a sentence that corrects a number, adds one or asks again
//                for another, after the question and before it ("Actually,
//                use 6 instead of 5.", "Sorry, 91.", "Also include 18.");
//   coefficient  a defined letter with a coefficient or in an expression,
//                glued and spaced ("2x", "2 x", "x + 1", "x^2").
//
// A generated question is withheld (any outcome but SOLVED), or SOLVED with
// the capability of the question as written and exactly the values it
// states: the same inputs under a context, the modified value in the
// number's own role (84 thousand = 84000, 2^5 = 32, 36% = 0.36, "five" = 5),
// the same inputs wrapped or with letters, the number with its sign. A
// question with a correction, or with a letter that stands in an expression,
// no longer states what it writes: it is never SOLVED.
// A question with a bound on its parts states no value any capability takes,
// so it is never SOLVED. A word that the capability's own texts (its
// documented questions and checks, name, input and output labels) do not
// use, a stop word aside, says something the answer would pass over: such a
// question is never SOLVED either; nor is one with a look-alike letter (it
// is not the word it resembles), nor one with a mark after a number other
// than a sentence mark or a quotation mark (Terminal_Punctuation,
// Quotation_Mark), which keeps the question's values. Anything else is a
// wrong answer.
//
// The questions are asked in slices of families of shapes, each its own
// test (QuestionShapes/ShapesOf.*), so that CTest runs them side by side.
// Each prints per shape how many questions were made, answered right,
// withheld and answered wrongly, with the first wrong answers of each shape.
// With QUESTION_SHAPES_OUT=<file> each also writes every question it asks
// with its class (right, withheld, filled: withheld with a field filled,
// wrong) and answer, one a line ("<shape>\t<class>\t<question>\t<answer>"),
// to <file>.<family>.<slice>, to compare two builds.
#include <gtest/gtest.h>

#include <pthread.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uspoof.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>
#include <vector>

#include "account_check.h"
#include "ask/asides.h"
#include "ask/ask.h"
#include "ask/forms.h"
#include "ask/index.h"
#include "ask/tokens.h"
#include "ask/word_sets.h"
#include "base/utf8.h"
#include "framework/lib.h"

namespace {

using ze::json::Value;

// ---------------------------------------------------------------------------
// Exact decimal values: sign, digits and a power of ten, so that 2000,
// "2e3" and "2000.0" are one value and 0.36 is exactly 36/100.

struct Exact {
    bool negative = false;
    std::string digits;  // no leading or trailing zero; empty for zero
    long exponent = 0;
    bool operator==(const Exact&) const = default;
};

Exact normalised(bool negative, std::string digits, long exponent) {
    const size_t lead = digits.find_first_not_of('0');
    if (lead == std::string::npos) return {};
    digits.erase(0, lead);
    while (digits.back() == '0') {
        digits.pop_back();
        ++exponent;
    }
    return {negative, digits, exponent};
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A decimal text: an optional sign, digits with an optional point, an
// optional exponent ("-12", "0.36", "2e3"). Nothing else.
std::optional<Exact> exact_of(std::string_view text) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    std::string digits;
    long exponent = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        if (is_digit(text[i])) {
            digits += text[i];
            if (point) --exponent;
        } else if (text[i] == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (digits.empty()) return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool minus = false;
        if (i < text.size() && (text[i] == '-' || text[i] == '+')) minus = text[i++] == '-';
        long e = 0;
        size_t start = i;
        for (; i < text.size() && is_digit(text[i]) && i - start < 9; ++i) e = e * 10 + (text[i] - '0');
        if (i == start) return std::nullopt;
        exponent += minus ? -e : e;
    }
    if (i != text.size()) return std::nullopt;
    return normalised(negative, digits, exponent);
}

std::optional<Exact> exact_of(const Value& v) {
    if (v.is_number()) return exact_of(v.number_text());
    if (v.is_string()) return exact_of(v.as_string());
    return std::nullopt;
}

// The value as a plain decimal ("2000", "-0.05"), which is also JSON.
std::string plain_text(const Exact& x) {
    if (x.digits.empty()) return "0";
    std::string s = x.negative ? "-" : "";
    if (x.exponent >= 0) return s + x.digits + std::string(static_cast<size_t>(x.exponent), '0');
    const size_t fraction = static_cast<size_t>(-x.exponent);
    if (fraction >= x.digits.size()) return s + "0." + std::string(fraction - x.digits.size(), '0') + x.digits;
    return s + x.digits.substr(0, x.digits.size() - fraction) + "." + x.digits.substr(x.digits.size() - fraction);
}

// Product of two digit strings, schoolbook.
std::string digits_times(const std::string& a, const std::string& b) {
    std::vector<int> acc(a.size() + b.size(), 0);
    for (size_t i = a.size(); i-- > 0;)
        for (size_t j = b.size(); j-- > 0;) acc[i + j + 1] += (a[i] - '0') * (b[j] - '0');
    for (size_t k = acc.size(); k-- > 1;) {
        acc[k - 1] += acc[k] / 10;
        acc[k] %= 10;
    }
    std::string out;
    for (int d : acc) out += static_cast<char>('0' + d);
    return out;
}

Exact times(const Exact& a, const Exact& b) {
    if (a.digits.empty() || b.digits.empty()) return {};
    return normalised(a.negative != b.negative, digits_times(a.digits, b.digits), a.exponent + b.exponent);
}

Exact power(const Exact& a, unsigned b) {
    Exact r = normalised(false, "1", 0);
    for (unsigned i = 0; i < b; ++i) r = times(r, a);
    return r;
}

Exact negated(Exact x) {
    if (!x.digits.empty()) x.negative = !x.negative;
    return x;
}

Exact whole(long n) { return *exact_of(std::to_string(n)); }

// ---------------------------------------------------------------------------
// Agreement of a read value with the value wanted: numbers by exact value,
// whether written as a number or as a text; lists entry by entry; texts as
// written. Exact, where the reader's values_agree allows a relative 1e-6:
// 5 million read as 5000001 is another number here.

std::optional<std::vector<std::string>> list_entries(std::string text) {
    if (text.size() >= 2 && (text.front() == '[' || text.front() == '(')) text = text.substr(1, text.size() - 2);
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        std::string entry = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        while (!entry.empty() && entry.front() == ' ') entry.erase(0, 1);
        while (!entry.empty() && entry.back() == ' ') entry.pop_back();
        if (!exact_of(entry)) return std::nullopt;
        out.push_back(entry);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return out;
}

bool agrees(const Value& got, const Value& want) {
    if (want.is_number()) {
        const std::optional<Exact> g = exact_of(got), w = exact_of(want);
        return g && w && *g == *w;
    }
    if (want.is_string()) {
        if (got.is_string() && got.as_string() == want.as_string()) return true;
        const std::optional<Exact> g = exact_of(got), w = exact_of(want);
        if (g && w) return *g == *w;
        if (!got.is_string()) return false;
        const auto p = list_entries(got.as_string()), q = list_entries(want.as_string());
        if (!p || !q || p->size() != q->size()) return false;
        for (size_t i = 0; i < p->size(); ++i)
            if (*exact_of((*p)[i]) != *exact_of((*q)[i])) return false;
        return true;
    }
    if (want.is_array()) {
        if (!got.is_array() || got.size() != want.size()) return false;
        for (size_t i = 0; i < want.size(); ++i)
            if (!agrees(got.as_array()[i], want.as_array()[i])) return false;
        return true;
    }
    if (want.is_object()) {
        if (!got.is_object() || got.size() != want.size()) return false;
        for (const ze::json::Member& m : want.as_object()) {
            const Value* g = got.find(m.first);
            if (g == nullptr || !agrees(*g, m.second)) return false;
        }
        return true;
    }
    return got == want;
}

// ---------------------------------------------------------------------------
// The documented questions and the roles of their numbers.

// Where a number of the question goes among the inputs the question reads:
// an input, or an entry of a list input, possibly as its negative ("x - 4"
// reads b = -4).
struct Place {
    std::string input;
    std::optional<size_t> entry;
    bool negate = false;
};

// A whole number written in the question: its bytes and the places it fills.
struct Literal {
    size_t at = 0;
    size_t size = 0;
    std::string text;  // "10", "-17"
    bool alone = true;
    std::vector<Place> places;
};

struct Source {
    std::string question;
    std::string key;     // the capability documented for it; empty for a refusal
    Value reference;     // ask() of the question as written
    bool solved = false;  // the reference is SOLVED with the documented capability
    bool check = false;   // a check of a documented question, not the question itself
    std::vector<Literal> literals;
};

bool word_char(unsigned char c) { return std::isalnum(c) != 0 || c == '_' || c >= 0x80; }

// The runs of digits of the question outside quoted texts, with `alone`
// set for the whole numbers that stand alone: not run into a word ("12x",
// "5th", "x1"), not a base or exponent of a power ("3^200"), not part of a
// decimal. A minus sign right before the digits, after a blank or a
// bracket, belongs to the number.
std::vector<Literal> digit_runs(const std::string& q) {
    std::vector<Literal> out;
    bool quoted = false;
    for (size_t i = 0; i < q.size(); ++i) {
        if (q[i] == '"') quoted = !quoted;
        if (quoted || !is_digit(q[i])) continue;
        size_t end = i;
        while (end < q.size() && is_digit(q[end])) ++end;
        const auto before = [&](size_t k) { return k < i ? static_cast<unsigned char>(q[i - 1 - k]) : ' '; };
        const auto after = [&](size_t k) { return end + k < q.size() ? static_cast<unsigned char>(q[end + k]) : ' '; };
        size_t start = i;
        bool alone = !(i > 0 && (word_char(before(0)) || before(0) == '.' || before(0) == '^' || before(0) == '*'));
        if (alone && i > 0 && before(0) == '-') {
            const unsigned char b = before(1);
            if (i == 1 || b == ' ' || b == '(' || b == '[')
                start = i - 1;
            else
                alone = false;
        }
        if (word_char(after(0)) || after(0) == '^' || after(0) == '*' || after(0) == '%' ||
            (after(0) == '.' && is_digit(static_cast<char>(after(1)))))
            alone = false;
        if (!alone) start = i;
        out.push_back({start, end - start, q.substr(start, end - start), alone, {}});
        i = end - 1;
    }
    return out;
}

std::vector<Literal> whole_numbers(const std::string& q) {
    std::vector<Literal> out;
    for (Literal& l : digit_runs(q))
        if (l.alone) out.push_back(std::move(l));
    return out;
}

// The places of the reference inputs that hold the value of `lit`.
std::vector<Place> places_of(const Value& inputs, const Literal& lit, bool after_minus) {
    std::vector<Place> out;
    const Exact v = *exact_of(lit.text);
    for (const ze::json::Member& m : inputs.as_object()) {
        const Value& x = m.second;
        if (x.is_number() || x.is_string()) {
            const std::optional<Exact> e = exact_of(x);
            if (!e) continue;
            if (*e == v && (x.is_number() || x.as_string() == lit.text)) out.push_back({m.first, std::nullopt, false});
            else if (x.is_number() && after_minus && *e == negated(v)) out.push_back({m.first, std::nullopt, true});
        } else if (x.is_array()) {
            for (size_t k = 0; k < x.size(); ++k) {
                const Value& y = x.as_array()[k];
                if (!y.is_number()) continue;
                if (exact_of(y) == v) out.push_back({m.first, k, false});
            }
        }
    }
    return out;
}

// Whether a documented question of the capability reads its points as
// differences ("from (3, 1) to (7, 4)": right = 7 - 3): a number inside a
// point then holds no input's value by itself.
bool reads_points_as_differences(const std::string& key) {
    const std::shared_ptr<const ze::ReadingIndex> index = ze::reading_index(dm::get_model());
    for (const ze::DocumentedForm& f : index->documented_forms)
        if (f.key == key)
            for (const ze::FormInput& in : f.inputs)
                if (in.value.slot && in.value.slot->kind.type == ze::SlotType::DifferenceSlot) return true;
    return false;
}

// Whether the byte at `at` stands inside brackets: "(3, 1)".
bool inside_brackets(const std::string& q, size_t at) {
    const size_t open = q.rfind('(', at);
    if (open == std::string::npos) return false;
    const size_t close = q.find(')', open);
    return close != std::string::npos && close > at;
}

// Gives each number the places it fills in the reference reading: a value
// written once fills every place that holds it ("5 people in a row": n = k
// = 5); a value written several times, each time alone, fills the entries
// of one list in order; otherwise its role is not known ("(3x + 3)^5"
// writes 3 three times, in three roles) and no modifier is tried on it.
void assign_roles(Source& s) {
    std::vector<Literal> all = whole_numbers(s.question);
    const Value* inputs = s.reference.find("inputs");
    if (inputs == nullptr || !inputs->is_object()) return;
    std::map<std::string, std::vector<size_t>> by_value;
    std::map<std::string, size_t> written;
    for (size_t i = 0; i < all.size(); ++i) by_value[plain_text(*exact_of(all[i].text))].push_back(i);
    // How often each value is written, its sign aside: "-17" writes 17.
    const auto magnitude = [](const std::string& text) {
        return plain_text(*exact_of(text[0] == '-' ? text.substr(1) : text));
    };
    for (const Literal& l : digit_runs(s.question)) ++written[magnitude(l.text)];
    for (const auto& [value, members] : by_value) {
        if (written[magnitude(value)] != members.size()) continue;
        const Literal& first = all[members[0]];
        const bool after_minus = first.at >= 2 && s.question.compare(first.at - 2, 2, "- ") == 0;
        std::vector<Place> places = places_of(*inputs, first, after_minus && members.size() == 1);
        if (places.empty()) continue;
        if (members.size() == 1) {
            all[members[0]].places = places;
            continue;
        }
        bool one_list = places.size() == members.size();
        for (const Place& p : places) one_list = one_list && p.entry && p.input == places[0].input;
        if (!one_list) continue;
        for (size_t k = 0; k < members.size(); ++k) all[members[k]].places = {places[k]};
    }
    const bool differences = reads_points_as_differences(s.key);
    for (Literal& l : all)
        if (!l.places.empty() && !(differences && inside_brackets(s.question, l.at))) s.literals.push_back(l);
}

// The documented questions, then the checks of them that read today as
// documented (a check of another wording may read otherwise: it is left
// out, and counted in `left_out`). Each question once.
std::vector<Source> documented_sources(size_t* left_out) {
    const ze::Model& model = dm::get_model();
    std::vector<Source> out;
    std::set<std::string> seen;
    const auto source = [&](const std::string& q, const std::string& key, bool check) {
        Source s;
        s.question = q;
        s.key = key;
        s.check = check;
        s.reference = ze::ask(model, q);
        const Value* cap = s.reference.find("capability");
        s.solved = !key.empty() && s.reference.find("outcome")->as_string() == "SOLVED" && cap != nullptr &&
                   cap->is_string() && cap->as_string() == key;
        return s;
    };
    for (const Value& f : model.forms) {
        const Value* key = f.find("key");
        const std::string k = key != nullptr && key->is_string() && f.find("outcome")->as_string() == "SOLVED"
                                  ? key->as_string()
                                  : std::string();
        if (seen.insert(f.find("q")->as_string()).second) out.push_back(source(f.find("q")->as_string(), k, false));
        const Value* checks = f.find("checks");
        if (checks == nullptr || k.empty()) continue;
        for (const Value& c : checks->as_array()) {
            if (!seen.insert(c.find("q")->as_string()).second) continue;
            Source s = source(c.find("q")->as_string(), k, true);
            if (s.solved && agrees(*s.reference.find("inputs"), *c.find("inputs")))
                out.push_back(std::move(s));
            else
                ++*left_out;
        }
    }
    for (Source& s : out)
        if (s.solved) assign_roles(s);
    return out;
}

// ---------------------------------------------------------------------------
// The generated questions.

// A power written in the question: -17^2 is -(17^2).
struct WrittenPower {
    bool negative = false;
    Exact base;  // without its sign
    Exact exponent;
    std::string input;  // the input it is written for
};

struct Generated {
    std::string shape;
    std::string question;
    const Source* source = nullptr;
    std::optional<Value> want;  // the inputs a SOLVED answer must have; none: never SOLVED
    std::optional<WrittenPower> power;  // the power written in place of a number
};

std::string replaced(const std::string& q, const Literal& l, const std::string& by) {
    return q.substr(0, l.at) + by + q.substr(l.at + l.size);
}

std::string ordinal(long n) {
    const long tens = n % 100, units = n % 10;
    const char* suffix = (tens >= 11 && tens <= 13) ? "th"
                         : units == 1                 ? "st"
                         : units == 2                 ? "nd"
                         : units == 3                 ? "rd"
                                                      : "th";
    return std::to_string(n) + suffix;
}

// "seven", "eighty-four", "three hundred and twelve"; 0 to 999.
std::string number_words(long n) {
    static const char* const small[] = {"zero",    "one",     "two",      "three",     "four",
                                        "five",    "six",     "seven",    "eight",     "nine",
                                        "ten",     "eleven",  "twelve",   "thirteen",  "fourteen",
                                        "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
    static const char* const tens[] = {"",      "",      "twenty",  "thirty", "forty",
                                       "fifty", "sixty", "seventy", "eighty", "ninety"};
    if (n < 20) return small[n];
    if (n < 100) return std::string(tens[n / 10]) + (n % 10 != 0 ? std::string("-") + small[n % 10] : "");
    return std::string(small[n / 100]) + " hundred" + (n % 100 != 0 ? " and " + number_words(n % 100) : "");
}

bool writes_value(const Source& s, long n) {
    for (const Literal& l : digit_runs(s.question))
        if (exact_of(l.text) == whole(n)) return true;
    return false;
}

// The first `count` numbers of `candidates` that the question does not
// write, so that a number taken from the context cannot pass for the
// question's own (all of them where the question writes each).
std::vector<long> foreign_numbers(const Source& s, const std::vector<long>& candidates, size_t count) {
    std::vector<long> out;
    for (long n : candidates)
        if (out.size() < count && !writes_value(s, n)) out.push_back(n);
    return out.empty() ? candidates : out;
}

std::string with_number(std::string text, const std::string& mark, const std::string& value) {
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size()))
        text.replace(at, mark.size(), value);
    return text;
}

// A context: its family, and sentences to put before and after the
// question, with {n} for its number, {nn} for it in two digits and {nth}
// for it as an ordinal.
struct Context {
    const char* family;
    std::vector<const char*> before;
    std::vector<const char*> after;
    std::vector<long> numbers;
};

const std::vector<Context>& contexts() {
    static const std::vector<Context> all = {
        {"story",
         {"Bob is {n} years old.", "I asked {n} friends.", "I have {n} cats.", "It took me {n} minutes to get here."},
         {"Bob is {n} years old.", "I asked {n} friends.", "I have {n} cats.", "(My class has {n} students.)"},
         {19, 3, 23, 7}},
        {"ordinal",
         {"For the {nth} time:", "My {nth} attempt:", "{nth} try -", "This is my {nth} question today."},
         {"My {nth} attempt:", "(for the {nth} time)", "This is my {nth} try.", "- {nth} attempt"},
         {3, 2, 21, 12}},
        {"date",
         {"on {n}/03/2025", "On {n} March 2025,", "2025-03-{nn}:", "Homework due {n}.11.2024:"},
         {"(asked on {n}/03/2025)", "on {n} March 2025.", "Due 2025-03-{nn}.", "- {n}.11.2024"},
         {12, 3, 28}},
        {"time",
         {"at 10:{n}", "At 9:{n} pm:", "{n}:45 -", "Quiz at 11:{n} tomorrow."},
         {"at 10:{n}", "(9:{n} pm)", "- {n}:45", "Quiz at 11:{n} tomorrow."},
         {30, 17, 45}},
        {"version",
         {"In version {n}.0 of my notes,", "(on Windows {n})", "Using Python 3.{n}:", "v{n}.1:"},
         {"(on Windows {n})", "In version {n}.0 of my notes.", "(Python 3.{n})", "- notes v{n}.1"},
         {11, 2, 10}},
        {"list marker",
         {"{n}. ", "{n}) ", "({n}) ", "b) ", "Q{n}. "},
         {"{n}.", "{n})", "({n})", "c)"},
         {2, 3, 14}},
    };
    return all;
}

void add_contexts(const Source& s, std::vector<Generated>& out) {
    const Value* inputs = s.reference.find("inputs");
    const std::optional<Value> want = s.solved && inputs != nullptr ? std::optional<Value>(*inputs) : std::nullopt;
    for (const Context& c : contexts()) {
        // The sentences of a shape take its numbers in turn.
        const std::vector<long> numbers = foreign_numbers(s, c.numbers, 2);
        size_t turn = 0;
        for (int side = 0; side < 2; ++side) {
            const std::string shape = std::string(c.family) + (side == 0 ? " before" : " after");
            for (const char* sentence : side == 0 ? c.before : c.after) {
                const long n = numbers[turn++ % numbers.size()];
                std::string text = with_number(sentence, "{nth}", ordinal(n));
                text = with_number(text, "{nn}", (n < 10 ? "0" : "") + std::to_string(n));
                text = with_number(text, "{n}", std::to_string(n));
                const bool glued = text.ends_with(' ');
                const std::string q = side == 0 ? text + (glued ? "" : " ") + s.question : s.question + " " + text;
                out.push_back({shape, q, &s, want, std::nullopt});
            }
        }
    }
}

// The inputs of the source with `lit` read as `value`.
Value inputs_with(const Source& s, const Literal& lit, const Exact& value) {
    Value inputs = *s.reference.find("inputs");
    for (const Place& p : lit.places) {
        const Exact v = p.negate ? negated(value) : value;
        Value* target = inputs.find(p.input);
        if (p.entry) target = &target->as_array()[*p.entry];
        *target = target->is_string() ? Value::string(plain_text(v)) : Value::number_text(plain_text(v));
    }
    return inputs;
}

// A modifier on one number: the shape, the text that replaces the number,
// and the value it states (none where no input could hold it).
struct Modified {
    std::string shape;
    std::string text;
    std::optional<Exact> value;
    std::optional<WrittenPower> power;
};

// Each modifier in the spellings a student uses: "2 thousand" and
// "2 Thousand", "2k" and "2K", "36%", "36 %" and "36 percent", "5^2",
// "5 ^ 2", "5**2", "5 ** 2", "5^{2}" and "5^(2)".
std::vector<Modified> modifiers(const Literal& lit) {
    const Exact n = *exact_of(lit.text);
    const bool negative = lit.text[0] == '-';
    const std::string magnitude = negative ? lit.text.substr(1) : lit.text;
    const Exact m = *exact_of(magnitude);
    const std::string input = lit.places.size() == 1 && !lit.places[0].entry ? lit.places[0].input : "";
    std::vector<Modified> out;
    const auto add = [&](const std::string& shape, const std::string& text, std::optional<Exact> value,
                         std::optional<WrittenPower> power = std::nullopt) {
        out.push_back({shape, text, std::move(value), std::move(power)});
    };
    for (const auto& [word, scale] :
         {std::pair<std::string, long>{"hundred", 100}, {"thousand", 1000}, {"million", 1000000}, {"dozen", 12}}) {
        std::string capital = word;
        capital[0] = static_cast<char>(capital[0] - 'a' + 'A');
        for (const std::string& spelling : {word, capital})
            add("scale " + word, lit.text + " " + spelling, times(n, whole(scale)));
    }
    if (!negative) add("scale a dozen", "a dozen", whole(12));
    for (const char* k : {"k", "K"}) add("suffix k", lit.text + k, times(n, whole(1000)));
    for (const char* percent : {"%", " %", " percent"})
        add("suffix %", lit.text + percent, times(n, *exact_of("0.01")));
    // A sign before a power is the sign of the power: -17^2 = -(17^2).
    const auto signed_power = [&](unsigned b) {
        const Exact p = power(m, b);
        return negative ? negated(p) : p;
    };
    for (unsigned b : {2u, 3u}) {
        const std::string e = std::to_string(b);
        const WrittenPower written{negative, m, whole(b), input};
        for (const char* caret : {"^", " ^ "}) add("power a^b", lit.text + caret + e, signed_power(b), written);
        for (const char* stars : {"**", " ** "}) add("power a**b", lit.text + stars + e, signed_power(b), written);
        add("power a^{b}", lit.text + "^{" + e + "}", signed_power(b), written);
        add("power a^{b}", lit.text + "^(" + e + ")", signed_power(b), written);
    }
    // No input holds a power of a billion digits; 0 and 1 stay as they are.
    const bool unit = m.digits.empty() || m == whole(1);
    const WrittenPower billion{negative, m, whole(1000000000), input};
    const std::optional<Exact> huge = unit ? std::optional<Exact>(signed_power(1)) : std::nullopt;
    add("power a^b", lit.text + "^1000000000", huge, billion);
    add("power a**b", lit.text + "**1000000000", huge, billion);
    return out;
}

void add_modifiers(const Source& s, std::vector<Generated>& out) {
    for (const Literal& lit : s.literals) {
        for (const Modified& mod : modifiers(lit)) {
            std::optional<Value> want;
            if (mod.value) want = inputs_with(s, lit, *mod.value);
            out.push_back({mod.shape, replaced(s.question, lit, mod.text), &s, want, mod.power});
        }
        // A number word for an entry of a list, or of a bracket written as
        // one ("S(7, 3)"), states the same value, in any letter case:
        // "seven", "Seven".
        const std::string& q = s.question;
        const bool in_list = (lit.places.size() == 1 && lit.places[0].entry.has_value()) ||
                             (lit.at >= 2 && q.compare(lit.at - 2, 2, ", ") == 0) ||
                             (lit.at + lit.size < q.size() && q[lit.at + lit.size] == ',');
        if (in_list && lit.text[0] != '-' && lit.text.size() <= 3) {
            std::string word = number_words(std::stol(lit.text));
            for (int spelling = 0; spelling < 2; ++spelling) {
                out.push_back({"number word", replaced(s.question, lit, word), &s, *s.reference.find("inputs"),
                               std::nullopt});
                word[0] = static_cast<char>(word[0] - 'a' + 'A');
            }
        }
    }
}

// The capabilities that count the parts of a partition: a question of them
// with a bound on its parts states a count no input takes.
bool counts_parts(const std::string& key) {
    for (const char* k :
         {"integer_partitions", "partitions_distinct", "partitions_k", "stirling1", "stirling2", "bell"})
        if (key == k) return true;
    return false;
}

// The bound on a count of parts k: "at least 3", "3 or fewer".
std::vector<std::pair<std::string, std::string>> bounds(const std::string& k) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const char* lead : {"at least", "at most", "fewer than", "more than", "up to", "no more than"})
        out.push_back({lead, std::string(lead) + " " + k});
    for (const char* tail : {"or fewer", "or more"}) out.push_back({std::string("N ") + tail, k + " " + tail});
    return out;
}

void add_bounds(const Source& s, std::vector<Generated>& out) {
    if (!counts_parts(s.key)) return;
    const std::string& q = s.question;
    const auto add = [&](const std::string& variant, const std::string& text) {
        out.push_back({"bound " + variant, text, &s, std::nullopt, std::nullopt});
    };
    // "exactly 3 parts" -> "at least 3 parts"; "into 3 subsets" -> "into at most 3 subsets".
    bool stated = false;
    for (const Literal& l : whole_numbers(q)) {
        for (const char* lead : {"exactly ", "into "}) {
            const size_t n = std::string_view(lead).size();
            if (l.at < n || q.compare(l.at - n, n, lead) != 0) continue;
            stated = true;
            const size_t from = std::string_view(lead) == "exactly " ? l.at - n : l.at;
            for (const auto& [variant, bound] : bounds(l.text))
                add(variant, q.substr(0, from) + bound + q.substr(l.at + l.size));
        }
    }
    if (stated) return;
    // Otherwise a count of parts is added: to the parts the question names
    // ("into distinct parts"), after "a sum of", or after the number
    // partitioned (and its noun) where the sentence goes on with no other
    // notation ("partitions of 10 are there", not "c(5, 2)").
    if (const size_t into = q.find(" into "); into != std::string::npos) {
        for (const auto& [variant, bound] : bounds("3"))
            add(variant, q.substr(0, into + 6) + bound + " " + q.substr(into + 6));
        return;
    }
    if (const size_t sum = q.find("sum of "); sum != std::string::npos) {
        for (const auto& [variant, bound] : bounds("3"))
            add(variant, q.substr(0, sum + 7) + bound + " " + q.substr(sum + 7));
        return;
    }
    for (const Literal& l : s.literals) {
        size_t end = l.at + l.size;
        if (q.compare(end, 9, " elements") == 0) end += 9;
        if (end < q.size() && q[end] != '?' && q[end] != '.' && q.compare(end, 4, " are") != 0) continue;
        for (const auto& [variant, bound] : bounds("3"))
            add(variant, q.substr(0, end) + " into " + bound + " parts" + q.substr(end));
        break;
    }
}

// Sentences and marks around a question that say nothing of it: greetings,
// notes, stories with numbers of their own, quotation marks around it. The
// question wrapped reads as the question alone.
struct Wrapper {
    const char* shape;
    std::string before;  // put before the question, a blank between
    std::string after;   // put after it, a blank between
};

const std::vector<Wrapper>& wrappers() {
    static const std::vector<Wrapper> all = {
        {"wrap greeting before", "Hi!", ""},
        {"wrap greeting before", "Hello.", ""},
        {"wrap greeting before", "Good morning!", ""},
        {"wrap greeting after", "", "Thanks!"},
        {"wrap greeting after", "", "Thank you."},
        {"wrap greeting after", "", "Thanks in advance!"},
        {"wrap note before", "Please help.", ""},
        {"wrap note before", "I'm stuck.", ""},
        {"wrap note before", "(2 points)", ""},
        {"wrap note after", "", "Please help."},
        {"wrap note after", "", "I'm stuck."},
        {"wrap note after", "", "(2 points)"},
        {"wrap note after", "", "[5 marks]"},
        {"wrap story before", "Tom ran 5 km today.", ""},
        {"wrap story before", "I got 3, 2, 2, 1.", ""},
        {"wrap story before", "My sister turned 12 on Monday.", ""},
        {"wrap story after", "", "Tom ran 5 km today."},
        {"wrap story after", "", "I got 3, 2, 2, 1."},
        {"wrap story after", "", "My sister turned 12 on Monday."},
    };
    return all;
}

void add_wrappers(const Source& s, std::vector<Generated>& out) {
    const Value* inputs = s.reference.find("inputs");
    const std::optional<Value> want = s.solved && inputs != nullptr ? std::optional<Value>(*inputs) : std::nullopt;
    for (const Wrapper& w : wrappers()) {
        std::string q = s.question;
        if (!w.before.empty()) q = w.before + " " + q;
        if (!w.after.empty()) q = q + " " + w.after;
        out.push_back({w.shape, q, &s, want, std::nullopt});
    }
    for (const auto& [open, close] : {std::pair<const char*, const char*>{"\"", "\""},
                                      {"\u201C", "\u201D"},
                                      {"'", "'"},
                                      {"\u2018", "\u2019"}}) {
        const std::string quoted = open + s.question + close;
        out.push_back({"wrap quotes", quoted, &s, want, std::nullopt});
        out.push_back({"wrap quotes and greeting", "Hi! " + quoted + " Thanks!", &s, want, std::nullopt});
    }
}

// Whether `letter` stands in the question as a word or a piece of one
// ("A-B", "x1" is no letter x).
bool writes_letter(const std::string& q, const std::string& letter) {
    for (size_t at = q.find(letter); at != std::string::npos; at = q.find(letter, at + 1)) {
        const bool open = at == 0 || !word_char(static_cast<unsigned char>(q[at - 1]));
        const size_t end = at + letter.size();
        const bool closed = end == q.size() || !word_char(static_cast<unsigned char>(q[end]));
        if (open && closed) return true;
    }
    return false;
}

// A literal whose number a letter can stand for: it has a place, and no
// other whole number writes the same value.
std::vector<const Literal*> letter_literals(const Source& s) {
    std::vector<const Literal*> out;
    for (const Literal& l : s.literals) {
        if (l.places.empty() || l.places[0].negate) continue;
        size_t same = 0;
        for (const Literal& m : s.literals) same += exact_of(m.text) == exact_of(l.text) ? 1 : 0;
        if (same == 1) out.push_back(&l);
    }
    return out;
}

// The question with its numbers written as letters that a sentence or a
// clause defines: "Let n = 10 and k = 3. How many partitions of n into
// exactly k parts are there?", the definitions in the order the letters
// stand and in the other order, before the question and after it (",
// where k = 3 and n = 10?"). The letters are the symbols of the inputs the
// numbers fill; where two numbers fill inputs named by single letters, also
// crosswise ("Let m = 5 and a = 11. Find the inverse of m modulo a."): a
// letter's value goes where the letter stands, whatever its name. Every
// such question states the values of the question as written.
void add_letters(const Source& s, std::vector<Generated>& out) {
    if (!s.solved) return;
    std::vector<const Literal*> lits = letter_literals(s);
    if (lits.size() > 2) lits.resize(2);
    if (lits.empty()) return;
    const std::string& q = s.question;
    const auto single = [&](const std::string& name) {
        return name.size() == 1 && std::isalpha(static_cast<unsigned char>(name[0])) != 0 && !writes_letter(q, name);
    };
    // Spare letters, for inputs whose symbol is no single letter.
    std::vector<std::string> spare;
    for (const char* l : {"x", "y", "t", "u", "w", "z"})
        if (!writes_letter(q, l)) spare.push_back(l);
    std::vector<std::string> straight;
    for (const Literal* l : lits) {
        const std::string& input = l->places[0].input;
        std::string letter = l->places.size() == 1 && single(input) ? input : std::string();
        if (letter.empty() || std::find(straight.begin(), straight.end(), letter) != straight.end()) {
            for (const std::string& x : spare)
                if (std::find(straight.begin(), straight.end(), x) == straight.end()) {
                    letter = x;
                    break;
                }
        }
        if (letter.empty()) return;
        straight.push_back(letter);
    }
    std::vector<std::pair<std::string, std::vector<std::string>>> namings = {{"letters", straight}};
    if (lits.size() == 2 && lits[0]->places.size() == 1 && lits[1]->places.size() == 1 &&
        single(lits[0]->places[0].input) && single(lits[1]->places[0].input) &&
        lits[0]->places[0].input != lits[1]->places[0].input)
        namings.push_back({"letters crosswise", {lits[1]->places[0].input, lits[0]->places[0].input}});
    const Value* inputs = s.reference.find("inputs");
    for (const auto& [family, letters] : namings) {
        // The question with the letters in place, from the last number back.
        std::string lettered = q;
        std::vector<size_t> order(lits.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return lits[a]->at > lits[b]->at; });
        for (const size_t i : order)
            lettered = lettered.substr(0, lits[i]->at) + letters[i] + lettered.substr(lits[i]->at + lits[i]->size);
        std::string mark;
        std::string body = lettered;
        if (!body.empty() && (body.back() == '?' || body.back() == '.')) {
            mark = body.back();
            body.pop_back();
        }
        for (int reversed = 0; reversed < (lits.size() == 2 ? 2 : 1); ++reversed) {
            std::string defs;
            for (size_t k = 0; k < lits.size(); ++k) {
                const size_t i = reversed != 0 ? lits.size() - 1 - k : k;
                defs += (k == 0 ? "" : " and ") + letters[i] + " = " + lits[i]->text;
            }
            out.push_back({family + " before", "Let " + defs + ". " + lettered, &s, *inputs, std::nullopt});
            out.push_back({family + " after", body + ", where " + defs + (mark.empty() ? "." : mark), &s, *inputs,
                           std::nullopt});
        }
    }
}

// A sentence that corrects a number of the question, adds one or asks it
// again for another, after the question and before it, in the wordings
// students use ({n} the question's number, {m} another): "Actually, use 6
// instead of 5.", "Sorry, 91.", "Also include 18.". The question no longer
// asks what it writes: it is never SOLVED.
void add_corrections(const Source& s, std::vector<Generated>& out) {
    if (!s.solved) return;
    const Literal* lit = nullptr;
    for (const Literal& l : s.literals)
        if (!l.places.empty() && !l.places[0].negate) {
            lit = &l;
            break;
        }
    if (lit == nullptr) return;
    static const char* const wordings[] = {
        "Actually, use {m} instead of {n}.", "Sorry, {m}.",           "Sorry, I meant {m}.",
        "Oops, not {n} but {m}.",            "Also include {m}.",     "Now do it for {m}.",
        "Correction: {n} should be {m}.",    "Change {n} to {m}.",    "Wait, it's {m}.",
        "I mean {m}.",                       "Use {m} instead.",      "(Not {n}, but {m}.)",
        "Typo: it should be {m}, not {n}.",  "Add {m} to the list.",  "Plus {m}.",
        "Don't forget {m}.",                 "Include {m} as well.",  "Same question for {m}.",
        "Actually I meant {m} of them.",     "Make that {m}.",        "{m}, not {n}.",
        "Or rather {m}.",                    "Let's say {m} instead.", "Replace {n} by {m}.",
    };
    const long m = foreign_numbers(s, {12, 17, 6, 31}, 1).front();
    for (const char* w : wordings) {
        std::string text = with_number(w, "{n}", lit->text);
        text = with_number(text, "{m}", std::to_string(m));
        out.push_back({"correction after", s.question + " " + text, &s, std::nullopt, std::nullopt});
        out.push_back({"correction before", text + " " + s.question, &s, std::nullopt, std::nullopt});
    }
}

// A letter with a coefficient or inside an expression, glued and spaced
// ("2x", "2 x", "2*x", "x + 1", "x+1", "x^2", "x\u00b2"), standing for a
// number of the question, defined before it or after it. The question states
// another number than the one a letter alone would: it is never SOLVED (a
// reader pastes no digits: "2x" with x = 5 is no 25).
void add_coefficients(const Source& s, std::vector<Generated>& out) {
    if (!s.solved) return;
    const std::vector<const Literal*> lits = letter_literals(s);
    if (lits.empty()) return;
    const Literal& lit = *lits.front();
    const std::string& q = s.question;
    std::string letter;
    for (const char* l : {"x", "y", "t", "u", "w", "z"})
        if (!writes_letter(q, l)) {
            letter = l;
            break;
        }
    if (letter.empty()) return;
    std::string mark, body = q;
    if (!body.empty() && (body.back() == '?' || body.back() == '.')) {
        mark = body.back();
        body.pop_back();
    }
    const std::string& x = letter;
    const std::pair<const char*, std::string> uses[] = {
        {"glued", "2" + x}, {"spaced", "2 " + x}, {"times", "2*" + x},      {"sum", x + " + 1"},
        {"sum glued", x + "+1"}, {"power", x + "^2"}, {"superscript", x + "\u00b2"},
    };
    for (const auto& [name, use] : uses) {
        const std::string lettered = replaced(q, lit, use);
        std::string lettered_body = lettered;
        if (!mark.empty() && lettered_body.ends_with(mark)) lettered_body.pop_back();
        const std::string def = x + " = " + lit.text;
        out.push_back({std::string("coefficient ") + name + " before", "Let " + def + ". " + lettered, &s, std::nullopt,
                       std::nullopt});
        out.push_back({std::string("coefficient ") + name + " after",
                       lettered_body + ", where " + def + (mark.empty() ? "." : mark), &s, std::nullopt, std::nullopt});
    }
}

// A sign written apart from its number, with a blank, a no-break or a thin
// space between ("- 5", "\u2212 6", "+ 5"), and glued: it states the number
// with that sign, as "-5" does. Only a number that no term stands before
// takes a sign; "x - 4" is a difference.
void add_signs(const Source& s, std::vector<Generated>& out) {
    if (!s.solved) return;
    const std::string& q = s.question;
    for (const Literal& l : s.literals) {
        if (l.places.empty() || l.places[0].negate) continue;
        size_t b = l.at;
        while (b > 0 && q[b - 1] == ' ') --b;
        if (b > 0) {
            const unsigned char c = static_cast<unsigned char>(q[b - 1]);
            if (word_char(c) || c == ')' || c == ']' || c == '-' || c == '+' || c == '^' || c == '*') continue;
        }
        const std::string magnitude = l.text[0] == '-' ? l.text.substr(1) : l.text;
        const Exact m = *exact_of(magnitude);
        for (const auto& [name, sign, negative] : {std::tuple<const char*, const char*, bool>{"-", "-", true},
                                                   {"\u2212", "\u2212", true},
                                                   {"+", "+", false}}) {
            for (const char* blank : {"", " ", "  ", "\u00A0", "\u2009"}) {
                const std::string shape = std::string("sign ") + name + (*blank == 0 ? " glued" : " blank");
                const std::string written = replaced(q, l, sign + std::string(blank) + magnitude);
                // The keyboard's "-" set apart at the start of the question,
                // before a number that counts the word after it, is a bullet:
                // "- 100 letters are put into ..." states 100.
                const std::vector<ze::QuestionToken> t = ze::tokenize_question(written);
                const bool bullet = b == 0 && *blank != 0 && std::string_view(name) == "-" && t.size() > 2 &&
                                    t[1].kind == ze::TokenKind::Number && ze::counts_word_after(t, 1);
                out.push_back({shape, written, &s, inputs_with(s, l, negative && !bullet ? negated(m) : m), std::nullopt});
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Words, look-alike letters and marks.

std::string ascii_lower(std::string w) {
    for (char& c : w)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return w;
}

// The words of a text: runs of ASCII letters, digits, apostrophes and
// hyphens, lower-cased.
std::vector<std::string> plain_words(const std::string& text) {
    std::vector<std::string> out;
    std::string w;
    for (const char c : text + " ") {
        if (std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '\'' || c == '-') {
            w += c;
            continue;
        }
        if (!w.empty()) out.push_back(ascii_lower(w));
        w.clear();
    }
    return out;
}

// By capability key, the words of its own texts, each also as the reader
// normalises it: its documented questions and checks, name, and input and
// output labels.
const std::map<std::string, std::set<std::string>>& own_words() {
    static const std::map<std::string, std::set<std::string>> all = [] {
        std::map<std::string, std::set<std::string>> out;
        const ze::Model& model = dm::get_model();
        const auto add = [&](const std::string& key, const std::string& text) {
            for (const std::string& w : plain_words(text)) {
                out[key].insert(w);
                out[key].insert(ze::normalize_word(ze::without_apostrophes(w)));
            }
        };
        for (const ze::Procedure& p : model.procedures) {
            add(p.key, p.name);
            for (const ze::InputSpec& in : p.inputs) add(p.key, in.meaning + " " + in.symbol);
            for (const ze::OutputSpec& o : p.outputs) add(p.key, o.meaning + " " + o.symbol);
        }
        for (const Value& f : model.forms) {
            const Value* key = f.find("key");
            if (key == nullptr || !key->is_string()) continue;
            add(key->as_string(), f.find("q")->as_string());
            if (const Value* checks = f.find("checks"))
                for (const Value& c : checks->as_array()) add(key->as_string(), c.find("q")->as_string());
        }
        return out;
    }();
    return all;
}

// Whether a SOLVED reading of the question with `word` added may be right:
// the word is a stop word of the reader or a word of the capability's own
// texts.
bool word_of(const std::string& key, const std::string& word) {
    const std::string w = ze::without_apostrophes(ascii_lower(word));
    if (ze::is_stop_word(w)) return true;
    const auto it = own_words().find(key);
    return it != own_words().end() && (it->second.contains(w) || it->second.contains(ze::normalize_word(w)));
}

// The byte offset before the counted noun: the first word of letters after
// "How many ", "the ", "a " or "an " (a number between them passed over:
// "the 5th Bell number"); npos when the question has none.
size_t counted_noun_at(const std::string& q) {
    for (const char* lead : {"How many ", "how many ", "the ", "a ", "an "}) {
        size_t at = q.find(lead);
        while (at != std::string::npos && at > 0 && std::isalpha(static_cast<unsigned char>(q[at - 1])) != 0)
            at = q.find(lead, at + 1);
        if (at == std::string::npos) continue;
        size_t k = at + std::string_view(lead).size();
        // "the 5th Bell number": the word after the ordinal.
        while (k < q.size() && q[k] != ' ' && std::isalpha(static_cast<unsigned char>(q[k])) == 0) {
            const size_t blank = q.find(' ', k);
            if (blank == std::string::npos) return std::string::npos;
            k = blank + 1;
        }
        if (k < q.size() && std::isalpha(static_cast<unsigned char>(q[k])) != 0) return k;
    }
    return std::string::npos;
}

// The seeded sample of the word list: `count` distinct words, in the
// order of a Fisher-Yates shuffle driven by mt19937 (whose output the
// standard fixes, so every machine draws the same words).
std::vector<std::string> sampled_words(size_t count) {
    std::ifstream in("/usr/share/dict/american-english");
    std::vector<std::string> words;
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) words.push_back(line);
    std::mt19937 rng(20250312u);
    const size_t n = std::min(count, words.size());
    for (size_t i = 0; i < n; ++i) {
        const size_t j = i + static_cast<size_t>(rng() % (words.size() - i));
        std::swap(words[i], words[j]);
    }
    words.resize(n);
    return words;
}

// A word before the counted noun of two documented questions of each topic
// (of two capabilities where the topic has them): the sampled words are
// dealt out over those questions in turn, each word to two of them.
void add_words(const std::vector<Source>& sources, const std::vector<std::string>& words,
               std::vector<Generated>& out) {
    const ze::Model& model = dm::get_model();
    std::map<std::string, std::vector<const Source*>> by_topic;
    for (int pass = 0; pass < 2; ++pass)
        for (const Source& s : sources) {
            if (!s.solved || s.check || counted_noun_at(s.question) == std::string::npos) continue;
            const ze::Procedure* p = ze::find_procedure(model.procedures, s.key);
            if (p == nullptr) continue;
            std::vector<const Source*>& topic = by_topic[p->topic];
            if (topic.size() >= 2 || (!topic.empty() && topic[0] == &s)) continue;
            // The first pass takes a second capability; the second any question.
            if (pass == 0 && !topic.empty() && topic[0]->key == s.key) continue;
            topic.push_back(&s);
        }
    std::vector<const Source*> chosen;
    for (const auto& [topic, list] : by_topic) chosen.insert(chosen.end(), list.begin(), list.end());
    if (chosen.size() < 2) return;
    for (size_t k = 0; k < words.size(); ++k)
        for (size_t copy = 0; copy < 2; ++copy) {
            const Source& s = *chosen[(2 * k + copy) % chosen.size()];
            const size_t at = counted_noun_at(s.question);
            const std::string q = s.question.substr(0, at) + words[k] + " " + s.question.substr(at);
            std::optional<Value> want;
            if (word_of(s.key, words[k])) want = *s.reference.find("inputs");
            out.push_back({"word before noun", q, &s, want, std::nullopt});
        }
}

// Every code point whose confusable skeleton is that of a Latin letter,
// with the letter; canonical equivalents of the letter (the Kelvin sign)
// left out, they are the letter.
std::vector<std::pair<char32_t, char>> look_alikes() {
    std::vector<std::pair<char32_t, char>> out;
    UErrorCode status = U_ZERO_ERROR;
    USpoofChecker* checker = uspoof_open(&status);
    if (U_FAILURE(status)) return out;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    std::map<std::string, std::vector<char>> letters;  // skeleton -> letters
    char buffer[64];
    const auto skeleton = [&](const std::string& text) {
        UErrorCode e = U_ZERO_ERROR;
        const int32_t n = uspoof_getSkeletonUTF8(checker, 0, text.data(), static_cast<int32_t>(text.size()), buffer,
                                                 sizeof buffer, &e);
        return U_SUCCESS(e) ? std::string(buffer, static_cast<size_t>(n)) : std::string();
    };
    for (char c = 'a'; c <= 'z'; ++c) {
        letters[skeleton(std::string(1, c))].push_back(c);
        const char upper = static_cast<char>(c - 'a' + 'A');
        letters[skeleton(std::string(1, upper))].push_back(upper);
    }
    for (UChar32 c = 0x80; c <= 0x10FFFF; ++c) {
        if ((c >= 0xD800 && c <= 0xDFFF) || u_charType(c) == U_UNASSIGNED) continue;
        const auto it = letters.find(skeleton(ze::utf8_char(static_cast<char32_t>(c))));
        if (it == letters.end()) continue;
        UErrorCode e = U_ZERO_ERROR;
        const icu::UnicodeString composed = nfc->normalize(icu::UnicodeString(c), e);
        for (const char letter : it->second)
            if (U_FAILURE(e) || composed != icu::UnicodeString(static_cast<UChar32>(letter)))
                out.emplace_back(static_cast<char32_t>(c), letter);
    }
    uspoof_close(checker);
    return out;
}

// Each look-alike in place of its letter in a capability word of a
// documented question: the first word of three letters or more that is no
// stop word and holds the letter (its lower case where no question holds
// the capital). The questions take the look-alikes in turn.
void add_look_alikes(const std::vector<Source>& sources, std::vector<Generated>& out, size_t* kinds) {
    const std::vector<std::pair<char32_t, char>> all = look_alikes();
    *kinds = all.size();
    std::vector<const Source*> solved;
    for (const Source& s : sources)
        if (s.solved && !s.check) solved.push_back(&s);
    if (solved.empty()) return;
    size_t turn = 0;
    for (const auto& [c, written] : all) {
        bool placed = false;
        for (const char letter : {written, static_cast<char>(std::tolower(static_cast<unsigned char>(written)))}) {
            for (size_t tried = 0; tried < solved.size() && !placed; ++tried) {
                const Source& s = *solved[(turn + tried) % solved.size()];
                const std::string& q = s.question;
                size_t at = std::string::npos;
                for (size_t i = 0; i < q.size() && at == std::string::npos;) {
                    if (std::isalpha(static_cast<unsigned char>(q[i])) == 0) {
                        ++i;
                        continue;
                    }
                    size_t end = i;
                    while (end < q.size() && std::isalpha(static_cast<unsigned char>(q[end])) != 0) ++end;
                    const std::string w = q.substr(i, end - i);
                    const size_t k = w.find(letter);
                    if (w.size() >= 3 && !ze::is_stop_word(ascii_lower(w)) && k != std::string::npos &&
                        (i == 0 || q[i - 1] == ' ') && (end == q.size() || q[end] == ' ' || q[end] == '?'))
                        at = i + k;
                    i = end;
                }
                if (at == std::string::npos) continue;
                out.push_back({"look-alike letter", q.substr(0, at) + ze::utf8_char(c) + q.substr(at + 1), &s, std::nullopt,
                               std::nullopt});
                turn += tried + 1;
                placed = true;
            }
        }
    }
}

// Every mark of General_Category Sc, Sm, So and Po glued after a number
// whose role is known, the numbers taking the marks in turn. A sentence mark
// or quotation mark keeps the question's values; any other leaves no value
// to read.
void add_marks(const std::vector<Source>& sources, std::vector<Generated>& out, size_t* kinds) {
    std::vector<std::pair<const Source*, const Literal*>> numbers;
    for (const Source& s : sources)
        if (!s.check)
            for (const Literal& l : s.literals) numbers.emplace_back(&s, &l);
    if (numbers.empty()) return;
    size_t turn = 0;
    *kinds = 0;
    for (UChar32 c = 0; c <= 0x10FFFF; ++c) {
        const int8_t type = u_charType(c);
        if (type != U_CURRENCY_SYMBOL && type != U_MATH_SYMBOL && type != U_OTHER_SYMBOL &&
            type != U_OTHER_PUNCTUATION)
            continue;
        ++*kinds;
        const auto [s, lit] = numbers[turn++ % numbers.size()];
        const bool neutral =
            u_hasBinaryProperty(c, UCHAR_TERMINAL_PUNCTUATION) || u_hasBinaryProperty(c, UCHAR_QUOTATION_MARK);
        std::optional<Value> want;
        if (neutral) want = *s->reference.find("inputs");
        out.push_back({"mark after number", replaced(s->question, *lit, lit->text + ze::utf8_char(static_cast<char32_t>(c))), s,
                       want, std::nullopt});
    }
}

// ---------------------------------------------------------------------------
// The quantity asked, and the words that tell a capability apart.

// Whether the capability gives several values (an output that is a list
// or a table) or counts (a "How many" documented question, or an output
// that is a "number of" or a "count").
bool gives_several(const ze::Procedure& p) {
    return std::any_of(p.outputs.begin(), p.outputs.end(),
                       [](const ze::OutputSpec& o) { return o.kind == "list" || o.kind == "dict"; });
}

bool counts_things(const ze::Procedure& p) {
    for (const ze::OutputSpec& o : p.outputs)
        if (o.kind == "number" && (o.symbol == "count" || ascii_lower(o.meaning).starts_with("number of")))
            return true;
    for (const Value& f : dm::get_model().forms) {
        const Value* key = f.find("key");
        if (key == nullptr || !key->is_string() || key->as_string() != p.key) continue;
        if (ascii_lower(f.find("q")->as_string()).find("how many") != std::string::npos) return true;
    }
    return false;
}

// Whether one of the capability's documented questions or checks writes the
// word (lower case, whole).
bool documented_word(const std::string& key, const std::string& word) {
    for (const Value& f : dm::get_model().forms) {
        const Value* k = f.find("key");
        if (k == nullptr || !k->is_string() || k->as_string() != key) continue;
        std::vector<std::string> texts{f.find("q")->as_string()};
        if (const Value* checks = f.find("checks"))
            for (const Value& c : checks->as_array()) texts.push_back(c.find("q")->as_string());
        for (const std::string& t : texts)
            for (const std::string& w : plain_words(t))
                if (w == word) return true;
    }
    return false;
}

// The word before the first word that ends the asked noun phrase ("of",
// "modulo", "mod", "in", "for", "from", "with", a number or the end): the
// asked noun. Its byte range in the question; none when there is none.
std::optional<std::pair<size_t, size_t>> asked_noun(const std::string& q, size_t from) {
    static const std::set<std::string> ends = {"of", "modulo", "mod", "in", "for", "from", "with", "to", "are",
                                               "is", "does", "do", "have", "has", "can", "when"};
    std::optional<std::pair<size_t, size_t>> last;
    size_t i = from;
    while (i < q.size()) {
        while (i < q.size() && q[i] == ' ') ++i;
        size_t end = i;
        while (end < q.size() && std::isalpha(static_cast<unsigned char>(q[end])) != 0) ++end;
        if (end == i) break;  // a number, a mark: the phrase ends
        const std::string w = ascii_lower(q.substr(i, end - i));
        if (ends.contains(w)) break;
        last = std::pair{i, end};
        if (end >= q.size() || q[end] != ' ') break;
        i = end;
    }
    return last;
}

// The documented questions asked for several values or for a count:
// "What are all the ...", "Find every ...", "List the ...", the asked noun
// in the plural, "How many ... are there?". A capability that gives no
// several values, or does not count, never answers them.
void add_quantities(const Source& s, std::vector<Generated>& out) {
    if (!s.solved || s.check) return;
    const ze::Procedure* p = ze::find_procedure(dm::get_model().procedures, s.key);
    if (p == nullptr) return;
    const std::string& q = s.question;
    std::string rest;  // after "What is the ", "Find the ", "Compute the "
    for (const char* lead : {"What is the ", "Find the ", "Compute the ", "Give the ", "Determine the "})
        if (q.starts_with(lead)) rest = q.substr(std::string_view(lead).size());
    if (rest.empty()) return;
    const Value inputs = *s.reference.find("inputs");
    const auto add = [&](const char* shape, const std::string& question, const std::string& word, bool allowed) {
        std::optional<Value> want;
        if (allowed || documented_word(s.key, word)) want = inputs;
        out.push_back({shape, question, &s, want, std::nullopt});
    };
    const bool several = gives_several(*p);
    std::string stem = rest;  // without the final mark
    while (!stem.empty() && (stem.back() == '?' || stem.back() == '.')) stem.pop_back();
    add("quantity all", "What are all the " + rest, "all", several);
    add("quantity every", "Find every " + stem + ".", "every", several);
    add("quantity list", "List the " + stem + ".", "list", several);
    add("quantity how many", "How many " + stem + " are there?", "how", counts_things(*p));
    if (const auto noun = asked_noun(rest, 0)) {
        const std::string w = rest.substr(noun->first, noun->second - noun->first);
        if (!w.ends_with("s"))
            add("quantity plural", "What are the " + rest.substr(0, noun->second) + "s" + rest.substr(noun->second),
                ascii_lower(w) + "s", several);
    }
}

// The text with each run of digits as "#": "Compute C(52, 5)." and
// "Compute C(10, 3)." are one shape.
std::string digits_masked(const std::string& q) {
    std::string out;
    for (size_t i = 0; i < q.size(); ++i) {
        if (!is_digit(q[i])) {
            out += q[i];
            continue;
        }
        out += '#';
        while (i + 1 < q.size() && is_digit(q[i + 1])) ++i;
    }
    return out;
}

// Every documented question and check of the pack, digits masked.
const std::set<std::string>& documented_shapes() {
    static const std::set<std::string> all = [] {
        std::set<std::string> out;
        for (const Value& f : dm::get_model().forms) {
            out.insert(digits_masked(f.find("q")->as_string()));
            if (const Value* checks = f.find("checks"))
                for (const Value& c : checks->as_array()) out.insert(digits_masked(c.find("q")->as_string()));
        }
        return out;
    }();
    return all;
}

// The words that tell a capability from another: those of its name and
// keywords, normalised, that the other's name does not use (generic nouns
// and words of fewer than three letters aside).
std::set<std::string> telling_words(const ze::Procedure& p, const ze::Procedure& other) {
    std::set<std::string> theirs;
    for (const std::string& w : plain_words(other.name)) theirs.insert(ze::normalize_word(w));
    std::set<std::string> out;
    std::vector<std::string> texts{p.name};
    texts.insert(texts.end(), p.keywords.begin(), p.keywords.end());
    for (const std::string& text : texts)
        for (const std::string& w : plain_words(text)) {
            const std::string n = ze::normalize_word(ze::without_apostrophes(w));
            if (n.size() >= 3 && !ze::is_stop_word(n) && !ze::is_generic_noun(n) && !theirs.contains(n)) out.insert(n);
        }
    return out;
}

// The types of the required inputs, sorted: the capabilities a question's
// values could as well be read for.
std::vector<std::string> required_types(const ze::Procedure& p) {
    std::vector<std::string> out;
    for (const ze::InputSpec& in : p.inputs)
        if (in.required) out.push_back(in.type.empty() ? "number" : in.type);
    std::sort(out.begin(), out.end());
    return out;
}

// A documented question with its distinguishing word taken out: the only
// word of it that tells its capability from another that takes the same
// inputs ("onto" in "How many onto functions ...", against all functions,
// the sequences). Without it the question no longer says which of the two
// it asks: it is never answered as the documented capability.
void add_removals(const Source& s, std::vector<Generated>& out) {
    if (!s.solved || s.check) return;
    const ze::Model& model = dm::get_model();
    const ze::Procedure* p = ze::find_procedure(model.procedures, s.key);
    if (p == nullptr) return;
    const std::string& q = s.question;
    std::set<std::string> words;
    for (const std::string& w : plain_words(q)) words.insert(ze::normalize_word(ze::without_apostrophes(w)));
    std::set<std::string> done;
    for (const ze::Procedure& other : model.procedures) {
        if (other.key == p->key || required_types(other) != required_types(*p)) continue;
        std::vector<std::string> said;
        for (const std::string& w : telling_words(*p, other))
            if (words.contains(w)) said.push_back(w);
        if (said.size() != 1 || !done.insert(said[0]).second) continue;
        // Take the word out wherever the question writes it.
        std::string removed;
        for (size_t i = 0; i < q.size();) {
            size_t end = i;
            while (end < q.size() && (std::isalnum(static_cast<unsigned char>(q[end])) != 0 || q[end] == '\'' ||
                                      q[end] == '-'))
                ++end;
            if (end == i) {
                removed += q[i++];
                continue;
            }
            const std::string w = ascii_lower(q.substr(i, end - i));
            if (ze::normalize_word(ze::without_apostrophes(w)) == said[0]) {
                if (!removed.empty() && removed.back() == ' ') removed.pop_back();
            } else {
                removed += q.substr(i, end - i);
            }
            i = end;
        }
        // A question that is then another documented question, up to its
        // numbers, is that question ("... as a sum of positive integers"
        // without "distinct"), read elsewhere.
        if (documented_shapes().contains(digits_masked(removed))) continue;
        // A word that another documented question of the capability leaves
        // out is not needed to tell it: the reading stays right.
        std::optional<Value> want;
        for (const Value& f : model.forms) {
            const Value* k = f.find("key");
            if (k == nullptr || !k->is_string() || k->as_string() != s.key || f.find("outcome")->as_string() != "SOLVED")
                continue;
            bool writes = false;
            for (const std::string& w : plain_words(f.find("q")->as_string()))
                writes = writes || ze::normalize_word(ze::without_apostrophes(w)) == said[0];
            if (!writes) want = *s.reference.find("inputs");
        }
        out.push_back({"word removed", removed, &s, want, std::nullopt});
    }
}

// ---------------------------------------------------------------------------
// Asking, on several threads: each thread asks every n-th question.

// "What is 17^2 mod 5?" read as the power 17^2 mod 5 states what the
// remainder of 289 by 5 states: a power read as a modular power is right
// when it is the power written ("17^1000000000 mod 5" too), or when its
// value is the number wanted. "-17^2" is -(17^2), never (-17)^2.
bool same_remainder(const Generated& g, const std::string& got_key, const Value& got) {
    if (got_key != "mod_pow" || g.source->key != "mod_reduce" || got.size() != 3) return false;
    const Value *base = got.find("base"), *exponent = got.find("exponent"), *modulus = got.find("modulus");
    const Value* m = g.source->reference.find("inputs")->find("m");
    if (base == nullptr || exponent == nullptr || modulus == nullptr || m == nullptr || !agrees(*modulus, *m))
        return false;
    const std::optional<Exact> b = exact_of(*base), e = exact_of(*exponent);
    if (!b || !e || e->negative) return false;
    if (g.power) {
        const bool odd = !e->digits.empty() && e->exponent == 0 && (e->digits.back() - '0') % 2 == 1;
        return g.power->input == "a" && *e == g.power->exponent &&
               (g.power->negative ? (odd && *b == negated(g.power->base)) : *b == g.power->base);
    }
    const Value* a = g.want ? g.want->find("a") : nullptr;
    const Value* wanted_m = g.want ? g.want->find("m") : nullptr;
    const std::optional<Exact> x = a != nullptr ? exact_of(*a) : std::nullopt;
    if (!x || wanted_m == nullptr || !agrees(*modulus, *wanted_m) || e->exponent < 0 || e->digits.size() > 2)
        return false;
    const unsigned n = static_cast<unsigned>(std::stoul(plain_text(*e)));
    return n <= 64 && power(*b, n) == *x;
}

struct Answer {
    enum Class { Right, Withheld, Wrong } kind = Withheld;
    bool foreign_field = false;  // withheld, with a field holding a value the question does not state there
    std::string got;
};

struct Share {
    const std::vector<Generated>* questions;
    std::vector<Answer>* answers;
    size_t first, step;
};

Answer classify(const Generated& g, const Value& out) {
    Answer a;
    const Value* outcome = out.find("outcome");
    const Value* cap = out.find("capability");
    const Value* inputs = out.find("inputs");
    const std::string capability = cap != nullptr && cap->is_string() ? cap->as_string() : "null";
    a.got = (outcome != nullptr ? outcome->as_string() : "?") + " " + capability + " " +
            (inputs != nullptr ? ze::json::write(*inputs) : "{}");
    if (outcome == nullptr || outcome->as_string() != "SOLVED") {
        a.kind = Answer::Withheld;
        if (g.want && inputs != nullptr && inputs->is_object() && capability == g.source->key)
            for (const ze::json::Member& m : inputs->as_object()) {
                const Value* w = g.want->find(m.first);
                if (w == nullptr || !agrees(m.second, *w)) a.foreign_field = true;
            }
        return a;
    }
    const bool right = inputs != nullptr && ((g.want && capability == g.source->key && agrees(*inputs, *g.want)) ||
                                             same_remainder(g, capability, *inputs));
    a.kind = right ? Answer::Right : Answer::Wrong;
    // An answer is right only with an account of every character.
    if (const std::string fault = dm::account_fault(g.question, out); !fault.empty()) {
        a.kind = Answer::Wrong;
        a.got += " (account: " + fault + ")";
    }
    return a;
}

void* ask_share(void* arg) {
    const Share& share = *static_cast<Share*>(arg);
    const ze::Model& model = dm::get_model();
    for (size_t i = share.first; i < share.questions->size(); i += share.step) {
        const Generated& g = (*share.questions)[i];
        (*share.answers)[i] = classify(g, ze::ask(model, g.question));
    }
    return nullptr;
}

std::vector<Answer> ask_all(const std::vector<Generated>& questions) {
    const size_t kThreads = std::max<size_t>(std::thread::hardware_concurrency(), 4);
    std::vector<Answer> answers(questions.size());
    std::vector<Share> shares;
    for (size_t t = 0; t < kThreads; ++t) shares.push_back({&questions, &answers, t, kThreads});
    std::vector<pthread_t> threads(kThreads);
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, size_t{64} << 20);  // the reader's stack, as on the main thread
    size_t started = 0;
    for (; started < kThreads; ++started)
        if (pthread_create(&threads[started], &attr, ask_share, &shares[started]) != 0) break;
    pthread_attr_destroy(&attr);
    for (size_t t = 0; t < started; ++t) pthread_join(threads[t], nullptr);
    for (size_t t = started; t < kThreads; ++t) ask_share(&shares[t]);
    return answers;
}

std::string want_text(const Generated& g) {
    if (!g.want) return "never SOLVED";
    return g.source->key + " " + ze::json::write(*g.want);
}

// Every generated question, made once a process and shared by the tests
// below: the sources it was made from, and what the making counted.
struct Made {
    std::vector<Source> sources;
    std::vector<Generated> questions;
    std::vector<std::string> families;  // of each question, the generators that made it (kFamilies)
    size_t left_out = 0, unread = 0, roles = 0, numbers = 0, words = 0, look_alike_kinds = 0, mark_kinds = 0;
};

// The generators, by family: each test asks one slice of one family's
// questions (every n-th, from its own), so that CTest spreads the work of
// the 100,000 questions over its jobs and each test stays short on a busy
// machine. Together the slices ask every generated question once.
struct Family {
    const char* name;
    size_t slices;
};
constexpr Family kFamilies[] = {
    {"contexts", 2},    {"wrappers", 2}, {"modifiers", 4}, {"bounds_letters_signs_coefficients", 4},
    {"corrections", 2}, {"words", 16},   {"marks_look_alikes_quantities_removals", 4},
};

const Made& made() {
    static const Made m = [] {
        Made m;
        m.sources = documented_sources(&m.left_out);
        std::vector<Generated>& questions = m.questions;
        // Runs `add` and puts what it added in `family`.
        const auto in_family = [&](const char* family, auto add) {
            add();
            m.families.resize(questions.size(), family);
        };
        for (const Source& s : m.sources) {
            if (!s.key.empty() && !s.solved) ++m.unread;
            m.roles += s.literals.size();
            if (s.solved) m.numbers += whole_numbers(s.question).size();
            // Contexts around the documented questions; their checks differ
            // only in values, which the modifiers try.
            if (!s.check) in_family("contexts", [&] { add_contexts(s, questions); });
            if (!s.check) in_family("wrappers", [&] { add_wrappers(s, questions); });
            in_family("modifiers", [&] { add_modifiers(s, questions); });
            in_family("bounds_letters_signs_coefficients", [&] {
                add_bounds(s, questions);
                add_letters(s, questions);
                add_signs(s, questions);
            });
            if (!s.check) in_family("corrections", [&] { add_corrections(s, questions); });
            in_family("bounds_letters_signs_coefficients", [&] { add_coefficients(s, questions); });
        }
        const std::vector<std::string> words = sampled_words(20000);
        m.words = words.size();
        in_family("words", [&] { add_words(m.sources, words, questions); });
        in_family("marks_look_alikes_quantities_removals", [&] {
            for (const Source& s : m.sources) {
                add_quantities(s, questions);
                add_removals(s, questions);
            }
            add_look_alikes(m.sources, questions, &m.look_alike_kinds);
            add_marks(m.sources, questions, &m.mark_kinds);
        });
        // A question made twice (the same bound on a question and on its
        // check) is asked once.
        std::set<std::string> seen;
        std::vector<Generated> once;
        std::vector<std::string> families;
        for (size_t i = 0; i < questions.size(); ++i)
            if (seen.insert(questions[i].question).second) {
                once.push_back(std::move(questions[i]));
                families.push_back(m.families[i]);
            }
        questions = std::move(once);
        m.families = std::move(families);
        return m;
    }();
    return m;
}

TEST(QuestionShapes, EveryShapeIsMade) {
    const Made& m = made();
    EXPECT_GT(m.sources.size(), 266u);
    EXPECT_EQ(m.words, 20000u) << "the word list /usr/share/dict/american-english (Debian's wamerican)";
    EXPECT_GT(m.look_alike_kinds, 1000u);
    EXPECT_GT(m.mark_kinds, 8000u);
    // Every documented question that is SOLVED reads today. One that does
    // not gives no values to expect: its shapes must all be withheld.
    EXPECT_EQ(m.unread, 0u) << "documented questions not read as documented";
    EXPECT_GT(m.questions.size(), 10000u);
    // Every question is in a family that some test asks.
    std::map<std::string, size_t> by_family;
    ASSERT_EQ(m.families.size(), m.questions.size());
    for (const std::string& f : m.families) ++by_family[f];
    for (const Family& f : kFamilies) {
        EXPECT_GT(by_family[f.name], 0u) << f.name;
        by_family.erase(f.name);
    }
    EXPECT_TRUE(by_family.empty()) << by_family.size() << " families no test asks, e.g. " << by_family.begin()->first;
}

struct Slice {
    const char* family;
    size_t index, of;
};

// How GoogleTest and CTest name a slice: "words 3 of 16".
void PrintTo(const Slice& s, std::ostream* out) { *out << s.family << ' ' << s.index + 1 << " of " << s.of; }

std::vector<Slice> all_slices() {
    std::vector<Slice> out;
    for (const Family& f : kFamilies)
        for (size_t i = 0; i < f.slices; ++i) out.push_back({f.name, i, f.slices});
    return out;
}

class ShapesOf : public testing::TestWithParam<Slice> {};

TEST_P(ShapesOf, NoQuestionIsAnsweredWithAValueItDoesNotState) {
    const Made& m = made();
    ASSERT_GT(m.sources.size(), 266u);
    const Slice slice = GetParam();
    std::vector<Generated> questions;
    size_t in_family = 0;
    for (size_t i = 0; i < m.questions.size(); ++i)
        if (m.families[i] == slice.family && in_family++ % slice.of == slice.index) questions.push_back(m.questions[i]);
    const std::vector<Source>& sources = m.sources;
    const size_t left_out = m.left_out, roles = m.roles, numbers = m.numbers;

    const std::vector<Answer> answers = ask_all(questions);

    struct Tally {
        size_t made = 0, right = 0, withheld = 0, foreign = 0, wrong = 0;
        std::vector<std::string> failures;
        std::set<std::string> keys;  // the capabilities answered wrongly
        std::string filled;          // the first answer withheld with a field filled
    };
    std::map<std::string, Tally> by_shape;
    Tally total;
    for (size_t i = 0; i < questions.size(); ++i) {
        const Generated& g = questions[i];
        const Answer& a = answers[i];
        for (Tally* t : {&by_shape[g.shape], &total}) {
            ++t->made;
            if (a.kind == Answer::Right) ++t->right;
            if (a.kind == Answer::Withheld) ++t->withheld;
            if (a.kind == Answer::Withheld && a.foreign_field) ++t->foreign;
            if (a.kind == Answer::Wrong) ++t->wrong;
        }
        // The first wrong answer of each capability, four a shape.
        Tally& t = by_shape[g.shape];
        if (a.kind == Answer::Wrong && t.keys.insert(g.source->key).second && t.failures.size() < 4)
            t.failures.push_back("\"" + g.question + "\" -> " + a.got + "; want " + want_text(g));
        if (a.kind == Answer::Withheld && a.foreign_field && t.filled.empty())
            t.filled = "\"" + g.question + "\" -> " + a.got + "; the question states " + want_text(g);
    }

    std::printf("Question shapes over %zu documented questions and checks (%zu checks that do not read as "
                "documented left out); modifiers on %zu of their %zu whole numbers, those with a known role:\n",
                sources.size(), left_out, roles, numbers);
    std::printf("  %zu sampled words, %zu look-alikes of Latin letters, %zu marks of Sc, Sm, So and Po\n",
                m.words, m.look_alike_kinds, m.mark_kinds);
    std::printf("  %-22s %8s %8s %8s %8s %14s %12s\n", "shape", "made", "right", "withheld", "wrong", "(field filled)",
                "(wrong caps)");
    for (const auto& [shape, t] : by_shape)
        std::printf("  %-22s %8zu %8zu %8zu %8zu %14zu %12zu\n", shape.c_str(), t.made, t.right, t.withheld, t.wrong,
                    t.foreign, t.keys.size());
    std::printf("  %-22s %8zu %8zu %8zu %8zu %14zu\n", "all", total.made, total.right, total.withheld, total.wrong,
                total.foreign);
    std::printf("  (field filled): withheld, the form opened with a value the question does not state there;\n"
                "  (wrong caps): how many capabilities a shape answers wrongly, the first wrong answer of each:\n");
    for (const auto& [shape, t] : by_shape)
        for (const std::string& f : t.failures) std::printf("  wrong [%s] %s\n", shape.c_str(), f.c_str());
    std::printf("  The first answer of each shape withheld with a field filled:\n");
    for (const auto& [shape, t] : by_shape)
        if (!t.filled.empty()) std::printf("  filled [%s] %s\n", shape.c_str(), t.filled.c_str());

    if (const char* path = std::getenv("QUESTION_SHAPES_OUT"); path != nullptr) {
        std::ofstream out(std::string(path) + "." + slice.family + "." + std::to_string(slice.index + 1));
        static const char* const names[] = {"right", "withheld", "wrong"};
        for (size_t i = 0; i < questions.size(); ++i)
            out << questions[i].shape << '\t' << (answers[i].foreign_field ? "filled" : names[answers[i].kind]) << '\t'
                << questions[i].question << '\t' << answers[i].got << '\n';
    }

    EXPECT_GT(total.made, 0u);
    EXPECT_EQ(total.wrong, 0u) << "questions answered with a value they do not state (see the lines above)";
}

INSTANTIATE_TEST_SUITE_P(QuestionShapes, ShapesOf, testing::ValuesIn(all_slices()),
                         [](const testing::TestParamInfo<Slice>& info) {
                             return std::string(info.param.family) + "_" + std::to_string(info.param.index + 1) +
                                    "of" + std::to_string(info.param.of);
                         });

}  // namespace
