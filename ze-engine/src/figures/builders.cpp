#include "figures/builders.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "figures/axes.h"
#include "figures/charts.h"
#include "figures/texts.h"
#include "figures/values.h"
#include "solver/coerce.h"

namespace ze {

namespace {

// The room and the smallest size of a y-axis title (draw_axes).
constexpr double kAxisTitleRoom = 300, kSmallestAxisTitleSize = kLeastTextSize;

std::string join(const std::vector<std::string>& parts, std::string_view sep) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) out += sep;
        out += parts[i];
    }
    return out;
}

bool ascii_letter(char32_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

std::u32string letters_of(std::string_view text) {
    std::u32string out;
    for (char32_t c : utf8_chars(text))
        if (ascii_letter(c)) out.push_back(c);
    return out;
}

// At least two values, and not all equal.
bool values_differ(const std::vector<std::optional<double>>& values) {
    std::vector<double> present;
    for (const auto& v : values)
        if (v) present.push_back(*v);
    if (present.size() < 2) return false;
    const double lo = *std::min_element(present.begin(), present.end());
    const double hi = *std::max_element(present.begin(), present.end());
    return hi - lo > 1e-12 * std::max(std::fabs(lo), std::fabs(hi));
}

std::optional<double> sampled_series(FigureSampler& sampler, const RequestInputs& inputs, const AnswerRef& ref) {
    const std::optional<std::vector<SampleValue>> values = sample_values(sampler, inputs);
    if (!values) return std::nullopt;
    return answer_number(*values, ref);
}

std::string prefix_of(std::string_view text, size_t length) {
    const std::u32string chars = utf8_chars(text);
    return utf8_text(std::u32string_view(chars).substr(0, std::min(length, chars.size())));
}

bool is_letter_text(std::string_view text) {
    const std::u32string chars = utf8_chars(text);
    if (chars.size() < 3 || chars.size() > 400) return false;
    for (char32_t c : chars)
        if (!(ascii_letter(c) || c == ' ' || (c > 0xA9 && is_alphabetic_char(c)))) return false;
    return true;
}

}  // namespace

// "The computed number of partitions of n", but a meaning that opens with
// an article or a word that counts reads "The greatest common divisor, as
// computed", "An optimal colouring, as computed" and "Every divisor,
// ascending, as computed" rather than "The computed an ..." or "The
// computed every ...". A meaning worded as a clause ("how often each
// letter occurs") reads the same way: "How often each letter occurs, as
// computed". The window wraps a title, so the text stays whole.
std::string computed_title(std::string_view text) {
    const std::string t(text);
    std::string head = t.substr(0, std::min<size_t>(t.size(), 8));
    for (char& c : head)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    bool article = false;
    for (const std::string_view word : {"the ", "an ", "a ", "every ", "each ", "all ", "how ", "which ", "whether "})
        article = article || head.starts_with(word);
    if (article) return fmt::format("{}, as computed", first_upper(t));
    return fmt::format("The computed {}", decapitalize(t));
}

