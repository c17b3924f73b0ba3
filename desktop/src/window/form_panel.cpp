/*
 * Draws the input form of a capability page anew each frame and turns what the user does into
 * changes of the page's data. capability_form_ui lays the fields out in rows of columns, a caption
 * above a combo or text box, then the buttons. Choices and typed text go straight into page.form;
 * pressing Compute, Reset or Enter only raises a flag in FormRequests, which the caller acts on.
 * The text boxes register themselves in page.text_boxes as they are drawn, so drawing order is the
 * order of the Tab walk.
 */
#include "window/form_panel.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "window/cards.h"
#include "window/text_box.h"

namespace velmora {

namespace {

// A base unit of "1" marks a dimensionless quantity, which gets no unit box, just like a field
// with no base unit.
bool takes_unit(const FormField& field) { return !field.base_unit.empty() && field.base_unit != "1"; }

// The key map holds -1 for a key the backend has not mapped, hence the range check before ImGui is
// asked. The false turns key repeat off, so holding Enter counts once.
bool enter_pressed() {
    const ImGuiIO& io = ImGui::GetIO();
    const auto pressed = [](int key) { return key >= 0 && key < 512 && ImGui::IsKeyPressed(key, false); };
    return pressed(io.KeyMap[ImGuiKey_Enter]) || pressed(io.KeyMap[ImGuiKey_KeyPadEnter]);
}

std::string entry_text(const FormField& field) {
    return fmt::format("{} \xE2\x80\x94 {}", field.symbol, meaning_text(field.meaning));
}

}  // namespace

std::string field_caption(const FormField& field) {
    const std::string meaning = meaning_text(field.meaning);
    return field.required ? meaning : meaning + " (optional)";
}

namespace {

// Picks the quantity to solve for. form.target holds a symbol, not an index; a target that matches
// no field is shown as its bare symbol, and with no target the combo's preview is empty.
void target_choice_ui(CapabilityPage& page) {
    {
        const FontScope bold("bold", text_style_points(TextStyle::Body));
        ImGui::TextUnformatted("Find");
    }
    ImGui::SameLine();
    CapabilityForm& form = page.form;
    std::string shown;
    if (form.target) {
        shown = *form.target;
        for (const FormField& field : form.fields)
            if (field.symbol == *form.target) shown = entry_text(field);
    }
    ImGui::SetNextItemWidth(std::min(ImGui::GetContentRegionAvail().x - 8.0f * ui_scale(), 460.0f * ui_scale()));
    // Text after "##" is not displayed and serves only as ImGui's identity for the combo; the page
    // key keeps the combos of different pages apart.
    const std::string id = "##find-" + page.key;
    if (ImGui::BeginCombo(id.c_str(), shown.c_str())) {
        for (const FormField& field : form.fields) {
            const bool selected = form.target && *form.target == field.symbol;
            if (ImGui::Selectable(entry_text(field).c_str(), selected) && !selected) form.target = field.symbol;
        }
        ImGui::EndCombo();
    }
}

void field_caption_ui(const FormField& field, const Palette& palette) {
    {
        const FontScope mono(TextStyle::Monospace);
        ImGui::PushStyleColor(ImGuiCol_Text, imgui_colour_vec(palette.accent));
        ImGui::TextUnformatted(field.symbol.c_str());
        ImGui::PopStyleColor();
    }
    ImGui::SameLine();
    small_label(palette.muted, field_caption(field));
}

// An empty value stands for "not chosen": it shows as "choose" for a required field and as
// "default" for an optional one. A value that is not among the entries still shows as the preview,
// with no entry marked as selected.
void combo_ui(const std::string& id, FormField& field, const std::vector<std::string>& entries, float width) {
    // This may point into field.value, so it must be used before the value changes; BeginCombo
    // reads it ahead of the assignments below.
    const char* shown = !field.value.empty() ? field.value.c_str()
                        : field.required     ? "\xE2\x80\x94 choose \xE2\x80\x94"
                                             : "\xE2\x80\x94 default \xE2\x80\x94";
    ImGui::SetNextItemWidth(width);
    if (!ImGui::BeginCombo(id.c_str(), shown)) return;
    // Only an optional field can be set back to empty from the list.
    if (!field.required && ImGui::Selectable("\xE2\x80\x94 default \xE2\x80\x94", field.value.empty()))
        field.value.clear();
    for (size_t i = 0; i < entries.size(); ++i) {
        // The index keeps two entries with the same text from sharing an ImGui identity.
        ImGui::PushID(static_cast<int>(i));
        const bool selected = field.value == entries[i];
        if (ImGui::Selectable(entries[i].c_str(), selected) && !selected) field.value = entries[i];
        ImGui::PopID();
    }
    ImGui::EndCombo();
}

// A text box of the form: it joins the Tab walk (the page's text_boxes) and
// takes the focus when the walk asks for it.
void walk_stop(CapabilityPage& page, const std::string& id) {
    // The identity depends on ImGui's current ID stack, so this must run in the same scope as the
    // text_box call it announces, and directly before that box, since the focus call applies to
    // the next widget.
    const ImGuiID box = ImGui::GetID(id.c_str());
    page.text_boxes.push_back(box);
    if (page.focus_box != box) return;
    ImGui::SetKeyboardFocusHere();
    // Cleared once served; otherwise the box would take the focus back every frame.
    page.focus_box = 0;
}

void field_value_ui(CapabilityPage& page, size_t index, FormField& field, const std::optional<std::string>& focus,
                    const Palette& palette, FormRequests& requests) {
    const float s = ui_scale();
    // The unit box's share is set aside first. At scale 1, a 300 pixel cell leaves 300 - 96 - 8 =
    // 196 for the value, or 292 without a unit; the value box never gets narrower than 60.
    const float unit_room = takes_unit(field) ? 96.0f * s : 0.0f;
    const float width = std::max(ImGui::GetContentRegionAvail().x - unit_room - 8.0f * s, 60.0f * s);
    const std::string id = fmt::format("##value-{}-{}", index, field.symbol);
    if (field.input_type == "choice") {
        combo_ui(id, field, field.choices, width);
    } else if (field.input_type == "boolean") {
        static const std::vector<std::string> booleans{"true", "false"};
        combo_ui(id, field, booleans, width);
    } else {
        ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(6.0f * s, 4.0f * s));
        if (focus && *focus == field.symbol) ImGui::SetKeyboardFocusHere();
        walk_stop(page, id);
        ImGui::SetNextItemWidth(width);
        text_box(id.c_str(), value_hint(field), &field.value);
        // Enter ends the editing of a box, so both conditions hold in the same frame. Leaving the
        // box by a click or by Tab deactivates it too, but must not start a computation.
        if (ImGui::IsItemDeactivated() && enter_pressed()) requests.compute = true;
        ImGui::PopStyleVar();
    }
    if (!takes_unit(field)) {
        box_refusal_ui(id.c_str(), imgui_colour_vec(palette.red));
        return;
    }
    ImGui::SameLine();
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(6.0f * s, 4.0f * s));
    ImGui::SetNextItemWidth(unit_room - 12.0f * s);
    const std::string unit_id = fmt::format("##unit-{}-{}", index, field.symbol);
    walk_stop(page, unit_id);
    text_box(unit_id.c_str(), nullptr, &field.unit);
    if (ImGui::IsItemDeactivated() && enter_pressed()) requests.compute = true;
    ImGui::PopStyleVar();
    if (ImGui::IsItemHovered())
        ImGui::SetTooltip("%s", fmt::format("Unit (any unit of the same kind, e.g. {})", field.base_unit).c_str());
    // Both refusals wait until the unit box is placed, so that nothing comes between the value box
    // and the SameLine that puts the unit beside it.
    box_refusal_ui(id.c_str(), imgui_colour_vec(palette.red));
    box_refusal_ui(unit_id.c_str(), imgui_colour_vec(palette.red));
}

