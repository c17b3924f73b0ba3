// The list grammar every list input is read by: a list cut at every blank,
// comma and semicolon, digit groups of three inside an entry where the list
// shows them, and a refusal for every list that could be read as other
// numbers.
#include "solver/list_text.h"

#include <gtest/gtest.h>
#include <unicode/uchar.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "base/typed_chars.h"
#include "base/utf8.h"
#include "solver/coerce.h"

namespace ze {
namespace {

// "[2520|3150]", or "!" and the refusal.
std::string read(std::string_view text, ListReading reading = ListReading::Plain) {
    const ListText list = read_list_text(text, "x", reading);
    if (!list.refusal.empty()) return "!" + list.refusal;
    std::string out = "[";
    for (size_t i = 0; i < list.entries.size(); ++i) out += (i ? "|" : "") + list.entries[i];
    return out + "]";
}

struct Row {
    const char* text;
    const char* expected;
};

TEST(ListText, EachListHasOneSeparator) {
    const Row rows[] = {
        // The same two numbers, written in groups, with every separator.
        {"2 520; 3 150", "[2520|3150]"},
        {"2 520, 3 150", "[2520|3150]"},
        {"2 520\n3 150", "[2520|3150]"},
        {"2 520\r\n3 150", "[2520|3150]"},
        {"2 520\r3 150", "[2520|3150]"},
        {"2 520\v3 150", "[2520|3150]"},
        {"2 520\f3 150", "[2520|3150]"},
        {"2 520\u00853 150", "[2520|3150]"},
        {"2 520\u20283 150", "[2520|3150]"},
        {"2 520\u20293 150", "[2520|3150]"},
        {"1,500; 2,500", "[1500|2500]"},
        {"1,500\n2,500", "[1500|2500]"},
        // A comma glued before three digits, in a list that also writes ", ",
        // may join digit groups or separate entries.
        {"1,500, 2,500",
         "!x: cannot tell whether '1,500' is one number or a list; write a number as '2520' and a list as '2520, 3150'"},
        {"1'000; 2\u2019000", "[1000|2000]"},
        {"1.000.000; 2", "[1000000|2]"},
        {"1,234.5; \u22121 000; +2 000", "[1234.5|-1000|+2000]"},
        // A single point is a fraction's.
        {"2.520; 3.150", "!x: cannot read '2.520': it could be 2.52 or 2520; write which, as '2.52' or '2520'"},
        // Lists as they were always read.
        {"12;18;30", "[12|18|30]"},
        {"[12, 18, 30]", "[12|18|30]"},
        {"12,18,30", "[12|18|30]"},
        {"3,3,2,2,2", "[3|3|2|2|2]"},
        {"12 18 30", "[12|18|30]"},
        {"84   36", "[84|36]"},
        {"1,\n2,\n3", "[1|2|3]"},
        {"1;\r\n2;\r\n3", "[1|2|3]"},
        {"1\n\n2", "[1|2]"},
        {"1,,2", "[1|2]"},
        {"x, 2.5, 1e3", "[x|2.5|1e3]"},
        {"", "[]"},
        {"[ ]", "[]"},
        {" , ; \n ", "[]"},
        // Two separators between entries.
        {"8\n4, 36",
         "!x: cannot read the entry '4, 36': the list mixes separators; write the entries with one separator, e.g. "
         "'2520, 3150'"},
        {"1, 2; 3",
         "!x: cannot read the entry '1, 2': the list mixes separators; write the entries with one separator, e.g. "
         "'2520, 3150'"},
        {"1\n2; 3",
         "!x: cannot read the entry '1\\u000a2': the list mixes separators; write the entries with one separator, e.g. "
         "'2520, 3150'"},
        // A blank that cannot stand between digit groups separates, as in
        // any list. Only a space, a no-break, thin or narrow no-break space
        // stands between them; a tab or any other blank never does.
        {"4, 6, 1 0", "[4|6|1|0]"},
        {"[4; 6 10]", "[4|6|10]"},
        {"3 3 2 2\n2 1 1", "[3|3|2|2|2|1|1]"},
        {"1\u2009000; 2\u202f000; 3\u00a0000", "[1000|2000|3000]"},
        // Beside semicolons or commas, any other blank between digits is
        // refused, whatever the digits: it neither joins digit groups nor
        // is the list's separator. Before: "58\t370; 628" read three
        // numbers where "1\t000; 2" was refused.
        {"1\t000; 2",
         "!x: cannot read the entry '1\\u0009000': it holds a tab between digits, which joins no digit groups; write "
         "one number as '1000', or the entries with ';' between them, as in '1; 000'"},
        {"58\t370; 628",
         "!x: cannot read the entry '58\\u0009370': it holds a tab between digits, which joins no digit groups; write "
         "one number as '58370', or the entries with ';' between them, as in '58; 370'"},
        {"1\u3000000; 2\u2007000",
         "!x: cannot read the entry '1\\u3000000': it holds an ideographic space between digits, which joins no digit "
         "groups; write one number as '1000', or the entries with ';' between them, as in '1; 000'"},
        {"58\t370\n628", "[58|370|628]"},
        // Blanks read both ways in one list.
        {"1 000; 2 1",
         "!x: cannot read '1 000; 2 1': its blanks separate digit groups in one place and entries in another; write a "
         "number as '2520' and a list as '2520, 3150'"},
        {"9 089\t86\u00a0132",
         "!x: cannot read '9 089\\u000986\u00a0132': its blanks separate digit groups in one place and entries in "
         "another; write a number as '2520' and a list as '2520, 3150'"},
        {"1\u00a0000 003",
         "!x: cannot read the entry '1\u00a0000 003': its digit groups are separated by a no-break space and a space; "
         "write it as '1000003'"},
        // Any other mark inside an entry.
        {"1 000,000; 2",
         "!x: cannot read the entry '1 000,000': a blank inside an entry only separates groups of three digits, as in "
         "'2 520'"},
        {"1,5\n2",
         "!x: cannot read the entry '1,5': a comma there separates no groups of three digits, so it may separate "
         "entries or begin a fraction; write two entries on two lines or a fraction as '1.5'"},
        {"[4; 6,10]",
         "!x: cannot read the entry '6,10': a comma there separates no groups of three digits, so it may separate "
         "entries or begin a fraction; write two entries as '6; 10' or a fraction as '6.10'"},
        {"2; 3 -1",
         "!x: cannot read the entry '3 -1': it may be the difference 3 - 1 or the two entries 3 and -1; write two "
         "entries as '3; -1' or a difference as its value"},
        // A stop, comma or semicolon of another script or width, and digits
        // of two scripts.
        {"12\uff0c18\uff0c30",
         "!x: cannot read '12\\uff0c18\\uff0c30': it holds '\\uff0c' (fullwidth comma); write ',' in its place, as "
         "in '12,18,30'"},
        {"12\u3001 18\u3001 30", "!x: cannot read '12\\u3001 18\\u3001 30': it holds '\\u3001' (ideographic comma); "
                                  "write ',' in its place, as in '12, 18, 30'"},
        {"12\uff1b18", "!x: cannot read '12\\uff1b18': it holds '\\uff1b' (fullwidth semicolon); write ';' in its "
                        "place, as in '12;18'"},
        {"12, 18\u3002", "!x: cannot read '12, 18\\u3002': it holds '\\u3002' (ideographic full stop); write the list "
                         "without it"},
        {"\uff11\uff12, 18, 30",
         "!x: cannot read the entry '\\uff11\\uff12': its digit '\\uff11' (fullwidth digit one) is of another script "
         "than the other digits of the list; write all digits in one script, as in '12'"},
        {"10,20, 30", "[10|20|30]"},
        {"1'00; 2",
         "!x: cannot read the entry \"1'00\": an apostrophe inside an entry only separates groups of three digits, as "
         "in \"2'520\""},
        // A separator that could also stand between digit groups separates,
        // unless a group of three digits beginning with 0 shows it marks them.
        {"2 520 3 150", "[2|520|3|150]"},
        {"5 10 100 200", "[5|10|100|200]"},
        {"1 000 000", "[1000000]"},
        {"1,000,003", "[1000003]"},
        {"1,000 2,000", "[1000|2000]"},
        {"1 000,2 000", "[1000|2000]"},
        {"1,000,500",
         "!x: cannot tell whether '1,000,500' is one number or a list; write a number as '2520' and a list as '2520, "
         "3150'"},
        {"5 100 000",
         "!x: cannot tell whether '5 100 000' is one number or a list; write a number as '2520' and a list as '2520, "
         "3150'"},
        {"10 000 5",
         "!x: cannot read '10 000 5': its blanks separate digit groups in one place and entries in another; write a "
         "number as '2520' and a list as '2520, 3150'"},
        {"1\u00a0000 500",
         "!x: cannot tell whether '1\u00a0000 500' is one number or a list; write a number as '2520' and a list as "
         "'2520, 3150'"},
        // A comma after groups joined by blanks may begin a fraction.
        {"47 021,429",
         "!x: cannot tell whether '47 021,429' is one number or a list; write a number as '2520' and a list as '2520, "
         "3150'"},
        {"1 000,5",
         "!x: cannot tell whether '1 000,5' is one number or a list; write a number as '2520' and a list as '2520, "
         "3150'"},
        {"1234,000",
         "!x: cannot read the entry '1234,000': a comma inside an entry only separates groups of three digits, as in "
         "'2,520'"},
        {"1 000,000",
         "!x: cannot read the entry '1 000,000': a blank inside an entry only separates groups of three digits, as in "
         "'2 520'"},
        // Lone blanks and commas, neither wholly marking groups.
        {"2 520,3 150",
         "!x: cannot read the entry '2 520': the list mixes separators; write the entries with one separator, e.g. "
         "'2520, 3150'"},
        {"12,18 30",
         "!x: cannot read the entry '18 30': the list mixes separators; write the entries with one separator, e.g. "
         "'2520, 3150'"},
        // Full-width brackets are brackets; a stop after them is no entry.
        {"\uff3b12, 18\uff3d", "[12|18]"},
        {"\uff0812, 18]",
         "!x: cannot read the entry '\\uff0812': brackets only enclose the whole list, as in '[12, 18, 30]'"},
        {"[12, 18, 30].", "!x: cannot read the full stop after the list '[12, 18, 30]'; write the list without it"},
        {"12, 18, 30.", "[12|18|30.]"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(read(r.text), r.expected) << r.text;
        // The count before the reading agrees with it.
        const ListText list = read_list_text(r.text, "x");
        if (list.refusal.empty()) {
            EXPECT_EQ(list_text_count(r.text), list.entries.size()) << r.text;
        }
    }
}

// The numbers a vector input reads from a list text; none when refused.
std::optional<std::vector<double>> numbers_of(const std::string& text) {
    InputSpec spec;
    spec.symbol = "x";
    spec.type = "vector";
    const CoerceAnswer a = coerce_input(spec, InputValue::text(text));
    if (!a.value) return std::nullopt;
    return a.value->as_vector();
}

std::vector<double> numbers_from(const std::vector<std::string>& texts) {
    std::vector<double> out;
    for (const std::string& t : texts) out.push_back(std::stod(t));
    return out;
}

char32_t first_char(std::string_view s) {
    size_t i = 0;
    return next_utf8_char(s, i);
}

// A list of two or three entries written in digit groups, joined by one
// separator. Every separator the reader takes between entries, and every
// white space character as the separator of a list written with blanks,
// meets every mark of digit groups, in regular and irregular groups: the
// list is read as its entries, or as its plain cut where the mark is also
// a separator of the list or a blank that cannot stand between digit
// groups, or refused; never as other numbers.
TEST(ListText, EverySeparatorMeetsEveryGroupMark) {
    std::vector<std::string> separators = {",",    ", ", " , ", ";",      "; ",     " ; ",    "\n",  "\r\n", "\r",
                                           "\v",   "\f", " \n ", "\u0085", "\u2028", "\u2029", ",\n", ";\r\n"};
    size_t blanks = 0;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        if (is_white_space_char(c)) {
            separators.push_back(utf8_char(c));  // a list written with blanks, or one entry a line
            ++blanks;
        }
    }
    EXPECT_EQ(blanks, 25u);  // Unicode White_Space
    const std::vector<std::string> marks = {" ", "\u00a0", "\u2009", "\u202f", ",", "'", "\u2019", "."};
    struct Grouping {
        std::vector<std::vector<std::string>> groups;  // each entry's digit groups
        bool regular;
    };
    const Grouping groupings[] = {
        {{{"2", "520"}, {"3", "150"}}, true},
        {{{"1", "234", "567"}, {"-7", "654", "321"}, {"12", "000", "000"}}, true},
        {{{"999", "999"}, {"1", "000"}}, true},
        {{{"25", "20"}, {"31", "50"}}, false},
        {{{"1", "0000"}, {"2", "000"}}, false},
        {{{"1234", "567"}, {"8", "910"}}, false},
        {{{"1", "00", "000"}, {"7", "000"}}, false},
    };
    size_t lists = 0, read_whole = 0;
    for (const std::string& sep : separators) {
        // A separator of white space alone, with no line break in it, makes
        // a list written with blanks.
        bool blank_list = true;
        for (size_t i = 0; i < sep.size();) {
            const char32_t c = next_utf8_char(sep, i);
            blank_list = blank_list && is_white_space_char(c) && !(c >= '\n' && c <= '\r') && c != 0x85 &&
                         c != 0x2028 && c != 0x2029;
        }
        for (const std::string& mark : marks) {
            for (const Grouping& g : groupings) {
                std::string text;
                std::vector<std::string> intended, written, pieces;
                for (size_t e = 0; e < g.groups.size(); ++e) {
                    std::string entry, digits;
                    for (size_t k = 0; k < g.groups[e].size(); ++k) {
                        entry += (k ? mark : "") + g.groups[e][k];
                        digits += g.groups[e][k];
                        pieces.push_back(g.groups[e][k]);
                    }
                    text += (e ? sep : "") + entry;
                    intended.push_back(digits);
                    written.push_back(entry);
                }
                ++lists;
                const std::optional<std::vector<double>> got = numbers_of(text);
                if (!got) continue;  // refused
                // Besides the intended numbers, a single point is read as a
                // fraction's ("25.20"); and where the mark is also a
                // separator of the list, the groups are entries ("25 20 31 50"
                // and "2 520 3 150" are four, "25,20,31,50" and "2,520, 3,150"
                // too), and so they are where a blank cannot stand between
                // digit groups ("25 20; 31 50").
                const bool one_point = mark == "." && g.groups[0].size() == 2;
                const bool blank_mark = is_white_space_char(first_char(mark));
                const bool mark_separates = (blank_list && blank_mark) || (blank_mark && !g.regular) ||
                                            (mark == "," && sep.find(',') != std::string::npos);
                const bool whole = g.regular && *got == numbers_from(intended);
                const bool ok = whole || (one_point && *got == numbers_from(written)) ||
                                (mark_separates && *got == numbers_from(pieces));
                std::string shown;
                for (const double d : *got) shown += std::to_string(d) + " ";
                EXPECT_TRUE(ok) << "separator " << visible_controls(sep) << " mark " << visible_controls(mark) << " text "
                                << visible_controls(text) << " -> " << shown;
                read_whole += whole ? 1 : 0;
            }
        }
    }
    EXPECT_EQ(lists, separators.size() * marks.size() * std::size(groupings));
    // Regular groups are read whole except where the list's separator could
    // also stand between them.
    EXPECT_GT(read_whole, lists / 4);
}

// The numbers of the plain cut of a list (at every blank, comma and
// semicolon), when every piece reads as a number.
std::optional<std::vector<double>> plain_cut(const std::string& text) {
    std::vector<double> out;
    for (const std::string& piece : split_list_text(text)) {
        const TextResult<double> d = input_to_number(InputValue::text(piece), "x");
        if (!d.ok()) return std::nullopt;
        out.push_back(d.value());
    }
    return out;
}

// Every character of every plane between two entries written in groups:
// the list is the two numbers, its plain cut, or it is refused. (A digit
// would change the numbers, and what draws nothing is passed over before
// the list is read.)
TEST(ListText, EveryCharacterBetweenTwoGroupedEntries) {
    const std::vector<std::pair<std::string, std::string>> entries = {
        {"2 520", "3 150"}, {"2,520", "3,150"}, {"2'520", "3'150"}, {"2.520.000", "3.150.000"}};
    const std::vector<std::vector<double>> intended = {{2520, 3150}, {2520, 3150}, {2520, 3150}, {2520000, 3150000}};
    size_t read_whole = 0, checked = 0;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if ((c >= 0xD800 && c <= 0xDFFF) || (c >= '0' && c <= '9') || char_kind(c) == CharKind::Silent) continue;
        const std::string mark = utf8_char(c);
        // Every plane with blanks; the characters of the first plane also
        // run into the entries, with each mark of groups.
        for (size_t k = 0; k < entries.size(); ++k) {
            if (c > 0xFFFF && k > 0) break;
            for (const std::string& between : {mark, " " + mark + " "}) {
                if (c > 0xFFFF && between == mark) continue;
                const std::string text = entries[k].first + between + entries[k].second;
                const std::optional<std::vector<double>> got = numbers_of(text);
                ++checked;
                if (!got) continue;
                // Where the character is itself a separator of the list, or
                // joins two groups into a number of its own, the plain cut
                // is the reading ("2 520 3 150", "2,520,3,150", "2 520.3 150").
                const bool as_cut = plain_cut(text) == got;
                EXPECT_TRUE(*got == intended[k] || as_cut)
                    << "U+" << std::hex << static_cast<uint32_t>(c) << " in " << visible_controls(text);
                read_whole += *got == intended[k] ? 1 : 0;
            }
        }
    }
    EXPECT_GT(checked, 1000000u);
    EXPECT_GT(read_whole, 0u);
}

// A seeded stream of draws below n.
struct Draws {
    uint64_t state;
    uint64_t operator()(uint64_t n) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return (state >> 33) % n;
    }
};