std::optional<FigureContent> letter_shift_figure(const FigureContext& ctx) {
    if (ctx.values.empty() || !ctx.shifts_letters) return std::nullopt;
    for (const auto& [name, value] : ctx.inputs) {
        const FigureField* field = ctx.field(name);
        const std::optional<std::string> text = input_text(value);
        if (field == nullptr || field->type != "text" || !text) continue;
        const std::u32string in = letters_of(*text);
        for (const SampleValue& out : ctx.values) {
            if (!out.value.is_string()) continue;
            const std::u32string letters = letters_of(out.value.as_string());
            if (letters.size() != in.size() || in.size() < 2 || in.size() > 400) continue;
            std::vector<std::string> categories;
            BarSeries shifts;
            for (size_t i = 0; i < in.size() && i < 40; ++i) {
                categories.push_back(char_display(in[i]) + char_display(letters[i]));
                const int a = static_cast<int>(in[i] & ~0x20u), b = static_cast<int>(letters[i] & ~0x20u);
                shifts.values.push_back(static_cast<double>(((b - a) % 26 + 26) % 26));
            }
            FigureContent c;
            std::vector<UnlabelledBar> unlabelled;
            c.body = bar_chart_body(categories, {shifts}, {}, "Letter (in, out)", "Shift in the alphabet", ctx.answer_line,
                                    &unlabelled);
            c.title = fmt::format("How far each letter of {} moves", name);
            c.caption = fmt::format(
                "For each letter of {} and the same position of {}: how many places along the alphabet (A to Z, "
                "wrapping round) it moved{}.",
                name, out.name, in.size() > 40 ? " (first 40 letters)" : "");
            c.caption += unlabelled_bars_sentence(unlabelled, [&](const UnlabelledBar& b) { return categories[b.category]; });
            return c;
        }
    }
    return std::nullopt;
}

std::optional<FigureContent> each_choice_figure(FigureSampler& sampler, const FigureContext& ctx) {
    if (ctx.series.empty()) return std::nullopt;
    const AnswerRef& ref = ctx.series[0];
    for (const auto& [name, value] : ctx.inputs) {
        const FigureField* field = ctx.field(name);
        if (field == nullptr || (field->type != "boolean" && field->type != "choice")) continue;
        const size_t count = field->choices.size();
        if (count < 2 || count > 12) continue;
        if (samples_left(sampler) + 1 < count) continue;
        const std::string current = lower_text(trim_white_space(input_text(value).value_or(std::string())));
        const uint64_t limited_before = sampler.limited;
        std::vector<std::optional<double>> values;
        std::vector<size_t> highlighted;
        for (size_t i = 0; i < count; ++i) {
            const std::string& choice = field->choices[i];
            if (lower_text(choice) == current) {
                values.push_back(answer_number(ctx.values, ref));
                highlighted.push_back(i);
            } else {
                values.push_back(sampled_series(sampler, inputs_with_text(ctx.inputs, name, choice), ref));
            }
        }
        // A choice refused by a limit has an answer the figure does not
        // know: it is never shown as "no answer".
        if (sampler.limited != limited_before) return std::nullopt;
        if (!values_differ(values)) continue;
        const std::string label = answer_label(ref, ctx.values);
        const std::string short_label = label_stem(label);
        const std::string title_label = label_stem(answer_label(ref, ctx.values, kWholeText));
        std::vector<std::string> items;
        for (size_t i = 0; i < count; ++i)
            items.push_back(fmt::format("{}: {}", field->choices[i], values[i] ? number_label(number_words(*values[i]), kEntryNumberChars) : "no answer"));
        FigureContent c;
        c.body = bar_chart_body(field->choices, {BarSeries{std::string(), values}}, highlighted, "", "",
                                ctx.answer_line);
        // The field's label without its closing note: a hint on how to type
        // the value ("(edges u->v)") is no part of what is chosen.
        c.title = fmt::format("{} for each choice of {}", title_label, lower_first(label_stem(field->label)));
        c.caption = fmt::format(
            "{} for every choice of {}, every other input as you entered it (highlighted: your choice). {}.",
            first_upper(short_label), field_words(*field), join(items, "; "));
        return c;
    }
    return std::nullopt;
}

std::optional<FigureContent> matrix_output_figure(const FigureContext& ctx) {
    for (const SampleValue& v : ctx.values) {
        if (v.name.find("edge") != std::string::npos) continue;
        const std::optional<Matrix> m = matrix_from_json(v.value);
        if (!m || m->size() * (*m)[0].size() <= 1) continue;
        std::vector<std::string> rows, cols;
        for (size_t i = 0; i < m->size(); ++i) rows.push_back(std::to_string(i + 1));
        for (size_t j = 0; j < (*m)[0].size(); ++j) cols.push_back(std::to_string(j + 1));
        const std::string whole = v.label.empty() ? v.name : v.label;
        FigureContent c;
        c.body = cell_grid_body(*m, rows, cols, ctx.answer_line);
        c.title = fmt::format("{} ({} × {})", computed_title(whole), m->size(), (*m)[0].size());
        c.caption = fmt::format("Each cell is one entry of {} (row by row; shade by size and sign).", whole);
        return c;
    }
    return std::nullopt;
}

