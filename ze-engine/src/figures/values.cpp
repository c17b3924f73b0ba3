/*
 * Turns sampled outputs and request inputs into the names, labels and numbers that a figure shows,
 * and writes changed numbers back into a request as text. Outputs are looked up by name first,
 * then read as a number, a complex number, a list or a short text, and a value that fits none of
 * these gives none rather than an error. Labels come from an output's meaning, cut down by
 * punctuation and fixed phrases, with the output's name as the fallback. For re-runs, a knob's new
 * value is formatted into the text of its input and stored in a copy of the inputs, so the
 * caller's request stays as it was. Nothing here keeps state between calls.
 */
#include "figures/values.h"

#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "base/numtext.h"
#include "figures/texts.h"

namespace ze {

namespace {

// A unit of "1" means no unit, just as an empty one does, and both add nothing. The leading blank
// is part of the result, so callers append it directly to the number.
std::string unit_suffix(const std::string& unit) {
    if (unit.empty() || unit == "1") return std::string();
    return " " + unit;
}

std::string join(const std::vector<std::string>& parts, std::string_view sep) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) out += sep;
        out += parts[i];
    }
    return out;
}

}  // namespace

// Numbers give none here, so callers must try the numeric readings first. A text over the limit is
// refused as a whole, not cut.
std::optional<std::string> short_value_text(const json::Value& v) {
    if (v.is_bool()) return std::string(v.as_bool() ? "yes" : "no");
    if (v.is_string() && char_count(v.as_string()) <= kShortTextChars) return v.as_string();
    return std::nullopt;
}

// Gives an input as it could be typed. Bools become "true" and "false", unlike the "yes" and "no"
// that short_value_text shows to a reader. Any kind not listed gives none, and
// declared_text_inputs then skips that input.
std::optional<std::string> input_text(const InputValue& v) {
    switch (v.kind()) {
        case InputValue::Kind::Text: return v.as_text();
        case InputValue::Kind::Int: return std::to_string(v.as_int());
        case InputValue::Kind::Float: return float_repr(v.as_float());
        case InputValue::Kind::Bool: return std::string(v.as_bool() ? "true" : "false");
        default: return std::nullopt;
    }
}

// The readings are tried in order and the first that fits wins: number, complex object, list of 1
// to 400 entries, short text. A list holding one entry that is not a finite number fails as a list
// and ends as none, even when that entry is past the four shown.
std::optional<std::string> value_line(const SampleValue& v) {
    const std::string name = output_short_name(v.name);
    if (const auto x = number_words(v.value))
        return fmt::format("{} {}{}", name, stated_number(*x, kStatedNumberChars), unit_suffix(v.unit));
    if (v.value.is_object())
        if (const auto c = complex_from_json(v.value)) return fmt::format("{} = {}", name, complex_text(c->first, c->second));
    if (v.value.is_array() && v.value.size() >= 1 && v.value.size() <= 400)
        if (const auto xs = json_numbers(v.value.as_array())) {
            // "=" when every entry shown is written exactly, else "≈" and
            // the entries rounded.
            std::vector<std::string> exact, rounded;
            for (size_t i = 0; i < xs->size() && i < 4; ++i) {
                // The words are taken from the JSON value itself first; the converted double is
                // the fallback.
                const NumberWords w = number_words(v.value.as_array()[i]).value_or(number_words((*xs)[i]));
                const std::string label = number_label(w, kEntryNumberChars);
                if (!label.starts_with("\u2248")) exact.push_back(label);
                rounded.push_back(w.rounded);
            }
            // Both lists grow together except where a label starts with "≈", so equal sizes mean
            // that no shown entry was rounded. With three entries of which one is rounded, exact
            // has 2 and rounded has 3, and the whole list is then written rounded after "≈"
            // instead of mixing both styles.
            const bool all_exact = exact.size() == rounded.size();
            return fmt::format("{} {} [{}{}]{}", name, all_exact ? "=" : "\u2248", join(all_exact ? exact : rounded, ", "),
                               xs->size() > 4 ? ", ..." : "", unit_suffix(v.unit));
        }
    if (const auto t = short_value_text(v.value)) return fmt::format("{} = {}", name, *t);
    return std::nullopt;
}