enum class ListStyle : uint8_t { Blank, Comma, CommaBlank, Semicolon, LineBreak };

struct ListShape {
    ListStyle style;
    const char* open;
    const char* close;
    int ends;      // 1: a separator at the start, 2: at the end, 3: both
    bool mixed;    // one blank added to one separator, or dropped from it
    bool grouped;  // numbers of four digits or more may be written in groups
    bool kinds;    // blanks of every kind, mixed, where a blank is written
    bool spread;   // some separators replaced by a blank that cannot stand between digit groups
};

struct WrittenList {
    std::string text;
    std::vector<double> numbers;
    bool plain = true;    // no number written in groups
    bool spread = false;  // some separator replaced by a blank
};

const char* separator_of(ListStyle style) {
    switch (style) {
        case ListStyle::Blank: return " ";
        case ListStyle::Comma: return ",";
        case ListStyle::CommaBlank: return ", ";
        case ListStyle::Semicolon: return ";";
        case ListStyle::LineBreak: return "\n";
    }
    return " ";
}

bool is_line_break(char32_t c) { return (c >= '\n' && c <= '\r') || c == 0x85 || c == 0x2028 || c == 0x2029; }

// Every blank: white space that breaks no line (a space, a tab, a no-break,
// thin or ideographic space, ...).
const std::vector<std::string>& every_blank() {
    static const std::vector<std::string> blanks = [] {
        std::vector<std::string> out;
        for (char32_t c = 0; c <= 0x3000; ++c)
            if (is_white_space_char(c) && !is_line_break(c)) out.push_back(utf8_char(c));
        return out;
    }();
    return blanks;
}

