#include "figures/texts.h"

#include <unicode/ucasemap.h>
#include <unicode/uchar.h>
#include <unicode/unorm2.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "base/numtext.h"
#include "base/utf8.h"
#include "solver/coerce.h"
#include "solver/explain.h"

namespace ze {

namespace {

bool xml_allowed(char32_t c) {
    if (c < 0x20) return c == '\t' || c == '\n' || c == '\r';
    return c != 0xFFFE && c != 0xFFFF;
}

enum class Case { Upper, Lower };

// The full case mapping of one character, which may be several characters.
std::string map_case(char32_t c, Case which) {
    std::string one;
    append_utf8(one, c);
    if (c < 0x80) {
        if (which == Case::Upper && c >= 'a' && c <= 'z') one[0] = static_cast<char>(c - 32);
        if (which == Case::Lower && c >= 'A' && c <= 'Z') one[0] = static_cast<char>(c + 32);
        return one;
    }
    UErrorCode err = U_ZERO_ERROR;
    UCaseMap* map = ucasemap_open("", 0, &err);
    if (U_FAILURE(err)) return one;
    char out[32];
    err = U_ZERO_ERROR;
    const int32_t n = which == Case::Upper
                          ? ucasemap_utf8ToUpper(map, out, sizeof out, one.data(), static_cast<int32_t>(one.size()), &err)
                          : ucasemap_utf8ToLower(map, out, sizeof out, one.data(), static_cast<int32_t>(one.size()), &err);
    ucasemap_close(map);
    if (U_FAILURE(err) || n < 0 || n > static_cast<int32_t>(sizeof out)) return one;
    return std::string(out, static_cast<size_t>(n));
}

std::string with_first_mapped(std::string_view text, Case which) {
    if (text.empty()) return std::string();
    size_t i = 0;
    const char32_t c = next_utf8_char(text, i);
    return map_case(c, which) + std::string(text.substr(i));
}

bool ascii_alnum(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// The superscript form of a character, or 0 where Unicode has none.
char32_t superscript(char32_t c) {
    static constexpr char32_t kDigits[] = {0x2070, 0x00B9, 0x00B2, 0x00B3, 0x2074,
                                           0x2075, 0x2076, 0x2077, 0x2078, 0x2079};
    // a..z; q has no superscript letter.
    static constexpr char32_t kLetters[] = {0x1D43, 0x1D47, 0x1D9C, 0x1D48, 0x1D49, 0x1DA0, 0x1D4D, 0x02B0, 0x2071,
                                            0x02B2, 0x1D4F, 0x02E1, 0x1D50, 0x207F, 0x1D52, 0x1D56, 0,      0x02B3,
                                            0x02E2, 0x1D57, 0x1D58, 0x1D5B, 0x02B7, 0x02E3, 0x02B8, 0x1DBB};
    if (c >= '0' && c <= '9') return kDigits[c - '0'];
    if (c >= 'a' && c <= 'z') return kLetters[c - 'a'];
    switch (c) {
    case '+': return 0x207A;
    case '-':
    case 0x2212: return 0x207B;
    case '=': return 0x207C;
    case '(': return 0x207D;
    case ')': return 0x207E;
    default: return 0;
    }
}

// The subscript form of a character, or 0 where Unicode (or the fonts)
// has none.
char32_t subscript(char32_t c) {
    if (c >= '0' && c <= '9') return 0x2080 + (c - '0');
    switch (c) {
    case 'a': return 0x2090;
    case 'e': return 0x2091;
    case 'o': return 0x2092;
    case 'x': return 0x2093;
    case 'h': return 0x2095;
    case 'k': return 0x2096;
    case 'l': return 0x2097;
    case 'm': return 0x2098;
    case 'n': return 0x2099;
    case 'p': return 0x209A;
    case 's': return 0x209B;
    case 't': return 0x209C;
    case 'i': return 0x1D62;
    case 'r': return 0x1D63;
    case 'u': return 0x1D64;
    case 'v': return 0x1D65;
    case '+': return 0x208A;
    case '-':
    case 0x2212: return 0x208B;
    case '=': return 0x208C;
    default: return 0;
    }
}

// The index just past the bracket that closes the one at `open`, or npos.
size_t closing(const std::u32string& t, size_t open) {
    const char32_t o = t[open], c = o == '(' ? U')' : o == '{' ? U'}' : U']';
    int depth = 0;
    for (size_t i = open; i < t.size(); ++i) {
        if (t[i] == o) ++depth;
        else if (t[i] == c && --depth == 0) return i + 1;
    }
    return std::u32string::npos;
}

bool starts_with_at(const std::u32string& t, size_t i, std::u32string_view word) {
    return t.compare(i, word.size(), word) == 0;
}

// The characters of a script written raised or lowered, blanks dropped;
// empty when a character has no such form (or the script is empty).
std::u32string scripted(const std::u32string& script, char32_t (*form)(char32_t)) {
    std::u32string out;
    for (char32_t p : script) {
        if (p == ' ') continue;
        const char32_t s = form(p);
        if (s == 0) return {};
        out += s;
    }
    return out;
}

std::u32string math_chars(const std::u32string& t);

// The exponent after a "^" at `i`: a bracketed group (its brackets
// dropped), or a minus and a run of letters and digits. Sets `end` past it.
std::u32string exponent_at(const std::u32string& t, size_t i, size_t& end) {
    if (i < t.size() && (t[i] == '(' || t[i] == '{')) {
        const size_t close = closing(t, i);
        if (close != std::u32string::npos) {
            end = close;
            return t.substr(i + 1, close - i - 2);
        }
    }
    size_t j = i;
    if (j < t.size() && t[j] == '-') ++j;
    while (j < t.size() && ascii_alnum(t[j])) ++j;
    end = j;
    return t.substr(i, j - i);
}

std::u32string math_chars(const std::u32string& t) {
    std::u32string out;
    for (size_t i = 0; i < t.size();) {
        const char32_t c = t[i];
        const bool word_start = i == 0 || !ascii_alnum(t[i - 1]);
        if (starts_with_at(t, i, U"<=")) { out += U'≤'; i += 2; continue; }
        if (starts_with_at(t, i, U">=")) { out += U'≥'; i += 2; continue; }
        if (starts_with_at(t, i, U"!=")) { out += U'≠'; i += 2; continue; }
        if (c == '^' || starts_with_at(t, i, U"**")) {
            size_t end = 0;
            const size_t from = i + (c == '^' ? 1 : 2);
            const std::u32string power = math_chars(exponent_at(t, from, end));
            const std::u32string raised = scripted(power, superscript);
            if (!raised.empty()) out += raised;
            else if (!power.empty()) out += U" to the power " + power;
            else out += t.substr(i, from - i);
            i = power.empty() ? from : end;
            continue;
        }
        // An index after a letter: "B_n", "r_i", "L_(k-1)". A name such as
        // "x_min" (several letters, no brackets) stays as it is.
        if (c == '_' && i > 0 && ascii_alnum(t[i - 1]) && i + 1 < t.size()) {
            std::u32string index;
            size_t end = i + 1;
            if (t[i + 1] == '(' || t[i + 1] == '{') {
                const size_t close = closing(t, i + 1);
                if (close != std::u32string::npos) {
                    index = t.substr(i + 2, close - i - 3);
                    end = close;
                }
            } else if (ascii_alnum(t[i + 1]) && (i + 2 >= t.size() || !ascii_alnum(t[i + 2]))) {
                index = t.substr(i + 1, 1);
                end = i + 2;
            }
            const std::u32string lowered = scripted(index, subscript);
            if (!lowered.empty()) {
                out += lowered;
                i = end;
                continue;
            }
        }
        if (c == '*') { out += U'·'; ++i; continue; }
        if (word_start) {
            struct Enclosure {
                std::u32string_view name;
                std::u32string_view open, close;
            };
            static constexpr Enclosure kEnclosures[] = {
                {U"sqrt(", U"√", U""}, {U"floor(", U"⌊", U"⌋"}, {U"ceil(", U"⌈", U"⌉"}};
            bool done = false;
            for (const Enclosure& e : kEnclosures) {
                if (!starts_with_at(t, i, e.name)) continue;
                const size_t open = i + e.name.size() - 1, close = closing(t, open);
                if (close == std::u32string::npos) break;
                const std::u32string inner = math_chars(t.substr(open + 1, close - open - 2));
                bool atom = !inner.empty();
                for (char32_t x : inner) atom = atom && (ascii_alnum(x) || x == U'⌋' || x == U'⌊');
                out += e.open;
                if (e.close.empty() && !atom) out += U"(" + inner + U")";
                else out += inner;
                out += e.close;
                i = close;
                done = true;
                break;
            }
            if (done) continue;
            if (starts_with_at(t, i, U"phi(")) { out += U"φ("; i += 4; continue; }
            if (starts_with_at(t, i, U"mu(")) { out += U"μ("; i += 3; continue; }
        }
        if (c == '-') {
            const char32_t before = i == 0 ? U' ' : t[i - 1];
            const char32_t after = i + 1 < t.size() ? t[i + 1] : U' ';
            const bool opens = before == ' ' || before == '(' || before == '[' || before == '=' || before == ',';
            if ((before == ' ' && after == ' ') || (opens && after >= '0' && after <= '9')) {
                out += U'−';
                ++i;
                continue;
            }
        }
        out += c;
        ++i;
    }
    return out;
}

}  // namespace

std::string math_text(std::string_view text) { return utf8_text(math_chars(utf8_chars(text))); }

std::u32string utf8_chars(std::string_view text) {
    std::u32string out;
    for (size_t i = 0; i < text.size();) out.push_back(next_utf8_char(text, i));
    return out;
}

std::string utf8_text(std::u32string_view chars) {
    std::string out;
    for (char32_t c : chars) append_utf8(out, c);
    return out;
}

std::string xml_escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const char32_t c = next_utf8_char(text, i);
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default:
                if (xml_allowed(c)) append_utf8(out, c);
        }
    }
    return out;
}

