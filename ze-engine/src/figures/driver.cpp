#include "figures/driver.h"

#include <algorithm>
#include <cmath>
#include <thread>
#include <utility>

#include <fmt/format.h>

#include "base/numtext.h"
#include "figures/builders.h"
#include "figures/knobs.h"
#include "figures/every_entry.h"
#include "figures/genotype.h"
#include "figures/graph.h"
#include "figures/points.h"
#include "figures/region.h"
#include "figures/roots.h"
#include "figures/sweep.h"
#include "figures/texts.h"
#include "figures/truthtable.h"
#include "figures/values.h"
#include "solver/coerce.h"

namespace ze {

namespace {

bool numeric(const SampleValue& v) { return finite_number(v.value).has_value(); }

std::string focus_name(const Model& model, std::string_view key, const Outcome& base) {
    if (const Procedure* p = model.find_procedure(key)) return p->primary;
    return base.target.value_or(std::string());
}

// A capability whose topic names ciphers ("cryptography / classical
// ciphers"): its text output is its input's letters, each moved along the
// alphabet. Formulas, numerals and other texts of as many letters are not.
bool shifts_letters(const Model& model, std::string_view key) {
    const Procedure* p = model.find_procedure(key);
    if (p == nullptr) return false;
    const std::string topic = lower_text(p->topic);
    for (size_t at = topic.find("cipher"); at != std::string::npos; at = topic.find("cipher", at + 1))
        if (at == 0 || topic[at - 1] < 'a' || topic[at - 1] > 'z') return true;
    return false;
}

// The entries of a list plotted as series at most. A sample keeps more of
// each list it answers with, so every entry a figure reads of a sample is one
// it kept.
constexpr size_t kListSeries = 4;
static_assert(kListSeries <= kSampleListEntries);

// Lists of at least this many entries in all are freed on a thread of their
// own once the figures are drawn.
constexpr size_t kReleaseEntries = 1 << 16;

size_t list_entries(const std::vector<SampleValue>& values) {
    size_t n = 0;
    for (const SampleValue& v : values)
        if (v.value.is_array()) n += v.value.size();
    return n;
}

// Hands the request's values to a thread of their own when the figure set
// is done, if they hold long lists: freeing a period of millions of terms
// takes tens of milliseconds that nobody needs to wait for. Short values,
// or a thread that cannot start, are freed here as usual.
class ReleaseAfterwards {
public:
    explicit ReleaseAfterwards(std::vector<SampleValue>& values) : values_(values) {}
    ~ReleaseAfterwards() {
        if (list_entries(values_) < kReleaseEntries) return;
        try {
            std::thread([gone = std::move(values_)]() mutable { gone.clear(); }).detach();
        } catch (...) {
            // Freed with the context instead.
        }
    }
    ReleaseAfterwards(const ReleaseAfterwards&) = delete;
    ReleaseAfterwards& operator=(const ReleaseAfterwards&) = delete;

private:
    std::vector<SampleValue>& values_;
};

// A whole number of a list as its digits ("1000" for 1e3), any other as
// its shortest repr.
std::string entry_text(double x) {
    if (std::isfinite(x) && std::trunc(x) == x && std::fabs(x) <= 1e15) return std::to_string(static_cast<int64_t>(x));
    return float_repr(x);
}

// The request's inputs with each number written one way: an integer input
// as its decimal digits ("1,000", "1_000" and "1e3" all read 1000), a list
// of numbers as its entries joined by ", ". The figures read the inputs'
// text (their knobs, the note of the inputs), so requests whose values are
// equal draw the same figures. An input its declaration refuses stays as
// typed.
RequestInputs inputs_by_value(const Model& model, std::string_view key, const RequestInputs& inputs) {
    const Procedure* p = model.find_procedure(key);
    if (p == nullptr) return inputs;
    RequestInputs out = inputs;
    for (auto& [name, value] : out) {
        const InputSpec* spec = nullptr;
        for (const InputSpec& in : p->inputs)
            if (in.symbol == name) spec = &in;
        if (spec == nullptr || (spec->type != "integer" && spec->type != "vector")) continue;
        const std::optional<std::string> text = input_text(value);
        if (text && trim_white_space(*text).empty()) continue;
        const CoerceAnswer coerced = coerce_input(*spec, value);
        if (coerced.kind != CoerceAnswer::Kind::Value) continue;
        const CoercedInput& c = *coerced.value;
        if (c.kind() == CoercedKind::Integer) {
            value = InputValue::text(std::to_string(c.as_integer()));
        } else if (c.kind() == CoercedKind::Vector && !c.as_vector().empty()) {
            std::string joined;
            for (const double x : c.as_vector()) joined += (joined.empty() ? "" : ", ") + entry_text(x);
            value = InputValue::text(std::move(joined));
        }
    }
    return out;
}

// The figures left out because a limit of time or work stopped them, named
// in one sentence that closes the last caption; the sweeps of one answer
// are named together:
//     " 3 figures were left out as the figures reached their limit of time
//     or work: gcd(a, b) as the first or the second positive integer
//     varies; the truth table."
class LeftOut {
public:
    void add(std::string what) {
        if (std::find(others_.begin(), others_.end(), what) == others_.end()) others_.push_back(std::move(what));
    }
    void add_sweep(const FigureContext& ctx, const SweepKnob& knob) {
        const std::string subject = sweep_subject(ctx, knob), varied = sweep_varied(knob);
        for (auto& [s, inputs] : sweeps_)
            if (s == subject) {
                if (std::find(inputs.begin(), inputs.end(), varied) == inputs.end()) inputs.push_back(varied);
                return;
            }
        sweeps_.push_back({subject, {varied}});
    }
    bool empty() const { return sweeps_.empty() && others_.empty(); }
    std::string sentence() const {
        size_t count = others_.size();
        std::vector<std::string> items;
        for (const auto& [subject, inputs] : sweeps_) {
            count += inputs.size();
            // An input named with a comma ("the second prime q, different
            // from p") would blur a list: each such sweep is named whole.
            bool commas = false;
            for (const std::string& input : inputs) commas = commas || input.find(", ") != std::string::npos;
            if (commas) {
                for (const std::string& input : inputs)
                    items.push_back(fmt::format("{} as {}{} varies", subject, input,
                                                input.find(", ") != std::string::npos ? "," : ""));
                continue;
            }
            std::string list;
            for (size_t i = 0; i < inputs.size(); ++i)
                list += (i == 0 ? "" : i + 1 == inputs.size() ? " or " : ", ") + inputs[i];
            items.push_back(fmt::format("{} as {} varies", subject, list));
        }
        items.insert(items.end(), others_.begin(), others_.end());
        if (count == 0) return std::string();
        std::string joined;
        for (const std::string& item : items) joined += (joined.empty() ? "" : "; ") + item;
        return fmt::format(" {} left out as the figures reached their limit of time or work: {}.",
                           count == 1 ? std::string("A figure was") : fmt::format("{} figures were", count), joined);
    }

private:
    std::vector<std::pair<std::string, std::vector<std::string>>> sweeps_;  // subject, inputs varied
    std::vector<std::string> others_;
};

// One builder that samples, run so that the time only ever stops it: when
// the figures' time ran out while it drew, what it gave is kept only when
// its caption says what the time left undrawn (`says_cut`, the sweeps);
// otherwise the figure is left out and named. A figure that gives nothing
// after a limit of time or work refused one of its samples is named too.
template <class Build, class Name>
std::optional<FigureContent> timed(FigureSampler& sampler, bool says_cut, Build&& build, Name&& name_left_out) {
    const uint64_t stops = sampler.clock_stops, limited = sampler.limited;
    std::optional<FigureContent> content = build();
    const bool timed_out = sampler.clock_stops != stops;
    if (content && (!timed_out || says_cut)) return content;
    if (timed_out || sampler.limited != limited) name_left_out();
    return std::nullopt;
}

}  // namespace

const FigureField* FigureContext::field(std::string_view name) const {
    for (const FigureField& f : fields)
        if (f.name == name) return &f;
    return nullptr;
}

std::vector<AnswerRef> answer_series(const std::vector<SampleValue>& values, const std::string& focus) {
    std::vector<const SampleValue*> numbers;
    for (const SampleValue& v : values)
        if (numeric(v)) numbers.push_back(&v);
    std::vector<AnswerRef> series;
    if (!numbers.empty()) {
        const SampleValue* chosen = numbers[0];
        for (const SampleValue* v : numbers)
            if (v->name == focus) {
                chosen = v;
                break;
            }
        series.push_back({chosen->name, std::nullopt});
        if (chosen->unit.empty() || chosen->unit == "1") return series;
        const double c = *finite_number(chosen->value);
        for (const SampleValue* v : numbers) {
            if (series.size() >= 3) break;
            if (v->name == chosen->name || v->unit != chosen->unit) continue;
            const double x = *finite_number(v->value);
            if (c == 0 || x == 0) continue;
            if (std::max(std::fabs(c) / std::fabs(x), std::fabs(x) / std::fabs(c)) > 30) continue;
            series.push_back({v->name, std::nullopt});
        }
        return series;
    }
    std::vector<const SampleValue*> ordered;
    for (const SampleValue& v : values)
        if (v.name == focus) ordered.push_back(&v);
    for (const SampleValue& v : values)
        if (v.name != focus) ordered.push_back(&v);
    for (const SampleValue* v : ordered) {
        if (!v->value.is_array() || v->value.size() < 1 || v->value.size() > 6) continue;
        if (!json_numbers(v->value.as_array())) continue;
        for (size_t i = 0; i < std::min<size_t>(v->value.size(), kListSeries); ++i) series.push_back({v->name, i});
        break;
    }
    return series;
}

std::optional<std::string> text_answer_name(const std::vector<SampleValue>& values) {
    for (const SampleValue& v : values) {
        const bool short_text = v.value.is_bool() || (v.value.is_string() && char_count(v.value.as_string()) <= 48);
        const bool exact = v.name.size() >= 6 && v.name.compare(v.name.size() - 6, 6, "_exact") == 0;
        if (short_text && !exact && v.name.find("form") == std::string::npos) return v.name;
    }
    return std::nullopt;
}

std::string answer_line(const std::vector<SampleValue>& values, const std::string& focus,
                        const std::vector<AnswerRef>& series) {
    if (values.empty()) return std::string();
    const SampleValue* main = nullptr;
    for (const SampleValue& v : values)
        if (v.name == focus && value_line(v)) {
            main = &v;
            break;
        }
    if (!main && !series.empty() && !series[0].index) main = find_value(values, series[0].name);
    if (!main) main = &values[0];
    const std::string main_label = value_line(*main).value_or(std::string());
    std::string line = main_label;

    const SampleValue* other_number = nullptr;
    if (!numeric(*main))
        for (const SampleValue& v : values)
            if (v.name != main->name && numeric(v)) {
                other_number = &v;
                break;
            }
    const std::optional<std::string> number_label = other_number ? value_line(*other_number) : std::nullopt;
    if (number_label) {
        if (main_label.empty()) line = *number_label;
        else if (char_count(main_label) + char_count(*number_label) <= 60) line = main_label + ";  " + *number_label;
        else line = *number_label + ";  " + main_label;
    } else {
        for (const SampleValue& v : values) {
            if (v.name == main->name) continue;
            const std::optional<std::string> label = value_line(v);
            if (!label) continue;
            // A main value without a line gives its place to the other one.
            if (main_label.empty()) line = *label;
            else if (char_count(main_label) <= 34 && char_count(main_label) + char_count(*label) <= 55)
                line = main_label + ";  " + *label;
            break;
        }
    }
    return cut_text(line, 64);
}

std::vector<FigureField> figure_fields(const Model& model, std::string_view key) {
    std::vector<FigureField> fields;
    if (const Procedure* p = model.find_procedure(key)) {
        for (const InputSpec& spec : p->inputs) {
            FigureField f;
            if (spec.min) f.lower = spec.min->value;
            if (spec.max) f.upper = spec.max->value;
            f.declaration = &spec;
            f.name = spec.symbol;
            f.meaning = spec.meaning;
            f.label = spec.meaning.empty() ? spec.symbol : math_text(spec.meaning);
            f.type = spec.type.empty() ? "number" : spec.type;
            f.unit = unit_of_kind(model, spec.kind);
            f.choices = f.type == "boolean" ? std::vector<std::string>{"true", "false"} : spec.choices;
            fields.push_back(std::move(f));
        }
        return fields;
    }
    if (const Relation* r = model.find_relation(key))
        for (const RelationSymbol& sym : r->symbols) {
            FigureField f;
            f.name = sym.name;
            f.meaning = sym.desc;
            f.label = sym.desc.empty() ? sym.name : math_text(sym.desc);
            f.type = "number";
            f.unit = unit_of_kind(model, sym.kind);
            if (sym.sign == "nonnegative" || sym.sign == "positive") f.lower = 0.0;
            fields.push_back(std::move(f));
        }
    return fields;
}

namespace {

// A word with its apostrophes dropped, lower-cased: "Don't" -> "dont".
std::string plain_word(std::string_view word) {
    std::string out;
    for (size_t i = 0; i < word.size(); ++i) {
        if (word[i] == '\'') continue;
        if (word.substr(i, 3) == "\xE2\x80\x99") {  // ’
            i += 2;
            continue;
        }
        out += static_cast<char>(word[i] >= 'A' && word[i] <= 'Z' ? word[i] + 32 : word[i]);
    }
    return out;
}

// The symbol's words, each as the label spells it when the label holds it
// with an apostrophe: "dont cares" and "the don't-care rows" give "don't
// cares".
std::string note_name(std::string_view symbol, const FigureField* field) {
    const std::string name = output_short_name(symbol);
    if (field == nullptr || field->meaning.empty() || symbol.find('_') == std::string_view::npos) return name;
    std::vector<std::string> label_words;
    std::string word;
    for (const char c : field->meaning + " ") {
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '\'' ||
                            static_cast<unsigned char>(c) >= 0x80;
        if (letter) word += c;
        else if (!word.empty()) label_words.push_back(std::exchange(word, std::string()));
    }
    std::string out;
    size_t at = 0;
    while (at <= name.size()) {
        const size_t end = std::min(name.find(' ', at), name.size());
        std::string piece = name.substr(at, end - at);
        for (const std::string& w : label_words)
            if (w != piece && w.find_first_of("'\xE2") != std::string::npos && plain_word(w) == plain_word(piece)) {
                piece = w;
                break;
            }
        out += (out.empty() ? "" : " ") + piece;
        at = end + 1;
    }
    return out;
}

}  // namespace

std::string input_note(const RequestInputs& inputs, const std::vector<FigureField>& fields) {
    std::string pieces;
    size_t listed = 0;
    for (size_t i = 0; i < inputs.size() && listed < 8; ++i) {
        const std::optional<std::string> text = input_text(inputs[i].second);
        if (text && trim_white_space(*text).empty()) continue;
        const FigureField* field = nullptr;
        for (const FigureField& f : fields)
            if (f.name == inputs[i].first) field = &f;
        if (listed++) pieces += ", ";
        // "from base = 2": an input's name with underscores reads as program text.
        pieces += fmt::format("{} = {}", note_name(inputs[i].first, field), cut_text(text.value_or("(list)"), 28));
    }
    if (pieces.empty()) return std::string();
    // A quote cut with "..." ends the sentence as it is: never "....".
    return fmt::format(" Your inputs: {}{}", pieces, pieces.ends_with("...") ? "" : ".");
}

namespace {

template <class Out>
std::optional<FigureContext> context_of(const Model& model, std::string_view key, const RequestInputs& inputs,
                                        Out&& base) {
    FigureContext ctx;
    const std::string focus = focus_name(model, key, base);
    ctx.values = outcome_values(model, key, std::forward<Out>(base));
    if (ctx.values.empty()) return std::nullopt;
    ctx.focus_name = focus;
    ctx.series = answer_series(ctx.values, ctx.focus_name);
    ctx.text_answer = text_answer_name(ctx.values);
    ctx.answer_line = answer_line(ctx.values, ctx.focus_name, ctx.series);
    ctx.fields = figure_fields(model, key);
    ctx.inputs = inputs;
    ctx.shifts_letters = shifts_letters(model, key);
    return ctx;
}

}  // namespace

std::optional<FigureContext> figure_context(const Model& model, std::string_view key, const RequestInputs& inputs,
                                            const Outcome& base) {
    return context_of(model, key, inputs, base);
}

std::optional<FigureContext> figure_context(const Model& model, std::string_view key, const RequestInputs& inputs,
                                            Outcome&& base) {
    return context_of(model, key, inputs, std::move(base));
}

std::vector<Figure> build_figures(const FigureRequest& request) {
    FigureRequest copy = request;
    return build_figures(std::move(copy));
}

std::vector<Figure> build_figures(FigureRequest&& request) {
    std::vector<Figure> figures;
    if (request.model == nullptr) return figures;
    const Model& model = *request.model;
    request.inputs = inputs_by_value(model, request.key, request.inputs);
    FigureSampler sampler =
        make_sampler(model, request.key, request.target, request.budget, request.ms, request.clock);
    sampler.list_entries = request.sample_list_entries;

    Outcome base;
    if (request.outcome && request.outcome->outcome == "SOLVED") {
        base = std::move(*request.outcome);
        sampler.step_budget = std::max<uint64_t>(request.outcome_steps, 2000);
    } else {
        std::optional<Outcome> solved = sample_solve(sampler, request.inputs);
        if (!solved) return figures;
        base = std::move(*solved);
    }

    std::optional<FigureContext> made = figure_context(model, request.key, request.inputs, std::move(base));
    if (!made) return figures;
    const ReleaseAfterwards release(made->values);
    const FigureContext& ctx = *made;
    const std::string note = input_note(request.inputs, ctx.fields);
    std::string figure_key = request.key;
    std::replace(figure_key.begin(), figure_key.end(), '_', '-');
    // Every figure is planned from the request and the work its samples
    // take; the time only decides whether a planned figure is finished. The
    // figures are framed at the end, so that the last caption can name those
    // the time left out.
    std::vector<FigureContent> drawn;
    LeftOut left_out;
    auto frame = [&](std::optional<FigureContent> content) {
        if (content && drawn.size() < kMaxFigures) drawn.push_back(std::move(*content));
    };

    std::vector<SweepKnob> undecided;
    const std::vector<SweepKnob> knobs = build_knobs(sampler, ctx, &undecided);
    for (const SweepKnob& k : undecided) left_out.add_sweep(ctx, k);
    // The knob of the roots' traces: the first kept, else one the time left
    // undecided (its traces are then left out and named).
    const SweepKnob* first_knob = !knobs.empty() ? &knobs[0] : !undecided.empty() ? &undecided[0] : nullptr;

    auto sweep = [&](const SweepKnob& knob, uint64_t points) {
        return timed(
            sampler, true, [&] { return sweep_figure(sampler, ctx, knob, static_cast<size_t>(points)); },
            [&] { left_out.add_sweep(ctx, knob); });
    };
    // A figure other than a sweep, left out whole when the time stops it.
    auto other = [&](const char* name, auto&& build) {
        return timed(sampler, false, build, [&] { left_out.add(name); });
    };

    // 1. The first sweep.
    bool first_swept = false, first_cut = false;
    if (sampler.work_allows() && !knobs.empty()) {
        const uint64_t r = samples_left(sampler);
        const uint64_t points = std::min<uint64_t>(std::max<uint64_t>(std::min<uint64_t>(r, 9), r * 2 / 5), 41);
        const uint64_t stops = sampler.clock_stops;
        std::optional<FigureContent> first = sweep(knobs[0], points);
        first_swept = first.has_value();
        first_cut = !first_swept && sampler.clock_stops != stops;
        frame(std::move(first));
    }
    // 2 to 4. Each choice, truth table, genotypes.
    if (!ctx.series.empty())
        frame(other("the figure of each choice", [&] { return each_choice_figure(sampler, ctx); }));
    frame(other("the truth table", [&] { return truth_table_figure(sampler, ctx); }));
    {
        const uint64_t stops = sampler.clock_stops;
        std::vector<FigureContent> genotypes = genotype_figures(sampler, ctx);
        if (sampler.clock_stops != stops) {
            left_out.add("the genotype figures");
        } else {
            for (FigureContent& c : genotypes) frame(std::move(c));
        }
    }

    // 5. The one-shot kinds: all built, at most two framed.
    std::vector<std::optional<FigureContent>> one_shots;
    one_shots.push_back(graph_figure(ctx));
    one_shots.push_back(points_vectors_figure(ctx));
    one_shots.push_back(other("the figure of the roots", [&] { return complex_roots_figure(sampler, ctx, first_knob); }));
    one_shots.push_back(every_entry_figure(ctx));
    one_shots.push_back(matrix_output_figure(ctx));
    one_shots.push_back(dict_output_figure(ctx, 2));
    one_shots.push_back(letter_shift_figure(ctx));
    size_t framed = 0;
    for (std::optional<FigureContent>& c : one_shots)
        if (c && framed < 2) {
            frame(std::move(c));
            ++framed;
        }

    // 6. The map over the first two knobs.
    if (knobs.size() >= 2 && knobs[0].kind == 0 && !knobs[0].place && knobs[1].kind == 0 && !knobs[1].place &&
        knobs[0].text_answer)
        frame(other("the map over two inputs", [&] { return region_map_figure(sampler, ctx, knobs[0], knobs[1]); }));

    // 7. Further sweeps over the knobs the first sweep did not use. A first
    // sweep the time left out is not tried again: the knobs after it are,
    // as they would have been had it been drawn, and are named if the time
    // leaves them out too.
    size_t next = first_swept || first_cut ? 1 : 0;
    if (drawn.size() < 3 && knobs.size() > next) {
        for (int attempt = 0; attempt < 2 && next < knobs.size(); ++attempt, ++next) {
            if (attempt == 1 && drawn.size() > 2) break;
            const uint64_t r = samples_left(sampler);
            const uint64_t points = std::max<uint64_t>(std::min<uint64_t>(r, 9), r * 3 / 5);
            if (points < 5) break;
            std::optional<FigureContent> further = sweep(knobs[next], std::min<uint64_t>(points, 29));
            const bool done = further.has_value();
            frame(std::move(further));
            if (done) break;
        }
    }

    // 8 and 9. The prefix figure and the fallbacks.
    if (drawn.size() < 3) {
        if (drawn.size() < 2 && !ctx.series.empty())
            frame(other("the figure of growing prefixes", [&] { return prefix_figure(sampler, ctx); }));
        if (drawn.size() < 2) {
            frame(values_side_by_side_figure(ctx, 2));
            if (drawn.empty()) frame(dict_output_figure(ctx, 1));
            if (drawn.empty()) frame(values_side_by_side_figure(ctx, 1));
        }
    }

    // The note on figures left out closes the last caption; with no figure
    // drawn at all it stands alone, so the page never reads as if the
    // inputs had none.
    if (!drawn.empty()) {
        drawn.back().caption += left_out.sentence();
    } else if (!left_out.empty()) {
        FigureContent alone;
        alone.title = "Figures left out";
        alone.body =
            "<text class=\"zep-mt\" x=\"260\" y=\"170\" text-anchor=\"middle\">The figures reached their limit of "
            "time or work.</text>";
        alone.caption = left_out.sentence().substr(1);
        drawn.push_back(std::move(alone));
    }
    for (FigureContent& c : drawn) svg_frame(note, figure_key, figures, std::move(c));
    return figures;
}

}  // namespace ze
