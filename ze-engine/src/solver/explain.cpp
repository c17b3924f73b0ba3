#include "solver/explain.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <cmath>
#include <forward_list>
#include <system_error>

#include "base/bulk.h"
#include "base/numtext.h"

namespace ze {

namespace {

constexpr int kDigits = 6;  // significant digits of every number in an explanation

bool is_name_start(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool is_name_char(char c) { return is_name_start(c) || (c >= '0' && c <= '9'); }

bool is_name(std::string_view s) {
    if (s.empty() || !is_name_start(s[0])) return false;
    for (char c : s)
        if (!is_name_char(c)) return false;
    return true;
}

std::optional<ExplainKind> kind_of(std::string_view s) {
    if (s == "in") return ExplainKind::In;
    if (s == "out") return ExplainKind::Out;
    if (s == "val") return ExplainKind::Val;
    if (s == "unit") return ExplainKind::Unit;
    return std::nullopt;
}

// A member that must be an object; anything else reads as no entries at all.
const json::Value* object_member(const json::Value& data, std::string_view key) {
    const json::Value* v = data.find(key);
    return v && v->is_object() ? v : nullptr;
}

// The unit to show after a value. "1" is the unit of a pure number and the
// empty text is what the desktop sends for an input without a unit; neither
// is shown, so "5" never becomes "5 1" or "5 " followed by a second blank.
std::optional<std::string> entry_unit(const json::Value& entry) { return explain_unit_text(entry.find("unit")); }

// Six significant digits, and e-notation written as mathematics:
//     1234567.0   ->  1.23457 × 10⁶
//     -3.6e+215   ->  −3.6 × 10²¹⁵
//     2.5e-07     ->  2.5 × 10⁻⁷
std::string general(double x) {
    const std::string text = format_general(x, kDigits);
    const size_t e = text.find('e');
    if (e == std::string::npos) return text;
    static constexpr std::string_view digits[] = {"⁰", "¹", "²", "³", "⁴", "⁵", "⁶", "⁷", "⁸", "⁹"};
    std::string shown;
    size_t at = 0;
    if (text[0] == '-') {
        shown += "−";  // the minus sign, as the explanations write it
        at = 1;
    }
    shown.append(text, at, e - at);
    shown += " × 10";
    at = e + 1;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        if (text[at] == '-') shown += "⁻";
        ++at;
    }
    while (at + 1 < text.size() && text[at] == '0') ++at;  // 1e+06 is 10⁶
    for (; at < text.size(); ++at)
        if (text[at] >= '0' && text[at] <= '9') shown += digits[text[at] - '0'];
    return shown;
}

}  // namespace

std::string explain_number_text(double x) { return general(x); }

std::optional<double> json_number_value(const json::Value& value) {
    if (!value.is_number()) return std::nullopt;
    const std::string& text = value.number_text();
    double d = 0.0;
    const char* first = text.data();
    const char* last = first + text.size();
    const auto [end, ec] = std::from_chars(first, last, d);
    if (end != last || text.empty()) return std::nullopt;
    if (ec == std::errc::result_out_of_range) return value.as_double();
    if (ec != std::errc()) return std::nullopt;
    return d;
}

namespace {

// append_explain_value without putting `out` back on failure.
bool append_value(std::string& out, const json::Value& value) {
    switch (value.kind()) {
        case json::Kind::Null: return false;
        case json::Kind::Bool: out += value.as_bool() ? "yes" : "no"; return true;
        case json::Kind::Number: {
            const std::string& text = value.number_text();
            // Whole numbers keep every digit: 2^70 is not rounded to 1.18059e+21.
            if (value.is_integer_text()) out += text == "-0" ? std::string_view("0") : std::string_view(text);
            else out += general(json_number_value(value).value_or(NAN));
            return true;
        }
        case json::Kind::String: out += value.as_string(); return true;
        case json::Kind::Array: {
            // A list of millions of numbers is allocated once, near its size.
            const json::Array& items = value.as_array();
            if (items.size() >= 1024) {
                size_t estimate = 2;
                for (const json::Value& item : items) estimate += (item.is_number() ? item.number_text().size() : 16) + 2;
                reserve_bulk(out, out.size() + estimate);
            }
            out += '[';
            bool first = true;
            for (const json::Value& item : items) {
                if (!first) out += ", ";
                if (!append_value(out, item)) return false;
                first = false;
            }
            out += ']';
            return true;
        }
        case json::Kind::Object: {
            const json::Value* re = value.find("re");
            const json::Value* im = value.find("im");
            if (value.size() == 2 && re && im) {
                const std::optional<double> a = json_number_value(*re);
                const std::optional<double> b = json_number_value(*im);
                if (!a || !b) return false;
                // 1 - 2i, 1 + 0i, 1 - 0i for a negative zero imaginary part;
                // a NaN shows "+" whatever its sign bit.
                const char* sign = !std::isnan(*b) && std::signbit(*b) ? " - " : " + ";
                out += general(*a);
                out += sign;
                out += general(std::fabs(*b));
                out += 'i';
                return true;
            }
            out += '{';
            bool first = true;
            for (const json::Member& m : value.as_object()) {
                if (!first) out += ", ";
                out += m.first;
                out += ": ";
                if (!append_value(out, m.second)) return false;
                first = false;
            }
            out += '}';
            return true;
        }
    }
    return false;
}

}  // namespace

bool append_explain_value(std::string& out, const json::Value& value) {
    const size_t before = out.size();
    if (append_value(out, value)) return true;
    out.resize(before);
    return false;
}

std::optional<std::string> format_explain_value(const json::Value& value) {
    std::string out;
    if (!append_value(out, value)) return std::nullopt;
    return out;
}

namespace {

// explain_placeholder with the name as a view into the template.
struct PlaceholderView {
    ExplainKind kind;
    std::string_view name;
    size_t length;
};

std::optional<PlaceholderView> placeholder_view(std::string_view after_brace) {
    const size_t colon = after_brace.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const std::optional<ExplainKind> kind = kind_of(after_brace.substr(0, colon));
    if (!kind) return std::nullopt;
    const size_t close = after_brace.find('}', colon + 1);
    if (close == std::string_view::npos) return std::nullopt;
    const std::string_view name = after_brace.substr(colon + 1, close - colon - 1);
    if (!is_name(name)) return std::nullopt;
    return PlaceholderView{*kind, name, close + 1};
}

}  // namespace

std::optional<ExplainPlaceholder> explain_placeholder(std::string_view after_brace) {
    const std::optional<PlaceholderView> ph = placeholder_view(after_brace);
    if (!ph) return std::nullopt;
    return ExplainPlaceholder{ph->kind, std::string(ph->name), ph->length};
}

std::optional<std::string> explain_unit_text(const json::Value* u) {
    if (!u || u->is_null()) return std::nullopt;
    std::string text = u->is_string() ? u->as_string() : json::write(*u);
    if (text.empty() || text == "1") return std::nullopt;
    return text;
}

namespace {

// The entries of a data object {"inputs": {..}, "outputs": {..}}; the units
// are read into `units`, which the entries' views point into.
class DataSource final : public ExplainSource {
public:
    explicit DataSource(const json::Value& data)
        : inputs_(object_member(data, "inputs")), outputs_(object_member(data, "outputs")) {}