char32_t superscript_form(char32_t c) { return superscript(c); }

char32_t raised_plain(char32_t c) {
    // Every superscript form lies in one of these ranges: most text, ASCII
    // above all, is passed over at once.
    const auto within = [c](char32_t lo, char32_t hi) { return c >= lo && c <= hi; };
    if (!within(0xB2, 0xB9) && !within(0x2B0, 0x2E4) && !within(0x1D43, 0x1DBB) && !within(0x2070, 0x207F)) return 0;
    if (c == 0x207B) return 0x2212;
    for (char32_t p = '0'; p <= '9'; ++p)
        if (superscript(p) == c) return p;
    for (char32_t p = 'a'; p <= 'z'; ++p)
        if (superscript(p) == c) return p;
    for (const char32_t p : {U'+', U'=', U'(', U')'})
        if (superscript(p) == c) return p;
    return 0;
}

namespace {

// The ranges that hold every subscript form: most text, ASCII above all,
// is passed over at once.
constexpr std::pair<char32_t, char32_t> kSubscriptRanges[] = {
    {0x1D62, 0x1D6A}, {0x2080, 0x209C}, {0x2C7C, 0x2C7C}, {0x1E051, 0x1E06A}};

}  // namespace

char32_t lowered_plain(char32_t c) {
    bool within = false;
    for (const auto& [lo, hi] : kSubscriptRanges) within = within || (c >= lo && c <= hi);
    if (!within || u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_DECOMPOSITION_TYPE) != U_DT_SUB) return 0;
    // Its compatibility mapping is the one plain character it lowers ("₋"
    // gives "−").
    UErrorCode err = U_ZERO_ERROR;
    const UNormalizer2* nfkc = unorm2_getNFKCInstance(&err);
    if (U_FAILURE(err)) return 0;
    UChar plain[4];
    const int32_t n = unorm2_getRawDecomposition(nfkc, static_cast<UChar32>(c), plain, 4, &err);
    if (U_FAILURE(err) || n != 1) return 0;
    return plain[0];
}

