#include "window/app.h"

#include <algorithm>
#include <cfloat>
#include <utility>
#include <variant>

#include <imgui.h>
#include <imgui_internal.h>

#include "ask/tokens.h"
#include "core/app_info.h"
#include "window/answer_view.h"
#include "window/fonts.h"
#include "window/panels.h"
#include "window/text_box.h"

namespace velmora {

CapabilityPage* capability_page(App& app) {
    return app.page.kind == AppPage::Kind::Capability ? app.page.capability.get() : nullptr;
}

const CapabilityPage* capability_page(const App& app) {
    return app.page.kind == AppPage::Kind::Capability ? app.page.capability.get() : nullptr;
}

bool decide_dark(const std::optional<std::string>& theme, bool toolkit_dark) {
    if (theme && *theme == "dark") return true;
    if (theme && *theme == "light") return false;
    return toolkit_dark;
}

namespace {

// "discrete_math" -> Home-page overview; "discrete_math/crt" -> the crt
// page, computed at once; anything for another model is ignored.
void act_on_open(App& app, std::string_view open) {
    const size_t slash = open.find('/');
    const std::string_view model = open.substr(0, slash);
    const std::string_view key = slash == std::string_view::npos ? std::string_view() : open.substr(slash + 1);
    if (model != model_id) return;
    if (key.empty()) {
        app.page = AppPage{AppPage::Kind::ModelOverview, std::string(model), nullptr};
        return;
    }
    open_capability(app, model, key, true);
}

std::string topic_of(std::string_view key) {
    const IndexModel* own = find_index_model(catalogue_index(), model_id);
    if (own == nullptr) return {};
    for (const IndexTopic& topic : own->topics)
        for (const IndexCap& cap : topic.caps)
            if (cap.key == key) return topic.name;
    return {};
}

// Starts a redraw of `figures` for the current theme. When no thread can be
// started, figures waiting for a redraw are shown as they were drawn.
void start_redraw(App& app, CapabilityPage& page, std::vector<RenderedFigure> figures) {
    RerenderJob job{app.job_sender, std::move(figures), app.shell.waker, app.job_number, app.dark};
    const JobServices services = app.shell.services;
    const bool started = services.start_thread(
        [job = std::move(job), services]() mutable { rerender_figures_thread(std::move(job), services); });
    if (!started && redrawing_figures(page)) {
        page.figures = load_figure_textures(app.shell.textures, std::move(page.figures_to_redraw));
        page.figures_dark = page.figures_to_redraw_dark;
        page.figures_to_redraw.clear();
    }
}

// The characters of an answer and its figures' titles and captions reach the
// font atlas before the frame draws them (a cipher text in Cyrillic, a
// symbol of the engine's messages).
void need_result_glyphs(const ComputeResult& result, const std::vector<RenderedFigure>& figures) {
    for (const std::string* text : {&result.message, &result.headline}) need_glyphs(*text);
    for (const ResultRow& row : result.rows)
        for (const std::string* text : {&row.symbol, &row.meaning, &row.value_text, &row.raw_text, &row.unit})
            need_glyphs(*text);
    for (const std::string& text : result.assumptions) need_glyphs(text);
    if (result.explanation) need_glyphs(*result.explanation);
    for (const RenderedFigure& figure : figures) {
        need_glyphs(figure.title);
        need_glyphs(figure.caption);
    }
}

// The figures of the shown answer, drawn for the theme `dark`.
void take_figures(App& app, CapabilityPage& page, std::vector<RenderedFigure> figures, bool dark) {
    need_result_glyphs(ComputeResult{}, figures);
    page.figures.clear();
    page.figures_to_redraw.clear();
    if (dark != app.dark && !figures.empty()) {
        // The theme changed while the job ran: keep the answer, draw its
        // figures again at once and show none of the old theme's meanwhile.
        page.figures_to_redraw = figures;
        page.figures_to_redraw_dark = dark;
        page.figures_dark = app.dark;
        start_redraw(app, page, std::move(figures));
        return;
    }
    page.figures = load_figure_textures(app.shell.textures, std::move(figures));
    page.figures_dark = dark;
}

void take_computed(App& app, CapabilityPage& page, Computed message) {
    page.busy = false;
    page.figures_coming = message.figures_follow;
    // The user filled in the form and got an answer: the question is done with.
    if (message.result.solved && page.user_job != 0 && message.job == page.user_job) drop_question_cards(app);
    page.request_text = std::move(message.result.request_text);
    message.result.request_text.clear();
    page.result = page_result(std::move(message.result), page.form, *page.request_text);
    need_result_glyphs(*page.result, {});
    take_figures(app, page, std::move(message.figures), message.dark);
}

void take_drawn(App& app, CapabilityPage& page, FiguresDrawn message) {
    // Only the figures the shown answer waits for.
    if (!page.figures_coming) return;
    page.figures_coming = false;
    take_figures(app, page, std::move(message.figures), message.dark);
}

void take_rerendered(App& app, CapabilityPage& page, Rerendered message) {
    // A redraw for a theme switched away from again is dropped: its
    // successor, for the current theme, is on its way.
    if (message.dark != app.dark) return;
    need_result_glyphs(ComputeResult{}, message.figures);
    page.figures = load_figure_textures(app.shell.textures, std::move(message.figures));
    page.figures_dark = message.dark;
    page.figures_to_redraw.clear();
}

}  // namespace

std::unique_ptr<App> create_app(LaunchOptions launch, AppShell shell) {
    install_fonts(ImGui::GetIO());
    // Pastes into the text boxes, and copies out of them, go through it.
    install_box_clipboard(ImGui::GetIO());
    const bool dark = decide_dark(launch.theme, shell.toolkit_dark);
    apply_theme(dark, shell.content_scale);

    auto app = std::make_unique<App>();
    JobChannelEnds channel = make_job_channel();
    app->job_sender = std::move(channel.sender);
    app->job_receiver = std::move(channel.receiver);
    app->dark = dark;
    app->shell = std::move(shell);
    app->side_panel_width = side_panel_default_width;

    if (app->shell.warm_up) app->shell.services.start_thread([] { warm_up_engine(); });

    if (launch.ask) {
        app->question_text = std::move(*launch.ask);
        submit_question(*app);
    } else if (launch.open) {
        act_on_open(*app, *launch.open);
    }
    return app;
}

bool open_capability(App& app, std::string_view model, std::string_view key, bool compute) {
    if (model != model_id) return false;
    std::optional<CapabilityForm> form = capability_form(key);
    if (!form) return false;

    auto page = std::make_unique<CapabilityPage>();
    page->key = std::string(key);
    const ModelData* data = model_data(model);
    page->cap_data = data != nullptr ? data->find_cap(key) : nullptr;
    if (page->cap_data != nullptr) {
        page->title = page->cap_data->name;
    } else {
        page->title = page->key;
        std::replace(page->title.begin(), page->title.end(), '_', ' ');
    }
    page->topic = topic_of(key);
    page->form = std::move(*form);
    page->model_entry = find_model_entry(model);
    page->figures_dark = app.dark;

    app.page = AppPage{AppPage::Kind::Capability, {}, std::move(page)};
    drop_question_cards(app);
    // A page opened without a job must not take the answer of a job started
    // for the page before it: opening makes every running job stale.
    ++app.job_number;
    app.opened_capability = ModelCapability{std::string(model), std::string(key)};
    app.scroll_to_top = true;
    app.tab_into_page = false;
    if (compute) start_compute_job(app);
    return true;
}

void start_compute_job(App& app) {
    CapabilityPage* page = capability_page(app);
    if (page == nullptr || page->model_entry == nullptr) return;
    ++app.job_number;
    page->busy = true;
    page->figures_coming = false;
    ComputeJob job{app.job_sender, page->form, page->model_entry, app.shell.waker, app.job_number, app.dark};
    // What reaches the engine is valid UTF-8, whatever was typed or pasted.
    for (FormField& field : job.form.fields) {
        field.value = valid_utf8(field.value);
        field.unit = valid_utf8(field.unit);
    }
    const JobServices services = app.shell.services;
    const bool started = services.start_thread(
        [job = std::move(job), services]() mutable { compute_job_thread(std::move(job), services); });
    if (!started) {
        // No thread will ever answer: say so instead of staying busy.
        page->busy = false;
        page->result = not_started_result();
        page->request_text.reset();
        page->figures.clear();
        page->figures_to_redraw.clear();
    }
}

void start_user_compute_job(App& app) {
    start_compute_job(app);
    if (CapabilityPage* page = capability_page(app); page != nullptr && page->busy) page->user_job = app.job_number;
}

void drop_question_cards(App& app) {
    app.question_reading.reset();
    app.question_capability.reset();
    app.unread_question.reset();
}

void switch_theme(App& app) {
    app.dark = !app.dark;
    apply_theme(app.dark, app.shell.content_scale);
    CapabilityPage* page = capability_page(app);
    // A running job answers after the switch: its intake redraws for the
    // theme then current, so nothing starts here.
    if (page == nullptr || page->busy) return;
    if (redrawing_figures(*page)) {
        start_redraw(app, *page, page->figures_to_redraw);
    } else if (!page->figures.empty() && page->figures_dark != app.dark) {
        std::vector<RenderedFigure> copies;
        copies.reserve(page->figures.size());
        for (const ShownFigure& shown : page->figures) copies.push_back(shown.figure);
        start_redraw(app, *page, std::move(copies));
    }
}

void job_intake(App& app) {
    const uint64_t current = app.job_number;
    while (std::optional<JobMessage> message = app.job_receiver.try_receive()) {
        CapabilityPage* page = capability_page(app);
        if (page == nullptr) continue;
        if (Computed* computed = std::get_if<Computed>(&*message)) {
            if (computed->job != current) continue;
            take_computed(app, *page, std::move(*computed));
        } else if (FiguresDrawn* drawn = std::get_if<FiguresDrawn>(&*message)) {
            if (drawn->job != current) continue;
            take_drawn(app, *page, std::move(*drawn));
        } else {
            Rerendered& rerendered = std::get<Rerendered>(*message);
            if (rerendered.job != current) continue;
            take_rerendered(app, *page, std::move(rerendered));
        }
        ++app.messages_taken;
    }
}

void submit_question(App& app) {
    const std::string_view question = ze::trim_reader_space(app.question_text);
    if (question.empty()) return;
    app.asked_question = std::string(question);
    // The reply's card stands at the top of the page area: a question asked
    // from far down a page would otherwise change nothing on screen.
    app.scroll_to_top = true;
    QuestionAnswer answer = ask_question(question);
    if (QuestionNotice* notice = std::get_if<QuestionNotice>(&answer)) {
        app.question_reading.reset();
        app.unread_question = std::move(*notice);
        return;
    }
    app.unread_question.reset();
    app.question_reading = std::move(std::get<QuestionReading>(answer));
    const SearchResult head = app.question_reading->head;
    open_capability_with_inputs(app, head.model_id, head.key);
    // The keyboard goes on from the question into the page it opened.
    app.tab_into_page = capability_page(app) != nullptr;
}

namespace {

bool takes_unit(const FormField& field) { return !field.base_unit.empty() && field.base_unit != "1"; }

const QuestionInput* read_input(const QuestionReading& reading, std::string_view name) {
    for (const QuestionInput& input : reading.inputs)
        if (input.name == name) return &input;
    return nullptr;
}

}  // namespace

void open_capability_with_inputs(App& app, std::string_view model, std::string_view key) {
    if (!app.question_reading) {
        open_capability(app, model, key, true);
        return;
    }
    const QuestionReading reading = *app.question_reading;
    const bool same = reading.head.model_id == model && reading.head.key == key;
    const bool opened = open_capability(app, model, key, false);
    // Opening dropped the question's cards; this page is the question's.
    app.question_reading = reading;
    app.question_capability = ModelCapability{std::string(model), std::string(key)};
    if (!opened) return;
    CapabilityForm& form = capability_page(app)->form;

    // The reading's target, when the form lets the user choose one.
    if (form.is_relation && reading.target)
        for (const FormField& field : form.fields)
            if (field.symbol == *reading.target) form.target = *reading.target;
    const std::optional<std::string> target = form.target;
    const auto is_target = [&](const FormField& field) { return target && field.symbol == *target; };

    size_t filled = 0;
    for (const FormField& field : form.fields)
        if (!is_target(field) && read_input(reading, field.symbol) != nullptr) ++filled;
    // Another capability's page with nothing to take from the reading:
    // compute its worked example.
    if (!same && filled == 0) {
        start_compute_job(app);
        return;
    }
    for (FormField& field : form.fields) {
        if (is_target(field)) continue;
        if (const QuestionInput* input = read_input(reading, field.symbol)) {
            field.value = input->value;
            if (takes_unit(field)) field.unit = input->unit;
        } else {
            field.value.clear();
        }
    }
    std::optional<std::string> missing;
    for (const FormField& field : form.fields)
        if (field.required && !is_target(field) && ze::trim_reader_space(field.value).empty()) {
            missing = field.symbol;
            break;
        }
    if (!same) {
        if (!missing) start_compute_job(app);
        else app.focus_input = missing;
        return;
    }
    if (reading.has_answer) {
        start_compute_job(app);
        return;
    }
    app.focus_input = !reading.needs.empty() ? std::optional<std::string>(reading.needs.front()) : missing;
}

void open_home(App& app) {
    app.page = AppPage{};
    app.scroll_to_top = true;
    app.tab_into_page = false;
    drop_question_cards(app);
}

void open_model_overview(App& app, std::string_view model) {
    app.page = AppPage{AppPage::Kind::ModelOverview, std::string(model), nullptr};
    app.scroll_to_top = true;
    app.tab_into_page = false;
    drop_question_cards(app);
}

namespace {

bool valid_key(int key) { return key >= 0 && key < IM_ARRAYSIZE(ImGuiIO{}.KeysDown); }

bool key_pressed(int key) { return valid_key(key) && ImGui::IsKeyPressed(key, false); }

// Takes the press away from every widget drawn later in the frame, and from
// the next frame too (the key reads as up until it is pressed again).
void consume_key(int key) {
    if (!valid_key(key)) return;
    ImGuiIO& io = ImGui::GetIO();
    io.KeysDown[key] = false;
    io.KeysDownDuration[key] = -1.0f;
}

// GLFW numbers letter keys by their upper-case ASCII code.
constexpr int key_k = 'K';

// The first value box of the page's form: a text box, not a choice.
std::optional<std::string> first_value_box(const CapabilityPage& page) {
    for (const FormField& field : page.form.fields) {
        if (page.form.target && field.symbol == *page.form.target) continue;
        if (field.input_type != "choice" && field.input_type != "boolean") return field.symbol;
    }
    return std::nullopt;
}

bool any_click() {
    for (int button = 0; button < ImGuiMouseButton_COUNT; ++button)
        if (ImGui::IsMouseClicked(button)) return true;
    return false;
}

// Tab and Shift+Tab go round the question box, the form's text boxes and
// Compute, in this order:
//     question box -> first box -> ... -> last box -> Compute -> question box
// ImGui's own Tab steps between the boxes of one window and wraps within
// it: the question box, alone in the top bar, would keep the keyboard, and
// the form's last box would hand it back to the first. This takes over at
// the ends of the form, in the question box, on Compute, and on the first
// Tab after a search or a question opened the page with Enter.
void walk_form(App& app, CapabilityPage& page, bool widget_focused) {
    ImGuiIO& io = ImGui::GetIO();
    // A click, or a box that took the keyboard, leaves Compute.
    if (widget_focused || any_click()) page.compute_has_focus = false;
    const int tab = io.KeyMap[ImGuiKey_Tab];
    if (io.KeyCtrl || io.KeyAlt || !key_pressed(tab)) return;
    const bool back = io.KeyShift;
    const bool entering = app.tab_into_page && !widget_focused;
    app.tab_into_page = false;
    const ImGuiID active = GImGui->ActiveId;
    const std::vector<ImGuiID>& boxes = page.text_boxes;
    const std::optional<std::string> first = first_value_box(page);
    enum class To { Stay, Question, FirstBox, LastBox, Compute };
    To to = To::Stay;
    if (page.compute_has_focus && !widget_focused)
        to = !back ? To::Question : boxes.empty() ? To::Question : To::LastBox;
    else if ((widget_focused && active == app.question_box) || entering)
        to = back || !first ? To::Compute : To::FirstBox;
    else if (widget_focused && !boxes.empty() && active == boxes.back() && !back)
        to = To::Compute;
    else if (widget_focused && !boxes.empty() && active == boxes.front() && back)
        to = To::Question;
    if (to == To::Stay) return;
    consume_key(tab);
    // ImGui asked for its own step when the frame began.
    ImGui::NavMoveRequestCancel();
    if (widget_focused) ImGui::ClearActiveID();
    page.compute_has_focus = to == To::Compute;
    if (to == To::Question) app.focus_question = true;
    if (to == To::FirstBox) app.focus_input = first;
    if (to == To::LastBox) page.focus_box = boxes.back();
}

void handle_shortcuts(App& app) {
    ImGuiIO& io = ImGui::GetIO();
    if (io.KeyCtrl && key_pressed(key_k)) {
        consume_key(key_k);
        app.focus_search = true;
        app.select_search = true;
    }
    // The focus the previous frame left: an active text box keeps its id.
    const bool widget_focused = ImGui::IsAnyItemActive();
    const int escape = io.KeyMap[ImGuiKey_Escape];
    if (app.about_open && !widget_focused && key_pressed(escape)) {
        consume_key(escape);
        app.about_open = false;
    }
    CapabilityPage* page = capability_page(app);
    if (page != nullptr) {
        walk_form(app, *page, widget_focused);
        if (page->compute_has_focus && key_pressed(escape)) page->compute_has_focus = false;
    }
    const int enter = io.KeyMap[ImGuiKey_Enter];
    const int keypad_enter = io.KeyMap[ImGuiKey_KeyPadEnter];
    const bool enter_pressed = key_pressed(enter) || key_pressed(keypad_enter);
    // Space presses the Compute button that holds the keyboard's place.
    const bool space_on_compute =
        page != nullptr && page->compute_has_focus && !widget_focused && key_pressed(io.KeyMap[ImGuiKey_Space]);
    if (io.KeyCtrl && enter_pressed) {
        consume_key(enter);
        consume_key(keypad_enter);
        start_user_compute_job(app);
    } else if ((enter_pressed || space_on_compute) && !widget_focused && page != nullptr) {
        start_user_compute_job(app);
    }
}

// Each panel says whether it has a scrollbar.
constexpr ImGuiWindowFlags panel_flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                         ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoMove |
                                         ImGuiWindowFlags_NoSavedSettings |
                                         ImGuiWindowFlags_NoBringToFrontOnFocus;

// A panel: a borderless toolkit window at a fixed place with its own fill,
// 1-point stroke and inner margin.
struct PanelFrame {
    Rgba8 fill;
    Rgba8 stroke;
    float stroke_width;
    ImVec2 margin;  // points
};

// Captures a panel's text into app.text_log while it is drawn.
class PanelLog {
public:
    explicit PanelLog(App& app) : log_(app.text_log) {
        if (log_ != nullptr) ImGui::LogToBuffer();
    }
    ~PanelLog() {
        if (log_ == nullptr || !GImGui->LogEnabled) return;
        log_->append(GImGui->LogBuffer.c_str());
        log_->push_back('\n');
        ImGui::LogFinish();
    }
    PanelLog(const PanelLog&) = delete;
    PanelLog& operator=(const PanelLog&) = delete;

private:
    std::string* log_;
};

bool begin_panel(const char* id, ImVec2 pos, ImVec2 size, const PanelFrame& frame, ImGuiWindowFlags extra) {
    const float s = ui_scale();
    ImGui::SetNextWindowPos(pos);
    ImGui::SetNextWindowSize(size);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(frame.margin.x * s, frame.margin.y * s));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, frame.stroke_width * s);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, imgui_colour_vec(frame.fill));
    ImGui::PushStyleColor(ImGuiCol_Border, imgui_colour_vec(frame.stroke));
    const bool shown = ImGui::Begin(id, nullptr, panel_flags | extra);
    ImGui::PopStyleColor(2);
    ImGui::PopStyleVar(3);
    return shown;
}