// A blank: a space, or with `kinds` one of every kind.
std::string blank(Draws& draw, bool kinds) {
    return kinds ? every_blank()[draw(every_blank().size())] : std::string(" ");
}

// A blank that locales write between digit groups: a space, or with
// `kinds` a no-break, thin or narrow no-break space too.
std::string group_blank(Draws& draw, bool kinds) {
    const char* const blanks[] = {" ", "\u00a0", "\u2009", "\u202f"};
    return kinds ? std::string(blanks[draw(std::size(blanks))]) : std::string(" ");
}

// The mark of a number's digit groups: never a separator of the list, but
// where a group of three digits beginning with 0 shows the mark. One entry
// alone has no separator to tell its groups from entries.
std::string group_mark(Draws& draw, ListStyle style, bool zero_led, size_t entries, bool kinds) {
    const std::vector<std::string> any = {" ", ",", "'", "\u2009", "\u00a0"};
    const auto of = [&](std::string mark) {
        return kinds && is_white_space_char(first_char(mark)) ? group_blank(draw, true) : mark;
    };
    if (entries == 1) return zero_led && draw(2) == 0 ? of(draw(2) ? " " : ",") : std::string("'");
    switch (style) {
        case ListStyle::Semicolon:
        case ListStyle::LineBreak: return of(any[draw(any.size())]);
        case ListStyle::CommaBlank:
            return of(zero_led ? any[draw(any.size())] : std::vector<std::string>{" ", "'", "\u2009"}[draw(3)]);
        case ListStyle::Blank: return zero_led && draw(2) == 0 ? of(" ") : std::string("'");
        case ListStyle::Comma: return zero_led && draw(2) == 0 ? std::string(",") : std::string("'");
    }
    return "'";
}

// Whether a blank between two numbers as written cannot stand between digit
// groups: the second is not three digits long, or the first is more than
// three digits long. (Before a sign a blank may also stand in a difference,
// "12 -18", and is not drawn.)
bool only_a_separator(std::string before, std::string after) {
    // The pieces beside the blank: a number written in groups with blanks
    // meets it with its first or last group ("669 080" with "669").
    for (size_t i = 0; i < after.size();) {
        const size_t at = i;
        if (is_white_space_char(next_utf8_char(after, i))) {
            after.resize(at);
            break;
        }
    }
    for (size_t i = 0; i < before.size();)
        if (is_white_space_char(next_utf8_char(before, i))) before = before.substr(i), i = 0;
    const auto digits = [](const std::string& t) {
        for (const char c : t)
            if (c < '0' || c > '9') return std::string::npos;
        return t.size();
    };
    if (!(after[0] >= '0' && after[0] <= '9')) return false;
    const size_t first = digits(before), second = digits(after);
    return second != 3 || (first != std::string::npos && first > 3);
}

