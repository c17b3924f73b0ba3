/*
 * Finds names that a reader could not tell apart, or that write one number in two ways, and words
 * the complaint. NameIdentities::add takes names one by one: it passes over a name seen before,
 * strips what draws nothing and final stops, then compares the rest with earlier names by exact
 * numeric value and by ICU skeleton. An equal key is a clash, which is sorted into a kind and
 * turned into a sentence by clash_message. Numbers are held as digit and exponent texts, so
 * neither size nor rounding affects the comparison.
 */
#include "solver/vertex_identity.h"

#include <gmp.h>
#include <unicode/uspoof.h>

#include <array>
#include <cstdint>
#include <memory>

#include "base/typed_chars.h"
#include "base/utf8.h"
#include "solver/coerce.h"

namespace ze {

// ---------------------------------------------------------------------------
// Exact numbers

namespace {

// "-12" + 3 -> "-9": a decimal integer text plus a small integer, exactly,
// however long the text.
std::string add_to_integer_text(std::string_view text, int64_t delta) {
    bool negative = text.starts_with('-');
    std::string_view digits = text.substr(negative || text.starts_with('+') ? 1 : 0);
    while (digits.size() > 1 && digits[0] == '0') digits.remove_prefix(1);
    // Up to 15 digits stay below 10^15, so v cannot overflow; longer texts go to GMP. Both ways
    // write the result without a plus sign or leading zeros, which ExactNumber::key() relies on.
    if (digits.size() <= 15) {
        int64_t v = 0;
        for (const char c : digits) v = v * 10 + (c - '0');
        return std::to_string((negative ? -v : v) + delta);
    }
    mpz_t v;
    mpz_init(v);
    mpz_set_str(v, std::string(digits).c_str(), 10);
    if (negative) mpz_neg(v, v);
    // GMP takes the small operand unsigned. A negative delta is turned into its size as -(delta +
    // 1) + 1, because -delta would overflow for INT64_MIN.
    if (delta >= 0) mpz_add_ui(v, v, static_cast<unsigned long>(delta));
    else mpz_sub_ui(v, v, static_cast<unsigned long>(-(delta + 1)) + 1UL);
    // Given a null buffer, GMP allocates the text itself, with malloc unless other memory
    // functions are set, so free is the matching release.
    std::unique_ptr<char, void (*)(void*)> out(mpz_get_str(nullptr, 10, v), free);
    mpz_clear(v);
    return std::string(out.get());
}

// The value of an integer text when it fits in 64 bits comfortably.
std::optional<int64_t> small_integer(std::string_view text) {
    // No plus sign is read here: the exponents that exact_number makes carry none.
    const bool negative = text.starts_with('-');
    std::string_view digits = text.substr(negative ? 1 : 0);
    while (digits.size() > 1 && digits[0] == '0') digits.remove_prefix(1);
    if (digits.size() > 15) return std::nullopt;
    int64_t v = 0;
    for (const char c : digits) v = v * 10 + (c - '0');
    return negative ? -v : v;
}

}  // namespace

std::optional<std::string> ExactNumber::plain(size_t most) const {
    if (digits.empty()) return std::string("0");
    const std::optional<int64_t> e = small_integer(exponent);
    if (!e) return std::nullopt;
    const auto n = static_cast<int64_t>(digits.size());
    // The digits, then e zeros (e >= 0), or a point -e places from the end.
    const int64_t length = (negative ? 1 : 0) + (*e >= 0 ? n + *e : std::max(n, -*e + 1) + 1);
    // The length is known before anything is built, so "1e999999999" allocates no long text. With
    // digits 125, exponent -2 counts 3 + 1 = 4 characters for "1.25", and exponent -5 counts
    // max(3, 6) + 1 = 7 for "0.00125".
    if (length < 0 || static_cast<uint64_t>(length) > most) return std::nullopt;
    std::string out = negative ? "-" : "";
    if (*e >= 0) {
        out += digits;
        out.append(static_cast<size_t>(*e), '0');
    } else if (-*e < n) {
        out += digits.substr(0, static_cast<size_t>(n + *e));
        out += '.';
        out += digits.substr(static_cast<size_t>(n + *e));
    } else {
        out += "0.";
        out.append(static_cast<size_t>(-*e - n), '0');
        out += digits;
    }
    return out;
}

// Equal numbers from exact_number give equal keys, because it strips the zeros at both ends and
// writes the exponent in one form: "1.50", "01.5" and "15e-1" all give "15e-1".
std::string ExactNumber::key() const {
    if (digits.empty()) return "0";
    return (negative ? "-" : "") + digits + "e" + exponent;
}

std::optional<ExactNumber> exact_number(std::string_view text) {
    ExactNumber out;
    size_t i = 0;
    if (text.starts_with('+')) {
        i = 1;
    } else if (text.starts_with('-')) {
        out.negative = true;
        i = 1;
    } else if (text.starts_with("\u2212")) {
        out.negative = true;
        // The minus sign U+2212 takes three bytes in UTF-8.
        i = 3;
    }
    // The digits of the mantissa, in one script, as ASCII; where the point
    // stood; then the exponent.
    std::string mantissa;
    size_t point = std::string::npos;
    char32_t zero = 0;
    std::string exponent;
    bool in_exponent = false, exponent_sign = false;
    while (i < text.size()) {
        const char32_t c = next_utf8_char(text, i);
        if (const std::optional<char32_t> z = digit_zero(c)) {
            // Digits of two scripts in one text make it no number; zero remembers the script of
            // the first digit, for mantissa and exponent together.
            if (zero != 0 && *z != zero) return std::nullopt;
            zero = *z;
            (in_exponent ? exponent : mantissa) += static_cast<char>('0' + (c - *z));
            continue;
        }
        if (c == '.' && !in_exponent && point == std::string::npos) {
            point = mantissa.size();
            continue;
        }
        if ((c == 'e' || c == 'E') && !in_exponent && !mantissa.empty()) {
            in_exponent = true;
            if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
                exponent_sign = text[i] == '-';
                ++i;
            }
            continue;
        }
        return std::nullopt;
    }
    // "-", "." and "1e" end here, while ".5" and "5." have a digit and pass.
    if (mantissa.empty() || (in_exponent && exponent.empty())) return std::nullopt;
    if (exponent.empty()) exponent = "0";
    // value = mantissa * 10^(exponent - digits after the point)
    const size_t after_point = point == std::string::npos ? 0 : mantissa.size() - point;
    size_t lead = 0;
    while (lead < mantissa.size() && mantissa[lead] == '0') ++lead;
    size_t end = mantissa.size();
    while (end > lead && mantissa[end - 1] == '0') --end;
    if (end == lead) return ExactNumber{};  // zero, whatever its sign
    out.digits = mantissa.substr(lead, end - lead);
    // "0.0120" gives the mantissa 00120 with 4 digits after the point. Without its outer zeros it
    // is 12, one trailing zero was cut, so the shift is 1 - 4 = -3 and the value 12e-3.
    const auto shift = static_cast<int64_t>(mantissa.size() - end) - static_cast<int64_t>(after_point);
    out.exponent = add_to_integer_text((exponent_sign ? "-" : "") + exponent, shift);
    return out;
}

