// The top bar (brand, question box, About, theme switch), the About window's
// contents and the side panel (search box, results, browse list).
#include "window/panels.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <fmt/format.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "ask/tokens.h"
#include "core/app_info.h"
#include "core/group_digits.h"
#include "window/cards.h"
#include "window/imgui_text.h"
#include "window/model_home.h"
#include "window/text_box.h"

namespace velmora {

namespace {

// KeyMap holds -1 for a key that is not mapped, and ImGui's key array has 512 entries, so the
// range is tested before the lookup. The false turns key repeat off: a held key counts once.
bool key_pressed(int key) { return key >= 0 && key < 512 && ImGui::IsKeyPressed(key, false); }

// Callers combine this with IsItemDeactivated, since a text box also loses the focus to Tab or a
// click.
bool enter_pressed() {
    const ImGuiIO& io = ImGui::GetIO();
    return key_pressed(io.KeyMap[ImGuiKey_Enter]) || key_pressed(io.KeyMap[ImGuiKey_KeyPadEnter]);
}

// The true leaves out what follows "##", as the button itself does. A text 40 wide with a padding
// of 8 gives 56.
float button_width(const char* text) {
    return ImGui::CalcTextSize(text, nullptr, true).x + 2.0f * ImGui::GetStyle().FramePadding.x;
}

void theme_switch_ui(App& app) {
    const char* theme = app.dark ? "\xE2\x98\x80 Light" : "\xE2\x98\xBE Dark";
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    const float width = button_width(theme) + spacing + button_width("About");
    // Both buttons are measured first so that the pair ends at the right edge. In a narrow window
    // the max keeps them after the question box instead of over it.
    ImGui::SameLine(std::max(ImGui::GetCursorPosX(), ImGui::GetWindowContentRegionMax().x - width));
    if (ImGui::Button(theme)) switch_theme(app);
    // Asks about the last item, so it has to stay between the two buttons.
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("Switch theme");
    ImGui::SameLine();
    if (ImGui::Button("About")) app.about_open = true;
}

// The selected hit's fill: the accent at 22 % (dark) or 10 % (light).
ImVec4 highlight(bool dark, Rgba8 accent) {
    ImVec4 colour = imgui_colour_vec(accent);
    // Rounds the alpha to a whole step of 255: for dark, 56.1 + 0.5 is cut to 56, giving 56/255.
    colour.w = std::floor(std::clamp(255.0f * (dark ? 0.22f : 0.10f) + 0.5f, 0.0f, 255.0f)) / 255.0f;
    return colour;
}

// One hit: its name over "model · topic" in a frame that answers clicks.
bool hit_ui(size_t index, const SearchResult& hit, bool selected, bool reveal, const Palette& palette, bool dark) {
    const float s = ui_scale();
    const ImGuiStyle& style = ImGui::GetStyle();
    const ImVec2 start = ImGui::GetCursorScreenPos();
    const float width = ImGui::GetContentRegionAvail().x;
    const float name_height = ImGui::GetFontSize();
    const float small_height = text_style_points(TextStyle::Small) * s;
    // The height is needed before any text is drawn, because the button that takes the clicks is
    // laid first. At scale 1, with fonts of 15 and 12 and a spacing of 4, it is 5 + 15 + 4 + 12 +
    // 5 = 41.
    const float height = 5.0f * s + name_height + style.ItemSpacing.y + small_height + 5.0f * s;
    ImGui::PushID(static_cast<int>(index));
    const bool clicked = ImGui::InvisibleButton("##hit", ImVec2(width, height));
    ImGui::PopID();
    if (selected) {
        ImGui::GetWindowDrawList()->AddRectFilled(start, ImVec2(start.x + width, start.y + height),
                                                  ImGui::ColorConvertFloat4ToU32(highlight(dark, palette.accent)),
                                                  6.0f * s);
        // Scrolls to the button, so it has to run before the text lines become the last item.
        if (reveal) ImGui::SetScrollHereY(0.5f);
    }
    // Read while the button is still the last item; after the text is drawn the question would be
    // about the text.
    const bool hovered = ImGui::IsItemHovered();
    const ImVec2 after = ImGui::GetCursorScreenPos();
    // Moves back up to write over the button. The cursor returns to `after` at the end, so the
    // next hit starts below the frame and not below the text.
    ImGui::SetCursorScreenPos(ImVec2(start.x + 8.0f * s, start.y + 5.0f * s));
    // Texts wider than the frame end in "…"; the whole name shows on hover.
    const float text_width = std::max(1.0f, width - 16.0f * s);
    const std::string name = fit_to_width(hit.name, text_width);
    ImGui::PushStyleColor(ImGuiCol_Text, imgui_colour_vec(palette.text));
    ImGui::TextUnformatted(name.data(), name.data() + name.size());
    ImGui::PopStyleColor();
    std::string where;
    {
        const FontScope small(TextStyle::Small);
        const std::string line = fmt::format("{} \xC2\xB7 {}", hit.model_display, hit.topic);
        where = fit_to_width(line, text_width);
        ImGui::PushStyleColor(ImGuiCol_Text, imgui_colour_vec(palette.muted));
        ImGui::TextUnformatted(where.data(), where.data() + where.size());
        ImGui::PopStyleColor();
        // From here `where` is the tooltip's second line: the full text when the drawn one differs
        // in length, otherwise empty.
        if (where.size() != line.size()) where = line;
        else where.clear();
    }
    if (hovered && (name.size() != hit.name.size() || !where.empty()))
        text_tooltip(where.empty() ? hit.name : hit.name + "\n" + where);
    ImGui::SetCursorScreenPos(after);
    return clicked;
}

void model_browse_ui(App& app, const IndexModel& model, const std::optional<ModelCapability>& reveal,
                     std::optional<std::string>& chosen, bool& overview, const Palette& palette) {
    // Clicks are only noted in `chosen` and `overview`; search_results_ui acts on them once the
    // whole list is drawn.
    const CapabilityPage* open = capability_page(app);
    {
        const FontScope small(TextStyle::Small);
        const std::string text = fmt::format("Overview \xC2\xB7 {} capabilities", capability_count(model));
        if (link_button(text.c_str(), palette.accent)) overview = true;
    }
    for (const IndexTopic& topic : model.topics) {
        bool holds = false;
        if (reveal && reveal->model_id == model.id)
            for (const IndexCap& cap : topic.caps) holds = holds || cap.key == reveal->key;
        // Opens just the topic that holds the capability to reveal; other topics keep the state
        // the user gave them. It applies to the next header, so no other item may come between.
        if (holds) ImGui::SetNextItemOpen(true);
        const FontScope size("sans", 13.5f);
        // A plain header line: the topic in `muted`, no filled frame.
        ImGui::PushStyleColor(ImGuiCol_Text, imgui_colour_vec(palette.muted));
        ImGui::PushStyleColor(ImGuiCol_Header, ImVec4(0, 0, 0, 0));
        ImGui::PushStyleColor(ImGuiCol_HeaderHovered, imgui_colour_vec(palette.border));
        ImGui::PushStyleColor(ImGuiCol_HeaderActive, imgui_colour_vec(palette.border));
        // ImGui shows the part before "##" and makes the id from the whole string, so topics of
        // the same name in two models fold separately.
        const std::string id = topic.name + "##" + model.id + "/" + topic.name;
        const bool shown = ImGui::CollapsingHeader(id.c_str());
        // Before the continue below, which would otherwise leave four colours on the stack for
        // each folded topic.
        ImGui::PopStyleColor(4);
        if (!shown) continue;
        for (const IndexCap& cap : topic.caps) {
            const bool selected = open != nullptr && open->model_entry != nullptr &&
                                  open->model_entry->id == model.id && open->key == cap.key;
            ImGui::PushID(cap.key.c_str());
            const std::string shown = fit_to_width(cap.display, std::max(1.0f, ImGui::GetContentRegionAvail().x));
            // With "###" the id comes from "###entry" alone, so it stays the same when a new panel
            // width cuts the name differently. The pushed key tells the entries apart.
            if (ImGui::Selectable((shown + "###entry").c_str(), selected)) chosen = cap.key;
            if (shown.size() != cap.display.size() && ImGui::IsItemHovered()) text_tooltip(cap.display);
            // `reveal` is set for one frame, so the list does not pull back when the user scrolls
            // on.
            if (selected && reveal) ImGui::SetScrollHereY(0.5f);
            ImGui::PopID();
        }
    }
}

void search_results_ui(App& app, const std::vector<SearchResult>& results, const Palette& palette) {
    // Text of blanks only counts as no search and shows the browse list.
    if (!ze::trim_reader_space(app.search_text).empty()) {
        if (results.empty()) {
            coloured_label(palette.muted, "Nothing matches. Try fewer or shorter words.");
            return;
        }
        std::optional<size_t> chosen;
        // The selected hit is centred in each frame the results are drawn, but only when there are
        // at least two. A click is acted on after the loop.
        for (size_t i = 0; i < results.size(); ++i)
            if (hit_ui(i, results[i], i == app.selected_result, results.size() > 1, palette, app.dark)) chosen = i;
        if (chosen && open_capability(app, results[*chosen].model_id, results[*chosen].key, true))
            app.tab_into_page = true;
        return;
    }
    // Taken once, with a reset because a moved-from optional still holds a value. During a search
    // the function has returned above, so a capability to reveal waits until the browse list is
    // drawn again.
    const std::optional<ModelCapability> reveal = std::move(app.opened_capability);
    app.opened_capability.reset();
    const IndexModel* model = find_index_model(catalogue_index(), model_id);
    if (model == nullptr) return;
    std::optional<std::string> chosen;
    bool overview = false;
    model_browse_ui(app, *model, reveal, chosen, overview, palette);
    if (chosen) {
        open_capability(app, model->id, *chosen, true);
        // Drops any request to reveal that the opening left behind: the entry was clicked in this
        // list, which should not jump under the pointer.
        app.opened_capability.reset();
    }
    if (overview) open_model_overview(app, model->id);
}

}  // namespace

void top_bar_ui(App& app, const Palette& palette) {
    const float s = ui_scale();
    {
        const FontScope font("bold", 19.0f);
        if (link_button("Velmora##brand", palette.accent)) open_home(app);
    }
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("Home");
    ImGui::SameLine(0.0f, 10.0f * s);
    const float available = ImGui::GetContentRegionAvail().x;
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(8.0f * s, 5.0f * s));
    // At scale 1, 800 pixels give 610 - 70 = 540. The inner max keeps the box at 90 or wider.
    ImGui::SetNextItemWidth(std::max(available - 190.0f * s, 160.0f * s) - 70.0f * s);
    if (app.focus_question) {
        // Gives the focus to the next item, so it comes before text_box; the flag is cleared so
        // that the user can leave the box again.
        ImGui::SetKeyboardFocusHere();
        app.focus_question = false;
    }
    // Has to be computed at the same level of the id stack as text_box, or the ids would differ.
    app.question_box = ImGui::GetID("##question");
    text_box("##question", kQuestionHint.data(), &app.question_text);
    // Read directly after the box, before the Ask button becomes the last item.
    const bool entered = ImGui::IsItemDeactivated() && enter_pressed();
    ImGui::PopStyleVar();
    ImGui::SameLine();
    // EndDisabled is due even when the condition is false.
    ImGui::BeginDisabled(ze::trim_reader_space(app.question_text).empty());
    const bool asked = ImGui::Button("Ask");
    ImGui::EndDisabled();
    if (asked || entered) submit_question(app);
    theme_switch_ui(app);
    box_refusal_ui("##question", imgui_colour_vec(palette.red));
}