// 1 to 6 numbers of 1 to 7 digits, some signed, written in the shape.
WrittenList write_list(Draws& draw, const ListShape& shape) {
    WrittenList out;
    const size_t count = 1 + draw(6);
    std::vector<std::string> written;
    // A number written with blanks between its groups, none of which a
    // group beginning with 0 shows as such ("2 520"): with another blank as
    // a separator, the list reads as other numbers ("2 520 6").
    bool unshown_blank_groups = false;
    for (size_t e = 0; e < count; ++e) {
        const size_t digits = 1 + draw(7);
        uint64_t value = digits == 1 ? draw(10) : 1 + draw(9);
        for (size_t d = 1; d < digits; ++d) value = value * 10 + draw(10);
        const char* const signs[] = {"", "", "", "-", "+", "\u2212"};
        const std::string sign = signs[draw(std::size(signs))];
        std::string text = std::to_string(value);
        if (shape.grouped && value >= 1000 && draw(2) == 0) {
            // "1234567" -> "1", "234", "567"
            std::vector<std::string> groups;
            for (size_t at = text.size() % 3 == 0 ? 3 : text.size() % 3; !text.empty(); at = 3) {
                groups.push_back(text.substr(0, at));
                text = text.substr(at);
            }
            bool zero_led = false;
            for (size_t k = 1; k < groups.size(); ++k) zero_led = zero_led || groups[k][0] == '0';
            const std::string mark = group_mark(draw, shape.style, zero_led, count, shape.kinds);
            // With blanks of every kind, one number in four mixes them.
            const bool each_its_own = shape.kinds && is_white_space_char(first_char(mark)) && draw(4) == 0;
            for (size_t k = 0; k < groups.size(); ++k)
                text += (k ? (each_its_own ? group_blank(draw, true) : mark) : "") + groups[k];
            unshown_blank_groups = unshown_blank_groups || (is_white_space_char(first_char(mark)) && !zero_led);
            out.plain = false;
        }
        written.push_back(sign + text);
        out.numbers.push_back(sign.empty() || sign == "+" ? static_cast<double>(value) : -static_cast<double>(value));
    }
    const std::string separator =
        shape.style == ListStyle::Blank ? blank(draw, shape.kinds) : separator_of(shape.style);
    std::vector<std::string> between(count - 1, separator);
    if (shape.style == ListStyle::Semicolon && draw(2) == 0)
        for (std::string& s : between) s = "; ";
    if (shape.style == ListStyle::Blank)
        for (std::string& s : between) s = blank(draw, shape.kinds);
    if (shape.mixed && !between.empty()) {
        std::string& s = between[draw(between.size())];
        if (shape.style == ListStyle::CommaBlank) s = ",";
        else if (draw(2) == 0) s += " ";
        else s = " " + s;
    }
    // "[4; 6 10]", "12 18, 30": a blank where it can only separate. Beside
    // semicolons and commas it is one that may stand between digit groups:
    // any other blank between digits there is refused whatever the digits.
    const bool any_blank = shape.style == ListStyle::Blank || shape.style == ListStyle::LineBreak;
    if (shape.spread && !unshown_blank_groups)
        for (size_t k = 0; k < between.size(); ++k)
            if (draw(2) == 0 && only_a_separator(written[k], written[k + 1])) {
                between[k] = any_blank ? blank(draw, shape.kinds) : group_blank(draw, shape.kinds);
                out.spread = true;
            }
    // A typeset group blank (a no-break, thin or narrow no-break space)
    // before three digits joins them to the number before it: between two
    // entries there, a plain space separates them.
    for (size_t k = 0; k < between.size(); ++k)
        if ((between[k] == "\u00a0" || between[k] == "\u2009" || between[k] == "\u202f") &&
            written[k + 1].size() == 3 && written[k + 1].find_first_not_of("0123456789") == std::string::npos)
            between[k] = " ";
    out.text = shape.open;
    if (shape.ends & 1) out.text += separator;
    for (size_t e = 0; e < count; ++e) out.text += (e ? between[e - 1] : "") + written[e];
    if (shape.ends & 2) out.text += separator;
    out.text += shape.close;
    return out;
}

// How a reading used the blanks between two digits: as marks of digit
// groups inside an entry, or as separators between entries. The list's
// pieces (cut at every blank, comma and semicolon) are laid over the
// entries read; false when the entries are not made of whole pieces.
struct BlankUse {
    bool joins = false, separates = false;
};

bool blank_use(std::string_view text, const std::vector<std::string>& entries, BlankUse& use) {
    std::string_view body = trim_white_space(text);
    if (body.size() >= 2 && (body.front() == '[' || body.front() == '(' || body.front() == '{'))
        body = trim_white_space(body.substr(1, body.size() - 2));
    std::vector<std::string> pieces;
    std::vector<std::string> gaps;  // gaps[i] between pieces[i] and pieces[i + 1]
    std::string piece, gap;
    for (size_t i = 0; i < body.size();) {
        const size_t at = i;
        const char32_t c = next_utf8_char(body, i);
        const std::string_view ch = body.substr(at, i - at);
        if (c == ',' || c == ';' || is_white_space_char(c)) {
            if (!piece.empty()) pieces.push_back(std::exchange(piece, {}));
            gap += ch;
        } else {
            if (piece.empty() && !pieces.empty()) gaps.push_back(gap);
            if (piece.empty()) gap.clear();
            piece += ch;
        }
    }
    if (!piece.empty()) pieces.push_back(piece);
    // Digits and signs alone: a sign as the reading writes it, no marks.
    const auto bare = [](std::string t) {
        std::string out;
        for (size_t i = 0; i < t.size();) {
            const size_t at = i;
            const char32_t c = next_utf8_char(t, i);
            if (c == 0x2212) out += '-';
            else if (c != '.' && c != '\'' && c != 0x2019) out += t.substr(at, i - at);
        }
        return out;
    };
    const auto blank_between_digits = [&](size_t g) {
        const std::string& a = pieces[g];
        const std::string& b = pieces[g + 1];
        bool blanks = gaps[g].find_first_of(",;") == std::string::npos;
        for (size_t i = 0; i < gaps[g].size();)
            if (is_line_break(next_utf8_char(gaps[g], i))) blanks = false;
        return blanks && a.back() >= '0' && a.back() <= '9' && b[0] >= '0' && b[0] <= '9';
    };
    size_t p = 0;
    for (const std::string& entry : entries) {
        const std::string want = bare(entry);
        std::string got;
        const size_t first = p;
        while (p < pieces.size() && got.size() < want.size()) got += bare(pieces[p++]);
        if (got != want) return false;
        for (size_t g = first; g + 1 < p; ++g) use.joins = use.joins || blank_between_digits(g);
        if (p < pieces.size()) use.separates = use.separates || blank_between_digits(p - 1);
    }
    return p == pieces.size();
}

// Whether a list holds a blank that never joins digit groups (any but the
// four of is_digit_group_blank, a tab or a line break) between digits that
// groups of three could be: "79\u2007676" is one number or several, and the
// list of blanks that holds it is refused (issue 106, B).
bool odd_blank_between_groups(std::string_view text) {
    std::vector<char32_t> c;
    for (size_t i = 0; i < text.size();) c.push_back(next_utf8_char(text, i));
    const auto digit = [&](size_t k) { return k < c.size() && c[k] >= '0' && c[k] <= '9'; };
    for (size_t k = 1; k + 3 < c.size(); ++k) {
        if (!is_white_space_char(c[k]) || is_digit_group_blank(c[k]) || c[k] == '\t' || is_line_break(c[k])) continue;
        size_t head = 0;
        while (head < k && digit(k - 1 - head)) ++head;
        if (head == 0 || head > 3 || (head > 1 && c[k - head] == '0')) continue;
        if (digit(k + 1) && digit(k + 2) && digit(k + 3) && !digit(k + 4)) return true;
    }
    return false;
}

// Whether a typeset group blank (a no-break, thin or narrow no-break space)
// stands alone between a digit and exactly three digits: there it marks
// digit groups, and the digits are one number or the list is refused.
bool typeset_blank_before_group(std::string_view text) {
    std::vector<char32_t> c;
    for (size_t i = 0; i < text.size();) c.push_back(next_utf8_char(text, i));
    const auto digit = [&](size_t k) { return k < c.size() && c[k] >= '0' && c[k] <= '9'; };
    for (size_t k = 1; k + 3 < c.size(); ++k)
        if ((c[k] == 0x00A0 || c[k] == 0x2009 || c[k] == 0x202F) && digit(k - 1) && digit(k + 1) && digit(k + 2) &&
            digit(k + 3) && !digit(k + 4))
            return true;
    return false;
}