// A spinner: three quarters of a ring turning once a second.
void spinner(float side, Rgba8 colour) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::Dummy(ImVec2(side, side));
    // The remainder is taken in double precision before narrowing to float, so the turning stays
    // smooth however long the program has run. The arc spans 4.712389 radians, three quarters of
    // 6.2831853.
    const float turn = static_cast<float>(std::fmod(ImGui::GetTime(), 1.0)) * 6.2831853f;
    const ImVec2 centre(at.x + side / 2.0f, at.y + side / 2.0f);
    ImDrawList& painter = *ImGui::GetWindowDrawList();
    painter.PathArcTo(centre, side * 0.35f, turn, turn + 4.712389f, 24);
    painter.PathStroke(ImGui::ColorConvertFloat4ToU32(imgui_colour_vec(colour)), 0, 2.5f * ui_scale());
}

void form_buttons_ui(const CapabilityPage& page, const Palette& palette, FormRequests& requests) {
    const float s = ui_scale();
    {
        const FontScope bold("bold", text_style_points(TextStyle::Button));
        ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(0xe0 / 255.0f, 0x30 / 255.0f, 0x6f / 255.0f, 1.0f));
        ImGui::PushStyleColor(ImGuiCol_ButtonHovered, ImVec4(0xe8 / 255.0f, 0x4a / 255.0f, 0x83 / 255.0f, 1.0f));
        ImGui::PushStyleColor(ImGuiCol_ButtonActive, ImVec4(0xc4 / 255.0f, 0x24 / 255.0f, 0x5e / 255.0f, 1.0f));
        ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(1.0f, 1.0f, 1.0f, 1.0f));
        ImGui::BeginDisabled(page.busy);
        const ImVec2 label = ImGui::CalcTextSize("Compute");
        const ImVec2 pad = ImGui::GetStyle().FramePadding;
        if (ImGui::Button("Compute", ImVec2(std::max(110.0f * s, label.x + 2 * pad.x), 30.0f * s)))
            requests.compute = true;
        ImGui::EndDisabled();
        // The count must match the four colours pushed above.
        ImGui::PopStyleColor(4);
    }
    if (page.compute_has_focus) {
        // The keyboard's place: a ring around the button, clear of its fill.
        const float gap = 3.0f * s;
        // The rectangle is that of the last item, the Compute button, so this and the tooltip
        // check below must stay ahead of Reset. The ring's rounding grows by the gap to keep its
        // corners parallel to the button's.
        const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
        ImGui::GetWindowDrawList()->AddRect(ImVec2(min.x - gap, min.y - gap), ImVec2(max.x + gap, max.y + gap),
                                            ImGui::ColorConvertFloat4ToU32(imgui_colour_vec(palette.text)),
                                            ImGui::GetStyle().FrameRounding + gap, 0, 2.0f * s);
    }
    // ImGui reports no hover on a disabled item by default; the flag keeps the tooltip while a
    // computation runs.
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) ImGui::SetTooltip("Enter");
    ImGui::SameLine();
    if (ImGui::Button("Reset", ImVec2(std::max(80.0f * s, ImGui::CalcTextSize("Reset").x), 30.0f * s)))
        requests.reset = true;
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("Back to the worked example");
    if (page.busy) {
        ImGui::SameLine();
        spinner(26.0f * s, palette.accent);
    }
    ImGui::SameLine();
    small_label(palette.muted, "Runs on this computer, offline.");
}

}  // namespace