char32_t subscript_form(char32_t c) {
    for (const auto& [lo, hi] : kSubscriptRanges)
        for (char32_t s = lo; s <= hi; ++s)
            if (lowered_plain(s) == c) return s;
    return 0;
}

// All written with one decimal, as the markup gives them.
double exponent_size(double size) { return std::max(kLeastTextSize, std::round(8 * size) / 10); }
double exponent_rise(double size) { return std::round(4 * size) / 10; }
double index_drop(double size) { return std::round(2 * size) / 10; }

double text_ascent(std::string_view text, double size) {
    for (size_t i = 0; i < text.size();)
        if (raised_plain(next_utf8_char(text, i)) != 0)
            return std::max(0.76 * size, exponent_rise(size) + 0.76 * exponent_size(size));
    return 0.76 * size;
}

double text_descent(std::string_view text, double size) {
    for (size_t i = 0; i < text.size();)
        if (lowered_plain(next_utf8_char(text, i)) != 0)
            return std::max(0.24 * size, index_drop(size) + 0.24 * exponent_size(size));
    return 0.24 * size;
}

std::string text_markup(std::string_view text, double size) {
    const std::string small = "\" style=\"font-size:" + fixed_text(exponent_size(size), 1) + "px\">";
    // An exponent is set in the sans face whatever family a viewer gives
    // the text: a monospace face's 0 has a dot inside, which at the
    // exponent's size reads as an 8 ("10²⁰⁵" as "10²⁸⁵").
    const std::string raise = "<tspan baseline-shift=\"" + fixed_text(exponent_rise(size), 1) +
                              "\" style=\"font-family:" + std::string(kRaisedFamily) +
                              ";font-size:" + fixed_text(exponent_size(size), 1) + "px\">";
    const std::string lower = "<tspan baseline-shift=\"-" + fixed_text(index_drop(size), 1) + small;
    enum class Run { Line, Raised, Lowered };
    std::string out;
    Run run = Run::Line;
    for (size_t i = 0; i < text.size();) {
        const char32_t c = next_utf8_char(text, i);
        const char32_t up = raised_plain(c), down = up != 0 ? 0 : lowered_plain(c);
        const Run now = up != 0 ? Run::Raised : down != 0 ? Run::Lowered : Run::Line;
        if (now != run) {
            if (run != Run::Line) out += "</tspan>";
            if (now != Run::Line) out += now == Run::Raised ? raise : lower;
            run = now;
        }
        out += xml_escape(char_display(up != 0 ? up : down != 0 ? down : c));
    }
    if (run != Run::Line) out += "</tspan>";
    return out;
}

namespace {

// A character of a number as number_text writes it: "1 000 000 007",
// "2.62144 × 10²³", "1.5 × 10⁻⁵".
bool number_char(char32_t c) {
    return (c >= '0' && c <= '9') || c == '.' || c == 0x2009 || c == 0xD7 || c == 0xB9 || c == 0xB2 || c == 0xB3 ||
           c == 0x2070 || (c >= 0x2074 && c <= 0x2079) || c == 0x207B;
}

// A character of a word: a letter, a digit (also raised or lowered) or a
// mark on one. Blanks, punctuation, "_" and "-" part words, so a name
// "period_length" may be cut after "period".
bool word_char(char32_t c) {
    if (u_isalnum(static_cast<UChar32>(c))) return true;
    switch (u_charType(static_cast<UChar32>(c))) {
    case U_OTHER_NUMBER:
    case U_NON_SPACING_MARK:
    case U_COMBINING_SPACING_MARK:
    case U_ENCLOSING_MARK: return true;
    default: return false;
    }
}

// What may not end a cut text before its "...": blanks and the marks that
// join or open ("period_", "a -", "(it").
bool dangling_char(char32_t c) {
    return is_white_space_char(c) || c == '_' || c == '-' || c == ',' || c == ';' || c == ':' || c == '(' ||
           c == '[' || c == '/';
}

// The first `keep` characters of a text cut to n: at most n - 3 of them,
// ending at the end of a word and outside a number ("1 000 000 007" and
// "2.5 × 10²³" stay whole or go), the dangling marks before the cut
// dropped. A text whose first n - 3 characters hold no word end (one long
// word) is cut after them.
size_t cut_length(const std::u32string& chars, size_t n) {
    const size_t room = n >= 3 ? n - 3 : 0;
    // The blank on either side of "×" belongs to the number.
    const auto in_number = [&](size_t i) {
        if (number_char(chars[i])) return true;
        return chars[i] == ' ' && ((i > 0 && chars[i - 1] == 0xD7) || (i + 1 < chars.size() && chars[i + 1] == 0xD7));
    };
    // A number's digits and the blanks and points inside it count as one word.
    const auto splits = [&](size_t p) {
        return !(word_char(chars[p - 1]) && word_char(chars[p])) && !(in_number(p - 1) && in_number(p));
    };
    // How many brackets are open before each character: a cut never falls
    // inside a pair ("[a0, a1, ..., an]" goes whole or before its "[").
    // Only the characters a cut may keep are counted.
    const size_t counted = std::min(chars.size(), room + 1);
    std::vector<size_t> open(counted + 1, 0);
    for (size_t i = 0; i < counted; ++i) {
        const char32_t c = chars[i];
        open[i + 1] = open[i];
        if (c == '(' || c == '[' || c == '{') ++open[i + 1];
        else if ((c == ')' || c == ']' || c == '}') && open[i] > 0) --open[i + 1];
    }
    for (const bool pairs_whole : {true, false})
        for (size_t p = room; p > 0; --p) {
            if (!splits(p)) continue;
            size_t keep = p;
            while (keep > 0 && dangling_char(chars[keep - 1])) --keep;
            if (keep > 0 && (!pairs_whole || open[keep] == 0)) return keep;
        }
    return room;
}

std::string cut_chars(const std::u32string& chars, size_t n) {
    return utf8_text(std::u32string_view(chars).substr(0, cut_length(chars, n))) + "...";
}

}  // namespace