// ---------------------------------------------------------------------------
// Skeletons

namespace {

// Opened once, on first use, and kept while the program runs. It is null when ICU cannot open it,
// and icu_skeleton then returns the text itself.
const USpoofChecker* spoof_checker() {
    static const USpoofChecker* const checker = [] {
        UErrorCode err = U_ZERO_ERROR;
        USpoofChecker* c = uspoof_open(&err);
        return U_SUCCESS(err) ? c : nullptr;
    }();
    return checker;
}

// A checker of scripts alone: a text passes when its letters are of one
// script, or Latin with one other script that has no letters like Latin's.
const USpoofChecker* script_checker() {
    static const USpoofChecker* const checker = [] {
        UErrorCode err = U_ZERO_ERROR;
        USpoofChecker* c = uspoof_open(&err);
        if (U_FAILURE(err)) return static_cast<USpoofChecker*>(nullptr);
        uspoof_setChecks(c, USPOOF_RESTRICTION_LEVEL, &err);
        uspoof_setRestrictionLevel(c, USPOOF_MODERATELY_RESTRICTIVE);
        return U_SUCCESS(err) ? c : nullptr;
    }();
    return checker;
}

bool scripts_restricted(std::string_view text) {
    const USpoofChecker* checker = script_checker();
    // A text that cannot be checked passes, so without a checker mix_look_alike_scripts reports no
    // mix.
    if (checker == nullptr || text.size() > INT32_MAX) return true;
    UErrorCode err = U_ZERO_ERROR;
    const int32_t found = uspoof_check2UTF8(checker, text.data(), static_cast<int32_t>(text.size()), nullptr, &err);
    return U_SUCCESS(err) && found == 0;
}

std::string icu_skeleton(std::string_view text) {
    const USpoofChecker* checker = spoof_checker();
    // The limit keeps the buffer, three times the text plus 16, within the int32 sizes that ICU
    // takes.
    if (checker == nullptr || text.size() > INT32_MAX / 8) return std::string(text);
    std::string out(text.size() * 3 + 16, '\0');
    for (int round = 0; round < 2; ++round) {
        UErrorCode err = U_ZERO_ERROR;
        const int32_t n = uspoof_getSkeletonUTF8(checker, 0, text.data(), static_cast<int32_t>(text.size()),
                                                 out.data(), static_cast<int32_t>(out.size()), &err);
        // On overflow ICU returns the length it needs, so the second round has room. err starts
        // afresh each round, since ICU functions return at once when handed a failed status.
        if (err == U_BUFFER_OVERFLOW_ERROR) {
            out.assign(static_cast<size_t>(n) + 1, '\0');
            continue;
        }
        if (U_FAILURE(err)) return std::string(text);
        out.resize(static_cast<size_t>(n));
        return out;
    }
    return std::string(text);
}

// The skeleton of each printable ASCII character, when it is ASCII too (a
// name of such characters then has the skeleton of its characters' in a
// row); empty where ICU must be asked.
const std::array<std::string, 128>& ascii_skeletons() {
    static const std::array<std::string, 128> table = [] {
        std::array<std::string, 128> out;
        for (char c = 0x20; c < 0x7F; ++c) {
            const std::string s = icu_skeleton(std::string_view(&c, 1));
            if (ascii_prefix_length(s) == s.size()) out[static_cast<size_t>(c)] = s;
        }
        return out;
    }();
    return table;
}

std::string skeleton(std::string_view text) {
    if (ascii_prefix_length(text) == text.size()) {
        const std::array<std::string, 128>& table = ascii_skeletons();
        std::string out;
        out.reserve(text.size() + 4);
        bool whole = true;
        for (const char c : text) {
            const std::string& s = table[static_cast<unsigned char>(c)];
            // One character without an entry, such as a control character, discards what was
            // joined so far and sends the whole text to ICU.
            if (s.empty()) {
                whole = false;
                break;
            }
            out += s;
        }
        if (whole) return out;
    }
    return icu_skeleton(text);
}

// At least one character stays: "a.." becomes "a", but "." remains ".".
std::string_view without_final_stops(std::string_view text) {
    while (text.size() > 1 && text.ends_with('.')) text.remove_suffix(1);
    return text;
}

// The name without what draws nothing, then without a final stop.
struct NameForms {
    std::string visible;  // without the characters that draw nothing
    // The view points into visible, so the NameForms must outlive it; callers keep it in a named
    // local for that reason.
    std::string_view unstopped() const { return without_final_stops(visible); }
};

NameForms forms_of(std::string_view name) {
    return {has_silent_chars(name) ? without_silent_chars(name) : std::string(name)};
}

// The first character of `a` that `b` does not hold at its place: what
// tells two names apart on the page, if anything does.
char32_t first_difference(std::string_view a, std::string_view b) {
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const char32_t x = next_utf8_char(a, i), y = next_utf8_char(b, j);
        if (x != y) return x;
    }
    // When one name is the start of the other, the next character of the longer one tells them
    // apart: "ab" and "abc" give c.
    if (i < a.size()) return next_utf8_char(a, i);
    if (j < b.size()) return next_utf8_char(b, j);
    return 0;
}