// The first match wins. The pointer leads into the caller's vector, so it must not outlive that
// vector or a change to it; null means no such name.
const SampleValue* find_value(const std::vector<SampleValue>& values, std::string_view name) {
    for (const SampleValue& v : values)
        if (v.name == name) return &v;
    return nullptr;
}

// The index counts from 0 but readers see it from 1: index 0 reads ", entry 1". Only the base text
// is cut to the limit, so the entry and the unit stay whole and the result can be longer than
// most.
std::string answer_label(const AnswerRef& ref, const std::vector<SampleValue>& values, size_t most) {
    const SampleValue* v = find_value(values, ref.name);
    const std::string base = v != nullptr && !v->label.empty() ? v->label : ref.name;
    const std::string entry = ref.index ? fmt::format(", entry {}", *ref.index + 1) : std::string();
    const std::string unit = v != nullptr && !v->unit.empty() && v->unit != "1" ? fmt::format(" ({})", v->unit) : std::string();
    return fmt::format("{}{}{}", cut_text(first_upper(base), most), entry, unit);
}

std::string value_label(const SampleValue& v, size_t most) {
    const std::string unit = !v.unit.empty() && v.unit != "1" ? fmt::format(" ({})", v.unit) : std::string();
    return cut_text(first_upper(v.label.empty() ? v.name : v.label), most) + unit;
}

namespace {

// Only ASCII a to z pass. The bytes of a letter such as "χ" lie outside that range, so such a word
// fails, as do digits, capitals and an empty word.
bool lower_word(std::string_view word) {
    if (word.empty()) return false;
    for (const char c : word)
        if (c < 'a' || c > 'z') return false;
    return true;
}

// The words of a meaning that name its quantity (see quantity_label).
std::string quantity_words(std::string_view meaning) {
    std::string words = label_stem(meaning);
    if (const size_t none = words.find(", or none"); none != std::string::npos) words.erase(none);
    // "... each vertex with its colour 1 to χ": the plain words after "with its".
    if (const size_t its = words.find(" with its "); its != std::string::npos) {
        std::string held;
        // 10 is the length of " with its ", so reading starts at the word after it.
        size_t at = its + 10;
        while (at < words.size()) {
            const size_t end = std::min(words.find(' ', at), words.size());
            std::string_view word = std::string_view(words).substr(at, end - at);
            // "its colour, numbered from 1": a comma ends the words.
            const bool last = !word.empty() && (word.back() == ',' || word.back() == ';');
            if (last) word.remove_suffix(1);
            // The first word that is not plain ends the name: "colour 1 to χ" keeps "colour" and
            // stops at "1". If the very first word fails, held stays empty and the marks below
            // decide instead.
            if (!lower_word(word)) break;
            held += (held.empty() ? "" : " ") + std::string(word);
            if (last) break;
            at = end + 1;
        }
        if (!held.empty()) return held;
    }
    // "degree of each vertex", "... from the source to each reached vertex",
    // "first assignment on which they differ, over ...": the words before.
    size_t cut = words.size();
    // The earliest of all the marks decides, whatever their order in this list. "degree of each
    // vertex" is cut at 6 and leaves "degree". A mark at position 0 is ignored, as cutting there
    // would leave an empty label.
    for (const std::string_view mark : {": ", ", ", " of each ", " to each ", " for each ", " per "})
        if (const size_t at = find_outside_brackets(words, mark); at != std::string::npos && at > 0)
            cut = std::min(cut, at);
    return words.substr(0, cut);
}

}  // namespace

std::string quantity_label(const SampleValue& v) {
    const std::string unit = !v.unit.empty() && v.unit != "1" ? fmt::format(" ({})", v.unit) : std::string();
    return first_upper(quantity_words(v.label.empty() ? v.name : v.label)) + unit;
}

// Keeps the index counted from 0, as in "x[0]", while answer_label counts the same entry from 1.
std::string answer_ref_label(const AnswerRef& ref) {
    return ref.index ? fmt::format("{}[{}]", ref.name, *ref.index) : ref.name;
}