// Random lists of 1 to 6 entries of 1 to 7 digits, some signed, written in
// every style: with blanks, commas without and with a blank, semicolons or
// line breaks; with no brackets or square, round or curly ones; with a
// separator at the end, at the start or both; with one blank added to or
// dropped from one separator; with numbers of four digits or more written
// in digit groups where a mark of groups may stand; with blanks of every
// kind, mixed, wherever a blank is written; and with separators replaced by
// a blank where it can only separate ("[4; 6 10]", "12 18, 30"). Each list
// is read as its numbers or refused, never as other numbers, and never with
// a blank between digits read as the mark of digit groups in one place and
// as a separator in another; and every list with one reading (one kind of
// separator besides blanks, no number written in groups) is read exactly
// as it is cut at every blank, comma and semicolon.
TEST(ListText, RandomListsInEveryStyleReadAsTheirNumbersOrAreRefused) {
    const ListStyle styles[] = {ListStyle::Blank, ListStyle::Comma, ListStyle::CommaBlank, ListStyle::Semicolon,
                                ListStyle::LineBreak};
    const std::pair<const char*, const char*> brackets[] = {{"", ""}, {"[", "]"}, {"(", ")"}, {"{", "}"}};
    Draws draw{83};
    size_t lists = 0, read = 0, refused = 0, exact = 0, exact_spread = 0, exact_kinds = 0;
    for (const ListStyle style : styles)
        for (const auto& [open, close] : brackets)
            for (int ends = 0; ends < 4; ++ends)
                for (const bool mixed : {false, true})
                    for (const bool grouped : {false, true})
                        for (const bool kinds : {false, true})
                            for (const bool spread : {false, true})
                                for (int n = 0; n < 40; ++n) {
                                    const ListShape shape{style, open, close, ends, mixed, grouped, kinds, spread};
                                    const WrittenList w = write_list(draw, shape);
                                    const std::string shown = visible_controls(w.text);
                                    ++lists;
                                    // A separator at an end of the list holds no entry: the
                                    // list field refuses it, naming it (issue 106, C).
                                    if (!empty_list_entry(w.text, "x").empty()) {
                                        EXPECT_FALSE(numbers_of(w.text)) << shown;
                                        continue;
                                    }
                                    const std::optional<std::vector<double>> got = numbers_of(w.text);
                                    const ListText list = read_list_text(w.text, "x");
                                    EXPECT_EQ(got.has_value(), list.refusal.empty()) << shown;
                                    if (got) {
                                        ++read;
                                        EXPECT_EQ(*got, w.numbers) << shown;
                                        EXPECT_EQ(list_text_count(w.text), got->size()) << shown;
                                        BlankUse use;
                                        EXPECT_TRUE(blank_use(w.text, list.entries, use)) << shown;
                                        EXPECT_FALSE(use.joins && use.separates) << shown;
                                    } else {
                                        ++refused;
                                        EXPECT_TRUE(list.refusal.starts_with("x: ")) << list.refusal;
                                    }
                                    // One kind of separator besides blanks (a blank beside
                                    // a semicolon or a line break belongs to it), no
                                    // number written in groups; a comma alone beside a
                                    // blank may be a decimal comma ("12,18 30").
                                    const bool one_kind =
                                        (!mixed || (style != ListStyle::Comma && style != ListStyle::CommaBlank)) &&
                                        !(style == ListStyle::Comma && w.spread) && !odd_blank_between_groups(w.text) &&
                                        !typeset_blank_before_group(w.text);
                                    if (!one_kind || !w.plain) continue;
                                    ++exact;
                                    exact_spread += w.spread ? 1 : 0;
                                    exact_kinds += kinds ? 1 : 0;
                                    ASSERT_TRUE(got.has_value()) << shown << ": " << list.refusal;
                                    // Round and curly brackets are read as square ones.
                                    std::string square = w.text;
                                    if (*open != 0) {
                                        square.front() = '[';
                                        square.back() = ']';
                                    }
                                    EXPECT_EQ(got, plain_cut(square)) << shown;
                                }
    EXPECT_EQ(lists, 5u * 4u * 4u * 2u * 2u * 2u * 2u * 40u);
    // The figures of the run: every plain list read, the doubtful ones refused.
    EXPECT_GT(read, lists / 2);
    EXPECT_GT(exact, lists / 4);
    EXPECT_GT(exact_spread, lists / 20);
    EXPECT_GT(exact_kinds, lists / 8);
    std::printf("random lists: %zu, read %zu, refused %zu, read exactly as cut %zu (with blanks spread %zu)\n", lists,
                read, refused, exact, exact_spread);
}

// Random lists with tabs among their digits: as the separator, beside
// another separator, or where a mark of digit groups would stand ("58\t370",
// "1\t000\t003"), among numbers written in groups with the blanks locales
// use. No tab is ever read as a mark of digit groups: no entry read joins
// digits from both sides of a tab. A list whose only blanks are tabs
// between plain numbers is read as its numbers.
TEST(ListText, ATabIsNeverAMarkOfDigitGroups) {
    const char* const separators[] = {", ", "; ", "\n", "\t", ",\t", "\t;", " ", "\t\t"};
    const char* const marks[] = {"\t", "\t", " ", "\u00a0", "\u2009", "\u202f", ","};
    Draws draw{2094};
    size_t lists = 0, read = 0, tabs_inside = 0, tab_lists_read = 0;
    for (int n = 0; n < 30000; ++n) {
        const char* separator = separators[draw(std::size(separators))];
        const size_t count = 1 + draw(6);
        std::string text;
        bool grouped = false, tab_inside = false;
        std::vector<double> plain;
        for (size_t e = 0; e < count; ++e) {
            const size_t digits = 1 + draw(7);
            uint64_t value = 1 + draw(9);
            for (size_t d = 1; d < digits; ++d) value = value * 10 + draw(10);
            std::string written = std::to_string(value);
            plain.push_back(static_cast<double>(value));
            if (value >= 1000 && draw(2) == 0) {
                const char* mark = marks[draw(std::size(marks))];
                std::string groups = written.substr(0, written.size() % 3 == 0 ? 3 : written.size() % 3);
                for (size_t at = groups.size(); at < written.size(); at += 3) groups += mark + written.substr(at, 3);
                written = groups;
                grouped = true;
                tab_inside = tab_inside || *mark == '\t';
            }
            text += (e ? separator : "") + written;
        }
        ++lists;
        tabs_inside += tab_inside ? 1 : 0;
        const ListText list = read_list_text(text, "x");
        const std::string shown = visible_controls(text);
        // Tabs alone between plain numbers: one reading.
        const bool tabs_only = !grouped && std::string_view(separator).find_first_not_of('\t') == std::string::npos;
        if (tabs_only) {
            ASSERT_TRUE(list.refusal.empty()) << shown << ": " << list.refusal;
            EXPECT_EQ(numbers_of(text), std::optional<std::vector<double>>(plain)) << shown;
        }
        if (!list.refusal.empty()) {
            EXPECT_TRUE(list.refusal.starts_with("x: ")) << list.refusal;
            continue;
        }
        ++read;
        tab_lists_read += tab_inside ? 1 : 0;
        // The pieces of the text, cut at every blank, comma and semicolon,
        // and whether a tab stands in the gap after each.
        std::vector<std::string> pieces;
        std::vector<bool> tab_after;
        std::string piece;
        bool tab = false;
        for (size_t i = 0; i < text.size();) {
            const size_t at = i;
            const char32_t c = next_utf8_char(text, i);
            if (c == ',' || c == ';' || is_white_space_char(c)) {
                if (!piece.empty()) {
                    pieces.push_back(std::exchange(piece, {}));
                    tab_after.push_back(false);
                }
                tab = tab || c == '\t';
                if (!tab_after.empty()) tab_after.back() = tab_after.back() || c == '\t';
                continue;
            }
            tab = false;
            piece += text.substr(at, i - at);
        }
        if (!piece.empty()) pieces.push_back(piece), tab_after.push_back(false);
        // Each entry read is made of whole pieces, none joined across a tab.
        size_t p = 0;
        for (const std::string& entry : list.entries) {
            std::string got;
            const size_t first = p;
            while (p < pieces.size() && got.size() < entry.size()) got += pieces[p++];
            ASSERT_EQ(got, entry) << shown;
            for (size_t k = first; k + 1 < p; ++k) EXPECT_FALSE(tab_after[k]) << "a tab joined digits in " << shown;
        }
        EXPECT_EQ(p, pieces.size()) << shown;
    }
    EXPECT_GT(read, lists / 3);
    EXPECT_GT(tabs_inside, lists / 10);
    EXPECT_GT(tab_lists_read, tabs_inside / 10);
    std::printf("lists with tabs: %zu, read %zu, with a tab inside a number %zu (read %zu)\n", lists, read, tabs_inside,
                tab_lists_read);
}

}  // namespace
}  // namespace ze