std::string cut_text(std::string_view text, size_t n) {
    const std::u32string chars = utf8_chars(text);
    if (chars.size() <= n) return std::string(text);
    return cut_chars(chars, n);
}

std::string shorten_text(std::string_view text, size_t n) { return cut_text(text, n); }

size_t find_outside_brackets(std::string_view text, std::string_view mark, size_t from) {
    size_t open = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (open == 0 && i >= from && text.substr(i, mark.size()) == mark) return i;
        const char c = text[i];
        if (c == '(' || c == '[' || c == '{') ++open;
        else if ((c == ')' || c == ']' || c == '}') && open > 0) --open;
    }
    return std::string_view::npos;
}

namespace {

// The labels of a list of names, name i cut to limit_of(its characters) at
// first; two different names that read the same then both show more.
template <class Limit>
std::vector<std::string> labels_apart(const std::vector<std::string>& names, Limit limit_of) {
    // Each different name once, in order of first appearance.
    std::vector<std::string> unique;
    std::vector<size_t> index_of(names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        const auto at = std::find(unique.begin(), unique.end(), names[i]);
        index_of[i] = static_cast<size_t>(at - unique.begin());
        if (at == unique.end()) unique.push_back(names[i]);
    }
    std::vector<std::u32string> chars;
    for (const std::string& name : unique) chars.push_back(utf8_chars(name));
    std::vector<size_t> limit;
    for (const std::u32string& c : chars) limit.push_back(limit_of(c));
    std::vector<std::string> shown(unique.size());
    const auto label = [&](size_t i) {
        return chars[i].size() <= limit[i] ? unique[i] : cut_chars(chars[i], limit[i]);
    };
    for (size_t i = 0; i < unique.size(); ++i) shown[i] = label(i);
    // Two names that read the same both show more until they differ (at
    // their full length they do): at once past their common head, then a
    // character at a time while the cut falls back to a word's end.
    for (bool clash = true; clash;) {
        clash = false;
        for (size_t i = 0; i < unique.size(); ++i)
            for (size_t j = i + 1; j < unique.size(); ++j) {
                if (shown[i] != shown[j]) continue;
                clash = true;
                size_t common = 0;
                while (common < chars[i].size() && common < chars[j].size() && chars[i][common] == chars[j][common])
                    ++common;
                for (const size_t k : {i, j})
                    if (chars[k].size() > limit[k]) {
                        limit[k] = std::max(limit[k] + 1, common + 4);
                        shown[k] = label(k);
                    }
            }
    }
    std::vector<std::string> out;
    for (const size_t i : index_of) out.push_back(shown[i]);
    return out;
}

// Advances of the printable ASCII characters, blank to "~", in 1/2048 em:
// DejaVu Sans and DejaVu Sans Bold. The ten digits of each advance alike.
constexpr uint16_t kSansAdvance[95] = {
    651,  821,  942,  1716, 1303, 1946, 1597, 563,  799,  799,  1024, 1716, 651,  739,  651,  690,  1303, 1303, 1303,
    1303, 1303, 1303, 1303, 1303, 1303, 1303, 690,  690,  1716, 1716, 1716, 1087, 2048, 1401, 1405, 1430, 1577, 1294,
    1178, 1587, 1540, 604,  604,  1343, 1141, 1767, 1532, 1612, 1235, 1612, 1423, 1300, 1251, 1499, 1401, 2025, 1403,
    1251, 1403, 799,  690,  799,  1716, 1024, 1024, 1255, 1300, 1126, 1300, 1260, 721,  1300, 1298, 569,  569,  1186,
    569,  1995, 1298, 1253, 1300, 1300, 842,  1067, 803,  1298, 1212, 1675, 1212, 1212, 1075, 1303, 690,  1303, 1716};
constexpr uint16_t kBoldAdvance[95] = {
    713,  934,  1067, 1716, 1425, 2052, 1786, 627,  936,  936,  1071, 1716, 778,  850,  778,  748,  1425, 1425, 1425,
    1425, 1425, 1425, 1425, 1425, 1425, 1425, 819,  819,  1716, 1716, 1716, 1188, 2048, 1585, 1561, 1503, 1700, 1399,
    1399, 1681, 1714, 762,  762,  1587, 1305, 2038, 1714, 1741, 1501, 1741, 1577, 1475, 1397, 1663, 1585, 2259, 1579,
    1483, 1485, 936,  748,  936,  1716, 1024, 1024, 1382, 1466, 1214, 1466, 1389, 891,  1466, 1458, 702,  702,  1362,
    702,  2134, 1458, 1407, 1466, 1466, 1010, 1219, 979,  1458, 1335, 1892, 1321, 1335, 1192, 1458, 748,  1458, 1716};

// The advances of the letters of Latin beyond ASCII, Greek, Cyrillic,
// Armenian, Hebrew, Arabic and Georgian, as the faces draw them: the usual
// measure falls short of the wide ones (Ж, Ш, Ω, س), and a name of them
// would run past the room it was measured for. An Arabic letter counts as
// the widest of the forms its neighbours may give it.
#include "figures/dejavu_advances.inc"

// The advance of one character outside ASCII in the sans faces.
double sans_advance(char32_t c, bool bold) {
    switch (c) {
    case 0x2009: return 409;   // thin space between digit groups
    case 0x00A0: return bold ? 713 : 651;
    case 0x00B7: return bold ? 778 : 651;
    case 0x2026: return 2048;  // "…"
    case 0x2212: case 0x00D7: case 0x2264: case 0x2265: case 0x2260: case 0x2261: case 0x2192: case 0x2190:
    case 0x2194: case 0x00B1: return 1716;
    case 0x207B: case 0x208B: return 1081;
    default: break;
    }
    // Raised and lowered digits and letters: ⁰ … ⁹, ₀ … ₉, ⁿ, ᵉ.
    if (c == 0x00B9 || c == 0x00B2 || c == 0x00B3 || (c >= 0x2070 && c <= 0x209C) || (c >= 0x1D2C && c <= 0x1DBF))
        return bold ? 897 : 821;
    // Letters and symbols at large: a little above the width of the face's
    // lower-case letters, and never less than the face's own advance where
    // the table holds it, so that a measure is never short.
    const double usual = bold ? 1620 : 1420;
    for (const BlockAdvances& block : kBlockAdvances)
        if (c >= block.first && c <= block.last) {
            const uint16_t advance = (bold ? block.bold : block.sans)[c - block.first];
            return advance != 0xFFFF ? std::max<double>(usual, advance) : usual;
        }
    return usual;
}

double char_advance(char32_t c, TextFace face) {
    const bool bold = face == TextFace::Bold;
    if (c >= 0x20 && c < 0x7F) return (bold ? kBoldAdvance : kSansAdvance)[c - 0x20];
    if (c < 0x20) return 0;
    return sans_advance(c, bold);
}

}  // namespace