// Zero takes the plural form: "0 rows", "1 row", "2 rows".
std::string counted(size_t n, std::string_view one, std::string_view many) {
    return fmt::format("{} {}", n, n == 1 ? one : many);
}

// A name without an underscore is used directly, even when a label exists. The label is consulted
// only for names with an underscore, and if it is empty the underscores become blanks.
std::string output_words(const SampleValue& v) {
    if (v.name.find('_') == std::string::npos) return output_short_name(v.name);
    if (v.label.empty()) return blanks_for_underscores(v.name);
    std::string words = v.label;
    // "the smallest prime factor of n ≥ 2 (n itself when prime); none for
    // n = 0 and n = 1": what follows the semicolon tells the exceptions.
    if (const size_t semicolon = words.find("; "); semicolon != std::string::npos) words.erase(semicolon);
    words = label_stem(words);
    if (const size_t none = words.find(", or none"); none != std::string::npos) words.erase(none);
    // "m − n + c: the number of independent cycles": the formula is how it
    // is computed, the words after it what it is.
    if (const size_t colon = words.find(": the "); colon != std::string::npos) words.erase(0, colon + 2);
    return lower_first(words);
}

std::string output_short_label(std::string_view meaning) {
    std::string words(meaning);
    if (const size_t semicolon = find_outside_brackets(words, "; "); semicolon != std::string::npos)
        words.erase(semicolon);
    words = label_stem(words);
    if (const size_t none = words.find(", or none"); none != std::string::npos) words.erase(none);
    if (const size_t colon = find_outside_brackets(words, ": "); colon != std::string::npos) {
        // "⌈n / k⌉: the largest load ...", "m − n + c: the number of ...":
        // a formula before the colon (no word of three letters) is how the
        // output is computed, the words after it what it is. Words before
        // it ("Lcm of the moduli: the solution is unique modulo it") name it.
        bool word = false;
        size_t run = 0;
        // A run counts ASCII letters in a row, and any other byte resets it. In "m − n + c" no run
        // passes 1, so it is taken as a formula; "Lcm" reaches 3 and makes the text before the
        // colon a name.
        for (size_t i = 0; i < colon && !word; ++i) {
            const char c = words[i];
            run = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ? run + 1 : 0;
            word = run >= 3;
        }
        // Erasing colon + 2 bytes drops the formula, the colon and the blank but keeps "the". A
        // formula that is not followed by ": the " is kept, and the text after the colon goes.
        if (!word && words.compare(colon, 6, ": the ") == 0) words.erase(0, colon + 2);
        else words.erase(colon);
    }
    // "the minimal sum of products over A, B, C, ...": an open list and the
    // preposition before it go, with the "..." that would read as a cut.
    if (words.ends_with(", ...")) {
        // Finds the first comma of the list, then the blank before its first item. "products over
        // A, B, C, ..." is cut before "A" to "products over", and the preposition check then
        // leaves "products". Without such a blank the text stays as it is.
        const size_t list = find_outside_brackets(words, ", ");
        const size_t blank = list == std::string::npos ? std::string::npos : words.rfind(' ', list);
        if (blank != std::string::npos && blank > 0) {
            words.erase(blank);
            const size_t last = words.rfind(' ');
            const std::string_view tail = std::string_view(words).substr(last == std::string::npos ? 0 : last + 1);
            for (const std::string_view preposition : {"over", "of", "in", "for", "on", "with", "from", "to"})
                if (tail == preposition && last != std::string::npos) words.erase(last);
        }
    }
    return words;
}

// Only a whole name is matched: "phi" becomes "φ", but "phi_n" becomes "phi n".
std::string output_short_name(std::string_view name) {
    // A Greek letter's name is written as the letter, as the meanings write
    // it: "φ = 3120", never "phi = 3120".
    static constexpr std::pair<std::string_view, std::string_view> kGreek[] = {
        {"phi", "φ"}, {"mu", "μ"}, {"lambda", "λ"}};
    for (const auto& [word, letter] : kGreek)
        if (name == word) return std::string(letter);
    return blanks_for_underscores(std::string(name));
}