    std::optional<ExplainEntry> input(std::string_view name) const override { return entry(inputs_, name); }
    std::optional<ExplainEntry> output(std::string_view name) const override { return entry(outputs_, name); }

private:
    std::optional<ExplainEntry> entry(const json::Value* table, std::string_view name) const {
        const json::Value* e = table ? table->find(name) : nullptr;
        if (!e) return std::nullopt;
        ExplainEntry out;
        if (!e->is_object()) {
            out.usable = false;
            return out;
        }
        out.value = e->find("value");
        std::optional<std::string> unit = entry_unit(*e);
        if (unit) {
            units_.push_front(std::move(*unit));
            out.unit = units_.front();
        }
        return out;
    }

    const json::Value* inputs_;
    const json::Value* outputs_;
    mutable std::forward_list<std::string> units_;  // stable places for the entries' unit views
};

}  // namespace

std::optional<std::string> explain(std::string_view template_text, const json::Value& data) {
    return explain(template_text, DataSource(data));
}

namespace {

// A template cut into its literal runs and placeholders once: the same few
// templates are filled on every solve. Offsets point into `text`.
struct CutTemplate {
    struct Piece {
        size_t literal_begin = 0;
        size_t literal_length = 0;
        bool placeholder = false;  // a placeholder follows the literal run
        ExplainKind kind = ExplainKind::In;
        size_t name_begin = 0;
        size_t name_length = 0;
    };
    std::string text;
    const char* source = nullptr;  // where the text was read from last
    std::vector<Piece> pieces;
};

void cut_template(CutTemplate& cut, std::string_view template_text) {
    cut.text.assign(template_text);
    cut.source = template_text.data();
    cut.pieces.clear();
    const std::string_view text = cut.text;
    CutTemplate::Piece piece;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t brace = text.find('{', pos);
        if (brace == std::string_view::npos) {
            piece.literal_length += text.size() - pos;
            break;
        }
        piece.literal_length += brace - pos;
        const std::optional<PlaceholderView> ph = placeholder_view(text.substr(brace + 1));
        if (!ph) {
            // A brace that opens no placeholder is part of the literal run.
            piece.literal_length += 1;
            pos = brace + 1;
            continue;
        }
        piece.placeholder = true;
        piece.kind = ph->kind;
        piece.name_begin = static_cast<size_t>(ph->name.data() - text.data());
        piece.name_length = ph->name.size();
        cut.pieces.push_back(piece);
        pos = brace + 1 + ph->length;
        piece = CutTemplate::Piece{};
        piece.literal_begin = pos;
    }
    if (piece.literal_length > 0) cut.pieces.push_back(piece);
}

// This thread's cut templates, a few places chosen by where the template
// lies; a place is cut again when its text differs.
const CutTemplate& cut_of(std::string_view template_text) {
    constexpr size_t kPlaces = 16;
    thread_local std::array<CutTemplate, kPlaces> places;
    const auto where = reinterpret_cast<uintptr_t>(template_text.data());
    CutTemplate& cut = places[(where >> 4) % kPlaces];
    if (cut.source != template_text.data() || std::string_view(cut.text) != template_text)
        cut_template(cut, template_text);
    return cut;
}

}  // namespace