void draw_top_bar(App& app, const Palette& palette, const ImGuiViewport& viewport) {
    const float s = ui_scale();
    const ImGuiStyle& style = ImGui::GetStyle();
    const float margin_y = 9.0f * s;
    if (app.top_bar_height <= 0.0f) app.top_bar_height = 2.0f * margin_y + ImGui::GetFrameHeight();
    const float height = std::max(20.0f * s, app.top_bar_height);
    begin_panel("##top_bar", viewport.WorkPos, ImVec2(viewport.WorkSize.x, height),
                PanelFrame{palette.panel, palette.border, 1.0f, ImVec2(14.0f, 9.0f)}, ImGuiWindowFlags_NoScrollbar);
    {
        const PanelLog log(app);
        top_bar_ui(app, palette);
    }
    // The next frame's height follows this frame's contents.
    app.top_bar_height = ImGui::GetCursorPosY() - style.ItemSpacing.y + margin_y;
    ImGui::End();
}

float clamp_side_width(float points) { return std::clamp(points, side_panel_min_width, side_panel_max_width); }

void draw_side_panel(App& app, const Palette& palette, ImVec2 pos, float height) {
    const float s = ui_scale();
    app.side_panel_width = clamp_side_width(app.side_panel_width);
    const float width = app.side_panel_width * s;
    begin_panel("##side_panel", pos, ImVec2(width, height), PanelFrame{palette.panel, palette.border, 1.0f,
                                                                        ImVec2(12.0f, 12.0f)},
                ImGuiWindowFlags_NoScrollbar);
    {
        const PanelLog log(app);
        search_panel_ui(app, palette);
    }
    ImGui::End();

    // The resize handle: a strip over the panel's right edge, dragged to
    // set the width, which the App keeps from frame to frame.
    const float grip = 6.0f * s;
    ImGui::SetNextWindowPos(ImVec2(pos.x + width - grip / 2.0f, pos.y));
    ImGui::SetNextWindowSize(ImVec2(grip, height));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowMinSize, ImVec2(1, 1));
    // Without NoBringToFrontOnFocus: ImGui puts such windows behind the
    // others, and the strip must lie over both panels.
    ImGui::Begin("##side_panel_edge", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoBackground);
    ImGui::PopStyleVar(2);
    ImGui::SetCursorPos(ImVec2(0, 0));
    ImGui::InvisibleButton("##resize", ImVec2(grip, height));
    if (ImGui::IsItemActivated()) app.side_width_at_press = app.side_panel_width;
    if (ImGui::IsItemActive())
        app.side_panel_width = clamp_side_width(app.side_width_at_press + ImGui::GetMouseDragDelta(0, 0.0f).x / s);
    if (ImGui::IsItemHovered() || ImGui::IsItemActive()) ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeEW);
    ImGui::End();
}

