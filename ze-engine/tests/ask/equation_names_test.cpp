// The unknowns of an equation have one identity, as the vertex names of a
// list do: two unknowns written differently that a student cannot tell
// apart on the page are refused, naming both. The rule, over a generated
// set of names in several scripts, is checked against ICU's spoof checker
// directly (UTS #39 skeletons), not against the reader's own keys.
#include <gtest/gtest.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/uspoof.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "ask/forms.h"
#include "ask/index.h"
#include "ask/values.h"
#include "ask_model.h"
#include "form_reading_support.h"
#include "base/utf8.h"
#include "solver/coerce.h"

namespace ze {
namespace {

const DocumentedForm& sum_form() {
    static const DocumentedForm form = [] {
        const json::Result entry = json::parse(
            R"({"q": "Solve x1 + x2 + x3 = 10 now", "key": "x", "inputs": {"k": 3, "t": 10}, "outcome": "SOLVED"})");
        EXPECT_TRUE(entry.ok());
        const std::optional<DocumentedForm> f = index_documented_forms(demo_model(), entry.value);
        EXPECT_TRUE(f.has_value());
        return f.value_or(DocumentedForm{});
    }();
    return form;
}

// The question's values, or the refusals of what a slot holds; "none" when
// the question is not the form.
std::string read_or_refuse(std::string_view question) { return ze::read_or_refuse(sum_form(), question); }

TEST(EquationUnknowns, LookAlikeUnknownsAreRefusedNamingBoth) {
    struct Row {
        const char* question;
        const char* read;
    } rows[] = {
        // A Cyrillic "\u0445" for the Latin "x", a Greek alpha for "a": one
        // skeleton each. Before, read as 3 and 2 unknowns.
        {"Solve x1 + \u04451 + x2 = 10 now",
         "t=10 refused k: the unknowns 'x1' and '\u04451' look alike (one holds '\u0445' (cyrillic small letter "
         "ha)), so they cannot be told apart; give each unknown a name that looks different from the others'"},
        {"Solve a + \u03b1 = 2000 now",
         "t=2000 refused k: the unknowns 'a' and '\u03b1' look alike (one holds '\u03b1' (greek small letter "
         "alpha)), so they cannot be told apart; give each unknown a name that looks different from the others'"},
        // The digit one and the letter l share a skeleton; so do "rn" and "m".
        {"Solve x1 + y + xl = 10 now",
         "t=10 refused k: the unknowns 'x1' and 'xl' look alike (one holds 'l' (latin small letter l)), so "
         "they cannot be told apart; give each unknown a name that looks different from the others'"},
        {"Solve m + rn = 10 now",
         "t=10 refused k: the unknowns 'm' and 'rn' look alike (one holds 'r' (latin small letter r)), so they "
         "cannot be told apart; give each unknown a name that looks different from the others'"},
        // Inside a name, a character that draws nothing is the name's: two
        // names differ only in it, named as vertex names are. Before, read
        // as one name written twice.
        {"Solve x1 + x\u20631 + x2 = 10 now",
         "t=10 refused k: the unknowns 'x1' and 'x\\u20631' differ only in '\\u2063' (invisible separator), which "
         "draws nothing, so they cannot be told apart; give each unknown a name that looks different from the "
         "others'"},
        // At a name's end it is a blank: the name is written twice. The
        // message quotes the slot as typed, the mark as its escape.
        {"Solve x1 + x1\u2063 + x2 = 10 now",
         "t=10 refused k: the equation's unknowns are distinct names joined by '+', as in 'x1 + x2 + x3'; got 'x1 + "
         "x1\\u2063 + x2'"},
        // Two scripts a student may take for one another, though no two
        // names share a skeleton. Before, read as three unknowns.
        {"Solve a + \u0431 + \u0436 = 10 now",
         "t=10 refused k: the unknowns 'a' and '\u0431' are written in two scripts, whose letters a student may "
         "take for one another; write every unknown in one script, as in 'x1 + x2 + x3'"},
        // Guards: unknowns that look different are read.
        {"Solve x1 + x2 + x3 = 10 now", "k=3 t=10"},
        {"Solve x1 + X1 = 10 now", "k=2 t=10"},
        {"Solve \u03b1 + \u03b2 + \u03b3 = 10 now", "k=3 t=10"},
        {"Solve x + y + \u7532 = 10 now", "k=3 t=10"},
        {"Solve x + \u0561 = 10 now", "k=2 t=10"},
        {"Solve x\u2081 + x\u2082 + x\u2083 = 10 now", "k=3 t=10"},
    };
    for (const Row& r : rows) EXPECT_EQ(read_or_refuse(r.question), r.read) << r.question;
}

// "\u200b" as a message writes a character that draws nothing.
std::string escaped(char32_t c) {
    char out[16];
    std::snprintf(out, sizeof out, c > 0xFFFF ? "\\U%08x" : "\\u%04x", static_cast<unsigned>(c));
    return out;
}

// Every default-ignorable code point (ICU's property, not the reader's
// kinds), inside an unknown and at its start and end. Inside, a character
// that draws nothing is the name's, and the two names are refused naming
// both; a direction control that reorders what is shown is no part of any
// name, and nothing is counted. At a name's start or end it is a blank:
// the question reads as it does without it.
TEST(EquationUnknowns, EveryCharacterThatDrawsNothing) {
    // The refusal quotes the slot as typed, the mark as its escape.
    const auto alike = [](const std::string& slot) {
        return "t=10 refused k: the equation's unknowns are distinct names joined by '+', as in 'x1 + x2 + x3'; got '" +
               slot + "'";
    };
    size_t tried = 0, wrong = 0;
    for (UChar32 u = 0; u <= 0x10FFFF; ++u) {
        if ((u >= 0xD800 && u <= 0xDFFF) || u_hasBinaryProperty(u, UCHAR_DEFAULT_IGNORABLE_CODE_POINT) == 0) continue;
        const auto c = static_cast<char32_t>(u);
        std::string mark;
        append_utf8(mark, c);
        ++tried;
        const std::string inside = read_or_refuse("Solve x1 + x" + mark + "1 + x2 = 10 now");
        const bool reorders = u_charDirection(u) == U_LEFT_TO_RIGHT_EMBEDDING ||
                              u_charDirection(u) == U_LEFT_TO_RIGHT_OVERRIDE ||
                              u_charDirection(u) == U_RIGHT_TO_LEFT_EMBEDDING ||
                              u_charDirection(u) == U_RIGHT_TO_LEFT_OVERRIDE ||
                              u_charDirection(u) == U_POP_DIRECTIONAL_FORMAT;
        const std::string named = "t=10 refused k: the unknowns 'x1' and 'x" + escaped(c) + "1' differ only in '" +
                                  escaped(c) + "' (";
        const bool right_inside = reorders ? !inside.starts_with("k=") && inside.find("refused k") != std::string::npos
                                           : inside.starts_with(named) &&
                                                 inside.ends_with("), which draws nothing, so they cannot be told "
                                                                  "apart; give each unknown a name that looks "
                                                                  "different from the others'");
        const std::string start = read_or_refuse("Solve x1 + " + mark + "x1 + x2 = 10 now");
        const std::string end = read_or_refuse("Solve x1 + x1" + mark + " + x2 = 10 now");
        const std::string apart = read_or_refuse("Solve x1 + x2" + mark + " + " + mark + "x3 = 10 now");
        const bool right_ends = reorders ? !start.starts_with("k=") && !end.starts_with("k=") && !apart.starts_with("k=")
                                         : start == alike("x1 + " + escaped(c) + "x1 + x2") &&
                                               end == alike("x1 + x1" + escaped(c) + " + x2") && apart == "k=3 t=10";
        if ((!right_inside || !right_ends) && ++wrong <= 20)
            ADD_FAILURE() << escaped(c) << ": inside " << inside << " | start " << start << " | end " << end
                          << " | apart " << apart;
    }
    EXPECT_EQ(wrong, 0U);
    // The property holds some four thousand code points, most of them
    // unassigned tags and variation selectors.
    EXPECT_GT(tried, 4000U);
}

// ICU's confusable skeleton of a name without its default-ignorable
// characters (what draws nothing): two names look alike exactly when these
// agree.
std::string drawn_skeleton(std::string_view name) {
    std::string drawn;
    for (size_t i = 0; i < name.size();) {
        const char32_t c = next_utf8_char(name, i);
        if (u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_DEFAULT_IGNORABLE_CODE_POINT) == 0)
            append_utf8(drawn, c);
    }
    UErrorCode err = U_ZERO_ERROR;
    const std::unique_ptr<USpoofChecker, void (*)(USpoofChecker*)> checker(uspoof_open(&err), uspoof_close);
    EXPECT_TRUE(U_SUCCESS(err));
    char out[256];
    err = U_ZERO_ERROR;
    const int32_t n = uspoof_getSkeletonUTF8(checker.get(), 0, drawn.data(), static_cast<int32_t>(drawn.size()), out,
                                             sizeof out, &err);
    EXPECT_TRUE(U_SUCCESS(err)) << name;
    return U_SUCCESS(err) ? std::string(out, static_cast<size_t>(n)) : drawn;
}

// Every letter of several scripts (Latin, Greek, Cyrillic, Armenian,
// Cherokee) alone and with a digit after it, and some of them with a
// character that draws nothing inside or after them.
std::vector<std::string> generated_names() {
    std::vector<char32_t> letters;
    const auto add_range = [&](char32_t from, char32_t to) {
        for (char32_t c = from; c <= to; ++c)
            if (u_isalpha(static_cast<UChar32>(c)) != 0) letters.push_back(c);
    };
    add_range('A', 'Z');
    add_range('a', 'z');
    add_range(0x0391, 0x03A9);  // Greek capitals
    add_range(0x03B1, 0x03C9);  // Greek small letters
    add_range(0x0400, 0x045F);  // Cyrillic
    add_range(0x0531, 0x0556);  // Armenian capitals
    add_range(0x0561, 0x0586);  // Armenian small letters
    add_range(0x13A0, 0x13F4);  // Cherokee
    std::vector<std::string> out;
    for (const char32_t c : letters) {
        std::string letter;
        append_utf8(letter, c);
        out.push_back(letter);
        out.push_back(letter + "1");
    }
    static constexpr char32_t silent[] = {0x00AD, 0x200B, 0x200D, 0x2060, 0x2063, 0xFE0F};
    static constexpr std::string_view some[] = {"x", "x1", "\u0445", "a", "\u03b1", "O", "l"};
    for (const char32_t s : silent)
        for (const std::string_view name : some) {
            std::string mark;
            append_utf8(mark, s);
            // After the first character (inside a name of two), and at the end.
            size_t first = 0;
            next_utf8_char(name, first);
            if (first < name.size())
                out.push_back(std::string(name.substr(0, first)) + mark + std::string(name.substr(first)));
            out.push_back(std::string(name) + mark);
        }
    return out;
}

// Whether two names together mix scripts of letters that a moderately
// restrictive text may not mix (UTS #39): any two scripts, but Latin with
// one recommended or aspirational script other than Greek and Cyrillic.
bool scripts_mix(const std::string& a, const std::string& b) {
    std::vector<UScriptCode> scripts;
    for (const std::string* name : {&a, &b})
        for (size_t i = 0; i < name->size();) {
            UErrorCode err = U_ZERO_ERROR;
            const UScriptCode s = uscript_getScript(static_cast<UChar32>(next_utf8_char(*name, i)), &err);
            if (s != USCRIPT_COMMON && s != USCRIPT_INHERITED &&
                std::find(scripts.begin(), scripts.end(), s) == scripts.end())
                scripts.push_back(s);
        }
    if (scripts.size() <= 1) return false;
    if (scripts.size() > 2 || std::find(scripts.begin(), scripts.end(), USCRIPT_LATIN) == scripts.end()) return true;
    const UScriptCode other = scripts[0] == USCRIPT_LATIN ? scripts[1] : scripts[0];
    if (other == USCRIPT_GREEK || other == USCRIPT_CYRILLIC) return true;
    const UScriptUsage usage = uscript_getUsage(other);
    return usage != USCRIPT_USAGE_RECOMMENDED && usage != USCRIPT_USAGE_ASPIRATIONAL;
}

// Two names are refused when their skeletons agree, or when they mix
// scripts a student may take for one another; else both are counted.
TEST(EquationUnknowns, RefusedExactlyWhenSkeletonsAgreeOrScriptsMix) {
    const std::vector<std::string> names = generated_names();
    std::vector<std::string> keys;
    std::vector<bool> drawn;  // every character of the name draws something
    for (const std::string& n : names) {
        keys.push_back(drawn_skeleton(n));
        bool all = true;
        for (size_t i = 0; i < n.size();) {
            const char32_t c = next_utf8_char(n, i);
            all = all && u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_DEFAULT_IGNORABLE_CODE_POINT) == 0;
        }
        drawn.push_back(all);
    }
    size_t refused = 0, wrong = 0;
    for (size_t i = 0; i < names.size(); ++i)
        for (size_t j = i + 1; j < names.size(); ++j) {
            const std::string& a = names[i];
            const std::string& b = names[j];
            const std::string got = read_or_refuse("Solve " + a + " + " + b + " = 10 now");
            const bool alike = keys[i] == keys[j];
            const bool mixed = !alike && scripts_mix(a, b);
            bool right = alike   ? got.starts_with("t=10 refused k: ")
                         : mixed ? got.starts_with("t=10 refused k: ") && got.find("written in two scripts") != std::string::npos
                                 : got == "k=2 t=10";
            // Two names written differently, each drawn whole, are named.
            if (right && alike && a != b && drawn[i] && drawn[j])
                right = got.find(quoted_for_message(a) + " and " + quoted_for_message(b) + " look alike") !=
                        std::string::npos;
            refused += alike ? 1 : 0;
            if (!right && ++wrong <= 20)
                ADD_FAILURE() << "'" << a << "' + '" << b << "': " << got << (alike ? " (one skeleton)" : "");
        }
    EXPECT_EQ(wrong, 0U);
    // Hundreds of the pairs look alike, so the rule is tried where it refuses.
    EXPECT_GT(refused, 600U);
}

}  // namespace
}  // namespace ze