void search_panel_ui(App& app, const Palette& palette) {
    const float s = ui_scale();
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(8.0f * s, 5.0f * s));
    const ImGuiID box = ImGui::GetID("##search");
    if (app.focus_search) {
        // A box that has the focus already keeps it as it is.
        if (GImGui->ActiveId != box) ImGui::SetKeyboardFocusHere();
        app.focus_search = false;
    }
    ImGui::SetNextItemWidth(-1.0f);
    // A changed text gives a new list, so the selection goes back to its first hit.
    if (text_box("##search", "Search this model  (Ctrl+K)", &app.search_text)) app.selected_result = 0;
    const bool focused = ImGui::IsItemActive();
    // Ctrl+K selects the whole text once the box has the focus (in this
    // frame, or in the one the focus lands in), so that the next word
    // replaces the search; a click elsewhere meanwhile takes the request back.
    if (app.select_search && focused) {
        // ImGui keeps one text editing state; the pointer is null when that state belongs to
        // another box.
        if (ImGuiInputTextState* state = ImGui::GetInputTextState(box)) state->SelectAll();
        app.select_search = false;
    } else if (app.select_search && ImGui::IsMouseClicked(ImGuiMouseButton_Left)) {
        app.select_search = false;
    }
    const bool left_with_enter = ImGui::IsItemDeactivated() && enter_pressed();
    // Escape makes ImGui leave the box in the same frame, when it no longer reads as active, so
    // both cases are tested.
    const bool escaped = (focused || ImGui::IsItemDeactivated()) && key_pressed(ImGui::GetIO().KeyMap[ImGuiKey_Escape]);
    ImGui::PopStyleVar();
    box_refusal_ui("##search", imgui_colour_vec(palette.red));

    // Searched after the box has taken this frame's typing, so the arrows and Enter below work on
    // the list that matches the text.
    const std::vector<SearchResult> results = search_model(app.search_text, kSearchPanelLimit);
    if (focused) {
        const ImGuiIO& io = ImGui::GetIO();
        // The index is unsigned and stays inside the list: with 3 results it stops at 2, and with
        // none neither arrow moves it.
        if (key_pressed(io.KeyMap[ImGuiKey_DownArrow]) && app.selected_result + 1 < results.size())
            ++app.selected_result;
        if (key_pressed(io.KeyMap[ImGuiKey_UpArrow]) && app.selected_result > 0) --app.selected_result;
    }
    if (escaped) app.search_text.clear();
    // The bound makes Enter do nothing on an empty list. The page takes the Tab focus only when
    // open_capability reports success.
    if (left_with_enter && app.selected_result < results.size() &&
        open_capability(app, results[app.selected_result].model_id, results[app.selected_result].key, true))
        app.tab_into_page = true;

    space(6.0f);
    ImGui::BeginChild("##search_results");
    // After Escape the results belong to text that is now gone, so an empty list is passed; the
    // cleared text makes the browse list show at once.
    search_results_ui(app, escaped ? std::vector<SearchResult>{} : results, palette);
    ImGui::EndChild();
}