std::optional<FigureContent> dict_output_figure(const FigureContext& ctx, size_t minimum) {
    for (const SampleValue& v : ctx.values) {
        if (!v.value.is_object()) continue;
        if (v.value.find("re") != nullptr && v.value.find("im") != nullptr) continue;
        const json::Object& members = v.value.as_object();
        if (members.size() > 30 || members.size() < minimum) continue;
        std::vector<std::string> labels;
        BarSeries series{v.name, {}};
        for (const auto& [key, value] : members)
            if (const auto x = finite_number(value)) {
                labels.push_back(key);  // the bars cut them, keeping different keys apart
                series.values.push_back(*x);
                series.words.push_back(*number_words(value));
            }
        if (labels.size() < minimum) continue;
        // The keys are names of the inputs (vertices, letters): the caption
        // lists them as it lists names.
        const std::vector<std::string> keys = names_for_caption(labels);
        std::vector<std::string> items;
        for (size_t i = 0; i < keys.size(); ++i)
            items.push_back(fmt::format("{} {}", keys[i], number_label(series.words[i], kEntryNumberChars)));
        // The axis names the quantity; the caption, which the window wraps,
        // says the whole meaning and every entry (the note adds the inputs).
        const std::string whole = value_label(v, kWholeText);
        FigureContent c;
        c.body = bar_chart_body(labels, {series}, {}, "", quantity_label(v), ctx.answer_line);
        c.title = computed_title(decapitalize(whole));
        c.caption = fmt::format("{} ({}).", first_upper(decapitalize(whole)), join(items, ", "));
        return c;
    }
    return std::nullopt;
}

std::optional<FigureContent> values_side_by_side_figure(const FigureContext& ctx, size_t minimum) {
    std::vector<const SampleValue*> numeric;
    for (const SampleValue& v : ctx.values)
        if (finite_number(v.value)) numeric.push_back(&v);
    if (numeric.empty()) return std::nullopt;
    // Groups by unit in order of first appearance; the largest wins, the
    // earliest among equals.
    std::vector<std::vector<const SampleValue*>> groups;
    for (const SampleValue* v : numeric) {
        auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g[0]->unit == v->unit; });
        if (it == groups.end()) groups.push_back({v});
        else it->push_back(v);
    }
    const std::vector<const SampleValue*>* chosen = &groups[0];
    for (const auto& g : groups)
        if (g.size() > chosen->size()) chosen = &g;
    if (chosen->size() < minimum) return std::nullopt;
    std::vector<const SampleValue*> members(chosen->begin(), chosen->begin() + std::min<size_t>(chosen->size(), 12));
    std::vector<std::string> labels, items;
    BarSeries series;
    for (const SampleValue* m : members) {
        labels.push_back(output_short_name(m->name));  // the bars cut them, keeping different names apart
        series.values.push_back(*finite_number(m->value));
        series.words.push_back(*number_words(m->value));
        // A symbol with its meaning, "gcd (gcd(a, b)) = 2"; a name that
        // reads as program text by its meaning alone, "the coefficient of
        // a with 0 ≤ x < b/gcd = 5".
        const bool symbol = m->name.find('_') == std::string::npos;
        const std::string stated = stated_number(series.words.back(), kStatedNumberChars);
        items.push_back(symbol ? fmt::format("{} ({}) {}", m->name, m->label.empty() ? m->name : m->label, stated)
                               : fmt::format("{} {}", output_words(*m), stated));
    }
    const std::string& unit = members[0]->unit;
    const std::string y_label = unit.empty() || unit == "1" ? std::string("Value") : fmt::format("Value ({})", unit);
    FigureContent c;
    c.body = bar_chart_body(labels, {series}, {}, "", y_label, ctx.answer_line);
    std::string prefix;
    if (members.size() == 1) {
        c.title = computed_title(decapitalize(value_label(*members[0], kWholeText)));
        prefix = "The answer";
    } else {
        c.title = "The computed values side by side";
        // The bars share one axis, so they are the answers of one unit.
        prefix = unit.empty() || unit == "1" ? std::string("The computed values")
                                             : fmt::format("The computed values in {}", unit);
    }
    c.caption = fmt::format("{} for your inputs: {}.", prefix, join(items, "; "));
    return c;
}