std::vector<std::string> distinct_labels(const std::vector<std::string>& names, size_t n) {
    return labels_apart(names, [n](const std::u32string&) { return n; });
}

std::vector<std::string> names_for_caption(const std::vector<std::string>& names) {
    constexpr size_t keep = kCaptionNameChars - 1;
    std::vector<std::u32string> chars;
    for (const std::string& name : names) chars.push_back(utf8_chars(name));
    const auto cut = [&](size_t i) { return chars[i].size() > kCaptionNameChars; };
    // Two cut names read the same while their first keep - tail and last
    // tail characters agree: for each pair of different cut names the tails
    // that leave them alike form one range.
    std::vector<std::pair<size_t, size_t>> alike;
    for (size_t i = 0; i < names.size(); ++i)
        for (size_t j = i + 1; j < names.size(); ++j) {
            if (!cut(i) || !cut(j) || names[i] == names[j]) continue;
            const std::u32string& a = chars[i];
            const std::u32string& b = chars[j];
            size_t start = 0, end = 0;
            while (start < keep && a[start] == b[start]) ++start;
            while (end < keep && a[a.size() - 1 - end] == b[b.size() - 1 - end]) ++end;
            if (start + end >= keep) alike.emplace_back(keep - start, end);
        }
    const auto shown_with = [&](size_t tail) {
        std::vector<std::string> shown;
        for (size_t i = 0; i < names.size(); ++i)
            shown.push_back(!cut(i) ? names[i]
                                    : utf8_text(std::u32string_view(chars[i]).substr(0, keep - tail)) + "\u2026" +
                                          utf8_text(std::u32string_view(chars[i]).substr(chars[i].size() - tail)));
        return shown;
    };
    for (size_t tail = 0; tail < keep; ++tail) {
        bool apart = true;
        for (const auto& [low, high] : alike) apart = apart && !(tail >= low && tail <= high);
        if (!apart) continue;
        std::vector<std::string> shown = shown_with(tail);
        // A whole name reads like a cut one only where it holds "…".
        bool same = false;
        for (size_t i = 0; i < names.size() && !same; ++i)
            for (size_t j = i + 1; j < names.size() && !same; ++j) same = shown[i] == shown[j] && names[i] != names[j];
        if (!same) return shown;
    }
    return shown_with(0);
}

double char_units(char32_t c, TextFace face) { return char_advance(c, face); }

