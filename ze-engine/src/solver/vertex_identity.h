// The identity of the vertex names of one list.
//
// Two entries of a list name one vertex exactly when they are written alike
// (in Unicode normal form C: "e\u0301" and "\u00e9" are written alike). Two
// different names of one list that a student cannot tell apart are refused,
// naming both as typed:
//     "1" and "001", "1e3" and "1000", "-2" and "\u22122"
//                           one number, however written (leading zeros, a
//                           sign, a decimal point, an exponent)
//     "A" and "A\u2063", "\u0915\u094d\u0937" and "\u0915\u094d\u200d\u0937"
//                           a difference only in characters that draw
//                           nothing (joiners, variation selectors, the soft
//                           hyphen)
//     "x" and "x."          a difference only in a final full stop
//     "A" and "\u0391", "A'" and "A\u2032", "fi" and "\ufb01"
//                           one confusable skeleton (UTS #39, from ICU's
//                           spoof checker)
// Each distinct name is keyed once, in a hash map of its keys: a list of
// tens of thousands of names costs one pass.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace ze {

// A number as a name or a JSON number writes it, by its exact value: its
// sign, its significant digits and the power of ten after them. Zero is
// one value, whatever its sign.
struct ExactNumber {
    bool negative = false;
    std::string digits;     // no leading or trailing zeros; empty for zero
    std::string exponent;   // the power of ten, as a decimal integer text ("-2", "0", "400")
    // "1", "-0.25", "10000000000000000": the value written in plain
    // decimals, or none when that takes more than `most` characters.
    std::optional<std::string> plain(size_t most) const;
    // One text per value: "1e0", "-25e-2"; "0" for zero.
    std::string key() const;
};

// The exact value of a text that writes one number: a sign ("+", "-",
// "\u2212"), digits of one script with an optional point among them, and an
// optional exponent ("e3", "E-2"): "001", "+1", "1.50", "1e3", "\u22122",
// ".5", "5.", as the number reading reads them. None for any other text
// ("1_000", "0x10", "A", ".").
std::optional<ExactNumber> exact_number(std::string_view text);

// Why two names of a list cannot be told apart.
enum class ClashKind : uint8_t {
    Number,  // one number written two ways
    Silent,  // a difference only in characters that draw nothing
    Stop,    // a difference only in a final full stop
    Look,    // one confusable skeleton
};

struct NameClash {
    std::string first, second;  // the names as typed, the first met first
    ClashKind kind = ClashKind::Look;
    std::string number;  // for Number: the value in plain decimals
    char32_t shown = 0;  // for Silent and Look: a character that tells them apart, if one does
};

// The names of one list, added one by one. A name that is written alike
// with one already added is the same vertex; a name that cannot be told
// apart from one already added is a clash. The views must outlive the
// checker.
class NameIdentities {
public:
    std::optional<NameClash> add(std::string_view name);

private:
    std::unordered_map<std::string_view, bool> seen_;  // names already keyed
    std::unordered_map<std::string, std::string_view> looks_;
    std::unordered_map<std::string, std::string_view> numbers_;
};

// "the names 'A' and '\u0391' cannot be told apart: ..." with what to write,
// after `prefix` ("edges: ").
std::string clash_message(std::string_view prefix, const NameClash& clash);
// The same message for names of another kind: "the unknowns 'x1' and
// 'x\u200b1' differ only in ..." with `advice` after it.
std::string clash_message(std::string_view prefix, const NameClash& clash, std::string_view names,
                          std::string_view advice);

// Whether two names, each of one script, written together mix scripts that
// ICU's moderately restrictive level (UTS #39) keeps apart: any two scripts
// but Latin with one recommended script other than Greek and Cyrillic (or
// the scripts written with Han). "x4" with "\u03c74", "k" with "\u043a" and
// "A" with the Cherokee "\u13aa" mix; "x" with "\u7532" or with the
// Armenian "\u0561" does not.
bool mix_look_alike_scripts(std::string_view a, std::string_view b);

// The confusable skeleton of a text (UTS #39), without the characters that
// draw nothing and a final full stop: the key by which names look alike.
std::string look_key(std::string_view name);

}  // namespace ze