std::optional<std::string> explain(std::string_view template_text, const ExplainSource& source) {
    const CutTemplate& cut = cut_of(template_text);
    const std::string_view text = cut.text;
    std::string out;
    out.reserve(text.size() + 32);
    bool complete = true;
    for (const CutTemplate::Piece& piece : cut.pieces) {
        out.append(text.substr(piece.literal_begin, piece.literal_length));
        if (!piece.placeholder) continue;
        const std::string_view name = text.substr(piece.name_begin, piece.name_length);
        // Every placeholder is still read after a failure; only the result
        // is dropped at the end.
        std::optional<ExplainEntry> entry;
        switch (piece.kind) {
            case ExplainKind::In: entry = source.input(name); break;
            case ExplainKind::Out: entry = source.output(name); break;
            case ExplainKind::Val:
            case ExplainKind::Unit:
                entry = source.output(name);
                if (!entry) entry = source.input(name);
                break;
        }
        if (!entry || !entry->usable) {
            complete = false;
            continue;
        }
        if (piece.kind == ExplainKind::Unit) {
            if (entry->unit) out += *entry->unit;
            else complete = false;
            continue;
        }
        if (entry->shown) {
            // A long value (a period of millions of terms) gets its room and
            // the template's at once: appending the text after it would
            // otherwise double the room, holding twice the text it needs.
            if (entry->shown->size() > text.size()) out.reserve(out.size() + entry->shown->size() + text.size());
            out += *entry->shown;
        } else if (entry->value == nullptr || !append_explain_value(out, *entry->value)) {
            complete = false;
            continue;
        }
        if (entry->unit) {
            out += ' ';
            out += *entry->unit;
        }
    }
    if (!complete) return std::nullopt;
    return out;
}

}  // namespace ze