double text_width(std::string_view text, double size, TextFace face) {
    double units = 0, raised = 0;
    for (size_t i = 0; i < text.size();) {
        const char32_t c = next_utf8_char(text, i);
        const char32_t up = raised_plain(c), down = up != 0 ? 0 : lowered_plain(c);
        if (up != 0) raised += char_advance(up, face);
        else if (down != 0) raised += char_advance(down, face);
        else units += char_advance(c, face);
    }
    return units * size / 2048.0 + raised * exponent_size(size) / 2048.0;
}

namespace {

// The most characters n for which the text cut to n is at most `room` wide;
// its own length when it fits whole, 3 ("..." alone) when nothing does.
size_t fitting_chars(const std::u32string& chars, double room, double size, TextFace face) {
    if (text_width(utf8_text(chars), size, face) <= room) return chars.size();
    // No character is narrower than a fifth of an em (the thin space), so
    // no cut longer than this fits.
    size_t n = std::min(chars.size() - 1, static_cast<size_t>(std::max(room, 0.0) / (0.19 * size)) + 4);
    while (n > 3 && text_width(cut_chars(chars, n), size, face) > room) --n;
    return n;
}

}  // namespace

std::string fit_text(std::string_view text, double room, double size, TextFace face) {
    const std::u32string chars = utf8_chars(text);
    const size_t n = fitting_chars(chars, room, size, face);
    return n >= chars.size() ? std::string(text) : cut_chars(chars, n);
}

std::vector<std::string> fit_labels(const std::vector<std::string>& names, double room, double size, TextFace face) {
    std::vector<std::string> out =
        labels_apart(names, [&](const std::u32string& c) { return fitting_chars(c, room, size, face); });
    // Names that part only near their end ("... graph a", "... graph b") grew
    // past the room to differ: they show their ends instead, when those
    // still tell every label apart. Every other cut name then shows its end
    // too: its head alone may read as the head of a grown one.
    std::vector<std::string> tails = out;
    bool grown = false;
    for (size_t i = 0; i < out.size(); ++i) grown = grown || text_width(out[i], size, face) > room;
    if (!grown) return out;
    for (size_t i = 0; i < out.size(); ++i) {
        if (out[i] == names[i] && text_width(out[i], size, face) <= room) continue;
        const std::u32string chars = utf8_chars(names[i]);
        // No character is narrower than a fifth of an em: no longer tail
        // fits, and a name of thousands of characters is not tried at
        // every length from its own down.
        size_t keep = std::min(chars.size(), static_cast<size_t>(std::max(room, 0.0) / (0.19 * size)) + 4);
        while (keep > 1 && text_width(keep_tail(names[i], keep), size, face) > room) --keep;
        tails[i] = keep_tail(names[i], keep);
    }
    for (size_t i = 0; i < names.size(); ++i)
        for (size_t j = i + 1; j < names.size(); ++j)
            if (names[i] != names[j] && tails[i] == tails[j]) return out;
    return tails;
}

std::string keep_tail(std::string_view text, size_t n) {
    const std::u32string chars = utf8_chars(text);
    if (chars.size() <= n) return std::string(text);
    const size_t keep = n >= 2 ? n - 2 : 0;
    return ".." + utf8_text(std::u32string_view(chars).substr(chars.size() - keep));
}

namespace {

// A letter of a word: upper, lower, title case or other. Modifier letters
// (the superscripts "ᵉ", "ⁿ" and subscripts "ₙ") write a variable's power
// or index, so they end a one-letter word.
bool word_letter(char32_t c) {
    switch (u_charType(static_cast<UChar32>(c))) {
    case U_UPPERCASE_LETTER:
    case U_LOWERCASE_LETTER:
    case U_TITLECASE_LETTER:
    case U_OTHER_LETTER: return true;
    default: return false;
    }
}

// A text that opens with a mathematical symbol: a one-letter word (a
// letter followed by a non-letter or nothing), other than the article "a"
// before a word.
bool opens_with_symbol(std::string_view text) {
    size_t i = 0;
    const char32_t first = next_utf8_char(text, i);
    if (!word_letter(first)) return false;
    if (i >= text.size()) return true;
    size_t j = i;
    const char32_t second = next_utf8_char(text, j);
    if (word_letter(second)) return false;
    if (first == 'a' && second == ' ' && j < text.size()) {
        size_t k = j;
        const char32_t next = next_utf8_char(text, k);
        size_t after = k;
        const bool word = word_letter(next) && after < text.size() && word_letter(next_utf8_char(text, after));
        if (word) return false;
    }
    return true;
}

}  // namespace

std::string first_upper(std::string_view text) {
    if (text.empty() || opens_with_symbol(text)) return std::string(text);
    return with_first_mapped(text, Case::Upper);
}

std::string lowercase_first(std::string_view text) { return with_first_mapped(text, Case::Lower); }

std::string lower_first(std::string_view text) {
    int upper = 0;
    for (size_t i = 0; i < text.size();) {
        const char32_t c = next_utf8_char(text, i);
        if (is_white_space_char(c)) break;
        if (u_isupper(static_cast<UChar32>(c))) ++upper;
    }
    if (upper >= 2) return std::string(text);
    return lowercase_first(text);
}

std::string decapitalize(std::string_view text) {
    size_t i = 0;
    size_t count = 0;
    bool ordinary = true;
    while (i < text.size()) {
        const char32_t c = next_utf8_char(text, i);
        if (is_white_space_char(c)) break;
        const bool fits = count == 0 ? u_isupper(static_cast<UChar32>(c)) : u_islower(static_cast<UChar32>(c));
        ordinary = ordinary && fits;
        ++count;
    }
    if (!ordinary || count < 2) return std::string(text);
    return lowercase_first(text);
}

