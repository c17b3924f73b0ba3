/*
 * Classifies single code points through ICU properties and builds the text routines for typed
 * input on top of that. The scanners walk UTF-8 with next_utf8_char, which advances the index
 * itself, and ask char_kind about what they decode, so a change to its order of tests shifts what
 * gets refused, dropped or kept. Name comparison chains the removal of Silent characters with NFC,
 * while the punctuation, digit, sign and bracket tests look at one character on their own. No
 * state is kept between calls, and ICU failures fall back to the unchanged text, a code point
 * label or the next test.
 */
#include "base/typed_chars.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "base/utf8.h"

namespace ze {

namespace {

// The direction controls that change the order in which what follows them
// is shown, until their pop: the embeddings and overrides ("\u202e12" shows
// 21) and the pop itself. The marks (U+200E, U+200F, U+061C) and the
// isolates (U+2066..U+2069) order nothing within a number or a name.
bool reorders(char32_t c) {
    switch (u_charDirection(static_cast<UChar32>(c))) {
        case U_LEFT_TO_RIGHT_EMBEDDING:
        case U_LEFT_TO_RIGHT_OVERRIDE:
        case U_RIGHT_TO_LEFT_EMBEDDING:
        case U_RIGHT_TO_LEFT_OVERRIDE:
        case U_POP_DIRECTIONAL_FORMAT: return true;
        default: return false;
    }
}

}  // namespace

CharKind char_kind(char32_t c) {
    if (c < 0x80) {
        if (c == ' ' || (c >= '\t' && c <= '\r')) return CharKind::Blank;
        return c < 0x20 || c == 0x7F ? CharKind::Refused : CharKind::Shown;
    }
    // Surrogates have a general category of their own that none of the later tests look for, so
    // without this line they would come out as Shown.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return CharKind::Refused;
    const auto u = static_cast<UChar32>(c);
    // White space has to be asked before the control test: U+0085 is both a control character and
    // White_Space, and must be Blank because it ends a line.
    if (u_hasBinaryProperty(u, UCHAR_WHITE_SPACE)) return CharKind::Blank;
    const int8_t type = u_charType(u);
    // The direction controls are themselves default-ignorable, so they must be caught before the
    // next test, which would make U+202E Silent and let it be dropped unnoticed.
    if (type == U_CONTROL_CHAR || reorders(c)) return CharKind::Refused;
    if (u_hasBinaryProperty(u, UCHAR_DEFAULT_IGNORABLE_CODE_POINT)) return CharKind::Silent;
    // A format character that is not default-ignorable draws a sign of its
    // own (U+0600, the Arabic number sign, spans the digits after it), and a
    // code point with no character draws whatever the font makes of it.
    if (type == U_FORMAT_CHAR || type == U_UNASSIGNED) return CharKind::Refused;
    return CharKind::Shown;
}

std::optional<char32_t> first_refused_char(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        // Printable ASCII is Shown or Blank, so it skips the decoding. A malformed byte decodes to
        // U+FFFD, an assigned symbol that counts as Shown, and is therefore not reported here.
        if (b >= 0x20 && b < 0x7F) {
            ++i;
            continue;
        }
        const char32_t c = next_utf8_char(text, i);
        if (char_kind(c) == CharKind::Refused) return c;
    }
    return std::nullopt;
}

bool has_line_break(std::string_view text) {
    for (size_t i = 0; i < text.size();)
        if (is_line_break(next_utf8_char(text, i))) return true;
    return false;
}

bool has_silent_chars(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        // char_kind gives no ASCII character the kind Silent, so these bytes need no lookup.
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        if (char_kind(next_utf8_char(text, i)) == CharKind::Silent) return true;
    }
    return false;
}

std::string without_silent_chars(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const size_t start = i;
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            out += text[i++];
            continue;
        }
        // The source bytes are copied rather than the decoded character encoded again, so a
        // malformed byte stays as it was instead of becoming U+FFFD.
        if (char_kind(next_utf8_char(text, i)) != CharKind::Silent) out.append(text.substr(start, i - start));
    }
    return out;
}

std::string nfc_text(std::string_view text) {
    bool ascii = true;
    for (const char c : text) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    // ASCII is already in NFC. The size bound keeps the length within the int32_t that ICU takes;
    // a longer text comes back as it is.
    if (ascii || text.size() > INT32_MAX / 2) return std::string(text);
    UErrorCode err = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(err);
    if (U_FAILURE(err)) return std::string(text);
    const icu::UnicodeString s =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    // Text already in NFC is returned from its own bytes. Only text that really changes takes the
    // trip through UTF-16, where malformed bytes turn into U+FFFD.
    if (nfc->isNormalized(s, err) && U_SUCCESS(err)) return std::string(text);
    // ICU calls do nothing when handed a failed status, so an error from the check above must be
    // cleared before normalizing.
    err = U_ZERO_ERROR;
    const icu::UnicodeString normal = nfc->normalize(s, err);
    if (U_FAILURE(err)) return std::string(text);
    std::string out;
    normal.toUTF8String(out);
    return out;
}

std::string name_as_compared(std::string_view text) { return nfc_text(without_silent_chars(text)); }

