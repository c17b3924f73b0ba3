// A character that draws nothing never changes how a grouped number in a
// list reads: it is passed over inside an entry and is a blank at an
// entry's edge, in a text list, a JSON list and a question alike, as the
// number field reads the entry. The reader reads a joiner followed by such
// a character and a line end as it reads the joiner alone. An edge list is
// written one way, and no phrase around its edges is an edge or a vertex.
//
//   Reproducers   requests and questions that split a grouped number,
//                 refused it for a false reason, or refused a joiner before
//                 a line end, and edge lists that read a phrase as an edge,
//                 with what they get now; guard rows of grouped lists with
//                 every group mark, and lists refused for their true
//                 reason (the edge lists' own guard rows and generators are
//                 beside the edge-list reader, in its tests).
//   Generator     every character that draws nothing (the whole code space,
//                 as the code's Unicode properties decide it) at every place
//                 of grouped entries with every group mark, in lists with
//                 every separator: the form, a JSON list and the reader read
//                 each as the number field reads the entry.
#include <gtest/gtest.h>

#include <cstdio>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/typed_chars.h"
#include "base/utf8.h"
#include "framework/question_rows.h"
#include "framework/reading_rows.h"
#include "framework/watchdog.h"
#include "solver/coerce.h"

namespace {

using namespace dm::rows;

TEST(ListsAndEdgeLists, Reproducers) {
    const std::vector<RequestRow> requests = {
        // What draws nothing at the list's start. Before: lcm 2520 (84, 360
        // and 12), while the question read 84360.
        {"gcd_lcm", R"({"numbers":"\u200b84 360, 12"})", "SOLVED", "", "lcm=84360"},
        // Inside a group. Before: lcm 2520.
        {"gcd_lcm", R"({"numbers":"12, 84\u00a03\u200b60"})", "SOLVED", "", "lcm=84360"},
        {"gcd_lcm", R"({"numbers":"12, 8\u200b4 360"})", "SOLVED", "", "lcm=84360"},
        {"gcd_lcm", R"({"numbers":"12, 84\u20093\u200b60"})", "SOLVED", "", "lcm=84360"},
        // Before: refused, "separates only groups of three digits" of a
        // group of three; the apostrophe's version; "the word joiner ...
        // joins no digit groups".
        {"gcd_lcm", R"({"numbers":"\u200b84\u00a0360, 12"})", "SOLVED", "", "lcm=84360"},
        {"gcd_lcm", R"({"numbers":"12, 84'3\u200b60"})", "SOLVED", "", "lcm=84360"},
        {"gcd_lcm", R"({"numbers":"12, 84\u2060\u00a0360"})", "SOLVED", "", "lcm=84360"},
        // The moduli the reader answers. Before: the form refused them.
        {"crt", R"({"residues":"1, 2","moduli":"\u206110\u2009007, 1\u2009024"})", "SOLVED", "", "x=1671170"},
        // A JSON list's text entries. Before: "is not a number".
        {"gcd_lcm", R"({"numbers":["84\u00a03\u200b60", "12"]})", "SOLVED", "", "lcm=84360"},
        {"gcd_lcm", R"({"numbers":["\u200b84 360", "12"]})", "SOLVED", "", "lcm=84360"},
        // A comma that may join digit groups keeps what stands beside it in
        // the number. Before: '1,\u200b000' read as 1 and 0; refused as mixed.
        {"gcd_lcm", R"({"numbers":"12, 1,\u200b000, 2,000"})", "SOLVED", "", "lcm=6000"},
        {"gcd_lcm", R"({"numbers":"1,\u200b234; 18"})", "SOLVED", "", "lcm=11106"},
        // The joiner, what draws nothing and a line end. Before: "cannot
        // read the entry '84 and'".
        {"gcd_lcm", R"({"numbers":"84 and\u200c\r\n36"})", "SOLVED", "", "gcd=12"},
        // A phrase before or between the edges, written like an edge.
        // Before: is_tree false, 4 components, the bridge is-that, the
        // vertices "and" and "then".
        {"is_tree", R"({"edges":"1-2, 2-3, for example, 3-4"})", "INVALID_INPUT", "'for example' is not an edge", ""},
        {"is_tree", R"({"edges":"edges are\n1-2\n2-3\n3-4"})", "INVALID_INPUT", "'edges are' is not an edge", ""},
        {"is_tree", R"({"edges":"the edges, 1-2, 2-3, 3-4"})", "INVALID_INPUT", "'the edges' is not an edge", ""},
        {"strongly_connected", R"({"edges":"1->2, 2->1, that is, 2->3"})", "INVALID_INPUT", "'that is' is not an edge",
         ""},
        {"bridges", R"({"edges":"A B, B C, C A, that is, C D"})", "INVALID_INPUT", "'that is' is not an edge", ""},
        {"topological_sort", R"({"edges":"A->B, and then, B->C, C->D"})", "INVALID_INPUT", "'and then' is not an edge",
         ""},
        {"is_tree", R"({"edges":"A-B, z. B., B-C, C-D"})", "INVALID_INPUT", "'z. B.' is not an edge", ""},
        // A JSON text entry of two words among dashed ones.
        {"connected_components", R"({"edges":["1-2","2-3","3-4","et cetera"]})", "INVALID_INPUT",
         "'et cetera' is not an edge", ""},
        // A word that says the list goes on: another case, glued, two stops.
        {"connected_components", R"({"edges":"AB BC, BC CD, CD AB, CD DE, and ETC."})", "INVALID_INPUT",
         "'and ETC.' is not an edge", ""},
        {"connected_components", R"({"edges":"AB BC, BC CD, CD DE, DE AB, and OK!"})", "INVALID_INPUT",
         "'and OK!' is not an edge", ""},
        {"connected_components", R"({"edges":"1 2, 2 3, 3 4, 4 5, 5 1, \u0438 \u0434\u0440.."})", "INVALID_INPUT",
         "is not an edge", ""},
        // Before: 2 colours for the 5-cycle.
        {"chromatic_number", R"({"edges":"1-2, 2-3, 3-4, 4-5, 5-1\ub4f1"})", "INVALID_INPUT", "says the list goes on",
         ""},
        {"chromatic_number", R"({"edges":"1-2, 2-3, 3-4, 4-5, 5-1\u03ba\u03bb\u03c0."})", "INVALID_INPUT",
         "says the list goes on", ""},
        {"chromatic_number", R"x({"edges":"1-2, 2-3, 3-4, 4-5, 5-1(\u7b49)"})x", "INVALID_INPUT",
         "says the list goes on", ""},
        {"chromatic_number", R"({"edges":"1-2, 2-3, 3-4, 4-5, 5-1\uff08\u306a\u3069\uff09"})", "INVALID_INPUT",
         "says the list goes on", ""},
        {"is_tree", R"({"edges":"1-2, 2-3, 3-4\u7b49, 4-5"})", "INVALID_INPUT", "says the list goes on", ""},
        // Two writings in one list.
        {"is_tree", R"({"edges":"A-B, B C, C D"})", "INVALID_INPUT", "an edge list writes every edge one way", ""},
        // Guard rows: one writing reads.
        {"is_tree", R"({"edges":"1-2, 2-3, 3-4"})", "SOLVED", "", ""},
        {"chromatic_number", R"({"edges":"1 2; 2 3; 3 4; 4 5; 5 1"})", "SOLVED", "", ""},
        {"strongly_connected", R"({"edges":"1->2\n2->1\n2->3"})", "SOLVED", "", ""},
        // Guard rows: every group mark, read as before.
        {"gcd_lcm", R"({"numbers":"84 360, 12"})", "SOLVED", "", "lcm=84360"},
        {"gcd_lcm", R"({"numbers":"12, 84\u00a0360"})", "SOLVED", "", "lcm=84360"},
        {"gcd_lcm", R"({"numbers":"12, 84\u2009360"})", "SOLVED", "", "lcm=84360"},
        {"gcd_lcm", R"({"numbers":"12, 84\u202f360"})", "SOLVED", "", "lcm=84360"},
        {"gcd_lcm", R"({"numbers":"12, 84'360"})", "SOLVED", "", "lcm=84360"},
        {"gcd_lcm", R"({"numbers":"12; 84,360"})", "SOLVED", "", "lcm=84360"},
        {"gcd_lcm", R"({"numbers":"12; 1.234.567"})", "SOLVED", "", "lcm=14814804"},
        {"gcd_lcm", R"({"numbers":"3, 2, 2,\u200b1"})", "SOLVED", "", "lcm=6"},
        {"gcd_lcm", R"({"numbers":"84 and\r\n36"})", "SOLVED", "", "gcd=12"},
        // Refused for their true reason, with or without what draws nothing.
        {"gcd_lcm", R"({"numbers":"12, 84,360"})", "INVALID_INPUT", "cannot tell whether '84,360' is one number or a list",
         ""},
        {"gcd_lcm", R"({"numbers":"12, 84,\u200b360"})", "INVALID_INPUT",
         "cannot tell whether '84,360' is one number or a list", ""},
        {"gcd_lcm", R"({"numbers":"1,000,500"})", "INVALID_INPUT", "cannot tell whether '1,000,500'", ""},
        {"gcd_lcm", R"({"numbers":"1,0\u200b00,500"})", "INVALID_INPUT", "cannot tell whether '1,000,500'", ""},
        {"gcd_lcm", R"({"numbers":"10 000 5"})", "INVALID_INPUT", "its blanks separate digit groups in one place", ""},
        {"gcd_lcm", R"({"numbers":"10 0\u200b00 5"})", "INVALID_INPUT", "its blanks separate digit groups in one place",
         ""},
        {"gcd_lcm", R"({"numbers":"12, 1234\u00a0\u200b567"})", "INVALID_INPUT",
         "cannot read '1234\u00a0567': it holds a no-break space between digits", ""},
        {"gcd_lcm", R"({"numbers":"30; 2; 489\u3000\u200b877"})", "INVALID_INPUT", "an ideographic space between digits",
         ""},
    };
    expect_requests(requests);

    const dm::ReadingRow questions[] = {
        // The form and the reader read one text one way. Before: the form
        // read 84, 360 and 12.
        {"What is the gcd of \u200b84 360, 12?", "SOLVED", "gcd_lcm", R"({"numbers":[84360,12]})", ""},
        // Before: withheld, "cannot tell whether '84 3\u200b60' is one number or several".
        {"What is the gcd of 12, 84\u00a03\u200b60?", "SOLVED", "gcd_lcm", R"({"numbers":[12,84360]})", ""},
        {"What is the gcd of 12, 8\u200b4 360?", "SOLVED", "gcd_lcm", R"({"numbers":[12,84360]})", ""},
        {"What is the gcd of 12, 84'3\u200b60?", "SOLVED", "gcd_lcm", R"({"numbers":[12,84360]})", ""},
        {"What is the gcd of 12, 84\u2060\u00a0360?", "SOLVED", "gcd_lcm", R"({"numbers":[12,84360]})", ""},
        {"Use the Chinese remainder theorem with residues 1, 2 and moduli \u206110\u2009007, 1\u2009024.", "SOLVED",
         "crt", R"({"moduli":[10007,1024],"residues":[1,2]})", ""},
        // Before: "cannot read the entry '84 and'".
        {"What is the gcd of 84 and\u200c\r\n36?", "SOLVED", "gcd_lcm", R"({"numbers":[84,36]})", ""},
        {"What is the gcd of 84 and\u2060\n36?", "SOLVED", "gcd_lcm", R"({"numbers":[84,36]})", ""},
        // Guard rows.
        {"What is the gcd of 84 and\r\n36?", "SOLVED", "gcd_lcm", R"({"numbers":[84,36]})", ""},
        {"What is the gcd of 84 360, 12?", "SOLVED", "gcd_lcm", R"({"numbers":[84360,12]})", ""},
        {"What is the gcd of 12, 84\u202f360?", "SOLVED", "gcd_lcm", R"({"numbers":[12,84360]})", ""},
        {"Is [3, 2, 2,\u200b1] the degree sequence of a simple graph?", "SOLVED", "graphical_sequence",
         R"({"degrees":[3,2,2,1]})", ""},
        {"What is the gcd of 12, 84,\u200b360?", dm::kWithheld, "", "", "is one number or a list"},
    };
    for (const dm::ReadingRow& r : questions)
        dm::expect_reading(r.question, r.outcome, r.capability, r.inputs, r.says);
}

// ---------------------------------------------------------------------------
// Generator

// Every code point that draws nothing, over the whole code space, as the
// code's Unicode properties decide it (Default_Ignorable_Code_Point, less
// the blanks, controls and direction controls that are read otherwise).
std::vector<char32_t> silent_chars() {
    std::vector<char32_t> out;
    for (char32_t c = 0; c <= 0x10FFFF; ++c)
        if ((c < 0xD800 || c > 0xDFFF) && ze::is_silent_char(c)) out.push_back(c);
    return out;
}

// A grouped entry: its characters and the number it writes.
struct Grouped {
    std::vector<std::string> chars;
    long long value;
};

// The grouped entries of each mark: a head and one group, a head and two
// groups ("84 360", "1 234 567"); one stop is a decimal point, so the stop
// writes two groups only. Heads and the other entries are shorter than a
// group, so a comma beside an entry's edge never stands before three digits.
std::vector<Grouped> grouped_entries() {
    const char* const marks[] = {" ", "\u00a0", "\u2009", "\u202f", "'", ",", "."};
    std::vector<Grouped> out;
    for (const char* m : marks) {
        if (std::string(m) != ".") out.push_back({{"8", "4", m, "3", "6", "0"}, 84360});
        out.push_back({{"1", m, "2", "3", "4", m, "5", "6", "7"}, 1234567});
    }
    return out;
}

// The separators between entries; " and " writes the joiner before the
// last entry, after ", " between the others.
const char* const kSeparators[] = {", ", ",", "; ", ";", "\n", "\r\n", " ", " and "};

// The list of three entries with `entry` at `position` among 12 and 18.
std::string list_of(const std::string& entry, size_t position, const std::string& sep) {
    std::string items[3] = {"12", "18", "18"};
    items[0] = position == 0 ? entry : "12";
    items[1] = position == 1 ? entry : position == 0 ? "12" : "18";
    items[2] = position == 2 ? entry : "18";
    const std::string last = sep == " and " ? " and " : sep;
    const std::string first = sep == " and " ? ", " : sep;
    return items[0] + first + items[1] + last + items[2];
}

std::string joined(const std::vector<std::string>& chars) {
    std::string out;
    for (const std::string& c : chars) out += c;
    return out;
}

// The form's reading of a list text: the numbers, or "refused".
std::string form_reading(const std::string& text) {
    ze::InputSpec spec;
    spec.symbol = "numbers";
    spec.type = "vector";
    const ze::CoerceAnswer a = ze::coerce_input(spec, ze::InputValue::text(text));
    if (!a.value) return "refused";
    std::string out;
    for (const double d : a.value->as_vector()) out += (out.empty() ? "" : ",") + std::to_string(static_cast<long long>(d));
    return out;
}

std::string json_reading(const std::vector<std::string>& entries) {
    ze::json::Value list = ze::json::Value::array();
    for (const std::string& e : entries) list.as_array().push_back(ze::json::Value::string(e));
    ze::InputSpec spec;
    spec.symbol = "numbers";
    spec.type = "vector";
    const ze::CoerceAnswer a = ze::coerce_input(spec, ze::input_value_from_json(list));
    if (!a.value) return "refused";
    std::string out;
    for (const double d : a.value->as_vector()) out += (out.empty() ? "" : ",") + std::to_string(static_cast<long long>(d));
    return out;
}

// The number field's reading of one entry, or -1.
long long field_reading(const std::string& text) {
    ze::InputSpec spec;
    spec.symbol = "n";
    spec.type = "integer";
    const ze::CoerceAnswer a = ze::coerce_input(spec, ze::InputValue::text(text));
    return a.value ? a.value->as_integer() : -1;
}

// The reader's answer to a question: the numbers it reads, or "withheld".
std::string reader_reading(const std::string& question) {
    const ze::json::Value out = ze::ask(dm::get_model(), question);
    const ze::json::Value* outcome = out.find("outcome");
    if (outcome == nullptr || outcome->as_string() != "SOLVED") return "withheld";
    const ze::json::Value* inputs = out.find("inputs");
    const ze::json::Value* numbers = inputs != nullptr ? inputs->find("numbers") : nullptr;
    if (numbers == nullptr || !numbers->is_array()) return "other: " + ze::json::write(out);
    std::string text;
    for (size_t k = 0; k < numbers->size(); ++k) {
        const ze::json::Value& x = numbers->as_array()[k];
        text += (k == 0 ? "" : ",") + (x.is_number() ? std::to_string(static_cast<long long>(x.as_double())) : "?");
    }
    return text;
}

std::string question_of(const std::string& list) { return "What is the gcd of " + list + "?"; }

TEST(GroupedEntries, WhatDrawsNothingNeverChangesAGroupedNumber) {
    const std::vector<char32_t> silent = silent_chars();
    ASSERT_GT(silent.size(), 400u);
    const std::vector<Grouped> entries = grouped_entries();
    constexpr size_t kShapes = (sizeof kSeparators / sizeof kSeparators[0]) * 3;  // separator, position
    size_t places = 0;
    for (const Grouped& g : entries) places += g.chars.size() + 1;
    size_t lists = 0, grouped_reads = 0, faults = 0;
    std::vector<std::string> shown_faults;
    const auto fault = [&](std::string what) {
        ++faults;
        if (shown_faults.size() < 12) shown_faults.push_back(ze::visible_controls(what));
    };
    // The form's reading of the texts without what draws nothing, once each.
    std::unordered_map<std::string, std::string> plain_reading;
    const auto form_as_read = [&](const std::string& text) {
        auto [at, fresh] = plain_reading.try_emplace(text);
        if (fresh) at->second = form_reading(text);
        return at->second;
    };
    // The questions to ask, each with the question its answer must equal,
    // and the form's reading of its list.
    std::vector<std::pair<std::string, std::string>> asked;
    std::unordered_map<std::string, std::string> form_of_question;
    size_t turn = 0;
    for (size_t ci = 0; ci < silent.size(); ++ci) {
        const std::string c = ze::utf8_char(silent[ci]);
        // The characters of the issue, the common ones and the first and last
        // of the code space stand in lists of every separator and position;
        // the others take the shapes in turn, and the questions one place each.
        const char32_t u = silent[ci];
        const bool every = ci == 0 || ci + 1 == silent.size() || u == 0x200B || u == 0x200C || u == 0x2060 ||
                           u == 0x2061 || u == 0xFEFF || u == 0x00AD || u == 0x180E || u == 0x3164;
        size_t place_index = 0;
        for (const Grouped& g : entries) {
            const std::string plain = joined(g.chars);
            for (size_t place = 0; place <= g.chars.size(); ++place, ++place_index, ++turn) {
                std::vector<std::string> with = g.chars, spaced = g.chars;
                with.insert(with.begin() + static_cast<std::ptrdiff_t>(place), c);
                spaced.insert(spaced.begin() + static_cast<std::ptrdiff_t>(place), " ");
                const std::string entry = joined(with);
                const bool edge = place == 0 || place == g.chars.size();
                // The number field reads the entry as it reads it without.
                if (const long long field = field_reading(entry); field != g.value)
                    fault("number field: " + entry + " -> " + std::to_string(field));
                // A JSON list's text entry is the number field's.
                if (const std::string json = json_reading({"12", entry, "18"});
                    json != "12," + std::to_string(g.value) + ",18")
                    fault("JSON list: " + entry + " -> " + json);
                const bool ask_here = every || place_index == ci % places;
                for (size_t shape = 0; shape < kShapes; ++shape) {
                    const bool chosen = shape == turn % kShapes;
                    if (!every && !chosen) continue;
                    const std::string sep = kSeparators[shape / 3];
                    const size_t position = shape % 3;
                    const std::string list = list_of(entry, position, sep);
                    // Inside an entry what draws nothing is passed over; at
                    // its edge it is a blank, and at the list's ends nothing.
                    const bool list_end = (place == 0 && position == 0) || (place == g.chars.size() && position == 2);
                    const std::string as_read = list_of(edge && !list_end ? joined(spaced) : plain, position, sep);
                    const std::string got = form_reading(list), want = form_as_read(as_read);
                    ++lists;
                    if (got != want) fault("form: " + list + " -> " + got + ", as " + as_read + " -> " + want);
                    if (got.find(std::to_string(g.value)) != std::string::npos) ++grouped_reads;
                    if (ask_here && chosen) {
                        asked.emplace_back(question_of(list), question_of(as_read));
                        form_of_question.emplace(question_of(list), got);
                    }
                }
            }
        }
        // A joiner, what draws nothing and a line end read as the joiner alone.
        for (const char* eol : {"\n", "\r\n"}) {
            const std::string list = std::string("84 and") + c + eol + "36";
            const std::string got = form_reading(list);
            ++lists;
            if (got != "84,36") fault("form: " + list + " -> " + got);
            if (ci % 8 == 0 || every) {
                asked.emplace_back(question_of(list), question_of(std::string("84 and") + eol + "36"));
                form_of_question.emplace(question_of(list), got);
            }
        }
    }
    // The reader: each question answered as the same question without what
    // draws nothing (a blank at an entry's edge), and with the form's values.
    std::vector<std::string> questions;
    std::unordered_map<std::string, std::string> oracle_of;
    for (const auto& [q, oracle] : asked)
        if (oracle_of.emplace(q, oracle).second) questions.push_back(q);
    std::unordered_map<std::string, bool> oracle_seen;
    for (const auto& [q, oracle] : asked)
        if (oracle_seen.emplace(oracle, true).second && !oracle_of.contains(oracle)) questions.push_back(oracle);
    std::mutex lock;
    std::unordered_map<std::string, std::string> answer;
    const dm::WatchResult r = dm::ask_each_within(questions, 5.0, [&](const std::string& q, std::vector<std::string>&) {
        const std::string got = reader_reading(q);
        const std::lock_guard<std::mutex> hold(lock);
        answer[q] = got;
    });
    dm::end_after_hang(r);
    size_t answered = 0;
    for (const auto& [q, oracle] : oracle_of) {
        const std::string got = answer.at(q), want = answer.at(oracle);
        if (got != want) fault("reader: " + q + " -> " + got + ", as " + oracle + " -> " + want);
        if (got == "withheld") continue;
        ++answered;
        if (got != form_of_question.at(q))
            fault("reader and form: " + q + " -> " + got + ", form " + form_of_question.at(q));
    }
    for (const std::string& f : shown_faults) ADD_FAILURE() << f;
    EXPECT_EQ(faults, 0u);
    EXPECT_GT(grouped_reads, lists / 4);
    EXPECT_GT(answered, oracle_of.size() / 4);
    std::printf("  %zu characters that draw nothing, %zu lists, %zu read with the grouped number, %zu questions, %zu "
                "answered\n",
                silent.size(), lists, grouped_reads, oracle_of.size(), answered);
}

}  // namespace