namespace ze {
namespace {

// The numbers of a list read with one meaning for each mark: the full stop
// and the comma each separate digit groups or are a decimal point, and each
// kind of blank (by index into `blanks`) joins digit groups or separates
// entries; the list's own separator (";" or a line break) always separates.
// None when the list cannot be read so: a group that is not three digits, a
// second point, a mark with no digits beside it.
std::optional<std::vector<double>> read_with_meanings(const std::string& text, bool stop_groups, bool comma_groups,
                                                      const std::vector<std::string>& blanks, unsigned blank_joins) {
    std::vector<double> out;
    std::string number;  // digits and the point as read
    size_t run = 0, groups = 0;
    bool grouped = false, point = false, any = false, negative = false;
    const auto end_number = [&]() -> bool {
        if (!any) return number.empty() && !negative;
        if (run == 0 || (grouped && !point && run != 3) || (grouped && groups == 0 && run > 3)) return false;
        out.push_back((negative ? -1 : 1) * std::stod(number));
        number.clear();
        run = groups = 0;
        grouped = point = any = negative = false;
        return true;
    };
    for (size_t i = 0; i < text.size();) {
        const size_t at = i;
        const char32_t c = next_utf8_char(text, i);
        const std::string ch = text.substr(at, i - at);
        if (c >= '0' && c <= '9') {
            number += static_cast<char>(c);
            ++run;
            any = true;
            continue;
        }
        if (c == '-' && !any && !negative) {
            negative = true;
            continue;
        }
        const auto blank = std::find(blanks.begin(), blanks.end(), ch);
        const bool is_blank = blank != blanks.end();
        if (is_blank && !any && !negative) continue;  // after a separator
        const bool joins = is_blank && ((blank_joins >> (blank - blanks.begin())) & 1u) != 0;
        if (c == ';' || is_line_break(c) || (is_blank && !joins)) {
            if (!end_number()) return std::nullopt;
            continue;
        }
        const bool group = (c == '.' && stop_groups) || (c == ',' && comma_groups) || joins;
        const bool decimal = (c == '.' && !stop_groups) || (c == ',' && !comma_groups);
        if (group) {
            // A group mark stands after one to three digits, then between groups of three.
            if (point || run == 0 || run > 3 || (grouped && run != 3)) return std::nullopt;
            grouped = true;
            ++groups;
            run = 0;
        } else if (decimal) {
            if (point || run == 0 || (grouped && run != 3)) return std::nullopt;
            point = true;
            number += '.';
            run = 0;
        } else {
            return std::nullopt;
        }
    }
    if (!end_number()) return std::nullopt;
    return out;
}

// Random lists of two to five numbers, separated by semicolons or line
// breaks, each written plain, in digit groups marked with a full stop, a
// comma or a blank, with a decimal point or a decimal comma, or with groups
// and a point of the other mark ("1,234.5", "1.234,5"); stops and commas
// mixed in one list, and every blank that breaks no line inside entries.
// Each list read gives each mark one meaning: its numbers are the list
// read with one meaning for the stop, one for the comma and one for each
// kind of blank; any other list is refused.
TEST(ListText, EachMarkHasOneMeaningInAList) {
    const std::vector<std::string>& blanks = every_blank();
    Draws draw{1000};
    size_t lists = 0, read = 0, stops_both_ways = 0;
    for (size_t b = 0; b < blanks.size(); ++b)
        for (int n = 0; n < 600; ++n) {
            const std::string& blank = blanks[b];
            const size_t count = 2 + draw(4);
            std::string text;
            bool stop_groups = false, stop_points = false;
            for (size_t e = 0; e < count; ++e) {
                uint64_t whole = draw(3) == 0 ? draw(1000) : 1000 + draw(9999000);
                const std::string digits = std::to_string(whole);
                std::string fraction = std::to_string(draw(1000));
                if (draw(2)) fraction = std::string(3 - std::min<size_t>(3, fraction.size()), '0') + fraction;
                std::string groups;  // the digits in groups of three, marked by '|'
                for (size_t k = 0; k < digits.size(); ++k) {
                    if (k != 0 && (digits.size() - k) % 3 == 0) groups += '|';
                    groups += digits[k];
                }
                const auto marked = [&](const std::string& mark) {
                    std::string out;
                    for (const char c : groups) out += c == '|' ? mark : std::string(1, c);
                    return out;
                };
                std::string written;
                switch (draw(8)) {
                    case 0: written = digits; break;
                    case 1: written = marked("."), stop_groups = stop_groups || whole >= 1000; break;
                    case 2: written = marked(","); break;
                    case 3: written = marked(blank); break;
                    case 4: written = digits + "." + fraction, stop_points = true; break;
                    case 5: written = digits + "," + fraction; break;
                    case 6: written = marked(",") + "." + fraction, stop_points = true; break;
                    default: written = marked(".") + "," + fraction, stop_groups = stop_groups || whole >= 1000; break;
                }
                if (draw(6) == 0) written = "-" + written;
                text += (e ? (draw(2) ? "; " : "\n") : "") + written;
            }
            ++lists;
            stops_both_ways += stop_groups && stop_points ? 1 : 0;
            const std::optional<std::vector<double>> got = numbers_of(text);
            if (!got) continue;
            ++read;
            // The kinds of blank the list holds, each joining or separating.
            std::vector<std::string> kinds;
            for (const std::string& k : blanks)
                if (text.find(k) != std::string::npos) kinds.push_back(k);
            bool one_meaning = false;
            for (int stop = 0; stop < 2 && !one_meaning; ++stop)
                for (int comma = 0; comma < 2 && !one_meaning; ++comma)
                    for (unsigned joins = 0; joins < (1u << kinds.size()) && !one_meaning; ++joins)
                        one_meaning = read_with_meanings(text, stop != 0, comma != 0, kinds, joins) == got;
            EXPECT_TRUE(one_meaning) << visible_controls(text) << " read as " << ::testing::PrintToString(*got);
        }
    EXPECT_GT(read, lists / 10);
    EXPECT_GT(stops_both_ways, lists / 10);
    std::printf("number lists: %zu, read %zu, stops written both ways %zu\n", lists, read, stops_both_ways);
}

}  // namespace
}  // namespace ze