// The first character that draws nothing in one name and not the other.
char32_t silent_difference(std::string_view a, std::string_view b) {
    for (const std::string_view t : {a, b})
        for (size_t i = 0; i < t.size();) {
            const char32_t c = next_utf8_char(t, i);
            if (is_silent_char(c)) return c;
        }
    return 0;
}

}  // namespace

// Takes the same steps as the key that add() stores in looks_, so both agree on which names look
// alike.
std::string look_key(std::string_view name) {
    const NameForms f = forms_of(name);
    return skeleton(f.unstopped());
}

std::optional<NameClash> NameIdentities::add(std::string_view name) {
    // A name written the same way again is the same vertex and no clash. A clashing name enters
    // seen_ too, so it is reported on its first call and not on later ones.
    if (!seen_.try_emplace(name, true).second) return std::nullopt;  // no node made for a name seen
    const NameForms f = forms_of(name);
    const std::string_view unstopped = f.unstopped();
    const auto clash = [&](std::string_view other, ClashKind kind, std::string number) {
        NameClash out;
        out.first = std::string(other);
        out.second = std::string(name);
        const NameForms g = forms_of(other);
        // The narrowest cause is tried first, whichever key matched: "1" and "1." meet in numbers_
        // but are reported as Stop, not Number.
        if (g.visible == f.visible) {
            out.kind = ClashKind::Silent;
            out.shown = silent_difference(other, name);
        } else if (g.unstopped() == unstopped) {
            out.kind = ClashKind::Stop;
        } else {
            out.kind = kind;
            out.number = std::move(number);
            if (kind == ClashKind::Look) out.shown = first_difference(name, other);
        }
        return out;
    };
    if (const std::optional<ExactNumber> n = exact_number(unstopped)) {
        // emplace leaves an existing entry alone, so later clashes point to the first name that
        // wrote this value.
        const auto [it, added] = numbers_.emplace(n->key(), name);
        // The message suggests the plain form up to 1000 characters. "1e5000" would need 5001, so
        // the new name, without its final stops, is suggested instead.
        if (!added) return clash(it->second, ClashKind::Number, n->plain(1000).value_or(std::string(unstopped)));
    }
    const auto [it, added] = looks_.emplace(skeleton(unstopped), name);
    if (!added) return clash(it->second, ClashKind::Look, {});
    return std::nullopt;
}