std::vector<std::pair<std::string, std::string>> letter_text_inputs(const FigureContext& ctx) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& [name, value] : ctx.inputs) {
        const FigureField* field = ctx.field(name);
        if (field == nullptr || field->type != "text") continue;
        const std::optional<std::string> text = input_text(value);
        if (text && is_letter_text(*text)) out.emplace_back(name, *text);
    }
    return out;
}

std::vector<size_t> prefix_lengths(size_t n, size_t k) {
    std::vector<size_t> out;
    if (k >= n) {
        for (size_t i = 1; i <= n; ++i) out.push_back(i);
    } else if (k >= 2) {
        for (size_t i = 0; i < k; ++i) {
            const size_t l = i * (n - 1) / (k - 1) + 1;
            if (out.empty() || out.back() != l) out.push_back(l);
        }
    } else {
        out.push_back(n);
    }
    return out;
}

std::vector<std::string> prefix_labels(std::string_view text, const std::vector<size_t>& lengths) {
    std::vector<std::string> out;
    for (size_t l : lengths) out.push_back(keep_tail(prefix_of(text, l), 6));
    return out;
}

std::string value_ref_text(const AnswerRef& ref) {
    return ref.index ? fmt::format("{}[{}]", ref.name, *ref.index + 1) : ref.name;
}