int form_columns(float width_points) {
    const float columns = std::floor(width_points / 330.0f);
    return columns >= 3.0f ? 3 : columns >= 2.0f ? 2 : 1;
}

// The format examples come first, so an optional vector or matrix shows its format rather than the
// note about the default.
const char* value_hint(const FormField& field) {
    if (field.input_type == "vector") return "e.g. 1, 2, 3";
    if (field.input_type == "matrix") return "e.g. [[1, 2], [3, 4]]";
    return field.required ? "" : "leave empty for the default";
}

void capability_form_ui(CapabilityPage& page, const Palette& palette, const std::optional<std::string>& focus,
                        FormRequests& requests) {
    const float s = ui_scale();
    {
        const FontScope title("bold", 17.0f);
        ImGui::TextUnformatted("Compute");
    }
    CapabilityForm& form = page.form;
    small_label(palette.muted, form.is_relation ? "Choose the quantity to find, fill in the others (any unit of the "
                                                  "right kind), then press Compute."
                                                : "Fill in the inputs (prefilled with a worked example), then press "
                                                  "Compute.");
    space(6.0f);
    if (form.is_relation) {
        target_choice_ui(page);
        space(4.0f);
    }
    // Indices into form.fields of the inputs to fill in: the quantity being solved for is left
    // out, and without a target all fields are shown.
    std::vector<size_t> shown;
    for (size_t i = 0; i < form.fields.size(); ++i)
        if (!form.target || form.fields[i].symbol != *form.target) shown.push_back(i);
    const int columns = form_columns(ImGui::GetContentRegionAvail().x / s);
    // The Tab walk's list is rebuilt each frame, so it must be emptied before the first field is
    // drawn.
    page.text_boxes.clear();
    // Each row is a table of its own. Five fields in two columns start rows at 0, 2 and 4, the
    // last with one cell filled; the pushed row number tells the tables, all named "##fields",
    // apart.
    for (size_t row = 0; row < shown.size(); row += static_cast<size_t>(columns)) {
        ImGui::PushID(static_cast<int>(row));
        if (ImGui::BeginTable("##fields", columns, ImGuiTableFlags_SizingStretchSame)) {
            ImGui::TableNextRow();
            for (int j = 0; j < columns && row + static_cast<size_t>(j) < shown.size(); ++j) {
                ImGui::TableSetColumnIndex(j);
                // A cell starts on the row's text baseline, which the value
                // box of the cell before (a framed widget) has lowered: every
                // caption starts at the row's top instead.
                ImGui::GetCurrentWindow()->DC.CurrLineTextBaseOffset = 0.0f;
                // The position in form.fields, not among the shown ones, goes into the box's
                // identity, so that part stays the same when another target hides a different
                // field.
                const size_t index = shown[row + static_cast<size_t>(j)];
                field_caption_ui(form.fields[index], palette);
                field_value_ui(page, index, form.fields[index], focus, palette, requests);
            }
            ImGui::EndTable();
        }
        ImGui::PopID();
        space(4.0f);
    }
    space(6.0f);
    form_buttons_ui(page, palette, requests);
}

}  // namespace velmora
