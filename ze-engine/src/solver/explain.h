// Explanation texts: a template sentence with placeholders filled from the
// inputs and outputs of a solved request.
//
//   "The Bell number for a set of size {in:n} is calculated as {out:bell}."
//   with inputs {"n": {"value": 5}} and outputs {"bell": {"value": 52}}
//   -> "The Bell number for a set of size 5 is calculated as 52."
//
// The data object is {"inputs": {symbol: entry}, "outputs": {symbol: entry}};
// an entry is {"value": any JSON, "unit": text or null}. Placeholders:
//   {in:NAME}    value of the input NAME, then " unit" when it has one
//   {out:NAME}   value of the output NAME, likewise
//   {val:NAME}   the output NAME, or the input when no output has that name
//   {unit:NAME}  the unit alone, looked up like {val:...}
// A template either fills completely or gives nothing, so the caller can
// fall back to another template.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "json/json.h"

namespace ze {

enum class ExplainKind { In, Out, Val, Unit };

struct ExplainPlaceholder {
    ExplainKind kind = ExplainKind::In;
    std::string name;
    size_t length = 0;  // bytes of "kind:name}", counted from just after the "{"
};

// The template with every placeholder filled, or none when any of them
// cannot be. A brace that opens no placeholder is copied as it is.
std::optional<std::string> explain(std::string_view template_text, const json::Value& data);

// One entry of the data as a template reads it: the value (none when the
// entry has no "value") and the unit text to show after it, already read as
// the data object's "unit" reads (none for null, "" or "1").
// An entry that is not an object is not usable: a placeholder that finds
// it fails (an {out:..} entry of the name still hides the input's).
struct ExplainEntry {
    const json::Value* value = nullptr;
    // The value's text when the entry gives it formatted already (as
    // format_explain_value would show its value); then `value` is not read.
    std::optional<std::string_view> shown;
    std::optional<std::string_view> unit;
    bool usable = true;
};

// Where a template's entries come from when they are not held in one data
// object: input(name) and output(name) give the entry of that name, none
// when there is no such entry.
class ExplainSource {
public:
    virtual std::optional<ExplainEntry> input(std::string_view name) const = 0;
    virtual std::optional<ExplainEntry> output(std::string_view name) const = 0;

protected:
    ~ExplainSource() = default;
};

// explain() with the entries taken from `source`; the same text as explain()
// on a data object that holds those entries.
std::optional<std::string> explain(std::string_view template_text, const ExplainSource& source);

// The unit an entry shows: the text of a "unit" that is a string, the JSON
// text of any other non-null unit; none for a missing or null unit, "" and "1".
std::optional<std::string> explain_unit_text(const json::Value* unit);

// Reads "kind:name}" at the start of `after_brace` (the text right after a
// "{"); none when it is not a placeholder. "in:n} more" gives (In, "n", 5).
std::optional<ExplainPlaceholder> explain_placeholder(std::string_view after_brace);

// A value as a person reads it: whole numbers with all their digits, other
// numbers with 6 significant digits, true/false as yes/no, {"re", "im"} as
// "1 - 2i", lists as "[1, 2.5]"; none when a null occurs anywhere inside.
std::optional<std::string> format_explain_value(const json::Value& value);
// The same text appended to `out`; false, with `out` as it was, when there
// is none.
bool append_explain_value(std::string& out, const json::Value& value);

// A number that is not whole as format_explain_value shows it: six
// significant digits, a power of ten written as mathematics.
//     1.7976931348623157e308  ->  1.79769 × 10³⁰⁸
//     -3.6e215                ->  −3.6 × 10²¹⁵
std::string explain_number_text(double x);

// A JSON number as a double (out-of-range text gives an infinity or 0);
// none for any other value.
std::optional<double> json_number_value(const json::Value& value);

}  // namespace ze