std::string field_words(const FigureField& field) {
    return field.declaration != nullptr ? input_name(*field.declaration) : blanks_for_underscores(field.name);
}

// The colon is cut before the comma, so a comma after the colon plays no part. A label still too
// long is not shortened further; the field's own words replace it.
std::string field_short_label(const FigureField& field) {
    std::string words = label_stem(field.label);
    if (const size_t colon = find_outside_brackets(words, ": "); colon != std::string::npos) words.erase(colon);
    // "the second prime q, different from p": the clause after the comma
    // is a condition on the input, not its name.
    if (const size_t comma = find_outside_brackets(words, ", "); comma != std::string::npos) words.erase(comma);
    return char_count(words) <= kShortLabelChars ? words : field_words(field);
}

// Covers first up to but not including last, stopped at the end of x_texts. A result that is empty
// and one beyond the end of results both read "no answer", so results may be the shorter list.
std::vector<std::string> point_labels(const std::vector<std::string>& x_texts,
                                      const std::vector<std::optional<double>>& results, size_t first, size_t last) {
    std::vector<std::string> out;
    for (size_t i = first; i < last && i < x_texts.size(); ++i) {
        const std::optional<double> r = i < results.size() ? results[i] : std::nullopt;
        out.push_back(fmt::format("{}: {}", x_texts[i], r ? number_text(*r) : std::string("no answer")));
    }
    return out;
}

// All or nothing: one entry that is not a finite number gives none, so positions in the result
// match those in the array. An empty array gives an empty list, not none.
std::optional<std::vector<double>> json_numbers(const json::Array& items) {
    std::vector<double> out;
    out.reserve(items.size());
    for (const json::Value& item : items) {
        const auto x = finite_number(item);
        if (!x) return std::nullopt;
        out.push_back(*x);
    }
    return out;
}

namespace {

// Null covers an unknown name, an index into something that is not an array, and an index past its
// end. Without an index the whole value is returned, even if it is an array. The pointer leads
// into values.
const json::Value* answer_value(const std::vector<SampleValue>& values, const AnswerRef& ref) {
    const SampleValue* v = find_value(values, ref.name);
    if (v == nullptr) return nullptr;
    if (!ref.index) return &v->value;
    if (!v->value.is_array() || v->value.size() <= *ref.index) return nullptr;
    return &v->value.as_array()[*ref.index];
}

}  // namespace

std::optional<double> answer_number(const std::vector<SampleValue>& values, const AnswerRef& ref) {
    const json::Value* v = answer_value(values, ref);
    return v != nullptr ? finite_number(*v) : std::nullopt;
}

std::optional<NumberWords> answer_words(const std::vector<SampleValue>& values, const AnswerRef& ref) {
    const json::Value* v = answer_value(values, ref);
    return v != nullptr ? number_words(*v) : std::nullopt;
}

// False needs three things together: the value is a whole number, its digits equal a vertex name,
// and the knob's field has type "number" or "vector". A knob at 3 with a vertex "3" gives false in
// a "number" field and true in a field of another type. An unknown field gives true.
bool knob_not_vertex(const std::vector<std::string>& vertex_names, const std::vector<FigureField>& fields,
                     const SweepKnob& knob) {
    const double x = knob.value;
    // The bound stays below 2^63, about 9.22e18, so the cast to int64_t below is defined.
    if (!std::isfinite(x) || std::floor(x) != x || std::fabs(x) >= 9.2e18) return true;
    const std::string text = std::to_string(static_cast<int64_t>(x));
    bool named = false;
    for (const std::string& v : vertex_names) named = named || v == text;
    if (!named) return true;
    for (const FigureField& f : fields)
        if (f.name == knob.input) return !(f.type == "number" || f.type == "vector");
    return true;
}