std::optional<FigureContent> prefix_figure(FigureSampler& sampler, const FigureContext& ctx) {
    if (ctx.series.empty()) return std::nullopt;
    const auto texts = letter_text_inputs(ctx);
    if (texts.empty()) return std::nullopt;
    // A prefix refused by a limit would show as a prefix without an answer:
    // the figure is then left out.
    const uint64_t limited_before = sampler.limited;
    const AnswerRef& ref = ctx.series[0];
    // The caption names the answer by its whole meaning (the window wraps
    // it), the title by its short label.
    const std::string label = answer_label(ref, ctx.values, kWholeText);
    const std::string short_label = label_stem(label);
    const std::string title_label = first_upper(output_short_label(label));
    const std::optional<double> base = answer_number(ctx.values, ref);
    // An input as a title names it, by its short label.
    const auto title_name = [&](const std::string& name) {
        const FigureField* field = ctx.field(name);
        return field != nullptr ? field_short_label(*field) : name;
    };

    if (texts.size() == 2) {
        const auto& [a_name, a_text] = texts[0];
        const auto& [b_name, b_text] = texts[1];
        const uint64_t r = samples_left(sampler);
        uint64_t k = 0;
        while ((k + 1) * (k + 1) <= r) ++k;
        if (k <= 2) return std::nullopt;
        const size_t kk = static_cast<size_t>(std::min<uint64_t>(k, 10));
        const size_t a_len = char_count(a_text), b_len = char_count(b_text);
        const std::vector<size_t> rows = prefix_lengths(a_len, kk), cols = prefix_lengths(b_len, kk);
        Matrix cells(rows.size(), std::vector<double>(cols.size(), std::nan("")));
        size_t finite = 0;
        for (size_t i = 0; i < rows.size(); ++i)
            for (size_t j = 0; j < cols.size(); ++j) {
                std::optional<double> v;
                if (rows[i] == a_len && cols[j] == b_len) {
                    v = base;
                } else {
                    RequestInputs inputs = inputs_with_text(ctx.inputs, a_name, prefix_of(a_text, rows[i]));
                    inputs = inputs_with_text(inputs, b_name, prefix_of(b_text, cols[j]));
                    v = sampled_series(sampler, inputs, ref);
                }
                if (v) {
                    cells[i][j] = *v;
                    ++finite;
                }
            }
        if (finite <= 3 || sampler.limited != limited_before) return std::nullopt;
        FigureContent c;
        c.body = cell_grid_body(cells, prefix_labels(a_text, rows), prefix_labels(b_text, cols), ctx.answer_line);
        c.title = fmt::format("{} for the prefixes of {} and {}", title_label, title_name(a_name), title_name(b_name));
        c.caption = fmt::format(
            "Each cell: {} for the first letters of {} (row, its last letters shown) and of {} (column); the "
            "bottom-right cell is your full input.",
            lower_first(short_label), a_name, b_name);
        return c;
    }

    const auto& [name, text] = texts[0];
    const size_t length = char_count(text);
    const uint64_t r = samples_left(sampler);
    const std::vector<size_t> lengths = prefix_lengths(length, static_cast<size_t>(std::min<uint64_t>(r, 40)));
    LineSeries series{short_label, {}};
    std::vector<std::optional<double>> values;
    for (size_t l : lengths) {
        const std::optional<double> v =
            l == length ? base : sampled_series(sampler, inputs_with_text(ctx.inputs, name, prefix_of(text, l)), ref);
        values.push_back(v);
        series.points.push_back(v ? PlotPoint(std::make_pair(static_cast<double>(l), *v)) : std::nullopt);
    }
    size_t present = 0;
    for (const auto& v : values) present += v ? 1 : 0;
    if (present <= 2 || !values_differ(values) || !base || sampler.limited != limited_before) return std::nullopt;
    FigureContent c;
    // The axis shows the whole label where it fits at the axis's smallest
    // size (draw_axes sets it down to 11 px in 300 units), else the
    // output's short label, else its name: never a label cut off short.
    const auto too_wide = [](const std::string& t) {
        return text_width(t, kSmallestAxisTitleSize, TextFace::Bold) > kAxisTitleRoom;
    };
    std::string y_title = label;
    if (too_wide(y_title)) y_title = title_label;
    if (too_wide(y_title)) y_title = first_upper(output_short_name(value_ref_text(ref)));
    const PlotPoint full = std::make_pair(static_cast<double>(length), *base);
    c.body = line_chart_body({series}, {}, 1, static_cast<double>(length), fmt::format("Length of the prefix of {}", name),
                             y_title, full, "your full input", ctx.answer_line, true, false);
    c.title = fmt::format("{} for growing prefixes of {}", title_label, title_name(name));
    // The full input's answer named by its meaning, as a sweep's mark is:
    // "the number of assignments that make the formula false = 0".
    const SampleValue* answered = find_value(ctx.values, ref.name);
    const std::string answer_words = answered != nullptr ? output_words(*answered) : output_short_name(ref.name);
    c.caption = fmt::format("{} for the first 1, 2, ... letters of {}; the last point is your full input ({} {}).",
                            first_upper(short_label), name,
                            ref.index ? fmt::format("entry {} of {}", *ref.index + 1, answer_words) : answer_words,
                            stated_number(ze::answer_words(ctx.values, ref).value_or(number_words(*base)),
                                          kStatedNumberChars));
    if (const std::optional<PlotAxis> y = line_chart_y_axis({series}, full))
        c.caption += beyond_axis_sentences({series}, *y, [](double x) { return "length " + number_text(x); });
    return c;
}

}  // namespace ze