std::string label_stem(std::string_view label) {
    const size_t at = label.rfind(" (");
    if (at == std::string_view::npos) return std::string(label);
    // Only a closing group is a note: its parenthesis closes at the end of
    // the label. One that closes earlier belongs to a formula, which stays
    // whole: "k (r − 1) + 1", "C(n, k) = n! / (k! (n − k)!)".
    int depth = 0;
    for (size_t i = at + 1; i < label.size(); ++i) {
        depth += label[i] == '(' ? 1 : label[i] == ')' ? -1 : 0;
        if (depth == 0) return std::string(i + 1 == label.size() ? label.substr(0, at) : label);
    }
    return std::string(label);
}

std::string char_display(char32_t c) { return utf8_char(c); }

std::optional<double> finite_number(const json::Value& v) {
    if (!v.is_number()) return std::nullopt;
    const double x = v.as_double();
    if (!std::isfinite(x)) return std::nullopt;
    return x;
}

namespace {

constexpr std::string_view kThinSpace = "\u2009";
constexpr int kMostDigits = 15;
// The largest whole number written out digit by digit: 15 nines.
constexpr double kExactWholeLimit = 1e15;
// A whole number past kExactWholeLimit shows at least this many digits.
constexpr int kLargeWholeDigits = 6;

}  // namespace

std::string grouped_digits(std::string_view digits) {
    if (digits.size() <= 4) return std::string(digits);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += kThinSpace;
        out += digits[i];
    }
    return out;
}

std::string power_of_ten(int64_t e) {
    static constexpr std::string_view kSuper[] = {"⁰", "¹", "²", "³", "⁴", "⁵", "⁶", "⁷", "⁸", "⁹"};
    std::string out = "10";
    if (e < 0) out += "⁻";
    const std::string mag = std::to_string(e < 0 ? -e : e);
    for (char c : mag) out += kSuper[c - '0'];
    return out;
}

namespace {

// The decimal digits of a whole number below 2⁵³ in magnitude, grouped
// by thin spaces when there are more than 4: 12345 -> "12 345".
std::string whole_text(double x) {
    const int64_t n = static_cast<int64_t>(x);  // |x| < 2⁵³: exact
    return (n < 0 ? "-" : "") + grouped_digits(std::to_string(n < 0 ? -n : n));
}

// x (finite, nonzero) with p significant digits, trailing zeros dropped,
// positional when the rounded exponent E lies in -4 <= E < p (never for a
// whole number, which the caller writes out), else "m × 10ᴱ".
std::string significant_text(double x, int p, bool whole) {
    const std::string sci = scientific_text(std::fabs(x), static_cast<uint64_t>(p - 1));
    const size_t e_pos = sci.find('e');
    std::string digits;
    for (size_t i = 0; i < e_pos; ++i)
        if (sci[i] != '.') digits += sci[i];
    int v = 0;
    std::from_chars(sci.data() + e_pos + 2, sci.data() + sci.size(), v);
    const int64_t e = sci[e_pos + 1] == '-' ? -static_cast<int64_t>(v) : v;
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    std::string out = std::signbit(x) ? "-" : "";
    if (!whole && e >= -4 && e < p) {
        if (e < 0) {
            out += "0.";
            out.append(static_cast<size_t>(-e - 1), '0');
            return out + digits;
        }
        const size_t int_len = static_cast<size_t>(e) + 1;
        if (digits.size() <= int_len) return out + digits + std::string(int_len - digits.size(), '0');
        return out + digits.substr(0, int_len) + "." + digits.substr(int_len);
    }
    out += digits[0];
    if (digits.size() > 1) out += "." + digits.substr(1);
    return out + " × " + power_of_ten(e);
}

}  // namespace

std::string number_text(double x, int digits) {
    if (!std::isfinite(x)) return format_general(x, 4);  // "nan", "inf", "-inf"
    if (x == 0.0) return "0";
    const int p = std::clamp(digits, 1, kMostDigits);
    const bool whole = std::trunc(x) == x;
    if (whole && std::fabs(x) < kExactWholeLimit) return whole_text(x);
    return significant_text(x, whole ? std::max(p, kLargeWholeDigits) : p, whole);
}

std::string power_of_ten_text(double x) {
    if (!std::isfinite(x) || std::trunc(x) != x || std::fabs(x) < 1e4 || std::fabs(x) >= kExactWholeLimit)
        return number_text(x);
    // The fewest significant digits that hold the whole number exactly.
    for (int p = 1; p < kMostDigits; ++p)
        if (parse_float_text(scientific_text(x, static_cast<uint64_t>(p - 1))) == x) return significant_text(x, p, true);
    return significant_text(x, kMostDigits, true);
}

namespace {

// The digits without their trailing zeros, which go into the exponent.
std::pair<std::string, int64_t> without_trailing_zeros(std::string_view digits, int64_t exponent) {
    std::string kept(digits);
    while (kept.size() > 1 && kept.back() == '0') {
        kept.pop_back();
        ++exponent;
    }
    return {kept, exponent};
}

std::string mantissa_times_power(bool negative, const std::string& digits, int64_t lead) {
    std::string out = negative ? "-" : "";
    out += digits[0];
    if (digits.size() > 1) out += "." + digits.substr(1);
    return out + " × " + power_of_ten(lead);
}

}  // namespace