void about_ui(App& app, const Palette& palette) {
    (void)app;
    styled_label("bold", 24.0f, palette.accent, window_title());
    coloured_label(palette.text, fmt::format("Version {}", app_version));
    const std::vector<IndexModel>& catalogue = catalogue_index();
    size_t total = 0;
    for (const IndexModel& model : catalogue) total += capability_count(model);
    // The first entry is read only when it is the sole one; an empty catalogue takes the other
    // branch and reports 0 models.
    if (catalogue.size() == 1)
        coloured_label(palette.text,
                       fmt::format("{} capabilities in {} topics (model version {}). Velmora's other models come "
                                   "as programs of their own.",
                                   group_digits(total), catalogue[0].topics.size(), catalogue[0].version));
    else
        coloured_label(palette.text, fmt::format("{} models, {} capabilities.", catalogue.size(), group_digits(total)));
    coloured_label(palette.text, "Everything is computed on this computer. The app makes no network connection.");
    small_label(palette.text,
                "Keyboard: Ctrl+K search \xC2\xB7 Enter compute \xC2\xB7 \xE2\x86\x91 \xE2\x86\x93 choose a search "
                "result \xC2\xB7 Esc clear the search");
    small_label(palette.text, "Text is set in the DejaVu fonts, which travel inside the program.");
    small_label(palette.muted, "Answers are checked by each capability's own test before they are shown.");
}

}  // namespace velmora