std::string clash_message(std::string_view prefix, const NameClash& c) {
    return clash_message(prefix, c, "names", "write each vertex one way, and two vertices with names that look different");
}

std::string clash_message(std::string_view prefix, const NameClash& c, std::string_view names,
                          std::string_view advice) {
    std::string out = std::string(prefix) + "the " + std::string(names) + " " + quoted_for_message(c.first) + " and " +
                      quoted_for_message(c.second);
    // The advice closes the sentence for three kinds; Number brings its own, the one spelling to
    // use.
    switch (c.kind) {
        case ClashKind::Number:
            return out + " write one number; write it one way, as " + quoted_for_message(c.number);
        case ClashKind::Silent:
            return out + " differ only in " + (c.shown != 0 ? named_char(c.shown) + ", " : std::string()) +
                   "which draws nothing, so they cannot be told apart; " + std::string(advice);
        case ClashKind::Stop:
            return out + " differ only in a final full stop, so they cannot be told apart; " + std::string(advice);
        case ClashKind::Look:
            return out + " look alike" +
                   (c.shown != 0 ? std::string(" (") + "one holds " + named_char(c.shown) + ")" : std::string()) +
                   ", so they cannot be told apart; " + std::string(advice);
    }
    return out;
}

// True when each name passes the script check by itself and the two together do not, as with one
// Latin and one Cyrillic name. A name that already fails alone gives false, since the mix is then
// not due to the pair. The blank between them belongs to no particular script and adds none.
bool mix_look_alike_scripts(std::string_view a, std::string_view b) {
    if (!scripts_restricted(a) || !scripts_restricted(b)) return false;
    std::string both(a);
    both += ' ';
    both += b;
    return !scripts_restricted(both);
}

}  // namespace ze