std::string refused_char_text(char32_t c) {
    static const char kHex[] = "0123456789abcdef";
    std::string out = c > 0xFFFF ? "\\U" : "\\u";
    const int digits = c > 0xFFFF ? 8 : 4;
    // Takes four bits at a time from the top, keeping leading zeros: U+202E uses shifts 12, 8, 4,
    // 0 and gives 2, 0, 2, e.
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out += kHex[(c >> shift) & 0xF];
    const int8_t type = c <= 0x10FFFF ? u_charType(static_cast<UChar32>(c)) : static_cast<int8_t>(U_UNASSIGNED);
    if (type == U_CONTROL_CHAR) return out + ", a control character";
    if (c <= 0x10FFFF && reorders(c)) return out + ", a direction control that reorders the text shown";
    if (type == U_FORMAT_CHAR) return out + ", a format character";
    return out + ", which is no character";
}

std::optional<char32_t> digit_zero(char32_t c) {
    if (c >= '0' && c <= '9') return U'0';
    if (c < 0x80 || c > 0x10FFFF) return std::nullopt;
    const auto u = static_cast<UChar32>(c);
    if (u_charType(u) != U_DECIMAL_DIGIT_NUMBER) return std::nullopt;
    const int32_t value = u_charDigitValue(u);
    if (value < 0 || value > 9) return std::nullopt;
    // Decimal digits of a script are encoded in a row, so U+0667 with value 7 leads back to
    // U+0660.
    return static_cast<char32_t>(c - static_cast<char32_t>(value));
}

bool is_digit_group_blank(char32_t c) { return c == ' ' || c == 0x00A0 || c == 0x2009 || c == 0x202F; }

bool is_line_break(char32_t c) { return (c >= '\n' && c <= '\r') || c == 0x85 || c == 0x2028 || c == 0x2029; }

std::string char_name(char32_t c) {
    char name[128];
    UErrorCode err = U_ZERO_ERROR;
    const int32_t n =
        c <= 0x10FFFF ? u_charName(static_cast<UChar32>(c), U_UNICODE_CHAR_NAME, name, sizeof name, &err) : 0;
    // ICU returns the full length even when the name does not fit, so n is checked against the
    // buffer before it is used as a length. A character without a name gives 0 and gets the
    // hexadecimal label, six digits beyond U+FFFF: U+0F0000.
    if (U_FAILURE(err) || n <= 0 || static_cast<size_t>(n) >= sizeof name) {
        static const char kHex[] = "0123456789ABCDEF";
        std::string out = "U+";
        const int digits = c > 0xFFFF ? 6 : 4;
        for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out += kHex[(c >> shift) & 0xF];
        return out;
    }
    std::string out(name, static_cast<size_t>(n));
    // ascii_stand_in searches these names for lower-case words, so it depends on this folding.
    for (char& ch : out) ch = ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
    return out;
}

bool is_foreign_terminal_punctuation(char32_t c) {
    return c >= 0x80 && c <= 0x10FFFF && u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_TERMINAL_PUNCTUATION);
}

char32_t ascii_stand_in(char32_t c) {
    if (c == ',' || c == ';' || c == '.') return c;
    if (c < 0x80 || c > 0x10FFFF) return 0;
    // The compatibility form first: "\uff0c" is ',', "\u037e" is ';'.
    UErrorCode err = U_ZERO_ERROR;
    const icu::Normalizer2* nfkc = icu::Normalizer2::getNFKCInstance(err);
    if (U_SUCCESS(err)) {
        const icu::UnicodeString s(static_cast<UChar32>(c));
        const icu::UnicodeString folded = nfkc->normalize(s, err);
        // Only a form of a single UTF-16 unit can stand for one mark: the ellipsis U+2026 folds to
        // three stops and is not taken as '.'. This step is what finds U+037E, whose name, "greek
        // question mark", holds no semicolon.
        if (U_SUCCESS(err) && folded.length() == 1) {
            const char16_t f = folded.charAt(0);
            if (f == ',' || f == ';' || f == '.') return f;
        }
    }
    // Then the name: "ideographic comma", "arabic semicolon", "ideographic
    // full stop".
    const std::string name = char_name(c);
    if (name.find("semicolon") != std::string::npos) return ';';
    if (name.find("comma") != std::string::npos) return ',';
    if (name.find("full stop") != std::string::npos) return '.';
    return 0;
}

bool is_minus_sign_char(char32_t c) {
    return c == '-' || c == 0x2212 || (c >= 0x2010 && c <= 0x2014) || c == 0xFE63 || c == 0xFF0D;
}

size_t sign_prefix_length(std::string_view text) {
    if (text.empty()) return 0;
    if (text[0] == '+' || text[0] == '-') return 1;
    size_t i = 0;
    const char32_t c = next_utf8_char(text, i);
    // After decoding, i is the byte length of the character: 3 for U+2212. Just one sign is
    // measured, so "--5" gives 1.
    return is_minus_sign_char(c) ? i : 0;
}

bool opens_like_bracket(char32_t c) {
    // Unicode classes '<' and '>' as mathematical symbols, not punctuation, so the category test
    // would miss them.
    if (c == '<') return true;
    if (c < 0x80 || c > 0x10FFFF) return c == '(' || c == '[' || c == '{';
    const int8_t type = u_charType(static_cast<UChar32>(c));
    return type == U_START_PUNCTUATION || type == U_INITIAL_PUNCTUATION;
}

bool closes_like_bracket(char32_t c) {
    if (c == '>') return true;
    if (c < 0x80 || c > 0x10FFFF) return c == ')' || c == ']' || c == '}';
    const int8_t type = u_charType(static_cast<UChar32>(c));
    return type == U_END_PUNCTUATION || type == U_FINAL_PUNCTUATION;
}

}  // namespace ze