void draw_about_window(App& app, const Palette& palette, const ImGuiViewport& viewport) {
    if (!app.about_open) return;
    const float s = ui_scale();
    bool open = true;
    const std::string title = "About " + window_title() + "###about";
    ImGui::SetNextWindowPos(viewport.GetCenter(), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSize(ImVec2(420.0f * s, 0.0f), ImGuiCond_Always);  // height fits the text
    if (ImGui::Begin(title.c_str(), &open,
                     ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoMove |
                         ImGuiWindowFlags_NoSavedSettings)) {
        const PanelLog log(app);
        // Begin drew the title bar before the capture started.
        if (app.text_log != nullptr) *app.text_log += title.substr(0, title.find("###")) + "\n";
        about_ui(app, palette);
    }
    ImGui::End();
    app.about_open = open;
}

}  // namespace

void app_update(App& app) {
    job_intake(app);
    const Palette& palette = palette_for(app.dark);
    handle_shortcuts(app);

    const ImGuiViewport& viewport = *ImGui::GetMainViewport();
    draw_top_bar(app, palette, viewport);
    const float top = std::min(app.top_bar_height, viewport.WorkSize.y);
    const ImVec2 side_pos(viewport.WorkPos.x, viewport.WorkPos.y + top);
    const float rest_height = std::max(0.0f, viewport.WorkSize.y - top);
    const float side_width = clamp_side_width(app.side_panel_width) * ui_scale();
    begin_panel("##page_area", ImVec2(side_pos.x + side_width, side_pos.y),
                ImVec2(std::max(0.0f, viewport.WorkSize.x - side_width), rest_height),
                PanelFrame{palette.background, palette.background, 0.0f, ImVec2(20.0f, 14.0f)},
                // Always there, so the column's width never changes with the
                // page's length, and the user sees where on the page they are.
                ImGuiWindowFlags_AlwaysVerticalScrollbar);
    {
        const PanelLog log(app);
        page_area_ui(app, palette);
    }
    ImGui::End();
    // After the page area, so the resize strip over their common edge is on top.
    draw_side_panel(app, palette, side_pos, rest_height);
    draw_about_window(app, palette, viewport);
}

}  // namespace velmora