std::optional<std::pair<double, std::string>> number_and_unit(std::string_view raw) {
    std::string text;
    for (size_t i = 0; i < raw.size(); ++i) {
        // The minus sign U+2212 takes three bytes in UTF-8. It becomes "-" so that the sign check
        // below accepts it; adding 2, plus the loop's own step, moves past all three.
        if (raw.substr(i, 3) == "\xE2\x88\x92") {
            text += '-';
            i += 2;
        } else {
            text += raw[i];
        }
    }
    const std::string_view s = trim_white_space(text);
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    bool digit = false;
    while (i < s.size() && ((s[i] >= '0' && s[i] <= '9') || s[i] == '.')) {
        digit = digit || s[i] != '.';
        ++i;
    }
    if (!digit) return std::nullopt;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        const size_t exp_digits = j;
        while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j;
        // The exponent counts only when digits follow it. "2e3 m" reads 2000 with unit "m", while
        // "5eV" stops before the "e" and reads 5 with unit "eV".
        if (j > exp_digits) i = j;
    }
    const auto x = parse_float_text(s.substr(0, i));
    if (!x || !std::isfinite(*x)) return std::nullopt;
    const std::string_view rest = trim_white_space(s.substr(i));
    // An operator or bracket right after the number marks an expression, not a unit: "3/4" and
    // "2*x" give none. Only the first character is tested, so "5 m/s" keeps "m/s" as its unit.
    if (!rest.empty() && std::string_view("(*+-/^").find(rest[0]) != std::string_view::npos) return std::nullopt;
    return std::make_pair(*x, std::string(rest));
}

// Every input of that name becomes a text, whatever its kind was before. An unknown name adds
// nothing, and the copy then equals the original.
RequestInputs inputs_with_text(const RequestInputs& inputs, std::string_view name, std::string_view text) {
    RequestInputs out = inputs;
    for (auto& [n, v] : out)
        if (n == name) v = InputValue::text(std::string(text));
    return out;
}

int64_t round_saturating(double x) {
    if (std::isnan(x)) return 0;
    const double r = std::round(x);
    // 2^63 is exact as a double but one more than the largest int64_t, so it must saturate too.
    // -2^63 does fit, which is why the lower test is strict. Converting a double outside the range
    // would be undefined behaviour.
    if (r >= 9223372036854775808.0) return std::numeric_limits<int64_t>::max();
    if (r < -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(r);
}

// A place in a text takes precedence over the kind, then kind 1 writes a list or matrix, and the
// rest is a single number.
RequestInputs inputs_with_knob(const RequestInputs& inputs, const SweepKnob& knob, double x) {
    std::string text;
    if (knob.place) {
        const TextPlace& p = *knob.place;
        // Replaces only the characters from start up to end and keeps the text around them. The
        // value is rounded here whether or not knob.integer is set.
        text = fmt::format("{}{}{}", p.text.substr(0, p.start), round_saturating(x), p.text.substr(p.end));
    } else if (knob.kind == 1) {
        std::vector<double> entries = knob.entries;
        // An entry index past the end changes nothing, so the list is written back with its old
        // values.
        if (knob.entry < entries.size()) entries[knob.entry] = x;
        // A list of integers stays one: "85, 36", not "85.0, 36.0".
        const auto entry_text = [&](double e) {
            // With an integer knob every entry is rounded, not just the one that changed.
            return knob.integer ? std::to_string(round_saturating(e)) : float_repr(e);
        };
        if (knob.matrix) {
            // Zero columns would make the modulo below divide by zero; taking 1 puts each entry on
            // its own row. With 2 columns, the entries 1, 2, 3, 4 are written "1 2; 3 4".
            const size_t cols = knob.columns == 0 ? 1 : knob.columns;
            for (size_t i = 0; i < entries.size(); ++i) {
                if (i) text += i % cols == 0 ? "; " : " ";
                text += entry_text(entries[i]);
            }
        } else {
            for (size_t i = 0; i < entries.size(); ++i) {
                if (i) text += ", ";
                text += entry_text(entries[i]);
            }
        }
    } else {
        text = knob.integer ? std::to_string(round_saturating(x)) : float_repr(x);
        // The unit is written back after the number, so the re-run reads the new value in the same
        // unit.
        if (!knob.unit.empty() && knob.unit != "1") text += " " + knob.unit;
    }
    return inputs_with_text(inputs, knob.input, text);
}

}  // namespace ze