std::string exact_number_text(bool negative, std::string_view digits, int64_t exponent) {
    if (digits.empty() || digits == "0") return "0";
    const auto [kept, e] = without_trailing_zeros(digits, exponent);
    // The place of the leading digit: 10^lead.
    const int64_t lead = e + static_cast<int64_t>(kept.size()) - 1;
    if (e >= 0) {
        if (lead >= 15) return mantissa_times_power(negative, kept, lead);
        return (negative ? "-" : "") + grouped_digits(kept + std::string(static_cast<size_t>(e), '0'));
    }
    if (lead < -4) return mantissa_times_power(negative, kept, lead);
    std::string out = negative ? "-" : "";
    if (lead < 0) return out + "0." + std::string(static_cast<size_t>(-lead - 1), '0') + kept;
    const size_t int_len = static_cast<size_t>(lead) + 1;
    return out + kept.substr(0, int_len) + "." + kept.substr(int_len);
}

std::string exact_power_text(bool negative, std::string_view digits, int64_t exponent) {
    if (digits.empty() || digits == "0") return "0";
    const auto [kept, e] = without_trailing_zeros(digits, exponent);
    const int64_t lead = e + static_cast<int64_t>(kept.size()) - 1;
    if (e < 0 || lead < 4) return exact_number_text(negative, digits, exponent);
    return mantissa_times_power(negative, kept, lead);
}

namespace {

// The 2⁵³ below which every whole number is a float of its own.
constexpr double kExactFloatWholes = 9007199254740992.0;

// A number as the page's row writes it (append_explain_value), as a figure
// writes it: every digit kept, the minus as number_text writes it, and the
// whole part in groups ("123457" gives "123 457"; "1.23457 × 10⁻⁵" stays).
std::string figure_form(std::string_view row) {
    std::string out;
    if (row.starts_with("-")) row.remove_prefix(1), out = "-";
    else if (row.starts_with("\u2212")) row.remove_prefix(3), out = "-";
    if (row.find(' ') != std::string_view::npos) return out + std::string(row);  // a mantissa and a power of ten
    const size_t point = std::min(row.find('.'), row.size());
    return out + grouped_digits(row.substr(0, point)) + std::string(row.substr(point));
}

}  // namespace

std::optional<NumberWords> number_words(const json::Value& v) {
    const std::optional<double> x = finite_number(v);
    if (!x) return std::nullopt;
    std::string row;
    if (!append_explain_value(row, v)) return std::nullopt;
    return NumberWords{figure_form(row), number_text(*x)};
}

NumberWords number_words(double x) {
    NumberWords w{std::string(), number_text(x)};
    if (!std::isfinite(x)) return w;
    if (std::trunc(x) == x) {
        if (std::fabs(x) < kExactFloatWholes) w.exact = whole_text(x);
        return w;
    }
    if (parse_float_text(format_general(x, 6)) == x) w.exact = figure_form(explain_number_text(x));
    return w;
}

std::string number_label(const NumberWords& w, size_t room) {
    if (!w.exact.empty() && (w.exact == w.rounded || char_count(w.exact) <= room)) return w.exact;
    return "\u2248 " + w.rounded;
}

std::string stated_number(const NumberWords& w, size_t room) {
    const std::string label = number_label(w, room);
    return label.starts_with("\u2248") ? label : "= " + label;
}

std::vector<std::string> number_texts(const std::vector<double>& xs, int digits) {
    // Two different values that read the same: more digits. Ticks and range
    // ends are short lists; a long one keeps the plain texts.
    constexpr size_t kMostCompared = 64;
    for (int p = std::clamp(digits, 1, kMostDigits);; ++p) {
        std::vector<std::string> out;
        out.reserve(xs.size());
        for (double x : xs) out.push_back(number_text(x, p));
        if (p == kMostDigits || xs.size() > kMostCompared) return out;
        bool apart = true;
        for (size_t i = 0; i < xs.size() && apart; ++i)
            for (size_t j = i + 1; j < xs.size() && apart; ++j) apart = xs[i] == xs[j] || out[i] != out[j];
        if (apart) return out;
    }
}

std::optional<std::pair<double, double>> complex_from_json(const json::Value& v) {
    if (v.is_number()) {
        if (const auto re = finite_number(v)) return std::make_pair(*re, 0.0);
        return std::nullopt;
    }
    if (!v.is_object()) return std::nullopt;
    const json::Value* re = v.find("re");
    const json::Value* im = v.find("im");
    if (re == nullptr || im == nullptr) return std::nullopt;
    const auto r = finite_number(*re);
    const auto i = finite_number(*im);
    if (!r || !i) return std::nullopt;
    return std::make_pair(*r, *i);
}

std::string complex_text(double re, double im) {
    if (im == 0.0) return number_text(re);
    return number_text(re) + (im < 0 ? " - " : " + ") + number_text(std::fabs(im)) + "i";
}

std::vector<std::string> split_items(std::string_view text, char32_t a, char32_t b, char32_t c) {
    std::vector<std::string> out;
    size_t start = 0;
    auto piece = [&](size_t end) {
        const std::string_view p = trim_white_space(text.substr(start, end - start));
        if (!p.empty()) out.emplace_back(p);
    };
    for (size_t i = 0; i < text.size();) {
        const size_t at = i;
        const char32_t ch = next_utf8_char(text, i);
        if (ch == a || ch == b || ch == c) {
            piece(at);
            start = i;
        }
    }
    piece(text.size());
    return out;
}

}  // namespace ze