namespace ze {
namespace {

// Every blank of Unicode (White_Space that breaks no line, every Zs among
// them), by one rule wherever it stands. Only the four blanks locales write
// between digit groups may do so, or set a sign apart from its digits; any
// other blank between digits beside semicolons or commas is refused, whatever
// the digits, naming it; in a list of blanks or lines, every blank separates.
TEST(ListText, EveryBlankByOneRule) {
    size_t blanks = 0;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        const bool space = u_charType(static_cast<UChar32>(c)) == U_SPACE_SEPARATOR;
        if (!(space || is_white_space_char(c)) || is_line_break(c)) continue;
        ++blanks;
        const std::string b = utf8_char(c);
        const bool group = is_digit_group_blank(c);
        const std::string shown = "U+" + std::to_string(static_cast<unsigned>(c));
        // A sign and its digits.
        std::string out, clause;
        EXPECT_EQ(number_as_entry("-" + b + "465508", "number", out, clause), group) << shown << " " << clause;
        if (group) EXPECT_EQ(out, "-465508") << shown;
        else EXPECT_NE(clause.find("parts the sign '-' from its number; write the sign next to its digits, as in "
                                   "'-465508'"),
                       std::string::npos)
                 << shown << " " << clause;
        EXPECT_EQ(read("\u2212" + b + "1; 4") == "[\u22121|4]", group) << shown << " " << read("\u2212" + b + "1; 4");
        // Inside an entry beside semicolons and commas: digit groups, or refused
        // whatever the digits.
        for (const char* sep : {"; ", ", "}) {
            const std::string shows_groups = std::string("1") + b + "234" + sep + "1" + b + "001" + b + "001";
            const std::string shows_none = std::string("30") + sep + "2" + sep + "489" + b + "877" + b + "716";
            if (group) {
                EXPECT_EQ(read(shows_groups), "[1234|1001001]") << shown;
                EXPECT_EQ(read(shows_none), "[30|2|489877716]") << shown;
                continue;
            }
            for (const std::string& text : {shows_groups, shows_none}) {
                const std::string got = read(text);
                EXPECT_TRUE(got.starts_with("!x: cannot read the entry ")) << shown << " " << got;
                EXPECT_NE(got.find("between digits, which joins no digit groups; write one number as '"),
                          std::string::npos)
                    << shown << " " << got;
            }
        }
        // Blanks alone, and lines of blanks: every blank separates.
        EXPECT_EQ(read("12" + b + "18" + b + "30"), "[12|18|30]") << shown;
        if (!group) {
            EXPECT_EQ(read("58" + b + "370\n628"), "[58|370|628]") << shown;
        }
    }
    EXPECT_GE(blanks, 18u);
}


struct ReadingRow {
    const char* text;
    const char* plain;   // as the form reads it
    const char* strict;  // as the question reader reads it; nullptr: as the form
};

// One reading wherever the list stands: bare, in ( ) or [ ], after a sign.
// Thousands commas beside ", " and digits after a typeset group blank give a
// text two readings, or one, the same in every place. The strict reading
// also refuses digits parted by a plain blank where the form separates them,
// and a text of digit groups with glued commas only.
TEST(ListText, OneReadingWhereverTheListStands) {
    const char* const kOneOrList = " is one number or a list; write a number as '2520' and a list as '2520, 3150'";
    const ReadingRow rows[] = {
        // Thousands commas in a comma list were read as more entries.
        // Before: 1, 234, 567, 2, 345, 678; 12, 345, 678, 18; 1, 234, 18;
        // 2, 357, 11; 100, 200, 300 (twice).
        {"1,234,567, 2,345,678", "!x: cannot tell whether '1,234,567'", nullptr},
        {"12,345,678, 18", "!x: cannot tell whether '12,345,678'", nullptr},
        {"1,234, 18", "!x: cannot tell whether '1,234'", nullptr},
        {"2,357, 11", "!x: cannot tell whether '2,357'", nullptr},
        {"100,200, 300", "!x: cannot tell whether '100,200'", nullptr},
        {"100, 200,300", "!x: cannot tell whether '200,300'", nullptr},
        {"[1,234, 18]", "!x: cannot tell whether '1,234'", nullptr},
        {"(1,234, 18)", "!x: cannot tell whether '1,234'", nullptr},
        {"+1,234, 18", "!x: cannot tell whether '+1,234'", nullptr},
        {"-1,234, 18", "!x: cannot tell whether '-1,234'", nullptr},
        {"1,234.5, 18", "!x: cannot tell whether '1,234.5'", nullptr},
        {"4,200,000, 6,300,000", "!x: cannot tell whether '4,200,000'", nullptr},
        // Glued commas only: the form cuts at every comma; the reader
        // withholds a text that also writes one number in groups. Before
        // (strict): 1, 234; 120, 180, 300.
        {"1,234", "[1|234]", "!x: cannot tell whether '1,234'"},
        {"120,180,300", "[120|180|300]", "!x: cannot tell whether '120,180,300'"},
        {"[120,180,300]", "[120|180|300]", "!x: cannot tell whether '120,180,300'"},
        // A plain blank between digits that joins no groups of three: the
        // form separates, the reader withholds, bare, in brackets and after
        // a sign alike. Before (strict): 84, 3, 6 and 1, 4, 4, 4, 6.
        {"84, 3 6", "[84|3|6]", "!x: cannot tell whether '3 6' is one number or several"},
        {"[84, 3 6]", "[84|3|6]", "!x: cannot tell whether '3 6' is one number or several"},
        {"(84, 3 6)", "[84|3|6]", "!x: cannot tell whether '3 6' is one number or several"},
        {"+84, 3 6", "[+84|3|6]", "!x: cannot tell whether '3 6' is one number or several"},
        {"12, +3 6", "[12|+3|6]", "!x: cannot tell whether '+3 6' is one number or several"},
        {"+1 4, 4, 4, 6", "[+1|4|4|4|6]", "!x: cannot tell whether '+1 4' is one number or several"},
        {"1 4, 4, 4, 6", "[1|4|4|4|6]", "!x: cannot tell whether '1 4' is one number or several"},
        {"+2 3, 5", "[+2|3|5]", "!x: cannot tell whether '+2 3' is one number or several"},
        {"[4; 6 10]", "[4|6|10]", "!x: cannot tell whether '6 10' is one number or several"},
        {"252 105", "[252|105]", "!x: cannot tell whether '252 105' is one number or several"},
        {"84,\n36", "[84|36]", nullptr},
        {"84\n36", "[84|36]", "!x: cannot tell whether '84\\u000a36' is one number or several"},
        // Digits after a typeset group blank: one number wherever the list
        // stands. Before: 84 and 360 in brackets, 84360 bare; 10 and 100.
        {"[84\u00a0360]", "[84360]", nullptr},
        {"84\u00a0360", "[84360]", nullptr},
        {"(84\u00a0360)", "[84360]", nullptr},
        {"+84\u00a0360", "[+84360]", nullptr},
        {"[10\u00a0100]", "[10100]", nullptr},
        {"10\u00a0100", "[10100]", nullptr},
        {"[10\u00a0100 and 7]", "[10100|7]", nullptr},
        {"10\u00a0100 and 7", "[10100|7]", nullptr},
        {"84\u00a0360, 12", "[84360|12]", nullptr},
        {"84\u2009360, 12", "[84360|12]", nullptr},
        {"84\u202f360, 12", "[84360|12]", nullptr},
        {"[84\u202f360 12]", "!x: cannot read '84\u202f360 12': its blanks separate digit groups in one place and entries "
                             "in another",
         nullptr},
        {"84, 1234\u00a0567",
         "!x: cannot read '1234\u00a0567': it holds a no-break space between digits, which separates only groups of "
         "three digits; write one number as '1234567', or the entries with ',' between them, as in '1234, 567'",
         nullptr},
        // Before fewer digits than three it only separates, in the form.
        {"84, 36\u00a012", "[84|36|12]", "!x: cannot tell whether '36\u00a012' is one number or several"},
        // A comma glued before fewer digits than three can only separate in
        // the form; the reader withholds it beside ", " or a joiner, as a
        // decimal comma or a slip, bare and in brackets alike. Before
        // (strict): answered in brackets, withheld bare.
        {"[84,36, 12]", "[84|36|12]",
         "!x: cannot read '84,36': a comma with no blank after it separates no groups of three digits, so it may "
         "separate entries or begin a fraction; write two entries as '84, 36' or a fraction as '84.36'"},
        {"84,36, 12", "[84|36|12]", "!x: cannot read '84,36': a comma with no blank after it"},
        {"84 and 36,5", "!x: cannot read the entry '84 and': the list mixes separators", nullptr},
        // Guard rows: read as they were.
        {"12, 18, 30", "[12|18|30]", nullptr},
        {"12,18,30", "[12|18|30]", nullptr},
        {"12,18, 30", "[12|18|30]", "!x: cannot read '12,18': a comma with no blank after it"},
        {"1,000, 2,000", "[1000|2000]", nullptr},
        {"12,000, 18,000", "[12000|18000]", nullptr},
        {"2 520; 3 150", "[2520|3150]", nullptr},
        {"1 000, 2 500", "[1000|2500]", nullptr},
        {"2.000.000; 1.000", "[2000000|1000]", nullptr},
        {"[12, 18, 30]", "[12|18|30]", nullptr},
        {"12, 18 and 30", "[12|18|30]", nullptr},
    };
    for (const ReadingRow& r : rows) {
        for (const ListReading reading : {ListReading::Plain, ListReading::Strict}) {
            const std::string want = reading == ListReading::Strict && r.strict != nullptr ? r.strict : r.plain;
            const std::string got = read(r.text, reading);
            const char* how = reading == ListReading::Strict ? " (strict)" : " (plain)";
            if (want.starts_with("!")) {
                EXPECT_TRUE(got.starts_with(want)) << r.text << how << " -> " << got;
                if (want.find("cannot tell whether") != std::string::npos && want.find(" or several") == std::string::npos) {
                    EXPECT_TRUE(got.ends_with(kOneOrList)) << r.text << how << " -> " << got;
                }
            } else {
                EXPECT_EQ(got, want) << r.text << how;
            }
        }
    }
}

// The grammar moves forward on every path: texts made of the characters that
// lists are written with, every shape a generator gives, each read plainly
// and strictly within a bound that only a hang passes: the longest texts
// take a few milliseconds, and each has 20 s.
TEST(ListText, EveryGeneratedTextReturns) {
    const std::vector<std::string> alphabet = {
        "0", "1", "2", "3", "5", "9", "000", "360", ",", ", ", ";", " ", "\u00a0", "\u2009", "\u202f", "\t", "\n",
        "\r\n", "\u3000", ".", "+", "-", "\u2212", "\u2013", "[", "]", "(", ")", "{", "}", "\uff3b", " and ", " or ",
        "a", "'", "\u2019", "_", "e", "\u0661", "\uff11", "\u27e8", "\u200b"};
    uint64_t state = 20261217;
    const auto next = [&] {
        state += 0x9E3779B97F4A7C15ull;
        uint64_t z = state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    };
    std::vector<std::string> texts;
    for (int n = 0; n < 20000; ++n) {
        std::string t;
        const size_t pieces = 1 + next() % 24;
        for (size_t k = 0; k < pieces; ++k) t += alphabet[next() % alphabet.size()];
        texts.push_back(std::move(t));
    }
    // Long texts of one shape each: a pasted list of many entries.
    for (const std::string& unit : {std::string("1,000, "), std::string("84\u00a0360 "), std::string("3 6, "),
                                    std::string("1,234,"), std::string("12;"), std::string("+1 4\n")}) {
        std::string t = "[";
        for (int k = 0; k < 20000; ++k) t += unit;
        texts.push_back(t + "]");
    }
    std::atomic<size_t> at{0};
    std::atomic<bool> done{false};
    std::thread worker([&] {
        for (size_t i = 0; i < texts.size(); ++i) {
            at.store(i);
            for (const ListReading reading : {ListReading::Plain, ListReading::Strict}) {
                const ListText list = read_list_text(texts[i], "x", reading);
                (void)list;
            }
        }
        done.store(true);
    });
    size_t seen = 0;
    auto since = std::chrono::steady_clock::now();
    while (!done.load()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const size_t now = at.load();
        if (now != seen) {
            seen = now;
            since = std::chrono::steady_clock::now();
            continue;
        }
        if (std::chrono::steady_clock::now() - since > std::chrono::seconds(20)) {
            // A thread that does not return cannot be stopped: name the text
            // and end the process.
            std::fprintf(stderr, "no return from the list text %zu: %s\n", now, texts[now].substr(0, 200).c_str());
            std::fflush(stderr);
            std::_Exit(1);
        }
    }
    worker.join();
}

// One number's text, as the number fields read it, and the first character
// of it that no number writes: the character after the longest start of the
// text that some number's text begins with.
TEST(NumberWriting, TheNumberAndTheFirstCharacterNoNumberWrites) {
    struct NumberRow {
        const char* text;
        std::optional<double> number;
        const char* unwritten;  // from the first character no number writes on; "" for none
    };
    const NumberRow rows[] = {
        {"1 000 003", 1000003, ""},
        {"1\u00a0000\u00a0003", 1000003, ""},
        {"1'000", 1000, ""},
        {"1\u2019000", 1000, ""},
        {"1,000,000", 1000000, ""},
        {"1.000.000", 1000000, ""},
        {"- 5", -5, ""},
        {"\u2212 1 000", -1000, ""},
        {"+7", 7, ""},
        {"4.00", 4, ""},
        {"2.5", 2.5, ""},
        {"1.01E+2", 101, ""},
        {"1e20", 1e20, ""},
        {"99999999999999999999", 1e20, ""},
        // Starts of a number: nothing in them is foreign, and none is read.
        {"1,0", std::nullopt, ""},
        {"-", std::nullopt, ""},
        {"1e", std::nullopt, ""},
        {"1 00", std::nullopt, ""},
        // A mark or a blank that no number writes where it stands.
        {"19!", std::nullopt, "!"},
        {"1,00", std::nullopt, ""},
        {"1,0000", std::nullopt, "0"},
        {"12345,678", std::nullopt, ",678"},
        {"1\t000", std::nullopt, "\t000"},
        {"1\u3000000", std::nullopt, "\u3000000"},
        {"1\u2007000", std::nullopt, "\u2007000"},
        {"-\t5", std::nullopt, "\t5"},
        {"-\n5", std::nullopt, "\n5"},
        {"- x", std::nullopt, "x"},
        {"1 000,000", std::nullopt, ",000"},
        {"1 2", std::nullopt, ""},
        {"1 x", std::nullopt, "x"},
        {"1  000", std::nullopt, " 000"},
        {"3 -1", std::nullopt, "-1"},
        {"x", std::nullopt, "x"},
    };
    for (const NumberRow& r : rows) {
        EXPECT_EQ(number_written(r.text), r.number) << r.text;
        const size_t at = first_unwritten_in_number(r.text);
        EXPECT_EQ(at == std::string_view::npos ? std::string() : std::string(r.text).substr(at), r.unwritten) << r.text;
    }
}

// The two say one thing: a text whose number is read has no character that
// no number writes, over every character between two digit groups and
// after a sign.
TEST(NumberWriting, ATextReadHasNoUnwrittenCharacter) {
    for (char32_t c = 1; c < 0x3100; ++c) {
        if (c >= 0xd800 && c < 0xe000) continue;
        std::string mark;
        append_utf8(mark, c);
        for (const std::string& text : {"1" + mark + "000", "12" + mark + "5", "-" + mark + "7", "5" + mark}) {
            const bool read = number_written(text).has_value();
            const size_t at = first_unwritten_in_number(text);
            if (read) {
                EXPECT_EQ(at, std::string_view::npos) << text;
            } else if (at != std::string_view::npos) {
                EXPECT_LT(at, text.size()) << text;
            }
        }
    }
}

}  // namespace
}  // namespace ze
