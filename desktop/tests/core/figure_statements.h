// What a page's figures state about its outputs, read back as a student
// reads them, and checked against the page's own rows:
//   * every "<output> = V" in a title, a caption or a figure text (an
//     output named by its symbol, by its meaning, or by both, as the
//     figures name it) gives V as the output's row gives it, digit for
//     digit: "prime = 1 × 10¹⁵" beside the row 1000000000000037 is false;
//   * every chart of a list's entries ("Every entry of ...") labels its
//     entries by their places 1 to n.
//     "1 000 000 000 000 037" reads as (false, "1000000000000037", 0)
//     "6.73794 × 10⁸²"       reads as (false, "673794", 77)
//     "−3.6 × 10²¹⁵"          reads as (true, "36", 214)
#pragma once

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/compute.h"
#include "figures/axes.h"
#include "figures/driver.h"
#include "figures/texts.h"
#include "figures/values.h"
#include "solver/pack.h"
#include "svg_texts.h"

namespace velmora::test {

// A number exactly: its digits without leading or trailing zeros times a
// power of ten ("0" for zero, never negative).
struct Decimal {
    bool negative = false;
    std::string digits;
    int64_t exponent = 0;
    bool operator==(const Decimal&) const = default;
};

inline std::string decimal_text(const Decimal& d) {
    return (d.negative ? "-" : "") + d.digits + (d.exponent != 0 ? "e" + std::to_string(d.exponent) : "");
}

// The number at the start of `text` as a figure or a row writes it (digits
// in groups parted by thin spaces, a point, a mantissa times a power of ten
// in superscript digits), and the bytes it takes; none where the text does
// not start with a number that ends there (a blank, a punctuation mark
// before a blank or the end, or a closing bracket follow it).
inline std::optional<std::pair<Decimal, size_t>> number_at(std::string_view text) {
    static constexpr std::string_view kThin = "\u2009", kMinus = "\u2212", kTimes = " \u00d7 10";
    static constexpr std::string_view kSuper[] = {"⁰", "¹", "²", "³", "⁴", "⁵", "⁶", "⁷", "⁸", "⁹"};
    size_t at = 0;
    Decimal d;
    if (text.substr(at).starts_with("-")) d.negative = true, at += 1;
    else if (text.substr(at).starts_with(kMinus)) d.negative = true, at += kMinus.size();
    const auto digit = [&](size_t i) { return i < text.size() && text[i] >= '0' && text[i] <= '9'; };
    if (!digit(at)) return std::nullopt;
    std::string digits;
    int64_t point = -1;
    while (true) {
        if (digit(at)) {
            digits += text[at++];
        } else if (text.substr(at).starts_with(kThin) && digit(at + kThin.size()) && point < 0) {
            at += kThin.size();
        } else if (text.substr(at).starts_with(".") && digit(at + 1) && point < 0) {
            point = static_cast<int64_t>(digits.size());
            at += 1;
        } else {
            break;
        }
    }
    int64_t exponent = point < 0 ? 0 : point - static_cast<int64_t>(digits.size());
    if (text.substr(at).starts_with(kTimes)) {
        size_t k = at + kTimes.size();
        bool minus = false;
        if (text.substr(k).starts_with("⁻")) minus = true, k += std::string_view("⁻").size();
        int64_t e = 0;
        bool any = false;
        for (bool found = true; found;) {
            found = false;
            for (size_t s = 0; s < 10; ++s)
                if (text.substr(k).starts_with(kSuper[s]) && e < 100000) {
                    e = e * 10 + static_cast<int64_t>(s);
                    k += kSuper[s].size();
                    found = any = true;
                }
        }
        if (!any) return std::nullopt;
        exponent += minus ? -e : e;
        at = k;
    }
    // The number ends here: "1 at", "1.", "1,", "1)", but not "1-2" or "1a".
    if (at < text.size()) {
        const char c = text[at];
        const bool closes = c == ' ' || c == ')' || c == ']' || c == ';' ||
                            ((c == '.' || c == ',' || c == ':') && (at + 1 == text.size() || text[at + 1] == ' '));
        if (!closes) return std::nullopt;
    }
    size_t lead = 0;
    while (lead + 1 < digits.size() && digits[lead] == '0') ++lead;
    digits.erase(0, lead);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back(), ++exponent;
    if (digits == "0") d = Decimal{false, "0", 0};
    else d.digits = digits, d.exponent = exponent;
    return std::make_pair(d, at);
}

// A figure as both the window's bridge and the engine give it.
struct ShownFigure {
    std::string title, caption, svg;
};

inline std::vector<ShownFigure> shown(const std::vector<RenderedFigure>& figures) {
    std::vector<ShownFigure> out;
    for (const RenderedFigure& f : figures) out.push_back({f.title, f.caption, f.svg});
    return out;
}

inline std::vector<ShownFigure> shown(const std::vector<ze::Figure>& figures) {
    std::vector<ShownFigure> out;
    for (const ze::Figure& f : figures) out.push_back({f.title, f.caption, f.svg});
    return out;
}

// The texts of the figures, each with where it stands.
inline std::vector<std::pair<std::string, std::string>> figure_texts(const std::vector<ShownFigure>& figures) {
    std::vector<std::pair<std::string, std::string>> out;
    for (size_t i = 0; i < figures.size(); ++i) {
        const std::string where = "figure " + std::to_string(i + 1) + " \"" + figures[i].title + "\"";
        out.emplace_back(where + " title", figures[i].title);
        out.emplace_back(where + " caption", figures[i].caption);
        for (const std::string& t : svg_texts(figures[i].svg)) out.emplace_back(where + " text", t);
    }
    return out;
}

// Whether a text ends with "entry <k> of ": what follows names an entry of
// an output, not the whole.
inline bool entry_of(std::string_view head) {
    if (!head.ends_with(" of ")) return false;
    head.remove_suffix(4);
    while (!head.empty() && head.back() >= '0' && head.back() <= '9') head.remove_suffix(1);
    return head.ends_with("entry ");
}

// Each "<output> = V" of the figures whose V is not the output's row, as a
// sentence naming where it stands; an output named as an input is too (a
// statement about it could be the input's) is not read. A value named in a
// sentence on the values beyond an axis is one at another input: it is not
// the page's own.
inline std::vector<std::string> false_statements(const ComputeResult& page, const ze::Procedure& procedure,
                                                 const std::vector<ShownFigure>& figures) {
    struct Named {
        std::vector<std::string> names;
        Decimal row;
        std::string row_text;
    };
    std::vector<Named> outputs;
    for (const ResultRow& row : page.rows) {
        const std::optional<std::pair<Decimal, size_t>> n = number_at(row.value_text);
        if (!n || n->second != row.value_text.size()) continue;
        const ze::OutputSpec* spec = nullptr;
        for (const ze::OutputSpec& o : procedure.outputs)
            if (o.symbol == row.symbol) spec = &o;
        if (spec == nullptr) continue;
        const ze::SampleValue v{spec->symbol, "", spec->meaning, ze::json::Value()};
        std::vector<std::string> names = {ze::output_short_name(spec->symbol), ze::output_words(v),
                                          spec->symbol + " (" + (spec->meaning.empty() ? spec->symbol : spec->meaning) + ")"};
        std::sort(names.begin(), names.end());
        names.erase(std::unique(names.begin(), names.end()), names.end());
        bool input_named = false;
        for (const ze::InputSpec& in : procedure.inputs)
            for (const std::string& name : names)
                input_named = input_named || name == ze::output_short_name(in.symbol) || name == in.symbol;
        if (!input_named) outputs.push_back({names, n->first, row.value_text});
    }
    // The subject of each " = " is the longest output name that ends there
    // as a whole name ("the coefficient of a with 0 ≤ x < b/gcd = 7" is about
    // x, not gcd), and not as an entry of it.
    std::vector<std::string> out;
    for (const auto& [where, text] : figure_texts(figures))
        for (size_t at = text.find(" = "); at != std::string::npos; at = text.find(" = ", at + 1)) {
            const std::string_view head(text.data(), at);
            const Named* subject = nullptr;
            size_t subject_length = 0;
            for (const Named& o : outputs)
                for (const std::string& name : o.names) {
                    if (!head.ends_with(name) || name.size() <= subject_length) continue;
                    const size_t from = at - name.size();
                    const unsigned char before = from == 0 ? ' ' : static_cast<unsigned char>(text[from - 1]);
                    if (std::isalnum(before) || before == '_' || before == '[') continue;
                    subject = entry_of(head.substr(0, from)) ? nullptr : &o;
                    subject_length = name.size();
                }
            if (subject == nullptr) continue;
            // A value named in a sentence on the values beyond an axis is
            // one at another input.
            const size_t sentence = head.rfind(". ");
            if (head.substr(sentence == std::string_view::npos ? 0 : sentence).find("the axis:") != std::string_view::npos)
                continue;
            const std::optional<std::pair<Decimal, size_t>> v = number_at(std::string_view(text).substr(at + 3));
            if (!v || v->first == subject->row) continue;
            out.push_back(where + ": \"" + text.substr(at - subject_length, subject_length + 3 + v->second) +
                          "\" where the row gives " + subject->row_text);
        }
    return out;
}

// The figures of a list's entries whose entries are not labelled by their
// places: each label under the bars (a text of the tick class set in the
// middle, below the plot) must be a place 1 to n, or, on the axis of a
// line of more than 40 entries, a whole number.
inline std::vector<std::string> entries_not_by_place(const std::vector<ShownFigure>& figures) {
    std::vector<std::string> out;
    for (const ShownFigure& f : figures) {
        if (!f.caption.starts_with("Every entry of ")) continue;
        const size_t open = f.caption.find(" (");
        const size_t count_end = f.caption.find(" entries", open);
        if (open == std::string::npos || count_end == std::string::npos) continue;
        const std::optional<std::pair<Decimal, size_t>> n = number_at(f.caption.substr(open + 2, count_end - open - 2));
        if (!n || n->first.exponent < 0) continue;
        const double entries = std::stod(n->first.digits) * std::pow(10.0, static_cast<double>(n->first.exponent));
        for (size_t at = f.svg.find("<text class=\"zep-t\""); at != std::string::npos;
             at = f.svg.find("<text class=\"zep-t\"", at + 1)) {
            const std::string head = f.svg.substr(at, f.svg.find('>', at) - at);
            if (head.find("text-anchor=\"middle\"") == std::string::npos) continue;
            const size_t y = head.find(" y=\"");
            if (y == std::string::npos || std::stod(head.substr(y + 4)) <= ze::kPlotBottom) continue;
            const size_t close = f.svg.find("</text>", at);
            const std::vector<std::string> label = svg_texts(f.svg.substr(at, close + 7 - at));
            const std::optional<std::pair<Decimal, size_t>> place =
                label.empty() ? std::nullopt : number_at(label.front());
            // Above 40 entries the places are the numbers of a line's axis,
            // which may reach past the last.
            const bool by_place = place && place->second == label.front().size() && !place->first.negative &&
                                  place->first.exponent >= 0 &&
                                  (entries > 40 || std::stod(place->first.digits) *
                                                           std::pow(10.0, static_cast<double>(place->first.exponent)) <=
                                                       entries);
            if (!by_place) out.push_back("\"" + f.title + "\" labels an entry \"" + (label.empty() ? "" : label.front()) + "\"");
        }
    }
    return out;
}

}  // namespace velmora::test
